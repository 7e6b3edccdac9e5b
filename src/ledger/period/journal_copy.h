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
// The books are read once, headers then lines, each table by up to four threads that
// each take the next piece of it as they come free: each header and line the copy
// takes is kept as the copy's record without its note (a few dozen bytes) and its note
// without its trailing blanks, up to a budget of memory (24 MiB on one thread, 8 MiB
// on several) and beyond it sorted in runs in a nameless work file in the report
// folder, and handed back merged in the copy's order (date, then the books' order).
// The headers are written first (while the lines are read, on a thread of their own,
// when the process may use more than one processor), then the lines journal by journal:
// on one thread in date order; on several, each thread takes the next range of
// journals (a few ranges a thread) and writes its lines and their notes where they
// belong, the places worked out from each block of journals' lines and notes counted
// while the lines were read; each range merges its own kept rows and sums its own
// postings, and the ranges' postings, refusals and inventory entries are added in their
// order. The copies' indexes are built when the rows are in. Besides the budget the copy
// keeps about 30 bytes per journal (its ID, date and division and the place of its ID).
// The copy and the balances are the same whatever the number of threads and the budget.
//
// The journals of the period that touch a cash or bank account go into the run's cash
// flow as they are copied (by journal ID, so that its rows come as they would from the
// journals in ID order); the system journals appended later are added to it, without
// reading every copied line again.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ledger/period/cash_flow.h"
#include "ledger/period/report_balances.h"
#include "ledger/period/trial_balance.h"

class DbfTable;

namespace period {

// What the copy knows of an account of the chart.
struct CopyAccount {
    bool inventory = false;  // GOLONGAN 1
    uint32_t openingCost = 0;  // PERKIR_1
    uint32_t closingCost = 0;  // PERKIR_2
    bool cash = false;         // GOLONGAN 4 or 5: a cash or bank account
};

struct JournalCopyInput {
    DbfTable* headers = nullptr;  // G_JURNAL
    DbfTable* lines = nullptr;    // G_JURNEX
    std::string folder;           // native path of the report folder, with its separator
    uint32_t profitCurrent = 0;   // PER_LABAPE
    uint32_t profitPrevious = 0;  // PER_LABAP2
    bool periodicInventory = false;
    std::unordered_map<uint32_t, CopyAccount> accounts;
    // The notes (CATATAN) held apart: the copies are written without them and the
    // non-blank notes go to the files beside them (platform/tables/held_field.h), to
    // be filled in when a report that prints them is chosen. False: written whole.
    bool holdNotes = false;
    // The cash flow the copied journals of the period (dated from tb.from()) that touch
    // a cash or bank account are added to, with their copied lines in the copy's order
    // and their IDs; none when null.
    CashFlow* cashFlow = nullptr;
};

// A refused line: the journal's number and date, for the message.
struct CopyRefusal {
    std::string number;  // trimmed
    Date date;
    uint32_t account = 0;
};

struct JournalCopyResult {
    bool ok = false;         // false: cancelled, a table could not be made, or a sum overflowed
    // Cancelled by the progress, or the user chose not to wait for a journal write
    // another workstation has not finished (nothing copied then).
    bool cancelled = false;
    std::string errorEnglish, errorIndonesian;  // a table that could not be made, an overflow
    uint64_t journals = 0, lines = 0;
    std::vector<CopyRefusal> refusals;
    // False when two copied journals share an ID (the cash flow then reads the copies
    // as they stand).
    bool uniqueIds = true;
    uint64_t maxId = 0;  // the highest journal ID copied
};

// Progress of the copy: journals copied so far, the last one's date and ID, and the
// number of journals to copy; false cancels (asked every few hundred journals).
using CopyProgress = std::function<bool(uint64_t done, uint64_t total, const Date& date, uint64_t id)>;

// Writes GLJURNAL.DBF/.CDX and GLJURNEX.DBF/.CDX into the folder (replacing earlier
// ones; with holdNotes also GLJURNAL.HLD and GLJURNEX.HLD, the notes dated by their
// journal's date) and posts into tb (its period is the run's). The inventory lists are appended
// to. The tables are closed at the end; the caller opens them where it needs them.
JournalCopyResult copyJournals(const JournalCopyInput& in, TrialBalance& tb, std::vector<InventoryEntry>& openingList,
                               std::vector<InventoryEntry>& closingList, const CopyProgress& progress = {});

// The threads that read the books (0: the processors', at most four) and the memory
// of the rows kept before they go to the work file (0: the copy's choice); for tests
// and measurements. Each answers the previous setting.
int setCopyThreads(int threads);
size_t setCopyMemory(size_t bytes);
// The memory of the lines' copy's tags' keys before they go to a work file (the
// headers' copy takes a quarter of it: its keys are there while the lines are read).
size_t setCopyTagMemory(size_t bytes);

// The message of a refused line in both languages.
std::string refusalMessage(const CopyRefusal& r, bool english);

}  // namespace period
