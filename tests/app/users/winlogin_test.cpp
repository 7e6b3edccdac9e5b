// The login dialog and the new-password confirmation, driven offscreen; screenshots
// go to build/screenshots.
#include "kv_test_paths.h"
#include "users_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "app/globalkeys.h"
#include "app/users/winlogin.h"
#include "db/settings/period.h"
#include "util/folders.h"
#include "platform/gui/appkeys.h"
#include "util/registry.h"

using namespace userstest;
using namespace std::chrono_literals;

namespace {

class WinLoginTest : public UsersTest {
protected:
    void SetUp() override {
        // The base resets the globals, so the application name and release set below must come
        // after it.
        UsersTest::SetUp();
        ASSERT_TRUE(tmp.isValid());
        // The store file has to be in place before the registry objects are created, so that they
        // work on the temporary file.
        winreg::set_store_file(tmp.filePath("Registry.ini").toStdString());
        APPLICATIONNAMESET("NOLK");
        APPRELEASESET("341 Build 2024.03.07");
        registry_objects_create();
        appkeys::install();
        // The throttle reads the member now, so a test lets time pass by adding to it and never
        // sleeps.
        throttle.CLOCK([this] { return now; });
        // Admin is record 1 with all 65 rights; BUDI is record 2 with right 18 alone and a
        // password change due.
        makeUsers({{1, "Admin", "Administrator", "Rahasia1", std::string(65, '1')},
                   {2, "BUDI", "Budi Santoso", "kopi", rights_with({18}), true}});
    }
    void TearDown() override {
        // The registry objects go while their store file is still set, and the pending events are
        // run before the base closes the tables.
        registry_objects_destroy();
        winreg::set_store_file("");
        QApplication::processEvents();
        UsersTest::TearDown();
    }
    std::unique_ptr<WINLOGIN> open(const std::string& defaultUser = {}) {
        auto d = make_window<WINLOGIN>(nullptr, defaultUser, &throttle);
        // The answer is read from the member at the moment of the call, so a test can change
        // confirmAnswer between two presses of OK on the same dialog.
        d->CONFIRM = [this](const std::string& expected) {
            confirmAsked = expected;
            return confirmAnswer;
        };
        return d;
    }
    // Types into an edit and leaves it, as the user does.
    static void type(SINGLELINEEDIT* e, const std::string& text) {
        // The focus stays in the edit afterwards, so typing alone does not count as leaving it; a
        // test calls leave() for that.
        e->SETFOCUS();
        e->TEXTVALUE(text);
    }
    static void leave(WINDOW& w, SINGLELINEEDIT* e) {
        (void)w;
        // clearFocus has an effect only on the widget that holds the focus, so the edit takes it
        // first. The events are then run, because the work done on leaving may be posted.
        e->SETFOCUS();
        e->qwidget()->clearFocus();
        settle();
    }
    static void activate(QWidget* w) {
        // Focus changes reach the edits only in an active window, so tests that depend on leaving
        // a field call this first.
        w->show();
        w->activateWindow();
        QApplication::setActiveWindow(w);
        (void)QTest::qWaitForWindowActive(w, 1000);
    }
    static void settle() {
        // Several rounds, since handling one event can post another.
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    static void shoot(WINDOW& w, const char* name) {
        QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
        ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
        QPixmap shot = w.qwidget()->grab();
        ASSERT_FALSE(shot.isNull());
        ASSERT_TRUE(shot.save(dir.filePath(QString::fromLatin1(name)), "PNG"));
    }
    // Shows a modal dialog and acts inside its loop; a watchdog closes whatever stays.
    static void run_modal(const std::function<void()>& show, const std::function<void()>& inside) {
        bool ran = false;
        // The timer fires only once an event loop runs, which is the one inside show(). Should
        // show() return without running a loop, ran stays false and the check at the end fails.
        QTimer::singleShot(0, [&] {
            ran = true;
            inside();
        });
        // After five seconds the open modal widgets are closed one after the other, so a failed
        // step inside cannot hang the run. The timer lives on the stack and ends with this
        // function, so it cannot reach into a later test.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            while (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        watchdog.start(5000);
        show();
        EXPECT_TRUE(ran);
    }

    QTemporaryDir tmp;
    std::chrono::steady_clock::time_point now{};
    // One throttle serves the dialogs made by open() within a test. The dialogs of LOGINRUN are
    // not given it and do not follow the test clock.
    LOGINTHROTTLE throttle;
    std::string confirmAsked;
    bool confirmAnswer = true;
};

// The row is locked before the dialog exists, so the unlocked record afterwards shows that opening
// ends an earlier login. Both the name and the password are needed for OK; a remembered name alone
// leaves it off.
TEST_F(WinLoginTest, OpensWithTheBuildLineTheLastNameAndOkDisabled) {
    LASTLOGINNAMESET("Admin");
    users().goTo(1);
    ASSERT_TRUE(users().lockRecord());  // a lock of a previous login
    auto d = open();
    EXPECT_TRUE(LOGINOPENGET());
    EXPECT_FALSE(users().recordLocked(1));  // released at opening
    EXPECT_EQ(USERACTIVEGET(), 0);
    EXPECT_EQ(d->CAPTION(), RET_BUILD());
    EXPECT_EQ(d->ODCPRODUCT->CAPTION(), "NOLK");
    EXPECT_EQ(d->ODCCURRENTRELEASE->CAPTION(), "341 Build 2024.03.07");
    EXPECT_EQ(d->ODCWORKSTATION->CAPTION(), VOGETCOMPUTERNAME());
    EXPECT_EQ(d->ODCNAMAUSER->TEXTVALUE(), "Admin");
    EXPECT_EQ(d->ODCMESSAGE->CAPTION(), "...");
    EXPECT_EQ(d->ODCMESSAGE->CLASSNAME(), "FIXEDTEXTBLINKING");
    EXPECT_EQ(d->ODCMOVINGTEXT->CLASSNAME(), "FIXEDTEXTMOVING");
    EXPECT_EQ(d->OCCBUTTONTUTUP->CAPTION(), LANGUAGEGET() == 2 ? "Clos&e" : "&Tutup");
    EXPECT_FALSE(d->OCCBUTTONOK->ISENABLE());
    EXPECT_FALSE(d->ODCPASSWORDBARU->ISENABLE());
    EXPECT_EQ(d->ODCPASSWORD->line_edit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(d->ODCPASSWORD->line_edit()->maxLength(), 10);
    EXPECT_EQ(d->ODCNAMAUSER->line_edit()->maxLength(), 10);
    // A default user takes the place of the last name.
    auto other = open("BUDI");
    EXPECT_EQ(other->ODCNAMAUSER->TEXTVALUE(), "BUDI");
}

// The same stored English date is shown in both cases: with language 1 the day and month names
// come out translated, with language 2 they stay as stored. Language and date are put back at the
// end.
TEST_F(WinLoginTest, InformationTextsAreInTheSessionsLanguage) {
    const int keep = LANGUAGEGET();
    const std::string built = APPSTARTBUILTGET();
    APPSTARTBUILTSET("Sunday, 01 May 2011");
    struct Case {
        int language;
        const char* built;
        const char* userName;
        const char* newPassword;
    };
    // The language is set before the window is made, because the captions are checked right after
    // opening.
    for (const Case& c : {Case{1, "Minggu, 01 Mei 2011", "Nama User :", "Password Baru :"},
                          Case{2, "Sunday, 01 May 2011", "User Name :", "New Password :"}}) {
        LANGUAGESET(c.language);
        auto d = open();
        EXPECT_EQ(d->ODCSTARTBUILT->CAPTION(), c.built);
        EXPECT_EQ(d->ODCNAMAUSERTEXT->CAPTION(), c.userName);
        EXPECT_EQ(d->ODCSELECTPASSWORDBARU->CAPTION(), c.newPassword);
        if (c.language == 1) shoot(*d, "winlogin_id.png");
    }
    APPSTARTBUILTSET(built);
    LANGUAGESET(keep);
}

// Follows OK through its states: an unknown name keeps it off whatever the password, a known name
// with a password turns it on, and an emptied password turns it off again.
TEST_F(WinLoginTest, LookupOnLeavingTheNameAndOkFollowsNameAndPassword) {
    auto d = open();
    activate(d->qwidget());
    type(d->ODCNAMAUSER, "nobody");
    leave(*d, d->ODCNAMAUSER);
    EXPECT_EQ(d->ODCMESSAGE->CAPTION(), "Unregistered User !");
    type(d->ODCPASSWORD, "x");
    EXPECT_FALSE(d->OCCBUTTONOK->ISENABLE());
    // Typing in the name clears the message line but looks nothing up.
    type(d->ODCNAMAUSER, "admin");
    // The password box still holds "x" here, yet OK stays off: the new name counts only after it
    // has been looked up on leaving. The lookup ignores case, so "admin" finds the stored "Admin".
    EXPECT_EQ(d->ODCMESSAGE->CAPTION(), "");
    EXPECT_FALSE(d->OCCBUTTONOK->ISENABLE());
    leave(*d, d->ODCNAMAUSER);
    EXPECT_TRUE(d->OCCBUTTONOK->ISENABLE());
    type(d->ODCPASSWORD, "");
    EXPECT_FALSE(d->OCCBUTTONOK->ISENABLE());
    type(d->ODCPASSWORD, "Rahasia1");
    ASSERT_TRUE(d->OCCBUTTONOK->ISENABLE());
    shoot(*d, "winlogin.png");
    d->BUTTONOK();
    EXPECT_TRUE(d->LOGIN);
    EXPECT_TRUE(d->ENDDIALOG());
    EXPECT_EQ(d->ODCPASSWORD->TEXTVALUE(), "");  // nothing of the password stays
    // The login holds its lock on record 1 for as long as it lasts; this is how other workstations
    // see the user as active.
    EXPECT_FALSE(lockableElsewhere(1));
    EXPECT_TRUE(boxes_.boxes.empty());
}

// "rahasia1" differs from the stored "Rahasia1" in its first letter only: names are matched
// without regard to case, passwords are not.
TEST_F(WinLoginTest, WrongPasswordSelectsItAndOkWaitsForThePause) {
    auto d = open("admin");
    activate(d->qwidget());
    leave(*d, d->ODCNAMAUSER);
    type(d->ODCPASSWORD, "rahasia1");
    d->BUTTONOK();
    EXPECT_FALSE(d->LOGIN);
    ASSERT_EQ(boxTexts(), (std::vector<std::string>{"Wrong Password !"}));
    EXPECT_EQ(d->ODCPASSWORD->line_edit()->selectedText(), QStringLiteral("rahasia1"));
    EXPECT_FALSE(d->OCCBUTTONOK->ISENABLE());  // the pause runs; the dialog stays usable
    // Moving the clock by half a second is enough after this first failure. Time alone does not
    // touch the button; REFRESHOK works out its state again.
    now += 500ms;
    d->REFRESHOK();
    EXPECT_TRUE(d->OCCBUTTONOK->ISENABLE());
    type(d->ODCPASSWORD, "Rahasia1");
    d->BUTTONOK();
    EXPECT_TRUE(d->LOGIN);
}

// The user has PASSRESET set, so the right old password alone must not log him in. The steps try
// to get round the change by unchecking the box, then by refusing the confirmation, and only the
// confirmed new password goes through.
TEST_F(WinLoginTest, ForcedChangeChecksTheBoxAndCannotBeSkipped) {
    auto d = open("budi");
    activate(d->qwidget());
    leave(*d, d->ODCNAMAUSER);
    type(d->ODCPASSWORD, "kopi");
    leave(*d, d->ODCPASSWORD);
    EXPECT_TRUE(d->ODCSELECTPASSWORDBARU->CHECKED());
    EXPECT_TRUE(d->ODCPASSWORDBARU->ISENABLE());
    // Unchecking the box and pressing OK does not log in with the old password.
    d->ODCSELECTPASSWORDBARU->CHECKED(false);
    // The handler is called here after the box is set from code, as a click would do both.
    d->SELECTPASSWORDBARU();
    EXPECT_FALSE(d->ODCPASSWORDBARU->ISENABLE());
    // This press brings the box and the new-password edit back and shows the one message expected
    // at the end; the flag in the file is still set.
    d->BUTTONOK();
    EXPECT_FALSE(d->LOGIN);
    EXPECT_TRUE(d->ODCSELECTPASSWORDBARU->CHECKED());
    EXPECT_TRUE(d->ODCPASSWORDBARU->ISENABLE());
    EXPECT_TRUE(fileFlag(2, "PASSRESET"));
    // A confirmation refused: nothing written, the dialog stays.
    type(d->ODCPASSWORDBARU, "teh");
    confirmAnswer = false;
    d->BUTTONOK();
    EXPECT_EQ(confirmAsked, "teh");
    EXPECT_FALSE(d->LOGIN);
    // A refused confirmation must not leave the row locked, or nobody else could work on this user
    // while the dialog waits.
    EXPECT_TRUE(lockableElsewhere(2));
    shoot(*d, "winlogin_newpassword.png");
    confirmAnswer = true;
    d->BUTTONOK();
    EXPECT_TRUE(d->LOGIN);
    EXPECT_FALSE(fileFlag(2, "PASSRESET"));
    EXPECT_TRUE(passhash_verify("teh", fileText(2, "PASSHASH")));
    // Three presses of OK, one message: neither the refused confirmation nor the final login shows
    // a box.
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Your password must be changed: enter a New Password !"}));
}

// OK needs no more than some text in the edit; the comparison with the expected password is made
// when it is pressed, and it is exact in case, length and blanks.
TEST_F(WinLoginTest, ConfirmationNeedsTheSameTextExactly) {
    // Captions and buttons in the session's language.
    {
        const int keep = LANGUAGEGET();
        LANGUAGESET(1);
        auto id = make_window<WINCONFIRMNEWPASS>(nullptr, "x");
        EXPECT_EQ(id->CAPTION(), "Konfirmasi password baru...");
        // The title bar holds the title whole beside its icon and close box (bold,
        // as window managers draw titles, with room for both).
        QFont bold = QApplication::font();
        bold.setBold(true);
        // An estimate of a window manager's title: bold, a quarter larger than the application
        // font, with 96 pixels added for the icon and the close box.
        bold.setPointSizeF(bold.pointSizeF() * 1.25);
        EXPECT_GE(id->SIZE().width(), QFontMetrics(bold).horizontalAdvance(QStringLiteral("Konfirmasi password baru...")) + 96);
        EXPECT_EQ(id->FIXEDTEXT1->CAPTION(), "Password Baru :");
        EXPECT_EQ(id->BUTTONTUTUP_->CAPTION(), "&Tutup");
        LANGUAGESET(keep);
    }
    auto c = make_window<WINCONFIRMNEWPASS>(nullptr, "Teh Manis");
    EXPECT_EQ(c->CAPTION(), LANGUAGEGET() == 2 ? "Confirm new password..." : "Konfirmasi password baru...");
    EXPECT_EQ(c->BUTTONTUTUP_->CAPTION(), LANGUAGEGET() == 2 ? "Clos&e" : "&Tutup");
    EXPECT_FALSE(c->BUTTONOK_->ISENABLE());
    c->PASSWORDBARU->TEXTVALUE("teh manis");
    EXPECT_TRUE(c->BUTTONOK_->ISENABLE());
    c->PASSWORDBARU->TEXTVALUE("");
    EXPECT_FALSE(c->BUTTONOK_->ISENABLE());
    // A difference in case, one character too many, and a leading blank. The first two give the
    // mismatch message, while the third is refused for its blank, as the list of texts below
    // shows.
    const char* refused[] = {"teh manis", "Teh Manis!", " Teh Manis"};
    for (const char* t : refused) {
        c->PASSWORDBARU->TEXTVALUE(t);
        c->BUTTONOK();
        EXPECT_FALSE(c->ENDDIALOG()) << t;
        EXPECT_EQ(c->PASSWORDBARU->TEXTVALUE(), t);  // kept to be corrected
    }
    // The window was made with language 2, yet the fourth message comes in Indonesian: message
    // texts follow the language at the moment of the press, not that of the opening.
    LANGUAGESET(1);
    c->PASSWORDBARU->TEXTVALUE("x");
    c->BUTTONOK();
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"The New Password you typed does not match !",
                                                    "The New Password you typed does not match !",
                                                    "A password may not begin or end with a blank !",
                                                    "Password Baru yang anda masukkan tidak sama !"}));
    c->PASSWORDBARU->TEXTVALUE("Teh Manis");
    shoot(*c, "winconfirmnewpass.png");
    c->BUTTONOK();
    EXPECT_TRUE(c->ENDDIALOG());
    EXPECT_EQ(c->RESULT(), 1);
}

// The keys as a clerk types them, as fast as they come: the name, Tab, the password,
// Return. That Return goes on to Ok (Tab would stop on the new-password box), so the
// next Return logs in; a user who must change his password is taken to the new one.
TEST_F(WinLoginTest, ReturnInThePasswordGoesOnToOkOrTheNewPassword) {
    // The first user logs in with the second Return. The second user must change his password, so
    // the first Return leads to the new-password edit and the next one does not close the dialog.
    struct Case {
        const char* name;
        const char* password;
        const char* focusAfterReturn;
        bool loggedInByTheNextReturn;
    };
    for (const Case& c : {Case{"admin", "Rahasia1", "BUTTONOK", true}, Case{"budi", "kopi", "PASSWORDBARU", false}}) {
        SCOPED_TRACE(c.name);
        LOGINSESSION s;
        std::string typedName, typedPassword, focusAfterReturn;
        bool stillOpen = false;
        // LOGINRUN returns only when the dialog has ended; the second function runs in between,
        // inside its loop.
        run_modal([&] { s = LOGINRUN(nullptr); },
                  [&] {
                      auto* d = dynamic_cast<WINLOGIN*>(LOGINWINDOWGET());
                      ASSERT_NE(d, nullptr);
                      activate(d->qwidget());
                      // Keys go to whichever widget has the focus at that moment, not to a named
                      // edit, so a wrong focus step shows up as text in the wrong box.
                      auto focused = [] {
                          QWidget* f = QApplication::focusWidget();
                          EXPECT_NE(f, nullptr);
                          return f;
                      };
                      QTest::keyClicks(focused(), QString::fromLatin1(c.name));
                      QTest::keyClick(focused(), Qt::Key_Tab);
                      QTest::keyClicks(focused(), QString::fromLatin1(c.password));
                      // Copied out here because the comparisons are made after LOGINRUN has
                      // returned and the dialog is no longer the current login window.
                      typedName = d->ODCNAMAUSER->TEXTVALUE();
                      typedPassword = d->ODCPASSWORD->TEXTVALUE();
                      QTest::keyClick(focused(), Qt::Key_Return);
                      // The focus may sit in a Qt widget inside the control, so a control also
                      // matches when it is an ancestor of the focused widget.
                      for (CONTROL* x : d->GETALLCHILDREN())
                          if (QWidget* f = QApplication::focusWidget(); f && (x->qwidget() == f || x->qwidget()->isAncestorOf(f)))
                              focusAfterReturn = x->NAMESYM();
                      QTest::keyClick(focused(), Qt::Key_Return);
                      // The window is compared first, so that d is asked for its state only while
                      // it is still the current login window. A dialog that stays open is then
                      // cancelled, or the loop would run on until the watchdog.
                      stillOpen = LOGINWINDOWGET() == d && !d->ENDDIALOG();
                      if (stillOpen) d->BUTTONTUTUP();
                  });
        EXPECT_EQ(typedName, c.name);
        EXPECT_EQ(typedPassword, c.password);
        EXPECT_EQ(focusAfterReturn, c.focusAfterReturn);
        EXPECT_EQ(s.ok, c.loggedInByTheNextReturn);
        EXPECT_EQ(stillOpen, !c.loggedInByTheNextReturn);
        // Logging off ends this case's login before the next one starts, and the messages are
        // dropped with it.
        USERLOGOFF();
        boxes_.boxes.clear();
    }
}

// Checks what the shell gets back: the session, the active user and his rights after a login, and
// after a cancel a session that is not ok and no row left locked.
TEST_F(WinLoginTest, ModalLoginThroughTheShellsEntryPoint) {
    LOGINSESSION s;
    run_modal([&] { s = LOGINRUN(nullptr, "admin"); },
              [&] {
                  auto* d = dynamic_cast<WINLOGIN*>(LOGINWINDOWGET());
                  ASSERT_NE(d, nullptr);
                  leave(*d, d->ODCNAMAUSER);
                  type(d->ODCPASSWORD, "Rahasia1");
                  d->BUTTONOK();
              });
    EXPECT_TRUE(s.ok);
    EXPECT_EQ(s.id, 1);
    // The name comes from the table, not from the default user passed in: "admin" was given,
    // "Admin" is returned.
    EXPECT_EQ(s.user, "Admin");
    EXPECT_EQ(s.owner, "Administrator");
    EXPECT_EQ(USERACTIVEGET(), 1);
    EXPECT_EQ(USERRIGHTSGET(), std::string(65, '1'));
    EXPECT_FALSE(LOGINOPENGET());
    EXPECT_EQ(LOGINWINDOWGET(), nullptr);
    // Cancelling: no login.
    USERLOGOFF();
    EXPECT_TRUE(lockableElsewhere(1));
    EXPECT_EQ(USERACTIVEGET(), 0);
    run_modal([&] { s = LOGINRUN(nullptr); },
              [&] { dynamic_cast<WINLOGIN*>(LOGINWINDOWGET())->BUTTONTUTUP(); });
    // The same variable held a successful session before, so this also shows that a cancelled run
    // overwrites it.
    EXPECT_FALSE(s.ok);
    EXPECT_TRUE(lockableElsewhere(1));
}

}  // namespace
