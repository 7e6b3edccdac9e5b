/*
 * Shows the month's pay in a grid, one row per employee, and stores entries as they are made.
 * POSTINIT opens the data, makes the row server OBSERVER and builds the columns; the LOAD methods
 * then fill the server and refresh the view. An edited cell, a switched manual tax, a cleared cell
 * and a pasted line share one path: TOTAL2SIMPAN, the new values into the row, sums where needed,
 * and UPDATETABLE with a bit mask of the changed entries, which also recalculates the tax and the
 * footer. Row work goes through the server's current record, so grid and server must stand on the
 * same row.
 */
#include "payroll/wingajian.h"

#include <algorithm>

#include <QApplication>
#include <filesystem>
#include <map>

#include "shell/shellhandlers.h"
#include "shell/shellwindow.h"
#include "shell/utilwindows.h"
#include "db/access/usernames.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "db/settings/settings_lists.h"
#include "db/settings/settings_tables.h"
#include "gui/button/fixedtext.h"
#include "gui/button/presets.h"
#include "gui/button/pushbutton.h"
#include "gui/button/styledtext.h"
#include "gui/list/domain_combos.h"
#include "gui/window/protect.h"
#include "gui/grid/grid_columns.h"
#include "payroll/pay_paste.h"
#include "payroll/pay_report_runs.h"
#include "payroll/pay_window_reports.h"
#include "payroll/repdb_karyaw.h"
#include "platform/gui/menu.h"
#include "platform/gui/waitpointer.h"
#include "platform/runtime/text_case.h"
#include "reports/report_button.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/names.h"
#include "util/numbers.h"
#include "util/paths.h"
#include "util/system.h"

namespace payroll {

namespace {

enum : int { IDG_INFOTEXT = 100, IDG_BLANK, IDG_HELP, IDG_DIVISI, IDG_LAPORAN, IDG_RESET, IDG_TUTUP, IDG_GRID, IDG_NOTICE };

std::string wg_say(const char* id, const char* en) { return kv::english() ? en : id; }

// Position i belongs to caption i of the settings and to element i of the employee's tunj array;
// columns, paste and reset pair them by index, so the order must not change. The same holds for
// kWgPot and pot.
const char* const kWgTunj[5] = {"TUNJ_01", "TUNJ_02", "TUNJ_03", "TUNJ_04", "TUNJ_05"};
const char* const kWgPot[3] = {"POT_01", "POT_02", "POT_03"};

// Tests the start of the name only: "TUNJ_03" matches and "TOTAL_TUNJ" does not, so typing a total
// never sets off the summing that would overwrite it.
bool wg_is_tunj(const std::string& f) { return f.rfind("TUNJ_0", 0) == 0; }
bool wg_is_pot(const std::string& f) { return f.rfind("POT_0", 0) == 0; }

// The rate in a caption: "JHT (2%)", decimals only where the rate has them.
std::string wg_rate_caption(const char* name, double rate) {
    return std::string(name) + " (" + VOTAKEOUTZERODEC(VOSETOUTPUT(rate)) + "%)";
}

// The payroll context menu: paste, manual-tax paste (while the manual tax is
// allowed), remark paste, reset.
class BROWSERGAJIANMENU1 : public _CONTEXTMENU {
public:
    // The names in these labels are the ones INIT registers with ADDMETHOD, so both places must
    // change together. With a language other than 1 or 2 the submenu stays empty.
    explicit BROWSERGAJIANMENU1(bool manual) : _CONTEXTMENU("BROWSERGAJIANMENU1") {
        auto popup = std::make_unique<_CONTEXTMENU>();
        const int language = LANGUAGEGET();
        if (language == 1 || language == 2) {
            const bool en = language == 2;
            popup->APPENDITEM(9101, ::HYPERLABEL{"BROWSERPASTE", "&Paste Data", "", ""});
            if (manual)
                popup->APPENDITEM(9104, ::HYPERLABEL{"BROWSERPASTEPPH21MANUALALL",
                                                     en ? "Paste Data (Tax 21 Manual)" : "Paste Data (PPh 21 Manual)",
                                                     "", ""});
            popup->APPENDITEM(9102, ::HYPERLABEL{"BROWSERPASTECATATAN",
                                                 en ? "Paste to Remark Field" : "Paste ke Field Catatan", "", ""});
            popup->APPENDITEM(-1);
            popup->APPENDITEM(9103, ::HYPERLABEL{"BROWSERRESET", "&Reset Data", "", ""});
        }
        APPENDSUBMENU("BrowserResetMenu1", std::move(popup));
    }
    std::string CLASSNAME() const override { return "BROWSERGAJIANMENU1"; }
};

}  // namespace

// One opener shared by all windows of this class, returned by reference so that it can be set from
// outside. While it is empty, BUTTONLAPORAN falls back on GAJIANREPORT.
WINGAJIAN::Opener& WINGAJIAN::REPORTOPENER() {
    static Opener opener;
    return opener;
}

WINGAJIAN::WINGAJIAN(WINDOW* owner) : PAYWINDOW(owner, "WinGajian") {}

WINGAJIAN::~WINGAJIAN() {
    // The grid reads its rows from OBSERVER, so it lets go of the server before the members are
    // destroyed.
    if (ODCBBROWSER1) ODCBBROWSER1->USE(nullptr);
}

void WINGAJIAN::INIT() {
    _DATAWINDOW::INIT();
    SIZE(dlu(0, 0, 435, 244).size());
    const bool en = kv::english();
    CAPTION(en ? "Employee Salary" : "Gaji Karyawan");
    HYPERLABEL(::HYPERLABEL{"WINGAJIAN", "", "", "402"});
    ODCINFOTEXT = new FIXEDTEXT(this, IDG_INFOTEXT, dlu(58, 2, 272, 17),
                                en ? "E M P L O Y E E   S A L A R Y" : "G A J I   K A R Y A W A N");
    ODCBLANKBUTTON = new FTBULANTAHUNTEXT(this, IDG_BLANK, dlu(58, 22, 262, 24));
    OCCBUTTONHELP = new _BUTTONHELP(this, IDG_HELP, dlu(2, 2, 54, 17));
    OCCBUTTONHELP->NAMESYM("BUTTONHELP");
    ODCDIVISI = new _CBDIVISI2(this, IDG_DIVISI, dlu(333, 4, 99, 74), "DIVISI");
    OCCBUTTONLAPORAN = new _BUTTONREPORT(this, IDG_LAPORAN, dlu(2, 22, 54, 24));
    OCCBUTTONLAPORAN->NAMESYM("BUTTONLAPORAN");
    OCCBROWSERRESET = new _BUTTONRESET(this, IDG_RESET, dlu(322, 22, 54, 24));
    OCCBROWSERRESET->NAMESYM("BROWSERRESET");
    OCCBUTTONTUTUP = new _BUTTONCLOSE(this, IDG_TUTUP, dlu(378, 22, 54, 24));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    ODCBBROWSER1 = new PAYROWGRID(this, IDG_GRID, dlu(2, 49, 430, 179));
    ODCNOTICE = new FIXEDTEXT(this, IDG_NOTICE, dlu(2, 230, 430, 12), "");
    // Ties method names to code: the first two are names given to buttons with NAMESYM above, the
    // paste names are those of the context menu.
    ADDMETHOD("BUTTONLAPORAN", [this] { BUTTONLAPORAN(); });
    ADDMETHOD("BROWSERRESET", [this] { BROWSERRESET(); });
    ADDMETHOD("BROWSERPASTE", [this] { BROWSERPASTE(); });
    ADDMETHOD("BROWSERPASTECATATAN", [this] { BROWSERPASTECATATAN(); });
    ADDMETHOD("BROWSERPASTEPPH21MANUALALL", [this] { BROWSERPASTEPPH21MANUALALL(); });
    ADDMETHOD("BROWSERGONEXTCELL", [this] { BROWSERGONEXTCELL(); });
}

void WINGAJIAN::RESIZE(Event& event) {
    _DATAWINDOW::RESIZE(event);
    // A resize can come before INIT has made the controls.
    if (!ODCBBROWSER1 || !ODCNOTICE) return;
    const QRect area = CANVASAREA();
    const QRect g = dlu(2, 49, 430, 179);
    const QRect notice = dlu(2, 230, 430, 12);
    // The height to keep free under the grid, taken from the design: the notice ends at 230 + 12 =
    // 242 and the grid at 49 + 179 = 228, which leaves 14 units, a gap of 2 and the notice's 12.
    const int below = notice.y() + notice.height() - (g.y() + g.height());
    // The left margin is repeated on the right. In a window smaller than the design the grid keeps
    // its design size instead of shrinking.
    const int width = std::max(g.width(), area.width() - 2 * g.x());
    const int height = std::max(g.height(), area.height() - g.y() - below);
    ODCBBROWSER1->SIZE(QSize(width, height));
    // The notice moves down with the grid's lower edge and keeps the design gap of 2 units.
    ODCNOTICE->ORIGIN(QPoint(notice.x(), g.y() + height + (notice.y() - g.y() - g.height())));
    ODCNOTICE->SIZE(QSize(width, notice.height()));
}

// The order matters: OBSERVER is built on the opened data, and buildColumns needs OBSERVER and the
// three flags set before it.
void WINGAJIAN::POSTINIT() {
    LESCEXITDIRECT = true;
    OPENPAYDATA();
    const DBKONTRO& k = DBKONTROGET();
    OBSERVER = std::make_unique<BASGAJIAN>(*data_);
    // Decides the manual-tax columns, the paste item in the menu and the toggle together. With
    // WAKTIFBULAN at 12 and LEDITPPH21DES off there is no manual tax.
    manualShown_ = k.LEDITPPH21DES || k.WAKTIFBULAN < 12;
    // One filled allowance caption is enough: the total is then the sum of the allowances and
    // cannot be typed. With no caption the total itself is the entry. sumPot_ does the same for
    // the deductions.
    sumTunj_ = !rt::alltrim(k.CTUNJ01).empty() || !rt::alltrim(k.CTUNJ02).empty() ||
               !rt::alltrim(k.CTUNJ03).empty() || !rt::alltrim(k.CTUNJ04).empty() ||
               !rt::alltrim(k.CTUNJ05).empty();
    sumPot_ = !rt::alltrim(k.CPOT01).empty() || !rt::alltrim(k.CPOT02).empty() || !rt::alltrim(k.CPOT03).empty();
    buildColumns();
    PAYROWGRID* g = ODCBBROWSER1;
    // The answer of CELLEDIT goes back to the grid, where false refuses the step.
    g->onEdit = [this](int mode) { return CELLEDIT(mode); };
    g->onCurrentCellClick = [this] { BROWSERPPH21MANUAL(); };
    g->onNextCell = [this] { BROWSERGONEXTCELL(); };
    grid_key(*g, Qt::Key_Space, "BROWSERPPH21MANUAL", [this] { BROWSERPPH21MANUAL(); });
    grid_key(*g, Qt::Key_Delete, "BROWSERHAPUS", [this] { BROWSERHAPUS(); });
    grid_key(*g, Qt::Key_Return, "BROWSERGONEXTCELL", [this] { BROWSERGONEXTCELL(); });
    g->SETCONTEXTMENU(1, std::make_unique<BROWSERNULLMENU>());
    g->SETCONTEXTMENU(2, std::make_unique<BROWSERGAJIANMENU1>(manualShown_));
    _DATAWINDOW::POSTINIT();
    const int lembur = g->GETOPENCOLUMNNO("LEMBUR");
    if (lembur > 0) g->SETCURRENTCOLUMN(lembur);
    g->SETFOCUS();
    CHECKSTATE();
}

void WINGAJIAN::buildColumns() {
    const DBKONTRO& k = DBKONTROGET();
    const bool en = LANGUAGEGET() == 2;
    PAYROWGRID* g = ODCBBROWSER1;
    g->USE(OBSERVER.get());
    // Holds for a protection known when the columns are built; one set later is met by ISPROTECTED
    // in each action.
    g->EDITABLE(!k.LPROTECT);
    PayColumns columns(*g, en);
    columns.employee();
    auto amount = [&columns](const std::string& field, const std::string& caption, int width, bool editable) {
        return columns.amount(field, caption, width, editable);
    };
    amount("GAJI_POKOK", en ? "B.SALARY" : "GAJI POKOK", 90, false);
    amount("LEMBUR", en ? "OVERTIME" : "LEMBUR", 90, true);
    const std::string tunjCaptions[5] = {k.CTUNJ01, k.CTUNJ02, k.CTUNJ03, k.CTUNJ04, k.CTUNJ05};
    // An allowance with a blank caption gets no column. If just the second caption is filled,
    // TUNJ_02 is the one allowance column and TOTAL_TUNJ is read-only.
    for (int i = 0; i < 5; ++i)
        if (!rt::alltrim(tunjCaptions[i]).empty()) amount(kWgTunj[i], rt::upper(rt::alltrim(tunjCaptions[i])), 90, true);
    amount("TOTAL_TUNJ", en ? "TOT.ALLOW" : "TOT.TUNJ", 90, !sumTunj_);
    amount("BONUS", "BONUS", 90, true);
    const std::string potCaptions[3] = {k.CPOT01, k.CPOT02, k.CPOT03};
    for (int i = 0; i < 3; ++i)
        if (!rt::alltrim(potCaptions[i]).empty()) amount(kWgPot[i], rt::upper(rt::alltrim(potCaptions[i])), 90, true);
    amount("TOTAL_POT", en ? "TOT.DEDUCT" : "TOT.POT", 85, !sumPot_);
    amount("JKK", "JKK", 80, false);
    amount("JKM", "JKM", 80, false);
    amount("JPK", "JPK", 80, false);
    amount("BPJS_1", "BPJS PE", 80, false);
    amount("GROSS", en ? "GROSS" : "GAJI KOTOR", 90, false);
    amount("JHT_1", wg_rate_caption("JHT", k.FJHT1), 80, false);
    amount("JHT_2", wg_rate_caption("JHT", k.FJHT2), 80, false);
    amount("JP_1", wg_rate_caption("JP", k.FJP1), 80, false);
    amount("JP_2", wg_rate_caption("JP", k.FJP2), 80, false);
    amount("BPJS_2", "BPJS TK", 80, false);
    amount("B_JABATAN", en ? "COST.OCCU" : "B.JABATAN", 85, false);
    amount("PTKP", "PTKP", 85, false);
    amount("PKP", "PKP", 90, false);
    amount("PPH_21", en ? "TAX.21" : "PPH.21", 85, false);
    if (manualShown_) columns.manual_tax();
    amount("GAJI_NET", en ? "NET SALARY" : "GAJI BERSIH", 90, false);
    // Made without the column helper, so this line must advance columns.pos itself; otherwise a
    // later column would take the same position.
    g->NEWCOLUMNFIELD(en ? "REMARKS" : "CATATAN", "CATATAN", 1, 200, columns.pos++, {}, true, {}, std::nullopt, true);
    columns.division_department_occupation(k.ALISTDIVISI2);
    columns.text("ID", "ID", "ID", 2, 60);
    columns.last_edit();
    g->FREEZE(4);
    g->RECALCULATE();
    g->REFRESH();
}

BARRAYSERVER& WINGAJIAN::LOADROWS() { return *OBSERVER; }

void WINGAJIAN::LOADYEAR() { OBSERVER->LOADYEAR(); }

void WINGAJIAN::LOADEMPLOYEE(const PayEmployee& e) { OBSERVER->ADDRECORD(e, false, false, false); }

// The row server's own findings come first, then the overtime notice if there is an overtime
// source with something to say.
void WINGAJIAN::LOADWARNINGS(std::vector<PayIssue>& found) {
    for (PayIssue& i : OBSERVER->ISSUES()) found.push_back(std::move(i));
    if (overtime_) {
        if (std::optional<PayIssue> note = overtime_->NOTICE()) found.push_back(*note);
    }
}

void WINGAJIAN::LOADSHOWN() {
    UPDATEFOOTER();
    ODCBBROWSER1->REFRESH();
    // The rows arrive after the window is made: the first load puts the cursor on the
    // overtime, where the month's entry starts; later loads keep the user's column.
    if (!cursorPlaced_ && OBSERVER && OBSERVER->LASTREC() > 0) {
        const int lembur = ODCBBROWSER1->GETOPENCOLUMNNO("LEMBUR");
        if (lembur > 0) ODCBBROWSER1->SETCURRENTCOLUMN(lembur);
        // Set even if the overtime column was not found, so the placing is tried once, at the
        // first load that brings rows. An empty load leaves it for the next one.
        cursorPlaced_ = true;
    }
    CHECKSTATE();
}

void WINGAJIAN::UPDATEFOOTER() {
    BASGAJIANTOTAL& t = OBSERVER->OBASGAJIANTOTAL();
    // A total without a column in the grid, such as an allowance with a blank caption, is passed
    // over.
    for (const char* f : pay_total_fields())
        if (grid::Column* c = ODCBBROWSER1->GETCOLUMN(f)) c->footer = pay_footer_text(t.TOTAL(f));
    ODCBBROWSER1->REDRAW();
}

void WINGAJIAN::UPDATEHITUNG() {
    // The tax comes before the footer, so that the footer shows the totals after the calculation.
    OBSERVER->HITUNGPAJAK();
    UPDATEFOOTER();
}

// Record numbers start at 1. With 20 rows, 0 and 21 both fail, and so does an empty server. The
// last test makes sure that the row the user sees marked is the one about to be changed.
bool WINGAJIAN::currentRowOk() const {
    const uint32_t last = OBSERVER->LASTREC();
    const uint32_t rec = OBSERVER->RECNO();
    return last > 0 && rec >= 1 && rec <= last && ODCBBROWSER1->CURRENTRECNO() == rec;
}

void WINGAJIAN::CHECKSTATE() {
    if (!OCCBROWSERRESET) return;
    if (currentRowOk())
        OCCBROWSERRESET->ENABLE();
    else
        OCCBROWSERRESET->DISABLE();
}

// Call it after the single amounts are in the row. With allowances of 500000 and 250000 it writes
// 750000 to TOTAL_TUNJ and returns that total's bit, so the caller stores the total along with the
// entry. Where the captions are blank it writes nothing and returns 0, because the total is then
// the user's own entry.
uint32_t WINGAJIAN::resumTotals(bool tunj, bool pot) {
    uint32_t mask = 0;
    if (tunj && sumTunj_) {
        Money sum = 0;
        // Sums all five fields, including those that have no column.
        for (const char* f : kWgTunj) sum += amount(f);
        putAmount("TOTAL_TUNJ", sum);
        mask |= pay_entry_bit(PE_TOTAL_TUNJ);
    }
    if (pot && sumPot_) {
        Money sum = 0;
        for (const char* f : kWgPot) sum += amount(f);
        putAmount("TOTAL_POT", sum);
        mask |= pay_entry_bit(PE_TOTAL_POT);
    }
    return mask;
}

Money WINGAJIAN::amount(const char* field) const {
    const rt::Decimal v = grid::num(OBSERVER->FIELDGET(OBSERVER->FIELDPOS(field)));
    // Dividing by the scale leaves whole amounts: 1500.75 counts as 1500.
    return v.units() / rt::Decimal::kScale;
}

// Also used for plain numbers such as UBAH_OLEH and GAJIANREC, not just for money.
void WINGAJIAN::putAmount(const char* field, Money v) {
    OBSERVER->FIELDPUT(OBSERVER->FIELDPOS(field), rt::Decimal(v));
}

// Answers the grid at the steps of one cell edit: 1 asks whether it may start, 2 comes before the
// row is written, 3 checks the typed amount and 7 stores the result. Other modes and a missing
// column are let through.
bool WINGAJIAN::CELLEDIT(int mode) {
    const grid::Column* c = ODCBBROWSER1->GETOPENCOLUMN(ODCBBROWSER1->EDITCOLUMN());
    if (!c) return true;
    switch (mode) {
    case 1:
        // The month may have been protected since the window opened: the user with the
        // right confirms before the row changes, everyone else is refused.
        return !ISPROTECTED(*this);
    case 2:
        // Must run while the row still holds its old values; paste, delete and the manual-tax
        // toggle keep the same order.
        OBSERVER->TOTAL2SIMPAN();
        return true;
    case 3: {
        // A remark is text, so it skips the amount check.
        if (!ODCBBROWSER1->EDITOR() || c->field == "CATATAN") return true;
        const rt::Decimal typed = grid::num(ODCBBROWSER1->EDITOR()->value());
        return pay_typed_amount_ok(this, typed.units() / rt::Decimal::kScale, c->field);
    }
    case 7: {
        const int entry = pay_entry_of(c->field);
        // A negative number means that the column is no stored entry, so there is nothing to
        // write.
        if (entry < 0) return true;
        // A change in TUNJ_02 gives its own bit plus the total's bit when allowances are summed; a
        // change in BONUS gives its own bit alone.
        const uint32_t mask = pay_entry_bit(entry) | resumTotals(wg_is_tunj(c->field), wg_is_pot(c->field));
        UPDATETABLE(mask);
        // True also when the storing failed: UPDATETABLE has then told the user itself.
        return true;
    }
    default:
        return true;
    }
}

// Makes the row equal to what the store returned, taking over all entries and not just the changed
// ones. The row's earlier values are overwritten, so nothing unsaved may be left in it.
void WINGAJIAN::putEntries(const EntryStoreResult& r) {
    const PayEntries& e = r.stored;
    for (int f = 0; f < PE_COUNT; ++f) {
        // These two are not amounts: one is a yes/no value and the other a text, and both are
        // written after the loop.
        if (f == PE_PPH_21_M2 || f == PE_CATATAN) continue;
        // The manual tax shows as 0 while the switch is off, whatever amount is stored.
        putAmount(pay_entry_name(f), f == PE_PPH_21_MAN && !e.manualOn ? 0 : e[f]);
    }
    OBSERVER->FIELDPUT(OBSERVER->FIELDPOS("PPH_21_M2"), e.manualOn);
    OBSERVER->FIELDPUT(OBSERVER->FIELDPOS("CATATAN"), e.catatan);
    putAmount("UBAH_OLEH", r.ubahOleh);
    OBSERVER->FIELDPUT(OBSERVER->FIELDPOS("TGL_UBAH"), r.tglUbah);
    OBSERVER->FIELDPUT(OBSERVER->FIELDPOS("JAM_UBAH"), r.jamUbah);
    // A row without a record has 0 here. After its first store it holds the new number, which the
    // next UPDATETABLE passes on to reach the same record.
    putAmount("GAJIANREC", r.recno);
}

// Stores the current row, so the new values must already be in it. The result is false for a
// position outside the rows and for a store that did not succeed.
bool WINGAJIAN::UPDATETABLE(uint32_t mask) {
    const uint32_t rec = OBSERVER->RECNO();
    if (rec == 0 || rec > OBSERVER->LASTREC()) return false;
    const PayRow row = OBSERVER->ROW(rec);
    const EntryStoreResult r =
        store_pay_entries(*data_, this, row.id, row.gajianRec, pay_entries_of(row), mask, sumTunj_, sumPot_);
    // Locked also brings back the stored values, so a refused entry does not stay on screen;
    // ENTRIESSTORED is told only of a real store.
    if (r.outcome == EntryStore::Stored || r.outcome == EntryStore::Locked) {
        putEntries(r);
        if (r.outcome == EntryStore::Stored) ENTRIESSTORED();
    } else if (r.outcome == EntryStore::Gone) {
        // The record went meanwhile: the row goes back to what a load makes of it.
        OBSERVER->TOTAL2SIMPAN();
        BOXERROR(this, r.message.text(kv::english()));
        // The reload replaces the rows, so this branch leaves at once and skips the recalculation
        // below.
        AMBILDATA();
        return false;
    }
    UPDATEHITUNG();
    if (!r.ok()) {
        BOXERROR(this, r.message.text(kv::english()));
        // The notice line keeps the message readable after the box is closed.
        setNotice({r.message});
    }
    return r.ok();
}

void WINGAJIAN::BROWSERPPH21MANUAL() {
    if (ISPROTECTED(*this)) return;
    if (!manualShown_ || !currentRowOk()) return;
    const grid::Column* c = ODCBBROWSER1->GETOPENCOLUMN(ODCBBROWSER1->CURRENTCOLUMN());
    // Space and a click on the current cell both lead here from any column; outside the manual-tax
    // switch nothing is changed.
    if (!c || c->field != "PPH_21_M2") return;
    OBSERVER->TOTAL2SIMPAN();
    const int pos = OBSERVER->FIELDPOS("PPH_21_M2");
    OBSERVER->FIELDPUT(pos, !grid::logic(OBSERVER->FIELDGET(pos)));
    // Switch and amount are stored together because they belong together: after the store,
    // putEntries shows the amount as 0 if the switch is now off.
    UPDATETABLE(pay_entry_bit(PE_PPH_21_M2) | pay_entry_bit(PE_PPH_21_MAN));
    UPDATEFOOTER();
}

void WINGAJIAN::BROWSERHAPUS() {
    if (ISPROTECTED(*this)) return;
    if (!currentRowOk()) return;
    const grid::Column* c = ODCBBROWSER1->GETOPENCOLUMN(ODCBBROWSER1->CURRENTCOLUMN());
    // A read-only cell cannot be cleared, which protects a total that is a sum.
    if (!c || !c->editable || c->field.empty()) return;
    const int entry = pay_entry_of(c->field);
    // The manual-tax switch has no empty state to go to; it is changed by its own toggle.
    if (entry < 0 || entry == PE_PPH_21_M2) return;
    // While the switch is off there is no manual amount in force to clear.
    if (entry == PE_PPH_21_MAN && !grid::logic(OBSERVER->FIELDGET(OBSERVER->FIELDPOS("PPH_21_M2")))) return;
    OBSERVER->TOTAL2SIMPAN();
    uint32_t mask = pay_entry_bit(entry);
    if (entry == PE_CATATAN) {
        OBSERVER->FIELDPUT(OBSERVER->FIELDPOS("CATATAN"), std::string());
    } else {
        putAmount(c->field.c_str(), 0);
    }
    // Clearing an allowance of 250000 under a total of 750000 brings the total down to 500000 in
    // the same store.
    mask |= resumTotals(wg_is_tunj(c->field), wg_is_pot(c->field));
    // Stored like any edit, also on a row without a record: otherwise the next load
    // (and the month close) would take the master value again.
    UPDATETABLE(mask);
}

void WINGAJIAN::BROWSERGONEXTCELL() { pay_next_editable(*ODCBBROWSER1); }

// Deletes the stored record of the row, then fills the row from the employee's master data and the
// overtime source, as listed below. The values are put into the row but not stored.
void WINGAJIAN::BROWSERRESET() {
    if (ISPROTECTED(*this)) return;
    if (!currentRowOk()) return;
    const uint32_t rec = OBSERVER->RECNO();
    PayRow row = OBSERVER->ROW(rec);
    // Zero means that nothing is stored for this row, so there is no record to delete.
    if (row.gajianRec == 0) return;
    // Whatever the answer, the user goes on in the grid, not on the reset button.
    struct BackToGrid {
        PAYROWGRID* g;
        ~BackToGrid() {
            if (g) g->SETFOCUS();
        }
    } back{ODCBBROWSER1};
    if (!BOXASK(this, "Reset?",
                wg_say("Apakah anda mau reset (hapus input manual sebelumnya) record ini ?",
                       "Reset (delete manually entry) current selected record ?"),
                2))
        return;
    // Read before the delete: if the employee is missing, the method stops while the record still
    // exists.
    const std::optional<PayEmployee> e = data_->employeeById(row.id);
    if (!e) {
        BOXERROR(this, wg_say("Data karyawan tidak ditemukan !", "The employee's record was not found !"));
        return;
    }
    const EntryStoreResult r = delete_pay_record(*data_, this, row.id, row.gajianRec);
    if (!r.ok()) {
        OBSERVER->TOTAL2SIMPAN();
        // The delete did not go through, so the row shows what the store returned, and the tax is
        // worked out on that.
        putEntries(r);
        UPDATEHITUNG();
        BOXERROR(this, r.message.text(kv::english()));
        return;
    }
    OBSERVER->TOTAL2SIMPAN();
    // The overtime is not part of the master record; it is asked for by employee id.
    putAmount("LEMBUR", data_->overtime(row.id));
    for (int i = 0; i < 5; ++i) putAmount(kWgTunj[i], e->tunj[static_cast<size_t>(i)]);
    Money tunj = 0, pot = 0;
    for (Money v : e->tunj) tunj += v;
    for (Money v : e->pot) pot += v;
    // The master record's totals are the sums of its allowances and deductions.
    putAmount("TOTAL_TUNJ", tunj);
    for (int i = 0; i < 3; ++i) putAmount(kWgPot[i], e->pot[static_cast<size_t>(i)]);
    putAmount("TOTAL_POT", pot);
    putAmount("BONUS", 0);
    OBSERVER->FIELDPUT(OBSERVER->FIELDPOS("PPH_21_M2"), false);
    putAmount("PPH_21_MAN", 0);
    OBSERVER->FIELDPUT(OBSERVER->FIELDPOS("TGL_UBAH"), Date());
    OBSERVER->FIELDPUT(OBSERVER->FIELDPOS("JAM_UBAH"), std::string());
    // With 0 the row counts as having no record, so a second reset stops early.
    putAmount("GAJIANREC", 0);
    UPDATEHITUNG();
    // The overtime came from the overtime file: say so.
    if (overtime_) {
        if (std::optional<PayIssue> note = overtime_->NOTICE()) setNotice({*note});
    }
}

// Names the pasted fields in clipboard order, which follows the editable amounts in the grid. With
// captions for allowances 1 and 3 and no deductions the list is LEMBUR, TUNJ_01, TUNJ_03, BONUS,
// TOTAL_POT, so five values per line. Its length also sets the number of columns the paste plan is
// made for.
std::vector<std::string> WINGAJIAN::PASTEFIELDS() const {
    const DBKONTRO& k = DBKONTROGET();
    const std::string tunj[5] = {k.CTUNJ01, k.CTUNJ02, k.CTUNJ03, k.CTUNJ04, k.CTUNJ05};
    const std::string pot[3] = {k.CPOT01, k.CPOT02, k.CPOT03};
    std::vector<std::string> f = {"LEMBUR"};
    f.push_back(rt::alltrim(tunj[0]).empty() ? "TOTAL_TUNJ" : "TUNJ_01");
    for (int i = 1; i < 5; ++i)
        if (!rt::alltrim(tunj[i]).empty()) f.push_back(kWgTunj[i]);
    f.push_back("BONUS");
    f.push_back(rt::alltrim(pot[0]).empty() ? "TOTAL_POT" : "POT_01");
    for (int i = 1; i < 3; ++i)
        if (!rt::alltrim(pot[i]).empty()) f.push_back(kWgPot[i]);
    return f;
}

namespace {

// The question before a paste: how many lines go into which rows.
bool wg_confirm(WINDOW* w, BASGAJIAN& s, size_t lines, const std::string& what) {
    const uint32_t first = s.RECNO();
    // Needs at least one line, which the callers check first. Five lines from row 18 of 20 would
    // reach row 22, so the range ends at 20 and the text adds that the rest is left out.
    const uint32_t last = std::min<uint32_t>(s.LASTREC(), first + static_cast<uint32_t>(lines) - 1);
    const auto who = [&](uint32_t rec) {
        const PayRow r = s.ROW(rec);
        return rt::alltrim(r.nik) + " " + rt::alltrim(r.nama);
    };
    const bool en = kv::english();
    std::string text = en ? "Paste " + std::to_string(lines) + " line(s) from the clipboard " + what + " ?"
                          : "Paste " + std::to_string(lines) + " baris dari clipboard " + what + " ?";
    text += en ? "\r\nRows: " : "\r\nBaris: ";
    text += who(first) + (last > first ? " ... " + who(last) : std::string());
    if (first + lines - 1 > s.LASTREC())
        text += en ? "\r\nLines beyond the last row are left out." : "\r\nBaris setelah baris terakhir diabaikan.";
    return BOXASK(w, en ? "Sure ?" : "Pasti ?", text, 2);
}

}  // namespace

void WINGAJIAN::BROWSERPASTE() {
    if (ISPROTECTED(*this)) return;
    const std::string clip = VOCLIPBOARDGET();
    // The first character of the clipboard result is a mark and not data: anything but '1' ends
    // the paste, and substr(1) below cuts it off.
    if (clip.empty() || clip[0] != '1' || !currentRowOk()) return;
    const std::vector<std::string> fields = PASTEFIELDS();
    const PastePlan plan = paste_amount_plan(std::string_view(clip).substr(1), fields.size());
    // The whole clipboard is checked before the first row changes, so a bad value does not leave
    // half a paste behind.
    if (!plan.ok()) {
        BOXERROR(this, plan.message(kv::english()));
        return;
    }
    if (plan.size() == 0 || !wg_confirm(this, *OBSERVER, plan.size(), "")) return;
    for (const std::vector<int64_t>& values : plan.rows) {
        if (OBSERVER->EOF_() || OBSERVER->RECNO() > OBSERVER->LASTREC()) break;
        OBSERVER->TOTAL2SIMPAN();
        // Starts anew for each line, because every row is stored on its own.
        uint32_t mask = 0;
        // A line with fewer values than fields leaves the remaining fields of its row as they
        // were.
        for (size_t i = 0; i < values.size() && i < fields.size(); ++i) {
            putAmount(fields[i].c_str(), values[i]);
            mask |= pay_entry_bit(pay_entry_of(fields[i]));
        }
        // Comes after all values of the line are in the row, so the sums include them. Where no
        // captions are set, the pasted total stands.
        mask |= resumTotals(true, true);
        UPDATETABLE(mask);
        // Tested before moving on, so that surplus lines are dropped instead of being written to
        // the last row again.
        if (OBSERVER->RECNO() >= OBSERVER->LASTREC()) break;
        // Moving the grid is what brings the server to the next row; the loop writes through the
        // server's current record.
        ODCBBROWSER1->SKIP(1);
    }
    ODCBBROWSER1->REDRAW();
    CHECKSTATE();
}

void WINGAJIAN::BROWSERPASTEPPH21MANUALALL() {
    if (ISPROTECTED(*this)) return;
    const std::string clip = VOCLIPBOARDGET();
    if (clip.empty() || clip[0] != '1' || !currentRowOk() || !manualShown_) return;
    const PastePlan plan = paste_single_plan(std::string_view(clip).substr(1), true);
    if (!plan.ok()) {
        BOXERROR(this, plan.message(kv::english()));
        return;
    }
    if (plan.size() == 0 || !wg_confirm(this, *OBSERVER, plan.size(), "(PPh 21 manual)")) return;
    for (const std::vector<int64_t>& values : plan.rows) {
        OBSERVER->TOTAL2SIMPAN();
        // Each pasted amount also turns the manual tax on; with the switch off, putEntries would
        // set the amount back to 0 after the store.
        OBSERVER->FIELDPUT(OBSERVER->FIELDPOS("PPH_21_M2"), true);
        putAmount("PPH_21_MAN", values.front());
        UPDATETABLE(pay_entry_bit(PE_PPH_21_M2) | pay_entry_bit(PE_PPH_21_MAN));
        if (OBSERVER->RECNO() >= OBSERVER->LASTREC()) break;
        ODCBBROWSER1->SKIP(1);
    }
    ODCBBROWSER1->REDRAW();
    CHECKSTATE();
}

void WINGAJIAN::BROWSERPASTECATATAN() {
    if (ISPROTECTED(*this)) return;
    const std::string clip = VOCLIPBOARDGET();
    if (clip.empty() || clip[0] != '1' || !currentRowOk()) return;
    const PastePlan plan = paste_text_plan(std::string_view(clip).substr(1), 100);
    if (plan.size() == 0 ||
        !wg_confirm(this, *OBSERVER, plan.size(), kv::english() ? "to field REMARK" : "ke field CATATAN"))
        return;
    for (const std::string& line : plan.texts) {
        OBSERVER->TOTAL2SIMPAN();
        OBSERVER->FIELDPUT(OBSERVER->FIELDPOS("CATATAN"), line);
        // A remark takes no part in any sum, so its own bit is enough and resumTotals is not
        // needed.
        UPDATETABLE(pay_entry_bit(PE_CATATAN));
        if (OBSERVER->RECNO() >= OBSERVER->LASTREC()) break;
        ODCBBROWSER1->SKIP(1);
    }
    ODCBBROWSER1->REDRAW();
    CHECKSTATE();
}

void WINGAJIAN::BUTTONLAPORAN() {
    if (Opener& open = REPORTOPENER()) {
        open(*this);
        return;
    }
    GAJIANREPORT(*this);
}

WINDOW* PAJAK_GAJIAN(STARTSHELLWINDOW& shell) {
    auto w = make_window<WINGAJIAN>(&shell);
    w->SHOW();
    // The plain pointer is taken before the move leaves w empty. From then on keep_until_closed
    // holds the window, so the caller must not delete it or use it after the window has closed.
    WINDOW* kept = w.get();
    keep_until_closed(std::move(w));
    return kept;
}

}  // namespace payroll

#include "payroll/pay_bpjs_forms.h"
#include "payroll/winthr.h"

namespace payroll {

// Must run before the shell is asked for one of these windows by name. The names are the link
// between the two sides, so they must match the ones the shell uses.
void paywindows_register() {
    bpjsforms_register();
    SHELLWINDOWREGISTER("PAJAK_GAJIAN", [](STARTSHELLWINDOW& s) { return PAJAK_GAJIAN(s); });
    SHELLWINDOWREGISTER("PAJAK_THR", [](STARTSHELLWINDOW& s) { return PAJAK_THR(s); });
}

}  // namespace payroll
