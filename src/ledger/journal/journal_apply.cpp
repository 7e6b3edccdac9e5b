#include "ledger/journal/journal_save.h"

// Carrying out a redo record on the journal tables while the readers of the books
// are kept out, and what the writers say when an index, a row or a reader stopped it.

#include "ledger/journal/journal_save_internal.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>

#include "shell/journal_readers.h"
#include "db/access/dbcommon.h"
#include "db/access/fieldaccess.h"
#include "db/access/append_lock.h"
#include "db/access/workareas.h"
#include "ledger/journal/journal_rowlocks.h"
#include "platform/runtime/scope_cleanup.h"
#include "platform/tables/cdx_file.h"
#include "util/datafolder_files.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace jsave {

// Rows that settling locked itself (released when it ends; a save's own locks stay).
JOURNALROWLOCKS* g_takenLocks = nullptr;

// The row at `recno` made current and locked by this workstation (a few tries).
bool stand_locked(WorkArea& a, uint32_t recno) {
    // The count this table knows first: asking the file costs a system call a row.
    if (recno == 0 || (recno > a.table().knownRecordCount() && recno > a.lastRec())) return false;
    a.goTo(recno);
    return JOURNALROWLOCKS::LOCK(a, recno, 20, 10, g_takenLocks);
}

// The refusal that stopped the last settling or apply (an index left half-written
// that could not be built again), for its message; null when none.
std::exception_ptr g_refusal;

bool commit_durable(WorkArea& a, bool flush) {
    for (int i = 1; i <= 10; ++i) {
        try {
            a.commit(flush);
            return true;
        } catch (const CdxRefused&) {
            g_refusal = std::current_exception();  // trying again changes nothing
            return false;
        } catch (const std::exception&) {
        }
        dbaccess::retry_pause(static_cast<uint32_t>(i * 20));
    }
    return false;
}

// The row the area stands on soft-deleted with its stamp (an empty date: today and
// now; user -999 the logged-in one). Quiet: an index that refuses the write throws,
// and the caller says what stands recorded (a box of the engine's own would say that
// nothing was written).
bool soft_delete_here(WorkArea& a, const Date& date, const std::string& time, double user) {
    const bool now = date.empty();
    dbaccess::put_if(a, "TGL_HAPUS", now ? dbaccess::today() : date);
    dbaccess::put_if(a, "HAPUS_OLEH", user == -999 ? static_cast<double>(USERACTIVEGET()) : user);
    dbaccess::put_if(a, "JAM_HAPUS", now ? TIME24() : time);
    a.deleteRecord();
    return true;
}

namespace {

// Ends the batch held in `batch` on every way out of a scope (while an exception
// unwinds, as the batch's own end does then).
struct BatchEnd {
    std::optional<WorkArea::Batch>& batch;
    ~BatchEnd() noexcept(false) { batch.reset(); }
};

// Carries out a complete record; FALSE when a row could not be locked or written.
// The writes of each table form one batch of the engine: its indexes are put out
// and flushed once per table, not around every row. A batch holds the index lock
// of its table only (one table after the other) and waits for no other lock.
// A journal stays out of sight while part of it is written: a new journal's lines
// are marked before its header, and a deleted journal's header goes before its
// lines, so a stop in between never shows a header with part of its lines.
// `linesBatch`, when it holds one, is the lines' batch the caller began (the save's,
// its index marked before the commit point): the lines are written in it.
bool redo_apply(const RedoRecord& r, WorkArea& h, WorkArea& l, const std::function<void(JOURNALSAVESTEP)>& hook,
                std::optional<WorkArea::Batch>* linesBatch = nullptr) {
    std::optional<WorkArea::Batch> own;
    std::optional<WorkArea::Batch>& batch = linesBatch ? *linesBatch : own;
    try {
        const Date delDate = r.delDate.empty() ? Date() : Date::fromDToS(r.delDate);
        if (r.headerDelete) {
            batch.reset();  // the header's index is never written inside the lines' batch
            if (!stand_locked(h, r.hdrRecno)) return false;
            if (!h.deleted() && !soft_delete_here(h, delDate, r.delTime, r.delUser)) return false;
            if (!commit_durable(h)) return false;
            if (hook) hook(JOURNALSAVESTEP::HEADER_APPLIED);
        }
        {
            BatchEnd end{batch};
            if (!batch) batch.emplace(l);
            for (uint32_t m : r.mark) {
                if (!stand_locked(l, m)) return false;
                apply_put(l, put_c("DBF_VLD", DBF_VLD_MARK));
            }
            for (const auto& [rec, puts] : r.rewrite) {
                if (!stand_locked(l, rec)) return false;
                for (const RedoPut& p : puts) apply_put(l, p);
            }
            for (uint32_t d : r.remove) {
                if (!stand_locked(l, d)) return false;
                if (!l.deleted() && !soft_delete_here(l, delDate, r.delTime, r.delUser)) return false;
                if (hook && r.headerDelete) hook(JOURNALSAVESTEP::LINE_REMOVED);  // a deletion's lines
            }
        }
        if (!commit_durable(l)) return false;
        if (hook) hook(JOURNALSAVESTEP::LINES_APPLIED);
        if (!r.headerDelete) {
            {
                WorkArea::Batch batch(h);
                if (!stand_locked(h, r.hdrRecno)) return false;
                for (const RedoPut& p : r.header) apply_put(h, p);
            }
            if (!commit_durable(h)) return false;
            if (hook) hook(JOURNALSAVESTEP::HEADER_APPLIED);
        }
        return true;
    } catch (const CdxRefused&) {
        g_refusal = std::current_exception();
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

// Whether carrying out the record takes rows away from a journal in sight or adds
// rows to one (a deletion or a correction), not only makes a new journal visible.
bool redo_changes(const RedoRecord& r) {
    if (r.headerDelete || !r.rewrite.empty() || !r.remove.empty()) return true;
    for (const RedoRecord::Image& i : r.images)
        if (i.table == 'H') return false;  // a new journal's header
    return true;
}

thread_local ReadersRefusal g_readers;

// A writer's hold taken within `waitMs`; when it does not come, g_readers names the
// readers that kept it out.
namespace {

// Whether the hold was refused by the write count's guard (g_readers says so then).
bool count_refused(const JOURNALWRITEHOLD& hold) {
    const JOURNALWRITEHOLD::COUNTREFUSAL& c = hold.countRefusal();
    if (!c.refused) return false;
    g_readers.guard = true;
    g_readers.holder = c.holder;
    g_readers.waitedMs = c.waitedMs;
    return true;
}

}  // namespace

bool take_write_hold(JOURNALWRITEHOLD& hold, JOURNALWRITEKIND kind, const std::string& folder, int waitMs) {
    const auto began = std::chrono::steady_clock::now();
    if (hold.TAKE(kind, folder, waitMs)) return true;
    if (count_refused(hold)) return false;
    // Not the readers: the lock file itself stands in the way.
    const std::string lockFile = OWNFILEREFUSAL(folder + "/" + datafolder::JOURNAL_LOCK, std::string());
    if (!lockFile.empty()) {
        g_readers.file = lockFile;
        return false;
    }
    g_readers.busy = true;
    g_readers.who = JOURNALREADERSNOW(folder);
    g_readers.waitedMs = int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began)
                                 .count());
    return false;
}

namespace {

// The hold that keeps the readers in any order out while a journal comes in sight,
// taken within `showMs`. Before its last try the "save waits" flag goes up: a reader
// that ends after that try finds it up and carries the record out (the flag comes
// down under the journal lock, once nothing waits). When it does not come, g_readers
// names the readers that kept it out and how long it waited in all.
bool take_shown_hold(JOURNALWRITEHOLD& shown, const std::string& folder, int showMs) {
    constexpr int kLastTryMs = 50;
    const auto began = std::chrono::steady_clock::now();
    if (shown.TAKE(JOURNALWRITEKIND::NEW, folder, std::max(showMs - kLastTryMs, 0))) return true;
    if (count_refused(shown)) return false;  // its bound waited once is enough
    JOURNALSAVEWAITS(folder, true);
    if (take_write_hold(shown, JOURNALWRITEKIND::NEW, folder, std::min(showMs, kLastTryMs))) return true;
    if (!g_readers.guard) g_readers.waitedMs = int(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count());
    return false;
}

}  // namespace

bool take_apply_holds(const RedoRecord& r, const DbfTable& headers, ApplyHolds& holds, int showMs) {
    const std::string folder = JOURNALHOLDFOLDER(headers);
    g_readers = {};
    // Waiting long here could keep a deletion that holds its hold and waits for the
    // journal lock waiting as well: a record left to settle gives up after a while.
    if (redo_changes(r) && !JOURNALWRITEHELD(JOURNALWRITEKIND::CHANGE, folder) &&
        !take_write_hold(holds.change, JOURNALWRITEKIND::CHANGE, folder, std::min(2000, showMs)))
        return false;
    return take_shown_hold(holds.shown, folder, showMs);
}

bool apply_held(const RedoRecord& r, WorkArea& h, WorkArea& l, const std::function<void(JOURNALSAVESTEP)>& hook,
                int showMs) {
    ApplyHolds holds;
    if (!take_apply_holds(r, h.table(), holds, showMs)) return false;
    return apply_holding(r, h, l, hook);
}

bool apply_holding(const RedoRecord& r, WorkArea& h, WorkArea& l, const std::function<void(JOURNALSAVESTEP)>& hook,
                   std::optional<WorkArea::Batch>* linesBatch) {
    g_refusal = nullptr;
    if (redo_apply(r, h, l, hook, linesBatch)) return true;
    if (linesBatch) rt::quietly("ending the lines' batch", [&] { linesBatch->reset(); });
    // Stopped part way (a write refused, a row held for a moment): carried out again
    // while the readers are still kept out, so that none of them meets the journal
    // half written. A record still not carried out stays, and the readers carry it
    // out, or say why they cannot, before they read (JOURNALREADBEGIN).
    for (int again = 1; again <= 3 && !g_refusal; ++again) {
        dbaccess::retry_pause(static_cast<uint32_t>(again * 100));
        if (redo_apply(r, h, l, {})) return true;
    }
    // What was refused stays in the record, not in the areas: no later move of theirs
    // writes it behind the record's back (and says that nothing was written).
    rt::quietly("dropping a refused header write", [&] { h.discard(); });
    rt::quietly("dropping a refused line write", [&] { l.discard(); });
    return false;
}

// A window of this program reads the books in any order (the ledger getting its
// data): a journal made visible, changed or deleted now would wait for that reader,
// which waits for this. Refused before anything is written.
bool own_reader_refuses(const OBJECT* owner, const DbfTable& headers, bool show) {
    if (!JOURNALREADHELD(JOURNALREADKIND::ANY, JOURNALHOLDFOLDER(headers))) return false;
    if (show)
        BOXERROR(owner, kv::english()
                            ? "The ledger is getting its data in another window, please try again once it has finished !"
                            : "Buku besar sedang mengambil data di jendela lain, silakan coba lagi setelah selesai !");
    return true;
}

std::string pick(const char* ind, const char* eng) { return kv::english() ? eng : ind; }

std::string pick(const std::string& ind, const std::string& eng) { return kv::english() ? eng : ind; }

std::string readers_named(const std::vector<JOURNALREADER>& who) { return JOURNALREADERSNAMED(who); }

// Why the last write of the journal tables failed: the refusal of an index, or a row
// another workstation holds.
std::string refusal_cause() {
    if (!g_readers.file.empty()) return g_readers.file;
    if (g_readers.guard) return guard_held_text();
    if (g_refusal) {
        try {
            std::rethrow_exception(g_refusal);
        } catch (const CdxRefused& e) {
            // Said of a write that is recorded already: the index's own text would say
            // that nothing was written.
            if (!e.halfWritten()) {
                const std::string file = std::filesystem::path(e.path()).filename().string();
                const std::string secs = JOURNALWAITSECONDS(e.why().waitedMs);
                return pick("workstation lain memegang indeks " + file + " tanpa melepaskannya (sudah ditunggu " + secs +
                                " detik seluruhnya)",
                            "another workstation holds the index " + file + " without letting go of it (waited " +
                                secs + " seconds in all)");
            }
            return e.message(kv::english());
        } catch (const DbfError& e) {
            return e.message(kv::english());
        } catch (...) {
        }
    }
    return pick("sebuah record sedang dikunci workstation lain", "a record is held by another workstation");
}

std::string guard_held_text() {
    const std::string who = g_readers.holder.empty() ? pick("workstation lain", "another workstation")
                                                     : "workstation " + g_readers.holder;
    const std::string secs = JOURNALWAITSECONDS(g_readers.waitedMs);
    return who + pick(" memegang penghitung tulis file kunci jurnal (" + std::string(datafolder::JOURNAL_LOCK) +
                          ") tanpa melepaskannya (sudah ditunggu " + secs + " detik)",
                      " holds the write count of the journal lock file (" + std::string(datafolder::JOURNAL_LOCK) +
                          ") without letting go of it (waited " + secs + " seconds)");
}

// The message when readers of the books kept a deletion or correction waiting too long
// (g_readers: which readers, how long).
std::string readers_busy_text() {
    if (!g_readers.file.empty()) return pick("Tidak ada yang diubah: ", "Nothing was changed: ") + g_readers.file;
    if (g_readers.guard) {
        const std::string text = guard_held_text();
        return pick("Tidak ada yang diubah: ", "Nothing was changed: ") + text +
               pick(". Silakan coba lagi nanti !", ". Please try again later !");
    }
    const std::string who = readers_named(g_readers.who), secs = JOURNALWAITSECONDS(g_readers.waitedMs);
    return kv::english() ? "Another workstation is reading the journals" + who + "; waited " + secs +
                               " seconds for it. Nothing was changed, please try again once it has finished !"
                         : "Workstation lain sedang membaca jurnal" + who + "; sudah ditunggu " + secs +
                               " detik. Tidak ada yang diubah, silakan coba lagi setelah selesai !";
}

// What a deletion recorded but not carried out whole says, as it stands: never
// deleted, never "nothing written" (the record is written, and every reader, save and
// opening carries it out before anything else).
std::string deletion_left_text(bool headerGone, const std::string& cause) {
    if (headerGone)
        return pick("Jurnal sudah dihapus, tetapi baris-barisnya belum bisa dihapus sekarang: ",
                    "The journal was deleted, but its lines could not be removed now: ") +
               cause + "\r\n" +
               pick("Baris itu tidak dihitung lagi di laporan mana pun dan akan dihapus pada pembacaan buku, "
                    "penyimpanan jurnal berikutnya atau saat data dibuka.",
                    "They no longer count in any report and will be removed at the next reading of the books, "
                    "the next journal save or when the data set is opened.");
    return pick("Penghapusan jurnal ini sudah dicatat, tetapi belum bisa diselesaikan sekarang: ",
                "The journal's deletion is recorded but could not be carried out now: ") +
           cause + "\r\n" +
           pick("Jurnal ini tidak dihitung lagi: pembacaan buku berikutnya, penyimpanan jurnal berikutnya atau "
                "pembukaan data menyelesaikan penghapusannya lebih dulu.",
                "The journal no longer counts: the next reading of the books, the next journal save or the "
                "opening of the data set finishes its deletion first.");
}

void unlock_all(const std::string& alias) {
    ALIASSELECT sel(alias);
    if (sel.ok()) VOUNLOCKDB();
}

}  // namespace jsave

using namespace jsave;

JOURNALREADERWAITS& JOURNALREADERWAITSGET() {
    static JOURNALREADERWAITS waits;
    return waits;
}

bool JOURNALWRITEHOLDTAKE(JOURNALWRITEHOLD& hold, JOURNALWRITEKIND kind, const std::string& folder, int waitMs) {
    g_readers = {};
    return take_write_hold(hold, kind, folder, waitMs);
}

std::string JOURNALREADERSBUSYTEXT() { return readers_busy_text(); }

std::string JOURNALRENUMBERREPLAYFAILEDTEXT(bool withWait) {
    const std::string head = pick("Penggantian No Jurnal yang belum selesai belum bisa diselesaikan: ",
                                  "A change of journal numbers left unfinished could not be finished yet: ");
    if (g_readers.busy) {
        const std::string who = readers_named(g_readers.who), secs = JOURNALWAITSECONDS(g_readers.waitedMs);
        return head + pick("workstation lain sedang membaca jurnal", "another workstation is reading the journals") +
               who + (withWait ? pick(" (sudah ditunggu ", " (waited ") + secs + pick(" detik)", " seconds)") : std::string()) +
               pick(". Silakan coba lagi setelah pembacaan itu selesai !",
                    ". Please try again once that reading has finished !");
    }
    if (!g_readers.file.empty()) return head + g_readers.file;
    if (g_readers.guard) return head + guard_held_text() + pick(". Silakan coba lagi nanti !", ". Please try again later !");
    return head + pick("sebuah record sedang dipakai workstation lain. Silakan coba lagi !",
                       "a record is in use on another workstation. Please try again !");
}
