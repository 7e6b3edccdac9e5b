// Packing and unpacking a table the size a million journal lines make (the daily
// backup and the safety zip of the exclusive operations pack every table).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/tables/dbf.h"
#include "platform/tables/workarea.h"
#include "platform/zip/ziparchive.h"

#include <zip.h>

namespace {

// The constructor writes the whole table into a temporary folder that is deleted with the object.
// The benchmarks read the table through its path and put their archives in the same folder.
struct Fixture {
    QTemporaryDir dir;
    std::string table;
    Fixture() {
        table = dir.filePath("G_JURNAL.DU2").toStdString();
        DbfTable::create(table, {{"JURNAL_ID", 'N', 10, 0}, {"NO", 'C', 20, 0}, {"TANGGAL", 'D', 8, 0},
                                 {"KETERANGAN", 'C', 100, 0}, {"DEBET", 'N', 19, 4}, {"KREDIT", 'N', 19, 4},
                                 {"PERKIR_ID", 'N', 6, 0}, {"DBF_VLD", 'C', 4, 0}});
        // Local to the constructor, so this exclusive open is over before a benchmark packs the
        // file.
        WorkAreas areas;
        WorkArea& a = areas.open(table, "J", OpenOptions{OpenMode::Exclusive, false});
        for (int i = 1; i <= 1000000; ++i) {
            a.append();
            // Field numbers count from 1 in the order of the create() list. TANGGAL (3) and KREDIT
            // (6) are not written.
            a.putNumber(1, i);
            a.putString(2, "JU/" + std::to_string(i % 9000));
            // The number repeats only after 100,000 rows, while the one in NO repeats after 9,000.
            // At the last row i * 7 is 7,000,000, well inside an int.
            a.putString(4, "Pembayaran faktur pelanggan nomor " + std::to_string(i * 7 % 100000));
            a.putNumber(5, (i % 13) * 125000.5);
            a.putNumber(7, i % 500);
            a.putString(8, "KVOK");
        }
        a.commit();
    }
};

Fixture& fixture() {
    // Built on the first call and then shared, so a run filtered down to the empty-entries
    // benchmark never writes the million rows.
    static Fixture f;
    return f;
}

void BM_CompressMillionLineJournal(benchmark::State& state) {
    Fixture& f = fixture();
    const std::string zip = f.dir.filePath("20240307.Zip").toStdString();
    for (auto _ : state) {
        auto r = kvzip::compress(zip, {{"G_JURNAL.DU2", f.table}});
        if (!r.ok) state.SkipWithError(r.error.c_str());
    }
    // Opening at the end makes tellg() return the file size without reading anything.
    std::ifstream in(f.table, std::ios::binary | std::ios::ate);
    std::ifstream packed(zip, std::ios::binary | std::ios::ate);
    // Throughput counts the unpacked table's bytes, as the extract benchmark does, so the two
    // rates can be compared.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(in.tellg()));
    state.counters["zip_MB"] = static_cast<double>(packed.tellg()) / 1e6;
    state.counters["table_MB"] = static_cast<double>(in.tellg()) / 1e6;
}
BENCHMARK(BM_CompressMillionLineJournal)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ExtractMillionLineJournal(benchmark::State& state) {
    Fixture& f = fixture();
    const std::string zip = f.dir.filePath("TEMP.zip").toStdString();
    // Packed ahead of the loop, so only the unpacking is timed.
    kvzip::compress(zip, {{"G_JURNAL.DU2", f.table}});
    // Both passes unpack into this one folder, so the second meets the file the first one wrote.
    QTemporaryDir out;
    for (auto _ : state) {
        auto r = kvzip::extract_all(zip, out.path().toStdString());
        if (!r.ok) state.SkipWithError(r.error.c_str());
    }
    std::ifstream in(f.table, std::ios::binary | std::ios::ate);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(in.tellg()));
}
BENCHMARK(BM_ExtractMillionLineJournal)->Unit(benchmark::kMillisecond)->Iterations(2);

// An archive of 100,000 empty entries: the unpack's name look-ups must not grow with
// the folder it fills.
void BM_ExtractHundredThousandEmptyEntries(benchmark::State& state) {
    QTemporaryDir src;
    const std::string zip = src.filePath("many.zip").toStdString();
    {
        int err = 0;
        zip_t* z = zip_open(zip.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        for (int i = 1; i <= 100000; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "E%06d.DU2", i);
            const zip_int64_t idx = zip_file_add(z, name, zip_source_buffer(z, nullptr, 0, 0), ZIP_FL_ENC_RAW);
            zip_set_file_compression(z, static_cast<zip_uint64_t>(idx), ZIP_CM_STORE, 0);
        }
        // libzip writes the archive here; until then the entries are only queued.
        zip_close(z);
    }
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir out;
        state.ResumeTiming();
        auto r = kvzip::extract_all(zip, out.path().toStdString());
        if (!r.ok) state.SkipWithError(r.error.c_str());
        state.PauseTiming();
        // Removed by hand while the clock is stopped; left to the destructor, deleting 100,000
        // files would fall inside the timed part.
        out.remove();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_ExtractHundredThousandEmptyEntries)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
