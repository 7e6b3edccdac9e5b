/*
 * Drives the steps of a report run or a closing in the order of one step table, each step gated by
 * the run's mode and showing its progress in its own row. The balances and the chart are loaded
 * into memory, the journal copy posts into them and leaves inventory lists and a cash flow for
 * later steps, and at the profit step's place the balances go to GLPERSAL. LCONTINUEPROCESS ties
 * the steps together: BUTTONPROSESEX raises it at the start, a failure or a stop lowers it, and
 * the steps test it or hand it back.
 */
#include "ledger/period/report_run.h"

#include "platform/tables/cdx_file.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>

#include "db/access/dbcommon.h"
#include "db/settings/accounts_lookup.h"
#include "db/settings/currency_lookup.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "db/settings/settings_lists.h"
#include "ledger/period/cash_flow.h"
#include "ledger/period/journal_copy.h"
#include "ledger/period/system_journals.h"
#include "platform/runtime/date_text.h"
#include "platform/runtime/runtime_settings.h"
#include "platform/tables/cdx_index.h"
#include "platform/tables/workarea.h"
#include "util/globals.h"
#include "util/hold_refusal.h"
#include "util/paths.h"

namespace period {

namespace {

// Built on first use, so a writer can be installed from another file's static initialiser. The
// pointer is never null, because installing null puts a default object here.
std::shared_ptr<ReportWriters>& rr_writers() {
    static std::shared_ptr<ReportWriters> w = std::make_shared<ReportWriters>();
    return w;
}

// Puts the separator before each digit that has a multiple of three digits left, itself included:
// 1234567 gets it at positions 1 (6 left) and 4 (3 left). The test i > 0 keeps 123456 from
// starting with one.
std::string rr_grouped(uint64_t n) {
    const std::string digits = std::to_string(n);
    std::string out;
    const char sep = rt::thousand_sep();
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += sep;
        out += digits[i];
    }
    return out;
}

WorkArea* rr_area(const char* alias) { return WorkAreas::global().find(alias); }

// The layout of a GLPERSAL that flushBalances has to make itself when no step left one open. Three
// places for DIVISI_ID are enough for the -1 of the combined rows.
std::vector<FieldSpec> rr_balance_structure() {
    std::vector<FieldSpec> s = {{"PERKIR_ID", 'N', 6, 0}, {"DIVISI_ID", 'N', 3, 0}, {"SUBLED_ID", 'N', 8, 0},
                                {"SAL_AWAL", 'N', 19, 4}, {"SAL_AWAL_3", 'N', 19, 4}};
    for (const char* n : {"TOT_DEB", "TOT_DEB_3", "TOT_KRD", "TOT_KRD_3", "TOT2_DEB", "TOT2_DEB_3", "TOT2_KRD",
                          "TOT2_KRD_3", "TAMBAH", "TAMBAH_3"})
        s.push_back({n, 'N', 19, 4});
    s.push_back({"KONTRO", 'N', 1, 0});
    return s;
}

// The sums a balance row carries into GLPERSAL, by field name.
void rr_put_sums(WorkArea& a, const TbRow& r) {
    // Found by name, because the table may come from the chart step with a layout of its own; a
    // sum whose field is not there is passed over. Keys and openings are not touched here, which
    // lets flushBalances use this for old and new records alike.
    const std::pair<const char*, rt::Decimal> v[] = {
        {"TOT_DEB", r.debit},         {"TOT_DEB_3", r.debit3},         {"TOT_KRD", r.credit},
        {"TOT_KRD_3", r.credit3},     {"TOT2_DEB", r.periodDebit},     {"TOT2_DEB_3", r.periodDebit3},
        {"TOT2_KRD", r.periodCredit}, {"TOT2_KRD_3", r.periodCredit3}, {"TAMBAH", r.extra},
        {"TAMBAH_3", r.extra3}};
    for (const auto& [name, value] : v) {
        const int pos = a.fieldPos(name);
        if (pos > 0) a.putDecimal(pos, value);
    }
}

}  // namespace

// The chart as the run needs it, read once from the books.
struct ReportRun::Chart {
    struct Account {
        uint32_t id = 0;
        // Three values matter to the run: 1 marks an inventory account, whose cost accounts are
        // perkir1 (opening) and perkir2 (closing), while 4 and 5 are the accounts the cash flow
        // follows.
        int golongan = 0;
        uint32_t perkir1 = 0, perkir2 = 0;
        bool subledgers = false;
        bool balanceSheet = false;
        int decimals = 2;
        std::string code;
    };
    std::vector<Account> accounts;  // in ID order
    // Holds positions in `accounts`, so it is filled after the sort; sorting or inserting later
    // would make it point at the wrong accounts.
    std::unordered_map<uint32_t, size_t> byId;
    std::unordered_map<uint32_t, std::vector<uint32_t>> subledgers;  // account -> IDs in order
    bool periodic = false;

    // The pointer goes into the vector and lasts only as long as `accounts` is not changed.
    const Account* find(uint32_t id) const {
        auto it = byId.find(id);
        return it == byId.end() ? nullptr : &accounts[it->second];
    }
};

// The default writer makes no tables. Handing back the flag counts the step as done while the run
// goes on, and keeps a stopped run stopped, since the caller assigns this result to the flag.
bool ReportWriters::write(ReportRun& run, int step) {
    // Without a fixed-asset data-set writer the step still books the asset journals.
    if (step == 9) return CREATEJURNALAKTTTP(run);
    return run.LCONTINUEPROCESS;
}

bool ReportWriters::systemJournals(ReportRun& run, int step) {
    switch (step) {
    case 10: return CREATEJURNALREKURENSIAUTO(run);
    case 11: return CREATEJURNALPERSEDIAAN(run);
    case 12: return CREATEJURNALSELISIHKURS(run);
    default: return run.LCONTINUEPROCESS;
    }
}

// Null brings the default writer back, which is why REPORTWRITERS can dereference without a test.
void REPORTWRITERSINSTALL(std::shared_ptr<ReportWriters> writers) {
    rr_writers() = writers ? std::move(writers) : std::make_shared<ReportWriters>();
}
// The reference is good until the next install, which may let go of the last owner of the object.
ReportWriters& REPORTWRITERS() { return *rr_writers(); }

// A row's place is its step number less one: "Tabel Jurnal" is the eighth row and step 8 in
// runStep. Moving or adding a row therefore means changing the case numbers there, the loop to 17
// and the flush after step 16. The three flags are indexed by WTUTUP: 0 report, 1 month close, 2
// year close; steps 15 and 17 belong to the report alone and step 16 is left out of the month
// close.
const std::vector<StepDef>& STEPTABLE() {
    static const std::vector<StepDef> t = {
        {"GLKONTRO.DBF", "Profile Perusahaan dan Sistem Konfigurasi", "Company Profile and System Configuration", {true, true, true}},
        {"GLDIVISI.DBF", "Tabel Divisi", "Table Division", {true, true, true}},
        {"GLMAUANG.DBF", "Tabel Mata Uang", "Table Currencies", {true, true, true}},
        {"GLKURSMA.DBF", "Tabel Kurs Mata Uang", "Table Currencies Rate", {true, true, true}},
        {"GLGRPPER.DBF", "Tabel Header Kode Perkiraan", "Table Header of Accounts", {true, true, true}},
        {"GLPERKIR.DBF", "Tabel Kode Perkiraan", "Table Chart of Accounts", {true, true, true}},
        {"GLPCOCTR.DBF", "Tabel Profit/Cost Centre", "Table Profit/Cost Centre", {true, true, true}},
        {"GLJURNAL.DBF", "Tabel Jurnal", "Table Journal", {true, true, true}},
        {"GLAKTTTP.DBF", "Tabel Aktiva Tetap", "Table Fixed Assets", {true, true, true}},
        {"---", "Membuat Jurnal Otomatis (Jurnal Rekurensi)", "Create Auto Journal (Recurrence Journal)", {true, true, true}},
        {"---", "Membuat Jurnal Persediaan", "Create Inventory Values Journal", {true, true, true}},
        {"---", "Penarikan Selisih Kurs", "Calculate Currency Rate", {true, true, true}},
        {"---", "Update Saldo Persediaan", "Update Inventory Values", {true, true, true}},
        {"GLARSKAS.DBF", "Tabel Arus Kas", "Table Cash Flow", {true, true, true}},
        {"GLPERSAL.DBF", "Tabel Saldo Perkiraan", "Table Account Balance", {true, false, false}},
        {"---", "Update Laba (Rugi)", "Update Profit (Lost)", {true, false, true}},
        {"GLBUDGET.DBF", "Budget Entry", "Budget Entry", {true, false, false}},
    };
    return t;
}

// The percentage is cut, not rounded: 2 of 3 gives 200 / 3 = 66, so 100% does not show before
// `done` reaches `total`. A total of 0 shows 0% instead of dividing by it.
std::string progressText(uint64_t done, uint64_t total) {
    const uint64_t pct = total ? done * 100 / total : 0;
    return rr_grouped(done) + " / " + rr_grouped(total) + "   ( " + std::to_string(pct) + "% )";
}

// WROUND3 is fetched before any balance is loaded: loadBalances gives it to the trial balance and
// to the accounts without a currency of their own.
ReportRun::ReportRun(uint16_t mode, std::string folder) : WTUTUP(mode), folder_(std::move(folder)) {
    WROUND3 = MU_ROUNDVALUE();
    fillSteps();
}

// Defined here, where Chart is a complete type; the owning pointer to it could not be destroyed
// from the header, which only declares it.
ReportRun::~ReportRun() = default;

// The step names are fixed in the language current at this call; run() switches the language later
// without filling the list again.
void ReportRun::fillSteps() {
    OBSERVER.clear();
    const bool en = kv::english();
    for (const StepDef& s : STEPTABLE()) OBSERVER.push_back({s.file, en ? s.english : s.indonesian, {}});
}

// Clears the progress texts but keeps the rows, also those added below the steps. stepChanged gets
// 0 for the whole list, a step number when one row's text changed and -1 when the number of rows
// changed.
void ReportRun::RESET() {
    for (StepRow& r : OBSERVER) r.PROSES.clear();
    if (stepChanged) stepChanged(0);
}

// step_ counts from 1 and is 0 after a run, so a call made then is ignored. The text is cut to 30
// characters.
void ReportRun::setProgress(const std::string& text) {
    if (step_ < 1 || step_ > int(OBSERVER.size())) return;
    OBSERVER[size_t(step_ - 1)].PROSES = text.substr(0, 30);
    if (stepChanged) stepChanged(step_);
}

// Pumps on the 256th, 512th and so on call of a counter that each loop keeps for itself, to keep
// long loops fast. The flag is read after the pump, so a stop given while pumping ends the loop at
// this very row.
bool ReportRun::poll(uint64_t& counter) {
    if ((++counter & 255) == 0 && pump) pump();
    return LCONTINUEPROCESS;
}

// Only shows the message; lowering LCONTINUEPROCESS is left to the caller.
void ReportRun::error(const std::string& indonesian, const std::string& english) {
    if (showError) showError(kv::english() ? english : indonesian);
}

// Reports the balance rows the trial balance had to make, from position `from` of its list of
// added rows. Callers pass notedAdded_, which is moved to the end afterwards, so a row is named
// once however many steps call this. The names go behind the step rows of OBSERVER, which leaves
// setProgress's numbering of the steps as it is.
void ReportRun::noteAddedRows(size_t from) {
    if (!tb_) return;
    const auto& added = tb_->addedRows();
    for (size_t k = from; k < added.size(); ++k) {
        const TbRow& r = tb_->rows()[added[k]];
        const std::string what = std::to_string(r.account) + " / " + std::to_string(r.division) + " / " +
                                 std::to_string(r.subledger);
        notes.push_back(kv::english() ? "Balance row added (account / division / sub ledger): " + what
                                      : "Baris saldo ditambahkan (perkiraan / divisi / sub ledger): " + what);
        // The step list names the row too, below the steps.
        OBSERVER.push_back({"GLPERSAL.DBF", (kv::english() ? "Row added: " : "Baris baru: ") + what, {}});
        if (stepChanged) stepChanged(-1);
    }
    notedAdded_ = added.size();
}

// A refused line stops the run only when the trial balance says it failed; a post that returns
// false without that is passed over and counts as done. Without loaded balances the result is
// false, with no message and the flag left alone.
bool ReportRun::postLine(const TbLine& line) {
    if (!tb_) return false;
    if (!tb_->post(line) && tb_->failed()) {
        error(tb_->errorIndonesian(), tb_->errorEnglish());
        return LCONTINUEPROCESS = false;
    }
    return true;
}

// The whole run works in the report's language, since texts such as periodText are made on the
// way. The caller's language and running_ are put back on both ways out, and an exception goes on
// to the caller.
void ReportRun::run() {
    const uint16_t kept = LANGUAGEGET();
    LANGUAGESET(reportLanguage == 2 ? 2 : 1);
    running_ = true;
    try {
        BUTTONPROSESEX();
    } catch (...) {
        running_ = false;
        LANGUAGESET(kept);
        throw;
    }
    running_ = false;
    LANGUAGESET(kept);
}

// Builds the chart first and the trial balance from it, then fills in the opening rows: from
// GLPERSAL when the chart step left it open, else from the books' own openings. False when
// GLPERSAL lacks one of the key or opening fields.
bool ReportRun::loadBalances() {
    chart_ = std::make_unique<Chart>();
    WorkArea* p = rr_area("G_PERKIR");
    std::map<uint16_t, int> decimals;
    if (p) {
        DbfTable& t = p->table();
        const int fId = t.fieldIndex("ID"), fGol = t.fieldIndex("GOLONGAN"), fP1 = t.fieldIndex("PERKIR_1"),
                  fP2 = t.fieldIndex("PERKIR_2"), fSl = t.fieldIndex("SUBLED"), fKode = t.fieldIndex("KODE"),
                  fMu = t.fieldIndex("MAUANG_ID"), fDel = t.fieldIndex("TGL_HAPUS"), fHdr = t.fieldIndex("HEADER");
        // Reads the number straight from the record's bytes. A field that is not in the table and
        // text that is no number both give 0, which the callers treat as "none".
        auto num = [&](const uint8_t* rec, int f) {
            if (f < 0) return 0.0;
            const DbfField& d = t.fields()[size_t(f)];
            auto v = rt::Decimal::parse(std::string_view(reinterpret_cast<const char*>(rec + d.offset), size_t(d.length)));
            return v ? v->to_double() : 0.0;
        };
        auto text = [&](const uint8_t* rec, int f) {
            if (f < 0) return std::string();
            const DbfField& d = t.fields()[size_t(f)];
            std::string s(reinterpret_cast<const char*>(rec + d.offset), size_t(d.length));
            while (!s.empty() && s.back() == ' ') s.pop_back();
            return s;
        };
        auto flag = [&](const uint8_t* rec, int f) {
            if (f < 0) return false;
            const uint8_t c = rec[t.fields()[size_t(f)].offset];
            return c == 'T' || c == 't' || c == 'Y' || c == 'y';
        };
        // Records come in blocks: `rec` starts at the first of `n` records and moves on by one
        // record length, also on `continue`, because the step sits in the loop head.
        t.scanRecords(1, t.recordCount(), [&](uint32_t, const uint8_t* rec, uint32_t n) {
            for (uint32_t k = 0; k < n; ++k, rec += t.recordLength()) {
                // Two kinds of removed accounts are left out: records with the table format's
                // deletion mark and those with a removal date in TGL_HAPUS.
                if (rec[0] == '*' || !text(rec, fDel).empty()) continue;
                Chart::Account a;
                a.id = uint32_t(num(rec, fId));
                if (a.id == 0) continue;
                a.golongan = int(num(rec, fGol));
                a.perkir1 = uint32_t(num(rec, fP1));
                a.perkir2 = uint32_t(num(rec, fP2));
                a.subledgers = flag(rec, fSl);
                a.code = text(rec, fKode);
                a.balanceSheet = PERKIR_NERACA(a.code);
                const uint16_t mu = uint16_t(num(rec, fMu));
                auto it = decimals.find(mu);
                // Currencies 0 and 1 take the run's own WROUND3; the others are looked up once and
                // then come from the map, as many accounts share a currency.
                if (it == decimals.end()) it = decimals.emplace(mu, mu <= 1 ? int(WROUND3) : int(RETURN_DBMAUANG(mu).WDECIMAL)).first;
                a.decimals = it->second;
                // One inventory account that is not a header is enough to make the whole run
                // periodic, which the journal copy is told later.
                if (a.golongan == 1 && !flag(rec, fHdr)) chart_->periodic = true;
                chart_->accounts.push_back(a);
            }
            return true;
        });
        // The profit step walks the chart in ID order. Being stable, the sort keeps accounts with
        // the same ID in record order, and emplace below ignores a key it already has, so the
        // first record is the one found by ID.
        std::stable_sort(chart_->accounts.begin(), chart_->accounts.end(),
                         [](const Chart::Account& a, const Chart::Account& b) { return a.id < b.id; });
        for (size_t i = 0; i < chart_->accounts.size(); ++i) chart_->byId.emplace(chart_->accounts[i].id, i);
    }
    if (WorkArea* s = rr_area("G_SUBLED")) {
        DbfTable& t = s->table();
        const DbfField& fId = t.fields()[size_t(t.fieldIndex("ID"))];
        const DbfField& fAcc = t.fields()[size_t(t.fieldIndex("PERKIR_ID"))];
        const int fDel = t.fieldIndex("TGL_HAPUS");
        t.scanRecords(1, t.recordCount(), [&](uint32_t, const uint8_t* rec, uint32_t n) {
            for (uint32_t k = 0; k < n; ++k, rec += t.recordLength()) {
                if (rec[0] == '*') continue;
                // A blank first character is enough to tell an empty removal date.
                if (fDel >= 0 && rec[t.fields()[size_t(fDel)].offset] != ' ') continue;
                auto id = rt::Decimal::parse(std::string_view(reinterpret_cast<const char*>(rec + fId.offset), size_t(fId.length)));
                auto acc = rt::Decimal::parse(std::string_view(reinterpret_cast<const char*>(rec + fAcc.offset), size_t(fAcc.length)));
                // The lists keep the record order of G_SUBLED, and the profit step walks the sub
                // ledgers in that order. Rows without an account are dropped.
                if (id && acc && !acc->is_zero()) chart_->subledgers[uint32_t(acc->to_double())].push_back(uint32_t(id->to_double()));
            }
            return true;
        });
    }
    tb_ = std::make_unique<TrialBalance>(STARTDATE(), DTANGGAL1, DTANGGAL2, WROUND3);
    // Every account is made known before a balance row is added or a line posted.
    for (const Chart::Account& a : chart_->accounts) tb_->setAccount(a.id, {a.subledgers, a.decimals, a.code});
    fileRows_ = 0;
    notedAdded_ = 0;
    if (WorkArea* g = rr_area("GLPERSAL")) {
        // The rows the chart step wrote, every one in its place.
        g->flush();
        DbfTable& t = g->table();
        const int fa = t.fieldIndex("PERKIR_ID"), fd = t.fieldIndex("DIVISI_ID"), fs = t.fieldIndex("SUBLED_ID"),
                  f1 = t.fieldIndex("SAL_AWAL"), f3 = t.fieldIndex("SAL_AWAL_3");
        if (fa < 0 || fd < 0 || fs < 0 || f1 < 0 || f3 < 0) return false;
        auto dec = [&](const uint8_t* rec, int f) {
            const DbfField& d = t.fields()[size_t(f)];
            auto v = rt::Decimal::parse(std::string_view(reinterpret_cast<const char*>(rec + d.offset), size_t(d.length)));
            return v ? *v : rt::Decimal();
        };
        // No record is skipped here, not even one marked as deleted: flushBalances writes row i of
        // the trial balance to record i + 1, and a gap would put the sums on the wrong accounts.
        t.scanRecords(1, t.recordCount(), [&](uint32_t, const uint8_t* rec, uint32_t n) {
            for (uint32_t k = 0; k < n; ++k, rec += t.recordLength()) {
                tb_->addRow(uint32_t(dec(rec, fa).to_double()), int32_t(dec(rec, fd).to_double()),
                            uint32_t(dec(rec, fs).to_double()), dec(rec, f1), dec(rec, f3));
            }
            return true;
        });
        // The number of rows that already have a record. Rows made later lie behind it and are
        // appended by flushBalances.
        fileRows_ = tb_->rows().size();
    } else if (WorkArea* o = rr_area("G_PERSAL")) {
        // No chart step installed: the books' openings as they stand.
        loadOpenings(*tb_, o->table());
    }
    return true;
}

// Copies the journals of the books into the report's folder and posts them to the trial balance in
// the same pass. The pass also fills the two inventory lists for step 13 and works out the cash
// flow for step 14.
bool ReportRun::REPDB_JURNAL() {
    if (!LCONTINUEPROCESS) return false;
    // Covers a run whose chart step did not load the balances; otherwise they are there since step
    // 7.
    if (!tb_ && !loadBalances()) return LCONTINUEPROCESS = false;
    WorkArea* h = rr_area("G_JURNAL");
    WorkArea* l = rr_area("G_JURNEX");
    if (!h || !l) {
        error("Tabel jurnal tidak terbuka !", "The journal tables are not open !");
        return LCONTINUEPROCESS = false;
    }
    h->flush();
    l->flush();
    // Copies left open under these names are let go before the files are made anew; they are
    // opened again below once the copy is whole.
    WorkAreas::global().close("GLJURNAL");
    WorkAreas::global().close("GLJURNEX");
    JournalCopyInput in;
    in.headers = &h->table();
    in.lines = &l->table();
    in.folder = native_path(folder_);
    if (!in.folder.empty() && in.folder.back() != '/') in.folder += '/';
    const DBKONTRO& k = DBKONTROGET();
    in.profitCurrent = k.DWPERLABAJALAN;
    in.profitPrevious = k.DWPERLABASBLM;
    in.periodicInventory = chart_ && chart_->periodic;
    // Report processing holds the notes apart until a report that prints them is
    // chosen; the closings read the copies' system journals with their notes.
    in.holdNotes = WTUTUP == 0 && holdNotes;
    if (chart_)
        for (const Chart::Account& a : chart_->accounts)
            in.accounts[a.id] = {a.golongan == 1, a.perkir1, a.perkir2, a.golongan == 4 || a.golongan == 5};
    uint64_t polls = 0;
    copiedCash_ = {};
    // On the heap because it outlives this step: copyJournals fills it through a plain pointer and
    // copiedCash_ then owns it until step 14. The test looks the account up in chart_ at each
    // call, so the chart has to live as long.
    auto flow = std::make_unique<CashFlow>([this](uint32_t a) {
        const Chart::Account* acc = chart_ ? chart_->find(a) : nullptr;
        return acc && (acc->golongan == 4 || acc->golongan == 5);
    });
    in.cashFlow = flow.get();
    // The callback's result is the run's flag, so a stop given while pumping ends the copy. It
    // pumps at each call and does not count to 256 as poll does.
    JournalCopyResult r = copyJournals(in, *tb_, AJURNALPERSAWAL, AJURNALPERSAKHIR,
                                             [&](uint64_t done, uint64_t, const Date& date, uint64_t id) {
                                                 setProgress(rt::dtoc(date) + ", ID: " + std::to_string(id) +
                                                             "   ( #" + std::to_string(done + 1) + " )");
                                                 if (pump) pump();
                                                 ++polls;
                                                 return LCONTINUEPROCESS;
                                             });
    for (const CopyRefusal& f : r.refusals) error(refusalMessage(f, false), refusalMessage(f, true));
    // Kept only when the journal IDs were unique, because the rest of the cash flow is joined by
    // ID; otherwise step 14 reads the copies again. The counts and the highest ID mark where the
    // copy ended, so that cashFlowFromCopy can tell rows appended later from copied ones.
    if (r.ok && r.uniqueIds && chart_) {
        copiedCash_.known = true;
        copiedCash_.heads = r.journals;
        copiedCash_.lines = r.lines;
        copiedCash_.maxId = r.maxId;
        copiedCash_.flow = std::move(flow);
    }
    if (!r.ok) {
        // A stop by the user is not an error and gets no message.
        if (!r.cancelled && !r.errorEnglish.empty()) error(r.errorIndonesian, r.errorEnglish);
        LCONTINUEPROCESS = false;
        // No later step runs: a copy stopped (or never made, on a first run) is not
        // opened, which would only add a second box to the one that said why.
        noteAddedRows(notedAdded_);
        return LCONTINUEPROCESS;
    }
    // Leave the copies open for the later steps (and the month close).
    try {
        for (const char* alias : {"GLJURNAL", "GLJURNEX"}) {
            WorkArea& a = WorkAreas::global().open(in.folder + alias + ".DBF", alias);
            if (auto ix = CdxIndex::attach(a.table(), CdxIndex::structuralPath(a.table().path()))) (void)ix;
        }
    } catch (const DbfError& e) {
        error(e.message(false), e.message(true));
        LCONTINUEPROCESS = false;
    } catch (const std::exception& e) {
        error(FAILURETEXT(e), FAILURETEXT(e));
        LCONTINUEPROCESS = false;
    }
    noteAddedRows(notedAdded_);
    return LCONTINUEPROCESS;
}

bool ReportRun::UPDATEPERSAWALAKHIR() {
    // Works through both lists whatever the flag, and returns it as it is at the end.
    if (!tb_) return LCONTINUEPROCESS;
    // Cleared by applyInventoryEntries when a sum overflowed. The lines it hands back are still
    // marked below, and only then does the method return the lowered flag.
    bool ok = true;
    const std::vector<uint32_t> kept = applyInventoryEntries(*tb_, AJURNALPERSAWAL, AJURNALPERSAKHIR, ok);
    if (!AJURNALPERSAKHIR.empty())
        setProgress("*2  " + progressText(AJURNALPERSAKHIR.size(), AJURNALPERSAKHIR.size()));
    else if (!AJURNALPERSAWAL.empty())
        setProgress("*1  " + progressText(AJURNALPERSAWAL.size(), AJURNALPERSAWAL.size()));
    if (!ok) {
        error(tb_->errorIndonesian(), tb_->errorEnglish());
        LCONTINUEPROCESS = false;
    }
    // Marks the journal lines the inventory step kept. The marks are flushed while the record
    // locks are still held and the locks released together afterwards.
    if (WorkArea* l = rr_area("GLJURNEX")) {
        const int pos = l->fieldPos("PCOCTR_EX");
        for (uint32_t recno : kept) {
            l->goTo(recno);
            if (!l->eof() && pos > 0 && l->lockRecord()) l->putLogical(pos, true);
        }
        l->flush();
        l->unlockAll();
    }
    noteAddedRows(notedAdded_);
    return LCONTINUEPROCESS;
}

// The journals of the period in ID order, each with its lines in record order, read
// from the copies as they stand.
bool ReportRun::cashFlowFromTables(CashFlow& cf) {
    // Without both copies there is nothing to read; cf stays empty.
    WorkArea* h = rr_area("GLJURNAL");
    WorkArea* l = rr_area("GLJURNEX");
    if (!h || !l) return false;
    struct Head {
        uint64_t id;
        uint32_t recno;
        int32_t division;
    };
    std::vector<Head> heads;
    {
        DbfTable& t = h->table();
        const DbfField& fId = t.fields()[size_t(t.fieldIndex("ID"))];
        const DbfField& fDiv = t.fields()[size_t(t.fieldIndex("DIVISI_ID"))];
        const DbfField& fDate = t.fields()[size_t(t.fieldIndex("TANGGAL"))];
        // The period's bounds as plain numbers, so that each record costs two integer compares;
        // both end days are inside.
        const int32_t from = ymd(DTANGGAL1), to = ymd(DTANGGAL2);
        t.scanRecords(1, t.recordCount(), [&](uint32_t first, const uint8_t* rec, uint32_t n) {
            for (uint32_t k = 0; k < n; ++k, rec += t.recordLength()) {
                if (rec[0] == '*') continue;
                const Date d = Date::fromDToS(std::string(reinterpret_cast<const char*>(rec + fDate.offset), 8));
                const int32_t day = ymd(d);
                if (day < from || day > to) continue;
                auto id = rt::Decimal::parse(std::string_view(reinterpret_cast<const char*>(rec + fId.offset), size_t(fId.length)));
                auto div = rt::Decimal::parse(std::string_view(reinterpret_cast<const char*>(rec + fDiv.offset), size_t(fDiv.length)));
                heads.push_back({id ? uint64_t(id->to_double()) : 0, first + k, div ? int32_t(div->to_double()) : 0});
            }
            return true;
        });
    }
    // Stable, so journals that share an ID keep their record order.
    std::stable_sort(heads.begin(), heads.end(), [](const Head& a, const Head& b) { return a.id < b.id; });
    std::unordered_map<uint64_t, std::vector<CashLine>> lines;
    // Each journal of the period gets an empty list before the lines are read. The line scan can
    // then drop a line of any other journal by a failed lookup, and a journal without lines still
    // reaches addJournal.
    for (const Head& hd : heads) lines.emplace(hd.id, std::vector<CashLine>{});
    {
        DbfTable& t = l->table();
        const DbfField& fJ = t.fields()[size_t(t.fieldIndex("JURNAL_ID"))];
        const DbfField& fA = t.fields()[size_t(t.fieldIndex("PERKIR_ID"))];
        const DbfField& fD = t.fields()[size_t(t.fieldIndex("DEBET"))];
        const DbfField& fV = t.fields()[size_t(t.fieldIndex("NILAI"))];
        const DbfField& fV3 = t.fields()[size_t(t.fieldIndex("NILAI_3"))];
        auto dec = [](const uint8_t* rec, const DbfField& f) {
            auto v = rt::Decimal::parse(std::string_view(reinterpret_cast<const char*>(rec + f.offset), size_t(f.length)));
            return v ? *v : rt::Decimal();
        };
        t.scanRecords(1, t.recordCount(), [&](uint32_t, const uint8_t* rec, uint32_t n) {
            for (uint32_t k = 0; k < n; ++k, rec += t.recordLength()) {
                if (rec[0] == '*') continue;
                auto it = lines.find(uint64_t(dec(rec, fJ).to_double()));
                if (it == lines.end()) continue;
                const uint8_t c = rec[fD.offset];
                it->second.push_back({uint32_t(dec(rec, fA).to_double()), c == 'T' || c == 't' || c == 'Y' || c == 'y',
                                      dec(rec, fV), dec(rec, fV3)});
            }
            return true;
        });
    }
    uint64_t polls = 0;
    for (size_t i = 0; i < heads.size(); ++i) {
        // A stop leaves cf with the journals added so far and the result still true; the caller
        // sees the stop in LCONTINUEPROCESS.
        if (!poll(polls)) break;
        if ((i & 1023) == 0) setProgress(progressText(i + 1, heads.size()));
        cf.addJournal(heads[i].division, lines[heads[i].id]);
    }
    return true;
}

// The cash flow the copy worked out, with the journals appended to the copies since
// (the system journals of the active month) added by ID, as the copies would give them.
// Not used (false) when the copy worked none out or an appended row could belong to a
// copied journal: an appended journal or line with an ID the copy may hold. Nothing is
// added to cf before the answer is known.
bool ReportRun::cashFlowFromCopy(CashFlow& cf) {
    WorkArea* h = rr_area("GLJURNAL");
    WorkArea* l = rr_area("GLJURNEX");
    if (!copiedCash_.known || !h || !l) return false;
    DbfTable& ht = h->table();
    DbfTable& lt = l->table();
    // Fewer records than the copy wrote means the tables are no longer the ones it left, so its
    // figures cannot be built on.
    if (ht.recordCount() < copiedCash_.heads || lt.recordCount() < copiedCash_.lines) return false;
    struct Added {
        uint64_t id;
        int32_t division;
        std::vector<CashLine> lines;
    };
    std::vector<Added> added;
    std::unordered_map<uint64_t, size_t> addedAt;
    bool sound = true;
    auto num = [](const uint8_t* rec, const DbfField& f) {
        auto v = rt::Decimal::parse(std::string_view(reinterpret_cast<const char*>(rec + f.offset), size_t(f.length)));
        return v ? *v : rt::Decimal();
    };
    {
        const DbfField& fId = ht.fields()[size_t(ht.fieldIndex("ID"))];
        const DbfField& fDiv = ht.fields()[size_t(ht.fieldIndex("DIVISI_ID"))];
        const DbfField& fDate = ht.fields()[size_t(ht.fieldIndex("TANGGAL"))];
        const int32_t from = ymd(DTANGGAL1), to = ymd(DTANGGAL2);
        // Starts behind the last copied record: after a copy of 120 journals the scan begins at
        // record 121.
        ht.scanRecords(uint32_t(copiedCash_.heads + 1), ht.recordCount(), [&](uint32_t, const uint8_t* rec, uint32_t n) {
            for (uint32_t k = 0; k < n; ++k, rec += ht.recordLength()) {
                if (rec[0] == '*') continue;
                const uint64_t id = uint64_t(num(rec, fId).to_double());
                // Tested before the date on purpose: an ID up to the copy's highest could be that
                // of a copied journal, whose cash flow is already worked out, and then even a
                // journal outside the period makes the shortcut unusable. A second appended
                // journal with the same ID does so too.
                if (id <= copiedCash_.maxId || addedAt.count(id)) {
                    sound = false;
                    return false;
                }
                const int32_t day = ymd(Date::fromDToS(std::string(reinterpret_cast<const char*>(rec + fDate.offset), 8)));
                if (day < from || day > to) continue;
                addedAt.emplace(id, added.size());
                added.push_back({id, int32_t(num(rec, fDiv).to_double()), {}});
            }
            return true;
        });
    }
    if (!sound) return false;
    {
        const DbfField& fJ = lt.fields()[size_t(lt.fieldIndex("JURNAL_ID"))];
        const DbfField& fA = lt.fields()[size_t(lt.fieldIndex("PERKIR_ID"))];
        const DbfField& fD = lt.fields()[size_t(lt.fieldIndex("DEBET"))];
        const DbfField& fV = lt.fields()[size_t(lt.fieldIndex("NILAI"))];
        const DbfField& fV3 = lt.fields()[size_t(lt.fieldIndex("NILAI_3"))];
        lt.scanRecords(uint32_t(copiedCash_.lines + 1), lt.recordCount(), [&](uint32_t, const uint8_t* rec, uint32_t n) {
            for (uint32_t k = 0; k < n; ++k, rec += lt.recordLength()) {
                if (rec[0] == '*') continue;
                const uint64_t id = uint64_t(num(rec, fJ).to_double());
                auto it = addedAt.find(id);
                // A line without a collected journal is harmless when its ID is above the copied
                // ones: its journal was left out above, for instance for its date. With an ID the
                // copy may hold it could change a copied journal, so the shortcut is given up.
                // With a highest ID of 500, a line for 480 ends the scan and one for 510 is
                // skipped.
                if (it == addedAt.end()) {
                    if (id <= copiedCash_.maxId) {
                        sound = false;
                        return false;
                    }
                    continue;
                }
                const uint8_t c = rec[fD.offset];
                added[it->second].lines.push_back({uint32_t(num(rec, fA).to_double()),
                                                   c == 'T' || c == 't' || c == 'Y' || c == 'y', num(rec, fV), num(rec, fV3)});
            }
            return true;
        });
    }
    if (!sound) return false;
    // The appended journals by ID (all above the copied ones' IDs).
    std::sort(added.begin(), added.end(), [](const Added& a, const Added& b) { return a.id < b.id; });
    // From here on cf is changed, so the method no longer returns false: a half-filled cf is not
    // followed by a second reading, and a stop is seen in the flag.
    uint64_t polls = 0;
    for (size_t i = 0; i < added.size(); ++i) {
        if (!poll(polls)) break;
        if ((i & 1023) == 0) setProgress(progressText(i + 1, added.size()));
        cf.addJournal(added[i].division, added[i].lines, added[i].id);
    }
    return true;
}

// Writes the GLARSKAS table from the cash flow of the journal copy when that can still be brought
// up to date, else from a fresh reading of both copies.
bool ReportRun::CREATETABLEARUSKAS() {
    if (!LCONTINUEPROCESS) return false;
    WorkArea* h = rr_area("GLJURNAL");
    WorkArea* l = rr_area("GLJURNEX");
    const std::string path = native_path(folder_) + (native_path(folder_).empty() || native_path(folder_).back() == '/' ? "" : "/") + "GLARSKAS.DBF";
    if (!h || !l) return LCONTINUEPROCESS = false;
    // The scans below read the tables under the work areas, so rows still held by the areas are
    // written out first.
    h->flush();
    l->flush();
    CashFlow fresh([this](uint32_t a) {
        const Chart::Account* acc = chart_ ? chart_->find(a) : nullptr;
        return acc && (acc->golongan == 4 || acc->golongan == 5);
    });
    // Only the flow is taken out; the counts and the highest ID stay in copiedCash_, because
    // cashFlowFromCopy needs them.
    std::unique_ptr<CashFlow> copied = std::move(copiedCash_.flow);
    CashFlow* flow = copied && cashFlowFromCopy(*copied) ? copied.get() : &fresh;
    if (flow == &fresh) cashFlowFromTables(fresh);
    CashFlow& cf = *flow;
    // Cleared only after use, so no later call can add to the same flow twice. `cf` stays valid,
    // as `copied` or `fresh` holds the object until the method ends.
    copiedCash_ = {};
    try {
        DbfTable::create(path, {{"KONTRO", 'N', 1, 0}, {"DIVISI_ID", 'N', 5, 0}, {"PERKIR_ID", 'N', 6, 0},
                                {"DEBET", 'N', 19, 4}, {"DEBET_3", 'N', 19, 4}, {"KREDIT", 'N', 19, 4}, {"KREDIT_3", 'N', 19, 4}});
        // A list of its own keeps the new table out of the global aliases, and the exclusive open
        // suits a file that is still being filled.
        WorkAreas local;
        WorkArea& a = local.open(path, "GLARSKAS", {OpenMode::Exclusive, false});
        for (const CashRow& r : cf.rows()) {
            a.append();
            a.fieldPut("KONTRO", FieldValue(1.0));
            a.fieldPut("DIVISI_ID", FieldValue(double(r.division)));
            a.fieldPut("PERKIR_ID", FieldValue(double(r.account)));
            a.putDecimal(a.fieldPos("DEBET"), r.debit);
            a.putDecimal(a.fieldPos("DEBET_3"), r.debit3);
            a.putDecimal(a.fieldPos("KREDIT"), r.credit);
            a.putDecimal(a.fieldPos("KREDIT_3"), r.credit3);
        }
        a.commit();
        // Made after the rows are in and committed, so that the index is built over the finished
        // table.
        CdxIndex::createFile(a.table(), CdxIndex::structuralPath(path), {{"DIVISI_ID", "DIVISI_ID", {}}, {"PERKIR_ID", "PERKIR_ID", {}}});
        a.close();
    } catch (const std::exception& e) {
        error(FAILURETEXT(e), FAILURETEXT(e));
        return LCONTINUEPROCESS = false;
    }
    if (LCONTINUEPROCESS) setProgress("1 / 1   ( 100% )");
    return LCONTINUEPROCESS;
}

// Adds the rows over all divisions and over sub ledgers to the trial balance. It runs before the
// profit step, which puts its amounts on the combined rows as well.
bool ReportRun::UPDATEGLPERSALGABUNG() {
    if (!LCONTINUEPROCESS || !tb_) return false;
    std::vector<int32_t> divisions;
    for (const LISTROW& d : LIST_DIVISI()) divisions.push_back(int32_t(d.second));
    // Books without a division list keep their balances under division 0.
    if (divisions.empty()) divisions.push_back(0);
    uint64_t polls = 0;
    // Taken before the call, because the rows added by it would otherwise be counted: 100 rows
    // read show "100 / 100" even when 20 were added.
    const size_t total = tb_->rows().size();
    const bool ok = addCombinedRows(*tb_, divisions, [&] { return poll(polls); });
    // False without a failure means that poll asked for a stop, which needs no message.
    if (!ok && tb_->failed()) {
        error(tb_->errorIndonesian(), tb_->errorEnglish());
        LCONTINUEPROCESS = false;
    }
    if (LCONTINUEPROCESS) setProgress(progressText(total, total == 0 ? 1 : total));
    return LCONTINUEPROCESS;
}

// Works out the profit before and within the period per division. In report mode it goes onto the
// two profit accounts of the trial balance, and in the year close into the openings of the next
// year in G_PERSAL.
bool ReportRun::UPDATELABARUGI() {
    if (!tb_) return false;
    std::vector<int32_t> divisions;
    for (const LISTROW& d : LIST_DIVISI()) divisions.push_back(int32_t(d.second));
    if (divisions.empty()) divisions.push_back(0);
    const DBKONTRO& k = DBKONTROGET();
    // The order is that of PlAccounts: retained, previous, current. All three are plain account
    // IDs, so a swap would compile and book the profit on the wrong account.
    const PlAccounts settings{k.DWPERLABATAHAN, k.DWPERLABASBLM, k.DWPERLABAJALAN};
    std::vector<PlAccount> chart;
    if (chart_)
        for (const Chart::Account& a : chart_->accounts) {
            // The sub ledgers are handed over only for an account flagged as having them; rows in
            // G_SUBLED for another account are ignored, and an empty list stands for none.
            PlAccount p{a.id, a.balanceSheet, {}};
            if (a.subledgers) {
                auto it = chart_->subledgers.find(a.id);
                if (it != chart_->subledgers.end()) p.subledgers = it->second;
            }
            chart.push_back(std::move(p));
        }
    const bool yearClose = WTUTUP == 2;
    WorkArea* books = yearClose ? rr_area("G_PERSAL") : nullptr;
    std::vector<OpeningRow> next;
    bool completed = true;
    uint64_t polls = 0;
    // Passing `next` is what switches profitByDivision to year-close mode; null keeps it from
    // collecting openings.
    const auto profits = profitByDivision(*tb_, chart, divisions, settings, yearClose ? &next : nullptr,
                                          [&] { return poll(polls); }, completed);
    if (yearClose) {
        addRetainedEarnings(*tb_, settings, profits, next);
        if (!books) {
            error("Tabel saldo awal tidak terbuka !", "The opening-balance table is not open !");
            return LCONTINUEPROCESS = false;
        }
        try {
            books->zap();
            for (const OpeningRow& o : next) {
                books->append();
                books->fieldPut("PERKIR_ID", FieldValue(double(o.account)));
                books->fieldPut("DIVISI_ID", FieldValue(double(o.division)));
                books->fieldPut("SUBLED_ID", FieldValue(double(o.subledger)));
                books->putDecimal(books->fieldPos("SAL_AWAL"), o.opening);
                books->putDecimal(books->fieldPos("SAL_AWAL_3"), o.opening3);
            }
            books->commit();
        } catch (const std::exception& e) {
            error(FAILURETEXT(e), FAILURETEXT(e));
            return LCONTINUEPROCESS = false;
        }
    } else if (!addProfitToReport(*tb_, settings, profits)) {
        error(tb_->errorIndonesian(), tb_->errorEnglish());
        LCONTINUEPROCESS = false;
    }
    noteAddedRows(notedAdded_);
    if (LCONTINUEPROCESS) setProgress(progressText(chart.size(), chart.empty() ? 1 : chart.size()));
    return LCONTINUEPROCESS;
}

// Brings GLPERSAL in line with the trial balance. With 3 rows in the file and 5 in memory, records
// 1 to 3 get new sums and rows 4 and 5 are appended with keys and openings. Without loaded
// balances there is nothing to write, which counts as success.
bool ReportRun::flushBalances() {
    if (!tb_) return true;
    try {
        WorkArea* g = rr_area("GLPERSAL");
        if (!g) {
            std::string dir = native_path(folder_);
            if (!dir.empty() && dir.back() != '/') dir += '/';
            DbfTable::create(dir + "GLPERSAL.DBF", rr_balance_structure());
            g = &WorkAreas::global().open(dir + "GLPERSAL.DBF", "GLPERSAL", {OpenMode::Exclusive, false});
            // A new file has no records, so every row has to take the appending branch.
            fileRows_ = 0;
        }
        WorkArea::Batch batch(*g);
        const auto& rows = tb_->rows();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (i < fileRows_) {
                g->goTo(uint32_t(i + 1));
                // Thrown to reach the catch below, which shows the message and stops the run.
                if (!g->lockRecord()) throw DbfError(g->table().path(), "record locked", "record terkunci");
            } else {
                g->append(false);
                g->fieldPut("PERKIR_ID", FieldValue(double(rows[i].account)));
                g->fieldPut("DIVISI_ID", FieldValue(double(rows[i].division)));
                g->fieldPut("SUBLED_ID", FieldValue(double(rows[i].subledger)));
                g->putDecimal(g->fieldPos("SAL_AWAL"), rows[i].opening);
                g->putDecimal(g->fieldPos("SAL_AWAL_3"), rows[i].opening3);
                if (g->fieldPos("KONTRO") > 0) g->fieldPut("KONTRO", FieldValue(1.0));
            }
            rr_put_sums(*g, rows[i]);
        }
        g->flush();
        batch.end();
        // Every row now has its record, so another flush would update the records and not append
        // them again.
        fileRows_ = rows.size();
    } catch (const std::exception& e) {
        error(FAILURETEXT(e), FAILURETEXT(e));
        return LCONTINUEPROCESS = false;
    }
    if (WorkArea* g = rr_area("GLPERSAL")) {
        g->commit();
        g->unlockAll();
    }
    return true;
}

// Copies the budget of the books into the report's folder, in account order and with an index on
// the account. Without a G_BUDGET the table is still made, with no rows.
bool ReportRun::REPDB_BUDGET() {
    if (!LCONTINUEPROCESS) return false;
    WorkArea* b = rr_area("G_BUDGET");
    std::string dir = native_path(folder_);
    if (!dir.empty() && dir.back() != '/') dir += '/';
    const std::string path = dir + "GLBUDGET.DBF";
    try {
        std::vector<FieldSpec> s;
        std::vector<std::string> names = {"PERKIR_ID", "DIVISI_ID"};
        for (int m = 1; m <= 12; ++m) names.push_back((m < 10 ? "BLN_0" : "BLN_") + std::to_string(m));
        for (const std::string& n : names) {
            // A field of the books keeps its type and width, because the rows are later copied as
            // raw bytes. One that is missing there gets a default: 19 places with 4 decimals for
            // the months, whose names start with B, 6 for the account and 3 for the division.
            int i = b ? b->table().fieldIndex(n) : -1;
            if (i >= 0) {
                const DbfField& f = b->table().fields()[size_t(i)];
                s.push_back({f.name, f.type, f.length, f.decimals});
            } else {
                s.push_back({n, 'N', n[0] == 'B' ? 19 : (n == "PERKIR_ID" ? 6 : 3), n[0] == 'B' ? 4 : 0});
            }
        }
        s.push_back({"KONTRO", 'N', 1, 0});
        DbfTable::create(path, s);
        WorkAreas local;
        WorkArea& out = local.open(path, "GLBUDGET", {OpenMode::Exclusive, false});
        if (b) {
            b->flush();
            // Every row with an account, by account then record (a removed division's
            // rows too: the budget is copied whole).
            DbfTable& t = b->table();
            const int fa = t.fieldIndex("PERKIR_ID");
            // Account and record number; only these are held in memory, and each record is read
            // again when its turn comes.
            std::vector<std::pair<uint32_t, uint32_t>> rows;
            t.scanRecords(1, t.recordCount(), [&](uint32_t first, const uint8_t* rec, uint32_t n) {
                const DbfField& f = t.fields()[size_t(fa)];
                for (uint32_t k = 0; k < n; ++k, rec += t.recordLength()) {
                    if (rec[0] == '*') continue;
                    auto v = rt::Decimal::parse(std::string_view(reinterpret_cast<const char*>(rec + f.offset), size_t(f.length)));
                    if (v && !v->is_zero()) rows.push_back({uint32_t(v->to_double()), first + k});
                }
                return true;
            });
            // Stable, so the rows of one account stay in record order.
            std::stable_sort(rows.begin(), rows.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
            std::vector<uint8_t> rec(size_t(t.recordLength()));
            uint64_t polls = 0;
            for (size_t i = 0; i < rows.size(); ++i) {
                if (!poll(polls)) break;
                t.readRecord(rows[i].second, rec.data());
                // Starting from a blank record leaves the fields that the books do not have empty.
                std::vector<uint8_t> o = out.table().blankRecord();
                for (const DbfField& f : out.table().fields()) {
                    const int src = t.fieldIndex(f.name);
                    if (src >= 0) std::memcpy(o.data() + f.offset, rec.data() + t.fields()[size_t(src)].offset, size_t(f.length));
                }
                // Set after the copy loop, so that it also wins over a KONTRO taken from the
                // source.
                o[size_t(out.table().fields()[size_t(out.table().fieldIndex("KONTRO"))].offset)] = '1';
                out.table().appendRecord(o.data(), false);
                if ((i & 1023) == 0) setProgress(progressText(i + 1, rows.size()));
            }
        }
        out.commit();
        CdxIndex::createFile(out.table(), CdxIndex::structuralPath(path), {{"PERKIR_ID", "PERKIR_ID", {}}});
        out.close();
    } catch (const std::exception& e) {
        error(FAILURETEXT(e), FAILURETEXT(e));
        return LCONTINUEPROCESS = false;
    }
    if (LCONTINUEPROCESS) setProgress("1 / 1   ( 100% )");
    return LCONTINUEPROCESS;
}

void ReportRun::closeAreas() {
    WorkAreas& w = WorkAreas::global();
    for (const char* a : {"GLPERKIR", "GLPERSAL", "GLSUBLED"}) w.close(a);
    // The month close goes on working with the journal copies after the run, so they stay open in
    // that mode.
    if (WTUTUP != 1) {
        w.close("GLJURNAL");
        w.close("GLJURNEX");
    }
    w.close("KONTRO");
}

// Sends a step to its method; numbers without a case of their own go to the installed writer. The
// result becomes the run's flag.
bool ReportRun::runStep(int s) {
    switch (s) {
    case 8: return REPDB_JURNAL();
    case 10:
    case 11:
    case 12:
        // The system journals are posted to the trial balance, so it has to exist by now. A run
        // that is already stopped does not load it any more.
        if (!tb_ && LCONTINUEPROCESS) loadBalances();
        return REPORTWRITERS().systemJournals(*this, s);
    case 13: return UPDATEPERSAWALAKHIR();
    case 14: return CREATETABLEARUSKAS();
    case 15: return UPDATEGLPERSALGABUNG();
    case 16: return UPDATELABARUGI();
    case 17: return REPDB_BUDGET();
    default: {
        const bool r = REPORTWRITERS().write(*this, s);
        // The chart step has left its balance rows open: from here on they are kept in memory.
        if (s == 7 && r && !tb_) return loadBalances();
        return r;
    }
    }
}

void ReportRun::BUTTONPROSESEX() {
    // An index another workstation holds past the bound is waited for once in the run
    // and said once; the run stops after the step that met it (what it read through
    // that index is not whole).
    CdxLockWait indexWait(CdxLockWait::Kind::UntilRefused);
    LCONTINUEPROCESS = true;
    RESULT = 0;
    notes.clear();
    // Drops the names of added balance rows that an earlier run left below the steps.
    if (OBSERVER.size() > STEPTABLE().size()) {
        OBSERVER.resize(STEPTABLE().size());
        if (stepChanged) stepChanged(-1);
    }
    const ReportPeriod p = computePeriod(input);
    DTANGGAL1 = p.from;
    DTANGGAL2 = p.to;
    periodKind = p.kind;
    periodText = p.text;
    AJURNALPERSAWAL.clear();
    AJURNALPERSAKHIR.clear();
    // Balances and chart of an earlier run must go: the steps load them only when tb_ is empty and
    // would otherwise post on top of old sums.
    tb_.reset();
    chart_.reset();
    // A mode above 2 uses the report column of the step table.
    const int mode = WTUTUP > 2 ? 0 : WTUTUP;
    step_ = 1;
    // Step 1 stands outside the loop because its failure ends everything: no further step runs and
    // no balances are written. A later failure only lowers the flag, and the loop still goes on to
    // the flush after step 16.
    LCONTINUEPROCESS = REPORTWRITERS().write(*this, 1) && !CdxLockWait::refused();
    if (LCONTINUEPROCESS) {
        setProgress("1 / 1   ( 100% )");
        for (int s = 2; s <= 17; ++s) {
            if (STEPTABLE()[size_t(s - 1)].modes[mode]) {
                step_ = s;
                // The step runs first and the lock wait is asked afterwards, so a refusal met
                // inside this step already counts against it.
                LCONTINUEPROCESS = runStep(s) && !CdxLockWait::refused();
            }
            // The balances reach the file at the place of the profit step, in every
            // mode, whatever the flag (the sums as far as they came).
            if (s == 16 && !flushBalances()) LCONTINUEPROCESS = false;
        }
    }
    // Later calls of setProgress find no step and leave the list alone.
    step_ = 0;
    closeAreas();
    AJURNALPERSAWAL.clear();
    AJURNALPERSAKHIR.clear();
    // A plain report run leaves RESULT at 0 even when it went through; its outcome is in
    // LCONTINUEPROCESS. A closing, or a run with LMULTIPROSES set, reports success with 1.
    if (LCONTINUEPROCESS && (WTUTUP != 0 || LMULTIPROSES)) RESULT = 1;
}

}  // namespace period
