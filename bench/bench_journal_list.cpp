// Opening the journal list on a month of 20,000 journals (two lines each, 40,000 line
// rows) of the demo data set: the search alone (headers walked in the date order,
// lines totalled through their tag) and the whole list window opened offscreen
// (search, list rows, grid, the first journal's lines) and closed again.
//
//   ./bench/bench_journal_list          (offscreen; set QT_QPA_PLATFORM to override)
//
// The tables are written once, row by row through the table engine, into a folder on
// /dev/shm when there is one (the writing is not measured).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "app/datafolder.h"
#include "shell/menurights.h"
#include "app/opendataset.h"
#include "shell/scrambler.h"
#include "db/access/dbcommon.h"
#include "db/access/workareas.h"
#include "db/seed/dbnew.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "ledger/journal/journal_list.h"
#include "ledger/journal/winjurnalentri.h"
#include "platform/grid/arrayserver.h"
#include "platform/gui/appkeys.h"
#include "platform/settings/registry.h"
#include "util/files.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/kvreg.h"
#include "util/msgbox_recorder.h"
#include "util/paths.h"
#include "util/registry.h"

namespace {

// Size of the data set, and also the row count both benchmarks demand: a search or list that
// answers any other number is reported as an error.
constexpr int kJournals = 20000;

QTemporaryDir* make_dir() {
    if (QDir(QStringLiteral("/dev/shm")).exists()) return new QTemporaryDir(QStringLiteral("/dev/shm/kvbench-XXXXXX"));
    return new QTemporaryDir;
}

// Everything is set up in the constructor, and ok turns true only once the data set is open and
// fill() has succeeded; an early return leaves it false. The object owns the temporary folder,
// which is deleted with it, so the tables in it must be closed before that.
struct ListDataSet {
    std::unique_ptr<QTemporaryDir> dir{make_dir()};
    std::string data;
    bool ok = false;
    ListDataSet() {
        winreg::set_store_file(dir->filePath("Registry.ini").toStdString());
        APPLICATIONNAMESET("NOLK");
        registry_objects_create();
        users_install_scrambler();
        QDir().mkpath(dir->filePath("prog"));
        kv::set_program_folder_native(dir->filePath("prog").toStdString());
        kv::set_user_folders(dir->filePath("user").toStdString(), dir->filePath("cache").toStdString());
        KVREGWRITESTRING("Setting", "DataRoot", windows_path(dir->path().toStdString()) + "\\KVDATA");
        const std::string company = windows_path(dir->path().toStdString()) + "\\KVDATA\\PT Maju\\";
        data = company + "2024\\";
        QDir().mkpath(dir->filePath("KVDATA/PT Maju/2024"));
        CREATEDEMODATASET(data);
        WorkAreas::global().closeAll();
        CREATEMARKDATAFOLDER(nullptr, company);
        if (!OPENDATASETFOLDER(nullptr, data, false)) return;
        DBKONTRO& k = DBKONTROGET();
        // The active month has to be the March 2024 in which fill() dates its journals, since the
        // search takes its range from AKTIFBOM and AKTIFEOM and expects every journal inside it.
        k.WAKTIFBULAN = 3;
        k.WAKTIFTAHUN = 2024;
        USERRIGHTSSET(std::string(65, '1'));
        useractive_set(1);
        ok = fill();
    }
    bool fill() {
        WorkArea* p = WorkAreas::global().find("G_PERKIR");
        std::vector<double> accounts;
        // Takes the first two accounts that are neither deleted nor marked HEADER or SUBLED, one
        // for each side of the journals; with fewer than two nothing is written.
        for (uint32_t r = 1; r <= p->lastRec() && accounts.size() < 2; ++r) {
            p->goTo(r);
            if (!p->deleted() && !p->getLogical(p->fieldPos("HEADER")) && !p->getLogical(p->fieldPos("SUBLED")))
                accounts.push_back(p->getNumber(p->fieldPos("ID")));
        }
        if (accounts.size() < 2) return false;
        WorkArea& h = *WorkAreas::global().find("G_JURNAL");
        WorkArea& l = *WorkAreas::global().find("G_JURNEX");
        for (int i = 1; i <= kJournals; ++i) {
            // Integer division spreads the journals evenly over the 31 days in rising order: i = 1
            // gives 0 and 1 March, i = 647 gives 20026 / 20000 = 1 and 2 March, i = 20000 gives
            // 619969 / 20000 = 30 and 31 March.
            const Date date = Date::fromYmd(2024, 3, 1 + (i - 1) * 31 / kJournals);
            const std::string no = "JV" + std::to_string(100000 + i);
            h.append(false);
            h.fieldPut("ID", FieldValue(double(i)));
            h.fieldPut("DIVISI_ID", FieldValue(0.0));
            h.fieldPut("NO", FieldValue(no));
            h.fieldPut("TANGGAL", FieldValue(date));
            h.fieldPut("CATATAN", FieldValue(std::string("Penjualan tunai ") + std::to_string(i)));
            h.fieldPut("INPUT_OLEH", FieldValue(1.0));
            h.fieldPut("DBF_VLD", FieldValue(std::string(DBF_VLD_MARK)));
            h.flush();
            // Side 0 is the debit and side 1 the credit of the same amount, so each journal
            // balances: journal 1 has 1001 against 1001.
            for (int side = 0; side < 2; ++side) {
                l.append(false);
                l.fieldPut("JURNAL_ID", FieldValue(double(i)));
                l.fieldPut("PERKIR_ID", FieldValue(accounts[size_t(side)]));
                l.fieldPut("MAUANG_ID", FieldValue(1.0));
                l.fieldPut("DEBET", FieldValue(side == 0));
                l.fieldPut("NILAI", FieldValue(1000.0 + i));
                l.fieldPut("NILAI_3", FieldValue(1000.0 + i));
                l.fieldPut("JURN_NO", FieldValue(no));
                l.fieldPut("JURN_TGL", FieldValue(date));
                l.fieldPut("DBF_VLD", FieldValue(std::string(DBF_VLD_MARK)));
                l.flush();
            }
            if (i % 1000 == 0) {
                h.unlockAll();
                l.unlockAll();
            }
        }
        h.commit();
        l.commit();
        h.unlockAll();
        l.unlockAll();
        return true;
    }
};

// Built on the first call and shared by both benchmarks. That call comes before the timed loops,
// so the writing stays out of the figures, and after main has made the QApplication.
ListDataSet& dataset() {
    static ListDataSet ds;
    return ds;
}

void BM_JournalListSearchMonth(benchmark::State& state) {
    // In place before dataset() is called, so it covers the building of the tables as well as the
    // search.
    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope use{rec};
    if (!dataset().ok) {
        state.SkipWithError("data set");
        return;
    }
    JOURNALSEARCHFILTER f;
    f.from = AKTIFBOM();
    f.to = AKTIFEOM();
    size_t rows = 0;
    for (auto _ : state) rows = JOURNALSEARCH("G_JURNAL", "G_JURNEX", f).size();
    if (rows != size_t(kJournals)) state.SkipWithError("rows");
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_JournalListSearchMonth)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_JournalListWindowOpen(benchmark::State& state) {
    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope use{rec};
    if (!dataset().ok) {
        state.SkipWithError("data set");
        return;
    }
    uint32_t rows = 0;
    for (auto _ : state) {
        auto w = make_window<WINJURNALENTRI>(nullptr);
        w->SHOW();
        // Events raised by showing the window are handled here, inside the timing, so their work
        // counts as part of the opening.
        QApplication::processEvents();
        rows = w->OBSERVER ? w->OBSERVER->LASTREC() : 0;
        // Closing and destroying the window, with the events that leaves behind, is kept out of
        // the time and cannot spill into the next pass.
        state.PauseTiming();
        w->ENDWINDOW_M();
        w.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    if (rows != uint32_t(kJournals)) state.SkipWithError("rows");
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_JournalListWindowOpen)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    // Must precede the QApplication, which picks its platform plugin when constructed; a value set
    // by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    appkeys::install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The static data set outlives main's body and removes its folder at exit, so the tables are
    // closed first.
    WorkAreas::global().closeAll();
    return 0;
}
