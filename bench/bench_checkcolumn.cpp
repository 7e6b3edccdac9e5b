// The grids' check column over 1,000,000 rows: Select All, reading the marked records
// and their count, in the natural order and in an order by a text field, and the
// ranges Select All leaves.
//
//   ./bench/bench_checkcolumn          (offscreen; set QT_QPA_PLATFORM to override)

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <memory>

#include "gui/grid/checkcolumn.h"
#include "gui/grid/grid_base.h"
#include "platform/grid/arrayserver.h"

namespace {

std::unique_ptr<BARRAYSERVER> make_rows(uint32_t n) {
    auto s = std::make_unique<BARRAYSERVER>(std::vector<grid::FieldInfo>{{"CODE", 'C', 8, 0}, {"AMOUNT", 'N', 19, 4}});
    s->reserve(n);
    s->SUSPENDNOTIFICATION();
    uint64_t x = 88172645463325252ull;
    char code[16];
    for (uint32_t i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        s->APPEND();
        std::snprintf(code, sizeof code, "%08u", static_cast<unsigned>(x % 100000000));
        s->FIELDPUT(1, std::string(code));
        s->FIELDPUT(2, rt::Decimal::from_units(static_cast<int64_t>(x % 1000000000)));
    }
    s->RESETNOTIFICATION();
    return s;
}

struct Fixture {
    explicit Fixture(bool sorted) : server(make_rows(1000000)), grid(nullptr, 1, QRect(0, 0, 800, 600)) {
        if (sorted) {
            server->CREATEORDER(BARRAYSERVER::field_order_expression("CODE"));
            server->SETORDER(1);
        }
        grid.USE(server.get(), {"CODE", "AMOUNT"});
        grid.SETCHECKBOXES(true);
        grid.GOTOP();
    }
    std::unique_ptr<BARRAYSERVER> server;
    _BBROWSER grid;
};

// Made once and kept to the end: a grid must not outlive the application object.
Fixture& fixture(bool sorted) {
    static Fixture* natural = new Fixture(false);
    static Fixture* byCode = new Fixture(true);
    return sorted ? *byCode : *natural;
}

void BM_SelectAll(benchmark::State& state) {
    Fixture& f = fixture(state.range(0) != 0);
    for (auto _ : state) {
        f.grid.UNCHECKALL();
        f.grid.CHECKALL();
    }
    state.counters["ranges"] = static_cast<double>(f.grid.OCHECKCOLUMN->MARKS.range_count());
}
BENCHMARK(BM_SelectAll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ReadMarkedRecords(benchmark::State& state) {
    Fixture& f = fixture(state.range(0) != 0);
    f.grid.CHECKALL();
    size_t n = 0;
    for (auto _ : state) {
        auto list = f.grid.CHECKBOXESSELECTEDRECORD();
        n = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["records"] = static_cast<double>(n);
}
BENCHMARK(BM_ReadMarkedRecords)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_CountMarkedRecords(benchmark::State& state) {
    Fixture& f = fixture(state.range(0) != 0);
    f.grid.CHECKALL();
    for (auto _ : state) benchmark::DoNotOptimize(f.grid.CHECKBOXESSELECTEDCOUNT());
}
BENCHMARK(BM_CountMarkedRecords)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One click's toggle with every row marked (the owner then rereads the count).
void BM_ToggleOne(benchmark::State& state) {
    Fixture& f = fixture(false);
    f.grid.CHECKALL();
    f.server->GOTO(500000);
    for (auto _ : state) f.grid.BROWSERCHECKCOLUMN();
}
BENCHMARK(BM_ToggleOne)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
