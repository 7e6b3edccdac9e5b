/*
 * Spreads each journal's cash movement over its non-cash accounts and sums the shares in one row
 * per account and division. Both addJournal forms end in add(), which totals the whole journal
 * before it touches a row and finds rows through index_. When journals carry IDs, first_ runs
 * parallel to rows_, and rows() uses it to put the rows in ID order.
 */
#include "ledger/period/cash_flow.h"


namespace period {

namespace {

// amount x numerator / denominator in ten-thousandths, rounded once half away from
// zero; 0 for a zero denominator.
rt::Decimal cf_share(rt::Decimal amount, rt::Decimal numerator, rt::Decimal denominator) {
    if (denominator.is_zero()) return rt::Decimal();
    __int128 p = static_cast<__int128>(amount.units()) * numerator.units();
    __int128 q = denominator.units();
    if (q < 0) {
        p = -p;
        q = -q;
    }
    const bool neg = p < 0;
    if (neg) p = -p;
    // Adding half the divisor before the cut rounds halves up on the positive value: 5 / 2 gives
    // (5 + 1) / 2 = 3. The sign comes back afterwards, so -2.5 becomes -3.
    __int128 r = (p + q / 2) / q;
    if (neg) r = -r;
    if (r > INT64_MAX || r < -INT64_MAX)
        throw rt::DecimalError("The cash share is beyond the range of amounts",
                               "Bagian kas di luar jangkauan jumlah");
    return rt::Decimal::from_units(static_cast<int64_t>(r));
}

}  // namespace

void CashFlow::addJournal(int32_t division, const std::vector<CashLine>& lines) { add(division, lines, 0, false); }

void CashFlow::addJournal(int32_t division, const std::vector<CashLine>& lines, uint64_t id) {
    add(division, lines, id, true);
}

const std::vector<CashRow>& CashFlow::rows() {
    // A row made without an ID has no entry in first_; the sizes then differ and the rows stay in
    // order of arrival.
    if (!sorted_ && first_.size() == rows_.size()) {
        std::vector<size_t> order(rows_.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return first_[a].id != first_[b].id ? first_[a].id < first_[b].id : first_[a].line < first_[b].line;
        });
        std::vector<CashRow> rows;
        std::vector<First> first;
        rows.reserve(rows_.size());
        first.reserve(first_.size());
        for (size_t i : order) {
            rows.push_back(rows_[i]);
            first.push_back(first_[i]);
        }
        rows_ = std::move(rows);
        first_ = std::move(first);
        // The index holds positions, so it must follow the new order or a later journal would add
        // to the wrong row.
        for (size_t i = 0; i < rows_.size(); ++i)
            index_[(uint64_t(rows_[i].account) << 32) | uint32_t(rows_[i].division)] = i;
    }
    sorted_ = true;
    return rows_;
}

void CashFlow::add(int32_t division, const std::vector<CashLine>& lines, uint64_t id, bool byId) {
    rt::Decimal in, out, debits;
    bool anyCash = false;
    for (const CashLine& l : lines) {
        const bool cash = isCash_(l.account);
        anyCash = anyCash || cash;
        if (l.debit) debits += l.amount3;
        if (cash) (l.debit ? in : out) += l.amount3;
    }
    if (!anyCash || (in - out).is_zero()) return;
    for (size_t n = 0; n < lines.size(); ++n) {
        const CashLine& l = lines[n];
        if (isCash_(l.account)) continue;
        // The cast to 32 bits keeps a negative division from spilling into the account's half of
        // the key.
        const uint64_t key = (uint64_t(l.account) << 32) | uint32_t(division);
        auto found = index_.find(key);
        if (found == index_.end()) {
            rows_.push_back({division, l.account, {}, {}, {}, {}});
            found = index_.emplace(key, rows_.size() - 1).first;
            if (byId) first_.push_back({id, uint32_t(n)});
        } else if (byId) {
            First& f = first_[found->second];
            if (id < f.id || (id == f.id && n < f.line)) f = {id, uint32_t(n)};
        }
        if (byId) sorted_ = false;
        CashRow* it = &rows_[found->second];
        // Debit A 300, debit cash 100, credit B 400: in = 100, out = 0, debits = 400. A gets 300 x
        // 0 / 400 = 0, B gets 400 x 100 / 400 = 100.
        const rt::Decimal factorTop = l.debit ? out : in;
        if (l.debit) {
            it->credit += cf_share(l.amount, factorTop, debits);
            it->credit3 += cf_share(l.amount3, factorTop, debits);
        } else {
            it->debit += cf_share(l.amount, factorTop, debits);
            it->debit3 += cf_share(l.amount3, factorTop, debits);
        }
    }
}

}  // namespace period
