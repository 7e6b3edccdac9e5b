// Restructuring an older table and creating a new data set.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <algorithm>

#include "db/schema/dbcreate.h"
#include "db/seed/dbnew.h"
#include "db/upgrade/initdatabase.h"
#include "db/schema/initdb_tables.h"
#include "db/access/seedtable.h"
#include "platform/tables/workarea.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/paths.h"

namespace {

void installScrambler() {
    PASSSCRAMBLERSET([](const std::string& s) { return "K" + s; },
                     [](const std::string& s) { return s.size() > 1 ? s.substr(1) : std::string(); });
}

// G_KARYAW without the fields the current definition added, `rows` employees.
void oldKaryaw(const std::string& win, int rows) {
    INITDB_KARYAW def;
    TABLESTRUCTARRAY s;
    const std::vector<std::string> drop = {"BASIC_JP", "BASIC_JPP", "TUNJ_01", "TUNJ_02", "TUNJ_03",
                                           "TUNJ_04",  "TUNJ_05",   "POT_01",  "POT_02",  "POT_03"};
    for (const auto& f : def.TABLESTRUCT())
        if (std::find(drop.begin(), drop.end(), f.name) == drop.end()) s.push_back(f);
    VOCREATE(nullptr, win + "\\G_KARYAW.DU2", s);
    WorkAreas areas;
    WorkArea& a = areas.open(native_path(win + "\\G_KARYAW.DU2"), "B", {OpenMode::Exclusive, false});
    for (int i = 1; i <= rows; ++i)
        DBAPPENDRECORD(a, {{"ID", DBVALUE(double(i))},
                           {"NAMA", DBVALUE("Karyawan " + std::to_string(i))},
                           {"BASIC_AST", DBVALUE(std::string("   1500000"))}});
    a.commit();
}

void BM_RestructureEmployees(benchmark::State& state) {
    installScrambler();
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const std::string win = windows_path(dir.path().toStdString());
        DIR_CURRENT_SET(win + "\\");
        oldKaryaw(win, rows);
        INITDATABASE db;
        db.DIRDB(win);
        db.ADDINITDBTABLE(std::make_shared<INITDB_KARYAW>());
        state.ResumeTiming();
        db.CHECKDB();
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_RestructureEmployees)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CreateNewDataSet(benchmark::State& state) {
    installScrambler();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const std::string win = windows_path(dir.path().toStdString());
        NEWDATASETOPTIONS o;
        o.currencies = {{"IDR", "Rupiah", true, 0}, {"USD", "US Dollar", true, 2}};
        o.kontro.WNOSECARA = 1;
        state.ResumeTiming();
        CREATENEWDATASET(win, o);
    }
}
BENCHMARK(BM_CreateNewDataSet)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
