#pragma once

// The payroll window WINGAJIAN: one pay row per employee of the active month (of the
// chosen division) with the month's totals in the footer. Overtime, allowances, bonus,
// deductions, remarks and the manual PPh 21 are typed or pasted; each change is stored
// at once (pay_entry_store.h) and the row then shows what the record holds, computed
// again by the pay-row server. The engine's warnings stand in the notice line.

#include <memory>
#include <string>
#include <vector>

#include "gui/window/datawindow.h"
#include "payroll/basgajian.h"
#include "payroll/pay_entry_store.h"
#include "payroll/pay_overtime.h"
#include "payroll/paywin_common.h"

class _PUSHBUTTON;
class _CBDIVISI2;
class FIXEDTEXT;
class STARTSHELLWINDOW;

namespace payroll {

class WINGAJIAN : public PAYWINDOW {
    KV_WINDOW_CLASS(WINGAJIAN)
public:
    explicit WINGAJIAN(WINDOW* owner);
    ~WINGAJIAN() override;
    void INIT() override;
    void POSTINIT() override;
    // The grid widens and lengthens with the window (maximised: every column shows).
    void RESIZE(Event& event) override;

    void UPDATEFOOTER();
    void UPDATEHITUNG();
    void CHECKSTATE();
    // The cell edit by mode (2: the snapshot; 7: the store); mode 1 asks ISPROTECTED.
    bool CELLEDIT(int mode);
    // Stores the current row's entries of `mask` and shows what the record holds.
    bool UPDATETABLE(uint32_t mask);
    void BROWSERPPH21MANUAL();
    void BROWSERHAPUS();
    void BROWSERGONEXTCELL();
    void BROWSERRESET();
    void BROWSERPASTE();
    void BROWSERPASTECATATAN();
    void BROWSERPASTEPPH21MANUALALL();
    void BUTTONLAPORAN();

    // The columns the amount paste fills, from the settings.
    std::vector<std::string> PASTEFIELDS() const;
    bool MANUALTAXSHOWN() const { return manualShown_; }

    FIXEDTEXT* ODCINFOTEXT = nullptr;
    FIXEDTEXT* ODCBLANKBUTTON = nullptr;
    _PUSHBUTTON* OCCBUTTONHELP = nullptr;
    _PUSHBUTTON* OCCBUTTONLAPORAN = nullptr;
    _PUSHBUTTON* OCCBROWSERRESET = nullptr;
    _PUSHBUTTON* OCCBUTTONTUTUP = nullptr;
    PAYROWGRID* ODCBBROWSER1 = nullptr;
    std::unique_ptr<BASGAJIAN> OBSERVER;

    // Replaces the Reports button's run (tests); by default GAJIANREPORT.
    using Opener = std::function<void(WINGAJIAN&)>;
    static Opener& REPORTOPENER();

private:
    void buildColumns();
    void putEntries(const EntryStoreResult& r);
    BARRAYSERVER& LOADROWS() override;
    void LOADYEAR() override;
    void LOADEMPLOYEE(const PayEmployee& e) override;
    void LOADWARNINGS(std::vector<PayIssue>& found) override;
    void LOADSHOWN() override;
    bool currentRowOk() const;
    // Puts a value into a field of the current row (amounts as whole rupiah).
    void putAmount(const char* field, Money v);
    Money amount(const char* field) const;
    // The totals of the row's allowances (`tunj`) and deductions (`pot`) summed again
    // where the settings sum them; the entry bits of the totals put.
    uint32_t resumTotals(bool tunj, bool pot);

    bool manualShown_ = false;
    bool cursorPlaced_ = false;  // the first load has put the cursor on the overtime
    bool sumTunj_ = false, sumPot_ = false;
};

// The shell's payroll command: the window kept in its slot.
WINDOW* PAJAK_GAJIAN(STARTSHELLWINDOW& shell);
// Registers the payroll and holiday-allowance windows and the social-security forms
// with the shell.
void paywindows_register();

}  // namespace payroll
