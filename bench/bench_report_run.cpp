// The whole report processing run of a year (the seventeen steps with the report
// writers, as the report processing window runs them) beside `ledger bal` and
// `hledger bal` over the same postings, and the index build of the grown tables.
//
//   ./bench/bench_report_run                     (100,000, 400,000 and 1,000,000 lines)
//   KV_RR_SIZES=100000,400000 ./bench/bench_report_run
//   KV_RR_PLACE=shm|disk (default shm; disk: KV_RR_DISK, default /var/tmp)
//   KV_RR_PEERS=ledger,hledger (default ledger; hledger takes minutes at 1 M lines)
//   KV_RR_INDEX_MEMORY=MiB (the index build's key memory; default the program's)
//   ./bench/bench_report_run --run-once DIR / --fill-notes DIR (one run, or the held
//   notes of its journal copies filled in for every date, on a data set kept by KV_RR_KEEP)
//   ./bench/bench_report_run --make-books DIR LINES (a data set of that many lines made
//   in DIR and kept there, as the start-up benchmark takes it)
//   ./bench/bench_report_run --read-floor DIR [THREADS] (the journal tables only read, each
//   note's end found: the least a copy that carries the notes can cost; by as many threads
//   as the copy takes, the processors allowed up to four, unless THREADS is given)
//   ./bench/bench_report_run --digests DIR (the digests of the last run's data sets, for
//   comparing two programs' runs on the same books)
//   ./bench/bench_report_run --ledger-notes DIR (the notes filled as the general ledger
//   asks for them); KV_RR_PERIOD=month runs December alone instead of the year to December
//   ./bench/bench_report_run --print-once DIR [FILE] / --preview-once DIR FILE (a shipped
//   definition to PDF, or laid out for the preview with its first and last page drawn;
//   KV_RR_DIVISI=n its division, default 1); KV_RR_ONE_ACCOUNT=1 writes every line on one
//   account
//
// A data set per size: the demo data set grown by 1,000 accounts (ten of them cash
// accounts) with an opening row each, and N journal lines of 2024 (4 lines per
// journal, whole rupiah, a fixed seed, every header and line with a note) written
// straight into its tables, then every index of the data set built anew by
// `DBBUILDINDEXES` (timed, in a process of its own for its peak memory). The same
// postings are written as a plain-text journal for the peers.
//
// Timed: the report run in a fresh process on the open data set, the year 2024 up to
// December (the tables already read once, so warm); each run prints its own time and
// peak memory (VmHWM), and the launcher of bench_child.h measures it from outside.
// Checked: every one of the 1,000 accounts' net movement in the run's balance data
// set (GLPERSAL, division rows) against the postings written, and against each peer.
//
// Then the trial balance printed from the run's report folder to PDF through the
// program's own path (the shipped definition "01 LAPORAN NERACA SALDO.rpt",
// `Report::export_pdf`), in a fresh process: its time beyond the run and its peak;
// the same for the general ledger of every account and the journal report, and the
// general ledger as the preview opens it (first and last page drawn).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>
#include <atomic>

#include "app/datafolder.h"
#include "shell/menurights.h"
#include "app/opendataset.h"
#include "shell/scrambler.h"
#include "bench_timing.h"
#include "common/grown_books.h"
#include "db/access/dbcommon.h"
#include "db/access/workareas.h"
#include "db/seed/dbnew.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "ledger/period/journal_copy.h"
#include "ledger/period/report_run.h"
#include "platform/print/report_held.h"
#include "kv_test_paths.h"
#include "platform/print/report_engine.h"
#include "platform/runtime/runtime_settings.h"
#include "platform/settings/registry.h"
#include "platform/tables/cdx_index.h"
#include "platform/tables/dbf.h"
#include "platform/tables/fieldcodec.h"
#include "platform/tables/held_field.h"
#include "reports/report_run_writers.h"
#include "util/datafiles.h"
#include "util/files.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/kvreg.h"
#include "util/msgbox_recorder.h"
#include "util/paths.h"
#include "util/registry.h"

namespace {

using grownbooks::Field;
using grownbooks::kAccounts;

std::string rrb_place() {
    const char* e = std::getenv("KV_RR_PLACE");
    return e && std::string(e) == "disk" ? "disk" : "shm";
}

std::string rrb_base() {
    if (rrb_place() == "shm" && QDir(QStringLiteral("/dev/shm")).exists()) return "/dev/shm";
    const char* d = std::getenv("KV_RR_DISK");
    return d && *d ? d : "/var/tmp";
}

// The program's folders and registry inside `dir` (the same in every process).
std::string rrb_folders(const std::string& dir) {
    winreg::set_store_file(dir + "/Registry.ini");
    APPLICATIONNAMESET("NOLK");
    registry_objects_create();
    users_install_scrambler();
    QDir().mkpath(QString::fromStdString(dir + "/prog"));
    kv::set_program_folder_native(dir + "/prog");
    kv::set_user_folders(dir + "/user", dir + "/cache");
    KVREGWRITESTRING("Setting", "DataRoot", windows_path(dir) + "\\KVDATA");
    QDir().mkpath(QString::fromStdString(dir + "/KVDATA/PT Maju/2024"));
    return windows_path(dir) + "\\KVDATA\\PT Maju\\2024\\";
}

std::string rrb_tables(const std::string& data) { return DBFOLDERFILE(data, "DU2DB"); }

Field rrb_field(const DbfTable& t, const char* name) { return grownbooks::field(t, name); }

struct DataSet {
    std::unique_ptr<QTemporaryDir> dir;
    std::string path, data, ledgerFile;
    long lines = 0;
    std::map<std::string, int64_t> totals;  // account code -> net whole rupiah
    std::map<uint32_t, std::string> codes;  // our accounts
    double indexSeconds = 0;
    long indexPeakKb = 0, indexPeakOwnKb = 0;
};

// KV_RR_ONE_ACCOUNT=1: every line on the first of the 1,000 accounts (one account's
// ledger of all the lines).
bool rrb_one_account() { return std::getenv("KV_RR_ONE_ACCOUNT") != nullptr; }

// `into`: a folder of the caller's that stays (empty: a temporary one).
DataSet rrb_make(long lines, const std::string& into = {}) {
    DataSet ds;
    ds.lines = lines;
    if (into.empty()) {
        ds.dir.reset(new QTemporaryDir(QString::fromStdString(rrb_base() + "/kvrr-XXXXXX")));
        ds.path = ds.dir->path().toStdString();
    } else {
        ds.path = into;
        QDir().mkpath(QString::fromStdString(into));
    }
    if (ds.dir && std::getenv("KV_RR_KEEP")) {  // the folder stays, for running --run-once on it by hand
        ds.dir->setAutoRemove(false);
        std::fprintf(stderr, "data set of %ld lines in %s\n", lines, ds.path.c_str());
    }
    ds.ledgerFile = ds.path + "/books.journal";
    ds.data = rrb_folders(ds.path);
    CREATEDEMODATASET(ds.data);
    WorkAreas::global().closeAll();
    CREATEMARKDATAFOLDER(nullptr, windows_path(ds.path) + "\\KVDATA\\PT Maju\\");
    const std::string tables = rrb_tables(ds.data);
    grownbooks::Books books;
    grownbooks::addAccounts(books, tables);
    std::ofstream journal(ds.ledgerFile);
    grownbooks::addJournals(books, tables, lines, &journal, rrb_one_account());
    journal.close();
    ds.totals = std::move(books.totals);
    ds.codes = std::move(books.codes);
    // Every index of the data set built anew over the grown tables, in a process of
    // its own (the figure of the index build).
    const kvbench::Run r = kvbench::run({"/proc/self/exe", "--build-indexes", ds.path});
    std::istringstream in(r.output);
    in >> ds.indexSeconds >> ds.indexPeakOwnKb;
    ds.indexPeakKb = r.maxRssKb;
    if (!r.ok) ds.indexSeconds = -1;
    return ds;
}

std::map<long, DataSet>& rrb_sets() {
    static std::map<long, DataSet> sets;
    return sets;
}

DataSet& rrb_set(long lines) {
    auto& sets = rrb_sets();
    auto it = sets.find(lines);
    if (it == sets.end()) it = sets.emplace(lines, rrb_make(lines)).first;
    return it->second;
}

// The report folder of the runs.
std::string rrb_report(const std::string& dir) { return windows_path(dir + "/Rep_01") + "\\"; }

// One report run in this process: seconds, or a negative number when it failed.
double rrb_run_once(const std::string& dir) {
    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope use{rec};
    const std::string data = rrb_folders(dir);
    if (!OPENDATASETFOLDER(nullptr, data, false)) return -1;
    grownbooks::takeTheYear();
    REPORTRUN_INSTALLWRITERS();
    // KV_RR_THREADS=n / KV_RR_COPY_MEMORY=MiB: the journal copy's reading threads and
    // the memory of its kept rows (the program's own choice when unset).
    if (const char* e = std::getenv("KV_RR_THREADS")) period::setCopyThreads(std::atoi(e));
    if (const char* e = std::getenv("KV_RR_COPY_MEMORY")) period::setCopyMemory(size_t(std::atol(e)) << 20);
    // KV_RR_TAG_MEMORY=MiB: the memory of each copy's tags' keys.
    if (const char* e = std::getenv("KV_RR_TAG_MEMORY")) period::setCopyTagMemory(size_t(std::atol(e)) << 20);
    // KV_RR_BUILD_THREADS=n: the threads the copies' tags are made on (default: the processors', at most 4).
    if (const char* e = std::getenv("KV_RR_BUILD_THREADS")) CdxIndex::setBuildThreads(std::atoi(e));
    QDir().mkpath(QString::fromStdString(dir + "/Rep_01"));
    period::ReportRun run(0, rrb_report(dir));
    // KV_RR_PERIOD=month: December alone (the copies still hold the year from January).
    const char* periodChoice = std::getenv("KV_RR_PERIOD");
    if (periodChoice && std::strcmp(periodChoice, "month") == 0) {
        run.input.option = period::PeriodOption::OneMonth;
        run.input.month1 = 12;
        run.input.year1 = 2024;
    } else {
        run.input.option = period::PeriodOption::ToMonth;
        run.input.month2 = 12;
        run.input.year2 = 2024;
    }
    run.fillSteps();
    std::string failure;
    run.showError = [&](const std::string& t) { failure = t; };
    const auto t0 = std::chrono::steady_clock::now();
    // KV_RR_STEPS=1: the time at which each step starts, on standard error.
    int shownStep = 0;
    if (std::getenv("KV_RR_STEPS"))
        run.stepChanged = [&](int) {
            if (run.currentStep() == shownStep) return;
            shownStep = run.currentStep();
            std::fprintf(stderr, "step %2d at %.3f s\n", shownStep, kvbench::secondsSince(t0));
        };
    run.run();
    const double s = kvbench::secondsSince(t0);
    WorkAreas::global().closeAll();
    if (!run.LCONTINUEPROCESS) {
        std::fprintf(stderr, "report run failed: %s\n", failure.c_str());
        return -1;
    }
    return s;
}

// Net movement per account code in the run's balance data set (division rows).
std::map<std::string, int64_t> rrb_balances(const DataSet& ds) {
    std::map<std::string, int64_t> m;
    auto t = DbfTable::open(ds.path + "/Rep_01/GLPERSAL.DBF", {OpenMode::Shared, true});
    const Field fA = rrb_field(*t, "PERKIR_ID"), fD = rrb_field(*t, "DIVISI_ID"), fDeb = rrb_field(*t, "TOT_DEB"),
                fKrd = rrb_field(*t, "TOT_KRD");
    std::vector<uint8_t> rec(size_t(t->recordLength()));
    auto dec = [&](Field f) {
        auto v = rt::Decimal::parse(std::string_view(reinterpret_cast<const char*>(rec.data() + f.off), size_t(f.len)));
        return v ? *v : rt::Decimal();
    };
    for (uint32_t r = 1; r <= t->recordCount(); ++r) {
        t->readRecord(r, rec.data());
        if (rec[0] == '*' || dec(fD).sign() < 0) continue;
        auto code = ds.codes.find(uint32_t(dec(fA).to_double()));
        if (code == ds.codes.end()) continue;
        const int64_t net = (dec(fDeb) - dec(fKrd)).units() / rt::Decimal::kScale;
        if (net) m[code->second] += net;
    }
    return m;
}

// "   1,234  A0001" lines of a peer's balance report: account -> amount.
std::map<std::string, int64_t> rrb_parse(const std::string& text, const std::map<std::string, int64_t>& known) {
    std::map<std::string, int64_t> m;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string amount, account;
        if (!(ls >> amount >> account) || !known.count(account)) continue;
        std::string digits;
        for (char c : amount)
            if (c != ',') digits += c;
        m[account] = std::stoll(digits);
    }
    return m;
}

// The trial balance of the run's report folder written to PDF in this process (or,
// with `preview`, laid out as the preview keeps it and its first and last page
// drawn): seconds (negative when it failed) and the page count. KV_RR_DIVISI: the
// report's division (default 1, the division the journals were written in).
std::pair<double, int> rrb_print_once(const std::string& dir, const char* file = "01 LAPORAN NERACA SALDO.rpt",
                                      const char* out = "trial-balance.pdf", bool preview = false) {
    const auto t0 = std::chrono::steady_clock::now();
    try {
        auto r = print::Report::open(std::string(KV_SOURCE_DIR "/resources/DU2Rep/") + file);
        for (int i = 1; i <= r->table_count(); ++i)
            r->set_table_location(i, dir + "/Rep_01/" + r->definition().tables[size_t(i - 1)].name + ".DBF");
        const char* div = std::getenv("KV_RR_DIVISI");
        r->set_parameter_current("Divisi", Value(div ? std::atoi(div) : 1));
        if (preview) {
            const std::shared_ptr<print::ReportLayout> l = r->layout(false, print::ReportLayout::Pages::Kept);
            const int pages = l->page_count();
            const QImage first = l->render_page(0, 96), last = l->render_page(pages - 1, 96);
            if (first.isNull() || last.isNull()) return {-1, pages};
            return {kvbench::secondsSince(t0), pages};
        }
        const std::string pdf = dir + "/Rep_01/" + out;
        r->export_pdf(pdf, false);
        const double s = kvbench::secondsSince(t0);
        // the pages counted in blocks of the file (a 1 M-line ledger's PDF is 200 MB)
        int pages = 0;
        const std::string mark = "/Type /Page ";
        std::ifstream in(pdf, std::ios::binary);
        std::string block, carry;
        block.resize(size_t(1) << 20);
        while (in) {
            in.read(block.data(), std::streamsize(block.size()));
            const std::string part = carry + block.substr(0, size_t(in.gcount()));
            for (size_t k = part.find(mark); k != std::string::npos; k = part.find(mark, k + 1)) ++pages;
            carry = part.size() >= mark.size() ? part.substr(part.size() - mark.size() + 1) : part;
        }
        return {s, pages};
    } catch (const std::exception& e) {
        std::fprintf(stderr, "report not printed: %s\n", e.what());
        return {-1, 0};
    }
}

struct Figures {
    kvbench::BestWorst run, print;
    long peakKb = 0, ownPeakKb = 0;
    long printPeakKb = 0, printOwnPeakKb = 0;
    int printPages = 0;
    std::map<std::string, kvbench::Run> peers;
};
std::map<long, Figures> g_figures;

void BM_ReportRun(benchmark::State& state) {
    DataSet& ds = rrb_set(state.range(0));
    if (ds.indexSeconds < 0) {
        state.SkipWithError("index build failed");
        for (auto _ : state) {
        }
        return;
    }
    (void)kvbench::run({"/proc/self/exe", "--run-once", ds.path}, false);  // warm
    Figures& f = g_figures[state.range(0)];
    for (auto _ : state) {
        const kvbench::Run r = kvbench::run({"/proc/self/exe", "--run-once", ds.path});
        double s = -1;
        long own = 0;
        std::istringstream in(r.output);
        in >> s >> own;
        if (!r.ok || s < 0) state.SkipWithError("report run failed");
        state.SetIterationTime(s > 0 ? s : r.seconds);
        f.run.add(s);
        f.peakKb = std::max(f.peakKb, r.maxRssKb);
        f.ownPeakKb = std::max(f.ownPeakKb, own);
    }
    state.counters["lines"] = double(ds.lines);
}

// The trial balance to PDF from the report folder the runs above left (fresh process).
void BM_TrialBalancePdf(benchmark::State& state) {
    DataSet& ds = rrb_set(state.range(0));
    if (!QFileInfo::exists(QString::fromStdString(ds.path + "/Rep_01/GLPERSAL.DBF"))) {
        state.SkipWithError("no report run before");
        for (auto _ : state) {
        }
        return;
    }
    Figures& f = g_figures[state.range(0)];
    for (auto _ : state) {
        const kvbench::Run r = kvbench::run({"/proc/self/exe", "--print-once", ds.path});
        double s = -1;
        long own = 0;
        int pages = 0;
        std::istringstream in(r.output);
        in >> s >> own >> pages;
        if (!r.ok || s < 0) state.SkipWithError("printing failed");
        state.SetIterationTime(s > 0 ? s : r.seconds);
        f.print.add(s);
        f.printPeakKb = std::max(f.printPeakKb, r.maxRssKb);
        f.printOwnPeakKb = std::max(f.printOwnPeakKb, own);
        f.printPages = pages;
        state.counters["pages"] = pages;
    }
}

// A shipped definition printed to PDF (or previewed: laid out as the preview keeps
// it, its first and last page drawn) from the report folder the runs above left, in
// a fresh process each time.
struct ShippedFigures {
    kvbench::BestWorst secs;
    long peakKb = 0, ownPeakKb = 0;
    int pages = 0;
};
std::map<std::string, std::map<long, ShippedFigures>> g_shipped;

void BM_ShippedPrint(benchmark::State& state, const std::string& file, bool preview) {
    DataSet& ds = rrb_set(state.range(0));
    if (!QFileInfo::exists(QString::fromStdString(ds.path + "/Rep_01/GLJURNEX.DBF"))) {
        state.SkipWithError("no report run before");
        for (auto _ : state) {
        }
        return;
    }
    ShippedFigures& f = g_shipped[(preview ? "preview " : "") + file][state.range(0)];
    for (auto _ : state) {
        const kvbench::Run r = preview ? kvbench::run({"/proc/self/exe", "--preview-once", ds.path, file})
                                       : kvbench::run({"/proc/self/exe", "--print-once", ds.path, file});
        double s = -1;
        long own = 0;
        int pages = 0;
        std::istringstream in(r.output);
        in >> s >> own >> pages;
        if (!r.ok || s < 0) state.SkipWithError("printing failed");
        state.SetIterationTime(s > 0 ? s : r.seconds);
        f.secs.add(s);
        f.peakKb = std::max(f.peakKb, r.maxRssKb);
        f.ownPeakKb = std::max(f.ownPeakKb, own);
        f.pages = pages;
        state.counters["pages"] = pages;
    }
}

const char* const kLedgerRpt = "01 LAPORAN BUKU BESAR.rpt";
const char* const kJournalRpt = "01 LAPORAN JURNAL.rpt";

std::vector<std::string> rrb_peers() {
    std::vector<std::string> out;
    for (const std::string& p : kvbench::namesFromEnv("KV_RR_PEERS").value_or(std::vector<std::string>{"ledger"}))
        if (p == "ledger" || p == "hledger") out.push_back(p);
    return out;
}

void BM_Peer(benchmark::State& state, const std::string& program) {
    if (kvbench::skipWhenMissing(state, program)) return;
    DataSet& ds = rrb_set(state.range(0));
    for (auto _ : state) {
        kvbench::Run r = kvbench::run({program, "-f", ds.ledgerFile, "bal"});
        if (!r.ok) state.SkipWithError("the peer failed");
        state.SetIterationTime(r.seconds);
        g_figures[state.range(0)].peers[program] = r;
    }
}

std::vector<long> rrb_sizes() { return kvbench::sizesFromEnv("KV_RR_SIZES", {100000, 400000, 1000000}); }

void rrb_summary() {
    std::printf("\nplace %s (%s), load average %.1f\n", rrb_place().c_str(), rrb_base().c_str(), kvbench::load1());
    for (long n : rrb_sizes()) {
        DataSet& ds = rrb_set(n);
        Figures& f = g_figures[n];
        std::printf("\n%ld lines:\n", n);
        std::printf("  index build (DBBUILDINDEXES, every table): %.3f s, peak %.1f MiB (own VmHWM %.1f MiB)\n",
                    ds.indexSeconds, double(ds.indexPeakKb) / 1024.0, double(ds.indexPeakOwnKb) / 1024.0);
        std::printf("  report run: best %.3f s, worst %.3f s, peak %.1f MiB (own VmHWM %.1f MiB)\n", f.run.best, f.run.worst,
                    double(f.peakKb) / 1024.0, double(f.ownPeakKb) / 1024.0);
        if (f.printPages > 0)
            std::printf("  trial balance to PDF (%d pages): best %.3f s, worst %.3f s, peak %.1f MiB (own VmHWM %.1f MiB)\n",
                        f.printPages, f.print.best, f.print.worst, double(f.printPeakKb) / 1024.0,
                        double(f.printOwnPeakKb) / 1024.0);
        for (const auto& [what, sizes] : g_shipped) {
            const auto it = sizes.find(n);
            if (it == sizes.end() || it->second.pages == 0) continue;
            const ShippedFigures& sf = it->second;
            std::printf("  %s (%d pages): best %.3f s, worst %.3f s, peak %.1f MiB (own VmHWM %.1f MiB)\n", what.c_str(),
                        sf.pages, sf.secs.best, sf.secs.worst, double(sf.peakKb) / 1024.0, double(sf.ownPeakKb) / 1024.0);
        }
        std::map<std::string, int64_t> written;
        for (const auto& [a, v] : ds.totals)
            if (v) written[a] = v;
        const auto mine = rrb_balances(ds);
        std::printf("  balances of the run %s the postings written (%zu of %zu accounts with a movement)\n",
                    mine == written ? "agree with" : "DIFFER FROM", mine.size(), written.size());
        for (const auto& [peer, r] : f.peers)
            std::printf("  %s bal: %.3f s (the run %.1fx faster), peak %.1f MiB, balances %s\n", peer.c_str(), r.seconds,
                        f.run.best > 0 ? r.seconds / f.run.best : 0.0, double(r.maxRssKb) / 1024.0,
                        rrb_parse(r.output, written) == mine ? "agree" : "DIFFER");
    }
}


// The least a journal copy can cost on these books: the header and line tables read
// in 4 MiB pieces by one thread, and in each row the end of the note found, with
// nothing else done (seconds, bytes read). Any copy that carries every note reads as
// much.
std::pair<double, uint64_t> rrb_read_floor(const std::string& dir, unsigned threads) {
    const std::string tables = rrb_tables(rrb_folders(dir));
    const auto t0 = std::chrono::steady_clock::now();
    std::atomic<uint64_t> bytes{0}, kept{0};
    for (const char* name : {"G_JURNAL.DU2", "G_JURNEX.DU2"}) {
        const std::string path = DBNATIVEFILE(tables, name);
        const int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0) return {-1, 0};
        unsigned char head[32];
        if (::pread(fd, head, 32, 0) != 32) return {-1, 0};
        const uint32_t count = uint32_t(head[4] | head[5] << 8 | head[6] << 16 | uint32_t(head[7]) << 24);
        const size_t headLen = size_t(head[8] | head[9] << 8), recLen = size_t(head[10] | head[11] << 8);
        // The note's place in a row, from the field descriptors.
        std::vector<unsigned char> desc(headLen);
        if (::pread(fd, desc.data(), headLen, 0) != ssize_t(headLen)) return {-1, 0};
        size_t at = 1, noteAt = 0, noteLen = 0;
        for (size_t d = 32; d + 32 <= headLen && desc[d] != 0x0D; d += 32) {
            const size_t len = desc[d + 16] | (desc[d + 17] << 8 & (desc[d + 11] == 'C' ? 0xFF00 : 0));
            if (std::strncmp(reinterpret_cast<const char*>(&desc[d]), "CATATAN", 11) == 0) noteAt = at, noteLen = len;
            at += len;
        }
        // Pieces of about 4 MiB, each thread taking the next as it comes free (as the copy does).
        const size_t piece = (size_t(4) << 20) / recLen * recLen;
        const uint64_t end = uint64_t(headLen) + uint64_t(count) * recLen;
        std::atomic<uint64_t> next{headLen};
        auto read = [&] {
            std::vector<unsigned char> buf(piece);
            uint64_t mine = 0, read = 0;
            for (;;) {
                const uint64_t off = next.fetch_add(piece);
                if (off >= end) break;
                const size_t want = size_t(std::min<uint64_t>(piece, end - off));
                if (::pread(fd, buf.data(), want, off_t(off)) != ssize_t(want)) break;
                for (size_t r = 0; r + recLen <= want; r += recLen)
                    mine += heldfield::trimmedLength(reinterpret_cast<const char*>(&buf[r + noteAt]), noteLen);
                read += want;
            }
            kept += mine;
            bytes += read;
        };
        std::vector<std::thread> helpers;
        for (unsigned t = 1; t < threads; ++t) helpers.emplace_back(read);
        read();
        for (std::thread& h : helpers) h.join();
        ::close(fd);
    }
    benchmark::DoNotOptimize(kept.load());
    return {kvbench::secondsSince(t0), bytes.load()};
}
}  // namespace

int main(int argc, char** argv) {
    if (const int rc = kvbench::launchMain(argc, argv); rc >= 0) return rc;
    if (argc == 3 && std::strcmp(argv[1], "--run-once") == 0) {
        const double s = rrb_run_once(argv[2]);
        std::printf("%.6f %ld\n", s, kvbench::selfPeakKb());
        return s < 0 ? 1 : 0;
    }
    // --print-once DIR [FILE]: the trial balance (or the report definition FILE) of the
    // last run to PDF in the run's folder.
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--print-once") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        rt::apply_shell_defaults();
        const auto [s, pages] =
            argc == 4 ? rrb_print_once(argv[2], argv[3], "report.pdf") : rrb_print_once(argv[2]);
        std::printf("%.6f %ld %d\n", s, kvbench::selfPeakKb(), pages);
        return s < 0 ? 1 : 0;
    }
    // --preview-once DIR FILE: the report definition FILE laid out as the preview keeps
    // it, its first and last page drawn.
    if (argc == 4 && std::strcmp(argv[1], "--preview-once") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        rt::apply_shell_defaults();
        const auto [s, pages] = rrb_print_once(argv[2], argv[3], "", true);
        std::printf("%.6f %ld %d\n", s, kvbench::selfPeakKb(), pages);
        return s < 0 ? 1 : 0;
    }
    // --fill-notes DIR: the held notes of the last run's journal copies filled in for
    // every date, as the first report of the year that prints notes does (seconds).
    if (argc == 3 && std::strcmp(argv[1], "--fill-notes") == 0) {
        const std::string rep = std::string(argv[2]) + "/Rep_01/";
        const auto t0 = std::chrono::steady_clock::now();
        heldfield::fill(rep + "GLJURNAL.DBF", heldfield::kAllFrom, heldfield::kAllTo);
        heldfield::fill(rep + "GLJURNEX.DBF", heldfield::kAllFrom, heldfield::kAllTo);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("%.6f %ld\n", s, kvbench::selfPeakKb());
        return 0;
    }
    // --ledger-notes DIR: the held notes of the last run's journal copies filled in as
    // the general ledger ("01 LAPORAN BUKU BESAR.rpt") asks when it is chosen (seconds).
    if (argc == 3 && std::strcmp(argv[1], "--ledger-notes") == 0) {
        const std::string rep = std::string(argv[2]) + "/Rep_01";
        const auto t0 = std::chrono::steady_clock::now();
        try {
            auto r = print::Report::open(KV_SOURCE_DIR "/resources/DU2Rep/01 LAPORAN BUKU BESAR.rpt");
            print::ReportSource source;
            source.def = r->definition();
            source.folder = rep;
            print::complete_held_fields(source);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "notes not filled: %s\n", e.what());
            return 1;
        }
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        const auto info = heldfield::read(rep + "/GLJURNEX.DBF");
        std::printf("%.6f %ld %d %d\n", s, kvbench::selfPeakKb(), info ? info->filledFrom : 0, info ? info->filledTo : 0);
        return 0;
    }
    // --read-floor DIR: the books' journal tables read as the least copy must read them.
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--read-floor") == 0) {
        const unsigned threads = argc == 4 ? unsigned(std::max(1, std::atoi(argv[3]))) : DbfTable::scanThreads();
        const auto [s, bytes] = rrb_read_floor(argv[2], threads);
        std::printf("%.6f %llu\n", s, static_cast<unsigned long long>(bytes));
        return s < 0 ? 1 : 0;
    }
    // --make-books DIR LINES: the data set of that many lines made in DIR, which stays
    // (the other benchmarks that time the program on such books make theirs so).
    if (argc == 4 && std::strcmp(argv[1], "--make-books") == 0) {
        const DataSet ds = rrb_make(std::atol(argv[3]), argv[2]);
        std::printf("%.6f %ld\n", ds.indexSeconds, ds.indexPeakKb);
        return ds.indexSeconds < 0 ? 1 : 0;
    }
    // --digests DIR: the digest of every data set, index and held notes' file the last
    // run left in its folder, without the bytes that change from run to run (for the
    // data sets of two programs compared on the same books).
    if (argc == 3 && std::strcmp(argv[1], "--digests") == 0) {
        for (const auto& [file, digest] : grownbooks::reportDigests(QString::fromStdString(std::string(argv[2]) + "/Rep_01")))
            std::printf("%s  %s\n", digest.c_str(), file.c_str());
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--build-indexes") == 0) {
        const std::string data = rrb_folders(argv[2]);
        // KV_RR_INDEX_MEMORY=MiB: the memory the build gives the keys (a size above
        // the keys' own sorts all in memory, as builds did before the sorted runs).
        if (const char* e = std::getenv("KV_RR_INDEX_MEMORY")) CdxIndex::setBuildMemory(size_t(std::atol(e)) << 20);
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = DBBUILDINDEXES(rrb_tables(data), 1);
        const double s = kvbench::secondsSince(t0);
        std::printf("%.6f %ld\n", s, kvbench::selfPeakKb());
        return ok ? 0 : 1;
    }
    for (long n : rrb_sizes()) {
        benchmark::RegisterBenchmark("BM_ReportRun", BM_ReportRun)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();
        benchmark::RegisterBenchmark("BM_TrialBalancePdf", BM_TrialBalancePdf)->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();
        benchmark::RegisterBenchmark("BM_LedgerPdf", [](benchmark::State& s) { BM_ShippedPrint(s, kLedgerRpt, false); })
            ->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();
        benchmark::RegisterBenchmark("BM_JournalPdf", [](benchmark::State& s) { BM_ShippedPrint(s, kJournalRpt, false); })
            ->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();
        benchmark::RegisterBenchmark("BM_LedgerPreview", [](benchmark::State& s) { BM_ShippedPrint(s, kLedgerRpt, true); })
            ->Arg(n)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();
        for (const std::string& p : rrb_peers())
            benchmark::RegisterBenchmark(("BM_" + p + "_bal").c_str(), [p](benchmark::State& s) { BM_Peer(s, p); })
                ->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    rrb_summary();
    benchmark::Shutdown();
    rrb_sets().clear();
    return 0;
}
