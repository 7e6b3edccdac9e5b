// Compound index figures over a table of 1,000,000 records: building tags,
// random exact seeks and a full skip through one tag.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/tables/cdx_file.h"
#include "platform/tables/cdx_index.h"
#include "platform/tables/workarea.h"

namespace {

constexpr uint32_t kRecords = 1000000;

struct Fixture {
    std::string dir, table, cdx;
    std::vector<std::string> codes;  // CODE of each record, 10 bytes
    Fixture() {
        dir = (std::filesystem::temp_directory_path() / ("bench_cdx_" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(dir);
        table = dir + "/BENCH.DBF";
        cdx = dir + "/BENCH.CDX";
        DbfTable::create(table, {{"CODE", 'C', 10, 0}, {"N", 'N', 6, 0}, {"NAME", 'C', 30, 0}});
        auto t = DbfTable::open(table, {OpenMode::Exclusive, false});
        std::mt19937 rng(42);
        std::vector<uint8_t> rec = t->blankRecord();
        codes.reserve(kRecords);
        for (uint32_t r = 1; r <= kRecords; ++r) {
            char code[11];
            std::snprintf(code, sizeof code, "%c%09u", 'a' + static_cast<int>(rng() % 26), static_cast<unsigned>(rng() % 1000000000u));
            std::memcpy(rec.data() + 1, code, 10);
            char n[7];
            std::snprintf(n, sizeof n, "%6u", static_cast<unsigned>(rng() % 1000000));
            std::memcpy(rec.data() + 11, n, 6);
            std::memcpy(rec.data() + 17, "Nama pelanggan", 14);
            t->appendRecord(rec.data(), false);
            codes.emplace_back(code, 10);
        }
        t->commit();
    }
    ~Fixture() { std::filesystem::remove_all(dir); }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void buildTag(benchmark::State& state, const CdxOrderSpec& orderDef) {
    Fixture& f = fixture();
    auto t = DbfTable::open(f.table, {OpenMode::Exclusive, false});
    CdxIndex::createFile(*t, f.dir + "/ONE.CDX", {orderDef});  // warm-up, not timed
    for (auto _ : state) CdxIndex::createFile(*t, f.dir + "/ONE.CDX", {orderDef});
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRecords);
}

void BM_BuildCharTag(benchmark::State& state) { buildTag(state, {"CODE", "CODE", "", false, false}); }
void BM_BuildNumTag(benchmark::State& state) { buildTag(state, {"N", "N", "", false, false}); }
void BM_BuildCompositeTag(benchmark::State& state) {
    buildTag(state, {"MIX", "PadL(N,6,'0')+Upper(CODE)", "", false, false});
}

// The index the seek and skip figures use.
struct Opened {
    WorkAreas areas;
    WorkArea* wa = nullptr;
    std::shared_ptr<CdxIndex> ix;
    Opened() {
        Fixture& f = fixture();
        wa = &areas.open(f.table, "BENCH", {OpenMode::Exclusive, false});
        if (!std::filesystem::exists(f.cdx))
            CdxIndex::createFile(wa->table(), f.cdx, {{"CODE", "CODE", "", false, false}, {"N", "N", "", false, false}});
        ix = cdx_open_structural(*wa);
        cdx_set_order(*wa, "CODE");
    }
};

Opened& opened() {
    static Opened o;
    return o;
}

std::vector<std::string> probes() {
    Fixture& f = fixture();
    std::mt19937 rng(7);
    std::vector<std::string> p(kRecords);
    for (auto& s : p) s = f.codes[rng() % kRecords];
    return p;
}

void BM_SeekTag(benchmark::State& state) {
    Opened& o = opened();
    CdxTag* t = o.ix->file().tag("CODE");
    const auto p = probes();
    size_t found = 0;
    for (auto _ : state) {
        CdxCursor c;
        for (const auto& k : p) found += t->seekFirst(k, c) && c.key == k;
    }
    if (found != p.size() * static_cast<size_t>(state.iterations())) state.SkipWithError("a key was not found");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * p.size()));
}

void BM_SeekWorkArea(benchmark::State& state) {
    Opened& o = opened();
    const auto p = probes();
    size_t found = 0;
    for (auto _ : state)
        for (const auto& k : p) found += o.wa->seek(k, false);
    if (found != p.size() * static_cast<size_t>(state.iterations())) state.SkipWithError("a key was not found");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * p.size()));
}

void BM_SkipTag(benchmark::State& state) {
    Opened& o = opened();
    CdxTag* t = o.ix->file().tag("CODE");
    size_t n = 0;
    for (auto _ : state) {
        CdxCursor c;
        for (bool ok = t->first(c); ok; ok = t->next(c)) ++n;
    }
    if (n != static_cast<size_t>(kRecords * state.iterations())) state.SkipWithError("wrong key count");
    state.SetItemsProcessed(static_cast<int64_t>(n));
}

void BM_SkipWorkArea(benchmark::State& state) {
    Opened& o = opened();
    size_t n = 0;
    for (auto _ : state)
        for (o.wa->goTop(); !o.wa->eof(); o.wa->skip(1)) ++n;
    if (n != static_cast<size_t>(kRecords * state.iterations())) state.SkipWithError("wrong record count");
    state.SetItemsProcessed(static_cast<int64_t>(n));
}

// The key count a fresh open of the index takes of a tag (the check of a tag's
// keys against the table's records on the first selection of an order): the
// index opened anew each time, so no page of it is held in memory yet.
void BM_KeyCountFreshOpen(benchmark::State& state) {
    opened();  // the index file made
    uint64_t n = 0;
    for (auto _ : state) {
        auto f = CdxFile::open(fixture().cdx, CdxFile::Mode::ReadOnly);
        n += f->tag("CODE")->keyCount();
    }
    if (n != uint64_t(kRecords) * uint64_t(state.iterations())) state.SkipWithError("wrong key count");
    state.SetItemsProcessed(static_cast<int64_t>(n));
}

}  // namespace

BENCHMARK(BM_BuildCharTag)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BuildNumTag)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BuildCompositeTag)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SeekTag)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SeekWorkArea)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SkipTag)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SkipWorkArea)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_KeyCountFreshOpen)->Unit(benchmark::kMillisecond)->Iterations(50);

BENCHMARK_MAIN();
