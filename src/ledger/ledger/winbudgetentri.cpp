/*
 * Edits the yearly budget in a window with one tab page for each division and a debit and a credit
 * column for each month. JURNAL_BUDGET opens the table, POSTINIT creates the pages, and SHOW calls
 * FILLPAGES, which loads the rows and hands them to the pages. Each page holds its data twice:
 * page.rows is the working copy and OBSERVER is what the grid reads, with rows[i] as record i + 1.
 * A typed value goes from the grid's CELLEDIT to STORECELL and into the table, and SYNCROW then
 * copies the row back to OBSERVER. CLOSE or the destructor closes the table if this code opened
 * it.
 */
#include "ledger/ledger/winbudgetentri.h"

#include <QTableView>
#include <map>
#include <QVBoxLayout>

#include "shell/shellcommands.h"
#include "shell/shellwindow.h"
#include "shell/utilwindows.h"
#include "db/access/usernames.h"
#include "db/access/workareas.h"
#include "db/settings/currency_lookup.h"
#include "db/settings/dbkontro.h"
#include "db/settings/rights_check.h"
#include "db/settings/settings_lists.h"
#include "db/settings/settings_tables.h"
#include "gui/button/presets.h"
#include "gui/button/pushbutton.h"
#include "gui/button/tabcontrol.h"
#include "gui/grid/grid_columns.h"
#include "ledger/accounts/amount_cells.h"
#include "ledger/ledger/caption_band.h"
#include "platform/gui/waitpointer.h"
#include "platform/runtime/date_text.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/names.h"

namespace {

enum { IDB_INFOTEXT = 100, IDB_BLANK, IDB_HELP, IDB_TUTUP, IDB_TAB };
// Numbered from 100 again, like the window's own IDs; these belong to controls whose owner is the
// page.
enum { IDB_PAGETUTUP = 100, IDB_GRID };

WINBUDGETENTRI* g_budgetWindow = nullptr;
// True only while the O_BUDGET area is one that JURNAL_BUDGET opened itself; an area that was
// already open is left open at the end.
bool g_budgetOpened = false;

// The widest form of an amount; where the currency table is open, the picture is adapted to the
// row's currency.
const char* const kBudAmountPicture = "99,999,999,999,999.9999";

}  // namespace

// ---------------------------------------------------------------- grid

BUDGETGRID::BUDGETGRID(WINBUDGETENTRITAB* owner, int id, const QRect& geometry)
    : _BBROWSER(owner, id, geometry), tab_(owner) {}

// Called at several stages of an edit, told apart by mode. Only mode 3 can answer false; columns
// that are not month amounts and records outside page.rows pass through with true and no action.
bool BUDGETGRID::CELLEDIT(int mode) {
    WINBUDGETENTRITAB& tab = *tab_;
    const grid::Column* c = GETOPENCOLUMN(EDITCOLUMN());
    const std::optional<BUDGETCELL> cell = c ? BUDGETCELLOF(c->field) : std::nullopt;
    const uint32_t recno = EDITRECNO();
    if (!cell || recno == 0 || recno > tab.page.rows.size()) return true;
    const BUDGETROW& row = tab.page.rows[recno - 1];
    switch (mode) {
    case 1:
        // Cleared at the start, so that an edit given up later does not move the cell because of
        // an earlier one.
        stored_ = false;
        return true;
    case 2:
        // as many decimals as the row's currency has
        if (EDITOR() && kvset::area("G_MAUANG")) EDITOR()->set_picture(MU_PICTUREEX(row.MUID, EDITOR()->picture()));
        return true;
    case 3: {
        // a negative amount is refused in the cell: the editor stays open
        const std::string problem = EDITOR() ? BUDGETCELLPROBLEM(grid::num(EDITOR()->value())) : std::string();
        if (!problem.empty()) {
            BOXERROR(&tab, problem);
            return false;
        }
        return true;
    }
    case 7: {
        // The value is taken from the server, where the grid has put it by now, not from the
        // editor.
        const rt::Decimal typed = grid::num(tab.OBSERVER->value_at(recno, tab.OBSERVER->FIELDPOS(c->field)));
        tab.STORECELL(recno - 1, c->field, typed);
        // Says that mode 7 was passed, not that the table accepted the value.
        stored_ = true;
        // Asked after STORECELL, because the answer depends on the row as it stands after the
        // store.
        skipAfter_ = BUDGETISSKIPCOLUMN(tab.page.rows[recno - 1], c->field);
        return true;
    }
    case 6:
        // The move waits for this stage and is posted instead of made at once, so it does not
        // happen inside the edit that is still ending.
        if (stored_ && skipAfter_) post_go_next_cell();
        stored_ = skipAfter_ = false;
        return true;
    default:
        return true;
    }
}

bool BUDGETGRID::BROWSERGONEXTCELL() {
    tab_->BROWSERGONEXTCELL();
    return true;
}

// ---------------------------------------------------------------- page

WINBUDGETENTRITAB::WINBUDGETENTRITAB(WINBUDGETENTRI* owner, long long division)
    : _DIALOGWINDOW(owner, "WINBUDGETENTRITAB", false), DWDIVISI(division), window_(owner) {
    page.division = division;
}

WINBUDGETENTRITAB::~WINBUDGETENTRITAB() {
    // The grid goes before the row server: it leaves the server on the way.
    delete ODCBBROWSER1;
    ODCBBROWSER1 = nullptr;
}

void WINBUDGETENTRITAB::INIT() {
    _DIALOGWINDOW::INIT();
    HYPERLABEL(::HYPERLABEL{"WINBUDGETENTRITAB", "", "", "301"});
    ODCBBROWSER1 = new BUDGETGRID(this, IDB_GRID, dlu(2, 2, 419, 158));
    ADDMETHOD("BUTTONTUTUP", [this] { BUTTONTUTUP(); });
    ADDMETHOD("BROWSERGONEXTCELL", [this] { BROWSERGONEXTCELL(); });
}

void WINBUDGETENTRITAB::POSTINIT() {
    const bool en = kv::english();
    const bool haveCurrencies = kvset::area("G_MAUANG") != nullptr;
    const DBKONTRO* k = dbkontro_current();
    // Without control data the year is 0 and the grid stays editable; with it, LPROTECT turns
    // editing off.
    const int year = k ? k->WAKTIFTAHUN : 0;
    std::vector<grid::FieldInfo> fields = {{"KODE", 'C', 6, 0}, {"NAMA", 'C', 50, 0}, {"MU", 'C', 3, 0}};
    // Two fields a month give 24 amount fields. The names come from BUDGETCELLFIELD, and
    // BUDGETCELLOF turns them back into month and side when a cell is edited.
    for (int m = 1; m <= 12; ++m) {
        fields.push_back({BUDGETCELLFIELD(m, false), 'N', 19, 4});
        fields.push_back({BUDGETCELLFIELD(m, true), 'N', 19, 4});
    }
    for (const grid::FieldInfo& f : std::vector<grid::FieldInfo>{{"UBAH_OLEH", 'N', 3, 0},
                                                                 {"TGL_UBAH", 'D', 8, 0},
                                                                 {"JAM_UBAH", 'C', 8, 0},
                                                                 {"PERKIR_ID", 'N', 6, 0},
                                                                 {"MUID", 'N', 2, 0},
                                                                 {"BUDGETREC", 'N', 12, 0}})
        fields.push_back(f);
    OBSERVER = std::make_unique<BARRAYSERVER>(std::move(fields));
    BUDGETGRID* g = ODCBBROWSER1;
    g->USE(OBSERVER.get());
    g->EDITABLE(!(k && k->LPROTECT));
    g->ROWHEIGHT(20);
    const QColor readOnly(185, 185, 255);
    g->NEWCOLUMNAUTONO(1, 40);
    // From here pos carries the next free column position from one group of columns to the next,
    // so an inserted group moves the later ones.
    int pos = add_account_columns(*g, 2, en, readOnly);
    for (int m = 1; m <= 12; ++m) {
        for (bool credit : {false, true}) {
            const std::string field = BUDGETCELLFIELD(m, credit);
            grid::Column* c = g->NEWCOLUMNFIELD(credit ? (en ? "CREDIT" : "KREDIT") : (en ? "DEBIT" : "DEBET"), field, 2,
                                                140, pos++, {}, true, kBudAmountPicture);
            if (haveCurrencies) c->display = CBNILAI(*OBSERVER, "MUID", field, kBudAmountPicture).display();
        }
    }
    // The last-edit columns get a test that is true only for rows with a budget record. It reads
    // page.rows when called, so it stays right after FILLPAGES has replaced the page.
    pos = add_last_edit_named_columns(
        *g, pos, en, grid_user_names(true),
        [this](uint32_t recno) {
            return recno != 0 && recno <= page.rows.size() && page.rows[recno - 1].BUDGETREC != 0;
        },
        readOnly);

    std::vector<CAPTIONGROUP> groups = {{"KETERANGAN", en ? "DESCRIPTION" : "KETERANGAN", "", "MU"}};
    // Each month's caption spans its debit and credit columns. For month 3 the key is SALDO03,
    // with the zero added below 10, and the group runs from the debit field to the credit field of
    // month 3.
    for (int m = 1; m <= 12; ++m)
        groups.push_back({"SALDO" + std::string(m < 10 ? "0" : "") + std::to_string(m),
                          MONTHTEXT(m, true, en ? 2 : 1) + " " + std::to_string(year), BUDGETCELLFIELD(m, false),
                          BUDGETCELLFIELD(m, true)});
    groups.push_back({"UBAH", en ? "LAST EDIT" : "TERAKHIR EDIT", "UBAH_OLEH", "JAM_UBAH"});
    for (CAPTIONGROUP& gr : groups) gr.caption = rt::upper(gr.caption);

    grid_key(*g, Qt::Key_Return, "BROWSERGONEXTCELL", [this] { BROWSERGONEXTCELL(); });
    grid_key(*g, Qt::Key_Backspace, "BROWSEREDITCELL", [g] { g->CELLEDITSTART(); });
    g->ADDKEYCOMMAND({Qt::Key_Down, Qt::NoModifier, "BROWSERCEKNEXTRECORD", [this] { return BROWSERCEKNEXTRECORD(); }});
    g->ADDKEYCOMMAND({Qt::Key_Up, Qt::NoModifier, "BROWSERCEKPREVRECORD", [this] { return BROWSERCEKPREVRECORD(); }});
    // Keeps the first four columns in view while the months scroll; SHOWROWS puts the cursor on
    // column 5, the first one after them.
    g->FREEZE(4);

    QWidget* pageWidget = qwidget();
    auto* layout = new QVBoxLayout(pageWidget);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(0);
    ODCCAPTIONBAND = new CaptionGroupBand(g, std::move(groups), pageWidget);
    layout->addWidget(ODCCAPTIONBAND);
    // The stretch of 1 gives the grid the height that the caption band leaves.
    layout->addWidget(g->qwidget(), 1);
    _DIALOGWINDOW::POSTINIT();
}

void WINBUDGETENTRITAB::SHOW(int showState) {
    _DIALOGWINDOW::SHOW(showState);
    // Moved after the base call, so a position set there does not remain.
    if (QWidget* w = qwidget()) w->move(0, 0);
}

void WINBUDGETENTRITAB::SHOWROWS() {
    // While shown_ is false SYNCROW does not redraw. Filling 300 rows thus costs one refresh at
    // the end instead of 300 redraws.
    shown_ = false;
    OBSERVER->ZAP();
    for (size_t r = 0; r < page.rows.size(); ++r) {
        // SYNCROW writes into an existing record, so the record is appended first.
        OBSERVER->APPEND();
        SYNCROW(r);
    }
    OBSERVER->GOTOP();
    shown_ = true;
    ODCBBROWSER1->REFRESH();
    if (!page.rows.empty()) {
        ODCBBROWSER1->GOTOP();
        ODCBBROWSER1->SETCURRENTCOLUMN(5);
    }
}

// Copies one row of page.rows into its server record: index 0 goes to record 1. The row index must
// be valid and the record must exist.
void WINBUDGETENTRITAB::SYNCROW(size_t row) {
    const BUDGETROW& r = page.rows[row];
    BARRAYSERVER& s = *OBSERVER;
    // Writing moves the server's position, so the old one is remembered and restored when it is
    // still within the records; otherwise storing a value would move the user's place.
    const uint32_t keep = s.RECNO();
    s.GOTO(static_cast<uint32_t>(row + 1));
    s.FIELDPUT(s.FIELDPOS("KODE"), r.KODE);
    s.FIELDPUT(s.FIELDPOS("NAMA"), r.NAMA);
    s.FIELDPUT(s.FIELDPOS("MU"), r.MU);
    for (int m = 1; m <= 12; ++m) {
        s.FIELDPUT(s.FIELDPOS(BUDGETCELLFIELD(m, false)), r.DEBET[size_t(m - 1)]);
        s.FIELDPUT(s.FIELDPOS(BUDGETCELLFIELD(m, true)), r.KREDIT[size_t(m - 1)]);
    }
    s.FIELDPUT(s.FIELDPOS("UBAH_OLEH"), rt::Decimal::from_double(r.UBAH_OLEH));
    s.FIELDPUT(s.FIELDPOS("TGL_UBAH"), r.TGL_UBAH);
    s.FIELDPUT(s.FIELDPOS("JAM_UBAH"), r.JAM_UBAH);
    s.FIELDPUT(s.FIELDPOS("PERKIR_ID"), rt::Decimal(r.PERKIR_ID));
    s.FIELDPUT(s.FIELDPOS("MUID"), rt::Decimal(r.MUID));
    s.FIELDPUT(s.FIELDPOS("BUDGETREC"), rt::Decimal(r.BUDGETREC));
    if (keep > 0 && keep <= s.LASTREC()) s.GOTO(keep);
    if (shown_) ODCBBROWSER1->REDRAW();
}

// The field name gives month and side; other fields and row numbers out of range are ignored.
// SYNCROW runs whatever the store answered, so the typed text in the server is replaced by what
// page.rows holds.
void WINBUDGETENTRITAB::STORECELL(size_t row, const std::string& field, rt::Decimal typed) {
    const std::optional<BUDGETCELL> cell = BUDGETCELLOF(field);
    if (!cell || row >= page.rows.size()) return;
    BUDGETSTORECELL(this, page.rows[row], static_cast<uint32_t>(DWDIVISI), cell->month, cell->credit, typed);
    SYNCROW(row);
}

// False when there is no current column or the record is outside the page, so callers need not
// test this first.
bool WINBUDGETENTRITAB::BROWSERISSKIPCOLUMN() const {
    const grid::Column* c = ODCBBROWSER1->GETOPENCOLUMN(ODCBBROWSER1->CURRENTCOLUMN());
    const uint32_t recno = ODCBBROWSER1->CURRENTRECNO();
    if (!c || recno == 0 || recno > page.rows.size()) return false;
    return BUDGETISSKIPCOLUMN(page.rows[recno - 1], c->field);
}

// Enter moves in one of three ways: from a skip column to the first cell of the next row, from an
// amount above zero two cells on, and otherwise one cell on. A debit of 500 in month 3 thus passes
// over the credit of month 3, while a debit of 0 stops on it.
void WINBUDGETENTRITAB::BROWSERGONEXTCELL() {
    BUDGETGRID* g = ODCBBROWSER1;
    const grid::Column* c = g->GETOPENCOLUMN(g->CURRENTCOLUMN());
    const uint32_t recno = g->CURRENTRECNO();
    if (!c || recno == 0 || recno > page.rows.size()) {
        g->SKIPTOCELL(BBROWSER::Cell::Next);
        return;
    }
    if (BROWSERISSKIPCOLUMN()) {
        // On the last row nothing moves, and the first cell is chosen only if the step down
        // succeeded.
        if (recno < page.rows.size() && g->SKIP(1)) g->SKIPTOCELL(BBROWSER::Cell::First);
        return;
    }
    // Worked out before the move, since the amount tested below is that of the cell being left.
    const std::optional<BUDGETCELL> cell = BUDGETCELLOF(c->field);
    g->SKIPTOCELL(BBROWSER::Cell::Next);
    if (cell) {
        const BUDGETROW& r = page.rows[recno - 1];
        const rt::Decimal v = cell->credit ? r.KREDIT[size_t(cell->month - 1)] : r.DEBET[size_t(cell->month - 1)];
        if (v > rt::Decimal()) g->SKIPTOCELL(BBROWSER::Cell::Next);
    }
}

// With 10 rows this gives 1 on record 9 and 0 on record 10. An empty page gives 0.
int WINBUDGETENTRITAB::BROWSERCEKNEXTRECORD() const {
    const uint32_t recno = ODCBBROWSER1->CURRENTRECNO();
    return recno >= page.rows.size() ? 0 : 1;
}

int WINBUDGETENTRITAB::BROWSERCEKPREVRECORD() const { return ODCBBROWSER1->CURRENTRECNO() <= 1 ? 0 : 1; }

// The page has no closing of its own; the request goes to the window that holds all the pages.
void WINBUDGETENTRITAB::BUTTONTUTUP() { window_->BUTTONTUTUP(); }

// ---------------------------------------------------------------- window

WINBUDGETENTRI::WINBUDGETENTRI(WINDOW* owner) : _DATAWINDOW(owner, "WinBudgetEntri") { g_budgetWindow = this; }

WINBUDGETENTRI::~WINBUDGETENTRI() {
    if (g_budgetWindow == this) g_budgetWindow = nullptr;
    // The pages go first, while the window they point to still exists and before the table area is
    // closed.
    ABUDGETENTRITAB.clear();
    // CLOSE may have closed the area already; the flag then is false and it is not closed twice.
    if (g_budgetOpened) {
        VOCLOSEAREA("O_BUDGET");
        g_budgetOpened = false;
    }
}

void WINBUDGETENTRI::INIT() {
    _DATAWINDOW::INIT();
    const bool en = kv::english();
    SIZE(dlu(0, 0, 435, 232).size());
    CAPTION(en ? "Budget Entry" : "Budget Entri");
    HYPERLABEL(::HYPERLABEL{"WINBUDGETENTRI", "", "", "301"});
    ODCINFOTEXT = new FIXEDTEXT(this, IDB_INFOTEXT, dlu(58, 2, 374, 17),
                                en ? "B U D G E T   E N T R Y" : "B U D G E T   E N T R I");
    ODCBLANKBUTTON = new FIXEDTEXT(this, IDB_BLANK, dlu(2, 22, 374, 24), "");
    OCCBUTTONHELP = new _BUTTONHELP(this, IDB_HELP, dlu(2, 2, 54, 17));
    OCCBUTTONHELP->NAMESYM("BUTTONHELP");
    OCCBUTTONTUTUP = new _BUTTONCLOSE(this, IDB_TUTUP, dlu(378, 22, 54, 24));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    ODCTABCONTROL1 = new _TABCONTROL(this, IDB_TAB, dlu(2, 49, 430, 179));
    ODCTABCONTROL1->NAMESYM("TABCONTROL1");
}

void WINBUDGETENTRI::POSTINIT() {
    LESCEXITDIRECT = true;
    // Without control data a single nameless page for division 0 is made.
    const LISTROWS divisions = dbkontro_current() ? LIST_DIVISI() : LISTROWS{{"", 0}};
    for (size_t n = 0; n < divisions.size(); ++n) {
        auto tab = make_window<WINBUDGETENTRITAB>(this, divisions[n].second);
        tab->page.name = divisions[n].first;
        // Tab names count from 1, so the first page is WINBUDGETENTRITAB1, the one selected below.
        // The tab control gets a plain pointer; ABUDGETENTRITAB owns the page.
        ODCTABCONTROL1->APPENDTAB("WINBUDGETENTRITAB" + std::to_string(n + 1), divisions[n].first, tab.get());
        ABUDGETENTRITAB.push_back(std::move(tab));
    }
    ODCTABCONTROL1->SELECTTAB("WINBUDGETENTRITAB1");
    _DATAWINDOW::POSTINIT();
}

void WINBUDGETENTRI::SHOW(int showState) {
    _DATAWINDOW::SHOW(showState);
    // Loading starts only after the window is shown, so the progress window appears over it. Each
    // call of SHOW loads the pages again.
    FILLPAGES();
}

void WINBUDGETENTRI::FILLPAGES() {
    // If either table is not open, the pages stay as they are.
    if (!kvset::area("G_PERKIR") || !kvset::area("O_BUDGET")) return;
    WaitPointer wait;
    auto progress = make_window<WINPROCESS>(this);
    progress->ODCINFO1->CAPTION("Getting data...");
    progress->SHOW();
    std::vector<BUDGETPAGE> pages = BUDGETLOAD("G_PERKIR", [&](size_t n, size_t total) {
        progress->ODCINFO2->CAPTION("Proses no. " + std::to_string(n) + " / " + std::to_string(total));
        // A percentage in whole numbers: account 45 of 180 gives 25. A total of 0 gives 0 and
        // avoids a division by zero.
        progress->ODCPROGRESSBAR->POSITION(total == 0 ? 0 : static_cast<int>(n * 100 / total));
    });
    progress->ENDDIALOG(0);
    // Loaded pages are matched to tabs by position, so both must follow the same division order.
    // The loop ends with the shorter list.
    for (size_t n = 0; n < ABUDGETENTRITAB.size() && n < pages.size(); ++n) {
        WINBUDGETENTRITAB& t = *ABUDGETENTRITAB[n];
        // The move below replaces the whole page with its name, so the tab's name is saved and put
        // back.
        const std::string name = t.page.name;
        t.page = std::move(pages[n]);
        t.page.name = name;
        t.SHOWROWS();
    }
}

void WINBUDGETENTRI::CLOSE(Event& event) {
    _DATAWINDOW::CLOSE(event);
    // The grids let go of their row servers before the table is closed; a page whose grid is gone
    // is passed over.
    for (auto& t : ABUDGETENTRITAB)
        if (t->ODCBBROWSER1) t->ODCBBROWSER1->USE(nullptr);
    if (g_budgetOpened) {
        VOCLOSEAREA("O_BUDGET");
        g_budgetOpened = false;
    }
}

// ---------------------------------------------------------------- shell

WINBUDGETENTRI* budget_window() { return g_budgetWindow; }

// An open window that is not ending is brought forward. Otherwise the right is checked first and
// the table opened next, so a refusal or a failed open ends here with no window made.
void JURNAL_BUDGET(STARTSHELLWINDOW& shell) {
    if (g_budgetWindow && !g_budgetWindow->ENDWINDOW()) {
        g_budgetWindow->SHOWFORCE();
        return;
    }
    if (!USERHASRIGHT(&shell, 17, true)) return;
    if (!kvset::area("O_BUDGET")) {
        if (!VOOPEN2("G_BUDGET.DU2", "O_BUDGET", {}, kvset::tables_folder(), true, false)) return;
        // Noted only after a successful open, which makes CLOSE or the destructor responsible for
        // closing the area.
        g_budgetOpened = true;
    }
    auto w = make_window<WINBUDGETENTRI>(&shell);
    w->SHOW();
    // Hands over ownership, so the window outlives this function.
    keep_until_closed(std::move(w));
}
