// The chart of accounts on the demo data set grown to 5,000 accounts (a header per
// 100, a sub ledger on every tenth account, an opening balance on every account in
// each of two divisions): the chart window's account list of one group, and the
// opening-balance load of every page.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include "app/datafolder.h"
#include "app/opendataset.h"
#include "shell/scrambler.h"
#include "db/access/workareas.h"
#include "db/seed/dbnew.h"
#include "db/settings/dbkontro.h"
#include "ledger/accounts/chart_list.h"
#include "ledger/accounts/opening_balances.h"
#include "platform/settings/registry.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/kvreg.h"
#include "util/paths.h"
#include "util/registry.h"

namespace {

// Fills a temporary data set with kAccounts accounts through the global work areas, then times two
// readers of those tables. Both benchmarks reach the set through data(), so whichever runs first
// builds it, ahead of its timed loop, and the other reads the same open tables. A build that
// stopped early leaves ok false, and each benchmark then reports an error instead of a time.
constexpr int kAccounts = 5000;

struct ChartData {
    QTemporaryDir dir;
    bool ok = false;
    ChartData() {
        // The store file is set before the registry calls that follow, so they work on a file in
        // the temporary folder, which is removed when dir is destroyed.
        winreg::set_store_file(dir.filePath("Registry.ini").toStdString());
        APPLICATIONNAMESET("NOLK");
        registry_objects_create();
        users_install_scrambler();
        QDir().mkpath(dir.filePath("prog"));
        kv::set_program_folder_native(dir.filePath("prog").toStdString());
        kv::set_user_folders(dir.filePath("user").toStdString(), dir.filePath("cache").toStdString());
        KVREGWRITESTRING("Setting", "DataRoot", windows_path(dir.path().toStdString()) + "\\KVDATA");
        const std::string company = windows_path(dir.path().toStdString()) + "\\KVDATA\\PT Maju\\";
        const std::string data = company + "2024\\";
        QDir().mkpath(dir.filePath("KVDATA/PT Maju/2024"));
        CREATEDEMODATASET(data);
        WorkAreas::global().closeAll();
        CREATEMARKDATAFOLDER(nullptr, company);
        // Leaves ok false on failure. The find results below are dereferenced directly, so they
        // depend on this open having succeeded.
        if (!OPENDATASETFOLDER(nullptr, data, false)) return;
        WorkArea& p = *WorkAreas::global().find("G_PERKIR");
        WorkArea& s = *WorkAreas::global().find("G_SUBLED");
        WorkArea& b = *WorkAreas::global().find("G_PERSAL");
        // group 1 ("1xxxx"), codes 1.5000 to 1.9999 beside the demo accounts
        for (int i = 0; i < kAccounts; ++i) {
            const double id = 50000 + i;
            // i = 0, 100, ... 4900 give 50 headers, which leaves 4,950 accounts that get balances.
            const bool header = i % 100 == 0;
            char kode[8];
            std::snprintf(kode, sizeof kode, "1%04d", 5000 + i);
            p.append();
            p.fieldPut("ID", id);
            p.fieldPut("KODE", std::string(kode));
            p.fieldPut("NAMA", "AKUN " + std::to_string(i));
            p.fieldPut("NAMA_ENG", "ACCOUNT " + std::to_string(i));
            p.fieldPut("HEADER", header);
            p.fieldPut("MAUANG_ID", 1.0);
            p.fieldPut("DEBET", true);
            // i = 5, 15, ... 4995 give 500 accounts with a sub ledger; none is a multiple of 100,
            // so headers and sub ledgers do not meet.
            const bool sub = !header && i % 10 == 5;
            p.fieldPut("SUBLED", sub);
            p.fieldPut("GOLONGAN", sub ? 2.0 : 0.0);
            if (sub) {
                s.append();
                // The same 900000 + i goes into SUBLED_ID of the balances below, so the two must
                // change together: account i = 15 has sub ledger 900015 in both tables.
                s.fieldPut("ID", static_cast<double>(900000 + i));
                s.fieldPut("PERKIR_ID", id);
                s.fieldPut("KODE", std::string("C0001"));
                s.fieldPut("NAMA", std::string("PELANGGAN"));
                s.fieldPut("NAMA_ENG", std::string("CUSTOMER"));
            }
            if (header) continue;
            // Two balance rows for each account that is not a header, 9,900 in all.
            for (double division : {0.0, 1.0}) {
                b.append();
                b.fieldPut("PERKIR_ID", id);
                b.fieldPut("DIVISI_ID", division);
                b.fieldPut("SUBLED_ID", sub ? 900000.0 + i : 0.0);
                b.fieldPut("SAL_AWAL", 1000.0 + i);
                b.fieldPut("SAL_AWAL_3", 1000.0 + i);
            }
        }
        p.commit();
        s.commit();
        b.commit();
        p.unlockAll();
        s.unlockAll();
        b.unlockAll();
        // Set last, so true means that every row was written and committed.
        ok = true;
    }
};

// Built on the first call and kept until the program exits, so the tables stay open between the
// benchmarks.
ChartData& data() {
    static ChartData d;
    return d;
}

void BM_ChartListRows(benchmark::State& state) {
    if (!data().ok) return state.SkipWithError("the demo data set did not open");
    size_t rows = 0;
    // Assigned, not added up: the counter shows the rows of one call, however many iterations ran.
    for (auto _ : state) rows = CHARTLISTROWS(1, "G_PERKIR").size();
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ChartListRows)->Unit(benchmark::kMillisecond);

void BM_OpeningBalanceLoad(benchmark::State& state) {
    if (!data().ok) return state.SkipWithError("the demo data set did not open");
    const DBKONTRO* k = dbkontro_current();
    size_t rows = 0;
    for (auto _ : state) {
        // Fresh pages in each pass, so a load never starts from rows of the one before; making and
        // destroying them counts in the time.
        std::vector<OBPAGE> pages;
        pages.emplace_back(0, 2);
        pages.emplace_back(1, 2);
        OBLOAD(pages, "G_PERKIR", "G_SUBLED");
        rows = pages[0].rows().size() + pages[1].rows().size();
    }
    state.counters["rows"] = static_cast<double>(rows);
    (void)k;
}
BENCHMARK(BM_OpeningBalanceLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
