/*
 * Shows the journal lines of a date range, account, sub-ledger and profit/cost centre in a grid,
 * with opening, debit, credit and closing amounts above it. INIT makes the controls, then POSTINIT
 * fills the defaults and builds the row server before the columns that read it. Process gathers
 * the filters in QUERY, runs LEDGERCOMPUTE into result_, and copies its rows into OBSERVER, from
 * which the grid draws. Correction and marking go back from a row to the tables by the record
 * numbers kept in it. The flag busy_ holds off these actions and closing while a run pumps events.
 */
#include "ledger/ledger/winbukubesar.h"

#include <algorithm>

#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include <QAbstractItemView>
#include <QApplication>
#include <QPointer>

#include "shell/menurights.h"
#include "shell/shellcommands.h"
#include "shell/shellwindow.h"
#include "shell/utilwindows.h"
#include "db/access/append_lock.h"
#include "db/access/masterchild.h"
#include "db/access/seek.h"
#include "db/access/usernames.h"
#include "db/access/workareas.h"
#include "db/settings/accounts_lookup.h"
#include "db/settings/currency_lookup.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "db/settings/rights_check.h"
#include "db/settings/settings_lists.h"
#include "db/settings/settings_tables.h"
#include "gui/button/colors.h"
#include "gui/button/fixedtext.h"
#include "gui/button/presets.h"
#include "gui/button/styledtext.h"
#include "gui/edit/dateedit.h"
#include "gui/edit/singlelineedit.h"
#include "gui/grid/checkcolumn.h"
#include "gui/grid/grid_columns.h"
#include "gui/list/domain_combos.h"
#include "gui/window/window_ext.h"
#include "gui/window/single_window.h"
#include "platform/grid/arrayserver.h"
#include "platform/gui/statics.h"
#include "platform/gui/waitpointer.h"
#include "platform/runtime/scope_cleanup.h"
#include "platform/runtime/text_case.h"
#include "util/datafiles.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace {

// The ids run on from 101 in the order written, so IDBB_DIVISITEXT is 103. A name put in the
// middle shifts the ids after it.
enum {
    IDBB_INFOTEXT = 101, IDBB_BLANK, IDBB_DIVISITEXT, IDBB_TANGGALTEXT, IDBB_PERKIRAANTEXT, IDBB_SUBLEDGERTEXT,
    IDBB_PROFITCOSTTEXT, IDBB_MUTEXT, IDBB_MU3TEXT, IDBB_SALDOAWALTEXT, IDBB_TOTALDEBETTEXT, IDBB_TOTALKREDITTEXT,
    IDBB_SALDOAKHIRTEXT, IDBB_SDTEXT1, IDBB_TOTALINFO, IDBB_GROUP1, IDBB_GROUP2, IDBB_HELP, IDBB_TUTUP, IDBB_PROSES,
    IDBB_DIVISI, IDBB_TANGGAL1, IDBB_TANGGAL2, IDBB_PERKIRAANKODE, IDBB_PERKIRAANMU, IDBB_PERKIRAANNAMA,
    IDBB_SUBLEDGERKODE, IDBB_SUBLEDGERNAMA, IDBB_PROFITCOSTKODE, IDBB_PROFITCOSTNAMA, IDBB_SALDOAWAL, IDBB_SALDOAWAL3,
    IDBB_TOTALDEBET, IDBB_TOTALDEBET3, IDBB_TOTALKREDIT, IDBB_TOTALKREDIT3, IDBB_SALDOAKHIR, IDBB_SALDOAKHIR3, IDBB_BROWSER
};

// Room for fourteen digits before the point and four after. It is handed to MU_PICTUREEX with a
// currency id, and the picture that comes back is the one used for display.
constexpr const char* kLedgerPicture = "99,999,999,999,999.9999";

// Set by the constructor and cleared by the destructor. LEDGERWINDOW reads it to find a window
// that is already open.
WINBUKUBESAR* g_ledgerWindow = nullptr;

// The language is asked at each call, but a caption made in INIT keeps the text chosen then.
std::string bb_say(const char* id, const char* en) { return kv::english() ? en : id; }

// Right n of the active user's rights string (28: other users' journals).
bool bb_right(int n) {
    // Rights count from 1 while the string counts from 0: right 28 is the character at index 27. A
    // string of fewer than 28 characters gives false for it, the same as a character other than
    // '1'.
    const std::string rights = USERRIGHTSGET();
    return n >= 1 && static_cast<size_t>(n) <= rights.size() && rights[static_cast<size_t>(n - 1)] == '1';
}

// Takes the ids through a double, which holds whole numbers exactly up to 2^53.
grid::Value bb_num(double v) { return grid::Value(rt::Decimal::from_double(v)); }

// The journal tables opened a second time for a correction or a marking, under the
// window's aliases, closed (locks let go) when the object ends.
class BbSecondOpening {
public:
    // An alias that is already open is refused, so the destructor closes nothing that this object
    // did not open itself. The alias is noted after the open succeeded, and a missing file also
    // gives false.
    bool open(const std::string& file, const std::string& alias) {
        const std::string folder = kvset::tables_folder();
        if (kvset::area(alias)) return false;
        if (!DBFILEEXISTS(folder, file) || !kvset::open(DBFOLDERFILE(folder, file), alias, true, false)) return false;
        aliases_.push_back(alias);
        return true;
    }
    ~BbSecondOpening() {
        for (const std::string& a : aliases_) {
            if (WorkArea* w = kvset::area(a)) {
                // An exception leaving a destructor would end the program, so a failing unlock is
                // swallowed here and the area is closed all the same.
                try {
                    w->unlockAll();
                } catch (const std::exception&) {
                }
            }
            VOCLOSEAREA(a);
        }
    }

private:
    std::vector<std::string> aliases_;
};

}  // namespace

// ---------------------------------------------------------------- grid

BBROWSERBUKUBESAR::BBROWSERBUKUBESAR(WINBUKUBESAR* owner, int id, const QRect& geometry)
    : _BBROWSER(owner, id, geometry) {
    // The handler holds a bare pointer to the window, so it must not run after the window is gone.
    on_double_click(*this, owner->qwidget(), [owner] { owner->CELLDOUBLECLICK(); });
}

// ---------------------------------------------------------------- window

WINBUKUBESAR::EditorOpener& WINBUKUBESAR::KOREKSIEDITOR() {
    // One opener shared by the whole program, returned by reference so that other code can assign
    // it. Until that happens it is empty, and BROWSERKOREKSI tests for this before calling it.
    static EditorOpener opener;
    return opener;
}

WINBUKUBESAR::WINBUKUBESAR(WINDOW* owner) : _DATAWINDOW(owner, "WinBukuBesar") { g_ledgerWindow = this; }

WINBUKUBESAR::~WINBUKUBESAR() {
    // The test keeps the pointer of a newer window when an older one is destroyed after it was
    // made.
    if (g_ledgerWindow == this) g_ledgerWindow = nullptr;
    if (ODCBBROWSER1) ODCBBROWSER1->USE(nullptr);  // the rows go before the grid
}

void WINBUKUBESAR::INIT() {
    _DATAWINDOW::INIT();
    // Wide enough that the debit, credit and balance show beside a readable note.
    SIZE(dlu(0, 0, 600, 293).size());
    CAPTION(bb_say("Buku Besar", "Ledger"));
    ODCGROUP1 = new GROUPBOX(this, IDBB_GROUP1, dlu(2, 0, 392, 83));
    ODCGROUP2 = new GROUPBOX(this, IDBB_GROUP2, dlu(2, 81, 595, 49));
    ODCINFOTEXT = new FIXEDTEXT(this, IDBB_INFOTEXT, dlu(397, 2, 144, 17), bb_say("BUKU BESAR", "L E D G E R"));
    ODCBLANKBUTTON = new FIXEDTEXT(this, IDBB_BLANK, dlu(397, 22, 144, 61));
    ODCDIVISITEXT = new FIXEDTEXT(this, IDBB_DIVISITEXT, dlu(4, 12, 40, 12), bb_say("Divisi :", "Division :"));
    ODCTANGGALTEXT = new FIXEDTEXT(this, IDBB_TANGGALTEXT, dlu(4, 27, 40, 12), bb_say("Tanggal :", "On Date :"));
    ODCPERKIRAANTEXT = new FIXEDTEXT(this, IDBB_PERKIRAANTEXT, dlu(10, 41, 32, 13), "#Acc :");
    ODCSUBLEDGERTEXT = new FIXEDTEXT(this, IDBB_SUBLEDGERTEXT, dlu(10, 54, 32, 12), "# S/L :");
    ODCPROFITCOSTTEXT = new FIXEDTEXT(this, IDBB_PROFITCOSTTEXT, dlu(10, 66, 32, 12), "# P/C :");
    ODCMUTEXT = new FIXEDTEXT(this, IDBB_MUTEXT, dlu(13, 100, 27, 13), "...");
    ODCMU3TEXT = new FTMU3TEXT(this, IDBB_MU3TEXT, dlu(13, 113, 27, 12));
    ODCSALDOAWALTEXT =
        new FIXEDTEXT(this, IDBB_SALDOAWALTEXT, dlu(40, 88, 80, 12), bb_say("Saldo Awal", "Begin-Balance"));
    ODCTOTALDEBETTEXT =
        new FIXEDTEXT(this, IDBB_TOTALDEBETTEXT, dlu(122, 88, 80, 12), bb_say("Total Debet", "Total Debit"));
    ODCTOTALKREDITTEXT =
        new FIXEDTEXT(this, IDBB_TOTALKREDITTEXT, dlu(205, 88, 80, 12), bb_say("Total Kredit", "Total Credit"));
    ODCSALDOAKHIRTEXT =
        new FIXEDTEXT(this, IDBB_SALDOAKHIRTEXT, dlu(288, 88, 80, 12), bb_say("Saldo Akhir", "End-Balance"));
    ODCSDTEXT1 = new FIXEDTEXT(this, IDBB_SDTEXT1, dlu(109, 27, 8, 12), "-");
    ODCTOTALINFO = new FIXEDTEXT(this, IDBB_TOTALINFO, dlu(2, 273, 595, 19), "...");
    OCCBUTTONHELP = new _BUTTONHELP(this, IDBB_HELP, dlu(544, 2, 53, 17));
    OCCBUTTONHELP->NAMESYM("BUTTONHELP");
    OCCBUTTONTUTUP = new _BUTTONCLOSE(this, IDBB_TUTUP, dlu(544, 22, 53, 61));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    ODCDIVISI = new _CBDIVISI2(this, IDBB_DIVISI, dlu(45, 12, 155, 103), "DIVISI");
    ODCTANGGAL1 = new _SLETGLBUKU1(this, IDBB_TANGGAL1, dlu(45, 27, 64, 12));
    ODCTANGGAL1->NAMESYM("TANGGAL1");
    ODCTANGGAL2 = new _SLETGLBUKU2(this, IDBB_TANGGAL2, dlu(117, 27, 64, 12));
    ODCTANGGAL2->NAMESYM("TANGGAL2");
    ODCPERKIRAANKODE = new _SLEKODEPERENTRY(this, IDBB_PERKIRAANKODE, dlu(45, 41, 51, 13));
    ODCPERKIRAANKODE->NAMESYM("PERKIRAANKODE");
    ODCPERKIRAANMU = new _SINGLELINEEDIT(this, IDBB_PERKIRAANMU, dlu(96, 41, 32, 13));
    ODCPERKIRAANNAMA = new _SINGLELINEEDIT(this, IDBB_PERKIRAANNAMA, dlu(128, 41, 256, 13));
    ODCSUBLEDGERKODE = new _SLEKODESUBLEDGER(this, IDBB_SUBLEDGERKODE, dlu(45, 54, 51, 12));
    ODCSUBLEDGERKODE->NAMESYM("SUBLEDGERKODE");
    ODCSUBLEDGERNAMA = new _SINGLELINEEDIT(this, IDBB_SUBLEDGERNAMA, dlu(96, 54, 288, 12));
    ODCPROFITCOSTKODE = new _SLEKODEPROFITCOST(this, IDBB_PROFITCOSTKODE, dlu(45, 66, 51, 12));
    ODCPROFITCOSTKODE->NAMESYM("PROFITCOSTKODE");
    ODCPROFITCOSTNAMA = new _SINGLELINEEDIT(this, IDBB_PROFITCOSTNAMA, dlu(96, 66, 288, 12));
    OCCBUTTONPROSES = new _PBPROCESS1(this, IDBB_PROSES, dlu(253, 12, 131, 27));
    OCCBUTTONPROSES->NAMESYM("BUTTONPROSES");
    auto amount = [this](int id, int x, int y, int h) {
        auto* e = new _SINGLELINEEDIT(this, id, dlu(x, y, 80, h), ws::ES_RIGHT);
        e->READONLY(true);
        return e;
    };
    // Amounts come in pairs: the upper box is shown with CPICTURE, the picture of the processed
    // account's currency, and the box ending in 3 below it with CPICTURE3, that of the base
    // currency.
    ODCSALDOAWAL = amount(IDBB_SALDOAWAL, 40, 100, 13);
    ODCSALDOAWAL3 = amount(IDBB_SALDOAWAL3, 40, 113, 12);
    ODCTOTALDEBET = amount(IDBB_TOTALDEBET, 122, 100, 13);
    ODCTOTALDEBET3 = amount(IDBB_TOTALDEBET3, 122, 113, 12);
    ODCTOTALKREDIT = amount(IDBB_TOTALKREDIT, 205, 100, 13);
    ODCTOTALKREDIT3 = amount(IDBB_TOTALKREDIT3, 205, 113, 12);
    ODCSALDOAKHIR = amount(IDBB_SALDOAKHIR, 288, 100, 13);
    ODCSALDOAKHIR3 = amount(IDBB_SALDOAKHIR3, 288, 113, 12);
    for (auto* e : {ODCPERKIRAANMU, ODCPERKIRAANNAMA, ODCSUBLEDGERNAMA, ODCPROFITCOSTNAMA}) {
        e->READONLY(true);
        e->BACKGROUND(_BRUSH(179, 179, 255));
    }
    for (auto* e : {ODCSALDOAWAL, ODCSALDOAWAL3, ODCSALDOAKHIR, ODCSALDOAKHIR3}) e->BACKGROUND(_BRUSH(128, 128, 255));
    for (auto* e : {ODCTOTALDEBET, ODCTOTALDEBET3, ODCTOTALKREDIT, ODCTOTALKREDIT3})
        e->BACKGROUND(_BRUSH(255, 255, 128));
    ODCBBROWSER1 = new BBROWSERBUKUBESAR(this, IDBB_BROWSER, dlu(2, 130, 595, 143));
    // Names tie these handlers to what calls them: BUTTONPROSES is also the NAMESYM of the Process
    // button, and BROWSERMARKRECORD is named by the context menu entry in build_columns. Change
    // both sides together.
    ADDMETHOD("BUTTONPROSES", [this] { BUTTONPROSES(); });
    ADDMETHOD("BROWSERKOREKSI", [this] { BROWSERKOREKSI(); });
    ADDMETHOD("BROWSERMARKRECORD", [this] { BROWSERMARKRECORD(); });
}

// The order matters: the name maps and OBSERVER must exist before build_columns uses them, and the
// columns before fit_note_column measures them. CPICTURE3 is set before the first base amount is
// shown.
void WINBUKUBESAR::POSTINIT() {
    LESCEXITDIRECT = true;
    LPROFITCOSTCTR = IS_PROFITCOSTCTR();
    CMUDASAR = rt::alltrim(RETURN_MAUANG(1));
    CPICTURE3 = MU_PICTUREEX(1, kLedgerPicture);
    ODCMUTEXT->CAPTION(CMUDASAR + " :");
    ODCTANGGAL1->SLETANGGAL2(ODCTANGGAL2);
    // The range starts as the active month, the same two dates that QUERY passes on as monthFirst
    // and monthLast.
    ODCTANGGAL1->VALUE(AKTIFBOM());
    ODCTANGGAL2->VALUE(AKTIFEOM());
    // The code fields get pointers to the read-only boxes beside them, where the name and currency
    // of the chosen code appear.
    ODCPERKIRAANKODE->SLEMU = ODCPERKIRAANMU;
    ODCPERKIRAANKODE->SLENAMA = ODCPERKIRAANNAMA;
    ODCSUBLEDGERKODE->SLENAMA = ODCSUBLEDGERNAMA;
    ODCPROFITCOSTKODE->SLENAMA = ODCPROFITCOSTNAMA;
    ODCDIVISI->INITVALUE();
    users_ = grid_user_names();
    // Lines entered under user id -1 then have a name in the entry and edit columns, which look
    // ids up in this map.
    users_[-1] = "System";
    divisions_ = grid_division_names();
    currencies_ = grid_currency_codes();
    build_server();
    build_columns();
    fit_note_column();
    UPDATESALDO();
    // UPDATESALDO covers the totals and the closing balance but not the opening one, so the
    // opening boxes are filled separately here and wherever the figures change.
    show_amount(ODCSALDOAWAL, {}, CPICTURE);
    show_amount(ODCSALDOAWAL3, {}, CPICTURE3);
    _DATAWINDOW::POSTINIT();
    // Called directly because ASSIGNPERKIRAAN does nothing until shown_ is set on the next line.
    // That flag keeps account events during the set-up from touching half-prepared state.
    field_states();
    shown_ = true;
    ODCPERKIRAANKODE->SETFOCUS();
}

// Describes the record behind one grid row. RECORDFILLEX writes these fields by name, so a field
// added, renamed or dropped here needs the same change there. The widths follow the journal and
// master tables, so a row can hold what those tables hold.
void WINBUKUBESAR::build_server() {
    // The decimals start at 4 and are passed by address, so that the width lookup can replace them
    // with the table's own count. DEBET, KREDIT and SALDO share one pair of sizes, and their base
    // currency twins the other.
    int amountDec = 4;
    const int amountLen = open_field_width("G_JURNEX", "NILAI", 19, &amountDec);
    int baseDec = 4;
    const int baseLen = open_field_width("G_JURNEX", "NILAI_3", 19, &baseDec);
    std::vector<grid::FieldInfo> fields = {
        {"DIVISI_ID", 'N', open_field_width("G_JURNAL", "DIVISI_ID", 3), 0},
        {"TANGGAL", 'D', 8, 0},
        {"NO", 'C', open_field_width("G_JURNAL", "NO", 10), 0},
        {"CATATAN", 'C', open_field_width("G_JURNAL", "CATATAN", 100), 0},
        {"CATATAN2", 'C', open_field_width("G_JURNEX", "CATATAN", 100), 0},
        {"JURNAL_ID", 'N', open_field_width("G_JURNEX", "JURNAL_ID", 15), 0},
        {"PERKIR_ID", 'N', open_field_width("G_JURNEX", "PERKIR_ID", 6), 0},
        {"PERKIR_KD", 'C', static_cast<int>(PERKIR_KODE("0").size()), 0},
        {"PERKIR_NM", 'C', open_field_width("G_PERKIR", "NAMA", 50), 0},
        {"PERKIR_MU", 'C', open_field_width("G_MAUANG", "KODE", 3) + 2, 0},
        {"PERKIR_SL", 'L', 1, 0},
        {"PERKIR_PC", 'L', 1, 0},
        {"PERK_MUID", 'N', open_field_width("G_MAUANG", "ID", 2), 0},
        {"PERK_MUML", 'L', 1, 0},
        {"SUBLED_ID", 'N', open_field_width("G_JURNEX", "SUBLED_ID", 8), 0},
        {"SUBLED_KD", 'C', open_field_width("G_SUBLED", "KODE", 10), 0},
        {"SUBLED_NM", 'C', open_field_width("G_SUBLED", "NAMA", 50), 0},
        {"PCOCTR_ID", 'N', open_field_width("G_JURNEX", "PCOCTR_ID", 5), 0},
        {"PCOCTR_KD", 'C', open_field_width("G_PCOCTR", "KODE", 10), 0},
        {"PCOCTR_NM", 'C', open_field_width("G_PCOCTR", "NAMA", 50), 0},
        {"MAUANG_ID", 'N', open_field_width("G_JURNEX", "MAUANG_ID", 2), 0},
        {"DEBET", 'N', amountLen, amountDec},
        {"DEBET_3", 'N', baseLen, baseDec},
        {"KREDIT", 'N', amountLen, amountDec},
        {"KREDIT_3", 'N', baseLen, baseDec},
        {"SALDO", 'N', amountLen, amountDec},
        {"SALDO_3", 'N', baseLen, baseDec},
        {"KURS", 'N', 14, 4},
        {"MARKED", 'L', 1, 0},
        {"INPUT_OLEH", 'N', open_field_width("G_JURNAL", "INPUT_OLEH", 3), 0},
        {"TGL_INPUT", 'D', 8, 0},
        {"JAM_INPUT", 'C', 8, 0},
        {"UBAH_OLEH", 'N', open_field_width("G_JURNAL", "UBAH_OLEH", 3), 0},
        {"TGL_UBAH", 'D', 8, 0},
        {"JAM_UBAH", 'C', 8, 0},
        {"RECJURNAL", 'N', 14, 0},
        {"RECJURNEX", 'N', 14, 0},
    };
    OBSERVER = std::make_unique<BARRAYSERVER>(std::move(fields));
}

void WINBUKUBESAR::build_columns() {
    const bool en = kv::english();
    BBROWSERBUKUBESAR& g = *ODCBBROWSER1;
    g.USE(OBSERVER.get());
    BARRAYSERVER* s = OBSERVER.get();
    const DBKONTRO* k = dbkontro_current();
    // The position is raised only when a column is really added, so optional columns leave no gap.
    // With the sub-note switched on it takes position 4 and S/L position 5; without it S/L takes
    // position 4. A new column must use pos++ inside its own condition too.
    int pos = 1;
    g.NEWCOLUMNFIELD(en ? "DATE" : "TANGGAL", "TANGGAL", 0x303, 80, pos++, {}, false);
    g.NEWCOLUMNFIELD("#NO", "NO", 0x301, 80, pos++, {}, false);
    g.NEWCOLUMNFIELD(en ? "NOTE" : "CATATAN", "CATATAN", 0x301, 250, pos++, {}, false);
    // Without a current settings record k is null, and the sub-note column is left out.
    if (k && k->LINPUTCATATAN2)
        g.NEWCOLUMNFIELD(en ? "SUB-NOTE" : "SUB-CATATAN", "CATATAN2", 0x301, 150, pos++, {}, false);
    g.NEWCOLUMNFIELD("S/L", "SUBLED_KD", 0x303, 50, pos++, {}, false);
    if (LPROFITCOSTCTR) g.NEWCOLUMNFIELD("P/C", "PCOCTR_KD", 0x303, 50, pos++, {}, false);
    add_named_id_column(g, en ? "CUR" : "MU", "MAUANG_ID", 0x303, 35, pos++, currencies_, "");
    // Amounts with the picture of the row's currency, empty for 0.
    pos = add_line_amount_columns(g, pos, en, {"DEBET", "KREDIT", "SALDO"}, false);
    pos = add_line_rate_column(g, pos, en);
    pos = add_base_amount_columns(g, pos, en, {"DEBET_3", "KREDIT_3", "SALDO_3"}, CMUDASAR);
    g.NEWCOLUMNFIELD("SUB-LEDGER", "SUBLED_NM", 0x301, 180, pos++, {}, false);
    if (LPROFITCOSTCTR) g.NEWCOLUMNFIELD("PROFIT/COST CENTRE", "PCOCTR_NM", 0x301, 180, pos++, {}, false);
    // With a single division every row would show the same name, so the column appears from two
    // divisions on.
    if (LIST_DIVISI().size() >= 2)
        add_named_id_column(g, en ? "DIVISION" : "DIVISI", "DIVISI_ID", 0x301, 80, pos++, divisions_);
    g.NEWCOLUMNFIELD("#ACC", "PERKIR_KD", 0x303, 50, pos++, {}, false);
    g.NEWCOLUMNFIELD(en ? "ACCOUNT NAME" : "NAMA PERKIRAAN", "PERKIR_NM", 0x301, 180, pos++, {}, false);
    pos = add_entry_edit_named_columns(g, pos, en, users_, "---");
    g.EDITABLE(false);
    // Marked lines in colour 0 on colour 2.
    {
        grid::ColorCondition cc;
        const int markPos = s->FIELDPOS("MARKED");
        // The condition reads MARKED from the server whenever it is asked about a row, so
        // BROWSERMARKRECORD has only to change the field and refresh. The field position can be
        // captured once because the field list stays the same after build_server.
        cc.holds = [markPos](grid::GridServer& srv, uint32_t r) { return grid::logic(srv.RECVALUE(r, markPos)); };
        cc.foreground = _COLOR(0).qcolor();
        cc.background = _COLOR(2).qcolor();
        g.model().rowColors.push_back(std::move(cc));
    }
    g.SETCONTEXTMENU(2, std::make_unique<BROWSERKOREKSIMENU1>());
    g.MENUCONTEXTADD(false, 15154, ::HYPERLABEL{"BROWSERMARKRECORD", "Mark Record\t[M]", "", ""}, 2);
    // Qt reports the main Return key and the keypad's Enter as two different keys, so both are
    // bound.
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        grid_key(g, key, "BROWSERGONEXTCELL", [this] { BROWSERGONEXTCELL(); });
    grid_key(g, Qt::Key_Backspace, "BROWSEREDITCELL", [this] { BROWSEREDITCELL(); });
    // Down and Up are bound through ADDKEYCOMMAND because their handlers return a number: 0 on the
    // last or first row drops the key, 1 lets it through.
    g.ADDKEYCOMMAND({Qt::Key_Down, Qt::NoModifier, "BROWSERCEKNEXTRECORD", [this] { return BROWSERCEKNEXTRECORD(); }});
    g.ADDKEYCOMMAND({Qt::Key_Up, Qt::NoModifier, "BROWSERCEKPREVRECORD", [this] { return BROWSERCEKPREVRECORD(); }});
    grid_key(g, Qt::Key_Space, "BROWSERCHECKCOLUMN", [this] { BROWSERCHECKCOLUMN(); });
    grid_key(g, Qt::Key_M, "BROWSERMARKRECORD", [this] { BROWSERMARKRECORD(); });
    // Shift+M arrives as the same key with a modifier, so it gets a binding of its own beside
    // plain M.
    grid_key(g, Qt::Key_M, "BROWSERMARKRECORD", [this] { BROWSERMARKRECORD(); }, Qt::ShiftModifier);
    g.NEWCOLUMNAUTONO(1, 40);
    g.SETCHECKBOXES(true, 2, _COLOR(0).qcolor(), _COLOR(6).qcolor());
    g.ENABLESORTMAKER();
    g.REFRESH();
}

// Turns the filter fields into a plain query. No chosen account means id 0, and the account's own
// settings then stay at the query's defaults.
LEDGERQUERY WINBUKUBESAR::QUERY() const {
    LEDGERQUERY q;
    q.from = ODCTANGGAL1->VALUE().date();
    q.to = ODCTANGGAL2->VALUE().date();
    q.allDivisions = ODCDIVISI->SEMUADIVISI();
    // With all divisions chosen the id is forced to 0, so that no single division's id travels
    // with the flag.
    q.divisi = q.allDivisions ? 0 : ODCDIVISI->DIVISI();
    const uint32_t account = ODCPERKIRAANKODE->VALUEID();
    const DBPERKIR& acc = ODCPERKIRAANKODE->ODBPERKIR();
    if (account > 0) {
        q.account = account;
        q.accountSubledgers = acc.LSUBLEDGER;
        q.accountProfitCost = acc.LPROFITCOST;
        // An account with currency id 0 counts as currency 1, the base currency. label_balance and
        // clear_figures use the same rule, and the three must agree or the picture would not fit
        // the amounts.
        q.accountCurrency = acc.WMU ? acc.WMU : 1;
        // The sub-ledger is read only for an account that has sub-ledgers. A code left in the
        // disabled field from an earlier account therefore does not narrow the result.
        if (acc.LSUBLEDGER) q.subledger = ODCSUBLEDGERKODE->VALUEID();
    }
    q.profitCostCentres = LPROFITCOSTCTR;
    if (LPROFITCOSTCTR) q.pcoctr = ODCPROFITCOSTKODE->VALUEID();
    q.bookStart = STARTDATE();
    q.monthFirst = AKTIFBOM();
    q.monthLast = AKTIFEOM();
    // Right 28 decides whether other users' journals count. The run's answer is later kept in
    // seeAll_ for the info line.
    q.seeAll = bb_right(28);
    q.user = USERACTIVEGET();
    q.allowedAccounts = ALLOWEDACCOUNTSGET();
    return q;
}

// Checks the filters, computes with a progress window that can be cancelled, then replaces the
// rows, the balance column and the amounts. Rows are loaded after a cancelled run as well, and
// idle_info then says that they are incomplete.
void WINBUKUBESAR::BUTTONPROSES() {
    // The progress callback pumps events, so another command can reach this method while a run is
    // still on the stack.
    if (busy_ || !OBSERVER) return;
    const LEDGERQUERY q = QUERY();
    std::string message;
    // The number tells which field to return to: 1 the first date, 2 the account. Both leave
    // before busy_ is set, so the old figures stay on screen.
    switch (LEDGERPROBLEM(q, &message)) {
        case 1:
            BOXERROR(this, message);
            ODCTANGGAL1->SETFOCUS();
            return;
        case 2:
            BOXERROR(this, message);
            ODCPERKIRAANKODE->SETFOCUS();
            return;
        default: break;
    }
    // A second run never starts inside a running one: Process is off meanwhile and the
    // window does not close (a close asks the run to stop). However the run ends (an
    // exception from the tables included) the window takes its state back: Process on,
    // not busy, and the progress window gone with no pointer left to it.
    busy_ = true;
    processedAccount_ = q.account;
    OCCBUTTONPROSES->DISABLE();
    // Declared before the progress window is made, so a failure while making it is covered as
    // well. The pointer is moved out of progress_ before the dialog ends, so nothing called from
    // ENDDIALOG finds it. After a normal run progress_ is already empty and only the button and
    // the flag are left to restore.
    rt::OnExit back("the ledger window after its run", [this] {
        std::unique_ptr<WINPROCESS> progress = std::move(progress_);
        if (progress) progress->ENDDIALOG(0);
        OCCBUTTONPROSES->ENABLE();
        busy_ = false;
    });
    progress_ = make_window<WINPROCESS>(this);
    progress_->ODCINFO1->CAPTION(bb_say("Ambil data ...", "Getting data ..."));
    progress_->ODCPROGRESSBAR->HIDE();
    progress_->SHOWBUTTONBATAL(true);
    progress_->SHOW();
    // The ticks and the sort belong to the old rows. Left in place, they would apply to different
    // lines once the server is refilled.
    ODCBBROWSER1->UNCHECKALL();
    ODCBBROWSER1->RESETSORT();
    // A run over all accounts has no single currency, so it takes the picture of currency 1.
    CPICTURE = MU_PICTUREEX(q.account > 0 ? q.accountCurrency : 1, kLedgerPicture);
    // The progress text at most ten times a second.
    result_ = LEDGERCOMPUTE(
        q,
        [this](uint64_t visited) {
            progress_->ODCINFO2->CAPTION(
                "Found : " + rt::alltrim(grid::transform(rt::Decimal(static_cast<int64_t>(visited)), "999,999,999")));
            // Lets the Cancel click and repaints through during the run. Cancel clears
            // LCONTINUEPROCESS, and returning that flag is how the computation learns that it must
            // stop.
            QApplication::processEvents();
            return progress_->LCONTINUEPROCESS;
        },
        100, &cursors_);
    // The progress window goes before an error box can appear. busy_ stays set until the method
    // returns, so the rows cannot be changed from elsewhere while they are loaded.
    if (std::unique_ptr<WINPROCESS> progress = std::move(progress_)) progress->ENDDIALOG(0);
    if (!result_.ok && !result_.error.empty()) BOXERROR(this, result_.error);
    // Kept from the query and not asked again later, so the info line describes the figures on
    // screen even if the rights change afterwards.
    seeAll_ = q.seeAll;
    BARRAYSERVER& s = *OBSERVER;
    // Without this the grid would be told of every appended row and field. It is silent while the
    // rows load, and a single REFRESH draws the result.
    s.SUSPENDNOTIFICATION();
    s.ZAP();
    s.reserve(static_cast<uint32_t>(result_.rows.size()));
    for (const LEDGERROW& row : result_.rows) RECORDADD(row);
    s.GOTOP();
    s.RESETNOTIFICATION();
    ODCBBROWSER1->REFRESH();
    label_balance();
    show_amount(ODCSALDOAWAL, result_.opening, CPICTURE);
    show_amount(ODCSALDOAWAL3, result_.opening3, CPICTURE3);
    UPDATESALDO();
    // No box is ticked after UNCHECKALL, so this puts the idle text on the info line, with the
    // cancelled note if there is one.
    BROWSERCHECKCOLUMNEVENT(IDBB_BROWSER);
}

void WINBUKUBESAR::RECORDADD(const LEDGERROW& row) {
    // The new record becomes the current one, and RECORDFILLEX writes to the current record.
    // Filling without an append would overwrite a row.
    OBSERVER->APPEND();
    RECORDFILLEX(row);
}

void WINBUKUBESAR::RECORDFILLEX(const LEDGERROW& row) {
    BARRAYSERVER& s = *OBSERVER;
    auto put = [&s](const char* field, const grid::Value& v) { s.FIELDPUT(std::string_view(field), v); };
    put("DIVISI_ID", bb_num(row.divisiId));
    put("TANGGAL", grid::Value(row.tanggal));
    put("NO", grid::Value(row.no));
    put("CATATAN", grid::Value(row.catatan));
    put("CATATAN2", grid::Value(row.catatan2));
    put("JURNAL_ID", bb_num(row.jurnalId));
    put("PERKIR_ID", bb_num(row.perkirId));
    put("PERKIR_KD", grid::Value(row.perkirKd));
    put("PERKIR_NM", grid::Value(row.perkirNm));
    put("PERKIR_MU", grid::Value(row.perkirMu));
    put("PERKIR_SL", grid::Value(row.perkirSl));
    put("PERKIR_PC", grid::Value(row.perkirPc));
    put("PERK_MUID", bb_num(row.perkirMuId));
    put("PERK_MUML", grid::Value(row.perkirMl));
    put("SUBLED_ID", bb_num(row.subledId));
    put("SUBLED_KD", grid::Value(row.subledKd));
    put("SUBLED_NM", grid::Value(row.subledNm));
    put("PCOCTR_ID", bb_num(row.pcoctrId));
    put("PCOCTR_KD", grid::Value(row.pcoctrKd));
    put("PCOCTR_NM", grid::Value(row.pcoctrNm));
    put("MAUANG_ID", bb_num(row.mauangId));
    put("DEBET", grid::Value(row.debet));
    put("DEBET_3", grid::Value(row.debet3));
    put("KREDIT", grid::Value(row.kredit));
    put("KREDIT_3", grid::Value(row.kredit3));
    put("SALDO", grid::Value(row.saldo));
    put("SALDO_3", grid::Value(row.saldo3));
    put("KURS", grid::Value(row.kurs));
    put("MARKED", grid::Value(row.marked));
    put("INPUT_OLEH", bb_num(row.inputOleh));
    put("TGL_INPUT", grid::Value(row.tglInput));
    put("JAM_INPUT", grid::Value(row.jamInput));
    put("UBAH_OLEH", bb_num(row.ubahOleh));
    put("TGL_UBAH", grid::Value(row.tglUbah));
    put("JAM_UBAH", grid::Value(row.jamUbah));
    // The record numbers of the journal and its line are the way back to the tables. They have no
    // grid column, but BROWSERKOREKSI and BROWSERMARKRECORD read them, and 0 means that there is
    // no stored record behind the row.
    put("RECJURNAL", grid::Value(rt::Decimal(static_cast<int64_t>(row.recJurnal))));
    put("RECJURNEX", grid::Value(rt::Decimal(static_cast<int64_t>(row.recJurnex))));
}

// The picture pads the number to its full width, so the text is trimmed before it goes into the
// box.
void WINBUKUBESAR::show_amount(_SINGLELINEEDIT* edit, const rt::Decimal& v, const std::string& picture) {
    edit->TEXTVALUE(rt::alltrim(grid::transform(v, picture)));
}

// Shows the totals and the closing balance of result_ as it stands. BUTTONPROSES and clear_figures
// set result_ and the pictures first and call this afterwards.
void WINBUKUBESAR::UPDATESALDO() {
    show_amount(ODCTOTALDEBET, result_.totalDebit, CPICTURE);
    show_amount(ODCTOTALDEBET3, result_.totalDebit3, CPICTURE3);
    show_amount(ODCTOTALKREDIT, result_.totalCredit, CPICTURE);
    show_amount(ODCTOTALKREDIT3, result_.totalCredit3, CPICTURE3);
    rt::Decimal closing, closing3;
    try {
        closing = result_.closing();
        closing3 = result_.closing3();
    } catch (const rt::DecimalError&) {
    }
    show_amount(ODCSALDOAKHIR, closing, CPICTURE);
    show_amount(ODCSALDOAKHIR3, closing3, CPICTURE3);
}

void WINBUKUBESAR::ASSIGNPERKIRAAN(int controlId) {
    // Reacts to the account field alone, and only once POSTINIT has finished.
    if (!shown_ || controlId != IDBB_PERKIRAANKODE) return;
    const bool chosen = ODCPERKIRAANKODE->VALUEID() > 0;
    const DBPERKIR& acc = ODCPERKIRAANKODE->ODBPERKIR();
    ODCMUTEXT->CAPTION(chosen ? rt::alltrim(RETURN_MAUANG(acc.WMU)) + " :" : std::string("..."));
    field_states();
    // The figures shown are those of the account processed last: another account
    // clears them until it is processed (its currency's caption over another
    // account's amounts would read as that account's balance).
    if (ODCPERKIRAANKODE->VALUEID() != processedAccount_) clear_figures();
}

void WINBUKUBESAR::clear_figures() {
    // During a run the rows and result_ belong to BUTTONPROSES, which replaces them itself.
    if (busy_ || !OBSERVER) return;
    result_ = LEDGERRESULT{};
    // Remembering the new account keeps a repeated event for the same account from clearing again,
    // and label_balance compares against it below.
    processedAccount_ = ODCPERKIRAANKODE->VALUEID();
    const DBPERKIR& acc = ODCPERKIRAANKODE->ODBPERKIR();
    // Example: an account with currency 3 gives picture 3; an account with currency 0, or no
    // account at all, gives picture 1.
    CPICTURE = MU_PICTUREEX(processedAccount_ > 0 && acc.WMU ? acc.WMU : 1, kLedgerPicture);
    ODCBBROWSER1->UNCHECKALL();
    BARRAYSERVER& s = *OBSERVER;
    s.SUSPENDNOTIFICATION();
    s.ZAP();
    s.RESETNOTIFICATION();
    ODCBBROWSER1->REFRESH();
    label_balance();
    show_amount(ODCSALDOAWAL, {}, CPICTURE);
    show_amount(ODCSALDOAWAL3, {}, CPICTURE3);
    UPDATESALDO();
    ODCTOTALINFO->CAPTION(idle_info());
}

// Sets the heading and number format of the balance column for the processed account. It must run
// after processedAccount_ is set, by a run or by clear_figures.
void WINBUKUBESAR::label_balance() {
    // Optional columns move the balance column about, so its number is looked up by field name
    // each time.
    const int no = ODCBBROWSER1->GETOPENCOLUMNNO("SALDO");
    grid::Column* c = no > 0 ? ODCBBROWSER1->GETOPENCOLUMN(no) : nullptr;
    if (!c) return;
    // The column's first display function is saved once. Saving it on every call would store the
    // replacement made below, and the normal display could not be put back.
    if (!rowBalanceDisplay_) rowBalanceDisplay_ = c->display;
    const bool en = kv::english();
    const DBPERKIR& acc = ODCPERKIRAANKODE->ODBPERKIR();
    // The record in the account field must be the processed account itself, because its settings
    // say whether the rows mix currencies. No account, or a single-currency one, keeps the normal
    // display in each row's own currency.
    const bool mixed = processedAccount_ > 0 && acc.DWID == processedAccount_ && acc.LMULTICUR;
    if (!mixed) {
        c->caption = en ? "BALANCE" : "SALDO";
        c->display = rowBalanceDisplay_;
    } else {
        const uint16_t currency = acc.WMU ? acc.WMU : 1;
        // The account's own currency named, unless it is the base currency: the base
        // balance's column carries that name already.
        c->caption = currency == 1 ? std::string(en ? "BALANCE" : "SALDO")
                                   : (en ? "BALANCE-" : "SALDO-") + rt::alltrim(RETURN_MAUANG(currency));
        const int fpos = OBSERVER->FIELDPOS("SALDO");
        const std::string picture = MU_PICTUREEX(currency, OBSERVER->FIELDPICTURE("SALDO"));
        // The position and the picture are captured by value because the function outlives this
        // call. All rows get the account's currency picture, whatever the currency of the line,
        // and a zero balance shows as empty.
        c->display = [fpos, picture](grid::GridServer& srv, uint32_t r) {
            const rt::Decimal v = grid::num(srv.RECVALUE(r, fpos));
            return v.is_zero() ? std::string() : rt::alltrim(grid::transform(v, picture));
        };
    }
    ODCBBROWSER1->REDRAWCAPTIONS();
}

void WINBUKUBESAR::field_states() {
    const bool chosen = ODCPERKIRAANKODE->VALUEID() > 0;
    const DBPERKIR& acc = ODCPERKIRAANKODE->ODBPERKIR();
    const bool subs = chosen && acc.LSUBLEDGER;
    // The element type is spelled out because the three pointers have different classes, and a
    // bare braced list in a range-for must have one type.
    for (CONTROL* c : std::initializer_list<CONTROL*>{ODCSUBLEDGERTEXT, ODCSUBLEDGERKODE, ODCSUBLEDGERNAMA})
        subs ? c->ENABLE() : c->DISABLE();
    // With no account chosen a centre can still filter across all accounts, so these fields stay
    // on. The sub-ledger fields work the other way and need a chosen account.
    const bool centres = LPROFITCOSTCTR && (!chosen || acc.LPROFITCOST);
    for (CONTROL* c : std::initializer_list<CONTROL*>{ODCPROFITCOSTTEXT, ODCPROFITCOSTKODE, ODCPROFITCOSTNAMA})
        centres ? c->ENABLE() : c->DISABLE();
    // Tells the sub-ledger field which account its codes belong to, with 0 when none is chosen.
    ODCSUBLEDGERKODE->PERKIRID(chosen ? acc.DWID : 0);
}

bool WINBUKUBESAR::has_current() const {
    if (!OBSERVER) return false;
    BARRAYSERVER& s = *OBSERVER;
    // The grid's cursor and the server must stand on the same record. The callers read fields from
    // the server's record, and this ensures that it is the row the user sees as current.
    return s.LASTREC() > 0 && !s.EOF_() && s.RECNO() <= s.LASTREC() && ODCBBROWSER1->CURRENTRECNO() == s.RECNO();
}

// Opens the journal of the current row in the correction editor under its own locks, and computes
// the ledger again if something was saved.
void WINBUKUBESAR::BROWSERKOREKSI() {
    if (busy_ || !has_current()) return;
    BARRAYSERVER& s = *OBSERVER;
    // A Decimal keeps its value as units of 1/kScale, so dividing by kScale gives the whole record
    // number back.
    const uint32_t recJurnal =
        static_cast<uint32_t>(grid::num(s.FIELDGET(s.FIELDPOS("RECJURNAL"))).units() / rt::Decimal::kScale);
    if (recJurnal == 0) return;  // a generated system-journal line
    if (!USERHASRIGHT(this, 18, true)) return;
    if (!KOREKSIEDITOR()) {
        BOXINFO(this, APPLICATIONNAMEGET(),
                bb_say("Koreksi jurnal belum tersedia.", "The journal correction is not available yet."));
        return;
    }
    bool saved = false;
    {
        // The inner block ends the second opening before BUTTONPROSES runs, so the locks are gone
        // and the tables closed when the rows are read again. Each early return inside it releases
        // them as well.
        BbSecondOpening second;
        if (!second.open("G_JURNAL.DU2", ALIASJURNAL())) return;
        if (!second.open("G_JURNEX.DU2", ALIASJURNEX())) return;
        {
            ALIASSELECT sel(ALIASJURNAL());
            VOGOTO(recJurnal, false);
            // The journal record is locked first, then the lines whose JURNAL_ID equals its ID.
            // The editor opens only when both succeed, so nobody else can change a part of the
            // journal meanwhile.
            if (!CHECKRLOCK(this, true)) return;
        }
        if (!DBCHILDLOCKREC(this, ALIASJURNAL(), "ID", "JURNAL_ID", {DBCHILD(ALIASJURNEX())}, nullptr)) return;
        // The window may be destroyed while the editor is open. The QPointer then turns null, and
        // the method leaves without touching any member. The flag saved and the second opening are
        // locals, so they remain valid.
        QPointer<QWidget> alive = qwidget();
        // The callback refers to a local variable, so the editor must call it before it returns
        // and must not keep it.
        KOREKSIEDITOR()(this, ALIASJURNAL(), ALIASJURNEX(), [&saved] { saved = true; });
        if (!alive) return;
    }
    if (saved) BUTTONPROSES();
}

void WINBUKUBESAR::BROWSERMARKRECORD() {
    if (busy_ || !has_current()) return;
    BARRAYSERVER& s = *OBSERVER;
    const uint32_t recJurnex =
        static_cast<uint32_t>(grid::num(s.FIELDGET(s.FIELDPOS("RECJURNEX"))).units() / rt::Decimal::kScale);
    if (recJurnex == 0) return;
    BbSecondOpening second;
    if (!second.open("G_JURNEX.DU2", ALIASJURNEX())) return;
    // Declared after the second opening and so destroyed before it: the selection ends while its
    // work area is still open.
    ALIASSELECT sel(ALIASJURNEX());
    VOGOTO(recJurnex, false);
    if (!CHECKRLOCK(this, true)) return;
    WorkArea& a = *kvset::area(ALIASJURNEX());
    const int pos = a.fieldPos("MARKED");
    if (pos <= 0) return;
    // Turns round the value read from the table after the lock, not the one in the grid. If
    // another user marked the line since the last run, this unmarks it.
    const bool marked = !a.getLogical(pos);
    a.putLogical(pos, marked);
    // Written out before the lock is let go, so the next user to lock the line reads the new mark.
    a.commit(true);
    a.unlockAll();
    const uint32_t r = s.RECNO();
    s.FIELDPUT(s.FIELDPOS("MARKED"), grid::Value(a.getLogical(pos)));
    // Keeps the computed rows in step with the grid. Rows were appended in order, so server record
    // 1 is rows[0] and record r is rows[r - 1].
    if (r >= 1 && r <= result_.rows.size()) result_.rows[r - 1].marked = marked;
    ODCBBROWSER1->REFRESH();
}

void WINBUKUBESAR::BROWSERCHECKCOLUMN() { ODCBBROWSER1->BROWSERCHECKCOLUMN(); }

// The text for when no row is ticked. The cancelled note and the note about left-out journals can
// both apply and are then joined with spaces; with neither the line shows three dots.
std::string WINBUKUBESAR::idle_info() const {
    std::string info;
    if (result_.cancelled)
        info = bb_say("Proses dibatalkan: hasil tidak lengkap", "Process cancelled: the result is incomplete");
    if (!seeAll_) {
        if (!info.empty()) info += "    ";
        info += bb_say("Tanpa hak lihat jurnal user lain: jurnal user lain tidak dihitung",
                       "Without the right to see other users' journals: their journals are left out");
    }
    return info.empty() ? std::string("...") : info;
}

// Runs when ticks change, and directly after a run. There is one grid, so the control id is not
// needed.
void WINBUKUBESAR::BROWSERCHECKCOLUMNEVENT(int controlId) {
    (void)controlId;
    if (!OBSERVER || !ODCTOTALINFO) return;
    BARRAYSERVER& s = *OBSERVER;
    const std::vector<uint32_t> ticked = ODCBBROWSER1->CHECKBOXESSELECTEDRECORD();
    if (ticked.empty()) {
        ODCTOTALINFO->CAPTION(idle_info());
        return;
    }
    rt::Decimal d, d3, c, c3;
    const int pd = s.FIELDPOS("DEBET"), pd3 = s.FIELDPOS("DEBET_3"), pc = s.FIELDPOS("KREDIT"),
              pc3 = s.FIELDPOS("KREDIT_3");
    try {
        // Adds up the ticked records by record number, so the server's current row does not move.
        // Ticking debits of 100 and 50 gives 2 selected and a debit total of 150, while a credit
        // total of zero shows as a dash.
        for (uint32_t r : ticked) {
            d += s.num_at(r, pd);
            d3 += s.num_at(r, pd3);
            c += s.num_at(r, pc);
            c3 += s.num_at(r, pc3);
        }
    } catch (const rt::DecimalError&) {
    }
    auto fmt = [](const rt::Decimal& v, const std::string& picture) {
        return v.is_zero() ? std::string("-") : rt::alltrim(grid::transform(v, picture));
    };
    ODCTOTALINFO->CAPTION(std::to_string(ticked.size()) + " selected    TOTAL DB: " + fmt(d, CPICTURE) + "  " +
                          CMUDASAR + " " + fmt(d3, CPICTURE3) + "    TOTAL CR: " + fmt(c, CPICTURE) + "  " +
                          CMUDASAR + " " + fmt(c3, CPICTURE3));
}

// The note column takes what the date, number and amount columns leave of the grid's
// width, so that the debit, credit and balance show at the window's own size (and the
// note widens with the window).
void WINBUKUBESAR::fit_note_column() {
    if (!ODCBBROWSER1) return;
    QTableView* v = ODCBBROWSER1->view();
    const int note = ODCBBROWSER1->GETOPENCOLUMNNO("CATATAN");
    const int balance = ODCBBROWSER1->GETOPENCOLUMNNO("SALDO");
    // The sum below runs from column 1 to the balance, so it needs the note to its left. In any
    // other arrangement the widths are left alone.
    if (!v || note <= 0 || balance <= note) return;
    int others = v->verticalHeader()->isVisible() ? v->verticalHeader()->width() : 0;
    // Grid columns count from 1 and the view's from 0, hence n - 1. Hidden columns take no room,
    // and the note itself is what is being worked out.
    for (int n = 1; n <= balance; ++n)
        if (n != note && !v->isColumnHidden(n - 1)) others += v->columnWidth(n - 1);
    // Room for a vertical scroll bar and the grid's frame.
    const int room = v->width() - 2 * v->frameWidth() - v->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - others;
    // Example: a view 900 wide with a frame of 1, a scroll bar of 17 and 600 for the other columns
    // leaves 281 for the note. At 700 wide only 81 would be left, so the note keeps 120 and the
    // grid scrolls sideways.
    const int width = std::clamp(room, 120, 400);
    // The width is stored in the column as well as in the view, so both hold the same value.
    if (grid::Column* c = ODCBBROWSER1->GETOPENCOLUMN(note)) c->width = width;
    v->setColumnWidth(note - 1, width);
}

void WINBUKUBESAR::RESIZE(Event& event) {
    _DATAWINDOW::RESIZE(event);
    if (!ODCBBROWSER1 || !ODCTOTALINFO) return;
    const QRect area = CANVASAREA();
    // These two rectangles repeat the ones given in INIT for the grid and the info line, and must
    // change together with them.
    const QRect g = dlu(2, 130, 595, 143);
    const QRect info = dlu(2, 273, 595, 19);
    // The left margin is kept on the right side too. The grid does not get narrower than its
    // designed width or lower than 40 dialog units; in a smaller window it runs past the edge
    // instead.
    const int width = std::max(g.width(), area.width() - 2 * g.x());
    const int height = std::max(dlu(0, 0, 0, 40).height(), area.height() - g.y() - info.height());
    ODCBBROWSER1->SIZE(QSize(width, height));
    // The info line sits directly below the grid, so it follows the height just worked out.
    ODCTOTALINFO->ORIGIN(QPoint(info.x(), g.y() + height));
    ODCTOTALINFO->SIZE(QSize(width, info.height()));
    fit_note_column();
}

// A close during a run would destroy the window under BUTTONPROSES. It cancels the run and is
// refused, so the user closes again once the run has ended. The progress pointer can already be
// empty while the rows are loading.
bool WINBUKUBESAR::QUERYCLOSE(Event& event) {
    if (busy_) {
        if (progress_) progress_->BUTTONBATAL();
        return false;
    }
    return _DATAWINDOW::QUERYCLOSE(event);
}

// Enter moves on to the next cell, since the grid is not editable.
bool WINBUKUBESAR::BROWSERGONEXTCELL() { return ODCBBROWSER1->SKIPTOCELL(BBROWSER::Cell::Next); }

// On the last row the answer is 0 and the Down key is dropped; elsewhere, or without a server, it
// is 1.
int WINBUKUBESAR::BROWSERCEKNEXTRECORD() const {
    return OBSERVER && OBSERVER->ROWNO() == OBSERVER->ROWCOUNT() ? 0 : 1;
}

int WINBUKUBESAR::BROWSERCEKPREVRECORD() const { return OBSERVER && OBSERVER->ROWNO() == 1 ? 0 : 1; }

// ---------------------------------------------------------------- shell

WINBUKUBESAR* LEDGERWINDOW() { return g_ledgerWindow && !g_ledgerWindow->ENDWINDOW() ? g_ledgerWindow : nullptr; }

// LEDGERWINDOW gives null for a window that is already ending, so the command does not bring such
// a window back.
void JURNAL_BUKUBESAR(STARTSHELLWINDOW& shell) { open_single_window(shell, 22, LEDGERWINDOW()); }

// Must run before the shell looks the command up by this name.
void ledger_register() {
    SHELLCOMMANDREGISTER("JURNAL_BUKUBESAR", [](STARTSHELLWINDOW& s) { JURNAL_BUKUBESAR(s); });
}
