/*
 * Runs the backup and restore dialog of the open data set. A button press tests the user's right,
 * asks for a zip file and hands its path to BACKUPTO or RESTOREFROM, which do the work and answer
 * whether it succeeded. Both pass takeExclusive before they copy or replace tables and ask for
 * shared use again afterwards. A restore also closes the tables, calls the installed core, then
 * rebuilds the indexes, reopens and reloads in that order. VOQUIT follows when the reopening or
 * the return to shared use fails.
 */
#include "maintenance/winbackuprestore.h"

#include <ctime>

#include <QLabel>

#include "db/access/tablesets.h"
#include "db/maintenance/dbbackup.h"
#include "db/maintenance/dbindexes.h"
#include "db/maintenance/dbprogress.h"
#include "db/settings/dbkontro.h"
#include "db/settings/rights_check.h"
#include "platform/gui/waitpointer.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/paths.h"
#include "util/shown_path.h"
#include "util/system.h"
#include "util/workstation.h"

namespace {

// Both texts arrive as finished strings, so callers can join paths and names into either of them
// before the language is chosen.
std::string wbr_pick(const std::string& indonesian, const std::string& english) {
    return kv::english() ? english : indonesian;
}

std::string wbr_tables_native() { return native_path(RET_DIR_DB()); }

}  // namespace

// The function-local static gives every caller the same object, so assigning to the returned
// reference installs the core. Until then it is an empty std::function, which tests as false;
// calling it would throw std::bad_function_call, hence the test at the top of RESTOREFROM.
WINBACKUPRESTORE::RESTORECOREFN& WINBACKUPRESTORE::RESTORECORE() {
    static RESTORECOREFN fn;
    return fn;
}

WINBACKUPRESTORE::WINBACKUPRESTORE(WINDOW* owner, bool fromShell)
    : _DIALOGWINDOW(owner, "WINBACKUPRESTORE", true), fromShell_(fromShell) {}

void WINBACKUPRESTORE::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 300, 110).size());
    ODCINFO1 = new FIXEDTEXT(this, 100, dlu(7, 6, 286, 22),
                             wbr_pick("Backup menyimpan semua tabel data yang sedang dibuka ke dalam satu file zip.",
                                      "Backup stores every table of the open data into one zip file."));
    ODCINFO1->NAMESYM("ODCINFO1");
    ODCINFO2 = new FIXEDTEXT(this, 101, dlu(7, 30, 286, 30),
                             wbr_pick("Restore mengganti data yang sedang dibuka dengan isi file backup. "
                                      "Selama proses, user lain tidak boleh menggunakan data ini.",
                                      "Restore replaces the open data with the contents of a backup file. "
                                      "No other user may work in this data meanwhile."));
    ODCINFO2->NAMESYM("ODCINFO2");
    for (FIXEDTEXT* t : {ODCINFO1, ODCINFO2})
        if (QLabel* l = t->label()) l->setWordWrap(true);
    OCCBACKUP = new PUSHBUTTON(this, 102, dlu(7, 66, 140, 17), wbr_pick("&Backup Data", "&Backup Data"));
    OCCBACKUP->NAMESYM("BUTTONBACKUP");
    OCCRESTORE = new PUSHBUTTON(this, 103, dlu(153, 66, 140, 17), wbr_pick("&Restore Data", "&Restore Data"));
    OCCRESTORE->NAMESYM("BUTTONRESTORE");
    OCCTUTUP = new PUSHBUTTON(this, 104, dlu(233, 88, 60, 15), wbr_pick("&Tutup", "&Close"));
    OCCTUTUP->NAMESYM("BUTTONTUTUP");
    ADDMETHOD("BUTTONBACKUP", [this] { BUTTONBACKUP(); });
    ADDMETHOD("BUTTONRESTORE", [this] { BUTTONRESTORE(); });
    CAPTION(wbr_pick("Backup atau Restore Data", "Backup or Restore Data"));
    NAMESYM("WINBACKUPRESTORE");
}

void WINBACKUPRESTORE::POSTINIT() {
    _DIALOGWINDOW::POSTINIT();
    // Sets the buttons by the same rights, 4 and 5, that the handlers test again when pressed.
    if (USERHASRIGHT(this, 4, false)) OCCBACKUP->ENABLE();
    else OCCBACKUP->DISABLE();
    if (USERHASRIGHT(this, 5, false)) OCCRESTORE->ENABLE();
    else OCCRESTORE->DISABLE();
}

std::string WINBACKUPRESTORE::DEFAULTBACKUPNAME() const {
    const DBSETIDENTITY id = DBSETIDENTITYOFFOLDER(wbr_tables_native());
    return DBBACKUPDEFAULTNAME(id.company, id.year, std::time(nullptr));
}

void WINBACKUPRESTORE::BUTTONBACKUP() {
    if (!USERHASRIGHT(this, 4, true)) return;
    kv::FilePickRequest r;
    r.kind = kv::FilePickKind::Save;
    r.owner = this;
    r.caption = wbr_pick("Simpan backup sebagai", "Save the backup as");
    r.file = DEFAULTBACKUPNAME();
    r.filters = {{"Zip (*.zip)", "*.zip"}};
    const std::vector<std::string> picked = kv::pick_files(r);
    if (picked.empty()) return;
    BACKUPTO(windows_path(picked.front()));
}

void WINBACKUPRESTORE::BUTTONRESTORE() {
    if (!USERHASRIGHT(this, 5, true)) return;
    kv::FilePickRequest r;
    r.kind = kv::FilePickKind::Open;
    r.owner = this;
    r.caption = wbr_pick("File backup yang akan direstore", "The backup file to restore");
    r.file = "*.zip";
    r.filters = {{"Zip (*.zip)", "*.zip"}};
    const std::vector<std::string> picked = kv::pick_files(r);
    if (picked.empty()) return;
    RESTOREFROM(windows_path(picked.front()));
}

bool WINBACKUPRESTORE::takeExclusive(const std::string& what) {
    // The loop ends in two ways: exclusive use was obtained, or the user declined another try. The
    // list of users is built inside it, so a retry shows who is in the data set now, not who was
    // there at first.
    for (;;) {
        if (CHECKEXCLUSIVEMODE(true)) return true;
        std::string users;
        for (const LoggedInUser& u : logged_in_elsewhere()) users += "\r\n" + u.user + " >>> PC: " + u.workstation;
        const std::string text =
            wbr_pick("Data sedang digunakan user lain, " + what + " tidak dapat dilakukan sekarang:",
                     "Other users are working in this data, the " + what + " cannot run now:") +
            (users.empty() ? wbr_pick("\r\n(user tidak diketahui)", "\r\n(user unknown)") : users) +
            wbr_pick("\r\n\r\nCoba lagi ?", "\r\n\r\nTry again ?");
        if (!BOXASK(this, wbr_pick("Mode Exclusive", "Exclusive Mode"), text)) return false;
    }
}

bool WINBACKUPRESTORE::BACKUPTO(const std::string& zipFile) {
    if (!takeExclusive("backup")) return false;
    // Declared outside the block so that it outlasts the wait pointer and the progress box, which
    // are gone before a message box opens.
    kvzip::Result r;
    {
        WaitPointer busy;
        // The program's progress window: one step per file packed.
        std::unique_ptr<DBPROCESSBOX> box = DBPROCESSBOXCREATE(this);
        box->CAPTION(wbr_pick("Backup Data", "Backup Data"));
        box->INFO1().CAPTION(wbr_pick("Backup ke file: ", "Backup to the file: ") + shown_path(zipFile));
        box->SHOW();
        r = DBBACKUPWRITE(wbr_tables_native(), native_path(zipFile), [&box](size_t done, size_t total) {
            box->INFO2().CAPTION(std::to_string(done) + " / " + std::to_string(total));
            // Whole percent, rounded down: 3 of 8 files gives 37. A total of 0 sets the bar to 100
            // and skips the division.
            box->PROGRESSBAR().POSITION(total ? int(done * 100 / total) : 100);
            DBPROCESSEVENTS();
        });
        box->ENDDIALOG();
    }
    // Shared use again at once: others may come back in.
    if (!NEEDSHARED(this)) VOQUIT();
    // The result is looked at after shared use has been asked for, so a failed backup takes the
    // same way back as a good one.
    if (!r.ok) {
        BOXERROR(this, wbr_pick("Backup gagal: ", "The backup failed: ") + r.error +
                           (r.entry.empty() ? "" : " (" + r.entry + ")"));
        return false;
    }
    BOXINFO(this, wbr_pick("Berhasil...", "Successfully..."),
            wbr_pick("Data telah dibackup ke file:\r\n", "The data was backed up to the file:\r\n") + shown_path(zipFile));
    return true;
}

bool WINBACKUPRESTORE::RESTOREFROM(const std::string& zipFile) {
    if (!RESTORECORE()) {
        BOXERROR(this, wbr_pick("Restore belum tersedia.", "Restore is not available."));
        return false;
    }
    // The zip is identified while the live tables are still open: a file that is no backup, or a
    // no to the question below, ends the restore with the data set as it was.
    const DBSETIDENTITY packed = DBSETIDENTITYOFZIP(native_path(zipFile));
    if (!packed.ok) {
        BOXERROR(this, wbr_pick("File ini bukan backup data: ", "This file is not a data backup: ") + packed.error);
        return false;
    }
    const DBSETIDENTITY live = DBSETIDENTITYOFFOLDER(wbr_tables_native());
    if (!DBSETSAME(live, packed)) {
        const std::string other = packed.company + " (" + std::to_string(packed.year) + ")";
        if (!BOXASK(this, wbr_pick("Data lain ?", "Another data set ?"),
                    wbr_pick("File backup ini berisi data lain: " + other +
                                 "\r\nData yang sedang dibuka akan diganti dengan data tersebut. Lanjutkan ?",
                             "This backup holds another data set: " + other +
                                 "\r\nThe open data will be replaced by it. Continue ?"),
                    2))
            return false;
    }
    if (!takeExclusive("restore")) return false;
    // The order matters from here: the folder is read, the tables are closed, and then the core
    // may replace the files.
    const std::string dataFolder = DIR_CURRENT_GET();
    CLOSEALLDB();
    bool restored = false;
    {
        WaitPointer busy;
        restored = RESTORECORE()(this, zipFile, dataFolder);
    }
    // The indexes of the restored tables (the zip holds none), the tables and the
    // settings again; a data set that cannot be opened again ends the program.
    if (restored) INDEXES_CREATE(this, true, false, true);
    // This runs after a failed restore as well, since CLOSEALLDB has closed the tables either way.
    // If DBSECURIOPEN fails, DBSHAREDOPEN is not tried.
    const bool reopened = DBSECURIOPEN(true) && DBSHAREDOPEN(this, true);
    if (!reopened || !NEEDSHARED(this)) VOQUIT();
    if (DBKONTRO* k = dbkontro_current()) {
        k->LOADDATA();
        k->LOADDATAPPHTER();
    }
    return restored;
}
