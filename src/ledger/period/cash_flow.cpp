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
    __int128 r = (p + q / 2) / q;
    if (neg) r = -r;
    if (r > INT64_MAX || r < -INT64_MAX)
        throw rt::DecimalError("The cash share is beyond the range of amounts",
                               "Bagian kas di luar jangkauan jumlah");
    return rt::Decimal::from_units(static_cast<int64_t>(r));
}

}  // namespace

void CashFlow::addJournal(int32_t division, const std::vector<CashLine>& lines) {
    rt::Decimal in, out, debits;
    bool anyCash = false;
    for (const CashLine& l : lines) {
        const bool cash = isCash_(l.account);
        anyCash = anyCash || cash;
        if (l.debit) debits += l.amount3;
        if (cash) (l.debit ? in : out) += l.amount3;
    }
    if (!anyCash || (in - out).is_zero()) return;
    for (const CashLine& l : lines) {
        if (isCash_(l.account)) continue;
        const uint64_t key = (uint64_t(l.account) << 32) | uint32_t(division);
        auto found = index_.find(key);
        if (found == index_.end()) {
            rows_.push_back({division, l.account, {}, {}, {}, {}});
            found = index_.emplace(key, rows_.size() - 1).first;
        }
        CashRow* it = &rows_[found->second];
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
