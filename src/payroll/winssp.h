#pragma once

// The SSP forms WINSSP25 and WINSSP4FINAL: the twelve stored amounts of the active
// year, the active month's amount (proposed from the latest month entered), and
// Proses: the amount stored into the control record when it changed, then the report
// data sets of the form written into a fresh report folder and the form's report list
// opened over it. A changed amount in a protected month, or one whose store was
// refused, stops the run: a payment form never prints an amount that is not stored.

#include <array>
#include <functional>
#include <string>

#include "gui/window/dialogwindow.h"
#include "payroll/ssp_forms.h"

class FIXEDTEXT;
class _PUSHBUTTON;
class _SLENILAI;
class STARTSHELLWINDOW;

class _WINSSP : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(_WINSSP)
public:
    _WINSSP(WINDOW* owner, payroll::SspKind kind);
    void INIT() override;
    void POSTINIT() override;
    // FALSE when the run stopped before its end (nothing stored or nothing written).
    bool BUTTONPROSES();

    payroll::SspKind kind() const { return kind_; }
    // What opens the report list over the written folder (the report lists by
    // default; tests put their own).
    using ListOpener = std::function<void(WINDOW& owner, const std::string& folder, const std::string& prefix,
                                          const std::string& className)>;
    static ListOpener& LISTOPENER();
    std::array<FIXEDTEXT*, 12> ODCMONTHTEXT{};
    std::array<FIXEDTEXT*, 12> ODCMONTH{};
    FIXEDTEXT* ODCSSPTEXT = nullptr;
    _SLENILAI* ODCSSP = nullptr;
    _PUSHBUTTON* OCCBUTTONPROSES = nullptr;

private:
    payroll::SspKind kind_;
};

class WINSSP25 : public _WINSSP {
    KV_WINDOW_CLASS(WINSSP25)
public:
    explicit WINSSP25(WINDOW* owner) : _WINSSP(owner, payroll::SspKind::PPH25) {}
};

class WINSSP4FINAL : public _WINSSP {
    KV_WINDOW_CLASS(WINSSP4FINAL)
public:
    explicit WINSSP4FINAL(WINDOW* owner) : _WINSSP(owner, payroll::SspKind::PPH4FINAL) {}
};

// The shell's commands PAJAK_SSP25 and PAJAK_SSP4FINAL (right 27).
void PAJAK_SSP25(STARTSHELLWINDOW& shell);
void PAJAK_SSP4FINAL(STARTSHELLWINDOW& shell);
void ssp_register();
