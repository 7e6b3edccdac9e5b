// The user administration windows offscreen: the user list with another
// workstation's login in "Aktif PC" and the reset refused until he logs off, the
// deletion refusals in a multiple selection, the editor saving a new user with a
// temporary password typed twice, the duplicate dialog, the re-validation dialog
// through a small caller, and their screenshots.
#include "kv_test_paths.h"
#include "users_fixture.h"
#include "gui/window/gui_fixture.h"

#include "platform/runtime/text_case.h"

#include <algorithm>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

#include "shell/menurights.h"
#include "shell/shellcommands.h"
#include "app/users/winsecurity.h"
#include "db/access/child_process.h"
#include "db/settings/period.h"
#include "gui/list/listview.h"
#include "gui/button/tabcontrol.h"
#include "platform/gui/appkeys.h"
#include "platform/gui/winconst.h"
#include "util/registry.h"

using namespace userstest;

namespace {

// The tests search the recorded messages for this text, so it must be a word that no message
// contains by itself.
const std::string kTemp = "Sementara1";

std::string computer_name() {
    // Trailing blanks are cut because the list value it is compared with is trimmed as well.
    std::string n = VOGETCOMPUTERNAME();
    while (!n.empty() && n.back() == ' ') n.pop_back();
    return n;
}

// Logs Admin in for the whole test, so the windows under test run with a logged-in user whose row
// is locked by this process. The question for a temporary password is answered in code and
// counted, which lets a test tell whether a refused action got as far as asking.
class WinSecurityTest : public UsersTest {
protected:
    void SetUp() override {
        UsersTest::SetUp();
        ASSERT_TRUE(tmp.isValid());
        winreg::set_store_file(tmp.filePath("Registry.ini").toStdString());
        APPLICATIONNAMESET("NOLK");
        registry_objects_create();
        appkeys::install();
        INITDB_TABLID tablid;
        ASSERT_TRUE(VOCREATE(nullptr, win_ + "\\" + tablid.FILENAME(), tablid.TABLESTRUCT()));
        // Records 1 to 4. CICI is deleted but keeps her record, so lists show three users while
        // the next new user is written to record 5.
        makeUsers({{1, "Admin", "Administrator", "Rahasia1", std::string(65, '1')},
                   {2, "budi", "Budi Santoso", "kopi", rights_with({18})},
                   {3, "ANI", "Ani", "ani", rights_with({1, 18})},
                   {4, "CICI", "Cici", "cici", rights_with({1}), false, true}});
        WorkAreas::global().open(native_ + "/G_TABLID.DU2", "G_TABLID", {OpenMode::Shared, false});
        // Admin is logged in here: his row is this workstation's.
        LOGINCORE c;
        // The order of a real login: open, look the name up, then check the password.
        // USERSESSIONLOAD follows because it loads the session of the user who has just logged in.
        c.OPEN();
        std::string msg;
        ASSERT_EQ(c.LOOKUP("admin", msg), LOGINLOOKUP::FOUND);
        ASSERT_EQ(c.BUTTONOK("Rahasia1", "", {}), LOGINRESULT::LOGGEDIN);
        ASSERT_TRUE(USERSESSIONLOAD());
        // The function holds this test object, so TearDown takes it out again before the object
        // goes.
        TEMPPASSWORDASKERSET([this](WINDOW*) -> std::optional<std::string> {
            ++asked;
            return kTemp;
        });
    }
    void TearDown() override {
        TEMPPASSWORDASKERSET({});
        registry_objects_destroy();
        winreg::set_store_file("");
        QApplication::processEvents();
        UsersTest::TearDown();
    }
    static void shot(WINDOW& w, const char* file) {
        QApplication::processEvents();
        QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
        ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
        QPixmap p = w.qwidget()->grab();
        ASSERT_FALSE(p.isNull());
        ASSERT_TRUE(p.save(dir.filePath(QString::fromLatin1(file)), "PNG"));
    }
    // Rows count from 1, and 0 means that the user is not in the list. The comparison is exact in
    // case once trailing blanks are cut.
    static int rowOf(_LISTVIEW& lv, const std::string& user) {
        for (int r = 1; r <= lv.ITEMCOUNT(); ++r)
            if (rt::rtrim(lv.GETITEMATTRIBUTES(r)->GETVALUE("USER").text()) == user) return r;
        return 0;
    }
    // A temporary password must not appear in any message shown so far; the message itself is
    // printed on failure.
    void expectNoPassword(const std::string& password) {
        for (const auto& b : boxes_.boxes) EXPECT_EQ(b.text.find(password), std::string::npos) << b.text;
    }
    QTemporaryDir tmp;
    int asked = 0;
};

// The other workstation: budi logs in and stays until told to log off.
TEST(UserListChild, BudiLoggedIn) {
    // In an ordinary run the variable is not set and the test skips itself. When spawned, the two
    // processes take turns through files in the shared folder: "in" after the login, "off" to ask
    // for the log-off, "out" once it is done, "end" to finish.
    const char* dir = childproc::role("KV_USERLIST_DIR");
    if (!dir) KV_HELPER_SKIP("runs as the second workstation only");
    const std::string native = dir;
    // No fixture runs in this process, so it sets up by itself what it needs, with the same
    // scrambler as the parent because both read the same encrypted fields.
    dbaccess::set_retry_pause([](uint32_t) {});
    users_install_scrambler();
    DIR_DB_SET(windows_path(native));
    ALIASSECURISET("G_SECURI");
    ASSERT_TRUE(DBSECURIOPEN(true));
    LOGINCORE c;
    c.OPEN();
    std::string msg;
    ASSERT_EQ(c.LOOKUP("budi", msg), LOGINLOOKUP::FOUND);
    ASSERT_EQ(c.BUTTONOK("kopi", "", {}), LOGINRESULT::LOGGEDIN);
    // Written only after the login holds the row, so the parent cannot look too early.
    childproc::touch(native + "/in");
    ASSERT_TRUE(childproc::wait_for_file(native + "/off"));
    // Opening a login core releases the lock of the previous login, which is how a user logs off
    // here.
    LOGINCORE().OPEN();
    childproc::touch(native + "/out");
    // The process stays alive after logging off, so the parent sees a row freed by the log-off and
    // not by the end of the process.
    ASSERT_TRUE(childproc::wait_for_file(native + "/end"));
    WorkAreas::global().closeAll();
}

// A login is visible to others as a lock on the user's row. The test needs a second process for
// it, and watches the same reset first refused and then carried out as that lock comes and goes.
TEST_F(WinSecurityTest, ListShowsAnotherWorkstationsLoginAndRefusesItsResetUntilLogOff) {
    const pid_t child = childproc::spawn("UserListChild.BudiLoggedIn", {{"KV_USERLIST_DIR", native_}});
    ASSERT_GT(child, 0);
    // The window is made only after this, so that the list is loaded while budi's row is locked.
    ASSERT_TRUE(childproc::wait_for_file(native_ + "/in"));

    useradmin_register();
    EXPECT_TRUE(SHELLCOMMANDHAS("APLIKASI_USERPROFILE"));
    auto w = make_window<WINSECURITY>(nullptr);
    _LISTVIEW& lv = *w->ODCLISTVIEW1;
    ASSERT_EQ(lv.ITEMCOUNT(), 3);  // the deleted user never shows
    EXPECT_EQ(rt::rtrim(lv.GETITEMATTRIBUTES(1)->GETVALUE("USER").text()), "Admin");
    EXPECT_EQ(rt::rtrim(lv.GETITEMATTRIBUTES(2)->GETVALUE("USER").text()), "ANI");
    const int budi = rowOf(lv, "budi");
    // Sorted by name without regard to case: Admin, ANI, budi. Record order would put budi second,
    // and plain byte order would put ANI before Admin.
    ASSERT_EQ(budi, 3);
    // The second process runs on the same machine, so the computer shown for budi is this one's
    // name.
    EXPECT_EQ(rt::rtrim(lv.GETITEMATTRIBUTES(budi)->GETVALUE("AKTIFPC").text()), computer_name());
    EXPECT_EQ(lv.GETITEMATTRIBUTES(1)->GETVALUE("AKTIFPC").text(), " ");  // our own login
    shot(*w, "user_profile_list.png");

    // The reset of a user logged in elsewhere is refused with the holder named.
    lv.SELECTITEM(budi);
    w->CHECKBUTTONS();
    boxes_.answer(6);
    w->BUTTONRESETPASSWORD();
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_NE(boxes_.boxes[0].text.find("locked"), std::string::npos) << boxes_.boxes[0].text;
    // The refusal comes before the temporary password is asked for, and the old password still
    // verifies against the file.
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(passhash_verify("kopi", fileText(2, "PASSHASH")));

    // He logs off: the reset goes through, asked first, with the temporary password.
    childproc::touch(native_ + "/off");
    ASSERT_TRUE(childproc::wait_for_file(native_ + "/out"));
    // Cleared so that the two boxes counted next, the question and the success message, belong to
    // the second attempt alone.
    boxes_.clear();
    boxes_.answer(6);
    w->BUTTONRESETPASSWORD();
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(boxes_.boxes.size(), 2u);
    EXPECT_EQ(boxes_.boxes[0].text, "Reset password for user 'budi' ?");
    EXPECT_EQ(boxes_.boxes[1].caption, "Successfully...");
    EXPECT_TRUE(passhash_verify(kTemp, fileText(2, "PASSHASH")));
    EXPECT_TRUE(fileFlag(2, "PASSRESET"));
    // The reset locks the row for its own writing and must free it again, or budi could not log in
    // with the temporary password.
    EXPECT_TRUE(lockableElsewhere(2));
    // The same window is read again without being reopened: the reset also brings the row's
    // computer column up to date.
    EXPECT_EQ(lv.GETITEMATTRIBUTES(budi)->GETVALUE("AKTIFPC").text(), " ");
    expectNoPassword(kTemp);
    childproc::touch(native_ + "/end");
    // A failed check in the child gives a non-zero exit code, which makes this test fail too.
    EXPECT_EQ(childproc::wait(child), 0);
}

// A refusal in a multiple selection concerns its own row only: Admin stays with a message, and
// budi, selected with him, is still deleted.
TEST_F(WinSecurityTest, DeletingSeveralRowsRefusesAdminAndTheLoggedInUser) {
    auto w = make_window<WINSECURITY>(nullptr);
    _LISTVIEW& lv = *w->ODCLISTVIEW1;
    // Admin (ID 1, the logged-in user) and budi selected together.
    lv.SELECTITEM(rowOf(lv, "Admin"));
    lv.SELECTITEM(rowOf(lv, "budi"));
    boxes_.answer(6);
    w->BUTTONHAPUS();
    EXPECT_EQ(rowOf(lv, "Admin"), 1);
    EXPECT_EQ(rowOf(lv, "budi"), 0);
    bool refusedAdmin = false;
    // The whole list is searched because other boxes may be recorded along with the refusal.
    for (const auto& b : boxes_.boxes) refusedAdmin = refusedAdmin || b.text == "User Admin cannot be deleted !";
    EXPECT_TRUE(refusedAdmin);
    EXPECT_FALSE(USERKNOWN("budi"));
    EXPECT_TRUE(USERKNOWN("admin"));
}

// Saving a new user asks for a temporary password, writes the row and empties the form for the
// next entry. Saving the same name a second time must be refused without adding a record.
TEST_F(WinSecurityTest, EditorSavesANewUserWithATemporaryPasswordAndKeepsTheFormOpen) {
    auto list = make_window<WINSECURITY>(nullptr);
    auto e = make_window<WINSECURITYE>(list.get(), true);
    // The placeholder shown for a new user, who has no ID until he is saved.
    EXPECT_EQ(e->ODCID->TEXTVALUE(), "???");
    ASSERT_NE(e->OTPWINSECURITYE1->BOX(18), nullptr);
    // A new user starts with right 18 granted and right 1 not.
    EXPECT_TRUE(e->OTPWINSECURITYE1->BOX(18)->CHECKED());
    EXPECT_FALSE(e->OTPWINSECURITYE1->BOX(1)->CHECKED());
    e->ODCUSER->TEXTVALUE("dewi");
    e->ODCPEMILIK->TEXTVALUE("Dewi Lestari");
    // Right 22 is switched off so that its place can be found again in the saved text below.
    e->OTPWINSECURITYE1->BOX(22)->CHECKED(false);
    shot(*e, "user_editor.png");
    e->BUTTONSIMPAN();
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "The new user must choose a new password at the first login.");
    EXPECT_EQ(e->ODCUSER->TEXTVALUE(), "");  // ready for the next one
    EXPECT_TRUE(USERKNOWN("dewi"));
    // The open list has taken in the new user without being reopened, in name order after Admin,
    // ANI and budi.
    EXPECT_EQ(rowOf(*list->ODCLISTVIEW1, "dewi"), 4);
    // Record 5, because the deleted CICI still occupies record 4. In the decrypted text the rights
    // start at index 14, after 4 letters and ten '#', so right 22 is at 14 + 21 = 35.
    const std::string plain = PASSDECRYPT(fileText(5, "SECURI"));
    EXPECT_EQ(plain.substr(4, 10), std::string(10, '#'));
    EXPECT_EQ(plain[14 + 21], '0');
    EXPECT_TRUE(passhash_verify(kTemp, fileText(5, "PASSHASH")));
    expectNoPassword(kTemp);
    // The same name again: the collected message, nothing written.
    boxes_.clear();
    // The name differs from the saved "dewi" in case only and still counts as taken.
    e->ODCUSER->TEXTVALUE("DEWI");
    e->ODCPEMILIK->TEXTVALUE("Dewi L");
    e->BUTTONSIMPAN();
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "This User already exist !");
    // Still five records: a refused save appends nothing, not even an empty row.
    EXPECT_EQ(users().lastRec(), 5u);
}

TEST_F(WinSecurityTest, EditorOfTheFirstUserKeepsRightOneAndDuplicateDialog) {
    auto list = make_window<WINSECURITY>(nullptr);
    // The caller locks the row first; the editor then shows the user of that row, here ID 1.
    ASSERT_TRUE(USERROWLOCK(nullptr, 1));
    auto e = make_window<WINSECURITYE>(list.get(), false);
    EXPECT_EQ(e->ODCID->TEXTVALUE(), "1");
    EXPECT_TRUE(e->OTPWINSECURITYE1->BOX(1)->CHECKED());
    // Right 1 of the first user is shown ticked but cannot be changed.
    EXPECT_FALSE(e->OTPWINSECURITYE1->BOX(1)->ISENABLE());
    // No password reaches the form.
    EXPECT_EQ(e->CENCRYPT.substr(4, 10), std::string(10, '#'));
    // The editor is closed before another row is locked for the next window.
    e.reset();

    ASSERT_TRUE(USERROWLOCK(nullptr, 2));
    auto d = make_window<WINSECURITYDUPLICATEE>(list.get());
    EXPECT_EQ(d->ODCUSER->TEXTVALUE(), "budi");
    shot(*d, "user_duplicate.png");
    d->BUTTONSIMPAN();  // the proposed names are taken
    // Both refusals come together in one box, joined by a line break, so the user can correct the
    // two names at once.
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "This User already exist !\r\nThis Owner Name already exist !");
    boxes_.clear();
    d->ODCUSER->TEXTVALUE("budi2");
    d->ODCPEMILIK->TEXTVALUE("Budi Dua");
    d->BUTTONSIMPAN();
    // One question in all: the refused save before it did not get as far as asking for a password.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(USERKNOWN("budi2"));
    EXPECT_TRUE(lockableElsewhere(2));
    expectNoPassword(kTemp);
}

// The duplicate form asks as every entry form does: Esc on a changed name asks, No keeps
// the form and the typing, Yes closes it and frees the source row; unchanged it closes at
// once without a question.
// (The modal run and settling of the window tests.)
struct Modal : GuiTest {
    using GuiTest::run_modal;
};

// Runs the form modally once for each case, because Esc has to pass through the real event loop
// and the question comes up inside it.
TEST_F(WinSecurityTest, AChangedDuplicateFormAsksBeforeEscClosesIt) {
    auto list = make_window<WINSECURITY>(nullptr);
    // Built in the session's language, so that the search for the question holds in either one.
    const std::string question = kv::english() ? "You have not save the data yet, close the window anyway ?"
                                               : "Anda belum simpan data, keluar dari window tersebut ?";
    const auto esc_on_user = [](WINSECURITYDUPLICATEE& d) {
        d.qwidget()->activateWindow();
        QApplication::setActiveWindow(d.qwidget());
        d.ODCUSER->SETFOCUS();
        QApplication::processEvents();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_Escape);
        QApplication::processEvents();
    };
    // A form counts as closed when its dialog has ended or when it is merely no longer visible.
    const auto closed = [](WINSECURITYDUPLICATEE& d) { return d.ENDDIALOG() || !d.qwidget()->isVisible(); };
    struct Case {
        const char* typed;  // nothing: unchanged
        int answer;         // to the question, when it comes
        // Unchanged: no question, and it closes. Changed and answered No: it asks and stays.
        // Changed and answered Yes: it asks and closes.
        bool asks, closes;
    } cases[] = {{nullptr, 0, false, true}, {"budi3", mb::IDNO, true, false}, {"budi3", mb::IDYES, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "unchanged");
        boxes_.clear();
        // Each round locks the source row anew, because closing the form in the round before has
        // freed it.
        ASSERT_TRUE(USERROWLOCK(nullptr, 2));
        auto d = make_window<WINSECURITYDUPLICATEE>(list.get());
        bool shutAtEsc = false;
        std::string user;
        // An answer is queued only where the question is expected.
        if (c.answer) boxes_.answer(c.answer);
        Modal::run_modal([&] { d->SHOW(); },
                           [&] {
                               // Open, and what it loaded taken as shown (a busy machine
                               // runs the opening's messages late).
                               EXPECT_TRUE(QTest::qWaitFor([&] { return d->qwidget()->isVisible(); }, 2000));
                               QTest::qWait(150);
                               if (c.typed) d->ODCUSER->TEXTVALUE(c.typed);
                               esc_on_user(*d);
                               shutAtEsc = closed(*d);
                               // Read while the form still exists, so that the typing kept after
                               // No can be checked later.
                               user = d->ODCUSER->TEXTVALUE();
                               // After No the form is still open; it is ended from code, which
                               // lets the modal loop return.
                               if (!shutAtEsc) d->ENDDIALOG(0);
                           });
        const bool asked = std::any_of(boxes_.boxes.begin(), boxes_.boxes.end(),
                                       [&](const kv::BoxRequest& b) { return b.text == question; });
        EXPECT_EQ(asked, c.asks);
        EXPECT_EQ(shutAtEsc, c.closes);
        if (c.typed) {
            EXPECT_EQ(user, c.typed) << "the typing stays while the form is open";
        }
        // The window is destroyed before the row is tried from outside, so a lock it failed to
        // give back would show here.
        d.reset();
        EXPECT_TRUE(lockableElsewhere(2)) << "the source row is freed";
        // Whatever the answer, Esc must not save the duplicate under the typed name.
        EXPECT_FALSE(USERKNOWN("budi3"));
    }
}

// A small caller of the re-validation dialog: asks, shows it, reads the result.
TEST_F(WinSecurityTest, RevalidationDialogThroughASmallCaller) {
    // The caller's order: make the dialog with a user, look him up, give a password, press OK and
    // read VALIDATED. The handlers are called directly, as the window is never shown or left by
    // the focus.
    auto v = make_window<WINUSERVALIDATION>(nullptr, "ani");
    v->INFOTEXT("Please confirm");
    EXPECT_EQ(v->NAMAUSER->TEXTVALUE(), "ani");
    v->CHECKUSER();
    v->PASSWORD->TEXTVALUE("salah");
    v->REFRESHOK();
    // A wrong password enables OK as well: the button needs a known user and some text, and the
    // password is tested only on pressing it.
    EXPECT_TRUE(v->OCCBUTTONOK->ISENABLE());
    shot(*v, "user_validation.png");
    v->BUTTONOK();
    EXPECT_FALSE(v->VALIDATED);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "Wrong Password !");
    // The same dialog takes a second attempt after the refusal.
    v->PASSWORD->TEXTVALUE("ani");
    v->BUTTONOK();
    EXPECT_TRUE(v->VALIDATED);
    // An unknown user: the message line, OK stays off.
    auto u = make_window<WINUSERVALIDATION>(nullptr, "cici");
    u->CHECKUSER();
    // The password is the right one for this row, but the user is deleted, so he is treated as not
    // registered and OK stays off.
    u->PASSWORD->TEXTVALUE("cici");
    u->REFRESHOK();
    EXPECT_EQ(u->MESSAGE->CAPTION(), "Unregistered User !");
    EXPECT_FALSE(u->OCCBUTTONOK->ISENABLE());
}

// Edits the list of accounts a user may work with: find one by typing part of its name, tick it
// with F6, save, and read the list back from the user's row.
TEST_F(WinSecurityTest, AllowedAccountsPageTicksWithF6AndSavesTheList) {
    // A small chart: two detail accounts and a header.
    INITDB_PERKIR perkir;
    ASSERT_TRUE(VOCREATE(nullptr, win_ + "\\" + perkir.FILENAME(), perkir.TABLESTRUCT()));
    {
        // The block ends the exclusive open before the editor reads the accounts.
        WorkAreas areas;
        WorkArea& a = areas.open(native_ + "/G_PERKIR.DU2", "FIXPERKIR", {OpenMode::Exclusive, false});
        DBAPPENDRECORD(a, {{"ID", DBVALUE(10.0)}, {"KODE", DBVALUE(std::string("11000"))},
                           {"NAMA", DBVALUE(std::string("AKTIVA"))}, {"HEADER", DBVALUE(true)}});
        DBAPPENDRECORD(a, {{"ID", DBVALUE(11.0)}, {"KODE", DBVALUE(std::string("11100"))},
                           {"NAMA", DBVALUE(std::string("KAS"))}, {"NAMA_ENG", DBVALUE(std::string("CASH"))}});
        // Named BANK in both languages, so the search further down finds it whichever name column
        // is used.
        DBAPPENDRECORD(a, {{"ID", DBVALUE(12.0)}, {"KODE", DBVALUE(std::string("11200"))},
                           {"NAMA", DBVALUE(std::string("BANK"))}, {"NAMA_ENG", DBVALUE(std::string("BANK"))}});
        a.commit(true);
    }
    auto list = make_window<WINSECURITY>(nullptr);
    ASSERT_TRUE(USERROWLOCK(nullptr, 2));
    auto e = make_window<WINSECURITYE>(list.get(), false);
    _LISTVIEW& accounts = *e->OTPWINSECURITYE2->ODCBBROWSER1;
    // Three accounts were written; the one marked as a header is left out.
    ASSERT_EQ(accounts.ITEMCOUNT(), 2);  // detail accounts only
    // The key is handed to the editor and not to the page, so the accounts page is made the
    // current one first.
    e->ODCTABCONTROL1->SELECTTAB("WINSECURITYE2");
    // "ban" matches the beginning of BANK without regard to case and moves the list to account 12,
    // the one F6 then ticks.
    e->OTPWINSECURITYE2->ODCKETIKANNAMA->TEXTVALUE("ban");
    e->OTPWINSECURITYE2->CHECKKETIKANNAMA();
    EXPECT_TRUE(e->CHECKKEYEVENT(wm::KEYDOWN, vk::F6, 0));
    EXPECT_EQ(e->OTPWINSECURITYE2->PILIHANID(), std::vector<long long>{12});
    e->BUTTONSIMPAN();
    EXPECT_TRUE(boxes_.boxes.empty()) << (boxes_.boxes.empty() ? "" : boxes_.boxes[0].text);
    // Read from the file, not from the form: the stored text is turned back into account IDs and
    // holds just the ticked one.
    EXPECT_EQ(SECURITYPERKIR(fileText(2, "PERKIR")), std::vector<long long>{12});
    // Saving ends the edit and frees the row that was locked before the editor opened.
    EXPECT_TRUE(lockableElsewhere(2));
}

}  // namespace
