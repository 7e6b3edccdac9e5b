#pragma once

// The holiday-allowance window WINTHR: one row per employee with an allowance record
// in the active month (of the chosen division), the allowance typed or pasted, the
// manual PPh 21 switched and typed, employees added from the pick list and rows
// deleted; each change is stored at once (pay_entry_store.h) and the row shows what
// the record holds, its tax computed again by the row server.

#include <memory>
#include <string>

#include "gui/window/datawindow.h"
#include "payroll/basthr.h"
#include "payroll/pay_entry_store.h"
#include "payroll/pay_overtime.h"
#include "payroll/paywin_common.h"

class _PUSHBUTTON;
class _CBDIVISI2;
class FIXEDTEXT;
class STARTSHELLWINDOW;
class WINKARYAWANPILIH;

namespace payroll {

class WINTHR : public PAYWINDOW {
    KV_WINDOW_CLASS(WINTHR)
public:
    explicit WINTHR(WINDOW* owner);
    ~WINTHR() override;
    void INIT() override;
    void POSTINIT() override;

    void UPDATEFOOTER();
    void UPDATEHITUNG();
    void CHECKSTATE();
    bool CELLEDIT(int mode);
    bool UPDATETABLE(uint32_t mask);
    // 0 when the switch was flipped, 1 when nothing was done.
    int BROWSERPPH21MANUAL();
    void BROWSERGONEXTCELL();
    // FALSE when refused by the protected month.
    bool BROWSERTAMBAH();
    void BROWSERTAMBAHEX(uint32_t karyawRecno);
    bool BROWSERHAPUS();
    void BROWSERPASTETHR();
    void BUTTONLAPORAN();

    // The pick list of the last Add (while it is open).
    WINKARYAWANPILIH* PICKLIST() const { return pick_; }

    FIXEDTEXT* ODCINFOTEXT = nullptr;
    FIXEDTEXT* ODCBLANKBUTTON = nullptr;
    _PUSHBUTTON* OCCBUTTONHELP = nullptr;
    _PUSHBUTTON* OCCBUTTONLAPORAN = nullptr;
    _PUSHBUTTON* OCCBUTTONTUTUP = nullptr;
    PAYROWGRID* ODCBBROWSER1 = nullptr;
    _PUSHBUTTON* OCCBROWSERTAMBAH = nullptr;
    _PUSHBUTTON* OCCBROWSERHAPUS = nullptr;
    std::unique_ptr<BASTHR> OBSERVER;

    // Replaces the Reports button's run (tests); by default THRREPORT.
    using Opener = std::function<void(WINTHR&)>;
    static Opener& REPORTOPENER();

private:
    void buildColumns();
    void putStored(const EntryStoreResult& r);
    BARRAYSERVER& LOADROWS() override;
    void LOADYEAR() override;
    void LOADEMPLOYEE(const PayEmployee& e) override;
    void LOADWARNINGS(std::vector<PayIssue>& found) override;
    void LOADSHOWN() override;
    bool currentRowOk() const;

    WINKARYAWANPILIH* pick_ = nullptr;
};

WINDOW* PAJAK_THR(STARTSHELLWINDOW& shell);

}  // namespace payroll
