#pragma once

// Figures over list-view cells, on exact amounts: the number of a cell (numbers by
// their decimal text, texts through the reading of formatted amounts), the six column
// operations (count, count all, sum, average, maximum, minimum), the sub-totals per
// group of a row copy, the shown and clipboard texts of a figure, and which columns
// the operations offer.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/lvstore.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/value.h"

namespace lvfig {

// The operations as the operation combo box numbers them.
enum class Op { Count = 1, CountAll = 2, Sum = 3, Average = 4, Maximum = 5, Minimum = 6 };
// {text, value} of the operation combo box, in its order.
const std::vector<std::pair<std::string, int>>& op_choices();
// The text of an operation ("Summarize :"); "" for a value outside 1 to 6.
std::string op_text(int op);
// Sum, average, maximum and minimum take numbers: dates and logicals are not offered.
bool op_takes_numbers(int op);

// The runtime's emptiness: nil, a blank text, 0, the empty date, FALSE.
bool cell_empty(const Value& v);
// The number of a cell: a number exactly on its decimal text, a text through the
// reading of typed and formatted amounts ("Rp 1.250.000,75"; no digits: 0), nil 0.
// Dates, logicals and the rest: nullopt. A number beyond the amount range throws
// rt::DecimalError.
std::optional<rt::Decimal> cell_number(const Value& v);
rt::Decimal cell_number_or_zero(const Value& v);

// One operation over rows added one by one.
class Accumulator {
public:
    explicit Accumulator(int op) : op_(op) {}
    void add(const Value& cell);
    // The figure: for the average the sum divided by the rows added (0 for none).
    rt::Decimal result() const;
    long long rows() const { return rows_; }

private:
    int op_;
    long long rows_ = 0;
    rt::Decimal value_;
};

// The figure as shown: thousands grouping and as many decimals as it has, in the
// runtime's separators ("1,234.5").
std::string figure_text(rt::Decimal d);
// The figure as plain number text for the clipboard: no grouping, the runtime's
// decimal separator, as many decimals as it has ("1234.5").
std::string figure_plain(rt::Decimal d);

// The kind of a group key, from the first row's value in the group column.
enum class KeyKind { None, Text, Number, Date };
KeyKind key_kind(const Value& sample);

struct SubTotalRow {
    std::string key;     // the group key as shown
    rt::Decimal figure;  // the figure of the operation (the average already divided)
    long long count = 0; // rows of the group
};

// Sub-totals of rows (the row copy, sorted in place by the group key itself, so every
// key gives exactly one result row): the group key is, by kind, the first prefix
// characters of the text cell without trailing blanks, upper-cased; the number; the
// date. KeyKind::None gives no rows. Slots index the rows' values.
std::vector<SubTotalRow> subtotals(std::vector<LvStoredRow>& rows, uint32_t groupSlot, uint32_t valueSlot,
                                   KeyKind kind, int prefix, int op);

}  // namespace lvfig
