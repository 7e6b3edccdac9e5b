#pragma once

// The copy of last month's pay data into the employee register (the list's copy
// button): the employee fields taken back from each employee's pay row of a month,
// and the active month's pay rows cleared. Both run in exclusive mode (the window
// asks for it) and count the rows they could not lock.

#include <cstdint>
#include <functional>

class OBJECT;

namespace payroll {

struct RestoreResult {
    int copied = 0;  // employees taken back from their pay row
    int held = 0;    // rows left alone because they could not be locked
};

// For every employee of the work area "G_KARYAW" (ID order) with a pay row of `month`
// in "G_GAJIAN" (tag KARYAW_BLN) whose row it can lock: the organisational and pay
// fields as stored (scrambled amounts stay scrambled); allowances and deductions only
// when the pay row holds one; with `all` also the copies ending in P. Committed and
// let go.
RestoreResult KARYAWANRESTOREDATA(int month, bool all, const std::function<void(uint32_t, uint32_t)>& progress = {});

// Soft-deletes every pay row of `month` in "G_GAJIAN" that it can lock (walked in the
// order KARYAW_ID); committed and let go.
RestoreResult KARYAWCLEARMONTHPAY(int month, const std::function<void(uint32_t, uint32_t)>& progress = {});

}  // namespace payroll
