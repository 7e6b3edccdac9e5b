/*
 * Shows and edits the month-end inventory values of accounts in one grid, a row per account and a
 * column per month. The shell command opens the table area O_PERINV and then the window; SHOW
 * fills ROWS from the tables and copies it into OBSERVER, the record set the grid reads. Record n
 * of OBSERVER always stands for ROWS[n - 1], and the cell, store and last-edit code relies on that
 * match. An edit runs from CELLEDIT through STORECELL, which stores the amount and copies the row
 * back to the grid by SYNCROW.
 */
#include "ledger/ledger/winsaldopersediaan.h"

#include <QTableView>
#include <map>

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
#include "gui/button/styledtext.h"
#include "gui/grid/grid_columns.h"
#include "ledger/accounts/amount_cells.h"
#include "ledger/ledger/caption_band.h"
#include "ledger/ledger/winbudgetentri.h"
#include "platform/gui/waitpointer.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/names.h"

namespace {

enum { IDP_INFOTEXT = 100, IDP_PERIOD, IDP_HELP, IDP_TUTUP, IDP_GRID };

WINSALDOPERSEDIAAN* g_perinvWindow = nullptr;
// True while O_PERINV is open because JURNAL_SALDOPERSEDIAAN opened it. An area that was already
// open leaves this false, and closing the window then leaves that area open.
bool g_perinvOpened = false;

const char* const kPinvPicture = "99,999,999,999,999.9999";

std::string pinv_field(int month) { return MONTHFIELD(PERINVTABLE(), month); }

// Turns a month field name into its number and gives 0 for every other column: "S_AKH_07" yields 0
// * 10 + 7 = 7, while "S_AKH_13" and "KODE" yield 0. CELLEDIT uses the 0 to pass over cells that
// hold no month amount.
int pinv_month_of(const std::string& field) {
    const std::string f = rt::upper(field);
    if (f.rfind("S_AKH_", 0) != 0 || f.size() != 8) return 0;
    const int m = (f[6] - '0') * 10 + (f[7] - '0');
    return m >= 1 && m <= 12 ? m : 0;
}

}  // namespace

// ---------------------------------------------------------------- grid

PERINVGRID::PERINVGRID(WINSALDOPERSEDIAAN* owner, int id, const QRect& geometry)
    : _BBROWSER(owner, id, geometry), window_(owner) {}

bool PERINVGRID::CELLEDIT(int mode) {
    WINSALDOPERSEDIAAN& w = *window_;
    const grid::Column* c = GETOPENCOLUMN(EDITCOLUMN());
    const int month = c ? pinv_month_of(c->field) : 0;
    const uint32_t recno = EDITRECNO();
    // Past this check recno - 1 is a valid index into ROWS; the modes below index without testing
    // again.
    if (month == 0 || recno == 0 || recno > w.ROWS.size()) return true;
    switch (mode) {
    case 2:
        // The row's own currency decides the editor's picture, which needs the currency area;
        // without it the editor keeps the picture it has.
        if (EDITOR() && kvset::area("G_MAUANG"))
            EDITOR()->set_picture(MU_PICTUREEX(w.ROWS[recno - 1].MUID, EDITOR()->picture()));
        return true;
    case 3: {
        // The typed amount is judged while still in the editor, so a refused one never reaches
        // STORECELL from here. With no editor there is nothing to judge and the answer is true.
        const std::string problem = EDITOR() ? PERINVCELLPROBLEM(grid::num(EDITOR()->value())) : std::string();
        if (!problem.empty()) {
            BOXERROR(&w, problem);
            return false;
        }
        return true;
    }
    case 7:
        // Here the amount comes from the record in OBSERVER, not from the editor, so it must
        // already have been written there.
        w.STORECELL(recno - 1, month, grid::num(w.OBSERVER->value_at(recno, w.OBSERVER->FIELDPOS(c->field))));
        return true;
    default:
        return true;
    }
}

bool PERINVGRID::BROWSERGONEXTCELL() {
    window_->BROWSERGONEXTCELL();
    return true;
}

// ---------------------------------------------------------------- window

WINSALDOPERSEDIAAN::WINSALDOPERSEDIAAN(WINDOW* owner) : _DATAWINDOW(owner, "WinSaldoPersediaan") {
    g_perinvWindow = this;
}

WINSALDOPERSEDIAAN::~WINSALDOPERSEDIAAN() {
    // A newer window may have taken the pointer in its constructor; it is cleared only if it still
    // names this one.
    if (g_perinvWindow == this) g_perinvWindow = nullptr;
    // Deleted in the destructor body, hence before the member OBSERVER, whose records the grid
    // reads, is destroyed.
    delete ODCBBROWSER1;
    ODCBBROWSER1 = nullptr;
    if (g_perinvOpened) {
        VOCLOSEAREA("O_PERINV");
        g_perinvOpened = false;
    }
}

void WINSALDOPERSEDIAAN::INIT() {
    _DATAWINDOW::INIT();
    const bool en = kv::english();
    SIZE(dlu(0, 0, 520, 232).size());
    CAPTION(en ? "Inventories Value" : "Saldo Persediaan");
    HYPERLABEL(::HYPERLABEL{"WINSALDOPERSEDIAAN", "", "", "303"});
    ODCINFOTEXT = new FIXEDTEXT(this, IDP_INFOTEXT, dlu(58, 2, 459, 17),
                                en ? "I N V E N T O R I E S   V A L U E" : "S A L D O   P E R S E D I A A N");
    ODCBLANKBUTTON = new FTBULANTAHUNTEXT(this, IDP_PERIOD, dlu(2, 22, 459, 24));
    OCCBUTTONHELP = new _BUTTONHELP(this, IDP_HELP, dlu(2, 2, 54, 17));
    OCCBUTTONHELP->NAMESYM("BUTTONHELP");
    OCCBUTTONTUTUP = new _BUTTONCLOSE(this, IDP_TUTUP, dlu(464, 22, 53, 24));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    // the caption groups take the top of the grid's place
    ODCBBROWSER1 = new PERINVGRID(this, IDP_GRID, dlu(2, 59, 515, 169));
    ADDMETHOD("BROWSERGONEXTCELL", [this] { BROWSERGONEXTCELL(); });
}

void WINSALDOPERSEDIAAN::POSTINIT() {
    LESCEXITDIRECT = true;
    const bool en = kv::english();
    const bool haveCurrencies = kvset::area("G_MAUANG") != nullptr;
    const DBKONTRO* k = dbkontro_current();
    // Without settings, or with a month outside 1 to 12, January counts as the active month.
    active_ = k && k->WAKTIFBULAN >= 1 && k->WAKTIFBULAN <= 12 ? k->WAKTIFBULAN : 1;
    months_ = PERINVMONTHORDER(active_);
    // The division column appears only when the list has at least two entries. It shifts later
    // columns by one, so FREEZE here and SETCURRENTCOLUMN in LOADROWS both depend on this flag.
    divisions_ = k && LIST_DIVISI().size() >= 2;
    std::vector<grid::FieldInfo> fields = {
        {"DIVISI_ID", 'N', 3, 0}, {"KODE", 'C', 6, 0}, {"NAMA", 'C', 50, 0}, {"MU", 'C', 3, 0}};
    // All twelve month fields exist in calendar order; months_ governs only the order of the
    // columns.
    for (int m = 1; m <= 12; ++m) fields.push_back({pinv_field(m), 'N', 19, 4});
    for (const grid::FieldInfo& f : std::vector<grid::FieldInfo>{{"UBAH_OLEH", 'N', 3, 0},
                                                                 {"TGL_UBAH", 'D', 8, 0},
                                                                 {"JAM_UBAH", 'C', 8, 0},
                                                                 {"PERKIR_ID", 'N', 6, 0},
                                                                 {"MUID", 'N', 2, 0},
                                                                 {"RECORD", 'N', 14, 0}})
        fields.push_back(f);
    OBSERVER = std::make_unique<BARRAYSERVER>(std::move(fields));
    PERINVGRID* g = ODCBBROWSER1;
    g->USE(OBSERVER.get());
    g->EDITABLE(!(k && k->LPROTECT));
    g->ROWHEIGHT(20);
    const QColor readOnly(185, 185, 255);
    int pos = 1;
    g->NEWCOLUMNAUTONO(pos++, 40);
    if (divisions_) {
        std::map<long long, std::string> names;
        for (const auto& [name, id] : LIST_DIVISI()) names[id] = name;
        grid::Column* d = shade_column(g->NEWCOLUMNFIELD(en ? "DIVISION" : "DIVISI", "DIVISI_ID", 1, 80, pos++, {},
                                                         false, {}, std::nullopt, false),
                                       readOnly);
        // The names are captured by value because the display function outlives the local map. An
        // id missing from the list shows as "###".
        d->display = [names](grid::GridServer& s, uint32_t recno) -> std::string {
            const long long id = grid::num(s.RECVALUE(recno, s.FIELDPOS("DIVISI_ID"))).to_double();
            auto it = names.find(id);
            return it == names.end() ? std::string("###") : it->second;
        };
    }
    pos = add_account_columns(*g, pos, en, readOnly);
    for (int m : months_) {
        const std::string field = pinv_field(m);
        grid::Column* c = g->NEWCOLUMNFIELD(rt::upper(MONTHTEXT(m, true, en ? 2 : 1)), field, 2, 140, pos++, {},
                                            m == active_, kPinvPicture, std::nullopt, m == active_);
        // With currencies at hand each amount is displayed by the currency in its row's MUID, so
        // one column can mix formats; otherwise the fixed picture applies.
        if (haveCurrencies) c->display = CBNILAI(*OBSERVER, "MUID", field, kPinvPicture).display();
    }
    pos = add_last_edit_named_columns(
        *g, pos, en, grid_user_names(true),
        [this](uint32_t recno) { return recno != 0 && recno <= ROWS.size() && ROWS[recno - 1].RECORD != 0; }, readOnly);
    grid_key(*g, Qt::Key_Return, "BROWSERGONEXTCELL", [this] { BROWSERGONEXTCELL(); });
    grid_key(*g, Qt::Key_Backspace, "BROWSEREDITCELL", [g] { g->CELLEDITSTART(); });
    g->FREEZE(divisions_ ? 5 : 4);
    // The middle group runs from the first to the last month column as ordered in months_, which
    // need not be January and December.
    std::vector<CAPTIONGROUP> groups = {
        {"KETERANGAN", en ? "DESCRIPTION" : "KETERANGAN", "", "MU"},
        {"SALDO", en ? "END-BALANCE OF INVENTORIES" : "SALDO AKHIR PERSEDIAAN", pinv_field(months_.front()),
         pinv_field(months_.back())},
        {"UBAH", en ? "LAST EDIT" : "TERAKHIR EDIT", "UBAH_OLEH", "JAM_UBAH"}};
    QWidget* gw = g->qwidget();
    ODCCAPTIONBAND = new CaptionGroupBand(g, std::move(groups), gw->parentWidget());
    // The band sits directly on the grid's top edge. INIT leaves the room for it: the controls
    // above end at 22 + 24 = 46 dialog units and the grid starts at 59.
    ODCCAPTIONBAND->setGeometry(gw->x(), gw->y() - ODCCAPTIONBAND->height(), gw->width(), ODCCAPTIONBAND->height());
    ODCCAPTIONBAND->show();
    _DATAWINDOW::POSTINIT();
    g->SETFOCUS();
}

void WINSALDOPERSEDIAAN::SHOW(int showState) {
    _DATAWINDOW::SHOW(showState);
    LOADROWS();
}

// Rebuilds ROWS and the grid records from the tables, on each SHOW. If either area is closed it
// returns early and keeps what was there.
void WINSALDOPERSEDIAAN::LOADROWS() {
    if (!kvset::area("G_PERKIR") || !kvset::area("O_PERINV")) return;
    WaitPointer wait;
    auto progress = make_window<WINPROCESS>(this);
    progress->ODCINFO1->CAPTION("Getting data...");
    progress->SHOW();
    ROWS = PERINVLOAD("G_PERKIR", [&](size_t n, size_t total) {
        progress->ODCINFO2->CAPTION("Proses no. " + std::to_string(n) + " / " + std::to_string(total));
        // Percentage done, for example 50 of 200 gives 25; a total of zero would otherwise divide
        // by zero.
        progress->ODCPROGRESSBAR->POSITION(total == 0 ? 0 : static_cast<int>(n * 100 / total));
    });
    progress->ENDDIALOG(0);
    // While this is false SYNCROW skips its redraw, so filling the grid does not repaint once per
    // row.
    shown_ = false;
    OBSERVER->ZAP();
    for (size_t r = 0; r < ROWS.size(); ++r) {
        OBSERVER->APPEND();
        SYNCROW(r);
    }
    OBSERVER->GOTOP();
    shown_ = true;
    ODCBBROWSER1->REFRESH();
    if (!ROWS.empty()) {
        ODCBBROWSER1->GOTOP();
        ODCBBROWSER1->SETCURRENTCOLUMN(divisions_ ? 6 : 5);
    }
}

// Copies ROWS[row] over its record. The caller must pass a valid row whose record already exists,
// since neither is checked here.
void WINSALDOPERSEDIAAN::SYNCROW(size_t row) {
    const PERINVROW& r = ROWS[row];
    BARRAYSERVER& s = *OBSERVER;
    // Writing fields moves the record set's position, so it is remembered and restored below,
    // unless it was 0 or beyond the last record.
    const uint32_t keep = s.RECNO();
    s.GOTO(static_cast<uint32_t>(row + 1));
    s.FIELDPUT(s.FIELDPOS("DIVISI_ID"), rt::Decimal(r.DIVISI_ID));
    s.FIELDPUT(s.FIELDPOS("KODE"), r.KODE);
    s.FIELDPUT(s.FIELDPOS("NAMA"), r.NAMA);
    s.FIELDPUT(s.FIELDPOS("MU"), r.MU);
    // Months count from 1 and the array from 0: December is element 11.
    for (int m = 1; m <= 12; ++m) s.FIELDPUT(s.FIELDPOS(pinv_field(m)), r.S_AKH[size_t(m - 1)]);
    s.FIELDPUT(s.FIELDPOS("UBAH_OLEH"), rt::Decimal::from_double(r.UBAH_OLEH));
    s.FIELDPUT(s.FIELDPOS("TGL_UBAH"), r.TGL_UBAH);
    s.FIELDPUT(s.FIELDPOS("JAM_UBAH"), r.JAM_UBAH);
    s.FIELDPUT(s.FIELDPOS("PERKIR_ID"), rt::Decimal(r.PERKIR_ID));
    s.FIELDPUT(s.FIELDPOS("MUID"), rt::Decimal(r.MUID));
    s.FIELDPUT(s.FIELDPOS("RECORD"), rt::Decimal(r.RECORD));
    if (keep > 0 && keep <= s.LASTREC()) s.GOTO(keep);
    if (shown_) ODCBBROWSER1->REDRAW();
}

void WINSALDOPERSEDIAAN::STORECELL(size_t row, int month, rt::Decimal typed) {
    if (row >= ROWS.size()) return;
    PERINVSTORECELL(this, ROWS[row], month, typed);
    // Copies the whole row, not just the month, so anything else the store changed in it shows
    // too.
    SYNCROW(row);
}

void WINSALDOPERSEDIAAN::BROWSERGONEXTCELL() {
    PERINVGRID* g = ODCBBROWSER1;
    const uint32_t recno = g->CURRENTRECNO();
    // On the last row nothing moves: with 10 rows, record 10 stops here.
    if (recno == 0 || recno >= ROWS.size()) return;
    if (g->SKIP(1)) g->SKIPTOCELL(BBROWSER::Cell::First);
}

void WINSALDOPERSEDIAAN::CLOSE(Event& event) {
    _DATAWINDOW::CLOSE(event);
    // The grid lets go of its record set on closing, although both objects live on until the
    // destructor.
    if (ODCBBROWSER1) ODCBBROWSER1->USE(nullptr);
    if (g_perinvOpened) {
        VOCLOSEAREA("O_PERINV");
        g_perinvOpened = false;
    }
}

// ---------------------------------------------------------------- shell

WINSALDOPERSEDIAAN* inventory_window() { return g_perinvWindow; }

void JURNAL_SALDOPERSEDIAAN(STARTSHELLWINDOW& shell) {
    // A window that is still open is brought forward and no second one is made; one that has
    // already ended does not block a new one.
    if (g_perinvWindow && !g_perinvWindow->ENDWINDOW()) {
        g_perinvWindow->SHOWFORCE();
        return;
    }
    if (!USERHASRIGHT(&shell, 19, true)) return;
    WorkArea* perkir = kvset::area("G_PERKIR");
    if (!perkir || kvset::key_count(*perkir, "NAMA_MU_PS") == 0) {
        BOXERROR(&shell, kv::english() ? "You does not have any Inventory Chart Of Accounts !"
                                       : "Anda belum punya perkiraan golongan Persediaan !");
        return;
    }
    // The area must be open before the window shows, because LOADROWS gives no rows without it. If
    // opening fails, no window is made.
    if (!kvset::area("O_PERINV")) {
        if (!VOOPEN2("G_PERINV.DU2", "O_PERINV", {}, kvset::tables_folder(), true, false)) return;
        g_perinvOpened = true;
    }
    auto w = make_window<WINSALDOPERSEDIAAN>(&shell);
    w->SHOW();
    // Ownership is handed over here; otherwise the window would be destroyed when this function
    // returns.
    keep_until_closed(std::move(w));
}

void balances_register() {
    SHELLCOMMANDREGISTER("JURNAL_BUDGET", [](STARTSHELLWINDOW& s) { JURNAL_BUDGET(s); });
    SHELLCOMMANDREGISTER("JURNAL_SALDOPERSEDIAAN", [](STARTSHELLWINDOW& s) { JURNAL_SALDOPERSEDIAAN(s); });
}
