#pragma once

// The PPh 21 (non-employee) and PPh 23 withholding slips: the lists WINBUKTIPOTONG21
// and WINBUKTIPOTONG23 on the slip list base and their entry forms on the entry form
// base. Adding and correcting open the form (a correction under the slip's record
// lock); printing writes the current slip's report data sets into Rep_DB under a
// progress window and prints "Form Bukti Potong 21/23" over them. The PPh 23 form
// keeps the no-surcharge flag of a payee without NPWP: its box shows only while the
// NPWP edit is empty and is stored only then.

#include <memory>
#include <string>

#include "payroll/winbuktipotongpph.h"
#include "payroll/winbuktipotongpphe.h"

class STARTSHELLWINDOW;

class WINBUKTIPOTONG21 : public _WINBUKTIPOTONGPPH {
    KV_WINDOW_CLASS(WINBUKTIPOTONG21)
public:
    using _WINBUKTIPOTONGPPH::_WINBUKTIPOTONGPPH;
    void PREINIT() override;
    void POSTINIT() override;
    void BROWSERTAMBAH() override;
    void BROWSERKOREKSI() override;
    void BUTTONCETAK() override;
    void BUTTONSETUP() override;
};

class WINBUKTIPOTONG23 : public _WINBUKTIPOTONGPPH {
    KV_WINDOW_CLASS(WINBUKTIPOTONG23)
public:
    using _WINBUKTIPOTONGPPH::_WINBUKTIPOTONGPPH;
    void PREINIT() override;
    void POSTINIT() override;
    void BROWSERTAMBAH() override;
    void BROWSERKOREKSI() override;
    void BUTTONCETAK() override;
    void BUTTONSETUP() override;
};

class WINBUKTIPOTONG21E : public _WINBUKTIPOTONGPPHE {
    KV_WINDOW_CLASS(WINBUKTIPOTONG21E)
public:
    using _WINBUKTIPOTONGPPHE::_WINBUKTIPOTONGPPHE;
    void PREINIT() override;
    void POSTINIT() override;
};

class WINBUKTIPOTONG23E : public _WINBUKTIPOTONGPPHE {
    KV_WINDOW_CLASS(WINBUKTIPOTONG23E)
public:
    using _WINBUKTIPOTONGPPHE::_WINBUKTIPOTONGPPHE;
    void PREINIT() override;
    void POSTINIT() override;
    // The box is offered only while no NPWP is typed.
    void CHECKSTATE();
    void EVENT_EDITCHANGE(int controlId) override;
    void EVENT_CHECKBOX(int controlId) override;
    void DATARESET() override;
    void DATASIMPAN(payroll::SlipEntry& entry) override;
};

// The print of a slip list's current slip (kind 21 or 23): the data sets, then the
// form; nothing without a current slip, nothing printed after a failed or cancelled
// step. The form file's printer setup.
void slip_print(_WINBUKTIPOTONGPPH& list);
void slip_print_setup(_WINBUKTIPOTONGPPH& list);
// The form file of a kind ("Form Bukti Potong 21.rpt").
std::string slip_form_file(int kind);

// The shell's commands PAJAK_BUKTI21 and PAJAK_BUKTI23 (right 27): the table on a
// server of its own, the list made over it, or the message that the table could not
// be opened.
WINDOW* PAJAK_BUKTI21(STARTSHELLWINDOW& shell);
WINDOW* PAJAK_BUKTI23(STARTSHELLWINDOW& shell);
void slips_register();
