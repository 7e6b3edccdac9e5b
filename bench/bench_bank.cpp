// The bank reconciliation's load of one bank account: 50,000 journal lines on the
// account over the twelve months of 2024, in four sub ledgers (12,500 journals with
// one line in each), a third of them cleared, among 50,000 lines of another account,
// and 1,000 reconciliation items of every month; the load of December with all
// divisions: the rows of both grids, the book balance and the adjustment. Timed with
// the journals looked up once per journal (the cache) and once per line.
//
//   ./bench/bench_bank
//
// The tables are written once through the table engine, indexes and all, into a
// folder on /dev/shm when there is one (not measured).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include "db/access/dbcommon.h"
#include "db/access/workareas.h"
#include "db/schema/dbcreate.h"
#include "db/schema/dbindex.h"
#include "db/schema/initdb_tables.h"
#include "db/settings/dbkontro.h"
#include "db/settings/settings_tables.h"
#include "ledger/bank/bank_rekon.h"
#include "platform/tables/cdx_index.h"
#include "util/globals.h"
#include "util/paths.h"

namespace {

// Fills a generated bank account through the table engine and times how long the reconciliation
// takes to load it. The first benchmark to run triggers the build through bb_data(), and the other
// reuses the same tables. The build sets the data folder and the period settings before it creates
// a table; the timed call gets just a query and two result lists, so the tables and settings reach
// it as program-wide state. Both benchmarks go through bb_load and differ in a single flag.
constexpr int kJournals = 12500;
constexpr int kSubledgers = 4;
constexpr int kItems = 1000;
constexpr double kAccount = 501;

// The caller owns the returned folder. On Linux /dev/shm is held in memory, which keeps disk speed
// out of the figures; elsewhere the usual temporary folder serves.
QTemporaryDir* bb_dir() {
    if (QDir(QStringLiteral("/dev/shm")).exists()) return new QTemporaryDir(QStringLiteral("/dev/shm/kvbank-XXXXXX"));
    return new QTemporaryDir;
}

// Creates the empty table, builds its index file if orders are defined for the alias, and only
// then opens it for filling. Since the index exists before the first append, the rows enter it as
// they are written.
WorkArea& bb_table(const std::string& folder, const INITDBTABLE& def) {
    INITDBCREATE(nullptr, folder + "/", def);
    const std::string path = folder + "/" + def.FILENAME();
    if (auto orders = DBINDEX(0).ORDERSOF(def.TABLEALIAS())) {
        std::vector<CdxOrderSpec> specs;
        for (const auto& o : *orders) specs.push_back({o.ORDER(), o.KEY(), o.FORCOND(), o.DESCEND(), false});
        // The exclusive opening sits in its own set of work areas, which ends with this block. It
        // has to be gone before kvset::open takes the same file below.
        WorkAreas own;
        WorkArea& wa = own.open(path, "BUILD", {OpenMode::Exclusive, false});
        CdxIndex::createFile(wa.table(), CdxIndex::structuralPath(path), specs);
    }
    return *kvset::open(path, def.TABLEALIAS(), false, false);
}

struct BankDataSet {
    std::unique_ptr<QTemporaryDir> dir{bb_dir()};
    BankDataSet() {
        const std::string folder = dir->path().toStdString();
        DIR_DB_SET(windows_path(folder));
        auto k = std::make_unique<DBKONTRO>(DBKONTRO::Unloaded{});
        k->WAKTIFBULAN = 12;
        k->WAKTIFTAHUN = 2024;
        k->WSTARTBULAN = 1;
        // The division IDs 0 and 1 match the j % 2 and i % 2 written to DIVISI_ID below.
        k->ALISTDIVISI = {{"PT Contoh", 0}, {"Cabang", 1}};
        dbkontro_install(std::move(k));
        WorkArea& persal = bb_table(folder, INITDB_PERSAL());
        // One opening balance per sub ledger, numbered 1 to 4 like the bank lines below, so the
        // account opens with 4,000,000 in total.
        for (int s = 1; s <= kSubledgers; ++s) {
            persal.append();
            persal.fieldPut("PERKIR_ID", kAccount);
            persal.fieldPut("SUBLED_ID", static_cast<double>(s));
            persal.fieldPut("SAL_AWAL", 1000000.0);
        }
        persal.commit();
        WorkArea& jn = bb_table(folder, INITDB_JURNAL());
        WorkArea& jx = bb_table(folder, INITDB_JURNEX());
        {
            // The two batches span the whole fill and end with this block, before the commits that
            // follow it.
            WorkArea::Batch bj(jn);
            WorkArea::Batch bx(jx);
            for (int j = 1; j <= kJournals; ++j) {
                // Days stay within 1 to 28, so the date is valid in February too. Journal 27 gives
                // 27 % 12 = 3 and 27 % 28 = 27, hence 28 April.
                const Date d = Date::fromYmd(2024, 1 + (j % 12), 1 + (j % 28));
                jn.append();
                jn.fieldPut("ID", static_cast<double>(j));
                jn.fieldPut("DIVISI_ID", static_cast<double>(j % 2));
                jn.fieldPut("NO", "B" + std::to_string(j));
                jn.fieldPut("TANGGAL", d);
                jn.fieldPut("CATATAN", std::string("Setoran bank ") + std::to_string(j));
                jn.fieldPut("DBF_VLD", std::string(DBF_VLD_MARK));
                // Eight lines a journal: s 0 to 3 go to the bank account under sub ledgers 1 to 4,
                // s 4 to 7 to accounts 9004 to 9007 without one. Debit and credit alternate over
                // equal amounts, so a journal adds nothing to the bank account's total and its
                // balance stays predictable.
                for (int s = 0; s < kSubledgers + 4; ++s) {
                    const bool bank = s < kSubledgers;
                    jx.append();
                    jx.fieldPut("JURNAL_ID", static_cast<double>(j));
                    jx.fieldPut("PERKIR_ID", bank ? kAccount : 9000.0 + s);
                    jx.fieldPut("SUBLED_ID", bank ? static_cast<double>(s + 1) : 0.0);
                    jx.fieldPut("DEBET", (j + s) % 2 == 0);
                    jx.fieldPut("NILAI", 1000.0 + j % 977);
                    // The line repeats its journal's number and date; keep both equal to NO and
                    // TANGGAL above.
                    jx.fieldPut("JURN_NO", "B" + std::to_string(j));
                    jx.fieldPut("JURN_TGL", d);
                    // Clearing goes by journal, so its four bank lines are cleared together. The
                    // date can fall in the next month: journal 27 of 28 April clears on 1 May.
                    // December journals have j % 12 = 11, which is never divisible by 3, so they
                    // stay uncleared.
                    if (bank && j % 3 == 0) jx.fieldPut("BANK_REKON", d + 3);
                    jx.fieldPut("DBF_VLD", std::string(DBF_VLD_MARK));
                }
            }
        }
        jn.commit();
        jx.commit();
        WorkArea& br = bb_table(folder, INITDB_BANREK());
        {
            WorkArea::Batch bb(br);
            for (int i = 1; i <= kItems; ++i) {
                br.append();
                br.fieldPut("PERKIR_ID", kAccount);
                // Months run from 0 to 12: 76 items get month 0 and a December 2023 ACC_TGL, and
                // months 1 to 12 get 77 items each with a BANK_TGL on the 10th. Testing i % 13
                // below also keeps month 0 out of Date::fromYmd.
                br.fieldPut("BULAN", static_cast<double>(i % 13));
                br.fieldPut("DIVISI_ID", static_cast<double>(i % 2));
                br.fieldPut("DEBET", i % 2 == 0);
                br.fieldPut("NILAI", 50.0 + i);
                if (i % 13 == 0) br.fieldPut("ACC_TGL", Date::fromYmd(2023, 12, 1 + i % 28));
                else br.fieldPut("BANK_TGL", Date::fromYmd(2024, i % 13, 10));
                br.fieldPut("DBF_VLD", std::string(DBF_VLD_MARK));
            }
        }
        br.commit();
    }
};

BankDataSet& bb_data() {
    static BankDataSet* d = new BankDataSet;
    return *d;
}

// The data set is built before the timed loop, so its cost is not counted. The lists live outside
// the loop because their row counts are read after it; the counters therefore describe the last
// load.
void bb_load(benchmark::State& state, bool cache) {
    bb_data();
    auto upper = bankrec::BASBANKREKONSILIASI();
    auto lower = bankrec::BASBANKREKONSILIASI();
    bankrec::BankLoadQuery q;
    q.account = static_cast<uint32_t>(kAccount);
    q.subledgers = true;
    q.division = bankrec::kAllDivisions;
    q.period = bankrec::BankPeriod::of(2024, 12);
    q.cacheJournals = cache;
    rt::Decimal bank;
    uint32_t lookups = 0;
    for (auto _ : state) {
        const bankrec::BankLoadResult r = bankrec::BANKLOAD(q, *upper, *lower);
        // The adjustment is worked out from the upper list, so it has to follow the load that
        // fills it. It is part of the measured time.
        bank = r.book + bankrec::ADJUSTBUKU(*upper);
        lookups = r.journalLookups;
        benchmark::DoNotOptimize(bank);
    }
    state.counters["upper_rows"] = upper->LASTREC();
    state.counters["lower_rows"] = lower->LASTREC();
    state.counters["journal_seeks"] = lookups;
}

void BM_BankLoadCached(benchmark::State& state) { bb_load(state, true); }
void BM_BankLoadSeekPerLine(benchmark::State& state) { bb_load(state, false); }

}  // namespace

// The count is fixed at five loads, so the library does not calibrate it and both variants do the
// same amount of work.
BENCHMARK(BM_BankLoadCached)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BankLoadSeekPerLine)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
