#pragma once

// The editor of the network-drive list "NOLKMAP.DIR": one row per share with its
// drive letter and user name. The table server gives each new row the lowest free
// letter; letters are unique among the rows; every typed path is checked. No share
// password is asked for or stored here (credentials belong to the system's mount):
// the password column refuses entry, new rows carry a blank one, and a scrambled one
// already in a list stays as it is.

#include <memory>
#include <string>
#include <vector>

#include "gui/edit/comboedit.h"
#include "gui/grid/bdbserver.h"
#include "gui/grid/grid_base.h"
#include "gui/window/dialogwindow.h"

class _PUSHBUTTON;
class _FIXEDTEXT;

class BDBMAPPING : public _BDBSERVER {
public:
    BDBMAPPING(const std::string& path, const OBJECT* owner);
    // A new row with the lowest free letter (FALSE after a message when none is left).
    bool APPEND() override;
    // Writes take the record's lock for the write and commit it.
    using _BDBSERVER::FIELDPUT;
    bool FIELDPUT(int pos, const grid::Value& value) override;
    bool DELETE() override;
    // The letters of the visible rows.
    std::vector<std::string> USEDLETTERS(uint32_t exceptRecno = 0);
    const OBJECT* OWNER;
};

class WINAUTOMAPPING;

// The network-path cell's editor: its drop-down button opens the folder picker; a
// folder on a mounted share comes back as its network path.
class _SLENETWORKPATH : public _BCOMBOEDIT {
public:
    using _BCOMBOEDIT::_BCOMBOEDIT;
    std::string CLASSNAME() const override { return "_SLENETWORKPATH"; }
    void ONCHOICEOPEN() override;
    // Shows the picker; the chosen network path, or "" (after the path check's message
    // when the folder lies on no share).
    static std::string TAMPILLIST(const OBJECT* owner, const std::string& start);
};

class BBROWSERMAPPING : public _BBROWSER {
public:
    BBROWSERMAPPING(WINAUTOMAPPING* owner, int id, const QRect& geometry);
    std::string CLASSNAME() const override { return "BBROWSERMAPPING"; }
    bool CELLEDIT(int mode) override;
    bool BROWSERGONEXTCELL() override;

private:
    WINAUTOMAPPING* win_;
};

class WINAUTOMAPPING : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINAUTOMAPPING)
public:
    WINAUTOMAPPING(WINDOW* owner, BDBMAPPING* server);
    void INIT() override;
    void POSTINIT() override;

    void BROWSERTAMBAH();
    void BROWSERHAPUS();
    bool BROWSERGONEXTCELL();
    int BROWSERCEKNEXTRECORD();
    bool ISVALIDRECORD() const;
    void CHECKSTATE();
    bool VALIDASIMAPDRIVE(const std::string& text);
    bool VALIDASINETWORKPATH(const std::string& text);
    // The answer of the password cell: refused, with the reason.
    bool PASSWORDREFUSED();
    void BUTTONHELP();

    _FIXEDTEXT* INFOTEXT = nullptr;
    PUSHBUTTON* OCCBUTTONHELP = nullptr;
    PUSHBUTTON *OCCBROWSERTAMBAH = nullptr, *OCCBROWSERHAPUS = nullptr, *OCCBUTTONTUTUP = nullptr;
    BBROWSERMAPPING* BBROWSER1 = nullptr;
    BDBMAPPING* OBSERVER;
};

// The mapping command of the select-data-folder dialog: makes sure the list exists
// with its structure and shows the editor (the dialog connects the drives after it).
void MAPPINGCOMMAND(WINDOW* owner);
