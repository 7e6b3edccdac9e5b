#pragma once

// The shell's part of opening a data set and of leaving it: the opening sequence
// with the fresh menu and the first login, the exit work with the daily backup, and
// the check for kept windows that are still open.

#include <functional>
#include <string>
#include <vector>

class OBJECT;
class STARTSHELLWINDOW;
class WINDOW;

// Installs SYSTEMINITIALIZE and QUERYCLOSEEX into the shell's hooks (the start
// routine calls this before the shell is shown).
void DATASETSHELLHOOKSINSTALL();

// The active-period text of the shell's user box ("March 2024  (Jan)"), repainted,
// and the period items' rights applied again.
void MAININFOSYSTEM(STARTSHELLWINDOW& shell);
// The active-period text of the settings in the current language.
std::string PERIODINFOTEXT(int activeMonth, int activeYear, int startMonth);

// The opening sequence: the data set (OPENDATASET), the start-up information window
// (when one is installed; not waited for), a fresh main menu, the login; TRUE when a
// user logged in. Then the daily backup is offered at the exit.
bool SYSTEMINITIALIZEDATASET(STARTSHELLWINDOW& shell);
// Installs the start-up information window's showing (none by default).
void STARTINFOWINDOWSET(std::function<void(STARTSHELLWINDOW&)> show);
// TRUE once the first login at start succeeded.
bool LASKFORBACKUPGET();
void LASKFORBACKUPSET(bool ask);

// The exit work: every table closed; after a start that reached a login, the daily
// backup is offered when this workstation can take the data set alone (the last one
// to leave) and holds the turn file "KVBackup.sta".
void QUERYCLOSEEXDATASET(const OBJECT* owner);
// The daily backup: the data set's tables (with their memo files) zipped as
// "YYYYMMDD.Zip" in the backup folder (older daily zips thinned to 30 after asking
// once there are 50), and a copy in the per-company backup folder (thinned to 20
// without asking).
void AUTOBACKUP(const OBJECT* owner);
// The per-company folder of the backup copies: "Backup\ID" + the data-set ID beside
// the program (in the user's data folder when the program folder is not writable).
std::string AUTOBACKUPCOPYFOLDER(uint32_t dataId);
