// The trial balance side by side with the plain-text accounting programs ledger and
// hledger over the same journals.
//
//   ./bench/bench_trial_balance              (100,000 and 1,000,000 lines)
//   KV_TB_SIZES=100000 ./bench/bench_trial_balance
// Also timed: the journal copy of a report run over a year of 400,000 lines (KV_TB_COPY=1
// adds it when KV_TB_SIZES is given).
//   KV_TB_DIR=/dev/shm/tb ./bench/bench_trial_balance   (the data sets kept in that folder)
//
// A data set of N journal lines is generated once per size (4 lines per journal, 1,000
// accounts, whole rupiah amounts, a fixed seed) into G_JURNAL/G_JURNEX through the
// table engine, in a folder on /dev/shm when there is one, and the very same journals
// are written as a ledger journal file beside it. Timed: our trial balance over the
// tables (the files already read once, so warm), and `ledger -f FILE bal` and
// `hledger -f FILE bal`, each run as a process with its output read. After the timings
// the program prints per size: the ratios, our peak resident memory measured in a
// process that does nothing but the trial balance, the peers' peak memory, and
// whether every account's total agrees between us and each peer. A peer that is not
// installed is skipped.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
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

extern char** environ;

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
    std::string folder, ledgerFile;
    long lines = 0;
    std::map<std::string, int64_t> totals;  // net whole rupiah per account, as written
};

DataSet tbb_make(long lines) {
    DataSet ds;
    ds.lines = lines;
    if (const char* keep = std::getenv("KV_TB_DIR")) {
        // A folder of one's own that stays (for profiling the walk alone with --scan-only).
        ds.folder = std::string(keep) + "/" + std::to_string(lines) + "/";
        QDir().mkpath(QString::fromStdString(ds.folder));
    } else {
        ds.dir.reset(QDir(QStringLiteral("/dev/shm")).exists() ? new QTemporaryDir(QStringLiteral("/dev/shm/kvtb-XXXXXX"))
                                                               : new QTemporaryDir);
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
        char date[16], no[16];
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
        char when[16];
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
    return ds;
}

// Our trial balance of the whole year over the data set's tables.
std::unique_ptr<period::TrialBalance> tbb_ours(const std::string& folder) {
    auto h = DbfTable::open(folder + "G_JURNAL.DBF", {OpenMode::Shared, true});
    auto l = DbfTable::open(folder + "G_JURNEX.DBF", {OpenMode::Shared, true});
    auto tb = std::make_unique<period::TrialBalance>(Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 1, 1),
                                                     Date::fromYmd(2024, 12, 31), 2);
    if (!period::scanJournals(*tb, *h, *l)) return nullptr;
    return tb;
}

struct Run {
    std::string output;
    double seconds = 0;
    long maxRssKb = 0;
    bool ok = false;
};

// Runs a program with its output read through a pipe; wall time and peak memory.
Run tbb_run(const std::vector<std::string>& args) {
    Run r;
    int fds[2];
    if (::pipe(fds) != 0) return r;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        return r;
    }
    char buf[65536];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) r.output.append(buf, size_t(n));
    ::close(fds[0]);
    int status = 0;
    struct rusage ru {};
    ::wait4(pid, &status, 0, &ru);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.maxRssKb = ru.ru_maxrss;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

bool tbb_have(const char* program) {
    return tbb_run({"sh", "-c", std::string("command -v ") + program + " >/dev/null"}).ok;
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

std::map<long, DataSet>& tbb_sets() {
    static std::map<long, DataSet> sets;
    return sets;
}

DataSet& tbb_set(long lines) {
    auto& sets = tbb_sets();
    auto it = sets.find(lines);
    if (it == sets.end()) {
        it = sets.emplace(lines, tbb_make(lines)).first;
        tbb_ours(it->second.folder);  // read once: the timed runs find the files warm
    }
    return it->second;
}

std::map<std::pair<std::string, long>, double> g_seconds;
std::map<std::pair<std::string, long>, Run> g_runs;  // the last run of each peer

void BM_TrialBalance(benchmark::State& state) {
    DataSet& ds = tbb_set(state.range(0));
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        auto tb = tbb_ours(ds.folder);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!tb) state.SkipWithError("trial balance failed");
        benchmark::DoNotOptimize(tb);
        auto& best = g_seconds[{"ours", state.range(0)}];
        if (best == 0 || s < best) best = s;
    }
    state.counters["lines"] = double(ds.lines);
}

void tbb_peer(benchmark::State& state, const char* program) {
    if (!tbb_have(program)) {
        state.SkipWithError((std::string(program) + " is not installed").c_str());
        for (auto _ : state) {
        }
        return;
    }
    DataSet& ds = tbb_set(state.range(0));
    for (auto _ : state) {
        Run r = tbb_run({program, "-f", ds.ledgerFile, "bal"});
        if (!r.ok) state.SkipWithError("the peer failed");
        g_runs[{program, state.range(0)}] = r;
        auto& best = g_seconds[{program, state.range(0)}];
        if (best == 0 || r.seconds < best) best = r.seconds;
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

void BM_Ledger(benchmark::State& state) { tbb_peer(state, "ledger"); }
void BM_HLedger(benchmark::State& state) { tbb_peer(state, "hledger"); }

std::vector<long> tbb_sizes() {
    std::vector<long> sizes = {100000, 1000000};
    if (const char* e = std::getenv("KV_TB_SIZES")) {
        sizes.clear();
        std::istringstream in(e);
        std::string s;
        while (std::getline(in, s, ',')) sizes.push_back(std::stol(s));
    }
    return sizes;
}

void tbb_summary(const std::string& self) {
    for (long n : tbb_sizes()) {
        DataSet& ds = tbb_set(n);
        const double ours = g_seconds[{"ours", n}];
        Run child = tbb_run({self, "--scan-only", ds.folder});
        std::printf("\n%ld lines: ours %.3f s, peak RSS of a trial-balance-only process %.1f MiB\n", n, ours,
                    double(child.maxRssKb) / 1024.0);
        auto tb = tbb_ours(ds.folder);
        const auto mine = tb ? tbb_our_totals(*tb) : std::map<std::string, int64_t>{};
        std::map<std::string, int64_t> written;
        for (const auto& [a, v] : ds.totals)
            if (v) written[a] = v;
        std::printf("  our totals %s the journals written (%zu accounts)\n", mine == written ? "agree with" : "DIFFER FROM",
                    mine.size());
        for (const char* peer : {"ledger", "hledger"}) {
            if (!tbb_have(peer)) {
                std::printf("  %s: not installed, skipped\n", peer);
                continue;
            }
            auto kept = g_runs.find({peer, n});
            Run r = kept != g_runs.end() ? kept->second : tbb_run({peer, "-f", ds.ledgerFile, "bal"});
            const double best = g_seconds[{peer, n}] > 0 ? g_seconds[{peer, n}] : r.seconds;
            std::printf("  %s: %.3f s (ours %.1fx faster), peak RSS %.1f MiB, account totals %s\n", peer, best,
                        ours > 0 ? best / ours : 0.0, double(r.maxRssKb) / 1024.0,
                        tbb_parse(r.output) == mine ? "agree" : "DIFFER");
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--scan-only") == 0) return tbb_ours(argv[2]) ? 0 : 1;
    for (long n : tbb_sizes()) {
        benchmark::RegisterBenchmark("BM_TrialBalance", BM_TrialBalance)->Arg(n)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("BM_Ledger", BM_Ledger)->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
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
