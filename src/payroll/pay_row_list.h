#pragma once

// The rows of a grid server that shows some records of its table in an order of its
// own (the employee list under its filter, an employee's leave rows): the record
// numbers by row, the row of a record, and the moves over them.

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace grid {
class GridServer;
}

namespace payroll {

using PayRows = std::vector<uint32_t>;                       // record numbers, row 1 first
using PayRowOf = std::unordered_map<uint32_t, uint32_t>;     // row by record number

// The row of the server's record (0 past the end or when it is no row).
uint32_t pay_rows_current(grid::GridServer& s, const PayRowOf& rowOf);
// The record of a row (0 outside the rows).
uint32_t pay_rows_recno(const PayRows& rows, uint32_t row);
// To a row; FALSE outside the rows (the server stays).
bool pay_rows_go(grid::GridServer& s, const PayRows& rows, uint32_t row);
// To the first or the last row; past the end and FALSE without rows.
bool pay_rows_top(grid::GridServer& s, const PayRows& rows);
bool pay_rows_bottom(grid::GridServer& s, const PayRows& rows);
// `n` rows on from row `current` (0: none, taken as past the end when the server
// stands there): before the first row stays on the first, after the last goes past
// the end; both FALSE.
bool pay_rows_skip(grid::GridServer& s, const PayRows& rows, uint32_t current, long n);

}  // namespace payroll
