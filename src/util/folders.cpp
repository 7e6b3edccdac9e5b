/*
 * Composes folder and file texts from the settings at call time, so a changed setting shows in the
 * next result. The two name lists are the state kept here; they last until replaced or cleared.
 */
#include "util/folders.h"

#include "util/globals.h"

namespace {

std::vector<std::string>& db_files() {
    static std::vector<std::string> list;
    return list;
}

std::vector<std::string>& index_files() {
    static std::vector<std::string> list;
    return list;
}

}  // namespace

std::string RET_BUILD() { return APPLICATIONNAMEGET() + ", Release : " + APPRELEASEGET(); }

// Joins without adding a separator: "C:\Data\" and "Photos" give "C:\Data\Photos", so the current
// folder must end with its own backslash. An empty path gives the current folder.
std::string RET_DIR(const std::string& path) {
    if (path.find(':') != std::string::npos) return path;
    return DIR_CURRENT_GET() + path;
}

std::string RET_DIR_DB() { return RET_DIR(DIR_DB_GET()); }
std::string RET_DIR_BACK() { return RET_DIR(dir_back()); }
std::string RET_DIR_DBTEMP() { return RET_DIR(dir_dbtemp()); }
std::string RET_DIR_REPORT() { return RET_DIR(dir_report()); }
std::string RET_DIR_PHOTOS() { return RET_DIR("Photos"); }
std::string RET_FILE_SYSTEMFAILED() { return RET_DIR(file_systemfailed()); }

std::string RET_FILE_BACKUPTEMP() {
    const std::string& f = file_backuptemp();
    if (f.find(':') != std::string::npos) return f;
    return RET_DIR_BACK() + "\\" + f;
}

std::string RET_DIR_REPDB() { return dir_workstation() + "\\Rep_DB\\"; }

// Replaces the whole list rather than adding to it, and returns a second copy.
std::vector<std::string> LISTDBFILESSET(const std::vector<std::string>& files) {
    return db_files() = files;
}
std::vector<std::string> LISTDBFILESGET() { return db_files(); }

std::vector<std::string> INDEXFILESSET(const std::vector<std::string>& tables) {
    return index_files() = tables;
}
std::vector<std::string> INDEXFILESGET() { return index_files(); }

void folders_reset_for_tests() {
    db_files().clear();
    index_files().clear();
}
