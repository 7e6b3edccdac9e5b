// A grid over the grids' table server on a table of 100,000 records: opening with the
// first page painted and the jump to the last row, in natural order and in a tag's
// order, and the same grid under a filter of the table's fields (one walk over the
// table finds its rows).
//
//   ./bench/bench_tablegrid            (offscreen; set QT_QPA_PLATFORM to override)

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTableView>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "gui/grid/bdbserver.h"
#include "gui/grid/grid_base.h"
#include "platform/runtime/runtime_settings.h"
#include "platform/tables/cdx_index.h"
#include "platform/tables/dbf.h"
#include "platform/tables/workarea.h"
#include "util/folders.h"
#include "util/paths.h"
#include "util/system.h"

namespace {

constexpr int kRecords = 100000;

// The table in a temporary folder, made once: code, name, amount and division (one in
// four records of division 1), with a tag on the code.
struct BenchTable {
    std::unique_ptr<QTemporaryDir> dir;
    std::string file;  // the system path the server opens

    BenchTable() {
        dir.reset(QDir(QStringLiteral("/dev/shm")).exists() ? new QTemporaryDir(QStringLiteral("/dev/shm/kvtgrid-XXXXXX"))
                                                             : new QTemporaryDir);
        const std::string native = dir->path().toStdString();
        kv::set_program_folder_native(native);
        kv::set_program_folder_writable_override(1);
        WorkAreas::global().setDeletedHidden(true);
        WorkAreas::global().setExclusive(false);
        rt::apply_shell_defaults();
        DbfTable::create(native + "/G_BENCH.DU2",
                         {{"KODE", 'C', 10, 0}, {"NAMA", 'C', 40, 0}, {"NILAI", 'N', 19, 4}, {"DIVISI_ID", 'N', 3, 0}});
        file = windows_path(native) + "\\G_BENCH.DU2";
        _BDBSERVER s(file, false);
        WorkArea& a = s.table().AREA();
        {
            WorkArea::Batch batch(a);
            uint64_t x = 88172645463325252ull;
            for (int i = 0; i < kRecords; ++i) {
                x ^= x << 13;
                x ^= x >> 7;
                x ^= x << 17;
                a.append(false);
                char code[16];
                std::snprintf(code, sizeof code, "K%06d", static_cast<int>(x % 1000000));
                a.putString(1, code);
                a.putString(2, std::string("Name of ") + code);
                a.putDecimal(3, rt::Decimal::from_units(static_cast<int64_t>(x % 100000000)));
                a.putDecimal(4, rt::Decimal(i % 4 == 0 ? 1 : 2));
            }
        }
        a.commit();
        cdx_create_order(a, CdxIndex::structuralPath(native + "/G_BENCH.DU2"), {"KODE", "KODE", {}});
        WorkAreas::global().closeAll();
    }
};

BenchTable& table() {
    static BenchTable t;
    return t;
}

std::unique_ptr<_BBROWSER> bind(_BDBSERVER& s) {
    auto g = std::make_unique<_BBROWSER>(nullptr, 1, QRect(0, 0, 1000, 600));
    g->USE(&s, {"KODE", "NAMA", "NILAI", "DIVISI_ID"});
    g->view()->resize(1000, 600);
    return g;
}

// Open, first page, last row with its page; arg 0 natural order, 1 the code tag.
void BM_TableGridOpenAndLastRow(benchmark::State& state) {
    const std::string& file = table().file;
    uint64_t reads = 0;
    for (auto _ : state) {
        _BDBSERVER s(file, true, true);
        if (state.range(0) == 1) s.SETORDER(1);
        auto g = bind(s);
        QImage first = g->view()->viewport()->grab().toImage();
        g->GOBOTTOM();
        QImage last = g->view()->viewport()->grab().toImage();
        benchmark::DoNotOptimize(first.bits());
        benchmark::DoNotOptimize(last.bits());
        reads = s.records_read();
        g.reset();
    }
    WorkAreas::global().closeAll();
    state.counters["records_read"] = static_cast<double>(reads);
    state.SetLabel(state.range(0) == 1 ? "code tag" : "natural");
}
BENCHMARK(BM_TableGridOpenAndLastRow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same under the filter "DIVISI_ID = 1" (25,000 rows); arg as above.
void BM_TableGridFilteredOpenAndLastRow(benchmark::State& state) {
    const std::string& file = table().file;
    uint32_t rows = 0;
    for (auto _ : state) {
        _BDBSERVER s(file, true, true);
        if (state.range(0) == 1) s.SETORDER(1);
        s.SETFILTER("DIVISI_ID = 1");
        auto g = bind(s);
        QImage first = g->view()->viewport()->grab().toImage();
        g->GOBOTTOM();
        QImage last = g->view()->viewport()->grab().toImage();
        benchmark::DoNotOptimize(first.bits());
        benchmark::DoNotOptimize(last.bits());
        rows = s.ROWCOUNT();
        g.reset();
    }
    WorkAreas::global().closeAll();
    state.counters["rows"] = static_cast<double>(rows);
    state.SetLabel(state.range(0) == 1 ? "code tag" : "natural");
}
BENCHMARK(BM_TableGridFilteredOpenAndLastRow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
