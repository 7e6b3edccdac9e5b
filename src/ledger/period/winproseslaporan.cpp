/*
 * Drives the report processing window: it collects a date or month choice, hands it to a
 * period::ReportRun and mirrors that run's steps in a list. INIT builds the controls and hooks the
 * run's callbacks, POSTINIT fills in the defaults, and BUTTONPROSES checks the input, locks the
 * window, runs the engine on the calling thread and then opens the report list or ends the dialog
 * with 1. The list exists twice, as the run's own rows and as the window's row server, and
 * showRows copies the first into the second. Derived windows and the RUN... functions start the
 * same BUTTONPROSES from code and read success from RESULT() == 1.
 */
#include "ledger/period/winproseslaporan.h"

#include <QApplication>
#include <QElapsedTimer>

#include "shell/shellcommands.h"
#include "shell/shellwindow.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "db/settings/posting_ready.h"
#include "db/settings/rights_check.h"
#include "gui/button/fixedtext.h"
#include "gui/button/presets.h"
#include "gui/button/checkbox.h"
#include "gui/edit/dateedit.h"
#include "gui/edit/singlelineedit.h"
#include "gui/grid/grid_base.h"
#include "gui/list/domain_combos.h"
#include "platform/runtime/scope_cleanup.h"
#include "platform/grid/arrayserver.h"
#include "platform/tables/workarea.h"
#include "util/calendar.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/paths.h"

using period::PeriodInput;
using period::PeriodOption;

namespace {

// Counted up from 100, so IDP_HELP is 103; a name put in the middle renumbers those after it.
enum {
    IDP_BAHASATEXT = 100,
    IDP_SDTEXT1,
    IDP_SDTEXT2,
    IDP_HELP,
    IDP_BAHASA,
    IDP_RBTANGGAL,
    IDP_TANGGAL,
    IDP_RBCUSTOM,
    IDP_TANGGAL1,
    IDP_TANGGAL2,
    IDP_RBBULAN,
    IDP_BULAN1,
    IDP_TAHUN1,
    IDP_RBSDBULAN,
    IDP_BULAN2,
    IDP_TAHUN2,
    IDP_RBMULTIBULAN,
    IDP_BULAN3,
    IDP_TAHUN3,
    IDP_BULAN4,
    IDP_TAHUN4,
    IDP_BROWSER,
    IDP_PROSES,
    IDP_BATAL,
    IDP_TUTUP,
    IDP_BACKGROUND,
};

std::string wpl_pick(const char* id, const char* en) { return kv::english() ? en : id; }

int wpl_number(const Value& v) { return int(v.number()); }

// The edit may hold a number or text. Text goes through std::stoi, which takes leading digits and
// throws on anything else or on overflow; both exceptions become year 0, so a blank year reaches
// the period check as 0 instead of stopping the caller.
int wpl_year(_SINGLELINEEDIT* e) {
    const sle::SleValue v = e->VALUE();
    if (v.is_number()) return int(v.number().to_double());
    try {
        return std::stoi(v.text());
    } catch (...) {
        return 0;
    }
}

void wpl_set_year(_SINGLELINEEDIT* e, int year) { e->VALUE(sle::SleValue(rt::Decimal(year))); }

}  // namespace

WINPROSESLAPORAN::WINPROSESLAPORAN(WINDOW* owner, uint16_t mode, bool modal)
    : _DWPROCESS(owner, "WinProsesLaporan", modal), WTUTUP(mode) {
    // The run is made here so that derived constructors can set its folder and flags through
    // engine() before POSTINIT reads them. The folder given is the workstation's own Rep_01.
    run_ = std::make_unique<period::ReportRun>(mode, dir_workstation() + "\\Rep_01\\");
}

WINPROSESLAPORAN::~WINPROSESLAPORAN() {
    // The grid goes before its row server.
    delete BBROWSER1;
    // The step callback and showRows test this pointer before they refresh the grid, so it must
    // not keep the deleted address.
    BBROWSER1 = nullptr;
}

// Creates every control and wires the run to the window, but puts no data in: the row server and
// the default values come in POSTINIT. Until then OBSERVER is empty, which the step callback
// allows for.
void WINPROSESLAPORAN::INIT() {
    _DWPROCESS::INIT();
    const bool en = kv::english();
    CAPTION(en ? "Report Processing" : "Proses Laporan");
    SIZE(dlu(0, 0, 330, 300).size());
    new _FIXEDTEXT(this, IDP_BACKGROUND, dlu(6, 24, 318, 96));
    new _FIXEDTEXT(this, IDP_BAHASATEXT, dlu(3, 8, 76, 10), wpl_pick("Bahasa Laporan :", "Report Language :"));
    new _PUSHBUTTONBITMAP(this, IDP_HELP, dlu(250, 4, 74, 14), wpl_pick("Bantuan (F1)", "Help (F1)"));
    BAHASA = new _CBBAHASALAPORAN(this, IDP_BAHASA, dlu(80, 6, 90, 12), "BAHASA");
    const char* dateCaption = en ? "Report for Date :" : "Laporan Tanggal :";
    const char* monthCaption = en ? "Report for Month :" : "Laporan Bulan :";
    RBTANGGAL = new _RADIOBUTTON(this, IDP_RBTANGGAL, dlu(12, 30, 90, 12), dateCaption);
    TANGGAL = new _SLEDATEENTRY(this, IDP_TANGGAL, dlu(110, 30, 70, 12));
    RBCUSTOM = new _RADIOBUTTON(this, IDP_RBCUSTOM, dlu(12, 48, 90, 12), dateCaption);
    TANGGAL1 = new _SLEDATEENTRY(this, IDP_TANGGAL1, dlu(110, 48, 70, 12));
    SDTEXT1 = new _FIXEDTEXT(this, IDP_SDTEXT1, dlu(186, 50, 20, 10), wpl_pick("s/d", "to"));
    TANGGAL2 = new _SLEDATEENTRY(this, IDP_TANGGAL2, dlu(210, 48, 70, 12));
    RBBULAN = new _RADIOBUTTON(this, IDP_RBBULAN, dlu(12, 66, 90, 12), monthCaption);
    BULAN1 = new _CBBULANEX(this, IDP_BULAN1, dlu(110, 66, 60, 12), "BULAN1");
    TAHUN1 = new _SINGLELINEEDIT(this, IDP_TAHUN1, dlu(174, 66, 30, 12));
    RBSDBULAN = new _RADIOBUTTON(this, IDP_RBSDBULAN, dlu(12, 84, 90, 12), en ? "Report to Month :" : "Laporan s/d Bulan :");
    BULAN2 = new _CBBULANEX(this, IDP_BULAN2, dlu(110, 84, 60, 12), "BULAN2");
    TAHUN2 = new _SINGLELINEEDIT(this, IDP_TAHUN2, dlu(174, 84, 30, 12));
    RBMULTIBULAN = new _RADIOBUTTON(this, IDP_RBMULTIBULAN, dlu(12, 102, 90, 12), monthCaption);
    BULAN3 = new _CBBULANEX(this, IDP_BULAN3, dlu(110, 102, 60, 12), "BULAN3");
    TAHUN3 = new _SINGLELINEEDIT(this, IDP_TAHUN3, dlu(174, 102, 30, 12));
    SDTEXT2 = new _FIXEDTEXT(this, IDP_SDTEXT2, dlu(208, 104, 16, 10), wpl_pick("s/d", "to"));
    BULAN4 = new _CBBULANEX(this, IDP_BULAN4, dlu(226, 102, 60, 12), "BULAN4");
    TAHUN4 = new _SINGLELINEEDIT(this, IDP_TAHUN4, dlu(290, 102, 30, 12));
    for (_SINGLELINEEDIT* y : {TAHUN1, TAHUN2, TAHUN3, TAHUN4}) y->PICTURE("9999");
    RBTANGGAL->NAMESYM("RBTANGGAL");
    RBCUSTOM->NAMESYM("RBCUSTOM");
    RBBULAN->NAMESYM("RBBULAN");
    RBSDBULAN->NAMESYM("RBSDBULAN");
    RBMULTIBULAN->NAMESYM("RBMULTIBULAN");
    TANGGAL->NAMESYM("TANGGAL");
    TANGGAL1->NAMESYM("TANGGAL1");
    TANGGAL2->NAMESYM("TANGGAL2");
    BBROWSER1 = new _BBROWSER(this, IDP_BROWSER, dlu(6, 126, 318, 144));
    BUTTONPROSES_ = new _PBPROCESS1(this, IDP_PROSES, dlu(136, 276, 60, 18));
    BUTTONPROSES_->NAMESYM("BUTTONPROSES");
    BUTTONBATAL_ = new _PBCANCEL1(this, IDP_BATAL, dlu(200, 276, 60, 18));
    BUTTONBATAL_->NAMESYM("BUTTONBATAL");
    BUTTONTUTUP_ = new _PBCLOSE1(this, IDP_TUTUP, dlu(264, 276, 60, 18));
    BUTTONTUTUP_->NAMESYM("BUTTONTUTUP");
    for (_PUSHBUTTON* b : {BUTTONPROSES_, BUTTONBATAL_, BUTTONTUTUP_}) b->CAPTION({});
    ADDMETHOD("BUTTONPROSES", [this] { BUTTONPROSES(); });
    ADDMETHOD("BUTTONBATAL", [this] { BUTTONBATAL(); });
    ADDMETHOD("BROWSERGONEXTCELL", [this] { BBROWSER1->SKIPTOCELL(BBROWSER::Cell::Next); });

    // The run shows its steps in the list and lets the window breathe between records.
    run_->stepChanged = [this](int step) {
        // A step of 0 or less means the rows as a whole changed and all are copied again.
        // Otherwise steps count from 1: step 3 goes to record 3 of the row server and takes its
        // text from element 2 of the run's vector, and only the PROSES column is written.
        if (!OBSERVER) return;
        if (step <= 0) {
            showRows();
            return;
        }
        OBSERVER->GOTO(uint32_t(step));
        OBSERVER->FIELDPUT(OBSERVER->FIELDPOS("PROSES"), grid::Value(run_->OBSERVER[size_t(step - 1)].PROSES));
        if (BBROWSER1) BBROWSER1->REFRESH();
    };
    // The run works on the window's own thread, so this is what lets a click on Cancel arrive
    // while run() is still on the stack. It also lets any other click arrive, which is why
    // BUTTONPROSES disables its own button before the run starts.
    run_->pump = [] { QApplication::processEvents(); };
    run_->showError = [this](const std::string& text) { BOXERROR(this, text); };
}

// Makes the row server the same length as the run's list, then rewrites every field, so rows left
// from an earlier run can't survive. Needs OBSERVER, hence not before POSTINIT has made it. The
// grid ends on the first row.
void WINPROSESLAPORAN::showRows() {
    // The run's rows: the steps, then the rows it names below them.
    while (OBSERVER->LASTREC() > run_->OBSERVER.size()) {
        // Surplus rows go from the end, so the record numbers of the rows that stay still match
        // the run's list.
        OBSERVER->GOTO(OBSERVER->LASTREC());
        OBSERVER->DELETE();
    }
    while (OBSERVER->LASTREC() < run_->OBSERVER.size()) OBSERVER->APPEND();
    for (uint32_t r = 1; r <= OBSERVER->LASTREC(); ++r) {
        const period::StepRow& row = run_->OBSERVER[r - 1];
        OBSERVER->GOTO(r);
        OBSERVER->FIELDPUT(OBSERVER->FIELDPOS("NAMAFILE"), grid::Value(row.NAMAFILE));
        OBSERVER->FIELDPUT(OBSERVER->FIELDPOS("KETERANGAN"), grid::Value(row.KETERANGAN));
        OBSERVER->FIELDPUT(OBSERVER->FIELDPOS("PROSES"), grid::Value(row.PROSES));
    }
    OBSERVER->GOTOP();
    if (BBROWSER1) BBROWSER1->REFRESH();
}

// Sets the radio button and inputs from the first record of the GLKONTRO table in the report
// folder, so the window opens on the period processed last. An empty table changes nothing, and a
// field the table lacks reads as 0 or an empty date. POSTINIT must have put in its defaults first,
// because only the inputs of the stored choice are overwritten.
void WINPROSESLAPORAN::restorePrevious() {
    const std::string path = native_path(DIRLAPORAN()) + "/GLKONTRO.DBF";
    try {
        WorkAreas local;
        WorkArea& k = local.open(path, "GLKONTRO", {OpenMode::Shared, true});
        k.goTop();
        if (k.eof()) return;
        auto num = [&](const char* f) { return k.fieldPos(f) > 0 ? int(k.getNumber(k.fieldPos(f))) : 0; };
        auto date = [&](const char* f) { return k.fieldPos(f) > 0 ? k.getDate(k.fieldPos(f)) : Date(); };
        // UTK_LAP holds the kind of period: 1 one date, 6 a date range, 2 one month, 3 up to a
        // month, 4 a range of months, 5 up to month 12 whatever the dates. With 4 and dates in
        // February and April, BULAN3 becomes 2 and BULAN4 becomes 4. Any other number presses no
        // button, and POSTINIT then falls back to one month.
        switch (num("UTK_LAP")) {
        case 1: RBTANGGAL->PRESSED(true); TANGGAL->VALUE(sle::SleValue(date("UTK_TGL_1"))); break;
        case 6:
            RBCUSTOM->PRESSED(true);
            TANGGAL1->VALUE(sle::SleValue(date("UTK_TGL_1")));
            TANGGAL2->VALUE(sle::SleValue(date("UTK_TGL_2")));
            break;
        case 2: RBBULAN->PRESSED(true); BULAN1->VALUE(Value(date("UTK_TGL_1").month())); break;
        case 3: RBSDBULAN->PRESSED(true); BULAN2->VALUE(Value(date("UTK_TGL_2").month())); break;
        case 4:
            RBMULTIBULAN->PRESSED(true);
            BULAN3->VALUE(Value(date("UTK_TGL_1").month()));
            BULAN4->VALUE(Value(date("UTK_TGL_2").month()));
            break;
        case 5: RBSDBULAN->PRESSED(true); BULAN2->VALUE(Value(12)); break;
        default: break;
        }
        if (k.fieldPos("BAHASA") > 0) BAHASA->VALUE(Value(k.getNumber(k.fieldPos("BAHASA"))));
    } catch (const std::exception&) {
        // No previous head table, or one that does not open: the defaults stay.
    }
}

// The order matters: the row server comes before the grid that uses it, the active month's
// defaults before restorePrevious, which overwrites some of them, and the radio button before
// CHECKSTATE, which reads it.
void WINPROSESLAPORAN::POSTINIT() {
    const bool en = kv::english();
    OBSERVER = std::make_unique<BARRAYSERVER>(
        std::vector<grid::FieldInfo>{{"NAMAFILE", 'C', 15, 0}, {"KETERANGAN", 'C', 50, 0}, {"PROSES", 'C', 30, 0}});
    BBROWSER1->USE(OBSERVER.get());
    BBROWSER1->NEWCOLUMNAUTONO(1, 40);
    // The four columns within the list's width: each step's progress shows beside it.
    BBROWSER1->NEWCOLUMNFIELD(en ? "FILE NAME" : "NAMA FILE", "NAMAFILE", 1, 106, 2, {}, false);
    BBROWSER1->NEWCOLUMNFIELD(en ? "DESCRIPTION" : "KETERANGAN", "KETERANGAN", 1, 196, 3, {}, false);
    BBROWSER1->NEWCOLUMNFIELD(en ? "PROCESS" : "PROSES", "PROSES", 1, 110, 4, {}, false);
    BBROWSER1->ADDKEYCOMMAND({Qt::Key_Return, Qt::NoModifier, "BROWSERGONEXTCELL", [this] {
                                  BBROWSER1->SKIPTOCELL(BBROWSER::Cell::Next);
                                  return 0;
                              }});
    // The dates of the book year up to the active month.
    const std::optional<_SINGLELINEEDIT::Range> range(
        _SINGLELINEEDIT::Range{sle::SleValue(AKTIFAWALTAHUNBUKU()), sle::SleValue(AKTIFEOM())});
    for (_SLEDATEENTRY* d : {TANGGAL, TANGGAL1, TANGGAL2}) d->SLERANGE(range);
    const DBKONTRO& k = DBKONTROGET();
    const int month = k.WAKTIFBULAN, year = k.WAKTIFTAHUN;
    // Yesterday's day number placed in the active month: on 15 March with January active it
    // proposes 14 January.
    TANGGAL->VALUE(sle::SleValue(VONTOD(uint16_t(year), uint16_t(month), uint16_t((Date::today() - 1).day()))));
    TANGGAL1->VALUE(sle::SleValue(AKTIFBOM()));
    TANGGAL2->VALUE(sle::SleValue(AKTIFEOM()));
    for (_CBBULANEX* b : {BULAN1, BULAN2, BULAN3, BULAN4}) b->VALUE(Value(month));
    for (_SINGLELINEEDIT* y : {TAHUN1, TAHUN2, TAHUN3, TAHUN4}) wpl_set_year(y, year);
    // Only an ordinary, single run offers the full choice. Closing modes and multi-month runs are
    // fixed to one month: the other radio buttons are disabled and BULAN1 can't be changed by the
    // user.
    if (WTUTUP == 0 && !run_->LMULTIPROSES) {
        restorePrevious();
        if (!RBTANGGAL->PRESSED() && !RBCUSTOM->PRESSED() && !RBBULAN->PRESSED() && !RBSDBULAN->PRESSED() &&
            !RBMULTIBULAN->PRESSED()) {
            RBBULAN->PRESSED(true);
            BULAN1->VALUE(Value(month));
        }
    } else {
        BAHASA->VALUE(Value(LANGUAGEGET()));
        RBBULAN->PRESSED(true);
        BULAN1->READONLY(true);
        for (_RADIOBUTTON* r : {RBTANGGAL, RBCUSTOM, RBSDBULAN, RBMULTIBULAN}) r->DISABLE();
    }
    showRows();
    // Cancel is enabled only while a run is going; BUTTONPROSES switches it on and off.
    BUTTONBATAL_->DISABLE();
    CHECKSTATE();
    _DWPROCESS::POSTINIT();
    BULAN1->SETFOCUS();
}

// Enables the inputs of the pressed radio button and disables those of the others. It reads only
// the buttons, so it can be called at any time after INIT, and must be called after a button is
// pressed from code, as POSTINIT does.
void WINPROSESLAPORAN::CHECKSTATE() {
    auto on = [](CONTROL* c, bool enabled) {
        if (enabled)
            c->ENABLE();
        else
            c->DISABLE();
    };
    on(TANGGAL, RBTANGGAL->PRESSED());
    for (CONTROL* c : std::initializer_list<CONTROL*>{TANGGAL1, TANGGAL2, SDTEXT1}) on(c, RBCUSTOM->PRESSED());
    for (CONTROL* c : std::initializer_list<CONTROL*>{BULAN1, TAHUN1}) on(c, RBBULAN->PRESSED());
    for (CONTROL* c : std::initializer_list<CONTROL*>{BULAN2, TAHUN2}) on(c, RBSDBULAN->PRESSED());
    for (CONTROL* c : std::initializer_list<CONTROL*>{BULAN3, TAHUN3, BULAN4, TAHUN4, SDTEXT2})
        on(c, RBMULTIBULAN->PRESSED());
}

void WINPROSESLAPORAN::EVENT_RADIOBUTTON(int controlId) {
    _DWPROCESS::EVENT_RADIOBUTTON(controlId);
    CHECKSTATE();
}

void WINPROSESLAPORAN::RESET() {
    run_->RESET();
    showRows();
}

// Copies every input, not just those of the chosen option; the option tells the period code which
// ones count. With no button pressed the option keeps the default of PeriodInput.
PeriodInput WINPROSESLAPORAN::INPUT() const {
    PeriodInput in;
    if (RBTANGGAL->PRESSED())
        in.option = PeriodOption::OneDate;
    else if (RBCUSTOM->PRESSED())
        in.option = PeriodOption::DateRange;
    else if (RBBULAN->PRESSED())
        in.option = PeriodOption::OneMonth;
    else if (RBSDBULAN->PRESSED())
        in.option = PeriodOption::ToMonth;
    else if (RBMULTIBULAN->PRESSED())
        in.option = PeriodOption::MonthRange;
    in.date = TANGGAL->VALUE().date();
    in.date1 = TANGGAL1->VALUE().date();
    in.date2 = TANGGAL2->VALUE().date();
    in.month1 = wpl_number(BULAN1->VALUE()), in.year1 = wpl_year(TAHUN1);
    in.month2 = wpl_number(BULAN2->VALUE()), in.year2 = wpl_year(TAHUN2);
    in.month3 = wpl_number(BULAN3->VALUE()), in.year3 = wpl_year(TAHUN3);
    in.month4 = wpl_number(BULAN4->VALUE()), in.year4 = wpl_year(TAHUN4);
    return in;
}

// Checks the inputs against the book year that begins at STARTDATE. On failure it shows the
// message and moves the focus to the control the check names, or to BULAN1 when the name isn't in
// the table below, so a new focus name in the check needs an entry there.
bool WINPROSESLAPORAN::CHECKINPUT() {
    const period::PeriodCheck c = period::checkPeriodInput(INPUT(), STARTDATE(), period::bookYearEnd(STARTDATE()));
    if (c.ok()) return true;
    BOXERROR(this, c.text(kv::english()));
    CONTROL* focus = BULAN1;
    const std::pair<const char*, CONTROL*> controls[] = {
        {"RBBULAN", RBBULAN}, {"TANGGAL", TANGGAL}, {"TANGGAL1", TANGGAL1}, {"TANGGAL2", TANGGAL2},
        {"BULAN1", BULAN1},   {"BULAN2", BULAN2},   {"BULAN3", BULAN3},     {"BULAN4", BULAN4}};
    for (const auto& [name, control] : controls)
        if (c.focus == name) focus = control;
    focus->SETFOCUS();
    return false;
}

void WINPROSESLAPORAN::CHECKREADONLY(bool on) {
    for (_RADIOBUTTON* r : {RBTANGGAL, RBCUSTOM, RBBULAN, RBSDBULAN, RBMULTIBULAN}) r->READONLY(on);
    for (_SLEDATEENTRY* d : {TANGGAL, TANGGAL1, TANGGAL2}) d->READONLY(on);
    for (_CBBULANEX* b : {BULAN1, BULAN2, BULAN3, BULAN4}) b->READONLY(on);
    // Unlocking after a run must not open the month of a closing window, which POSTINIT had
    // locked.
    if (!on && WTUTUP != 0) BULAN1->READONLY(true);
}

// Runs the whole process and returns only when it has ended, which lets RUNREPORTMONTH and
// wpl_run_close read RESULT() straight after calling it.
void WINPROSESLAPORAN::BUTTONPROSES() {
    POINTER(::POINTER::BUSY);
    RESET();
    // Checked from left to right, stopping at the first that fails. Nothing is locked yet at this
    // point, so the early return has only the pointer to put back.
    if (!DIRMAKE_NOEXIST(this, DIRLAPORAN(), false) || !CHECKINPUT() || !IS_SYSTEMENTRYOK(this, 0)) {
        POINTER(::POINTER::ARROW);
        return;
    }
    BUTTONPROSES_->DISABLE();
    BUTTONTUTUP_->DISABLE();
    BUTTONBATAL_->ENABLE();
    CHECKREADONLY(true);
    {
        // However the run ends (an exception from the tables included) the inputs and
        // buttons come back and the pointer is an arrow again.
        rt::OnExit back("the report processing window after its run", [this] {
            LCONTINUEPROCESS = run_->LCONTINUEPROCESS;
            CHECKREADONLY(false);
            BUTTONPROSES_->ENABLE();
            BUTTONTUTUP_->ENABLE();
            BUTTONBATAL_->DISABLE();
            POINTER(::POINTER::ARROW);
        });
        run_->input = INPUT();
        // Any choice other than 2 is processed as language 1.
        run_->reportLanguage = uint16_t(wpl_number(BAHASA->VALUE())) == 2 ? 2 : 1;
        LCONTINUEPROCESS = true;
        run_->run();
    }
    // A run that was stopped leaves the window open with its steps showing, and RESULT() is not
    // set to 1 here.
    if (!run_->LCONTINUEPROCESS) return;
    if (WTUTUP == 0 && !run_->LMULTIPROSES)
        BUTTONLAPORAN();
    else
        ENDDIALOG(1);
}

void WINPROSESLAPORAN::BUTTONBATAL() {
    run_->cancel();
    LCONTINUEPROCESS = false;
}

bool WINPROSESLAPORAN::QUERYCLOSE(Event& event) {
    // Closing during a run stops it like Cancel; the window may always close.
    run_->cancel();
    return _DWPROCESS::QUERYCLOSE(event);
}

// One opener shared by all these windows. It is returned by reference so that other code can
// assign it; while it is unset, BUTTONLAPORAN shows a message with the report folder instead.
WINPROSESLAPORAN::ReportListOpener& WINPROSESLAPORAN::REPORTLISTOPENER() {
    static ReportListOpener opener;
    return opener;
}

void WINPROSESLAPORAN::BUTTONLAPORAN() {
    if (REPORTLISTOPENER()) {
        REPORTLISTOPENER()(this, DIRLAPORAN(), run_->DTANGGAL1, run_->DTANGGAL2);
        return;
    }
    // Without the report lists the run tells where its data sets are.
    BOXINFO(this, wpl_pick("Proses Laporan", "Report Processing"),
            wpl_pick("Proses laporan selesai. Data laporan ada di ", "Report processing finished. The report data are in ") +
                DIRLAPORAN());
}

// The user right and the report folder are both settled before any window is made; if either
// fails, the command ends there.
void JURNAL_LAPORANBULAN(STARTSHELLWINDOW& shell) {
    if (!USERHASRIGHT(&shell, 23, true)) return;
    if (!DIRMAKE_NOEXIST(&shell, dir_workstation() + "\\Rep_01\\", false)) return;
    auto w = make_window<WINPROSESLAPORAN>(&shell);
    w->SHOW();
}

// Mode 0 makes this an ordinary report run, while LMULTIPROSES makes it fixed to one month and
// ends the dialog instead of opening the report list. The folder given replaces the workstation's
// folder set by the base constructor.
WINPROSESLAPORANMULTI::WINPROSESLAPORANMULTI(WINDOW* owner, int month, std::string folder)
    : WINPROSESLAPORAN(owner, 0, false), CDIRLAPORAN(std::move(folder)), month_(month) {
    engine().setFolder(CDIRLAPORAN);
    engine().LMULTIPROSES = true;
}

// The flag has to be set before the base POSTINIT, which branches on it, and the month after it,
// because the base fills BULAN1 with the active month.
void WINPROSESLAPORANMULTI::POSTINIT() {
    engine().LMULTIPROSES = true;
    WINPROSESLAPORAN::POSTINIT();
    BAHASA->VALUE(Value(LANGUAGEGET()));
    BULAN1->VALUE(Value(month_));
}

void WINPROSESLAPORANMULTI::SHOW(int showState) {
    WINPROSESLAPORAN::SHOW(showState);
    // update() only queues a paint, which appears once events are processed; WINTUTUPBULAN uses
    // repaint(), which paints before the call returns.
    if (QWidget* w = qwidget()) w->update();
}

// Shows the window and presses Process for the user. True only when the run finished and ended the
// dialog with 1. Otherwise the window is handed to keep_until_closed, so it outlives this call and
// the user can still see where the run stopped.
bool RUNREPORTMONTH(WINDOW* owner, int month, const std::string& folder) {
    auto w = make_window<WINPROSESLAPORANMULTI>(owner, month, folder);
    w->SHOW();
    w->BUTTONPROSES();
    // Read before the window is moved away; w can't be used after that.
    const bool ok = w->RESULT() == 1;
    if (!ok) keep_until_closed(std::move(w));
    return ok;
}

WINTUTUPBULAN::WINTUTUPBULAN(WINDOW* owner, uint16_t mode) : WINPROSESLAPORAN(owner, mode, false) {}

void WINTUTUPBULAN::SHOW(int showState) {
    WINPROSESLAPORAN::SHOW(showState);
    if (QWidget* w = qwidget()) w->repaint();
}

namespace {

// The shared path of closing a month and closing a year: W needs only an owner to be built. It
// works like RUNREPORTMONTH, except that a failed window is kept only if it is still visible; one
// already closed during the run is let go on return.
template <class W>
bool wpl_run_close(WINDOW* owner) {
    auto w = make_window<W>(owner);
    w->SHOW();
    w->BUTTONPROSES();
    const bool ok = w->RESULT() == 1;
    if (!ok && w->ISVISIBLE()) keep_until_closed(std::move(w));
    return ok;
}

}  // namespace

bool RUNCLOSEMONTH(WINDOW* owner) { return wpl_run_close<WINTUTUPBULAN>(owner); }
bool RUNCLOSEYEAR(WINDOW* owner) { return wpl_run_close<WINTUTUPTAHUN>(owner); }

// Must be called once at start-up before the shell can find the command by its name.
void report_processing_register() {
    SHELLCOMMANDREGISTER("JURNAL_LAPORANBULAN", [](STARTSHELLWINDOW& s) { JURNAL_LAPORANBULAN(s); });
}
