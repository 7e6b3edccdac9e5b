// The ledger of one account over the demo data set grown by 100,000 journals of five
// lines each: 100,000 lines on the measured account among 400,000 lines of other
// accounts, dated January to March of the book year, the ledger asked for March (the
// lines before it feed the opening). Timed: the computation warm, on the cursors a
// window keeps between runs, with the names looked up as the window shows them, with
// the threads the program takes (up to four) and with its own thread alone, right
// after another open changed the journal index and with nothing changed; and,
// where the plain-text accounting program ledger is installed, its register of the
// same account over the same postings (written beside the tables), run as a process.
//
//   ./bench/bench_ledger
//
// The tables are written once through the table engine, indexes and all, into a
// folder on /dev/shm when there is one (the writing is not measured). After the
// timings the program checks that the closing balance agrees with the postings.
#include <benchmark/benchmark.h>

#include "bench_child.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>

#include "app/datafolder.h"
#include "shell/menurights.h"
#include "app/opendataset.h"
#include "shell/scrambler.h"
#include "db/access/dbcommon.h"
#include "db/access/workareas.h"
#include "db/seed/dbnew.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "ledger/ledger/ledger_compute.h"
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

constexpr int kJournals = 100000;
constexpr int kOthers = 4;  // lines of other accounts per journal
constexpr double kOtherAccounts = 50000;

QTemporaryDir* bl_dir() {
    if (QDir(QStringLiteral("/dev/shm")).exists()) return new QTemporaryDir(QStringLiteral("/dev/shm/kvledger-XXXXXX"));
    return new QTemporaryDir;
}

struct LedgerDataSet {
    std::unique_ptr<QTemporaryDir> dir{bl_dir()};
    std::string postings;
    double account = 0;
    int64_t net = 0;       // whole rupiah, every posting of the account
    int64_t netMarch = 0;  // the range's movement
    bool ok = false;
    LedgerDataSet() {
        winreg::set_store_file(dir->filePath("Registry.ini").toStdString());
        APPLICATIONNAMESET("NOLK");
        registry_objects_create();
        users_install_scrambler();
        QDir().mkpath(dir->filePath("prog"));
        kv::set_program_folder_native(dir->filePath("prog").toStdString());
        kv::set_user_folders(dir->filePath("user").toStdString(), dir->filePath("cache").toStdString());
        KVREGWRITESTRING("Setting", "DataRoot", windows_path(dir->path().toStdString()) + "\\KVDATA");
        const std::string company = windows_path(dir->path().toStdString()) + "\\KVDATA\\PT Maju\\";
        const std::string data = company + "2024\\";
        QDir().mkpath(dir->filePath("KVDATA/PT Maju/2024"));
        CREATEDEMODATASET(data);
        WorkAreas::global().closeAll();
        CREATEMARKDATAFOLDER(nullptr, company);
        if (!OPENDATASETFOLDER(nullptr, data, false)) return;
        DBKONTRO& k = DBKONTROGET();
        k.WAKTIFBULAN = 3;
        k.WAKTIFTAHUN = 2024;
        k.WSTARTBULAN = 1;
        USERRIGHTSSET(std::string(65, '1'));
        useractive_set(1);
        postings = dir->filePath("books.journal").toStdString();
        ok = fill();
    }
    bool fill() {
        WorkArea* p = WorkAreas::global().find("G_PERKIR");
        for (uint32_t r = 1; r <= p->lastRec() && account == 0; ++r) {
            p->goTo(r);
            if (!p->deleted() && !p->getLogical(p->fieldPos("HEADER")) && !p->getLogical(p->fieldPos("SUBLED")) &&
                p->getNumber(p->fieldPos("MAUANG_ID")) == 1)
                account = p->getNumber(p->fieldPos("ID"));
        }
        if (account == 0) return false;
        std::ofstream out(postings);
        WorkArea& h = *WorkAreas::global().find("G_JURNAL");
        WorkArea& l = *WorkAreas::global().find("G_JURNEX");
        const double firstId = 800000;
        for (int i = 0; i < kJournals; ++i) {
            const int month = 1 + i * 3 / kJournals, day = 1 + i % 28;
            const Date d = Date::fromYmd(2024, month, day);
            const std::string no = "JV" + std::to_string(100000 + i);
            h.append(false);
            h.fieldPut("ID", FieldValue(firstId + i));
            h.fieldPut("NO", FieldValue(no));
            h.fieldPut("TANGGAL", FieldValue(d));
            h.fieldPut("CATATAN", FieldValue(std::string("Penjualan ") + no));
            h.fieldPut("INPUT_OLEH", FieldValue(1.0));
            h.fieldPut("DBF_VLD", FieldValue(std::string(DBF_VLD_MARK)));
            const int64_t amount = 1000 + (i * 7919) % 100000;
            const bool debit = i % 3 != 0;
            char when[16];
            std::snprintf(when, sizeof when, "2024/%02d/%02d", month, day);
            out << when << " " << no << "\n    Kas    " << (debit ? amount : -amount) << "\n";
            net += debit ? amount : -amount;
            if (month == 3) netMarch += debit ? amount : -amount;
            for (int k = 0; k <= kOthers; ++k) {
                const double acc = k == 0 ? account : kOtherAccounts + (i * kOthers + k) % 997;
                // The measured line and its counter line, then 500 debit against two credits
                // of 250: every journal balances.
                const bool side = k == 0 ? debit : (k == 1 ? !debit : k == 2);
                const int64_t value = k <= 1 ? amount : (k == 2 ? 500 : 250);
                l.append(false);
                l.fieldPut("JURNAL_ID", FieldValue(firstId + i));
                l.fieldPut("PERKIR_ID", FieldValue(acc));
                l.fieldPut("MAUANG_ID", FieldValue(1.0));
                l.fieldPut("DEBET", FieldValue(side));
                l.fieldPut("NILAI", FieldValue(double(value)));
                l.fieldPut("NILAI_3", FieldValue(double(value)));
                l.fieldPut("JURN_NO", FieldValue(no));
                l.fieldPut("JURN_TGL", FieldValue(d));
                l.fieldPut("DBF_VLD", FieldValue(std::string(DBF_VLD_MARK)));
                if (k >= 1) {
                    char other[16];
                    std::snprintf(other, sizeof other, "A%05d", int(acc));
                    out << "    " << other << "    " << (side ? value : -value) << "\n";
                }
            }
            out << "\n";
            if (i % 1000 == 999) {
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

LedgerDataSet& bl_dataset() {
    static LedgerDataSet ds;
    return ds;
}

LEDGERQUERY bl_query(double account) {
    LEDGERQUERY q;
    q.from = Date::fromYmd(2024, 3, 1);
    q.to = Date::fromYmd(2024, 3, 31);
    q.account = static_cast<uint32_t>(account);
    q.accountCurrency = 1;
    q.bookStart = STARTDATE();
    q.monthFirst = AKTIFBOM();
    q.monthLast = AKTIFEOM();
    return q;
}

void BM_LedgerOneAccount(benchmark::State& state) {
    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope use{rec};
    LedgerDataSet& ds = bl_dataset();
    if (!ds.ok) {
        state.SkipWithError("data set");
        return;
    }
    LEDGERCURSORS cursors;
    LEDGERQUERY q = bl_query(ds.account);
    q.lookupNames = state.range(0) != 0;
    // The journal headers found as the program chooses (0), by a seek per line (1), or
    // through the map of the ID index from the first line (2).
    const LEDGERHEADERLOOKUP how[] = {LEDGERHEADERLOOKUP::AUTOMATIC, LEDGERHEADERLOOKUP::SEEK,
                                      LEDGERHEADERLOOKUP::MAP};
    LEDGERSETHEADERLOOKUP(how[state.range(1)]);
    // Threads: as many as the processors, at most four (0), or the run's own alone (1).
    LEDGERSETTHREADS(int(state.range(2)));
    uint64_t calls = 0;
    LEDGERRESULT r = LEDGERCOMPUTE(q, {}, 100, &cursors);  // warm: files read, cursors open
    // With the fourth argument 1, each run follows a change to the journal index by
    // another open (a note written again, as an edit elsewhere would), so the run cannot
    // use the map of the "ID" tag kept from the run before.
    const bool changed = state.range(3) != 0;
    WorkArea& headers = *WorkAreas::global().find("G_JURNAL");
    int edits = 0;
    for (auto _ : state) {
        if (changed) {
            state.PauseTiming();
            headers.goTo(headers.lastRec());
            if (headers.lockRecord()) {
                headers.fieldPut("CATATAN", FieldValue(std::string(++edits % 2 ? "Penjualan tunai" : "Penjualan")));
                headers.commit();
            }
            headers.unlockAll();
            state.ResumeTiming();
        }
        // The progress call as the window makes it (at most ten a second), without the
        // event loop.
        r = LEDGERCOMPUTE(q, [&](uint64_t) { return ++calls > 0; }, 100, &cursors);
    }
    const int64_t opening = r.opening.units() / rt::Decimal::kScale;
    const int64_t movement = (r.totalDebit - r.totalCredit).units() / rt::Decimal::kScale;
    if (r.visited != uint64_t(kJournals) || movement != ds.netMarch || !r.ok) state.SkipWithError("totals");
    state.counters["visited"] = double(r.visited);
    state.counters["rows"] = double(r.rows.size());
    state.counters["opening"] = double(opening);
    state.counters["closing"] = double((r.closing()).units() / rt::Decimal::kScale);
    LEDGERSETHEADERLOOKUP(LEDGERHEADERLOOKUP::AUTOMATIC);
    LEDGERSETTHREADS(0);
}
// Wall time, and the CPU time of every thread of the process.
BENCHMARK(BM_LedgerOneAccount)
    ->Args({1, 0, 0, 0})
    ->Args({1, 0, 0, 1})
    ->Args({1, 0, 1, 0})
    ->Args({0, 0, 0, 0})
    ->Args({0, 0, 1, 0})
    ->Args({0, 1, 1, 0})
    ->Args({0, 2, 1, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Iterations(20);

// ledger's register of the same account: every posting with its running total.
void BM_LedgerProgramRegister(benchmark::State& state) {
    if (!kvbench::have("ledger")) {
        state.SkipWithError("ledger is not installed");
        for (auto _ : state) {
        }
        return;
    }
    LedgerDataSet& ds = bl_dataset();
    if (!ds.ok) {
        state.SkipWithError("data set");
        return;
    }
    std::string last;
    for (auto _ : state) {
        kvbench::Run run = kvbench::run({"ledger", "-f", ds.postings, "reg", "^Kas$"}, false);
        if (!run.ok) state.SkipWithError("ledger failed");
        state.SetIterationTime(run.seconds);
        last.swap(run.output);
    }
    size_t rows = 0;
    for (char c : last) rows += c == '\n';
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_LedgerProgramRegister)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    appkeys::install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    WorkAreas::global().closeAll();
    return 0;
}
