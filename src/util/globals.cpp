/*
 * Keeps the process-wide settings in one object, which g() creates on first use and the accessors
 * read or write directly. Setters that return a value give back what was stored, so a call can be
 * used inside an expression. Paths are stored as given, with no check or change. The two image
 * lists are built on first request and then shared by later callers.
 */
#include "util/globals.h"

#include <memory>

#include "util/iconlist.h"

namespace {

// The initial values here are also what globals_reset_for_tests() restores.
struct Globals {
    uint16_t language = 0;
    std::string applicationName;
    std::string appRelease;
    std::string appStartBuilt;
    std::string lastOpenDb;
    std::string errorRemark;
    std::string indexCreated;
    bool globalError = false;
    bool appDirectLogoff = false;
    bool lvColumnConfiguration = true;
    bool lvExport2Dbf = true;
    std::string dirCurrent;
    std::string dirDb;
    std::string dirDbRegistered;
    std::string dirWorkstation;
    std::string dirDbTemp;
    std::string dirReport;
    std::string dirBack;
    std::string fileBackupTemp;
    std::string fileSystemFailed;
    std::string aliasSecuri;
    int32_t userActive = 0;
    // Not owned: the status bar is never deleted through this pointer.
    StatusBarInfo* mainInfo = nullptr;
    std::unique_ptr<IconList> globalImages;
    std::unique_ptr<IconList> lvHeaderImages;
};

// Lives to the very end of the process: the image lists hold pixmaps, which must not
// be destroyed after the GUI application is gone.
Globals& g() {
    // The static is a pointer, so no destructor of Globals runs at exit.
    static Globals* globals = new Globals;
    return *globals;
}

}  // namespace

uint16_t LANGUAGEGET() { return g().language; }
// Keeps the low 16 bits and returns the stored value, not the argument: 65537 becomes 1 and -1
// becomes 65535.
uint16_t LANGUAGESET(long long code) { return g().language = static_cast<uint16_t>(code & 0xFFFF); }

std::string APPLICATIONNAMEGET() { return g().applicationName; }
std::string APPLICATIONNAMESET(const std::string& v) { return g().applicationName = v; }
std::string APPRELEASEGET() { return g().appRelease; }
std::string APPRELEASESET(const std::string& v) { return g().appRelease = v; }
std::string APPSTARTBUILTGET() { return g().appStartBuilt; }
std::string APPSTARTBUILTSET(const std::string& v) { return g().appStartBuilt = v; }
std::string LASTOPENDBGET() { return g().lastOpenDb; }
std::string LASTOPENDBSET(const std::string& v) { return g().lastOpenDb = v; }
std::string ERRORREMARKGET() { return g().errorRemark; }
std::string ERRORREMARKSET(const std::string& v) { return g().errorRemark = v; }
std::string ERRORFILEGET() { return "VOError.log"; }
std::string INDEXCREATEDGET() { return g().indexCreated; }
std::string INDEXCREATEDSET(const std::string& v) { return g().indexCreated = v; }
bool GLOBALERRORGET() { return g().globalError; }
bool GLOBALERRORSET(bool v) { return g().globalError = v; }
bool APPDIRECTLOGOFFGET() { return g().appDirectLogoff; }
bool APPDIRECTLOGOFFSET(bool v) { return g().appDirectLogoff = v; }

// An assignment in spite of the IS prefix; is_lv_column_configuration() reads the flag.
bool ISLVCOLUMNCONFIGURATIONSET(bool v) { return g().lvColumnConfiguration = v; }
bool ISLVEXPORT2DBFSET(bool v) { return g().lvExport2Dbf = v; }
bool is_lv_column_configuration() { return g().lvColumnConfiguration; }
bool is_lv_export2dbf() { return g().lvExport2Dbf; }

std::string DIR_CURRENT_GET() { return g().dirCurrent; }
std::string DIR_CURRENT_SET(const std::string& v) { return g().dirCurrent = v; }
std::string DIR_DB_GET() { return g().dirDb; }
std::string DIR_DB_SET(const std::string& v) { return g().dirDb = v; }
std::string DIR_DB_REGISTERED() { return g().dirDbRegistered; }
// Held apart from dirDb: setting one leaves the other unchanged.
void DIR_DB_REGISTEREDSET(const std::string& v) { g().dirDbRegistered = v; }
std::string DIR_WORKSTATION_SET(const std::string& v) { return g().dirWorkstation = v; }
std::string DIR_DBTEMP_SET(const std::string& v) { return g().dirDbTemp = v; }
std::string DIR_REPORT_SET(const std::string& v) { return g().dirReport = v; }
std::string DIR_BACK_SET(const std::string& v) { return g().dirBack = v; }
std::string FILE_BACKUPTEMP_SET(const std::string& v) { return g().fileBackupTemp = v; }
std::string FILE_SYSTEMFAILED_SET(const std::string& v) { return g().fileSystemFailed = v; }
// This and the next five accessors return references into the shared object, so a later set or
// reset changes the text a caller still holds. Copy it to keep the old value.
const std::string& dir_workstation() { return g().dirWorkstation; }
const std::string& dir_dbtemp() { return g().dirDbTemp; }
const std::string& dir_report() { return g().dirReport; }
const std::string& dir_back() { return g().dirBack; }
const std::string& file_backuptemp() { return g().fileBackupTemp; }
const std::string& file_systemfailed() { return g().fileSystemFailed; }

std::string ALIASSECURIGET() { return g().aliasSecuri; }
std::string ALIASSECURISET(const std::string& v) { return g().aliasSecuri = v; }

int32_t USERACTIVEGET() { return g().userActive; }
int32_t useractive_set(int32_t v) { return g().userActive = v; }

// The object must outlive its registration, since MAININFOSHOW calls through the stored pointer;
// pass null before destroying it.
StatusBarInfo* MAININFOSET(StatusBarInfo* v) { return g().mainInfo = v; }

// False means no status bar is registered and the text was dropped.
bool MAININFOSHOW(const std::string& text) {
    if (!g().mainInfo) return false;
    g().mainInfo->SETTEXT(text, "INFO");
    return true;
}

// Sends one space, not an empty text, and returns false when no status bar is registered.
bool MAININFOCLEAR() { return MAININFOSHOW(" "); }

// The list stays owned by the shared object, so callers must not delete the pointer.
IconList* GLOBALIMAGELIST() {
    // Bound by reference so that make_unique below fills the stored member; later calls then find
    // it set and skip the loading.
    auto& list = g().globalImages;
    if (!list) {
        list = std::make_unique<IconList>(8, 16, 16);
        for (const char* name : {"ICON_BOOK", "ICON_BOOKDISABLED", "ICON_BOOKRED", "ICON_CANCEL",
                                 "ICON_BOOKOPEN", "ICON_CONFIRM", "ICON_BLANK", "ICON_REPORT",
                                 "ICON_SKIP"})
            list->add_named(name);
    }
    return list.get();
}

// Built once and owned in the same way as GLOBALIMAGELIST().
IconList* LVHEADERIMAGELIST() {
    auto& list = g().lvHeaderImages;
    if (!list) {
        list = std::make_unique<IconList>(2, 16, 16);
        list->add_named("ICON_UP");
        list->add_named("ICON_DOWN");
    }
    return list.get();
}

// Assigns a fresh Globals over the existing one. Both image lists are destroyed, so pointers
// obtained from them earlier become invalid and the next request builds new lists. The status bar
// pointer is only forgotten.
void globals_reset_for_tests() {
    g() = Globals{};
}
