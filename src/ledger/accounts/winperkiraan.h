#pragma once

// The chart of accounts window WINPERKIRAAN, a data window on the browse base: the
// eight account groups on the left, the accounts of the chosen group on the right,
// with add, change, delete, the opening balances, the chart list report and the
// export/import menu. It opens the account and sub-ledger tables under its own aliases
// (O_PERKIR and O_SUBLED from the menu, fresh random ones inside WINPERKIRAANDW).

#include <memory>
#include <string>

#include <QFont>
#include <QPointer>

#include "gui/browse/browse.h"
#include "gui/list/listboxicon.h"
#include "gui/window/dialogwindow.h"

class _PUSHBUTTON;
class STARTSHELLWINDOW;

// The account list: Insert adds, Backspace changes, Delete deletes; a double click on
// a row changes it, as the browse base does for its list.
class _LBPERKIRAAN : public _LISTBOXICON {
public:
    _LBPERKIRAAN(WINDOW* owner, int id, const QRect& geometry, const std::string& name);
    std::string CLASSNAME() const override { return "_LBPERKIRAAN"; }
    intptr_t DISPATCH(Event& event) override;
    // A double click on row `row` (1-based).
    void DOUBLECLICK(int row);
};

class WINPERKIRAAN : public _DWDATABROWSER {
    KV_WINDOW_CLASS(WINPERKIRAAN)
public:
    // randomAliases: the window lives in WINPERKIRAANDW and must not take the fixed
    // aliases another window may hold.
    explicit WINPERKIRAAN(WINDOW* owner, bool randomAliases = false);
    ~WINPERKIRAAN() override;
    void INIT() override;
    void POSTINIT() override;
    void CLOSE(Event& event) override;
    void EVENT_LISTBOX(int controlId) override;
    // Places the controls in the client area: the two lists take all the room between
    // the title lines and the button row, which stays at the bottom.
    void LAYOUT();

    void REFRESHPERKIRAAN();
    // The requests reach these through the browse base's rights switches.
    void BUTTONTAMBAH(const std::string& from = {}) override;
    void BUTTONKOREKSI(const std::string& from = {}) override;
    void BUTTONHAPUS(const std::string& from = {}) override;
    // Change and delete also stand still on the group line (it carries no account).
    bool DISABLEKOREKSI() const override;
    bool DISABLEHAPUS() const override;
    void BUTTONSALDO();
    void BUTTONLAPORAN();
    // The export/import menu: export needs right 6, import right 7.
    void BUTTONMENU();
    void BUTTONEXPORT();
    void BUTTONIMPORT();
    void BUTTONHELP();
    // Inside WINPERKIRAANDW the host dialog closes first.
    void BUTTONTUTUP();
    // The group chosen on the left (1..8, 0 none).
    int GROUP() const;
    // Selects the account row of a record number (0: the group line).
    void SELECTRECORD(uint32_t recno);

    const std::string& ALIASPERKIR() const { return CACTALIAS; }
    const std::string& ALIASSUBLED() const { return CSUBLED; }

    std::string CSUBLED;
    FIXEDTEXT* ODCINFOTEXT = nullptr;
    FIXEDTEXT* ODCINFOEXTEXT = nullptr;
    FIXEDTEXT* ODCBLANKBUTTON = nullptr;
    _PUSHBUTTON* OCCBUTTONHELP = nullptr;
    _PUSHBUTTON* OCCBUTTONMENU = nullptr;
    _LISTBOXICON* ODCJENIS = nullptr;
    _LBPERKIRAAN* ODCLBPERKIRAAN = nullptr;
    _PUSHBUTTON* OCCBUTTONLAPORAN = nullptr;
    _PUSHBUTTON* OCCBUTTONSALDO = nullptr;
    _PUSHBUTTON* OCCBUTTONTAMBAH = nullptr;
    _PUSHBUTTON* OCCBUTTONKOREKSI = nullptr;
    _PUSHBUTTON* OCCBUTTONHAPUS = nullptr;
    _PUSHBUTTON* OCCBUTTONTUTUP = nullptr;
    QFont ONEWFONT1, ONEWFONT2;

private:
    bool randomAliases_;
    bool opened_ = false;
    QPointer<QObject> resizeWatch_;
};

// The modal, resizable host of the chart window for the journal editor's account
// button: the chart fills the dialog, and closing either closes both.
class WINPERKIRAANDW : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINPERKIRAANDW)
public:
    explicit WINPERKIRAANDW(WINDOW* owner);
    ~WINPERKIRAANDW() override;
    void INIT() override;
    void POSTINIT() override;
    void RESIZE(Event& event) override;
    void CLOSE(Event& event) override;
    std::unique_ptr<WINPERKIRAAN> OWINPERKIRAAN;
};

// The shell's command SISTEMSETUP_KODEPERKIRAAN (right 10): shows the running chart
// window or opens one.
void SISTEMSETUP_KODEPERKIRAAN(STARTSHELLWINDOW& shell);
// Registers the chart's menu commands with the shell.
void chart_register();
