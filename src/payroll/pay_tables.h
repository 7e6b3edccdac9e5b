#pragma once

// The payroll's data over the tables: employees from G_KARYAW, the year's month
// records from G_GAJIAN and holiday-allowance records from G_GAJTHR, read on work
// areas of its own (a caller's G_KARYAW, G_GAJIAN and G_GAJTHR keep their order and
// record), and the writes: a first month or holiday-allowance record of the active
// month appended under a short lock that every writer of those records takes (sought
// again under the lock, so two workstations leave one record), and the store of a pay
// row's computed figures in the scrambled form.

#include <memory>
#include <string>

#include "payroll/pay_rows.h"

class WorkArea;

namespace payroll {

// An employee record as the payroll reads it (amounts unscrambled).
PayEmployee pay_employee_from(WorkArea& karyaw);
MonthRecord month_record_from(WorkArea& gajian);
ThrRecord thr_record_from(WorkArea& gajthr);

class TablePayrollData : public PayrollData {
public:
    // Opens the three tables of the folder (with a trailing separator or not) shared.
    // `perEmployee` reads each employee's months with seeks instead of one pass (kept
    // for comparison in the benchmark).
    TablePayrollData(std::string tablesFolder, PayrollSettings settings, int userLevel, bool perEmployee = false);
    ~TablePayrollData() override;
    // The three tables are open.
    bool ok() const { return karyaw_ && gajian_ && gajthr_; }

    const PayrollSettings& settings() const override { return settings_; }
    int userLevel() const override { return level_; }
    void readYear(const std::vector<int64_t>& ids, PayYear& into) override;
    Money overtime(int64_t id) override;
    std::optional<PayEmployee> employeeAt(uint32_t recno) override;
    std::optional<PayEmployee> employeeById(int64_t id) override;
    uint32_t ensureThrRecord(int64_t id, PayIssue& error) override;
    // The same for the month record of the active month. A record made here is filled
    // by `fillNew` (standing on it, locked, before its commit) and `created` says so.
    uint32_t ensureMonthRecord(int64_t id, PayIssue& error, const std::function<void(WorkArea&)>& fillNew = {},
                               bool* created = nullptr);

    // Every live employee in ID order.
    std::vector<PayEmployee> employees();
    // The overtime source (set by the overtime file's reader; none by default).
    void setOvertime(std::function<Money(int64_t)> source) { overtime_ = std::move(source); }

    // Stores the computed figures of a pay row into the employee's record of the
    // active month (made when there is none): what the month close keeps. A row with
    // a tax error is refused. FALSE with `error` filled on a refusal or a failed write;
    // nothing of the record is changed then.
    bool storeMonthFigures(const PayRow& row, PayIssue& error);
    // Stores a holiday-allowance row's computed B_JABATAN, PKP and PPH_21 into its
    // record.
    bool storeThrFigures(const ThrRow& row, PayIssue& error);

    WorkArea& karyawArea() { return *karyaw_; }
    WorkArea& gajianArea() { return *gajian_; }
    WorkArea& gajthrArea() { return *gajthr_; }

private:
    uint32_t ensureRecord(WorkArea& area, const char* lockName, int64_t id, PayIssue& error,
                          const std::function<void(WorkArea&)>& fillNew = {}, bool* created = nullptr);
    void readOne(WorkArea& area, bool months, int64_t id, PayYear& into);

    std::string folder_;
    PayrollSettings settings_;
    int level_ = 0;
    bool perEmployee_ = false;
    std::string suffix_;
    WorkArea* karyaw_ = nullptr;
    WorkArea* gajian_ = nullptr;
    WorkArea* gajthr_ = nullptr;
    std::function<Money(int64_t)> overtime_;
};

}  // namespace payroll
