#pragma once

// What the user types on a pay row or a holiday-allowance row, and its store into the
// employee's record of the active month. Every store answers with the values the
// record holds afterwards, so the window shows stored numbers only:
//   - a row without a record gets one under the writers' lock, sought again first,
//     with every entry of the row (two workstations leave one record);
//   - a row whose record exists (also one another workstation has just made) gets
//     only the entries that changed, so two users' changes of one employee both stay;
//   - a record held elsewhere is not written: the answer names the holder and brings
//     the record's values back;
//   - amounts are encoded before the first write: one too wide changes nothing.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "payroll/pay_tables.h"

class OBJECT;

namespace payroll {

// The entries of a pay row, in the order the store writes them.
enum PayEntryField : int {
    PE_LEMBUR, PE_TUNJ_01, PE_TUNJ_02, PE_TUNJ_03, PE_TUNJ_04, PE_TUNJ_05, PE_TOTAL_TUNJ, PE_BONUS,
    PE_POT_01, PE_POT_02, PE_POT_03, PE_TOTAL_POT, PE_PPH_21_M2, PE_PPH_21_MAN, PE_CATATAN, PE_COUNT
};
const char* pay_entry_name(int field);
// The entry of a field name; -1 for any other field.
int pay_entry_of(std::string_view field);
constexpr uint32_t pay_entry_bit(int field) { return 1u << field; }
constexpr uint32_t kPayEntriesAll = (1u << PE_COUNT) - 1;

struct PayEntries {
    // LEMBUR .. TOTAL_POT and PPH_21_MAN by their entry number (M2 and CATATAN unused).
    std::array<Money, PE_COUNT> amount{};
    bool manualOn = false;
    std::string catatan;
    Money& operator[](int f) { return amount[static_cast<size_t>(f)]; }
    Money operator[](int f) const { return amount[static_cast<size_t>(f)]; }
};

PayEntries pay_entries_of(const PayRow& row);
// Puts the entries into a row (its computed figures are left for the computation).
void pay_entries_into(const PayEntries& e, PayRow& row);

// Why a store did not write.
enum class EntryStore { Stored, Locked, Gone, Refused };

struct EntryStoreResult {
    EntryStore outcome = EntryStore::Refused;
    uint32_t recno = 0;     // the record (0 when there is none)
    PayEntries stored;      // what the record holds now (pay rows)
    Money thr = 0;          // what it holds now (holiday-allowance rows)
    bool manualOn = false;
    Money manual = 0;
    int ubahOleh = 0;
    Date tglUbah;
    std::string jamUbah;
    PayIssue message;       // the refusal (Locked: the holder is named)
    bool ok() const { return outcome == EntryStore::Stored; }
};

// Stores the entries of `mask` (all of them on a record made here). With `sumTunj`
// the total of the allowances is the sum of the stored single allowances once one of
// them changed; `sumPot` the same for the deductions.
EntryStoreResult store_pay_entries(TablePayrollData& data, const OBJECT* owner, int64_t id, uint32_t recno,
                                   const PayEntries& entries, uint32_t mask, bool sumTunj, bool sumPot);
// The entries of a stored month record (nullopt when it is no live record of the
// employee's active month).
std::optional<PayEntries> read_pay_entries(TablePayrollData& data, int64_t id, uint32_t recno);
// Deletes the employee's month record (a reset to the master values): locked first;
// a refusal changes nothing.
EntryStoreResult delete_pay_record(TablePayrollData& data, const OBJECT* owner, int64_t id, uint32_t recno);

// The holiday allowance: the amount, the manual switch and the manual tax.
enum ThrEntryField : int { TE_THR = 1, TE_PPH_21_M2 = 2, TE_PPH_21_MAN = 4 };
EntryStoreResult store_thr_entries(TablePayrollData& data, const OBJECT* owner, int64_t id, uint32_t recno, Money thr,
                                   bool manualOn, Money manual, uint32_t mask);
EntryStoreResult delete_thr_record(TablePayrollData& data, const OBJECT* owner, int64_t id, uint32_t recno);

}  // namespace payroll
