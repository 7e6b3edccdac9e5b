// The payroll report sets of December for 2,000 employees, each with the eleven
// earlier months stored: the payroll report's GLKARYAW, GLGAJIAN, GLGAJTHN and GLGAJTH2
// from the computed pay server (the pay rows computed first, not measured with it),
// and the monthly PPh 21 return's writers (GLKARYAW row by row with the pay rows
// built in the same walk, GLGAJTHN and GLGAJTH2, GLPPHP21), into a report folder.
//
//   ./bench/bench_payroll_reports
//
// The tables are written once through the table engine into a folder on /dev/shm when
// there is one (the writing is not measured).
#include <benchmark/benchmark.h>

#include "payroll_bench_set.h"

#include <QDir>
#include <QTemporaryDir>

#include "shell/scrambler.h"
#include "db/access/workareas.h"
#include "db/schema/dbcreate.h"
#include "db/schema/dbindex.h"
#include "db/schema/initdb_tables.h"
#include "db/schema/seed_pphter.h"
#include "db/settings/dbkontro.h"
#include "db/settings/settings_tables.h"
#include "payroll/basgajian.h"
#include "payroll/money_codec.h"
#include "payroll/pay_tables.h"
#include "payroll/repdb_gajian.h"
#include "payroll/repdb_karyaw.h"
#include "payroll/repdb_tax.h"
#include "reports/repdb_common.h"
#include "platform/tables/cdx_index.h"
#include "util/globals.h"
#include "util/paths.h"
#include "util/registry.h"

namespace {

constexpr int kPayEmployees = 2000;

// The active month the report writers read.
void pay_kontro() {
    auto k = std::make_unique<DBKONTRO>(DBKONTRO::Unloaded{});
    k->WAKTIFBULAN = 12;
    k->WAKTIFTAHUN = 2024;
    dbkontro_install(std::move(k));
}

PayrollSet& pay_set() {
    static PayrollSet set = [] {
        pay_kontro();
        return PayrollSet(kPayEmployees, QStringLiteral("kvpayrep-XXXXXX"));
    }();
    return set;
}

std::string rep_folder() {
    const std::string f = pay_set().folder + "/Rep";
    QDir().mkpath(QString::fromStdString(f));
    return windows_path(f) + "\\";
}

void BM_PayrollReportRun(benchmark::State& state) {
    if (!pay_set().ok) {
        state.SkipWithError("data set");
        return;
    }
    REPDBPOLL::set_interval_ms(50);
    payroll::TablePayrollData data(pay_set().folder, pay_settings(), 0, false);
    payroll::BASGAJIAN s(data);
    s.LOADYEAR();
    for (const payroll::PayEmployee& e : data.employees()) s.ADDRECORD(e, false, false, false);
    const std::string folder = rep_folder();
    bool ok = false;
    for (auto _ : state) {
        REPDBFLAGOWNER owner;
        ok = payroll::REPDB_KARYAW(owner, folder) &&
             payroll::REPDB_GAJIAN(owner, folder, data.settings(), s, s.OBASGAJIANTAHUN(), s.OBASGAJIANTAHUNBULANAN(), 0);
    }
    if (!ok) state.SkipWithError("writer failed");
    state.counters["rows"] = static_cast<double>(s.LASTREC());
}

void BM_Pph21MonthlyReturnRun(benchmark::State& state) {
    if (!pay_set().ok) {
        state.SkipWithError("data set");
        return;
    }
    const std::string folder = rep_folder();
    bool ok = false;
    for (auto _ : state) {
        REPDBFLAGOWNER owner;
        payroll::TablePayrollData data(pay_set().folder, pay_settings(), 0, false);
        payroll::BASGAJIAN s(data);
        s.LOADYEAR();
        ok = payroll::REPDB_KARYAWPRE(owner, folder);
        WorkArea& k = *WorkAreas::global().find("G_KARYAW");
        kvset::set_order(k, "NIK");
        for (k.goTop(); ok && !k.eof(); k.skip(1)) {
            ok = payroll::REPDB_KARYAWEX(owner);
            if (auto e = data.employeeAt(k.recno())) s.ADDRECORD(*e, false, true, false);
        }
        ok = payroll::REPDB_KARYAWCLOSE() && ok;
        payroll::REPDBGAJTHN yearly(owner, data.settings());
        ok = ok && yearly.PRE(folder);
        for (uint32_t i = 1; ok && i <= s.LASTREC(); ++i) ok = yearly.EX(s, s.OBASGAJIANTAHUN(), i);
        ok = yearly.CLOSE() && ok;
        ok = ok && payroll::REPDB_PPHP21(owner, folder, data.settings(), s, s.OBASGAJIANTAHUN(), false);
    }
    if (!ok) state.SkipWithError("writer failed");
}

BENCHMARK(BM_PayrollReportRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_Pph21MonthlyReturnRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
