// The access layer on a shared table: issuing a record ID (counter lock,
// commit, uniqueness over every row) and the lock-owner protocol.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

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

// A journal header table of `rows` rows (about 200 bytes each) and the counter table;
// with `allIds` its index holds the order over every row's ID.
std::string makeData(const QTemporaryDir& dir, int rows, bool allIds = false) {
    const std::string native = dir.path().toStdString();
    DbfTable::create(native + "/G_JURNAL.DU2", {{"ID", 'N', 15, 0}, {"NO", 'C', 20, 0}, {"CATATAN", 'C', 150, 0},
                                                {"KUNCI_OLEH", 'N', 3, 0}, {"TGL_KUNCI", 'D', 8, 0},
                                                {"JAM_KUNCI", 'C', 8, 0}});
    DbfTable::create(native + "/G_TABLID.DU2", {{"TEXT_ID", 'C', 8, 0}, {"LAST_ID", 'N', 15, 0}});
    WorkAreas areas;
    WorkArea& a = areas.open(native + "/G_JURNAL.DU2", "B", {OpenMode::Exclusive, false});
    for (int i = 1; i <= rows; ++i) {
        a.append();
        a.fieldPut(1, double(i));
    }
    a.commit();
    if (allIds) CdxIndex::createFile(a.table(), CdxIndex::structuralPath(native + "/G_JURNAL.DU2"),
                                     {{TABLEIDALLTAG, "ID", "ID > 0"}});
    return windows_path(native) + "\\";
}

void BM_TableIdIssue(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string folder = makeData(dir, static_cast<int>(state.range(0)));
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
    const std::string folder = makeData(dir, static_cast<int>(state.range(0)), true);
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
    const std::string folder = makeData(dir, 1000);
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
