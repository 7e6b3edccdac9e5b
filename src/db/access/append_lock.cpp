#include "db/access/append_lock.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "db/access/dbcommon.h"
#include "db/access/fieldaccess.h"
#include "db/access/usernames.h"
#include "db/access/workareas.h"
#include "platform/runtime/date_text.h"
#include "platform/runtime/invariant.h"
#include "platform/runtime/scope_cleanup.h"
#include "platform/tables/cdx_file.h"
#include "platform/tables/dbf.h"
#include "util/callstack.h"
#include "util/errorlog.h"
#include "util/globals.h"
#include "util/hold_refusal.h"
#include "util/msgbox.h"
#include "util/system.h"

namespace {

constexpr int kAttempts = 10;
double g_impOwnId = 0;

// Pause before the next attempt: 20, 40, 80 ... ms, at most one second.
void back_off(int failures) {
    uint32_t ms = 20u << (failures > 6 ? 6 : failures - 1);
    dbaccess::retry_pause(ms > 1000 ? 1000 : ms);
}

bool has_text(const std::string& s) { return s.find_first_not_of(' ') != std::string::npos; }

// The last VOCHECKRLOCKAS of this thread was refused for good: the lock was had, its
// owner fields could not be written (said in its box).
thread_local bool g_lockRefused = false;

// The last VOAPPEND of this thread failed and said why in its box.
thread_local bool g_appendSaid = false;

std::string pick(const char* ind, const char* eng) { return kv::english() ? eng : ind; }

}  // namespace

double IMPOWNIDGET() { return g_impOwnId; }
bool VOAPPENDSAID() { return g_appendSaid; }
double IMPOWNIDSET(double owner) { return g_impOwnId = owner; }

bool VOAPPENDLOCKNEW(const OBJECT* owner, WorkArea& a, uint32_t recno) {
    if (!a.table().shared() || a.fileLocked() || a.recordLocked(recno)) return true;
    for (int i = 0; i < 52; ++i)
        if (a.lockRecord(recno)) break;
    // Another workstation's lock of the whole table keeps the new record from being
    // written: said now, not as a write refused later. The blank record reaches no
    // order.
    if (!a.recordLocked(recno) && a.table().fileLockedByOther()) {
        const bool en = LANGUAGEGET() == 2;
        const std::string file = std::filesystem::path(a.table().path()).filename().string();
        BOXERROR(owner, (en ? "System failed adding new record to file " + file + " !\r\n"
                            : "Sistem gagal menambah record baru pada file " + file + " !\r\n") +
                            TABLEHELDTEXT(a.table(), en));
        g_appendSaid = true;
        return false;
    }
    return true;
}

bool VOAPPEND(const OBJECT* owner, bool releaseLocks, bool retry) {
    g_appendSaid = false;
    WorkArea* a = CURRENTAREA();
    if (!a) return false;
    uint32_t recno = 0;
    // Every attempt's waits for the table's locks come out of one bound.
    CdxLockWait bound;
    for (int tries = 1;; ++tries) {
        std::string why;
        bool again = true;
        try {
            recno = a->append(releaseLocks);
            break;
        } catch (const CdxRefused&) {
            // The table's index was left half-written and could not be built again, or
            // another workstation holds it past the bound: trying again changes nothing.
            SHOWREFUSEDWRITE(std::current_exception());
            g_appendSaid = true;
            return false;
        } catch (const DbfError& e) {
            // A lock another workstation held past the bound, or no file to write:
            // said once, as the engine says it.
            why = e.message(kv::english());
            again = !e.heldElsewhere() && !e.gateRefusal() && !a->table().readOnly();
        } catch (const std::exception& e) {
            why = e.what();
        }
        if (again && retry && tries < kAttempts && !program_end_requested()) {
            back_off(tries);
            continue;
        }
        const std::string file = std::filesystem::path(a->table().path()).filename().string();
        std::string text = LANGUAGEGET() == 2 ? "System failed adding new record to file " + file + " !"
                                               : "Sistem gagal menambah record baru pada file " + file + " !";
        if (!why.empty()) text += "\r\n" + why;
        if (retry) text += "\r\nTries: " + std::to_string(tries) + " times";
        BOXERROR(owner, text);
        g_appendSaid = true;
        return false;
    }
    // The engine appended at `recno` and stands on it; a record another
    // workstation appended meanwhile is not ours to check against LastRec.
    if (a->recno() != recno) return false;
    const int first = 1;
    if (a->fieldCount() >= first) {
        FieldValue v = a->fieldGet(first);
        if (auto* s = std::get_if<std::string>(&v); s && has_text(*s)) return false;
        if (auto* d = std::get_if<double>(&v); d && *d != 0) return false;
    }
    if (!releaseLocks && !VOAPPENDLOCKNEW(owner, *a, recno)) return false;
    // Its marks once it may be written (before, a lock of the whole table held
    // elsewhere would refuse the first field's write).
    dbaccess::put_if(*a, "DBF_VLD", std::string(DBF_VLD_MARK));
    dbaccess::put_if(*a, "IMP_OWNID", g_impOwnId);
    return true;
}

namespace {

// One more silent attempt after a failure: an unlock whose record's change could not
// be written gives that change up and lets go of the lock at the first attempt, so
// this one finds nothing left to do; a commit's change stays pending (it is given up
// with its record's lock).
template <typename F>
void give_up(WorkArea& a, F&& attempt) {
    try {
        attempt(a);
    } catch (const std::exception&) {
    }
}

template <typename F>
bool retried(const std::string& what, F&& attempt, bool (*fault)()) {
    WorkArea* a = CURRENTAREA();
    if (!a) return false;
    for (int count = 1;; ++count) {
        bool ok = false;
        std::exception_ptr refusal;
        if (!fault()) {
            try {
                attempt(*a);
                ok = true;
            } catch (const CdxRefused&) {
                PASSHOLDREFUSAL();
                refusal = std::current_exception();
            } catch (const std::exception&) {
                // Another workstation's hold is not tried again here: inside a window
                // action it goes to the action's guard.
                PASSHOLDREFUSAL();
            }
        }
        if (ok) {
            if (count > 1) MAININFOCLEAR();
            return true;
        }
        if (refusal) {
            // The table's index was left half-written and could not be built again:
            // trying again changes nothing. The caller is told; the change stays
            // pending until the record's lock goes.
            MAININFOCLEAR();
            give_up(*a, attempt);
            SHOWREFUSEDWRITE(refusal);
            return false;
        }
        MAININFOSHOW(what + a->alias() + ", times: " + std::to_string(count));
        if (count >= kAttempts || program_end_requested()) {
            give_up(*a, attempt);
            const bool en = LANGUAGEGET() == 2;
            BOXERROR(nullptr, (en ? what + a->alias() + " failed " + std::to_string(count) +
                                        " times, the data was not saved !"
                                  : what + a->alias() + " gagal " + std::to_string(count) +
                                        " kali, data tidak tersimpan !") +
                                  CALLSTACK(2));
            return false;
        }
        back_off(count);
    }
}

}  // namespace

bool VOCOMMITDB() {
    return retried("Trying to commit records on alias : ", [](WorkArea& a) { a.commit(); }, dbaccess::commit_fault);
}

bool VOUNLOCKDB(std::optional<uint32_t> recno) {
    return retried(
        "Trying to unlock record on alias : ",
        [recno](WorkArea& a) {
            if (recno)
                a.unlockRecord(*recno);
            else
                a.unlockAll();
        },
        dbaccess::unlock_fault);
}

bool VOUNLOCKREC() {
    WorkArea* a = CURRENTAREA();
    if (!a) return false;
    return VOUNLOCKDB(a->recno());
}

std::string CHECKRLOCKDELETEDTEXT(const std::string& who) {
    WorkArea* a = CURRENTAREA();
    const bool en = LANGUAGEGET() == 2;
    dbaccess::FreshRecord r(*a, a->recno());
    const std::string date = rt::dtoc(r.valid() ? r.date("TGL_HAPUS") : dbaccess::date_of(*a, "TGL_HAPUS"));
    if (a->fieldPos("HAPUS_OLEH") > 0) {
        const std::string user = GETUSEREX(r.number("HAPUS_OLEH"), "USER", true);
        return who + (en ? ", record already deleted by : " : ", record telah dihapus oleh : ") + user + " " + date +
               " " + r.text("JAM_HAPUS") + " !";
    }
    return who + (en ? ", record already deleted on : " : ", record telah dihapus pada tanggal : ") + date + " !";
}

std::string RECORDHOLDERTEXT(WorkArea& a, uint32_t recno) {
    const bool en = LANGUAGEGET() == 2;
    // Under another workstation's lock of the whole table no record's owner fields
    // name the holder: whoever locked the record last is not who keeps it out now.
    if (a.table().fileLockedByOther()) return "record " + std::to_string(recno) + ": " + TABLEHELDTEXT(a.table(), en);
    // The owner fields name the holder only while the holder's own mark of them is
    // held (it wrote them under this lock); else they are an earlier lock's.
    if (a.fieldPos("KUNCI_OLEH") <= 0 || !a.table().lockOwnerMarkedByOther(recno))
        return en ? "record locked by another workstation" : "record sedang dikunci oleh workstation lain";
    dbaccess::FreshRecord r(a, recno);
    const std::string user = GETUSEREX(r.number("KUNCI_OLEH"), "USER", true);
    return (en ? "record locked by : " : "record sedang dikunci oleh : ") + user + " " + rt::dtoc(r.date("TGL_KUNCI")) +
           " " + r.text("JAM_KUNCI");
}

std::string CHECKRLOCKLOCKEDTEXT(const std::string& who) {
    WorkArea* a = CURRENTAREA();
    if (a->table().fileLockedByOther()) return who + ", " + RECORDHOLDERTEXT(*a, a->recno());
    if (a->fieldPos("KUNCI_OLEH") > 0) return who + ", " + RECORDHOLDERTEXT(*a, a->recno()) + " !";
    return who + ", record locked !";
}

std::string TABLEHELDTEXT(const DbfTable& table, bool english) {
    const std::string file = std::filesystem::path(table.path()).filename().string();
    return english ? "another workstation holds the lock of the whole table " + file +
                         " (a table lock, which names nobody); nothing was written. Try again later, or close the "
                         "program on that workstation"
                   : "workstation lain memegang kunci seluruh tabel " + file +
                         " (kunci tabel, tanpa nama pemegangnya); tidak ada yang ditulis. Coba lagi nanti, atau "
                         "tutup program di workstation itu";
}

namespace {

// TRUE when the record (as it stands in the file) carries a deletion date.
bool deleted_in_file(WorkArea& a) {
    if (a.fieldPos("TGL_HAPUS") <= 0) return false;
    dbaccess::FreshRecord r(a, a.recno());
    return r.valid() ? !r.date("TGL_HAPUS").empty() : !dbaccess::date_of(a, "TGL_HAPUS").empty();
}

}  // namespace

bool VOCHECKRLOCK(const OBJECT* owner, bool showMessage, bool checkDeleted) {
    WorkArea* a = CURRENTAREA();
    if (!a) return false;
    return VOCHECKRLOCKAS(owner, showMessage, checkDeleted, "[CheckRLock] Alias : " + a->alias());
}

bool VOCHECKRLOCKAS(const OBJECT* owner, bool showMessage, bool checkDeleted, const std::string& who) {
    g_lockRefused = false;
    WorkArea* a = CURRENTAREA();
    if (!a || a->eof()) return false;
    const uint32_t recno = a->recno();
    if (!a->table().shared() || a->recordLocked(recno) || a->fileLocked()) return true;
    if (checkDeleted && deleted_in_file(*a)) {
        if (showMessage) BOXERROR(owner, CHECKRLOCKDELETEDTEXT(who) + CALLSTACK(1));
        return false;
    }
    if (!a->lockRecord()) {
        if (showMessage) BOXERROR(owner, CHECKRLOCKLOCKEDTEXT(who) + CALLSTACK(1));
        return false;
    }
    // Deleted by another workstation between the check and the lock.
    if (checkDeleted && deleted_in_file(*a)) {
        a->unlockRecord(recno);
        if (showMessage) BOXERROR(owner, CHECKRLOCKDELETEDTEXT(who) + CALLSTACK(1));
        return false;
    }
    if (a->fieldPos("KUNCI_OLEH") > 0) {
        try {
            a->fieldPut(a->fieldPos("KUNCI_OLEH"), static_cast<double>(USERACTIVEGET()));
            dbaccess::put_if(*a, "TGL_KUNCI", dbaccess::today());
            dbaccess::put_if(*a, "JAM_KUNCI", TIME24());
            a->commit();
            a->table().markLockOwner(recno);
        } catch (const DbfError& e) {
            // The owner fields cannot be written (an index another workstation holds
            // past its bound, one left half-written): the lock is put back with them,
            // and the refusal said, whatever the caller asked: it is no holder's lock
            // that another try would find let go.
            rt::quietly("dropping a refused lock-owner write", [&] { a->discard(); });
            rt::quietly("letting go of a record whose owner was not written", [&] { a->unlockRecord(recno); });
            g_lockRefused = true;
            BOXERROR(owner, who + pick(", record tidak dikunci: ", ", record not locked: ") + e.message(kv::english()));
            return false;
        }
    }
    return true;
}

bool CHECKRLOCK(const OBJECT* owner, bool showMessage) { return VOCHECKRLOCK(owner, showMessage, true); }

bool VOCHECKRLOCKEX(const OBJECT* owner, int tries, bool quit, bool checkDeleted) {
    WorkArea* a = CURRENTAREA();
    if (!a) return false;
    const std::string alias = a->alias();
    // However many tries the caller asked for, the wait ends within the bound every
    // wait for another workstation keeps (what is left of it inside an operation).
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(CdxLockWait::leftMs());
    for (int count = 0;;) {
        if (VOCHECKRLOCK(owner, false, checkDeleted)) {
            KV_INVARIANT(!a->table().shared() || a->recordLocked(a->recno()),
                         "a lock reported taken is held by this work area");
            MAININFOCLEAR();
            return true;
        }
        // Refused for good (said already), or a row deleted meanwhile, which no try
        // brings back: answered at once, not after every try.
        if (g_lockRefused || (checkDeleted && !a->eof() && deleted_in_file(*a))) {
            if (!g_lockRefused) VOCHECKRLOCK(owner, true, checkDeleted);
            MAININFOCLEAR();
            if (quit) VOQUIT();
            return false;
        }
        ++count;
        MAININFOSHOW("CheckRLockEx Trying Lock " + alias + " Recno : " + std::to_string(a->recno()) + " " +
                     std::to_string(count) + " Time(s)");
        const auto now = std::chrono::steady_clock::now();
        if ((tries > 0 && count > tries) || program_end_requested() || now >= until) {
            if (VOCHECKRLOCK(owner, true, checkDeleted)) {
                MAININFOCLEAR();
                return true;
            }
            if (quit) VOQUIT();
            return false;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
        dbaccess::retry_pause(uint32_t(std::clamp<int64_t>(left, 1, dbaccess::lock_retry_ms(count))));
    }
}

bool CHECKRLOCKEX(const OBJECT* owner, int tries, bool quit) { return VOCHECKRLOCKEX(owner, tries, quit, true); }

bool ISRECORDLOCKEDBYOTHERS() {
    WorkArea* a = CURRENTAREA();
    if (!a || a->eof() || !a->table().shared()) return false;
    if (a->recordLocked(a->recno())) return false;
    if (a->table().lockRecord(a->recno())) {
        a->table().unlockRecord(a->recno());
        return false;
    }
    return true;
}

bool UPDATESECINFO2(bool newRecord, double userId) {
    WorkArea* a = CURRENTAREA();
    if (!a) return true;
    if (newRecord) {
        VOFIELDPUT("INPUT_OLEH", userId);
        VOFIELDPUT("TGL_INPUT", dbaccess::today());
        VOFIELDPUT("JAM_INPUT", TIME24());
    } else {
        VOFIELDPUT("UBAH_OLEH", userId);
        VOFIELDPUT("TGL_UBAH", dbaccess::today());
        VOFIELDPUT("JAM_UBAH", TIME24());
    }
    return true;
}

bool UPDATESECINFO(bool newRecord) { return UPDATESECINFO2(newRecord, USERACTIVEGET()); }
