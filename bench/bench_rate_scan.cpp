// The journal rate scan of one currency over 1,000,000 journal lines of the demo data
// set (all in US dollars, 1 in 100 with an implied rate outside the accepted range,
// spread over 10,000 journals of one month): the whole scan, and the longest time
// between two of its progress calls, which bounds how long a Cancel waits for an answer.
//
//   ./bench/bench_rate_scan
//
// The tables are written once, row by row through the table engine, into a folder on
// /dev/shm when there is one (the writing is not measured).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <chrono>

#include "app/datafolder.h"
#include "shell/menurights.h"
#include "app/opendataset.h"
#include "shell/scrambler.h"
#include "db/access/dbcommon.h"
#include "db/access/workareas.h"
#include "db/seed/dbnew.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "ledger/currency/rate_scan.h"
#include "platform/gui/appkeys.h"
#include "platform/settings/registry.h"
#include "util/files.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/kvreg.h"
#include "util/msgbox_recorder.h"
#include "util/paths.h"
#include "util/registry.h"

namespace {

// Times RATESCAN over one large data set that dataset() builds on its first call and both
// benchmarks then share. The ScanDataSet constructor points the registry and program folders into
// a temporary folder, creates and opens the demo data set, and lets fill() append journals and
// lines. criteria() asks for the same month and currency that fill() writes, and each benchmark
// checks its last result against kLines, so these constants, fill() and criteria() must change
// together. main() creates the QApplication before any benchmark runs and closes the work areas
// before the data set is destroyed.
constexpr int kLines = 1000000;
constexpr int kJournals = 10000;
constexpr uint16_t kUsd = 2;

QTemporaryDir* make_dir() {
    if (QDir(QStringLiteral("/dev/shm")).exists()) return new QTemporaryDir(QStringLiteral("/dev/shm/kvbench-XXXXXX"));
    return new QTemporaryDir;
}

struct ScanDataSet {
    // Initialised before the constructor body, which builds every path from it. The folder is
    // deleted with this static object after main() returns.
    std::unique_ptr<QTemporaryDir> dir{make_dir()};
    bool ok = false;
    ScanDataSet() {
        // Set before the registry calls below, so that DataRoot is written to a store inside the
        // temporary folder.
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
        QDir().mkpath(dir->filePath("KVDATA/PT Maju/2024"));
        CREATEDEMODATASET(data);
        WorkAreas::global().closeAll();
        CREATEMARKDATAFOLDER(nullptr, company);
        // Leaves ok false, which makes both benchmarks report an error instead of timing an empty
        // set.
        if (!OPENDATASETFOLDER(nullptr, data, false)) return;
        DBKONTRO& k = DBKONTROGET();
        // March 2024, the month that fill() dates its journals in and criteria() scans.
        k.WAKTIFBULAN = 3;
        k.WAKTIFTAHUN = 2024;
        USERRIGHTSSET(std::string(65, '1'));
        useractive_set(1);
        ok = fill();
    }
    // Puts all the lines on one account, the first live one that is neither a header nor split
    // into a sub ledger. Zero stands for none found, which ends the set-up with false.
    bool fill() {
        WorkArea* p = WorkAreas::global().find("G_PERKIR");
        double account = 0;
        for (uint32_t r = 1; r <= p->lastRec() && account == 0; ++r) {
            p->goTo(r);
            if (!p->deleted() && !p->getLogical(p->fieldPos("HEADER")) && !p->getLogical(p->fieldPos("SUBLED")))
                account = p->getNumber(p->fieldPos("ID"));
        }
        if (account == 0) return false;
        WorkArea& h = *WorkAreas::global().find("G_JURNAL");
        WorkArea& l = *WorkAreas::global().find("G_JURNEX");
        for (int i = 1; i <= kJournals; ++i) {
            h.append(false);
            h.fieldPut("ID", FieldValue(double(i)));
            // JV100001 to JV110000: equal length, so text order is also number order.
            h.fieldPut("NO", FieldValue("JV" + std::to_string(100000 + i)));
            // Multiplies before dividing, as 31 / kJournals alone would be 0. Journal 323 still
            // gives 0 and falls on 1 March, 324 gives 1 and falls on the 2nd, and 10000 gives 30,
            // the 31st.
            h.fieldPut("TANGGAL", FieldValue(Date::fromYmd(2024, 3, 1 + (i - 1) * 31 / kJournals)));
            h.fieldPut("CATATAN", FieldValue(std::string("Penjualan ekspor ") + std::to_string(i)));
            h.fieldPut("INPUT_OLEH", FieldValue(1.0));
            h.fieldPut("DBF_VLD", FieldValue(std::string(DBF_VLD_MARK)));
            // Gives up the locks after every 1,000 rows, so that they do not pile up over the
            // whole fill.
            if (i % 1000 == 0) h.unlockAll();
        }
        for (int i = 0; i < kLines; ++i) {
            const bool odd = i % 100 == 0;  // 1 in 100 outside 15,000..16,000
            l.append(false);
            l.fieldPut("JURNAL_ID", FieldValue(double(1 + i % kJournals)));
            l.fieldPut("PERKIR_ID", FieldValue(account));
            l.fieldPut("MAUANG_ID", FieldValue(double(kUsd)));
            l.fieldPut("DEBET", FieldValue(i % 2 == 0));
            l.fieldPut("NILAI", FieldValue(100.0));
            // Against the 100 dollars in NILAI, 1,550,000 gives a rate of 15,500, and 1,550 gives
            // 15.5.
            l.fieldPut("NILAI_3", FieldValue(odd ? 1550.0 : 1550000.0));
            l.fieldPut("DBF_VLD", FieldValue(std::string(DBF_VLD_MARK)));
            if (i % 1000 == 999) l.unlockAll();
        }
        // Committed before the last locks are released.
        h.commit();
        l.commit();
        h.unlockAll();
        l.unlockAll();
        return true;
    }
};

// A failed set-up is kept too: later calls return the same object with ok false and do not try
// again. Call it before the timing loop, or the first iteration would include the building.
ScanDataSet& dataset() {
    static ScanDataSet ds;
    return ds;
}

RATESCANCRITERIA criteria() {
    RATESCANCRITERIA c;
    c.mauangId = kUsd;
    c.first = Date::fromYmd(2024, 3, 1);
    c.last = Date::fromYmd(2024, 3, 31);
    c.minRate = rt::Decimal(15000);
    c.maxRate = rt::Decimal(16000);
    return c;
}

void BM_RateScanMillionLines(benchmark::State& state) {
    kv::MsgBoxRecorder rec;
    // In place before dataset() is called, so that it covers the set-up as well as the scans.
    kv::MsgBoxRecorder::Scope use{rec};
    if (!dataset().ok) {
        state.SkipWithError("data set");
        return;
    }
    RATESCANRESULT r;
    using Clock = std::chrono::steady_clock;
    double longestGap = 0, firstCall = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        // The zero time point means no call yet. It is reset in each iteration, so the pause
        // between two scans never counts as a gap, and the wait for the first call goes to
        // firstCall instead.
        Clock::time_point last{};
        double gap = 0;
        // The progress call as the window makes it, without the event loop: the gaps
        // between two calls are how long a Cancel may wait for its answer.
        r = RATESCAN(criteria(), {}, [&](uint64_t) {
            const auto now = Clock::now();
            if (last == Clock::time_point{})
                firstCall = std::max(firstCall, std::chrono::duration<double, std::milli>(now - start).count());
            else
                gap = std::max(gap, std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
            // True lets the scan go on; a scan that ended early would fail the examined check
            // below.
            return true;
        });
        longestGap = std::max(longestGap, gap);
    }
    // r holds the last iteration's result only: 1,000,000 lines examined and 10,000 rows found.
    if (r.examined != uint64_t(kLines) || r.rows.size() != size_t(kLines / 100)) state.SkipWithError("rows");
    state.counters["examined"] = double(r.examined);
    state.counters["rows"] = double(r.rows.size());
    state.counters["max_gap_ms"] = longestGap;
    state.counters["first_call_ms"] = firstCall;
}
BENCHMARK(BM_RateScanMillionLines)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same scan again on cursors kept from an earlier one, as the window keeps them.
void BM_RateScanMillionLinesKeptCursors(benchmark::State& state) {
    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope use{rec};
    if (!dataset().ok) {
        state.SkipWithError("data set");
        return;
    }
    RATESCANCURSORS cursors;
    // An untimed scan fills the cursors, so that each timed one starts with them kept. No progress
    // call is passed here, so its cost is not in this figure.
    RATESCAN(criteria(), {}, {}, 50, &cursors);
    RATESCANRESULT r;
    for (auto _ : state) r = RATESCAN(criteria(), {}, {}, 50, &cursors);
    if (r.examined != uint64_t(kLines) || r.rows.size() != size_t(kLines / 100)) state.SkipWithError("rows");
    state.counters["rows"] = double(r.rows.size());
}
BENCHMARK(BM_RateScanMillionLinesKeptCursors)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // Must come before the QApplication, which reads the variable when constructed. A platform the
    // caller has already chosen is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    appkeys::install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    WorkAreas::global().closeAll();
    return 0;
}
