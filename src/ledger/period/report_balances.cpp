/*
 * Turns the posted rows of a trial balance into the extra rows and amounts a report needs:
 * inventory entries, rows combined over divisions, profit per division and the next year's
 * openings. The functions share the caller's TrialBalance, whose rows are keyed by account,
 * division and sub ledger; division -1 holds the figures of the divisions together and sub ledger
 * 0 those without one. profitByDivision only reads the balance, and its slots are the input of
 * addProfitToReport, which posts them, and addRetainedEarnings, which turns them into opening
 * rows.
 */
#include "ledger/period/report_balances.h"

#include <algorithm>
#include <array>
#include <map>
#include <numeric>

namespace period {

namespace {

using rt::Decimal;

// The ten summed columns of a balance row, in the order SAL_AWAL, SAL_AWAL_3,
// TOT_DEB, TOT_DEB_3, TOT_KRD, TOT_KRD_3, TOT2_DEB, TOT2_DEB_3, TOT2_KRD, TOT2_KRD_3.
using RbTen = std::array<Decimal, 10>;

RbTen rb_columns(const TbRow& r) {
    return {r.opening, r.opening3, r.debit, r.debit3, r.credit, r.credit3, r.periodDebit, r.periodDebit3,
            r.periodCredit, r.periodCredit3};
}

void rb_add(RbTen& to, const RbTen& v) {
    for (size_t i = 0; i < to.size(); ++i) to[i] += v[i];
}

bool rb_fits(const RbTen& v) {
    return std::all_of(v.begin(), v.end(), [](Decimal d) { return fitsN194(d); });
}

// Takes the values by position, so its order must stay that of rb_columns; a column moved in one
// only would land in another field.
void rb_put(TbRow& r, const RbTen& v) {
    r.opening = v[0];
    r.opening3 = v[1];
    r.debit = v[2];
    r.debit3 = v[3];
    r.credit = v[4];
    r.credit3 = v[5];
    r.periodDebit = v[6];
    r.periodDebit3 = v[7];
    r.periodCredit = v[8];
    r.periodCredit3 = v[9];
}

// Puts one entry on the cost account's row without sub ledger, a debit as plus and a credit as
// minus. Both sums are checked before either is stored, so an overflow leaves the row's two extra
// amounts as they were.
bool rb_apply(TrialBalance& tb, const InventoryEntry& e, std::vector<uint32_t>& kept) {
    const size_t at = tb.exactRow(e.costAccount, e.division, 0);
    TbRow& r = tb.rows()[at];
    const Decimal s = e.debit ? e.amount : -e.amount;
    const Decimal s3 = e.debit ? e.amount3 : -e.amount3;
    const Decimal x = r.extra + r.periodCredit - r.periodDebit + s;
    const Decimal x3 = r.extra3 + r.periodCredit3 - r.periodDebit3 + s3;
    if (!fitsN194(x) || !fitsN194(x3)) return tb.overflow(e.costAccount);
    r.extra = x;
    r.extra3 = x3;
    // An entry with line number 0 still changes the balance but is not handed back.
    if (e.lineRecno > 0) kept.push_back(e.lineRecno);
    return true;
}

// The row of exactly (account, division, sub ledger), or null: the profit step reads
// a missing row as zeros and makes none.
const TbRow* rb_row(const TrialBalance& tb, uint32_t account, int32_t division, uint32_t subledger) {
    const long at = tb.find(account, division, subledger);
    return at < 0 ? nullptr : &tb.rows()[size_t(at)];
}

}  // namespace

std::vector<uint32_t> applyInventoryEntries(TrialBalance& tb, const std::vector<InventoryEntry>& opening,
                                            const std::vector<InventoryEntry>& closing, bool& ok) {
    std::vector<uint32_t> kept;
    ok = true;
    // Opening entries go first, and the returned numbers follow that order. After the first
    // failure the rest are skipped, but what was applied before it stays in the balance.
    for (const auto* list : {&opening, &closing})
        for (const InventoryEntry& e : *list)
            if (ok && !rb_apply(tb, e, kept)) ok = false;
    return kept;
}

bool addCombinedRows(TrialBalance& tb, const std::vector<int32_t>& divisions, const std::function<bool()>& keepGoing) {
    // The count is taken before rows are added, so the sums cover only the rows that were there at
    // the start.
    const size_t n = tb.rows().size();
    if (n == 0) return true;
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t(0));
    // Sorts indexes, not rows, so the balance keeps its own order. Equal accounts become one run,
    // which the loop below relies on, and the stable sort keeps sub ledgers in the order they were
    // first met.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return tb.rows()[a].account < tb.rows()[b].account; });
    struct NewRow {
        uint32_t account;
        int32_t division;
        uint32_t subledger;
        RbTen sums;
    };
    std::vector<NewRow> made;
    size_t i = 0;
    while (i < n) {
        const uint32_t account = tb.rows()[order[i]].account;
        const bool bySubledger = tb.account(account).subledgers;
        RbTen all{};
        std::vector<RbTen> perDivision(divisions.size());
        std::vector<std::pair<uint32_t, RbTen>> perSubledger;
        for (; i < n && tb.rows()[order[i]].account == account; ++i) {
            // Stopping here leaves the balance untouched, as rows are added only after the whole
            // pass.
            if (keepGoing && !keepGoing()) return false;
            const TbRow& r = tb.rows()[order[i]];
            const RbTen v = rb_columns(r);
            rb_add(all, v);
            if (!bySubledger) continue;
            // A row whose division is not listed gets no division total, yet still counts in the
            // account's and the sub ledger's totals.
            auto d = std::find(divisions.begin(), divisions.end(), r.division);
            if (d != divisions.end()) rb_add(perDivision[size_t(d - divisions.begin())], v);
            auto s = std::find_if(perSubledger.begin(), perSubledger.end(),
                                  [&](const auto& p) { return p.first == r.subledger; });
            if (s == perSubledger.end()) {
                perSubledger.push_back({r.subledger, RbTen{}});
                s = perSubledger.end() - 1;
            }
            rb_add(s->second, v);
        }
        // With divisions 1 and 2 and debits of 10 and 20 on sub ledger 5, this makes 30 for (-1,
        // 0), 10 for (1, 0), 20 for (2, 0) and 30 for (-1, 5). An account without sub ledgers gets
        // the first only.
        made.push_back({account, -1, 0, all});
        if (bySubledger) {
            for (size_t d = 0; d < divisions.size(); ++d) made.push_back({account, divisions[d], 0, perDivision[d]});
            for (const auto& [sl, sums] : perSubledger) made.push_back({account, -1, sl, sums});
        }
    }
    // Every sum is checked before the first row is added, so an overflow leaves no partial set of
    // combined rows.
    for (const NewRow& m : made)
        if (!rb_fits(m.sums)) return tb.overflow(m.account);
    for (const NewRow& m : made) {
        const size_t at = tb.addRow(m.account, m.division, m.subledger, Decimal(), Decimal());
        // Only the ten columns are carried over; the extra amounts of the source rows are not
        // summed.
        rb_put(tb.rows()[at], m.sums);
    }
    return true;
}

// Adds up the profit and loss accounts per listed division: before3 into previous, movement3 into
// current. With nextYear given, it also appends the end balances of balance sheet accounts as
// openings. When completed comes back false, the slots and nextYear are partial and must not be
// used.
std::vector<DivisionProfit> profitByDivision(const TrialBalance& tb, const std::vector<PlAccount>& chart,
                                             const std::vector<int32_t>& divisions, const PlAccounts& settings,
                                             std::vector<OpeningRow>* nextYear, const std::function<bool()>& keepGoing,
                                             bool& completed) {
    std::vector<DivisionProfit> slots;
    for (int32_t d : divisions) slots.push_back({d, Decimal(), Decimal()});
    completed = true;
    auto go = [&] {
        if (keepGoing && !keepGoing()) completed = false;
        return completed;
    };
    // One sub ledger of 0 lets an account without sub ledgers pass through the same loop once.
    static const std::vector<uint32_t> none = {0};
    for (const PlAccount& a : chart) {
        if (!go()) break;
        const bool profitAccount = a.id == settings.retained || a.id == settings.previous || a.id == settings.current;
        // The three profit accounts get no opening here; addRetainedEarnings makes the one for the
        // retained account, with the profits included.
        if (a.balanceSheet && (!nextYear || profitAccount)) continue;
        const std::vector<uint32_t>& subledgers = a.subledgers.empty() ? none : a.subledgers;
        for (DivisionProfit& slot : slots) {
            for (uint32_t sl : subledgers) {
                // Leaves only the innermost loop; the two checks of completed below carry the stop
                // outwards.
                if (!a.subledgers.empty() && !go()) break;
                const TbRow* r = rb_row(tb, a.id, slot.division, sl);
                if (a.balanceSheet) {
                    // A missing balance row still gives an opening row, of zeros.
                    OpeningRow o{a.id, slot.division, sl, Decimal(), Decimal()};
                    if (r) {
                        o.opening = r->endBalance();
                        o.opening3 = r->endBalance3();
                    }
                    nextYear->push_back(o);
                } else if (r) {
                    slot.previous += r->before3();
                    slot.current += r->movement3();
                }
            }
            if (!completed) break;
        }
        if (!completed) break;
    }
    return slots;
}

// Posts each profit twice, on its division's row and on the -1 row, so profits of 100 and 40 in
// two divisions leave 140 more on the latter. A failure midway keeps the amounts already posted.
bool addProfitToReport(TrialBalance& tb, const PlAccounts& settings, const std::vector<DivisionProfit>& profits) {
    auto add = [&](uint32_t account, int32_t division, Decimal v) {
        TbRow& r = tb.rows()[tb.exactRow(account, division, 0)];
        const Decimal x = r.extra + v, x3 = r.extra3 + v;
        if (!fitsN194(x) || !fitsN194(x3)) return tb.overflow(account);
        r.extra = x;
        r.extra3 = x3;
        return true;
    };
    for (const DivisionProfit& p : profits) {
        if (!add(settings.previous, p.division, p.previous) || !add(settings.previous, -1, p.previous)) return false;
        if (!add(settings.current, p.division, p.current) || !add(settings.current, -1, p.current)) return false;
    }
    return true;
}

void addRetainedEarnings(const TrialBalance& tb, const PlAccounts& settings, const std::vector<DivisionProfit>& profits,
                         std::vector<OpeningRow>& nextYear) {
    for (const DivisionProfit& p : profits) {
        const TbRow* r = rb_row(tb, settings.retained, p.division, 0);
        // A missing row counts as zero. An end balance of 500, a previous profit of 100 and a
        // current loss of 30 open the next year at 570, the same value in both columns.
        const Decimal v = (r ? r->endBalance3() : Decimal()) + p.previous + p.current;
        nextYear.push_back({settings.retained, p.division, 0, v, v});
    }
}

}  // namespace period
