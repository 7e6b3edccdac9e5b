#pragma once

// Storing a journal from the editor: the checks in their order, the number test
// and the header append under one lock, and a write that becomes visible whole.
//
// How a save becomes visible. Every saver of journals of a data set holds the
// journal lock (JOURNALSAVELOCK, a byte-range lock on "JURNAL.LCK" beside the
// tables) from the duplicate-number test to the end of its writes, so one save
// runs at a time. Under it:
//   1. the redo record "JURNAL.RDO" is written with the tables' record counts:
//      everything appended later belongs to this save;
//   2. a new header and the new lines are appended without the row validity mark
//      (the header without its ID as well), so no tag of either table holds them;
//      their fields are written, not flushed;
//   3. the redo record is written complete and flushed: the commit point. It lists
//      the rows appended in step 2 as they were written, the header fields to write
//      (a new journal's ID and mark), the new lines to mark, the stored lines to
//      rewrite (with their new fields) and the ones to soft-delete;
//   4. the record is carried out on the tables and committed (flushed): a new
//      journal's lines first and its header last, a deleted journal's header first,
//      so that no stop shows a header with part of its lines;
//   5. the redo record is emptied.
// Whoever takes the lock next (the next save, or the data set's opening) settles
// a redo record left behind: a complete one is carried out again (its writes can
// be repeated; the appended rows are first put back from the record where they
// are missing or torn), an unfinished one is undone (the rows appended since its
// counts that carry no mark are soft-deleted).
//
// The flushes of a save and why each is needed (a kill loses nothing the system
// wrote; a power loss loses what was not flushed, in any part). Flushes with no order
// between them are waited for together (tableio::flush_together), so a save waits
// four times for the disk:
//   1. the complete record, with the change mark of the lines' index. The record
//      file lasts and is written in place, so its name and blocks are on disk
//      already and one fdatasync makes it last. Before this the readers are kept
//      out and the lines' batch is begun (their index locked and marked, nothing of
//      the lines written yet), so both are on disk before any line changes. Before
//      this flush returns the save is not done: a power loss leaves at most unmarked
//      rows, which no tag holds and no reader takes, a record torn on the way fails
//      its check and counts as unfinished, and a mark that reached the disk alone
//      only has the index built again. After it the journal is stored: the record
//      holds every byte the save wrote before it, so the appended rows need no flush
//      of their own. A record that cannot be flushed is put back to its first form
//      and the save is undone. When the readers keep the journal out past the wait,
//      or the lines' index cannot be had then, the record is flushed alone;
//   2. the lines carried out: their index's pages and their table together, and the
//      mark cleared only after both are on disk (the table's own commit then has
//      nothing left to flush);
//   3. the header's index mark, before its row is written. It cannot go with 2: the
//      header's batch begins only once the lines' has ended, for no two index locks
//      are held at once (the readers take the two one after the other);
//   4. the header carried out: its index's pages and its table together, then the
//      mark cleared.
// A power loss between any two leaves an index marked (built again from its table by
// whoever meets it) and the record complete (carried out again), so the journal
// comes back whole. All of that comes before the record is emptied: the emptying is
// not flushed, and a record that comes back after a power loss is carried out once
// more, which changes nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/access/journal_readhold.h"
#include "gui/grid/journal_lines.h"
#include "platform/runtime/date.h"
#include "platform/sys/sharelock.h"
#include "util/datafolder_files.h"

class OBJECT;
class BASJURNALRINCIAN;

// The journal lock of the data set whose header table is open under `headerAlias`.
// Waiters are served in the order they came: each draws a ticket (a counter in
// "JURNAL.LCK" under a short lock of its own) and holds the ticket's byte while it
// waits; it takes the lock once no earlier ticket's byte is held. A waiter that
// dies or gives up lets go of its byte, so it stops no one.
class JOURNALSAVELOCK {
public:
    // `job`: what the holder does, recorded beside the lock (and beside the writers'
    // holds this thread takes while the object lives) for those it keeps waiting.
    explicit JOURNALSAVELOCK(const std::string& headerAlias, JOURNALJOB job = JOURNALJOB::SETTLING);
    ~JOURNALSAVELOCK();
    JOURNALSAVELOCK(const JOURNALSAVELOCK&) = delete;
    JOURNALSAVELOCK& operator=(const JOURNALSAVELOCK&) = delete;
    // Waits its turn for up to `tries` × 50 ms (less than 0: the program's bound, 400
    // tries, about 20 seconds); FALSE when the lock did not come in that time (no
    // message).
    bool TAKE(int tries = -1);
    void RELEASE();
    // Why the last TAKE failed, as the user reads it after `head` ("Jurnal tidak
    // dihapus: "; empty: none): the holder named from its record beside the lock
    // ("workstation PC-2, user BUDI sedang mengoreksi jurnal"), else another
    // workstation holding the journal lock, the time waited, nothing changed.
    std::string BUSYTEXT(const std::string& head = std::string()) const;
    JOURNALJOB job() const { return job_; }
    bool held() const { return held_; }
    // The files beside the tables (native paths).
    const std::string& folder() const { return folder_; }
    std::string redo_path() const { return folder_ + "/" + datafolder::JOURNAL_REDO; }

private:
    std::string folder_;
    int fd_ = -1;
    bool held_ = false;
    JOURNALJOB job_ = JOURNALJOB::SETTLING;
    JOURNALJOB outer_ = JOURNALJOB::NONE;  // the thread's job before this object's
    int waitedMs_ = 0;
    // The last TAKE's open of the lock file refused: its errno, and the held folder
    // found no plain folder at that moment (the cause, even when it is back by now).
    int openError_ = 0;
    std::string refusedFolder_;
};

// The job of the journal write this thread is doing (set by its JOURNALSAVELOCK).
JOURNALJOB JOURNALJOBNOW();
// The tries of the journal lock's wait when none are given (tests); answers the
// previous number.
int JOURNALLOCKTRIESSET(int tries);

// What the editor hands to the save.
struct JOURNALDRAFT {
    bool newData = true;
    uint32_t editRecno = 0;  // header row of a correction
    double divisi = 0;
    std::string no;          // as in the number edit
    Date tanggal;
    std::string catatan;     // as typed; blanks around it are removed
    bool selisihKurs = false;  // manual exchange-difference journal
};

enum class JOURNALSAVERESULT {
    SAVED,
    NUMBEREMPTY,     // focus the number
    NUMBERTOOLONG,   // longer than the number field: focus the number
    NOTEEMPTY,       // focus the note
    LINESINVALID,    // focus the grid (the grid's own messages shown)
    ACCOUNTREFUSED,  // focus the grid
    DUPLICATE,       // focus the number
    LOCKFAILED,      // nothing written
    WRITEFAILED,     // nothing visible written (the redo record settles it)
    DELETEDMEANWHILE,  // a correction of a journal deleted (or whose deletion is
                       // recorded) since it was loaded: nothing written (reported)
    STOREDLATER,     // stored, not in sight yet: readers elsewhere kept it out or a
                     // row or index could not be written now (reported); carried out
                     // once they finish, or by the next save or opening
};

// The steps of a save that write (for tests that stop a save). A save passes
// REDO_STARTED, HEADER_PREPARED (a new journal), LINES_PREPARED, COMMITTED,
// LINES_APPLIED and HEADER_APPLIED (its lines are in sight before its header). A
// deletion passes COMMITTED (its redo record written), HEADER_APPLIED (the header
// deleted), LINE_REMOVED after each line it soft-deleted, LINES_APPLIED, and APPLIED
// (the redo record not erased yet).
enum class JOURNALSAVESTEP {
    REDO_STARTED,
    HEADER_PREPARED,
    LINES_PREPARED,
    COMMITTED,
    HEADER_APPLIED,
    LINES_APPLIED,
    LINE_REMOVED,
    APPLIED,
};

class JOURNALSAVER {
public:
    // The aliases of the header and line tables; the currency facts of the balance.
    JOURNALSAVER(std::string headerAlias, std::string linesAlias, const journal::CurrencyFacts& currencies);

    JOURNALSAVERESULT SAVE(const OBJECT* owner, const JOURNALDRAFT& draft, BASJURNALRINCIAN& lines);

    // The stored journal after SAVED.
    double savedId = 0;
    uint32_t savedRecno = 0;

    // Numbering scope (the settings' NO_SECARA when a settings object is loaded).
    int scope = 0;
    // The accounts the user may use (empty: every account).
    std::vector<long long> allowedAccounts;
    // Called after each writing step (tests stop the process there).
    std::function<void(JOURNALSAVESTEP)> stepHook;

private:
    // The draft's own checks (number, note, lines, accounts), before any lock.
    bool draft_ok(const OBJECT* owner, const JOURNALDRAFT& draft, BASJURNALRINCIAN& lines, JOURNALSAVERESULT& refused);
    bool accounts_ok(const OBJECT* owner, BASJURNALRINCIAN& lines);
    std::string headerAlias_, linesAlias_;
    const journal::CurrencyFacts& currencies_;
};

inline constexpr int JOURNALDELETEROUNDS = 5;

// How long a journal write waits for the readers of the books on other workstations
// (ms): a deletion or correction before it writes anything (`change`), a save before
// its stored journal is put in sight (`show`). Past it the write says which reader it
// waited for and for how long.
struct JOURNALREADERWAITS {
    int change = 20000;
    int show = 5000;
};
JOURNALREADERWAITS& JOURNALREADERWAITSGET();

enum class JOURNALDELETERESULT {
    DELETED,
    GONE,             // no such row, or deleted already (no message)
    NOTCURRENTMONTH,  // dated outside the active month
    LOCKFAILED,       // the header or a line is held elsewhere, or readers or an index
                      // kept it waiting too long (reported); nothing deleted
    WRITEFAILED,
    FINISHLATER,      // recorded, not carried out whole now (reported): the journal
                      // counts nowhere; the next reader, save or opening finishes it
};

// Soft-deletes the journal whose header is row `recno` of the header alias with all
// its lines, when its date lies from `monthFirst` to `monthLast`: header and lines
// locked first (a line held elsewhere is tried again three times, each refusal
// reported; then the user is asked whether to try again, at most JOURNALDELETEROUNDS
// rounds in all; giving up releases the header and deletes nothing), then all of them
// deleted through one redo record under the journal lock, so a journal goes whole: an
// interrupted deletion is finished by the next settling of the redo record. All its
// waits for other workstations' index locks are one bounded wait; a refusal is shown
// here and answered, never thrown. Without `messages` the month refusal is silent. `stepHook` is called after each writing step
// (tests stop the process there).
JOURNALDELETERESULT JOURNALDELETE(const OBJECT* owner, const std::string& headerAlias, const std::string& linesAlias,
                                  uint32_t recno, const Date& monthFirst, const Date& monthLast, bool messages,
                                  const std::function<void(JOURNALSAVESTEP)>& stepHook = {});

// Settles a redo record left behind by a save that did not finish. With `report`
// an information box says what was done. Answers the number of settled records
// (0 or 1); -1 when the journal lock or a row could not be taken (left for later).
int JOURNALSAVERECOVER(const OBJECT* owner, const std::string& headerAlias = "G_JURNAL",
                       const std::string& linesAlias = "G_JURNEX", bool report = true);
// The same while the caller holds the journal lock.
int JOURNALSAVERECOVERLOCKED(const OBJECT* owner, JOURNALSAVELOCK& lock, const std::string& headerAlias,
                             const std::string& linesAlias, bool report);

// Why the last settling could not finish, in the language set: a table's index left
// half-written that could not be built again (its message), or a row another
// workstation holds. `withWait`: with the seconds waited for the readers (left out
// where the question around it names the whole wait).
std::string JOURNALSETTLEFAILEDTEXT(bool withWait = true);

// Why the last carrying out of a change of journal numbers left unfinished
// (JOURNALRENUMBERREPLAYLOCKED) could not finish on this thread: the readers it
// waited for, named, with the seconds waited, or a row another workstation holds.
std::string JOURNALRENUMBERREPLAYFAILEDTEXT(bool withWait = true);

// A writer's hold as the journal writers take it: when it does not come within
// `waitMs`, JOURNALREADERSBUSYTEXT names the readers that kept it out (on this
// thread) and how long it waited.
bool JOURNALWRITEHOLDTAKE(JOURNALWRITEHOLD& hold, JOURNALWRITEKIND kind, const std::string& folder, int waitMs);
// "Another workstation is reading the journals (trial balance); waited 20 seconds
// for it. Nothing was changed, please try again once it has finished !"
std::string JOURNALREADERSBUSYTEXT();

// Live lines whose journal's header is deleted (row numbers of the lines alias): what
// a correction written onto a deleted journal left. The data set's opening finishes
// their deletion.
std::vector<uint32_t> JOURNALORPHANLINES(const std::string& headerAlias, const std::string& linesAlias);

// Puts the settling of journal saves into the checks of the data set's opening.
void JOURNALSAVEINSTALL();

// A redo record's file written through a temporary name, flushed, renamed over the
// target and the folder flushed: it is there whole or not changed at all.
bool REDOFILEWRITE(const std::string& path, const std::string& text);
// The folder's entries (a created, renamed or removed file) flushed to disk.
bool REDOFOLDERSYNC(const std::string& folder);
// Whether the journal save's redo record at `path` holds a record still to be
// settled (the file lasts: written in place, emptied when its save is done).
bool JOURNALREDOPENDING(const std::string& path);
// The bytes as upper-case hexadecimal digits, two a byte (texts in a redo record).
std::string REDOHEX(const std::string& bytes);
