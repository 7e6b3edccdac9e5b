#pragma once

// The year-end closing: the next year's tables made from a working copy of the
// closed year's in the workstation folder (the closed year's tables are only read
// and zipped), then brought into the next year's data folder.
//
// The next year's tables folder changes only by swapping in a complete folder built
// beside it ("DU2DB.~new", with its indexes): for a new year, for Overwrite and for
// Update alike. The swap is one rename (an exchange of the two folders when the next
// year already has one), so a stop at any moment leaves the next year either as it was
// or complete. The next year's data folder is held exclusively from the first check to
// the swap when it exists.

#include <functional>
#include <string>
#include <vector>

class OBJECT;

namespace closing {

// The next year's data folder: the data folder must end in a folder named by the
// active year ("...\2024\"); only that folder's name is replaced. Empty, with the
// reason in `why` (both languages), when the data folder is not a year folder.
std::string YEARENDNEXTFOLDER(const std::string& dataFolder, int year, std::string* why = nullptr);

// What the user chose for a next year that already holds data.
struct YearEndChoice {
    enum Kind { None = 0, Overwrite = 1, Update = 2, Leave = 3 } kind = None;
    bool assets = true;     // Update: carry the fixed assets
    bool employees = true;  // Update: carry the employees
};
// Asked with the closing's owner and the next year; the default leaves the next year
// untouched (the program installs the choice window).
using YearEndChooser = std::function<YearEndChoice(const OBJECT* owner, int nextYear)>;
void YEARENDCHOOSERSET(YearEndChooser chooser);

// The year-close report run over the working copy (report processing in year-close
// mode for the active month). The default runs it without a window.
using YearCloseRun = std::function<bool(const OBJECT* owner)>;
void YEARCLOSERUNSET(YearCloseRun run);

// Switches the open data set to the next year's data folder once its tables are in
// place (the program installs its data-set switch, SELECTFOLDERDATA). FALSE: the switch
// failed, or none is installed, and the program quits.
using YearEndSwitch = std::function<bool(OBJECT* owner, const std::string& dataFolder)>;
void YEARENDSWITCHSET(YearEndSwitch folderSwitch);

// The closing itself, called by the period command under exclusive use with every
// table closed. TRUE when the program has switched to the next year's data folder.
bool TUTUPTAHUN(const OBJECT* owner);

// The employees' previous-period columns of the table folder's G_KARYAW take their
// current values (native folder).
bool TUTUPTAHUNUPDATEKARYAWAN(const OBJECT* owner, const std::string& tablesFolder);

// A closing stopped before its swap leaves the next year's staged folder
// ("DU2DB.~new", a whole copy of the tables) behind: removed when nobody holds the
// next year's folder (no closing running, nobody in the next year's data). The data
// folder is the closed year's ("...\2024\"). TRUE when a staged folder was removed.
bool YEARENDCLEARSTAGE(const std::string& dataFolder);
// Puts YEARENDCLEARSTAGE into the checks of the data set's opening.
void YEARENDINSTALL();

// Test seam: told each step of the closing as it begins ("copy", "run", "leavers",
// "empty", "control", "stage", "swap", "switch").
void YEARENDWATCH(std::function<void(const char* step)> watch);

}  // namespace closing
