/*
 * Brings a data set into the shell window and, when the shell closes, offers a zip backup of its
 * tables. DATASETSHELLHOOKSINSTALL connects both ends to the shell, so it must run before the
 * shell uses its hooks. The ask flag links them: a completed login sets it, and the closing code
 * returns before any backup question while it is false. AUTOBACKUP writes the day's zip to the
 * backup folder first and then copies it to a second folder named by the data set's id.
 */
#include "app/datasetstart.h"

#include <algorithm>
#include <memory>

#include "shell/datacheck.h"
#include "shell/menurights.h"
#include "app/opendataset.h"
#include "shell/shellwindow.h"
#include "shell/startmenu.h"
#include "db/access/tablesets.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "gui/window/datawindow.h"
#include "platform/runtime/date.h"
#include "platform/runtime/own_file.h"
#include "platform/sys/sharelock.h"
#include "platform/tables/workarea.h"
#include "util/filecopy.h"
#include "util/files.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/names.h"
#include "util/paths.h"
#include "util/strings.h"
#include "util/workstation.h"
#include "util/zipfiles.h"

namespace {

bool g_askForBackup = false;

// An empty function means that no information window is shown during opening.
std::function<void(STARTSHELLWINDOW&)>& start_info_window() {
    static std::function<void(STARTSHELLWINDOW&)> show;
    return show;
}

// Erases the oldest digit-named daily zips of the list, leaving `keep` of them.
void thin(const OBJECT* owner, const std::string& folder, std::vector<std::string> names, size_t keep) {
    // The daily names begin with year, month and day, so text order is date order and the oldest
    // come first.
    std::sort(names.begin(), names.end());
    const size_t erase = names.size() > keep ? names.size() - keep : 0;
    for (size_t i = 0; i < erase; ++i) {
        const std::string& n = names[i];
        // Names that do not begin with eight digits are never erased, yet they count toward the
        // total, so more than `keep` files can remain.
        if (n.size() >= 8 && ISALLDIGIT(n.substr(0, 8))) VOFERASE(owner, folder + "\\" + n);
    }
}

}  // namespace

bool LASKFORBACKUPGET() { return g_askForBackup; }
void LASKFORBACKUPSET(bool ask) { g_askForBackup = ask; }

void STARTINFOWINDOWSET(std::function<void(STARTSHELLWINDOW&)> show) { start_info_window() = std::move(show); }

// The order matters: the data set is open before the menu is built, and the menu exists before the
// login. Only a completed login turns on the backup question and the toolbar; a failure returns
// false before either.
bool SYSTEMINITIALIZEDATASET(STARTSHELLWINDOW& shell) {
    shell.POINTER(::POINTER::BUSY);
    shell.HELPDISPLAY(HTMLHELP());
    if (!OPENDATASET(&shell)) return false;
    if (start_info_window()) start_info_window()(shell);
    shell.MENU(std::make_unique<STARTMENU>());
    if (!shell.WINLOGIN()) return false;
    LASKFORBACKUPSET(true);
    if (shell.MENU()) shell.MENU()->TOOLBARENABLEALL();
    shell.POINTER(::POINTER::ARROW);
    return true;
}

std::string PERIODINFOTEXT(int activeMonth, int activeYear, int startMonth) {
    return MONTHTEXT2(activeMonth, true) + " " + std::to_string(activeYear) + "  (" + MONTHTEXT2(startMonth, false) +
           ")";
}

void MAININFOSYSTEM(STARTSHELLWINDOW& shell) {
    // Without a current DBKONTRO the earlier period text stays as it was, but the window is still
    // redrawn and the rights are still loaded.
    if (const DBKONTRO* k = dbkontro_current())
        shell.CPERIODINFO = PERIODINFOTEXT(k->WAKTIFBULAN, k->WAKTIFTAHUN, k->WSTARTBULAN);
    shell.REDRAWMAININFO();
    if (shell.MENU()) LOADSECLEVELEX(*shell.MENU(), USERRIGHTSGET(), dbkontro_current(), ISDATALASTYEAR());
}

void DATASETSHELLHOOKSINSTALL() {
    CHECKSISTEMKONFIGURASISET([] {
        // The shell is looked up on each call and not captured, so the callback does nothing when
        // there is no shell window.
        STARTSHELLWINDOW* shell = SHELLWINDOWGET();
        if (!shell) return;
        if (shell->MENU()) {
            shell->MENU()->INITKONFIGURASI();
            shell->MENU()->INITBULANTAHUN();
        }
        // Comes after the menu is initialized again, so the user's rights are applied to its new
        // state.
        MAININFOSYSTEM(*shell);
    });
    shell_hooks().SYSTEMINITIALIZE = [](STARTSHELLWINDOW& shell) { return SYSTEMINITIALIZEDATASET(shell); };
    shell_hooks().QUERYCLOSEEX = [](STARTSHELLWINDOW& shell) { QUERYCLOSEEXDATASET(&shell); };
}

void QUERYCLOSEEXDATASET(const OBJECT* owner) {
    // The tables are closed ahead of every return below, whether or not a backup follows.
    CLOSEALLDB();
    WorkAreas::global().closeAll();
    if (!LASKFORBACKUPGET()) return;
    // The tables are zipped only while nobody else can write them: the backup goes
    // to the last workstation to leave.
    if (!CHECKEXCLUSIVEMODE(true)) return;
    const std::string turn = DIR_CURRENT_GET() + "KVBackup.sta";
    if (!VOFILE(turn)) {
        // Mode "x" creates the file only if it is absent. When two workstations get here together
        // one creation fails without harm, because the lock below decides whose turn it is, not
        // the file's creation.
        if (FILE* f = ownfile::fopen(native_path(turn), "wxb")) {
            std::fputs("Kavrel daily backup turn\r\n", f);
            std::fclose(f);
        }
    }
    ShareLock hold;
    // Held while the question is open and the backup runs, so a second workstation that leaves
    // meanwhile gets no question.
    if (!hold.acquire(native_path(turn), ShareLock::Mode::Exclusive)) {
        // Another workstation's turn goes on in silence; a turn file that is no plain
        // file is said.
        if (!ownfile::plain_or_absent(native_path(turn))) BOXERROR(owner, OWNFILENOTPLAINTEXT(native_path(turn)));
        return;
    }
    if (BOXASK(owner, "Backup", kv::english() ? "Backup your data ?" : "Backup dulu data anda?")) AUTOBACKUP(owner);
    hold.release();
}

// The id keeps the copies of different data sets apart: id 12 ends in "Backup\ID12". When the
// program folder cannot be written, the user's data folder serves as base.
std::string AUTOBACKUPCOPYFOLDER(uint32_t dataId) {
    const std::string base =
        kv::program_folder_writable() ? WorkDir() : windows_path(kv::user_data_folder()) + "\\";
    return base + "Backup\\ID" + std::to_string(dataId);
}

void AUTOBACKUP(const OBJECT* owner) {
    const std::string back = RET_DIR_BACK();
    if (!DIRMAKE_NOEXIST(owner, back, true)) return;
    const std::vector<std::string> zips = VODIRLIST(back + "\\2*.zip", 1);
    // The question comes from 50 zips on. With exactly 50 daily zips, yes erases the 20 oldest;
    // today's zip is made afterwards and is not among those counted, unless one from earlier today
    // exists.
    if (zips.size() > 49) {
        const bool yes = kv::english()
            ? BOXASK(owner, "Delete Backup ?",
                     "Your files backup was more 50 files.\r\nIn case to keep in more your harddisk space, delete old "
                     "backup files ?")
            : BOXASK(owner, "Hapus Backup ?",
                     "File Backup Harian anda sudah melebihi 50 file\r\nUntuk menjaga agar tempat penampungan data "
                     "anda tidak penuh (full),\r\nHapus file backup harian yang lama ?");
        if (yes) thin(owner, back, zips, 30);
    }
    // One name per day, such as "20250314.Zip", so a second backup on the same day uses the same
    // name.
    const std::string z = Date::today().dtos() + ".Zip";
    // A failed zip ends the backup here, so the second folder is neither thinned nor given a copy.
    if (!ZIPCOMPRESS(owner, back + "\\" + z, LISTDBFILESGET(), RET_DIR_DB())) return;
    const DBKONTRO* k = dbkontro_current();
    const std::string copies = AUTOBACKUPCOPYFOLDER(k ? k->DWDATAID : 0);
    if (!DIRMAKE_NOEXIST(owner, copies, true)) return;
    const std::vector<std::string> old = VODIRLIST(copies + "\\2*.zip", 1);
    // The second folder is thinned without asking: at 30 daily zips the 10 oldest go, before the
    // new copy is added.
    if (old.size() > 29) thin(owner, copies, old, 20);
    VOFCOPY(owner, back + "\\" + z, copies + "\\" + z, true, false);
}
