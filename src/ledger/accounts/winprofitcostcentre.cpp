/*
 * Shows the centre table in an editable grid and passes each append, cell write and deletion to
 * the centre rules. The grid's CELLEDIT puts typed text to the window's VALIDASI methods, while
 * the server's FIELDPUT sends writes of the code and the two names through PCOCTRSAVECELL.
 * POSTINIT has to give the server its OWNER before the grid uses it, because the rules are called
 * with that window. One pointer, g_centres, tells the shell command whether a window is already
 * running.
 */
#include "ledger/accounts/winprofitcostcentre.h"


#include "shell/shellcommands.h"
#include "shell/shellwindow.h"
#include "db/access/usernames.h"
#include "db/access/workareas.h"
#include "db/settings/settings_tables.h"
#include "gui/button/presets.h"
#include "gui/grid/grid_columns.h"
#include "gui/window/single_window.h"
#include "db/settings/rights_check.h"
#include "platform/runtime/text_case.h"
#include "util/datafiles.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace {

enum { IDC_INFOTEXT = 100, IDC_BLANKBUTTON, IDC_BUTTONHELP, IDC_TAMBAH, IDC_HAPUS, IDC_TUTUP, IDC_GRID };

// Set by the constructor and cleared by the destructor only while it still points at that same
// window, so a late destruction cannot wipe out a newer window's entry.
WINPROFITCOSTCENTRE* g_centres = nullptr;

}  // namespace

// ---------------------------------------------------------------- server

bool BDBSERVERPCCENTRE::APPEND() {
    // The base append is handed over as a callback, so the rules decide when the record is added.
    // The qualified call matters: a plain APPEND() in the lambda would come back to this override.
    return PCOCTRAPPEND(OWNER, table(), [this] { return _BDBSERVER::APPEND(); });
}

// A ruled write passes through here twice. The first call finds inner_ false and hands the value
// to PCOCTRSAVECELL; the rule's callback then calls the base directly, and any FIELDPUT on this
// server meanwhile sees inner_ true and skips the rules instead of nesting them. The callback
// stores the text the rule passes back, not the value that came in. The outcome stays in last_,
// and only SAVED answers true.
bool BDBSERVERPCCENTRE::FIELDPUT(int pos, const grid::Value& value) {
    if (inner_) return _BDBSERVER::FIELDPUT(pos, value);
    const std::string field = FIELDINFO(pos).name;
    if (field != "KODE" && field != "NAMA" && field != "NAMA_ENG") return _BDBSERVER::FIELDPUT(pos, value);
    inner_ = true;
    last_ = PCOCTRSAVECELL(OWNER, table(), RECNO(), field, grid::str(value),
                           [this, pos](const std::string&, const std::string& v) {
                               return _BDBSERVER::FIELDPUT(pos, grid::Value(v));
                           });
    inner_ = false;
    return last_ == PCOCTRSAVE::SAVED;
}

// ---------------------------------------------------------------- grid

PCOCTRGRID::PCOCTRGRID(WINPROFITCOSTCENTRE* owner, int id, const QRect& geometry)
    : _BBROWSER(owner, id, geometry), window_(owner) {}

// Only a refused check in mode 3 answers false; a missing column and all other modes answer true.
bool PCOCTRGRID::CELLEDIT(int mode) {
    const grid::Column* c = GETOPENCOLUMN(EDITCOLUMN());
    if (!c) return true;
    // The code editor is limited to the column's length, or to 5 characters when the column gives
    // no positive length.
    if (mode == 2) {
        // Codes are typed in capitals.
        if (c->field == "KODE") edit_in_capitals(EDITOR(), c->len > 0 ? c->len : 5);
        return true;
    }
    if (mode == 3 && EDITOR()) {
        // The checks count the edited row as its own.
        if (EDITRECNO() && SERVER()->RECNO() != EDITRECNO()) SERVER()->GOTO(EDITRECNO());
        const std::string text = grid::str(EDITOR()->value());
        if (c->field == "KODE") return window_->VALIDASIKODE(text);
        if (c->field == "NAMA") return window_->VALIDASINAMA(text);
        if (c->field == "NAMA_ENG") return window_->VALIDASINAMAENG(text);
        return true;
    }
    if (mode == 7) show_stored_row(*this);
    return true;
}

bool PCOCTRGRID::BROWSERGONEXTCELL() { return window_->BROWSERGONEXTCELL(); }

// ---------------------------------------------------------------- window

WINPROFITCOSTCENTRE::WINPROFITCOSTCENTRE(WINDOW* owner, std::unique_ptr<BDBSERVERPCCENTRE> server)
    : _DATAWINDOW(owner, "WINPROFITCOSTCENTRE"), OBSERVER(std::move(server)) {
    g_centres = this;
}

WINPROFITCOSTCENTRE::~WINPROFITCOSTCENTRE() {
    if (g_centres == this) g_centres = nullptr;
}

void WINPROFITCOSTCENTRE::INIT() {
    _DATAWINDOW::INIT();
    // As wide as its own controls: the grid and the button row end 6 units from the edge.
    SIZE(dlu(0, 0, 520, 274).size());
    CAPTION("Profit / Cost Centre");
    ODCINFOTEXT = new FIXEDTEXT(this, IDC_INFOTEXT, dlu(6, 4, 300, 12), "P R O F I T   /   C O S T   C E N T R E");
    ODCBLANKBUTTON = new FIXEDTEXT(this, IDC_BLANKBUTTON, dlu(6, 236, 260, 16));
    OCCBUTTONHELP = new _BUTTONHELP(this, IDC_BUTTONHELP, dlu(270, 236, 56, 16));
    OCCBUTTONHELP->NAMESYM("BUTTONHELP");
    OCCBROWSERTAMBAH = new _BUTTONNEW(this, IDC_TAMBAH, dlu(330, 236, 56, 16));
    OCCBROWSERTAMBAH->NAMESYM("BROWSERTAMBAH");
    OCCBROWSERHAPUS = new _BUTTONDELETE(this, IDC_HAPUS, dlu(390, 236, 56, 16));
    OCCBROWSERHAPUS->NAMESYM("BROWSERHAPUS");
    OCCBUTTONTUTUP = new _BUTTONCLOSE(this, IDC_TUTUP, dlu(458, 236, 56, 16));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    ODCBBROWSER1 = new PCOCTRGRID(this, IDC_GRID, dlu(6, 20, 508, 210));
    // These names repeat the NAMESYM of the add and delete buttons, so keep each pair alike.
    ADDMETHOD("BROWSERTAMBAH", [this] { BROWSERTAMBAH(); });
    ADDMETHOD("BROWSERHAPUS", [this] { BROWSERHAPUS(); });
}

void WINPROFITCOSTCENTRE::POSTINIT() {
    const bool en = kv::english();
    if (OBSERVER) {
        // OWNER comes first because APPEND and FIELDPUT pass it on to the rules. GOTOP follows
        // SETORDER so that the server starts on the first row of the ID order.
        OBSERVER->OWNER = this;
        OBSERVER->table().SETORDER("ID");
        OBSERVER->GOTOP();
    }
    PCOCTRGRID* g = ODCBBROWSER1;
    list_grid_menus(*g, std::make_unique<BROWSERTAMBAHHAPUSMENU1>());
    g->EDITABLE(true);
    g->USE(OBSERVER.get());
    g->NEWCOLUMNAUTONO(1, 40);
    g->NEWCOLUMNFIELD(en ? "CODE" : "KODE", "KODE", 1, 50, 2, {}, true);
    // The name in the current language takes the first of the two name columns. Caption and field
    // switch together: the ENGLISH caption stands over NAMA_ENG in both languages.
    g->NEWCOLUMNFIELD(en ? "ENGLISH" : "INDONESIA", en ? "NAMA_ENG" : "NAMA", 1, 200, 3, {}, true);
    g->NEWCOLUMNFIELD(en ? "INDONESIAN" : "ENGLISH", en ? "NAMA" : "NAMA_ENG", 1, 200, 4, {}, true);
    add_entry_edit_columns(*g, 5, en);
    grid_key(*g, Qt::Key_Insert, "BROWSERTAMBAH", [this] { BROWSERTAMBAH(); });
    grid_key(*g, Qt::Key_Delete, "BROWSERHAPUS", [this] { BROWSERHAPUS(); });
    grid_key(*g, Qt::Key_Return, "BROWSERGONEXTCELL", [this] { BROWSERGONEXTCELL(); });
    // Down is registered directly because its handler must return the 1 or 0 that lets the grid
    // move or holds it; the handlers given to grid_key above return nothing.
    g->ADDKEYCOMMAND({Qt::Key_Down, Qt::NoModifier, "BROWSERCEKNEXTRECORD", [this] { return BROWSERCEKNEXTRECORD(); }});
    g->REFRESH();
    _DATAWINDOW::POSTINIT();
    g->SETFOCUS();
    CHECKSTATE();
}

void WINPROFITCOSTCENTRE::CLOSE(Event& event) {
    _DATAWINDOW::CLOSE(event);
    if (OBSERVER) OBSERVER->COMMIT();
}

// Grid and server must agree on the record. With the server on record 7 and the grid on 5 the
// answer is 0, and so it is for an empty table or at end of file; callers take 0 as no row to act
// on.
uint32_t WINPROFITCOSTCENTRE::current_row() const {
    if (!OBSERVER || OBSERVER->LASTREC() == 0 || OBSERVER->EOF_()) return 0;
    const uint32_t recno = OBSERVER->RECNO();
    return ODCBBROWSER1 && ODCBBROWSER1->CURRENTRECNO() == recno ? recno : 0;
}

// Having no row to judge counts as complete, so an empty table does not hold back its first
// append.
bool WINPROFITCOSTCENTRE::ISVALIDRECORD() const {
    if (!OBSERVER || OBSERVER->EOF_()) return true;
    return PCOCTRROWCOMPLETE(OBSERVER->table().ALIAS(), OBSERVER->RECNO());
}

void WINPROFITCOSTCENTRE::CHECKSTATE() {
    if (!OCCBROWSERHAPUS) return;
    current_row() ? OCCBROWSERHAPUS->ENABLE() : OCCBROWSERHAPUS->DISABLE();
}

// ISVALIDRECORD goes along as the test for the row being left. CHECKSTATE follows a successful
// append because the first row of an empty table gives the delete button something to work on.
void WINPROFITCOSTCENTRE::BROWSERTAMBAH() {
    if (!OBSERVER) return;
    if (grid_append_row(*ODCBBROWSER1, *OBSERVER, [this] { return ISVALIDRECORD(); })) CHECKSTATE();
}

// The record number is taken before the question and the rules run. If the rules refuse, the
// server is put back on that record, so that it matches the grid again as current_row requires;
// the grid is brought up to date only after a real deletion.
void WINPROFITCOSTCENTRE::BROWSERHAPUS() {
    const uint32_t recno = current_row();
    if (!recno) return;
    if (!ask_delete_row(this)) return;
    if (!PCOCTRHAPUS(this, OBSERVER->table(), recno)) {
        OBSERVER->GOTO(recno);
        return;
    }
    grid_rows_after_deletion(*ODCBBROWSER1, *OBSERVER);
    CHECKSTATE();
}

bool WINPROFITCOSTCENTRE::BROWSERGONEXTCELL() {
    PCOCTRGRID* g = ODCBBROWSER1;
    return g->SKIPTOCELL(BBROWSER::Cell::Next);
}

int WINPROFITCOSTCENTRE::BROWSERCEKNEXTRECORD() { return ISVALIDRECORD() ? 1 : 0; }

// An empty problem text means the code is accepted. The current record number goes along so that
// the row is not compared with itself, which is why CELLEDIT first moves the server to the edited
// row.
bool WINPROFITCOSTCENTRE::VALIDASIKODE(const std::string& typed) {
    const std::string p = PCOCTRKODEPROBLEM(OBSERVER->table().ALIAS(), typed, OBSERVER->RECNO());
    if (p.empty()) return true;
    BOXERROR(this, p);
    return false;
}

bool WINPROFITCOSTCENTRE::VALIDASINAMA(const std::string& typed) {
    const std::string p = PCOCTRNAMAPROBLEM(OBSERVER->table().ALIAS(), "NAMA", typed, OBSERVER->RECNO());
    if (p.empty()) return true;
    BOXERROR(this, p);
    return false;
}

bool WINPROFITCOSTCENTRE::VALIDASINAMAENG(const std::string& typed) {
    const std::string p = PCOCTRNAMAPROBLEM(OBSERVER->table().ALIAS(), "NAMA_ENG", typed, OBSERVER->RECNO());
    if (p.empty()) return true;
    BOXERROR(this, p);
    return false;
}

// ---------------------------------------------------------------- shell

WINPROFITCOSTCENTRE* PROFITCOSTCENTREWINDOW() { return g_centres && !g_centres->ENDWINDOW() ? g_centres : nullptr; }

// A window that is already ending counts as not running, since PROFITCOSTCENTREWINDOW tests
// ENDWINDOW.
void SISTEMSETUP_PROFITCOSTCENTRE(STARTSHELLWINDOW& shell) {
    open_list_window<WINPROFITCOSTCENTRE, BDBSERVERPCCENTRE>(shell, 12, PROFITCOSTCENTREWINDOW(), "G_PCOCTR.DU2");
}

void pcoctr_register() {
    SHELLCOMMANDREGISTER("SISTEMSETUP_PROFITCOSTCENTRE",
                         [](STARTSHELLWINDOW& s) { SISTEMSETUP_PROFITCOSTCENTRE(s); });
}
