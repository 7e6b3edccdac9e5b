#pragma once

#include <string>
#include <vector>

// Folders and files of the open data set, composed afresh on every call from the
// folder settings (util/globals.h). The settings hold Windows-form paths (see
// util/paths.h: windows_path), so "holds a colon" tells an absolute setting from one
// relative to the data folder. Nothing here checks that a folder exists.

// Application name + ", Release : " + release text.
std::string RET_BUILD();
// The path itself when it holds a colon, else the current data folder + the path.
std::string RET_DIR(const std::string& path);
std::string RET_DIR_DB();             // tables folder
std::string RET_DIR_BACK();           // backup folder
std::string RET_DIR_DBTEMP();         // temporary tables folder
std::string RET_DIR_REPORT();         // report templates folder
std::string RET_DIR_PHOTOS();         // data folder + "Photos"
std::string RET_FILE_SYSTEMFAILED();  // system-failed marker file
// The temporary backup file setting when it holds a colon, else RET_DIR_BACK + "\" + it.
std::string RET_FILE_BACKUPTEMP();
// Workstation folder + "\Rep_DB\" (ends with a backslash; no colon rule).
std::string RET_DIR_REPDB();

// The data set's table files ("G_*.DU2" names, no folder), kept as a copy.
std::vector<std::string> LISTDBFILESSET(const std::vector<std::string>& files);
std::vector<std::string> LISTDBFILESGET();
// The tables whose index files the index routines build ("G_JURNAL", ...), kept as a copy.
std::vector<std::string> INDEXFILESSET(const std::vector<std::string>& tables);
std::vector<std::string> INDEXFILESGET();

void folders_reset_for_tests();
