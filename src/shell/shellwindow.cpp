/*
 * Builds and paints the main window, swaps its menu, runs menu commands and steers login, log-off
 * and exit. Control starts in INIT, which creates the Qt window, then SHOW, which runs the opening
 * sequence and the first login before commands are let through. A menu item, a tool button or an
 * accelerator ends in COMMANDFROMEVENT, whose flag drops a second command while one runs, and from
 * there in RUNCOMMAND, which looks the name up. The base class keeps this order and the derived
 * shell fills its virtual steps from optional hooks. Login state comes from the current record of
 * the security table and feeds both the user box and the menu rights.
 */
#include "shell/shellwindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPainter>
#include <QShortcut>
#include <QStyle>
#include <QStyleOption>
#include <QTime>
#include <QToolBar>
#include <QUrl>

#include "shell/menurights.h"
#include "shell/shellcommands.h"
#include "shell/shellhandlers.h"
#include "db/access/append_lock.h"
#include "db/settings/dbkontro.h"
#include "db/access/fieldaccess.h"
#include "db/schema/initdbtable.h"
#include "db/settings/period.h"
#include "db/settings/rights_check.h"
#include "db/access/workareas.h"
#include "platform/gui/text_bridge.h"
#include "platform/runtime/date.h"
#include "platform/runtime/date_text.h"
#include "util/calendar.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/paths.h"
#include "util/shown_path.h"
#include "util/system.h"
#include "util/workstation.h"

using kvgui::qs;

namespace {

// Not owned. The STARTSHELLWINDOW constructor sets it and the destructor clears it, so callers of
// SHELLWINDOWGET must be ready for null.
STARTSHELLWINDOW* g_shell = nullptr;

// The work area behind the child windows; the shell paints its background.
class ShellClientArea : public QMdiArea {
public:
    explicit ShellClientArea(MAINSHELLWINDOW* shell) : shell_(shell) {}

protected:
    // Paints on the viewport, because QMdiArea is a scroll area. The base paintEvent is not
    // called, so BACKGROUNDDRAW has to cover the whole rectangle itself.
    void paintEvent(QPaintEvent*) override {
        QPainter p(viewport());
        shell_->BACKGROUNDDRAW(p, viewport()->rect());
    }
    // The bands hang on the bottom and right edges, so a new size moves them all. Without the full
    // update, parts of the old picture would stay in the area that was already visible.
    void resizeEvent(QResizeEvent* e) override {
        QMdiArea::resizeEvent(e);
        viewport()->update();
    }

private:
    MAINSHELLWINDOW* shell_;
};

// The status bar as the utility functions write to it.
class ShellStatusInfo : public StatusBarInfo {
public:
    explicit ShellStatusInfo(::STATUSBAR* bar) : bar_(bar) {}
    void SETTEXT(const std::string& text, const std::string& itemName) override { bar_->SETTEXT(text, itemName); }

private:
    ::STATUSBAR* bar_;
};

// A push-button frame with its inner rectangle filled.
void frame_box(QPainter& p, const QRect& r, const QColor& fill) {
    QStyleOptionButton opt;
    opt.rect = r;
    opt.state = QStyle::State_Enabled | QStyle::State_Raised;
    QApplication::style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &opt, &p);
    // Leaves one pixel of the frame at the left and top and two at the right and bottom: for a box
    // from 0 to 99 the fill runs from 1 to 97.
    p.fillRect(QRect(QPoint(r.left() + 1, r.top() + 1), QPoint(r.right() - 2, r.bottom() - 2)), fill);
}

QFont font_of(const char* family, int points, bool bold, bool italic = false) {
    QFont f{QString::fromLatin1(family)};
    f.setPointSize(points);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

}  // namespace

// ---------------------------------------------------------------- MAINSHELLWINDOW

MAINSHELLWINDOW::MAINSHELLWINDOW(WINDOW* owner, std::unique_ptr<STARTMENU> menu)
    : WINDOW(owner), pendingMenu_(std::move(menu)) {}

MAINSHELLWINDOW::~MAINSHELLWINDOW() {
    // CLOSE does this too, but a shell can be destroyed without it. The registered pointer must be
    // withdrawn before statusInfo_ is freed.
    if (statusInfo_) MAININFOSET(nullptr);
}

// The cast holds because INIT attaches a QMainWindow. Before INIT there is no widget, and MENU
// relies on getting null then.
QMainWindow* MAINSHELLWINDOW::mainwindow() const { return static_cast<QMainWindow*>(qwidget()); }

// The order matters: the widget is attached before MENU runs, since MENU would otherwise only park
// the menu again, and the status bar exists before the adapter that writes to it.
void MAINSHELLWINDOW::INIT() {
    LINSTARTUP = true;
    auto* mw = new QMainWindow();
    mw->resize(1024, 720);
    mdi_ = new ShellClientArea(this);
    mw->setCentralWidget(mdi_);
    attach_widget(mw);
    SETICON();
    CAPTION(RET_BUILD());
    // MENU turns this on again below when a pending menu is installed, so the exit question
    // depends on having a menu.
    LQUERYEXIT = false;
    LINCOMMAND = false;
    INITPRE();
    if (pendingMenu_) MENU(std::move(pendingMenu_));

    statusbar_ = std::make_unique<::STATUSBAR>(mw);
    mw->setStatusBar(statusbar_->qstatusbar());
    statusbar_->SHOW();
    // The information area stretches over what the other items leave.
    statusbar_->ADDITEM(STATUSBARITEM{"INFO", 200, 0});
    statusbar_->ADDITEM(STATUSBARITEM{"TANGGAL", 70, 0});
    statusbar_->DISPLAYTIME();
    statusbar_->ADDITEM(STATUSBARITEM{"FREERESOURCES", 170, 0});
    statusbar_->SETTEXT(rt::dtoc(Date::today()), "TANGGAL");
    // Holds a plain pointer to the status bar. It is declared after statusbar_ in the class, so it
    // is destroyed first.
    statusInfo_ = std::make_unique<ShellStatusInfo>(statusbar_.get());
    MAININFOSET(statusInfo_.get());
    BACKGROUNDSHOW();
}

void MAINSHELLWINDOW::SHOW(int showState) {
    WINDOW::SHOW(showState);
    if (!SYSTEMINITIALIZE()) {
        // A failed start closes without the exit question, which installing the menu had switched
        // on.
        LQUERYEXIT = false;
        closeAtOnce();
        return;
    }
    // LINSTARTUP is still true here, so no command can run before the user's rights have been
    // applied to the menu.
    MAININFOUSERLOGIN(true);
    LINSTARTUP = false;
}

void MAINSHELLWINDOW::closeAtOnce() {
    if (qwidget()) qwidget()->close();
}

// Takes ownership. Without a main window yet, the menu waits in pendingMenu_ until INIT; a later
// call before INIT replaces the waiting one.
void MAINSHELLWINDOW::MENU(std::unique_ptr<STARTMENU> menu) {
    if (!menu) return;
    QMainWindow* mw = mainwindow();
    if (!mw) {
        pendingMenu_ = std::move(menu);
        return;
    }
    // The old shortcuts must go first: Qt treats two enabled shortcuts with the same key in one
    // window as ambiguous and would fire neither normally.
    for (QShortcut* s : shortcuts_) delete s;
    shortcuts_.clear();
    if (menu_ && menu_->toolbar()) {
        mw->removeToolBar(menu_->toolbar());
        delete menu_->toolbar();
    }
    mw->setMenuBar(menu->menubar());  // the previous bar goes with it
    if (menu->toolbar()) {
        mw->addToolBar(Qt::TopToolBarArea, menu->toolbar());
        menu->toolbar()->show();
    }
    // The id travels through the same guard as the accelerators, so mouse and keyboard obey the
    // same rules.
    menu->COMMAND = [this](int id) { COMMANDFROMEVENT(id); };
    for (const MENUACCELERATOR& a : MAINMENU_ACCELERATOR()) {
        auto* s = new QShortcut(a.key, mw);
        s->setContext(Qt::WindowShortcut);
        const int id = a.id;
        QObject::connect(s, &QShortcut::activated, [this, id] {
            // An accelerator of a greyed item does nothing, as the menu's own keys;
            // one that has a tool-bar button goes the button's way while the button
            // is on, so a user without the right hears the same refusal.
            if (menu_ && (menu_->ISENABLED(id) || menu_->TOOLBARENABLED(id))) COMMANDFROMEVENT(id);
        });
        shortcuts_.push_back(s);
    }
    // F10 opens the first menu of the bar, as on every desktop.
    {
        auto* s = new QShortcut(QKeySequence(Qt::Key_F10), mw);
        s->setContext(Qt::WindowShortcut);
        QObject::connect(s, &QShortcut::activated, [mw] {
            QMenuBar* bar = mw->menuBar();
            if (!bar || bar->actions().isEmpty()) return;
            bar->setFocus(Qt::ShortcutFocusReason);
            bar->setActiveAction(bar->actions().first());
        });
        shortcuts_.push_back(s);
    }
    // Done last, because the code above still needs the old menu to remove its tool bar. The
    // shortcuts read menu_ when they fire, so they see the new one.
    menu_ = std::move(menu);
    LQUERYEXIT = true;
}

// Answers true for a dropped command too, so the caller treats it as handled. The local Guard
// clears the flag on every way out, including an exception; otherwise all later commands would be
// dropped.
bool MAINSHELLWINDOW::COMMANDFROMEVENT(int id) {
    if (LINSTARTUP || LINCOMMAND || !menu_) return true;
    struct Guard {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    } guard(LINCOMMAND);
    RUNCOMMAND(menu_->NAMEOF(id), menu_->CAPTION(id));
    return true;
}

// Three steps, each able to stop the next except the last: the question, the child windows, then
// the exit work. QUERYCLOSEEX comes last because it may close the tables that a child window
// staying open still needs.
bool MAINSHELLWINDOW::QUERYCLOSE(Event& event) {
    WINDOW::QUERYCLOSE(event);
    const std::string app = APPLICATIONNAMEGET();
    const std::string text =
        kv::english() ? "Are you sure want to exit " + app + "?" : "Anda yakin untuk keluar dari " + app + " ?";
    if (LQUERYEXIT && !BOXASK(this, app, text)) return false;
    // A child window that keeps its unsaved data open keeps the program running.
    if (!CLOSEALLCHILDREN()) return false;
    QUERYCLOSEEX();
    return true;
}

void MAINSHELLWINDOW::CLOSE(Event& event) {
    VONETCANCELCONNECTION();
    background_ = QImage();
    HELPDISPLAY(nullptr);
    CLOSECHECKHANDLE();
    // The utility functions must stop writing to the status bar before the base class closes the
    // window.
    if (statusInfo_) MAININFOSET(nullptr);
    WINDOW::CLOSE(event);
}

// Stops at the first window that refuses; those closed before it stay closed. Refusal is
// recognised by the window still being visible after close(), and hidden windows are skipped.
bool MAINSHELLWINDOW::CLOSEALLCHILDREN() {
    if (mdi_) {
        for (QMdiSubWindow* sub : mdi_->subWindowList()) {
            if (!sub->isVisible()) continue;
            sub->close();
            if (sub->isVisible()) return false;
        }
    }
    // Modeless windows that stand over the shell as windows of their own.
    QWidget* self = qwidget();
    // Picks visible top-level widgets whose parent lies in this window. Unrelated top-level
    // windows of the application are left alone.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == self || !w->isVisible() || !w->parentWidget() || w->parentWidget()->window() != self) continue;
        w->close();
        if (w->isVisible()) return false;
    }
    return true;
}

void MAINSHELLWINDOW::MENU_EXIT() { closeAtOnce(); }

void MAINSHELLWINDOW::MENU_LOGOFF() {
    // The windows of the user who leaves close first (each may keep its unsaved data
    // by refusing, which cancels the log-off) and give up their locks.
    if (!CLOSEALLCHILDREN()) return;
    const std::string alias = ALIASSECURIGET();
    if (!alias.empty() && ISOPENED(alias)) {
        ALIASSELECT users(alias);
        VOUNLOCKDB();
    }
    // A QPointer turns null if that window is destroyed during the login, so the activation below
    // cannot touch a dead widget.
    QPointer<QWidget> foreground = QApplication::activeWindow();
    if (OPENLOGIN()) {
        MAININFOUSERLOGIN(true);
        if (foreground) foreground->activateWindow();
        return;
    }
    // Reached when the login was not completed. The previous user's windows are already closed, so
    // the program ends instead of going back.
    VOQUIT();
}

bool MAINSHELLWINDOW::OPENLOGIN() { return LOGINDIALOG(); }

// Reads the record the security table currently stands on, so the login must have positioned it
// first. With no such table open, the user box keeps its texts, but LOADSECLEVEL still runs.
void MAINSHELLWINDOW::MAININFOUSERLOGIN(bool stampTime) {
    const std::string alias = ALIASSECURIGET();
    if (!alias.empty() && ISOPENED(alias)) {
        ALIASSELECT users(alias);
        useractive_set(static_cast<int32_t>(std::get<double>(VOFIELDGETEX("ID", true, 0.0))));
        FieldValue name = VOFIELDGETEX("USER", true, std::string());
        std::string user = std::holds_alternative<std::string>(name) ? std::get<std::string>(name) : std::string();
        size_t b = user.find_first_not_of(' ');
        size_t e = user.find_last_not_of(' ');
        // Strips the field's padding: "  ADMIN  " gives b = 2 and e = 6, so five characters from
        // position 2. A name of blanks only becomes empty.
        CUSERLOGIN = b == std::string::npos ? std::string() : user.substr(b, e - b + 1);
        if (stampTime)
            CLOGINTIME = RETDATESTRING(Date::today(), 12) + ", " +
                         QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).toStdString();
        REDRAWMAININFO();
    }
    LOADSECLEVEL();
    // After a login the keyboard is the main window's, also where no window manager
    // hands it over when the login closes.
    if (QMainWindow* mw = mainwindow(); mw && mw->isVisible() && !QApplication::activeModalWidget()) {
        mw->raise();
        mw->activateWindow();
    }
}

// Menu language 2 is English and 1 Indonesian; the menu is remade only if its own number differs
// from the session's.
void MAINSHELLWINDOW::LANGUAGECHANGED() {
    // After the login the menu carries the user's rights: it is not made again then.
    if (LINSTARTUP && menu_ && menu_->LANGUAGE() != (kv::english() ? 2 : 1)) MENU(std::make_unique<STARTMENU>());
    REDRAWMAININFO();
}

void MAINSHELLWINDOW::BACKGROUNDSHOW() {
    const QString path = QString::fromStdString(kv::program_folder_native() + "/NOLKBack.dll");
    if (!QFileInfo(path).isFile()) return;
    // The format is named because the file's suffix does not tell it. If reading as JPG fails, the
    // next line lets Qt work the format out; if that fails too, the image stays null and is not
    // drawn.
    QImage img(path, "JPG");
    if (img.isNull()) img = QImage(path);
    background_ = img;
    REDRAWBACKGROUND();
}

void MAINSHELLWINDOW::REDRAWBACKGROUND() {
    // Only schedules a repaint, so several calls in a row can merge into one.
    if (mdi_) mdi_->viewport()->update();
}

MAINSHELLWINDOW::BANNERTEXTS MAINSHELLWINDOW::BANNER() {
    if (kv::english())
        return {"NOLK  -  General Ledger, Payroll and Tax", "Data Location :  ", "User Login", "Active", "Today"};
    return {"NOLK  -  Buku Besar, Gaji dan Pajak", "Lokasi Data :  ", "User Login", "Aktif", "Hari ini"};
}

// R and B lie one past the last pixel, since QRect::right() is left + width - 1. For a 1024 by 600
// area at 0,0 the title band covers y 450 to 499, the strip y 500 to 599 and the user box x 644 to
// 1023.
void MAINSHELLWINDOW::BACKGROUNDDRAW(QPainter& p, const QRect& r) {
    p.fillRect(r, QApplication::palette().color(QPalette::Base));
    if (!background_.isNull()) {
        // The offset goes negative when the image is larger than the area, which crops it about
        // equally on both sides.
        QPoint at(r.left() + (r.width() - background_.width()) / 2, r.top() + (r.height() - background_.height()) / 2);
        p.drawImage(at, background_);
    }
    const int L = r.left(), R = r.right() + 1, B = r.bottom() + 1;
    // Title band.
    QRect title(QPoint(L, B - 150), QPoint(R - 1, B - 101));
    frame_box(p, title, QApplication::palette().color(QPalette::WindowText));
    p.setPen(Qt::white);
    p.setFont(font_of("Arial Narrow", 16, true, true));
    const BANNERTEXTS texts = BANNER();
    p.drawText(title.adjusted(1, 1, -2, -2), Qt::AlignCenter | Qt::TextSingleLine, qs(texts.title));
    // Bottom strip and user box.
    frame_box(p, QRect(QPoint(L, B - 100), QPoint(R - 1, B - 1)), QColor(136, 105, 0));
    const int X0 = R - 380, Y0 = B - 100;
    frame_box(p, QRect(QPoint(X0, Y0), QPoint(R - 1, B - 1)), QColor(127, 127, 127));
    // Data location.
    const std::string folder = DIR_CURRENT_GET();
    if (!folder.empty() && QFileInfo(QString::fromStdString(native_path(folder + "DU2DB"))).isDir()) {
        p.setFont(font_of("Tahoma", 12, false));
        p.setPen(Qt::white);
        std::string line = texts.location + shown_path(folder + "DU2DB");
        p.drawText(QPoint(L + 10, Y0 + 75), qs(line));
    }
    // The user box.
    QFont uf = font_of("Tahoma", 10, true);
    p.setFont(uf);
    p.setPen(Qt::black);
    // drawText with a point takes the baseline; adding the ascent makes each dy below the top of
    // its line.
    const int ascent = QFontMetrics(uf).ascent();
    auto line = [&](int dy, const std::string& label, const std::string& value) {
        p.drawText(QPoint(X0 + 10, Y0 + dy + ascent), qs(label));
        p.drawText(QPoint(X0 + 90, Y0 + dy + ascent), QStringLiteral(":"));
        p.drawText(QPoint(X0 + 110, Y0 + dy + ascent), qs(value));
    };
    // Before the first login both texts are empty and the value stays blank instead of showing an
    // empty pair of brackets.
    line(8, texts.user, CUSERLOGIN.empty() && CLOGINTIME.empty() ? std::string()
                                                                 : CUSERLOGIN + "  ( " + CLOGINTIME + " )");
    line(48, texts.active, CPERIODINFO);
    line(68, texts.today, RETDATESTRING(Date::today(), 31));
}

// ---------------------------------------------------------------- STARTSHELLWINDOW

STARTSHELLWINDOW::STARTSHELLWINDOW(WINDOW* owner, std::unique_ptr<STARTMENU> menu)
    : MAINSHELLWINDOW(owner, std::move(menu)) {
    g_shell = this;
    // The slots are shared by the whole program, so a new shell must not find windows kept under
    // an earlier one.
    shell_slots_reset();
}

STARTSHELLWINDOW::~STARTSHELLWINDOW() {
    // Checked because a newer shell may have taken the place already; its pointer must survive the
    // end of the older one.
    if (g_shell == this) g_shell = nullptr;
}

STARTSHELLWINDOW* SHELLWINDOWGET() { return g_shell; }

// Created at first use, so the hooks can be filled before any shell exists.
SHELLHOOKS& shell_hooks() {
    static SHELLHOOKS hooks;
    return hooks;
}

// The table is asked first, so a name found there goes through its rights and preparation steps
// even if a handler is registered under the same name.
void STARTSHELLWINDOW::RUNCOMMAND(const std::string& name, const std::string& caption) {
    if (const SHELLHANDLER* row = SHELLHANDLERFIND(name)) {
        SHELLHANDLERRUN(*this, *row, caption);
        return;
    }
    if (const SHELLCOMMAND* handler = SHELLCOMMANDGET(name)) {
        (*handler)(*this);
        return;
    }
    BOXINFO(this, kv::english() ? "Not available yet" : "Belum tersedia", shell_command_missing_text(caption, name));
}

void STARTSHELLWINDOW::SETICON() { ICONSM("APP_ICON"); }

void STARTSHELLWINDOW::INITPRE() {
    if (shell_hooks().INITPRE) shell_hooks().INITPRE(*this);
}

bool STARTSHELLWINDOW::SYSTEMINITIALIZE() {
    if (shell_hooks().SYSTEMINITIALIZE) return shell_hooks().SYSTEMINITIALIZE(*this);
    // Without the opening sequence: the help display it would set up, and nothing else.
    HELPDISPLAY(HTMLHELP());
    return true;
}

// A missing hook counts as a completed login, so start and log-off both go on.
bool STARTSHELLWINDOW::LOGINDIALOG() { return shell_hooks().LOGIN ? shell_hooks().LOGIN(*this) : true; }

void STARTSHELLWINDOW::LOADSECLEVEL() {
    const std::string alias = ALIASSECURIGET();
    if (!alias.empty() && ISOPENED(alias)) {
        ALIASSELECT users(alias);
        FieldValue securi = VOFIELDGETEX("SECURI", true, std::string());
        FieldValue perkir = VOFIELDGETEX("PERKIR", true, std::string());
        const std::string s = std::holds_alternative<std::string>(securi) ? std::get<std::string>(securi) : "";
        const std::string a = std::holds_alternative<std::string>(perkir) ? std::get<std::string>(perkir) : "";
        if (PASSSCRAMBLERISSET()) {
            // Positions 5 to 14 held the password; the rights follow from position 15.
            const std::string plain = DBPASSDECRYPT(s);
            // Offset 14 is position 15: a text of 20 characters yields its last six, and one of 14
            // or fewer yields no rights at all.
            USERRIGHTSSET(plain.size() > 14 ? plain.substr(14) : std::string());
            ALLOWEDACCOUNTSSET(SECURITYPERKIR(a));
        }
    }
    ISLVCOLUMNCONFIGURATIONSET(true);
    ISLVEXPORT2DBFSET(true);
    // Rights and account limits are already stored at this point; only the menu's part is skipped.
    if (!MENU()) return;
    const std::string rights = USERRIGHTSGET();
    MENURIGHTSAPPLY(*MENU(), rights, QFileInfo(QString::fromStdString(HELPINDEXPATH())).isFile());
    const DBKONTRO* k = dbkontro_current();
    // The control record may be null. The k && test keeps ISDATALASTYEAR from being called without
    // one.
    LOADSECLEVELEX(*MENU(), rights, k, k && ISDATALASTYEAR());
    LOADSECLEVELEX2(*MENU(), rights, k);
}

// The hook replaces the default. When it is set, closing the work areas is left to it.
void STARTSHELLWINDOW::QUERYCLOSEEX() {
    if (shell_hooks().QUERYCLOSEEX) shell_hooks().QUERYCLOSEEX(*this);
    else WorkAreas::global().closeAll();
}

void STARTSHELLWINDOW::CLOSE(Event& event) {
    if (shell_hooks().PRINTENGINECLOSE) shell_hooks().PRINTENGINECLOSE();
    MAINSHELLWINDOW::CLOSE(event);
}

// Calls RUNCOMMAND directly, because LINCOMMAND is already set when this runs from the menu and
// COMMANDFROMEVENT would drop the choice. An id that matches no entry runs nothing.
void STARTSHELLWINDOW::JURNAL_LAPORAN() {
    if (!USERHASRIGHT(this, 23, true)) return;
    const int id = STARTMENULAPORANTRACK(qwidget());
    for (const MENUENTRY& e : STARTMENULAPORANLAYOUT()) {
        if (!e.separator() && e.id == id) {
            RUNCOMMAND(e.name, kv::english() ? e.english : e.indonesian);
            return;
        }
    }
}

void STARTSHELLWINDOW::HELP_BANTUAN() {
    if (::HELPDISPLAY* help = HELPDISPLAY()) help->SHOW("888");
}

// The handlers capture nothing and get the shell at call time, so they do not depend on one
// particular shell object. The names must equal those the menu's NAMEOF gives.
void shell_commands_register() {
    SHELLCOMMANDREGISTER("MENU_EXIT", [](STARTSHELLWINDOW& s) { s.MENU_EXIT(); });
    SHELLCOMMANDREGISTER("MENU_LOGOFF", [](STARTSHELLWINDOW& s) { s.MENU_LOGOFF(); });
    SHELLCOMMANDREGISTER("JURNAL_LAPORAN", [](STARTSHELLWINDOW& s) { s.JURNAL_LAPORAN(); });
    SHELLCOMMANDREGISTER("HELP_BANTUAN", [](STARTSHELLWINDOW& s) { s.HELP_BANTUAN(); });
    shell_handlers_register();
}
