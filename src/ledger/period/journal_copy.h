#pragma once

// The journal copy of a report run: the live journals of the books from the
// bookkeeping start to the period end, in date order, written into GLJURNAL and
// GLJURNEX of the report folder, every copied line posted into the run's balances.
//
// - Lines on the two period-profit accounts are refused (named in refusals()) and
//   neither copied nor posted: the run fills those accounts itself.
// - Under periodic inventory, in each journal of the period that touches an inventory
//   account, the lines on that account's cost accounts for opening and closing
//   inventory are found, marked PCOCTR_EX false and collected into the run's lists
//   (the first opening line of a division, cost account and centre stays; the last
//   closing one wins). Every other line has PCOCTR_EX true.
//
// The books are read in two sequential passes (headers, then lines) and every line
// is copied once; the copies' indexes are built when the rows are in.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ledger/period/report_balances.h"
#include "ledger/period/trial_balance.h"

class DbfTable;

namespace period {

// What the copy knows of an account of the chart.
struct CopyAccount {
    bool inventory = false;  // GOLONGAN 1
    uint32_t openingCost = 0;  // PERKIR_1
    uint32_t closingCost = 0;  // PERKIR_2
};

struct JournalCopyInput {
    DbfTable* headers = nullptr;  // G_JURNAL
    DbfTable* lines = nullptr;    // G_JURNEX
    std::string folder;           // native path of the report folder, with its separator
    uint32_t profitCurrent = 0;   // PER_LABAPE
    uint32_t profitPrevious = 0;  // PER_LABAP2
    bool periodicInventory = false;
    std::unordered_map<uint32_t, CopyAccount> accounts;
};

// A refused line: the journal's number and date, for the message.
struct CopyRefusal {
    std::string number;  // trimmed
    Date date;
    uint32_t account = 0;
};

struct JournalCopyResult {
    bool ok = false;         // false: cancelled, a table could not be made, or a sum overflowed
    bool cancelled = false;
    std::string errorEnglish, errorIndonesian;  // a table that could not be made, an overflow
    uint64_t journals = 0, lines = 0;
    std::vector<CopyRefusal> refusals;
};

// Progress of the copy: journals copied so far, the last one's date and ID, and the
// number of journals to copy; false cancels (asked every few hundred journals).
using CopyProgress = std::function<bool(uint64_t done, uint64_t total, const Date& date, uint64_t id)>;

// Writes GLJURNAL.DBF/.CDX and GLJURNEX.DBF/.CDX into the folder (replacing earlier
// ones) and posts into tb (its period is the run's). The inventory lists are appended
// to. The tables are closed at the end; the caller opens them where it needs them.
JournalCopyResult copyJournals(const JournalCopyInput& in, TrialBalance& tb, std::vector<InventoryEntry>& openingList,
                               std::vector<InventoryEntry>& closingList, const CopyProgress& progress = {});

// The message of a refused line in both languages.
std::string refusalMessage(const CopyRefusal& r, bool english);

}  // namespace period
