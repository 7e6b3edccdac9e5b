// Record IDs issued by four workstations at once: every process asks for new IDs
// through the same counter row as fast as it can, and the time of each ID is kept.
// The figures are the slowest ID and the 99th percentile over all of them, and the
// count of IDs given twice (must be 0).
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "bench_journal_ids.h"
#include "db/access/append_lock.h"
#include "db/access/seek.h"
#include "db/access/tableid.h"
#include "db/access/workareas.h"
#include "platform/tables/cdx_index.h"
#include "platform/tables/dbf.h"
#include "platform/tables/workarea.h"
#include "util/globals.h"
#include "util/paths.h"

namespace {

// One workstation: `count` new IDs on its own row of the header table; each ID's
// time in microseconds and the ID go to `out`.
[[noreturn]] void workstation(const std::string& folder, int row, int count, const std::string& out) {
    useractive_set(row);
    if (!VOOPEN("G_TABLID.DU2", "G_TABLID", {}, folder, true) || !VOOPEN("G_JURNAL.DU2", "G_JURNAL", {}, folder, true))
        _exit(2);
    VOGOTO(static_cast<uint32_t>(row), false);
    if (!CHECKRLOCK(nullptr, false)) _exit(3);
    std::vector<std::pair<double, double>> took;
    took.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        const double id = TABLEID(nullptr, true, 8);
        const auto t1 = std::chrono::steady_clock::now();
        took.push_back({std::chrono::duration<double, std::micro>(t1 - t0).count(), id});
    }
    std::ofstream f(out);
    for (const auto& [us, id] : took) f << us << ' ' << static_cast<long long>(id) << '\n';
    f.close();
    WorkAreas::global().closeAll();
    _exit(0);
}

void BM_TableIdFourWorkstations(benchmark::State& state) {
    const int perProcess = static_cast<int>(state.range(0));
    constexpr int kProcesses = 4;
    std::vector<double> all;
    long long twice = 0, failed = 0;
    for (auto _ : state) {
        QTemporaryDir dir;
        const std::string folder = kvbench::makeJournalIdData(dir, 1000, true);
        {
            // The counter row exists and starts past the rows' IDs.
            useractive_set(9);
            VOOPEN("G_TABLID.DU2", "G_TABLID", {}, folder, true);
            TABLEIDUPDATE(nullptr, 8, 1000);
            WorkAreas::global().closeAll();
        }
        std::vector<pid_t> pids;
        for (int p = 0; p < kProcesses; ++p) {
            const std::string out = dir.path().toStdString() + "/times" + std::to_string(p);
            const pid_t pid = ::fork();
            if (pid == 0) workstation(folder, p + 1, perProcess, out);
            pids.push_back(pid);
        }
        for (pid_t pid : pids) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
        }
        std::set<long long> ids;
        for (int p = 0; p < kProcesses; ++p) {
            std::ifstream in(dir.path().toStdString() + "/times" + std::to_string(p));
            double us = 0;
            long long id = 0;
            while (in >> us >> id) {
                all.push_back(us);
                if (id <= 0 || !ids.insert(id).second) ++twice;
            }
        }
    }
    std::sort(all.begin(), all.end());
    const auto at = [&](double q) { return all.empty() ? 0.0 : all[std::min(all.size() - 1, size_t(q * all.size()))]; };
    state.counters["ids"] = static_cast<double>(all.size());
    state.counters["p50_ms"] = at(0.50) / 1000.0;
    state.counters["p99_ms"] = at(0.99) / 1000.0;
    state.counters["max_ms"] = all.empty() ? 0.0 : all.back() / 1000.0;
    state.counters["over_100ms"] =
        static_cast<double>(std::count_if(all.begin(), all.end(), [](double us) { return us > 100000.0; }));
    state.counters["bad_ids"] = static_cast<double>(twice);
    state.counters["failed_workstations"] = static_cast<double>(failed);
}
BENCHMARK(BM_TableIdFourWorkstations)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
