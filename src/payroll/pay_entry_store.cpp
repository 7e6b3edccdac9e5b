/*
 * Reads, stores and deletes the entered values of an employee's monthly pay record and
 * holiday-allowance record. A store first checks that the amounts fit their fields, then goes to
 * the record, locks it, writes the masked entries, commits, unlocks and reads the record again, so
 * the answer shows what the table holds. The outcome tells a stored record from one that is gone,
 * held elsewhere or refused. The helpers share the area's current record, and the lock and commit
 * calls name no table, so the position and the selected alias must be set before them.
 */
#include "payroll/pay_entry_store.h"

#include <chrono>
#include <functional>
#include <thread>

#include "db/access/append_lock.h"
#include "db/access/softdelete.h"
#include "db/access/workareas.h"
#include "db/settings/settings_tables.h"
#include "payroll/money_codec.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"

namespace payroll {

namespace {

// Indexed by the PE_ numbers, so the order must follow that enum. The loops that use PE_TUNJ_01 +
// i and PE_POT_01 + i also need the allowances and the deductions to be numbered without gaps.
const char* const kPeNames[PE_COUNT] = {"LEMBUR",  "TUNJ_01", "TUNJ_02",    "TUNJ_03",   "TUNJ_04",
                                         "TUNJ_05", "TOTAL_TUNJ", "BONUS",  "POT_01",    "POT_02",
                                         "POT_03",  "TOTAL_POT", "PPH_21_M2", "PPH_21_MAN", "CATATAN"};

// The manual tax counts as an amount and is checked for width like the others, though pe_write
// stores it by a rule of its own.
bool pe_is_amount(int f) { return f != PE_PPH_21_M2 && f != PE_CATATAN; }

// A live record of the employee's active month.
bool pe_record_of(WorkArea& a, int64_t id, int month) {
    // A row with a date in TGL_HAPUS counts as deleted even without the table's own deletion mark.
    // Comparing employee and month as well catches a remembered record number that now stands for
    // another row.
    if (a.eof() || a.deleted() || !kvset::date(a, "TGL_HAPUS").empty()) return false;
    return static_cast<int64_t>(kvset::num(a, "KARYAW_ID")) == id && static_cast<int>(kvset::num(a, "BULAN")) == month;
}

PayEntries pe_read(WorkArea& a) {
    const MonthRecord m = month_record_from(a);
    PayEntries e;
    e[PE_LEMBUR] = m.lembur;
    for (int i = 0; i < 5; ++i) e[PE_TUNJ_01 + i] = m.tunj[static_cast<size_t>(i)];
    e[PE_TOTAL_TUNJ] = m.totalTunj;
    e[PE_BONUS] = m.bonus;
    for (int i = 0; i < 3; ++i) e[PE_POT_01 + i] = m.pot[static_cast<size_t>(i)];
    e[PE_TOTAL_POT] = m.totalPot;
    e.manualOn = m.manualOn;
    // Without a manual tax the entry reads 0, so the switch value -1 does not show up as an
    // amount.
    e[PE_PPH_21_MAN] = m.manual.set ? m.manual.amount : 0;
    e.catatan = rt::rtrim(m.catatan);
    return e;
}

void pe_audit(WorkArea& a, EntryStoreResult& r) {
    r.recno = a.recno();
    r.ubahOleh = static_cast<int>(kvset::num(a, "UBAH_OLEH"));
    r.tglUbah = kvset::date(a, "TGL_UBAH");
    r.jamUbah = kvset::str(a, "JAM_UBAH");
}

// Fills the allowance fields of the answer; r.stored is for pay records and is left as it was.
void pe_read_thr(WorkArea& a, EntryStoreResult& r) {
    const ThrRecord t = thr_record_from(a);
    r.thr = t.thr;
    r.manualOn = t.manualOn;
    r.manual = t.manual.set ? t.manual.amount : 0;
    pe_audit(a, r);
}

// The texts of an amount too wide for its field (the amount itself is never named).
bool pe_fits(WorkArea& a, const char* field, Money v, PayIssue& error) {
    // A trial run of the real encoding with its result thrown away, so check and write cannot
    // differ. Width 10 takes up to 999,999,999; a minus sign uses one place, so the lowest is
    // -99,999,999. A field the table lacks passes, as there is no width to check.
    const int pos = a.fieldPos(field);
    if (pos <= 0) return true;
    try {
        (void)GAJIANVALENCRYPT(v, a.field(pos).length, field);
        return true;
    } catch (const MoneyCodecError& e) {
        error = {true, e.english(), e.indonesian()};
        return false;
    }
}

// Writes the entries of `mask` onto the current record (amounts already checked).
void pe_write(WorkArea& a, const PayEntries& e, uint32_t mask, bool sumTunj, bool sumPot) {
    for (int f = 0; f < PE_COUNT; ++f) {
        if (!(mask & pay_entry_bit(f))) continue;
        if (f == PE_PPH_21_M2) {
            a.fieldPut("PPH_21_M2", FieldValue(e.manualOn));
        } else if (f == PE_CATATAN) {
            std::string text = e.catatan;
            const int pos = a.fieldPos("CATATAN");
            // A note longer than the field is cut without a message: 60 characters for a field of
            // 50 keep the first 50.
            if (pos > 0 && text.size() > size_t(a.field(pos).length)) text.resize(size_t(a.field(pos).length));
            a.fieldPut("CATATAN", FieldValue(text));
        } else if (f != PE_PPH_21_MAN) {
            money_put(a, kPeNames[f], e[f]);
        }
    }
    // The manual tax follows its switch: -1 marks a row without one.
    if (mask & (pay_entry_bit(PE_PPH_21_M2) | pay_entry_bit(PE_PPH_21_MAN))) {
        // When the switch is not part of the change, the stored one decides. An amount of 250,000
        // sent alone to a row whose switch is off is therefore stored as -1.
        const bool on = (mask & pay_entry_bit(PE_PPH_21_M2)) ? e.manualOn : kvset::logical(a, "PPH_21_M2");
        money_put(a, "PPH_21_MAN", on ? e[PE_PPH_21_MAN] : -1);
    }
    const uint32_t tunjBits = pay_entry_bit(PE_TUNJ_01) | pay_entry_bit(PE_TUNJ_02) | pay_entry_bit(PE_TUNJ_03) |
                              pay_entry_bit(PE_TUNJ_04) | pay_entry_bit(PE_TUNJ_05);
    const uint32_t potBits = pay_entry_bit(PE_POT_01) | pay_entry_bit(PE_POT_02) | pay_entry_bit(PE_POT_03);
    // The record is read again after the loop, so the sum mixes new and stored parts: a new
    // TUNJ_02 of 50,000 beside a stored TUNJ_01 of 100,000 gives 150,000 when the other three are
    // 0. It replaces any TOTAL_TUNJ the loop wrote, so it must come after it.
    if (sumTunj && (mask & tunjBits)) {
        const MonthRecord m = month_record_from(a);
        Money sum = 0;
        for (Money v : m.tunj) sum += v;
        money_put(a, "TOTAL_TUNJ", sum);
    }
    // The same for the three deductions: the total follows what the record now holds, not what the
    // caller sent.
    if (sumPot && (mask & potBits)) {
        const MonthRecord m = month_record_from(a);
        Money sum = 0;
        for (Money v : m.pot) sum += v;
        money_put(a, "TOTAL_POT", sum);
    }
}

// Locks the current record: Stored when locked, else Gone or Locked with the text.
EntryStore pe_lock(const OBJECT* owner, WorkArea& a, int64_t id, int month, PayIssue& message) {
    (void)owner;
    // Looked at before locking, so that a vanished record is reported as gone and not waited for.
    // The area must already stand on the record and be selected.
    if (!pe_record_of(a, id, month)) {
        message = {true, "The record was deleted by another user meanwhile; the row shows what is stored.",
                   "Record sudah dihapus user lain; baris menampilkan data yang tersimpan."};
        return EntryStore::Gone;
    }
    // A store of another workstation holds a record for moments only: a few short
    // tries before the record counts as held.
    bool locked = VOCHECKRLOCK(owner, false, true);
    // Waits of 2, 4, 8, 16 and 32 milliseconds, 62 in all, on top of the first try. The loop ends
    // early when the record stops being the employee's.
    for (int i = 0; !locked && i < 5 && pe_record_of(a, id, month); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2 << i));
        // Going to the same record again refreshes it, so the next test can see a deletion made
        // during the wait.
        a.goTo(a.recno());
        locked = VOCHECKRLOCK(owner, false, true);
    }
    if (locked) {
        // Deleted between the look and the lock.
        a.goTo(a.recno());
        // Stored means no more than locked at this point. The lock is still held and the caller
        // must release it with VOUNLOCKREC.
        if (pe_record_of(a, id, month)) return EntryStore::Stored;
        // The lock is given back before answering Gone, so callers unlock after Stored and in no
        // other case.
        VOUNLOCKREC();
        message = {true, "The record was deleted by another user meanwhile; the row shows what is stored.",
                   "Record sudah dihapus user lain; baris menampilkan data yang tersimpan."};
        return EntryStore::Gone;
    }
    const std::string who = "[CheckRLock] Alias : " + a.alias();
    const std::string held = CHECKRLOCKLOCKEDTEXT(who);
    message = {true, held + "\r\n\r\nNothing was stored; the row shows the stored values again.",
               held + "\r\n\r\nTidak ada yang disimpan; baris menampilkan kembali nilai yang tersimpan."};
    return EntryStore::Locked;
}

// What a pay record holds, put into the answer.
void pe_read_pay(WorkArea& a, EntryStoreResult& r) {
    r.stored = pe_read(a);
    pe_audit(a, r);
}

using PeReadBack = void (*)(WorkArea&, EntryStoreResult&);

// The store of a month record at `recno`: locked (pe_lock), `write` run on it, committed
// and unlocked; the answer holds what the record holds afterwards (also when it is held
// elsewhere). A failed commit answers Refused with `failed`.
void pe_store_at(WorkArea& a, const OBJECT* owner, int64_t id, int month, uint32_t recno, EntryStoreResult& r,
                 const std::function<void()>& write, PeReadBack readBack, const PayIssue& failed) {
    a.goTo(recno);
    ALIASSELECT sel(a.alias());
    r.outcome = pe_lock(owner, a, id, month, r.message);
    if (r.outcome != EntryStore::Stored) {
        // A held record is still the employee's, so its values can be shown. After Gone the
        // position may belong to another row, and nothing is read from it.
        if (r.outcome == EntryStore::Locked) readBack(a, r);
        return;
    }
    write();
    // Must stand between the write and the commit, so that the change details are stored together
    // with the entries and pe_audit finds them afterwards.
    UPDATESECINFO(false);
    const bool committed = VOCOMMITDB();
    // Released whether or not the commit worked; otherwise a failed store would keep the record
    // held.
    VOUNLOCKREC();
    // Positions on the record again before the read-back, which also runs after a failed commit,
    // so the row shows the record's values and not what the caller hoped to store.
    a.goTo(recno);
    readBack(a, r);
    if (!committed) {
        r.outcome = EntryStore::Refused;
        r.message = failed;
    }
}

// The delete of a month record at `recno` (a reset to the master values): locked
// first, a record already gone counts as deleted; one held elsewhere stays and
// `heldRead` (when given) puts its values into the answer. A failed commit answers
// Refused with `failed` and the record's values, as a failed store does.
EntryStoreResult pe_delete_at(WorkArea& a, const OBJECT* owner, int64_t id, int month, uint32_t recno,
                              PeReadBack heldRead, const PayIssue& failed) {
    EntryStoreResult r;
    // A number of 0 or beyond the end of the table names no record, so there is nothing to lock or
    // delete.
    if (recno == 0 || recno > a.lastRec()) return r;
    a.goTo(recno);
    ALIASSELECT sel(a.alias());
    r.outcome = pe_lock(owner, a, id, month, r.message);
    if (r.outcome == EntryStore::Gone) {
        // Already gone: the row goes back to the master values all the same.
        r.outcome = EntryStore::Stored;
        // A record number of 0 tells the caller that the employee has no record for the month any
        // more.
        r.recno = 0;
        return r;
    }
    if (r.outcome != EntryStore::Stored) {
        if (heldRead) heldRead(a, r);
        return r;
    }
    VODELETEMARK();
    const bool committed = VOCOMMITDB();
    VOUNLOCKREC();
    if (!committed) {
        r.outcome = EntryStore::Refused;
        r.message = failed;
        // The record number stays in the answer here, since the record was not deleted.
        if (heldRead) heldRead(a, r);
        return r;
    }
    r.recno = 0;
    return r;
}

}  // namespace

// A number out of range gives an empty text and not a null pointer, so the result can be used as a
// string directly.
const char* pay_entry_name(int field) { return field >= 0 && field < PE_COUNT ? kPeNames[field] : ""; }

// Compares exactly: lower case or blanks around the name give -1, unlike karyaw_money_index.
int pay_entry_of(std::string_view field) {
    for (int f = 0; f < PE_COUNT; ++f)
        if (field == kPeNames[f]) return f;
    return -1;
}

// Copies a calculated row into the entry form. pay_entries_into goes the other way, and a new
// entry must be added to both as well as to pe_read and pe_write.
PayEntries pay_entries_of(const PayRow& r) {
    PayEntries e;
    e[PE_LEMBUR] = r.f.lembur;
    for (int i = 0; i < 5; ++i) e[PE_TUNJ_01 + i] = r.tunj[static_cast<size_t>(i)];
    e[PE_TOTAL_TUNJ] = r.f.totalTunj;
    e[PE_BONUS] = r.f.bonus;
    for (int i = 0; i < 3; ++i) e[PE_POT_01 + i] = r.f.pot[static_cast<size_t>(i)];
    e[PE_TOTAL_POT] = r.f.totalPot;
    e.manualOn = r.manualOn;
    e[PE_PPH_21_MAN] = r.manual;
    e.catatan = r.catatan;
    return e;
}

void pay_entries_into(const PayEntries& e, PayRow& r) {
    r.f.lembur = e[PE_LEMBUR];
    for (int i = 0; i < 5; ++i) r.tunj[static_cast<size_t>(i)] = e[PE_TUNJ_01 + i];
    r.f.totalTunj = e[PE_TOTAL_TUNJ];
    r.f.bonus = e[PE_BONUS];
    for (int i = 0; i < 3; ++i) r.f.pot[static_cast<size_t>(i)] = e[PE_POT_01 + i];
    r.f.totalPot = e[PE_TOTAL_POT];
    r.manualOn = e.manualOn;
    // With the switch off the row's manual tax becomes 0 whatever amount the entries still carry,
    // so a round trip through both functions can drop it.
    r.manual = e.manualOn ? e[PE_PPH_21_MAN] : 0;
    r.catatan = e.catatan;
}

// The caller's record number may be out of date, so nullopt also covers a record that was deleted
// or now belongs to another employee or month. No lock is taken for reading.
std::optional<PayEntries> read_pay_entries(TablePayrollData& data, int64_t id, uint32_t recno) {
    if (!data.ok() || recno == 0) return std::nullopt;
    WorkArea& a = data.gajianArea();
    if (recno > a.lastRec()) return std::nullopt;
    a.goTo(recno);
    if (!pe_record_of(a, id, data.settings().month)) return std::nullopt;
    return pe_read(a);
}

// With recno 0 a record is made and filled with all entries, whatever the mask says; otherwise
// just the masked ones are written. That is why the width check covers amounts outside the mask
// too. A check that fails returns before any record is touched.
EntryStoreResult store_pay_entries(TablePayrollData& data, const OBJECT* owner, int64_t id, uint32_t recno,
                                   const PayEntries& e, uint32_t mask, bool sumTunj, bool sumPot) {
    EntryStoreResult r;
    if (!data.ok()) {
        r.message = {true, "The payroll table is not open.", "Tabel gaji tidak terbuka."};
        return r;
    }
    WorkArea& a = data.gajianArea();
    const int month = data.settings().month;
    // Every amount is checked before the first write.
    for (int f = 0; f < PE_COUNT; ++f)
        if (pe_is_amount(f) && !pe_fits(a, kPeNames[f], e[f], r.message)) return r;
    if (recno == 0) {
        bool created = false;
        PayIssue error;
        // The new record takes the totals as the caller sent them, since the summing is switched
        // off here. The entries must therefore be complete and not just the changed ones.
        recno = data.ensureMonthRecord(
            id, error, [&](WorkArea& fresh) { pe_write(fresh, e, kPayEntriesAll, false, false); }, &created);
        if (recno == 0) {
            r.message = error;
            return r;
        }
        // When created stays false the number belongs to a record that already existed. Control
        // then falls through to the masked store, so values entered elsewhere are not overwritten
        // by this caller's older ones.
        if (created) {
            a.goTo(recno);
            r.outcome = EntryStore::Stored;
            pe_read_pay(a, r);
            return r;
        }
        // Another workstation made it meanwhile: only this change goes onto it.
    }
    if (recno > a.lastRec()) {
        r.message = {true, "The pay record is missing.", "Record gaji tidak ada."};
        return r;
    }
    // The lambda refers to local variables, which is fine because pe_store_at runs it before
    // returning. It runs when the lock was obtained and not otherwise.
    pe_store_at(a, owner, id, month, recno, r, [&] { pe_write(a, e, mask, sumTunj, sumPot); }, pe_read_pay,
                {true, "The pay record could not be written.", "Record gaji tidak bisa ditulis."});
    return r;
}

EntryStoreResult delete_pay_record(TablePayrollData& data, const OBJECT* owner, int64_t id, uint32_t recno) {
    if (!data.ok()) return {};
    return pe_delete_at(data.gajianArea(), owner, id, data.settings().month, recno, pe_read_pay,
                        {true, "The pay record could not be deleted.", "Record gaji tidak bisa dihapus."});
}

// Unlike the pay store, this one does not make a record: a missing one is answered with Gone. Both
// amounts must fit even when the mask names just one of them.
EntryStoreResult store_thr_entries(TablePayrollData& data, const OBJECT* owner, int64_t id, uint32_t recno, Money thr,
                                   bool manualOn, Money manual, uint32_t mask) {
    EntryStoreResult r;
    if (!data.ok()) return r;
    WorkArea& a = data.gajthrArea();
    if (!pe_fits(a, "THR", thr, r.message) || !pe_fits(a, "PPH_21_MAN", manual, r.message)) return r;
    if (recno == 0 || recno > a.lastRec()) {
        r.outcome = EntryStore::Gone;
        r.message = {true, "The holiday-allowance record is missing.", "Record THR tidak ada."};
        return r;
    }
    pe_store_at(
        a, owner, id, data.settings().month, recno, r,
        [&] {
            if (mask & TE_THR) money_put(a, "THR", thr);
            if (mask & TE_PPH_21_M2) a.fieldPut("PPH_21_M2", FieldValue(manualOn));
            if (mask & (TE_PPH_21_M2 | TE_PPH_21_MAN)) {
                // The same rule as in pe_write: the switch sent with the change wins, else the
                // stored one, and a row with the switch off holds -1. Change both places together.
                const bool on = (mask & TE_PPH_21_M2) ? manualOn : kvset::logical(a, "PPH_21_M2");
                money_put(a, "PPH_21_MAN", on ? manual : -1);
            }
        },
        pe_read_thr,
        {true, "The holiday-allowance record could not be written.", "Record THR tidak bisa ditulis."});
    return r;
}

EntryStoreResult delete_thr_record(TablePayrollData& data, const OBJECT* owner, int64_t id, uint32_t recno) {
    if (!data.ok()) return {};
    // The holiday-allowance window shows only the refusal of a held record.
    return pe_delete_at(data.gajthrArea(), owner, id, data.settings().month, recno, nullptr,
                        {true, "The holiday-allowance record could not be deleted.", "Record THR tidak bisa dihapus."});
}

}  // namespace payroll
