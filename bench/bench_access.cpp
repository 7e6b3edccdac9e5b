// The access layer on a shared table: issuing a record ID (counter lock,
// commit, uniqueness over every row) and the lock-owner protocol.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "bench_journal_ids.h"
#include "db/access/append_lock.h"
#include "db/access/fieldaccess.h"
#include "db/access/seek.h"
#include "db/access/tableid.h"
#include "db/access/workareas.h"
#include "platform/tables/cdx_index.h"
#include "platform/tables/dbf.h"
#include "platform/tables/workarea.h"
#include "util/globals.h"
#include "util/paths.h"

namespace {

void BM_TableIdIssue(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string folder = kvbench::makeJournalIdData(dir, static_cast<int>(state.range(0)), false);
    useractive_set(1);
    VOOPEN("G_TABLID.DU2", "G_TABLID", {}, folder, true);
    TABLEIDUPDATE(nullptr, 8, static_cast<double>(state.range(0)));
    VOOPEN("G_JURNAL.DU2", "G_JURNAL", {}, folder, true);
    VOGOTO(1, false);
    CHECKRLOCK(nullptr, false);
    for (auto _ : state) benchmark::DoNotOptimize(TABLEID(nullptr, true, 8));
    WorkAreas::global().closeAll();
}
BENCHMARK(BM_TableIdIssue)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// The same with the order over every ID in the table's index: each new ID is looked
// up there (one seek) instead of reading every row.
void BM_TableIdIssueThroughTheOrder(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string folder = kvbench::makeJournalIdData(dir, static_cast<int>(state.range(0)), true);
    useractive_set(1);
    VOOPEN("G_TABLID.DU2", "G_TABLID", {}, folder, true);
    TABLEIDUPDATE(nullptr, 8, static_cast<double>(state.range(0)));
    VOOPEN("G_JURNAL.DU2", "G_JURNAL", {}, folder, true);
    VOGOTO(1, false);
    CHECKRLOCK(nullptr, false);
    for (auto _ : state) benchmark::DoNotOptimize(TABLEID(nullptr, true, 8));
    WorkAreas::global().closeAll();
}
BENCHMARK(BM_TableIdIssueThroughTheOrder)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_LockOwnerProtocol(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string folder = kvbench::makeJournalIdData(dir, 1000, false);
    useractive_set(1);
    VOOPEN("G_JURNAL.DU2", "G_JURNAL", {}, folder, true);
    VOGOTO(500, false);
    for (auto _ : state) {
        CHECKRLOCK(nullptr, false);  // lock, holder written, committed
        VOUNLOCKREC();
    }
    WorkAreas::global().closeAll();
}
BENCHMARK(BM_LockOwnerProtocol)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
