/*
 * Runs the fixed-asset register: a window with one tab page per account read from G_PERKIR and a
 * last page for assets that match none of them. The pages share the asset work area named by
 * CAKTTTP, while each page keeps its own rows in an array server that its grid shows. TAMPILDATA
 * empties the pages, walks the work area once and has the matching page copy the record under the
 * cursor. The window's buttons go to the active page, which finds the record again through the
 * record number stored in its row. The asset table must be open before the window is made, and
 * POSTINIT must have built the pages before the first TAMPILDATA.
 */
#include "ledger/assets/winaktivatetap.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QVBoxLayout>

#include "shell/shellcommands.h"
#include "shell/shellwindow.h"
#include "shell/utilwindows.h"
#include "db/access/append_lock.h"
#include "db/access/dbcommon.h"
#include "db/access/seek.h"
#include "db/access/usernames.h"
#include "db/access/workareas.h"
#include "db/settings/accounts_lookup.h"
#include "db/settings/currency_lookup.h"
#include "db/settings/rights_check.h"
#include "db/settings/settings_lists.h"
#include "db/settings/settings_tables.h"
#include "gui/button/fixedtext.h"
#include "gui/button/presets.h"
#include "gui/button/pushbutton.h"
#include "gui/button/tabcontrol.h"
#include "gui/list/domain_combos.h"
#include "gui/window/protect.h"
#include "gui/grid/grid_columns.h"
#include "ledger/assets/asset_lists.h"
#include "ledger/assets/asset_store.h"
#include "ledger/assets/winaktivatetape.h"
#include "ledger/assets/winaktivatetapperkire.h"
#include "ledger/assets/winaktivatetaprincian.h"
#include "platform/gui/menu.h"
#include "platform/gui/spinners.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"
#include "util/datafiles.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace {

enum : int {
    IDA_HEADER = 100, IDA_BLANK, IDA_HELP, IDA_DIVISI, IDA_LAPORAN, IDA_TAMBAH, IDA_KOREKSI, IDA_HAPUS, IDA_TUTUP,
    IDA_TAB,
};
// Equal to IDA_LAPORAN, but the grid is created on a page and the report button on the register
// window, so the two ids have different owners.
constexpr int IDA_GRID = 104;
// A tab's name is this prefix and the page number counted from 1; TABSELECT reads the number back,
// so both places depend on this format.
constexpr const char* kTabPrefix = "WINAKTIVATETAP";

// The register window that was made last, or null. The shell command uses it to bring an open
// register forward instead of making a second one.
WINAKTIVATETAP* g_aktivatetap = nullptr;

std::string at_say(const char* id, const char* en) { return kv::english() ? en : id; }

// One line of the context menu; an id of -1 stands for a separator and its texts are not used.
struct GridMenuItem {
    int id;
    const char* name;
    const char* english;
    const char* indonesian;
};

}  // namespace

// Builds the grid's menu in the language in force at construction: 2 takes the English texts, 1
// the Indonesian. With any other value the submenu is still attached, but without items.
BROWSERMENUAKTIVATETAP::BROWSERMENUAKTIVATETAP() : _CONTEXTMENU("BROWSERMENUAKTIVATETAP") {
    static const GridMenuItem items[] = {
        {9101, "BROWSERTAMBAH", "&New Data", "&Tambah Data"},
        {9102, "BROWSERKOREKSI", "E&dit Data", "&Koreksi Data"},
        {-1, "", "", ""},
        {9104, "BROWSERKOREKSIGOLONGAN", "&Change Account", "&Ganti Golongan Perkiraan"},
        {-1, "", "", ""},
        {9103, "BROWSERHAPUS", "Dele&te Data", "&Hapus Data"},
        {-1, "", "", ""},
        {9105, "BROWSERTAMPILRINCIAN", "Show List Depreciation Calculation", "Tampil Rincian Perhitungan Penyusutan"},
    };
    auto popup = std::make_unique<_CONTEXTMENU>();
    const int language = LANGUAGEGET();
    if (language == 1 || language == 2) {
        for (const GridMenuItem& t : items) {
            if (t.id == -1) popup->APPENDITEM(-1);
            else popup->APPENDITEM(t.id, ::HYPERLABEL{t.name, language == 2 ? t.english : t.indonesian, "", ""});
        }
    }
    APPENDSUBMENU("BrowserAktivaTetap", std::move(popup));
}

// ---------------------------------------------------------------- page

_WINAKTIVATETAP::_WINAKTIVATETAP(WINAKTIVATETAP* owner)
    : _DIALOGWINDOW(owner, "_WinAktivaTetap", false), CAKTTTP(owner->CAKTTTP), register_(owner) {}

_WINAKTIVATETAP::~_WINAKTIVATETAP() {
    // The grid goes before its server.
    delete ODCBBROWSER1;
    // NOTIFYBBROWSER and SELECTED test this pointer, so a late call finds null and not a deleted
    // grid.
    ODCBBROWSER1 = nullptr;
}

void _WINAKTIVATETAP::INIT() {
    _DIALOGWINDOW::INIT();
    HYPERLABEL(::HYPERLABEL{"_WinAktivaTetap", "", "", "204"});
    ODCBBROWSER1 = new _BBROWSER(this, IDA_GRID, dlu(2, 2, 494, 222));
    // These names are the ones the context menu items carry, and some of them are used again for
    // the grid keys in POSTINIT; a rename has to be made in each place.
    ADDMETHOD("BROWSERTAMBAH", [this] { BROWSERTAMBAH(); });
    ADDMETHOD("BROWSERKOREKSI", [this] { BROWSERKOREKSI(); });
    ADDMETHOD("BROWSERHAPUS", [this] { BROWSERHAPUS(); });
    ADDMETHOD("BROWSERKOREKSIGOLONGAN", [this] { BROWSERKOREKSIGOLONGAN(); });
    ADDMETHOD("BROWSERTAMPILRINCIAN", [this] { BROWSERTAMPILRINCIAN(); });
    ADDMETHOD("BUTTONTUTUP", [this] { BUTTONTUTUP(); });
}

// Builds the row store first, then the columns that read it. The lambdas look fields up by name,
// so a field renamed in the store must be renamed in the columns and in FILLDATA too.
void _WINAKTIVATETAP::POSTINIT() {
    const bool en = kv::english();
    auto* layout = new QVBoxLayout(qwidget());
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(ODCBBROWSER1->qwidget(), 1);
    // Mostly fields of the asset table under their own names. RECORD and PERKIR_OUT are worked out
    // in FILLDATA: the record number in the work area, and the code and name of account PERKIR_2.
    OBSERVER = std::make_unique<BARRAYSERVER>(std::vector<grid::FieldInfo>{
        {"TGL_BELI", 'D', 8, 0},    {"TGL_JUAL", 'D', 8, 0},   {"TGL_OUT", 'D', 8, 0},
        {"DIVISI_ID", 'N', 3, 0},   {"PCOCTR_ID", 'N', 5, 0},  {"PERKIR_1", 'N', 6, 0},
        {"PERKIR_2", 'N', 6, 0},    {"KODE", 'C', 20, 0},      {"NAMA", 'C', 80, 0},
        {"BELI_DARI", 'C', 80, 0},  {"JUAL_KPD", 'C', 80, 0},  {"OUT_KET", 'C', 80, 0},
        {"NILAI_BELI", 'N', 19, 4}, {"MTD_SUSUT", 'N', 1, 0},  {"NIL_SUSUT", 'N', 6, 2},
        {"USIA_SUSUT", 'N', 3, 0},  {"CATATAN", 'C', 100, 0},  {"PERKIR_OUT", 'C', 100, 0},
        {"RECORD", 'N', 9, 0},      {"INPUT", 'C', 6, 0},      {"INPUT_OLEH", 'N', 3, 0},
        {"UBAH_OLEH", 'N', 3, 0},   {"TGL_INPUT", 'D', 8, 0},  {"TGL_UBAH", 'D', 8, 0},
        {"JAM_INPUT", 'C', 8, 0},   {"JAM_UBAH", 'C', 8, 0}});
    _BBROWSER* g = ODCBBROWSER1;
    g->EDITABLE(false);
    list_grid_menus(*g, std::make_unique<BROWSERMENUAKTIVATETAP>());
    g->USE(OBSERVER.get());
    const std::string pricePicture = MU_PICTUREEX(1, "999,999,999,999,999.9999");
    int pos = 1;
    g->NEWCOLUMNAUTONO(pos++, 40);
    g->NEWCOLUMNFIELD(en ? "BUY DATE" : "TGL BELI", "TGL_BELI", 3, 80, pos++, {}, false);
    g->NEWCOLUMNFIELD(en ? "SELL DATE" : "TGL JUAL", "TGL_JUAL", 3, 80, pos++, {}, false);
    g->NEWCOLUMNFIELD(en ? "OUT DATE" : "TGL OUT", "TGL_OUT", 3, 80, pos++, {}, false);
    g->NEWCOLUMNFIELD(en ? "CODE" : "KODE", "KODE", 1, 110, pos++, {}, false);
    g->NEWCOLUMNFIELD(en ? "FIXED ASSET" : "AKTIVA TETAP", "NAMA", 1, 200, pos++, {}, false);
    g->NEWCOLUMNFIELD(en ? "BUY FROM" : "BELI DARI", "BELI_DARI", 1, 200, pos++, {}, false);
    {
        grid::Column* c = g->NEWCOLUMNFIELD(en ? "BUY PRICE" : "NILAI BELI", "NILAI_BELI", 0x302, 110, pos++, {}, false,
                                            pricePicture);
        const int fpos = OBSERVER->FIELDPOS("NILAI_BELI");
        // The position and the picture are captured by value because the column keeps this
        // function after POSTINIT has returned. Trimming removes the blanks the picture leaves in
        // front of short amounts.
        c->display = [fpos, pricePicture](grid::GridServer& s, uint32_t r) {
            return rt::alltrim(grid::transform(grid::num(s.RECVALUE(r, fpos)), pricePicture));
        };
    }
    g->NEWCOLUMN("MTD_SUSUT", en ? "DEPR METHOD" : "METODE SUSUT",
                 [](grid::GridServer& s, uint32_t recno) {
                     const rt::Decimal v = grid::num(s.RECVALUE(recno, s.FIELDPOS("MTD_SUSUT")));
                     // Dividing the fixed-point units by the scale gives the whole number: with
                     // four decimals, method 2 is held as 20000 units and 20000 / 10000 is 2.
                     return grid::Value(RETURN_METODESUSUT(static_cast<int>(v.units() / rt::Decimal::kScale)));
                 },
                 1, 100, pos++, 'C', false);
    g->NEWCOLUMNFIELD(en ? "%DEPR" : "%SUSUT", "NIL_SUSUT", 2, 50, pos++, {}, false, "999.99%");
    g->NEWCOLUMN("USIA_SUSUT", en ? "TIME" : "USIA",
                 [](grid::GridServer& s, uint32_t recno) {
                     const rt::Decimal v = grid::num(s.RECVALUE(recno, s.FIELDPOS("USIA_SUSUT")));
                     return grid::Value(RETURN_USIASUSUT(static_cast<int>(v.units() / rt::Decimal::kScale)));
                 },
                 3, 80, pos++, 'C', false);
    g->NEWCOLUMNFIELD(en ? "REMARKS" : "CATATAN", "CATATAN", 1, 200, pos++, {}, false);
    g->NEWCOLUMNFIELD(en ? "SELL TO" : "JUAL KEPADA", "JUAL_KPD", 1, 200, pos++, {}, false);
    g->NEWCOLUMNFIELD(en ? "OUT DESCRIPTION" : "OUT KETERANGAN", "OUT_KET", 1, 200, pos++, {}, false);
    g->NEWCOLUMNFIELD("OUT #ACC", "PERKIR_OUT", 1, 200, pos++, {}, false);
    LISTROWS divisions = LIST_DIVISI();
    g->NEWCOLUMNFIELD(en ? "DIVISION" : "DIVISI", "DIVISI_ID", 1, 100, pos++, grid_value_list(divisions), false);
    // The centre column only where the centre table holds a live row.
    if (WorkArea* pc = kvset::area("G_PCOCTR"); pc && kvset::key_count(*pc, "ID") > 0)
        g->NEWCOLUMNFIELD("P/C", "PCOCTR_ID", 1, 100, pos++, grid_value_list(LIST_PCOCTR(true)), false);
    g->NEWCOLUMN("INPUT", "INPUT",
                 [](grid::GridServer& s, uint32_t recno) {
                     const std::string input = rt::alltrim(grid::str(s.RECVALUE(recno, s.FIELDPOS("INPUT"))));
                     // An empty period stays an empty cell and is not passed to SHOWPERIODE.
                     return grid::Value(input.empty() ? std::string() : SHOWPERIODE(input, false));
                 },
                 3, 60, pos++, 'C', false);
    // Takes the next free column position and returns the one after the columns it added.
    pos = add_entry_edit_columns(*g, pos, en, 3);
    // The keys call the same methods as the menu and do not pass through the register's buttons,
    // so a disabled button does not stop them; the methods check their own conditions.
    grid_key(*g, Qt::Key_Delete, "BROWSERHAPUS", [this] { BROWSERHAPUS(); });
    grid_key(*g, Qt::Key_Return, "BROWSERGONEXTCELL", [this] { BROWSERGONEXTCELL(); });
    grid_key(*g, Qt::Key_Backspace, "BROWSERKOREKSI", [this] { BROWSERKOREKSI(); });
    grid_key(*g, Qt::Key_Insert, "BROWSERTAMBAH", [this] { BROWSERTAMBAH(); });
    g->ENABLESORTMAKER();
    // A double click on a row changes its asset.
    QObject::connect(g->view(), &QAbstractItemView::doubleClicked, g->view(),
                     [this](const QModelIndex&) { BROWSERKOREKSI(); });
    g->REFRESH();
    _DIALOGWINDOW::POSTINIT();
}

std::optional<bool> _WINAKTIVATETAP::NOTIFYBBROWSER(int controlId, int code, const std::string& description) {
    (void)description;
    // Moving to another row can change whether there is a selected asset, so the edit and delete
    // buttons are set again.
    if (ODCBBROWSER1 && controlId == ODCBBROWSER1->CONTROLID() && code == bnotify::RecordChange) CHECKSTATE();
    return std::nullopt;
}

void _WINAKTIVATETAP::SHOW(int showState) {
    _DIALOGWINDOW::SHOW(showState);
    if (QWidget* w = qwidget()) w->move(0, 0);
}

// A division box that is missing or disabled counts as division 0, the same rule TAMPILDATA
// applies when it filters.
int32_t _WINAKTIVATETAP::DIVISI() const {
    return register_->ODCDIVISI && register_->ODCDIVISI->ISENABLE() ? register_->ODCDIVISI->DIVISI() : 0;
}

bool _WINAKTIVATETAP::SEMUADIVISI() const {
    return register_->ODCDIVISI && register_->ODCDIVISI->ISENABLE() && register_->ODCDIVISI->SEMUADIVISI();
}

const std::vector<std::pair<std::string, uint32_t>>& _WINAKTIVATETAP::GOLONGANPERKIRAANAT() const {
    return register_->AGOLONGANPERKIRAANAT;
}

// The record number of the asset in the current row, or 0 when there is none: no rows, the cursor
// past the end, or a grid whose current row is not the row store's. The last check keeps an edit
// or deletion from hitting a row other than the one the grid shows as current.
uint32_t _WINAKTIVATETAP::SELECTED() const {
    if (!OBSERVER || OBSERVER->LASTREC() == 0 || OBSERVER->EOF_() || OBSERVER->RECNO() > OBSERVER->LASTREC())
        return 0;
    if (!ODCBBROWSER1 || ODCBBROWSER1->CURRENTRECNO() != OBSERVER->RECNO()) return 0;
    return static_cast<uint32_t>(grid::num(OBSERVER->FIELDGET("RECORD")).units() / rt::Decimal::kScale);
}

// The buttons belong to the register and serve all pages, so a page that is not the active one
// leaves them alone; otherwise filling a hidden page could switch them. The page without an
// account cannot add assets, so its new button stays off.
void _WINAKTIVATETAP::CHECKSTATE() {
    if (register_->OWINAKTIVATETAPAKTIF != this) return;
    DWPERKIRID != 0 ? register_->OCCBUTTONTAMBAH->ENABLE() : register_->OCCBUTTONTAMBAH->DISABLE();
    const bool on = SELECTED() != 0;
    for (_PUSHBUTTON* b : {register_->OCCBUTTONKOREKSI, register_->OCCBUTTONHAPUS}) on ? b->ENABLE() : b->DISABLE();
}

bool _WINAKTIVATETAP::BROWSERGONEXTCELL() { return ODCBBROWSER1->SKIPTOCELL(BBROWSER::Cell::Next); }

// Copies the record under the work area's cursor into the current row of the row store. The caller
// must have placed both; with either at its end nothing is written.
void _WINAKTIVATETAP::FILLDATA() {
    WorkArea* a = WorkAreas::global().find(CAKTTTP);
    if (!a || a->eof() || !OBSERVER || OBSERVER->EOF_()) return;
    BARRAYSERVER& s = *OBSERVER;
    const bool en = kv::english();
    const auto put = [&](const char* field, grid::Value v) { s.FIELDPUT(s.FIELDPOS(field), v); };
    const auto dec = [&](const char* field) { return grid::Value(kvset::dec(*a, field)); };
    for (const char* f : {"TGL_BELI", "TGL_JUAL", "TGL_OUT", "TGL_INPUT", "TGL_UBAH"}) put(f, kvset::date(*a, f));
    for (const char* f : {"DIVISI_ID", "PCOCTR_ID", "PERKIR_1", "PERKIR_2", "NILAI_BELI", "MTD_SUSUT", "NIL_SUSUT",
                          "USIA_SUSUT", "INPUT_OLEH", "UBAH_OLEH"})
        put(f, dec(f));
    for (const char* f : {"KODE", "NAMA", "BELI_DARI", "JUAL_KPD", "OUT_KET", "CATATAN", "INPUT", "JAM_INPUT",
                          "JAM_UBAH"})
        put(f, kvset::trimmed(*a, f));
    // The key by which SELECTED, FILLRECORD and the edit methods get from a row back to its
    // record, whatever the row's place in the grid.
    put("RECORD", rt::Decimal(static_cast<long long>(a->recno())));
    const uint32_t perkir2 = static_cast<uint32_t>(kvset::num(*a, "PERKIR_2"));
    // Stays a single blank when the record has no PERKIR_2 or when the lookup does not return that
    // account.
    std::string out = " ";
    if (perkir2 > 0) {
        const DBPERKIR p = RETURN_PERKIR(perkir2);
        // Comparing the returned id with the one asked for tells a found account from a failed
        // lookup.
        if (p.DWID == perkir2) out = PERKIR_KODE(p.CKODE) + "  " + rt::rtrim(en ? p.CNAMAENG : p.CNAMAIND);
    }
    put("PERKIR_OUT", out);
    s.COMMIT();
}

// Adds a row for the record under the work area's cursor. FILLDATA writes to the current row, so
// the append has to come first.
void _WINAKTIVATETAP::APPENDDATA() {
    if (!OBSERVER) return;
    OBSERVER->APPEND();
    FILLDATA();
}

// Brings the row of one record up to date after a change. The number only serves to find the row;
// the values come from the work area's cursor, which must already stand on that record.
void _WINAKTIVATETAP::FILLRECORD(uint32_t recno) {
    if (!OBSERVER) return;
    // The row is found by its record: after a switch to another asset the form's row
    // is no longer the grid's current one.
    const int pos = OBSERVER->FIELDPOS("RECORD");
    for (uint32_t r = 1; r <= OBSERVER->LASTREC(); ++r) {
        if (grid::num(OBSERVER->value_at(r, pos)) == rt::Decimal(static_cast<long long>(recno))) {
            OBSERVER->GOTO(r);
            FILLDATA();
            ODCBBROWSER1->REFRESH();
            return;
        }
    }
    // No row carries this record number, as for an asset just added, so it gets a row of its own.
    APPENDDATA();
    ODCBBROWSER1->REFRESH();
}

// Reloads every page of the register, not just this one.
void _WINAKTIVATETAP::REFRESHALLDATA() { register_->TAMPILDATA(); }

void _WINAKTIVATETAP::BUTTONTUTUP() { register_->BUTTONTUTUP(); }

// Checks protection, selection and the user's answer in that order before touching the table. The
// row leaves the grid only when the table reports DELETED, so a refused deletion keeps its row.
void _WINAKTIVATETAP::BROWSERHAPUS() {
    if (ISPROTECTED(*register_)) return;
    const uint32_t recno = SELECTED();
    if (!recno) return;
    if (!ask_delete_row(this)) return;
    if (assets::AKTTTPDELETE(this, CAKTTTP, recno) != assets::AktttpDelete::DELETED) return;
    OBSERVER->DELETE();
    OBSERVER->COMMIT();
    ODCBBROWSER1->REFRESH();
    CHECKSTATE();
}

// Places the work area on the selected asset and locks the record before the form opens; if either
// fails, no form appears.
void _WINAKTIVATETAP::BROWSERKOREKSI() {
    const uint32_t recno = SELECTED();
    if (!recno) return;
    {
        ALIASSELECT sel(CAKTTTP);
        // The lock call takes no record number and so works on the current record: the move has to
        // succeed first, and the short-circuit order ensures it.
        if (!sel.ok() || !VOGOTO(recno, true) || !CHECKRLOCK(this, true)) return;
    }
    {
        // The second argument tells the two uses of the form apart: false here for an existing
        // asset, true in BROWSERTAMBAH for a new one.
        auto e = make_window<WINAKTIVATETAPE>(this, false);
        e->SHOW();
    }
    CHECKSTATE();
}

void _WINAKTIVATETAP::BROWSERTAMBAH() {
    // The button is already off on the page without an account, but the Insert key and the menu
    // also lead here.
    if (DWPERKIRID == 0) return;
    if (ISPROTECTED(*register_)) return;
    {
        auto e = make_window<WINAKTIVATETAPE>(this, true);
        e->SHOW();
    }
    CHECKSTATE();
}

// Moves the selected asset to another account through a dialog, with the record locked beforehand
// as for an edit.
void _WINAKTIVATETAP::BROWSERKOREKSIGOLONGAN() {
    if (ISPROTECTED(*register_)) return;
    if (!OBSERVER || OBSERVER->LASTREC() == 0 || OBSERVER->EOF_()) return;
    const uint32_t recno =
        static_cast<uint32_t>(grid::num(OBSERVER->FIELDGET("RECORD")).units() / rt::Decimal::kScale);
    if (!recno) return;
    {
        ALIASSELECT sel(CAKTTTP);
        if (!sel.ok() || !VOGOTO(recno, true) || !CHECKRLOCK(this, true)) return;
    }
    // Declared outside the block because the dialog is destroyed at the block's end and its result
    // is needed after that.
    int result = 0;
    {
        auto d = make_window<WINAKTIVATETAPPERKIRE>(this);
        d->SHOW();
        result = d->RESULT();
    }
    // An asset with a new account belongs on another tab, so refreshing this page's row would not
    // do and all pages are filled again.
    if (result == 1) register_->TAMPILDATA();
}

// Only shows the schedule, so it moves to the record without locking it. The schedule is given the
// alias alone, which makes the cursor position the choice of asset.
void _WINAKTIVATETAP::BROWSERTAMPILRINCIAN() {
    if (!OBSERVER || OBSERVER->LASTREC() == 0 || OBSERVER->EOF_()) return;
    const uint32_t recno =
        static_cast<uint32_t>(grid::num(OBSERVER->FIELDGET("RECORD")).units() / rt::Decimal::kScale);
    {
        ALIASSELECT sel(CAKTTTP);
        if (!sel.ok() || !VOGOTO(recno, false)) return;
    }
    AKTTTPSHOWSCHEDULE(this, CAKTTTP);
}

// ---------------------------------------------------------------- register

WINAKTIVATETAP::ReportCommand& WINAKTIVATETAP::REPORTCOMMAND() {
    // One holder shared by all register windows and made on the first call. It stays empty until a
    // command is assigned to the returned reference, and until then BUTTONLAPORAN shows its
    // message.
    static ReportCommand command;
    return command;
}

WINAKTIVATETAP::WINAKTIVATETAP(WINDOW* owner) : _DATAWINDOW(owner, "WinAktivaTetap") { g_aktivatetap = this; }

WINAKTIVATETAP::~WINAKTIVATETAP() {
    // Clears the pointer only if it is still this window's, so a register made later keeps its
    // entry.
    if (g_aktivatetap == this) g_aktivatetap = nullptr;
    // Cleared before the pages are destroyed, so that the button methods and CHECKSTATE have no
    // dead page to reach.
    OWINAKTIVATETAPAKTIF = nullptr;
    // The pages go before the window's controls.
    AWINAKTIVATETAP.clear();
    // Comes after the pages are gone, because they work on this alias.
    VOCLOSEAREA(CAKTTTP);
}

// The star marks a multi-currency account: "Buildings" with "IDR" gives "Buildings (IDR *)" for
// one and "Buildings (IDR )" otherwise, where the blank before the bracket remains.
std::string WINAKTIVATETAP::TABCAPTION(const std::string& name, const std::string& currencyCode, bool multi) {
    return rt::rtrim(name) + " (" + currencyCode + " " + (multi ? "*" : "") + ")";
}

void WINAKTIVATETAP::INIT() {
    _DATAWINDOW::INIT();
    const bool en = kv::english();
    CAPTION(en ? "Fixed Assets" : "Aktiva Tetap");
    HYPERLABEL(::HYPERLABEL{"WinAktivaTetap", "", "", "204"});
    SIZE(dlu(0, 0, 511, 295).size());
    ODCHEADER = new FIXEDTEXT(this, IDA_HEADER, dlu(58, 2, 347, 17),
                              en ? "F I X E D   A S S E T S" : "A K T I V A   T E T A P");
    ODCBLANKBUTTON = new FIXEDTEXT(this, IDA_BLANK, dlu(58, 22, 246, 24), "");
    OCCBUTTONHELP = new _BUTTONHELP(this, IDA_HELP, dlu(2, 2, 54, 17));
    ODCDIVISI = new _CBDIVISI2(this, IDA_DIVISI, dlu(408, 4, 98, 12), "DIVISI");
    OCCBUTTONLAPORAN = new _BUTTONREPORT(this, IDA_LAPORAN, dlu(2, 22, 54, 24));
    OCCBUTTONLAPORAN->NAMESYM("BUTTONLAPORAN");
    OCCBUTTONTAMBAH = new _BUTTONNEW(this, IDA_TAMBAH, dlu(306, 22, 48, 24));
    OCCBUTTONTAMBAH->NAMESYM("BUTTONTAMBAH");
    OCCBUTTONKOREKSI = new _BUTTONEDIT(this, IDA_KOREKSI, dlu(357, 22, 48, 24));
    OCCBUTTONKOREKSI->NAMESYM("BUTTONKOREKSI");
    OCCBUTTONHAPUS = new _BUTTONDELETE(this, IDA_HAPUS, dlu(408, 22, 48, 24));
    OCCBUTTONHAPUS->NAMESYM("BUTTONHAPUS");
    OCCBUTTONTUTUP = new _BUTTONCLOSE(this, IDA_TUTUP, dlu(458, 22, 48, 24));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    ODCTABCONTROL1 = new _TABCONTROL(this, IDA_TAB, dlu(2, 49, 507, 243));
    ODCTABCONTROL1->NAMESYM("TABCONTROL1");
    if (QWidget* w = ODCHEADER->qwidget())
        w->setStyleSheet(QStringLiteral("font-family: 'Courier New'; background: rgb(0,64,128); color: white"));
    // The four names repeat the NAMESYM given to the buttons above; keep each pair the same.
    ADDMETHOD("BUTTONLAPORAN", [this] { BUTTONLAPORAN(); });
    ADDMETHOD("BUTTONTAMBAH", [this] { BUTTONTAMBAH(); });
    ADDMETHOD("BUTTONKOREKSI", [this] { BUTTONKOREKSI(); });
    ADDMETHOD("BUTTONHAPUS", [this] { BUTTONHAPUS(); });
}

void WINAKTIVATETAP::POSTINIT() {
    LESCEXITDIRECT = true;
    const bool en = kv::english();
    ODCDIVISI->INITVALUE();
    // Starts the list of captions and account ids afresh; the pages hand it out through
    // GOLONGANPERKIRAANAT.
    AGOLONGANPERKIRAANAT.clear();
    const auto addTab = [&](const std::string& caption, uint32_t account) {
        auto tab = make_window<_WINAKTIVATETAP>(this);
        tab->PERKIRID(account);
        // Numbered before the page is stored, so the first is 1 and page n sits at index n - 1, as
        // TABSELECT expects. The tab control gets a plain pointer; the vector owns the page.
        const std::string name = kTabPrefix + std::to_string(AWINAKTIVATETAP.size() + 1);
        ODCTABCONTROL1->APPENDTAB(name, caption, tab.get());
        AWINAKTIVATETAP.push_back(std::move(tab));
    };
    if (WorkArea* per = kvset::area("G_PERKIR")) {
        // The account table is a shared work area, so its order and record are noted here and put
        // back after the loop; other users of the area would otherwise find it moved to its end.
        const std::string keepOrder = per->orderName();
        const uint32_t keepRec = per->recno();
        // The index by name in the current language decides the order of the tabs and which
        // accounts get one.
        kvset::set_order(*per, en ? "NAMA_EN_AT" : "NAMA_MU_AT");
        for (per->goTop(); !per->eof(); per->skip(1)) {
            const uint32_t id = static_cast<uint32_t>(kvset::num(*per, "ID"));
            const uint16_t mu = static_cast<uint16_t>(kvset::num(*per, "MAUANG_ID"));
            // The multi-currency flag counts only for accounts in currency 1.
            const bool multi = mu == 1 && kvset::logical(*per, "MULTI_CUR");
            // "###" stands in when the currency table is not open; an empty code gets the same
            // text in the caption.
            const std::string code = kvset::area("G_MAUANG") ? RETURN_MAUANG(mu) : std::string("###");
            const std::string caption =
                TABCAPTION(kvset::trimmed(*per, en ? "NAMA_ENG" : "NAMA"), code.empty() ? "###" : code, multi);
            AGOLONGANPERKIRAANAT.emplace_back(caption, id);
            addTab(caption, id);
        }
        // An empty name means no order was active, which is restored by passing null and not by
        // looking up a name.
        if (keepOrder.empty()) per->setOrder(nullptr);
        else kvset::set_order(*per, keepOrder);
        // Restored after the order, so that the order change cannot disturb the position.
        per->goTo(keepRec);
    }
    // Must stay the last page: TAMPILDATA takes the back of the vector for assets without a
    // matching tab. It is added even when there are no accounts, so front() below has a page to
    // return.
    addTab("### Unassign ###", 0);
    ODCTABCONTROL1->SELECTTAB(std::string(kTabPrefix) + "1");
    // Set directly, so the first page is active even if selecting the tab raised no event.
    OWINAKTIVATETAPAKTIF = AWINAKTIVATETAP.front().get();
    _DATAWINDOW::POSTINIT();
    OWINAKTIVATETAPAKTIF->CHECKSTATE();
}

// Loads after the window is shown, and does so again on each later SHOW.
void WINAKTIVATETAP::SHOW(int showState) {
    _DATAWINDOW::SHOW(showState);
    TAMPILDATA();
}

void WINAKTIVATETAP::CLOSE(Event& event) {
    // The pages' forms have let go of their locks; the window's alias closes with it.
    if (WorkArea* a = WorkAreas::global().find(CAKTTTP)) a->unlockAll();
    _DATAWINDOW::CLOSE(event);
}

// Fills all pages anew from the asset table under the chosen division. Without the work area the
// pages are simply left empty.
void WINAKTIVATETAP::TAMPILDATA() {
    WorkArea* a = WorkAreas::global().find(CAKTTTP);
    auto progress = make_window<WINPROCESS>(this);
    progress->ODCINFO1->CAPTION(at_say("Pengambilan data ...", "Getting data ..."));
    progress->SHOW();
    for (auto& t : AWINAKTIVATETAP) t->OBSERVER->ZAP();
    if (a) {
        // Used only for the progress display; the loop itself runs to the end of the area.
        const uint32_t total = kvset::key_count(*a, "TGL_BELI");
        // Rows are appended in this order, so each page starts out sorted by purchase date.
        kvset::set_order(*a, "TGL_BELI");
        const bool all = ODCDIVISI->ISENABLE() && ODCDIVISI->SEMUADIVISI();
        const int32_t division = ODCDIVISI->ISENABLE() ? ODCDIVISI->DIVISI() : 0;
        uint32_t n = 0;
        for (a->goTop(); !a->eof(); a->skip(1)) {
            ++n;
            // Updates the display at records 1, 65, 129 and so on, to spare the cost of a redraw
            // for each one.
            if (n % 64 == 1) {
                progress->ODCINFO2->CAPTION(at_say("Proses no. ", "Process no. ") + std::to_string(n) + " / " +
                                            std::to_string(total));
                // Multiplied in 64 bits, as a 32-bit product would overflow from 42,949,673
                // records on. Record 65 of 200 gives 6500 / 200 = 32; a total of 0 shows 100 and
                // avoids the division.
                progress->ODCPROGRESSBAR->POSITION(total ? static_cast<int>(uint64_t(n) * 100 / total) : 100);
            }
            // With the division box disabled, all is false and division is 0, so only assets of
            // division 0 pass.
            if (!all && static_cast<int32_t>(kvset::num(*a, "DIVISI_ID")) != division) continue;
            const uint32_t account = static_cast<uint32_t>(kvset::num(*a, "PERKIR_1"));
            // Starts from the last page and changes only on a match, so account 0 and accounts
            // without a tab both end up there.
            _WINAKTIVATETAP* tab = AWINAKTIVATETAP.back().get();
            for (auto& t : AWINAKTIVATETAP)
                if (t->DWPERKIRID == account && account != 0) tab = t.get();
            // Takes no argument: the page reads the record under this loop's cursor, so nothing
            // may move the area in between.
            tab->APPENDDATA();
        }
    }
    // Filling leaves each row store on its last row; this takes it back to the first before the
    // grid is drawn.
    for (auto& t : AWINAKTIVATETAP) {
        t->OBSERVER->GOTOP();
        t->ODCBBROWSER1->REFRESH();
    }
    progress->ENDDIALOG(0);
    // The reload replaced the rows, so the buttons are set for the new current row.
    if (OWINAKTIVATETAPAKTIF) OWINAKTIVATETAPAKTIF->CHECKSTATE();
}

void WINAKTIVATETAP::TABSELECT(ControlEvent& event) {
    _DATAWINDOW::TABSELECT(event);
    const std::string name = ODCTABCONTROL1->SELECTEDTAB();
    if (name.rfind(kTabPrefix, 0) != 0) return;
    // "WINAKTIVATETAP3" gives 3 and so index 2. Text that is not a number gives 0, which the range
    // test below rejects, as it does the number of a page not stored yet.
    const size_t n = static_cast<size_t>(std::atoi(name.c_str() + std::string(kTabPrefix).size()));
    if (n >= 1 && n <= AWINAKTIVATETAP.size()) {
        OWINAKTIVATETAPAKTIF = AWINAKTIVATETAP[n - 1].get();
        OWINAKTIVATETAPAKTIF->CHECKSTATE();
    }
}

void WINAKTIVATETAP::EVENT_COMBOBOX(int controlId) {
    // SHOWN holds off a reload while the box gets its first value in POSTINIT; SHOW does the first
    // load.
    if (SHOWN && ODCDIVISI && controlId == ODCDIVISI->CONTROLID()) TAMPILDATA();
}

void WINAKTIVATETAP::BUTTONTAMBAH() {
    if (OWINAKTIVATETAPAKTIF) OWINAKTIVATETAPAKTIF->BROWSERTAMBAH();
}
void WINAKTIVATETAP::BUTTONKOREKSI() {
    if (OWINAKTIVATETAPAKTIF) OWINAKTIVATETAPAKTIF->BROWSERKOREKSI();
}
void WINAKTIVATETAP::BUTTONHAPUS() {
    if (OWINAKTIVATETAPAKTIF) OWINAKTIVATETAPAKTIF->BROWSERHAPUS();
}

void WINAKTIVATETAP::BUTTONLAPORAN() {
    if (ReportCommand& command = REPORTCOMMAND()) command(*this);
    else BOXINFO(this, "Info", at_say("Fasilitas ini belum tersedia !", "This facility is not available yet !"));
}

// ---------------------------------------------------------------- shell

WINAKTIVATETAP* AKTIVATETAPWINDOW() { return g_aktivatetap && !g_aktivatetap->ENDWINDOW() ? g_aktivatetap : nullptr; }

// Opens the register or brings the open one forward. The right is checked before the table is
// opened, and the table is opened before the window is made, so a refusal at either step leaves no
// window.
void SISTEMSETUP_AKTIVATETAP(STARTSHELLWINDOW& shell) {
    if (WINAKTIVATETAP* w = AKTIVATETAPWINDOW()) {
        w->SHOWFORCE();
        return;
    }
    if (!USERHASRIGHT(&shell, 13, true)) return;
    if (!VOOPEN2("G_AKTTTP.DU2", "O_AKTTTP", {}, kvset::tables_folder(), true, false)) return;
    auto w = make_window<WINAKTIVATETAP>(&shell);
    w->SHOW();
    // Hands over ownership; without it the window would be destroyed when this function returns.
    keep_until_closed(std::move(w));
}

// Makes the register reachable by its command name; it has to run before the shell looks that name
// up.
void fixedassets_register() {
    SHELLCOMMANDREGISTER("SISTEMSETUP_AKTIVATETAP", [](STARTSHELLWINDOW& s) { SISTEMSETUP_AKTIVATETAP(s); });
}
