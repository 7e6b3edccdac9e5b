#pragma once

// The writes of the reconciliation grids. G_BANREK has no record ID and journal lines
// are addressed by record number too, so every write goes back to its record by
// number, checks that it still is a live record of the bank account, locks it (the
// holder is reported by the lock box), checks again under the lock, writes, commits
// and lets the lock go at once. What the row on screen should show afterwards is read
// back from the record: a refused write never leaves a value on screen that the table
// does not hold.

#include <cstdint>
#include <string>

#include "ledger/bank/bank_rekon.h"

class OBJECT;

namespace bankrec {

enum class Write {
    Written,
    Changed,       // the record no longer belongs to the account (or is deleted): reload
    Locked,        // the lock was refused (its box has named the holder)
    Failed,        // the commit failed (its box has been shown)
    NotThisMonth,  // not an item of the active month
};

// The values of a G_BANREK record as the grid row shows them.
struct StoredItem {
    bool ok = false;
    Date acc, bank;
    long long division = 0;
    int month = 0;
    std::string catatan;
    rt::Decimal debet, kredit;
    rt::Decimal ubahOleh;
    Date tglUbah;
    std::string jamUbah;
};

// The bank date a journal line holds now (ok FALSE when the record is not a line of
// the account).
bool STOREDJURNEX(uint32_t account, uint32_t recno, Date& bank);
StoredItem STOREDBANREK(uint32_t account, uint32_t recno);

// BANK_REKON of a journal line; nothing else of the line or its journal changes.
Write UPDATEJURNEX(const OBJECT* owner, uint32_t account, uint32_t recno, const Date& bank);
// An item after a cell edit: bank date, remarks, side and amount (the side is debit
// when the debit is above 0), with the change stamp.
Write UPDATEBANREK(const OBJECT* owner, uint32_t account, uint32_t recno, const Date& bank,
                   const std::string& catatan, rt::Decimal debet, rt::Decimal kredit);
// Only the bank date of an item (F2), no stamp.
Write UPDATEBANREK2(const OBJECT* owner, uint32_t account, uint32_t recno, const Date& bank);

// A new bank item of the month: the copied source's bank date, side, amount and
// remarks, or an empty debit item of 0. Returns its record number, 0 when the append
// or commit failed.
struct NewItem {
    Date bank;
    std::string catatan;
    rt::Decimal debet, kredit;
};
uint32_t BANREKAPPEND(const OBJECT* owner, uint32_t account, long long division, int month,
                      const NewItem* source = nullptr);

// The month of an item (BULAN), -1 when the record is no item of the account.
int BANREKMONTH(uint32_t account, uint32_t recno);
// Soft-deletes an item of the active month.
Write BANREKDELETE(const OBJECT* owner, uint32_t account, uint32_t recno, int month);
// Clears the bank date of a journal line.
Write JURNEXCLEAR(const OBJECT* owner, uint32_t account, uint32_t recno);

// The texts of the refusals.
std::string changed_text();     // two lines
std::string not_month_text();
std::string lock_kept_text();   // after a refused lock: the stored value is shown again
std::string month_text(const Date& last);  // "Invalid entry, must below " + date

}  // namespace bankrec
