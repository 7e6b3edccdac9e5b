#pragma once

// Restoring a backup zip into a company folder before any data set is open. The zip is
// unpacked into a new temporary folder of its own (removed afterwards whatever
// happens), its control table names the book year, and the backup is checked whole
// before anything is replaced: every table of the data set must be there and read as
// a table, else the restore is refused with the list of what is missing or damaged.
// The tables are then copied into a new folder beside that year's tables folder,
// checked file by file and swapped in; the replaced tables are kept until the restored
// ones have opened, and a failure at any step keeps the old tables. Before the first
// rename of the swap a marker in the data folder names the folder that is whole, so a
// restore stopped at any moment (a killed process, a power cut) is finished or undone
// by the next opening of that data folder (RESTORESTOPPEDSETTLE). The work folders
// ("~RESTORE-" beside the year folders, "~DU2DB-NEW-", "~DU2DB-OLD-" and "~DU2DB-BAD-"
// in the data folder) are owner-only. Replacing an
// existing data set asks first, with the backup's date and the data's last change,
// and, before any login, only goes on for a user with the right to restore data
// (RESTOREAUTHORIZESET). The year's data folder is taken exclusively for
// the swap, so a data set in use elsewhere is never replaced.

#include <functional>
#include <string>

#include "util/datafolder_files.h"

class OBJECT;

// The location a restore writes into: the company folder of the typed location (a
// trailing "DU2DB" and year folder removed); empty for an empty text.
std::string RESTORELOCATION(const std::string& location);

// The restore of the zip into the location. Every outcome is reported to the user (the
// success box names the location); TRUE when the tables were restored and the marker
// made.
// `heldDataFolder`: the data folder of the open data set (system form, trailing
// backslash), which the caller holds exclusively with every table closed: the tables
// go there whatever year the backup names, and the restore takes no hold of its own.
bool EXTRACTDATA(const OBJECT* owner, const std::string& zipFile, const std::string& location,
                 const std::string& heldDataFolder = {});

// Called with each file copied into the new tables folder; FALSE makes that copy fail
// (tests inject a failed copy). Empty: none.
void RESTORECOPYHOOKSET(std::function<bool(const std::string& fileName)> hook);

// The check of who may replace an existing data set by a restore that runs before any
// login (no held data folder): called with the tables folder being replaced and the
// unpacked backup's (both native); TRUE lets the restore go on. Unset: refused.
using RESTOREAUTHORIZE = std::function<bool(const OBJECT* owner, const std::string& liveTablesNative,
                                            const std::string& backupTablesNative)>;
void RESTOREAUTHORIZESET(RESTOREAUTHORIZE check);

// The marker of a restore's swap of the tables folder, in the data folder: written
// before the first rename, it names the folder that is whole and goes in as "DU2DB".
inline constexpr const char* RESTORESWAPMARKER = datafolder::RESTORE_SWAP_MARKER;

// Settles a restore of the data folder (system form) that was stopped before it ended:
// the folder the marker names as whole goes in as the tables folder (the restored tables:
// the restore is finished; the tables it replaced: it is undone); without a marker, and
// only while the tables folder is missing, the replaced tables, else a whole copy of
// the backup. Then the work copies of stopped restores are removed: the data folder's
// "~DU2DB-" work folders, and the "~RESTORE-" folders of its company folder that no
// running restore holds (each restore holds the lock file beside its folder, on any
// workstation). The user is told what was done. Works under the data folder's exclusive
// hold, waited for (DBUPGRADEWAITS().exclusiveMs) while the tables folder is missing,
// and gives back the hold the program had. FALSE after a message when the tables folder
// is missing and could not be put back.
bool RESTORESTOPPEDSETTLE(const OBJECT* owner, const std::string& dataFolder);

// Called before and after each rename and delete of a restore's swap, its roll-back and
// its clean-up, with the step's name ("before:tables aside", "after:backup in", ...);
// tests stop the process there. Empty: none.
void RESTORESTEPWATCHSET(std::function<void(const std::string& step)> watch);
