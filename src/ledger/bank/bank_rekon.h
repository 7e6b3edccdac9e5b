#pragma once

// Bank reconciliation without a window: the rows of one bank account for the active
// month (journal lines with their bank date, the bank items of G_BANREK and the items
// carried from the previous year), the book balance at the end of the month, the
// adjustment from book to bank balance, the balance line, and the list of items the
// year-end closing carries into the new year.
//
// Rows are held in BARRAYSERVERs with the fields of BASBANKREKONSILIASI; every row
// keeps the record number of its source (REC_JURNEX in G_JURNEX, REC_BANREK in
// G_BANREK). Amounts are exact (rt::Decimal).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/grid/arrayserver.h"
#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"

class WorkArea;

namespace bankrec {

// The division box's value for "--All Division--".
inline constexpr long long kAllDivisions = 99999999;

// A journal or item of division `division` is shown under the filter.
bool division_passes(long long division, long long filter);
// Data may be changed only while one division is shown (filter 0 or more, not all).
bool editable_division(long long filter);

// The month being reconciled.
struct BankPeriod {
    Date first;     // first day of the active month
    Date last;      // last day of the active month
    int month = 0;  // the active month of the book year, 1..12
    static BankPeriod of(int year, int month);
    static BankPeriod active();  // the settings' active month
};

// One load of one bank account.
struct BankLoadQuery {
    uint32_t account = 0;
    bool subledgers = false;  // the account keeps sub ledgers (opening balance sums them)
    long long division = 0;   // the division filter
    BankPeriod period;
    // Journals looked up once per journal ID; off, once per line (the figure of the
    // benchmark without the cache).
    bool cacheJournals = true;
    // Asked every so many records (journal line or item record number); the window
    // keeps its progress text and lets pending events through.
    std::function<void(bool journal, uint32_t recno)> progress;
};

struct BankLoadResult {
    bool ok = true;
    std::string error;
    rt::Decimal book;              // book balance at the end of the month
    uint32_t journalLookups = 0;   // seeks in G_JURNAL made by the load
};

// The empty row server of the reconciliation grids, ordered by book date then bank
// date (an empty date first).
std::unique_ptr<BARRAYSERVER> BASBANKREKONSILIASI();
// The empty carry list of the year-end closing (account, dates, division, remarks,
// logical side and amount, audit fields).
std::unique_ptr<BARRAYSERVER> BASBANKREKONSILIASI2();

// Fills the two servers (emptied first) from the tables open under G_JURNEX, G_JURNAL
// and G_BANREK and the opening balance of G_PERSAL; the tables' orders and records are
// put back. Every line of the account's key range is read (all sub ledgers) and the
// lines dated after the month are left out by their date.
BankLoadResult BANKLOAD(const BankLoadQuery& q, BARRAYSERVER& upper, BARRAYSERVER& lower);

// The adjustment from book to bank balance: a row without a bank date takes off its
// debit and adds its credit; a row without a book date adds its debit and takes off
// its credit. The server stays on its record.
rt::Decimal ADJUSTBUKU(BARRAYSERVER& rows);

// An amount as the balance line shows it: "-" for zero, else the picture's text
// without leading blanks.
std::string BALANCETEXT(rt::Decimal amount, const std::string& picture);
// "ACCOUNT BALANCE : IDR  1,100      BANK BALANCE : IDR  1,000" in the language.
std::string BALANCELINE(const std::string& currency, rt::Decimal book, rt::Decimal bank,
                        const std::string& picture, bool english);

// The caption of a bank account's tab: the name, " (", the currency code, " ", "*"
// for a multi-currency account, ")".
std::string TABCAPTION(const std::string& name, const std::string& currencyCode, bool multi);

// One row of a server by record number, typed.
struct BankRow {
    Date acc, bank;
    long long division = 0;
    std::string catatan;
    rt::Decimal debet, kredit;
    uint32_t recJurnex = 0, recBanrek = 0;
};
BankRow row_at(const BARRAYSERVER& s, uint32_t recno);
void row_put(BARRAYSERVER& s, const std::string& field, const grid::Value& v);

// The year-end closing's collection: for each bank account of the chart (order
// NAMA_MU_BN) every journal line on it whose journal exists and whose bank date is
// empty, then its G_BANREK rows that are December's items with a bank date or carried
// items still not cleared. The progress is asked with the record number read.
struct CarryProgress {
    std::function<void(bool journal, uint32_t recno)> step;
};
bool BANKCARRYCOLLECT(BARRAYSERVER& list, std::string* error = nullptr, const CarryProgress& progress = {});
// Appends one G_BANREK record per row of the list with BULAN 0 (G_BANREK open and
// already emptied by the caller) and commits once; `step` gets n and the total.
bool BANKCARRYWRITE(BARRAYSERVER& list, std::string* error = nullptr,
                    const std::function<void(uint32_t n, uint32_t total)>& step = {});

}  // namespace bankrec
