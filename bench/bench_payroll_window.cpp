// The payroll window over 2,000 employees with the eleven earlier months stored: its
// opening (the pay rows loaded and computed, the footers, the first paint offscreen),
// and the store of one typed entry with the row computed again and the footers.
//
//   ./bench/bench_payroll_window          (offscreen; set QT_QPA_PLATFORM to override)
//
// The tables are written once through the table engine into a folder on /dev/shm when
// there is one (the writing is not measured).
#include <benchmark/benchmark.h>

#include "payroll_bench_set.h"

#include <QApplication>
#include <QPixmap>

#include "db/settings/dbkontro.h"
#include "payroll/wingajian.h"
#include "platform/gui/appkeys.h"
#include "util/msgbox_recorder.h"

namespace {

constexpr int kPwEmployees = 2000;

PayrollSet& pw_set() {
    static PayrollSet set = [] {
        auto k = std::make_unique<DBKONTRO>(DBKONTRO::Unloaded{});
        k->WAKTIFBULAN = 11;
        k->WAKTIFTAHUN = 2024;
        k->WSTARTBULAN = 1;
        k->ALISTDIVISI = {{"PT Contoh", 0}};
        k->CTUNJ01 = "Transport";
        dbkontro_install(std::move(k));
        PayrollSet s(kPwEmployees, QStringLiteral("kvpaywin-XXXXXX"));
        s.make(INITDB_PPHTER());
        s.make(INITDB_KONTRO());
        return s;
    }();
    return set;
}

// The warning box after a load is answered at once.
kv::MsgBoxRecorder& pw_boxes() {
    static kv::MsgBoxRecorder boxes;
    static kv::MsgBoxRecorder::Scope scope(boxes);
    return boxes;
}

void BM_PayrollWindowOpen(benchmark::State& state) {
    if (!pw_set().ok) {
        state.SkipWithError("the data set could not be made");
        return;
    }
    pw_boxes();
    for (auto _ : state) {
        auto w = make_window<payroll::WINGAJIAN>(nullptr);
        w->SHOW();
        QPixmap p = w->qwidget()->grab();
        benchmark::DoNotOptimize(p);
        state.PauseTiming();
        if (w->OBSERVER->LASTREC() != static_cast<uint32_t>(kPwEmployees)) state.SkipWithError("rows missing");
        w->ENDWINDOW_M();
        QApplication::processEvents();
        pw_boxes().clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PayrollWindowOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_PayrollWindowStoreEdit(benchmark::State& state) {
    if (!pw_set().ok) {
        state.SkipWithError("the data set could not be made");
        return;
    }
    pw_boxes();
    auto w = make_window<payroll::WINGAJIAN>(nullptr);
    w->SHOW();
    payroll::PAYROWGRID& g = *w->ODCBBROWSER1;
    g.GOTOP();
    g.SKIP(1000);
    g.SETCURRENTCOLUMN(g.GETOPENCOLUMNNO("BONUS"));
    int64_t bonus = 100000;
    for (auto _ : state) {
        // Through the grid's own cell edit: the snapshot, the store, the row computed
        // again and the footers.
        g.CELLEDITSTART(QString::number(bonus += 1000));
        g.CELLEDITEND(true);
    }
    w->ENDWINDOW_M();
    QApplication::processEvents();
}
BENCHMARK(BM_PayrollWindowStoreEdit)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    appkeys::install();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    WorkAreas::global().closeAll();
    return 0;
}
