#pragma once

// The year-opening balances of the accounts per division and sub ledger (G_PERSAL),
// as the opening-balance window edits them: one page of rows per division, the side
// rule between a stored signed pair and a row's debit or credit, the arithmetic that
// links an amount, its base amount and the rate, the running totals, and the save.
//
// Side rule, the same both ways: a stored pair is a debit when either of its amounts
// is above zero, else a credit; a row is stored as a debit when its debit or its
// base-currency debit is not zero, else as the negated credit. Loading and saving an
// unchanged row therefore never alters the stored pair.
//
// The save writes only the rows the user changed. It takes the file lock of G_PERSAL
// first (bounded retries), then compares every row it will write with what the
// window loaded: a row another workstation changed, deleted or added meanwhile is
// reported and nothing at all is written. A new row is sought again under the lock
// before it is appended, so two workstations never add the same account, division
// and sub ledger twice.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/decimal.h"

class OBJECT;

struct OBROW {
    std::string KODE;   // display code of an account row, the stored code of a sub-ledger row
    std::string NAMA;
    std::string MU;
    rt::Decimal DEBET, DEBET3, KURS_DEB, KREDIT, KREDIT3, KURS_KRD;
    bool SUBLED = false;      // parent row of an account that keeps sub ledgers
    uint32_t PERKIR_ID = 0;
    uint32_t SUBLED_ID = 0;
    uint16_t MUID = 1;
    bool MUKALI = true;
    uint16_t MUDEC = 0;
    uint32_t PERSALREC = 0;   // record loaded from, 0 none
    bool PERDEBET = true;     // the account's normal side
    // The stored pair as loaded (0 and 0 without a record).
    rt::Decimal LOADED, LOADED3;
};

// Columns of a page that take input.
enum class OBCOL { DEBET, DEBET3, KURS_DEB, KREDIT, KREDIT3, KURS_KRD };

// A stored pair into a row's sides (rates from the pair).
void OBSETPAIR(OBROW& row, rt::Decimal salAwal, rt::Decimal salAwal3);
// The pair a row stores.
std::pair<rt::Decimal, rt::Decimal> OBPAIR(const OBROW& row);
// The row differs from what was loaded.
bool OBCHANGED(const OBROW& row);

class OBPAGE {
public:
    // division: 0 the company as a whole. baseDecimals: the base currency's decimals.
    OBPAGE(long long division, uint16_t baseDecimals);

    long long division() const { return division_; }
    std::vector<OBROW>& rows() { return rows_; }
    const std::vector<OBROW>& rows() const { return rows_; }
    rt::Decimal totalDebet3() const { return totalDebet3_; }
    rt::Decimal totalKredit3() const { return totalKredit3_; }

    // Appends the rows of the current account of perkirAlias (and of its sub ledgers
    // in subledAlias) with their balances of this page's division.
    void ADDRECORD(const std::string& perkirAlias, const std::string& subledAlias);
    // Appends a prepared row (its pair already set) and counts it in the totals.
    void addRow(OBROW row);

    // The cell may be entered and edited (parent rows never; base amounts and rates
    // not on base-currency rows nor while the other side holds an amount).
    bool CANEDIT(size_t row, OBCOL col) const;
    // Stores a typed value and runs the arithmetic of its column.
    void STORE(size_t row, OBCOL col, rt::Decimal value);
    void UPDATEDEBET(size_t row);
    void UPDATEKREDIT(size_t row);
    void UPDATEDEBET3(size_t row, rt::Decimal before3);
    void UPDATEKREDIT3(size_t row, rt::Decimal before3);
    // Delete: clears both sides of a row that is not a parent row.
    void BROWSERHAPUS(size_t row);
    // The last meaningful cell of a row (Enter moves to the next row).
    bool ISSKIPCOLUMN(size_t row, OBCOL col, bool multiCurrency) const;
    // Where Enter at the end of a row goes: the next row, one parent row skipped, and
    // its debit or credit column. False at the last row.
    bool NEXTROWCELL(size_t row, size_t& nextRow, OBCOL& col) const;

    // "TOTAL DEBIT-IDR :  1,000.00     TOTAL CREDIT-IDR :  1,000.00   " and the warning
    // ("   NOT BALANCE !!!" or " "), judged on the texts formatted with the base
    // currency's decimals.
    std::string TOTALTEXT(const std::string& baseCode) const;
    std::string WARNINGTEXT() const;
    bool BALANCED() const;

private:
    struct Currency;
    long long division_;
    uint16_t baseDecimals_;
    std::vector<OBROW> rows_;
    rt::Decimal totalDebet3_, totalKredit3_;
};

// The picture of base-currency totals: "999,999,999,999,999" with the base decimals.
std::string OBBASEPICTURE(uint16_t baseDecimals);
// An amount formatted with a picture (its decimals rounded half away from zero),
// leading blanks removed.
std::string OBFORMAT(rt::Decimal value, const std::string& picture);

// Fills one page per division of the list, every qualifying account (not a header,
// not one of the two profit-and-loss accounts of the control record) in code order.
// progress(done, total) is called per account.
void OBLOAD(std::vector<OBPAGE>& pages, const std::string& perkirAlias, const std::string& subledAlias,
            const std::function<void(size_t, size_t)>& progress = {});

struct OBSAVERESULT {
    bool ok = false;
    size_t written = 0;
    std::string message;  // why nothing was written (empty on success)
};
// A caption group above the grid's columns: its name, its caption in the current
// language and the fields of the first and last column it spans ("" as first: from the
// row-number column).
struct OBCOLUMNGROUP {
    std::string name, caption, first, last;
};
// The description group over number, code, name and currency; with several currencies
// a debit and a credit group over amount, base amount and rate each, with one currency
// one group over the two amounts.
std::vector<OBCOLUMNGROUP> OBCOLUMNGROUPS(bool multiCurrency);

// What a save shows while it writes: the division's name, the row's name, and the
// number of rows written so far of all to write.
using OBSAVEPROGRESS =
    std::function<void(const std::string& division, const std::string& row, size_t done, size_t total)>;
// Saves the changed rows of every page (see the header comment). On success the rows
// carry their records and the stored pair as loaded.
OBSAVERESULT OBSAVE(const OBJECT* owner, std::vector<OBPAGE>& pages, int lockTries = 30,
                    const OBSAVEPROGRESS& progress = {});
