/*
 * Saves, deletes and bulk-changes employees through the list's BDBKARYAW and the DBSERVER behind
 * it. A save goes from the write lock through the number test and the amount test to the field
 * writes, the commit and the release. A deletion first waits for child rows held elsewhere, then
 * leaves the locking and deleting to DBCHILDHAPUS. The BPJS run locks, writes and commits row by
 * row, so one refused row does not stop the others. All three suspend the server's notifications
 * around their writes and restore them on the way out.
 */
#include "payroll/employee_store.h"

#include <filesystem>

#include "db/access/append_lock.h"
#include "db/access/dbcommon.h"
#include "db/access/dbserver.h"
#include "db/access/seek.h"
#include "db/access/workareas.h"
#include "db/settings/period.h"
#include "payroll/bdbkaryaw.h"
#include "payroll/employee_rules.h"
#include "payroll/money_codec.h"
#include "payroll/write_guard.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace payroll {

namespace {

std::string store_say(const char* indonesian, const char* english) { return kv::english() ? english : indonesian; }

// The record-ID counter code of the employee table.
constexpr int kKaryawTableId = 10;

}  // namespace

// The number is trimmed and put in capitals just as KARYAWSAVE stores it, so " ab1 " is tested as
// "AB1".
bool karyaw_nik_taken(const std::string& tablePath, const std::string& nik, uint32_t ownRecno) {
    return pay_key_taken(tablePath, "NIK", rt::ascii_upper(rt::alltrim(nik)), ownRecno);
}

KaryawSave KARYAWSAVE(const OBJECT* owner, BDBKARYAW& server, const EmployeeRecord& rec, bool newData) {
    const std::string path = server.table().AREA().table().path();
    // New and renumbered employees one workstation at a time.
    PayWriteLock writeLock(PayWriteLock::beside(path, "KARYAW.LCK"));
    if (!writeLock.take()) {
        BOXERROR(owner, OWNFILEREFUSAL(writeLock.path(),
                                       store_say("Workstation lain sedang menyimpan data karyawan, silakan coba lagi !",
                                                 "Another workstation is saving employee data, please try again !")));
        return KaryawSave::LOCKED;
    }
    // Record 0 leaves out no row for a new employee. A changed one leaves out its own row, or
    // saving it with the number unchanged would be refused as a duplicate.
    const uint32_t own = newData ? 0 : server.RECNO();
    if (karyaw_nik_taken(path, rec.nik, own)) {
        BOXERROR(owner, karyaw_nik_problem().text(kv::english()));
        return KaryawSave::DUPLICATE;
    }
    const auto failed = [&](const std::string& why) {
        BOXERROR(owner, store_say("Data karyawan tidak bisa disimpan !", "The employee data could not be saved !") +
                            (why.empty() ? std::string() : "\r\n" + why));
        return KaryawSave::FAILED;
    };
    // The amounts are checked before the first write: a refused amount writes nothing.
    for (size_t i = 0; i < rec.amounts.size(); ++i) {
        // The text is thrown away; only the exception matters. Width 10 leaves 9 characters, the
        // minus sign included: 999999999 and -99999999 pass, 1000000000 is refused.
        try {
            (void)money_plain_text(rec.amounts[i], 10, karyaw_money_field(static_cast<int>(i)).name);
        } catch (const MoneyCodecError& e) {
            return failed(e.message(kv::english()));
        }
    }
    const auto canonNpwp = npwp_canonical(rec.npwp);
    server.SUSPENDNOTIFICATION();
    // The destructor restores the notifications on every return below, the failed ones included.
    struct Resume {
        BDBKARYAW& s;
        ~Resume() { s.RESETNOTIFICATION(); }
    } resume{server};
    if (newData && !server.APPEND()) return failed(server.table().LASTERROR());
    DBSERVER& db = server.table();
    // Child rows refer to an employee by ID, so an appended row that got none is deleted and
    // committed before the locks are released.
    if (newData && db.TABLEID(owner, true, kKaryawTableId) <= 0) {
        db.DELETE();
        db.COMMIT();
        db.UNLOCK();
        return failed({});
    }
    db.UPDATESECINFO(newData);
    bool ok = true;
    // FIELDPUT stands before ok in the condition, so the remaining fields are still put after a
    // refusal, and a single refusal keeps ok false to the end.
    const auto put = [&](const char* field, const grid::Value& v) { ok = server.FIELDPUT(field, v) && ok; };
    const auto upper = [](const std::string& s) { return rt::ascii_upper(rt::alltrim(s)); };
    put("DIVISI_ID", rt::Decimal(rec.divisiId));
    put("USERLEVEL", rt::Decimal(rec.userLevel));
    put("NIK", upper(rec.nik));
    put("NOKTP", upper(rec.noktp));
    put("NOKPJ", upper(rec.nokpj));
    // A text that has no canonical form is stored trimmed and in capitals instead of being
    // dropped.
    put("NPWP", canonNpwp ? *canonNpwp : upper(rec.npwp));
    put("NPWP_TGL", rec.npwpTgl);
    put("NAMA", rec.nama);
    put("ALAMAT", rec.alamat);
    put("WNA", rec.wna);
    put("JENIS_KEL", rt::Decimal(rec.jenisKel));
    put("KAWIN", rec.kawin);
    put("DEPARTEMEN", rec.departemen);
    put("JABATAN", rec.jabatan);
    put("TGL_LAHIR", rec.tglLahir);
    put("TGL_MASUK", rec.tglMasuk);
    put("TGL_KELUAR", rec.tglKeluar);
    // ALS_KELUAR is emptied whenever TGL_KELUAR is empty, so a reason does not outlive its date.
    put("ALS_KELUAR", rec.tglKeluar.empty() ? std::string() : rec.alsKeluar);
    put("CATATAN", rec.catatan);
    put("STS_PAJAK", rt::Decimal(rec.stsPajak));
    put("STS_JPK", rt::Decimal(rec.stsJpk));
    // Bounded by both counts: a shorter amounts vector leaves the later money fields unwritten.
    for (int i = 0; i < kKaryawMoneyFields && i < static_cast<int>(rec.amounts.size()); ++i)
        put(karyaw_money_field(i).name, rt::Decimal(rec.amounts[static_cast<size_t>(i)]));
    put("TANPA_PPH", rec.tanpaPph);
    put("DISC_BPJS", rec.discBpjs);
    // A change leaves INPUT alone, because the deletion rule takes it as the period in which the
    // employee was entered.
    if (newData) put("INPUT", AKTIFYYYYMM());
    if (!ok) {
        if (newData) db.DELETE();
        db.COMMIT();
        db.UNLOCK();
        return failed(server.LASTMONEYERROR(kv::english()));
    }
    if (!db.COMMIT()) {
        db.UNLOCK();
        return failed(db.LASTERROR());
    }
    db.UNLOCK();
    // The write lock goes only after the commit. Released earlier, another workstation could run
    // its number test before this number is in the table.
    writeLock.release();
    server.REFRESHROWS();
    return KaryawSave::SAVED;
}

// With 5 tries the child rows are probed at most 4 times, with pauses of 100, 200, 300 and 400 in
// between; with 1 try the delete starts at once. At the end of the table it returns false without
// a box.
bool KARYAWDELETE(const OBJECT* owner, BDBKARYAW& server, int tries) {
    DBSERVER& db = server.table();
    if (db.EOF_()) return false;
    const uint32_t recno = db.RECNO();
    const FieldValue id = db.FIELDGET("ID");
    // Wait a bounded time while another workstation holds one of the employee's rows;
    // the last attempt below names the holder.
    for (int attempt = 1; attempt < tries; ++attempt) {
        bool held = false;
        for (const char* child : {"G_KARINF", "G_GAJIAN"}) {
            WorkArea* a = WorkAreas::global().find(child);
            if (!a) continue;
            ALIASSELECT sel(child);
            // This order keeps the rows of one employee together, so the walk can stop at the
            // first row with another ID, or earlier at the first held row.
            VOSETORDER("KARYAW_ID");
            VOSEEK(id, false, false);
            const int keyPos = a->fieldPos("KARYAW_ID");
            while (!held && !a->eof() && keyPos > 0 && a->fieldGet(keyPos) == id) {
                held = ISRECORDLOCKEDBYOTHERS();
                a->skip(1);
            }
        }
        if (!held) break;
        dbaccess::retry_pause(static_cast<uint32_t>(100 * attempt));
    }
    // The server is put back on the employee's row, since the delete works from the current
    // record.
    db.GOTO(recno);
    server.SUSPENDNOTIFICATION();
    const bool ok = db.DBCHILDHAPUS(owner, "ID", "KARYAW_ID", {DBCHILD("G_KARINF"), DBCHILD("G_GAJIAN")});
    server.RESETNOTIFICATION();
    if (!ok) {
        // DBCHILDHAPUS has named the holder and released what it locked; the
        // employee's own row is let go as well.
        db.GOTO(recno);
        db.UNLOCK();
        BOXERROR(owner, store_say("Data karyawan ini tidak dihapus, tidak ada yang berubah !",
                                  "This employee was not deleted, nothing has changed !"));
        return false;
    }
    server.REFRESHROWS();
    return true;
}

BpjsResult KARYAWSETALLDISCBPJS(const OBJECT* owner, BDBKARYAW& server,
                                const std::function<void(uint32_t, uint32_t)>& progress) {
    BpjsResult result;
    DBSERVER& db = server.table();
    const uint32_t keep = db.RECNO();
    const uint32_t n = server.ROWCOUNT();
    std::vector<uint32_t> records;
    records.reserve(n);
    // The record numbers are collected before the first write, so the loop below does not depend
    // on the list's rows while the server moves.
    for (uint32_t row = 1; row <= n; ++row) records.push_back(server.ROWRECNO(row));
    server.SUSPENDNOTIFICATION();
    uint32_t i = 0;
    for (uint32_t r : records) {
        // Counted before the skips below, so progress still reaches n when rows are passed over.
        ++i;
        if (progress) progress(i, n);
        // A record that cannot be reached is passed over without entering held, failed or changed.
        if (!db.GOTO(r) || db.EOF_()) continue;
        if (!db.CHECKRLOCK(owner, false)) {
            result.held.push_back(rt::alltrim(std::get<std::string>(db.FIELDGET("NIK"))));
            continue;
        }
        // The row as read: put back when the commit fails, so the unlock writes it unchanged.
        std::vector<std::pair<std::string, FieldValue>> before;
        // A field the table lacks is left out here, so the restore writes back only fields that
        // exist.
        for (const char* f : {"DISC_BPJS", "UBAH_OLEH", "TGL_UBAH", "JAM_UBAH"})
            if (db.FIELDPOS(f) > 0) before.emplace_back(f, db.FIELDGET(f));
        db.FIELDPUT("DISC_BPJS", true);
        db.UPDATESECINFO(false);
        bool stored;
        {
            // VOCOMMITDB takes no area and works on the selected one, so the employee table is
            // selected just for the commit.
            ALIASSELECT sel(db.ALIAS());
            stored = VOCOMMITDB();
        }
        if (stored) {
            // Counts stored rows, including employees whose DISC_BPJS was already set.
            ++result.changed;
        } else {
            for (const auto& [name, value] : before) db.FIELDPUT(name, value);
            result.failed.push_back(rt::alltrim(std::get<std::string>(db.FIELDGET("NIK"))));
        }
        // Released before the next record, so the run does not pile up row locks and block other
        // workstations.
        db.UNLOCKREC();
    }
    db.GOTO(keep);
    server.RESETNOTIFICATION();
    const auto niks = [](const std::vector<std::string>& v) {
        std::string list;
        for (const std::string& nik : v) list += (list.empty() ? "" : ", ") + nik;
        return list;
    };
    if (!result.held.empty())
        BOXERROR(owner, store_say("Karyawan berikut sedang dipakai workstation lain dan tidak diubah: ",
                                  "These employees are in use at another workstation and were not changed: ") +
                            niks(result.held));
    if (!result.failed.empty())
        BOXERROR(owner, store_say("Perubahan karyawan berikut tidak bisa disimpan: ",
                                  "The change of these employees could not be stored: ") +
                            niks(result.failed));
    return result;
}

}  // namespace payroll
