/*
 * Asks for a backup zip and a target location and hands both to EXTRACTDATA. The two text fields
 * hold the whole state: typing, browsing and the first display all end in CHECKSTATE, which opens
 * or closes the restore button. Paths are shown through shown_path and turned back with typed_path
 * before use, so field text must not be passed on raw.
 */
#include "app/winrestorebackup.h"

#include "app/restorebackup.h"
#include "gui/button/fixedtext.h"
#include "gui/button/pictures.h"
#include "gui/button/presets.h"
#include "gui/edit/singlelineedit.h"
#include "platform/gui/color.h"
#include "platform/gui/statics.h"
#include "platform/runtime/text_case.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/paths.h"
#include "util/shown_path.h"

namespace {

// The Indonesian text goes in as the caption and the English one beside it; REFRESHCAPTION then
// shows the one that applies, so it has to follow CAPENGLISH.
_FIXEDTEXT* restorewin_text(WINDOW* owner, int id, const QRect& r, const char* id_text, const char* en_text) {
    auto* t = new _FIXEDTEXT(owner, id, r, id_text);
    t->CAPENGLISH(en_text);
    t->REFRESHCAPTION();
    return t;
}

}  // namespace

WINRESTOREBACKUP::WINRESTOREBACKUP(WINDOW* owner) : _DIALOGWINDOW(owner, "WinRestoreBackup", true) {}

void WINRESTOREBACKUP::INIT() {
    _DIALOGWINDOW::INIT();
    const bool en = kv::english();
    SIZE(dlu(0, 0, 373, 138).size());
    new GROUPBOX(this, 100, dlu(72, 0, 298, 39));
    new GROUPBOX(this, 101, dlu(2, 36, 368, 79));
    INFOTEXT1 = restorewin_text(this, 102, dlu(82, 9, 280, 13),
                                "Proses ini bertujuan untuk memanggil kembali (restore) data backup anda (.ZIP)",
                                "This process will to restore your backup file (.ZIP)");
    INFOTEXT2 = restorewin_text(this, 103, dlu(82, 22, 280, 12),
                                "Misalkan komputer rusak dan anda kehilangan data, maka lakukanlah proses ini...",
                                "If you lose your date somehow, then run this process...");
    FILEBACKUPTEXT = restorewin_text(this, 104, dlu(16, 51, 258, 13), "Lokasi file backup tersebut :", "Browse for file backup :");
    LOKASITEXT = restorewin_text(this, 105, dlu(16, 81, 258, 12),
                                 "Lokasi di mana data akan diextract / lokasi penyimpanan data :",
                                 "Where the data will be extract :");
    OCCBUTTONHELP = new _PUSHBUTTONBITMAP(this, 106, dlu(2, 2, 67, 37), en ? "Help (F1)" : "Bantuan (F1)");
    OCCBUTTONHELP->NAMESYM("BUTTONHELP");
    OCCBUTTONHELP->BACKGROUND(BRUSH(COLOR(255, 187, 187)));
    FILEBACKUP = new _SINGLELINEEDIT(this, 107, dlu(16, 64, 320, 12));
    FILEBACKUP->NAMESYM("FILEBACKUP");
    OCCBUTTONBROWSEFILE = new _PBFIND2(this, 108, dlu(338, 64, 19, 12));
    OCCBUTTONBROWSEFILE->NAMESYM("BUTTONBROWSEFILE");
    LOKASI = new _SINGLELINEEDIT(this, 109, dlu(16, 93, 320, 12));
    LOKASI->NAMESYM("LOKASI");
    OCCBUTTONBROWSELOKASI = new _PBFIND2(this, 110, dlu(338, 93, 19, 12));
    OCCBUTTONBROWSELOKASI->NAMESYM("BUTTONBROWSELOKASI");
    // Held in a local of the derived type because the pictures are set through it before the
    // member takes it as a plain PUSHBUTTON.
    auto* extract = new _PUSHBUTTONBITMAP(this, 111, dlu(2, 118, 184, 17), "&Restore Backup");
    extract->BITMAP(std::make_unique<::BMPDOCUMENT>());
    extract->BITMAPDISABLED(std::make_unique<::BMPDOCUMENTDISABLE>());
    extract->NAMESYM("BUTTONEXTRACT");
    OCCBUTTONEXTRACT = extract;
    OCCBUTTONTUTUP = new _PBCLOSE1(this, 112, dlu(186, 118, 184, 17));
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    ADDMETHOD("BUTTONBROWSEFILE", [this] { BUTTONBROWSEFILE(); });
    ADDMETHOD("BUTTONBROWSELOKASI", [this] { BUTTONBROWSELOKASI(); });
    ADDMETHOD("BUTTONEXTRACT", [this] { BUTTONEXTRACT(); });
    ADDMETHOD("BUTTONHELP", [this] { BUTTONHELP(); });
    HYPERLABEL(::HYPERLABEL{"WINRESTOREBACKUP", "Restore Data Backup", "", "99105"});
    CAPTION(en ? "Restore Backup Data" : "Restore Data Backup");
}

void WINRESTOREBACKUP::POSTINIT() {
    _DIALOGWINDOW::POSTINIT();
    FILEBACKUP->TEXTVALUE("");
    LOKASI->TEXTVALUE("");
    FILEBACKUP->SETFOCUS();
    // With both fields just emptied this starts the restore button disabled.
    CHECKSTATE();
}

intptr_t WINRESTOREBACKUP::EDITCHANGE(ControlEvent& event) {
    // The base handles the change first and its result is what the caller gets; the button check
    // adds nothing to it.
    const intptr_t r = _DIALOGWINDOW::EDITCHANGE(event);
    CHECKSTATE();
    return r;
}

void WINRESTOREBACKUP::CHECKSTATE() {
    // Text of blanks counts as empty, since both fields are trimmed before the test.
    const bool ready = !rt::alltrim(FILEBACKUP->CURRENTTEXT()).empty() && !rt::alltrim(LOKASI->CURRENTTEXT()).empty();
    if (ready) OCCBUTTONEXTRACT->ENABLE();
    else OCCBUTTONEXTRACT->DISABLE();
}

void WINRESTOREBACKUP::BUTTONBROWSEFILE() {
    kv::FilePickRequest r;
    r.kind = kv::FilePickKind::Open;
    r.owner = this;
    r.file = "*.zip";
    r.filters = {{"Zip (*.zip)", "*.zip"}};
    const std::vector<std::string> picked = kv::pick_files(r);
    // An empty list means nothing was picked; the field keeps its text.
    if (picked.empty()) return;
    const std::string file = windows_path(picked.front());
    // A name that VOFILE does not find is dropped and the field stays as it was.
    if (!VOFILE(file)) return;
    FILEBACKUP->TEXTVALUE(shown_path(file));
    FILEBACKUP->SETFOCUS();
    // Checked here directly, so the button does not depend on a change event from setting the
    // text.
    CHECKSTATE();
}

void WINRESTOREBACKUP::BUTTONBROWSELOKASI() {
    const std::string picked = VODIRECTORYPICKER(
        this, kv::english() ? "Data will be extracted in folder: " : "Data akan diextract di folder:",
        typed_path(rt::alltrim(LOKASI->TEXTVALUE())));
    if (picked.empty()) return;
    std::string folder = VORETFULLPATH(picked);
    if (folder.size() >= 6 && rt::ascii_upper(folder.substr(folder.size() - 6)) == "DU2DB\\")
        folder.resize(folder.size() - 6);
    LOKASI->TEXTVALUE(shown_path(folder));
    CHECKSTATE();
}

void WINRESTOREBACKUP::BUTTONEXTRACT() {
    if (!BOXASK(this, kv::english() ? "Sure?" : "Yakin?",
                kv::english() ? "Restore current backup file ?" : "Restore file backup tersebut ?"))
        return;
    // A failed restore leaves the dialog open with both fields filled, so the user can correct
    // them and try again.
    if (EXTRACTDATA(this, typed_path(rt::alltrim(FILEBACKUP->TEXTVALUE())), typed_path(rt::alltrim(LOKASI->TEXTVALUE()))))
        ENDDIALOG(1);
}

void WINRESTOREBACKUP::BUTTONHELP() {
    if (::HELPDISPLAY* help = HELPDISPLAY()) help->SHOW("99105");
}
