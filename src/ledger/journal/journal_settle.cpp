#include "ledger/journal/journal_save.h"

// Settling what a stopped journal write left (at the next save or deletion, the data
// set's opening, a reader of the books, the build of a half-written index).

#include "ledger/journal/journal_save_internal.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <utility>

#include "db/access/dbcommon.h"
#include "db/access/workareas.h"
#include "ledger/journal/journal_renumber.h"
#include "ledger/journal/journal_rowlocks.h"
#include "platform/runtime/own_file.h"
#include "platform/runtime/text_case.h"
#include "platform/sys/sharelock.h"
#include "platform/tables/cdx_file.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace jsave {

namespace {

// Puts back the rows a save appended before its complete record where a power
// loss lost or tore them (the record holds them as they were written): rows missing
// at the end of the table are appended blank up to the image's number, and a row
// that differs from its image outside the fields the marking writes (the validity
// mark; the header's puts) is written as the image. No tag holds an image (it has
// no mark, the header no ID); redo_apply marks them next. A row written whole (any
// stop short of a power loss) is left as it is. `lock` takes the row.
bool restore_images(const RedoRecord& r, char which, WorkArea& a, const std::function<bool(uint32_t)>& lock) {
    DbfTable& t = a.table();
    const size_t length = static_cast<size_t>(t.recordLength());
    std::vector<char> free(length, 0);  // 1: a byte the marking writes
    auto leave = [&](const std::string& name) {
        const int pos = a.fieldPos(name);
        if (pos <= 0) return;
        const DbfField& f = a.field(pos);
        std::fill(free.begin() + f.offset, free.begin() + f.offset + f.length, 1);
    };
    leave("DBF_VLD");
    if (which == 'H')
        for (const RedoPut& p : r.header) leave(p.field);
    for (const RedoRecord::Image& i : r.images) {
        if (i.table != which || i.recno == 0) continue;
        if (i.bytes.size() != length) return false;
        while (a.lastRec() < i.recno) a.unlockRecord(a.append(false));
        a.goTo(i.recno);
        const uint8_t* now = a.record();
        bool same = true;
        for (size_t k = 0; k < length && same; ++k) same = free[k] || now[k] == static_cast<uint8_t>(i.bytes[k]);
        if (same) continue;
        if (!lock(i.recno)) return false;
        const std::vector<uint8_t> before(a.record(), a.record() + length);
        t.writeRecord(i.recno, before.data(), reinterpret_cast<const uint8_t*>(i.bytes.data()));
        a.goTo(i.recno);
    }
    return true;
}

// What the last settling of this thread carried out (for its failure text).
enum class SettleKind { SAVE, CORRECTION, DELETION };

thread_local SettleKind g_settling = SettleKind::SAVE;
// Whether that settling left a complete record (carried out by the readers too), and
// for a deletion whether its header is deleted already.
thread_local bool g_settleComplete = false;
thread_local bool g_settleHeaderGone = false;

// Soft-deletes the rows appended after `from` that carry no mark (or no key):
// what an unfinished save left. Answers how many, -1 when one could not be locked.
int sweep_unmarked(WorkArea& a, uint32_t from) {
    int removed = 0;
    const int vld = a.fieldPos("DBF_VLD");
    const int del = a.fieldPos("TGL_HAPUS");
    for (uint32_t rec = from + 1; rec <= a.lastRec(); ++rec) {
        a.goTo(rec);
        if (a.deleted() || (del > 0 && !a.getDate(del).empty())) continue;
        const FieldValue first = a.fieldGet(1);
        const double* key = std::get_if<double>(&first);
        const bool keyless = key && *key == 0;
        if (vld > 0 && a.getString(vld) == DBF_VLD_MARK && !keyless) continue;
        if (!stand_locked(a, rec)) return -1;
        if (!soft_delete_here(a, Date(), std::string(), -999)) return -1;
        if (!keyless) ++removed;
    }
    if (!commit_durable(a)) return -1;
    return removed;
}

}  // namespace

// A journal table's index found half-written is built again from the table by the
// first workstation that meets it, under the index's own lock. Before the table is
// read there, what a stopped save's complete redo record says about that table is
// carried out straight in the table (through an open without indexes: the build
// that follows takes every row as it then stands), so the index comes back with
// the journal whole rather than with the part of its lines the stopped save had
// reached. Only when no save is running: the journal lock free means the record is
// a stopped one's. A row another workstation holds is left for the settling.
void finish_stopped_save(DbfTable& table) {
    const std::filesystem::path path(table.path());
    const std::string name = rt::ascii_upper(path.stem().string());
    const bool lines = name == "G_JURNEX", header = name == "G_JURNAL";
    if (!lines && !header) return;
    const std::string folder = path.parent_path().string();
    const std::string redoPath = folder + "/" + datafolder::JOURNAL_REDO;
    std::string text;
    bool whole = true;
    if (!redo_load(redoPath, text, whole)) return;
    const int fd = ownfile::open(folder + "/" + datafolder::JOURNAL_LOCK, O_RDWR);
    if (fd < 0) return;
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (ofd_try_lock(fd, true, kJournalHoldByte, 1) != 0) return;  // a save is running
    // Read again under the lock: a record torn by a power loss shows nothing either.
    if (!redo_load(redoPath, text, whole) || !whole) return;
    RedoRecord r;
    if (!redo_parse(text, r) || !r.complete) return;  // an unfinished save shows nothing
    // The readers of the books are kept out while the table changes, as for a save; a
    // hold that does not come soon (or a reader of this process) leaves the record to
    // the settling, and the build takes the table as it stands.
    JOURNALWRITEHOLD change, shown;
    if (redo_changes(r) && !change.TAKE(JOURNALWRITEKIND::CHANGE, folder, 2000, JOURNALJOBNOW())) return;
    if (!shown.TAKE(JOURNALWRITEKIND::NEW, folder, 2000, JOURNALJOBNOW())) return;
    try {
        WorkAreas own;
        WorkArea& a = own.open(table.path(), "KVRDOFIN", {OpenMode::Shared, false});
        const Date delDate = r.delDate.empty() ? Date() : Date::fromDToS(r.delDate);
        auto remove_here = [&] {
            if (a.deleted()) return;
            if (a.fieldPos("TGL_HAPUS") > 0) a.putDate(a.fieldPos("TGL_HAPUS"), delDate);
            if (a.fieldPos("HAPUS_OLEH") > 0) a.putNumber(a.fieldPos("HAPUS_OLEH"), r.delUser);
            if (a.fieldPos("JAM_HAPUS") > 0) a.putString(a.fieldPos("JAM_HAPUS"), r.delTime);
            a.deleteRecord();
        };
        auto at = [&](uint32_t recno) {
            if (recno == 0 || recno > a.lastRec()) return false;
            a.goTo(recno);
            return a.lockRecord(recno);
        };
        auto own_lock = [&](uint32_t recno) { return a.lockRecord(recno); };
        if (!restore_images(r, lines ? 'L' : 'H', a, own_lock)) return;
        if (lines) {
            for (uint32_t m : r.mark)
                if (at(m)) apply_put(a, put_c("DBF_VLD", DBF_VLD_MARK));
            for (const auto& [rec, puts] : r.rewrite)
                if (at(rec))
                    for (const RedoPut& p : puts) apply_put(a, p);
            for (uint32_t d : r.remove)
                if (at(d)) remove_here();
        } else if (at(r.hdrRecno)) {
            if (r.headerDelete)
                remove_here();
            else
                for (const RedoPut& p : r.header) apply_put(a, p);
        }
        a.commit(true);
        own.closeAll();
    } catch (const std::exception&) {
        // Left for the settling: the build takes the table as it stands.
    }
}

namespace {

// Whether row `recno` of the area's table holds the validity mark, read from the
// file (another workstation may have written it).
bool row_marked(WorkArea& a, uint32_t recno) {
    const int pos = a.fieldPos("DBF_VLD");
    DbfTable& t = a.table();
    if (pos <= 0 || recno == 0 || recno > t.recordCount()) return false;
    std::vector<uint8_t> row(static_cast<size_t>(t.recordLength()));
    t.readRecord(recno, row.data());
    const DbfField& f = a.field(pos);
    return rt::rtrim(std::string(reinterpret_cast<const char*>(row.data()) + f.offset, f.length)) == DBF_VLD_MARK;
}

// Whether carrying out a new journal's record has begun and not ended: some of its
// lines or its header marked, not all of them. Without the data set's journal tables
// of that folder open, TRUE (the reader settles it first, as for any write).
bool new_journal_half_shown(const RedoRecord& r, const std::string& folder) {
    WorkArea* h = WorkAreas::global().find("G_JURNAL");
    WorkArea* l = WorkAreas::global().find("G_JURNEX");
    std::error_code ec;
    if (!h || !l || !std::filesystem::equivalent(JOURNALHOLDFOLDER(h->table()), folder, ec)) return true;
    try {
        size_t marked = 0;
        for (uint32_t m : r.mark) marked += row_marked(*l, m);
        const bool header = row_marked(*h, r.hdrRecno);
        if (marked == 0 && !header) return false;  // nothing in sight yet
        return !(header && marked == r.mark.size());
    } catch (const std::exception&) {
        return true;
    }
}

}  // namespace

// Whether a reader of `kind` holding its hold would meet a journal write half done:
// a change of numbers, or a complete redo record not carried out yet (one that takes
// rows away or adds them to a journal in sight for the readers that read headers
// first, which a new journal's record never shows half; any for the readers in any
// order). Such a record's writer holds no hold the reader's excludes: it was stopped
// part way, or is gone.
bool unfinished_for_readers(JOURNALREADKIND kind, const std::string& folder) {
    std::error_code ec;
    if (std::filesystem::exists(JOURNALRENUMBERINTENT(folder), ec)) return true;
    std::string text;
    bool whole = true;
    if (!redo_load(folder + "/" + datafolder::JOURNAL_REDO, text, whole) || !whole) return false;
    RedoRecord r;
    if (!redo_parse(text, r) || !r.complete) return false;  // an unfinished save shows nothing
    if (redo_changes(r)) return true;
    // A new journal: whole out of sight until its first line is marked, whole in
    // sight once its header is; only in between does a reader in any order meet it
    // half (the ordered readers never do).
    return kind == JOURNALREADKIND::ANY && new_journal_half_shown(r, folder);
}

// Carries out such a write for a reader once its workstation holds the journal lock
// no more, as a save or the opening does (through the data set's open journal
// tables; their areas stay on their rows).
int settle_for_readers(const std::string& folder, std::string& why, bool atReadEnd) {
    WorkArea* h = WorkAreas::global().find("G_JURNAL");
    WorkArea* l = WorkAreas::global().find("G_JURNEX");
    std::error_code ec;
    if (!h || !l || !std::filesystem::equivalent(JOURNALHOLDFOLDER(h->table()), folder, ec)) {
        why = pick("Tabel jurnal belum dibuka !", "The journal tables are not open !");
        return -1;
    }
    if (!atReadEnd) {
        // A workstation that holds the journal lock is writing: its own write goes on.
        const int fd = ownfile::open(folder + "/" + datafolder::JOURNAL_LOCK, O_RDWR);
        if (fd < 0) return 0;
        const bool busy = ofd_test_lock(fd, true, kJournalHoldByte, 1) != 0;
        ::close(fd);
        if (busy) return 0;
    }
    // At the end of a reading the saver that raised the flag may still hold the lock
    // for a moment after its last try: waited for up to about a second.
    JOURNALSAVELOCK lock("G_JURNAL");
    if (!lock.TAKE(atReadEnd ? 20 : 3)) return 0;
    const uint32_t keepH = h->recno(), keepL = l->recno();
    int done = JOURNALSAVERECOVERLOCKED(nullptr, lock, "G_JURNAL", "G_JURNEX", false);
    // Said inside the reader's own question, which names the whole wait.
    if (done < 0) {
        why = JOURNALSETTLEFAILEDTEXT(false);
    } else if (JOURNALRENUMBERREPLAYLOCKED(lock.folder(), "G_JURNAL", "G_JURNEX") < 0) {
        why = JOURNALRENUMBERREPLAYFAILEDTEXT(false);
        done = -1;
    } else if (atReadEnd && !JOURNALREDOPENDING(lock.redo_path())) {
        JOURNALSAVEWAITS(folder, false);  // nothing waits any more (under the lock)
    }
    lock.RELEASE();
    try {
        h->goTo(keepH);
        l->goTo(keepL);
    } catch (const std::exception&) {
    }
    return done < 0 ? -1 : 1;
}

}  // namespace jsave

using namespace jsave;

int JOURNALSAVERECOVERLOCKED(const OBJECT* owner, JOURNALSAVELOCK& lock, const std::string& headerAlias,
                             const std::string& linesAlias, bool report) {
    const std::string path = lock.redo_path();
    std::string text;
    bool whole = true;
    if (!redo_load(path, text, whole)) return 0;
    WorkArea* h = WorkAreas::global().find(headerAlias);
    WorkArea* l = WorkAreas::global().find(linesAlias);
    if (!h || !l) return -1;
    RedoRecord r;
    const bool parsed = redo_parse(text, r);
    if (!whole) r.complete = false;  // torn by a power loss: its save was never reported as done
    if (!parsed) {
        // A record cut before its first line was flushed: nothing was appended yet.
        erase_synced(path);
        return 0;
    }
    JOURNALROWLOCKS taken;
    g_takenLocks = &taken;
    g_refusal = nullptr;
    g_readers = {};
    g_settling = !r.complete ? SettleKind::SAVE : r.headerDelete ? SettleKind::DELETION
                 : redo_changes(r)                             ? SettleKind::CORRECTION
                                                               : SettleKind::SAVE;
    bool ok = true;
    if (r.complete) {
        try {
            auto lockH = [&](uint32_t recno) { return stand_locked(*h, recno); };
            auto lockL = [&](uint32_t recno) { return stand_locked(*l, recno); };
            ok = restore_images(r, 'H', *h, lockH) && restore_images(r, 'L', *l, lockL);
            if (ok) ok = commit_durable(*h) && commit_durable(*l);
        } catch (const CdxRefused&) {
            g_refusal = std::current_exception();
            ok = false;
        } catch (const std::exception&) {
            ok = false;
        }
        if (ok) ok = apply_held(r, *h, *l, {}, JOURNALREADERWAITSGET().show);
    }
    int removedLines = 0, removedHeaders = 0;
    if (ok) {
        try {
            removedHeaders = sweep_unmarked(*h, r.hdrFrom);
            removedLines = sweep_unmarked(*l, r.linFrom);
        } catch (const CdxRefused&) {
            g_refusal = std::current_exception();
            removedHeaders = -1;
        } catch (const std::exception&) {
            removedHeaders = -1;
        }
        ok = removedHeaders >= 0 && removedLines >= 0;
    }
    // A change that could not be written is given up with its row's lock (the record
    // stays and is carried out again later).
    g_takenLocks = nullptr;
    taken.RELEASE();
    if (!ok) {
        g_settleComplete = r.complete;
        g_settleHeaderGone = false;
        if (r.complete && r.headerDelete) {
            try {
                h->goTo(r.hdrRecno);
                const int hapus = h->fieldPos("TGL_HAPUS");
                g_settleHeaderGone = h->deleted() || (hapus > 0 && !h->getDate(hapus).empty());
            } catch (const std::exception&) {
            }
        }
        if (report) BOXERROR(owner, JOURNALSETTLEFAILEDTEXT());
        return -1;
    }
    erase_synced(path);
    JOURNALSAVEWAITS(lock.folder(), false);
    if (report) {
        std::string msg;
        const std::string id = rt::Decimal::from_double(r.id).text(0);
        if (r.complete && r.headerDelete)
            msg = pick("Penghapusan jurnal yang belum selesai telah diselesaikan (Jurnal ID ",
                       "A journal deletion left unfinished has been carried out (Journal ID ") +
                  id + ").";
        else if (r.complete && redo_changes(r))
            msg = pick("Koreksi jurnal yang belum selesai telah diselesaikan (Jurnal ID ",
                       "A journal correction left unfinished has been carried out (Journal ID ") +
                  id + ").";
        else if (r.complete)
            msg = pick("Penyimpanan jurnal yang belum selesai telah diselesaikan (Jurnal ID ",
                       "A journal save left unfinished has been completed (Journal ID ") +
                  id + ").";
        else
            msg = pick("Penyimpanan jurnal yang terputus telah dibatalkan: ", "An interrupted journal save was undone: ") +
                  std::to_string(removedLines) + pick(" baris jurnal yang belum tersimpan dihapus.",
                                                      " unsaved journal line(s) removed.");
        BOXINFO(owner, pick("Informasi", "Information"), msg);
    }
    return 1;
}

std::string JOURNALSETTLEFAILEDTEXT(bool withWait) {
    // The work left unfinished, as the user knows it.
    const std::string work = g_settling == SettleKind::DELETION     ? pick("Penghapusan jurnal", "A journal deletion")
                             : g_settling == SettleKind::CORRECTION ? pick("Koreksi jurnal", "A journal correction")
                                                                    : pick("Penyimpanan jurnal", "A journal save");
    if (g_readers.busy) {
        const std::string secs = JOURNALWAITSECONDS(g_readers.waitedMs);
        return pick("Jurnal yang sudah tersimpan sebelumnya belum bisa ditampilkan karena ",
                    "A journal stored earlier cannot be put in sight yet: ") +
               kept_out_by_text(g_readers) +
               (withWait ? pick(" (sudah ditunggu ", " (waited ") + secs + pick(" detik)", " seconds)") : std::string()) +
               ".\r\n" +
               (g_readers.writer.held
                    ? pick("Jurnal itu akan tampil setelah pekerjaan itu selesai; silakan coba lagi nanti !",
                           "It will show once that work has finished; please try again then !")
                    : pick("Jurnal itu akan tampil setelah pembacaan itu selesai; silakan coba lagi nanti !",
                           "It will show once that reading has finished; please try again then !"));
    }
    // What stopped it, in this program's words (an index's own text would say that
    // nothing was written), and what finishes it.
    const std::string cause = refusal_cause();
    if (g_settling == SettleKind::DELETION) return deletion_left_text(g_settleHeaderGone, cause);
    return work + pick(" yang belum selesai belum bisa diselesaikan: ", " left unfinished could not be carried out yet: ") +
           cause + " !\r\n" +
           (g_settleComplete
                ? pick("Akan diselesaikan pada pembacaan buku berikutnya, penyimpanan jurnal berikutnya atau saat data "
                       "dibuka.",
                       "It will be carried out at the next reading of the books, the next journal save or when the data "
                       "set is opened.")
                : pick("Akan dicoba lagi pada penyimpanan jurnal berikutnya atau saat data dibuka.",
                       "It will be tried again at the next journal save or when the data set is opened."));
}

int JOURNALSAVERECOVER(const OBJECT* owner, const std::string& headerAlias, const std::string& linesAlias, bool report) {
    JOURNALSAVELOCK lock(headerAlias);
    std::string text;
    bool whole = true;
    if (!redo_load(lock.redo_path(), text, whole)) return 0;
    // A save running on another workstation keeps the lock: its record is its own.
    if (!lock.TAKE(3)) return -1;
    return JOURNALSAVERECOVERLOCKED(owner, lock, headerAlias, linesAlias, report);
}
