// The online information window and the bug report: both languages, their buttons and
// link with the addresses empty (disabled, the window says why) and set, the language
// query of the information page, a refused scheme, the showing at start beside the
// shell without waiting, and the bug report's mail with and without the error log.

#include "kv_test_paths.h"
#include <gtest/gtest.h>

#include <QDir>
#include <QPointer>
#include <QTest>
#include <QFile>
#include <QPixmap>
#include <QSysInfo>

#include "app/onlinewindows.h"
#include "platform/gui/appkeys.h"
#include "shell/shellhandlers.h"
#include "gui/window/errordialog.h"
#include "online/sendmail.h"
#include "shell_fixture.h"
#include "util/folders.h"
#include "util/kvreg.h"
#include "util/paths.h"

namespace {

// Fixture that puts recording functions in place of the browser and, where a test asks for it, the
// mail opener, so a test can read what would have been opened.
class OnlineInfoTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        shell_handlers_register();
        online_commands_register();
        // Records the address and returns true, as a browser that started would. The function
        // holds this, so it must be taken out before the fixture goes.
        onlinebrowser_for_tests([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    // The hooks are emptied and PATH is restored before the base class takes down its part, so
    // nothing that points into this fixture outlives the test.
    void TearDown() override {
        onlinefetch_for_tests({});
        onlinebrowser_for_tests({});
        mailopener_for_tests({});
        // A null array means that noMailProgram was not called, and then PATH is left alone.
        if (!savedPath.isNull()) qputenv("PATH", savedPath);
        ShellTest::TearDown();
    }
    // The ASSERT macros return from this function only. A failed screenshot marks the test as
    // failed, but its remaining steps still run.
    static void shot(WINDOW& w, const std::string& name) {
        QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
        dir.mkpath(QStringLiteral("."));
        QPixmap p = w.qwidget()->grab();
        ASSERT_FALSE(p.isNull());
        ASSERT_TRUE(p.save(dir.filePath(QString::fromStdString(name + ".png")), "PNG"));
    }
    // Fills the four addresses and the support e-mail. They stay set until overwritten, so a test
    // that goes on to an empty case has to clear them itself.
    static void setAll() {
        ONLINEADDRESSSET(ONLINEADDRESS::INFOPAGE, "https://kavrel.example/info.php");
        ONLINEADDRESSSET(ONLINEADDRESS::LIVESTATUS, "https://kavrel.example/status.php");
        ONLINEADDRESSSET(ONLINEADDRESS::UPDATEINFO, "https://kavrel.example/latest.php");
        ONLINEADDRESSSET(ONLINEADDRESS::BUGREPORT, "https://kavrel.example/bugs.php");
        KVREGWRITESTRING("Online", "SupportEmail", "help@kavrel.example");
    }
    // No mail program on the PATH: the hand-off falls back to the message file, which
    // the test's opener records.
    void noMailProgram() {
        // The old PATH is saved before it is replaced by a newly made directory with no program in
        // it, so a search for a mail program finds nothing.
        savedPath = qgetenv("PATH");
        QDir().mkpath(tmp.filePath("nobin"));
        qputenv("PATH", tmp.filePath("nobin").toLocal8Bit());
        // The message is read inside the call and its text kept, so the checks do not depend on
        // the file still being there afterwards.
        mailopener_for_tests([this](const std::string& path) {
            QFile f(QString::fromStdString(path));
            if (f.open(QIODevice::ReadOnly)) emls.push_back(f.readAll().toStdString());
            return true;
        });
    }
    std::vector<std::string> opened;
    std::vector<std::string> emls;
    QByteArray savedPath;
};

TEST_F(OnlineInfoTest, InformationWindowWithAddressesEmptyAndSet) {
    for (int language : {1, 2}) {
        SCOPED_TRACE(language);
        LANGUAGESET(language);
        const std::string suffix = language == 2 ? "_en" : "_id";
        // The empty case has to run first: setAll is not undone between the two passes, only after
        // both, at the end of each language.
        for (bool set : {false, true}) {
            if (set) setAll();
            auto w = make_window<WINCHECKUPDATE2>(nullptr);
            w->SHOW();
            EXPECT_EQ(w->CAPTION(), "Online");
            EXPECT_EQ(w->OCCBUGS->CAPTION(),
                      language == 2 ? "Bugs Report / Send Suggestions" : "Lapor Bugs / Beri Masukan");
            EXPECT_EQ(w->OCCCEKVERSI->CAPTION(), language == 2 ? "Check Latest Version" : "Cek Versi Terbaru");
            EXPECT_EQ(w->ODCBROWSER->CAPTION(), language == 2 ? "Open in browser" : "Buka di browser");
            for (CONTROL* c : std::vector<CONTROL*>{w->ODCBROWSER, w->OCCBUGS, w->OCCCEKVERSI}) {
                // Enabled and tool tip go opposite ways: with the addresses set a control is on
                // and has no tip, without them it is off and its tip holds the reason.
                EXPECT_EQ(c->ISENABLE(), set);
                EXPECT_EQ(c->TOOLTIPTEXT().empty(), set);  // a disabled one says why
            }
            if (set) {
                EXPECT_EQ(w->ODCNOTE->CAPTION(), "");
                EXPECT_NE(w->ODCSUPPORT->CAPTION().find("help@kavrel.example"), std::string::npos);
            } else {
                EXPECT_NE(w->ODCNOTE->CAPTION().find(language == 2 ? "information page is not set up"
                                                                    : "Halaman informasi belum diatur"),
                          std::string::npos);
                EXPECT_NE(w->ODCNOTE->CAPTION().find(language == 2 ? "connection test is not set up"
                                                                    : "Tes koneksi belum diatur"),
                          std::string::npos);
            }
            shot(*w, std::string("onlineinfo_") + (set ? "set" : "empty") + suffix);
            // The handler is called directly, so it runs even in the empty case where the button
            // is disabled. Only the set case checks the address opened.
            w->BUTTONBROWSER();
            if (set) {
                ASSERT_FALSE(opened.empty());
                // This address has no query of its own, so the language is added with a question
                // mark: "?lang=1" or "?lang=2".
                EXPECT_EQ(opened.back(), "https://kavrel.example/info.php?lang=" + std::to_string(language));
            }
        }
        // Back to empty, so that the first pass of the next language again sees no address.
        for (ONLINEADDRESS a : {ONLINEADDRESS::INFOPAGE, ONLINEADDRESS::LIVESTATUS, ONLINEADDRESS::UPDATEINFO,
                                ONLINEADDRESS::BUGREPORT})
            ONLINEADDRESSSET(a, "");
        KVREGWRITESTRING("Online", "SupportEmail", "");
    }
}

TEST_F(OnlineInfoTest, EachButtonNeedsItsOwnAddresses) {
    LANGUAGESET(2);
    struct Case {
        // The inputs of a row: which of the connection test, version check, report page and
        // support e-mail is set up.
        bool probe, update, page, mail;
        // The outcomes. The bug button needs the connection test and either the page or the
        // e-mail; the version button needs the connection test and the version check. Without the
        // test both are off, as in the last row.
        bool bugs, version;
        const char* why;  // in the note
    } cases[] = {
        {true, false, true, false, true, false, "version check is not set up"},
        {true, true, false, false, false, true, "Neither the bug-report page nor the support e-mail"},
        {true, true, false, true, true, true, ""},
        {false, true, true, true, false, false, "connection test is not set up"},
    };
    // Set for every row, so the note cannot speak of a missing information page and the
    // last-but-one row can expect it to be empty.
    ONLINEADDRESSSET(ONLINEADDRESS::INFOPAGE, "https://kavrel.example/info.php");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each row writes all four values, the empty ones too, so nothing is carried over from the
        // row before.
        ONLINEADDRESSSET(ONLINEADDRESS::LIVESTATUS, c.probe ? "https://kavrel.example/s" : "");
        ONLINEADDRESSSET(ONLINEADDRESS::UPDATEINFO, c.update ? "https://kavrel.example/u" : "");
        ONLINEADDRESSSET(ONLINEADDRESS::BUGREPORT, c.page ? "https://kavrel.example/b" : "");
        KVREGWRITESTRING("Online", "SupportEmail", c.mail ? "help@kavrel.example" : "");
        auto w = make_window<WINCHECKUPDATE2>(nullptr);
        EXPECT_EQ(w->OCCBUGS->ISENABLE(), c.bugs);
        EXPECT_EQ(w->OCCCEKVERSI->ISENABLE(), c.version);
        // An empty reason is a check of its own: the note must then be entirely empty. Searching
        // for an empty text would succeed with any note.
        if (*c.why) EXPECT_NE(w->ODCNOTE->CAPTION().find(c.why), std::string::npos) << w->ODCNOTE->CAPTION();
        else EXPECT_EQ(w->ODCNOTE->CAPTION(), "");
    }
}

TEST_F(OnlineInfoTest, TheLanguageQueryAndRefusedSchemes) {
    LANGUAGESET(1);
    ONLINEADDRESSSET(ONLINEADDRESS::INFOPAGE, "https://kavrel.example/info.php?app=nolk");
    // The address already has a query, so the language joins it with an ampersand instead of a
    // second question mark.
    EXPECT_EQ(WINCHECKUPDATE2::INFOURL(), "https://kavrel.example/info.php?app=nolk&lang=1");
    auto w = make_window<WINCHECKUPDATE2>(nullptr);
    w->BUTTONBROWSER();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://kavrel.example/info.php?app=nolk&lang=1"}));
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "smb://server/share"}) {
        SCOPED_TRACE(bad);
        // Both records are cleared for each address, so the single box counted below belongs to
        // this attempt.
        rec.clear();
        opened.clear();
        ONLINEADDRESSSET(ONLINEADDRESS::INFOPAGE, bad);
        auto v = make_window<WINCHECKUPDATE2>(nullptr);
        v->BUTTONBROWSER();
        // A scheme that is not accepted never reaches the browser function; the user gets one
        // message box that names http instead.
        EXPECT_TRUE(opened.empty());
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_NE(rec.boxes[0].text.find("http"), std::string::npos);
    }
}

TEST_F(OnlineInfoTest, AtStartItStandsAtTheShellsRightAndLeadsToTheBugReport) {
    setAll();
    STARTSHELLWINDOW& s = open_shell();
    // The window comes back as a plain pointer and stays open beside the shell; the test ends it
    // itself in its last step.
    WINCHECKUPDATE2* w = WINCHECKUPDATE2STARTSHOW(s);
    ASSERT_NE(w, nullptr);
    // Shown without waiting: no modal loop runs, the window is visible.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(w->qwidget()->isVisible());
    EXPECT_FALSE(w->HASSTYLE(ws::THICKFRAME));
    EXPECT_FALSE(w->HASSTYLE(ws::MAXIMIZEBOX));
    EXPECT_FALSE(w->HASSTYLE(ws::MINIMIZEBOX));
    settle();
    // In the shell's work area its frame stands 20 pixels (plus the shell's placing
    // offset) inside the area's right edge, fixed in size, the whole window inside.
    QWidget* frame = w->qwidget()->parentWidget();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->parentWidget(), nullptr);
    const int area = frame->parentWidget()->width();
    // QRect::right() is the last pixel inside the rectangle, hence the + 1: a frame 300 wide at x
    // = 680 has right() 979 and its edge at 980.
    EXPECT_GE(frame->geometry().right() + 1, area - 20);
    EXPECT_LE(frame->geometry().right() + 1, area - 20 + 40);
    // Equal minimum and maximum sizes are what keeps the frame from being resized.
    EXPECT_EQ(frame->minimumSize(), frame->maximumSize());
    EXPECT_GE(frame->width(), w->SIZE().width());
    EXPECT_GE(frame->height(), w->SIZE().height());
    shot(s, "onlineinfo_atstart");
    // Its bug button runs the shell's command: the probe, then the bug report.
    std::vector<std::string> asked;
    // Stands in for the network: it notes the address and answers as a configured server with
    // status 200, so the connection test succeeds and the command can go on to the bug report.
    onlinefetch_for_tests([&](const std::string& url) {
        asked.push_back(url);
        ONLINEREPLY r;
        r.configured = true;
        r.status = 200;
        return r;
    });
    // Set only inside the dialog's callback. An ASSERT failing there leaves just the callback, so
    // this flag also shows whether the report window really came up.
    bool shown = false;
    run_modal([&] { w->BUTTONBUGS(); },
              [&] {
                  QWidget* m = QApplication::activeModalWidget();
                  auto* b = m ? dynamic_cast<WINBUGSREPORT*>(WINDOW::from_widget(m)) : nullptr;
                  ASSERT_NE(b, nullptr);
                  shown = true;
                  // Ends the dialog from within its own loop, so that BUTTONBUGS can return.
                  b->ENDDIALOG(0);
              });
    EXPECT_TRUE(shown);
    // Exactly one request was made, to the status address with "?id=01" added.
    EXPECT_EQ(asked, (std::vector<std::string>{"https://kavrel.example/status.php?id=01"}));
    w->ENDWINDOW_M();
}

TEST_F(OnlineInfoTest, EscClosesTheWindowShownAtStart) {
    // The key handling is installed only if it is not yet active, and at the end it is removed
    // only if this test installed it.
    const bool keys = appkeys::installed();
    if (!keys) appkeys::install();
    STARTSHELLWINDOW& s = open_shell();
    WINCHECKUPDATE2* w = WINCHECKUPDATE2STARTSHOW(s);
    ASSERT_NE(w, nullptr);
    settle();
    // A QPointer turns null when its widget is deleted, so the check after Esc works whether the
    // window was destroyed or only hidden.
    QPointer<QWidget> window = w->qwidget();
    // As on a fresh install: no address set up, every control in it off, so nothing in
    // it can hold the focus. Esc goes where the application's focus really is.
    ASSERT_FALSE(w->OCCCEKVERSI->ISENABLE());
    ASSERT_FALSE(w->OCCBUGS->ISENABLE());
    QWidget* top = window->window();
    top->activateWindow();
    QApplication::setActiveWindow(top);
    if (QApplication::focusWidget()) QApplication::focusWidget()->clearFocus();
    settle();
    QWidget* focus = QApplication::focusWidget();
    // The message is evaluated only when the check fails, and it can fail only with a focus widget
    // present, so focus is not null there.
    EXPECT_TRUE(!focus || !window->isAncestorOf(focus)) << focus->metaObject()->className();
    // With no focus widget the key goes to the active window, where the application would deliver
    // it too.
    QWidget* target = focus ? focus : QApplication::activeWindow();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(!window || !window->isVisible());
    if (!keys) appkeys::uninstall();
}

TEST_F(OnlineInfoTest, BugReportFactsAndButtons) {
    for (int language : {1, 2}) {
        SCOPED_TRACE(language);
        LANGUAGESET(language);
        const std::string suffix = language == 2 ? "_en" : "_id";
        for (bool set : {false, true}) {
            if (set) setAll();
            auto w = make_window<WINBUGSREPORT>(nullptr);
            // The facts are gathered when the window is made, so they can be read before it is
            // shown.
            const std::string facts = w->ODCFAKTA->TEXTVALUE();
            EXPECT_NE(facts.find(RET_BUILD()), std::string::npos) << facts;
            EXPECT_NE(facts.find(QSysInfo::kernelType().toStdString()), std::string::npos) << facts;
            EXPECT_TRUE(w->ODCFAKTA->READONLY());
            EXPECT_EQ(w->OCCBUKA->ISENABLE(), set);
            EXPECT_EQ(w->OCCMAIL->ISENABLE(), set);
            EXPECT_EQ(w->ODCNOTE->CAPTION().empty(), set);
            // The report window is shown modally, so the screenshot is taken from inside its loop,
            // and the callback must end the dialog for SHOW to return.
            run_modal([&] { w->SHOW(); },
                      [&] {
                          shot(*w, std::string("bugsreport_") + (set ? "set" : "empty") + suffix);
                          w->ENDDIALOG(0);
                      });
        }
        for (ONLINEADDRESS a : {ONLINEADDRESS::INFOPAGE, ONLINEADDRESS::LIVESTATUS, ONLINEADDRESS::UPDATEINFO,
                                ONLINEADDRESS::BUGREPORT})
            ONLINEADDRESSSET(a, "");
        KVREGWRITESTRING("Online", "SupportEmail", "");
    }
    LANGUAGESET(2);
    setAll();
    auto w = make_window<WINBUGSREPORT>(nullptr);
    // The report page opens with its address unchanged; unlike the information page it gets no
    // language query. The loop above never pressed this button, so one entry is expected.
    w->BUTTONBUKA();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://kavrel.example/bugs.php"}));
}

TEST_F(OnlineInfoTest, BugReportMailsTheFactsAndTheLogWhenAgreed) {
    LANGUAGESET(2);
    setAll();
    noMailProgram();
    const std::string log = native_path(ERRORDIALOG::log_path());
    // The log's directory need not exist yet, and QFile does not create it.
    QDir().mkpath(QFileInfo(QString::fromStdString(log)).absolutePath());
    {
        // The inner block closes the file, so its line is written out before the mail is put
        // together.
        QFile f(QString::fromStdString(log));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("error log line\r\n");
    }
    const std::string logName = QFileInfo(QString::fromStdString(log)).fileName().toStdString();
    auto w = make_window<WINBUGSREPORT>(nullptr);
    // One window serves both answers, which also shows that a first mail does not settle whether
    // the next one carries the log.
    for (int answer : {mb::IDYES, mb::IDNO}) {
        SCOPED_TRACE(answer);
        rec.clear();
        emls.clear();
        // The answer is given beforehand because the question about the log comes up during
        // BUTTONMAIL.
        rec.answer(answer);
        w->BUTTONMAIL();
        ASSERT_EQ(emls.size(), 1u);
        const std::string& m = emls[0];
        EXPECT_NE(m.find("To: help@kavrel.example\r\n"), std::string::npos);
        EXPECT_NE(m.find("Subject: Bug Report - NOLK\r\n"), std::string::npos) << m;
        // Both sides are true or false: the attachment must be there after Yes and must be missing
        // after No.
        EXPECT_EQ(m.find("filename=\"" + logName + "\"") != std::string::npos, answer == mb::IDYES);
        // The question, then the note of the hand-off that fell back to the file.
        ASSERT_EQ(rec.boxes.size(), 2u);
        EXPECT_NE(rec.boxes[1].text.find("xdg-email"), std::string::npos);
    }
    // Removed so that a later test does not find an error log it did not write.
    QFile::remove(QString::fromStdString(log));
}

}  // namespace
