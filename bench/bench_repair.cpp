// The table check and repair over a journal-lines table of a million records with
// its index file (the repair window checks every table of the data set, and repairs
// a damaged one by writing it anew).
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <fstream>
#include <string>

#include "db/maintenance/dbrepair.h"
#include "db/schema/dbindex.h"
#include "db/schema/initdb_tables.h"
#include "platform/tables/cdx_index.h"
#include "platform/tables/dbf.h"
#include "platform/tables/workarea.h"

namespace {

struct RepairFixture {
    QTemporaryDir dir;
    std::string folder, table;
    RepairFixture() {
        INDEXNOSECARAPROVIDERSET([] { return 1; });
        folder = dir.path().toStdString();
        table = folder + "/G_JURNEX.DU2";
        auto def = INITDB_CREATE("G_JURNEX");
        DbfTable::create(table, INITDBFIELDSPECS(def->TABLESTRUCT()));
        {
            WorkAreas areas;
            WorkArea& a = areas.open(table, "J", OpenOptions{OpenMode::Exclusive, false});
            const int id = a.table().fieldIndex("JURNAL_ID") + 1, per = a.table().fieldIndex("PERKIR_ID") + 1;
            const int no = a.table().fieldIndex("JURN_NO") + 1, vld = a.table().fieldIndex("DBF_VLD") + 1;
            for (int i = 1; i <= 1000000; ++i) {
                a.append();
                a.putNumber(id, i / 4 + 1);
                a.putNumber(per, i % 500 + 1);
                if (no > 0) a.putString(no, "JU/" + std::to_string(i % 9000));
                if (vld > 0) a.putString(vld, "KVOK");
            }
            a.commit();
        }
        std::vector<CdxOrderSpec> orders;
        const auto defined = DBINDEX().ORDERSOF("G_JURNEX");
        for (const auto& o : *defined) orders.push_back({o.ORDER(), o.KEY(), o.FORCOND(), o.DESCEND(), false});
        auto t = DbfTable::open(table, {OpenMode::Exclusive, false});
        CdxIndex::createFile(*t, folder + "/G_JURNEX.CDX", orders);
        t->setStructuralIndex(true);
    }
};

RepairFixture& repairFixture() {
    static RepairFixture f;
    return f;
}

void BM_CheckMillionLineTable(benchmark::State& state) {
    RepairFixture& f = repairFixture();
    for (auto _ : state) {
        const DBTABLEREPAIR r = DBTABLECHECK(f.folder, "G_JURNEX.DU2");
        if (r.state != DBREPAIRSTATE::OK) state.SkipWithError(r.SUMMARY().c_str());
    }
    std::ifstream in(f.table, std::ios::binary | std::ios::ate);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(in.tellg()));
}
BENCHMARK(BM_CheckMillionLineTable)->Unit(benchmark::kMillisecond)->Iterations(3);

// A header counting one record too few: the table is written anew and its index
// file removed (the index build afterwards is the index engine's own figure).
void BM_RepairMillionLineTable(benchmark::State& state) {
    RepairFixture& f = repairFixture();
    for (auto _ : state) {
        state.PauseTiming();
        {
            std::fstream h(f.table, std::ios::in | std::ios::out | std::ios::binary);
            h.seekp(4);
            const uint32_t n = 999999;
            const char b[4] = {char(n), char(n >> 8), char(n >> 16), char(n >> 24)};
            h.write(b, 4);
        }
        state.ResumeTiming();
        const DBTABLEREPAIR r = DBTABLEREPAIRRUN(f.folder, "G_JURNEX.DU2");
        if (r.state != DBREPAIRSTATE::REPAIRED) state.SkipWithError(r.SUMMARY().c_str());
    }
}
BENCHMARK(BM_RepairMillionLineTable)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
