// Report data sets written from the demo data set grown to 5,000 accounts (a header per
// 100, a sub ledger on every tenth account, balances in two divisions) and 10,000 fixed
// assets (mixed methods, lives of 1 to 30 years): the chart sets and the fixed-asset
// sets with their 1.8 million schedule rows.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <random>

#include "app/datafolder.h"
#include "app/opendataset.h"
#include "shell/scrambler.h"
#include "db/access/workareas.h"
#include "db/seed/dbnew.h"
#include "platform/settings/registry.h"
#include "reports/repdb_aktttp.h"
#include "reports/repdb_writers.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/kvreg.h"
#include "util/paths.h"
#include "util/registry.h"

namespace {

// Grows the demo data set once, in the constructor, and times the two report writers REPDB_PERKIR
// and REPDB_AKTTTP over it. data() builds the object on its first call, ahead of the timed loops,
// and both benchmarks write into its one report folder. The rows are tied together by computed
// numbers: an account's ID is 50000 + i, and its sub ledger's is 900000 + i in both G_SUBLED and
// G_PERSAL. ok turns true only after all four grown tables are committed and unlocked, and each
// benchmark stops with an error without it.
struct RepBenchData {
    QTemporaryDir dir;
    std::string report;
    bool ok = false;
    RepBenchData() {
        winreg::set_store_file(dir.filePath("Registry.ini").toStdString());
        APPLICATIONNAMESET("NOLK");
        registry_objects_create();
        users_install_scrambler();
        QDir().mkpath(dir.filePath("prog"));
        QDir().mkpath(dir.filePath("rep"));
        // The Windows form of the folder just created, with the closing backslash that lets a file
        // name follow directly.
        report = windows_path(dir.filePath("rep").toStdString()) + "\\";
        kv::set_program_folder_native(dir.filePath("prog").toStdString());
        kv::set_user_folders(dir.filePath("user").toStdString(), dir.filePath("cache").toStdString());
        KVREGWRITESTRING("Setting", "DataRoot", windows_path(dir.path().toStdString()) + "\\KVDATA");
        const std::string company = windows_path(dir.path().toStdString()) + "\\KVDATA\\PT Maju\\";
        const std::string data = company + "2024\\";
        QDir().mkpath(dir.filePath("KVDATA/PT Maju/2024"));
        CREATEDEMODATASET(data);
        WorkAreas::global().closeAll();
        CREATEMARKDATAFOLDER(nullptr, company);
        if (!OPENDATASETFOLDER(nullptr, data, false)) return;
        WorkArea& p = *WorkAreas::global().find("G_PERKIR");
        WorkArea& s = *WorkAreas::global().find("G_SUBLED");
        WorkArea& b = *WorkAreas::global().find("G_PERSAL");
        WorkArea& a = *WorkAreas::global().find("G_AKTTTP");
        for (int i = 0; i < 5000; ++i) {
            const double id = 50000 + i;
            const bool header = i % 100 == 0;
            char kode[8];
            // Gives 15000 to 19999, five characters and the terminator, which fit the eight bytes.
            std::snprintf(kode, sizeof kode, "1%04d", 5000 + i);
            p.append();
            p.fieldPut("ID", id);
            p.fieldPut("KODE", std::string(kode));
            p.fieldPut("NAMA", "AKUN " + std::to_string(i));
            p.fieldPut("NAMA_ENG", "ACCOUNT " + std::to_string(i));
            p.fieldPut("HEADER", header);
            p.fieldPut("MAUANG_ID", 1.0);
            p.fieldPut("DEBET", true);
            // True for i = 5, 15, 25 and so on, 500 accounts in all.
            const bool sub = !header && i % 10 == 5;
            p.fieldPut("SUBLED", sub);
            if (sub) {
                s.append();
                s.fieldPut("ID", static_cast<double>(900000 + i));
                s.fieldPut("PERKIR_ID", id);
                s.fieldPut("KODE", std::string("C0001"));
                s.fieldPut("NAMA", std::string("PELANGGAN"));
                s.fieldPut("NAMA_ENG", std::string("CUSTOMER"));
            }
            // Headers carry no balances, so the 4,950 other accounts get two rows each, 9,900 in
            // total.
            if (header) continue;
            for (double division : {0.0, 1.0}) {
                b.append();
                b.fieldPut("PERKIR_ID", id);
                b.fieldPut("DIVISI_ID", division);
                // Must match the G_SUBLED ID above, or the balance would point at no sub ledger; 0
                // stands for an account without one.
                b.fieldPut("SUBLED_ID", sub ? 900000.0 + i : 0.0);
                b.fieldPut("SAL_AWAL", 1000.0 + i);
                b.fieldPut("SAL_AWAL_3", 1000.0 + i);
            }
        }
        // The fixed seed gives every run of the same program the same assets, so that times can be
        // compared. Adding or moving a draw changes all the assets after it.
        std::mt19937 rng(2026);
        for (int i = 0; i < 10000; ++i) {
            a.append();
            a.fieldPut("KODE", "AT-" + std::to_string(i));
            a.fieldPut("NAMA", "ASET " + std::to_string(i));
            // Purchase years run from 1995 to 2024, and day 15 exists in every month.
            a.fieldPut("TGL_BELI", Date::fromYmd(1995 + static_cast<int>(rng() % 30), 1 + static_cast<int>(rng() % 12), 15));
            // The account made at i = 1, the first that is not a header.
            a.fieldPut("PERKIR_1", 50001.0);
            a.fieldPut("NILAI_BELI", static_cast<double>(rng() % 500000000));
            a.fieldPut("MTD_SUSUT", static_cast<double>(rng() % 5));
            a.fieldPut("NIL_SUSUT", 100.0);
            // The added 1 keeps a life from being zero. Lives average about 15.5 years, or 186
            // months, so 10,000 assets span some 1.86 million months.
            a.fieldPut("USIA_SUSUT", static_cast<double>(1 + rng() % 30));
        }
        for (WorkArea* w : {&p, &s, &b, &a}) {
            // Nothing was unlocked during the loops above, so the locks of all four tables are
            // released here, after their commit.
            w->commit();
            w->unlockAll();
        }
        ok = true;
    }
};

RepBenchData& data() {
    static RepBenchData d;
    return d;
}

void BM_RepdbPerkir(benchmark::State& state) {
    if (!data().ok) return state.SkipWithError("the demo data set did not open");
    REPDBFLAGOWNER owner;
    for (auto _ : state) {
        // Returning from inside the loop is allowed by the benchmark library once SkipWithError
        // has been called.
        if (!REPDB_PERKIR(owner, data().report, nullptr, nullptr, nullptr)) return state.SkipWithError("failed");
        // Inside the timed loop, so closing the written sets counts in the figure, and the next
        // iteration writes the same folder again with them closed.
        REPDB_CLOSEALL();
    }
}
BENCHMARK(BM_RepdbPerkir)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RepdbAktttp(benchmark::State& state) {
    if (!data().ok) return state.SkipWithError("the demo data set did not open");
    REPDBFLAGOWNER owner;
    for (auto _ : state) {
        if (!REPDB_AKTTTP(owner, data().report, nullptr, nullptr)) return state.SkipWithError("failed");
    }
}
// One iteration, so the figure is a single run and not an average.
BENCHMARK(BM_RepdbAktttp)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
