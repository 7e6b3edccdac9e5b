/*
 * Runs a schema check of a folder's list tables behind a small log window. CHECKDB takes a lock
 * file in that folder and hands over to the engine, which calls back through the INITDBLOG
 * methods: OPEN shows the window, the INFO methods add tree lines and captions, FINISH frees the
 * close button. One flag, lmayclose_, decides whether the window may go: POSTINIT clears it,
 * FINISH and the end of CHECKDB set it. Definitions and folder must be given before CHECKDB.
 */
#include "app/windbinit.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cstdio>

#include "gui/list/listview.h"
#include "platform/gui/treeview.h"
#include "platform/runtime/fatal.h"
#include "platform/sys/sharelock.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/paths.h"

namespace {

int g_windbinit_lock_wait_ms = 120000;

// Pads to two digits for the tree item names: 7 gives "07".
std::string two_digits(int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n % 100);
    return buf;
}

}  // namespace

void WINDBINIT::set_lock_wait_ms(int ms) { g_windbinit_lock_wait_ms = ms; }

// The engine gets this window twice, as the owner and as the log it reports to.
WINDBINIT::WINDBINIT(WINDOW* owner)
    : _DIALOGWINDOW(owner, "WinDBInit", false), engine_(this, this, INITDBPOLICY::FOLDERLIST) {}

void WINDBINIT::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(dlu(0, 0, 273, 268).size());
    MODIFIEDTEXT = new FIXEDTEXT(this, 100, dlu(2, 2, 270, 17), "M O D I F I E D");
    TVMODIFIED = new TREEVIEW(this, 104, dlu(2, 20, 270, 190));
    ODCINFO1 = new FIXEDTEXT(this, 101, dlu(2, 211, 270, 15), "...");
    ODCINFO2 = new FIXEDTEXT(this, 102, dlu(2, 227, 270, 14), "...");
    PROGRESSBAR1 = new PROGRESSBAR(this, 103, dlu(2, 242, 270, 8));
    BUTTONTUTUP = new PUSHBUTTON(this, 105, dlu(2, 251, 270, 17), "&Tutup");
    BUTTONTUTUP->NAMESYM("BUTTONTUTUP");
    ADDMETHOD("BUTTONTUTUP", [this] {
        if (lmayclose_) ENDDIALOG(0);
    });
    CAPTION("Initialize DB");
    ICONSM("ICON_SETUP");
}

void WINDBINIT::POSTINIT() {
    ADD3IMAGES(*TVMODIFIED);
    PROGRESSBAR1->RANGE(0, 100);
    BUTTONTUTUP->DISABLE();
    lmayclose_ = false;
    _DIALOGWINDOW::POSTINIT();
}

// EVENTS lets clicks through in the middle of a run, so a close request has to be dropped here
// until the flag allows it.
void WINDBINIT::CLOSE(Event& event) {
    if (!lmayclose_) return;
    _DIALOGWINDOW::CLOSE(event);
}

bool WINDBINIT::ADDINITDBTABLE(std::shared_ptr<INITDBTABLE> definition) {
    return engine_.ADDINITDBTABLE(std::move(definition));
}

void WINDBINIT::CHECKDB() {
    // One copy at a time checks the list tables of a folder.
    std::string folder = engine_.DIRDB();
    if (!folder.empty() && folder.back() != '\\') folder += "\\";
    const std::string lockPath = native_path(folder + "MTemp.lck");
    {
        // The lock needs an existing file, so it is made when absent; Append leaves the content of
        // a file another copy has just made.
        QFile f(QString::fromStdString(lockPath));
        if (!f.exists()) (void)f.open(QIODevice::WriteOnly | QIODevice::Append);
    }
    ShareLock lock;
    int waited = 0;
    while (!lock.acquire(lockPath, ShareLock::Mode::Exclusive)) {
        // Tries every 50 ms; the default 120000 ms allows 2400 pauses before the message and the
        // FatalError.
        if (waited >= g_windbinit_lock_wait_ms) {
            const std::string msg = kv::english()
                                        ? "The folder list is being checked by another copy of the program !\r\n" + folder
                                        : "Daftar folder sedang diperiksa oleh program yang lain !\r\n" + folder;
            BOXERROR(nullptr, msg);
            throw FatalError(msg);
        }
        QThread::msleep(50);
        waited += 50;
    }
    engine_.CHECKDB();
    lmayclose_ = true;
    // With nothing pending OPEN was never called and nobody can press the button, so the window is
    // ended here.
    if (!opened_) ENDDIALOG(0);
}

void WINDBINIT::OPEN(const std::string& folderCaption) {
    opened_ = true;
    SHOW();
    ODCINFO1->CAPTION("Checking Database...");
    root_ = TVMODIFIED->ADDITEM(nullptr, "ROOTTEXT", folderCaption);
    ODCINFO1->CAPTION("Preparing...");
    INFO1("Current Data...");
    QCoreApplication::processEvents();
}

void WINDBINIT::INFO1(const std::string& text) {
    ++parents_;
    parent_ = TVMODIFIED->ADDITEM(root_, "Data" + two_digits(parents_), text);
    parent_->IMAGEINDEX = parents_;
    TVMODIFIED->SETITEMATTRIBUTES(parent_);
    if (root_) TVMODIFIED->EXPAND(root_, true);
    ODCINFO1->CAPTION("Modify " + text);
}

void WINDBINIT::INFOTEXT(const std::string& text) { ODCINFO2->CAPTION(text); }

void WINDBINIT::INFO2(const std::string& text) {
    // The count runs on through the whole log and does not restart under a new parent, so item
    // names go on from Sub01, Sub02.
    ++children_;
    TREEVIEWITEM* item = TVMODIFIED->ADDITEM(parent_ ? parent_ : root_, "Sub" + two_digits(children_), text);
    item->IMAGEINDEX = children_;
    TVMODIFIED->SETITEMATTRIBUTES(item);
    if (parent_) TVMODIFIED->EXPAND(parent_, true);
    ODCINFO2->CAPTION(text);
}

void WINDBINIT::PROGRESS(int percent) { PROGRESSBAR1->POSITION(percent); }

void WINDBINIT::BUSY(bool on) { POINTER(on ? ::POINTER::BUSY : ::POINTER::ARROW); }

void WINDBINIT::FINISH() {
    lmayclose_ = true;
    BUTTONTUTUP->ENABLE();
}

void WINDBINIT::EVENTS() { QCoreApplication::processEvents(); }
