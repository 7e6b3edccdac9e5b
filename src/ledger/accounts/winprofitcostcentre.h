#pragma once

// The profit and cost centre window WINPROFITCOSTCENTRE: the centres in a grid over
// their table, rows added, typed into and deleted in place, every accepted cell saved
// at once through the centre rules (ledger/accounts/pcoctr_rules.h), which lock the
// row before the value is written into it.

#include <memory>
#include <string>

#include "gui/grid/ruled_server.h"
#include "gui/grid/grid_base.h"
#include "gui/window/datawindow.h"
#include "ledger/accounts/pcoctr_rules.h"

class _PUSHBUTTON;
class STARTSHELLWINDOW;

// The centre table's grid server: an append stores the new row at once with its ID
// and creation stamp; a cell write goes through the centre rules (locks first).
class BDBSERVERPCCENTRE : public RULEDSERVER<PCOCTRSAVE, PCOCTRSAVE::SAVED> {
public:
    using RULEDSERVER::RULEDSERVER;
    bool APPEND() override;
    using _BDBSERVER::FIELDPUT;
    bool FIELDPUT(int pos, const grid::Value& value) override;
};

class WINPROFITCOSTCENTRE;

class PCOCTRGRID : public _BBROWSER {
public:
    PCOCTRGRID(WINPROFITCOSTCENTRE* owner, int id, const QRect& geometry);
    std::string CLASSNAME() const override { return "PCOCTRGRID"; }
    bool CELLEDIT(int mode) override;
    bool BROWSERGONEXTCELL() override;

private:
    WINPROFITCOSTCENTRE* window_;
};

class WINPROFITCOSTCENTRE : public _DATAWINDOW {
    KV_WINDOW_CLASS(WINPROFITCOSTCENTRE)
public:
    // The server is the window's: it lives and closes with it.
    WINPROFITCOSTCENTRE(WINDOW* owner, std::unique_ptr<BDBSERVERPCCENTRE> server);
    ~WINPROFITCOSTCENTRE() override;
    void INIT() override;
    void POSTINIT() override;
    void CLOSE(Event& event) override;

    void BROWSERTAMBAH();
    void BROWSERHAPUS();
    bool BROWSERGONEXTCELL();
    // Down arrow: the grid moves down only from a complete row (answers the key
    // command's code: 1 lets the grid move, 0 keeps it).
    int BROWSERCEKNEXTRECORD();
    bool ISVALIDRECORD() const;
    void CHECKSTATE();
    // The checks of a typed value for a column; the message shown and FALSE when
    // refused.
    bool VALIDASIKODE(const std::string& typed);
    bool VALIDASINAMA(const std::string& typed);
    bool VALIDASINAMAENG(const std::string& typed);

    FIXEDTEXT* ODCINFOTEXT = nullptr;
    FIXEDTEXT* ODCBLANKBUTTON = nullptr;
    _PUSHBUTTON* OCCBUTTONHELP = nullptr;
    _PUSHBUTTON* OCCBROWSERTAMBAH = nullptr;
    _PUSHBUTTON* OCCBROWSERHAPUS = nullptr;
    _PUSHBUTTON* OCCBUTTONTUTUP = nullptr;
    PCOCTRGRID* ODCBBROWSER1 = nullptr;
    std::unique_ptr<BDBSERVERPCCENTRE> OBSERVER;

private:
    // The record the grid stands on when it is a real row of the server (0 none).
    uint32_t current_row() const;
};

// The shell's command SISTEMSETUP_PROFITCOSTCENTRE (right 12): the running window to
// the front, or the table opened and the window shown ("Databasenya tidak bisa
// dibuka !" when the table cannot be opened).
void SISTEMSETUP_PROFITCOSTCENTRE(STARTSHELLWINDOW& shell);
// The running window, null when none.
WINPROFITCOSTCENTRE* PROFITCOSTCENTREWINDOW();
void pcoctr_register();
