/*
 * Runs the list of kind 4 slips, where the kind of a slip is not stored as such but worked out
 * from which row amounts it holds. That derived kind fills the INFO column and picks the form for
 * a correction, while a new slip takes its kind from a popup menu. Both paths meet in run_form,
 * which shows the form and then refreshes the list. One list is kept at a time through a module
 * pointer that the destructor clears.
 */
#include "payroll/winbuktipotong4.h"

#include <QCursor>

#include <array>

#include "shell/shellcommands.h"
#include "shell/shellwindow.h"
#include "db/settings/settings_tables.h"
#include "db/access/workareas.h"
#include "db/settings/period.h"
#include "gui/button/pushbutton.h"
#include "gui/window/protect.h"
#include "gui/window/single_window.h"
#include "payroll/pay_report_runs.h"
#include "payroll/slip4_kinds.h"
#include "payroll/winbuktipotong4e.h"
#include "platform/gui/menu.h"
#include "platform/gui/waitpointer.h"
#include "reports/crpecetak.h"
#include "reports/crpexi.h"
#include "util/datafiles.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/paths.h"

namespace {

// The runner is created on first use and starts empty; run_form then falls back to the form's own
// SHOW.
WINBUKTIPOTONG4::FORMRUNNER& l4_runner() {
    static WINBUKTIPOTONG4::FORMRUNNER r;
    return r;
}

// Reads HASIL_01, HASIL_02 and so on into a zero-based array, so row 1 lands in element 0. A
// record number of 0 means the current record; another number is read by RECVALUE. A missing
// column or a value that is not a number leaves 0, and fractions are cut.
std::array<int64_t, payroll::kSlip4Rows> l4_rows(grid::GridServer& s, uint32_t recno) {
    std::array<int64_t, payroll::kSlip4Rows> a{};
    for (int row = 1; row <= payroll::kSlip4Rows; ++row) {
        const int pos = s.FIELDPOS("HASIL_" + std::string(row < 10 ? "0" : "") + std::to_string(row));
        if (pos <= 0) continue;
        const grid::Value v = recno ? s.RECVALUE(recno, pos) : s.FIELDGET(pos);
        if (const auto* d = std::get_if<rt::Decimal>(&v)) a[static_cast<size_t>(row - 1)] = d->units() / rt::Decimal::kScale;
    }
    return a;
}

// This pointer owns nothing; the window belongs to keep_until_closed, and null means that no list
// is kept.
WINBUKTIPOTONG4* g_slips4 = nullptr;

}  // namespace

std::string PPH4ADDINFO(grid::GridServer& server) {
    return payroll::slip4_kind_caption(payroll::slip4_kind_of(l4_rows(server, 0)));
}

// The former runner is handed back so that a caller can restore it afterwards.
WINBUKTIPOTONG4::FORMRUNNER WINBUKTIPOTONG4::set_form_runner(FORMRUNNER runner) {
    FORMRUNNER old = std::move(l4_runner());
    l4_runner() = std::move(runner);
    return old;
}

WINBUKTIPOTONG4::WINBUKTIPOTONG4(WINDOW* owner, std::unique_ptr<_BDBSERVER> server)
    : _WINBUKTIPOTONGPPH(owner, std::move(server)) {}

// The closed list goes: the next command opens a new one.
WINBUKTIPOTONG4::~WINBUKTIPOTONG4() {
    // The test matters when a new list was opened while an older one was still ending: the older
    // one must not clear the newer one's pointer.
    if (g_slips4 == this) g_slips4 = nullptr;
}

void WINBUKTIPOTONG4::PREINIT() {
    WUNTUKPPH = 4;
    _WINBUKTIPOTONGPPH::PREINIT();
}

void WINBUKTIPOTONG4::POSTINIT() {
    TITLES("Bukti Potong PPh Pasal 4", "Tax Article 4 Deduct Receipt",
           "B U K T I   P O T O N G   P P H   P A S A L   4",
           "T A X   A R T I C L E   4   D E D U C T   R E C E I P T", "412");
    _WINBUKTIPOTONGPPH::POSTINIT();
}

void WINBUKTIPOTONG4::BROWSERADDINFO() {
    // The kind's caption right after the tax total.
    _BBROWSER* g = ODCBBROWSER1;
    const int after = g->GETOPENCOLUMNNO("TOTALPAJAK");
    // If TOTALPAJAK is open as column 5, INFO becomes column 6. Without that column INFO goes
    // behind the last open one.
    const int pos = after > 0 ? after + 1 : g->COLUMNOPENCOUNT() + 1;
    // The callback reads the record it is asked for, so drawing other rows does not depend on the
    // list's current record.
    g->NEWCOLUMN(
        "INFO", "INFO",
        [](grid::GridServer& s, uint32_t recno) {
            return grid::Value(payroll::slip4_kind_caption(payroll::slip4_kind_of(l4_rows(s, recno))));
        },
        1, 300, pos, 'C', false);
}

void WINBUKTIPOTONG4::BROWSERTAMBAH() {
    if (ISPROTECTED(*this)) return;
    MENU menu;
    for (const payroll::Slip4Kind& k : payroll::slip4_kinds()) menu.APPENDITEM(k.menuId, k.menuCaption);
    const int picked = menu.SHOWASPOPUP(this, QCursor::pos());
    if (picked) KINDCOMMAND(picked);
}

void WINBUKTIPOTONG4::KINDCOMMAND(int itemId) {
    const int kind = payroll::slip4_kind_of_menu(itemId);
    // An item id that belongs to no kind gives 0 and is ignored.
    if (!kind) return;
    run_form(kind, true);
    UPDATEFOOTER();
    CHECKSTATE();
}

// The form works on the list's own server through a plain pointer, so the list must outlive it.
// The filter is applied again before the grid redraws, since a saved slip may change what the list
// holds. The form is destroyed on return, before BROWSERKOREKSI unlocks.
void WINBUKTIPOTONG4::run_form(int kind, bool newData) {
    std::unique_ptr<_WINBUKTIPOTONG4E> form = WINBUKTIPOTONG4EFOR(kind, this, OBSERVER.get(), newData);
    if (!form) return;
    if (l4_runner()) l4_runner()(*form);
    else form->SHOW();
    OBSERVER->REFILTER();
    ODCBBROWSER1->REFRESH();
}

void WINBUKTIPOTONG4::BROWSERKOREKSI() {
    if (!SELECTED()) return;
    DBSERVER& t = OBSERVER->table();
    if (!t.CHECKRLOCK(this, true)) return;
    // The kind is read once the lock is held, so another user cannot change the row amounts
    // between this reading and the form.
    const int kind = payroll::slip4_kind_of(l4_rows(*OBSERVER, 0));
    if (kind) run_form(kind, false);
    // The form lets go of its lock when it saves or closes; a slip without a kind
    // never had a form.
    t.UNLOCK();
    UPDATEFOOTER();
}

void WINBUKTIPOTONG4::BUTTONCETAK() {
    if (!SELECTED()) return;
    WaitPointer busy;
    // The folder is made once and given to both callbacks, so the print reads the data sets from
    // where the first callback wrote them.
    const std::string folder = payroll::PAYREPORTFOLDER("Rep_DB");
    payroll::PAYREPORTRUN(
        *this, LANGUAGEGET(), folder,
        [this](REPDBOWNER& owner, const std::string& f, const payroll::PAYSTEP& step, DBTEXTVIEW*, DBBARVIEW*) {
            return payroll::PAYRUN_SLIP(owner, f, step, 4, OBSERVER.get());
        },
        [this, folder] {
            _CRPECETAK r;
            r.DTANGGALDARI = AKTIFBOM();
            r.DTANGGALAKHIR = AKTIFEOM();
            r.CREPORTFILE = RET_DIR_REPORT() + "\\Form Bukti Potong 4.rpt";
            r.CREPORTTITLE = "Form Bukti Potong 4";
            r.CDBLOCATION = folder;
            CRPECETAK(this, r);
        });
}

void WINBUKTIPOTONG4::BUTTONSETUP() {
    WaitPointer busy;
    CRPEXI report(this);
    report.REPORTFILE(RET_DIR_REPORT() + "\\Form Bukti Potong 4.rpt");
    report.PRINTERSETUP();
}

void PAJAK_BUKTI4(STARTSHELLWINDOW& shell) {
    // A list that is already ending is not brought back; a new one is opened in its place.
    if (g_slips4 && !g_slips4->ENDWINDOW()) {
        g_slips4->SHOWFORCE();
        return;
    }
    std::unique_ptr<_BDBSERVER> server = open_table_server<_BDBSERVER>(shell, "G_POTP04.DU2");
    if (!server) return;
    auto w = make_window<WINBUKTIPOTONG4>(&shell, std::move(server));
    // The pointer is recorded before SHOW and before the move, after which w no longer holds the
    // window.
    g_slips4 = w.get();
    w->SHOW();
    keep_until_closed(std::move(w));
}

void slips4_register() {
    SHELLCOMMANDREGISTER("PAJAK_BUKTI4", [](STARTSHELLWINDOW& s) { PAJAK_BUKTI4(s); });
}
