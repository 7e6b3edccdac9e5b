// User administration without windows: the rights string from the boxes, the save of
// new and changed users, the duplicate, the password reset with a temporary password,
// the deletion refusals, the account list's width, and the re-validation.
#include "users_fixture.h"

#include "platform/runtime/text_case.h"

#include <fstream>
#include <sstream>

#include "shell/menurights.h"
#include "app/users/rights.h"
#include "app/users/useradmin.h"
#include "db/access/child_process.h"
#include "db/settings/period.h"

using namespace userstest;

namespace {

// Eight characters without a blank at either end, so it passes the rules that TEMPPASSWORDPROBLEM
// applies.
const std::string kTemp = "Tmp#4521";

// Starts each test with three users and Admin set as the active one. The tests call the
// administration functions directly, then read the rows back from the file and ask whether another
// workstation could lock them.
class UserAdminTest : public UsersTest {
protected:
    void SetUp() override {
        UsersTest::SetUp();
        INITDB_TABLID tablid;
        ASSERT_TRUE(VOCREATE(nullptr, win_ + "\\" + tablid.FILENAME(), tablid.TABLESTRUCT()));
        // IDs and record numbers coincide here, 1 to 3. CICI is deleted, so although she has right
        // 1, Admin is its only live holder.
        makeUsers({{1, "Admin", "Administrator", "Rahasia1", std::string(65, '1')},
                   {2, "budi", "Budi Santoso", "kopi", rights_with({10, 18, 28})},
                   {3, "CICI", "Cici", "cici", rights_with({1}), false, true}});
        WorkArea& t = WorkAreas::global().open(native_ + "/G_TABLID.DU2", "G_TABLID", {OpenMode::Shared, false});
        for (int i = 1; i <= 9; ++i) {
            t.append();
            // The ninth row starts at 3, the highest user ID made above, and the others start at
            // 0.
            t.fieldPut("LAST_ID", FieldValue(i == 9 ? 3.0 : 0.0));
            t.commit();
            t.unlockAll();
        }
        useractive_set(1);
    }
    // The decrypted text has 79 characters: 4 in front, 10 password positions, then the 65 rights.
    // Right n is therefore at index 13 + n.
    std::string plainSecuri(uint32_t recno) { return PASSDECRYPT(fileText(recno, "SECURI")); }
    // No box, no error log line ever carries the password.
    void expectNoPasswordAnywhere(const std::string& password) {
        for (const auto& b : boxes_.boxes) {
            EXPECT_EQ(b.text.find(password), std::string::npos) << b.text;
            EXPECT_EQ(b.caption.find(password), std::string::npos);
        }
        // If no log was written, the stream yields nothing and the search below runs on an empty
        // text, so a missing log passes.
        std::ifstream log(native_ + "/VOError.log");
        std::stringstream all;
        all << log.rdbuf();
        EXPECT_EQ(all.str().find(password), std::string::npos);
    }
    USERDRAFT newDraft(const std::string& user, const std::string& owner) {
        USERDRAFT d;
        d.user = user;
        d.owner = owner;
        // Rights 18 to 27 only; a test that needs right 1 or another one adds it to the draft.
        for (int p = 18; p <= 27; ++p) d.granted.push_back(p);
        d.tempPassword = kTemp;
        return d;
    }
};

TEST_F(UserAdminTest, RightsStringFromTheBoxes) {
    USERDRAFT d = newDraft("x", "y");
    // The second argument is the user's ID. With 0, right 1 depends on the draft alone and stays 0
    // here.
    const std::string r = USERDRAFTRIGHTS(d, 0);
    EXPECT_EQ(r.substr(0, 17), std::string(17, '0'));
    EXPECT_EQ(r.substr(17, 10), std::string(10, '1'));
    EXPECT_EQ(r.substr(27, 3), "100");  // everyone's records, level 00
    EXPECT_EQ(r[30], '0');
    EXPECT_EQ(r.substr(31), std::string(34, ' '));
    d.onlyOwnRecords = true;
    d.level = 7;
    d.granted = {2, 31};
    // Right 1 is not among the granted ones, yet ID 1 gets it, hence "110" for rights 1 to 3.
    // Index 27 is 0 for own records only, followed by level 07 and right 31.
    const std::string r2 = USERDRAFTRIGHTS(d, 1);  // the first user keeps right 1
    EXPECT_EQ(r2.substr(0, 3), "110");
    EXPECT_EQ(r2.substr(27, 4), "0071");
}

TEST_F(UserAdminTest, NewUserGetsTheTemporaryPasswordAsAHashAndMustChangeIt) {
    USERDRAFT d = newDraft("dewi", "Dewi Lestari");
    d.accounts = {101, 205};
    ASSERT_TRUE(USERDRAFTCHECK(d).ok());
    const uint32_t recno = USERSAVE(nullptr, d);
    // Record 4, since the deleted CICI still occupies record 3.
    ASSERT_EQ(recno, 4u);
    EXPECT_TRUE(d.tempPassword.empty());  // wiped
    EXPECT_EQ(rt::rtrim(fileText(4, "USER")), "dewi");
    const std::string plain = plainSecuri(4);
    ASSERT_EQ(plain.size(), 79u);
    // The password positions hold only filler; the password itself exists solely as the hash
    // checked below.
    EXPECT_EQ(plain.substr(4, 10), std::string(10, '#'));
    EXPECT_TRUE(fileFlag(4, "PASSRESET"));
    EXPECT_TRUE(passhash_verify(kTemp, fileText(4, "PASSHASH")));
    EXPECT_EQ(SECURITYPERKIR(fileText(4, "PERKIR")), (std::vector<long long>{101, 205}));
    EXPECT_TRUE(lockableElsewhere(4));  // released
    expectNoPasswordAnywhere(kTemp);

    // The same names again, in other case: both refused, all messages at once.
    USERDRAFT again = newDraft("DEWI", "dewi lestari  ");
    // The comparison ignores case and trailing blanks, so "dewi lestari  " collides with "Dewi
    // Lestari". Both problems are reported together, and first names the input of the earlier one.
    const USERCHECKS c = USERDRAFTCHECK(again);
    EXPECT_EQ(c.messages, (std::vector<std::string>{"This User already exist !", "This Owner Name already exist !"}));
    EXPECT_EQ(c.first, USERINPUT::USER);
    // A deleted user's name is free.
    EXPECT_TRUE(USERDRAFTCHECK(newDraft("cici", "Cici")).ok());
}

TEST_F(UserAdminTest, ChangedRightsKeepThePasswordPositionsAndTheOwnSessionReloads) {
    const std::string before = plainSecuri(2);
    // The row is locked before the change, and the save gives the lock back, as lockableElsewhere
    // confirms after it.
    ASSERT_TRUE(USERROWLOCK(nullptr, 2));
    USERDRAFT d;
    d.isNew = false;
    d.recno = 2;
    d.user = "budi";
    d.owner = "Budi Santoso";
    d.granted = {18, 22};
    d.level = 5;
    // The security text as loaded, from which the save takes the 14 characters in front of the
    // rights.
    d.loadedSecuri = before;
    ASSERT_TRUE(USERDRAFTCHECK(d).ok());
    ASSERT_EQ(USERSAVE(nullptr, d), 2u);
    const std::string after = plainSecuri(2);
    EXPECT_EQ(after.substr(0, 14), before.substr(0, 14));
    // Skipping 14 characters, index 17 is right 18 and index 28 begins the two digits of the
    // level.
    EXPECT_EQ(after.substr(14 + 17, 1), "1");
    EXPECT_EQ(after.substr(14 + 28, 2), "05");
    EXPECT_TRUE(lockableElsewhere(2));
    // The logged-in user's own row: his rights reload at once and the row stays his.
    useractive_set(2);
    users().goTo(2);
    // Stands in for the lock that a login holds on the user's row.
    ASSERT_TRUE(users().lockRecord());
    d.granted = {18};
    ASSERT_EQ(USERSAVE(nullptr, d), 2u);
    // Index 21 is right 22, granted by the first save and withdrawn by this one, so the session
    // shows the new rights without another login.
    EXPECT_EQ(USERRIGHTSGET()[21], '0');
    EXPECT_EQ(USERRIGHTSGET()[17], '1');
    // The save must not release this lock: it is what tells other workstations that the user is
    // logged in.
    EXPECT_FALSE(lockableElsewhere(2));
}

TEST_F(UserAdminTest, AccountListLongerThanTheFieldIsRefusedWithTheCountThatFits) {
    USERDRAFT d = newDraft("eko", "Eko");
    for (long long id = 100000; id < 100200; ++id) d.accounts.push_back(id);
    // Six digits and a semicolon make 7 characters per ID. 142 IDs take 994 of the 998 available
    // and a 143rd would need 1001.
    EXPECT_EQ(USERACCOUNTSFIT(d.accounts), 142u);
    const USERCHECKS c = USERDRAFTCHECK(d);
    ASSERT_EQ(c.messages.size(), 1u);
    EXPECT_EQ(c.messages[0], "Too many accounts selected: 200, only 142 of these accounts fit !");
    EXPECT_EQ(c.first, USERINPUT::ACCOUNTS);
    d.accounts.resize(142);
    // Exactly the reported count is accepted, and after the save all 142 IDs read back, so check
    // and storage agree on the limit.
    EXPECT_TRUE(USERDRAFTCHECK(d).ok());
    ASSERT_EQ(USERSAVE(nullptr, d), 4u);
    EXPECT_EQ(SECURITYPERKIR(fileText(4, "PERKIR")).size(), 142u);
}

TEST_F(UserAdminTest, DuplicateCopiesRightsLevelLimitAndAllowedAccounts) {
    // budi may use two accounts only.
    ASSERT_TRUE(USERROWLOCK(nullptr, 2));
    users().goTo(2);
    users().fieldPut("PERKIR", FieldValue(SECURITYPERKIRSTORE({11, 12})));
    // Rights 10 and 18 with level 07 at positions 29 and 30. Position 28 stays 0, which limits him
    // to his own records.
    users().fieldPut("SECURI", FieldValue(PASSENCRYPT("ABCD##########" + ADDSECURITYEX(rights_with({10, 18}), 7, 29, 2))));
    users().commit();
    const USERCHECKS same = USERDUPLICATECHECK("BUDI", "budi santoso");
    EXPECT_EQ(same.messages, (std::vector<std::string>{"This User already exist !", "This Owner Name already exist !"}));
    const uint32_t recno = USERDUPLICATE(nullptr, 2, "budi2", "Budi Dua", kTemp);
    ASSERT_EQ(recno, 4u);
    const std::string plain = plainSecuri(4);
    // The comparison starts at index 14, so the 65 rights must match exactly while the four
    // characters in front are left open.
    EXPECT_EQ(plain.substr(14), ADDSECURITYEX(rights_with({10, 18}), 7, 29, 2));  // limit ("0" at 28) and level 07
    EXPECT_EQ(plain.substr(4, 10), std::string(10, '#'));
    EXPECT_TRUE(fileFlag(4, "PASSRESET"));
    EXPECT_TRUE(passhash_verify(kTemp, fileText(4, "PASSHASH")));
    EXPECT_EQ(SECURITYPERKIR(fileText(4, "PERKIR")), (std::vector<long long>{11, 12}));
    // The test locked this row and never released it, so the duplication must have done so.
    EXPECT_TRUE(lockableElsewhere(2));  // the source is free for his login
    EXPECT_TRUE(lockableElsewhere(4));
    expectNoPasswordAnywhere(kTemp);
}

TEST_F(UserAdminTest, ResetKeepsRightsAndAccountsAndLoginMustChooseANewPassword) {
    const std::string before = plainSecuri(2);
    const std::string perkir = fileText(2, "PERKIR");
    ASSERT_TRUE(USERROWLOCK(nullptr, 2));
    ASSERT_TRUE(USERRESETPASSWORD(nullptr, 2, kTemp));
    const std::string after = plainSecuri(2);
    // From index 14 on the text is untouched, so the reset changes no right, limit or level.
    EXPECT_EQ(after.substr(14), before.substr(14));
    EXPECT_EQ(after.substr(4, 10), std::string(10, '#'));
    EXPECT_EQ(fileText(2, "PERKIR"), perkir);
    EXPECT_TRUE(fileFlag(2, "PASSRESET"));
    EXPECT_TRUE(lockableElsewhere(2));
    // The old password is gone; the temporary one logs in only with a new password.
    LOGINCORE c(nullptr);
    c.OPEN();
    std::string msg;
    ASSERT_EQ(c.LOOKUP("budi", msg), LOGINLOOKUP::FOUND);
    EXPECT_EQ(c.BUTTONOK("kopi", "", {}), LOGINRESULT::WRONGPASSWORD);
    // Reports a success to the shared throttle, so that the wrong password just tried does not
    // affect the attempts that follow.
    LOGINTHROTTLE::global().SUCCEEDED();
    EXPECT_EQ(c.BUTTONOK(kTemp, "", {}), LOGINRESULT::MUSTCHANGE);
    // The confirmation callback agrees here, so the refusal comes from the new password being
    // equal to the temporary one.
    EXPECT_EQ(c.BUTTONOK(kTemp, kTemp, [](const std::string&) { return true; }), LOGINRESULT::SAMEPASSWORD);
    EXPECT_EQ(c.BUTTONOK(kTemp, "teh manis", [](const std::string&) { return true; }), LOGINRESULT::LOGGEDIN);
    LOGINCORE().OPEN();  // log-off
    LOGINCORE again(nullptr);
    again.OPEN();
    ASSERT_EQ(again.LOOKUP("budi", msg), LOGINLOOKUP::FOUND);
    // Logging in without offering a new password works now, which shows that the change also
    // cleared the PASSRESET mark.
    EXPECT_EQ(again.BUTTONOK("teh manis", "", {}), LOGINRESULT::LOGGEDIN);
    expectNoPasswordAnywhere(kTemp);
    expectNoPasswordAnywhere("teh manis");
}

TEST_F(UserAdminTest, TemporaryPasswordTypedTwice) {
    EXPECT_EQ(TEMPPASSWORDPROBLEM("", ""), "Empty temporary password !");
    // Each pair breaks one rule while the two entries match, except for "abc" and "abd", which
    // test the match itself. A blank inside, as in "a b", is allowed.
    EXPECT_EQ(TEMPPASSWORDPROBLEM(" abc", " abc"), "A password may not begin or end with a blank !");
    EXPECT_EQ(TEMPPASSWORDPROBLEM("abcdefghijk", "abcdefghijk"), "A password has at most 10 characters !");
    EXPECT_EQ(TEMPPASSWORDPROBLEM("abc", "abd"), "The two passwords you typed do not match !");
    EXPECT_EQ(TEMPPASSWORDPROBLEM("a b", "a b"), "");
    // Without a valid temporary password nothing is written.
    USERDRAFT d = newDraft("eko", "Eko");
    d.tempPassword = "";
    // Record number 0 signals that nothing was saved, and the unchanged last record shows that no
    // empty row was appended either.
    EXPECT_EQ(USERSAVE(nullptr, d), 0u);
    EXPECT_EQ(users().lastRec(), 3u);
}

TEST_F(UserAdminTest, DeletionRefusals) {
    // ID 1, the logged-in user, the last holder of right 1.
    EXPECT_EQ(USERDELETEPROBLEM(1), "User Admin cannot be deleted !");
    useractive_set(2);
    EXPECT_EQ(USERDELETEPROBLEM(2), "The logged-in user cannot be deleted !");
    useractive_set(1);
    // The same user may be deleted once somebody else is the active one, and he does not hold
    // right 1, so no refusal is left.
    EXPECT_EQ(USERDELETEPROBLEM(2), "");
    EXPECT_TRUE(USERDELETE(nullptr, 2));
    EXPECT_EQ(USERVALIDATE("budi", "kopi"), USERVALIDATION::UNKNOWN);  // gone from the list
    EXPECT_TRUE(lockableElsewhere(2));
    // Removing right 1 from the only administrator is refused.
    ASSERT_TRUE(USERROWLOCK(nullptr, 1));
    USERDRAFT d;
    d.isNew = false;
    d.recno = 1;
    d.user = "Admin";
    d.owner = "Administrator";
    // Right 1 is left out on purpose. The draft still passes, because USERDRAFTRIGHTS writes it
    // for ID 1 regardless of the granted list.
    d.granted = {2};
    d.loadedSecuri = plainSecuri(1);
    EXPECT_TRUE(USERDRAFTCHECK(d).ok());  // ID 1 keeps right 1 whatever the box says
    // A second administrator may not be deleted together with... himself being the last.
    USERDRAFT e = newDraft("ops", "Operator");
    e.granted.push_back(1);
    const uint32_t ops = USERSAVE(nullptr, e);
    ASSERT_GT(ops, 0u);
    EXPECT_EQ(USERDELETEPROBLEM(ops), "");
    // With admin's row treated as going too, ops would be the last one.
    EXPECT_EQ(USERDELETEPROBLEM(ops, {1}), "At least one live user must keep the User Profile right !");
    ASSERT_TRUE(USERROWLOCK(nullptr, ops));
    USERDRAFT f;
    f.isNew = false;
    f.recno = ops;
    f.user = "ops";
    f.owner = "Operator";
    // Takes right 1 away from ops, which is allowed while another live user holds it.
    f.granted = {18};
    f.loadedSecuri = plainSecuri(ops);
    EXPECT_TRUE(USERDRAFTCHECK(f).ok());  // Admin still holds right 1
}

TEST_F(UserAdminTest, RevalidationChecksWithoutWritingAnything) {
    // An older row: no hash, the password still in the security text.
    ASSERT_TRUE(USERROWLOCK(nullptr, 2));
    users().goTo(2);
    users().fieldPut("PASSHASH", FieldValue(std::string()));
    // The password "lama" is padded with # to its 10 positions. With the hash emptied above, this
    // text is all the validation can compare with.
    users().fieldPut("SECURI", FieldValue(PASSENCRYPT("ABCDlama######" + rights_with({18}))));
    users().commit();
    USERROWRELEASE(2);
    // Reads the whole table in binary mode, so that no line-end translation hides a changed byte.
    auto bytes = [&] {
        std::ifstream in(native_ + "/G_SECURI.DU2", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    const std::string before = bytes();
    const int32_t active = USERACTIVEGET();
    // User names ignore case, passwords do not. For the older row, the beginning of the password
    // or the bare filler must not match, and a password of blanks has a result of its own.
    struct Case {
        const char* name;
        const char* password;
        USERVALIDATION expected;
    } cases[] = {
        {"admin", "Rahasia1", USERVALIDATION::VALID},  {"ADMIN", "rahasia1", USERVALIDATION::WRONG},
        {"nobody", "x", USERVALIDATION::UNKNOWN},      {"cici", "cici", USERVALIDATION::UNKNOWN},  // deleted
        {"budi", "lama", USERVALIDATION::VALID},       {"budi", "lam", USERVALIDATION::WRONG},     // older row
        {"budi", "##########", USERVALIDATION::WRONG}, {"admin", "   ", USERVALIDATION::BLANK},
    };
    for (const Case& c : cases) EXPECT_EQ(USERVALIDATE(c.name, c.password), c.expected) << c.name << "/" << c.password;
    // Identical bytes show that validating an older row does not convert it to a hash, unlike the
    // upgrade.
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(USERACTIVEGET(), active);
    // No lock may remain either, as one would make the user look logged in to other workstations.
    EXPECT_TRUE(lockableElsewhere(1));
    EXPECT_TRUE(lockableElsewhere(2));
}

}  // namespace
