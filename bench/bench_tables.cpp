// Table engine on a table of 1,000,000 records of 205 bytes (warm cache, one
// core): sequential scan, append without fsync, random goto, lock/unlock
// pairs, and python3-dbfread reading the same file for comparison.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "platform/tables/workarea.h"

namespace {

constexpr uint32_t kRecords = 1000000;

// Built once and then only read or locked by the benchmarks. The constructor fills the table
// through its own WorkAreas, opened exclusively, which goes out of scope before a benchmark opens
// the same path. The folder also takes the files that BM_Append creates, so removing it clears
// those too.
struct Fixture {
    std::string dir;
    std::string path;
    Fixture() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kvbench-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in the buffer it is given, hence the
        // writable local string.
        dir = ::mkdtemp(tmpl.data());
        path = dir + "/G_BENCH.DBF";
        // The widths add up to 204 bytes (10 + 100 + 19 + 8 + 60 + 6 + 1); with the deletion flag
        // byte of the DBF format a record is 205.
        DbfTable::create(path, {{"KODE", 'C', 10, 0},
                                {"NAMA", 'C', 100, 0},
                                {"NILAI", 'N', 19, 4},
                                {"TANGGAL", 'D', 8, 0},
                                {"KET", 'C', 60, 0},
                                {"QTY", 'N', 6, 0},
                                {"AKTIF", 'L', 1, 0}});
        WorkAreas areas;
        WorkArea& wa = areas.open(path, "G_BENCH", {OpenMode::Exclusive});
        for (uint32_t i = 1; i <= kRecords; ++i) {
            wa.append();
            char kode[16];
            // Zero-padded to the full field width: record 42 gets "0000000042".
            std::snprintf(kode, sizeof kode, "%010u", i);
            wa.putString(1, kode);
            wa.putString(2, "Nama pelanggan nomor " + std::to_string(i));
            wa.putNumber(3, i * 1.25);
            // Month stays in 1 to 12 and day in 1 to 28, so the date exists in every month: record
            // 12 gets 13 January 2024.
            wa.putDate(4, Date::fromYmd(2024, 1 + int(i % 12), 1 + int(i % 28)));
            wa.putString(5, "keterangan");
            wa.putNumber(6, i % 1000);
            wa.putLogical(7, i % 2 == 0);
        }
        wa.commit();
    }
    ~Fixture() {
        // The error_code overload reports a failed removal without throwing, which matters inside
        // a destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// The first caller pays for writing the million records. Callers take the fixture before their
// timing loop, so that cost stays out of the figures.
Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_ScanOneCharOneNumber(benchmark::State& state) {
    Fixture& f = fixture();
    WorkAreas areas;
    WorkArea& wa = areas.open(f.path, "G_BENCH");
    // Counts records over all passes, so the reported rate is records per second and not passes
    // per second.
    uint64_t n = 0;
    for (auto _ : state) {
        double sum = 0;
        size_t chars = 0;
        // Each pass leaves the area at end of file; goTop is what lets the next iteration read
        // anything.
        for (wa.goTop(); !wa.eof(); wa.skip()) {
            chars += wa.rawField(1).size();
            sum += wa.getNumber(3);
            ++n;
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(int64_t(n));
}
BENCHMARK(BM_ScanOneCharOneNumber)->Unit(benchmark::kMillisecond);

// The same scan right after opening the table (the mapping of the file is new).
void BM_ScanFreshOpen(benchmark::State& state) {
    Fixture& f = fixture();
    uint64_t n = 0;
    for (auto _ : state) {
        // Declared inside the loop, so opening the table and destroying the work areas are part of
        // each timed iteration.
        WorkAreas areas;
        WorkArea& wa = areas.open(f.path, "G_BENCH");
        double sum = 0;
        for (wa.goTop(); !wa.eof(); wa.skip()) {
            sum += wa.getNumber(3) + double(wa.rawField(1).size());
            ++n;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(n));
}
BENCHMARK(BM_ScanFreshOpen)->Unit(benchmark::kMillisecond);

void BM_ScanAllFields(benchmark::State& state) {
    Fixture& f = fixture();
    WorkAreas areas;
    WorkArea& wa = areas.open(f.path, "G_BENCH");
    uint64_t n = 0;
    for (auto _ : state) {
        for (wa.goTop(); !wa.eof(); wa.skip()) {
            // Field numbers start at 1, so the last one equals fieldCount().
            for (int i = 1; i <= wa.fieldCount(); ++i) benchmark::DoNotOptimize(wa.fieldGet(i));
            ++n;
        }
    }
    state.SetItemsProcessed(int64_t(n));
}
BENCHMARK(BM_ScanAllFields)->Unit(benchmark::kMillisecond);

// Appends with two field writes each; the table is shared (append lock,
// record lock of the new record) or exclusive.
void BM_Append(benchmark::State& state) {
    Fixture& f = fixture();
    const bool shared = state.range(0) == 1;
    // Each mode gets its own file, so the second run does not append to the first one's records.
    const std::string path = f.dir + (shared ? "/APPEND_S.DBF" : "/APPEND_X.DBF");
    DbfTable::create(path, {{"KODE", 'C', 10, 0}, {"NAMA", 'C', 100, 0}, {"NILAI", 'N', 19, 4},
                            {"TANGGAL", 'D', 8, 0}, {"KET", 'C', 60, 0}, {"QTY", 'N', 6, 0}, {"AKTIF", 'L', 1, 0}});
    WorkAreas areas;
    WorkArea& wa = areas.open(path, "APPEND", {shared ? OpenMode::Shared : OpenMode::Exclusive});
    double v = 0;
    for (auto _ : state) {
        wa.append(true);
        wa.putString(1, "0000000001");
        wa.putNumber(3, v += 1.5);
    }
    // Unlocking and commit come after the loop and are not in the measured time.
    wa.unlockAll();
    wa.commit();
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.SetLabel(shared ? "shared" : "exclusive");
}
// The fixed count makes both modes grow their file by the same 1,000,000 records.
BENCHMARK(BM_Append)->Arg(1)->Arg(0)->Iterations(1000000);

void BM_RandomGoto(benchmark::State& state) {
    Fixture& f = fixture();
    WorkAreas areas;
    WorkArea& wa = areas.open(f.path, "G_BENCH");
    // A fixed seed repeats the same sequence of record numbers in every run; drawing the number is
    // part of the timed step.
    std::mt19937 rng(42);
    std::uniform_int_distribution<uint32_t> pick(1, kRecords);
    double sum = 0;
    for (auto _ : state) {
        wa.goTo(pick(rng));
        sum += wa.getNumber(3);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_RandomGoto);

void BM_LockUnlockPair(benchmark::State& state) {
    Fixture& f = fixture();
    WorkAreas areas;
    WorkArea& wa = areas.open(f.path, "G_BENCH");
    DbfTable& t = wa.table();
    uint32_t r = 1;
    for (auto _ : state) {
        bool ok = t.lockRecord(r);
        t.unlockRecord(r);
        benchmark::DoNotOptimize(ok);
        // After record 1,000,000 the next pair starts again at record 1, so the number stays
        // within the table.
        if (++r > kRecords) r = 1;
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_LockUnlockPair);

// The cost of one trivial system call on this machine (getppid): the floor
// under every lock, unlock and shared append, which cannot do without them.
void BM_SyscallFloor(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(::getppid());
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_SyscallFloor);

// python3-dbfread reading every record of the same file (all fields parsed).
void BM_DbfreadScan(benchmark::State& state) {
    Fixture& f = fixture();
    // Only the interpreter is checked here. Without the dbfread module the import fails, the
    // command exits non-zero and the benchmark is skipped inside the loop.
    if (::access("/usr/bin/python3", X_OK) != 0) {
        state.SkipWithError("python3 missing");
        return;
    }
    // The assert turns a differing record count into a non-zero exit status, so a partial read is
    // not reported as a time.
    const std::string cmd = "/usr/bin/python3 -c \"from dbfread import DBF\nn=0\nfor r in DBF('" + f.path +
                            "', encoding='cp1252'):\n    n+=1\nassert n==" + std::to_string(kRecords) + "\"";
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        int rc = std::system(cmd.c_str());
        auto t1 = std::chrono::steady_clock::now();
        if (rc != 0) {
            state.SkipWithError("dbfread failed");
            return;
        }
        // The manual time covers the whole command: starting the shell and Python, the import and
        // the read.
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRecords);
}
BENCHMARK(BM_DbfreadScan)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
