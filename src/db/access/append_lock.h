#pragma once

// Appending records, committing and unlocking with bounded retries, record
// locks whose holder is written into the row, and the audit stamps.

#include <cstdint>
#include <optional>
#include <string>

class DbfTable;
class OBJECT;
class WorkArea;

// The program-wide owner number written into IMP_OWNID on every append
// (0; nothing in the system changes it).
double IMPOWNIDGET();
double IMPOWNIDSET(double owner);

// Appends a blank record to the current work area and stands on it. A failure
// shows one box naming the table's file as it lies on disk and why (a lock another
// workstation holds past the bound is said as the engine says it); with retry a
// failure that may pass is tried again silently first (at most 10 attempts, pausing
// longer each time, every wait for the table's locks within one bound). The record number the engine gives is the new
// record's (another workstation may append at the same time). Writes the
// row-validity mark into DBF_VLD and the owner number into IMP_OWNID where the
// table has them. With releaseLocks FALSE the caller's other locks stay and
// the new record is locked.
bool VOAPPEND(const OBJECT* owner, bool releaseLocks, bool retry);
// The lock of a record just appended at `recno` (a table shared, not locked whole by
// this open): FALSE, said once as VOAPPEND says it, when another workstation's lock
// of the whole table keeps it from being written.
bool VOAPPENDLOCKNEW(const OBJECT* owner, WorkArea& a, uint32_t recno);
// Whether the last VOAPPEND of this thread failed and showed its box (the caller
// then says nothing more of it).
bool VOAPPENDSAID();

// Commits the current work area; a failure is counted on the status bar and
// tried again with growing pauses; after the 10th failure an error box names
// the alias and the result is FALSE (the caller reports it and stops).
bool VOCOMMITDB();
// Releases one record's lock, or every lock of the area (nullopt); retries as
// VOCOMMITDB.
bool VOUNLOCKDB(std::optional<uint32_t> recno = std::nullopt);
bool VOUNLOCKREC();

// One attempt to lock the current record (see the lock-owner protocol).
bool VOCHECKRLOCK(const OBJECT* owner, bool showMessage, bool checkDeleted);
bool CHECKRLOCK(const OBJECT* owner, bool showMessage);
// VOCHECKRLOCK with the boxes' first words given ("[CheckRLock] File : G_X").
bool VOCHECKRLOCKAS(const OBJECT* owner, bool showMessage, bool checkDeleted, const std::string& who);
// tries + 1 silent attempts (pauses of dbaccess::lock_retry_ms: 1 ms,
// doubling, at most 500 ms), then one that shows the holder; tries <= 0
// retries until the bound. With quit a last failure ends the program.
// TRUE means the current record is locked by this work area.
// The silent attempts end within the bound of every wait for another workstation
// (CdxLockWait: what is left of it inside an operation), however many tries were
// asked for; the last attempt's box names the holder only from owner fields the
// holder wrote under its lock (else nobody), and a lock of the whole table as such.
bool VOCHECKRLOCKEX(const OBJECT* owner, int tries, bool quit, bool checkDeleted);
bool CHECKRLOCKEX(const OBJECT* owner, int tries, bool quit);
// TRUE when another workstation holds the current record.
bool ISRECORDLOCKEDBYOTHERS();

// The creation (newRecord) or change stamp: user, today, Time24.
bool UPDATESECINFO2(bool newRecord, double userId);
bool UPDATESECINFO(bool newRecord);

// The texts of the lock boxes for the current record of the current area
// (holder fields read from the file as committed).
std::string CHECKRLOCKLOCKEDTEXT(const std::string& who);
// How another workstation holds record `recno` of `a`, in the current language, said
// after the record's name: its whole table locked ("record 5: another workstation
// holds the lock of the whole table ..."), the holder from the owner fields it wrote
// under its lock ("record locked by : BUDI 01/02/2024 07:40:19"), else nobody
// ("record locked by another workstation"). The one text of a record held elsewhere.
std::string RECORDHOLDERTEXT(WorkArea& a, uint32_t recno);
std::string CHECKRLOCKDELETEDTEXT(const std::string& who);
// "another workstation holds the lock of the whole table G_JURNAL.DU2 ...": the
// refusal of a write or a record lock under another workstation's table lock.
std::string TABLEHELDTEXT(const DbfTable& table, bool english);
