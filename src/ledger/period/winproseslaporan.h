#pragma once

// The report processing window WINPROSESLAPORAN: the period and the report language
// of a run, the Process, Cancel and Close buttons, and the step list that shows the
// run's progress per step. The run itself is a ReportRun (report_run.h) that this
// window drives; the month close and the year close show the same window with the
// month fixed (modes 1 and 2).

#include <functional>
#include <memory>
#include <string>

#include "gui/browse/editbases.h"
#include "ledger/period/report_run.h"

class _BBROWSER;
class _CBBAHASALAPORAN;
class _CBBULANEX;
class _RADIOBUTTON;
class _SLEDATEENTRY;
class _SINGLELINEEDIT;
class _PUSHBUTTON;
class BARRAYSERVER;
class FIXEDTEXT;
class STARTSHELLWINDOW;

class WINPROSESLAPORAN : public _DWPROCESS {
    KV_WINDOW_CLASS(WINPROSESLAPORAN)
public:
    // mode: 0 report processing, 1 month close, 2 year close. A report processing
    // window is modal unless `modal` says otherwise (tests).
    WINPROSESLAPORAN(WINDOW* owner, uint16_t mode = 0, bool modal = true);
    ~WINPROSESLAPORAN() override;
    void INIT() override;
    void POSTINIT() override;
    bool QUERYCLOSE(Event& event) override;
    void EVENT_RADIOBUTTON(int controlId) override;

    // Enables each input by its option.
    void CHECKSTATE();
    // Clears the progress column.
    void RESET();
    // Validates the period input: the first failure shows its message and takes the
    // focus; false then.
    bool CHECKINPUT();
    void CHECKREADONLY(bool on);
    // Starts a run (the Process button; the closing windows call it from code).
    void BUTTONPROSES();
    void BUTTONBATAL();
    // Opens the report list of the folder through the opener the report lists install
    // (a plain notice with the folder when none is installed).
    void BUTTONLAPORAN();
    using ReportListOpener = std::function<void(WINDOW* owner, const std::string& folder, Date from, Date to)>;
    static ReportListOpener& REPORTLISTOPENER();
    const std::string& DIRLAPORAN() const { return run_->DIRLAPORAN(); }
    period::ReportRun& engine() { return *run_; }
    // The period as the inputs hold it.
    period::PeriodInput INPUT() const;

    uint16_t WTUTUP = 0;
    _RADIOBUTTON *RBTANGGAL = nullptr, *RBCUSTOM = nullptr, *RBBULAN = nullptr, *RBSDBULAN = nullptr,
                 *RBMULTIBULAN = nullptr;
    _SLEDATEENTRY *TANGGAL = nullptr, *TANGGAL1 = nullptr, *TANGGAL2 = nullptr;
    _CBBULANEX *BULAN1 = nullptr, *BULAN2 = nullptr, *BULAN3 = nullptr, *BULAN4 = nullptr;
    _SINGLELINEEDIT *TAHUN1 = nullptr, *TAHUN2 = nullptr, *TAHUN3 = nullptr, *TAHUN4 = nullptr;
    _CBBAHASALAPORAN* BAHASA = nullptr;
    FIXEDTEXT *SDTEXT1 = nullptr, *SDTEXT2 = nullptr;
    _BBROWSER* BBROWSER1 = nullptr;
    _PUSHBUTTON *BUTTONPROSES_ = nullptr, *BUTTONBATAL_ = nullptr, *BUTTONTUTUP_ = nullptr;
    std::unique_ptr<BARRAYSERVER> OBSERVER;

private:
    void showRows();
    void restorePrevious();
    std::unique_ptr<period::ReportRun> run_;
};

// The report processing window of one month of a comparison: the month fixed, the
// folder its own, no modal loop (the driver starts the run itself).
class WINPROSESLAPORANMULTI : public WINPROSESLAPORAN {
    KV_WINDOW_CLASS(WINPROSESLAPORANMULTI)
public:
    WINPROSESLAPORANMULTI(WINDOW* owner, int month, std::string folder);
    void POSTINIT() override;
    void SHOW(int showState = sw::SHOWNORMAL) override;
    std::string CDIRLAPORAN;

private:
    int month_;
};

// One month of a comparison run in its own processing window into `folder`; TRUE when
// the run ended with RESULT 1. A failed window stays on the screen.
bool RUNREPORTMONTH(WINDOW* owner, int month, const std::string& folder);

// The processing window of the month close (mode 1) and of the year close (mode 2):
// the active month fixed, the program language as report language, no modal loop
// (SHOW paints it and returns; the closing starts the run itself).
class WINTUTUPBULAN : public WINPROSESLAPORAN {
    KV_WINDOW_CLASS(WINTUTUPBULAN)
public:
    explicit WINTUTUPBULAN(WINDOW* owner, uint16_t mode = 1);
    void SHOW(int showState = sw::SHOWNORMAL) override;
};
class WINTUTUPTAHUN : public WINTUTUPBULAN {
    KV_WINDOW_CLASS(WINTUTUPTAHUN)
public:
    explicit WINTUTUPTAHUN(WINDOW* owner) : WINTUTUPBULAN(owner, 2) {}
};

// The closing's run in its window: WINTUTUPBULAN (month close) or WINTUTUPTAHUN (year
// close) shown, started and read. TRUE when RESULT is 1 (the window has closed itself);
// a failed or cancelled run leaves its window on the screen with the step that failed.
bool RUNCLOSEMONTH(WINDOW* owner);
bool RUNCLOSEYEAR(WINDOW* owner);

// The shell's report processing command.
void JURNAL_LAPORANBULAN(STARTSHELLWINDOW& shell);
void report_processing_register();
