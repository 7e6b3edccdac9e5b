#pragma once

// The checks a data set passes each time it is opened, and the crash-recovery
// protocol of the operations that rewrite the tables under exclusive use.
//
// Crash-recovery protocol. Before an exclusive operation changes a table, its writer
// calls SAFETYZIPBEGIN: the data set's tables (with their memo files) are zipped
// under a temporary name, flushed and renamed to the safety zip "TEMP.zip" in the
// backup folder, the folder is flushed, and only then the failure marker
// "FailedGL.sys" is created and flushed. When the operation has written everything,
// SAFETYZIPCOMMIT flushes every table, erases the marker and flushes the folder:
// that erasure is the commit point. Only then is the zip kept under another name or
// removed. A marker therefore always has its complete zip beside it.
//
// At the next opening a marker means the operation was interrupted: CHECKSYSTEMSTATUS
// puts every table back from the zip (each written beside its target and renamed
// over it, so the restore itself can be interrupted and run again), erases the
// index files, erases the marker once every table is back, then the zip, and
// rebuilds the indexes before it gives up exclusive use.

#include <functional>
#include <string>

class OBJECT;

// Writer side (under exclusive use). FALSE after a message; nothing was changed.
bool SAFETYZIPBEGIN(const OBJECT* owner);
// FALSE after a message when the marker could not be erased (the operation then
// counts as interrupted). `keepAs` names the zip's new name in the backup folder;
// empty removes it.
bool SAFETYZIPCOMMIT(const OBJECT* owner, const std::string& keepAs);

// Restore side: TRUE when the data folder is usable (no marker, or restored).
// `exclusiveHeld`: the caller already holds exclusive use (and keeps it).
bool CHECKSYSTEMSTATUS(OBJECT* owner, bool exclusiveHeld);
// Erases the index file of every indexed table (the program ends when one cannot be
// erased).
void CHECKSYSTEMDELETEINDEXES(const OBJECT* owner);

// The data checks: control table and data version (newer refused, older brought up
// to date), the settings object, the index rebuild that is unfinished or asked for,
// the index files against their definitions, the users table and the shared
// tables opened for work. FALSE after a message.
bool SYSTEMVALIDATEDB(OBJECT* owner, bool rebuildAll);
// Erases an index file whose tags are not in the defined order (with
// `checkOrder`), then rebuilds the index files that are missing. TRUE.
bool CHECKSYSTEMEX(OBJECT* owner, bool checkOrder);

// A check of a subsystem's own records that SYSTEMVALIDATEDB runs once the shared
// tables are open (such as settling an interrupted journal save); one per name.
void DATASETOPENCHECKADD(const std::string& name, std::function<void(OBJECT*)> check);

// What SYSTEMVALIDATEDB runs last: the settings-dependent menu texts and the
// active-period text of the shell. The shell installs it; the default does nothing.
void CHECKSISTEMKONFIGURASISET(std::function<void()> hook);
void CHECKSISTEMKONFIGURASI();
