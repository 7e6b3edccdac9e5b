/*
 * Searches the journal lines of a period for exchange rates outside an accepted range and lists
 * them for correction. BUTTONCARI turns the controls into criteria, runs the scan behind a
 * progress box and rebuilds the grid's in-memory table from the result. The vector rows_ runs in
 * step with that table, so grid row n belongs to rows_[n - 1]; has_current checks this before the
 * vector is indexed. A correction runs in an editor supplied from outside through KOREKSIEDITOR,
 * after which the one row is read again. While the scan lets user events through, busy_ holds off
 * a second search, a correction and the closing of the window.
 */
#include "ledger/currency/winvalidasikurs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPointer>
#include <QTableView>

#include "shell/menurights.h"
#include "shell/shellcommands.h"
#include "shell/shellwindow.h"
#include "shell/utilwindows.h"
#include "db/access/seek.h"
#include "db/access/usernames.h"
#include "db/access/workareas.h"
#include "db/settings/accounts_lookup.h"
#include "db/settings/currency_lookup.h"
#include "db/settings/period.h"
#include "db/settings/rights_check.h"
#include "db/settings/settings_lists.h"
#include "gui/button/fixedtext.h"
#include "gui/button/presets.h"
#include "gui/edit/amountgroup.h"
#include "gui/edit/dateedit.h"
#include "gui/grid/grid_columns.h"
#include "gui/list/domain_combos.h"
#include "gui/window/window_ext.h"
#include "gui/window/single_window.h"
#include "platform/grid/arrayserver.h"
#include "platform/gui/statics.h"
#include "platform/gui/waitpointer.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace {

// The numbers run on from 101 in the order listed, so a name inserted in the middle shifts those
// behind it.
enum {
    IDV_INFOTEXT = 101, IDV_BLANK, IDV_MUTEXT, IDV_TANGGALTEXT, IDV_RATEOKTEXT, IDV_SDTEXT1, IDV_SDTEXT2, IDV_HELP,
    IDV_MATAUANG, IDV_TANGGAL1, IDV_TANGGAL2, IDV_RATEOK1, IDV_RATEOK2, IDV_CARI, IDV_TUTUP, IDV_BROWSER,
    IDV_GROUP
};

// Set by the constructor and cleared by the destructor. Read it through RATEVALIDATIONWINDOW,
// which leaves out a window that is ending.
WINVALIDASIKURS* g_rateValidation = nullptr;

std::string vk_say(const char* id, const char* en) { return kv::english() ? en : id; }

// IDs of different number types all pass through double, which holds whole numbers exactly up to 2
// to the power 53, far above the widths used here.
grid::Value vk_num(double v) { return grid::Value(rt::Decimal::from_double(v)); }

// "1,234" of the count of examined lines, leading blanks removed.
std::string vk_count(uint64_t n) {
    return rt::alltrim(grid::transform(rt::Decimal(static_cast<int64_t>(n)), "999,999,999"));
}

}  // namespace

// ---------------------------------------------------------------- grid

BBROWSERVALIDASIKURS::BBROWSERVALIDASIKURS(WINVALIDASIKURS* owner, int id, const QRect& geometry)
    : _BBROWSER(owner, id, geometry) {
    on_double_click(*this, owner->qwidget(), [owner] { owner->CELLDOUBLECLICK(); });
}

// ---------------------------------------------------------------- window

WINVALIDASIKURS::EditorOpener& WINVALIDASIKURS::KOREKSIEDITOR() {
    // Being local to the function, the object is built at the first call, so an editor can be
    // registered during start-up whatever the order of initialization. The caller gets a reference
    // and assigns to it; while it is empty, BROWSERKOREKSI shows a message instead.
    static EditorOpener opener;
    return opener;
}

WINVALIDASIKURS::WINVALIDASIKURS(WINDOW* owner) : _DATAWINDOW(owner, "WinValidasiKurs") { g_rateValidation = this; }

WINVALIDASIKURS::~WINVALIDASIKURS() {
    if (g_rateValidation == this) g_rateValidation = nullptr;
    if (ODCBBROWSER1) ODCBBROWSER1->USE(nullptr);  // the rows go before the grid
}

void WINVALIDASIKURS::INIT() {
    _DATAWINDOW::INIT();
    SIZE(dlu(0, 0, 520, 232).size());
    CAPTION(vk_say("Validasi Kurs", "Validate Exchange Rate"));
    ODCGROUPBOX = new GROUPBOX(this, IDV_GROUP, dlu(4, 2, 300, 62));
    ODCMUTEXT = new FIXEDTEXT(this, IDV_MUTEXT, dlu(10, 14, 76, 10), vk_say("MU :", "CUR :"));
    ODCMATAUANG = new _CBMATAUANG(this, IDV_MATAUANG, dlu(88, 12, 60, 12), "MATAUANG");
    ODCTANGGALTEXT = new FIXEDTEXT(this, IDV_TANGGALTEXT, dlu(10, 30, 76, 10), vk_say("Tanggal :", "On Date :"));
    ODCTANGGAL1 = new _SLETGLBUKU1(this, IDV_TANGGAL1, dlu(88, 28, 60, 12));
    ODCTANGGAL1->NAMESYM("TANGGAL1");
    ODCSDTEXT1 = new FIXEDTEXT(this, IDV_SDTEXT1, dlu(150, 30, 8, 10), "-");
    ODCTANGGAL2 = new _SLETGLBUKU2(this, IDV_TANGGAL2, dlu(160, 28, 60, 12));
    ODCTANGGAL2->NAMESYM("TANGGAL2");
    ODCRATEOKTEXT =
        new FIXEDTEXT(this, IDV_RATEOKTEXT, dlu(6, 46, 80, 10), vk_say("Kurs bisa diterima :", "Acceptable Rate :"));
    ODCRATEOK1 = new _SLEKURS(this, IDV_RATEOK1, dlu(88, 44, 60, 12));
    ODCRATEOK1->NAMESYM("RATEOK1");
    ODCSDTEXT2 = new FIXEDTEXT(this, IDV_SDTEXT2, dlu(150, 46, 8, 10), "-");
    ODCRATEOK2 = new _SLEKURS(this, IDV_RATEOK2, dlu(160, 44, 60, 12));
    ODCRATEOK2->NAMESYM("RATEOK2");
    OCCBUTTONCARI = new _PUSHBUTTON(this, IDV_CARI, dlu(230, 12, 68, 44), "&Cari");
    OCCBUTTONCARI->CAPENGLISH("&Search");
    OCCBUTTONCARI->NAMESYM("BUTTONCARI");
    ODCINFOTEXT = new FIXEDTEXT(this, IDV_INFOTEXT, dlu(310, 4, 206, 12),
                                vk_say("V A L I D A S I   K U R S", "V A L I D A T E   E X C H A N G E   R A T E"));
    ODCBLANKBUTTON = new FIXEDTEXT(this, IDV_BLANK, dlu(310, 18, 206, 10));
    OCCBUTTONHELP = new _BUTTONHELP(this, IDV_HELP, dlu(310, 34, 100, 26));
    OCCBUTTONHELP->NAMESYM("BUTTONHELP");
    OCCBUTTONTUTUP = new _BUTTONCLOSE(this, IDV_TUTUP, dlu(416, 34, 100, 26));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    ODCBBROWSER1 = new BBROWSERVALIDASIKURS(this, IDV_BROWSER, dlu(4, 68, 512, 160));
    ADDMETHOD("BUTTONCARI", [this] { BUTTONCARI(); });
    ADDMETHOD("BROWSERKOREKSI", [this] { BROWSERKOREKSI(); });
}

// The name lists and the server come before build_columns, which hands users_, divisions_ and
// currencies_ to the columns and ties the grid to OBSERVER.
void WINVALIDASIKURS::POSTINIT() {
    LESCEXITDIRECT = true;
    ODCTANGGAL1->SLETANGGAL2(ODCTANGGAL2);
    ODCTANGGAL1->VALUE(AKTIFBOM());
    ODCTANGGAL2->VALUE(AKTIFEOM());
    ODCRATEOK1->VALUE(sle::SleValue(rt::Decimal()));
    ODCRATEOK2->VALUE(sle::SleValue(rt::Decimal()));
    users_ = grid_user_names();
    divisions_ = grid_division_names();
    currencies_ = grid_currency_codes();
    build_server();
    build_columns();
    _DATAWINDOW::POSTINIT();
    ODCMATAUANG->SETFOCUS();
}

// Lays out the in-memory table behind the grid, taking most widths from the database fields the
// values come from. The field names must match those RECORDFILLEX writes and build_columns shows.
void WINVALIDASIKURS::build_server() {
    // Passed by address, so the call can replace the 4 with the decimals of the field itself
    // before the DEBET and KREDIT fields use it.
    int amountDec = 4;
    const int amountLen = open_field_width("G_JURNEX", "NILAI", 19, &amountDec);
    int baseDec = 4;
    const int baseLen = open_field_width("G_JURNEX", "NILAI_3", 19, &baseDec);
    // DEBET and KREDIT share the width of NILAI, and the two fields ending in _3 share that of
    // NILAI_3. PERKIR_MU gets two characters more than a currency code, so 5 for a code of 3.
    std::vector<grid::FieldInfo> fields = {
        {"DIVISI_ID", 'N', open_field_width("G_JURNAL", "DIVISI_ID", 3), 0},
        {"TANGGAL", 'D', 8, 0},
        {"NO", 'C', open_field_width("G_JURNAL", "NO", 10), 0},
        {"CATATAN", 'C', open_field_width("G_JURNAL", "CATATAN", 100), 0},
        {"JURNAL_ID", 'N', open_field_width("G_JURNEX", "JURNAL_ID", 10), 0},
        {"PERKIR_ID", 'N', open_field_width("G_JURNEX", "PERKIR_ID", 6), 0},
        {"PERKIR_KD", 'C', 6, 0},
        {"PERKIR_NM", 'C', open_field_width("G_PERKIR", "NAMA", 50), 0},
        {"PERKIR_MU", 'C', open_field_width("G_MAUANG", "KODE", 3) + 2, 0},
        {"PERKIR_SL", 'L', 1, 0},
        {"PERKIR_PC", 'L', 1, 0},
        {"PERK_MUID", 'N', open_field_width("G_MAUANG", "ID", 3), 0},
        {"PERK_MUML", 'L', 1, 0},
        {"SUBLED_ID", 'N', open_field_width("G_JURNEX", "SUBLED_ID", 8), 0},
        {"SUBLED_KD", 'C', open_field_width("G_SUBLED", "KODE", 10), 0},
        {"SUBLED_NM", 'C', open_field_width("G_SUBLED", "NAMA", 50), 0},
        {"PCOCTR_ID", 'N', open_field_width("G_JURNEX", "PCOCTR_ID", 6), 0},
        {"PCOCTR_KD", 'C', open_field_width("G_PCOCTR", "KODE", 10), 0},
        {"PCOCTR_NM", 'C', open_field_width("G_PCOCTR", "NAMA", 50), 0},
        {"MAUANG_ID", 'N', open_field_width("G_JURNEX", "MAUANG_ID", 3), 0},
        {"DEBET", 'N', amountLen, amountDec},
        {"DEBET_3", 'N', baseLen, baseDec},
        {"KREDIT", 'N', amountLen, amountDec},
        {"KREDIT_3", 'N', baseLen, baseDec},
        {"KURS", 'N', 14, 4},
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

// Adds the columns from left to right, with pos as the next free place; helpers that add several
// columns return the new value. Optional columns therefore leave no gap: the account name stands
// at place 7 with the P/C column and at 6 without it.
void WINVALIDASIKURS::build_columns() {
    const bool en = kv::english();
    BBROWSERVALIDASIKURS& g = *ODCBBROWSER1;
    g.USE(OBSERVER.get());
    const std::string base = rt::alltrim(RETURN_MAUANG(1));
    bool centres = false;
    {
        // The braces end the selection of G_PCOCTR before the columns are added. The two centre
        // columns appear when the table can be selected and its ID order holds at least one key.
        ALIASSELECT sel("G_PCOCTR");
        if (sel.ok()) centres = VOORDERKEYCOUNT("ID") > 0;
    }
    int pos = 1;
    g.NEWCOLUMNFIELD("#NO", "NO", 0x301, 80, pos++, {}, false);
    g.NEWCOLUMNFIELD(en ? "DATE" : "TANGGAL", "TANGGAL", 0x303, 80, pos++, {}, false);
    g.NEWCOLUMNFIELD(en ? "NOTE" : "CATATAN", "CATATAN", 0x301, 250, pos++, {}, false);
    g.NEWCOLUMNFIELD("#ACC", "PERKIR_KD", 0x301, 50, pos++, {}, false);
    g.NEWCOLUMNFIELD("S/L", "SUBLED_KD", 0x301, 50, pos++, {}, false);
    if (centres) g.NEWCOLUMNFIELD("P/C", "PCOCTR_KD", 0x301, 50, pos++, {}, false);
    g.NEWCOLUMNFIELD(en ? "ACCOUNT" : "PERKIRAAN", "PERKIR_NM", 0x301, 180, pos++, {}, false);
    g.NEWCOLUMNFIELD(en ? "CUR" : "MU", "PERKIR_MU", 0x301, 35, pos++, {}, false);
    // This is the currency of the journal line itself; the column before it shows the currency of
    // the account, and the two can differ.
    add_named_id_column(g, en ? "CUR*" : "MU*", "MAUANG_ID", 0x301, 35, pos++, currencies_, "");
    // Line amounts with the line currency's picture, empty for 0 or no currency.
    pos = add_line_amount_columns(g, pos, en, {"DEBET", "KREDIT"}, true);
    pos = add_line_rate_column(g, pos, en);
    pos = add_base_amount_columns(g, pos, en, {"DEBET_3", "KREDIT_3"}, base);
    g.NEWCOLUMNFIELD("SUB-LEDGER", "SUBLED_NM", 0x301, 180, pos++, {}, false);
    if (centres) g.NEWCOLUMNFIELD("PROFIT/COST CENTRE", "PCOCTR_NM", 0x301, 180, pos++, {}, false);
    // With a single division the column would repeat one name on every row, so it appears from two
    // divisions on.
    if (LIST_DIVISI().size() > 1)
        add_named_id_column(g, en ? "DIVISION" : "DIVISI", "DIVISI_ID", 0x301, 80, pos++, divisions_);
    pos = add_entry_edit_named_columns(g, pos, en, users_, "###");
    g.EDITABLE(false);
    g.SETCONTEXTMENU(2, std::make_unique<BROWSERKOREKSIMENU1>());
    // Qt reports the main Return key and the Enter key of the number pad as two different keys, so
    // both are bound.
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        grid_key(g, key, "BROWSERGONEXTCELL", [this] { BROWSERGONEXTCELL(); });
    grid_key(g, Qt::Key_Backspace, "BROWSEREDITCELL", [this] { BROWSEREDITCELL(); });
    g.ADDKEYCOMMAND({Qt::Key_Down, Qt::NoModifier, "BROWSERCEKNEXTRECORD", [this] { return BROWSERCEKNEXTRECORD(); }});
    g.ADDKEYCOMMAND({Qt::Key_Up, Qt::NoModifier, "BROWSERCEKPREVRECORD", [this] { return BROWSERCEKPREVRECORD(); }});
    g.NEWCOLUMNAUTONO(1, 40);
    g.REFRESH();
}

RATESCANCRITERIA WINVALIDASIKURS::CRITERIA() const {
    RATESCANCRITERIA c;
    const Value v = ODCMATAUANG->VALUE();
    // A currency value that is not a number becomes 0, so nothing else is cast to an ID.
    c.mauangId = v.is_number() ? static_cast<uint16_t>(v.number()) : 0;
    c.first = ODCTANGGAL1->VALUE().date();
    c.last = ODCTANGGAL2->VALUE().date();
    c.minRate = ODCRATEOK1->VALUE().number();
    c.maxRate = ODCRATEOK2->VALUE().number();
    return c;
}

// Checks the criteria, scans, and then replaces the list. The old rows stay on view during the
// scan. Afterwards they are replaced by whatever rows the result holds, also when the scan was
// cancelled or ended with an error.
void WINVALIDASIKURS::BUTTONCARI() {
    if (busy_ || !OBSERVER) return;
    const RATESCANCRITERIA c = CRITERIA();
    std::string message;
    // Problem 1 puts the focus on the first date, problem 2 on the first rate limit. Both return
    // before busy_ is set, so the window stays free for another try.
    switch (RATESCANPROBLEM(c, &message)) {
        case 1:
            BOXERROR(this, message);
            ODCTANGGAL1->SETFOCUS();
            return;
        case 2:
            BOXERROR(this, message);
            ODCRATEOK1->SETFOCUS();
            return;
        default: break;
    }
    // Set before the box appears, because processEvents in the callback delivers clicks to this
    // window as well. Without it, a second search could start inside the first and change the rows
    // under it.
    busy_ = true;
    auto progress = make_window<WINPROCESS>(this);
    progress->ODCINFO1->CAPTION(vk_say("Cek kurs yang tidak bisa diterima ...", "Check Un-acceptable Rate ..."));
    // The callback receives a running count and no total, so the box shows the count and not a
    // bar.
    progress->ODCPROGRESSBAR->HIDE();
    progress->SHOWBUTTONBATAL(true);
    progress->SHOW();
    const std::string label = "Found : ";
    progress_ = progress.get();
    // The scan walks cursors of its own, so the user interface may run between its
    // steps: at most every 50 ms, which also bounds the answer to Cancel. The window
    // refuses to close meanwhile (a close asks the scan to stop).
    const RATESCANRESULT result = RATESCAN(
        c, ALLOWEDACCOUNTSGET(),
        [this, &label](uint64_t examined) {
            progress_->ODCINFO2->CAPTION(label + vk_count(examined));
            // Delivers a waiting press of Cancel. The flag is read after this, so the press takes
            // effect in the same step and not one later.
            QApplication::processEvents();
            return progress_->LCONTINUEPROCESS;
        },
        50, &cursors_);
    // Cleared before the box is destroyed, since QUERYCLOSE calls through this pointer.
    progress_ = nullptr;
    progress->ENDDIALOG(0);
    progress.reset();
    if (!result.ok) BOXERROR(this, result.error);
    BARRAYSERVER& s = *OBSERVER;
    // Notifications are held back until the cursor is on the first row again, so the grid does not
    // follow each append or see a half-filled table.
    s.SUSPENDNOTIFICATION();
    // ZAP and the clear below belong together. If one were left out, rows_[RECNO - 1] would give a
    // line of the previous search.
    s.ZAP();
    rows_.clear();
    s.reserve(static_cast<uint32_t>(result.rows.size()));
    for (const RATESCANROW& row : result.rows) RECORDADD(row);
    s.GOTOP();
    s.RESETNOTIFICATION();
    // Holds the number of lines examined and not of those listed: 5,000 lines read with 12 rows
    // found gives 5,000.
    found_ = result.examined;
    ODCBBROWSER1->REFRESH();
    busy_ = false;
}

// The vector grows before RECORDFILLEX runs, because that method checks the row number against its
// size. At the third call the server stands on row 3, the size is 3, and rows_[2] is written.
void WINVALIDASIKURS::RECORDADD(const RATESCANROW& row) {
    OBSERVER->APPEND();
    rows_.push_back(row);
    RECORDFILLEX(row);
}

// Writes one scanned line to the server's current row and to its place in rows_, so the two stay
// equal after a correction as well. The codes and names of account, sub-ledger and centre are not
// taken from the scan row but looked up here by ID.
void WINVALIDASIKURS::RECORDFILLEX(const RATESCANROW& row) {
    BARRAYSERVER& s = *OBSERVER;
    const uint32_t r = s.RECNO();
    if (r >= 1 && r <= rows_.size()) rows_[r - 1] = row;
    const DBPERKIR account = RETURN_PERKIR(static_cast<uint32_t>(row.perkirId));
    // A line without a sub-ledger or centre has ID 0 there. The lookup is then skipped, and a
    // default record supplies the code and name.
    const DBSUBLED sub = row.subledId != 0 ? RETURN_SUBLED(static_cast<uint32_t>(row.subledId)) : DBSUBLED();
    const DBPCOCTR centre = row.pcoctrId != 0 ? RETURN_PCOCTR(static_cast<uint32_t>(row.pcoctrId)) : DBPCOCTR();
    auto put = [&s](const char* field, const grid::Value& v) { s.FIELDPUT(std::string_view(field), v); };
    put("DIVISI_ID", vk_num(row.divisiId));
    put("TANGGAL", grid::Value(row.tanggal));
    put("NO", grid::Value(row.no));
    put("CATATAN", grid::Value(row.catatan));
    put("JURNAL_ID", vk_num(row.jurnalId));
    put("PERKIR_ID", vk_num(row.perkirId));
    // DWID tells whether the lookup gave an account; when it is 0, the code and the currency are
    // written as empty texts.
    put("PERKIR_KD", grid::Value(account.DWID ? account.CKODE : std::string()));
    put("PERKIR_NM", grid::Value(rt::rtrim(account.CNAMA)));
    put("PERKIR_MU", grid::Value(account.DWID ? account.PERKIRMU() : std::string()));
    put("PERKIR_SL", grid::Value(account.LSUBLEDGER));
    put("PERKIR_PC", grid::Value(account.LPROFITCOST));
    put("PERK_MUID", vk_num(account.WMU));
    put("PERK_MUML", grid::Value(account.LMULTICUR));
    put("SUBLED_ID", vk_num(row.subledId));
    put("SUBLED_KD", grid::Value(rt::rtrim(sub.CKODE)));
    put("SUBLED_NM", grid::Value(rt::rtrim(sub.CNAMA)));
    put("PCOCTR_ID", vk_num(row.pcoctrId));
    put("PCOCTR_KD", grid::Value(rt::rtrim(centre.CKODE)));
    put("PCOCTR_NM", grid::Value(rt::rtrim(centre.CNAMA)));
    put("MAUANG_ID", vk_num(row.mauangId));
    put("DEBET", grid::Value(row.debet));
    put("DEBET_3", grid::Value(row.debet3));
    put("KREDIT", grid::Value(row.kredit));
    put("KREDIT_3", grid::Value(row.kredit3));
    put("KURS", grid::Value(row.kurs));
    put("INPUT_OLEH", vk_num(row.inputOleh));
    put("TGL_INPUT", grid::Value(row.tglInput));
    put("JAM_INPUT", grid::Value(row.jamInput));
    put("UBAH_OLEH", vk_num(row.ubahOleh));
    put("TGL_UBAH", grid::Value(row.tglUbah));
    put("JAM_UBAH", grid::Value(row.jamUbah));
    put("RECJURNAL", grid::Value(rt::Decimal(static_cast<int64_t>(row.recJurnal))));
    put("RECJURNEX", grid::Value(rt::Decimal(static_cast<int64_t>(row.recJurnex))));
}

// Reads the current line again into a copy. If that fails, the grid and rows_ both keep what they
// had. The line is not taken off the list here even if its new rate is acceptable; the next search
// decides that.
void WINVALIDASIKURS::RECORDFILL() {
    if (!has_current()) return;
    RATESCANROW row = rows_[OBSERVER->RECNO() - 1];
    if (!RATESCANREFRESH(row)) return;
    RECORDFILLEX(row);
    OBSERVER->COMMIT();
    ODCBBROWSER1->REFRESH();
}

// True when the server, rows_ and the grid all stand on the same existing row. Indexing rows_ with
// RECNO - 1 depends on this: an empty list fails the first test, and a record number beyond the
// vector fails the fourth.
bool WINVALIDASIKURS::has_current() const {
    if (!OBSERVER) return false;
    BARRAYSERVER& s = *OBSERVER;
    return s.LASTREC() > 0 && !s.EOF_() && s.RECNO() <= s.LASTREC() && s.RECNO() <= rows_.size() &&
           ODCBBROWSER1->CURRENTRECNO() == s.RECNO();
}

// Runs the editor between OPEN and CLOSE of the correction. A failed OPEN ends the method before
// the editor is called.
void WINVALIDASIKURS::BROWSERKOREKSI() {
    if (busy_ || !has_current()) return;
    // A copy and not a reference, because the editor's callback overwrites this element of rows_
    // through RECORDFILL.
    const RATESCANROW row = rows_[OBSERVER->RECNO() - 1];
    if (!KOREKSIEDITOR()) {
        BOXINFO(this, APPLICATIONNAMEGET(),
                vk_say("Koreksi jurnal belum tersedia.", "The journal correction is not available yet."));
        return;
    }
    RATECORRECTION correction;
    if (!correction.OPEN(this, row, ALLOWEDACCOUNTSGET())) return;
    const uint32_t recno = OBSERVER->RECNO();
    // Becomes null when the widget is destroyed. The callback tests it before it touches a member,
    // which the captured this pointer alone would not allow.
    QPointer<QWidget> alive = qwidget();
    KOREKSIEDITOR()(this, ALIASJURNAL(), ALIASJURNEX(), [this, alive, recno] {
        if (!alive || !OBSERVER || recno > OBSERVER->LASTREC()) return;
        // RECORDFILL works on the current row, so the cursor first returns to the corrected one:
        // after a correction of row 4 with the cursor on row 7, row 4 is the one to refresh. The
        // test above drops the call if the list has become shorter than that.
        OBSERVER->GOTO(recno);
        RECORDFILL();
    });
    correction.CLOSE();
}

void WINVALIDASIKURS::RESIZE(Event& event) {
    _DATAWINDOW::RESIZE(event);
    // A resize can arrive before INIT has made the grid.
    if (!ODCBBROWSER1) return;
    // The grid takes the room under the criteria.
    const QRect area = CANVASAREA();
    const QRect g = dlu(4, 68, 512, 160);
    const int margin = g.x();
    // Keeps the left margin on the right and at the bottom too, but does not go below a minimum
    // size. With a margin of 8 and a design width of 1024, an area 1200 wide gives a grid of 1184,
    // and one 900 wide still gives 1024.
    ODCBBROWSER1->SIZE(QSize(std::max(g.width(), area.width() - 2 * margin),
                             std::max(dlu(0, 0, 0, 40).height(), area.height() - g.y() - margin)));
}

// During a search a close request is turned into a press of Cancel and refused, so the user closes
// again once the scan has stopped. Destroying the window at that moment would remove the members
// BUTTONCARI still uses after RATESCAN returns. The pointer is tested because busy_ stays set a
// little longer than the box exists.
bool WINVALIDASIKURS::QUERYCLOSE(Event& event) {
    if (busy_) {
        if (progress_) progress_->BUTTONBATAL();
        return false;
    }
    return _DATAWINDOW::QUERYCLOSE(event);
}

bool WINVALIDASIKURS::BROWSERGONEXTCELL() { return ODCBBROWSER1->SKIPTOCELL(BBROWSER::Cell::Next); }

// Returns 0 on the last row and 1 on the others: with 5 rows, row 5 gives 0 and row 4 gives 1.
// Without a server the result is 1. Bound to the Down key.
int WINVALIDASIKURS::BROWSERCEKNEXTRECORD() const {
    return OBSERVER && OBSERVER->RECNO() == OBSERVER->LASTREC() ? 0 : 1;
}

// The counterpart for the Up key: 0 on row 1, otherwise 1.
int WINVALIDASIKURS::BROWSERCEKPREVRECORD() const { return OBSERVER && OBSERVER->RECNO() == 1 ? 0 : 1; }

// ---------------------------------------------------------------- shell

WINVALIDASIKURS* RATEVALIDATIONWINDOW() {
    // A window that has begun to end counts as absent, so the shell command is not handed one that
    // is about to go.
    return g_rateValidation && !g_rateValidation->ENDWINDOW() ? g_rateValidation : nullptr;
}

void JURNAL_VALIDASIKURS(STARTSHELLWINDOW& shell) { open_single_window(shell, 20, RATEVALIDATIONWINDOW()); }

void ratevalidation_register() {
    SHELLCOMMANDREGISTER("JURNAL_VALIDASIKURS", [](STARTSHELLWINDOW& s) { JURNAL_VALIDASIKURS(s); });
}
