// The cash flow of two cash and bank accounts over a year of 50,000 journals with
// 200,000 lines in the demo data set: each journal has one line on a chosen account and
// three counter lines (on 40 accounts), spread over the twelve months; the range is the
// whole year (the active month December), so every journal is read and spread.
//
//   ./bench/bench_cashflow
//
// The tables are written once, row by row through the table engine, into a folder on
// /dev/shm when there is one (the writing is not measured); the timed runs are warm.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include "app/datafolder.h"
#include "shell/menurights.h"
#include "app/opendataset.h"
#include "shell/scrambler.h"
#include "db/access/dbcommon.h"
#include "db/access/workareas.h"
#include "db/seed/dbnew.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "ledger/ledger/cashflow_compute.h"
#include "platform/settings/registry.h"
#include "util/files.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/kvreg.h"
#include "util/msgbox_recorder.h"
#include "util/paths.h"
#include "util/registry.h"

namespace {

// Sets up a complete program environment in a temporary folder, adds a year of generated journals
// to a demo data set and times the cash-flow computation over it. CashDataSet does the preparation
// once: registry store and folders first, then the data set, its opening and the settings, and
// last fill(), which writes into the opened work areas. Its ok flag tells the benchmark whether
// there is anything to measure. The computation gets the accounts and dates in a request, while
// the tables reach it as program-wide state.
constexpr int kJournals = 50000;
constexpr int kLinesPerJournal = 4;

QTemporaryDir* cfb_dir() {
    if (QDir(QStringLiteral("/dev/shm")).exists()) return new QTemporaryDir(QStringLiteral("/dev/shm/kvcash-XXXXXX"));
    return new QTemporaryDir;
}

struct CashDataSet {
    std::unique_ptr<QTemporaryDir> dir{cfb_dir()};
    bool ok = false;
    std::vector<CASHFLOWACCOUNT> chosen;
    CashDataSet() {
        // The registry store is redirected into the temporary folder first, so that the settings
        // written further down land there and not in the user's own store.
        winreg::set_store_file(dir->filePath("Registry.ini").toStdString());
        APPLICATIONNAMESET("NOLK");
        registry_objects_create();
        users_install_scrambler();
        QDir().mkpath(dir->filePath("prog"));
        kv::set_program_folder_native(dir->filePath("prog").toStdString());
        kv::set_user_folders(dir->filePath("user").toStdString(), dir->filePath("cache").toStdString());
        KVREGWRITESTRING("Setting", "DataRoot", windows_path(dir->path().toStdString()) + "\\KVDATA");
        const std::string company = windows_path(dir->path().toStdString()) + "\\KVDATA\\PT Maju\\";
        const std::string data = company + "2024\\";
        // The same folder as data, written with forward slashes for Qt; it must exist before the
        // demo data set is created in it.
        QDir().mkpath(dir->filePath("KVDATA/PT Maju/2024"));
        CREATEDEMODATASET(data);
        // Closes what creating the set left open, so that OPENDATASETFOLDER starts without open
        // tables. The mark goes on the company folder, one level above the year.
        WorkAreas::global().closeAll();
        CREATEMARKDATAFOLDER(nullptr, company);
        // Leaving here keeps ok false, and the benchmark then reports an error and measures
        // nothing.
        if (!OPENDATASETFOLDER(nullptr, data, false)) return;
        // The period is set after the opening, because it is the opened data set's settings that
        // are changed here.
        DBKONTRO& k = DBKONTROGET();
        k.WAKTIFBULAN = 12;
        k.WAKTIFTAHUN = 2024;
        k.WSTARTBULAN = 1;
        USERRIGHTSSET(std::string(65, '1'));
        useractive_set(1);
        ok = fill();
    }
    // Appends the journals to the open tables. Returns false, before writing a row, if the chart
    // does not offer two cash accounts in currency 1 and at least three counter accounts.
    bool fill() {
        for (const CASHFLOWACCOUNT& a : CASHFLOWACCOUNTS("G_PERKIR", {}))
            if (a.currency == 1 && chosen.size() < 2) chosen.push_back(a);
        std::vector<double> counter;
        WorkArea* p = WorkAreas::global().find("G_PERKIR");
        // Takes the first 40 usable accounts in record order, passing over deleted records, header
        // accounts and GOLONGAN 4 and 5. A smaller chart yields fewer, which the modulo further
        // down allows for.
        for (uint32_t r = 1; r <= p->lastRec() && counter.size() < 40; ++r) {
            p->goTo(r);
            const double id = p->getNumber(p->fieldPos("ID"));
            const int golongan = static_cast<int>(p->getNumber(p->fieldPos("GOLONGAN")));
            if (!p->deleted() && !p->getLogical(p->fieldPos("HEADER")) && golongan != 4 && golongan != 5)
                counter.push_back(id);
        }
        if (chosen.size() < 2 || counter.size() < 3) return false;
        WorkArea& h = *WorkAreas::global().find("G_JURNAL");
        WorkArea& l = *WorkAreas::global().find("G_JURNEX");
        const double firstId = 1000000;
        for (int i = 0; i < kJournals; ++i) {
            // Multiplying before dividing spreads the months evenly in integers: i = 4166 still
            // gives January, 4167 February and 49999 December. The day takes the values 1, 8, 15
            // and 22.
            const int month = 1 + i * 12 / kJournals;
            const int day = 1 + (i * 7) % 28;
            h.append(false);
            h.fieldPut("ID", FieldValue(firstId + i));
            h.fieldPut("NO", FieldValue("KB" + std::to_string(100000 + i)));
            h.fieldPut("TANGGAL", FieldValue(Date::fromYmd(2024, month, day)));
            h.fieldPut("CATATAN", FieldValue(std::string("Kas ") + std::to_string(i)));
            h.fieldPut("INPUT_OLEH", FieldValue(1.0));
            h.fieldPut("DBF_VLD", FieldValue(std::string(DBF_VLD_MARK)));
            // Locks are let go after every 1,000 appended rows in both tables: 1,000 journals
            // here, 250 journals of four lines below. This keeps them from piling up over the
            // whole fill.
            if (i % 1000 == 999) h.unlockAll();
            // one cash line, three counter lines on the other side
            const bool in = i % 3 != 0;
            // The cash line carries the sum of the three counter lines on the opposite side, so
            // the journal balances. For i = 100 the amounts are 103, 257 and 1009, and the cash
            // account is debited with 1369. Two journals in three bring money in, the third pays
            // it out.
            const double amounts[3] = {100.0 + i % 97, 250.0 + i % 31, 1000.0 + i % 13};
            const double total = amounts[0] + amounts[1] + amounts[2];
            for (int k = 0; k < kLinesPerJournal; ++k) {
                const bool cashLine = k == 0;
                l.append(false);
                l.fieldPut("JURNAL_ID", FieldValue(firstId + i));
                // Journals alternate between the two cash accounts. With 40 counter accounts,
                // journal 100 uses entries 27, 34 and 1 of the list; the step of 7 keeps its three
                // counter accounts apart.
                l.fieldPut("PERKIR_ID", FieldValue(cashLine ? double(chosen[size_t(i % 2)].id)
                                                            : counter[size_t((i + k * 7) % counter.size())]));
                l.fieldPut("MAUANG_ID", FieldValue(1.0));
                l.fieldPut("DEBET", FieldValue(cashLine ? in : !in));
                const double v = cashLine ? total : amounts[k - 1];
                l.fieldPut("NILAI", FieldValue(v));
                l.fieldPut("NILAI_3", FieldValue(v));
                l.fieldPut("JURN_TGL", FieldValue(Date::fromYmd(2024, month, day)));
                l.fieldPut("DBF_VLD", FieldValue(std::string(DBF_VLD_MARK)));
            }
            if (i % 250 == 249) l.unlockAll();
        }
        // Both tables are committed before the remaining locks are released.
        h.commit();
        l.commit();
        h.unlockAll();
        l.unlockAll();
        return true;
    }
};

// Built on the first call and kept until the program ends, so repeated calls of the benchmark
// function by the library reuse it.
CashDataSet& cfb_data() {
    static CashDataSet ds;
    return ds;
}

void BM_CashFlowYear(benchmark::State& state) {
    // The recorder is in place before cfb_data(), so it also covers message boxes raised while the
    // data set is built.
    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope use{rec};
    CashDataSet& ds = cfb_data();
    if (!ds.ok) {
        state.SkipWithError("data set");
        return;
    }
    CASHFLOWREQUEST q;
    q.from = Date::fromYmd(2024, 1, 1);
    q.to = Date::fromYmd(2024, 12, 31);
    q.accounts = ds.chosen;
    q.user = 1;
    // These three dates come from the program's current settings, so they may only be read once
    // cfb_data() has set the period.
    q.bookStart = STARTDATE();
    q.activeFrom = AKTIFBOM();
    q.activeTo = AKTIFEOM();
    CASHFLOWRESULT r;
    for (auto _ : state) r = CASHFLOWCOMPUTE(q);
    // Fewer found journals than were generated would mean a smaller job was timed, so the run is
    // marked as failed. The test is a lower bound, which leaves room for journals the demo data
    // set may hold itself.
    if (r.found < size_t(kJournals)) state.SkipWithError("journals");
    state.counters["journals"] = double(r.found);
    state.counters["rows"] = double(r.rows.size());
}
BENCHMARK(BM_CashFlowYear)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
