// One workstation per user, between two processes: the login's lock on the user's row
// is seen by the other process, which refuses the same user, names the computer and
// lists him among the logged-in users, until the first one logs off.
#include "users_fixture.h"

#include "../../db/access/child_process.h"

using namespace userstest;

namespace {

const std::vector<User> kUsers = {{1, "Admin", "Administrator", "Rahasia1", std::string(65, '1')},
                                  {2, "BUDI", "Budi Santoso", "kopi", std::string(65, '1')}};

std::string computer() {
    std::string n = VOGETCOMPUTERNAME();
    while (!n.empty() && n.back() == ' ') n.pop_back();
    return n;
}

class TwoWorkstationsTest : public UsersTest {};

// The other workstation: logs Admin in and stays logged in until told to log off.
TEST(UsersChild, LogInAndStay) {
    const char* dir = childproc::role("KV_USERS_LOGIN_DIR");
    if (!dir) KV_HELPER_SKIP("runs as the second workstation only");
    const std::string native = dir;
    dbaccess::set_retry_pause([](uint32_t) {});
    users_install_scrambler();
    DIR_DB_SET(windows_path(native));
    ALIASSECURISET("G_SECURI");
    ASSERT_TRUE(DBSECURIOPEN(true));
    LOGINCORE c;
    c.OPEN();
    std::string msg;
    ASSERT_EQ(c.LOOKUP("admin", msg), LOGINLOOKUP::FOUND);
    ASSERT_EQ(c.BUTTONOK("Rahasia1", "", {}), LOGINRESULT::LOGGEDIN);
    childproc::touch(native + "/in");
    ASSERT_TRUE(childproc::wait_for_file(native + "/off"));
    LOGINCORE().OPEN();  // log-off: the user table's locks go
    childproc::touch(native + "/out");
    ASSERT_TRUE(childproc::wait_for_file(native + "/end"));
    WorkAreas::global().closeAll();
}

TEST_F(TwoWorkstationsTest, SecondLoginOfTheSameUserIsRefusedUntilTheFirstLogsOff) {
    makeUsers(kUsers);
    const pid_t child = childproc::spawn("UsersChild.LogInAndStay", {{"KV_USERS_LOGIN_DIR", native_}});
    ASSERT_GT(child, 0);
    ASSERT_TRUE(childproc::wait_for_file(native_ + "/in"));

    LOGINCORE c;
    c.OPEN();
    std::string msg;
    EXPECT_EQ(c.LOOKUP("ADMIN", msg), LOGINLOOKUP::LOCKEDELSEWHERE);
    EXPECT_EQ(msg, "You are already log on PC: " + computer());
    EXPECT_EQ(c.BUTTONOK("Rahasia1", "", {}), LOGINRESULT::LOCKEDELSEWHERE);
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"You are already log on PC: " + computer()}));
    // The shell's test before exclusive use finds him.
    const auto others = logged_in_elsewhere();
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others[0].user, "Admin");
    EXPECT_EQ(others[0].workstation, computer());
    // Another user logs in meanwhile.
    ASSERT_EQ(c.LOOKUP("budi", msg), LOGINLOOKUP::FOUND);
    EXPECT_EQ(c.BUTTONOK("kopi", "", {}), LOGINRESULT::LOGGEDIN);

    // The first workstation logs off: the same user may log in here.
    childproc::touch(native_ + "/off");
    ASSERT_TRUE(childproc::wait_for_file(native_ + "/out"));
    LOGINCORE again;
    again.OPEN();
    EXPECT_TRUE(logged_in_elsewhere().empty());
    ASSERT_EQ(again.LOOKUP("admin", msg), LOGINLOOKUP::FOUND);
    EXPECT_EQ(again.BUTTONOK("Rahasia1", "", {}), LOGINRESULT::LOGGEDIN);
    childproc::touch(native_ + "/end");
    EXPECT_EQ(childproc::wait(child), 0);
}

}  // namespace
