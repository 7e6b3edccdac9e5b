#pragma once

// The data-maintenance commands of the main menu (repair, backup and restore) with
// their windows, the restore core the backup window uses, and the pop-up calculator
// of the number edits.

class STARTSHELLWINDOW;

// The repair command's work after the shell has taken the data set exclusively: the
// tables folder of the user table, every table closed, the repair window, and the
// index build when it repaired something (every index when the user asked for it,
// else the missing ones, started at once).
void REPAIRDBCOMMAND(STARTSHELLWINDOW& shell);

// Registers both commands' windows and installs the restore core and the calculator.
void maintenance_windows_register();
