#pragma once

// The pay-row servers of the active month: BASGAJIAN holds one pay row per employee
// for the grids and reports, with its companions: the year-to-date rows
// (BASGAJIANTAHUN, row n belongs to pay row n), the earlier months of the year one row
// each (BASGAJIANTAHUNBULANAN), and two one-row totals servers (BASGAJIANTOTAL: the
// running column totals and the before-change snapshot).
//
// The rows are built and computed by pay_rows.h from what a PayrollData reads: the
// year's stored month and holiday-allowance records of the employees are read in one
// pass (LOADYEAR) instead of a seek per month and employee; an employee added without
// that is read on its own. Nothing here moves a table's cursor or writes a table.

#include <memory>
#include <vector>

#include "payroll/pay_rows.h"
#include "platform/grid/arrayserver.h"

namespace payroll {

class BASGAJIANTOTAL : public BARRAYSERVER {
public:
    BASGAJIANTOTAL();
    // 0 in every field of the current row.
    void TOTALRESET();
    Money TOTAL(const char* field) const;
};

class BASGAJIANTAHUN : public BARRAYSERVER {
public:
    BASGAJIANTAHUN();
};

class BASGAJIANTAHUNBULANAN : public BARRAYSERVER {
public:
    BASGAJIANTAHUNBULANAN();
};

// The base of the pay-row and holiday-allowance servers.
class _BASGAJIAN : public BARRAYSERVER {
public:
    using BARRAYSERVER::BARRAYSERVER;
    // The year's tax of a taxable income by the brackets (with the surcharge when the
    // current row has no tax number).
    Money HITUNGPAJAKEX(const PayrollSettings& s, Money income) const;

protected:
    Money money(uint32_t recno, int pos) const;
    Money money(int pos) const;
    void put(int pos, Money v);
};

class BASGAJIAN : public _BASGAJIAN {
public:
    explicit BASGAJIAN(PayrollData& data);
    ~BASGAJIAN() override;

    BASGAJIANTAHUN& OBASGAJIANTAHUN() { return *tahun_; }
    BASGAJIANTAHUNBULANAN& OBASGAJIANTAHUNBULANAN() { return *bulanan_; }
    BASGAJIANTOTAL& OBASGAJIANTOTAL() { return *total_; }
    BASGAJIANTOTAL& OBASGAJIANTOTAL2() { return *total2_; }
    PayrollData& DATA() { return data_; }

    // Reads the year's records of these employees (every employee when empty) in one
    // pass, for the ADDRECORD calls that follow.
    void LOADYEAR(const std::vector<int64_t>& ids = {});
    // Adds the employee's pay row (flags: leave the month's holiday allowance out,
    // whole year's employees, leave the stored overtime and bonus out); FALSE when the
    // employee has none. `anyLevel` ignores the user's level (period change).
    bool ADDRECORD(const PayEmployee& e, bool withoutActiveThr, bool wholeYear, bool withoutStoredExtras,
                   bool anyLevel = false);
    // Computes the current row and its year row, then HITUNGTOTAL.
    void HITUNGPAJAK(bool fullYear = false);
    void HITUNGTOTAL();
    void TOTAL2SIMPAN();
    void TOTAL2RESET();
    bool ISRESIGNED() const;
    bool ZAP() override;

    // A row as a record (for the stores and reports).
    PayRow ROW(uint32_t recno) const;
    YearRow YEARROW(uint32_t recno) const;
    // The problems of a row; of all rows (errors first).
    const std::vector<PayIssue>& ROWISSUES(uint32_t recno) const;
    std::vector<PayIssue> ISSUES() const;
    bool HASERRORS() const;

private:
    void writeRow(const PayRow& r);
    void writeYear(BARRAYSERVER& server, const YearRow& y, bool withMonth);

    PayrollData& data_;
    PayYear year_;
    std::unique_ptr<BASGAJIANTAHUN> tahun_;
    std::unique_ptr<BASGAJIANTAHUNBULANAN> bulanan_;
    std::unique_ptr<BASGAJIANTOTAL> total_;
    std::unique_ptr<BASGAJIANTOTAL> total2_;
    std::vector<int> taxStatus_;                  // per row: the status the year is taxed under
    std::vector<std::vector<PayIssue>> issues_;   // per row
};

// The totals fields, in order (each also a pay-row field).
const std::vector<const char*>& pay_total_fields();

}  // namespace payroll
