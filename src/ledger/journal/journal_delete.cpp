#include "ledger/journal/journal_save.h"

// Deleting a journal: its header and every line locked, then all of them deleted
// through one redo record under the journal lock.

#include "ledger/journal/journal_save_internal.h"

#include "db/access/append_lock.h"
#include "db/access/dbcommon.h"
#include "db/access/masterchild.h"
#include "db/access/seek.h"
#include "db/access/workareas.h"
#include "ledger/journal/journal_records.h"
#include "ledger/journal/journal_renumber.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/cdx_file.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace jsave {

namespace {

// How many lines journal `id` has, found through the lines' JURNAL_ID order under one
// read hold of its index. An index another workstation holds past the bound throws
// (CdxRefused): a refusal is never taken for a journal without lines.
size_t journal_line_count(WorkArea& l, const std::string& alias, double id) {
    ALIASSELECT sel(alias);
    VOSETORDER("JURNAL_ID");
    const std::shared_ptr<void> hold = l.holdOrderRead();
    size_t n = 0;
    const int pos = l.fieldPos("JURNAL_ID");
    if (!l.seek(FieldValue(id), false, false)) return 0;
    for (; !l.eof() && l.getNumber(pos) == id; l.skip()) ++n;
    return n;
}

// What one deletion works with.
struct DeleteWork {
    DeleteWork(const OBJECT* o, const std::string& ha, const std::string& la, uint32_t r)
        : owner(o), headerAlias(ha), linesAlias(la), recno(r), lock(ha, JOURNALJOB::DELETING) {}
    const OBJECT* owner;
    const std::string& headerAlias;
    const std::string& linesAlias;
    uint32_t recno;
    WorkArea* h = nullptr;
    WorkArea* l = nullptr;
    double id = 0;
    DBLOCKEDRECORDS locked;  // the header and every line, locked by this deletion
    JOURNALWRITEHOLD change, shown;
    JOURNALSAVELOCK lock;
    void release() const {
        unlock_all(headerAlias);
        unlock_all(linesAlias);
    }
    JOURNALDELETERESULT refuse(const std::string& text, JOURNALDELETERESULT r = JOURNALDELETERESULT::LOCKFAILED) const {
        release();
        BOXERROR(owner, text);
        return r;
    }
};

// The lines of this journal that the deletion locked.
size_t lines_locked(const DeleteWork& w) {
    size_t n = 0;
    for (const auto& [alias, recs] : w.locked)
        if (rt::upper(alias) == rt::upper(w.linesAlias)) n += recs.size();
    return n;
}

// Every line locked before anything is written, in rounds of three tries; after a
// round that failed the user may try again or give up (the default), and after
// JOURNALDELETEROUNDS rounds the deletion gives up by itself. A refusal releases the
// lines and the header, which is taken again for the next try. TRUE when all are
// locked; else `refused` is what the deletion answers (the reason shown).
// How a line of the journal is held elsewhere, as the question and the refusal say it
// (the first line another workstation holds; the rows as they stand now).
std::string held_line_text(const DeleteWork& w) {
    const std::string head = pick("Baris jurnal sedang dipakai workstation lain", "A journal line is in use on another workstation");
    WorkArea& l = *w.l;
    for (const JOURNALLINEROW& r : JOURNALALLLINEROWS(w.linesAlias, w.id))
        if (!r.deleted && l.table().recordLockedByOther(r.recno)) return head + ": " + l.alias() + ", " + RECORDHOLDERTEXT(l, r.recno);
    return head;
}

bool lock_journal_rows(DeleteWork& w, JOURNALDELETERESULT& refused) {
    refused = JOURNALDELETERESULT::LOCKFAILED;
    bool all = false;
    std::string held;
    for (int round = 1; round <= JOURNALDELETEROUNDS && !all; ++round) {
        // The question says which line is held and how; answered no (the default) it
        // is the refusal's one box.
        if (round > 1 && !BOXASK(w.owner, pick("Hapus?", "Delete?"), held + pick(". Coba lagi ?", ". Try again ?"), 2)) {
            w.release();
            return false;
        }
        for (int attempt = 1; attempt <= 3 && !all; ++attempt) {
            if (attempt > 1 || round > 1) {
                dbaccess::retry_pause(static_cast<uint32_t>(attempt * 200));
                VOGOTO(w.recno, false);
                if (!CHECKRLOCK(w.owner, true)) return false;
            }
            w.locked.clear();
            const size_t lines = journal_line_count(*w.l, w.linesAlias, w.id);
            // The lines' lock boxes are left to the question: one for the round.
            all = DBCHILDLOCKREC(w.owner, w.headerAlias, "ID", "JURNAL_ID", {DBCHILD(w.linesAlias)}, &w.locked, false);
            if (all && lines_locked(w) != lines) {
                // The lines' index refused the search meanwhile (it said so): not all
                // of them are known, nothing is deleted.
                w.refuse(pick("Jurnal tidak dihapus: baris-barisnya tidak bisa dibaca sekarang !",
                              "The journal was not deleted: its lines cannot be read now !"));
                return false;
            }
            if (!all) held = held_line_text(w);
        }
    }
    if (!all) w.refuse(pick("Jurnal tidak dihapus: ", "The journal was not deleted: ") + held + " !");
    return all;
}

// The deletion's turn, its rows locked: every reader of the books kept out, the
// journal lock taken and what an earlier write left settled. Nothing is written
// before it; FALSE (the reason shown, the rows released) when it does not come.
bool take_delete_turn(DeleteWork& w) {
    const std::string folder = JOURNALHOLDFOLDER(w.h->table());
    // The journal goes out of sight: the readers of the books finish first.
    g_readers = {};
    if (!take_write_hold(w.change, JOURNALWRITEKIND::CHANGE, folder, JOURNALREADERWAITSGET().change)) {
        w.refuse(readers_busy_text());
        return false;
    }
    if (!w.lock.TAKE()) {
        w.refuse(w.lock.BUSYTEXT(pick("Jurnal tidak dihapus: ", "The journal was not deleted: ")));
        return false;
    }
    if (JOURNALSAVERECOVERLOCKED(w.owner, w.lock, w.headerAlias, w.linesAlias, false) < 0) {
        w.refuse(JOURNALSETTLEFAILEDTEXT());
        return false;
    }
    if (JOURNALRENUMBERREPLAYLOCKED(w.lock.folder(), w.headerAlias, w.linesAlias) < 0) {
        w.refuse(JOURNALRENUMBERREPLAYFAILEDTEXT());
        return false;
    }
    // The readers in any order too, before anything is written (under the journal
    // lock, where no other writer waits for them): a reader that does not finish
    // leaves the journal as it is, not half deleted.
    if (!take_write_hold(w.shown, JOURNALWRITEKIND::NEW, folder, JOURNALREADERWAITSGET().show)) {
        w.refuse(readers_busy_text());
        return false;
    }
    return true;
}

// The deletion's complete redo record: the header first, then the locked lines.
RedoRecord deletion_record(const DeleteWork& w) {
    RedoRecord redo;
    redo.hdrFrom = w.h->lastRec();
    redo.linFrom = w.l->lastRec();
    redo.complete = true;
    redo.hdrRecno = w.recno;
    redo.id = w.id;
    redo.headerDelete = true;
    redo.delDate = dbaccess::today().dtos();
    redo.delTime = TIME24();
    redo.delUser = USERACTIVEGET();
    for (const auto& [alias, recs] : w.locked)
        if (rt::upper(alias) == rt::upper(w.linesAlias)) redo.remove.insert(redo.remove.end(), recs.begin(), recs.end());
    return redo;
}

// The record written and carried out; said as it stands when it could not be
// carried out whole now (an index or row another workstation holds).
JOURNALDELETERESULT write_deletion(DeleteWork& w, const RedoRecord& redo,
                                   const std::function<void(JOURNALSAVESTEP)>& stepHook) {
    const std::string redoPath = w.lock.redo_path();
    if (!redo_store(redoPath, redo_text(redo), true))
        return w.refuse(pick("Jurnal tidak dihapus !", "The journal was not deleted !"), JOURNALDELETERESULT::WRITEFAILED);
    // Deleted from here on: an interrupted delete is finished by the next settling.
    if (stepHook) stepHook(JOURNALSAVESTEP::COMMITTED);
    bool headerGone = false;
    auto steps = [&](JOURNALSAVESTEP s) {
        if (s == JOURNALSAVESTEP::HEADER_APPLIED) headerGone = true;
        if (stepHook) stepHook(s);
    };
    g_refusal = nullptr;
    if (apply_held(redo, *w.h, *w.l, steps, JOURNALREADERWAITSGET().show)) {
        if (stepHook) stepHook(JOURNALSAVESTEP::APPLIED);
        erase_synced(redoPath);
        w.release();
        return JOURNALDELETERESULT::DELETED;
    }
    const std::string cause = refusal_cause();
    w.release();
    w.lock.RELEASE();
    BOXWARNING(w.owner, pick("Hapus Jurnal", "Delete Journal"), deletion_left_text(headerGone, cause));
    return JOURNALDELETERESULT::FINISHLATER;
}

}  // namespace

// Whether the journal whose header is row `recno` is deleted, or its deletion stands
// complete in the folder's redo record and is not carried out yet (which every
// reader, save and opening does before anything else): either way it is gone.
bool journal_deleted(WorkArea& h, uint32_t recno, const std::string& redoPath) {
    if (recno == 0 || recno > h.lastRec()) return true;
    h.goTo(recno);
    const int hapus = h.fieldPos("TGL_HAPUS");
    if (h.deleted() || (hapus > 0 && !h.getDate(hapus).empty())) return true;
    std::string text;
    bool whole = true;
    RedoRecord r;
    return redo_load(redoPath, text, whole) && whole && redo_parse(text, r) && r.complete && r.headerDelete &&
           r.hdrRecno == recno;
}

}  // namespace jsave

using namespace jsave;

JOURNALDELETERESULT JOURNALDELETE(const OBJECT* owner, const std::string& headerAlias, const std::string& linesAlias,
                                  uint32_t recno, const Date& monthFirst, const Date& monthLast, bool messages,
                                  const std::function<void(JOURNALSAVESTEP)>& stepHook) {
    // Everything this deletion waits for other workstations' index locks, in all: a
    // workstation that hangs holding one makes the deletion refused, never endless.
    CdxLockWait lockWait;
    DeleteWork w(owner, headerAlias, linesAlias, recno);
    w.h = WorkAreas::global().find(headerAlias);
    w.l = WorkAreas::global().find(linesAlias);
    if (!w.h || !w.l) return JOURNALDELETERESULT::WRITEFAILED;
    ALIASSELECT sel(headerAlias);
    RedoRecord redo;
    try {
        if (recno == 0 || recno > w.h->lastRec() || !VOGOTO(recno, false)) return JOURNALDELETERESULT::GONE;
        if (journal_deleted(*w.h, recno, w.lock.redo_path())) return JOURNALDELETERESULT::GONE;
        VOGOTO(recno, false);
        const Date date = w.h->getDate(w.h->fieldPos("TANGGAL"));
        if (date < monthFirst || date > monthLast) {
            if (messages) BOXERROR(owner, pick("Ini bukan data bulan ini !", "This is not current month data !"));
            return JOURNALDELETERESULT::NOTCURRENTMONTH;
        }
        if (own_reader_refuses(owner, w.h->table(), messages)) return JOURNALDELETERESULT::LOCKFAILED;
        if (!CHECKRLOCK(owner, true)) return JOURNALDELETERESULT::LOCKFAILED;
        w.id = w.h->getNumber(w.h->fieldPos("ID"));
        JOURNALDELETERESULT refused = JOURNALDELETERESULT::LOCKFAILED;
        if (!lock_journal_rows(w, refused) || !take_delete_turn(w)) return refused;
        VOGOTO(recno, false);  // settling may have moved the area
        // Settling may have carried out a deletion of this journal recorded elsewhere.
        if (journal_deleted(*w.h, recno, w.lock.redo_path())) {
            w.release();
            return JOURNALDELETERESULT::GONE;
        }
        VOGOTO(recno, false);
        redo = deletion_record(w);
    } catch (const DbfError& e) {
        // An index another workstation holds past the bound (or one left half-written):
        // nothing was written.
        return w.refuse(pick("Jurnal tidak dihapus: ", "The journal was not deleted: ") + e.message(kv::english()));
    } catch (const std::exception&) {
        return w.refuse(pick("Jurnal tidak dihapus !", "The journal was not deleted !"), JOURNALDELETERESULT::WRITEFAILED);
    }
    return write_deletion(w, redo, stepHook);
}
