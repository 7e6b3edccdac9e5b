#pragma once

// The chart of accounts window WINPERKIRAAN: the eight account groups on the left,
// the accounts of the chosen group on the right, with add, change, delete and the
// opening balances. It opens the account and sub-ledger tables under its own aliases
// (O_PERKIR and O_SUBLED from the menu, fresh random ones inside WINPERKIRAANDW).

#include <memory>
#include <string>

#include <QFont>
#include <QPointer>

#include "gui/list/listboxicon.h"
#include "gui/window/datawindow.h"
#include "gui/window/dialogwindow.h"

class _PUSHBUTTON;
class STARTSHELLWINDOW;

// The account list: Insert adds, Backspace changes, Delete deletes.
class _LBPERKIRAAN : public _LISTBOXICON {
public:
    using _LISTBOXICON::_LISTBOXICON;
    std::string CLASSNAME() const override { return "_LBPERKIRAAN"; }
    intptr_t DISPATCH(Event& event) override;
};

class WINPERKIRAAN : public _DATAWINDOW {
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
    void BUTTONTAMBAH();
    void BUTTONKOREKSI();
    void BUTTONHAPUS();
    void BUTTONSALDO();
    // The group chosen on the left (1..8, 0 none).
    int GROUP() const;
    // Selects the account row of a record number (0: the group line).
    void SELECTRECORD(uint32_t recno);

    const std::string& ALIASPERKIR() const { return CACTALIAS; }
    const std::string& ALIASSUBLED() const { return CSUBLED; }

    std::string CACTALIAS;
    std::string CSUBLED;
    bool DISABLETAMBAH = false, DISABLEKOREKSI = false, DISABLEHAPUS = false;
    FIXEDTEXT* ODCINFOTEXT = nullptr;
    FIXEDTEXT* ODCINFOEXTEXT = nullptr;
    _LISTBOXICON* ODCJENIS = nullptr;
    _LBPERKIRAAN* ODCLBPERKIRAAN = nullptr;
    _PUSHBUTTON* OCCBUTTONSALDO = nullptr;
    _PUSHBUTTON* OCCBUTTONTAMBAH = nullptr;
    _PUSHBUTTON* OCCBUTTONKOREKSI = nullptr;
    _PUSHBUTTON* OCCBUTTONHAPUS = nullptr;
    _PUSHBUTTON* OCCBUTTONTUTUP = nullptr;
    QFont ONEWFONT1, ONEWFONT2;

private:
    void checkButtons();
    bool randomAliases_;
    bool opened_ = false;
    QPointer<QObject> resizeWatch_;
};

// The modal host of the chart window for the journal editor's account button.
class WINPERKIRAANDW : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINPERKIRAANDW)
public:
    explicit WINPERKIRAANDW(WINDOW* owner);
    ~WINPERKIRAANDW() override;
    void INIT() override;
    void POSTINIT() override;
    std::unique_ptr<WINPERKIRAAN> OWINPERKIRAAN;
};

// The shell's command SISTEMSETUP_KODEPERKIRAAN (right 10): shows the running chart
// window or opens one.
void SISTEMSETUP_KODEPERKIRAAN(STARTSHELLWINDOW& shell);
// Registers the chart's menu commands with the shell.
void chart_register();
