/*
 * Lets the user point the program at another data folder and works out the current one from a list
 * file kept in the program folder. CURRENTDIR opens that list under a fixed alias, resolves its
 * folder into the current directory setting and, when the sub-folder is missing there, offers the
 * dialog through CURRENTDIRSETTING. The dialog edits the list's row through the same open area, so
 * the area must be open before it is shown and stay open until it closes. The mount point of a
 * network share is not part of the row; it is kept as a mapping of the user under the share's key.
 * CURRENTDIRSET_OLD is a simpler route with a folder picker and an alias of its own.
 */
#include "app/windatafolder.h"

#include <filesystem>
#include <memory>

#include "app/windbinit.h"
#include "db/access/workareas.h"
#include "db/schema/initdb_tables.h"
#include "db/schema/initdbtable.h"
#include "db/settings/rootobject.h"
#include "db/settings/settings_tables.h"
#include "gui/button/checkbox.h"
#include "gui/button/fixedtext.h"
#include "gui/button/pictures.h"
#include "gui/button/presets.h"
#include "gui/edit/singlelineedit.h"
#include "gui/list/combobox.h"
#include "platform/gui/statics.h"
#include "platform/gui/winconst.h"
#include "platform/runtime/text_case.h"
#include "util/files.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/paths.h"
#include "util/shown_path.h"
#include "util/shares.h"
#include "util/system.h"

namespace {

// The dialog gets no list passed in; it finds the open area by this alias, which CURRENTDIR and
// CURRENTDIRSETTING both use. One of them must close it before the other opens it.
constexpr const char* kListAlias = "MTDIR";
constexpr int kPasswordWidth = 20;

WorkArea* datafolder_list() { return WorkAreas::global().find(kListAlias); }

// The value is trimmed on both sides, so a blank-padded field compares as empty.
std::string datafolder_field(WorkArea& a, const char* field) { return rt::alltrim(kvset::str(a, field)); }

// The share of a network folder as the list stores it ("\\SERVER\SHARE"), with the
// folder's parts; ok FALSE for a folder that names no share.
struct DataFolderShare {
    // Callers test unc.ok alone; key is filled only when it is true.
    shares::UncFolder unc;
    std::string key;
};
// The text is upper-cased and loses its trailing backslashes first, so the key doesn't depend on
// how the folder was typed: "\\srv\data\acct\" gives the key "\\SRV\DATA".
DataFolderShare datafolder_share(const std::string& folder) {
    std::string f = rt::upper(rt::alltrim(folder));
    while (!f.empty() && f.back() == '\\') f.pop_back();
    // As CURRENTDIREX reads it: " ON server" dropped.
    const shares::UncFolder first = shares::parse_unc(f);
    if (!first.server.empty()) {
        const std::string on = " ON " + first.server;
        // Each pass removes one occurrence, so the loop ends: "\\SRV\DATA ON SRV" becomes
        // "\\SRV\DATA". The text is parsed again afterwards because the first parse still had the
        // suffix in it.
        for (size_t p; (p = f.find(on)) != std::string::npos;) f.erase(p, on.size());
        f = rt::rtrim(f);
    }
    DataFolderShare s;
    s.unc = shares::parse_unc(f);
    if (s.unc.ok && !s.unc.share.empty()) s.key = "\\\\" + s.unc.server + "\\" + s.unc.share;
    else s.unc.ok = false;
    return s;
}

// The sub-folder below a native folder.
std::string datafolder_join(const std::string& native, const std::string& subFolder) {
    // Leading separators are dropped so that exactly one slash joins the parts: "/mnt/s" and
    // "\DATA\X" give "/mnt/s/DATA/X", and "/mnt/s/" gives the same.
    std::string sub = subFolder;
    for (char& c : sub)
        if (c == '\\') c = '/';
    while (!sub.empty() && sub.front() == '/') sub.erase(0, 1);
    if (sub.empty()) return native;
    return native + (native.empty() || native.back() != '/' ? "/" : "") + sub;
}

bool datafolder_native_exists(const std::string& native) {
    // With an error code the test yields false for a missing or unreadable path instead of
    // throwing.
    std::error_code ec;
    return std::filesystem::is_directory(native, ec);
}

std::string datafolder_restart_text() {
    return kv::english() ? "Any changes you made, only valid after you restart this application !"
                         : "Perubahan ini berlaku setelah anda restart aplikasi ini !";
}

}  // namespace

std::string DATAFOLDEREMPTYPASSWORD() {
    // Nothing secret is kept: the stored form of an empty password.
    return PASSSCRAMBLERISSET() ? DBPASSENCRYPT(std::string(kPasswordWidth, ' ')) : std::string();
}

// ---------------------------------------------------------------- the dialog

WINDATAFOLDER::WINDATAFOLDER(WINDOW* owner, std::string subFolder)
    : _DIALOGWINDOW(owner, "WinDataFolder", true), subfolder_(std::move(subFolder)) {}

void WINDATAFOLDER::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 329, 124).size());
    new GROUPBOX(this, 100, dlu(2, 0, 326, 103));
    new FIXEDTEXT(this, 101, dlu(13, 27, 53, 12), "Data Folder :");
    new FIXEDTEXT(this, 102, dlu(13, 39, 53, 12), "Drive Mapping :");
    MOUNTPOINTTEXT = new _FIXEDTEXT(this, 103, dlu(13, 56, 53, 12), "Mount Point :");
    MOUNTPOINTTEXT->NAMESYM("MOUNTPOINTTEXT");
    CURRENTFOLDER = new _CHECKBOX(this, 105, dlu(66, 12, 147, 12), "Local Drive (Current Folder)");
    CURRENTFOLDER->NAMESYM("CURRENTFOLDER");
    ODCDATAFOLDER = new _SINGLELINEEDIT(this, 106, dlu(66, 27, 230, 12));
    ODCDATAFOLDER->NAMESYM("DATAFOLDER");
    OBUTTONBROWSE = new PUSHBUTTON(this, 107, dlu(298, 27, 19, 12), "<>");
    OBUTTONBROWSE->NAMESYM("BUTTONBROWSE");
    DRIVEMAPPING = new _COMBOBOX(this, 108, dlu(66, 39, 32, 12), "DRIVEMAPPING");
    MOUNTPOINT = new _SINGLELINEEDIT(this, 110, dlu(66, 56, 230, 12));
    MOUNTPOINT->NAMESYM("MOUNTPOINT");
    OBUTTONBROWSEMOUNT = new PUSHBUTTON(this, 114, dlu(298, 56, 19, 12), "<>");
    OBUTTONBROWSEMOUNT->NAMESYM("BUTTONBROWSEMOUNT");
    MOUNTPOINTINFO = new _FIXEDTEXT(this, 104, dlu(66, 71, 250, 24),
                                    "Kosong: lokasi mount share dicari sendiri");
    MOUNTPOINTINFO->CAPENGLISH("Empty: the share's mount is looked up");
    MOUNTPOINTINFO->REFRESHCAPTION();
    auto* set = new _PUSHBUTTONBITMAP(this, 112, dlu(2, 105, 163, 18), "&Set Data Folder");
    set->BITMAP(std::make_unique<::BMPSAVE>());
    set->BITMAPDISABLED(std::make_unique<::BMPSAVEDISABLE>());
    set->NAMESYM("BUTTONSET");
    OBUTTONSET = set;
    OBUTTONTUTUP = new _PBCLOSE1(this, 113, dlu(165, 105, 163, 18));
    OBUTTONTUTUP->CAPTION("&Tutup");
    OBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    // These method names equal the NAMESYM of the three buttons; rename them together.
    ADDMETHOD("BUTTONBROWSE", [this] { BUTTONBROWSE(); });
    ADDMETHOD("BUTTONBROWSEMOUNT", [this] { BUTTONBROWSEMOUNT(); });
    ADDMETHOD("BUTTONSET", [this] { BUTTONSET(); });
    CAPTION("Data Folder");
}

void WINDATAFOLDER::POSTINIT() {
    restart_ = true;
    ListRows drives;
    // The letters H: to Z:, 19 rows, each with its text as its value.
    for (char c = 'H'; c <= 'Z'; ++c) drives.push_back({std::string(1, c) + ":", Value(std::string(1, c) + ":")});
    DRIVEMAPPING->FILLUSING(drives);
    _DIALOGWINDOW::POSTINIT();
    std::string folder;
    std::string drive;
    // Without an open list or a row, folder and drive stay empty, which below means the program's
    // own folder and the letter O:.
    if (WorkArea* a = datafolder_list(); a && !a->eof()) {
        folder = datafolder_field(*a, "CUR_DIR");
        drive = datafolder_field(*a, "MAP_DRV");
        // USER_NAME and PASSWORD of an older list are left unread.
    }
    ODCDATAFOLDER->TEXTVALUE(folder);
    if (!drive.empty()) DRIVEMAPPING->VALUE(Value(rt::upper(drive)));
    // Also covers a stored letter that left the box without text.
    if (DRIVEMAPPING->TEXTVALUE().empty()) DRIVEMAPPING->VALUE(Value(std::string("O:")));
    const DataFolderShare share = datafolder_share(folder);
    if (share.unc.ok) {
        // Looked up by server and share only, so folders on one share have the same mount point.
        const std::string mount = shares::user_mapping(share.key);
        if (!mount.empty()) MOUNTPOINT->TEXTVALUE(windows_path(mount));
    }
    // Both sides are compared as upper-case full paths, so differences in case don't matter. An
    // empty folder counts as the current folder too.
    const std::string program = rt::upper(VORETFULLPATH(WorkDir()));
    CURRENTFOLDER->CHECKED(folder.empty() || rt::upper(VORETFULLPATH(folder)) == program);
    CHECKCHECKBOXSTATE();
    ODCDATAFOLDER->SETFOCUS();
    // Set last: DISPATCH ignores the check box and edit events raised while the fields above are
    // being filled.
    shown_ = true;
}

bool WINDATAFOLDER::network_folder() const {
    return !CURRENTFOLDER->CHECKED() && ODCDATAFOLDER->TEXTVALUE().rfind("\\\\", 0) == 0;
}

void WINDATAFOLDER::CHECKCHECKBOXSTATE() {
    // Checking the box overwrites the typed folder with the program folder; unchecking leaves that
    // text there for editing.
    if (CURRENTFOLDER->CHECKED()) ODCDATAFOLDER->TEXTVALUE(WorkDir());
    CHECKSTATE();
}

void WINDATAFOLDER::CHECKSTATE() {
    // Drive letter and mount point have a meaning only for a folder starting with two backslashes:
    // "\\SRV\DATA" enables them, "D:\DATA" doesn't.
    const bool network = network_folder();
    auto enable = [](CONTROL* c, bool on) {
        if (!c) return;
        if (on) c->ENABLE();
        else c->DISABLE();
    };
    enable(ODCDATAFOLDER, !CURRENTFOLDER->CHECKED());
    enable(DRIVEMAPPING, network);
    enable(MOUNTPOINTTEXT, network);
    enable(MOUNTPOINT, network);
    enable(OBUTTONBROWSEMOUNT, network);
    enable(OBUTTONSET, !rt::alltrim(ODCDATAFOLDER->TEXTVALUE()).empty());
}

intptr_t WINDATAFOLDER::DISPATCH(Event& event) {
    // The low word of wParam is the control's id, the high word of a command its notification
    // code. Both cases only refresh the enabled state; the event still goes on to the base class.
    if (shown_ && event.message == pm::CHECKRADIO &&
        static_cast<int>(event.wParam & 0xFFFF) == CURRENTFOLDER->CONTROLID())
        CHECKCHECKBOXSTATE();
    if (shown_ && event.message == wm::COMMAND && (event.wParam >> 16) == 0x0300 &&
        static_cast<int>(event.wParam & 0xFFFF) == ODCDATAFOLDER->CONTROLID())
        CHECKSTATE();
    return _DIALOGWINDOW::DISPATCH(event);
}

void WINDATAFOLDER::BUTTONBROWSE() {
    std::string start = ODCDATAFOLDER->TEXTVALUE();
    if (rt::alltrim(start).empty()) start = DIR_CURRENT_GET();
    const std::string folder = VODIRECTORYPICKER(this, "Please Select New Data Folder:", start);
    // A cancelled picker returns an empty string and leaves the field as it was.
    if (folder.empty()) return;
    ODCDATAFOLDER->TEXTVALUE(folder);
    CHECKSTATE();
    ODCDATAFOLDER->SETFOCUS();
}

void WINDATAFOLDER::BUTTONBROWSEMOUNT() {
    std::string start = MOUNTPOINT->TEXTVALUE();
    if (rt::alltrim(start).empty()) start = DIR_CURRENT_GET();
    const std::string folder = VODIRECTORYPICKER(
        this, kv::english() ? "Please Select The Mount Point:" : "Silahkan pilih Mount Point:", start);
    if (folder.empty()) return;
    // No CHECKSTATE is needed here, as no control's state depends on the mount point.
    MOUNTPOINT->TEXTVALUE(folder);
    MOUNTPOINT->SETFOCUS();
}

// The checks come before the first write, so a refused folder or letter leaves the row and the
// mapping untouched and the dialog open on the field concerned.
void WINDATAFOLDER::BUTTONSET() {
    const std::string folder = ODCDATAFOLDER->TEXTVALUE();
    const bool network = folder.rfind("\\\\", 0) == 0;
    const DataFolderShare share = datafolder_share(folder);
    const std::string drive = DRIVEMAPPING->TEXTVALUE();
    const std::string mountText = rt::alltrim(MOUNTPOINT->TEXTVALUE());
    // An empty mount point stays empty, which asks for the lookup below. Trailing slashes go,
    // except that a lone "/" is kept as the root.
    std::string mountNative = mountText.empty() ? std::string() : native_path(VORETFULLPATH(mountText));
    while (mountNative.size() > 1 && mountNative.back() == '/') mountNative.pop_back();

    // 1. The folder must hold the sub-folder: a network folder below its mount point.
    bool exists = false;
    if (!network) {
        // The two strings are joined as they stand, so the separator has to come from one of them.
        exists = DIREXIST(VORETFULLPATH(folder) + subfolder_);
    } else if (share.unc.ok) {
        std::string mount = mountNative;
        if (mount.empty()) {
            // Asked only when no mount point was entered. Any outcome other than Mounted leaves
            // the mount empty, and the folder is reported as missing.
            const shares::Resolution r = shares::resolve(share.unc.server, share.unc.share);
            if (r.found == shares::Found::Mounted) mount = r.mountPoint;
        }
        if (!mount.empty())
            exists = datafolder_native_exists(datafolder_join(shares::native_below(mount, share.unc.rest), subfolder_));
    }
    if (!exists) {
        BOXERROR(this, "Missing Data Folder ! ( " + folder + " )");
        ODCDATAFOLDER->SETFOCUS();
        return;
    }
    // 2. The letter of a network folder must be free for this share.
    if (network) {
        const char letter = shares::drive_letter(drive);
        // A text without a usable letter is refused with the same message as a letter in use.
        if (!letter || !shares::letter_free_for(letter, share.unc.server, share.unc.share)) {
            BOXERROR(this, shares::drive_in_use_text(drive));
            DRIVEMAPPING->SETFOCUS();
            return;
        }
    }
    // 3. The row: no account and no password are kept.
    WorkArea* a = datafolder_list();
    if (!a) return;
    if (a->eof()) {
        // End of file can also mean the area is just not on its row, so it goes to the top first;
        // a row is appended only to an empty list, which keeps it at one row.
        a->goTop();
        if (a->eof()) a->append();
    }
    a->fieldPut("CUR_DIR", folder);
    a->fieldPut("MAP_DRV", drive);
    // A negative index means the list has no such column. Where it has one, the values of an older
    // row are replaced.
    if (a->table().fieldIndex("USER_NAME") >= 0) a->fieldPut("USER_NAME", std::string());
    if (a->table().fieldIndex("PASSWORD") >= 0) a->fieldPut("PASSWORD", DATAFOLDEREMPTYPASSWORD());
    a->commit(true);
    // Stored under the same key that POSTINIT looks up, which is how the mount point reappears the
    // next time.
    if (network) shares::set_user_mapping(share.key, mountNative);
    if (restart_) BOXINFO(this, "Data Folder", datafolder_restart_text());
    // CURRENTDIRSETTING takes 1 as saved; any other result counts as cancelled.
    result_ = 1;
    ENDDIALOG(1);
}

// ---------------------------------------------------------------- root methods

bool CURRENTDIRSETTING(WINDOW* owner, const std::string& listFile, const std::string& subFolder, bool restart) {
    const std::string program = VORETFULLPATH(WorkDir());
    {
        // The list's table is checked against its definition before it is opened, and the block
        // destroys the checking window before the open that follows.
        auto check = make_window<WINDBINIT>(owner);
        auto def = std::make_shared<INITDB_SELBATDIR>();
        def->FILENAME(listFile);
        check->ADDINITDBTABLE(def);
        check->DATAFILE(false);
        check->DIRDB(program);
        check->CHECKDB();
    }
    if (!VOOPEN(listFile, kListAlias, {}, program, false)) return false;
    int result = 0;
    {
        // The dialog is destroyed at the end of this block, before the area it reads and writes is
        // closed.
        auto dlg = make_window<WINDATAFOLDER>(owner, subFolder);
        dlg->EFFECTAFTERRESTART(restart);
        dlg->CAPTION(RET_BUILD());
        dlg->SHOW();
        result = dlg->RESULT();
    }
    VOCLOSEAREA(kListAlias);
    // The new folder counts from the next start.
    if (result == 1 && restart) VOQUIT();
    return result == 1;
}

bool CURRENTDIR(const std::string& listFile, const std::string& subFolder, bool quiet, bool readName) {
    const std::string program = VORETFULLPATH(WorkDir());
    // The program folder is the starting value and remains in force when the list is missing or
    // can't be opened.
    DIR_CURRENT_SET(program);
    if (VOFILE(program + listFile) && VOOPEN(listFile, kListAlias, {}, program, false)) {
        std::string folder;
        std::string drive = "O:";
        if (WorkArea* a = datafolder_list()) {
            a->goTop();
            if (!a->eof()) {
                folder = datafolder_field(*a, "CUR_DIR");
                // A list without this column keeps the letter O: set above.
                if (a->table().fieldIndex("MAP_DRV") >= 0) drive = datafolder_field(*a, "MAP_DRV");
            }
        }
        DIR_CURRENT_SET(CURRENTDIREX(folder, drive, quiet));
        // Closed before the dialog can be offered, because CURRENTDIRSETTING opens the same list
        // under the same alias.
        VOCLOSEAREA(kListAlias);
        const bool present = DIREXIST(DIR_CURRENT_GET() + subFolder);
        // In quiet mode the caller gets only the answer whether the sub-folder exists: no box, no
        // quit and no READAPPNAME.
        if (quiet) return present;
        if (!present) {
            BOXERROR(nullptr, "Missing Data Folder ! ( " + shown_path(DIR_CURRENT_GET()) + " )");
            // Restart is passed as false, so a saved folder returns here and the list is read
            // again from the start. Declining the question or cancelling the dialog leads to
            // VOQUIT.
            if (BOXASK(nullptr, "Set Data Folder", "Do you want to set new location for Data Folder ?", 2) &&
                CURRENTDIRSETTING(nullptr, listFile, subFolder, false))
                return CURRENTDIR(listFile, subFolder, quiet, readName);
            VOQUIT();
        }
    }
    if (readName) READAPPNAME();
    return false;
}

std::string CURRENTDIRSET_OLD(const std::string& listFile, const std::string& subFolder) {
    const std::string program = VORETFULLPATH(WorkDir());
    if (!VOFILE(program + listFile) || !VOOPEN(listFile, "KVUPDATE", {}, program, false)) return {};
    std::string folder;
    for (;;) {
        // The first pass has no folder yet and goes straight to the picker, whatever the list
        // holds. Later passes report the folder that failed and open the picker there.
        if (!folder.empty() && DIREXIST(VORETFULLPATH(folder) + subFolder)) break;
        if (!folder.empty()) BOXERROR(nullptr, "Missing Data Folder ! [" + folder + "]");
        const std::string chosen = VODIRECTORYPICKER(nullptr, "Please Select New Data Folder:",
                                                     folder.empty() ? DIR_CURRENT_GET() : folder);
        if (chosen.empty()) break;
        if (WorkArea* a = WorkAreas::global().find("KVUPDATE")) {
            a->goTop();
            if (a->eof()) a->append();
            a->fieldPut("CUR_DIR", chosen);
            a->commit(true);
        }
        // The row keeps the folder as picked, while the test at the top of the loop uses its
        // resolved form.
        folder = CURRENTDIREX(chosen, std::string());
    }
    VOCLOSEAREA("KVUPDATE");
    if (!folder.empty()) DIR_CURRENT_SET(folder);
    return folder;
}
