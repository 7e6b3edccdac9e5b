// The shell: start-up order, status bar, the command guard and dispatch by name,
// log-off, the exit question, the global keys and a screenshot.

#include "kv_test_paths.h"
#include <gtest/gtest.h>

#include <QDir>
#include <QMainWindow>
#include <QMdiArea>
#include <QIcon>
#include <QImage>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStatusBar>

#include <iostream>

#include "shell/menurights.h"
#include "shell/utilwindows.h"
#include "platform/gui/dialogwindow.h"
#include "platform/runtime/date.h"
#include "platform/runtime/date_text.h"
#include "shell_fixture.h"
#include "util/msgbox.h"

#include "gui/window/datawindow.h"
#include "platform/gui/picture.h"

namespace {

// A child window in the shell's work area that may refuse to close.
class TESTCHILD : public DATAWINDOW {
    KV_WINDOW_CLASS(TESTCHILD)
public:
    explicit TESTCHILD(WINDOW* owner) : DATAWINDOW(owner) {}
    bool QUERYCLOSE(Event&) override { return allow; }
    bool allow = true;
};

// A data window of the program's own base.
class TESTDATAWINDOW : public _DATAWINDOW {
    KV_WINDOW_CLASS(TESTDATAWINDOW)
public:
    explicit TESTDATAWINDOW(WINDOW* owner) : _DATAWINDOW(owner, "TestDataWindow") {}
};

int visible_children(const STARTSHELLWINDOW& s) {
    int n = 0;
    for (QMdiSubWindow* w : s.mdi_area()->subWindowList())
        if (w->isVisible()) ++n;
    return n;
}

}  // namespace

TEST_F(ShellTest, StatusBarHasInfoDateAndRunningClock) {
    STARTSHELLWINDOW& s = open_shell();
    ::STATUSBAR* bar = s.STATUSBAR();
    ASSERT_NE(bar, nullptr);
    std::vector<std::string> names;
    for (const STATUSBARITEM& i : bar->items()) names.push_back(i.name);
    EXPECT_EQ(names, (std::vector<std::string>{"INFO", "TANGGAL", "TIME", "FREERESOURCES"}));
    EXPECT_EQ(bar->GETTEXT("TANGGAL"), rt::dtoc(Date::today()));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"))
                    .match(QString::fromStdString(bar->GETTEXT("TIME")))
                    .hasMatch());
    EXPECT_EQ(bar->GETTEXT("FREERESOURCES"), "");
    MAININFOSHOW("Halo");
    EXPECT_EQ(bar->GETTEXT("INFO"), "Halo");
    EXPECT_EQ(s.CAPTION().rfind("NOLK, Release : ", 0), 0u) << s.CAPTION();
}

// A window of the work area carries the program's icon it names, not the toolkit's.
TEST_F(ShellTest, WorkAreaWindowsCarryTheirOwnIcon) {
    STARTSHELLWINDOW& s = open_shell();
    auto child = make_window<TESTDATAWINDOW>(&s);
    child->SHOW();
    ASSERT_EQ(s.mdi_area()->subWindowList().size(), 1);
    const QImage want = resource_picture(RESOURCEID{"ICON_BAGRED", {}}).toImage();
    ASSERT_FALSE(want.isNull());
    const QIcon got = s.mdi_area()->subWindowList().front()->windowIcon();
    EXPECT_EQ(got.pixmap(want.size()).toImage().convertToFormat(want.format()), want);
}

TEST_F(ShellTest, CommandWithoutHandlerSaysSoNamingItInBothLanguages) {
    STARTSHELLWINDOW& s = open_shell();
    for (int language : {1, 2}) {
        // Captions are those of the language the menu was built in.
        LANGUAGESET(language);
        s.MENU(std::make_unique<STARTMENU>());
        rec.clear();
        s.COMMANDFROMEVENT(30322);
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_EQ(rec.boxes[0].caption, language == 2 ? "Not available yet" : "Belum tersedia");
        EXPECT_NE(rec.boxes[0].text.find("PAJAK_THR"), std::string::npos) << rec.boxes[0].text;
        EXPECT_NE(rec.boxes[0].text.find(language == 2 ? "\"Employee New Year Allowance\"" : "\"THR Karyawan\""),
                  std::string::npos)
            << rec.boxes[0].text;
    }
}

TEST_F(ShellTest, RegisteredCommandRunsByNameAndIsGuarded) {
    int runs = 0, inner = 0;
    // The table tests the commands' rights (25 and 26, the form also user level 0,
    // positions 29 and 30) before their handlers.
    USERRIGHTSSET(std::string(28, '1') + "001");
    SHELLCOMMANDREGISTER("PAJAK_THR", [&](STARTSHELLWINDOW& sh) {
        ++runs;
        // A second command while this one runs (as from a modal dialog's loop) is dropped.
        SHELLCOMMANDREGISTER("PAJAK_BPJS", [&](STARTSHELLWINDOW&) { ++inner; });
        EXPECT_TRUE(sh.COMMANDFROMEVENT(30327));
    });
    // Before the start has finished commands are dropped.
    shell = make_window<STARTSHELLWINDOW>(nullptr, std::make_unique<STARTMENU>());
    EXPECT_TRUE(shell->LINSTARTUP);
    EXPECT_TRUE(shell->COMMANDFROMEVENT(30322));
    EXPECT_EQ(runs, 0);
    shell->SHOW();
    EXPECT_FALSE(shell->LINSTARTUP);
    shell->COMMANDFROMEVENT(30322);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(inner, 0);
    EXPECT_FALSE(shell->LINCOMMAND);
    shell->COMMANDFROMEVENT(30327);
    EXPECT_EQ(inner, 1);
    EXPECT_TRUE(rec.boxes.empty());
}

TEST_F(ShellTest, AcceleratorRunsItsCommandOnlyWhileItsItemIsEnabled) {
    int runs = 0;
    SHELLCOMMANDREGISTER("JURNAL_JURNAL", [&](STARTSHELLWINDOW&) { ++runs; });
    STARTSHELLWINDOW& s = open_shell();
    USERRIGHTSSET(all_rights());
    activate(s.qwidget());
    s.MENU()->ENDISABLEITEM(30304, true);
    QTest::keyClick(s.qwidget(), Qt::Key_F7);
    EXPECT_EQ(runs, 1);
    s.MENU()->ENDISABLEITEM(30304, false);
    QTest::keyClick(s.qwidget(), Qt::Key_F7);
    EXPECT_EQ(runs, 1);
}

TEST_F(ShellTest, AcceleratorOfAGreyedItemRefusesAsItsToolBarButtonDoes) {
    // F4 (chart of accounts, right 10) for a user without that right: the item is
    // greyed but the tool bar's button is on and refuses; the key does the same.
    int runs = 0;
    SHELLCOMMANDREGISTER("SISTEMSETUP_KODEPERKIRAAN", [&](STARTSHELLWINDOW&) { ++runs; });
    for (int language : {1, 2}) {
        LANGUAGESET(language);
        rec.boxes.clear();
        STARTSHELLWINDOW& s = open_shell();
        std::string rights = all_rights();
        rights[9] = '0';
        USERRIGHTSSET(rights);
        activate(s.qwidget());
        s.MENU()->ENDISABLEITEM(30274, false);
        s.MENU()->TOOLBARENABLEALL();
        QTest::keyClick(s.qwidget(), Qt::Key_F4);
        settle();
        EXPECT_EQ(runs, 0);
        ASSERT_EQ(rec.boxes.size(), 1u) << language;
        EXPECT_EQ(rec.boxes[0].text, language == 1 ? "Anda tidak punya hak untuk akses item ini !"
                                                   : "You are not authorized to access this item !");
        // With the button off too (before a login) the key does nothing.
        s.MENU()->TOOLBARDISABLEALL();
        QTest::keyClick(s.qwidget(), Qt::Key_F4);
        settle();
        EXPECT_EQ(rec.boxes.size(), 1u);
        shell.reset();
    }
}

TEST_F(ShellTest, ReportCommandShowsThePopUpAndRunsTheChosenReport) {
    std::string ran;
    SHELLCOMMANDREGISTER("JURNAL_LAPORAN3BULAN", [&](STARTSHELLWINDOW&) { ran = "3"; });
    STARTSHELLWINDOW& s = open_shell();
    USERRIGHTSSET(all_rights());
    const int choice = 20443;
    startmenulaporan_answer_for_tests(&choice);
    s.COMMANDFROMEVENT(30312);
    EXPECT_EQ(ran, "3");
    // Without right 23 the pop-up is not shown.
    USERRIGHTSSET(std::string(31, '0'));
    ran.clear();
    startmenulaporan_answer_for_tests(&choice);
    s.COMMANDFROMEVENT(30312);
    EXPECT_EQ(ran, "");
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].kind, kv::BoxKind::Error);
    startmenulaporan_answer_for_tests(nullptr);
}

TEST_F(ShellTest, FailedStartClosesTheShellWithoutTheExitQuestion) {
    bool loginAsked = false;
    shell_hooks().SYSTEMINITIALIZE = [](STARTSHELLWINDOW&) { return false; };
    shell_hooks().LOGIN = [&](STARTSHELLWINDOW&) { return loginAsked = true; };
    STARTSHELLWINDOW& s = open_shell();
    EXPECT_FALSE(s.qwidget()->isVisible());
    EXPECT_TRUE(rec.boxes.empty());
    EXPECT_TRUE(s.LINSTARTUP);
    EXPECT_FALSE(loginAsked);
}

TEST_F(ShellTest, ExitQuestionNoKeepsEverythingYesClosesChildrenFirst) {
    std::vector<std::string> order;
    shell_hooks().QUERYCLOSEEX = [&](STARTSHELLWINDOW& sh) {
        order.push_back("exit work, children " + std::to_string(visible_children(sh)));
    };
    LANGUAGESET(2);
    STARTSHELLWINDOW& s = open_shell();
    auto child = make_window<TESTCHILD>(&s);
    child->SHOW();
    settle();
    ASSERT_EQ(visible_children(s), 1);

    rec.answer(mb::IDNO);
    s.MENU_EXIT();
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, "Are you sure want to exit NOLK?");
    EXPECT_EQ(rec.boxes[0].caption, "NOLK");
    EXPECT_TRUE(s.qwidget()->isVisible());
    EXPECT_EQ(visible_children(s), 1);
    EXPECT_TRUE(order.empty());

    // A child that keeps its unsaved data keeps the program running.
    child->allow = false;
    rec.answer(mb::IDYES);
    s.MENU_EXIT();
    EXPECT_TRUE(s.qwidget()->isVisible());
    EXPECT_TRUE(order.empty());

    child->allow = true;
    rec.answer(mb::IDYES);
    s.MENU_EXIT();
    EXPECT_FALSE(s.qwidget()->isVisible());
    EXPECT_EQ(order, (std::vector<std::string>{"exit work, children 0"}));
}

TEST_F(ShellTest, LogOffClosesChildWindowsBeforeTheLogin) {
    int logins = 0;
    int childrenAtLogin = -1;
    shell_hooks().LOGIN = [&](STARTSHELLWINDOW& sh) {
        ++logins;
        childrenAtLogin = visible_children(sh);
        return true;
    };
    STARTSHELLWINDOW& s = open_shell();
    ASSERT_EQ(logins, 0);  // the first login belongs to the opening of the data set
    auto child = make_window<TESTCHILD>(&s);
    child->SHOW();
    settle();

    // A child that refuses to close cancels the log-off: no login is shown.
    child->allow = false;
    s.COMMANDFROMEVENT(30270);
    EXPECT_EQ(logins, 0);
    EXPECT_EQ(visible_children(s), 1);

    child->allow = true;
    s.COMMANDFROMEVENT(30270);
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(childrenAtLogin, 0);
    EXPECT_TRUE(s.qwidget()->isVisible());
}

TEST_F(ShellTest, LogOffWithCancelledLoginEndsTheProgram) {
    int logins = 0;
    shell_hooks().LOGIN = [&](STARTSHELLWINDOW&) { return ++logins == 0; };
    STARTSHELLWINDOW& s = open_shell();
    EXPECT_THROW(s.MENU_LOGOFF(), ProgramEnd);
    EXPECT_EQ(logins, 1);
}

TEST_F(ShellTest, CtrlShiftF12OpensTheOpenTablesWindowAnywhere) {
    install_global_keys();
    STARTSHELLWINDOW& s = open_shell();
    activate(s.qwidget());
    auto find = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (WINDOW* win = WINDOW::from_widget(w); win && win->CLASSNAME() == "WINDBINFO" && w->isVisible())
                return win;
        return static_cast<WINDOW*>(nullptr);
    };
    EXPECT_EQ(find(), nullptr);
    QTest::keyClick(s.qwidget(), Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
    WINDOW* info = find();
    ASSERT_NE(info, nullptr);
    static_cast<WINDBINFO*>(info)->ENDDIALOG(0);
    settle();
}

TEST_F(ShellTest, WhileLoginIsOpenInputElsewhereIsRefusedWithAHint) {
    install_global_keys();
    int runs = 0;
    SHELLCOMMANDREGISTER("JURNAL_JURNAL", [&](STARTSHELLWINDOW&) { ++runs; });
    STARTSHELLWINDOW& s = open_shell();
    USERRIGHTSSET(all_rights());
    activate(s.qwidget());
    LANGUAGESET(2);
    LOGINOPENSET(true);
    QTest::keyClick(s.mdi_area(), Qt::Key_A);
    EXPECT_EQ(s.STATUSBAR()->GETTEXT("INFO"), execdisable_hint());
    EXPECT_EQ(execdisable_hint(), "Press key \"CTRL + ALT + HOME\" to enter User-Password...");
    LOGINOPENSET(false);
    MAININFOCLEAR();
    QTest::keyClick(s.mdi_area(), Qt::Key_A);
    EXPECT_EQ(s.STATUSBAR()->GETTEXT("INFO"), " ");
    EXPECT_EQ(runs, 0);
}

TEST_F(ShellTest, EnterAndDownMoveUpGoesBackEscClosesOnKeyUp) {
    install_global_keys();
    auto dlg = make_window<WINPROCESS>(nullptr);
    // Two edits on a plain dialog.
    auto* a = new SINGLELINEEDIT(dlg.get(), 200, dlu(5, 5, 50, 12));
    auto* b = new SINGLELINEEDIT(dlg.get(), 201, dlu(5, 20, 50, 12));
    dlg->LALLOWEDESCEXIT = true;
    dlg->SHOW();
    activate(dlg->qwidget());
    a->SETFOCUS();
    QTest::keyClick(a->qwidget(), Qt::Key_Return);
    EXPECT_TRUE(b->HASFOCUS());
    QTest::keyClick(b->qwidget(), Qt::Key_Up);
    EXPECT_TRUE(a->HASFOCUS());
    QTest::keyClick(a->qwidget(), Qt::Key_Down);
    EXPECT_TRUE(b->HASFOCUS());
    QTest::keyPress(b->qwidget(), Qt::Key_Escape);
    EXPECT_FALSE(dlg->ENDDIALOG());
    QTest::keyRelease(b->qwidget(), Qt::Key_Escape);
    EXPECT_TRUE(dlg->ENDDIALOG());
}

TEST(SaveScreenName, ExtensionRuleOfTheChosenName) {
    const std::pair<const char*, const char*> cases[] = {
        {"/tmp/shot.png", "/tmp/shot.JPG"},
        {"/tmp/shot", "/tmp/shot.JPG"},
        {"/tmp/shot.jpg", "/tmp/shot.jpg"},
        {"/tmp/shot.JpG", "/tmp/shot.JpG"},
        {"/tmp/my.folder/shot", "/tmp/my.folder/shot.JPG"},
        {"/tmp/a.b.c", "/tmp/a.JPG"},
        {"C:\\x.y\\pic.bmp", "C:\\x.y\\pic.JPG"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(savejpg_name(in), out) << in;
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{8}_\\d{4}\\.JPG$"))
                    .match(QString::fromStdString(savejpg_proposal()))
                    .hasMatch());
}

TEST_F(ShellTest, ScreenCopyIsSavedUnderTheChosenName) {
    STARTSHELLWINDOW& s = open_shell();
    const std::string chosen = tmp.filePath("copy.png").toStdString();
    rec.pick({chosen});
    LANGUAGESET(2);
    QPixmap pm(20, 10);
    pm.fill(Qt::red);
    EXPECT_TRUE(SAVESCREENTOJPG(&s, pm));
    const std::string saved = tmp.filePath("copy.JPG").toStdString();
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(saved)));
    ASSERT_EQ(rec.pickers.size(), 1u);
    EXPECT_EQ(rec.pickers[0].caption, "Fillup file name");
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].caption, "Successfully");
    EXPECT_EQ(rec.boxes[0].text, "File: " + saved + " created !");
    // Cancelled: nothing written, nothing shown.
    rec.clear();
    rec.pick({});
    EXPECT_TRUE(SAVESCREENTOJPG(&s, pm));
    EXPECT_TRUE(rec.boxes.empty());
}

TEST_F(ShellTest, EveryMenuCommandWithoutHandlerIsListedAndSaysSo) {
    const std::vector<std::string> missing = SHELLCOMMANDSMISSING();
    for (const char* own : {"MENU_EXIT", "MENU_LOGOFF", "JURNAL_LAPORAN", "HELP_BANTUAN"})
        EXPECT_EQ(std::find(missing.begin(), missing.end(), own), missing.end()) << own;
    std::cout << "Menu commands without their window (" << missing.size() << "):";
    for (const std::string& n : missing) std::cout << ' ' << n;
    std::cout << '\n';
    STARTSHELLWINDOW& s = open_shell();
    for (int id : s.MENU()->COMMANDIDS()) {
        const std::string name = s.MENU()->NAMEOF(id);
        if (std::find(missing.begin(), missing.end(), name) == missing.end()) continue;
        rec.clear();
        s.COMMANDFROMEVENT(id);
        ASSERT_EQ(rec.boxes.size(), 1u) << name;
        EXPECT_NE(rec.boxes[0].text.find(name), std::string::npos) << name;
    }
}

TEST_F(ShellTest, ScreenshotOfTheShellWithItsMenuGoesToAPngFile) {
    LANGUAGESET(1);
    DIR_CURRENT_SET(QDir(tmp.path()).absolutePath().toStdString() + "/");
    QDir(tmp.path()).mkdir(QStringLiteral("DU2DB"));
    STARTSHELLWINDOW& s = open_shell();
    s.CUSERLOGIN = "ADMIN";
    s.CLOGINTIME = "07 Mar 2024, 08:15:00";
    s.CPERIODINFO = "Maret 2024";
    s.MENU()->TOOLBARENABLEALL();
    s.qwidget()->resize(1100, 700);
    settle();
    QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    dir.mkpath(QStringLiteral("."));
    const QString file = dir.filePath(QStringLiteral("shell.png"));
    QPixmap shot = s.qwidget()->grab();
    ASSERT_FALSE(shot.isNull());
    ASSERT_TRUE(shot.save(file, "PNG"));
    // The menu bar is part of the picture, with its five pop-ups.
    EXPECT_EQ(s.MENU()->menubar()->actions().size(), 5);
    DIR_CURRENT_SET("");
}

namespace {
// A list edit that picks its entry with Enter.
class PICKEDIT : public SINGLELINEEDIT {
public:
    using SINGLELINEEDIT::SINGLELINEEDIT;
    bool ENTERTOSELECT() const override { return enter; }
    Hook ITEM_SELECT() override {
        if (!own) return Hook::Absent;
        ++selected;
        return Hook::Ran;
    }
    bool enter = true, own = true;
    int selected = 0;
};
}  // namespace

TEST_F(ShellTest, EnterOnAListThatSelectsPicksInsteadOfMoving) {
    auto dlg = make_window<WINPROCESS>(nullptr);
    auto* pick = new PICKEDIT(dlg.get(), 200, dlu(5, 5, 50, 12));
    pick->NAMESYM("ODCCARI");
    auto* next = new SINGLELINEEDIT(dlg.get(), 201, dlu(5, 20, 50, 12));
    int byName = 0;
    dlg->ADDMETHOD("ODCCARI_Select", [&] { ++byName; });
    dlg->SHOW();
    activate(dlg->qwidget());
    pick->SETFOCUS();
    QTest::keyClick(pick->qwidget(), Qt::Key_Return);
    EXPECT_EQ(pick->selected, 1);
    EXPECT_TRUE(pick->HASFOCUS());
    pick->own = false;  // no ITEM_SELECT: the window's method named after the control
    QTest::keyClick(pick->qwidget(), Qt::Key_Return);
    EXPECT_EQ(byName, 1);
    EXPECT_TRUE(pick->HASFOCUS());
    pick->enter = false;  // an ordinary edit: Enter moves on
    QTest::keyClick(pick->qwidget(), Qt::Key_Return);
    EXPECT_TRUE(next->HASFOCUS());
    dlg->ENDDIALOG(0);
}

#include "db/schema/initdbtable.h"
#include "db/access/workareas.h"
#include "platform/tables/dbf.h"

TEST_F(ShellTest, UserBoxAndRightsComeFromTheLoggedInUsersRow) {
    const std::string path = tmp.filePath("G_SECURI.DU2").toStdString();
    DbfTable::create(path, {FieldSpec{"ID", 'N', 8, 0}, FieldSpec{"USER", 'C', 20, 0},
                            FieldSpec{"SECURI", 'C', 60, 0}, FieldSpec{"PERKIR", 'C', 60, 0}});
    WorkArea& users = WorkAreas::global().open(path, "TSECURI");
    users.append();
    users.putNumber(users.fieldPos("ID"), 7);
    users.putString(users.fieldPos("USER"), "  Budi");
    // Positions 5 to 14 held the password; the rights follow.
    users.putString(users.fieldPos("SECURI"), std::string("xxxx##########") + std::string(17, '0') + "1");
    users.putString(users.fieldPos("PERKIR"), "12;40;7;");
    ALIASSECURISET("TSECURI");
    PASSSCRAMBLERSET([](const std::string& s) { return s; }, [](const std::string& s) { return s; });

    STARTSHELLWINDOW& s = open_shell();
    EXPECT_EQ(s.CUSERLOGIN, "Budi");
    EXPECT_EQ(USERACTIVEGET(), 7);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d \\w+ \\d{4}, \\d\\d:\\d\\d:\\d\\d$"))
                    .match(QString::fromStdString(s.CLOGINTIME))
                    .hasMatch())
        << s.CLOGINTIME;
    EXPECT_EQ(USERRIGHTSGET().rfind(std::string(17, '0') + "1", 0), 0u) << USERRIGHTSGET();
    EXPECT_EQ(ALLOWEDACCOUNTSGET(), (std::vector<long long>{12, 40, 7}));
    EXPECT_TRUE(s.MENU()->ISENABLED(30304));
    EXPECT_FALSE(s.MENU()->ISENABLED(30274));

    // The user's own record saved: name and rights again, the login time kept.
    s.CLOGINTIME = "kept";
    users.putString(users.fieldPos("USER"), "Budi S");
    s.MAININFOUSERLOGIN(false);
    EXPECT_EQ(s.CUSERLOGIN, "Budi S");
    EXPECT_EQ(s.CLOGINTIME, "kept");

    WorkAreas::global().close("TSECURI");
    ALIASSECURISET("");
    PASSSCRAMBLERSET(nullptr, nullptr);
}

TEST_F(ShellTest, CtrlShiftHomeAsksForTheScreenCopyName) {
    install_global_keys();
    STARTSHELLWINDOW& s = open_shell();
    activate(s.qwidget());
    LANGUAGESET(1);
    rec.pick({});  // cancelled: nothing written
    QTest::keyClick(s.mdi_area(), Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(rec.pickers.size(), 1u);
    EXPECT_EQ(rec.pickers[0].caption, "Isikan nama file");
    EXPECT_EQ(rec.pickers[0].folder, savejpg_folder());
    EXPECT_TRUE(rec.boxes.empty());
}

// The language chosen in the start dialog reaches the menu bar behind it at once; after
// the login the menu, which carries the user's rights, is kept.
TEST_F(ShellTest, LanguageChosenBeforeTheLoginRemakesTheMenuBar) {
    struct Back {
        ~Back() { LANGUAGESET(1); }
    } back;
    LANGUAGESET(1);
    shell = make_window<STARTSHELLWINDOW>(nullptr, std::make_unique<STARTMENU>());
    const auto bar = [&] { return shell->mainwindow()->menuBar(); };
    EXPECT_EQ(bar()->actions().first()->text(), QStringLiteral("&Aplikasi"));
    LANGUAGESET(2);
    shell->LANGUAGECHANGED();
    EXPECT_EQ(bar()->actions().first()->text(), QStringLiteral("&Application"));
    EXPECT_EQ(shell->MENU()->LANGUAGE(), 2);
    QPointer<QMenuBar> english = bar();
    shell->LANGUAGECHANGED();  // the same language: the menu stays
    EXPECT_TRUE(english && bar() == english);
    shell->SHOW();
    ASSERT_FALSE(shell->LINSTARTUP);
    QPointer<QMenuBar> loggedIn = bar();
    LANGUAGESET(1);
    shell->LANGUAGECHANGED();
    EXPECT_TRUE(loggedIn && bar() == loggedIn);
    EXPECT_EQ(bar()->actions().first()->text(), QStringLiteral("&Application"));
}
