// Expression compiler: evaluation speed of the system's index keys and FOR
// conditions against raw records, and heap allocations per evaluation.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/tables/expr.h"

// Counts heap allocations so the benchmark can show that evaluation makes none.
static std::atomic<long> g_allocs{0};
// Replaces the global allocator for the whole program, so allocations inside the expression code
// and the standard library are counted too. A request for zero bytes becomes one byte, because new
// must give back a non-null pointer and malloc(0) may not. Relaxed order is enough: only the total
// is read.
void* operator new(std::size_t n) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Both forms must hand the block to free, since every block from the operator above came from
// malloc; the compiler may pick the sized one.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

const SimpleExprSchema& schema() {
    static const SimpleExprSchema s({
        {"JURNAL_ID", 'N', 10, 0, 0},
        {"PERKIR_ID", 'N', 6, 0, 0},
        {"SUBLED_ID", 'N', 8, 0, 0},
        {"NAMA", 'C', 50, 0, 0},
        {"MAUANG_ID", 'N', 2, 0, 0},
        {"JURN_TGL", 'D', 8, 0, 0},
        {"JURN_NO", 'C', 8, 0, 0},
        {"DEBET", 'N', 19, 4, 0},
        {"TGL_HAPUS", 'D', 8, 0, 0},
        {"DBF_VLD", 'C', 4, 0, 0},
        {"CATATAN", 'C', 80, 0, 0},
    });
    return s;
}

// 4096 different records of about 200 bytes, cycled through.
struct Records {
    int len;
    std::vector<char> data;
    Records() : len(schema().recordLength()) {
        const int n = 4096;
        // Spaces are the blank value of a field, so whatever the loop below leaves out, such as
        // CATATAN, reads as empty.
        data.assign(static_cast<size_t>(len) * n, ' ');
        auto put = [&](int rec, const char* name, const std::string& v) {
            const ExprField& f = schema().field(schema().fieldIndex(name));
            std::string t = v;
            // Padding or cutting to the field's width makes the copy fill exactly that field and
            // never its neighbour: "jv-7" goes into JURN_NO as "jv-7" and four spaces.
            t.resize(static_cast<size_t>(f.length), ' ');
            std::memcpy(&data[static_cast<size_t>(rec) * len + f.offset], t.data(), t.size());
        };
        char tmp[64];
        for (int i = 0; i < n; ++i) {
            std::snprintf(tmp, sizeof tmp, "%10d", i + 1);
            put(i, "JURNAL_ID", tmp);
            std::snprintf(tmp, sizeof tmp, "%6d", 1000 + i % 300);
            put(i, "PERKIR_ID", tmp);
            std::snprintf(tmp, sizeof tmp, "%8d", i % 17);
            put(i, "SUBLED_ID", tmp);
            put(i, "NAMA", "Account name number " + std::to_string(i % 211));
            put(i, "MAUANG_ID", " 1");
            // Month stays in 1 to 12 and day in 1 to 28, so each date is valid: i = 30 gives
            // 20240703.
            std::snprintf(tmp, sizeof tmp, "2024%02d%02d", 1 + i % 12, 1 + i % 28);
            put(i, "JURN_TGL", tmp);
            put(i, "JURN_NO", "jv-" + std::to_string(i));
            std::snprintf(tmp, sizeof tmp, "%19.4f", i * 12.5);
            put(i, "DEBET", tmp);
            // 82 of the 4096 records get a date here; the others keep blanks, so the conditions on
            // TGL_HAPUS meet both cases.
            if (i % 50 == 0) put(i, "TGL_HAPUS", "20240101");
            put(i, "DBF_VLD", "KVRL");
        }
    }
    ExprRecord at(size_t i) const {
        // The mask works as a modulo only because the record count is a power of two. Index 4096
        // reads record 0 again, while its record number goes on to 4097. The result points into
        // `data` and is good only while this object lives.
        return ExprRecord{&data[(i & 4095) * static_cast<size_t>(len)], static_cast<uint32_t>(i + 1)};
    }
};

const Records& records() {
    static const Records r;
    return r;
}

void runKey(benchmark::State& state, const char* text) {
    const CompiledExpr e = CompiledExpr::compile(text, schema());
    const Records& r = records();
    size_t i = 0;
    e.evalKeyChars(r.at(0));  // buffers at size
    // Taken after the untimed evaluation, so allocations made by compiling, filling the records or
    // a first use stay out of the figure.
    const long before = g_allocs.load();
    for (auto _ : state) benchmark::DoNotOptimize(e.evalKeyChars(r.at(i++)).data());
    state.counters["allocs_per_eval"] =
        static_cast<double>(g_allocs.load() - before) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// Works as runKey does but without an evaluation ahead of the count, so anything the first match
// allocates is included and spread over the iterations.
void runCond(benchmark::State& state, const char* text) {
    const CompiledExpr e = CompiledExpr::compileCondition(text, schema());
    const Records& r = records();
    size_t i = 0;
    const long before = g_allocs.load();
    for (auto _ : state) benchmark::DoNotOptimize(e.matches(r.at(i++)));
    state.counters["allocs_per_eval"] =
        static_cast<double>(g_allocs.load() - before) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_KeyUpperField(benchmark::State& s) { runKey(s, "Upper(NAMA)"); }
void BM_KeyUpperPadL(benchmark::State& s) { runKey(s, "Upper(NAMA)+PadL(MAUANG_ID,2,'0')"); }
void BM_KeyLedger(benchmark::State& s) {
    runKey(s, "PadL(PERKIR_ID,6,'0')+PadL(SUBLED_ID,8,'0')+DToS(JURN_TGL)+Upper(JURN_NO)");
}
void BM_KeyNumericField(benchmark::State& state) {
    const CompiledExpr e = CompiledExpr::compile("JURNAL_ID", schema());
    const Records& r = records();
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(e.evalNumber(r.at(i++)));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
void BM_KeyStrDecimals(benchmark::State& s) { runKey(s, "Str(DEBET,19,2)"); }
void BM_CondLive(benchmark::State& s) {
    runCond(s, "!Empty(FIELDGET(1)) .and. TGL_HAPUS==CToD('')");
}
// Only the TGL_HAPUS clause varies over these records: field 1 runs from 1 to 4096, DBF_VLD is the
// same everywhere and PERKIR_ID lies between 1000 and 1299.
void BM_CondJournal(benchmark::State& s) {
    runCond(s, "!Empty(FIELDGET(1)) .and. TGL_HAPUS==CToD('') .and. DBF_VLD=='KVRL' .and. PERKIR_ID > 0");
}
void BM_Compile(benchmark::State& state) {
    for (auto _ : state) {
        // Same text as BM_KeyLedger, so the cost of compiling can be set against that of one
        // evaluation.
        CompiledExpr e = CompiledExpr::compile(
            "PadL(PERKIR_ID,6,'0')+PadL(SUBLED_ID,8,'0')+DToS(JURN_TGL)+Upper(JURN_NO)", schema());
        benchmark::DoNotOptimize(e.keyLength());
    }
}

}  // namespace

BENCHMARK(BM_KeyUpperField);
BENCHMARK(BM_KeyUpperPadL);
BENCHMARK(BM_KeyLedger);
BENCHMARK(BM_KeyNumericField);
BENCHMARK(BM_KeyStrDecimals);
BENCHMARK(BM_CondLive);
BENCHMARK(BM_CondJournal);
BENCHMARK(BM_Compile);

BENCHMARK_MAIN();
