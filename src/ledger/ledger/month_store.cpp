/*
 * Finds, reads and stores records of twelve month values, one record per account and division, in
 * whichever table the caller's MONTHTABLE describes. A record is reached through its key tag or by
 * a remembered record number, which counts only while that record still carries the key. A store
 * first checks the month and the width, then either changes an existing record under its record
 * lock or appends the key's first record under the table's append lock. The lookups move the
 * record pointer of the shared work area, and the tag search sets its order too, so callers must
 * not count on either staying put.
 */
#include "ledger/ledger/month_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "db/access/append_lock.h"
#include "db/access/dbcommon.h"
#include "db/access/fieldaccess.h"
#include "db/access/orderlayer.h"
#include "db/access/workareas.h"
#include "db/settings/settings_tables.h"
#include "platform/runtime/own_file.h"
#include "platform/sys/sharelock.h"
#include "platform/tables/workarea.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace {

int g_msTries = 100;

std::string ms_say(const char* id, const char* en) { return kv::english() ? en : id; }

// A field length of zero or less gives way to the default.
int ms_width(WorkArea& a, const char* field, int deflt) {
    const int n = kvset::field_len(a, field);
    return n > 0 ? n : deflt;
}

// Reads wherever the area stands, so the caller must position it first. Month 1 lands at index 0
// and month 12 at index 11.
MONTHRECORD ms_current(WorkArea& a, const MONTHTABLE& t) {
    MONTHRECORD r;
    r.recno = a.recno();
    for (int m = 1; m <= 12; ++m) r.months[size_t(m - 1)] = kvset::dec(a, MONTHFIELD(t, m));
    r.ubahOleh = kvset::num(a, "UBAH_OLEH");
    r.tglUbah = kvset::date(a, "TGL_UBAH");
    r.jamUbah = kvset::trimmed(a, "JAM_UBAH");
    return r;
}

// The end-of-file test comes first so that no field is read past the last record. A record with a
// TGL_HAPUS date counts as gone even when it is not marked deleted.
bool ms_belongs(WorkArea& a, uint32_t perkirId, uint32_t divisiId) {
    return !a.eof() && !a.deleted() && kvset::date(a, "TGL_HAPUS").empty() &&
           kvset::num(a, "PERKIR_ID") == static_cast<double>(perkirId) &&
           kvset::num(a, "DIVISI_ID") == static_cast<double>(divisiId);
}

// The table's append lock: a lock file beside the table, held while the key is
// sought again and the first record appended.
class MsAppendLock {
public:
    MsAppendLock(WorkArea& a, const std::string& fileName) {
        path_ = (std::filesystem::path(a.table().path()).parent_path() / fileName).string();
    }
    bool take() {
        // Creating without O_EXCL lets two workstations get here together: whichever comes second
        // just opens the same file. A failed creation is not reported here, the lock attempts
        // below decide.
        if (!std::filesystem::exists(path_)) {
            const int fd = ownfile::open(path_, O_CREAT | O_WRONLY);
            if (fd >= 0) ::close(fd);
        }
        if (!ownfile::plain_or_absent(path_)) return false;  // never held through a link: no use waiting
        // Pauses grow 5, 10, up to 45 over nine tries and then stay at 50, so 100 failed tries add
        // up to 225 + 91 * 50 = 4775 in retry_pause's unit.
        for (int i = 1; i <= g_msTries; ++i) {
            if (lock_.acquire(path_, ShareLock::Mode::Exclusive)) return true;
            dbaccess::retry_pause(static_cast<uint32_t>(i < 10 ? i * 5 : 50));
        }
        return false;
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    ShareLock lock_;
};

}  // namespace

// Zero or less becomes 1, so the lock is tried at least once.
void MONTHSTORETRIES(int tries) { g_msTries = tries > 0 ? tries : 1; }

// Month 3 gives the prefix plus "03", month 12 the prefix plus "12". The month's range is for the
// caller to check.
std::string MONTHFIELD(const MONTHTABLE& t, int month) {
    return t.prefix + (month < 10 ? "0" : "") + std::to_string(month);
}

// Measures the printed text, so a minus sign and the decimal point use up width as well:
// "-1234.5000" needs 10.
bool MONTHFITS(rt::Decimal value, int width, int decimals) {
    return static_cast<int>(value.text(decimals).size()) <= width;
}

// Both parts are padded with zeros to their field widths so that they join without ambiguity: with
// widths 6 and 3, account 42 and division 7 give "000042007".
std::string MONTHKEY(const MONTHTABLE& t, uint32_t perkirId, uint32_t divisiId) {
    WorkArea* a = kvset::area(t.alias);
    const int wp = a ? ms_width(*a, "PERKIR_ID", 6) : 6;
    const int wd = a ? ms_width(*a, "DIVISI_ID", 3) : 3;
    return kvset::padl0(perkirId, wp) + kvset::padl0(divisiId, wd);
}

MONTHRECORD MONTHFIND(const MONTHTABLE& t, uint32_t perkirId, uint32_t divisiId) {
    WorkArea* a = kvset::area(t.alias);
    if (!a) return {};
    kvset::set_order(*a, "PERKIR_DIV");
    if (!kvset::seek(*a, MONTHKEY(t, perkirId, divisiId), false)) return {};
    return ms_current(*a, t);
}

// The number may be an old one, so it is checked against the table's size before the move and
// against the key after it. An empty record tells the caller to search by key instead.
MONTHRECORD MONTHREAD(const MONTHTABLE& t, uint32_t recno, uint32_t perkirId, uint32_t divisiId) {
    WorkArea* a = kvset::area(t.alias);
    if (!a || recno == 0 || recno > a->lastRec()) return {};
    a->goTo(recno);
    if (!ms_belongs(*a, perkirId, divisiId)) return {};
    return ms_current(*a, t);
}

MONTHSTORED MONTHSTORE(const OBJECT* owner, const MONTHTABLE& t, uint32_t perkirId, uint32_t divisiId,
                       uint32_t recno, int month, rt::Decimal value) {
    MONTHSTORED res;
    WorkArea* a = kvset::area(t.alias);
    if (!a || month < 1 || month > 12) {
        BOXERROR(owner, ms_say("Tabel belum dibuka, nilai tidak disimpan !", "The table is not open, the value was not "
                                                                              "saved !"));
        return res;
    }
    const std::string field = MONTHFIELD(t, month);
    // Tested before any lock is taken. The caller gets back the record as it is stored, so it can
    // show the old value again.
    if (!MONTHFITS(value, ms_width(*a, field.c_str(), 19), 4)) {
        BOXERROR(owner, ms_say("Nilai terlalu besar untuk disimpan !", "The value is too large to be saved !"));
        res.record = recno ? MONTHREAD(t, recno, perkirId, divisiId) : MONTHFIND(t, perkirId, divisiId);
        return res;
    }
    // The lock, field, commit and unlock calls below take no work area and act on the selected
    // one.
    ALIASSELECT sel(t.alias);

    // One lock, write, commit and unlock cycle on a record of the key.
    auto writeInto = [&](uint32_t r) {
        a->goTo(r);
        if (!CHECKRLOCK(owner, true)) {
            res.status = MONTHSTATUS::LOCKED;
            res.record = MONTHREAD(t, r, perkirId, divisiId);
            return;
        }
        // locked: the record is read again, and must still be the key's
        if (!ms_belongs(*a, perkirId, divisiId)) {
            VOUNLOCKDB(r);
            res.status = MONTHSTATUS::LOCKED;
            res.record = {};
            return;
        }
        // Read only now that the lock is held, so a rollback restores the latest value and not one
        // seen before waiting.
        const rt::Decimal before = kvset::dec(*a, field);
        VOFIELDPUTDEC(field, value);
        UPDATESECINFO(false);
        if (VOCOMMITDB()) {
            res.status = MONTHSTATUS::STORED;
        } else {
            // the commit failed: the old value goes back before the lock is let go
            VOFIELDPUTDEC(field, before);
            res.status = MONTHSTATUS::FAILED;
        }
        // Read before the unlock, so no other workstation's change can slip into the result.
        res.record = ms_current(*a, t);
        VOUNLOCKDB(r);
    };

    // A record that no longer belongs to the key comes back empty, its number differs from
    // `recno`, and the store goes on to the key search.
    if (recno > 0 && MONTHREAD(t, recno, perkirId, divisiId).recno == recno) {
        writeInto(recno);
        return res;
    }
    // The first value of the key: sought again under the append lock.
    MsAppendLock lock(*a, t.lockFile);
    if (!lock.take()) {
        BOXERROR(owner, OWNFILEREFUSAL(lock.path(),
                                       ms_say("Workstation lain sedang menambah data pada tabel ini, nilai tidak "
                                              "disimpan. Silakan coba lagi !",
                                              "Another workstation is adding to this table, the value was not saved. "
                                              "Please try again !")));
        res.record = MONTHFIND(t, perkirId, divisiId);
        return res;
    }
    // Another workstation may have appended this key before the lock was won; appending without
    // this search would give the key two records.
    const MONTHRECORD found = MONTHFIND(t, perkirId, divisiId);
    if (found.recno > 0) {
        writeInto(found.recno);
        return res;
    }
    // A refused append leaves the result's status and record at their defaults.
    if (!VOAPPEND(owner, false, true)) return res;
    const uint32_t r = a->recno();
    VOFIELDPUT("PERKIR_ID", static_cast<double>(perkirId));
    VOFIELDPUT("DIVISI_ID", static_cast<double>(divisiId));
    VOFIELDPUTDEC(field, value);
    UPDATESECINFO(false);
    if (VOCOMMITDB()) {
        res.status = MONTHSTATUS::STORED;
        res.record = ms_current(*a, t);
    } else {
        // a record without its account stays outside every tag
        VOFIELDPUT("PERKIR_ID", 0.0);
        res.status = MONTHSTATUS::FAILED;
    }
    VOUNLOCKDB(r);
    return res;
}
