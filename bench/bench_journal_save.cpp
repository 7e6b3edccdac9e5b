// Journal saves on the demo data set: a journal of ten lines stored through the
// whole save (checks, journal lock, redo record, flushed commits), by one process
// and by four processes on one data set. Every figure is by the wall clock, the
// save's flushes included; each runs with the data set on a disk-backed folder
// (KV_SAVE_DISK, default /var/tmp) and on /dev/shm (where a flush costs nothing, so
// the difference is the flushes). And the save's wait with another workstation reading
// the books (the ledger, a reader that keeps its hold, the trial balance).
// KV_SAVE_BOOKS=DIR runs them all on large books made by `bench_report_run
// --make-books DIR LINES` instead of the demo data set.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/datafolder.h"
#include "app/opendataset.h"
#include "db/access/journal_readhold.h"
#include "db/access/workareas.h"
#include "db/seed/dbnew.h"
#include "ledger/journal/basjurnalrincian.h"
#include "ledger/journal/journal_save.h"
#include "ledger/ledger/ledger_compute.h"
#include "ledger/period/trial_balance.h"
#include "platform/settings/registry.h"
#include "shell/journal_readers.h"
#include "shell/scrambler.h"
#include "util/files.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/kvreg.h"
#include "util/msgbox_recorder.h"
#include "util/paths.h"
#include "util/presence.h"
#include "util/registry.h"

namespace {

class Base2 : public journal::CurrencyFacts {
public:
    bool multiply(uint16_t) const override { return true; }
    int decimals(uint16_t) const override { return 2; }
    rt::Decimal monthly_rate(uint16_t) const override { return rt::Decimal(1); }
    std::string code(uint16_t) const override { return "IDR"; }
};

std::string base_of(int place) {
    if (place == 1 && QDir(QStringLiteral("/dev/shm")).exists()) return "/dev/shm";
    const char* d = std::getenv("KV_SAVE_DISK");
    return d && *d ? d : "/var/tmp";
}

struct DataSet {
    QTemporaryDir dir;
    std::string data;
    std::vector<double> accounts;
    // place: 0 a disk-backed folder, 1 /dev/shm. KV_SAVE_BOOKS=DIR: the books kept in DIR
    // instead (made by `bench_report_run --make-books DIR LINES`; the saves stay in them).
    explicit DataSet(int place) : dir(QString::fromStdString(base_of(place) + "/kvsave-XXXXXX")) {
        if (const char* books = std::getenv("KV_SAVE_BOOKS"); books && *books) {
            const std::string b = books;
            winreg::set_store_file(b + "/Registry.ini");
            APPLICATIONNAMESET("NOLK");
            registry_objects_create();
            users_install_scrambler();
            kv::set_program_folder_native(b + "/prog");
            kv::set_user_folders(b + "/user", b + "/cache");
            data = windows_path(b) + "\\KVDATA\\PT Maju\\2024\\";
            return;
        }
        winreg::set_store_file(dir.filePath("Registry.ini").toStdString());
        APPLICATIONNAMESET("NOLK");
        registry_objects_create();
        users_install_scrambler();
        QDir().mkpath(dir.filePath("prog"));
        kv::set_program_folder_native(dir.filePath("prog").toStdString());
        kv::set_user_folders(dir.filePath("user").toStdString(), dir.filePath("cache").toStdString());
        KVREGWRITESTRING("Setting", "DataRoot", windows_path(dir.path().toStdString()) + "\\KVDATA");
        const std::string company = windows_path(dir.path().toStdString()) + "\\KVDATA\\PT Maju\\";
        data = company + "2024\\";
        QDir().mkpath(dir.filePath("KVDATA/PT Maju/2024"));
        CREATEDEMODATASET(data);
        WorkAreas::global().closeAll();
        CREATEMARKDATAFOLDER(nullptr, company);
    }
    bool open() {
        if (!OPENDATASETFOLDER(nullptr, data, false)) return false;
        accounts.clear();
        WorkArea& p = *WorkAreas::global().find("G_PERKIR");
        for (uint32_t r = 1; r <= p.lastRec() && accounts.size() < 10; ++r) {
            p.goTo(r);
            if (!p.deleted() && !p.getLogical(p.fieldPos("HEADER")) && !p.getLogical(p.fieldPos("SUBLED")) &&
                p.getNumber(p.fieldPos("MAUANG_ID")) == 1)
                accounts.push_back(p.getNumber(p.fieldPos("ID")));
        }
        return accounts.size() == 10;
    }
};

using S = journal::JournalLineServer;

// Four characters of this process's own, so that journals saved into books kept from
// an earlier run are numbered apart (a number holds ten characters).
std::string run_tag() {
    static const char* d = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string t;
    for (unsigned v = unsigned(::getpid()), i = 0; i < 4; ++i, v /= 36) t += d[v % 36];
    return t;
}

// Saves `count` journals of ten lines numbered from `prefix`; answers how many were
// stored (and shown). `took`: each save's wall time (ms); `later`: saves stored but not
// shown yet; `pauseMs`: a pause before each save after the first (a user typing the next).
// KV_SAVE_PHASES=MS: each save that took longer than MS ms is printed to stderr with the
// time to each of its steps (the journal lock and the checks, the first record, the
// header and lines appended, the complete record flushed, the lines' and header's
// changes carried out and flushed), so a long wait shows where it was spent.
double slow_save_ms() {
    static const double ms = [] {
        const char* v = std::getenv("KV_SAVE_PHASES");
        return v && *v ? std::atof(v) : 0.0;
    }();
    return ms;
}

const char* step_name(JOURNALSAVESTEP s) {
    switch (s) {
        case JOURNALSAVESTEP::REDO_STARTED: return "locked+record";
        case JOURNALSAVESTEP::HEADER_PREPARED: return "header";
        case JOURNALSAVESTEP::LINES_PREPARED: return "lines";
        case JOURNALSAVESTEP::COMMITTED: return "committed";
        case JOURNALSAVESTEP::HEADER_APPLIED: return "header-applied";
        case JOURNALSAVESTEP::LINES_APPLIED: return "lines-applied";
        case JOURNALSAVESTEP::LINE_REMOVED: return "line-removed";
        case JOURNALSAVESTEP::APPLIED: return "applied";
    }
    return "?";
}

int save_journals(DataSet& ds, const std::string& prefix, int count, std::vector<double>* took = nullptr,
                  int* later = nullptr, int pauseMs = 0) {
    Base2 cur;
    JOURNALSAVER saver("G_JURNAL", "G_JURNEX", cur);
    std::chrono::steady_clock::time_point began;
    std::vector<std::pair<JOURNALSAVESTEP, double>> steps;
    if (slow_save_ms() > 0)
        saver.stepHook = [&](JOURNALSAVESTEP s) {
            steps.emplace_back(s, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
        };
    BASJURNALRINCIAN b;
    int stored = 0;
    for (int i = 0; i < count; ++i) {
        b.ZAP();
        for (int k = 0; k < 10; ++k) {
            b.APPEND();
            b.put(S::PERKIR_ID, rt::Decimal::from_double(ds.accounts[static_cast<size_t>(k)]));
            b.put(S::MAUANG_ID, rt::Decimal(1));
            b.put(k < 5 ? S::DEBET : S::KREDIT, rt::Decimal(100 + k % 5));
            b.put(k < 5 ? S::DEBET_3 : S::KREDIT_3, rt::Decimal(100 + k % 5));
        }
        JOURNALDRAFT d;
        d.no = prefix + std::to_string(i);
        d.tanggal = Date::fromYmd(2024, 3, 1 + i % 28);
        d.catatan = "Benchmark";
        d.divisi = 1;
        if (pauseMs > 0 && i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        steps.clear();
        began = std::chrono::steady_clock::now();
        const JOURNALSAVERESULT r = saver.SAVE(nullptr, d, b);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
        if (took) took->push_back(ms);
        if (slow_save_ms() > 0 && ms > slow_save_ms()) {
            std::string line = "slow save " + std::to_string(ms) + " ms:";
            for (const auto& [s, at] : steps) line += std::string(" ") + step_name(s) + "@" + std::to_string(at);
            fprintf(stderr, "%s\n", line.c_str());
        }
        if (later && r == JOURNALSAVERESULT::STOREDLATER) ++*later;
        stored += r == JOURNALSAVERESULT::SAVED;
    }
    return stored;
}

void BM_JournalSave10Lines(benchmark::State& state) {
    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope use{rec};
    DataSet ds(int(state.range(0)));
    if (!ds.open()) {
        state.SkipWithError("data set");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        if (save_journals(ds, "B" + run_tag() + std::to_string(n++) + "-", 1) != 1) state.SkipWithError("save refused");
    }
    state.SetItemsProcessed(state.iterations());
    WorkAreas::global().closeAll();
}
// Arg 0: disk-backed folder, 1: /dev/shm. Items per second are saves per wall second.
BENCHMARK(BM_JournalSave10Lines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(200)->UseRealTime();

// Four processes (workstations), each saving 25 journals (KV_SAVE_EACH) on the same
// data set; the figure is the wall time of all of them from the moment all four have
// the data set open.
void BM_JournalSave10LinesFourProcesses(benchmark::State& state) {
    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope use{rec};
    DataSet ds(int(state.range(0)));
    // KV_SAVE_EACH: journals per process (25 unless set), for a longer, steadier run.
    const char* each = std::getenv("KV_SAVE_EACH");
    const int kEach = each && std::atoi(each) > 0 ? std::atoi(each) : 25;
    for (auto _ : state) {
        // Each process opens the data set first and then waits for the start, so the
        // time is that of the saves alone.
        int ready[2], go[2];
        if (::pipe(ready) != 0 || ::pipe(go) != 0) {
            state.SkipWithError("pipe");
            break;
        }
        std::vector<pid_t> pids;
        for (int p = 0; p < 4; ++p) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(ready[0]);
                ::close(go[1]);
                const bool opened = ds.open();
                char c = opened ? 1 : 0;
                (void)!::write(ready[1], &c, 1);
                (void)!::read(go[0], &c, 1);  // the start: the parent closes its end
                if (!opened) _exit(1);
                const int stored = save_journals(ds, "P" + run_tag() + std::to_string(p) + "-", kEach);
                if (stored != kEach && !rec.boxes.empty()) fprintf(stderr, "%s\n", rec.boxes.back().text.c_str());
                _exit(stored == kEach ? 0 : 2);
            }
            pids.push_back(pid);
        }
        ::close(ready[1]);
        ::close(go[0]);
        for (int p = 0; p < 4; ++p) {
            char c = 0;
            if (::read(ready[0], &c, 1) != 1) break;
        }
        ::close(ready[0]);
        const auto start = std::chrono::steady_clock::now();
        ::close(go[1]);
        std::string failed;
        for (pid_t pid : pids) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                failed += " " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        }
        if (!failed.empty()) state.SkipWithError(("a process failed:" + failed).c_str());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetItemsProcessed(state.iterations() * 4 * kEach);
}
BENCHMARK(BM_JournalSave10LinesFourProcesses)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The disk's flush latency beside the saves: 4 KiB written over the start of a
// file and flushed (fdatasync), as a save's flushes are. A save's wall time is
// about its CPU time (the /dev/shm figure) plus its flushes times this.
void BM_SyncedWrite4K(benchmark::State& state) {
    QTemporaryDir dir(QString::fromStdString(base_of(int(state.range(0))) + "/kvsync-XXXXXX"));
    const std::string path = dir.filePath("SYNC.TMP").toStdString();
    const int fd = ::open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0) {
        state.SkipWithError("open");
        return;
    }
    std::vector<char> page(4096, 'x');
    if (::pwrite(fd, page.data(), page.size(), 0) != ssize_t(page.size()) || ::fsync(fd) != 0) {
        state.SkipWithError("write");
        ::close(fd);
        return;
    }
    for (auto _ : state) {
        ++page[0];
        if (::pwrite(fd, page.data(), page.size(), 0) != ssize_t(page.size()) || ::fdatasync(fd) != 0)
            state.SkipWithError("write");
    }
    ::close(fd);
    state.SetItemsProcessed(state.iterations());
}
// Arg 0: disk-backed folder, 1: /dev/shm. Items per second are flushes per wall second.
BENCHMARK(BM_SyncedWrite4K)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(200)->UseRealTime();

// Saves while another workstation reads the books in a loop: the save's wall time from
// its start to the journal in sight (or to its "stored, shows later" message). Arg 0:
// the ledger of the first account over the 300 journals saved first (the program's
// LEDGERCOMPUTE, made long by a progress report after every line that takes 5 ms, as a
// slow share and the window's events make it: 1.5 s a run); 1: a reader that keeps its hold for 2 s a run (as the ledger did before it
// let its hold go around its progress reports, and as a ledger without them does);
// 2: the trial balance (which new journals do not wait for). /dev/shm, 200 saves of ten
// lines, 50 ms apart (so that each comes at another point of the reader's run); the
// time reported is all of it, pauses included; the counters are the saves' p50, p90,
// p99 and longest, and the first save's time with the longest of the others.
void BM_JournalSaveWithReaderRunning(benchmark::State& state) {
    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope use{rec};
    DataSet ds(1);
    const int mode = int(state.range(0));
    // KV_SAVE_READER_SAVES: the saves timed (200 unless set: a p99 of its own).
    const char* n = std::getenv("KV_SAVE_READER_SAVES");
    const int kSaves = n && std::atoi(n) > 0 ? std::atoi(n) : 200;
    if (!ds.open() || save_journals(ds, "K" + std::to_string(mode) + run_tag(), 300) != 300) {
        state.SkipWithError("data set");
        return;
    }
    const double account = ds.accounts[0];
    WorkAreas::global().closeAll();
    for (auto _ : state) {
        int ready[2], stop[2];
        if (::pipe(ready) != 0 || ::pipe(stop) != 0) {
            state.SkipWithError("pipe");
            break;
        }
        const pid_t reader = ::fork();
        if (reader == 0) {
            ::close(ready[0]);
            ::close(stop[1]);
            ::fcntl(stop[0], F_SETFL, O_NONBLOCK);
            const bool opened = ds.open();
            char c = opened ? 1 : 0;
            (void)!::write(ready[1], &c, 1);
            if (!opened) _exit(1);
            auto stopped = [&] {
                char b;
                return ::read(stop[0], &b, 1) == 0;  // the parent closed its end
            };
            WorkArea* h = WorkAreas::global().find("G_JURNAL");
            WorkArea* l = WorkAreas::global().find("G_JURNEX");
            LEDGERCURSORS cursors;  // kept from run to run, as the ledger's window keeps them
            while (!stopped()) {
                if (mode == 0) {
                    LEDGERQUERY q;
                    q.from = Date::fromYmd(2024, 3, 1);
                    q.to = Date::fromYmd(2024, 3, 31);
                    q.account = static_cast<uint32_t>(account);
                    LEDGERCOMPUTE(q, [](uint64_t) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                        return true;
                    }, 0, &cursors);
                } else if (mode == 1) {
                    JOURNALREADHOLD hold;
                    hold.TAKE(JOURNALREADKIND::ANY, JOURNALHOLDFOLDER(h->table()), 60000,
                              static_cast<int>(JOURNALREADER::LEDGER));
                    for (int k = 0; k < 200 && !stopped(); ++k) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                } else {
                    period::TrialBalance tb(Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 3, 1),
                                            Date::fromYmd(2024, 12, 31), 2);
                    period::scanJournals(tb, h->table(), l->table());
                }
            }
            _exit(0);
        }
        ::close(ready[1]);
        ::close(stop[0]);
        char c = 0;
        const bool readerOpened = ::read(ready[0], &c, 1) == 1 && c == 1;
        ::close(ready[0]);
        std::vector<double> took;
        int later = 0, stored = 0;
        if (readerOpened && ds.open()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the reader under way
            const auto start = std::chrono::steady_clock::now();
            stored = save_journals(ds, "R" + std::to_string(mode) + run_tag(), kSaves,
                                   &took, &later, 50);
            state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        ::close(stop[1]);
        int status = 0;
        ::waitpid(reader, &status, 0);
        WorkAreas::global().closeAll();
        if (took.empty()) {
            state.SkipWithError("no save ran");
            break;
        }
        // The first save after the data set is opened also checks the key count of the
        // number's tag (once an opening): its time is shown apart, with the longest of the rest.
        const double first = took.front();
        const double restMax = took.size() > 1 ? *std::max_element(took.begin() + 1, took.end()) : first;
        std::sort(took.begin(), took.end());
        const auto at = [&](double share) { return took[std::min(took.size() - 1, size_t(share * double(took.size())))]; };
        state.counters["p50_ms"] = at(0.50);
        state.counters["p90_ms"] = at(0.90);
        state.counters["p99_ms"] = at(0.99);
        state.counters["max_ms"] = took.back();
        state.counters["first_ms"] = first;
        state.counters["max_after_first_ms"] = restMax;
        state.counters["saved"] = stored;
        state.counters["stored_later"] = later;
    }
}
BENCHMARK(BM_JournalSaveWithReaderRunning)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// What a reader of the books pays to keep deletions and corrections out while it
// reads (the trial balance, the report run's journal copy, the journal list and the
// cash flow take it once a run): a reader's hold taken and let go.
void BM_JournalReaderHold(benchmark::State& state) {
    QTemporaryDir dir(QString::fromStdString(base_of(int(state.range(0))) + "/kvhold-XXXXXX"));
    const std::string folder = dir.path().toStdString();
    for (auto _ : state) {
        JOURNALREADHOLD hold;
        if (!hold.TAKE(JOURNALREADKIND::ORDERED, folder, 0)) state.SkipWithError("hold refused");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_JournalReaderHold)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(2000)->UseRealTime();

}  // namespace

// The sign of life's cost to saves: ten-line journal saves on the disk-backed folder
// with the workstation's presence renewed by no thread (0), by its thread at the
// program's beat (1: every 2 s), and at a hundred times that rate (2: every 20 ms, each
// beat also looking at the presence files), so that a cost would show.
void BM_JournalSaveSignOfLife(benchmark::State& state) {
    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope use{rec};
    presence::set_beat_thread(state.range(0) > 0);
    presence::set_timing(state.range(0) == 2 ? 20 : presence::kBeatMs, presence::kWindowMs);
    DataSet ds(0);
    if (!ds.open() || (state.range(0) > 0 && !presence::writable())) {
        state.SkipWithError("data set");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        if (save_journals(ds, "L" + run_tag() + std::to_string(n++) + "-", 1) != 1) state.SkipWithError("save refused");
    }
    state.SetItemsProcessed(state.iterations());
    WorkAreas::global().closeAll();
    presence::leave();
    presence::set_beat_thread(false);
    presence::set_timing(presence::kBeatMs, presence::kWindowMs);
}
BENCHMARK(BM_JournalSaveSignOfLife)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(300)->UseRealTime();

BENCHMARK_MAIN();
