#pragma once

// The trial balance: the year's openings plus the journal lines of a period, per
// account, division and sub ledger, in exact amounts.
//
// Every balance of the program is computed, never posted: a row holds the opening of
// the bookkeeping year (SAL_AWAL, SAL_AWAL_3), the debit and credit sums of the lines
// from the bookkeeping start to the period end (TOT_DEB, TOT_KRD and their base
// columns) and the same sums of the lines inside the period (TOT2_DEB, TOT2_KRD ...).
// Report processing, the ledger views and the benchmark all build their figures here.
//
// Sums are kept as counts of ten-thousandths (rt::Decimal). A line's amount is rounded
// to its account's currency decimals (the base amount to the base currency's) before
// it is added, which is the same as rounding every new sum, since the sum is already
// at that precision. A sum that would not fit an N 19.4 field stops with a message
// that names the account.
//
// Rows: an account with sub ledgers takes the line's sub ledger; any other account
// the first row of its division whatever its sub ledger (the openings write sub ledger
// 0 there). A line whose row does not exist gets a new row with zero openings,
// appended after the rows there were and listed in addedRows(), so no line is lost.

#include <cstdint>
#include <functional>
#include <string>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"

class DbfTable;

namespace period {

// What a balance needs to know of an account.
struct TbAccount {
    bool subledgers = false;  // SUBLED of its chart row
    int decimals = 2;         // decimals of its currency
    std::string code;         // for messages (the ID is shown when empty)
};

struct TbRow {
    uint32_t account = 0;
    int32_t division = 0;  // 0 the company, -1 every division (combined rows)
    uint32_t subledger = 0;
    rt::Decimal opening, opening3;               // SAL_AWAL, SAL_AWAL_3
    rt::Decimal debit, credit, debit3, credit3;  // TOT_DEB, TOT_KRD, TOT_DEB_3, TOT_KRD_3
    rt::Decimal periodDebit, periodCredit;       // TOT2_DEB, TOT2_KRD
    rt::Decimal periodDebit3, periodCredit3;     // TOT2_DEB_3, TOT2_KRD_3
    rt::Decimal extra, extra3;                   // TAMBAH, TAMBAH_3
    bool added = false;  // made for a line that found no row

    // Balance at the period end, movement within it and balance before it.
    rt::Decimal endBalance() const { return opening + debit - credit + extra; }
    rt::Decimal endBalance3() const { return opening3 + debit3 - credit3 + extra3; }
    rt::Decimal movement() const { return periodDebit - periodCredit + extra; }
    rt::Decimal movement3() const { return periodDebit3 - periodCredit3 + extra3; }
    rt::Decimal before() const { return opening + debit - credit - periodDebit + periodCredit; }
    rt::Decimal before3() const { return opening3 + debit3 - credit3 - periodDebit3 + periodCredit3; }
};

// A journal line as the balance sees it. Dates are yyyymmdd numbers.
struct TbLine {
    uint32_t account = 0;
    int32_t division = 0;  // the journal's
    uint32_t subledger = 0;
    int32_t date = 0;      // the journal's
    bool debit = false;
    int64_t units = 0;     // NILAI in ten-thousandths
    int64_t units3 = 0;    // NILAI_3
};

// A line left out because its account is one the caller refuses.
struct TbRefusal {
    uint64_t journal = 0;
    uint32_t account = 0;
};

// True when an amount fits a numeric field of 19 places with 4 decimals.
bool fitsN194(rt::Decimal value);
// yyyymmdd of a date (0 for the empty date).
int32_t ymd(const Date& date);

class TrialBalance {
public:
    // start: the bookkeeping start (STARTDATE); from/to: the period. Lines dated
    // before start or after to are not counted.
    TrialBalance(const Date& start, const Date& from, const Date& to, int baseDecimals);

    void setAccount(uint32_t id, const TbAccount& account) {
        accounts_[id] = account;
        ++accountsChanged_;  // the rows remembered for posting may follow other rules now
    }
    const TbAccount& account(uint32_t id) const;
    // Lines on these accounts are left out and listed in refusals().
    void refuseAccount(uint32_t id) { refused_.insert(id); }

    // A row with its openings, after the rows there are (a second row of the same
    // account, division and sub ledger is kept but never found).
    size_t addRow(uint32_t account, int32_t division, uint32_t subledger, rt::Decimal opening,
                  rt::Decimal opening3);
    // The row of an account, division and sub ledger; -1 when none.
    long find(uint32_t account, int32_t division, uint32_t subledger) const;
    // The row a line of the account lands on (the sub-ledger rule above), made when
    // missing.
    size_t rowFor(uint32_t account, int32_t division, uint32_t subledger);
    // The same with the account's entry already in hand (`of`: account(account)).
    size_t rowFor(uint32_t account, const TbAccount& of, int32_t division, uint32_t subledger);

    // The row of exactly this account, division and sub ledger, made with zero
    // openings (and listed in addedRows()) when missing.
    size_t exactRow(uint32_t account, int32_t division, uint32_t subledger);

    // Adds one line. False when a sum would overflow (error() says which account) or
    // the account is refused; nothing is added then.
    bool post(const TbLine& line);

    std::vector<TbRow>& rows() { return rows_; }
    const std::vector<TbRow>& rows() const { return rows_; }
    // Rows made for lines that found none, in the order they were made.
    const std::vector<size_t>& addedRows() const { return added_; }
    const std::vector<TbRefusal>& refusals() const { return refusals_; }
    uint64_t linesPosted() const { return posted_; }

    // The overflow message in both languages (empty while none happened).
    const std::string& errorEnglish() const { return errorEn_; }
    const std::string& errorIndonesian() const { return errorId_; }
    bool failed() const { return !errorEn_.empty(); }

    int32_t start() const { return start_; }
    int32_t from() const { return from_; }
    int32_t to() const { return to_; }
    int baseDecimals() const { return baseDecimals_; }

    // Journal being posted, for the refusal list.
    void setJournal(uint64_t id) { journal_ = id; }

private:
    friend struct TbScan;
    static uint64_t key(uint32_t account, int32_t division, uint32_t subledger);
public:
    // Records the overflow message for an account; false.
    bool overflow(uint32_t account);

private:
    // post() once the line's row is known.
    bool postTo(const TbLine& line, const TbAccount& of, size_t row);

private:

    int32_t start_, from_, to_;
    int baseDecimals_;
    std::vector<TbRow> rows_;
    std::unordered_map<uint64_t, size_t> index_;       // account, division, sub ledger
    std::unordered_map<uint64_t, size_t> firstOfDiv_;  // account, division -> first row
    std::unordered_map<uint32_t, TbAccount> accounts_;
    std::unordered_set<uint32_t> refused_;
    std::vector<size_t> added_;
    std::vector<TbRefusal> refusals_;
    std::string errorEn_, errorId_;
    uint64_t posted_ = 0;
    uint64_t journal_ = 0;
    // The rows lines of an account, division and sub ledger landed on lately, by a hash
    // of the three (a row once found is the one rowFor answers for good: rows are
    // never taken away, and a second row of the same key is never found), with the
    // account's entry; forgotten when an account is set.
    struct PostHit {
        uint32_t account = 0, subledger = 0;
        int32_t division = 0;
        uint32_t row = UINT32_MAX;
        uint64_t generation = 0;
        const TbAccount* of = nullptr;
    };
    static constexpr size_t kPostHits = 4096;
    std::unique_ptr<PostHit[]> postHits_;
    uint64_t accountsChanged_ = 1;
};

// Lines posted by several threads at once, each a part of them (consecutive in the
// posting order): each part is summed apart, then the parts are added to the balance
// in their order, which gives what posting every line in that order would (the rows
// made as the first line that needed each would have made it, the refusals in order).
// Nothing may change the balance while the parts are filled.
class TbParts {
public:
    TbParts(const TrialBalance& tb, size_t parts);
    ~TbParts();
    TbParts(const TbParts&) = delete;
    TbParts& operator=(const TbParts&) = delete;
    // A line of journal `journal` into part `part`; each part filled by one thread at a time.
    void post(size_t part, uint64_t journal, const TbLine& line);
    // The parts added to tb (the balance they were made from) in their order. False when
    // some sum might leave its field along the way: nothing is added then, and the lines
    // are to be posted one by one (post() stops at the very line that overflows).
    bool addTo(TrialBalance& tb);

private:
    struct Impl;
    const TrialBalance& tb_;
    std::unique_ptr<Impl> impl_;
};

// Progress of a long walk: records done and the total; false cancels the walk.
// Called at bounded intervals (every few thousand records), never per record.
using TbProgress = std::function<bool(uint64_t done, uint64_t total)>;

// The chart's facts (G_PERKIR: ID, SUBLED, KODE, MAUANG_ID) with the decimals of each
// currency taken from `decimalsOf`; rows deleted or without ID are left out.
void loadAccounts(TrialBalance& tb, DbfTable& chart, const std::function<int(uint16_t)>& decimalsOf);
// The opening rows of the books (G_PERSAL: live rows in record order).
void loadOpenings(TrialBalance& tb, DbfTable& openings);
// One pass over the journal headers (G_JURNAL) and one over the lines (G_JURNEX),
// reading only the fields the balance needs (IDs, side, amounts, the marks; the
// headers' date and division) from blocks of records, never a seek per journal. Live
// journals and lines only: no delete flag, no deletion date, the row validity mark,
// an ID (and a date).
//
// Each pass is cut into up to `threads` runs of consecutive records read at once
// (0: DbfTable::scanThreads(), one for small tables), each run summed on its own and
// the runs added in record order, so the rows, their order, the sums, the rows made
// and the refusals are the same whatever the number of threads. When a sum might come
// near the limit of its field the lines are walked again in one run, which stops at
// the very line that overflows. `progress` is called on the calling thread only.
// False when cancelled, when the user chose not to wait for a journal write another
// workstation has not finished (nothing read then; see JOURNALREADBEGIN), or when a sum
// overflowed (tb.failed()).
bool scanJournals(TrialBalance& tb, DbfTable& headers, DbfTable& lines, const TbProgress& progress = {},
                  unsigned threads = 0);

}  // namespace period
