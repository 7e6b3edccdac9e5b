#pragma once

// What report processing does to the balances of a report copy once the lines are in
// (the balances themselves are a TrialBalance kept in memory and written to the
// report's GLPERSAL where the run needs the file):
//   - the periodic-inventory replacement of the inventory cost accounts' movement;
//   - the combined rows over all divisions and over sub ledgers;
//   - the profit and loss before and within the period per division, put on the two
//     period-profit accounts (report mode) or carried into the next year's openings
//     (year close).
// A row these need that is missing is made with zero openings (TrialBalance::
// exactRow) instead of the amount being lost.

#include <cstdint>
#include <functional>
#include <vector>

#include "ledger/period/trial_balance.h"

namespace period {

// One entry of the run's inventory lists (AJURNALPERSAWAL / AJURNALPERSAKHIR).
struct InventoryEntry {
    int32_t division = 0;
    uint32_t costAccount = 0;  // PERKIR_1 (opening) or PERKIR_2 (closing) of the inventory account
    uint32_t pcoctr = 0;
    bool debit = false;
    rt::Decimal amount, amount3;
    uint32_t lineRecno = 0;  // the line's row in the report's journal lines, 0 when none
};

// Each entry in order, the opening list first: TAMBAH += TOT2_KRD - TOT2_DEB + the
// entry's signed amount on (cost account, division, sub ledger 0); the same in the
// base columns. Returns the line rows to mark as kept (PCOCTR_EX true), in order.
// False in `ok` when a sum overflowed (tb.errorEnglish() says which account).
std::vector<uint32_t> applyInventoryEntries(TrialBalance& tb, const std::vector<InventoryEntry>& opening,
                                            const std::vector<InventoryEntry>& closing, bool& ok);

// Appends the combined rows, walking the rows by account (rows of one account in
// their order): per account the row over every division (division -1, sub ledger 0);
// for an account with sub ledgers also one row per division of `divisions` (sub
// ledger 0) and one per sub ledger met (division -1), each with the ten sums of the
// rows it stands for; TAMBAH stays 0. `keepGoing` is asked once per row read; when it
// says no, nothing is appended and the result is false. Nothing to do without rows.
bool addCombinedRows(TrialBalance& tb, const std::vector<int32_t>& divisions,
                     const std::function<bool()>& keepGoing = {});

// A chart account as the profit step walks it (in ID order).
struct PlAccount {
    uint32_t id = 0;
    bool balanceSheet = false;          // its code's group is 1 to 3
    std::vector<uint32_t> subledgers;   // in the sub ledgers' order; empty: none
};

struct PlAccounts {
    uint32_t retained = 0;  // PER_LABATA
    uint32_t previous = 0;  // PER_LABAP2
    uint32_t current = 0;   // PER_LABAPE
};

struct DivisionProfit {
    int32_t division = 0;
    rt::Decimal previous, current;  // base currency, debit positive (a profit is negative)
};

// An opening row of the next year (G_PERSAL).
struct OpeningRow {
    uint32_t account = 0;
    int32_t division = 0;
    uint32_t subledger = 0;
    rt::Decimal opening, opening3;
};

// The profit before the period and within it per division of `divisions`, over the
// profit-and-loss accounts' rows (never the combined ones). `keepGoing` is asked once
// per account and sub ledger; when it says no the walk ends with the sums reached.
// In year-close mode (nextYear given) the balance-sheet accounts' rows of the next
// year's openings are appended to *nextYear in chart order.
std::vector<DivisionProfit> profitByDivision(const TrialBalance& tb, const std::vector<PlAccount>& chart,
                                             const std::vector<int32_t>& divisions, const PlAccounts& settings,
                                             std::vector<OpeningRow>* nextYear, const std::function<bool()>& keepGoing,
                                             bool& completed);

// Report mode: the previous profit on PER_LABAP2 and the current one on PER_LABAPE
// (TAMBAH and TAMBAH_3), each on the division's row and on the combined row (-1).
// False when a sum overflowed.
bool addProfitToReport(TrialBalance& tb, const PlAccounts& settings, const std::vector<DivisionProfit>& profits);

// Year close: one PER_LABATA row per division, its base-currency end balance plus the
// division's previous and current profit in both columns, appended to `nextYear`.
void addRetainedEarnings(const TrialBalance& tb, const PlAccounts& settings, const std::vector<DivisionProfit>& profits,
                         std::vector<OpeningRow>& nextYear);

}  // namespace period
