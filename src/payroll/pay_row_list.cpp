/*
 * Moves a grid server over a chosen list of record numbers, where row 1 is the first entry and 0
 * means no row. The rows and their reverse map belong to the caller and must describe the same
 * list; the server itself only knows its record.
 */
#include "payroll/pay_row_list.h"

#include "platform/grid/gridserver.h"

namespace payroll {

uint32_t pay_rows_current(grid::GridServer& s, const PayRowOf& rowOf) {
    if (s.EOF_()) return 0;
    const auto it = rowOf.find(s.RECNO());
    return it == rowOf.end() ? 0 : it->second;
}

uint32_t pay_rows_recno(const PayRows& rows, uint32_t row) {
    return row >= 1 && row <= rows.size() ? rows[row - 1] : 0;
}

bool pay_rows_go(grid::GridServer& s, const PayRows& rows, uint32_t row) {
    if (row == 0 || row > rows.size()) return false;
    return s.GOTO(rows[row - 1]);
}

bool pay_rows_top(grid::GridServer& s, const PayRows& rows) {
    if (rows.empty()) {
        s.GOTO(0);
        return false;
    }
    return s.GOTO(rows.front());
}

bool pay_rows_bottom(grid::GridServer& s, const PayRows& rows) {
    if (rows.empty()) {
        s.GOTO(0);
        return false;
    }
    return s.GOTO(rows.back());
}

bool pay_rows_skip(grid::GridServer& s, const PayRows& rows, uint32_t current, long n) {
    const long count = static_cast<long>(rows.size());
    long row = static_cast<long>(current);
    // With five rows, a server past the end counts as row 6, so -1 lands on row 5. A record
    // outside the list counts as row 0, so +1 lands on row 1.
    if (row == 0) row = s.EOF_() ? count + 1 : 0;
    const long target = row + n;
    if (target < 1) {
        if (count > 0) s.GOTO(rows.front());
        return false;
    }
    if (target > count) {
        s.GOTO(0);
        return false;
    }
    return s.GOTO(rows[static_cast<size_t>(target - 1)]);
}

}  // namespace payroll
