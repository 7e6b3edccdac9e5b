#pragma once

// Moving the active period of the open data set: month close (the active month to the
// next), month back (to an earlier month of the year) and the command that checks,
// asks, takes the data folder for exclusive use and dispatches.
//
// Every change of the books runs under the data set's crash-recovery protocol
// (shell/datacheck.h): the tables with their memo files are zipped to "TEMP.zip"
// (written aside, flushed, renamed, folder flushed), the marker "FailedGL.sys" is
// made and flushed before the first table write, every table is flushed before the
// marker goes, and erasing the marker is the commit point; only then does the zip
// take the month's backup name "B_YYYYMM.zip". A failed step puts the tables back
// from the zip at once; a stop at any moment is put back by the next opening. So the
// books are either exactly as before a month's change or exactly as after it.

#include <functional>
#include <string>

class OBJECT;

namespace closing {

// The month-close report run (report processing in month-close mode for the active
// month, leaving the journal copy GLJURNAL / GLJURNEX of the workstation's "Rep_01"
// folder). The default runs it without a window; the program installs its window.
// TRUE when the run went through.
using MonthCloseRun = std::function<bool(const OBJECT* owner)>;
void MONTHCLOSERUNSET(MonthCloseRun run);
bool MONTHCLOSERUN(const OBJECT* owner);

// The workstation's report folder of the month-close run ("...\Rep_01\").
std::string MONTHCLOSEFOLDER();

// Closes the active month and makes `month` (the active month + 1) active; with
// `restore` the configuration snapshot of the new month is put back. Expects
// exclusive use of the data folder and no marker; leaves every table closed and the
// settings object reloaded. TRUE only when the change went through to its end.
bool TUTUPBULAN(const OBJECT* owner, int month, bool restore);
// Makes the earlier month `month` of the active year active. As TUTUPBULAN.
bool TUTUPBULANBACK(const OBJECT* owner, int month);

// What the command asks the user; the defaults show the boxes.
struct PeriodChangeAsk {
    std::function<bool()> proceed;      // "Continue?" (default No)
    std::function<bool()> restore;      // "Restore?" (default No)
    // A month closed without its month-end inventory value while its inventory
    // accounts hold one: asked with the question's text (default No).
    std::function<bool(const std::string& text)> inventory;
};

// The question before closing months whose inventory journal would take the whole
// inventory out (INVENTORYWRITEOFF): the first such month of `first`..`last` named with
// the amount; empty when none of them would. Needs the books open.
std::string PERIODCHANGEINVENTORYQUESTION(int first, int last);

// The shell's month and year command: `year` asks for the year-end closing,
// otherwise `month` (1 to 12) is the month that shall become active. Checks the
// marker, the user's right, the folders, the configuration, asks, takes exclusive use
// (another workstation in the data: its users are named and nothing is done), changes
// the period month by month, reopens the tables shared and reloads the settings. TRUE
// when the change went through (then the success box was shown).
bool TUTUPBUKU(const OBJECT* owner, bool year, int month, const PeriodChangeAsk& ask = {});

// Test seam: told the name of each step of a change as it begins ("run",
// "protected", "journals", "clear", "employees", "restore-employees", "pack",
// "protect", "configuration", "restore-configuration", "month", "commit").
void PERIODCHANGEWATCH(std::function<void(const char* step)> watch);

}  // namespace closing
