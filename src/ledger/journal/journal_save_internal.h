#pragma once

// What the journal's writers share among themselves (the save, the deletion, the
// settling of redo records, the journal lock and the orphan-line check): the redo
// record and its lasting file, the helpers every writer uses, the holds that keep the
// readers of the books out, carrying a record out, and the texts of what stopped it.
// For the sources of this folder only.

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ledger/journal/journal_save.h"
#include "platform/runtime/date.h"
#include "platform/tables/workarea.h"
#include "platform/tables/flush_together.h"
#include "shell/journal_readers.h"
#include "util/datafolder_files.h"

class DbfTable;
class JOURNALROWLOCKS;
class OBJECT;
namespace rt {
class Decimal;
}

namespace jsave {

// ---- the redo record (journal_redo.cpp)

struct RedoPut {
    char type = 'C';
    std::string field;
    std::string text;  // C: hex of the bytes; N: decimal text; D: YYYYMMDD or ""; L: T/F
};

struct RedoRecord {
    uint32_t hdrFrom = 0, linFrom = 0;
    bool complete = false;
    double id = 0;
    uint32_t hdrRecno = 0;
    std::vector<RedoPut> header;
    std::vector<uint32_t> mark;
    std::vector<std::pair<uint32_t, std::vector<RedoPut>>> rewrite;
    std::vector<uint32_t> remove;
    bool headerDelete = false;
    std::string delDate, delTime;
    double delUser = 0;
    // The rows the save appended, as it wrote them before the record (no validity
    // mark, the header without its ID): 'H' the header table, 'L' the lines.
    struct Image {
        char table = 'L';
        uint32_t recno = 0;
        std::string bytes;
    };
    std::vector<Image> images;
};

RedoPut put_c(const std::string& f, const std::string& v);
RedoPut put_n(const std::string& f, const rt::Decimal& v);
RedoPut put_d(const std::string& f, const Date& v);
RedoPut put_l(const std::string& f, bool v);

std::string redo_text(const RedoRecord& r);
// The bytes of a field's hexadecimal text in the record (REDOHEX's inverse).
std::string from_hex(const std::string& s);
// FALSE when the file is not a redo record at all.
bool redo_parse(const std::string& text, RedoRecord& r);

// The lasting file: the record written in place (`flush`: on disk before this
// returns; FALSE with errno set when its write or flush failed), emptied, read back
// (FALSE when nothing is pending; `whole` FALSE for a record a power loss tore), and
// the first form of the record written unflushed.
bool redo_store(const std::string& path, const std::string& text, bool flush);
// The record written in place now and flushed later, together with the files of
// `with` (their answers left there): the save's commit point. FALSE with errno set
// when the record's own write or flush failed. The file is closed by the flush or
// when this goes.
class RedoWrite {
public:
    RedoWrite() = default;
    ~RedoWrite();
    RedoWrite(const RedoWrite&) = delete;
    RedoWrite& operator=(const RedoWrite&) = delete;
    bool write(const std::string& path, const std::string& text);
    bool flush(std::vector<tableio::SyncItem>* with);

private:
    int fd_ = -1;
};
bool erase_synced(const std::string& path);
bool redo_load(const std::string& path, std::string& text, bool& whole);
bool write_plain(const std::string& path, const std::string& text);

// ---- the journal lock (journal_lock.cpp)

// Byte ranges of the journal lock file (datafolder::journal_lock; its first 8 bytes
// hold the next ticket). The lock itself is byte 0, so it also excludes a whole-file hold.
inline constexpr int64_t kJournalHoldByte = datafolder::journal_lock::SAVE_LOCK_BYTE;

// Why the journal lock was not had: its file is not a plain file, else `busy`.
std::string lock_refusal_text(const std::string& folder, const std::string& busy);

// ---- what every writer uses (journal_write_common.cpp)

// Rows that settling locked itself (released when it ends; a save's own locks stay).
extern JOURNALROWLOCKS* g_takenLocks;
// The row at `recno` made current and locked by this workstation (a few tries).
bool stand_locked(WorkArea& a, uint32_t recno);
// The refusal that stopped the last settling or apply, for its message; null when none.
extern std::exception_ptr g_refusal;
bool commit_durable(WorkArea& a, bool flush = true);
// The row the area stands on soft-deleted with its stamp (an empty date: today and
// now; user -999 the logged-in one).
bool soft_delete_here(WorkArea& a, const Date& date, const std::string& time, double user);
void unlock_all(const std::string& alias);

// ---- the readers kept out (journal_write_holds.cpp)

// The readers that kept the last write of this thread out (busy: that was why it
// gave up), with how long it waited for them.
// Or (guard) the write count's guard of the journal lock file stayed held by another
// workstation (`holder` when it is known) past its bound.
struct ReadersRefusal {
    bool busy = false;
    std::vector<JOURNALREADER> who;
    int waitedMs = 0;
    bool guard = false;
    std::string holder;
    // Or the journal lock file itself could not be used (no plain file there, a full
    // disk, a read-only account or drive): the text saying so, naming it.
    std::string file;
    // busy: a writer held the hold (its read byte exclusively), not readers: named as
    // its record beside the hold says (nobody when it wrote none).
    JOURNALHOLDER writer;
};
extern thread_local ReadersRefusal g_readers;

// A writer's hold taken within `waitMs`; when it does not come, g_readers names the
// readers that kept it out.
bool take_write_hold(JOURNALWRITEHOLD& hold, JOURNALWRITEKIND kind, const std::string& folder, int waitMs);
// The holds carrying a record out takes (take_apply_holds), let go together.
struct ApplyHolds {
    JOURNALWRITEHOLD change, shown;
    void release() {
        shown.RELEASE();
        change.RELEASE();
    }
};
// FALSE when the readers did not let them come within `showMs` (g_readers says why).
bool take_apply_holds(const RedoRecord& r, const DbfTable& headers, ApplyHolds& holds, int showMs);
// A window of this program reads the books in any order: refused (said with `show`).
bool own_reader_refuses(const OBJECT* owner, const DbfTable& headers, bool show = true);

// ---- carrying a record out (journal_apply.cpp)

// Whether carrying out the record takes rows away from a journal in sight or adds
// rows to one, not only makes a new journal visible.
bool redo_changes(const RedoRecord& r);
// One field of the record written into the row the area stands on.
void apply_put(WorkArea& a, const RedoPut& p);
// The record carried out while the readers that would meet the journal half written
// are kept out (db/access/journal_readhold.h): every reader while a journal changes,
// the readers in any order while a new one becomes visible (waited for up to
// `showMs`). The caller holds the journal lock; a deletion or correction normally
// took its hold before it. FALSE when the readers did not finish in time (g_readers
// says so; the record stays and is carried out later) or a row or index could not be
// written. It is the holds taken (take_apply_holds) and the record carried out under
// them (apply_holding), which the save calls apart: its commit point comes between.
bool apply_held(const RedoRecord& r, WorkArea& h, WorkArea& l, const std::function<void(JOURNALSAVESTEP)>& hook,
                int showMs);
// Carried out, tried again a few times while the holds last (what was refused stays
// in the record, not in the areas). `linesBatch`, `headerBatch`: the batches the
// caller began (their index marks on disk), taken up by the first try and ended by it.
bool apply_holding(const RedoRecord& r, WorkArea& h, WorkArea& l, const std::function<void(JOURNALSAVESTEP)>& hook,
                   std::optional<WorkArea::Batch>* linesBatch = nullptr,
                   std::optional<WorkArea::Batch>* headerBatch = nullptr);

// ---- what stopped a write, in words (journal_refusal_texts.cpp)

std::string pick(const char* ind, const char* eng);
std::string pick(const std::string& ind, const std::string& eng);
std::string readers_named(const std::vector<JOURNALREADER>& who);
// Who kept a journal out of sight (`r`): the writer holding the readers' hold, as its
// record names it ("workstation lain sedang menulis jurnal" when it wrote none), or the
// readers ("workstation lain sedang membaca jurnal (daftar jurnal)"); and when it will
// show ("... begitu pembacaan itu selesai").
std::string kept_out_by_text(const ReadersRefusal& r);
std::string shows_once_done_text(const ReadersRefusal& r);
// Why the last write of the journal tables failed (the write count's guard, an index
// another workstation holds, or a row), in words of this program's own.
std::string refusal_cause();
// "workstation PC-2, user BUDI holds the write count of the journal lock file
// (JURNAL.LCK) without letting go of it (waited 5 seconds)" from g_readers.
std::string guard_held_text();
// The message when readers of the books kept a deletion or correction waiting too long.
std::string readers_busy_text();
// What a deletion recorded but not carried out whole says: its header deleted
// (`headerGone`) or not yet, `cause` what stopped it, and what finishes it.
std::string deletion_left_text(bool headerGone, const std::string& cause);

// ---- the deletion (journal_delete.cpp)

// Whether the journal whose header is row `recno` is deleted, or its deletion stands
// complete in the folder's redo record and is not carried out yet.
bool journal_deleted(WorkArea& h, uint32_t recno, const std::string& redoPath);

// ---- the settling (journal_settle.cpp), put in its places by journal_install.cpp

// A journal table's index found half-written: what a stopped save's complete record
// says about that table carried out straight in it before the index is built.
void finish_stopped_save(DbfTable& table);
// Whether a reader of `kind` holding its hold would meet a journal write half done.
bool unfinished_for_readers(JOURNALREADKIND kind, const std::string& folder);
// Such a write carried out for a reader (-1 and `why` when it could not be).
int settle_for_readers(const std::string& folder, std::string& why, bool atReadEnd = false);

// ---- the orphan lines (journal_orphans.cpp)

// Live lines under a deleted header: their journal's deletion finished and said.
void finish_orphan_lines(const OBJECT* owner);

}  // namespace jsave
