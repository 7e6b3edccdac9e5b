#pragma once

// The cash flow of a report run: the net cash and bank movement of every journal of
// the period attributed to the journal's other accounts, per account and division.
//
// For a journal with at least one line on a cash or bank account and a net cash
// movement (cash in - cash out, base amounts) other than zero, each line on another
// account takes its share: a debit line adds amount x cash out / total debits to the
// cash paid (KREDIT, KREDIT_3), a credit line amount x cash in / total debits to the
// cash received (DEBET, DEBET_3); each share rounded half away from zero to four
// decimals, worked out exactly. Such a line makes its row even when its share is 0.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/runtime/decimal.h"

namespace period {

struct CashLine {
    uint32_t account = 0;
    bool debit = false;
    rt::Decimal amount, amount3;  // NILAI, NILAI_3
};

struct CashRow {
    int32_t division = 0;
    uint32_t account = 0;
    rt::Decimal debit, debit3, credit, credit3;  // DEBET, DEBET_3, KREDIT, KREDIT_3
};

class CashFlow {
public:
    // isCash: the account is a cash or bank account (chart type 4 or 5).
    explicit CashFlow(std::function<bool(uint32_t)> isCash) : isCash_(std::move(isCash)) {}

    // One journal of the period, with its lines in their order.
    void addJournal(int32_t division, const std::vector<CashLine>& lines);
    // The same for journals that come in another order than their IDs' (each ID given
    // once): each row remembers the lowest journal ID and line that touched it, and
    // rows() gives the rows as if the journals had come in ID order.
    void addJournal(int32_t division, const std::vector<CashLine>& lines, uint64_t id);

    // Rows in the order they were made (by journal ID, when the journals came with theirs).
    const std::vector<CashRow>& rows();

private:
    void add(int32_t division, const std::vector<CashLine>& lines, uint64_t id, bool byId);
    struct First {
        uint64_t id;
        uint32_t line;
    };
    std::function<bool(uint32_t)> isCash_;
    std::vector<CashRow> rows_;
    std::vector<First> first_;  // per row, with journal IDs
    bool sorted_ = true;
    std::unordered_map<uint64_t, size_t> index_;  // account, division -> row
};

}  // namespace period
