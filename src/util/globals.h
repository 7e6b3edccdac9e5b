#pragma once

#include <cstdint>
#include <string>

class IconList;

// Process-wide settings: language, application name and release, the folders and
// files of the open data set, the user table alias, the logged-in user, the error
// handler's remarks, the main window's status bar and the shared image lists.
// A getter returns the stored value; a setter stores its argument unchanged and
// returns the value now stored. Only the user-interface thread touches them.

// Language: 1 Indonesian, 2 English. Callers pick English when the code is 2.
uint16_t LANGUAGEGET();
uint16_t LANGUAGESET(long long code);  // stores the low 16 bits

std::string APPLICATIONNAMEGET();
std::string APPLICATIONNAMESET(const std::string& name);
std::string APPRELEASEGET();
std::string APPRELEASESET(const std::string& release);
std::string APPSTARTBUILTGET();
std::string APPSTARTBUILTSET(const std::string& text);
std::string LASTOPENDBGET();
std::string LASTOPENDBSET(const std::string& fileName);
std::string ERRORREMARKGET();
std::string ERRORREMARKSET(const std::string& remark);
std::string ERRORFILEGET();  // "VOError.log", relative to the program folder
std::string INDEXCREATEDGET();
std::string INDEXCREATEDSET(const std::string& indexFile);
bool GLOBALERRORGET();
bool GLOBALERRORSET(bool reported);
bool APPDIRECTLOGOFFGET();
bool APPDIRECTLOGOFFSET(bool direct);

// List-view permissions (no getters in the system; list views read them directly).
bool ISLVCOLUMNCONFIGURATIONSET(bool allowed);
bool ISLVEXPORT2DBFSET(bool allowed);
bool is_lv_column_configuration();
bool is_lv_export2dbf();

// Folders and files of the open data set. The data folder ends with a backslash.
std::string DIR_CURRENT_GET();
std::string DIR_CURRENT_SET(const std::string& folder);
std::string DIR_DB_GET();
std::string DIR_DB_SET(const std::string& folder);
// The tables folder as the data set's opening registered it (the backup command compares).
std::string DIR_DB_REGISTERED();
void DIR_DB_REGISTEREDSET(const std::string& folder);
std::string DIR_WORKSTATION_SET(const std::string& folder);
std::string DIR_DBTEMP_SET(const std::string& folder);
std::string DIR_REPORT_SET(const std::string& folder);
std::string DIR_BACK_SET(const std::string& folder);
std::string FILE_BACKUPTEMP_SET(const std::string& file);
std::string FILE_SYSTEMFAILED_SET(const std::string& file);
// The stored values of the setters without getters (report and process windows and
// the folder functions read these variables directly).
const std::string& dir_workstation();
const std::string& dir_dbtemp();
const std::string& dir_report();
const std::string& dir_back();
const std::string& file_backuptemp();
const std::string& file_systemfailed();

std::string ALIASSECURIGET();
std::string ALIASSECURISET(const std::string& alias);

// The ID of the logged-in user's record; the login window and the main shell window
// write it through useractive_set.
int32_t USERACTIVEGET();
int32_t useractive_set(int32_t userId);

// The main window's status bar, as far as the utility functions use it.
class StatusBarInfo {
public:
    virtual ~StatusBarInfo() = default;
    // Shows a text in the named area of the status bar ("INFO" is the information area).
    virtual void SETTEXT(const std::string& text, const std::string& itemName) = 0;
};

// Stores the status bar of the main shell window (nullptr when that window goes).
StatusBarInfo* MAININFOSET(StatusBarInfo* statusBar);
// Sends the text to the information area; false (nil) when no status bar is stored.
bool MAININFOSHOW(const std::string& text);
bool MAININFOCLEAR();

// The shared image lists, created on first call and the same list afterwards.
// GLOBALIMAGELIST: ICON_BOOK, ICON_BOOKDISABLED, ICON_BOOKRED, ICON_CANCEL,
// ICON_BOOKOPEN, ICON_CONFIRM, ICON_BLANK, ICON_REPORT, ICON_SKIP (images 1 to 9).
// LVHEADERIMAGELIST: ICON_UP, ICON_DOWN.
IconList* GLOBALIMAGELIST();
IconList* LVHEADERIMAGELIST();

// Puts every setting back to its start value (tests only).
void globals_reset_for_tests();

namespace kv {
// TRUE when the program speaks English (language 2), else Indonesian.
inline bool english() { return LANGUAGEGET() == 2; }
}  // namespace kv
