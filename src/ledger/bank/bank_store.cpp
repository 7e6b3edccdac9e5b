/*
 * Reads and writes single records of G_JURNEX and G_BANREK for the reconciliation grids. A write
 * selects its table through ALIASSELECT, passes bs_lock, puts its fields and ends in bs_finish;
 * BANREKAPPEND alone skips bs_lock, as it has no record to find yet. The selection has to come
 * first, because the lock, commit and unlock helpers are given no area and work on the selected
 * one. The two STORED readers take no lock and move the area back to the record it stood on, so a
 * caller in the middle of a walk is not disturbed.
 */
#include "ledger/bank/bank_store.h"

#include "db/access/append_lock.h"
#include "db/access/softdelete.h"
#include "db/access/workareas.h"
#include "db/settings/settings_tables.h"
#include "platform/runtime/date_text.h"
#include "platform/tables/workarea.h"
#include "util/globals.h"

namespace bankrec {

namespace {

std::string bs_say(const char* id, const char* en) { return kv::english() ? en : id; }

// The record is a live record of the account.
bool bs_live_of(WorkArea& a, uint32_t account) {
    // A record counts as deleted by the table's own mark or by a filled TGL_HAPUS, so both are
    // tested before the account is compared.
    if (a.eof() || a.deleted()) return false;
    if (!kvset::date(a, "TGL_HAPUS").empty()) return false;
    return static_cast<uint32_t>(kvset::num(a, "PERKIR_ID")) == account;
}

// Stands the area (selected by the caller) on the record; FALSE when it is none.
bool bs_goto(WorkArea& a, uint32_t recno) {
    // Record numbers start at 1, so 0 stands for no record; a number past lastRec is refused
    // before the area moves.
    if (recno == 0 || recno > a.lastRec()) return false;
    a.goTo(recno);
    return !a.eof() && a.recno() == recno;
}

// Goes to the record, checks it, locks it and checks it again as the lock re-read it.
Write bs_lock(const OBJECT* owner, WorkArea& a, uint32_t account, uint32_t recno, bool patient) {
    // Nothing is locked yet here, so this return needs no unlock; the check after the lock has to
    // release the record first.
    if (!bs_goto(a, recno) || !bs_live_of(a, account)) return Write::Changed;
    // Cell edits and F2 pass patient as true and wait through CHECKRLOCKEX; deleting an item and
    // clearing a bank date use CHECKRLOCK.
    const bool locked = patient ? CHECKRLOCKEX(owner, 30, false) : CHECKRLOCK(owner, true);
    if (!locked) return Write::Locked;
    if (!bs_live_of(a, account)) {
        VOUNLOCKREC();
        return Write::Changed;
    }
    return Write::Written;
}

Write bs_finish(bool unlockAll) {
    // The lock is released whether or not the commit succeeded, so a failed write does not keep
    // the record from other users.
    const bool ok = VOCOMMITDB();
    if (unlockAll) VOUNLOCKDB();
    else VOUNLOCKREC();
    return ok ? Write::Written : Write::Failed;
}

}  // namespace

std::string changed_text() {
    return bs_say("Seseorang telah merubah record tsb, yang telah anda isi sebelumnya ditolak !\r\n"
                  "Sistem akan refresh kembali data anda !",
                  "Someone has change the record, your edited will be rejected !\r\n"
                  "System will refresh all data now !");
}

std::string not_month_text() {
    return bs_say("Maaf, ini bukan data rekonsiliasi bank pada bulan bersangkutan !",
                  "Sorry, this is not on current month bank reconciliation record !");
}

std::string lock_kept_text() {
    return bs_say("Perubahan tidak disimpan, nilai yang tersimpan ditampilkan kembali !",
                  "The change was not saved, the stored value is shown again !");
}

std::string month_text(const Date& last) {
    return bs_say("Pengisian salah, mesti di bawah ", "Invalid entry, must below ") + rt::dtoc(last);
}

// bank is assigned only on success; when FALSE comes back the caller's value is as it was.
bool STOREDJURNEX(uint32_t account, uint32_t recno, Date& bank) {
    WorkArea* a = kvset::area("G_JURNEX");
    if (!a) return false;
    const uint32_t keep = a->recno();
    const bool ok = bs_goto(*a, recno) && bs_live_of(*a, account);
    if (ok) bank = kvset::date(*a, "BANK_REKON");
    // A position outside 1 to lastRec is not restored, since there is no record there to go back
    // to.
    if (keep > 0 && keep <= a->lastRec()) a->goTo(keep);
    return ok;
}

StoredItem STOREDBANREK(uint32_t account, uint32_t recno) {
    StoredItem s;
    WorkArea* a = kvset::area("G_BANREK");
    if (!a) return s;
    const uint32_t keep = a->recno();
    if (bs_goto(*a, recno) && bs_live_of(*a, account)) {
        s.ok = true;
        s.acc = kvset::date(*a, "ACC_TGL");
        s.bank = kvset::date(*a, "BANK_TGL");
        s.division = static_cast<long long>(kvset::num(*a, "DIVISI_ID"));
        s.month = static_cast<int>(kvset::num(*a, "BULAN"));
        s.catatan = kvset::trimmed(*a, "CATATAN");
        // The table holds one amount and a side flag, the grid two amount columns: NILAI 250 with
        // DEBET false becomes debet 0 and kredit 250.
        const rt::Decimal nilai = kvset::dec(*a, "NILAI");
        const bool debit = kvset::logical(*a, "DEBET");
        s.debet = debit ? nilai : rt::Decimal();
        s.kredit = debit ? rt::Decimal() : nilai;
        s.ubahOleh = kvset::dec(*a, "UBAH_OLEH");
        s.tglUbah = kvset::date(*a, "TGL_UBAH");
        s.jamUbah = kvset::trimmed(*a, "JAM_UBAH");
    }
    if (keep > 0 && keep <= a->lastRec()) a->goTo(keep);
    return s;
}

Write UPDATEJURNEX(const OBJECT* owner, uint32_t account, uint32_t recno, const Date& bank) {
    ALIASSELECT sel("G_JURNEX");
    if (!sel.ok()) return Write::Changed;
    WorkArea& a = *sel.area();
    if (Write w = bs_lock(owner, a, account, recno, true); w != Write::Written) return w;
    a.fieldPut("BANK_REKON", bank);
    return bs_finish(false);
}

Write UPDATEBANREK(const OBJECT* owner, uint32_t account, uint32_t recno, const Date& bank,
                   const std::string& catatan, rt::Decimal debet, rt::Decimal kredit) {
    ALIASSELECT sel("G_BANREK");
    if (!sel.ok()) return Write::Changed;
    WorkArea& a = *sel.area();
    if (Write w = bs_lock(owner, a, account, recno, true); w != Write::Written) return w;
    UPDATESECINFO(false);
    // debet alone decides: 0 and 75 store DEBET false with NILAI 75, and two zeros store a credit
    // of 0. With a debit above 0, kredit is not stored.
    const bool debit = debet > rt::Decimal();
    a.fieldPut("BANK_TGL", bank);
    a.fieldPut("CATATAN", catatan);
    a.fieldPut("DEBET", debit);
    a.putDecimal(a.fieldPos("NILAI"), debit ? debet : kredit);
    return bs_finish(true);
}

Write UPDATEBANREK2(const OBJECT* owner, uint32_t account, uint32_t recno, const Date& bank) {
    ALIASSELECT sel("G_BANREK");
    if (!sel.ok()) return Write::Changed;
    WorkArea& a = *sel.area();
    if (Write w = bs_lock(owner, a, account, recno, true); w != Write::Written) return w;
    a.fieldPut("BANK_TGL", bank);
    return bs_finish(false);
}

uint32_t BANREKAPPEND(const OBJECT* owner, uint32_t account, long long division, int month, const NewItem* source) {
    ALIASSELECT sel("G_BANREK");
    if (!sel.ok()) return 0;
    WorkArea& a = *sel.area();
    if (!VOAPPEND(owner, false, true)) return 0;
    a.fieldPut("PERKIR_ID", static_cast<double>(account));
    a.fieldPut("DIVISI_ID", static_cast<double>(division));
    // A bank item starts without a book date, which is what lets the grid's cell_editable open its
    // remarks and amounts.
    a.fieldPut("ACC_TGL", Date());
    a.fieldPut("BULAN", static_cast<double>(month));
    if (source) {
        const bool debit = source->debet > rt::Decimal();
        a.fieldPut("BANK_TGL", source->bank);
        a.fieldPut("DEBET", debit);
        // The larger of the two amounts, on the debit side when the debit is above 0.
        a.putDecimal(a.fieldPos("NILAI"), source->debet > source->kredit ? source->debet : source->kredit);
        a.fieldPut("CATATAN", source->catatan);
    } else {
        a.fieldPut("BANK_TGL", Date());
        a.fieldPut("DEBET", true);
        a.fieldPut("NILAI", 0.0);
        a.fieldPut("CATATAN", std::string());
    }
    UPDATESECINFO(true);
    // Taken while the area still stands on the new record, before commit and unlock; the grid
    // builds its row from this number.
    const uint32_t recno = a.recno();
    if (bs_finish(true) != Write::Written) return 0;
    return recno;
}

int BANREKMONTH(uint32_t account, uint32_t recno) {
    const StoredItem s = STOREDBANREK(account, recno);
    // -1 is kept apart from 0 because 0 is a real month here: items carried over the year end have
    // BULAN 0.
    return s.ok ? s.month : -1;
}

Write BANREKDELETE(const OBJECT* owner, uint32_t account, uint32_t recno, int month) {
    ALIASSELECT sel("G_BANREK");
    if (!sel.ok()) return Write::Changed;
    WorkArea& a = *sel.area();
    if (Write w = bs_lock(owner, a, account, recno, false); w != Write::Written) return w;
    // Compared under the lock, so a month changed after the grid's own BANREKMONTH test is still
    // caught.
    if (static_cast<int>(kvset::num(a, "BULAN")) != month) {
        VOUNLOCKREC();
        return Write::NotThisMonth;
    }
    if (!DBDELETEMARK(Date(), std::string(), -999)) {
        VOUNLOCKREC();
        return Write::Failed;
    }
    return bs_finish(false);
}

Write JURNEXCLEAR(const OBJECT* owner, uint32_t account, uint32_t recno) {
    ALIASSELECT sel("G_JURNEX");
    if (!sel.ok()) return Write::Changed;
    WorkArea& a = *sel.area();
    if (Write w = bs_lock(owner, a, account, recno, false); w != Write::Written) return w;
    a.fieldPut("BANK_REKON", Date());
    return bs_finish(false);
}

}  // namespace bankrec
