#pragma once

// The holiday-allowance rows of the active month: BASTHR holds one row per employee
// with a stored allowance record of the month, computes the allowance's PPh 21 from a
// pay row of its own built without the month's allowance (two full-year computations,
// or the TER rate of the month's gross plus the allowance), and keeps running totals
// for the grid's footer in BASTHRTOTAL (the totals and the before-change snapshot).
// Order 1 (the grid's) is by NIK, order 2 by the stored record's number.

#include <memory>
#include <unordered_map>

#include "payroll/basgajian.h"

namespace payroll {

class BASTHRTOTAL : public BARRAYSERVER {
public:
    BASTHRTOTAL();
    void TOTALRESET();
    Money TOTAL(const char* field) const;
};

class BASTHR : public _BASGAJIAN {
public:
    explicit BASTHR(PayrollData& data);
    ~BASTHR() override;

    BASTHRTOTAL& OBASTHRTOTAL() { return *total_; }
    BASTHRTOTAL& OBASTHRTOTAL2() { return *total2_; }

    // Reads the year's records of these employees (every one when empty) in one pass.
    void LOADYEAR(const std::vector<int64_t>& ids = {});
    // Adds the employee's row when the employee has an allowance record for the active
    // month and the user's level shows him or her (`anyLevel`: any level).
    bool ADDRECORD(const PayEmployee& e, bool anyLevel = false);
    // Computes B_JABATAN, PKP and PPH_21 of the current row, then HITUNGTOTAL.
    void HITUNGPAJAK();
    void HITUNGTOTAL();
    void TOTAL2SIMPAN();
    void TOTAL2RESET();
    // Gives the employee of that G_KARYAW record an allowance record for the active
    // month when there is none, and a row when the server has none for it. FALSE with
    // LASTERROR() when the record cannot be written.
    bool APPENDKARYAWAN(uint32_t karyawRecno);
    const PayIssue& LASTERROR() const { return lastError_; }
    bool DELETE() override;
    bool ZAP() override;

    ThrRow ROW(uint32_t recno) const;
    const std::vector<PayIssue>& ROWISSUES(uint32_t recno) const;
    bool HASERRORS() const;

private:
    void writeRow(const ThrRow& r);
    void adjustTotals(uint32_t recno, int sign);

    PayrollData& data_;
    PayYear year_;
    std::unique_ptr<BASTHRTOTAL> total_;
    std::unique_ptr<BASTHRTOTAL> total2_;
    std::unordered_map<int64_t, PayEmployee> employees_;
    std::unordered_map<uint32_t, std::vector<PayIssue>> issues_;  // by stored record number
    PayIssue lastError_;
};

}  // namespace payroll
