#pragma once

// The currency window WINSSLIST: a tab with the currency list (right 8) and a tab with
// the twelve monthly rates of one foreign currency (right 9). Every accepted cell is
// written at once through the currency rules (currency_rules.h, kursma_rules.h), which
// lock the row before the value is written: a row another workstation holds is left
// alone, its holder named, and the cell shows the table's value again.

#include <memory>
#include <string>

#include "gui/grid/ruled_server.h"
#include "gui/grid/grid_base.h"
#include "gui/window/datawindow.h"
#include "gui/window/dialogwindow.h"
#include "ledger/currency/currency_rules.h"
#include "ledger/currency/kursma_rules.h"
#include "platform/grid/arrayserver.h"

class _PUSHBUTTON;
class _TABCONTROL;
class _CBMUTANPADASAR;
class STARTSHELLWINDOW;
class WINSSLIST;

// The currency table's grid server: an append makes a whole new currency; a cell write
// goes through the currency rules.
class BDBSERVERMAUANG : public RULEDSERVER<MAUANGSAVE, MAUANGSAVE::SAVED> {
public:
    using RULEDSERVER::RULEDSERVER;
    bool APPEND() override;
    using _BDBSERVER::FIELDPUT;
    bool FIELDPUT(int pos, const grid::Value& value) override;
};

class WINSSLISTMATAUANG;

class MAUANGGRID : public _BBROWSER {
public:
    MAUANGGRID(WINSSLISTMATAUANG* owner, int id, const QRect& geometry);
    std::string CLASSNAME() const override { return "MAUANGGRID"; }
    bool CELLEDIT(int mode) override;
    bool BROWSERGONEXTCELL() override;

private:
    WINSSLISTMATAUANG* page_;
};

// The currency page.
class WINSSLISTMATAUANG : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINSSLISTMATAUANG)
public:
    WINSSLISTMATAUANG(WINSSLIST* owner, std::unique_ptr<BDBSERVERMAUANG> server);
    void INIT() override;
    void POSTINIT() override;
    void BROWSERTAMBAH();
    void BROWSERHAPUS();
    bool BROWSERGONEXTCELL();
    int BROWSERCEKNEXTRECORD();
    bool ISVALIDRECORD() const;
    void CHECKSTATE();
    bool VALIDASIKODE(const std::string& typed);

    _PUSHBUTTON* OCCBROWSERTAMBAH = nullptr;
    _PUSHBUTTON* OCCBROWSERHAPUS = nullptr;
    _PUSHBUTTON* OCCBUTTONTUTUP = nullptr;
    MAUANGGRID* ODCBBROWSER1 = nullptr;
    std::unique_ptr<BDBSERVERMAUANG> OBSERVER;

private:
    uint32_t current_row() const;
    WINSSLIST* window_;
};

// The twelve months of one currency, in memory: a typed rate is written to its
// record in G_KURSMA through the rate rules, then the row is read again.
class BASKURSMA : public BARRAYSERVER {
public:
    explicit BASKURSMA(std::unique_ptr<DBSERVER> table);
    using BARRAYSERVER::FIELDPUT;
    bool FIELDPUT(int pos, const grid::Value& value) override;
    DBSERVER& table() { return *table_; }
    // Makes the currency's twelve months and reads them.
    void LOAD(const OBJECT* owner, uint16_t mauangId);
    KURSMASAVE LASTSAVE() const { return last_; }
    const OBJECT* OWNER = nullptr;

private:
    void read_row(uint32_t row, uint32_t recno);
    std::unique_ptr<DBSERVER> table_;
    KURSMASAVE last_ = KURSMASAVE::SAVED;
    bool inner_ = false;
};

class WINSSLISTKURS;

class KURSGRID : public _BBROWSER {
public:
    KURSGRID(WINSSLISTKURS* owner, int id, const QRect& geometry);
    std::string CLASSNAME() const override { return "KURSGRID"; }
    bool CELLEDIT(int mode) override;
    bool BROWSERGONEXTCELL() override;
};

// The rate page.
class WINSSLISTKURS : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINSSLISTKURS)
public:
    WINSSLISTKURS(WINSSLIST* owner, std::unique_ptr<BASKURSMA> server);
    void INIT() override;
    void POSTINIT() override;
    void EVENT_COMBOBOX(int controlId) override;
    void SHOWDATA();
    bool REFRESHMU();
    void PROSESKURS();
    uint16_t MATAUANGID() const;
    bool BROWSERGONEXTCELL();

    _CBMUTANPADASAR* ODCMATAUANG = nullptr;
    _PUSHBUTTON* OCCBUTTONTUTUP = nullptr;
    KURSGRID* ODCBBROWSER1 = nullptr;
    std::unique_ptr<BASKURSMA> OBSERVER;

private:
    WINSSLIST* window_;
};

class WINSSLIST : public _DATAWINDOW {
    KV_WINDOW_CLASS(WINSSLIST)
public:
    // Either server may be null: its page is then left out.
    WINSSLIST(WINDOW* owner, std::unique_ptr<BDBSERVERMAUANG> currencies, std::unique_ptr<BASKURSMA> rates);
    ~WINSSLIST() override;
    void INIT() override;
    void POSTINIT() override;
    void CLOSE(Event& event) override;
    void TABSELECT(ControlEvent& event) override;
    void BUTTONTUTUP();

    FIXEDTEXT* ODCHEADER = nullptr;
    _PUSHBUTTON* OCCBUTTONHELP = nullptr;
    _TABCONTROL* ODCTABCONTROL1 = nullptr;
    std::unique_ptr<WINSSLISTMATAUANG> OTPWINSSLISTMATAUANG;
    std::unique_ptr<WINSSLISTKURS> OTPWINSSLISTKURS;

private:
    std::unique_ptr<BDBSERVERMAUANG> currencies_;
    std::unique_ptr<BASKURSMA> rates_;
};

// The shell's command SISTEMSETUP_MATAUANGKURS (right 8 or 9, no message without).
void SISTEMSETUP_MATAUANGKURS(STARTSHELLWINDOW& shell);
WINSSLIST* CURRENCYWINDOW();
void currency_register();
