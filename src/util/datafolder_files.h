#pragma once

// The program's own files in a data set's folders (besides the tables, indexes and
// memos): their names, and the layout of those whose bytes several workstations share.
// Every reader and writer of one of them names it through this header; what each file
// holds, who writes and reads it and what an opening does with one left behind is in
// docs/data-folder-files.md.

#include <cstddef>
#include <cstdint>

namespace datafolder {

// Where they lie: the company folder holds the year folders; a year folder (the data
// folder) holds the tables folder "DU2DB"; the tables folder holds the tables.

// ---- in the tables folder

// The journal lock: byte-range locks only (open file description locks, so a hold
// ends with its open and its process) plus a few fields of data. Never truncated;
// made on first use (mode 0666 less the umask).
inline constexpr const char* JOURNAL_LOCK = "JURNAL.LCK";

namespace journal_lock {
// Data: the next ticket of the journal save's queue, 8 bytes little-endian. Lock:
// byte 0 is also the journal save's lock itself (held exclusively while a save writes).
inline constexpr int64_t TICKET_AT = 0;
inline constexpr size_t TICKET_SIZE = 8;
inline constexpr int64_t SAVE_LOCK_BYTE = 0;
// Lock: held exclusively for a moment while a save draws its ticket.
inline constexpr int64_t TICKET_GUARD_BYTE = 1;
// Locks: per kind of reader of the books (0 = the ordered readers, 1 = any order) its
// turn byte (a waiting writer holds it exclusively; readers take it shared for a
// moment before their read byte) and its read byte (readers hold it shared, a writer
// exclusively while it writes).
inline constexpr int64_t TURN_BYTE[2] = {2, 4};
inline constexpr int64_t READ_BYTE[2] = {3, 5};
// Lock: the write count's guard, held exclusively while a writer counts its hold and
// shared while the count is read (writers of both kinds may hold at once). No data.
inline constexpr int64_t WRITE_COUNT_GUARD_BYTE = 6;
// Data: the count of the writers' holds taken so far, 8 bytes little-endian.
inline constexpr int64_t WRITE_COUNT_AT = 8;
inline constexpr size_t WRITE_COUNT_SIZE = 8;
// Locks: one byte per named reader (the ledger, the trial balance, ...), held shared
// while such a reader reads: NAME_BYTE + the reader's number, NAMES of them.
inline constexpr int64_t NAME_BYTE = 16;
inline constexpr int NAMES = 6;
// Data: one byte, 1 while a stored journal save waits for the readers to finish.
inline constexpr int64_t SAVE_WAITS_AT = 24;
// Data: per writer kind (0 = corrections and deletions, 1 = new journals) a record of
// WHO_SIZE bytes at WHO_AT + kind * WHO_SIZE: "KVWHO <process> <user ID>
// <workstation>", padded with blanks, ending in a line feed.
inline constexpr int64_t WHO_AT = 4096;
inline constexpr size_t WHO_SIZE = 256;
inline constexpr const char* WHO_TAG = "KVWHO";
// Data: per writer kind one byte, the job of the writer that wrote that kind's KVWHO
// record (JOURNALJOB: 'S' saving, 'C' correcting, 'D' deleting, 'R' renumbering, 'F'
// finishing left work; 0 not said).
inline constexpr int64_t JOB_AT[2] = {25, 26};
// Locks: per writer kind, held exclusively by the writer that wrote that kind's
// KVWHO record and job byte, from right after writing them until it lets its hold go:
// a record is its holder's only while its mark is held.
inline constexpr int64_t WHO_MARK_BYTE[2] = {7, 22};
// Data: the KVWHO record of the journal lock's holder (WHO_SIZE bytes, laid out as
// the writers' records) and its job byte; lock: its mark, held exclusively by that
// holder from right after writing them until it lets the journal lock go.
inline constexpr int64_t LOCK_WHO_AT = WHO_AT + 2 * int64_t(WHO_SIZE);
inline constexpr int64_t LOCK_JOB_AT = 27;
inline constexpr int64_t LOCK_WHO_MARK_BYTE = 23;
// Locks: the journal save's queue, one byte per ticket from QUEUE_AT on.
inline constexpr int64_t QUEUE_AT = int64_t(1) << 20;
}  // namespace journal_lock

// The record of the journal write in progress (or left by a stopped one): text lines,
// written whole and synced before the tables are touched; removed once carried out.
inline constexpr const char* JOURNAL_REDO = "JURNAL.RDO";

// The turn of the data-version check and upgrade (a lock over the whole file only).
inline constexpr const char* UPGRADE_TURN = "INITDB.LCK";
// The index build's lock: one build at a time in the data set (an exclusive lock over
// the whole file), and openings hold it shared while they check and open the tables;
// its text names the workstation that builds. Erased by the last one to let go of it.
inline constexpr const char* INDEX_BUILD_LOCK = "FILEIDX.LCK";
// The index build's marker table: present while a build runs or after one that failed
// or was stopped (the next opening builds every index again then).
inline constexpr const char* INDEX_BUILD_MARKER = "FILEIDX.VLD";
// The journal of a stamping of the data set: the nine new stamps, complete once it
// exists; erased after the last table is stamped.
inline constexpr const char* STAMP_JOURNAL = "STAMPNEW.SWP";

// ---- in the data folder (the year folder)

// The use marker every running copy holds (shared; exclusively to have the data set to
// itself). Its text is only a caption.
inline constexpr const char* USE_MARKER = "CopyQrn.rgt";
// The marker of a restore's swap of the tables folder: "WHOLE=<folder>", "MODE=<octal>",
// "END", one a line; written whole first as RESTORE_SWAP_MARKER + RESTORE_SWAP_NEW,
// flushed and renamed.
inline constexpr const char* RESTORE_SWAP_MARKER = "DU2DB.SWP";
inline constexpr const char* RESTORE_SWAP_NEW = ".NEW";
// The tables folders of a swap (owner-only): the restored copy before it goes in, the
// tables it replaced, and a tables folder set aside when another is put in its place.
inline constexpr const char* RESTORE_NEW_PREFIX = "~DU2DB-NEW-";
inline constexpr const char* RESTORE_OLD_PREFIX = "~DU2DB-OLD-";
inline constexpr const char* RESTORE_BAD_PREFIX = "~DU2DB-BAD-";

// ---- in the company folder, beside the year folders

// The folder a restore unpacks a backup into (owner-only), "~RESTORE-" and a unique
// part, with its lock file (its name plus RESTORE_LOCK_SUFFIX), held exclusively while
// the restore runs.
inline constexpr const char* RESTORE_UNPACK_PREFIX = "~RESTORE-";
inline constexpr const char* RESTORE_LOCK_SUFFIX = ".LCK";

}  // namespace datafolder
