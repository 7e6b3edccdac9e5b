/*
 * Defines small dialogs for waiting, progress, open tables and index building, and wraps them in
 * adapters for the layers that do the long work. Those layers see only abstract interfaces and get
 * their boxes from factories registered by install_utility_windows. An adapter owns its window,
 * passes texts and percentages on to the controls and repaints at once, since the working loop
 * does not return to the event loop in between. Ending a dialog is guarded in the adapters, so an
 * explicit close followed by destruction ends it once. ERRORMESS is independent of this and
 * gathers input errors into one warning.
 */
#include "shell/utilwindows.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>

#include "db/maintenance/dbindexes.h"
#include "db/maintenance/dbprogress.h"
#include "db/seed/seed_perkir.h"
#include "gui/window/progress.h"
#include "platform/gui/text_bridge.h"
#include "platform/tables/workarea.h"
#include "util/filecopy.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/paths.h"

namespace {

// Gives null when the owner is null or is not a WINDOW, and the box is then made without an owner
// window. The const_cast serves the retry factory, which receives a const owner.
WINDOW* window_of(const OBJECT* owner) { return dynamic_cast<WINDOW*>(const_cast<OBJECT*>(owner)); }

// Lets the box paint its new texts while the caller's loop runs.
void repaint_now(WINDOW* w) {
    // repaint draws immediately, whereas update would only queue the drawing until events are
    // handled.
    if (w && w->qwidget()) w->qwidget()->repaint();
    // Clicks and key presses stay queued, so no user action can start a handler in the middle of
    // the caller's work.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

// ---------------------------------------------------------------- WINDBINFO

std::vector<std::vector<std::string>> WINDBINFOROWS() {
    // Each row holds area number, alias and path in that order; REFRESH reads them by position.
    std::vector<std::vector<std::string>> rows;
    WorkAreas& areas = WorkAreas::global();
    for (const std::string& alias : areas.aliases()) {
        WorkArea* a = areas.find(alias);
        // An alias with no work area behind it is left out instead of giving a half-empty row.
        if (!a) continue;
        rows.push_back({std::to_string(a->number()), a->alias(), windows_path(a->table().path())});
    }
    return rows;
}

void WINDBINFO::INIT() {
    _DIALOGWINDOW::INIT();
    const QRect all = dlu(0, 0, 360, 180);
    SIZE(all.size());
    // List and button share a right edge: 5 + 350 = 295 + 60 = 355. The list ends at 155, just
    // above the button at 159.
    ODCLISTAREA = new LISTVIEW(this, 100, dlu(5, 5, 350, 150));
    ODCLISTAREA->NAMESYM("ODCLISTAREA");
    OCCTUTUP = new PUSHBUTTON(this, 101, dlu(295, 159, 60, 15), kv::english() ? "&Close" : "&Tutup");
    OCCTUTUP->NAMESYM("BUTTONTUTUP");
    CAPTION(kv::english() ? "Open Tables" : "Tabel Yang Terbuka");
    NAMESYM("WINDBINFO");
}

// The columns have to be there before REFRESH adds rows, and their symbols AREA, ALIAS and PATH
// must match the names used in SETVALUE.
void WINDBINFO::POSTINIT() {
    ODCLISTAREA->FULLROWSELECT(true);
    ODCLISTAREA->ADDCOLUMN(LISTVIEWCOLUMN{"AREA", "Area", 6, 3});
    ODCLISTAREA->ADDCOLUMN(LISTVIEWCOLUMN{"ALIAS", "Alias", 12, 1});
    ODCLISTAREA->ADDCOLUMN(LISTVIEWCOLUMN{"PATH", kv::english() ? "File" : "File", 60, 1});
    _DIALOGWINDOW::POSTINIT();
    REFRESH();
}

void WINDBINFO::REFRESH() {
    // Emptying the list first lets this be called again at any time without doubling rows. The
    // list is a snapshot and does not follow tables opened later.
    ODCLISTAREA->DELETEALL();
    for (const auto& r : WINDBINFOROWS()) {
        LISTVIEWITEM item;
        item.SETVALUE("AREA", r[0]);
        item.SETVALUE("ALIAS", r[1]);
        item.SETVALUE("PATH", r[2]);
        ODCLISTAREA->ADDITEM(item);
    }
}

// ---------------------------------------------------------------- WINTUNGGU, WINSEARCHING

std::string WINTUNGGU::TEXT() {
    return kv::english() ? "PLEASE WAIT, IN PROCESS..." : "MOHON TUNGGU SEBENTAR, LAGI PROSES...";
}

// The box has no button of its own, so the code that opened it must end it, as RetryBox does.
void WINTUNGGU::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 200, 40).size());
    // TEXT is only the starting text; RetryBox replaces it through ODCINFO.
    ODCINFO = new FIXEDTEXT(this, 100, dlu(5, 12, 190, 14), TEXT());
    ODCINFO->NAMESYM("ODCINFO");
    ODCINFO->label()->setAlignment(Qt::AlignCenter);
    CAPTION(APPLICATIONNAMEGET());
    NAMESYM("WINTUNGGU");
    LALLOWEDESCEXIT = false;
}

void WINSEARCHING::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 160, 40).size());
    ODCINFO = new FIXEDTEXT(this, 100, dlu(5, 12, 150, 14), "Searching...");
    ODCINFO->NAMESYM("ODCINFO");
    ODCINFO->label()->setAlignment(Qt::AlignCenter);
    CAPTION(APPLICATIONNAMEGET());
    NAMESYM("WINSEARCHING");
    LALLOWEDESCEXIT = false;
}

// ---------------------------------------------------------------- WINPROCESS

void WINPROCESS::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 250, 76).size());
    ODCINFO1 = new FIXEDTEXT(this, 100, dlu(7, 6, 236, 11));
    ODCINFO1->NAMESYM("ODCINFO1");
    ODCINFO2 = new FIXEDTEXT(this, 101, dlu(7, 19, 236, 11));
    ODCINFO2->NAMESYM("ODCINFO2");
    ODCPROGRESSBAR = new PROGRESSBAR(this, 102, dlu(7, 33, 236, 12));
    ODCPROGRESSBAR->NAMESYM("ODCPROGRESSBAR");
    // Callers report progress as a percentage, which goes to the bar without scaling.
    ODCPROGRESSBAR->RANGE(0, 100);
    OCCBATAL = new PUSHBUTTON(this, 103, dlu(93, 52, 64, 16), kv::english() ? "&Cancel" : "&Batal");
    OCCBATAL->NAMESYM("BUTTONBATAL");
    // Hidden until SHOWBUTTONBATAL(true), so a box is not cancellable unless its user asks for
    // that.
    OCCBATAL->HIDE();
    // The method is registered under the same text as the button's NAMESYM; the two strings have
    // to be kept equal.
    ADDMETHOD("BUTTONBATAL", [this] { BUTTONBATAL(); });
    CAPTION(APPLICATIONNAMEGET());
    NAMESYM("WINPROCESS");
    LALLOWEDESCEXIT = false;
    LCONTINUEPROCESS = true;
}

void WINPROCESS::SHOWBUTTONBATAL(bool show) {
    if (show) OCCBATAL->SHOW();
    else OCCBATAL->HIDE();
}

bool WINPROCESS::SHOWBUTTONBATAL() const { return OCCBATAL->ISVISIBLE(); }

// Only records the wish to stop: the window stays open, and the working loop must test
// LCONTINUEPROCESS, for example through ProgressBox::CANCELLED. Disabling the button shows that
// the request was taken and prevents a second one.
void WINPROCESS::BUTTONBATAL() {
    LCONTINUEPROCESS = false;
    OCCBATAL->DISABLE();
}

// ---------------------------------------------------------------- ERRORMESS

void ERRORMESS::ADDMESSAGE(const std::string& text, bool condition, CONTROL* control) {
    // The condition states the error: true adds the message, false leaves everything unchanged, so
    // checks can be written one after another without an if.
    if (!condition) return;
    if (!text_.empty()) text_ += "\r\n";
    text_ += text;
    // The first control given by a failing check is kept. If the first failure passes null and the
    // second passes a control, the second one gets the focus.
    if (!control_) control_ = control;
}

// Returns an empty string when there were no errors, so callers can use the result as the verdict.
// Otherwise it is the symbol of the control to correct, or "?" when there is no control or it has
// no symbol. The collected text is not cleared, so a second call shows it again.
std::string ERRORMESS::SHOWMESSAGE() {
    if (text_.empty()) return {};
    // Replaces the clipboard's contents with the full message, so the user can paste it elsewhere.
    if (QGuiApplication::clipboard()) QGuiApplication::clipboard()->setText(kvgui::qs(text_));
    BOXWARNING(owner_, APPLICATIONNAMEGET(), text_);
    if (control_) {
        // The stored pointer is used here, so the control must still exist when the messages are
        // shown.
        control_->SETFOCUS();
        return control_->NAMESYM().empty() ? std::string("?") : control_->NAMESYM();
    }
    return "?";
}

// ---------------------------------------------------------------- adapters

// The views of the progress windows (named outside the anonymous namespace:
// WININDEXES::Views holds them).
namespace shell_views {

// Both pointers are borrowed and may be null: without a label the text is dropped, and without a
// window only pending events are handled.
struct LabelView : DBTEXTVIEW {
    FIXEDTEXT* text = nullptr;
    WINDOW* window = nullptr;
    void CAPTION(const std::string& t) override {
        if (text) text->CAPTION(t);
        repaint_now(window);
    }
};
// The bar's counterpart of LabelView, with the same borrowed pointers and the same repaint after
// each step.
struct BarView : DBBARVIEW {
    PROGRESSBAR* bar = nullptr;
    WINDOW* window = nullptr;
    void POSITION(int p) override {
        if (bar) bar->POSITION(p);
        repaint_now(window);
    }
};

}  // namespace shell_views

using shell_views::BarView;
using shell_views::LabelView;

namespace {

// The table layer's progress box on a WINPROCESS.
class ProcessBox : public DBPROCESSBOX {
public:
    // The controls are created in WINPROCESS::INIT, so make_window has to return a window that is
    // already initialised; otherwise the views would hold no controls.
    explicit ProcessBox(OBJECT* owner) : win_(make_window<WINPROCESS>(window_of(owner))) {
        info1_.text = win_->ODCINFO1;
        info2_.text = win_->ODCINFO2;
        bar_.bar = win_->ODCPROGRESSBAR;
        info1_.window = info2_.window = bar_.window = win_.get();
    }
    ~ProcessBox() override {
        // Without an argument ENDDIALOG tells whether the dialog has ended, and with one it ends
        // it. The test keeps an earlier ENDDIALOG call from being repeated here.
        if (!win_->ENDDIALOG()) win_->ENDDIALOG(0);
    }
    void CAPTION(const std::string& t) override { win_->CAPTION(t); }
    DBTEXTVIEW& INFO1() override { return info1_; }
    DBTEXTVIEW& INFO2() override { return info2_; }
    DBBARVIEW& PROGRESSBAR() override { return bar_; }
    void SHOW() override {
        win_->SHOW();
        // Painted right away because the caller goes straight on with its work.
        repaint_now(win_.get());
    }
    void ENDDIALOG() override {
        if (!win_->ENDDIALOG()) win_->ENDDIALOG(0);
    }

private:
    // Declared before the views, so it is destroyed after them and their borrowed pointers do not
    // outlive the window.
    std::unique_ptr<WINPROCESS> win_;
    LabelView info1_, info2_;
    BarView bar_;
};

// The chart-seeding progress on a WINPROCESS.
class SeedBox : public SEEDPROCESSWINDOW {
public:
    // Writes to the window's controls directly, since this interface takes plain texts and needs
    // no view objects.
    explicit SeedBox(OBJECT* owner) : win_(make_window<WINPROCESS>(window_of(owner))) {}
    ~SeedBox() override {
        if (!win_->ENDDIALOG()) win_->ENDDIALOG(0);
    }
    void INFO1(const std::string& t) override {
        win_->ODCINFO1->CAPTION(t);
        repaint_now(win_.get());
    }
    void INFO2(const std::string& t) override {
        win_->ODCINFO2->CAPTION(t);
        repaint_now(win_.get());
    }
    // Shows without a forced repaint; the first INFO1 or INFO2 call brings the painting.
    void SHOW() override { win_->SHOW(); }
    void ENDDIALOG() override {
        if (!win_->ENDDIALOG()) win_->ENDDIALOG(0);
    }

private:
    std::unique_ptr<WINPROCESS> win_;
};

// The program's progress display (PROGRESSWINDOW) on a WINPROCESS (its Cancel button
// hidden, as the box shows it).
class ProgressBox : public PROGRESSDISPLAY {
public:
    explicit ProgressBox(WINDOW* owner) : win_(make_window<WINPROCESS>(owner)) {}
    // Virtual dispatch in a destructor stops at this class anyway; naming the class makes that
    // explicit.
    ~ProgressBox() override { ProgressBox::CLOSE(); }
    void SHOW() override {
        win_->SHOW();
        repaint_now(win_.get());
    }
    void INFO1(const std::string& t) override {
        win_->ODCINFO1->CAPTION(t);
        repaint_now(win_.get());
    }
    void INFO2(const std::string& t) override {
        win_->ODCINFO2->CAPTION(t);
        repaint_now(win_.get());
    }
    void POSITION(int percent) override {
        win_->ODCPROGRESSBAR->POSITION(percent);
        repaint_now(win_.get());
    }
    // True once WINPROCESS::BUTTONBATAL has run. The caller has to poll it, as nothing here
    // interrupts the work.
    bool CANCELLED() const override { return !win_->LCONTINUEPROCESS; }
    void CLOSE() override {
        if (!win_->ENDDIALOG()) win_->ENDDIALOG(0);
    }

private:
    std::unique_ptr<WINPROCESS> win_;
};

// The box a retrying file function shows: the wait box with the attempt's text.
class RetryBox : public RetryProgressView {
public:
    // The box is shown on construction because its interface offers only setText and close.
    explicit RetryBox(const OBJECT* owner) : win_(make_window<WINTUNGGU>(window_of(owner))) { win_->SHOW(); }
    ~RetryBox() override { close(); }
    void setText(const std::string& t) override {
        win_->ODCINFO->CAPTION(t);
        repaint_now(win_.get());
    }
    // Can be called early by the retrying function; the destructor calls it again, and the test
    // makes that second call do nothing.
    void close() override {
        if (!win_->ENDDIALOG()) win_->ENDDIALOG(0);
    }

private:
    std::unique_ptr<WINTUNGGU> win_;
};

}  // namespace

// Declared ahead because its body needs IndexWindow, which is defined only after WININDEXES below.
void install_index_window();

// Has to run before the lower layers first ask for a box. Each factory hands over ownership, so a
// box lives until the layer drops its pointer, and its window goes with it.
void install_utility_windows() {
    DBPROCESSBOXFACTORYSET([](OBJECT* owner) -> std::unique_ptr<DBPROCESSBOX> {
        return std::make_unique<ProcessBox>(owner);
    });
    SEEDPROCESSWINDOWFACTORYSET([](OBJECT* owner) -> std::unique_ptr<SEEDPROCESSWINDOW> {
        return std::make_unique<SeedBox>(owner);
    });
    set_retry_progress_factory([](const OBJECT* owner) -> std::unique_ptr<RetryProgressView> {
        return std::make_unique<RetryBox>(owner);
    });
    set_progress_factory([](WINDOW* owner) -> std::unique_ptr<PROGRESSDISPLAY> {
        return std::make_unique<ProgressBox>(owner);
    });
    install_index_window();
}

// ---------------------------------------------------------------- WININDEXES

struct WININDEXES::Views {
    // The engine gets plain pointers to file, tag, count and bar, so this object must live as long
    // as the engine uses them. The elapsed and info views are handed out through the two accessors
    // instead.
    LabelView file, tag, count, elapsed, info;
    BarView bar;
};

WININDEXES::WININDEXES(WINDOW* owner, bool modal) : _DIALOGWINDOW(owner, "WININDEXES", modal) {}

WININDEXES::~WININDEXES() {
    // The engine is null if INIT never ran. It is closed here only if it was started and CLOSE has
    // not already done so.
    if (engine_ && !closedEngine_ && engine_->STARTED()) {
        // Set before the call, so that a nested close finds the engine already marked as closed.
        closedEngine_ = true;
        engine_->CLOSE();
    }
}

void WININDEXES::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 280, 120).size());
    ODCFILE = new FIXEDTEXT(this, 100, dlu(7, 6, 266, 11));
    ODCFILE->NAMESYM("ODCFILE");
    ODCTAG = new FIXEDTEXT(this, 101, dlu(7, 19, 266, 11));
    ODCTAG->NAMESYM("ODCTAG");
    ODCCOUNT = new FIXEDTEXT(this, 102, dlu(7, 32, 266, 11));
    ODCCOUNT->NAMESYM("ODCCOUNT");
    ODCPROGRESSBAR = new PROGRESSBAR(this, 103, dlu(7, 46, 266, 12));
    ODCPROGRESSBAR->NAMESYM("ODCPROGRESSBAR");
    ODCPROGRESSBAR->RANGE(0, 100);
    ODCELAPSED = new FIXEDTEXT(this, 104, dlu(7, 63, 266, 11));
    // The control's symbol differs from its member name; the accessor called ODCELAPSEDTIME
    // returns the view on this label.
    ODCELAPSED->NAMESYM("ODCELAPSEDTIME");
    ODCINFO = new FIXEDTEXT(this, 105, dlu(7, 76, 266, 11));
    ODCINFO->NAMESYM("ODCELAPSEDINFO");
    OCCSTART = new PUSHBUTTON(this, 106, dlu(108, 96, 64, 16), kv::english() ? "&Start" : "&Mulai");
    OCCSTART->NAMESYM("BUTTONSTART");
    ADDMETHOD("BUTTONSTART", [this] { BUTTONSTART(); });
    CAPTION(kv::english() ? "Create Indexes" : "Buat File Indexes");
    NAMESYM("WININDEXES");
    LALLOWEDESCEXIT = false;

    // Made after the controls, because the views copy their pointers.
    views_ = std::make_unique<Views>();
    views_->file.text = ODCFILE;
    views_->tag.text = ODCTAG;
    views_->count.text = ODCCOUNT;
    views_->elapsed.text = ODCELAPSED;
    views_->info.text = ODCINFO;
    views_->bar.bar = ODCPROGRESSBAR;
    for (LabelView* v : {&views_->file, &views_->tag, &views_->count, &views_->elapsed, &views_->info})
        v->window = this;
    views_->bar.window = this;
    INDEXENGINE::VIEWS v;
    v.window = static_cast<WINDOW*>(this);
    v.fileText = &views_->file;
    v.tagText = &views_->tag;
    v.countText = &views_->count;
    v.bar = &views_->bar;
    // Comes last, since the engine is handed pointers to views that must already be filled in.
    engine_ = std::make_unique<INDEXENGINE>(v);
}

DBTEXTVIEW* WININDEXES::ODCELAPSEDTIME() { return &views_->elapsed; }
DBTEXTVIEW* WININDEXES::ODCELAPSEDINFO() { return &views_->info; }

// Handles three cases: an ended dialog is left alone, a started engine only has its dialog ended,
// and otherwise the indexes are built. The dialog is ended as soon as START returns.
void WININDEXES::BUTTONSTART() {
    if (ENDDIALOG()) return;
    if (engine_->STARTED()) {
        ENDDIALOG(0);
        return;
    }
    // Disabled before the work begins, so the button cannot be pressed again while START runs.
    OCCSTART->DISABLE();
    // Taken before START, so the recorded time includes the whole run.
    starttime_ = DBTIME24();
    engine_->START();
    ENDDIALOG(0);
}

// The window closes first and the engine after it, once only. Unlike the destructor, this closes
// the engine even if it was never started.
void WININDEXES::CLOSE(Event& event) {
    _DIALOGWINDOW::CLOSE(event);
    if (!closedEngine_) {
        closedEngine_ = true;
        engine_->CLOSE();
    }
}

namespace {
// The index layer's window interface on a WININDEXES.
class IndexWindow : public WININDEXESWINDOW {
public:
    // The flag is inverted: running at once gives a non-modal window, whose start the caller
    // triggers through BUTTONSTART, while otherwise the window is modal and offers its Start
    // button to the user.
    IndexWindow(OBJECT* owner, bool runAtOnce) : win_(make_window<WININDEXES>(window_of(owner), !runAtOnce)) {}
    void DIRDB(const std::string& folder) override { win_->DIRDB(folder); }
    bool ADDINDEX(const INDEXFILE& file) override { return win_->ADDINDEX(file); }
    void SHOW() override { win_->SHOW(); }
    void BUTTONSTART() override { win_->BUTTONSTART(); }

private:
    std::unique_ptr<WININDEXES> win_;
};
}  // namespace

// Kept apart from the other factories for the order of definitions; install_utility_windows calls
// it last, so callers need only that one function.
void install_index_window() {
    WININDEXESFACTORYSET([](OBJECT* owner, bool runAtOnce) -> std::unique_ptr<WININDEXESWINDOW> {
        return std::make_unique<IndexWindow>(owner, runAtOnce);
    });
}
