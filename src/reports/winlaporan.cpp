/*
 * Shows the report templates of one family as a sorted list and prints the chosen one or opens its
 * setup. INIT creates the controls; POSTINIT then builds the record server, binds the grid to it,
 * fills it through LAPORANSEARCH and widens the window for long titles. Which templates appear
 * depends on the LAPORANGETDIR override of the derived class. The server's current record is the
 * shared state: the buttons are enabled from it, and printing and setup read their folder, file
 * name and title from it. A double click, Enter and the print button all end in BUTTONCETAK.
 */
#include "reports/winlaporan.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QFontMetrics>
#include <QScreen>
#include <QTableView>

#include <algorithm>

#include "gui/button/checkbox.h"
#include "gui/button/presets.h"
#include "gui/grid/checkcolumn.h"
#include "platform/grid/arrayserver.h"
#include "platform/print/report_data.h"
#include "platform/gui/statics.h"
#include "platform/gui/text_bridge.h"
#include "platform/runtime/text_case.h"
#include "reports/crpecetak.h"
#include "reports/crpexi.h"
#include "reports/report_catalogue.h"
#include "reports/rp3.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/kvreg.h"
#include "util/msgbox.h"
#include "util/paths.h"

namespace {

constexpr int IDWL_TEXT = 100, IDWL_HELP = 101, IDWL_TREE = 102, IDWL_SETUP = 103, IDWL_CETAK = 104,
              IDWL_TUTUP = 105, IDWL_GRID = 106;

std::string wl_pick(const char* id, const char* en) { return kv::english() ? en : id; }

std::string wl_rtrim(const std::string& s) { return rt::rtrim(s); }

}  // namespace

_BBROWSERLAPORAN::_BBROWSERLAPORAN(_WINPRINTLAPORAN* owner, int id, const QRect& geometry)
    : _BBROWSER(owner, id, geometry), window_(owner) {
    // The view is also the connection's context object, so the link ends when the view is
    // destroyed.
    QObject::connect(view(), &QAbstractItemView::doubleClicked, view(), [this](const QModelIndex&) {
        if (window_) window_->CELLDOUBLECLICK();
    });
    // Enter on a row prints it as a double click does: a report is chosen with the arrow
    // keys and run without the mouse.
    ADDKEYCOMMAND(BKEYCOMMAND{Qt::Key_Return, Qt::NoModifier, "BUTTONCETAK", [this] {
                                  if (window_) window_->CELLDOUBLECLICK();
                                  return 0;
                              }});
}

bool _BBROWSERLAPORAN::NOTIFY(int code, const std::string& description) {
    // The base class handles the notification first; ROWSELECT then leads to CHECKSTATE, which
    // compares the grid's record with the server's.
    const bool r = _BBROWSER::NOTIFY(code, description);
    if (code == bnotify::RecordChange && window_) window_->ROWSELECT();
    return r;
}

_WINPRINTLAPORAN::_WINPRINTLAPORAN(WINDOW* owner, std::string dataFolder, bool modal)
    : _DIALOGWINDOW(owner, "_WinPrintLaporan", modal), dataFolder_(std::move(dataFolder)) {}

_WINPRINTLAPORAN::~_WINPRINTLAPORAN() {
    // OBSERVER is destroyed after this body has run, so the grid is detached first and does not
    // keep a pointer to a deleted server.
    if (ODCBBROWSER1) ODCBBROWSER1->USE(nullptr);
}

void _WINPRINTLAPORAN::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 295, 253).size());
    CAPTION(wl_pick("Laporan", "Reports"));
    HYPERLABEL(::HYPERLABEL{"_WINPRINTLAPORAN", "", "", "30706"});
    OCCBUTTONHELP = new _BUTTONHELP(this, IDWL_HELP, dlu(2, 2, 70, 22));
    OCCBUTTONHELP->NAMESYM("BUTTONHELP");
    OCCBUTTONHELP->CAPTION({});
    OCCBUTTONHELP->BACKGROUND(BRUSH(COLOR(255, 187, 187)));
    ODCLAPORANTEXT = new FIXEDTEXT(this, IDWL_TEXT, dlu(74, 2, 219, 22), wl_pick("NAMA-NAMA LAPORAN", "REPORTS"));
    if (QWidget* w = ODCLAPORANTEXT->qwidget()) w->setFont(QFont(QStringLiteral("Verdana"), 8));
    ODCBBROWSER1 = new _BBROWSERLAPORAN(this, IDWL_GRID, dlu(2, 25, 291, 207));
    ODCBBROWSER1->NAMESYM("BBROWSER1");
    if (QWidget* w = ODCBBROWSER1->qwidget()) w->setFont(QFont(QStringLiteral("Verdana"), 8));
    ODCGROUPTREE = new _CHECKBOX(this, IDWL_TREE, dlu(2, 233, 45, 18), "");
    ODCGROUPTREE->NAMESYM("GROUPTREE");
    // The group-tree switch shows the sign of three bars, bold 12 point.
    if (auto* b = qobject_cast<QAbstractButton*>(ODCGROUPTREE->qwidget())) {
        b->setText(QString(QChar(0x2261)));
        QFont f = b->font();
        f.setPointSize(12);
        f.setBold(true);
        b->setFont(f);
    }
    OCCBUTTONSETUP = new _PBPRINTSETUP2(this, IDWL_SETUP, dlu(48, 233, 48, 18), "Setup");
    OCCBUTTONSETUP->NAMESYM("BUTTONSETUP");
    OCCBUTTONCETAK = new _PBPRINT1(this, IDWL_CETAK, dlu(97, 233, 98, 18));
    OCCBUTTONCETAK->NAMESYM("BUTTONCETAK");
    OCCBUTTONTUTUP = new _PBCLOSE1(this, IDWL_TUTUP, dlu(195, 233, 99, 18));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    OCCBUTTONCETAK->CAPTION({});
    OCCBUTTONTUTUP->CAPTION({});
    ADDMETHOD("BUTTONCETAK", [this] { BUTTONCETAK(); });
    ADDMETHOD("BUTTONSETUP", [this] { BUTTONSETUP(); });
}

void _WINPRINTLAPORAN::POSTINIT() {
    // While this is true, EVENT_CHECKBOX does not write to the registry, so restoring the saved
    // group-tree switch below is not taken for a user's change.
    building_ = true;
    // The field order is fixed by its users: LAPORANSEARCH writes fields 1 to 6 by number, and
    // ROWS, SELECTFILE and FITNAMES read 1 (title) and 2 (file name) by number. A new field
    // belongs at the end.
    OBSERVER = std::make_unique<BARRAYSERVER>(std::vector<grid::FieldInfo>{
        {"LAPORAN", 'C', 180, 0}, {"NAMAFILE", 'C', 180, 0}, {"DBDIR", 'C', 250, 0}, {"REPDIR", 'C', 250, 0},
        {"RP3", 'L', 1, 0}, {"CR8", 'L', 1, 0}});
    // The list is shown by title while record numbers keep the order of appending, so a row number
    // and a record number are different things here.
    OBSERVER->CREATEORDER(BARRAYSERVER::field_order_expression("LAPORAN"));
    OBSERVER->SETORDER(1);
    _BBROWSERLAPORAN* g = ODCBBROWSER1;
    g->CAPTIONHEIGHT(25);
    g->ROWHEIGHT(23);
    g->EDITABLE(false);
    g->USE(OBSERVER.get());
    g->NEWCOLUMNAUTONO(1, 40);
    grid::Column* names = g->NEWCOLUMNFIELD(kv::english() ? "REPORT" : "LAPORAN", "LAPORAN", 1, 373, 2, {}, false);
    g->RECALCULATE();
    _DIALOGWINDOW::POSTINIT();
    KVREGCREATEKEY("CRPE");
    ODCGROUPTREE->CHECKED(KVREGGETWORDEX("CRPE", "HasGroupTree", 0) != 0);
    LAPORANSEARCH(dataFolder_);
    // The titles can be measured only once LAPORANSEARCH has added the records.
    FITNAMES(names);
    CHECKSTATE();
    building_ = false;
}

// Without an override the list stays empty, and SELECTED then keeps both setup and printing
// disabled.
std::vector<DirEntry> _WINPRINTLAPORAN::LAPORANGETDIR(const std::string&) { return {}; }

namespace {
// A value of another type gives an empty text, where std::get would throw.
std::string cell_text(const grid::Value& v) {
    const std::string* text = std::get_if<std::string>(&v);
    return text ? *text : std::string();
}
}  // namespace

// A report's name is read whole: the names' column takes the width of the longest name
// listed, and the window, its list and its heading grow by what that adds, as far as
// the screen's work area lets them (beyond that the list scrolls sideways).
void _WINPRINTLAPORAN::FITNAMES(grid::Column* names) {
    QWidget* list = ODCBBROWSER1 ? ODCBBROWSER1->qwidget() : nullptr;
    if (!names || !list || !OBSERVER) return;
    const QFontMetrics fm(list->font());
    int widest = 0;
    for (uint32_t r = 1; r <= OBSERVER->LASTREC(); ++r)
        widest = std::max(widest, fm.horizontalAdvance(kvgui::qs(cell_text(OBSERVER->RECVALUE(r, 1)))));
    // With a longest title of 400 pixels and an average character of 6, need is 400 + 12 + 8 =
    // 420; a column 373 wide then asks the window to grow by 47.
    const int need = widest + 2 * fm.averageCharWidth() + 8;  // the cell's margins
    if (need <= names->width) return;
    int grow = need - names->width;
    if (QWidget* top = qwidget()) {
        if (const QScreen* screen = top->screen()) {
            // A window 900 wide in a work area of 940 has 940 - 900 - 16 = 24 pixels of room, so a
            // wish for 47 becomes 24. A negative room counts as 0, so the window is never made
            // narrower here.
            const int room = screen->availableGeometry().width() - top->frameGeometry().width() - 16;
            grow = std::min(grow, std::max(room, 0));
        }
    }
    // The column gets its full width even when the window can grow only partly or not at all,
    // which is why this stands before the test of grow.
    names->width = need;
    ODCBBROWSER1->RECALCULATE();
    if (grow <= 0) return;
    SIZE(SIZE() + QSize(grow, 0));
    ODCBBROWSER1->SIZE(ODCBBROWSER1->SIZE() + QSize(grow, 0));
    if (ODCLAPORANTEXT) ODCLAPORANTEXT->SIZE(ODCLAPORANTEXT->SIZE() + QSize(grow, 0));
}

void _WINPRINTLAPORAN::LAPORANSEARCH(const std::string& dataFolder) {
    // Read once for the whole scan, so each template is judged by the same facts.
    const LAPORANFACTS facts = laporan_facts_current();
    const std::string templateFolder = RET_DIR_REPORT() + "\\";
    for (const DirEntry& e : LAPORANGETDIR(templateFolder)) {
        std::string display = VOFILEDISPLAYNAME(templateFolder + e.name);
        // A template without a display name is still listed, under its file name.
        if (display.empty()) display = e.name;
        const std::string title = LAPORANTITLE(display);
        if (!LAPORANLISTED(title, facts)) continue;
        // The last four characters in capitals, so "ledger.rp3" gives ".RP3". The length test
        // matters because size() is unsigned: for a shorter name the subtraction would wrap round
        // and substr would throw.
        const std::string ext = e.name.size() >= 4 ? rt::ascii_upper(e.name.substr(e.name.size() - 4)) : "";
        OBSERVER->APPEND();
        OBSERVER->FIELDPUT(1, grid::Value(NAMALAPORAN(title)));
        OBSERVER->FIELDPUT(2, grid::Value(e.name));
        OBSERVER->FIELDPUT(3, grid::Value(dataFolder));
        OBSERVER->FIELDPUT(4, grid::Value(templateFolder));
        OBSERVER->FIELDPUT(5, grid::Value(ext == ".RP3"));
        OBSERVER->FIELDPUT(6, grid::Value(ext == ".CR8"));
    }
    // Moves from the last appended record to the top of the list; the refresh after it brings the
    // grid along, as SELECTED needs both on the same record.
    OBSERVER->GOTOP();
    ODCBBROWSER1->REFRESH();
    ODCBBROWSER1->SETFOCUS();
}

bool _WINPRINTLAPORAN::SELECTED() const {
    // Covers the time before POSTINIT has made the server as well as a list with no templates.
    if (!OBSERVER || OBSERVER->LASTREC() == 0) return false;
    if (OBSERVER->EOF_() || OBSERVER->RECNO() > OBSERVER->LASTREC()) return false;
    // The grid and the server each keep a position; a row counts as selected only when the two
    // agree.
    return ODCBBROWSER1->CURRENTRECNO() == OBSERVER->RECNO();
}

void _WINPRINTLAPORAN::CHECKSTATE() {
    const bool on = SELECTED();
    // The null tests let this run before INIT has created the buttons.
    if (OCCBUTTONSETUP) on ? OCCBUTTONSETUP->ENABLE() : OCCBUTTONSETUP->DISABLE();
    if (OCCBUTTONCETAK) on ? OCCBUTTONCETAK->ENABLE() : OCCBUTTONCETAK->DISABLE();
}

void _WINPRINTLAPORAN::EVENT_CHECKBOX(int controlId) {
    if (!building_ && controlId == IDWL_TREE)
        KVREGWRITEWORD("CRPE", "HasGroupTree", ODCGROUPTREE->CHECKED() ? 1 : 0);
    _DIALOGWINDOW::EVENT_CHECKBOX(controlId);
}

std::string _WINPRINTLAPORAN::field(const char* name) const {
    // Trailing blanks are cut, so that REPDIR and NAMAFILE join to a usable path.
    return wl_rtrim(grid::str(OBSERVER->FIELDGET(OBSERVER->FIELDPOS(name))));
}

std::vector<std::pair<std::string, std::string>> _WINPRINTLAPORAN::ROWS() const {
    std::vector<std::pair<std::string, std::string>> out;
    const uint32_t n = OBSERVER->ROWCOUNT();
    for (uint32_t row = 1; row <= n; ++row) {
        // Rows follow the title order: if B is appended before A, row 1 is record 2.
        const uint32_t rec = OBSERVER->record_of_row(row);
        out.emplace_back(wl_rtrim(grid::str(OBSERVER->value_at(rec, 1))), wl_rtrim(grid::str(OBSERVER->value_at(rec, 2))));
    }
    return out;
}

bool _WINPRINTLAPORAN::SELECTFILE(const std::string& fileName) {
    for (uint32_t rec = 1; rec <= OBSERVER->LASTREC(); ++rec)
        if (wl_rtrim(grid::str(OBSERVER->value_at(rec, 2))) == fileName) {
            OBSERVER->GOTO(rec);
            ODCBBROWSER1->REFRESH();
            CHECKSTATE();
            return true;
        }
    return false;
}

void _WINPRINTLAPORAN::BUTTONCETAK() {
    // Enter and a double click come here without passing the button, so its disabled state alone
    // would not stop them.
    if (!SELECTED()) return;
    const std::string file = field("REPDIR") + field("NAMAFILE");
    const std::string title = field("LAPORAN");
    const std::string dbdir = field("DBDIR");
    const bool rp3 = grid::logic(OBSERVER->FIELDGET(OBSERVER->FIELDPOS("RP3")));
    const bool cr8 = grid::logic(OBSERVER->FIELDGET(OBSERVER->FIELDPOS("CR8")));
    _CRPECETAK request{DTGLDARI, DTGLAKHIR, file, title, dbdir};
    if (rp3) {
        RP3RUNTIME runtime(this);
        runtime.CreateEmbedding("ReportPro.Runtime.39");
        runtime.LoadReport(file);
        // The caption, language and data location are set only on a form that has loaded, and
        // before PreviewReport uses them.
        if (runtime.IsValid()) {
            // titled in the language its data sets were written in, as the other reports are
            runtime.PrintCaption(PRINTEDTITLE(title, dbdir));
            runtime.PrintMessage(kv::english() ? "In Progress..." : "Sedang proses...");
            runtime.SetReportStringAttribute(11016, "Y");
            if (LANGUAGEGET() == 1) runtime.SetLanguageDLL(WorkDir() + "RPIND309.DLL");
            runtime.SETFILELOCATION(VORETFULLPATH(dbdir));
            runtime.PreviewReport();
        } else {
            // A form the runtime refuses is named, never passed over in silence.
            BOXERROR(this, wl_pick("Form laporan tidak dapat dibuka: ", "The report form cannot be opened: ") + file);
        }
        // Reached for a loaded and for a refused form alike; the return keeps an ".rp3" form out
        // of the template printing below.
        runtime.Close();
        return;
    }
    // Whatever is neither ".rp3" nor ".cr8" goes to CRPECETAK.
    if (cr8) CRPE85CETAK(this, request);
    else CRPECETAK(this, request);
}

void _WINPRINTLAPORAN::BUTTONSETUP() {
    if (!SELECTED()) return;
    // Both branches run on to the last line, which restores the arrow; an early return added
    // between them would leave the pointer busy.
    POINTER(::POINTER::BUSY);
    if (grid::logic(OBSERVER->FIELDGET(OBSERVER->FIELDPOS("RP3")))) {
        // Does nothing unless the report family overrides HASSETUPRP3.
        if (HASSETUPRP3()) SETUPRP3();
    } else {
        CRPEXI job(this);
        job.REPORTFILE(field("REPDIR") + field("NAMAFILE"));
        // the PDF file it proposes is named as the printed pages are titled
        if (job.OCRPEREPORT()) job.OCRPEREPORT()->set_summary(print::SummaryText::ReportTitle, PRINTEDTITLE(field("LAPORAN"), field("DBDIR")));
        job.PRINTERSETUP();
    }
    POINTER(::POINTER::ARROW);
}

std::vector<DirEntry> WINLAPORANGL::LAPORANGETDIR(const std::string& templateFolder) {
    return GETREPORTSFILES(templateFolder, "01");
}

WINLAPORANGLMULTIBULAN::WINLAPORANGLMULTIBULAN(WINDOW* owner, std::string dataFolder, bool modal)
    : _WINPRINTLAPORAN(owner, std::move(dataFolder), modal) {}

void WINLAPORANGLMULTIBULAN::POSTINIT() {
    const std::string& f = dataFolder_;
    // Takes the two characters before the closing backslash: "Rep_12\" has 7 characters, so
    // substr(4, 2) gives "12". A path of fewer than three characters gives an empty prefix.
    CKODEREPORT = f.size() >= 3 ? f.substr(f.size() - 3, 2) : std::string();
    // Must come after CKODEREPORT is set, because the base fills the list here and calls back into
    // LAPORANGETDIR, which uses it.
    _WINPRINTLAPORAN::POSTINIT();
}

std::vector<DirEntry> WINLAPORANGLMULTIBULAN::LAPORANGETDIR(const std::string& templateFolder) {
    return GETREPORTSFILES(templateFolder, CKODEREPORT);
}

void laporan_gl_show(WINDOW* owner, const std::string& dataFolder, Date from, Date to) {
    auto w = make_window<WINLAPORANGL>(owner, dataFolder);
    // The period is set before SHOW, since a report can be printed as soon as the window is open
    // and BUTTONCETAK passes these dates on.
    w->DTGLDARI = from;
    w->DTGLAKHIR = to;
    w->SHOW();
}
