#pragma once

// The leave and notes dialog WINKARYAWANINFO of one employee: the dated rows of
// G_KARINF in a grid edited in place (each finished cell stored at once under the
// row's lock), with the remaining annual leave after every row, rows added and
// deleted. The list opens it over the employee it has locked and lets that lock go
// when the dialog has closed.

#include <functional>
#include <memory>
#include <string>

#include "gui/grid/grid_base.h"
#include "gui/window/dialogwindow.h"
#include "payroll/bdbkarinf.h"

class _PUSHBUTTON;
class FIXEDTEXT;
class WINKARYAWANINFO;
class WINKARYAWAN;

class KARINFGRID : public _BBROWSER {
public:
    KARINFGRID(WINKARYAWANINFO* owner, int id, const QRect& geometry);
    std::string CLASSNAME() const override { return "KARINFGRID"; }
    bool CELLEDIT(int mode) override;

private:
    WINKARYAWANINFO* window_;
};

class WINKARYAWANINFO : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINKARYAWANINFO)
public:
    // The server is the dialog's and is closed with it.
    WINKARYAWANINFO(WINDOW* owner, std::unique_ptr<BDBKARINF> server);
    ~WINKARYAWANINFO() override;
    void INIT() override;
    void POSTINIT() override;
    void CLOSE(Event& event) override;

    bool ISVALIDRECORD();
    void CHECKSTATE();
    int BROWSERCEKNEXTRECORD();
    bool BROWSERGONEXTCELL();
    bool BROWSERHAPUS();
    bool BROWSERTAMBAH();
    bool VALIDASITANGGAL1(const Date& value);
    bool VALIDASITANGGAL2(const Date& value);
    bool VALIDASICATATAN(const std::string& text);
    void BUTTONCETAK();
    void BUTTONSETUP();

    // Print and Print Setup of the employee's information form, set by the employee
    // reports' installer (KARYAWREPORT_INSTALL); unset, both buttons say the facility
    // is not there.
    using Action = std::function<void(WINKARYAWANINFO&)>;
    struct PrintHooks {
        Action print, setup;
    };
    static PrintHooks& PRINTHOOKS();

    FIXEDTEXT* ODCINFO = nullptr;
    FIXEDTEXT* ODCBLANKBUTTON = nullptr;
    _PUSHBUTTON* OCCBUTTONHELP = nullptr;
    _PUSHBUTTON* OCCBUTTONSETUP = nullptr;
    _PUSHBUTTON* OCCBUTTONCETAK = nullptr;
    _PUSHBUTTON* OCCBROWSERTAMBAH = nullptr;
    _PUSHBUTTON* OCCBROWSERHAPUS = nullptr;
    _PUSHBUTTON* OCCBUTTONTUTUP = nullptr;
    KARINFGRID* ODCBBROWSER1 = nullptr;
    std::unique_ptr<BDBKARINF> OBSERVER;
};

// Opens the dialog for the list's current employee (which the list has locked):
// the server over G_KARINF, or the message that the table could not be opened.
void KARYAWANINFOOPEN(WINKARYAWAN& list);
