/*
 * Lets the user choose the data folder the program works on, and keeps one preferred folder in the
 * list table NOLK.DIR. Every way of opening, by picker, stored location or sample, ends in
 * BUTTONBUKADATAEX, which closes the dialog only when DATAFOLDEROPENCHECK accepts the folder.
 * NOLKDIRPIN writes the preferred folder and NOLKDIRLOCATION reads it back at the next start of
 * the dialog. The wizard, restore and drive functions are plugged in from outside through static
 * setters; they must be set before POSTINIT, which disables the buttons of those left out.
 */
#include "app/winpilihdatafolder.h"

#include <memory>

#include "app/datafolder.h"
#include "app/datastamp.h"
#include "app/opendataset.h"
#include "app/restorebackup.h"
#include "app/startup.h"
#include "app/windbinit.h"
#include "db/schema/initdb_tables.h"
#include "gui/button/fixedbitmap.h"
#include "gui/button/presets.h"
#include "platform/gui/picture.h"
#include "platform/gui/color.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/dbf.h"
#include "platform/tables/workarea.h"
#include "shell/shellwindow.h"
#include "util/files.h"
#include "util/filecopy.h"
#include "util/globals.h"
#include "util/hold_refusal.h"
#include "util/kvreg.h"
#include "util/msgbox.h"
#include "util/paths.h"
#include "util/shown_path.h"
#include "util/strings.h"

namespace {

// Shared by all instances of the dialog. An empty function means the feature is not offered: its
// button is disabled and its handler does nothing.
std::function<void(WINDOW*)> g_wizard, g_restore, g_drivelist, g_mapdrives;

const char* kLanguageKey = "WinPilihDataFolder\\BAHASA";

// Strips blanks only, at both ends; text of nothing but blanks gives an empty string, which
// NOLKDIRLOCATION takes as no folder stored.
std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The dialog's picture: the file when it can be read, else the program's own; scaled
// into the control keeping its proportions.
class FolderPicture : public _FIXEDBITMAPJPEG {
public:
    using _FIXEDBITMAPJPEG::_FIXEDBITMAPJPEG;
    void load_picture(const std::string& file) {
        FILENAME(file);
        QPixmap pm = picture_.isNull() ? resource_picture(RESOURCEID{"NOLKFOLD", {}}) : picture_;
        // The picture fits inside the control without distortion: 400 x 200 in a 300 x 300 control
        // becomes 300 x 150. Before the widget exists there is no size to fit, and the picture
        // stays as it is.
        if (!pm.isNull() && qwidget()) pm = pm.scaled(qwidget()->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        picture_ = pm;
        REDRAWCONTROL();
    }
};

}  // namespace

// Runs the checks from cheap to costly and stops at the first refusal. An empty folder, as from a
// cancelled picker, is refused without a message.
bool DATAFOLDEROPENCHECK(OBJECT* owner, const std::string& folder) {
    if (folder.empty()) return false;
    // Catches both spellings of a network path, "\\server\x" and "//server/x". A single leading
    // "/" passes, being an ordinary absolute path on systems without drive letters.
    if (folder[0] == '\\' || (folder.size() > 1 && folder[0] == '/' && folder[1] == '/')) {
        BOXERROR(owner, kv::english() ? "Access data sharing directly via Network Resource is not allowed.\r\nYou must "
                                    "done Mapping Drive. ( " + shown_path(folder) + " )"
                                  : "Mengakses data sharing secara langsung via Network Resource tidak dibolehkan."
                                    "\r\nAnda mesti melakukan Mapping Drive terlebih dahulu. ( " + shown_path(folder) + " )");
        return false;
    }
    // The path may name a company folder or one of its years. Both parts are taken apart here,
    // because the checks work on the company folder while the year only goes to the year
    // selection.
    const std::string year = DATAFOLDERGETTAHUN(folder);
    const std::string company = DATAFOLDERFILTER(folder);
    if (!DATAFOLDERISEXIST(company)) {
        BOXERROR(owner, kv::english() ? "System could not find any Data Folder ! ( " + shown_path(company) + " )"
                                  : "Sistem tidak menemukan Data Folder ! ( " + shown_path(company) + " )");
        return false;
    }
    if (!DATAFOLDERISVALID(owner, company)) return false;
    const std::string dataFolder = DATAFOLDERTAHUNSELECT(owner, company, year);
    if (dataFolder.empty()) return false;
    // The year folder is known only now. It becomes the current folder before the restore and
    // stamp checks and stays so even when one of them refuses.
    DIR_CURRENT_SET(dataFolder);
    // A restore stopped in this data folder is finished or undone before anything reads it.
    if (!RESTORESTOPPEDSETTLE(owner, dataFolder)) return false;
    // Three outcomes: 1 accepts the folder, 0 refuses it with the mismatch text, and any other
    // value refuses it with no message from here.
    const int stamp = VALIDASIDATA(owner, dataFolder, false);
    if (stamp == 0) BOXERROR(owner, VALIDASIDATAMISMATCHTEXT());
    return stamp == 1;
}

std::string NOLKDIRFILE() { return WorkDir() + "NOLK.DIR"; }

// Answers the stored folder with a closing separator, or empty when there is none to offer. A
// missing or unreadable table and a folder that is gone all end in empty, so the caller can fall
// back on another location.
std::string NOLKDIRLOCATION(const OBJECT* owner) {
    const std::string file = NOLKDIRFILE();
    // A file of zero length has no table header and could not be opened as a table; it is removed
    // and counts as missing.
    if (VOFILE(file) && VOFILESIZE(file) == 0) VOFERASE(owner, file);
    if (!VOFILE(file)) return {};
    std::string pinned;
    try {
        WorkAreas areas;
        WorkArea& a = areas.open(native_path(file), "MTDIR");
        a.goTop();
        // Field numbers start at 1 here. Character fields of a DBF are filled up with blanks,
        // hence the trimming.
        if (!a.eof()) pinned = trimmed(a.getString(1));
    } catch (const std::exception&) {
        return {};
    }
    if (pinned.empty()) return {};
    pinned = VORETFULLPATH(pinned);
    const std::string year = DATAFOLDERGETTAHUN(pinned);
    const std::string company = DATAFOLDERFILTER(pinned);
    if (!DATAFOLDERISEXIST(company) || !DATAFOLDERISVALID(owner, company)) return {};
    // The separator is copied from the end of the company folder, so the answer keeps one path
    // style: company "C:\DATA\" with year "2024" gives "C:\DATA\2024\", and without a year just
    // "C:\DATA\".
    const char sep = company.empty() ? '\\' : company.back();
    return year.empty() ? company : company + year + sep;
}

// Stores the path as the one preferred folder. An exception derived from std::exception is shown
// to the user and answered with false, so the caller must not show the new location unless this
// returns true.
bool NOLKDIRPIN(const OBJECT* owner, const std::string& path) {
    const std::string file = NOLKDIRFILE();
    try {
        const std::string native = native_path(file);
        if (VOFILE(file) && VOFILESIZE(file) == 0) VOFERASE(owner, file);
        {
            // The list table is made, or brought to its structure, by the list check.
            auto check = make_window<WINDBINIT>(dynamic_cast<WINDOW*>(const_cast<OBJECT*>(owner)));
            check->ADDINITDBTABLE(std::make_shared<INITDB_NOLKDIR>());
            check->DATAFILE(false);
            check->DIRDB(WorkDir());
            check->CHECKDB();
        }
        WorkAreas areas;
        WorkArea& a = areas.open(native, "MTDIR", OpenOptions{OpenMode::Exclusive, false});
        a.goTop();
        // Only an empty table gets a new row; otherwise the first row is overwritten, the same one
        // NOLKDIRLOCATION reads.
        if (a.eof()) a.append();
        // fieldIndex counts from 0 and putString from 1, hence the + 1.
        a.putString(a.table().fieldIndex("CUR_DIR") + 1, path);
        a.commit(true);
        areas.closeAll();
        return true;
    } catch (const std::exception& e) {
        BOXERROR(owner, FAILURETEXT(e));
        return false;
    }
}

void WINPILIHDATAFOLDER::NEWDATAWIZARDSET(std::function<void(WINDOW*)> f) { g_wizard = std::move(f); }
void WINPILIHDATAFOLDER::RESTOREBACKUPSET(std::function<void(WINDOW*)> f) { g_restore = std::move(f); }
void WINPILIHDATAFOLDER::DRIVELISTSET(std::function<void(WINDOW*)> f) { g_drivelist = std::move(f); }
void WINPILIHDATAFOLDER::MAPDRIVESSET(std::function<void(WINDOW*)> f) { g_mapdrives = std::move(f); }

WINPILIHDATAFOLDER::WINPILIHDATAFOLDER(WINDOW* owner) : _DIALOGWINDOW(owner, "WinPilihDataFolder", true) {}

// Creates the controls without their final texts, which relabel sets once the language is known.
// Each NAMESYM has to match the name given to ADDMETHOD below, as that name ties a button to its
// handler.
void WINPILIHDATAFOLDER::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 458, 242).size());
    const COLOR band(185, 185, 255);
    ODCPICTURE = new FolderPicture(this, 118, dlu(5, 4, 288, 166));
    ODCBACKGROUND1 = new FIXEDTEXT(this, 100, dlu(5, 214, 424, 22));
    ODCBACKGROUND1->BACKGROUND(BRUSH(band));
    ODCCOPYRIGHT = new FIXEDTEXT(this, 101, dlu(301, 4, 152, 15), "Kavrel NOLK accounting");
    ODCVERSI = new FIXEDTEXT(this, 102, dlu(301, 19, 152, 15));
    ODCVERSI->TEXTCOLOR(COLOR(128, 0, 0));
    ODCWEBSITE = new FIXEDTEXT(this, 103, dlu(301, 32, 152, 12));
    ODCEMAIL = new FIXEDTEXT(this, 104, dlu(301, 41, 152, 13));
    ODCBAHASATEXT = new FIXEDTEXT(this, 105, dlu(298, 155, 46, 12));
    ODCBUTTONBUKADATAFIXEDTEXT = new FIXEDTEXT(this, 106, dlu(16, 219, 72, 14));
    ODCBUTTONBUKADATAFIXEDTEXT->BACKGROUND(BRUSH(band));
    ODCBUTTONBUKADATAFIXED = new PUSHBUTTON(this, 107, dlu(90, 219, 336, 14), "FIXED");
    ODCBUTTONBUKADATAFIXED->NAMESYM("BUTTONBUKADATAFIXED");
    ODCBUTTONBUKADATAFIXED->BACKGROUND(BRUSH(band));
    OCCBUTTONHELP = new PUSHBUTTON(this, 108, dlu(349, 118, 104, 17));
    OCCBUTTONHELP->NAMESYM("BUTTONHELP");
    OCCBUTTONHELP->BACKGROUND(BRUSH(COLOR(255, 187, 187)));
    ODCCREATEINDEX = new CHECKBOX(this, 109, dlu(349, 140, 104, 12));
    ODCCREATEINDEX->NAMESYM("CREATEINDEX");
    ODCBAHASA = new COMBOBOX(this, 110, dlu(349, 155, 104, 72));
    ODCBAHASA->NAMESYM("BAHASA");
    // The box was created 72 units high, from 155 down to 227, which would cover the buttons that
    // start at 174. Its height is cut to 12 units and the width kept.
    ODCBAHASA->SIZE(QSize(ODCBAHASA->SIZE().width(), dlu(0, 0, 0, 12).height()));
    OCCBUTTONMAPPING = new PUSHBUTTON(this, 111, dlu(5, 174, 138, 18));
    OCCBUTTONMAPPING->NAMESYM("BUTTONMAPPING");
    OCCBUTTONRESTORE = new PUSHBUTTON(this, 112, dlu(5, 194, 138, 17));
    OCCBUTTONRESTORE->NAMESYM("BUTTONRESTORE");
    OCCBUTTONBUKADATA = new PUSHBUTTON(this, 113, dlu(144, 174, 74, 37));
    OCCBUTTONBUKADATA->NAMESYM("BUTTONBUKADATA");
    OCCBUTTONBUATDATA = new PUSHBUTTON(this, 114, dlu(221, 174, 75, 37));
    OCCBUTTONBUATDATA->NAMESYM("BUTTONBUATDATA");
    OCCBUTTONSAMPLEDATA = new PUSHBUTTON(this, 115, dlu(298, 174, 75, 37));
    OCCBUTTONSAMPLEDATA->NAMESYM("BUTTONSAMPLEDATA");
    OCCBUTTONTUTUP = new PUSHBUTTON(this, 116, dlu(376, 174, 77, 37));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    auto* browse = new _PBFIND2(this, 117, dlu(432, 214, 22, 21));
    browse->PICTURENAME("Pilih lokasi Data Folder", "Choose the Data Folder");
    OCCBUTTONBUKADATAFIXEDSET = browse;
    OCCBUTTONBUKADATAFIXEDSET->NAMESYM("BUTTONBUKADATAFIXEDSET");

    ADDMETHOD("BUTTONBUKADATA", [this] { BUTTONBUKADATA(); });
    ADDMETHOD("BUTTONBUKADATAFIXED", [this] { BUTTONBUKADATAFIXED(); });
    ADDMETHOD("BUTTONBUKADATAFIXEDSET", [this] { BUTTONBUKADATAFIXEDSET(); });
    ADDMETHOD("BUTTONSAMPLEDATA", [this] { BUTTONSAMPLEDATA(); });
    ADDMETHOD("BUTTONBUATDATA", [this] { BUTTONBUATDATA(); });
    ADDMETHOD("BUTTONRESTORE", [this] { BUTTONRESTORE(); });
    ADDMETHOD("BUTTONMAPPING", [this] { BUTTONMAPPING(); });
    ADDMETHOD("BUTTONTUTUP", [this] { ENDDIALOG(0); });
    ADDMETHOD("BUTTONHELP", [this] {
        if (::HELPDISPLAY* help = HELPDISPLAY()) help->SHOW("991");
    });
    HYPERLABEL(::HYPERLABEL{"WINPILIHDATAFOLDER", "Data", "", "991"});
    CAPTION("Data");
    ICONSM("APP_ICON");
}

// Holds the texts that depend on the language, so it can run again at each change. It reads
// kv::english(), so LANGUAGESET must come first.
void WINPILIHDATAFOLDER::relabel() {
    const bool en = kv::english();
    ODCBAHASATEXT->CAPTION(en ? "Language :" : "Bahasa :");
    ODCBUTTONBUKADATAFIXEDTEXT->CAPTION(en ? "DATA LOCATE :" : "LOKASI DATA :");
    OCCBUTTONHELP->CAPTION(en ? "Help (F1)" : "Bantuan (F1)");
    ODCCREATEINDEX->CAPTION(en ? "Create Indexes" : "Buat Files Indexes");
    OCCBUTTONMAPPING->CAPTION(en ? "Automatic Mapping Network Drive" : "Otomatis Mapping Network Drive");
    OCCBUTTONRESTORE->CAPTION(en ? "Restore Backup Data" : "Restore Data Backup");
    OCCBUTTONBUKADATA->CAPTION(en ? "Open Data" : "Buka Data");
    OCCBUTTONBUATDATA->CAPTION(en ? "Create New Data" : "Buat Data Baru");
    OCCBUTTONSAMPLEDATA->CAPTION(en ? "Sample Data" : "Contoh Data");
    OCCBUTTONTUTUP->CAPTION(en ? "Exit" : "Tutup Aplikasi");
}

void WINPILIHDATAFOLDER::CHECKBAHASA() {
    const std::string v = ODCBAHASA->VALUE();
    // Only "2" selects English; every other value, an empty one included, gives Indonesian.
    LANGUAGESET(v == "2" ? 2 : 1);
    relabel();
    REPAINT();
    // The main window behind the dialog speaks the chosen language too.
    if (STARTSHELLWINDOW* shell = SHELLWINDOWGET()) shell->LANGUAGECHANGED();
}

// Fills the dialog in a fixed order: language first, so that later texts and messages use it, then
// the drives, then the location.
void WINPILIHDATAFOLDER::POSTINIT() {
    ODCBAHASA->ADDITEM("Indonesia", "1");
    ODCBAHASA->ADDITEM("English", "2");
    KVREGCREATEKEY(kLanguageKey);
    // The items must be in the box before a value can be selected. A stored value that matches
    // neither item falls back to "1".
    if (!ODCBAHASA->VALUE(KVREGGETSTRINGEX(kLanguageKey, "Value", "1"))) ODCBAHASA->VALUE("1");
    CHECKBAHASA();
    // The cast relies on INIT having created this control as a FolderPicture.
    static_cast<FolderPicture*>(ODCPICTURE)->load_picture("NOLKFold.dll");
    // Has to run before NOLKDIRLOCATION: the stored folder may lie on a drive that exists only
    // after the mapping.
    MAPDRIVE();
    CAPTION(APPLICATIONNAMEGET());
    ODCVERSI->CAPTION("Release: " + APPRELEASEGET());
    // Blanks and disables the location button while the lookup below runs, as its checks get this
    // dialog as owner.
    SHOWLOCATION("");
    std::string location = NOLKDIRLOCATION(this);
    // Without a usable stored folder the current folder is offered, provided it holds DU2DB. The
    // name is appended directly, so the current folder is expected to end in a separator.
    if (location.empty() && DIREXIST(DIR_CURRENT_GET() + "DU2DB")) location = DIR_CURRENT_GET();
    SHOWLOCATION(location);
    if (!g_wizard) OCCBUTTONBUATDATA->DISABLE();
    if (!g_restore) OCCBUTTONRESTORE->DISABLE();
    if (!g_drivelist) OCCBUTTONMAPPING->DISABLE();
    _DIALOGWINDOW::POSTINIT();
    OCCBUTTONBUKADATA->SETFOCUS();
    // Set last, so that filling the language box above is not taken for a choice of the user and
    // written to the registry.
    shown_ = true;
}

void WINPILIHDATAFOLDER::EVENT_COMBOBOX(int controlId) {
    // 110 is the id INIT gave the language box. Other combo boxes, and events before shown_ is
    // set, go straight to the base class.
    if (shown_ && controlId == 110) {
        KVREGWRITESTRING(kLanguageKey, "Value", ODCBAHASA->VALUE());
        CHECKBAHASA();
    }
    _DIALOGWINDOW::EVENT_COMBOBOX(controlId);
}

// Needs no test for a cancelled picker: an empty folder is refused silently in DATAFOLDEROPENCHECK
// and the dialog stays open.
void WINPILIHDATAFOLDER::BUTTONBUKADATA() {
    const std::string folder =
        VODIRECTORYPICKER(this, kv::english() ? "Please choose Data Folder Location:" : "Silahkan pilih lokasi Data Folder:",
                          DIR_CURRENT_GET());
    BUTTONBUKADATAEX(folder);
}

void WINPILIHDATAFOLDER::BUTTONBUKADATAFIXED() { BUTTONBUKADATAEX(location_); }

void WINPILIHDATAFOLDER::SHOWLOCATION(const std::string& location) {
    // The user reads the company folder as a folder of this computer; the year it
    // opens stays with the location.
    location_ = location;
    // location_ keeps the full path for opening, while the caption shows only the company part.
    std::string folder = location.empty() ? std::string() : shown_path(DATAFOLDERFILTER(location));
    // Drops the closing slash, "/home/data/" becoming "/home/data"; the length test keeps a bare
    // "/" from turning into an empty caption.
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();  // as the main window shows folders
    std::string shown;
    for (char c : folder) {
        // Doubling makes the button show the character itself: "R&D" is passed as "R&&D" and reads
        // "R&D" instead of underlining the D.
        if (c == '&') shown += '&';  // a folder's "&" is no mnemonic
        shown += c;
    }
    ODCBUTTONBUKADATAFIXED->CAPTION(shown);
    if (location.empty()) ODCBUTTONBUKADATAFIXED->DISABLE();
    else ODCBUTTONBUKADATAFIXED->ENABLE();
}

// Ends the dialog with 1, or with 2 when the caller asks that the folder not be remembered. After
// a refusal nothing is changed in the dialog and the user can choose again.
void WINPILIHDATAFOLDER::BUTTONBUKADATAEX(const std::string& folder, bool doNotRemember) {
    if (!DATAFOLDEROPENCHECK(this, folder)) return;
    // Copied to LCREATEINDEXES before the dialog ends, so the choice can be read without the check
    // box.
    LCREATEINDEXES = ODCCREATEINDEX->CHECKED();
    ENDDIALOG(doNotRemember ? 2 : 1);
}

// Changes the preferred folder without opening it. The table is written only after all checks have
// passed, and the button changes only after the write succeeded, so the caption and the stored row
// agree.
void WINPILIHDATAFOLDER::BUTTONBUKADATAFIXEDSET() {
    const std::string picked =
        VODIRECTORYPICKER(this, kv::english() ? "Please choose Data Folder Location:" : "Silahkan pilih lokasi Data Folder:",
                          DIR_CURRENT_GET());
    if (picked.empty()) return;
    if (picked[0] == '\\') {
        BOXERROR(this, kv::english() ? "Access data sharing directly via Network Resource is not allowed.\r\nYou must "
                                   "done Mapping Drive. ( " + shown_path(picked) + " )"
                                 : "Mengakses data sharing secara langsung via Network Resource tidak dibolehkan."
                                   "\r\nAnda mesti melakukan Mapping Drive terlebih dahulu. ( " + shown_path(picked) + " )");
        return;
    }
    // The full path, with a year if one was picked, is what gets stored; NOLKDIRLOCATION splits it
    // again when reading.
    const std::string path = VORETFULLPATH(picked);
    if (!DATAFOLDERISEXIST(DATAFOLDERFILTER(path))) {
        BOXERROR(this, kv::english() ? "System could not find any Data Folder ! ( " + shown_path(path) + " )"
                                 : "Sistem tidak menemukan Data Folder ! ( " + shown_path(path) + " )");
        return;
    }
    if (!DATAFOLDERISVALID(this, path)) return;
    if (!NOLKDIRPIN(this, path)) return;
    SHOWLOCATION(path);
}

void WINPILIHDATAFOLDER::BUTTONSAMPLEDATA() {
    // The first password is told with the sample made just now: the first login
    // changes it, and a sample made before keeps the user's own.
    bool made = false;
    const std::string sample = SAMPLEDATAFOLDER(this, &made);
    if (sample.empty()) return;
    if (made) BOXINFO(this, "Info", "User: ADMIN\r\nPassword: 864");
    // Passing true gives result 2, so trying the sample is told apart from opening the user's own
    // data.
    BUTTONBUKADATAEX(sample, true);
}

void WINPILIHDATAFOLDER::BUTTONBUATDATA() {
    if (g_wizard) g_wizard(this);
}

void WINPILIHDATAFOLDER::BUTTONRESTORE() {
    if (g_restore) g_restore(this);
}

// Maps the drives again after the list was shown, so that changes made there count at once and not
// only when the dialog is next opened.
void WINPILIHDATAFOLDER::BUTTONMAPPING() {
    if (g_drivelist) g_drivelist(this);
    MAPDRIVE();
}

void WINPILIHDATAFOLDER::MAPDRIVE() {
    if (g_mapdrives) g_mapdrives(this);
}
