#include "app/initdb_dialogs.h"

#include <QCoreApplication>

#include "util/folders.h"
#include "util/paths.h"
#include "util/shown_path.h"
#include "util/globals.h"

namespace {

void processEvents() { QCoreApplication::processEvents(); }

}  // namespace

// ---------------------------------------------------------------- WININITDBNEW

WININITDBNEW::WININITDBNEW(WINDOW* owner) : _DIALOGWINDOW(owner, "WinInitDBNew", false) {}

void WININITDBNEW::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 354, 241).size());
    ODCMODIFIEDTEXT = new FIXEDTEXT(this, 100, dlu(2, 2, 350, 17), "P E R U B A H A N   D A T A B A S E");
    ODCINFO1 = new FIXEDTEXT(this, 101, dlu(2, 20, 350, 15), "...");
    ODCLISTVIEW1 = new LISTVIEW(this, 105, dlu(2, 36, 350, 162));
    ODCINFO2 = new FIXEDTEXT(this, 102, dlu(2, 199, 350, 15), "...");
    ODCPROGRESSBAR1 = new PROGRESSBAR(this, 103, dlu(2, 215, 350, 8));
    OCCBUTTONTUTUP = new PUSHBUTTON(this, 104, dlu(2, 224, 350, 17), "&Tutup");
    OCCBUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    ADDMETHOD("BUTTONTUTUP", [this] {
        if (LFINISH) ENDDIALOG(0);
    });
    CAPTION("Initialize DB");
    ICONSM("ICON_SETUP");
}

void WININITDBNEW::POSTINIT() {
    ODCLISTVIEW1->FULLROWSELECT(true);
    ODCLISTVIEW1->ADDCOLUMN(LISTVIEWCOLUMN{"KETERANGAN", LANGUAGEGET() == 2 ? "Description" : "Keterangan", 60, 1});
    ODCPROGRESSBAR1->RANGE(0, 100);
    OCCBUTTONTUTUP->DISABLE();
    LFINISH = false;
    _DIALOGWINDOW::POSTINIT();
}

void WININITDBNEW::CLOSE(Event& event) {
    if (!LFINISH) return;
    _DIALOGWINDOW::CLOSE(event);
}

void WININITDBNEW::OPEN(const std::string& folderCaption) {
    ODCINFO1->CAPTION(folderCaption);
    opened_ = true;
    SHOW();
}

void WININITDBNEW::INFOTEXT(const std::string& text) { ODCINFO2->CAPTION(text); }

void WININITDBNEW::INFO2(const std::string& text) {
    LISTVIEWITEM row;
    row.SETVALUE("KETERANGAN", text);
    const int n = ODCLISTVIEW1->ADDITEM(row);
    ODCLISTVIEW1->ENSUREVISIBLE(n);
    ODCINFO2->CAPTION(text);
}

void WININITDBNEW::PROGRESS(int percent) { ODCPROGRESSBAR1->POSITION(percent); }

void WININITDBNEW::BUSY(bool on) { POINTER(on ? ::POINTER::BUSY : ::POINTER::ARROW); }

void WININITDBNEW::FINISH() {
    LFINISH = true;
    OCCBUTTONTUTUP->ENABLE();
}

void WININITDBNEW::EVENTS() { processEvents(); }

// ---------------------------------------------------------------- WINDBNEW

WINDBNEW::WINDBNEW(WINDOW* owner) : _DIALOGWINDOW(owner, "WinDBNew", true), run_(nullptr, this) {}

void WINDBNEW::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 314, 245).size());
    NEWTEXT = new FIXEDTEXT(this, 100, dlu(2, 2, 310, 17), "N E W   D A T A B A S E");
    LOKASI = new FIXEDTEXT(this, 101, dlu(2, 20, 310, 17), "Location : ...");
    LVTABLE = new LISTVIEW(this, 103, dlu(2, 38, 310, 180));
    PROGRESSBAR1 = new PROGRESSBAR(this, 102, dlu(2, 219, 310, 8));
    BUTTONTUTUP = new PUSHBUTTON(this, 104, dlu(2, 228, 310, 17), "&Tutup");
    BUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    ADDMETHOD("BUTTONTUTUP", [this] {
        if (QUERYCLOSE()) ENDDIALOG(0);
    });
    CAPTION("New DB");
}

void WINDBNEW::POSTINIT() {
    STATUSBARSHOW(true);
    LVTABLE->FULLROWSELECT(true);
    LVTABLE->ADDCOLUMN(LISTVIEWCOLUMN{"TABLE", "File Name", 50, 1});
    PROGRESSBAR1->RANGE(0, 100);
    BUTTONTUTUP->DISABLE();
    DIRDB(RET_DIR_DB());
    _DIALOGWINDOW::POSTINIT();
}

void WINDBNEW::CLOSE(Event& event) {
    if (!QUERYCLOSE()) return;
    _DIALOGWINDOW::CLOSE(event);
}

void WINDBNEW::DIRDB(const std::string& folder) {
    run_.DIRDB(folder);
    LOKASI->CAPTION(shown_path(run_.DIRDB()));
}

void WINDBNEW::NEWFILE(const std::string& fileName) {
    LISTVIEWITEM row;
    row.SETVALUE("TABLE", shown_path(run_.DIRDB() + fileName));
    const int n = LVTABLE->ADDITEM(row);
    LVTABLE->ENSUREVISIBLE(n);
    STATUSBARINFOTEXT("New File: " + fileName);
}

Hook WINDBNEW::DOAFTERACTIVE() {
    RUN();
    return Hook::Ran;
}

bool WINDBNEW::RUN() {
    if (ran_) return true;
    ran_ = true;
    return run_.RUN();
}

void WINDBNEW::INFO2(const std::string& path) {
    // The run names the created file with its folder in the system's own form; the list
    // shows where it lies on this computer.
    LISTVIEWITEM row;
    row.SETVALUE("TABLE", shown_path(path));
    const int n = LVTABLE->ADDITEM(row);
    LVTABLE->ENSUREVISIBLE(n);
}

void WINDBNEW::INFOTEXT(const std::string& text) { STATUSBARINFOTEXT(text); }

void WINDBNEW::PROGRESS(int percent) { PROGRESSBAR1->POSITION(percent); }

void WINDBNEW::BUSY(bool on) { POINTER(on ? ::POINTER::BUSY : ::POINTER::ARROW); }

void WINDBNEW::FINISH() { BUTTONTUTUP->ENABLE(); }

void WINDBNEW::EVENTS() { processEvents(); }
