#pragma once

// Readers of the books and the journal writes they must not meet half done.
//
// A journal becomes visible by the marks of its rows: a save marks its new lines and
// then its header, a deletion deletes the header and then its lines, a correction
// rewrites, adds and removes lines and then writes its header. A reader that walks
// the tables while one of these runs can take a journal with part of its lines. Two
// kinds of readers, and what keeps each from that:
//
//   JOURNALREADKIND::ORDERED  reads every header first and only then the lines, up to
//     the line count taken after the headers, and takes a line only when its header
//     was among those it took (the trial balance scan, the report run's journal copy).
//     A new journal's lines are all marked before its header, so such a reader sees a
//     new journal whole or not at all without waiting for anyone. Deletions and
//     corrections take journals or lines away from under it: they wait for it.
//   JOURNALREADKIND::ANY  reads in any order (lines by an account's tag with their
//     headers looked up, journals by a date tag with their lines): every journal
//     write that makes rows visible or takes them away waits for it.
//
// The holds are byte-range locks on "JURNAL.LCK" beside the journal tables (the file
// of the journal lock, whose bytes 0 and 1 and from 1 MiB on it uses): a reader holds
// its kind's byte shared while it reads; a writer holds it exclusively while it
// writes. A writer first takes its kind's "turn" byte exclusively, which new readers
// take shared for a moment before their byte: a waiting writer is served after the
// readers already reading, not after every reader that comes later. A hold ends with
// its object, and with its process (a stopped reader stops no one).
//
// Within one process a hold of a kind already held by this process (by any object)
// is taken again at once; a writer's hold that a reader of this same process would
// exclude is refused at once (it would wait for itself).
//
// A writer that takes its hold writes who it is (workstation, user, process) into
// "JURNAL.LCK" beside the lock bytes, so that a reader kept waiting can say whose
// work it waits for.
//
// Every reader of the books comes in through JOURNALREADENTER (asked through the
// readers' way in, shell/journal_readers.h): it never reads without its hold, and
// never while a journal write that a stopped or killed workstation left complete but
// not carried out lies in the folder (it settles such a write first).
//
// A reader also holds a byte of its name shared (one of JOURNALREADNAMES slots; what
// each names is the readers' own: shell/journal_readers.h), so a writer kept waiting
// can tell the user what it waits for. Every writer's hold counts
// one write in the file: a reader that lets go of its hold between two parts of its
// work (around a progress report) learns from the count whether a journal changed
// meanwhile.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/lock_wait.h"

class DbfTable;

enum class JOURNALREADKIND { ORDERED, ANY };

// The slots of the readers' names (0: a reader without a name).
inline constexpr int JOURNALREADNAMES = 6;

// A reader's hold on the books whose journal tables lie in `folder` (native path).
class JOURNALREADHOLD {
public:
    JOURNALREADHOLD() = default;
    // Takes the hold for the folder of the header table (waits while a writer writes,
    // up to about `waitMs`). held() tells whether it came.
    JOURNALREADHOLD(JOURNALREADKIND kind, const DbfTable& headers, int waitMs = 60000);
    ~JOURNALREADHOLD();
    JOURNALREADHOLD(const JOURNALREADHOLD&) = delete;
    JOURNALREADHOLD& operator=(const JOURNALREADHOLD&) = delete;

    // `who`: the slot of the reader's name (0 none).
    bool TAKE(JOURNALREADKIND kind, const std::string& folder, int waitMs = 60000, int who = 0);
    void RELEASE();
    bool held() const { return held_; }
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
    JOURNALREADKIND kind_ = JOURNALREADKIND::ANY;
    int who_ = 0;
    bool held_ = false;
};

// What a writer of the journals is doing, as it records it beside its hold.
enum class JOURNALJOB : char {
    NONE = 0,
    SAVING = 'S',       // a new journal
    CORRECTING = 'C',   // a journal corrected
    DELETING = 'D',     // a journal deleted
    RENUMBERING = 'R',  // journal numbers changed
    SETTLING = 'F',     // a write another workstation left, finished or undone
};
// " sedang mengoreksi jurnal" / " is correcting a journal" (NONE: writing journals),
// in the language set.
std::string JOURNALJOBTEXT(JOURNALJOB job);

// Who holds a hold of "JURNAL.LCK" that keeps another workstation waiting, named
// only from the record its holder wrote beside that very hold (checked by the
// record's mark, which the holder keeps with the hold): "PC-2, user BUDI" and its
// job; `who` empty when the holder wrote none (a waiting writer, another program),
// never an earlier holder's name.
struct JOURNALHOLDER {
    bool held = false;  // the hold is held by another open now
    std::string who;
    JOURNALJOB job = JOURNALJOB::NONE;
};
// The writer holding the writers' hold of `kind` (its read byte exclusively), or
// waiting its turn for it (its turn byte exclusively; named nobody).
JOURNALHOLDER JOURNALWRITERNOW(int kindIndex, const std::string& folder);
// The holder of the journal lock (byte 0).
JOURNALHOLDER JOURNALLOCKHOLDER(const std::string& folder);
// Called by the journal lock's holder on its open `fd` of "JURNAL.LCK" right after
// it took the lock: its record, its job and their mark (let go with the open).
void JOURNALLOCKHOLDERWRITE(int fd, JOURNALJOB job);
// "workstation PC-2, user BUDI sedang mengoreksi jurnal" / "another workstation is
// writing journals": the holder as every refusal between workstations says it, in
// the language set.
std::string JOURNALHOLDERTEXT(const JOURNALHOLDER& holder);

// A writer's hold: readers of `kind` are kept out while it is held. WRITE_NEW waits
// for the ANY readers (a new journal made visible); WRITE_CHANGE for both kinds (a
// journal deleted or corrected).
enum class JOURNALWRITEKIND { NEW, CHANGE };

class JOURNALWRITEHOLD {
public:
    JOURNALWRITEHOLD() = default;
    ~JOURNALWRITEHOLD();
    JOURNALWRITEHOLD(const JOURNALWRITEHOLD&) = delete;
    JOURNALWRITEHOLD& operator=(const JOURNALWRITEHOLD&) = delete;

    // Waits up to about `waitMs` for the readers to finish; FALSE when they did not
    // (nothing held then).
    // `job`: what the writer does, recorded with its name for those it keeps waiting.
    bool TAKE(JOURNALWRITEKIND kind, const std::string& folder, int waitMs = 20000,
              JOURNALJOB job = JOURNALJOB::NONE);
    void RELEASE();
    bool held() const { return held_; }

    // Why the last TAKE was refused when readers did not keep it out: the write
    // count's guard (see JOURNALWRITECOUNT) stayed held by another workstation past
    // its bound (`holder` names it when it is a writer: "PC-2, user BUDI").
    struct COUNTREFUSAL {
        bool refused = false;
        std::string holder;
        int waitedMs = 0;
    };
    const COUNTREFUSAL& countRefusal() const { return countRefusal_; }

private:
    std::string folder_;
    JOURNALWRITEKIND kind_ = JOURNALWRITEKIND::NEW;
    bool held_ = false;
    COUNTREFUSAL countRefusal_;
};

// How long a reader of the books waits for a writer before the user is asked whether
// to wait again (milliseconds).
inline constexpr int JOURNALREADWAITMS = 20000;
// Sets that bound for this process (tests); answers the previous one.
int JOURNALREADWAITSET(int ms);

// A wait as the messages of the journal writers and readers say it (rt::waited_seconds,
// the one rounding every message of a wait uses).
std::string JOURNALWAITSECONDS(int64_t ms);

// Journal writes a workstation left unfinished, as the readers of the books meet them
// (the journal save installs both).
struct JOURNALUNFINISHED {
    // Whether the folder holds a write that a reader of `kind` holding its hold would
    // meet half done (it must be carried out before the reader reads).
    std::function<bool(JOURNALREADKIND kind, const std::string& folder)> pending;
    // Carries it out when its workstation is gone: 1 done, 0 a workstation that is
    // running holds it (its own writing goes on), -1 it could not be done (`why` says
    // why, in the language set).
    std::function<int(const std::string& folder, std::string& why)> settle;
};
JOURNALUNFINISHED& JOURNALUNFINISHEDHOOK();

// What a reader's way in met within the bound (JOURNALREADWAITSET).
struct JOURNALREADWAIT {
    bool entered = false;     // the hold is taken (or there is no hold file: nobody writes there)
    std::string writer;       // not entered: the workstation whose journal work kept it out
                              // ("PC-2, user BUDI"; empty when it wrote no record of its
                              // hold, JOURNALHOLDER)
    JOURNALJOB job = JOURNALJOB::NONE;  // not entered: what that workstation does
    int64_t waitedMs = 0;     // not entered: how long it waited
    bool stuck = false;       // not entered: kept out by a write left complete that could not
                              // be carried out (else by a writer writing)
    std::string why;          // stuck: why, as the settling said it (may be empty)
    std::string refused;      // not entered and not to wait for: the hold file cannot be used
                              // (not a plain file, or not to be opened by this account), as
                              // the user is to be told
};

// Takes `hold` as every reader of the books must before it reads, waiting up to the
// bound: a write another workstation left complete but not carried out is carried
// out first. Says who kept it out and how long when it could not enter; asks nobody.
// `who` is the slot of the name the hold carries for the writers it keeps waiting.
JOURNALREADWAIT JOURNALREADENTER(JOURNALREADHOLD& hold, JOURNALREADKIND kind, const std::string& folder, int who);

// The writer whose hold keeps readers of `kind` out now (else another writing now),
// named as JOURNALHOLDER says: nobody when no writer holds a hold or the holder wrote
// no record of it.
JOURNALHOLDER JOURNALWRITERKEEPING(JOURNALREADKIND kind, const std::string& folder);
// Its name alone ("PC-2, user BUDI"; empty when nobody is named).
std::string JOURNALWRITERNAME(JOURNALREADKIND kind, const std::string& folder);

// The native folder of a table's file (where "JURNAL.LCK" lies for the journal tables).
std::string JOURNALHOLDFOLDER(const DbfTable& table);

// Whether this process holds a writer's hold of `kind` on the folder (any object).
bool JOURNALWRITEHELD(JOURNALWRITEKIND kind, const std::string& folder);

// Whether this process holds a reader's hold of `kind` on the folder (any object): a
// window of this program reading the books, whose writes would wait for themselves.
bool JOURNALREADHELD(JOURNALREADKIND kind, const std::string& folder);

// The name slots of the readers other workstations hold on the folder now, each once
// (a reader of this process is not among them).
std::vector<int> JOURNALNAMESLOTSHELD(const std::string& folder);

// The writers' holds taken on the folder so far (any workstation): unchanged between
// two looks, no journal was written in between. 0 when the file cannot be read;
// JOURNALWRITECOUNTUNKNOWN when its guard stayed held past its bound (a reader takes
// that for a write).
inline constexpr uint64_t JOURNALWRITECOUNTUNKNOWN = ~uint64_t(0);
uint64_t JOURNALWRITECOUNT(const std::string& folder);

// Makes the folder's journal lock file where none stands yet (an opening by an account
// that may write the data set calls it, so that the file always stands for the readers
// of accounts that may only read); FALSE where it cannot be made or is no plain file.
bool JOURNALLOCKMAKE(const std::string& folder);
// The one-byte guards of "JURNAL.LCK" (the write count's, the journal save's ticket),
// each held by its holder for one read and one write: taken through the bounded lock
// wait (platform/runtime/lock_wait.h) within JOURNALGUARDWAITMS, else refused. A
// holder that is stopped costs that bound, never more.
inline constexpr int JOURNALGUARDWAITMS = 5000;
lockwait::Wait JOURNALGUARDTAKE(int fd, int64_t byte, bool exclusive);
// Sets that bound for this process (tests); answers the previous one.
int JOURNALGUARDWAITSET(int ms);

// Whether a stored journal save waits for the readers to finish (set by the save that
// gave up waiting, cleared once its record is carried out).
void JOURNALSAVEWAITS(const std::string& folder, bool waits);

// Called (with the folder) on the thread whose last read hold of the folder in this
// process just ended while a stored save waits: the moment it may be finished.
std::function<void(const std::string&)>& JOURNALREADENDHOOK();
