// The payroll of December for 10,000 employees, each with the eleven earlier months
// stored and every fourth with a holiday allowance in April, TER on: the pay rows built
// and computed (the year's records read in one pass, and, beside it, read with a seek
// per employee and month), and built, computed and stored in the scrambled form as the
// month close stores them.
//
//   ./bench/bench_payroll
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
#include "db/settings/settings_tables.h"
#include "payroll/basgajian.h"
#include "payroll/money_codec.h"
#include "payroll/pay_tables.h"
#include "platform/tables/cdx_index.h"
#include "util/globals.h"
#include "util/paths.h"
#include "util/registry.h"

namespace {

constexpr int kPayEmployees = 10000;

PayrollSet& pay_set() {
    static PayrollSet set(kPayEmployees, QStringLiteral("kvpay-XXXXXX"));
    return set;
}

void run_payroll(benchmark::State& state, bool perEmployee, bool store) {
    if (!pay_set().ok) {
        state.SkipWithError("data set");
        return;
    }
    size_t rows = 0, stored = 0;
    for (auto _ : state) {
        payroll::TablePayrollData data(pay_set().folder, pay_settings(), 0, perEmployee);
        payroll::BASGAJIAN s(data);
        const std::vector<payroll::PayEmployee> employees = data.employees();
        if (!perEmployee) s.LOADYEAR();
        for (const payroll::PayEmployee& e : employees) s.ADDRECORD(e, false, false, false);
        rows = s.LASTREC();
        if (store) {
            stored = 0;
            for (uint32_t r = 1; r <= s.LASTREC(); ++r) {
                payroll::PayIssue err;
                if (data.storeMonthFigures(s.ROW(r), err)) ++stored;
            }
        }
    }
    state.counters["rows"] = static_cast<double>(rows);
    if (store) state.counters["stored"] = static_cast<double>(stored);
}

void BM_PayrollMonthOnePass(benchmark::State& state) { run_payroll(state, false, false); }
void BM_PayrollMonthSeekPerEmployee(benchmark::State& state) { run_payroll(state, true, false); }
void BM_PayrollMonthComputeAndStore(benchmark::State& state) { run_payroll(state, false, true); }
BENCHMARK(BM_PayrollMonthOnePass)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PayrollMonthSeekPerEmployee)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PayrollMonthComputeAndStore)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
