#include "app/opendataset.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <set>
#include <filesystem>
#include <sys/statvfs.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "shell/datacheck.h"
#include "app/sampledata.h"
#include "app/restorebackup.h"
#include "app/startrepair.h"
#include "app/datafolder.h"
#include "app/winpilihdatafolder.h"
#include "db/access/journal_readhold.h"
#include "db/seed/dbnew.h"
#include "db/seed/demo_dataset.h"
#include "db/settings/opening_balance.h"
#include "db/settings/rootobject.h"
#include "platform/gui/window.h"
#include "platform/runtime/date.h"
#include "platform/runtime/own_file.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/cdx_file.h"
#include "util/datafolder_files.h"
#include "util/files.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/kvreg.h"
#include "util/mounts.h"
#include "util/msgbox.h"
#include "util/presence.h"
#include "util/system.h"
#include "util/paths.h"
#include "util/workstation.h"

namespace {

SELECTDATADIALOG& dialog_hook() {
    static SELECTDATADIALOG d;
    return d;
}

std::function<uint64_t(const std::string&)>& space_probe() {
    static std::function<uint64_t(const std::string&)> p;
    return p;
}

SAMPLEDATAFILLER& sample_filler() {
    static SAMPLEDATAFILLER f;
    return f;
}

uint64_t free_bytes(const std::string& folder) {
    if (space_probe()) return space_probe()(folder);
    struct statvfs st {};
    if (::statvfs(native_path(folder).c_str(), &st) != 0) return UINT64_MAX;
    return static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
}

int default_dialog(WINDOW* shell, bool& createIndexes) {
    auto dlg = make_window<WINPILIHDATAFOLDER>(shell);
    dlg->SHOW();
    createIndexes = dlg->LCREATEINDEXES;
    return dlg->RESULT();
}

}  // namespace

void SELECTDATADIALOGSET(SELECTDATADIALOG dialog) { dialog_hook() = std::move(dialog); }
void SELECTDATAFREESPACEPROBESET(std::function<uint64_t(const std::string&)> probe) { space_probe() = std::move(probe); }

std::string SELECTDATACOMMANDLINEFOLDER(const std::vector<std::string>& arguments) {
    std::string found;
    for (const auto& a : arguments) {
        const size_t start = a.find_first_not_of(' ');
        if (start == std::string::npos) continue;
        if (rt::ascii_upper(a.substr(start, 3)) == "/F:") found = VORETFULLPATH(a.substr(start + 3));
    }
    return found;
}

std::string SELECTDATASPACEWARNING(uint64_t freeBytes, std::string& caption) {
    if (freeBytes >= 500000000ULL) return {};
    const uint64_t mb = (freeBytes + 1048575ULL) / 1048576ULL;
    const std::string folder = DIR_CURRENT_GET();
    caption = kv::english() ? "Space not enough" : "Space tidak cukup";
    return kv::english() ? folder + "\r\nYour harddisk space was not enough (" + std::to_string(mb) +
                           "MB)\r\nMinimum requirement 500MB\r\nJust remind you might have strange problem occured !"
                     : folder + "\r\nSisa space harddisk anda tidak mencukupi (" + std::to_string(mb) +
                           "MB)\r\nMinimum harus tersedia 500MB\r\nHal ini bisa menimbulkan masalah-masalah yang lain !";
}

int SELECTDATA(WINDOW* shell) {
    DIR_CURRENT_SET(DATAROOTGET());
    KVREGCREATEKEY("Setting");
    const std::string selected = KVREGGETSTRINGEX("Setting", "SelectedData", "");
    if (!selected.empty()) DIR_CURRENT_SET(selected);
    std::vector<std::string> args;
    if (QCoreApplication::instance())
        for (const QString& a : QCoreApplication::arguments()) args.push_back(a.toStdString());
    const std::string fromLine = SELECTDATACOMMANDLINEFOLDER(args);
    if (!fromLine.empty()) DIR_CURRENT_SET(fromLine);

    bool createIndexes = false;
    const int result = dialog_hook() ? dialog_hook()(shell, createIndexes) : default_dialog(shell, createIndexes);
    if (result < 1) return SELECTDATA_NONE;
    if (result == 1) KVREGWRITESTRING("Setting", "SelectedData", DIR_CURRENT_GET());
    if (READAPPNAME() && shell) shell->CAPTION(RET_BUILD());
    std::string caption;
    const std::string warning = SELECTDATASPACEWARNING(free_bytes(DIR_CURRENT_GET()), caption);
    if (!warning.empty()) BOXWARNING(shell, caption, warning);
    return createIndexes ? SELECTDATA_EXCLUSIVE : SELECTDATA_SHARED;
}

bool SYSTEMINITSETTINGPOST(const OBJECT* owner) {
    const std::string program = WorkDir();
    const std::string current = DIR_CURRENT_GET();
    DIR_WORKSTATION_SET(program.substr(0, 3) + "Temp_DU2");
    DIR_DBTEMP_SET(dir_workstation() + "\\DU2Temp");
    DIR_REPORT_SET(program + "DU2Rep");
    ALIASSECURISET("G_SECURI");
    DIR_DB_SET(current + "DU2DB");
    DIR_DB_REGISTEREDSET(DIR_DB_GET());
    DIR_BACK_SET(current + "DU2Back");
    FILE_BACKUPTEMP_SET(dir_back() + "\\TEMP.zip");
    FILE_SYSTEMFAILED_SET(current + "FailedGL.sys");
    return CHECKAPPDIR(owner);
}

bool CHECKAPPDIR(const OBJECT* owner) {
    // The workstation folder lives in the user's cache folder, which a fresh
    // account may not have yet.
    const std::string workstation = native_path(dir_workstation());
    QDir().mkpath(QFileInfo(QString::fromStdString(workstation)).absolutePath());
    // A folder that cannot be made asks "Try again ?"; No gives up and the start fails.
    for (const std::string& folder : {RET_DIR_DBTEMP(), RET_DIR_PHOTOS(), dir_workstation(), RET_DIR_REPDB()})
        if (!DIRMAKE_NOEXIST(owner, folder, true)) return false;
    return true;
}

bool SYSTEMINITIALIZEFILES() {
    MAININFOSHOW("Initialize Files...");
    LISTDBFILESSET(VODIRLIST(RET_DIR_DB() + "\\G_*.DU2", 1));
    return true;
}

namespace {

// The journal lock file stands from the first opening by an account that may write the
// data set on: the readers of accounts that may only read it take their holds on it.
void make_journal_lock() {
    std::string db = native_path(RET_DIR_DB());
    while (db.size() > 1 && db.back() == '/') db.pop_back();
    if (!db.empty()) (void)JOURNALLOCKMAKE(db);
}

}  // namespace

bool DATASETPRESENCEENTER(const OBJECT* owner) {
    std::string folder = native_path(DIR_CURRENT_GET());
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (folder.empty()) return true;
    const mounts::Mount mount = mounts::mount_of_folder(folder);
    const mounts::Judgement judged = mounts::judge(mount);
    const std::string described = mounts::describe(mount, judged);
    const bool english = kv::english();
    // Said once a data folder, whether or not another workstation is in yet.
    static std::set<std::string> told;
    if (judged.reach == mounts::Reach::LocalOnly && told.insert(folder).second)
        BOXWARNING(owner, english ? "Share without locks" : "Share tanpa kunci",
                   mounts::local_locks_text(folder, mount, judged, english));
    const presence::Entry e = presence::enter(folder, described);
    if (e.outcome == presence::Outcome::In) return true;
    if (e.outcome == presence::Outcome::Refused) {
        BOXERROR(owner, presence::refusal_text(e, folder, described, english));
        return false;
    }
    // No presence can be made where this account may not write: it writes no books
    // there either. Any other failure is said, and the data set is not opened.
    if (e.error == EACCES || e.error == EROFS || e.error == EPERM) return true;
    const std::string file = folder + "/" + datafolder::PRESENCE_PREFIX + "...";
    const std::string why = ownfile::failure_text(file, e.error, english);
    BOXERROR(owner, !why.empty() ? why
                                 : (english ? "This workstation's presence in the data set could not be made in \"" +
                                                  folder + "\": " + std::strerror(e.error)
                                            : "Tanda kehadiran workstation ini tidak dapat dibuat di \"" + folder +
                                                  "\": " + std::strerror(e.error)));
    return false;
}

namespace {

// An opening that fails after this workstation's presence was made takes it away again:
// the data set is not open here.
struct PresenceUnlessOpened {
    bool opened = false;
    ~PresenceUnlessOpened() {
        if (!opened) presence::leave();
    }
};

}  // namespace

bool OPENDATASETFOLDER(WINDOW* shell, const std::string& dataFolder, bool exclusive) {
    // The whole opening waits for the other workstations' index locks at most the
    // bound in all, however many of its tables meet one.
    CdxLockWait lockWait;
    DIR_CURRENT_SET(VORETFULLPATH(dataFolder));
    if (!DATAFOLDERSPLAIN(shell)) return false;
    if (!(exclusive ? NEEDEXCLUSIVE(shell) : NEEDSHARED(shell))) return false;
    // Before anything is written: this workstation's locks must reach the others.
    if (!DATASETPRESENCEENTER(shell)) return false;
    PresenceUnlessOpened inside;
    if (!RESTORESTOPPEDSETTLE(shell, DIR_CURRENT_GET())) return false;
    if (Date::today() < Date::fromYmd(2000, 1, 1))
        BOXERROR(shell, kv::english() ? "Your computer date/time was not up-to-date !\r\nPlease verify your Computer "
                                    "Date/Time via Control Panel !"
                                  : "Tanggal Komputer anda tidak up-to-date !\r\nMohon verifikasi Tanggal/Jam "
                                    "Komputer anda via Control Panel !");
    if (!SYSTEMINITSETTINGPOST(shell)) return false;
    SYSTEMINITIALIZEFILES();
    if (!CHECKSYSTEMSTATUS(shell, exclusive)) return false;
    // A damaged or missing table is offered its repair before anything opens it.
    bool rebuildAll = false, tookExclusive = false;
    if (!DATASETSTARTREPAIR(shell, rebuildAll, tookExclusive)) return false;
    if (!SYSTEMVALIDATEDB(shell, exclusive || rebuildAll)) return false;
    make_journal_lock();
    // Work goes on only under the shared hold.
    if (!NEEDSHARED(shell)) return false;
    PERKIR_CEK();
    inside.opened = true;
    return true;
}

bool OPENDATASET(WINDOW* shell) {
    ISVALIDREGIONALSET(shell);
    const int n = SELECTDATA(shell);
    if (n == SELECTDATA_NONE) return false;
    return OPENDATASETFOLDER(shell, DIR_CURRENT_GET(), n == SELECTDATA_EXCLUSIVE);
}

bool SELECTFOLDERDATA(OBJECT* owner, const std::string& path) {
    CdxLockWait lockWait;  // one bound for the whole opening, as at start
    const std::string previous = DIR_CURRENT_GET();
    const std::string folder = ASFOLDERCURRENT(path);
    DIR_CURRENT_SET(folder);
    if (!DATAFOLDERSPLAIN(owner) || !NEEDSHARED(owner)) {
        // Refused: the old folder stays the open one, held as before.
        DIR_CURRENT_SET(previous);
        CHECKEXCLUSIVEMODE(false);
        SYSTEMINITSETTINGPOST(owner);
        return false;
    }
    if (!DATASETPRESENCEENTER(owner)) return false;
    PresenceUnlessOpened inside;
    if (!RESTORESTOPPEDSETTLE(owner, folder)) return false;
    if (!SYSTEMINITSETTINGPOST(owner)) return false;
    SYSTEMINITIALIZEFILES();
    if (!CHECKSYSTEMSTATUS(owner, false)) return false;
    bool rebuildAll = false, tookExclusive = false;
    if (!DATASETSTARTREPAIR(dynamic_cast<WINDOW*>(owner), rebuildAll, tookExclusive)) return false;
    if (!SYSTEMVALIDATEDB(owner, rebuildAll)) return false;
    make_journal_lock();
    // Back to shared use after a repair at opening.
    if (tookExclusive && !NEEDSHARED(owner)) return false;
    PERKIR_CEK();
    inside.opened = true;
    return true;
}

void SAMPLEDATAPERIOD(int todayYear, int todayMonth, int& year, int& month) {
    year = todayYear;
    month = todayMonth - 1;
    if (month < 3) {
        year = todayYear - 1;
        month = 12;
    }
}

namespace {
Date& sample_today() {
    static Date d;
    return d;
}
}  // namespace

void SAMPLEDATATODAYSET(const Date& day) { sample_today() = day; }

void SAMPLEDATAFILLSET(SAMPLEDATAFILLER fill) { sample_filler() = std::move(fill); }

std::string SAMPLEDATAFOLDER(const OBJECT* owner, bool* made) {
    if (made) *made = false;
    std::string company = WorkDir() + "GLSample\\";
    if (!DATAFOLDERISEXIST(company) && (!kv::program_folder_writable() || !DIREXIST(WorkDir())))
        company = windows_path(kv::user_data_folder()) + "\\GLSample\\";
    // A sample of older versions: the tables in the company folder itself.
    if (DATAFOLDERISEXIST(company) && DIREXIST(company + "DU2DB")) return company;
    const std::string unfinished = "SAMPLE.TMP";
    if (DATAFOLDERISEXIST(company)) {
        std::string newest;
        int newestYear = 0;
        for (const auto& [name, year] : DATAFOLDERYEARS(company)) {
            const std::string folder = company + name + "\\";
            if (year > newestYear && DIREXIST(folder + "DU2DB") && !VOFILE(folder + unfinished)) {
                newest = folder;
                newestYear = year;
            }
        }
        if (!newest.empty()) return newest;
    }
    int year = 0, month = 0;
    const Date today = sample_today().empty() ? Date::today() : sample_today();
    SAMPLEDATAPERIOD(today.year(), today.month(), year, month);
    const std::string folder = company + std::to_string(year) + "\\";
    if (!DIRMAKE_NOEXIST(owner, company, false) || !DIRMAKE_NOEXIST(owner, folder, false)) return {};
    // A sample whose making was cut off is made again from the start.
    if (VOFILE(folder + unfinished)) ownfile::remove_tree(native_path(folder + "DU2DB"));
    if (!DIREXIST(folder + "DU2DB")) {
        if (FILE* f = ownfile::fopen(native_path(folder + unfinished), "wb")) std::fclose(f);
        // The books start in January; the filler closes the months up to the active one.
        if (!CREATEDEMODATASET(folder, year, sample_filler() ? 1 : month)) return {};
        if (!CREATEMARKDATAFOLDER(owner, company)) return {};
        if (sample_filler() && !sample_filler()(owner, folder, month)) {
            ownfile::remove_tree(native_path(folder + "DU2DB"));
            return {};
        }
        ownfile::remove(native_path(folder + unfinished));
        if (made) *made = true;
    }
    if (!CREATEMARKDATAFOLDER(owner, company)) return {};
    return folder;
}
