// Depreciation schedules of 10,000 assets with mixed methods, rates and lives of up to
// 30 years, one after the other as period processing computes them.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "ledger/assets/depreciation.h"

namespace {

// Draws 10,000 assets from a generator with a fixed seed and times PENYUSUTANHITUNG over the whole
// list. The assets are made before the timed loop and are the same in every run, so times can be
// compared; adding, dropping or moving a draw changes the assets that follow.
std::vector<AKTTTPRECORD> bench_assets()
{
    std::mt19937 rng(2026);
    std::vector<AKTTTPRECORD> assets(10000);
    const char* rates[] = {"100", "50", "25", "12.5", "75"};
    for (AKTTTPRECORD& a : assets) {
        // Years 1995 to 2024; day 15 exists in every month.
        a.TGL_BELI = Date::fromYmd(1995 + static_cast<int>(rng() % 30), 1 + static_cast<int>(rng() % 12), 15);
        a.MTD_SUSUT = static_cast<int>(rng() % 5);
        a.NIL_SUSUT = *rt::Decimal::parse(rates[rng() % 5]);
        a.USIA_SUSUT = 1 + static_cast<int>(rng() % 30);
        a.NILAI_BELI = rt::Decimal(static_cast<int64_t>(rng() % 5000000000ULL));
        // About one asset in ten is sold, 0 to 2,999 days after its purchase; the second draw
        // happens only for those.
        if (rng() % 10 == 0) a.TGL_JUAL = a.TGL_BELI + static_cast<int>(rng() % 3000);
    }
    return assets;
}

void BM_DepreciationSchedules10000(benchmark::State& state)
{
    const std::vector<AKTTTPRECORD> assets = bench_assets();
    size_t rows = 0;
    for (auto _ : state) {
        // Reset in each pass, so the counter shows the rows of one pass.
        rows = 0;
        for (const AKTTTPRECORD& a : assets) {
            const PENYUSUTANAT s = PENYUSUTANHITUNG(a, {2, false});
            rows += s.APERIODE.size();
            benchmark::DoNotOptimize(s.AAKUMPENY.data());
        }
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_DepreciationSchedules10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
