/*
 * Shows the journals that match a set of filter fields in one grid and the lines of the journal
 * under the cursor in a second one. The rows live in an in-memory server, filled from the journal
 * tables by BUTTONCARI, so sorting, clearing and refilling the list leave the tables alone. A
 * cursor move reaches CELLSELECT through the grid's NOTIFY, which reloads the lines and sets the
 * buttons. Correcting, deleting and printing go back to the tables through the record number kept
 * in the row's RECORD column. POSTINIT must open the tables before it builds the server and the
 * columns, because field widths come from them.
 */
#include "ledger/journal/winjurnalentri.h"

#include <algorithm>
#include <functional>

#include <QAbstractItemView>
#include <QApplication>
#include <QPointer>
#include <QTableView>

#include "shell/menurights.h"
#include "shell/shellcommands.h"
#include "shell/shellwindow.h"
#include "shell/utilwindows.h"
#include "db/access/append_lock.h"
#include "db/access/masterchild.h"
#include "db/access/seek.h"
#include "db/access/usernames.h"
#include "db/access/workareas.h"
#include "db/settings/currency_lookup.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "db/settings/rights_check.h"
#include "db/settings/settings_lists.h"
#include "db/settings/settings_tables.h"
#include "gui/button/colors.h"
#include "gui/button/checkbox.h"
#include "gui/button/menus.h"
#include "gui/grid/checkcolumn.h"
#include "gui/grid/grid_columns.h"
#include "gui/button/presets.h"
#include "gui/edit/dateedit.h"
#include "gui/journalgrid/journal_grid.h"
#include "gui/list/domain_combos.h"
#include "gui/window/window_ext.h"
#include "ledger/journal/basjurnalrincian.h"
#include "ledger/journal/following_year.h"
#include "ledger/journal/journal_renumber.h"
#include "ledger/journal/journal_save.h"
#include "ledger/journal/journal_voucher.h"
#include "ledger/journal/journal_web.h"
#include "ledger/journal/winjurnalimport.h"
#include "platform/grid/arrayserver.h"
#include "platform/tables/cdx_file.h"
#include "platform/tables/dbf_error.h"
#include "util/globals.h"
#include "platform/runtime/date_text.h"
#include "platform/runtime/scope_cleanup.h"
#include "platform/runtime/text_case.h"
#include "platform/gui/spinners.h"
#include "platform/gui/waitpointer.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace {

enum {
    IDL_INFOTEXT = 100, IDL_BLANK, IDL_DIVISITEXT, IDL_NOTEXT, IDL_TANGGALTEXT, IDL_CATATANTEXT, IDL_BUTTONMENU,
    IDL_BUTTONHELP, IDL_DIVISI, IDL_NO, IDL_TANGGAL1, IDL_TANGGAL2, IDL_CATATAN, IDL_WILDSEEK, IDL_SEARCHDESC,
    IDL_BUTTONBERSIH, IDL_BUTTONCARI, IDL_TEMPLATE, IDL_TAMBAH, IDL_KOREKSI, IDL_HAPUS, IDL_TUTUP, IDL_BROWSER1,
    IDL_BROWSER2, IDL_DASH
};

// The list window constructed last, or null. JURNAL_JURNAL uses it to bring an open list forward
// instead of making a second one.
WINJURNALENTRI* g_journalList = nullptr;

// Name of the registry value that, when not 0, makes BUTTONBERSIH leave the list empty instead of
// searching.
const char* const kNoShowValue = "JanganTampilData";

std::string jle_pick(const char* ind, const char* eng) { return kv::english() ? eng : ind; }

// The journal context menu of the list: new, correct, delete.
class BROWSERJURNALMENU1 : public _CONTEXTMENU {
public:
    // The item names are the ones INIT registers with ADDMETHOD, so renaming a command means
    // changing both places. For a language other than 1 or 2 the popup stays empty.
    BROWSERJURNALMENU1() : _CONTEXTMENU("BROWSERJURNALMENU1") {
        auto popup = std::make_unique<_CONTEXTMENU>();
        const int language = LANGUAGEGET();
        if (language == 1 || language == 2) {
            const bool en = language == 2;
            popup->APPENDITEM(9101, ::HYPERLABEL{"BROWSERTAMBAH", en ? "&New Data\tINS" : "&Tambah Data\tINS", "", ""});
            popup->APPENDITEM(9102, ::HYPERLABEL{"BROWSERKOREKSI",
                                                 en ? "E&dit Data\tBACKSPACE" : "&Koreksi Data\tBACKSPACE", "", ""});
            popup->APPENDITEM(-1);
            popup->APPENDITEM(9103, ::HYPERLABEL{"BROWSERHAPUS", en ? "Dele&te Data\tDEL" : "&Hapus Data\tDEL", "", ""});
            popup->APPENDITEM(-1);
            popup->APPENDITEM(9104, ::HYPERLABEL{"BROWSERCETAKSETUP", en ? "Print Setup" : "Cetak Setup", "", ""});
            popup->APPENDITEM(9105, ::HYPERLABEL{"BROWSERCETAK", en ? "&Print" : "&Cetak", "", ""});
        }
        APPENDSUBMENU("BrowserJurnalMenu1", std::move(popup));
    }
    std::string CLASSNAME() const override { return "BROWSERJURNALMENU1"; }
};

grid::Value jle_num(double v) { return grid::Value(rt::Decimal::from_double(v)); }

}  // namespace

// ---------------------------------------------------------------- list grid

_BBROWSERJURNALLIST::_BBROWSERJURNALLIST(WINJURNALENTRI* owner, int id, const QRect& geometry)
    : _BBROWSER(owner, id, geometry), window_(owner) {
    // The view is also the context object of the connection, so Qt drops the connection when the
    // view is destroyed.
    QObject::connect(view(), &QAbstractItemView::doubleClicked, view(), [this](const QModelIndex&) {
        if (window_) window_->CELLDOUBLECLICK();
    });
}

bool _BBROWSERJURNALLIST::NOTIFY(int code, const std::string& description) {
    // The base class handles the notification first and its answer is passed on unchanged;
    // CELLSELECT only adds the reload of the lines.
    const bool r = _BBROWSER::NOTIFY(code, description);
    if (code == bnotify::RecordChange && window_) window_->CELLSELECT();
    return r;
}

// ---------------------------------------------------------------- window

WINJURNALENTRI::WINJURNALENTRI(WINDOW* owner) : _DATAWINDOW(owner, "WINJURNALENTRI") { g_journalList = this; }

WINJURNALENTRI::~WINJURNALENTRI() {
    // A newer list window may have taken the pointer over already, since JURNAL_JURNAL can make
    // one while an ended window still exists; then it must stay.
    if (g_journalList == this) g_journalList = nullptr;
    // The servers go before the grids that show them.
    if (ODCBBROWSER1) ODCBBROWSER1->USE(nullptr);
    if (ODCBBROWSER2) ODCBBROWSER2->USE(nullptr);
    // False when the tables were already open before this window came, or when CLOSE has closed
    // them. An exception must not leave a destructor, hence the wrapping of both calls.
    if (opened_) {
        rt::quietly("closing the journal list's headers", [] { VOCLOSEAREA("O_JURNAL"); });
        rt::quietly("closing the journal list's lines", [] { VOCLOSEAREA("O_JURNEX"); });
    }
}

void WINJURNALENTRI::INIT() {
    _DATAWINDOW::INIT();
    SIZE(dlu(0, 0, 544, 352).size());
    const bool en = kv::english();
    CAPTION(en ? "Journal Entry" : "Jurnal Entri");
    ODCINFOTEXT = new FIXEDTEXT(this, IDL_INFOTEXT, dlu(6, 4, 300, 12),
                                en ? "J O U R N A L   E N T R Y" : "J U R N A L   E N T R I");
    ODCDIVISITEXT = new FIXEDTEXT(this, IDL_DIVISITEXT, dlu(6, 22, 40, 10), en ? "Division :" : "Divisi :");
    ODCDIVISI = new _CBDIVISI2(this, IDL_DIVISI, dlu(48, 20, 120, 12), "DIVISI");
    ODCNOTEXT = new FIXEDTEXT(this, IDL_NOTEXT, dlu(176, 22, 20, 10), "No :");
    ODCNO = new _SINGLELINEEDIT(this, IDL_NO, dlu(198, 20, 70, 12), ws::ES_UPPERCASE);
    ODCNO->NAMESYM("NO");
    ODCTANGGALTEXT = new FIXEDTEXT(this, IDL_TANGGALTEXT, dlu(276, 22, 40, 10), en ? "Date :" : "Tanggal :");
    ODCTANGGAL1 = new _SLETGLBUKU1(this, IDL_TANGGAL1, dlu(318, 20, 70, 12));
    ODCTANGGAL1->NAMESYM("TANGGAL1");
    new FIXEDTEXT(this, IDL_DASH, dlu(391, 22, 6, 10), "-");
    ODCTANGGAL2 = new _SLETGLBUKU2(this, IDL_TANGGAL2, dlu(399, 20, 70, 12));
    ODCTANGGAL2->NAMESYM("TANGGAL2");
    ODCCATATANTEXT = new FIXEDTEXT(this, IDL_CATATANTEXT, dlu(6, 38, 40, 10), en ? "Note :" : "Catatan :");
    ODCCATATAN = new _SINGLELINEEDIT(this, IDL_CATATAN, dlu(48, 36, 220, 12));
    ODCCATATAN->NAMESYM("CATATAN");
    ODCCATATANWILDSEEK = new _CHECKBOX(this, IDL_WILDSEEK, dlu(272, 36, 22, 12), "*");
    ODCCATATANWILDSEEK->NAMESYM("CATATANWILDSEEK");
    ODCSEARCHDESC = new _CHECKBOX(this, IDL_SEARCHDESC, dlu(298, 36, 40, 12), "A..Z");
    ODCSEARCHDESC->NAMESYM("SEARCHDESC");
    ODCSEARCHDESC->CAPTIONCHECKED("Z..A");
    ODCSEARCHDESC->CAPTIONUNCHECKED("A..Z");
    OCCBUTTONBERSIH = new _PUSHBUTTON(this, IDL_BUTTONBERSIH, dlu(342, 35, 50, 14), "&Bersih");
    OCCBUTTONBERSIH->CAPENGLISH("&Clear");
    OCCBUTTONBERSIH->NAMESYM("BUTTONBERSIH");
    OCCBUTTONCARI = new _PUSHBUTTON(this, IDL_BUTTONCARI, dlu(396, 35, 50, 14), "&Cari");
    OCCBUTTONCARI->CAPENGLISH("&Search");
    OCCBUTTONCARI->NAMESYM("BUTTONCARI");
    OCCBUTTONMENU = new _PUSHBUTTON(this, IDL_BUTTONMENU, dlu(476, 35, 56, 14), "Menu");
    OCCBUTTONMENU->NAMESYM("BUTTONMENU");
    ODCBBROWSER1 = new _BBROWSERJURNALLIST(this, IDL_BROWSER1, dlu(6, 54, 528, 150));
    ODCBBROWSER2 = new BBROWSERJURNALRINCIANSHOW(this, IDL_BROWSER2, dlu(6, 208, 528, 92));
    OCCBROWSERTEMPLATE = new _BUTTONAUTOTEMPLATE(this, IDL_TEMPLATE, dlu(6, 308, 60, 16));
    OCCBROWSERTEMPLATE->NAMESYM("BROWSERTEMPLATE");
    OCCBROWSERTAMBAH = new _BUTTONNEW(this, IDL_TAMBAH, dlu(240, 308, 56, 16));
    OCCBROWSERTAMBAH->NAMESYM("BROWSERTAMBAH");
    OCCBROWSERKOREKSI = new _BUTTONEDIT(this, IDL_KOREKSI, dlu(300, 308, 56, 16));
    OCCBROWSERKOREKSI->NAMESYM("BROWSERKOREKSI");
    OCCBROWSERHAPUS = new _BUTTONDELETE(this, IDL_HAPUS, dlu(360, 308, 56, 16));
    OCCBROWSERHAPUS->NAMESYM("BROWSERHAPUS");
    OCCBUTTONHELP = new _BUTTONHELP(this, IDL_BUTTONHELP, dlu(420, 308, 56, 16));
    OCCBUTTONHELP->NAMESYM("BUTTONHELP");
    OCCBUTTONTUTUP = new _BUTTONCLOSE(this, IDL_TUTUP, dlu(480, 308, 54, 16));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    // The names here tie controls and menu items to methods: BUTTONCARI, for one, is also the
    // NAMESYM of the search button above.
    ADDMETHOD("BUTTONCARI", [this] { BUTTONCARI(); });
    ADDMETHOD("BUTTONBERSIH", [this] { BUTTONBERSIH(); });
    ADDMETHOD("BROWSERTAMBAH", [this] { BROWSERTAMBAH(); });
    ADDMETHOD("BROWSERKOREKSI", [this] { BROWSERKOREKSI(); });
    ADDMETHOD("BROWSERHAPUS", [this] { BROWSERHAPUS(); });
    ADDMETHOD("BROWSERCETAK", [this] { BROWSERCETAK(); });
    // The four renumbering commands differ in two flags: whether the chosen journal is itself
    // included, and whether the run goes by date. BUTTONGANTINO2BASED2, for example, leaves the
    // chosen one out and goes by date.
    ADDMETHOD("BUTTONGANTINO", [this] { BUTTONGANTINOEX(true, false); });
    ADDMETHOD("BUTTONGANTINO2", [this] { BUTTONGANTINOEX(false, false); });
    ADDMETHOD("BUTTONGANTINOBASED2", [this] { BUTTONGANTINOEX(true, true); });
    ADDMETHOD("BUTTONGANTINO2BASED2", [this] { BUTTONGANTINOEX(false, true); });
    ADDMETHOD("BROWSERCETAKSETUP", [this] { BROWSERCETAKSETUP(); });
    ADDMETHOD("BROWSERTEMPLATE", [this] { BROWSERTEMPLATE(); });
    ADDMETHOD("BUTTONMENU", [this] { BUTTONMENU(); });
    ADDMETHOD("BUTTONJANGANTAMPILDATA", [this] { BUTTONJANGANTAMPILDATA(); });
    ADDMETHOD("BUTTONMULTISELECTION", [this] { BUTTONMULTISELECTION(); });
    ADDMETHOD("BUTTONEXPORT", [this] { JOURNALEXPORTCOMMAND(*this); });
    ADDMETHOD("BUTTONIMPORT", [this] { JOURNALIMPORTCOMMAND(*this); });
    ADDMETHOD("BUTTONIMPORTCSV", [this] { JOURNALIMPORTCSVCOMMAND(*this); });
#ifdef KV_DEVELOPER_COMMANDS
    ADDMETHOD("MENU_JURNAL_LOAD_JURNAL_DARI_WEB", [this] { JOURNALWEBCOMMAND(*this); });
#endif
}

// The order matters: tables, line buffer, name lists, server, columns, and then the first search
// through BUTTONBERSIH, which needs all of them.
void WINJURNALENTRI::POSTINIT() {
    LESCEXITDIRECT = true;
    // The journal tables under the list's own aliases.
    const bool openedHere = !kvset::area("O_JURNAL");
    // Only a window that opened the tables closes them again; opened_ remembers that. If either
    // open fails, both aliases are closed, so the headers do not stay open alone, and the window
    // ends with OBSERVER still null, which is why several methods test it.
    if (openedHere) {
        if (!VOOPEN2("G_JURNAL.DU2", "O_JURNAL", {}, kvset::tables_folder(), true, false) ||
            !VOOPEN2("G_JURNEX.DU2", "O_JURNEX", {}, kvset::tables_folder(), true, false)) {
            VOCLOSEAREA("O_JURNAL");
            VOCLOSEAREA("O_JURNEX");
            ENDWINDOW_M();
            return;
        }
        opened_ = true;
    }
    OBJURNAL = std::make_unique<BASJURNALRINCIAN>();
    ODCBBROWSER2->SERVERJURNALRINCIAN(OBJURNAL.get());
    // The list starts with the descending order. BUTTONBERSIH does not touch this box, so a later
    // change by the user survives a clearing of the filter.
    ODCSEARCHDESC->VALUE(true);
    // Both name lists have to be loaded before build_columns, which hands them to the user and
    // division columns.
    users_ = grid_user_names();
    divisions_ = grid_division_names();
    build_server();
    ODCTANGGAL1->SLETANGGAL2(ODCTANGGAL2);
    ODCNO->TEXTLIMIT(OBSERVER->FIELDLEN("NO"));
    ODCCATATAN->TEXTLIMIT(OBSERVER->FIELDLEN("CATATAN"));
    build_columns();
    BUTTONBERSIH();
    _DATAWINDOW::POSTINIT();
    ODCBBROWSER1->SETFOCUS();
}

void WINJURNALENTRI::CLOSE(Event& event) {
    _DATAWINDOW::CLOSE(event);
    // Clearing opened_ keeps the destructor from closing the two aliases a second time.
    if (opened_) {
        ODCBBROWSER1->USE(nullptr);
        VOCLOSEAREA("O_JURNAL");
        VOCLOSEAREA("O_JURNEX");
        opened_ = false;
    }
}

// The order of the fields below is fixed: put_row writes them by number, 1 to 15. A field added in
// the middle shifts the numbers after it, so both methods change together.
void WINJURNALENTRI::build_server() {
    WorkArea* h = WorkAreas::global().find("O_JURNAL");
    WorkArea* l = WorkAreas::global().find("O_JURNEX");
    // Takes a field's width from the open table, or the fallback when the area or the field is
    // missing. The decimals are written only when the field is found, so without NILAI_3 the
    // totals keep 19 digits and 4 decimals.
    auto width = [](WorkArea* a, const char* field, int fallback, int* dec = nullptr) {
        const int pos = a ? a->fieldPos(field) : 0;
        if (pos <= 0) return fallback;
        if (dec) *dec = a->field(pos).decimals;
        return static_cast<int>(a->field(pos).length);
    };
    int amountDec = 4;
    const int amountLen = width(l, "NILAI_3", 19, &amountDec);
    std::vector<grid::FieldInfo> fields = {
        {"ID", 'N', width(h, "ID", 15), 0},
        {"DIVISI_ID", 'N', width(h, "DIVISI_ID", 3), 0},
        {"NO", 'C', width(h, "NO", 10), 0},
        {"TANGGAL", 'D', 8, 0},
        {"CATATAN", 'M', width(h, "CATATAN", 1500), 0},
        {"TOT_DEB3", 'N', amountLen, amountDec},
        {"TOT_KRD3", 'N', amountLen, amountDec},
        {"INPUT_OLEH", 'N', width(h, "INPUT_OLEH", 3), 0},
        {"TGL_INPUT", 'D', 8, 0},
        {"JAM_INPUT", 'C', 8, 0},
        {"UBAH_OLEH", 'N', width(h, "UBAH_OLEH", 3), 0},
        {"TGL_UBAH", 'D', 8, 0},
        {"JAM_UBAH", 'C', 8, 0},
        {"RECORD", 'N', 14, 0},
        {"SAMA_NO", 'L', 1, 0},
    };
    OBSERVER = std::make_unique<BARRAYSERVER>(std::move(fields));
}

// Runs once, after build_server. The counter pos numbers the columns from the left, and optional
// columns use up a number only when they are added.
void WINJURNALENTRI::build_columns() {
    const bool en = kv::english();
    _BBROWSERJURNALLIST& g = *ODCBBROWSER1;
    g.USE(OBSERVER.get());
    const std::string base = RETURN_MAUANG(1);
    const std::string amountPicture = MU_PICTUREEX(1, OBSERVER->FIELDPICTURE("TOT_DEB3"));
    int pos = 1;
    g.NEWCOLUMNFIELD("#NO", "NO", 0x301, 80, pos++, {}, false);
    g.NEWCOLUMNFIELD(en ? "DATE" : "TANGGAL", "TANGGAL", 0x303, 80, pos++, {}, false);
    // Wide enough for a note, narrow enough that both totals show at the opening size.
    g.NEWCOLUMNFIELD(en ? "NOTE" : "CATATAN", "CATATAN", 0x301, 290, pos++, {}, false);
    for (const char* field : {"TOT_DEB3", "TOT_KRD3"}) {
        const bool debit = std::string(field) == "TOT_DEB3";
        grid::Column* c = g.NEWCOLUMNFIELD((debit ? (en ? "DEBIT-" : "DEBET-") : (en ? "CREDIT-" : "KREDIT-")) + base,
                                           field, 0x302, 90, pos++, {}, false);
        // Field position and picture are captured by value, because the display function outlives
        // this method and runs whenever a cell is shown.
        const int fpos = OBSERVER->FIELDPOS(field);
        c->display = [fpos, amountPicture](grid::GridServer& s, uint32_t r) {
            return grid::transform(grid::num(s.RECVALUE(r, fpos)), amountPicture);
        };
    }
    // With a single division the column would say the same in every row, so it is left out and the
    // next columns move up by one.
    if (LIST_DIVISI().size() > 1)
        add_named_id_column(g, en ? "DIVISION" : "DIVISI", "DIVISI_ID", 0x301, 80, pos++, divisions_);
    // Answers the next free position, as the call adds more than one column.
    pos = add_entry_edit_named_columns(g, pos, en, users_, "###");
    // An unbalanced journal in warning colours.
    const int deb = OBSERVER->FIELDPOS("TOT_DEB3"), krd = OBSERVER->FIELDPOS("TOT_KRD3");
    grid::ColorCondition warn;
    // The totals are compared exactly, without a tolerance: a debit of 100.00 against a credit of
    // 99.99 is enough to colour the row.
    warn.holds = [deb, krd](grid::GridServer& s, uint32_t r) {
        return grid::num(s.RECVALUE(r, deb)) != grid::num(s.RECVALUE(r, krd));
    };
    warn.foreground = _COLOR(7).qcolor();
    warn.background = _COLOR(0).qcolor();
    // A number another journal of its period carries too: the number cell in warning
    // colours of its own.
    const int same = OBSERVER->FIELDPOS("SAMA_NO");
    grid::ColorCondition shared;
    shared.holds = [same](grid::GridServer& s, uint32_t r) { return grid::logic(s.RECVALUE(r, same)); };
    shared.foreground = _COLOR(0).qcolor();
    shared.background = _COLOR(6).qcolor();
    // The unbalanced colours go to each column that exists at this point, and NO gets the
    // shared-number condition after them. The row-number column is added further down and gets
    // neither.
    for (const auto& c : g.COLUMNLIST()) {
        c->colors.push_back(warn);
        if (c->field == "NO") c->colors.push_back(shared);
    }
    g.EDITABLE(false);
    g.SETCONTEXTMENU(1, std::make_unique<BROWSERTAMBAHMENU1>());
    g.SETCONTEXTMENU(2, std::make_unique<BROWSERJURNALMENU1>());
    grid_key(g, Qt::Key_Space, "BROWSERSELECT", [this] { BROWSERSELECT(); });
    grid_key(g, Qt::Key_Delete, "BROWSERHAPUS", [this] { BROWSERHAPUS(); });
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Backspace)})
        grid_key(g, key, "BROWSERKOREKSI", [this] { BROWSERKOREKSI(); });
    // Down and Up first ask whether there is a row to go to: the command answers 1 when there is
    // and 0 on the last or first row.
    g.ADDKEYCOMMAND({Qt::Key_Down, Qt::NoModifier, "BROWSERCEKNEXTRECORD", [this] { return BROWSERCEKNEXTRECORD() ? 1 : 0; }});
    g.ADDKEYCOMMAND({Qt::Key_Up, Qt::NoModifier, "BROWSERCEKPREVRECORD", [this] { return BROWSERCEKPREVRECORD() ? 1 : 0; }});
    g.NEWCOLUMNAUTONO(1, 40);
    g.ENABLESORTMAKER();
    g.REFRESH();
}

// ---------------------------------------------------------------- the list

JOURNALSEARCHFILTER WINJURNALENTRI::FILTER() const {
    // Reads the filter controls afresh on each call, so a search uses what the fields show at that
    // moment. RECORDFILL calls it too, but only for the numbering scope.
    JOURNALSEARCHFILTER f;
    f.from = ODCTANGGAL1->VALUE().date();
    f.to = ODCTANGGAL2->VALUE().date();
    f.descending = ODCSEARCHDESC->VALUE();
    // The combo's "all divisions" choice becomes the search's own marker; otherwise the division
    // number is passed.
    f.divisi = ODCDIVISI->SEMUADIVISI() ? JOURNALALLDIVISIONS : ODCDIVISI->DIVISI();
    f.no = ODCNO->VALUE().text();
    f.note = ODCCATATAN->VALUE().text();
    f.noteAnywhere = ODCCATATANWILDSEEK->VALUE();
    // The user's rights travel with the filter, so JOURNALSEARCH gets the right to see all, the
    // user and the allowed accounts along with the fields.
    f.seeAll = JOURNALRIGHT(28);
    f.user = USERACTIVEGET();
    f.allowedAccounts = ALLOWEDACCOUNTSGET();
    // Without a settings record the scope keeps the default of JOURNALSEARCHFILTER.
    if (const DBKONTRO* k = dbkontro_current()) f.scope = k->WNOSECARA;
    return f;
}

// Writes into the server's current row, so the caller must have appended a row or moved to one
// first. The numbers are the positions of the field list in build_server.
void WINJURNALENTRI::put_row(const JOURNALLISTROW& row) {
    BARRAYSERVER& s = *OBSERVER;
    s.FIELDPUT(1, jle_num(row.id));
    s.FIELDPUT(2, jle_num(row.divisi));
    s.FIELDPUT(3, grid::Value(row.no));
    s.FIELDPUT(4, grid::Value(row.tanggal));
    s.FIELDPUT(5, grid::Value(row.catatan));
    s.FIELDPUT(6, grid::Value(row.totDeb3));
    s.FIELDPUT(7, grid::Value(row.totKrd3));
    s.FIELDPUT(8, jle_num(row.inputOleh));
    s.FIELDPUT(9, grid::Value(row.tglInput));
    s.FIELDPUT(10, grid::Value(row.jamInput));
    s.FIELDPUT(11, jle_num(row.ubahOleh));
    s.FIELDPUT(12, grid::Value(row.tglUbah));
    s.FIELDPUT(13, grid::Value(row.jamUbah));
    // The header's record number in the table, not the row's number in the list. The methods that
    // correct, delete or print find their journal by it.
    s.FIELDPUT(14, grid::Value(rt::Decimal(static_cast<int64_t>(row.record))));
    s.FIELDPUT(15, grid::Value(row.sharedNumber));
}

// All rows are collected before the list is touched. A search that is refused or given up
// therefore leaves the old list, its sorting and its ticks as they were.
void WINJURNALENTRI::BUTTONCARI() {
    if (!OBSERVER) return;
    WaitPointer wait;
    std::vector<JOURNALLISTROW> rows;
    std::string refused;
    bool keptOut = false;
    {
        auto progress = make_window<WINPROCESS>(this);
        progress->SHOW();
        // Declared after the window, so it runs before the window is destroyed, and it closes the
        // window also when the search throws.
        rt::OnExit gone("the journal list's progress window", [&] { progress->ENDDIALOG(0); });
        const std::string label = jle_pick("Cari tanggal: ", "Search on: ");
        rows = JOURNALSEARCH(ALIASJURNAL(), ALIASJURNEX(), FILTER(),
                             [&](const Date& d) { progress->ODCINFO1->CAPTION(label + rt::dtoc(d)); }, &refused,
                             &keptOut);
    }
    // The list stays as it was: said once (the question of the wait was the saying).
    if (keptOut) return;
    if (!refused.empty()) {
        BOXERROR(this, refused);
        return;
    }
    // Sorting and ticks belong to the old rows. Ticks are used as row numbers of the server by
    // BROWSERHAPUS, so ticks left over would point at other journals after the refill.
    ODCBBROWSER1->RESETSORT();
    if (ODCBBROWSER1->OCHECKCOLUMN) ODCBBROWSER1->OCHECKCOLUMN->MARKS.clear();
    BARRAYSERVER& s = *OBSERVER;
    // Without this each appended row could notify the grid, and through CELLSELECT load the lines
    // of a journal nobody has chosen.
    s.SUSPENDNOTIFICATION();
    s.ZAP();
    {
        // However the filling ends the list shows what it holds.
        bool listed = false;
        // Goes to the first row while notifications are still off, then turns them on and redraws
        // once. When the filling throws, listed is still false and the buttons are set here, since
        // the calls after this block are not reached.
        rt::OnExit back("the journal list after its search", [&] {
            s.GOTOP();
            s.RESETNOTIFICATION();
            ODCBBROWSER1->REFRESH();
            if (!listed) CHECKSTATE();
        });
        s.reserve(static_cast<uint32_t>(rows.size()));
        for (const JOURNALLISTROW& row : rows) {
            s.APPEND();
            put_row(row);
        }
        listed = true;
    }
    // The guard has run by now, so the first row is the current one and its lines are the ones
    // shown.
    BROWSERSHOWJURNAL();
    CHECKSTATE();
    // Comes last, because it may put up a box, and the list behind it should be complete by then.
    SHOWSHAREDNUMBERS(rows);
}

void WINJURNALENTRI::SHOWSHAREDNUMBERS(const std::vector<JOURNALLISTROW>& rows) {
    // Numbers carried by more than one journal of their period, each named once with
    // its dates; told again only when the list of them changes.
    std::vector<std::string> numbers;
    std::map<std::string, std::string> dates;
    for (const JOURNALLISTROW& row : rows) {
        if (!row.sharedNumber) continue;
        // Upper case makes "a12" and "A12" one number; the box shows the spelling met first.
        const std::string key = rt::upper(row.no);
        // The test must precede dates[key], which creates the entry. The vector keeps the order of
        // the list, which the map would replace by its own sorting.
        if (!dates.count(key)) numbers.push_back(row.no);
        std::string& d = dates[key];
        // Two journals numbered J1 thus end up as one line, J1 followed by both dates in brackets
        // with a comma between them.
        d += (d.empty() ? "" : ", ") + rt::dtoc(row.tanggal);
    }
    std::string told;
    for (const std::string& no : numbers) told += "\r\n" + no + "  (" + dates[rt::upper(no)] + ")";
    if (told == sharedTold_) return;
    // Stored even when empty: once the duplicates are gone the memory is cleared, and the same
    // ones are reported again if they come back.
    sharedTold_ = told;
    if (told.empty()) return;
    BOXWARNING(this, jle_pick("No Jurnal Ganda", "Duplicate Journal #No"),
               jle_pick("No Jurnal berikut dipakai lebih dari satu jurnal pada periode penomorannya (ditandai pada "
                        "daftar). Tidak ada yang diganti otomatis; koreksi nomornya satu per satu:",
                        "These journal numbers are carried by more than one journal of their numbering period (marked "
                        "in the list). Nothing is renumbered by itself; correct the numbers one by one:") +
                   told);
}

// Puts the filter back to the default division and the whole active month, then fills the list
// from it. The fields must be set first, because BUTTONCARI reads them through FILTER.
void WINJURNALENTRI::BUTTONBERSIH() {
    ODCDIVISI->INITVALUE();
    ODCTANGGAL1->VALUE(AKTIFBOM());
    ODCTANGGAL2->VALUE(AKTIFEOM());
    ODCNO->VALUE(std::string());
    ODCCATATAN->VALUE(std::string());
    ODCCATATANWILDSEEK->VALUE(false);
    if (REGISTRYGETWORD(*this, kNoShowValue, 0) != 0)
        BUTTONCLEAR();
    else
        BUTTONCARI();
}

void WINJURNALENTRI::BUTTONCLEAR() {
    if (!OBSERVER) return;
    ODCBBROWSER1->RESETSORT();
    if (ODCBBROWSER1->OCHECKCOLUMN) ODCBBROWSER1->OCHECKCOLUMN->MARKS.clear();
    OBSERVER->SUSPENDNOTIFICATION();
    // With no rows left HASCURRENT is false, so the two calls at the end empty the lines grid and
    // disable the correct and delete buttons.
    OBSERVER->ZAP();
    OBSERVER->RESETNOTIFICATION();
    ODCBBROWSER1->REFRESH();
    BROWSERSHOWJURNAL();
    CHECKSTATE();
}

void WINJURNALENTRI::BUTTONJANGANTAMPILDATA() {
    // Flips the stored value between 0 and 1. The list on the screen stays as it is; the value is
    // read at the next BUTTONBERSIH, which also runs when the window opens.
    REGISTRYWRITEWORD(*this, kNoShowValue, REGISTRYGETWORD(*this, kNoShowValue, 0) != 0 ? 0 : 1);
}

void WINJURNALENTRI::BUTTONMENU() {
    // Built anew for each click, so rights, ticks and the state of the cursor are those of this
    // moment.
    MENUJURNAL menu;
    // Renumbering starts from the journal under the cursor.
    for (int id : {642, 643, 644, 645}) menu.ENDISABLEITEM(id, HASCURRENT());
    // Export needs the export right, both imports the import right.
    menu.ENDISABLEITEM(638, USERHASRIGHT(this, 6, false));
    menu.ENDISABLEITEM(639, USERHASRIGHT(this, 7, false));
    menu.ENDISABLEITEM(640, USERHASRIGHT(this, 7, false));
#ifndef KV_DEVELOPER_COMMANDS
    // The web load serves the maker's own books: only builds with the developer commands offer it.
    menu.CLEARITEM(649);
#endif
    if (REGISTRYGETWORD(*this, kNoShowValue, 0) != 0) menu.CHECKITEM(648);
    if (LMULTISELECTION) menu.CHECKITEM(647);
    QWidget* button = OCCBUTTONMENU->qwidget();
    // The menu opens at the button's lower left corner, in screen coordinates.
    menu.SHOWASPOPUP(this, button ? button->mapToGlobal(QPoint(0, button->height())) : QPoint());
}

// The new row's RECORD is still 0, which RECORDFILL takes as a row to be filled in place.
void WINJURNALENTRI::RECORDADD() {
    OBSERVER->APPEND();
    RECORDFILL();
}

// Brings the list row of the header table's current record up to date, so the caller positions
// that table first. With no table or at its end nothing changes.
void WINJURNALENTRI::RECORDFILL() {
    WorkArea* h = WorkAreas::global().find(ALIASJURNAL());
    if (!h || h->eof()) return;
    BARRAYSERVER& s = *OBSERVER;
    const int recPos = s.FIELDPOS("RECORD");
    const uint32_t header = h->recno();
    const uint32_t here = static_cast<uint32_t>(grid::num(s.FIELDGET(recPos)).to_double());
    // The current row is used when it already holds this header or is a fresh one with RECORD 0.
    // Otherwise the list is searched: with the cursor on record 12 and the table on 15, the row
    // carrying 15 is taken, and a new row is appended if there is none.
    if (s.LASTREC() == 0 || s.EOF_() || (here != 0 && here != header)) {
        uint32_t found = 0;
        for (uint32_t r = 1; r <= s.LASTREC() && found == 0; ++r)
            if (static_cast<uint32_t>(s.num_at(r, recPos).to_double()) == header) found = r;
        if (found)
            s.GOTO(found);
        else
            s.APPEND();
    }
    std::vector<JOURNALLISTROW> row = {JOURNALLISTROWREAD(ALIASJURNAL(), ALIASJURNEX())};
    if (row[0].record == 0) return;  // not read: the user chose not to wait
    // The marking works on a list of rows, hence the vector of one. Other rows keep the marks they
    // got from the last search.
    JOURNALMARKSHAREDNUMBERS(ALIASJURNAL(), row, FILTER().scope);
    put_row(row[0]);
    s.COMMIT();
    ODCBBROWSER1->REFRESH();
}

// Makes the lines grid follow the row under the cursor. The lines are looked up by the journal's
// ID, not by its record number, and the buffer is emptied when there is no current row.
void WINJURNALENTRI::BROWSERSHOWJURNAL() {
    if (!OBJURNAL) return;
    if (HASCURRENT()) {
        // The lines' table refused past the bound (another workstation holds its index):
        // said once, the window stays usable.
        CdxLockWait bound;
        try {
            OBJURNAL->LOADJURNAL(ALIASJURNEX(), grid::num(OBSERVER->FIELDGET(OBSERVER->FIELDPOS("ID"))).to_double());
        } catch (const DbfError& e) {
            BOXERROR(this, e.message(kv::english()));
        }
    } else {
        OBJURNAL->SUSPENDNOTIFICATION();
        OBJURNAL->ZAP();
        OBJURNAL->RESETNOTIFICATION();
    }
    ODCBBROWSER2->REFRESH();
}

// The condition for everything that acts on one journal: the list has rows, the server is not past
// the end, and grid and server stand on the same record. The last part keeps an action from
// hitting a row other than the highlighted one.
bool WINJURNALENTRI::HASCURRENT() const {
    if (!OBSERVER) return false;
    const BARRAYSERVER& s = *OBSERVER;
    return s.LASTREC() > 0 && !s.EOF_() && s.RECNO() <= s.LASTREC() && ODCBBROWSER1->CURRENTRECNO() == s.RECNO();
}

JOURNALVOUCHERFORMS& JOURNALVOUCHERHOOKS() {
    // Made on the first call, so code that fills in the hooks during start-up does not depend on
    // the order in which static objects are built.
    static JOURNALVOUCHERFORMS hooks;
    return hooks;
}

bool WINJURNALENTRI::OFFERSPRINT() const {
    // Both hooks must be set before exists is called; an unset one means that printing is not
    // offered.
    const JOURNALVOUCHERFORMS& v = JOURNALVOUCHERHOOKS();
    return v.print && v.exists && v.exists();
}

void WINJURNALENTRI::BROWSERCETAK(WINDOW* owner) {
    if (!HASCURRENT()) return;
    const JOURNALVOUCHERFORMS& v = JOURNALVOUCHERHOOKS();
    if (!v.print) return;
    WorkArea* h = WorkAreas::global().find(ALIASJURNAL());
    if (!h) return;
    const auto recno =
        static_cast<uint32_t>(grid::num(OBSERVER->FIELDGET(OBSERVER->FIELDPOS("RECORD"))).to_double());
    // 0 marks a row without a stored header, and a number past the table's last record cannot be
    // reached; both end the command without a message.
    if (recno == 0 || recno > h->lastRec()) return;
    // The print hook gets the work area itself, so the area has to stand on the chosen journal
    // before the call.
    h->goTo(recno);
    WaitPointer wait;
    v.print(owner ? owner : this, *h, ALIASJURNEX());
}

// Renumbers starting from the journal under the cursor, after a question. The grid only supplies
// the starting number and date; the work is done on the tables.
void WINJURNALENTRI::BUTTONGANTINOEX(bool includeChosen, bool byDate) {
    if (!HASCURRENT() || JOURNALISPROTECTED(this)) return;
    BARRAYSERVER& s = *OBSERVER;
    RENUMBERRUN run;
    run.headerAlias = ALIASJURNAL();
    run.linesAlias = ALIASJURNEX();
    run.chosenNo = rt::rtrim(grid::str(s.FIELDGET(s.FIELDPOS("NO"))));
    run.chosenDate = grid::date(s.FIELDGET(s.FIELDPOS("TANGGAL")));
    run.includeChosen = includeChosen;
    run.byDate = byDate;
    const bool en = kv::english();
    // A number without digits, such as ABC, gives nothing to count up from and is refused before
    // the question is asked.
    if (RENUMBERSPLITNO(run.chosenNo).digits.empty()) {
        BOXERROR(this, en ? "Sorry, this process only apply to numeric Journal Number !"
                          : "Maaf, proses ini hanya bisa pada No Jurnal yang ada angkanya !");
        return;
    }
    if (!BOXASK(this, en ? "Continue?" : "Lanjut?", RENUMBERQUESTION(run.chosenNo, includeChosen), 2)) return;
    RENUMBERRESULT result;
    {
        auto progress = make_window<WINPROCESS>(this);
        progress->SHOW();
        if (progress->ODCPROGRESSBAR) progress->ODCPROGRESSBAR->POSITION(100);
        // The callback holds a reference to the progress window of this block, so it must not be
        // called after the block ends. Events are processed by hand because the renumbering keeps
        // the window's thread busy and the text would not be repainted.
        run.progress = [&](const std::string& text) {
            progress->ODCINFO1->CAPTION(text);
            QApplication::processEvents();
        };
        WaitPointer wait;
        result = JOURNALRENUMBER(this, run);
        progress->ENDDIALOG(0);
    }
    (void)result;
    // The list is read again whatever the result was, since some numbers may have changed even in
    // a run that stopped early.
    BUTTONCARI();
}

void WINJURNALENTRI::BROWSERCETAKSETUP() {
    if (!HASCURRENT()) return;
    const JOURNALVOUCHERFORMS& v = JOURNALVOUCHERHOOKS();
    if (!v.setup) return;
    WaitPointer wait;
    v.setup(this);
}

// Correct and delete are enabled only with a current row. Methods that change the rows or the
// cursor call this at their end.
void WINJURNALENTRI::CHECKSTATE() {
    if (HASCURRENT()) {
        OCCBROWSERKOREKSI->ENABLE();
        OCCBROWSERHAPUS->ENABLE();
    } else {
        OCCBROWSERKOREKSI->DISABLE();
        OCCBROWSERHAPUS->DISABLE();
    }
}

void WINJURNALENTRI::CELLSELECT() {
    BROWSERSHOWJURNAL();
    CHECKSTATE();
}

int WINJURNALENTRI::DIVISI() const { return ODCDIVISI->DIVISI(); }
bool WINJURNALENTRI::SEMUADIVISI() const { return ODCDIVISI->SEMUADIVISI(); }

// ---------------------------------------------------------------- operations

void WINJURNALENTRI::BROWSERTAMBAH() {
    if (!OBSERVER || JOURNALISPROTECTED(this)) return;
    {
        // The editor is gone at the end of the block, before the lines below are loaded again.
        auto editor = make_window<WINJURNALENTRIE>(this, true);
        editor->SHOW();
    }
    BROWSERSHOWJURNAL();
    CHECKSTATE();
}

// Takes the locks in a fixed order, header first and then its lines, and only then opens the
// editor. They are held for as long as the editor is open.
void WINJURNALENTRI::BROWSERKOREKSI() {
    if (!HASCURRENT()) return;
    const uint32_t record = static_cast<uint32_t>(grid::num(OBSERVER->FIELDGET(OBSERVER->FIELDPOS("RECORD"))).to_double());
    // VOUNLOCKDB works on the selected area, so each alias is selected in turn; an alias that
    // cannot be selected is skipped.
    auto release = [this] {
        for (const std::string& alias : {ALIASJURNAL(), ALIASJURNEX()}) {
            ALIASSELECT sel(alias);
            if (sel.ok()) VOUNLOCKDB();
        }
    };
    {
        ALIASSELECT sel(ALIASJURNAL());
        // Nothing is locked yet when one of these two tests fails, so the method can leave without
        // calling release.
        if (!sel.ok() || !VOGOTONODELETE(this, record, true)) return;
        if (!CHECKRLOCK(this, true)) return;
    }
    // The header is locked by now, so a refusal here has to give that lock back too.
    if (!DBCHILDLOCKREC(this, ALIASJURNAL(), "ID", "JURNAL_ID", {DBCHILD(ALIASJURNEX())}, nullptr)) {
        release();
        return;
    }
    {
        // Puts the header area back on the record before the editor opens, wherever the locking of
        // the lines has left it.
        ALIASSELECT sel(ALIASJURNAL());
        VOGOTO(record, false);
    }
    {
        auto editor = make_window<WINJURNALENTRIE>(this, false);
        editor->SHOW();
    }
    // Relies on SHOW returning only when the editor is closed; were it to return at once, the
    // locks would be lost during the editing.
    release();
    BROWSERSHOWJURNAL();
    CHECKSTATE();
}

void WINJURNALENTRI::BROWSERTEMPLATE() {
    if (!OBSERVER || JOURNALISPROTECTED(this)) return;
    // The template list stays open after this method has returned and may outlast this window. Qt
    // sets the pointer to null when the widget is destroyed, and a choice made after that does
    // nothing.
    QPointer<QWidget> alive = qwidget();
    auto list = make_window<WINJURNALREKURENSIPILIH>(OCCBROWSERTEMPLATE, JOURNALTEMPLATELIST(DIVISI(), SEMUADIVISI()),
                                                     [this, alive](double id) {
                                                         if (alive) BROWSERTEMPLATEEX(id);
                                                     });
    list->SHOW();
    // Hands the window's ownership over; otherwise it would be destroyed at the end of this
    // method.
    keep_until_closed(std::move(list));
}

void WINJURNALENTRI::BROWSERTEMPLATEEX(double templateId) {
    {
        auto editor = make_window<WINJURNALENTRIE>(this, true);
        // Before SHOW, so the new journal opens already filled from the template.
        editor->BUTTONRESETTEMPLATE(templateId);
        editor->SHOW();
    }
    BROWSERSHOWJURNAL();
    CHECKSTATE();
}

void WINJURNALENTRI::BROWSERHAPUS() {
    if (JOURNALISPROTECTED(this)) return;
    const bool en = kv::english();
    _BBROWSER& g = *ODCBBROWSER1;
    // Multi-selection without a single tick falls through to the deletion of the current row
    // below.
    if (LMULTISELECTION && g.CHECKBOXESSELECTEDCOUNT() > 0) {
        if (!BOXASK(this, en ? "Delete?" : "Hapus?",
                    en ? "Delete all selected list-items ?"
                       : "Apakah anda mau menghapus semua list-item yang dipilih ini ?",
                    2))
            return;
        // From the highest ticked row down: a deleted row moves only the rows after it.
        std::vector<uint32_t> ticked = g.CHECKBOXESSELECTEDRECORD();
        // With rows 2, 5 and 7 ticked the order is 7, 5, 2; starting with 2 would turn the old row
        // 5 into row 4.
        std::sort(ticked.begin(), ticked.end(), std::greater<>());
        for (uint32_t recno : ticked) {
            if (!OBSERVER->GOTO(recno)) continue;
            // The one question above stands for all ticked rows, so each deletion runs with tell
            // off.
            BROWSERHAPUSEX(false);
        }
        // The ticks name rows by number, and after the deletions those numbers belong to other
        // journals.
        g.OCHECKCOLUMN->MARKS.clear();
        g.CHECKCOLUMNSTATE();
        g.REFRESH();
        BROWSERSHOWJURNAL();
        CHECKSTATE();
        return;
    }
    if (!HASCURRENT()) return;
    if (ask_delete_row(this)) BROWSERHAPUSEX(true);
}

// Deletes the journal of the current row without asking; the question is the caller's task. The
// tables come first, and the row leaves the list only when JOURNALDELETE reports the journal as
// deleted. Any other result keeps the row.
void WINJURNALENTRI::BROWSERHAPUSEX(bool tell) {
    if (!HASCURRENT()) return;
    const uint32_t record = static_cast<uint32_t>(grid::num(OBSERVER->FIELDGET(OBSERVER->FIELDPOS("RECORD"))).to_double());
    JOURNALDELETERESULT r;
    {
        // The inner block ends the wait pointer before a message box can appear.
        WaitPointer wait;
        r = JOURNALDELETE(this, ALIASJURNAL(), ALIASJURNEX(), record, AKTIFBOM(), AKTIFEOM(), tell);
    }
    if (r == JOURNALDELETERESULT::DELETED || r == JOURNALDELETERESULT::FINISHLATER) {
        // A deletion recorded and not carried out whole is a deletion all the same
        // (every reader finishes it first): the journal leaves the list.
        OBSERVER->DELETE();
        ODCBBROWSER1->REFRESH();
        const std::string notice = journal::FOLLOWINGYEARNOTICE(DIR_CURRENT_GET(), DBKONTROGET().WAKTIFTAHUN);
        // An empty text means there is nothing to tell about the following year.
        if (!notice.empty()) BOXINFO(this, APPLICATIONNAMEGET(), notice);
    }
    BROWSERSHOWJURNAL();
    CHECKSTATE();
}

void WINJURNALENTRI::BUTTONMULTISELECTION() {
    LMULTISELECTION = !LMULTISELECTION;
    _BBROWSER& g = *ODCBBROWSER1;
    // Ticked rows in colour 0 on colour 6; the column second, after the row numbers.
    if (LMULTISELECTION) g.SETCHECKBOXES(true, 2, _COLOR(0).qcolor(), _COLOR(6).qcolor());
    else g.SETCHECKBOXES(false);
    g.REFRESH();
}

void WINJURNALENTRI::BROWSERSELECT() {
    // The space key is bound all the time, so outside multi-selection it must do nothing.
    if (!LMULTISELECTION) return;
    ODCBBROWSER1->BROWSERCHECKCOLUMN();
}

// Compares row positions, not record numbers: on row 5 of 5 it answers false.
bool WINJURNALENTRI::BROWSERCEKNEXTRECORD() const { return OBSERVER && OBSERVER->ROWNO() != OBSERVER->ROWCOUNT(); }

bool WINJURNALENTRI::BROWSERCEKPREVRECORD() const { return OBSERVER && OBSERVER->ROWNO() != 1; }

void WINJURNALENTRI::BROWSERGONEXTCELL() { ODCBBROWSER1->SKIPTOCELL(BBROWSER::Cell::Next); }

// ---------------------------------------------------------------- shell

WINJURNALENTRI* journal_list_window() { return g_journalList; }

void JURNAL_JURNAL(STARTSHELLWINDOW& shell) {
    // The right is checked before an open list is looked for, so without it an open list is not
    // brought forward either.
    if (!JOURNALRIGHT(18)) {
        BOXERROR(&shell, jle_pick("Anda tidak punya hak untuk akses item ini !",
                                  "You are not authorized to access this item !"));
        return;
    }
    // A window that has ended but is not yet destroyed does not count as open; a new one is made
    // and its constructor takes g_journalList over.
    if (g_journalList && !g_journalList->ENDWINDOW()) {
        g_journalList->SHOWFORCE();
        return;
    }
    auto w = make_window<WINJURNALENTRI>(&shell);
    w->SHOW();
    // Keeps the window alive after this function returns, because the local pointer would destroy
    // it here.
    keep_until_closed(std::move(w));
}

void journal_register() {
    // Links the command name to the function above, so this has to run before the shell is asked
    // for JURNAL_JURNAL.
    SHELLCOMMANDREGISTER("JURNAL_JURNAL", [](STARTSHELLWINDOW& s) { JURNAL_JURNAL(s); });
}
