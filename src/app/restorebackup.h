#pragma once

// Restoring a backup zip into a company folder before any data set is open. The zip is
// unpacked into a new temporary folder of its own (removed afterwards whatever
// happens), its control table names the book year, and the tables are copied into a
// new folder beside that year's tables folder, checked file by file and then swapped
// in; a failure keeps the old tables. The year's data folder is taken exclusively for
// the swap, so a data set in use elsewhere is never replaced.

#include <functional>
#include <string>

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
