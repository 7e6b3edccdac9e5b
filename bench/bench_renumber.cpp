// Renumbering a large period: the demo data set grown by 10,000 journals of March with
// three lines each, numbered "RN" and five digits with a gap after every number and
// dated from the end of the month backwards. Timed:
//   - the planner alone over the period's journals read into memory (10,000 and
//     100,000 journals);
//   - the whole run from the first journal of the period, chosen journal included, as
//     the journal list starts it: the scan of the headers, the plan, the locks of every
//     header and its lines, the intent file, the writes of the headers and the lines'
//     copies, the durable commit. Each iteration moves every number up by one.
//
//   ./bench/bench_renumber
//
// The tables are written once through the table engine into a folder on /dev/shm when
// there is one (not measured). After the timings the program checks that the numbers
// of the run are contiguous and every line carries its header's number.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "app/datafolder.h"
#include "shell/menurights.h"
#include "app/opendataset.h"
#include "shell/scrambler.h"
#include "db/access/dbcommon.h"
#include "db/access/workareas.h"
#include "db/seed/dbnew.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "ledger/journal/journal_renumber.h"
#include "ledger/journal/journal_save.h"
#include "platform/gui/appkeys.h"
#include "platform/runtime/text_case.h"
#include "platform/settings/registry.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/kvreg.h"
#include "util/msgbox_recorder.h"
#include "util/paths.h"
#include "util/registry.h"

namespace {

constexpr int kRenumbered = 10000;

QTemporaryDir* br_dir() {
    if (QDir(QStringLiteral("/dev/shm")).exists()) return new QTemporaryDir(QStringLiteral("/dev/shm/kvrenum-XXXXXX"));
    return new QTemporaryDir;
}

std::string br_number(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "RN%05d", n);
    return text;
}

struct RenumberDataSet {
    std::unique_ptr<QTemporaryDir> dir{br_dir()};
    bool ok = false;
    RenumberDataSet() {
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
        JOURNALSAVEINSTALL();
        if (!OPENDATASETFOLDER(nullptr, data, false)) return;
        DBKONTRO& k = DBKONTROGET();
        k.WAKTIFBULAN = 3;
        k.WAKTIFTAHUN = 2024;
        k.WSTARTBULAN = 1;
        k.WNOSECARA = 0;
        USERRIGHTSSET(std::string(65, '1'));
        useractive_set(1);
        ok = fill();
    }
    bool fill() {
        WorkArea& h = *WorkAreas::global().find("G_JURNAL");
        WorkArea& l = *WorkAreas::global().find("G_JURNEX");
        const double firstId = 900000;
        for (int i = 0; i < kRenumbered; ++i) {
            const Date d = Date::fromYmd(2024, 3, 28 - i * 28 / kRenumbered);
            const std::string no = br_number(2 * i + 1);
            h.append(false);
            h.fieldPut("ID", FieldValue(firstId + i));
            h.fieldPut("NO", FieldValue(no));
            h.fieldPut("TANGGAL", FieldValue(d));
            h.fieldPut("CATATAN", FieldValue(std::string("Penjualan ") + no));
            h.fieldPut("INPUT_OLEH", FieldValue(1.0));
            h.fieldPut("DBF_VLD", FieldValue(std::string(DBF_VLD_MARK)));
            for (int k = 0; k < 3; ++k) {
                l.append(false);
                l.fieldPut("JURNAL_ID", FieldValue(firstId + i));
                l.fieldPut("PERKIR_ID", FieldValue(double(50000 + (i + k) % 97)));
                l.fieldPut("MAUANG_ID", FieldValue(1.0));
                l.fieldPut("DEBET", FieldValue(k == 0));
                l.fieldPut("NILAI", FieldValue(k == 0 ? 1000.0 : 500.0));
                l.fieldPut("NILAI_3", FieldValue(k == 0 ? 1000.0 : 500.0));
                l.fieldPut("JURN_NO", FieldValue(no));
                l.fieldPut("JURN_TGL", FieldValue(d));
                l.fieldPut("DBF_VLD", FieldValue(std::string(DBF_VLD_MARK)));
            }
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
    // The lowest live "RN" number and its date.
    std::pair<std::string, Date> first() {
        WorkArea& h = *WorkAreas::global().find("G_JURNAL");
        std::pair<std::string, Date> best{"", Date()};
        const int pNo = h.fieldPos("NO"), pDate = h.fieldPos("TANGGAL");
        for (uint32_t r = 1; r <= h.lastRec(); ++r) {
            h.goTo(r);
            if (h.deleted()) continue;
            const std::string no = rt::rtrim(h.getString(pNo));
            if (no.rfind("RN", 0) != 0) continue;
            if (best.first.empty() || no < best.first) best = {no, h.getDate(pDate)};
        }
        return best;
    }
};

RenumberDataSet& br_dataset() {
    static RenumberDataSet ds;
    return ds;
}

std::vector<RENUMBERJOURNAL> br_journals(int n) {
    std::vector<RENUMBERJOURNAL> v;
    v.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        RENUMBERJOURNAL j;
        j.recno = uint32_t(i + 1);
        j.id = 900000 + i;
        j.no = "RN" + std::to_string(1000000 + 2 * i + 1).substr(1);
        j.tanggal = Date::fromYmd(2024, 3, 28 - i * 28 / n);
        j.inputOleh = 1;
        v.push_back(j);
    }
    return v;
}

void BM_RenumberPlan(benchmark::State& state) {
    const std::vector<RENUMBERJOURNAL> journals = br_journals(int(state.range(0)));
    RENUMBERQUERY q;
    q.chosenNo = journals.front().no;
    q.chosenDate = journals.front().tanggal;
    q.byDate = false;
    q.noWidth = 10;
    q.activeMonth = 3;
    q.activeYear = 2024;
    size_t planned = 0;
    for (auto _ : state) {
        const RENUMBERPLANNED p = RENUMBERPLAN(journals, q);
        planned = p.run.size();
        benchmark::DoNotOptimize(planned);
    }
    state.counters["run"] = double(planned);
}
BENCHMARK(BM_RenumberPlan)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_RenumberRun(benchmark::State& state) {
    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope use{rec};
    RenumberDataSet& ds = br_dataset();
    if (!ds.ok) {
        state.SkipWithError("data set");
        return;
    }
    RENUMBERRESULT last = RENUMBERRESULT::NOTHING;
    for (auto _ : state) {
        state.PauseTiming();
        const auto [no, date] = ds.first();
        RENUMBERRUN run;
        run.headerAlias = "G_JURNAL";
        run.linesAlias = "G_JURNEX";
        run.chosenNo = no;
        run.chosenDate = date;
        run.includeChosen = true;
        state.ResumeTiming();
        last = JOURNALRENUMBER(nullptr, run);
        if (last != RENUMBERRESULT::DONE) state.SkipWithError(rec.boxes.empty() ? "not done" : rec.boxes.back().text.c_str());
    }
    // The run's numbers are contiguous and each line carries its header's number.
    WorkArea& h = *WorkAreas::global().find("G_JURNAL");
    WorkArea& l = *WorkAreas::global().find("G_JURNEX");
    std::vector<int> numbers;
    std::unordered_map<double, std::string> byId;
    for (uint32_t r = 1; r <= h.lastRec(); ++r) {
        h.goTo(r);
        if (h.deleted()) continue;
        const std::string no = rt::rtrim(h.getString(h.fieldPos("NO")));
        if (no.rfind("RN", 0) != 0) continue;
        numbers.push_back(std::stoi(no.substr(2)));
        byId[h.getNumber(h.fieldPos("ID"))] = no;
    }
    std::sort(numbers.begin(), numbers.end());
    bool contiguous = numbers.size() == size_t(kRenumbered);
    for (size_t i = 1; i < numbers.size() && contiguous; ++i) contiguous = numbers[i] == numbers[i - 1] + 1;
    size_t stale = 0;
    for (uint32_t r = 1; r <= l.lastRec(); ++r) {
        l.goTo(r);
        auto it = byId.find(l.getNumber(l.fieldPos("JURNAL_ID")));
        if (it != byId.end() && rt::rtrim(l.getString(l.fieldPos("JURN_NO"))) != it->second.substr(0, 8)) ++stale;
    }
    if (!contiguous || stale > 0) state.SkipWithError("numbers");
    state.counters["journals"] = double(numbers.size());
    state.counters["lines"] = double(kRenumbered * 3);
}
BENCHMARK(BM_RenumberRun)->Unit(benchmark::kMillisecond)->Iterations(3);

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
