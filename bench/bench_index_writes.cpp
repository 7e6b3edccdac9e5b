// Writes to a table kept current by its structural index (two tags, one with
// a FOR condition): appends and key-field writes, shared and exclusive, each
// a change batch of its own (record write plus its index pages).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/tables/cdx_index.h"
#include "platform/tables/workarea.h"

namespace {

struct Folder {
    std::string dir;
    Folder() {
        dir = (std::filesystem::temp_directory_path() / ("bench_ixw_" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(dir);
    }
    ~Folder() { std::filesystem::remove_all(dir); }
};

Folder& folder() {
    static Folder f;
    return f;
}

// A fresh indexed table; returns its path.
std::string makeTable(const std::string& name, uint32_t rows) {
    const std::string path = folder().dir + "/" + name + ".DBF";
    DbfTable::create(path, {{"KODE", 'C', 10, 0}, {"NAMA", 'C', 60, 0}, {"NILAI", 'N', 19, 4}, {"ID", 'N', 10, 0}});
    {
        auto t = DbfTable::open(path, {OpenMode::Exclusive, false});
        std::vector<uint8_t> rec = t->blankRecord();
        for (uint32_t r = 1; r <= rows; ++r) {
            char k[32];
            std::snprintf(k, sizeof k, "K%09u", r);
            std::memcpy(rec.data() + 1, k, 10);
            std::snprintf(k, sizeof k, "%10u", r);
            std::memcpy(rec.data() + 90, k, 10);
            t->appendRecord(rec.data(), false);
        }
        t->commit();
        CdxIndex::createFile(*t, CdxIndex::structuralPath(path),
                             {{"KODE", "Upper(KODE)", "", false, false}, {"ID", "ID", "!Deleted()", false, false}});
    }
    return path;
}

void BM_IndexedAppend(benchmark::State& state) {
    const bool shared = state.range(0) == 1;
    const std::string path = makeTable(shared ? "APP_S" : "APP_X", 0);
    WorkAreas areas;
    WorkArea& wa = areas.open(path, "APP", {shared ? OpenMode::Shared : OpenMode::Exclusive});
    cdx_open_structural(wa);
    uint32_t n = 0;
    char k[16];
    for (auto _ : state) {
        wa.append(true);
        std::snprintf(k, sizeof k, "A%09u", ++n);
        wa.putString(1, k);
        wa.putNumber(4, n);
        wa.flush();
    }
    wa.unlockAll();
    wa.commit();
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.SetLabel(shared ? "shared" : "exclusive");
}
BENCHMARK(BM_IndexedAppend)->Arg(1)->Arg(0)->Iterations(100000);

// Lock a record, change its key field, write it back, unlock.
void BM_IndexedFieldWrite(benchmark::State& state) {
    const bool shared = state.range(0) == 1;
    constexpr uint32_t kRows = 100000;
    const std::string path = makeTable(shared ? "PUT_S" : "PUT_X", kRows);
    WorkAreas areas;
    WorkArea& wa = areas.open(path, "PUT", {shared ? OpenMode::Shared : OpenMode::Exclusive});
    cdx_open_structural(wa);
    uint32_t r = 0, n = 0;
    char k[16];
    for (auto _ : state) {
        if (++r > kRows) r = 1;
        wa.goTo(r);
        wa.lockRecord(r);
        std::snprintf(k, sizeof k, "B%09u", ++n);
        wa.putString(1, k);
        wa.flush();
        wa.unlockRecord(r);
    }
    wa.commit();
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.SetLabel(shared ? "shared" : "exclusive");
}
BENCHMARK(BM_IndexedFieldWrite)->Arg(1)->Arg(0)->Iterations(100000);

// The shared key-field write once a durable commit has switched the index to
// ordered marks (fdatasync after setting the mark and before clearing it).
void BM_IndexedFieldWriteDurable(benchmark::State& state) {
    constexpr uint32_t kRows = 1000;
    const std::string path = makeTable("PUT_D", kRows);
    WorkAreas areas;
    WorkArea& wa = areas.open(path, "PUT", {OpenMode::Shared});
    cdx_open_structural(wa);
    wa.commit(true);
    uint32_t r = 0, n = 0;
    char k[16];
    for (auto _ : state) {
        if (++r > kRows) r = 1;
        wa.goTo(r);
        wa.lockRecord(r);
        std::snprintf(k, sizeof k, "D%09u", ++n);
        wa.putString(1, k);
        wa.flush();
        wa.unlockRecord(r);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_IndexedFieldWriteDurable)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
