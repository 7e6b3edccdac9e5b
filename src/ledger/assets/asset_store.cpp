/*
 * Checks, stores, deletes and moves rows of the fixed-asset register. A save gathers the problems
 * of the entry, takes the write lock, tests the code against the table, then appends or locks the
 * row, fills it field by field and commits; a problem ends it before the first write. Deletion and
 * move work on one row in a like order: go there, lock, read the stored values, judge them by a
 * rule, write, commit. The rules themselves take plain values and return a verdict or a message,
 * so they can be asked without a work area.
 */
#include "ledger/assets/asset_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "db/access/append_lock.h"
#include "db/access/dbcommon.h"
#include "db/access/dbserver.h"
#include "db/access/seek.h"
#include "db/access/softdelete.h"
#include "db/access/workareas.h"
#include "db/settings/accounts_lookup.h"
#include "db/settings/period.h"
#include "ledger/assets/depreciation.h"
#include "platform/runtime/text_case.h"
#include "platform/runtime/own_file.h"
#include "platform/tables/workarea.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/hold_refusal.h"
#include "util/msgbox.h"

namespace assets {

namespace {

std::string as_say(const char* indonesian, const char* english) { return kv::english() ? english : indonesian; }

// as_key pads to this width, so it has to equal the width of the KODE field or the seek key would
// not line up with the stored keys.
constexpr int kKodeWidth = 20;

// The currency of an account (0 when the account is missing).
uint16_t as_currency(uint32_t account) {
    if (account == 0) return 0;
    // The number is compared again because a lookup that comes back with some other account counts
    // as a missing one.
    const DBPERKIR p = RETURN_PERKIR(account);
    return p.DWID == account ? p.WMU : 0;
}

// The disposal account fits when its currency is the base currency or the asset
// account's.
bool as_disposal_fits(uint32_t perkir2, uint32_t assetAccount) {
    // Currency 1 is the base currency. With an asset account in currency 3, a disposal account in
    // 1 or 3 fits and one in 2 does not.
    const uint16_t mu = as_currency(perkir2);
    return mu == 1 || mu == as_currency(assetAccount);
}

// Any status but SOLD gets the missing/damaged text, so callers ask for it with SOLD or OUT.
std::string as_disposal_text(int status) {
    return status == SOLD
               ? as_say("Perkiraan penampung penjualan aktiva tetap beda mata uang dengan perkiraan Aktiva Tetap !",
                        "Currency for Account storing value of selling fixed asset differ from Account of Fixed Asset !")
               : as_say("Perkiraan penampung aktiva tetap hilang/rusak beda mata uang dengan perkiraan Aktiva Tetap !",
                        "Currency for Account storing value of missing/damaged fixed asset differ from Account of "
                        "Fixed Asset !");
}

// Brings a code to the form in which codes are compared: " ab-1 " becomes "AB-1" and 16 blanks.
// The blanks make the seek cover the whole field, so AB-1 does not match the beginning of AB-10. A
// longer code is not cut.
std::string as_key(const std::string& code) {
    std::string key = rt::ascii_upper(rt::alltrim(code));
    if (static_cast<int>(key.size()) < kKodeWidth) key.append(static_cast<size_t>(kKodeWidth) - key.size(), ' ');
    return key;
}

}  // namespace

// The sale date is looked at first, so a row holding both dates counts as SOLD. The save keeps
// this from arising by writing the date of the other status empty.
int aktttp_status(const Date& tglJual, const Date& tglOut) {
    if (!tglJual.empty()) return SOLD;
    if (!tglOut.empty()) return OUT;
    return IN_USE;
}

// Each check is tested even after one has failed, so the form gets the whole list at once. The
// order of the calls is the order of the list.
std::vector<AssetProblem> aktttp_checks(const AssetEntry& e, uint32_t assetAccount) {
    std::vector<AssetProblem> out;
    // The text is built before the call whether the check fails or not, so building it must have
    // no side effect.
    const auto add = [&](int n, bool failed, std::string text, const char* control) {
        if (failed) out.push_back({n, std::move(text), control});
    };
    // For an asset in use both are false, which switches off checks 5 to 14.
    const bool sold = e.status == SOLD, gone = e.status == OUT;
    add(1, rt::alltrim(e.kode).empty(), as_say("Kode belum diisi !", "Empty Code !"), "ODCKODE");
    add(2, rt::alltrim(e.nama).empty(), as_say("Nama belum diisi !", "Empty Name !"), "ODCNAMA");
    add(3, e.nilaiBeli.is_zero(), as_say("Nilai Beli belum diisi !", "Empty Buying Price !"), "ODCNILAIBELI");
    // A value finer than the asset account's currency cannot be depreciated to its units.
    if (!e.nilaiBeli.is_zero()) {
        // The record carries just the account because depreciation_decimals reads nothing else of
        // it. For a currency without decimals 100.25 is refused here and 100 passes. A zero price
        // is kept out by the condition above, so check 3 reports one problem at most.
        AKTTTPRECORD r;
        r.PERKIR_1 = assetAccount;
        const std::string why = depreciation_value_problem(e.nilaiBeli, depreciation_decimals(r));
        add(3, !why.empty(), why, "ODCNILAIBELI");
    }
    add(4, e.tglBeli.empty(), as_say("Tanggal Beli belum diisi !", "Empty Buying Date !"), "ODCTGLBELI");
    add(5, sold && e.tglJual.empty(), as_say("Tanggal Jual belum diisi !", "Empty Selling Date !"), "ODCTGLJUAL");
    // Empty dates are left to checks 4 and 5, so one gap does not give two messages. A sale on the
    // day of purchase passes.
    add(6, sold && !e.tglJual.empty() && !e.tglBeli.empty() && e.tglJual < e.tglBeli,
        as_say("Tanggal Jual di bawah Tanggal Beli !", "Selling Date below Buying Date !"), "ODCTGLJUAL");
    add(7, gone && e.tglOut.empty(),
        as_say("Tanggal Out (Hilang/Rusak) belum diisi !", "Empty Out Date (Missing/Damaged) !"), "ODCTGLOUT");
    add(8, gone && !e.tglOut.empty() && !e.tglBeli.empty() && e.tglOut < e.tglBeli,
        as_say("Tanggal Out (Hilang/Rusak) di bawah Tanggal Beli !", "Out Date (Missing/Damaged) below Buying Date !"),
        "ODCTGLOUT");
    add(9, sold && e.perkir2 == 0,
        as_say("Perkiraan penampung penjualan aktiva tetap belum diisi !",
               "Empty Account for storing value of selling fixed asset !"),
        "ODCPERKIR2KODE");
    add(10, gone && e.perkir2 == 0,
        as_say("Perkiraan penampung aktiva tetap hilang/rusak belum diisi !",
               "Empty Account for storing value of missing/damaged fixed asset !"),
        "ODCPERKIR2KODE");
    // Without a proceeds account the sale may stand without a value. With one, the currency and
    // both amounts are needed, and a single message covers whichever of the three is missing.
    add(11, sold && e.perkir3 > 0 && (e.mauangId == 0 || e.nilai.is_zero() || e.nilai3.is_zero()),
        as_say("Anda belum isi nilai jual !", "You have not fill the selling value !"), "ODCNILAI");
    add(12, sold && e.perkir3 > 0 && e.perkir3Subledger && e.subled3 == 0,
        as_say("Sub Ledger belum diisi !", "Empty Sub Ledger !"), "ODCPERKIR3SL");
    // An empty disposal account is the matter of check 9, and of check 10 for a write-off; the
    // test for more than 0 keeps it from being reported here a second time.
    add(13, sold && e.perkir2 > 0 && !as_disposal_fits(e.perkir2, assetAccount), as_disposal_text(SOLD),
        "ODCPERKIR2KODE");
    add(14, gone && e.perkir2 > 0 && !as_disposal_fits(e.perkir2, assetAccount), as_disposal_text(OUT),
        "ODCPERKIR2KODE");
    return out;
}

// Stands apart from aktttp_checks because it needs the table. The save adds it under the write
// lock, so it comes last in the list.
AssetProblem aktttp_code_problem() {
    return {15, as_say("Kode Aktiva Tetap ini sudah ada !", "This Fixed Asset Code already exist !"), "ODCKODE"};
}

bool aktttp_code_taken(const std::string& tablePath, const std::string& code, uint32_t ownRecno) {
    const std::string key = as_key(code);
    // A blank code is not looked up; check 1 reports it.
    if (rt::alltrim(key).empty()) return false;
    DBSERVER check(tablePath, true, true);
    if (!check.USED() || !check.SETORDER("KODE")) return false;
    if (!check.SEEK(key, false)) return false;
    // Every live row with the code (the order keeps deleted rows out).
    WorkArea& a = check.AREA();
    const int pos = check.FIELDPOS("KODE");
    // One hit is not enough when a record is being changed, as the first row found may be that
    // record itself. With ownRecno 7 and the code on rows 7 and 12, row 7 is passed over and row
    // 12 answers TRUE. With ownRecno 0 the first row decides.
    while (!a.eof() && as_key(a.getString(pos)) == key) {
        if (a.recno() != ownRecno) return true;
        a.skip(1);
    }
    return false;
}

// Works out the path and locks nothing; take does that. The file lies in the table's own
// directory, so workstations sharing the table meet at the same lock.
AktttpWriteLock::AktttpWriteLock(const std::string& tablePath) {
    path_ = (std::filesystem::path(tablePath).parent_path() / "AKTTTP.LCK").string();
}

bool AktttpWriteLock::take(int tries) {
    // Without O_EXCL two workstations may create the file at the same moment and both end up with
    // the same one. The descriptor is closed at once, since the lock opens the path itself.
    if (!std::filesystem::exists(path_)) {
        const int fd = ownfile::open(path_, O_CREAT | O_WRONLY);
        if (fd >= 0) ::close(fd);
    }
    if (!ownfile::plain_or_absent(path_)) return false;  // never held through a link: no use waiting
    for (int i = 1; i <= tries; ++i) {
        if (lock_.acquire(path_, ShareLock::Mode::Exclusive)) return true;
        // The pauses run 5, 10 up to 45 for the first nine tries, then 50 each. The default 200
        // tries add up to 225 + 191 x 50 = 9775 in the unit of retry_pause before the lock is
        // given up.
        dbaccess::retry_pause(static_cast<uint32_t>(i < 10 ? i * 5 : 50));
    }
    return false;
}

AktttpSaveResult AKTTTPSAVE(const OBJECT* owner, const std::string& alias, const AssetEntry& e,
                            uint32_t assetAccount, uint32_t editRecno) {
    // The status starts as FAILED, so each plain return below reports a failure without setting
    // it.
    AktttpSaveResult result;
    result.problems = aktttp_checks(e, assetAccount);
    // The VO calls below are given no area, so the alias has to be selected before them and stay
    // selected until the end.
    ALIASSELECT sel(alias);
    if (!sel.ok()) {
        BOXERROR(owner, as_say("Tabel aktiva tetap tidak terbuka !", "The fixed-asset table is not open !"));
        return result;
    }
    WorkArea& a = *sel.area();
    const bool newData = editRecno == 0;
    const std::string path = a.table().path();
    AktttpWriteLock writeLock(path);
    if (!writeLock.take()) {
        BOXERROR(owner, OWNFILEREFUSAL(writeLock.path(),
                                       as_say("Workstation lain sedang menyimpan data aktiva tetap, silakan coba lagi !",
                                              "Another workstation is saving fixed-asset data, please try again !")));
        result.status = AktttpSave::LOCKED;
        return result;
    }
    // Check 15 under the write lock: no other workstation appends this code meanwhile.
    if (!rt::alltrim(e.kode).empty() && aktttp_code_taken(path, e.kode, editRecno))
        result.problems.push_back(aktttp_code_problem());
    // Problems found earlier do not stop the save before this point, so a duplicate code is shown
    // together with them. No message box here: the caller shows the list.
    if (!result.problems.empty()) {
        result.status = AktttpSave::REFUSED;
        return result;
    }
    if (newData) {
        if (!VOAPPEND(owner, false, true)) return result;
    } else {
        if (!VOGOTO(editRecno, true)) return result;
        if (!a.recordLocked(editRecno) && !CHECKRLOCK(owner, true)) return result;
    }
    // Kept because the way back after the commit needs the number, also for a row just appended.
    const uint32_t recno = a.recno();
    const bool sold = e.status == SOLD, gone = e.status == OUT;
    // Sub ledger, currency and the two amounts belong to the proceeds account; without one they
    // are stored as zero, whatever the form still holds.
    const bool proceeds = sold && e.perkir3 > 0;
    try {
        // The stamp is written inside the try with the fields, so a failure in either is handled
        // in the same place.
        UPDATESECINFO(newData);
        const auto num = [&](const char* f, long long v) { a.putDecimal(a.fieldPos(f), rt::Decimal(v)); };
        num("DIVISI_ID", e.divisiId);
        num("PCOCTR_ID", e.pcoctrId);
        a.putDate(a.fieldPos("TGL_BELI"), e.tglBeli);
        // Fields of a status the asset does not have are cleared, not left alone. An asset changed
        // from SOLD to OUT would otherwise keep its sale date and be read as SOLD by
        // aktttp_status.
        a.putDate(a.fieldPos("TGL_JUAL"), sold ? e.tglJual : Date());
        a.putDate(a.fieldPos("TGL_OUT"), gone ? e.tglOut : Date());
        num("PERKIR_1", assetAccount);
        // Sale and write-off share this field, so it is kept for both and cleared for an asset in
        // use.
        num("PERKIR_2", sold || gone ? e.perkir2 : 0);
        num("PERKIR_3", sold ? e.perkir3 : 0);
        num("SUBLED_3", proceeds ? e.subled3 : 0);
        num("MAUANG_ID", proceeds ? e.mauangId : 0);
        a.putDecimal(a.fieldPos("NILAI"), proceeds ? e.nilai : rt::Decimal());
        a.putDecimal(a.fieldPos("NILAI_3"), proceeds ? e.nilai3 : rt::Decimal());
        // Stored in the same capitals and without outer blanks, as as_key compares it.
        a.putString(a.fieldPos("KODE"), rt::ascii_upper(rt::alltrim(e.kode)));
        a.putString(a.fieldPos("NAMA"), e.nama);
        a.putString(a.fieldPos("BELI_DARI"), e.beliDari);
        a.putString(a.fieldPos("JUAL_KPD"), sold ? e.jualKpd : std::string());
        a.putString(a.fieldPos("OUT_KET"), gone ? e.outKet : std::string());
        a.putDecimal(a.fieldPos("NILAI_BELI"), e.nilaiBeli);
        num("MTD_SUSUT", e.mtdSusut);
        a.putDecimal(a.fieldPos("NIL_SUSUT"), e.nilSusut);
        num("USIA_SUSUT", e.usiaSusut);
        a.putString(a.fieldPos("CATATAN"), e.catatan);
        // Written on the append alone. A later change leaves the period of entry as it was, and
        // aktttp_deletable relies on it.
        if (newData) a.putString(a.fieldPos("INPUT"), AKTIFYYYYMM());
    } catch (const std::exception& ex) {
        // A value the file refuses: the new row goes again, a changed one is read back.
        if (newData) {
            // An error while taking the new row back is swallowed, so the message below still
            // tells the first cause. With its purchase date blank the row would give an empty
            // schedule.
            try {
                a.deleteRecord();
                a.putDate(a.fieldPos("TGL_BELI"), Date());
            } catch (const std::exception&) {
            }
        }
        VOCOMMITDB();
        if (!newData) a.goTo(recno);
        VOUNLOCKDB();
        BOXERROR(owner, as_say("Data aktiva tetap tidak bisa disimpan !", "The fixed-asset data could not be saved !") +
                            "\r\n" + FAILURETEXT(ex));
        return result;
    }
    if (!VOCOMMITDB()) {
        VOUNLOCKDB();
        return result;
    }
    VOUNLOCKDB();
    // Comes after the commit: released earlier, the lock would let another workstation test the
    // code before this row is in the file.
    writeLock.release();
    a.goTo(recno);
    result.status = AktttpSave::SAVED;
    result.recno = recno;
    return result;
}

// Periods are compared as text, which works because "YYYYMM" has a fixed width. With "202405"
// active, an asset entered in 202401 may go when bought in June 2024 ("202406") but not when
// bought in March ("202403"). One without a purchase date has no depreciation rows and may go too.
bool aktttp_deletable(const std::string& input, const Date& tglBeli, const std::string& activePeriod) {
    if (rt::alltrim(input) == activePeriod) return true;
    if (tglBeli.empty()) return true;
    char bought[8];
    std::snprintf(bought, sizeof bought, "%04d%02d", tglBeli.year(), tglBeli.month());
    return std::string(bought) >= activePeriod;
}

std::string aktttp_delete_refusal() {
    return as_say("Aktiva tetap ini sudah disusutkan pada bulan yang sudah lewat dan tidak bisa dihapus !\r\n"
                  "Catat penjualannya atau Rusak/Hilang (Out) pada bulan aktif.",
                  "Depreciation of this fixed asset is already booked in past months, it cannot be deleted !\r\n"
                  "Record its sale or its Damage/Missing (Out) in the active month instead.");
}

AktttpDelete AKTTTPDELETE(const OBJECT* owner, const std::string& alias, uint32_t recno) {
    ALIASSELECT sel(alias);
    if (!sel.ok()) return AktttpDelete::FAILED;
    WorkArea& a = *sel.area();
    if (!VOGOTO(recno, true)) return AktttpDelete::FAILED;
    // A row counts as deleted by its flag or by a date in TGL_HAPUS. Testing before the lock
    // spares the lock for a row that is already gone.
    if (a.deleted() || !dbaccess::date_of(a, "TGL_HAPUS").empty()) return AktttpDelete::GONE;
    if (!CHECKRLOCK(owner, true)) return AktttpDelete::HELD;
    // Read again under the lock: another workstation may have changed the row.
    if (a.deleted() || !dbaccess::date_of(a, "TGL_HAPUS").empty()) {
        VOUNLOCKREC();
        return AktttpDelete::GONE;
    }
    // Both values are read after the lock, so the rule judges what is stored now and nobody
    // changes it before the mark is set.
    const std::string input = dbaccess::text_of(a, "INPUT");
    if (!aktttp_deletable(input, dbaccess::date_of(a, "TGL_BELI"), AKTIFYYYYMM())) {
        // Unlocked before the message, so the row is not held while the user reads it.
        VOUNLOCKREC();
        BOXERROR(owner, aktttp_delete_refusal());
        return AktttpDelete::REFUSED;
    }
    // The commit is tried only when the mark was set; either failure gives the same answer.
    if (!VODELETEMARK() || !VOCOMMITDB()) {
        VOUNLOCKREC();
        return AktttpDelete::FAILED;
    }
    VOUNLOCKREC();
    return AktttpDelete::DELETED;
}

std::string aktttp_move_problem(uint32_t currentAccount, uint32_t targetAccount, int status, uint32_t perkir2) {
    if (targetAccount == 0) return as_say("Perkiraan tujuan belum dipilih !", "Choose the target account !");
    // An asset of no known account has no currency to keep.
    const uint16_t from = as_currency(currentAccount);
    const uint16_t to = as_currency(targetAccount);
    // With the asset in currency 2, a target in 2 passes and one in the base currency 1 is
    // refused: the base currency is an exception for disposal accounts, not for this one.
    if (from != 0 && from != to)
        return as_say("Mata uang perkiraan tujuan beda dengan mata uang perkiraan Aktiva Tetap sekarang !\r\n"
                      "Nilai beli aktiva tetap tercatat dalam mata uang perkiraannya.",
                      "The target account's currency differs from the fixed asset's current account !\r\n"
                      "The buying price is kept in the currency of its account.");
    // Judged against the target account, since a disposal account that fitted the old one may not
    // fit the new one. Assets in use skip it.
    if ((status == SOLD || status == OUT) && perkir2 > 0 && !as_disposal_fits(perkir2, targetAccount))
        return as_disposal_text(status);
    return {};
}

// The write lock is not needed here because the code stays as it is and codes are unique across
// accounts.
AktttpMove AKTTTPMOVEACCOUNT(const OBJECT* owner, const std::string& alias, uint32_t recno,
                             uint32_t targetAccount) {
    ALIASSELECT sel(alias);
    if (!sel.ok()) return AktttpMove::FAILED;
    WorkArea& a = *sel.area();
    if (!VOGOTO(recno, true)) return AktttpMove::FAILED;
    if (!a.recordLocked(recno) && !CHECKRLOCK(owner, true)) return AktttpMove::FAILED;
    // Read after the lock is there, so the rule starts from the account stored in the row, not
    // from the one a window showed.
    const AKTTTPRECORD r = read_aktttp_record(a);
    const std::string why =
        aktttp_move_problem(r.PERKIR_1, targetAccount, aktttp_status(r.TGL_JUAL, r.TGL_OUT), r.PERKIR_2);
    if (!why.empty()) {
        BOXERROR(owner, why);
        return AktttpMove::REFUSED;
    }
    try {
        UPDATESECINFO(false);
        a.putDecimal(a.fieldPos("PERKIR_1"), rt::Decimal(static_cast<long long>(targetAccount)));
    } catch (const std::exception& ex) {
        a.goTo(recno);
        BOXERROR(owner, FAILURETEXT(ex));
        return AktttpMove::FAILED;
    }
    // No path here unlocks the record, not even when the lock was taken above; that is left to the
    // caller.
    return VOCOMMITDB() ? AktttpMove::MOVED : AktttpMove::FAILED;
}

}  // namespace assets
