#pragma once

// The repair offered when a data set cannot be opened at start. Before the first
// table is opened, each table of the data set is looked at as the table engine will
// open it: a table that is missing, or whose header or last record is damaged, would
// stop the start before the login with no way to the repair in the menu. The user is
// told which table and why, and may repair the data set there: with a user and
// password that hold the repair's right, the data set taken exclusively, the repair
// window over its tables folder. Declining goes on opening as before (the open
// failure's "try again ?" stays).

#include <functional>
#include <string>
#include <vector>

class OBJECT;
class WINDOW;

// A table of the data set that cannot be opened, and why (user's language).
struct DATASETDAMAGE {
    std::string file;  // "G_JURNEX.DU2"
    std::string why;
};

// The tables of the tables folder (native) that the table engine would refuse, or
// that are missing (a data set of an older data version may lack only the tables its
// upgrade makes, INITDBUPGRADECREATES). A table another program holds exclusively is
// not damage and is not listed, nor is one this account may not read.
std::vector<DATASETDAMAGE> DATASETDAMAGEFIND(const std::string& tablesNative);

// What of the tables folder (native) this account may not read: the folder itself, or a
// table, memo or index file of the data set (another account's: 0600, 0000, a 0700
// folder of another owner). Each as the gate's refusal names it, in the user's
// language; empty when it may read them all. Such a file is not damage: nothing repairs
// it, and the data set is not opened until the rights are given.
std::vector<std::string> DATASETNORIGHTFIND(const std::string& tablesNative);

// Asked for the user who may repair (right 3) before the repair window opens, with
// the tables folder (native); TRUE lets the repair go on. Unset: the repair is refused.
using STARTREPAIRAUTHORIZE = std::function<bool(OBJECT* owner, const std::string& tablesNative)>;
void STARTREPAIRAUTHORIZESET(STARTREPAIRAUTHORIZE check);

// The check and the offer, on the current data set (RET_DIR_DB), after its settings
// are made and before its tables are opened. Sets `rebuildAll` when the repair asked
// for every index to be built again, and `tookExclusive` when the data set was taken
// exclusively for the repair (the caller goes back to shared use after opening).
// FALSE when the data set is not to be opened: files this account may not read were
// named (DATASETNORIGHTFIND), nothing offered or changed.
bool DATASETSTARTREPAIR(WINDOW* owner, bool& rebuildAll, bool& tookExclusive);
