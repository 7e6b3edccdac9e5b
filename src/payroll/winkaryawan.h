#pragma once

// The employee list WINKARYAWAN: a grid over the employees the user may see (the
// server's row filter), with add, change and delete, the leave and notes dialog, the
// reports, the copy of last month's pay data and the menu that gives every listed
// employee the BPJS discount. No pay amount is shown in the grid.

#include <functional>
#include <memory>

#include "gui/grid/grid_base.h"
#include "gui/window/datawindow.h"
#include "payroll/bdbkaryaw.h"

class _PUSHBUTTON;
class _CBDIVISI2;
class FIXEDTEXT;
class STARTSHELLWINDOW;

class WINKARYAWAN : public _DATAWINDOW {
    KV_WINDOW_CLASS(WINKARYAWAN)
public:
    // The server over "G_KARYAW.DU2" is the window's and is closed with it; the child
    // tables G_KARINF and G_GAJIAN are opened under those aliases when no area has them.
    WINKARYAWAN(WINDOW* owner, std::unique_ptr<BDBKARYAW> server);
    ~WINKARYAWAN() override;
    void INIT() override;
    void POSTINIT() override;
    void CLOSE(Event& event) override;

    bool BROWSERGONEXTCELL();
    void BROWSERHAPUS();
    void BROWSERKOREKSI();
    void BROWSERTAMBAH();
    void CHECKSTATE();
    void BROWSERINFO();
    void BUTTONLAPORAN();
    void BROWSERRESET();
    void BUTTONMENU();
    void MENUSETALLDISCBPJS();
    void EVENT_COMBOBOX(int controlId) override;
    // The division filter from the division choice, applied and the grid refreshed.
    void APPLYDIVISION();
    // The record the grid stands on (0 none).
    uint32_t SELECTED() const;

    FIXEDTEXT* ODCINFOTEXT = nullptr;
    FIXEDTEXT* ODCBLANKBUTTON = nullptr;
    _PUSHBUTTON* OCCBUTTONHELP = nullptr;
    _PUSHBUTTON* OCCBUTTONMENU = nullptr;
    _CBDIVISI2* ODCDIVISI = nullptr;
    _PUSHBUTTON* OCCBUTTONLAPORAN = nullptr;
    _PUSHBUTTON* OCCBROWSERINFO = nullptr;
    _PUSHBUTTON* OCCBROWSERRESET = nullptr;
    _PUSHBUTTON* OCCBROWSERTAMBAH = nullptr;
    _PUSHBUTTON* OCCBROWSERKOREKSI = nullptr;
    _PUSHBUTTON* OCCBROWSERHAPUS = nullptr;
    _PUSHBUTTON* OCCBUTTONTUTUP = nullptr;
    _BBROWSER* ODCBBROWSER1 = nullptr;
    std::unique_ptr<BDBKARYAW> OBSERVER;

    // What the later parts of the program plug in: the leave and notes dialog over
    // the locked employee, the employee reports, and the copy of last month's pay
    // data. Each gets this window; without one the command says it is not available.
    using Opener = std::function<void(WINKARYAWAN& list)>;
    static Opener& INFOOPENER();
    static Opener& REPORTOPENER();
    static Opener& RESETOPENER();

private:
    bool ownInf_ = false, ownGaj_ = false;
};

// The shell's employee command PAJAK_KARYAWAN (right 24): one window, brought to the
// front when it is open.
void PAJAK_KARYAWAN(STARTSHELLWINDOW& shell);
WINKARYAWAN* KARYAWANWINDOW();
void employees_register();
