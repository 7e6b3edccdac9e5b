#pragma once

// The employee entry form WINKARYAWANE over the list's BDBKARYAW: new employees one
// after another (the form stays open, emptied, keeping the organisational choices),
// or a change of the employee the list has locked (the form closes after saving).
// Pay amounts are shown in their edits only; the checks are employee_rules.h's and
// the save employee_store.h's.

#include <array>
#include <cstdint>
#include <string>

#include "gui/browse/editbases.h"
#include "gui/window/unsaved_close.h"
#include "payroll/employee_store.h"
#include "payroll/wincarikaryawan.h"

class WINKARYAWAN;
class BDBKARYAW;
class FIXEDTEXT;
class _PUSHBUTTON;
class _SINGLELINEEDIT;
class _SLENILAI;
class _SLETANGGAL;
class _CHECKBOX;
class _CBDIVISI;
class _CBUSERLEVEL;
class _CBJENISKELAMIN;
class _CBSTATUSPAJAK;
class _CBSTATUSJPK;

class WINKARYAWANE : public _DWEDIT, public SELECTRECORDOWNER {
    KV_WINDOW_CLASS(WINKARYAWANE)
public:
    WINKARYAWANE(WINKARYAWAN* owner, bool newData);
    ~WINKARYAWANE() override;
    void INIT() override;
    void POSTINIT() override;

    void BUTTONRESET();
    void CHECKTOTALTUNJ();
    void CHECKTOTALPOT();
    void BUTTONSIMPAN();
    // The checks in their order; FALSE after showing the first failure.
    bool BUTTONSIMPANPRE();
    bool BUTTONSIMPANEX();
    // F11 and F2 of the search edits' lists (wincarikaryawan.h): copy an employee
    // into the new entry, or switch to changing another employee.
    void SELECTCOPY(uint32_t recno) override;
    void SELECTKOREKSI(uint32_t recno) override;
    void TABLEUNLOCKALL() override;
    const CONTROL* SAVEBUTTON() const override;
    bool CHECKKEYEVENT(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    void EVENT_EDITCHANGE(int controlId) override;

    bool ISNEW() const { return newData_; }
    // What the controls hold, as the save writes it.
    payroll::EmployeeRecord RECORD() const;
    // The control a check's focus names ("ODCNIK", "ODCGAJIPOKOK", ...), or none.
    CONTROL* FOCUSCONTROL(const std::string& name) const;

    BDBKARYAW* OBSERVER = nullptr;
    bool LBUTTONRESET = false;
    bool LTUTUPWIN = false;

    FIXEDTEXT* ODCINPUT = nullptr;
    _CBDIVISI* ODCDIVISI = nullptr;
    _CBUSERLEVEL* ODCUSERLEVEL = nullptr;
    _SLECARIKARYAWNIK* ODCNIK = nullptr;
    _SLECARIKARYAWNOKTP* ODCNOKTP = nullptr;
    _SLECARIKARYAWNOKPJ* ODCNOKPJ = nullptr;
    _SLECARIKARYAWNPWP* ODCNPWP = nullptr;
    _SLETANGGAL* ODCNPWPTGL = nullptr;
    _SLECARIKARYAWNAMA* ODCNAMA = nullptr;
    _SINGLELINEEDIT* ODCALAMAT = nullptr;
    _CBJENISKELAMIN* ODCJENISKELAMIN = nullptr;
    _CHECKBOX* ODCKAWIN = nullptr;
    _CHECKBOX* ODCWNA = nullptr;
    _SLETANGGAL* ODCTGLLAHIR = nullptr;
    _SLETANGGAL* ODCTGLMASUK = nullptr;
    _SLECARIKARYAWDEPARTEMEN* ODCDEPARTEMEN = nullptr;
    _SLECARIKARYAWJABATAN* ODCJABATAN = nullptr;
    _SLETANGGAL* ODCTGLKELUAR = nullptr;
    _SINGLELINEEDIT* ODCALASANKELUAR = nullptr;
    _SLECARIKARYAWCATATAN* ODCCATATAN = nullptr;
    _CBSTATUSPAJAK* ODCSTATUSPAJAK = nullptr;
    _CHECKBOX* ODCTANPAPPH = nullptr;
    _CBSTATUSJPK* ODCSTATUSJPK = nullptr;
    _CHECKBOX* ODCDISCBPJS = nullptr;
    // The sixteen amount edits in the codec's field order (BASIC_AST ... TOTAL_POT).
    std::array<_SLENILAI*, 16> ODCAMOUNT{};
    _PUSHBUTTON* OCCBUTTONSIMPAN = nullptr;

private:
    WINKARYAWAN* list_;
    bool newData_ = true;
    bool saving_ = false;
    _SLENILAI* amount(int index) const { return ODCAMOUNT[static_cast<size_t>(index)]; }
};
