// Number helpers on the hot paths of report processing, grids and list views.
#include <benchmark/benchmark.h>

#include "platform/runtime/runtime_settings.h"
#include "util/numbers.h"
#include "util/words.h"

namespace {

void BM_RoundDec(benchmark::State& state) {
    // Each benchmark applies the settings itself, ahead of the timed loop, so it can also run
    // alone under a filter.
    rt::apply_shell_defaults();
    double v = 1234567.891234;
    for (auto _ : state) {
        benchmark::DoNotOptimize(VOROUNDDEC(v, 2));
        // The small step gives every call a new input: 1234567.891234 is followed by
        // 1234567.904934.
        v += 0.0137;
    }
}
BENCHMARK(BM_RoundDec);

void BM_Transform(benchmark::State& state) {
    rt::apply_shell_defaults();
    double v = 1234567.891234;
    for (auto _ : state) {
        benchmark::DoNotOptimize(VOTRANSFORM(v, "999,999,999,999.99"));
        v += 0.0137;
    }
}
BENCHMARK(BM_Transform);

void BM_Val(benchmark::State& state) {
    rt::apply_shell_defaults();
    // The text mixes a currency prefix, dots and a comma, so more than plain digits is parsed.
    const std::string text = "Rp 1.234.567,89";
    for (auto _ : state) benchmark::DoNotOptimize(VOVAL(text));
}
BENCHMARK(BM_Val);

void BM_IsZeroEx(benchmark::State& state) {
    rt::apply_shell_defaults();
    // The value is close to zero but not equal to it.
    double v = 0.0000004;
    for (auto _ : state) benchmark::DoNotOptimize(VOISZEROEX(v));
}
BENCHMARK(BM_IsZeroEx);

void BM_Terbilang(benchmark::State& state) {
    rt::apply_shell_defaults();
    for (auto _ : state) benchmark::DoNotOptimize(VOTERBILANG(2500750.5, 1, "sen", "rupiah"));
}
BENCHMARK(BM_Terbilang);

}  // namespace

BENCHMARK_MAIN();
