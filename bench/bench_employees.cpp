// The employee register over 20,000 employees: the list's rows found through the
// server's row filter (user level, division, joining date) in NIK order, the list
// window opened offscreen, and a name search of the entry form.
//
//   ./bench/bench_employees          (offscreen; set QT_QPA_PLATFORM to override)
//
// The table is written once, row by row through the table engine, into a folder on
// /dev/shm when there is one (the writing is not measured).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "shell/scrambler.h"
#include "db/access/workareas.h"
#include "db/schema/dbcreate.h"
#include "db/schema/dbindex.h"
#include "db/schema/initdb_tables.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "db/settings/settings_tables.h"
#include "payroll/bdbkaryaw.h"
#include "payroll/employee_search.h"
#include "payroll/money_codec.h"
#include "payroll/winkaryawan.h"
#include "platform/gui/appkeys.h"
#include "platform/tables/cdx_index.h"
#include "util/globals.h"
#include "util/msgbox_recorder.h"
#include "util/paths.h"
#include "util/registry.h"

namespace {

// Writes one register of kEmployees rows into a temporary folder, with the settings and user
// rights set by hand, and times three ways of reading it. The benchmarks share the set through
// employees(), which builds it on first use, before a timed loop starts. The list benchmarks open
// their own server on the table's path in each pass, while the name search reads the global work
// area that the build left open. main closes the global areas at the end.
constexpr int kEmployees = 20000;

// The caller owns the result; destroying it removes the folder.
QTemporaryDir* make_dir() {
    if (QDir(QStringLiteral("/dev/shm")).exists()) return new QTemporaryDir(QStringLiteral("/dev/shm/kvbench-XXXXXX"));
    return new QTemporaryDir;
}

struct EmployeeSet {
    std::unique_ptr<QTemporaryDir> dir{make_dir()};
    std::string folder;
    bool ok = false;
    EmployeeSet() {
        folder = dir->path().toStdString();
        winreg::set_store_file(dir->filePath("Registry.ini").toStdString());
        APPLICATIONNAMESET("NOLK");
        registry_objects_create();
        users_install_scrambler();
        DIR_DB_SET(windows_path(folder));
        auto k = std::make_unique<DBKONTRO>(DBKONTRO::Unloaded{});
        k->WAKTIFBULAN = 3;
        k->WAKTIFTAHUN = 2024;
        k->WSTARTBULAN = 1;
        k->ALISTDIVISI = {{"PT Contoh", 0}, {"Cabang", 1}};
        k->ALISTDIVISI2 = k->ALISTDIVISI;
        dbkontro_install(std::move(k));
        // 28 + 2 + 35 = 65 characters, all '1' but the 29th, '0', and the 30th, '2'.
        USERRIGHTSSET(std::string(28, '1') + "02" + std::string(35, '1'));
        useractive_set(1);
        // Stops at the first table that fails, which leaves ok false.
        if (!make_table(INITDB_KARYAW()) || !make_table(INITDB_KARINF()) || !make_table(INITDB_GAJIAN()) ||
            !make_table(INITDB_KONTRO()))
            return;
        ok = fill();
    }
    // Creates the table, builds its index if DBINDEX lists orders for the alias, then opens it
    // under that alias, which is how fill() finds G_KARYAW.
    bool make_table(const INITDBTABLE& def) {
        if (!INITDBCREATE(nullptr, folder + "/", def)) return false;
        const std::string path = folder + "/" + def.FILENAME();
        if (auto orders = DBINDEX(0).ORDERSOF(def.TABLEALIAS())) {
            std::vector<CdxOrderSpec> orderDefs;
            for (const auto& o : *orders) orderDefs.push_back({o.ORDER(), o.KEY(), o.FORCOND(), o.DESCEND(), false});
            // A private set that lives only in this block, so the exclusive open for the index
            // build is over before kvset::open takes the same path.
            WorkAreas own;
            WorkArea& wa = own.open(path, "BUILD", {OpenMode::Exclusive, false});
            CdxIndex::createFile(wa.table(), CdxIndex::structuralPath(path), orderDefs);
        }
        return kvset::open(path, def.TABLEALIAS(), true, false) != nullptr;
    }
    bool fill() {
        WorkArea& a = *WorkAreas::global().find("G_KARYAW");
        const char* names[] = {"BUDI", "SITI", "ANDI", "DEWI", "EKO", "RINA", "AGUS", "SRI"};
        for (int i = 1; i <= kEmployees; ++i) {
            a.append(false);
            a.fieldPut("ID", FieldValue(double(i)));
            a.fieldPut("DIVISI_ID", FieldValue(double(i % 2)));
            // The test by 5 comes first, so i = 35 gets 3, not 2. That gives 4,000 rows with 3,
            // 2,286 with 2 and 13,714 with 0.
            a.fieldPut("USERLEVEL", FieldValue(double(i % 5 == 0 ? 3 : (i % 7 == 0 ? 2 : 0))));
            char nik[16];
            std::snprintf(nik, sizeof nik, "K%06d", i);
            a.fieldPut("NIK", FieldValue(std::string(nik)));
            // i % 8 = 0 gives BUDI, as in "BUDI 8": 2,500 rows carry the name that the search
            // benchmark looks for.
            a.fieldPut("NAMA", FieldValue(std::string(names[i % 8]) + " " + std::to_string(i)));
            a.fieldPut("DEPARTEMEN", FieldValue(std::string("DEPT ") + std::to_string(i % 40)));
            a.fieldPut("JABATAN", FieldValue(std::string("STAF")));
            // Days run from 1 to 28, so each date exists in any month; i = 11 gives 12 December
            // 2016.
            a.fieldPut("TGL_MASUK", FieldValue(Date::fromYmd(2015 + i % 10, 1 + i % 12, 1 + i % 28)));
            payroll::money_put(a, "GAJI_POKOK", 3000000 + i);
            a.flush();
            // Lets locks go every 1,000 rows, so they do not pile up over all 20,000.
            if (i % 1000 == 0) a.unlockAll();
        }
        a.commit();
        a.unlockAll();
        return true;
    }
};

EmployeeSet& employees() {
    static EmployeeSet set;
    return set;
}

std::string karyaw_path() { return employees().folder + "/G_KARYAW.DU2"; }

void BM_EmployeeListRows(benchmark::State& state) {
    if (!employees().ok) {
        state.SkipWithError("data set");
        return;
    }
    uint32_t rows = 0;
    for (auto _ : state) {
        // Made anew in each pass, so the time covers opening, order, filter and count together.
        BDBKARYAW s(karyaw_path(), true, false);
        s.SETORDERNAME("NIK");
        s.SETFILTER(true);
        s.GOTOP();
        rows = s.ROWCOUNT();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_EmployeeListRows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EmployeeListWindow(benchmark::State& state) {
    // In place before employees() is called, so it also covers the build when this benchmark is
    // the first to run.
    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope use{rec};
    if (!employees().ok) {
        state.SkipWithError("data set");
        return;
    }
    for (auto _ : state) {
        auto w = make_window<WINKARYAWAN>(nullptr, std::make_unique<BDBKARYAW>(karyaw_path(), true, false));
        w->SHOW();
        // Handles the events queued by showing the window inside the timed pass; the call after
        // ENDWINDOW_M does so for closing, before the next window is made.
        QApplication::processEvents();
        w->ENDWINDOW_M();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_EmployeeListWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EmployeeNameSearch(benchmark::State& state) {
    if (!employees().ok) {
        state.SkipWithError("data set");
        return;
    }
    WorkArea& a = *WorkAreas::global().find("G_KARYAW");
    size_t hits = 0;
    for (auto _ : state) hits = payroll::karyaw_search(a, 8, "budi").size();
    state.counters["hits"] = double(hits);
}
BENCHMARK(BM_EmployeeNameSearch)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // Must precede the QApplication, which picks its platform when constructed; a value already in
    // the environment is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    appkeys::install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The static set outlives main and removes its folder on destruction, so the tables in it are
    // closed first.
    WorkAreas::global().closeAll();
    return 0;
}
