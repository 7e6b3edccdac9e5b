/*
 * Shows and edits the leave, sickness and permission rows of one employee in a grid.
 * KARYAWANINFOOPEN opens the table, notes the employee from the list's current row and gives the
 * server to the dialog, which owns it from then on. Cell edits pass through KARINFGRID::CELLEDIT
 * to the dialog's VALIDASI methods, while ISVALIDRECORD judges the whole row before another is
 * added or the cursor moves down. Grid and server each have a current row, and much of the code
 * keeps the two together.
 */
#include "payroll/winkaryawaninfo.h"

#include "db/access/usernames.h"
#include "db/settings/dbkontro.h"
#include "db/settings/settings_tables.h"
#include "gui/button/fixedtext.h"
#include "gui/button/presets.h"
#include "gui/button/pushbutton.h"
#include "gui/window/protect.h"
#include "gui/grid/grid_columns.h"
#include "gui/window/single_window.h"
#include "payroll/winkaryawan.h"
#include "platform/runtime/text_case.h"
#include "util/datafiles.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace {

enum : int { IDI_INFO = 100, IDI_BLANK, IDI_HELP, IDI_SETUP, IDI_CETAK, IDI_TAMBAH, IDI_HAPUS, IDI_TUTUP, IDI_GRID };

std::string ki_say(const char* id, const char* en) { return kv::english() ? en : id; }

}  // namespace

// ---------------------------------------------------------------- grid

KARINFGRID::KARINFGRID(WINKARYAWANINFO* owner, int id, const QRect& geometry)
    : _BBROWSER(owner, id, geometry), window_(owner) {}

// Called by the grid at several stages of a cell edit, told apart by mode. Two are handled: in
// mode 3 the editor's value is checked, and false refuses it; in mode 7 the rows are read again.
// Other modes and columns without a rule return true.
bool KARINFGRID::CELLEDIT(int mode) {
    const grid::Column* c = GETOPENCOLUMN(EDITCOLUMN());
    if (!c) return true;
    if (mode == 3 && EDITOR()) {
        // The server may have moved since the edit began. It is put back on the edited row because
        // VALIDASITANGGAL2 compares the new value with the From date of the server's current row.
        if (EDITRECNO() && SERVER()->RECNO() != EDITRECNO()) SERVER()->GOTO(EDITRECNO());
        const grid::Value v = EDITOR()->value();
        if (c->field == "TANGGAL_1") return window_->VALIDASITANGGAL1(grid::date(v));
        if (c->field == "TANGGAL_2") return window_->VALIDASITANGGAL2(grid::date(v));
        if (c->field == "CATATAN") return window_->VALIDASICATATAN(grid::str(v));
        return true;
    }
    if (mode == 7) {
        // Stored, or refused because another workstation holds the row: either way
        // the grid shows the table as it is now, the balances found again.
        const uint32_t recno = EDITRECNO();
        // Reading the rows again can lose the position, so the record number noted before is used
        // to return to the edited row.
        if (auto* s = dynamic_cast<BDBKARINF*>(SERVER())) {
            s->REFRESHROWS();
            s->GOTO(recno);
        }
        REFRESH();
    }
    return true;
}

// ---------------------------------------------------------------- dialog

WINKARYAWANINFO::WINKARYAWANINFO(WINDOW* owner, std::unique_ptr<BDBKARINF> server)
    : _DIALOGWINDOW(owner, "WinKaryawanInfo", true), OBSERVER(std::move(server)) {}

WINKARYAWANINFO::~WINKARYAWANINFO() = default;

void WINKARYAWANINFO::INIT() {
    _DIALOGWINDOW::INIT();
    const bool en = kv::english();
    SIZE(dlu(0, 0, 448, 215).size());
    CAPTION(en ? "Employee Take Annual Leave/MC/Unpaid Leave/etc." : "Karyawan Cuti/Sakit/Izin/dsbnya");
    ODCINFO = new FIXEDTEXT(this, IDI_INFO, dlu(58, 2, 387, 17),
                            en ? "EMPLOYEE TAKE ANNUAL LEAVE/MC/UNPAID LEAVE/ETC." : "KARYAWAN CUTI/SAKIT/IZIN/DSBNYA");
    ODCBLANKBUTTON = new FIXEDTEXT(this, IDI_BLANK, dlu(114, 22, 163, 24));
    OCCBUTTONHELP = new _BUTTONHELP(this, IDI_HELP, dlu(2, 2, 54, 17));
    OCCBUTTONSETUP = new _PUSHBUTTON(this, IDI_SETUP, dlu(2, 22, 54, 24), "Cetak Set&up");
    OCCBUTTONSETUP->NAMESYM("BUTTONSETUP");
    OCCBUTTONCETAK = new _PUSHBUTTON(this, IDI_CETAK, dlu(58, 22, 54, 24), "&Cetak");
    OCCBUTTONCETAK->NAMESYM("BUTTONCETAK");
    OCCBROWSERTAMBAH = new _BUTTONNEW(this, IDI_TAMBAH, dlu(280, 22, 53, 24));
    OCCBROWSERTAMBAH->NAMESYM("BROWSERTAMBAH");
    OCCBROWSERHAPUS = new _BUTTONDELETE(this, IDI_HAPUS, dlu(336, 22, 53, 24));
    OCCBROWSERHAPUS->NAMESYM("BROWSERHAPUS");
    OCCBUTTONTUTUP = new _BUTTONCLOSE(this, IDI_TUTUP, dlu(392, 22, 53, 24));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    ODCBBROWSER1 = new KARINFGRID(this, IDI_GRID, dlu(2, 49, 443, 162));
    ADDMETHOD("BROWSERTAMBAH", [this] { BROWSERTAMBAH(); });
    ADDMETHOD("BROWSERHAPUS", [this] { BROWSERHAPUS(); });
    ADDMETHOD("BUTTONCETAK", [this] { BUTTONCETAK(); });
    ADDMETHOD("BUTTONSETUP", [this] { BUTTONSETUP(); });
}

// Order matters: the server is limited to its employee before the grid starts to use it, the
// columns follow, and CHECKSTATE comes last because it compares the grid's current row with the
// server's.
void WINKARYAWANINFO::POSTINIT() {
    const bool en = kv::english();
    OBSERVER->OWNER = this;
    OBSERVER->SETEMPLOYEE(OBSERVER->DWKARYAWID);
    ODCBLANKBUTTON->CAPTION(rt::alltrim(OBSERVER->CNIK) + "  " + rt::alltrim(OBSERVER->CNAMA));
    KARINFGRID* g = ODCBBROWSER1;
    list_grid_menus(*g, std::make_unique<BROWSERTAMBAHHAPUSMENU1>());
    const DBKONTRO* k = dbkontro_current();
    // The cells can be edited unless the settings say LPROTECT. Missing settings count as
    // unprotected here.
    g->EDITABLE(!(k && k->LPROTECT));
    g->USE(OBSERVER.get());
    const std::string days = en ? "999 day(s)" : "999 hari";
    int pos = 1;
    g->NEWCOLUMNAUTONO(pos++, 40);
    g->NEWCOLUMNFIELD(en ? "FROM" : "DARI", "TANGGAL_1", 1, 75, pos++, {}, true);
    g->NEWCOLUMNFIELD(en ? "TO" : "S/D", "TANGGAL_2", 1, 75, pos++, {}, true);
    g->NEWCOLUMNFIELD(en ? "REMARKS" : "CATATAN", "CATATAN", 1, 250, pos++, {}, true);
    g->NEWCOLUMNFIELD(en ? "+ A/L" : "+ CUTI", "TBH_CUTI", 1, 65, pos++, {}, true, days);
    g->NEWCOLUMNFIELD(en ? "- A/L" : "- CUTI", "KRG_CUTI", 1, 65, pos++, {}, true, days);
    // The column below captures this plain pointer. It stays valid because the dialog owns the
    // server through OBSERVER. The leave balance is not read from a field but asked of the server
    // for each record shown.
    BDBKARINF* server = OBSERVER.get();
    g->NEWCOLUMN(
        "SISACUTI", en ? "A/L" : "SISA CUTI",
        [server](grid::GridServer&, uint32_t recno) { return grid::Value(server->GETSISACUTI(recno)); }, 2, 65,
        pos++, 'C', false);
    pos = add_entry_edit_columns(*g, pos, en);
    grid_key(*g, Qt::Key_Insert, "BROWSERTAMBAH", [this] { BROWSERTAMBAH(); });
    grid_key(*g, Qt::Key_Delete, "BROWSERHAPUS", [this] { BROWSERHAPUS(); });
    grid_key(*g, Qt::Key_Return, "BROWSERGONEXTCELL", [this] { BROWSERGONEXTCELL(); });
    // Pressing Down first runs the row check, whose 0 or 1 is returned to the grid.
    g->ADDKEYCOMMAND({Qt::Key_Down, Qt::NoModifier, "BROWSERCEKNEXTRECORD", [this] { return BROWSERCEKNEXTRECORD(); }});
    g->REFRESH();
    _DIALOGWINDOW::POSTINIT();
    g->SETFOCUS();
    CHECKSTATE();
}

// An open cell edit is ended first, while grid and server are still in use. Commit and unlock
// follow the base class's close, so a change made by that last edit is included.
void WINKARYAWANINFO::CLOSE(Event& event) {
    if (ODCBBROWSER1 && ODCBBROWSER1->INEDIT()) ODCBBROWSER1->CELLEDITEND(true);
    _DIALOGWINDOW::CLOSE(event);
    if (OBSERVER) {
        OBSERVER->COMMIT();
        OBSERVER->table().UNLOCK();
    }
}

// A row is complete with both dates, From not after To, and a remark that isn't blank. One day
// off, with From equal to To, is valid. At end of file there is no row to judge, so the answer is
// true, which lets the first row be added to an empty table.
bool WINKARYAWANINFO::ISVALIDRECORD() {
    BDBKARINF& s = *OBSERVER;
    if (s.EOF_()) return true;
    const Date first = grid::date(s.FIELDGET("TANGGAL_1"));
    const Date last = grid::date(s.FIELDGET("TANGGAL_2"));
    if (first.empty() || last.empty() || first > last) return false;
    return !rt::alltrim(grid::str(s.FIELDGET("CATATAN"))).empty();
}

// Deleting is offered only when the server stands on a real row and the grid shows that same row
// as current, so the row removed is the one the user sees marked.
void WINKARYAWANINFO::CHECKSTATE() {
    const bool on = OBSERVER->LASTREC() > 0 && !OBSERVER->EOF_() && OBSERVER->RECNO() <= OBSERVER->LASTREC() &&
                    ODCBBROWSER1->CURRENTRECNO() == OBSERVER->RECNO();
    on ? OCCBROWSERHAPUS->ENABLE() : OCCBROWSERHAPUS->DISABLE();
}

int WINKARYAWANINFO::BROWSERCEKNEXTRECORD() { return ISVALIDRECORD() ? 1 : 0; }

bool WINKARYAWANINFO::BROWSERGONEXTCELL() { return ODCBBROWSER1->SKIPTOCELL(BBROWSER::Cell::Next); }

// Looks at the last row before adding. If it is incomplete nothing is appended, and the cursor
// goes to its From date to be finished. Returns false only when protection stops it.
bool WINKARYAWANINFO::BROWSERTAMBAH() {
    if (ISPROTECTED(*this)) return false;
    KARINFGRID* g = ODCBBROWSER1;
    if (g->INEDIT()) g->CELLEDITEND(true);
    OBSERVER->GOBOTTOM();
    if (ISVALIDRECORD()) {
        if (OBSERVER->APPEND()) {
            // The new row's record number is kept, since reading the rows again may move the
            // server away from it.
            const uint32_t recno = OBSERVER->RECNO();
            OBSERVER->REFRESHROWS();
            OBSERVER->GOTO(recno);
        }
        g->REFRESH();
        g->SELECTCELL("TANGGAL_1");
        CHECKSTATE();
    } else {
        g->REFRESH();
        g->SELECTCELL("TANGGAL_1");
        g->SETFOCUS();
    }
    return true;
}

bool WINKARYAWANINFO::BROWSERHAPUS() {
    if (ISPROTECTED(*this)) return false;
    BDBKARINF& s = *OBSERVER;
    // The same test as in CHECKSTATE, repeated because the Delete key reaches this method without
    // the button and its disabled state.
    if (s.LASTREC() == 0 || s.EOF_() || s.RECNO() > s.LASTREC() || ODCBBROWSER1->CURRENTRECNO() != s.RECNO())
        return true;
    if (!ask_delete_row(this)) return true;
    // The row number is taken before the deletion. Deleting row 3 of 5 leaves 4 rows and moves to
    // row 2; deleting row 1 stays on row 1. With no rows left there is no move.
    const uint32_t row = s.ROWNO();
    if (s.DELETEROW()) {
        s.REFRESHROWS();
        const uint32_t rows = s.ROWCOUNT();
        if (rows > 0) s.GOROW(std::min(rows, row > 1 ? row - 1 : 1u));
    }
    ODCBBROWSER1->REFRESH();
    CHECKSTATE();
    return true;
}

// Refuses only an empty date. A From date later than the To date passes here, so that both can be
// changed in turn; ISVALIDRECORD catches the wrong order for the whole row.
bool WINKARYAWANINFO::VALIDASITANGGAL1(const Date& value) {
    if (value.empty()) {
        BOXERROR(this, ki_say("Tanggal Dari mesti diisi !", "From Date must be filled !"));
        return false;
    }
    return true;
}

bool WINKARYAWANINFO::VALIDASITANGGAL2(const Date& value) {
    if (value.empty()) {
        BOXERROR(this, ki_say("Tanggal S/D mesti diisi !", "To Date must be filled !"));
        return false;
    }
    // Read from the server's current row, which CELLEDIT has set to the row being edited. While
    // From is empty the comparison is skipped; equal dates pass.
    const Date first = grid::date(OBSERVER->FIELDGET("TANGGAL_1"));
    if (!first.empty() && value < first) {
        BOXERROR(this, ki_say("Tanggal S/D < Tanggal Dari !", "To Date < From Date !"));
        return false;
    }
    return true;
}

bool WINKARYAWANINFO::VALIDASICATATAN(const std::string& text) {
    if (rt::alltrim(text).empty()) {
        BOXERROR(this, ki_say("Catatan mesti diisi !", "Remarks must be filled !"));
        return false;
    }
    return true;
}

// One set of hooks shared by all these dialogs, created at the first call. It is returned by
// reference so that printing code can install its actions.
WINKARYAWANINFO::PrintHooks& WINKARYAWANINFO::PRINTHOOKS() {
    static PrintHooks hooks;
    return hooks;
}

void WINKARYAWANINFO::BUTTONCETAK() {
    // An empty hook tests false, and the user then gets the message below instead.
    if (const Action& print = PRINTHOOKS().print) {
        print(*this);
        return;
    }
    BOXINFO(this, "Info", ki_say("Fasilitas ini belum tersedia !", "This facility is not available yet !"));
}

void WINKARYAWANINFO::BUTTONSETUP() {
    if (const Action& setup = PRINTHOOKS().setup) {
        setup(*this);
        return;
    }
    BOXINFO(this, "Info", ki_say("Fasilitas ini belum tersedia !", "This facility is not available yet !"));
}

// The list must stand on the employee wanted. If the table can't be opened no dialog appears. Id,
// number and name are set before the server is moved into the dialog, because POSTINIT uses them
// and the local pointer is empty afterwards.
void KARYAWANINFOOPEN(WINKARYAWAN& list) {
    BDBKARYAW& k = *list.OBSERVER;
    std::unique_ptr<BDBKARINF> server = open_table_server<BDBKARINF>(list, "G_KARINF.DU2");
    if (!server) return;
    server->DWKARYAWID = static_cast<uint32_t>(grid::num(k.FIELDGET("ID")).to_double());
    server->CNIK = grid::str(k.FIELDGET("NIK"));
    server->CNAMA = grid::str(k.FIELDGET("NAMA"));
    auto dialog = make_window<WINKARYAWANINFO>(&list, std::move(server));
    dialog->SHOW();
}
