// The trial balance side by side with the plain-text accounting programs ledger and
// hledger over the same journals.
//
//   ./bench/bench_trial_balance              (100,000 and 1,000,000 lines)
//   KV_TB_SIZES=100000 ./bench/bench_trial_balance
//   ./bench/bench_trial_balance --scan-time FOLDER [N]   (N trial balances of a kept data
//   set timed in a process of their own; KV_TB_THREADS=n sets the scan's threads)
// Also timed: the journal copy of a report run over a year of 400,000 lines (KV_TB_COPY=1
// adds it when KV_TB_SIZES is given).
//   KV_TB_DIR=/dev/shm/tb ./bench/bench_trial_balance   (the data sets kept in that folder,
//   and used again by the next run; KV_TB_DISK_DIR keeps the disk place's sets apart)
//   KV_TB_PEERS=ledger (default ledger,hledger: hledger takes minutes at 1 M lines)
//   KV_TB_PLACES=shm|disk|shm,disk (default both): the data on /dev/shm (tmpfs) and/or
//   on a disk-backed folder (KV_TB_DISK, default /var/tmp). On the disk the trial
//   balance is timed twice: with the pages as the writing left them in the page cache,
//   and after they were dropped from the cache and read back from the disk.
//
// A data set of N journal lines is generated once per size (4 lines per journal, 1,000
// accounts, whole rupiah amounts, a fixed seed) into G_JURNAL/G_JURNEX through the
// table engine, in a folder on /dev/shm when there is one, and the very same journals
// are written as a ledger journal file beside it. Timed: our trial balance over the
// tables (the files already read once, so warm), and `ledger -f FILE bal` and
// `hledger -f FILE bal`, each run as a process with its output read. After the timings
// the program prints per size: the ratios, our peak resident memory measured in a
// process that does nothing but the trial balance (its own VmHWM, and through the
// launcher of bench_child.h), the peers' peak memory through the same launcher, and
// whether every account's total agrees between us and each peer. A peer that is not
// installed is skipped.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>

#include "db/access/dbcommon.h"
#include "db/schema/initdb_tables.h"
#include "ledger/period/journal_copy.h"
#include "ledger/period/trial_balance.h"
#include "platform/tables/dbf.h"
#include "platform/tables/fieldcodec.h"
#include "bench_timing.h"

namespace {

constexpr int kAccounts = 1000;
constexpr int kLinesPerJournal = 4;

std::vector<FieldSpec> tbb_fields(const TABLESTRUCTARRAY& s) {
    std::vector<FieldSpec> out;
    for (const FIELDDESC& f : s) out.push_back({f.name, f.type[0], f.len, f.dec});
    return out;
}

std::string tbb_account(int a) {
    char b[16];
    std::snprintf(b, sizeof b, "A%04d", a);
    return b;
}

struct Field {
    int off = 0, len = 0;
};
Field tbb_field(const DbfTable& t, const char* name) {
    const DbfField& f = t.fields()[size_t(t.fieldIndex(name))];
    return {f.offset, f.length};
}
void tbb_num(uint8_t* rec, Field f, double v, int dec = 0) { fieldcodec::formatNumber(v, f.len, dec, reinterpret_cast<char*>(rec + f.off)); }
void tbb_text(uint8_t* rec, Field f, const std::string& s) { std::memcpy(rec + f.off, s.data(), std::min<size_t>(s.size(), size_t(f.len))); }

struct DataSet {
    std::unique_ptr<QTemporaryDir> dir;
    std::string place;  // "shm" or "disk"
    std::string folder, ledgerFile;
    long lines = 0;
    std::map<std::string, int64_t> totals;  // net whole rupiah per account, as written
};

std::string tbb_disk() {
    const char* d = std::getenv("KV_TB_DISK");
    return d && *d ? d : "/var/tmp";
}

DataSet tbb_make(const std::string& place, long lines) {
    DataSet ds;
    ds.lines = lines;
    ds.place = place;
    const char* keep = std::getenv("KV_TB_DIR");
    if (place == "disk" && std::getenv("KV_TB_DISK_DIR")) keep = std::getenv("KV_TB_DISK_DIR");
    if (keep) {
        // A folder of one's own that stays (for profiling the walk alone with --scan-only,
        // and for the next run, which finds the data set complete and uses it again).
        ds.folder = std::string(keep) + "/" + place + "-" + std::to_string(lines) + "/";
        ds.ledgerFile = ds.folder + "books.journal";
        QDir().mkpath(QString::fromStdString(ds.folder));
        std::ifstream done(ds.folder + "totals.txt");
        std::string account;
        int64_t amount = 0;
        while (done >> account >> amount) ds.totals[account] = amount;
        if (!ds.totals.empty()) return ds;
    } else {
        const bool shm = place == "shm" && QDir(QStringLiteral("/dev/shm")).exists();
        const std::string base = shm ? "/dev/shm" : tbb_disk();
        ds.dir.reset(new QTemporaryDir(QString::fromStdString(base + "/kvtb-XXXXXX")));
        ds.folder = ds.dir->path().toStdString() + "/";
    }
    ds.ledgerFile = ds.folder + "books.journal";
    DbfTable::create(ds.folder + "G_JURNAL.DBF", tbb_fields(INITDB_JURNAL().TABLESTRUCT()));
    DbfTable::create(ds.folder + "G_JURNEX.DBF", tbb_fields(INITDB_JURNEX().TABLESTRUCT()));
    auto h = DbfTable::open(ds.folder + "G_JURNAL.DBF", {OpenMode::Exclusive, false});
    auto l = DbfTable::open(ds.folder + "G_JURNEX.DBF", {OpenMode::Exclusive, false});
    const Field hId = tbb_field(*h, "ID"), hDiv = tbb_field(*h, "DIVISI_ID"), hNo = tbb_field(*h, "NO");
    const Field hDate = tbb_field(*h, "TANGGAL"), hNote = tbb_field(*h, "CATATAN"), hVld = tbb_field(*h, "DBF_VLD");
    const Field lJur = tbb_field(*l, "JURNAL_ID"), lAcc = tbb_field(*l, "PERKIR_ID"), lCur = tbb_field(*l, "MAUANG_ID");
    const Field lDeb = tbb_field(*l, "DEBET"), lVal = tbb_field(*l, "NILAI"), lVal3 = tbb_field(*l, "NILAI_3");
    const Field lNote = tbb_field(*l, "CATATAN"), lVld = tbb_field(*l, "DBF_VLD");
    std::ofstream out(ds.ledgerFile);
    std::mt19937_64 rng(38);
    std::vector<uint8_t> hr, lr;
    const long journals = lines / kLinesPerJournal;
    for (long j = 1; j <= journals; ++j) {
        const int month = 1 + int((j - 1) * 12 / journals), day = 1 + int(rng() % 28);
        char date[40], no[40];  // room for any int and long
        std::snprintf(date, sizeof date, "%04d%02d%02d", 2024, month, day);
        std::snprintf(no, sizeof no, "JV%07ld", j);
        hr = h->blankRecord();
        tbb_num(hr.data(), hId, double(j));
        tbb_num(hr.data(), hDiv, 0);
        tbb_text(hr.data(), hNo, no);
        tbb_text(hr.data(), hDate, date);
        tbb_text(hr.data(), hNote, std::string("Penjualan ") + no);
        tbb_text(hr.data(), hVld, DBF_VLD_MARK);
        h->appendRecord(hr.data(), false);
        char when[40];
        std::snprintf(when, sizeof when, "2024/%02d/%02d", month, day);
        out << when << " " << no << "\n";
        const int64_t a = 1 + int64_t(rng() % 5000000), b = 1 + int64_t(rng() % 5000000);
        const int64_t amounts[kLinesPerJournal] = {a, b, a, b};
        for (int k = 0; k < kLinesPerJournal; ++k) {
            const int acc = 1 + int(rng() % kAccounts);
            const bool debit = k < 2;
            lr = l->blankRecord();
            tbb_num(lr.data(), lJur, double(j));
            tbb_num(lr.data(), lAcc, acc);
            tbb_num(lr.data(), lCur, 1);
            lr[size_t(lDeb.off)] = debit ? 'T' : 'F';
            tbb_num(lr.data(), lVal, double(amounts[k]), 4);
            tbb_num(lr.data(), lVal3, double(amounts[k]), 4);
            tbb_text(lr.data(), lNote, "Keterangan baris");
            tbb_text(lr.data(), lVld, DBF_VLD_MARK);
            l->appendRecord(lr.data(), false);
            const int64_t signedAmount = debit ? amounts[k] : -amounts[k];
            ds.totals[tbb_account(acc)] += signedAmount;
            out << "    " << tbb_account(acc) << "    " << signedAmount << "\n";
        }
        out << "\n";
    }
    h->commit();
    l->commit();
    if (keep) {
        // Written last: a data set whose generation was stopped is made again.
        out.close();
        std::ofstream done(ds.folder + "totals.txt");
        for (const auto& [a, v] : ds.totals) done << a << ' ' << v << '\n';
    }
    return ds;
}

// Our trial balance of the whole year over the data set's tables.
std::unique_ptr<period::TrialBalance> tbb_ours(const std::string& folder) {
    auto h = DbfTable::open(folder + "G_JURNAL.DBF", {OpenMode::Shared, true});
    auto l = DbfTable::open(folder + "G_JURNEX.DBF", {OpenMode::Shared, true});
    auto tb = std::make_unique<period::TrialBalance>(Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 1, 1),
                                                     Date::fromYmd(2024, 12, 31), 2);
    // KV_TB_THREADS=n: the scan's threads (default: as the program chooses).
    const char* threads = std::getenv("KV_TB_THREADS");
    if (!period::scanJournals(*tb, *h, *l, {}, threads ? unsigned(std::atoi(threads)) : 0u)) return nullptr;
    return tb;
}

using kvbench::Run;

// Drops the tables' pages from the page cache (written back first) and reads them once
// again: the pages then come from the disk, as a user's data set does.
void tbb_read_back(const std::string& folder) {
    for (const char* f : {"G_JURNAL.DBF", "G_JURNEX.DBF"}) {
        const int fd = ::open((folder + f).c_str(), O_RDONLY);
        if (fd < 0) continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

// "   1,234  A0001" lines of a balance report: account -> amount.
std::map<std::string, int64_t> tbb_parse(const std::string& text) {
    std::map<std::string, int64_t> m;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string amount, account;
        if (!(ls >> amount >> account) || account.size() != 5 || account[0] != 'A') continue;
        std::string digits;
        for (char c : amount)
            if (c != ',') digits += c;
        m[account] = std::stoll(digits);
    }
    return m;
}

std::map<std::string, int64_t> tbb_our_totals(const period::TrialBalance& tb) {
    std::map<std::string, int64_t> m;
    for (const auto& r : tb.rows()) {
        const int64_t net = (r.debit - r.credit).units() / rt::Decimal::kScale;
        if (net) m[tbb_account(int(r.account))] += net;
    }
    return m;
}

std::map<std::pair<std::string, long>, DataSet>& tbb_sets() {
    static std::map<std::pair<std::string, long>, DataSet> sets;
    return sets;
}

std::vector<std::string> tbb_places() {
    const char* e = std::getenv("KV_TB_PLACES");
    const std::string v = e && *e ? e : "shm,disk";
    std::vector<std::string> out;
    for (const char* p : {"shm", "disk"})
        if (v.find(p) != std::string::npos) out.push_back(p);
    return out;
}

DataSet& tbb_set(const std::string& place, long lines) {
    auto& sets = tbb_sets();
    auto it = sets.find({place, lines});
    if (it == sets.end()) {
        // One data set in memory at a time besides the one asked for: the others' files
        // stay, their page-cache state is whatever the machine left.
        it = sets.emplace(std::make_pair(place, lines), tbb_make(place, lines)).first;
        tbb_ours(it->second.folder);  // read once: the timed runs find the files warm
    }
    return it->second;
}

DataSet& tbb_set(long lines) { return tbb_set(tbb_places().front(), lines); }

std::map<std::pair<std::string, long>, double> g_seconds;
std::map<std::pair<std::string, long>, Run> g_runs;  // the last run of each peer

// Our trial balance; `readBack`: the pages dropped and read back from the disk first.
void tbb_time(benchmark::State& state, const std::string& place, bool readBack) {
    DataSet& ds = tbb_set(place, state.range(0));
    if (readBack) {
        tbb_read_back(ds.folder);
        tbb_ours(ds.folder);
    }
    const std::string key = "ours-" + place + (readBack ? "-readback" : "");
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        auto tb = tbb_ours(ds.folder);
        const double s = kvbench::secondsSince(t0);
        if (!tb) state.SkipWithError("trial balance failed");
        benchmark::DoNotOptimize(tb);
        kvbench::keepBest(g_seconds[{key, state.range(0)}], s);
    }
    const double mine = g_seconds[{key, state.range(0)}];
    if (mine > 0) kvbench::keepBest(g_seconds[{"ours", state.range(0)}], mine);
    state.counters["lines"] = double(ds.lines);
}

void BM_TrialBalanceShm(benchmark::State& state) { tbb_time(state, "shm", false); }
void BM_TrialBalanceDiskWritten(benchmark::State& state) { tbb_time(state, "disk", false); }
void BM_TrialBalanceDiskReadBack(benchmark::State& state) { tbb_time(state, "disk", true); }

void tbb_peer(benchmark::State& state, const char* program) {
    if (kvbench::skipWhenMissing(state, program)) return;
    DataSet& ds = tbb_set(state.range(0));
    for (auto _ : state) {
        Run r = kvbench::run({program, "-f", ds.ledgerFile, "bal"});
        if (!r.ok) state.SkipWithError("the peer failed");
        g_runs[{program, state.range(0)}] = r;
        kvbench::keepBest(g_seconds[{program, state.range(0)}], r.seconds);
    }
}

// The journal copy of a report run over a year: every line copied with its note into
// GLJURNAL/GLJURNEX, their indexes built, every line posted into the balances.
void BM_JournalCopy(benchmark::State& state) {
    DataSet& ds = tbb_set(state.range(0));
    const std::string out = ds.folder + "Rep_01/";
    QDir().mkpath(QString::fromStdString(out));
    for (auto _ : state) {
        auto h = DbfTable::open(ds.folder + "G_JURNAL.DBF", {OpenMode::Shared, true});
        auto l = DbfTable::open(ds.folder + "G_JURNEX.DBF", {OpenMode::Shared, true});
        period::TrialBalance tb(Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 12, 31), 2);
        period::JournalCopyInput in;
        in.headers = h.get();
        in.lines = l.get();
        in.folder = out;
        std::vector<period::InventoryEntry> a, b;
        const auto r = period::copyJournals(in, tb, a, b);
        if (!r.ok || r.lines != uint64_t(ds.lines)) state.SkipWithError("the copy failed");
    }
    state.counters["lines"] = double(ds.lines);
}

// KV_TB_PEERS=ledger (default ledger,hledger): the peers timed and compared.
bool tbb_peer_wanted(const std::string& peer) {
    const auto wanted = kvbench::namesFromEnv("KV_TB_PEERS");
    return !wanted || std::find(wanted->begin(), wanted->end(), peer) != wanted->end();
}

void BM_Ledger(benchmark::State& state) { tbb_peer(state, "ledger"); }
void BM_HLedger(benchmark::State& state) { tbb_peer(state, "hledger"); }

std::vector<long> tbb_sizes() { return kvbench::sizesFromEnv("KV_TB_SIZES", {100000, 1000000}); }

void tbb_summary(const std::string& self) {
    std::printf("\nload average %.1f\n", kvbench::load1());
    for (long n : tbb_sizes()) {
        DataSet& ds = tbb_set(n);
        const double ours = g_seconds[{"ours", n}];
        Run child = kvbench::run({self, "--scan-only", ds.folder});
        std::printf("\n%ld lines: ours %.3f s (best of the places), peak RSS of a trial-balance-only process %.1f MiB "
                    "(its own VmHWM; %.1f MiB through the launcher)\n",
                    n, ours, std::atof(child.output.c_str()) / 1024.0, double(child.maxRssKb) / 1024.0);
        for (const char* k : {"ours-shm", "ours-disk", "ours-disk-readback"})
            if (g_seconds.count({k, n})) std::printf("  %s: %.3f s\n", k, g_seconds[{k, n}]);
        auto tb = tbb_ours(ds.folder);
        const auto mine = tb ? tbb_our_totals(*tb) : std::map<std::string, int64_t>{};
        std::map<std::string, int64_t> written;
        for (const auto& [a, v] : ds.totals)
            if (v) written[a] = v;
        std::printf("  our totals %s the journals written (%zu accounts)\n", mine == written ? "agree with" : "DIFFER FROM",
                    mine.size());
        for (const char* peer : {"ledger", "hledger"}) {
            if (!tbb_peer_wanted(peer)) continue;
            if (!kvbench::have(peer)) {
                std::printf("  %s: not installed, skipped\n", peer);
                continue;
            }
            auto kept = g_runs.find({peer, n});
            Run r = kept != g_runs.end() ? kept->second : kvbench::run({peer, "-f", ds.ledgerFile, "bal"});
            const double best = g_seconds[{peer, n}] > 0 ? g_seconds[{peer, n}] : r.seconds;
            std::printf("  %s: %.3f s (ours %.1fx faster), peak RSS %.1f MiB, account totals %s\n", peer, best,
                        ours > 0 ? best / ours : 0.0, double(r.maxRssKb) / 1024.0,
                        tbb_parse(r.output) == mine ? "agree" : "DIFFER");
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (const int rc = kvbench::launchMain(argc, argv); rc >= 0) return rc;
    if (argc >= 3 && std::strcmp(argv[1], "--scan-time") == 0) {
        // The trial balance alone, timed in this fresh process: the seconds of each of
        // N runs (default 5), the first after nothing else ran in the process.
        const int runs = argc > 3 ? std::atoi(argv[3]) : 5;
        bool ok = true;
        for (int i = 0; i < runs; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            ok = tbb_ours(argv[2]) != nullptr && ok;
            std::printf("%s%.3f", i ? " " : "", kvbench::secondsSince(t0));
        }
        std::printf(" s; peak %.1f MiB\n", double(kvbench::selfPeakKb()) / 1024.0);
        return ok ? 0 : 1;
    }
    if (argc == 3 && std::strcmp(argv[1], "--scan-only") == 0) {
        // The trial balance alone; prints its own peak (KiB) for the summary.
        const bool ok = tbb_ours(argv[2]) != nullptr;
        std::printf("%ld\n", kvbench::selfPeakKb());
        return ok ? 0 : 1;
    }
    for (long n : tbb_sizes()) {
        for (const std::string& place : tbb_places()) {
            if (place == "shm")
                benchmark::RegisterBenchmark("BM_TrialBalanceShm", BM_TrialBalanceShm)->Arg(n)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
            else {
                benchmark::RegisterBenchmark("BM_TrialBalanceDiskWritten", BM_TrialBalanceDiskWritten)->Arg(n)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
                benchmark::RegisterBenchmark("BM_TrialBalanceDiskReadBack", BM_TrialBalanceDiskReadBack)->Arg(n)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
            }
        }
        if (tbb_peer_wanted("ledger"))
            benchmark::RegisterBenchmark("BM_Ledger", BM_Ledger)->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
        if (tbb_peer_wanted("hledger"))
            benchmark::RegisterBenchmark("BM_HLedger", BM_HLedger)->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    if (!std::getenv("KV_TB_SIZES") || std::getenv("KV_TB_COPY"))
        benchmark::RegisterBenchmark("BM_JournalCopy", BM_JournalCopy)->Arg(400000)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    tbb_summary("/proc/self/exe");
    benchmark::Shutdown();
    tbb_sets().clear();
    return 0;
}
