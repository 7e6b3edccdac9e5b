/*
 * Shows the tax rates of a chosen date in a grid, three currencies to a row. A search posts the
 * form on a worker thread while the window's own thread keeps handling events and passes a cancel
 * on; the reply is then parsed, judged and, if usable, copied into the row server behind the grid.
 * INIT builds the controls and POSTINIT the rows and columns, so a search before POSTINIT does
 * nothing. `busy_` and `progress_` tell the close handler about a running search.
 */
#include "ledger/currency/wincekkurspajak.h"

#include <QApplication>
#include <QColor>
#include <QThread>

#include <atomic>
#include <thread>

#include "shell/shellcommands.h"
#include "shell/shellwindow.h"
#include "shell/utilwindows.h"
#include "db/settings/rights_check.h"
#include "gui/button/fixedtext.h"
#include "gui/button/presets.h"
#include "gui/edit/dateedit.h"
#include "gui/window/window_ext.h"
#include "gui/window/single_window.h"
#include "gui/grid/grid_columns.h"
#include "platform/gui/statics.h"
#include "platform/http/chttp.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace {

enum {
    CKP_INFOTEXT = 101, CKP_INFO1, CKP_INFO2, CKP_INFO3, CKP_BLANK, CKP_TANGGALTEXT, CKP_HELP, CKP_TANGGAL, CKP_CARI,
    CKP_TUTUP, CKP_BROWSER, CKP_GROUP
};

// The window created last. It may already be ending, so TAXRATEWINDOW tests for that before giving
// it out.
WINCEKKURSPAJAK* g_taxRates = nullptr;

std::string kp_say(const char* id, const char* en) { return kv::english() ? en : id; }

std::string kp_title() {
    const std::string source = KURSPAJAKSOURCE();
    const std::string title = kp_say("C E K   K U R S   P A J A K", "C H E C K   T A X   C U R R E N C Y   R A T E");
    // No address set yet: the title names no source rather than an empty one.
    if (source.empty()) return title;
    return title + kp_say("   (sumber: ", "   (source: ") + source + ")";
}

}  // namespace

// ---------------------------------------------------------------- rows

BASKURSPAJAK::BASKURSPAJAK()
    : BARRAYSERVER({{"VALUTA_1", 'C', 20, 0},
                    {"VALUTA_2", 'C', 20, 0},
                    {"VALUTA_3", 'C', 20, 0},
                    {"VALUE_1", 'N', 19, 4},
                    {"VALUE_2", 'N', 19, 4},
                    {"VALUE_3", 'N', 19, 4},
                    {"KOSONG_1", 'C', 5, 0},
                    {"KOSONG_2", 'C', 5, 0}}) {}

// Replaces all rows. A slot the page left unfilled gives an empty currency and the rate 0, which
// the grid shows as "-". Put no early return between suspending and resetting the notification.
void BASKURSPAJAK::FILL(const KURSPAJAKPAGE& page) {
    SUSPENDNOTIFICATION();
    ZAP();
    static const char* const kValuta[3] = {"VALUTA_1", "VALUTA_2", "VALUTA_3"};
    static const char* const kValue[3] = {"VALUE_1", "VALUE_2", "VALUE_3"};
    for (const KURSPAJAKROW& row : page.rows) {
        APPEND();
        for (int i = 0; i < 3; ++i) {
            FIELDPUT(std::string_view(kValuta[i]), grid::Value(row[size_t(i)].valuta));
            FIELDPUT(std::string_view(kValue[i]), grid::Value(row[size_t(i)].value));
        }
    }
    GOTOP();
    RESETNOTIFICATION();
}

// ---------------------------------------------------------------- window

WINCEKKURSPAJAK::WINCEKKURSPAJAK(WINDOW* owner) : _DATAWINDOW(owner, "WinCekKursPajak") { g_taxRates = this; }

WINCEKKURSPAJAK::~WINCEKKURSPAJAK() {
    // A newer window may have taken the pointer over, and then it must stay.
    if (g_taxRates == this) g_taxRates = nullptr;
    if (ODCBBROWSER1) ODCBBROWSER1->USE(nullptr);  // the rows go before the grid
}

void WINCEKKURSPAJAK::INIT() {
    _DATAWINDOW::INIT();
    SIZE(dlu(0, 0, 435, 232).size());
    CAPTION(kp_say("Cek Kurs Pajak", "Check Tax Currency Rate"));
    OCCBUTTONHELP = new _BUTTONHELP(this, CKP_HELP, dlu(4, 4, 80, 16));
    OCCBUTTONHELP->NAMESYM("BUTTONHELP");
    ODCINFOTEXT = new FIXEDTEXT(this, CKP_INFOTEXT, dlu(90, 8, 340, 10), kp_title());
    ODCGROUPBOX = new GROUPBOX(this, CKP_GROUP, dlu(4, 24, 250, 26));
    ODCTANGGALTEXT = new FIXEDTEXT(this, CKP_TANGGALTEXT, dlu(10, 34, 40, 10), kp_say("Tanggal :", "Date :"));
    ODCTANGGAL = new _SLETANGGAL(this, CKP_TANGGAL, dlu(52, 32, 70, 12));
    ODCTANGGAL->NAMESYM("TANGGAL");
    OCCBUTTONCARI = new _PUSHBUTTON(this, CKP_CARI, dlu(130, 30, 118, 16), "&Cari");
    OCCBUTTONCARI->CAPENGLISH("&Search");
    OCCBUTTONCARI->NAMESYM("BUTTONCARI");
    ODCINFO1 = new FIXEDTEXT(this, CKP_INFO1, dlu(4, 54, 160, 10), "...");
    ODCINFO2 = new FIXEDTEXT(this, CKP_INFO2, dlu(170, 54, 160, 10), "...");
    ODCINFO3 = new FIXEDTEXT(this, CKP_INFO3, dlu(4, 66, 326, 10), "...");
    ODCBLANKBUTTON = new FIXEDTEXT(this, CKP_BLANK, dlu(260, 24, 110, 26), "...");
    OCCBUTTONTUTUP = new _BUTTONCLOSE(this, CKP_TUTUP, dlu(376, 24, 54, 52));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    ODCBBROWSER1 = new _BBROWSER(this, CKP_BROWSER, dlu(4, 80, 426, 148));
    // The name matches the symbol given to the search button above.
    ADDMETHOD("BUTTONCARI", [this] { BUTTONCARI(); });
}

void WINCEKKURSPAJAK::POSTINIT() {
    LESCEXITDIRECT = true;
    OBSERVER = std::make_unique<BASKURSPAJAK>();
    _BBROWSER& g = *ODCBBROWSER1;
    g.USE(OBSERVER.get());
    // Positions run from 1 to 8: currency, rate and separator for the first two groups, currency
    // and rate for the third.
    int pos = 1;
    const QColor separator(200, 191, 231);
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        g.NEWCOLUMNFIELD(kp_say("VALUTA", "CURRENCY"), "VALUTA_" + n, 0x301, 80, pos++, {}, false);
        grid::Column* v = g.NEWCOLUMNFIELD("VALUE", "VALUE_" + n, 0x302, 110, pos++, {}, false);
        // Looked up once and captured by value, because the display function outlives this loop.
        const int fpos = OBSERVER->FIELDPOS("VALUE_" + n);
        v->display = [fpos](grid::GridServer& s, uint32_t r) {
            const rt::Decimal d = grid::num(s.RECVALUE(r, fpos));
            return d.is_zero() ? std::string("-") : rt::alltrim(grid::transform(d, "999,999,999,999,999.9999"));
        };
        if (i < 3) {
            grid::Column* k = g.NEWCOLUMNFIELD(" ", "KOSONG_" + n, 0x301, 30, pos++, {}, false);
            grid::ColorCondition always;
            always.holds = [](grid::GridServer&, uint32_t) { return true; };
            always.background = separator;
            k->colors.push_back(always);
        }
    }
    g.EDITABLE(false);
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        grid_key(g, key, "BROWSERGONEXTCELL", [this] { BROWSERGONEXTCELL(); });
    g.REFRESH();
    _DATAWINDOW::POSTINIT();
    g.SETFOCUS();
}

// The grid keeps the margin of its left edge on the right and at the bottom as well, but gets no
// narrower than its designed width and no lower than 40 dlu units.
void WINCEKKURSPAJAK::RESIZE(Event& event) {
    _DATAWINDOW::RESIZE(event);
    if (!ODCBBROWSER1) return;
    const QRect area = CANVASAREA();
    const QRect g = dlu(4, 80, 426, 148);
    ODCBBROWSER1->SIZE(QSize(std::max(g.width(), area.width() - 2 * g.x()),
                             std::max(dlu(0, 0, 0, 40).height(), area.height() - g.y() - g.x())));
}

// During a search BUTTONCARI is still running further up the call stack and goes on using this
// window, so the close is refused and turned into a cancel. The user has to close again once the
// search has ended.
bool WINCEKKURSPAJAK::QUERYCLOSE(Event& event) {
    if (busy_) {
        if (progress_) progress_->BUTTONBATAL();
        return false;
    }
    return _DATAWINDOW::QUERYCLOSE(event);
}

bool WINCEKKURSPAJAK::BROWSERGONEXTCELL() { return ODCBBROWSER1->SKIPTOCELL(BBROWSER::Cell::Next); }

void WINCEKKURSPAJAK::BUTTONCARI() {
    // The event loop below can deliver another click while a search runs; `busy_` keeps a second
    // one from starting.
    if (busy_ || !OBSERVER) return;
    const std::string source = KURSPAJAKSOURCE();
    // The address may have changed since the window was opened.
    ODCINFOTEXT->CAPTION(kp_title());
    if (source.empty()) {
        BOXERROR(this, KURSPAJAKNOSOURCETEXT());
        return;
    }
    busy_ = true;
    auto box = make_window<WINPROCESS>(this);
    box->ODCINFO1->CAPTION(WINTUNGGU::TEXT());
    box->ODCINFO2->CAPTION(source);
    box->ODCPROGRESSBAR->HIDE();
    box->SHOWBUTTONBATAL(true);
    box->SHOW();
    progress_ = box.get();
    // The transfer on a thread of its own; this thread keeps the windows painting and
    // hands a Cancel on to the transfer.
    struct Lookup {
        CHTTP http{"Cek Kurs"};
        HTTPFORMRESULT reply;
        std::atomic<bool> done{false};
    };
    // `reply` is a plain field: the worker writes it before it sets `done`, and this thread reads
    // it after seeing `done` and joining.
    auto lookup = std::make_shared<Lookup>();
    lookup->http.CONNECTTIMEOUTMS = KURSPAJAKCONNECTTIMEOUTMS();
    lookup->http.TOTALTIMEOUTMS = KURSPAJAKTIMEOUTMS();
    // The date and the settings are read on this thread and the worker gets copies, so it touches
    // no control.
    const std::string body = KURSPAJAKBODY(KURSPAJAKDATETEXT(ODCTANGGAL->VALUE().date()));
    const std::string headers = KURSPAJAKHEADERS();
    std::thread worker([lookup, source, body, headers] {
        lookup->reply = lookup->http.GETDOCUMENTBYFORMEX(source, KURSPAJAKPAGE_NAME, body, headers);
        lookup->http.CLOSEREMOTE();
        lookup->done = true;
    });
    bool cancelSent = false;
    // A cancel does not leave this loop; it ends when the transfer has returned and the worker has
    // set `done`.
    while (!lookup->done) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        if (!cancelSent && !box->LCONTINUEPROCESS) {
            lookup->http.CANCEL();
            cancelSent = true;
        }
        if (!lookup->done) QThread::msleep(10);
    }
    // Destroying a std::thread that was not joined would end the program.
    worker.join();
    // Cleared before the box is destroyed, so QUERYCLOSE cannot reach a box that is gone.
    progress_ = nullptr;
    box->ENDDIALOG(0);
    box.reset();
    busy_ = false;
    const KURSPAJAKPAGE page = lookup->reply.ok() ? KURSPAJAKPARSE(lookup->reply.text) : KURSPAJAKPAGE{};
    bool cancelled = false;
    const std::string problem = KURSPAJAKPROBLEM(lookup->reply, page, &cancelled);
    // The problem text is empty after a cancel too; without this test the rows shown would be
    // replaced.
    if (cancelled) return;
    if (!problem.empty()) {
        BOXERROR(this, problem);  // the rows and texts stay as they were
        return;
    }
    OBSERVER->FILL(page);
    ODCINFO1->CAPTION("No Skep : " + page.noSkep);
    ODCINFO2->CAPTION("Tgl Skep : " + page.tglSkep);
    ODCINFO3->CAPTION("Periode : " + page.periode);
    ODCBBROWSER1->REFRESH();
}

// ---------------------------------------------------------------- shell

WINCEKKURSPAJAK* TAXRATEWINDOW() { return g_taxRates && !g_taxRates->ENDWINDOW() ? g_taxRates : nullptr; }

// TAXRATEWINDOW gives null when no window is open or the one there is already ending.
void PAJAK_KURSPAJAK(STARTSHELLWINDOW& shell) { open_single_window(shell, 27, TAXRATEWINDOW()); }

void taxrate_register() {
    SHELLCOMMANDREGISTER("PAJAK_KURSPAJAK", [](STARTSHELLWINDOW& s) { PAJAK_KURSPAJAK(s); });
}
