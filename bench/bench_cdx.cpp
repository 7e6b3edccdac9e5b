// Compound index figures over a table of 1,000,000 records: building tags,
// random exact seeks and a full skip through one tag; and the four tags of a report
// run's lines copy made from keys given as the copy is written
// (BM_GivenCopyTags/THREADS: the keys given on one thread, the tags made on THREADS).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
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

// A table shaped as a report run's lines copy: 250,000 journals of four lines in date
// order (their IDs in saving order, so out of order within each month), the lines'
// accounts one of 1,000, sub ledger and cost centre blank; the records kept in memory
// as the copy has them when it gives them.
struct CopyFixture {
    std::string dir, table;
    std::vector<uint8_t> records;
    size_t length = 0;
    CopyFixture() {
        dir = (std::filesystem::temp_directory_path() / ("bench_cdxcopy_" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(dir);
        table = dir + "/GLJURNEX.DBF";
        DbfTable::create(table, {{"JURNAL_ID", 'N', 10, 0}, {"PERKIR_ID", 'N', 10, 0}, {"SUBLED_ID", 'N', 10, 0},
                                 {"PCOCTR_ID", 'N', 10, 0}, {"JURN_NO", 'C', 20, 0}});
        auto t = DbfTable::open(table, {OpenMode::Exclusive, false});
        length = size_t(t->recordLength());
        std::mt19937 rng(119);
        const uint32_t journals = kRecords / 4;
        std::vector<std::pair<int, uint32_t>> order;  // (day, ID)
        for (uint32_t j = 0; j < journals; ++j) order.push_back({int(j * 12 / journals) * 31 + int(rng() % 28), 1000000 + j});
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<uint8_t> rec = t->blankRecord();
        records.reserve(size_t(kRecords) * length);
        for (const auto& [day, id] : order)
            for (int k = 0; k < 4; ++k) {
                char n[11];
                std::snprintf(n, sizeof n, "%10u", id);
                std::memcpy(rec.data() + 1, n, 10);
                std::snprintf(n, sizeof n, "%10u", 1000 + unsigned(rng() % 1000));
                std::memcpy(rec.data() + 11, n, 10);
                t->appendRecord(rec.data(), false);
                records.insert(records.end(), rec.begin(), rec.end());
            }
        t->commit();
    }
    ~CopyFixture() { std::filesystem::remove_all(dir); }
};

void BM_GivenCopyTags(benchmark::State& state) {
    static CopyFixture f;
    auto t = DbfTable::open(f.table, {OpenMode::Exclusive, false});
    const std::vector<CdxOrderSpec> tags = {{"JURNAL_ID", "JURNAL_ID", {}}, {"PERKIR_ID", "PERKIR_ID", {}},
                                            {"SUBLED_ID", "SUBLED_ID", {}}, {"PCOCTR_ID", "PCOCTR_ID", {}}};
    const int before = CdxIndex::setBuildThreads(int(state.range(0)));
    const std::string path = f.dir + "/GLJURNEX.CDX";
    double give = 0, build = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        CdxGivenKeys keys(*t, path, tags, size_t(16) << 20);  // the report run's memory for a copy's keys
        // In blocks of 4,096 records, as the copy's writer hands its rows over.
        for (uint32_t r = 1; r <= kRecords; r += 4096)
            keys.add(0, r, f.records.data() + size_t(r - 1) * f.length, std::min<uint32_t>(4096, kRecords - r + 1));
        const auto t1 = std::chrono::steady_clock::now();
        CdxIndex::createFile(*t, path, keys);
        const auto t2 = std::chrono::steady_clock::now();
        give += std::chrono::duration<double>(t1 - t0).count();
        build += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    CdxIndex::setBuildThreads(before);
    state.counters["give_ms"] = 1000 * give / double(state.iterations());
    state.counters["build_ms"] = 1000 * build / double(state.iterations());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRecords);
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

BENCHMARK(BM_GivenCopyTags)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_BuildCharTag)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BuildNumTag)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BuildCompositeTag)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SeekTag)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SeekWorkArea)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_SkipTag)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SkipWorkArea)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_KeyCountFreshOpen)->Unit(benchmark::kMillisecond)->Iterations(50);

BENCHMARK_MAIN();
