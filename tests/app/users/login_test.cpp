// The login rules on a users table: lookup, password check against the hash, the
// forced change, the session lock and the pause after wrong passwords.
#include "users_fixture.h"

#include "shell/menurights.h"
#include "app/users/rights.h"
#include "db/settings/period.h"

using namespace userstest;
using namespace std::chrono_literals;

namespace {

// Fixture for the login tests. Cores made by core() share one throttle, so wrong passwords given
// to one core also delay the next, and time passes only when a test adds to now.
class LoginTest : public UsersTest {
protected:
    void SetUp() override {
        UsersTest::SetUp();
        // The throttle reads the fixture's now instead of the real clock, so a pause can be
        // compared exactly and no test has to sleep.
        throttle.CLOCK([this] { return now; });
        // Rows become records 1 to 3 in this order. The sixth value sets PASSRESET, so budi must
        // change his password; the seventh marks cici as deleted.
        makeUsers({{1, "Admin", "Administrator", "Rahasia1", std::string(65, '1')},
                   {2, "budi", "Budi Santoso", "kopi tubruk", rights_with({10, 18}), true},
                   {3, "CICI", "Cici", "cici", rights_with({1}), false, true}});
    }
    // Presses the button with a callback in place of the retype prompt. The callback records the
    // password it is asked to confirm and agrees only if retyped equals it, so an empty
    // confirmAsked afterwards means the prompt was never reached.
    LOGINRESULT ok(LOGINCORE& core, const std::string& password, const std::string& newPassword = {},
                   const std::string& retyped = {}) {
        return core.BUTTONOK(password, newPassword, [&](const std::string& expected) {
            confirmAsked = expected;
            return retyped == expected;
        });
    }
    LOGINCORE core() { return LOGINCORE(nullptr, &throttle); }
    std::chrono::steady_clock::time_point now{};
    LOGINTHROTTLE throttle;
    std::string confirmAsked;
};

TEST_F(LoginTest, LookupFindsNamesInAnyCaseAndReportsTheOthersInBothLanguages) {
    LOGINCORE c = core();
    c.OPEN();
    // Filled beforehand so that the check below proves a successful lookup clears the message.
    std::string msg = "old";
    EXPECT_EQ(c.LOOKUP("  aDmIn ", msg), LOGINLOOKUP::FOUND);
    EXPECT_EQ(msg, "");
    // The name is trimmed, put in upper case and padded to ten characters: "  aDmIn " becomes
    // ADMIN and five blanks.
    EXPECT_EQ(c.LOOKEDUPNAME(), "ADMIN     ");
    EXPECT_TRUE(c.OKENABLED("x"));
    EXPECT_FALSE(c.OKENABLED("   "));
    struct Case {
        const char* name;
        uint16_t language;
        const char* message;
    };
    const Case cases[] = {{"nobody", 2, "Unregistered User !"},
                          {"nobody", 1, "User belum terdaftar !"},
                          {"cici", 2, "Unregistered User !"}};  // deleted
    for (const Case& k : cases) {
        // Language 2 gives the English texts and language 1 the Indonesian ones.
        LANGUAGESET(k.language);
        EXPECT_EQ(c.LOOKUP(k.name, msg), LOGINLOOKUP::NOTFOUND);
        EXPECT_EQ(msg, k.message);
        EXPECT_FALSE(c.OKENABLED("cici"));
    }
    // A blank name leaves the last lookup in force.
    EXPECT_EQ(c.LOOKUP("   ", msg), LOGINLOOKUP::UNCHANGED);
    // The name of the failed lookup of the deleted cici is still held; a blank entry neither
    // clears nor replaces it.
    EXPECT_EQ(c.LOOKEDUPNAME(), "CICI      ");
    // Lookup results come back through msg only, without a message box.
    EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(LoginTest, SuccessfulLoginLocksStampsAndKeepsNoPassword) {
    // A leftover password from earlier must be gone after the login, as must the one typed now.
    password_set("left over");
    LOGINCORE c = core();
    c.OPEN();
    std::string msg;
    ASSERT_EQ(c.LOOKUP("admin", msg), LOGINLOOKUP::FOUND);
    ASSERT_EQ(ok(c, "Rahasia1"), LOGINRESULT::LOGGEDIN);
    EXPECT_TRUE(boxes_.boxes.empty());
    EXPECT_EQ(c.RECNO(), 1u);
    EXPECT_EQ(users().recno(), 1u);
    // Only the row of the user who logged in is locked; record 2 stays free for other
    // workstations.
    EXPECT_FALSE(lockableElsewhere(1));
    EXPECT_TRUE(lockableElsewhere(2));
    EXPECT_EQ(PASSWORDGET(), "");
    EXPECT_EQ(LASTLOGINNAMEGET(), "Admin");
    EXPECT_EQ(fileText(1, "WORKSTAT").substr(0, VOGETCOMPUTERNAME().size()), VOGETCOMPUTERNAME());
    // Only the shape is checked, eight characters with a colon in third place as in 08:15:30,
    // because the value depends on when the test runs.
    EXPECT_EQ(fileText(1, "JAM_KUNCI").size(), 8u);
    EXPECT_EQ(fileText(1, "JAM_KUNCI")[2], ':');
    // The session: the active user, his rights and accounts.
    ASSERT_TRUE(USERSESSIONLOAD());
    EXPECT_EQ(USERACTIVEGET(), 1);
    EXPECT_EQ(USERRIGHTSGET(), std::string(65, '1'));
    EXPECT_TRUE(USERHASRIGHT(nullptr, 1, false));
    EXPECT_TRUE(ALLOWEDACCOUNTSGET().empty());
    // Logging off and in again on the same workstation: the login releases the lock.
    LOGINCORE again = core();
    again.OPEN();
    // OPEN alone has ended the first session, before any lookup: no user is active and record 1 is
    // free, although c still exists.
    EXPECT_EQ(USERACTIVEGET(), 0);
    EXPECT_TRUE(lockableElsewhere(1));
    ASSERT_EQ(again.LOOKUP("ADMIN", msg), LOGINLOOKUP::FOUND);
    EXPECT_EQ(ok(again, "Rahasia1"), LOGINRESULT::LOGGEDIN);
}

TEST_F(LoginTest, WrongPasswordsAreRefusedWithAGrowingPause) {
    LOGINCORE c = core();
    c.OPEN();
    std::string msg;
    ASSERT_EQ(c.LOOKUP("admin", msg), LOGINLOOKUP::FOUND);
    // The pause doubles from 500 ms with each wrong password and stays at 8 s from the fifth on.
    const std::chrono::milliseconds pauses[] = {500ms, 1000ms, 2000ms, 4000ms, 8000ms, 8000ms};
    for (auto pause : pauses) {
        ASSERT_TRUE(throttle.READY());
        EXPECT_EQ(ok(c, "rahasia1"), LOGINRESULT::WRONGPASSWORD);  // another case
        EXPECT_EQ(throttle.REMAINING(), pause);
        // A press during the pause is refused without checking anything.
        EXPECT_EQ(ok(c, "Rahasia1"), LOGINRESULT::WAIT);
        // Moving on by exactly the pause is enough: the next round expects READY at that very
        // moment.
        now += pause;
    }
    EXPECT_TRUE(lockableElsewhere(1));
    EXPECT_EQ(LASTLOGINNAMEGET(), "Admin");
    // Six rounds with two boxes each: the even indexes hold the wrong password text, the odd ones
    // the request to wait.
    ASSERT_EQ(boxes_.boxes.size(), 12u);
    EXPECT_EQ(boxes_.boxes[0].text, "Wrong Password !");
    EXPECT_EQ(boxes_.boxes[1].text, "Please wait a moment before trying again !");
    LANGUAGESET(1);
    EXPECT_EQ(ok(c, "x"), LOGINRESULT::WRONGPASSWORD);
    EXPECT_EQ(boxes_.boxes.back().text, "Password Salah !");
    // The seventh failure also costs the capped 8 s, so the clock must move that far before
    // another password is checked.
    now += 8s;
    // The right password clears the pause.
    EXPECT_EQ(ok(c, "Rahasia1"), LOGINRESULT::LOGGEDIN);
    EXPECT_EQ(throttle.FAILURES(), 0);
    EXPECT_TRUE(throttle.READY());
}

TEST_F(LoginTest, BlanksAtTheEndsOfAPasswordAreRefusedNotCut) {
    LOGINCORE c = core();
    c.OPEN();
    std::string msg;
    ASSERT_EQ(c.LOOKUP("admin", msg), LOGINLOOKUP::FOUND);
    EXPECT_EQ(ok(c, "Rahasia1 "), LOGINRESULT::BLANKS);
    EXPECT_EQ(ok(c, " Rahasia1"), LOGINRESULT::BLANKS);
    // The old password is right, but the new one begins with a blank. It is refused before the
    // retype prompt, which is why confirmAsked stays empty.
    EXPECT_EQ(ok(c, "Rahasia1", " baru", " baru"), LOGINRESULT::BLANKS);
    ASSERT_EQ(boxes_.boxes.size(), 3u);
    EXPECT_EQ(boxes_.boxes[0].text, "A password may not begin or end with a blank !");
    EXPECT_TRUE(throttle.READY());  // not counted as a guess
    EXPECT_TRUE(confirmAsked.empty());
    EXPECT_TRUE(lockableElsewhere(1));
    // A blank inside is part of the password.
    ASSERT_EQ(c.LOOKUP("budi", msg), LOGINLOOKUP::FOUND);
    // PASSRESET is set for budi, so he can log in only by giving a new password as well; this one
    // has an inner blank too.
    EXPECT_EQ(ok(c, "kopi tubruk", "teh manis", "teh manis"), LOGINRESULT::LOGGEDIN);
}

TEST_F(LoginTest, ForcedChangeCannotBeSkippedNorRepeatTheOldPassword) {
    LOGINCORE c = core();
    c.OPEN();
    std::string msg;
    ASSERT_EQ(c.LOOKUP("BUDI", msg), LOGINLOOKUP::FOUND);
    EXPECT_TRUE(c.PASSRESETSET());
    const std::string before = fileText(2, "PASSHASH");
    EXPECT_EQ(ok(c, "kopi tubruk"), LOGINRESULT::MUSTCHANGE);
    // The comparison with the old password comes before the prompt, so a matching retype does not
    // help.
    EXPECT_EQ(ok(c, "kopi tubruk", "kopi tubruk", "kopi tubruk"), LOGINRESULT::SAMEPASSWORD);
    EXPECT_EQ(ok(c, "kopi tubruk", "es teh", "es the"), LOGINRESULT::NOTCONFIRMED);
    EXPECT_EQ(confirmAsked, "es teh");
    // Three refusals but two boxes: a failed confirmation shows none of its own here.
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Your password must be changed: enter a New Password !",
                                                    "The New Password must differ from the old password !"}));
    // Nothing was written and nothing is locked.
    EXPECT_EQ(fileText(2, "PASSHASH"), before);
    EXPECT_TRUE(fileFlag(2, "PASSRESET"));
    EXPECT_TRUE(lockableElsewhere(2));
    LANGUAGESET(1);
    // The clock has not moved since the first press, so getting MUSTCHANGE and not WAIT shows that
    // these refusals do not count as wrong passwords.
    EXPECT_EQ(ok(c, "kopi tubruk"), LOGINRESULT::MUSTCHANGE);
    EXPECT_EQ(boxes_.boxes.back().text, "Password anda harus diganti: isi Password Baru !");
}

TEST_F(LoginTest, SavedNewPasswordChangesOnlyTheHashAndTheFlag) {
    // The decrypted text is compared, not the stored one, and only its first 79 characters;
    // whatever follows them may change.
    const std::string rightsBefore = PASSDECRYPT(fileText(2, "SECURI")).substr(0, 79);
    LOGINCORE c = core();
    c.OPEN();
    std::string msg;
    ASSERT_EQ(c.LOOKUP("budi", msg), LOGINLOOKUP::FOUND);
    ASSERT_EQ(ok(c, "kopi tubruk", "es teh", "es teh"), LOGINRESULT::LOGGEDIN);
    EXPECT_FALSE(fileFlag(2, "PASSRESET"));
    EXPECT_EQ(PASSDECRYPT(fileText(2, "SECURI")).substr(0, 79), rightsBefore);  // filler, "#" and rights
    EXPECT_TRUE(passhash_verify("es teh", fileText(2, "PASSHASH")));
    EXPECT_FALSE(passhash_verify("kopi tubruk", fileText(2, "PASSHASH")));
    EXPECT_EQ(PASSWORDGET(), "");
    // The next login accepts only the new password.
    LOGINCORE next = core();
    next.OPEN();
    ASSERT_EQ(next.LOOKUP("budi", msg), LOGINLOOKUP::FOUND);
    EXPECT_FALSE(next.PASSRESETSET());
    EXPECT_EQ(ok(next, "kopi tubruk"), LOGINRESULT::WRONGPASSWORD);
    // One second outlasts the 500 ms pause of a first failure.
    now += 1s;
    EXPECT_EQ(ok(next, "es teh"), LOGINRESULT::LOGGEDIN);
    // A voluntary change to the same password is accepted (no reset pending).
    LOGINCORE third = core();
    third.OPEN();
    ASSERT_EQ(third.LOOKUP("budi", msg), LOGINLOOKUP::FOUND);
    // The same entry gave SAMEPASSWORD while PASSRESET was set; the change saved above has cleared
    // the flag.
    EXPECT_EQ(ok(third, "es teh", "es teh", "es teh"), LOGINRESULT::LOGGEDIN);
}

TEST_F(LoginTest, UserHeldByAnotherWorkstationIsNamedAndRefusedAfterThePasswordCheck) {
    {
        // Another workstation's login of Admin.
        WorkAreas areas;
        // A second work area on the same file plays the other workstation. Its record lock counts
        // as foreign to the core and lasts until areas goes out of scope at the end of the block.
        WorkArea& other = areas.open(native_ + "/G_SECURI.DU2", "OTHER", {OpenMode::Shared, false});
        other.goTo(1);
        ASSERT_TRUE(other.lockRecord());
        other.fieldPut("WORKSTAT", FieldValue(std::string("KASIR-02")));
        // The name must be written out before the lookup, which reads it from the row for its
        // message.
        other.commit();
        LOGINCORE c = core();
        c.OPEN();
        std::string msg;
        EXPECT_EQ(c.LOOKUP("admin", msg), LOGINLOOKUP::LOCKEDELSEWHERE);
        EXPECT_EQ(msg, "You are already log on PC: KASIR-02");
        LANGUAGESET(1);
        EXPECT_EQ(c.LOOKUP("admin", msg), LOGINLOOKUP::LOCKEDELSEWHERE);
        EXPECT_EQ(msg, "Anda telah log on / aktif pada Komputer: KASIR-02");
        EXPECT_TRUE(USERLOGGEDINELSEWHERE());
        LANGUAGESET(2);
        EXPECT_EQ(ok(c, "wrong"), LOGINRESULT::WRONGPASSWORD);  // the password is checked first
        now += 1s;
        EXPECT_EQ(ok(c, "Rahasia1"), LOGINRESULT::LOCKEDELSEWHERE);
        EXPECT_EQ(boxTexts(), (std::vector<std::string>{"Wrong Password !", "You are already log on PC: KASIR-02"}));
        // The shell's test before exclusive use lists him.
        const auto list = logged_in_elsewhere();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].user, "Admin");
        EXPECT_EQ(list[0].workstation, "KASIR-02");
    }
    // The other workstation has logged off.
    LOGINCORE c = core();
    c.OPEN();
    std::string msg;
    EXPECT_EQ(c.LOOKUP("admin", msg), LOGINLOOKUP::FOUND);
    EXPECT_EQ(ok(c, "Rahasia1"), LOGINRESULT::LOGGEDIN);
}

TEST_F(LoginTest, LoginElsewhereBetweenCheckAndLockGivesTheLockMessage) {
    LOGINCORE c = core();
    c.OPEN();
    std::string msg;
    ASSERT_EQ(c.LOOKUP("admin", msg), LOGINLOOKUP::FOUND);
    WorkAreas areas;
    WorkArea& other = areas.open(native_ + "/G_SECURI.DU2", "OTHER", {OpenMode::Shared, false});
    // The other workstation takes the row while this one confirms its new password.
    const auto result = c.BUTTONOK("Rahasia1", "Baru123", [&](const std::string&) {
        other.goTo(1);
        return other.lockRecord();
    });
    EXPECT_EQ(result, LOGINRESULT::LOCKFAILED);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"System failed to lock record 1, alias : G_SECURI !"}));
    // The new password was confirmed, yet the old hash still verifies: the row must be locked
    // before the change is saved.
    EXPECT_TRUE(passhash_verify("Rahasia1", fileText(1, "PASSHASH")));  // nothing written
    EXPECT_EQ(USERACTIVEGET(), 0);
}

}  // namespace
