/*
 * Lets the user choose a division, two dates and accounts, runs the cash-flow computation and
 * shows or prints its result. INIT creates the controls and POSTINIT sets their first values;
 * BUTTONPROSES then checks the input, builds a CASHFLOWREQUEST and passes the answer to
 * SHOWRESULT. The run keeps its dates, division text and accounts in members, from which
 * BUTTONCETAK later fills the print job. While busy_ is set, events are still handled from the
 * progress callback, so BUTTONPROSES and QUERYCLOSE both test it. CHECKPRINTSTATE must follow each
 * change of the result, as it decides which print buttons are on.
 */
#include "ledger/ledger/winaruskas.h"

#include <QApplication>
#include <chrono>

#include "shell/menurights.h"
#include "shell/shellcommands.h"
#include "shell/shellwindow.h"
#include "shell/utilwindows.h"
#include "db/access/workareas.h"
#include "db/settings/accounts_lookup.h"
#include "db/settings/currency_lookup.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "db/settings/rights_check.h"
#include "db/settings/settings_lists.h"
#include "db/settings/settings_tables.h"
#include "gui/button/presets.h"
#include "gui/grid/checkcolumn.h"
#include "gui/button/pushbutton.h"
#include "gui/edit/dateedit.h"
#include "gui/list/domain_combos.h"
#include "gui/grid/grid_columns.h"
#include "ledger/accounts/opening_balances.h"
#include "ledger/ledger/cashflow_print.h"
#include "platform/gui/statics.h"
#include "platform/gui/waitpointer.h"
#include "platform/runtime/date_text.h"
#include "platform/runtime/scope_cleanup.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace {

enum {
    IDC_GROUP = 100, IDC_INFOTEXT, IDC_INFOMU, IDC_DIVISITEXT, IDC_TANGGALTEXT, IDC_SDTEXT1, IDC_TOTALINFO,
    IDC_TUTUP, IDC_DIVISI, IDC_TANGGAL1, IDC_TANGGAL2, IDC_PERKIRAAN, IDC_PROSES, IDC_BROWSER, IDC_CETAK,
    IDC_CETAKSETUP
};

// Set by the window's constructor and cleared by its destructor. It does not own the window;
// JURNAL_ARUSKAS reads it to find one that is already open.
WINARUSKAS* g_cashflowWindow = nullptr;

// Used as it stands when there is no currency or no open currency table; otherwise MU_PICTUREEX
// derives the picture from it.
const char* const kCfAmountPicture = "9,999,999,999,999.99";

std::string cf_say(const char* id, const char* en) { return kv::english() ? en : id; }

}  // namespace

// One shared object for the whole program, returned by reference so that hooks set through it stay
// set. The window tests each hook before calling it, since it may be unset.
CASHFLOWFORMS& CASHFLOWFORMHOOKS() {
    static CASHFLOWFORMS hooks;
    return hooks;
}

// ---------------------------------------------------------------- account grid

BARUSKASPERKIRAAN::BARUSKASPERKIRAAN(WINDOW* owner, int id, const QRect& geometry) : _BBROWSER(owner, id, geometry) {
    const bool en = kv::english();
    OBSERVER = std::make_unique<BARRAYSERVER>(
        std::vector<grid::FieldInfo>{{"PERKIR_ID", 'N', 6, 0}, {"PERKIR_KD", 'C', 6, 0}, {"PERKIR_NM", 'C', 50, 0}});
    // the cash and bank accounts the user may use
    ADBPERKIR = CASHFLOWACCOUNTS("G_PERKIR", ALLOWEDACCOUNTSGET());
    // Records are appended in the order of ADBPERKIR, so record n belongs to ADBPERKIR[n - 1]. The
    // tick marks and GETSELECTEDPERKIRDB rely on this; adding or leaving out a row on one side
    // only would select the wrong accounts.
    for (const CASHFLOWACCOUNT& a : ADBPERKIR) {
        OBSERVER->APPEND();
        OBSERVER->FIELDPUT(OBSERVER->FIELDPOS("PERKIR_ID"), grid::Value(rt::Decimal(a.id)));
        OBSERVER->FIELDPUT(OBSERVER->FIELDPOS("PERKIR_KD"), grid::Value(a.code));
        OBSERVER->FIELDPUT(OBSERVER->FIELDPOS("PERKIR_NM"), grid::Value(a.name));
    }
    OBSERVER->GOTOP();
    USE(OBSERVER.get());
    EDITABLE(false);
    ROWHEIGHT(20);
    NEWCOLUMNFIELD(en ? "ACCOUNT" : "PERKIRAAN", "PERKIR_NM", 1, 230, 1, {}, false);
    NEWCOLUMNFIELD("#ACC", "PERKIR_KD", 3, 60, 2, {}, false);
    SETCHECKBOXES(true, 1);
    ADDKEYCOMMAND({Qt::Key_Return, Qt::NoModifier, "BROWSERGONEXTCELL", [this] { return BROWSERGONEXTCELL_K(); }});
    ADDKEYCOMMAND({Qt::Key_Down, Qt::NoModifier, "BROWSERCEKNEXTRECORD", [this] { return BROWSERCEKNEXTRECORD(); }});
    ADDKEYCOMMAND({Qt::Key_Up, Qt::NoModifier, "BROWSERCEKPREVRECORD", [this] { return BROWSERCEKPREVRECORD(); }});
    // The computation takes accounts of one currency only: the base currency's are
    // ticked, or where there are none those of the first account's currency.
    if (!ADBPERKIR.empty() && OCHECKCOLUMN) {
        // Accounts with currencies 2, 3, 2 give currency 2 and ticks on records 1 and 3; with 3,
        // 1, 1 the base currency wins and records 2 and 3 are ticked.
        uint16_t currency = ADBPERKIR.front().currency;
        for (const CASHFLOWACCOUNT& a : ADBPERKIR)
            if (a.currency == 1) currency = 1;
        // MARKS holds record numbers, which start at 1, hence i + 1.
        for (size_t i = 0; i < ADBPERKIR.size(); ++i)
            if (ADBPERKIR[i].currency == currency) OCHECKCOLUMN->MARKS.insert(static_cast<uint32_t>(i + 1));
        CHECKCOLUMNSTATE();
    }
    RECALCULATE();
    REFRESH();
}

// The grid lets go of the server here because OBSERVER is destroyed before the base class
// destructor runs, which would otherwise still have a pointer to it.
BARUSKASPERKIRAAN::~BARUSKASPERKIRAAN() { USE(nullptr); }

// Turns the ticked record numbers into account IDs and looks each one up again, so name, currency
// and ledger flag are current. Numbers outside the list and accounts the lookup no longer finds
// (DWID 0) are dropped, so the result can be shorter than the ticks, or empty. The previous
// selection is replaced.
std::vector<CASHFLOWACCOUNT> BARUSKASPERKIRAAN::GETSELECTEDPERKIRDB() {
    ASELECTEDDB.clear();
    for (uint32_t recno : CHECKBOXESSELECTEDRECORD()) {
        if (recno == 0 || recno > ADBPERKIR.size()) continue;
        // read afresh from the chart
        const uint32_t id = ADBPERKIR[recno - 1].id;
        const DBPERKIR acc = RETURN_PERKIR(id);
        if (acc.DWID == 0) continue;
        ASELECTEDDB.push_back({acc.DWID, acc.CKODE, rt::rtrim(acc.CNAMA), acc.WMU, acc.LSUBLEDGER});
    }
    return ASELECTEDDB;
}

// Answers from the last GETSELECTEDPERKIRDB call, not from the present ticks; before the first
// call it is false for any ID.
bool BARUSKASPERKIRAAN::ISPERKIRID(uint32_t id) const {
    for (const CASHFLOWACCOUNT& a : ASELECTEDDB)
        if (a.id == id) return true;
    return false;
}

// With 5 records this gives 1 on record 4 and 0 on record 5; the number goes back to the key
// command for the Down key.
int BARUSKASPERKIRAAN::BROWSERCEKNEXTRECORD() const {
    return CURRENTRECNO() >= OBSERVER->LASTREC() ? 0 : 1;
}

int BARUSKASPERKIRAAN::BROWSERCEKPREVRECORD() const { return CURRENTRECNO() <= 1 ? 0 : 1; }

// Moves the cell itself, then returns 0 to the key command.
int BARUSKASPERKIRAAN::BROWSERGONEXTCELL_K() {
    SKIPTOCELL(Cell::Next);
    return 0;
}

// ---------------------------------------------------------------- result grid

BARUSKAS::BARUSKAS(WINDOW* owner, int id, const QRect& geometry) : _BBROWSER(owner, id, geometry) {
    const bool en = kv::english();
    OBSERVER = std::make_unique<BARRAYSERVER>(std::vector<grid::FieldInfo>{{"PERKIR_ID", 'N', 6, 0},
                                                                           {"PERKIR_KD", 'C', 6, 0},
                                                                           {"PERKIR_NM", 'C', 50, 0},
                                                                           {"DEBET", 'N', 19, 4},
                                                                           {"KREDIT", 'N', 19, 4},
                                                                           {"SALDO", 'N', 19, 4}});
    USE(OBSERVER.get());
    EDITABLE(false);
    ROWHEIGHT(20);
    NEWCOLUMNFIELD("#ACC", "PERKIR_KD", 3, 60, 1, {}, false);
    NEWCOLUMNFIELD(en ? "ACCOUNT" : "PERKIRAAN", "PERKIR_NM", 1, 250, 2, {}, false);
    int pos = 3;
    // The three amount columns differ only in field and caption. The field name is copied into a
    // string because the display callback keeps it after the loop has ended.
    for (const char* f : {"DEBET", "KREDIT", "SALDO"}) {
        const std::string field = f;
        std::string caption;
        if (field == "DEBET") caption = en ? "DEBIT" : "DEBET";
        else if (field == "KREDIT") caption = en ? "CREDIT" : "KREDIT";
        else caption = en ? "BALANCE" : "SALDO";
        grid::Column* c = NEWCOLUMNFIELD(caption, field, 2, 120, pos++, {}, false, kCfAmountPicture);
        c->display = [this, field](grid::GridServer&, uint32_t recno) { return CBNILAIMU(field, recno); };
        // The footer is only switched on here; its text comes from SHOWRESULT.
        c->footerVisible = true;
    }
    grid_key(*this, Qt::Key_Return, "BROWSERGONEXTCELL", [this] { SKIPTOCELL(Cell::Next); });
    ADDKEYCOMMAND({Qt::Key_Down, Qt::NoModifier, "BROWSERCEKNEXTRECORD", [this] { return BROWSERCEKNEXTRECORD(); }});
    ADDKEYCOMMAND({Qt::Key_Up, Qt::NoModifier, "BROWSERCEKPREVRECORD", [this] { return BROWSERCEKPREVRECORD(); }});
    RECALCULATE();
}

// Detached before the row server is destroyed, as in the account grid.
BARUSKAS::~BARUSKAS() { USE(nullptr); }

// Returns one space for a record out of range, a zero amount or a result without a currency. The
// picture is looked up on each call, so the cells follow WMU as soon as it changes.
std::string BARUSKAS::CBNILAIMU(const std::string& field, uint32_t recno) const {
    if (recno == 0 || recno > OBSERVER->LASTREC()) return " ";
    const rt::Decimal v = grid::num(OBSERVER->value_at(recno, OBSERVER->FIELDPOS(field)));
    if (v.is_zero() || WMU == 0) return " ";
    const std::string picture = kvset::area("G_MAUANG") ? MU_PICTUREEX(WMU, kCfAmountPicture) : kCfAmountPicture;
    return OBFORMAT(v, picture);
}

void BARUSKAS::SHOWRESULT(const CASHFLOWRESULT& r) {
    // The currency is set before the grid is refreshed, because CBNILAIMU reads WMU when it
    // formats the cells.
    WMU = r.currency;
    CMU = r.currency && kvset::area("G_MAUANG") ? rt::rtrim(RETURN_MAUANG(r.currency)) : std::string();
    BARRAYSERVER& s = *OBSERVER;
    // The rows of the earlier result are removed first, so a second run does not add to them.
    s.ZAP();
    for (const CASHFLOWROW& row : r.rows) {
        s.APPEND();
        s.FIELDPUT(s.FIELDPOS("PERKIR_ID"), grid::Value(rt::Decimal(row.PERKIR_ID)));
        s.FIELDPUT(s.FIELDPOS("PERKIR_KD"), grid::Value(row.PERKIR_KD));
        s.FIELDPUT(s.FIELDPOS("PERKIR_NM"), grid::Value(row.PERKIR_NM));
        s.FIELDPUT(s.FIELDPOS("DEBET"), grid::Value(row.DEBET));
        s.FIELDPUT(s.FIELDPOS("KREDIT"), grid::Value(row.KREDIT));
        s.FIELDPUT(s.FIELDPOS("SALDO"), grid::Value(row.SALDO));
    }
    s.GOTOP();
    const std::string picture = WMU && kvset::area("G_MAUANG") ? MU_PICTUREEX(WMU, kCfAmountPicture) : kCfAmountPicture;
    // The footers take the totals of the result and add up nothing here. The balance footer is the
    // closing balance, not the sum of the SALDO column. A column that is not found is passed over.
    auto footer = [&](const char* field, rt::Decimal v) {
        if (grid::Column* c = GETCOLUMN(field)) c->footer = OBFORMAT(v, picture);
    };
    footer("DEBET", r.totalDebet);
    footer("KREDIT", r.totalKredit);
    footer("SALDO", r.closing);
    REFRESH();
    GOTOP();
}

int BARUSKAS::BROWSERCEKNEXTRECORD() const { return CURRENTRECNO() >= OBSERVER->LASTREC() ? 0 : 1; }

int BARUSKAS::BROWSERCEKPREVRECORD() const { return CURRENTRECNO() <= 1 ? 0 : 1; }

// ---------------------------------------------------------------- window

WINARUSKAS::WINARUSKAS(WINDOW* owner) : _DATAWINDOW(owner, "WINARUSKAS") { g_cashflowWindow = this; }

// The pointer is cleared only if it still names this window. A newer window may have taken it over
// while this one was ending, and must stay findable.
WINARUSKAS::~WINARUSKAS() {
    if (g_cashflowWindow == this) g_cashflowWindow = nullptr;
}

void WINARUSKAS::INIT() {
    _DATAWINDOW::INIT();
    const bool en = kv::english();
    SIZE(dlu(0, 0, 520, 293).size());
    CAPTION(en ? "Cash Flow" : "Arus Kas");
    ODCGROUPBOX1 = new GROUPBOX(this, IDC_GROUP, dlu(2, 0, 190, 78));
    ODCINFOTEXT = new FIXEDTEXT(this, IDC_INFOTEXT, dlu(397, 2, 64, 17), en ? "CASH FLOW" : "ARUS KAS");
    ODCINFOMU = new FIXEDTEXT(this, IDC_INFOMU, dlu(397, 22, 64, 56), "");
    ODCDIVISITEXT = new FIXEDTEXT(this, IDC_DIVISITEXT, dlu(4, 12, 40, 12), en ? "Division :" : "Divisi :");
    ODCTANGGALTEXT = new FIXEDTEXT(this, IDC_TANGGALTEXT, dlu(4, 27, 40, 12), en ? "On Date :" : "Tanggal :");
    ODCSDTEXT1 = new FIXEDTEXT(this, IDC_SDTEXT1, dlu(109, 27, 8, 12), "-");
    ODCTOTALINFO = new FIXEDTEXT(this, IDC_TOTALINFO, dlu(256, 273, 261, 19), "...");
    OCCBUTTONTUTUP = new _BUTTONCLOSE(this, IDC_TUTUP, dlu(464, 2, 53, 76));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    ODCDIVISI = new _CBDIVISI2(this, IDC_DIVISI, dlu(45, 12, 136, 103), "DIVISI");
    ODCTANGGAL1 = new _SLETGLBUKU1(this, IDC_TANGGAL1, dlu(45, 27, 64, 12));
    ODCTANGGAL1->NAMESYM("TANGGAL1");
    ODCTANGGAL2 = new _SLETGLBUKU2(this, IDC_TANGGAL2, dlu(117, 27, 64, 12));
    ODCTANGGAL2->NAMESYM("TANGGAL2");
    ODCBPERKIRAAN = new BARUSKASPERKIRAAN(this, IDC_PERKIRAAN, dlu(192, 2, 205, 76));
    OCCBUTTONPROSES = new _PBPROCESS1(this, IDC_PROSES, dlu(45, 41, 136, 27));
    OCCBUTTONPROSES->NAMESYM("BUTTONPROSES");
    ODCBBROWSER1 = new BARUSKAS(this, IDC_BROWSER, dlu(2, 78, 515, 195));
    OCCBUTTONCETAK = new _PBPRINT1(this, IDC_CETAK, dlu(128, 273, 128, 17));
    OCCBUTTONCETAK->NAMESYM("BUTTONCETAK");
    OCCBUTTONCETAKSETUP = new _PBPRINTSETUP1(this, IDC_CETAKSETUP, dlu(2, 273, 126, 17));
    OCCBUTTONCETAKSETUP->NAMESYM("BUTTONCETAKSETUP");
    // Both print buttons start off; CHECKPRINTSTATE switches them on once it has looked at the
    // hooks and the result.
    OCCBUTTONCETAK->DISABLE();
    OCCBUTTONCETAKSETUP->DISABLE();
    // These names are the same as the NAMESYM of the buttons above; change both together.
    ADDMETHOD("BUTTONPROSES", [this] { BUTTONPROSES(); });
    ADDMETHOD("BUTTONCETAK", [this] { BUTTONCETAK(); });
    ADDMETHOD("BUTTONCETAKSETUP", [this] { BUTTONCETAKSETUP(); });
}

void WINARUSKAS::POSTINIT() {
    LESCEXITDIRECT = true;
    ODCTANGGAL1->SLETANGGAL2(ODCTANGGAL2);
    ODCDIVISI->INITVALUE();
    // The range starts as the active period. These are the same two calls that fill activeFrom and
    // activeTo of the request.
    ODCTANGGAL1->VALUE(AKTIFBOM());
    ODCTANGGAL2->VALUE(AKTIFEOM());
    _DATAWINDOW::POSTINIT();
    CHECKPRINTSTATE();
    ODCTANGGAL1->SETFOCUS();
}

// Print Setup needs the form and its hook. Print also needs a result that ran to its end, so after
// a cancelled run Setup can be on while Print is off.
void WINARUSKAS::CHECKPRINTSTATE() {
    const CASHFLOWFORMS& f = CASHFLOWFORMHOOKS();
    const bool form = f.exists && f.exists(kCashFlowForm);
    if (form && f.setup) OCCBUTTONCETAKSETUP->ENABLE();
    else OCCBUTTONCETAKSETUP->DISABLE();
    if (form && f.print && LHASRESULT && RESULT.complete()) OCCBUTTONCETAK->ENABLE();
    else OCCBUTTONCETAK->DISABLE();
}

void WINARUSKAS::BUTTONPROSES() {
    // Events are processed during the run, so a second click can arrive here before the first call
    // has returned.
    if (busy_) return;
    const Date from = ODCTANGGAL1->VALUE().date();
    const Date to = ODCTANGGAL2->VALUE().date();
    // Equal dates pass, which gives a range of one day; an empty date or an end before the start
    // stops here, before anything is computed.
    if (from.empty() || to.empty() || to < from) {
        BOXERROR(this, cf_say("Pengisian Tanggal Salah !", "Invalid Date Entry !"));
        ODCTANGGAL1->SETFOCUS();
        return;
    }
    OCCBUTTONCETAK->DISABLE();
    const bool all = ODCDIVISI->SEMUADIVISI();
    // A disabled division box counts as division 0.
    const long long division = ODCDIVISI->ISENABLE() ? ODCDIVISI->DIVISI() : 0;
    if (IS_MULTIDIVISI())
        CDIVISI = all ? cf_say("--- Semua Divisi ---", "--- All Division ---") : RETURN_DIVISI(division);
    else
        CDIVISI.clear();
    std::vector<CASHFLOWACCOUNT> accounts = ODCBPERKIRAAN->GETSELECTEDPERKIRDB();
    // Amounts of different currencies cannot be added, so each account is compared with the first.
    // Currencies 1, 1, 2 are refused at the third account; a list of one has nothing to compare.
    for (size_t i = 1; i < accounts.size(); ++i) {
        if (accounts[i].currency != accounts[0].currency) {
            BOXERROR(this, cf_say("Semua perkiraan terpilih mesti sama mata uang !",
                                  "All selected account must be same currency !"));
            ODCBPERKIRAAN->SETFOCUS();
            return;
        }
    }
    // Kept for BUTTONCETAK, so that editing the dates or ticks after the run does not change the
    // heading data of its print.
    DTANGGAL1 = from;
    DTANGGAL2 = to;
    ASELECTPERKIRDB = accounts;
    CASHFLOWREQUEST q;
    q.from = from;
    q.to = to;
    q.allDivisions = all;
    q.division = division;
    q.accounts = accounts;
    // SHOWRESULT tells the user when the result comes back marked as restricted.
    q.seeOthers = USERHASRIGHT(nullptr, 28, false);
    q.user = USERACTIVEGET();
    q.bookStart = STARTDATE();
    q.activeFrom = AKTIFBOM();
    q.activeTo = AKTIFEOM();
    busy_ = true;
    OCCBUTTONPROSES->DISABLE();
    // Runs whenever the function is left from here on, by return or by exception. It is declared
    // before the wait pointer, so that one is destroyed first. After a normal run progress_ is
    // already empty and only the button, busy_ and the print state are restored.
    rt::OnExit back("the cash flow window after its run", [this] {
        // Moved out before ENDDIALOG, so QUERYCLOSE finds progress_ empty if a close arrives while
        // the dialog is ending.
        std::unique_ptr<WINPROCESS> progress = std::move(progress_);
        if (progress) progress->ENDDIALOG(0);
        OCCBUTTONPROSES->ENABLE();
        busy_ = false;
        CHECKPRINTSTATE();
    });
    WaitPointer wait;
    progress_ = make_window<WINPROCESS>(this);
    progress_->ODCINFO1->CAPTION(cf_say("Ambil data ...", "Getting data ..."));
    progress_->SHOWBUTTONBATAL(true);
    progress_->SHOW();
    // The callback uses this plain pointer, so progress_ must not be released before
    // CASHFLOWCOMPUTE returns.
    WINPROCESS* p = progress_.get();  // lives until the run has returned
    auto last = std::chrono::steady_clock::now();
    q.progress = [p, &last](size_t found, const Date& date) {
        const auto now = std::chrono::steady_clock::now();
        // Updates the text and handles events at most once in 50 ms, so that drawing does not slow
        // the run. Calls at 10, 30 and 60 ms after the start update only at 60.
        if (now - last >= std::chrono::milliseconds(50)) {
            last = now;
            p->ODCINFO2->CAPTION("Found : " + OBFORMAT(rt::Decimal(int64_t(found)), "999,999,999") + "  [" +
                                 rt::dtoc(date) + "]");
            // Lets a click on Cancel or on the window's close button through; without it the run
            // could not be stopped.
            QApplication::processEvents();
        }
        // Returned on each call, also between two updates, so a cancel is passed on without
        // waiting for the next 50 ms.
        return p->LCONTINUEPROCESS;
    };
    const CASHFLOWRESULT r = CASHFLOWCOMPUTE(q);
    // The progress window goes before the result is shown. If the computation throws, this line is
    // not reached and the exit handler closes it.
    if (std::unique_ptr<WINPROCESS> progress = std::move(progress_)) progress->ENDDIALOG(0);
    SHOWRESULT(r);
}

// A close during a run only presses Cancel and is refused, since BUTTONPROSES is still on the
// stack and uses this window. The user closes again after the run. progress_ can already be empty
// here while busy_ is still set.
bool WINARUSKAS::QUERYCLOSE(Event& event) {
    if (busy_) {
        if (progress_) progress_->BUTTONBATAL();
        return false;
    }
    return _DATAWINDOW::QUERYCLOSE(event);
}

void WINARUSKAS::SHOWRESULT(const CASHFLOWRESULT& result) {
    // A copy is kept, because Print is used long after the caller's result has gone.
    RESULT = result;
    LHASRESULT = true;
    ODCBBROWSER1->SHOWRESULT(RESULT);
    ODCINFOMU->CAPTION(ODCBBROWSER1->CMU);
    std::string info = "...";
    // An incomplete result is reported first; the note on other users' journals appears only for a
    // complete one.
    if (!RESULT.complete())
        info = cf_say("Proses dibatalkan: hasil belum lengkap !", "Process cancelled: the result is incomplete !");
    else if (RESULT.restricted)
        info = cf_say("Jurnal user lain tidak dihitung (tanpa hak akses 28) !",
                      "Other users' journals are left out (no access right 28) !");
    ODCTOTALINFO->CAPTION(info);
    CHECKPRINTSTATE();
}

void WINARUSKAS::BUTTONCETAK() {
    // Tested again because the method is also registered by name and so can be called without the
    // button.
    if (!OCCBUTTONCETAK->ISENABLE() || !LHASRESULT || !RESULT.complete()) return;
    const CASHFLOWFORMS& f = CASHFLOWFORMHOOKS();
    if (!f.print) return;
    CASHFLOWPRINTJOB job;
    job.from = DTANGGAL1;
    job.to = DTANGGAL2;
    job.period = CASHFLOWPERIODTEXT(DTANGGAL1, DTANGGAL2);
    job.division = CDIVISI;
    job.accounts = ASELECTPERKIRDB;
    job.rows = RESULT.rows;
    WaitPointer wait;
    f.print(this, job);
}

void WINARUSKAS::BUTTONCETAKSETUP() {
    // Unlike Print this needs no result, only an enabled button and the hook.
    if (!OCCBUTTONCETAKSETUP->ISENABLE()) return;
    const CASHFLOWFORMS& f = CASHFLOWFORMHOOKS();
    if (!f.setup) return;
    WaitPointer wait;
    f.setup(this);
}

// ---------------------------------------------------------------- shell

WINARUSKAS* cashflow_window() { return g_cashflowWindow; }

// Brings an open window to the front instead of making a second one. A window that is already
// ending is not reused: the new one takes over g_cashflowWindow in its constructor, and the old
// destructor then leaves the pointer alone.
void JURNAL_ARUSKAS(STARTSHELLWINDOW& shell) {
    if (g_cashflowWindow && !g_cashflowWindow->ENDWINDOW()) {
        g_cashflowWindow->SHOWFORCE();
        return;
    }
    if (!USERHASRIGHT(&shell, 22, true)) return;
    auto w = make_window<WINARUSKAS>(&shell);
    w->SHOW();
    // Ownership passes on here; otherwise the window would be destroyed when this function
    // returns.
    keep_until_closed(std::move(w));
}

// The command is found by this text, so it must match the name the shell uses.
void cashflow_register() {
    SHELLCOMMANDREGISTER("JURNAL_ARUSKAS", [](STARTSHELLWINDOW& s) { JURNAL_ARUSKAS(s); });
}
