#pragma once

// The main window: an MDI frame with the main menu, the tool bar, a status bar and a
// painted background (title band, data location, the logged-in user's box) behind
// the child windows.
//
// MAINSHELLWINDOW owns what does not depend on the books: construction, the start-up
// order, the guard around commands, painting, the login at start, log-off and the
// exit question. STARTSHELLWINDOW, the program's one shell, supplies the rest through
// the hooks (opening the data set, the login dialog, the menu rights, the exit work)
// and runs the menu's commands by name (shell/shellcommands.h).

#include <functional>
#include <memory>
#include <string>

#include <QImage>

#include "shell/startmenu.h"
#include "platform/gui/statusbar.h"
#include "platform/gui/window.h"

class QMainWindow;
class QMdiArea;
class QPainter;
class QShortcut;

class MAINSHELLWINDOW : public WINDOW {
    KV_WINDOW_CLASS(MAINSHELLWINDOW)
public:
    // The owner (none: the application) and the main menu (may be none).
    MAINSHELLWINDOW(WINDOW* owner, std::unique_ptr<STARTMENU> menu);
    ~MAINSHELLWINDOW() override;

    // ---- fields
    bool LQUERYEXIT = false;   // ask before closing
    bool LINSTARTUP = true;    // commands are dropped until the start and first login end
    bool LINCOMMAND = false;   // a command runs; another one is dropped
    std::string CUSERLOGIN;
    std::string CLOGINTIME;
    std::string CPERIODINFO;

    // ---- construction and start
    void INIT() override;
    // Shows the window, runs the start-up sequence and the first login.
    void SHOW(int showState = sw::SHOWNORMAL) override;

    // ---- menu
    STARTMENU* MENU() const { return menu_.get(); }
    // Installs a menu (its bar, tool bar and accelerators); none is ignored.
    void MENU(std::unique_ptr<STARTMENU> menu);
    // The guard in front of a command: dropped during the start and while another
    // command runs. TRUE when the command counts as handled.
    bool COMMANDFROMEVENT(int id);
    // Runs a command by name (after the guard).
    virtual void RUNCOMMAND(const std::string& name, const std::string& caption) = 0;

    // ---- closing
    bool QUERYCLOSE(Event& event) override;
    void CLOSE(Event& event) override;
    // Closes every child window (each may ask about unsaved data); FALSE when one
    // stayed open.
    bool CLOSEALLCHILDREN();
    void MENU_EXIT();
    void MENU_LOGOFF();

    // ---- login and the user box
    bool WINLOGIN() { return OPENLOGIN(); }
    bool OPENLOGIN();
    void MAININFOUSERLOGIN(bool stampTime = true);

    // ---- language
    // The session's language was chosen (the start dialog): the background's texts
    // follow it at once, and before the first login the main menu is made again in it.
    void LANGUAGECHANGED();

    // ---- background
    void BACKGROUNDSHOW();
    void REDRAWBACKGROUND();
    void REDRAWMAININFO() { REDRAWBACKGROUND(); }
    // Paints the work area's background into `rect` (the work area's paint event).
    void BACKGROUNDDRAW(QPainter& painter, const QRect& rect);
    // The background's texts in the current language: the title band, the data
    // location's label and the labels of the user box.
    struct BANNERTEXTS {
        std::string title, location, user, active, today;
    };
    static BANNERTEXTS BANNER();

    // ---- widgets
    QMdiArea* mdi_area() const override { return mdi_; }
    QMainWindow* mainwindow() const;
    ::STATUSBAR* STATUSBAR() const { return statusbar_.get(); }

    // ---- hooks (the program's shell supplies them)
    virtual void SETICON() {}
    virtual void INITPRE() {}
    virtual bool SYSTEMINITIALIZE() { return true; }
    virtual bool LOGINDIALOG() { return true; }
    virtual void LOADSECLEVEL() {}
    virtual void QUERYCLOSEEX() {}

protected:
    void closeAtOnce();

private:
    std::unique_ptr<STARTMENU> pendingMenu_;
    std::unique_ptr<STARTMENU> menu_;
    QMdiArea* mdi_ = nullptr;
    std::unique_ptr<::STATUSBAR> statusbar_;
    std::unique_ptr<class StatusBarInfo> statusInfo_;
    std::vector<QShortcut*> shortcuts_;
    QImage background_;
};

// The program's shell.
class STARTSHELLWINDOW : public MAINSHELLWINDOW {
    KV_WINDOW_CLASS(STARTSHELLWINDOW)
public:
    STARTSHELLWINDOW(WINDOW* owner, std::unique_ptr<STARTMENU> menu);
    ~STARTSHELLWINDOW() override;

    void RUNCOMMAND(const std::string& name, const std::string& caption) override;
    void SETICON() override;
    void INITPRE() override;
    bool SYSTEMINITIALIZE() override;
    bool LOGINDIALOG() override;
    void LOADSECLEVEL() override;
    void QUERYCLOSEEX() override;
    void CLOSE(Event& event) override;

    // The report command: right 23, then the report pop-up; its choice runs as the
    // matching report command.
    void JURNAL_LAPORAN();
    // Opens the help index page with the desktop's viewer.
    void HELP_BANTUAN();
};

// The program's one shell while it exists (none before it is created and after it
// is gone).
STARTSHELLWINDOW* SHELLWINDOWGET();

// What the shell asks of the parts built elsewhere: opening the data set, the login
// dialog, the exit work and the run-time settings. Each is optional; without one the
// shell goes on as if it had succeeded (no data set is opened, no login is asked,
// the exit closes the tables only).
struct SHELLHOOKS {
    std::function<void(STARTSHELLWINDOW&)> INITPRE;
    std::function<bool(STARTSHELLWINDOW&)> SYSTEMINITIALIZE;
    std::function<bool(STARTSHELLWINDOW&)> LOGIN;
    std::function<void(STARTSHELLWINDOW&)> QUERYCLOSEEX;
    // Closing the report print engine at the end.
    std::function<void()> PRINTENGINECLOSE;
};
SHELLHOOKS& shell_hooks();

// Registers the shell's own commands (log off, exit, the report pop-up, help).
void shell_commands_register();
