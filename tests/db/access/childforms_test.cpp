// The window methods and the TABLECHILD object of the master/child protocol.
#include <functional>

#include "access_fixture.h"
#include "db/access/append_lock.h"
#include "db/access/childforms.h"
#include "db/access/fieldaccess.h"
#include "db/access/seek.h"
#include "db/access/workareas.h"

namespace {

// Drives the child-row operations (lock, reset one field, clear) through a window's methods and
// through a TABLECHILD object, and checks both the records and the locks left behind. The fixture
// opens one master row with ID 8 and two child tables in which records 1 and 3 point to it and
// record 2 to another ID, so a correct call touches 1 and 3 and leaves 2 alone. Locking leaves the
// rows locked for the caller, while reset and clear must release them on success, refusal or
// failed commit. The condition here keeps deleted rows and rows with an empty first field out of
// the child index.
const char* kLive = "!Empty(FIELDGET(1)) .and. TGL_HAPUS==CToD('')";

class ChildFormsTest : public AccessTest {
protected:
    void SetUp() override {
        AccessTest::SetUp();
        // The tests look for this user number in the audit fields: 4 in UBAH_OLEH after a reset, 4
        // in HAPUS_OLEH after a clear.
        useractive_set(4);
        create("G_JURREK.DU2", audited({{"ID", 'N', 5, 0}}));
        ASSERT_TRUE(VOOPEN("G_JURREK.DU2", "G_JURREK", {}, folder_, true));
        ASSERT_TRUE(VOAPPEND(nullptr, true, true));
        VOFIELDPUT("ID", 8.0);
        ASSERT_TRUE(VOCOMMITDB());
        for (const char* c : {"C_ONE", "C_TWO"}) {
            create(std::string(c) + ".DU2", audited({{"JURREK_ID", 'N', 5, 0}, {"CATATAN", 'C', 5, 0}}));
            make_index(nativeFile(std::string(c) + ".DU2"), {{"JURREK_ID", "JURREK_ID", kLive}});
            ASSERT_TRUE(VOOPEN(std::string(c) + ".DU2", c, {}, folder_, true));
            // The order of the values gives the record numbers the tests expect: 8 at records 1
            // and 3, the foreign 3 at record 2 between them.
            for (double id : {8.0, 3.0, 8.0}) {
                ASSERT_TRUE(VOAPPEND(nullptr, true, true));
                VOFIELDPUT("JURREK_ID", id);
            }
            ASSERT_TRUE(VOCOMMITDB());
            // The locks of the appends must go, or the lock lists would show more than the call
            // under test took.
            ASSERT_TRUE(VOUNLOCKDB());
        }
        // Opening the children moved the selection away from the master. Its row is locked here so
        // that a refused clear has a master lock to release.
        WorkAreas::global().select(WorkAreas::global().find("G_JURREK"));
        ASSERT_TRUE(CHECKRLOCK(nullptr, true));
    }
    WorkArea& area(const char* alias) { return *WorkAreas::global().find(alias); }
};

// Stands in for a window with hooks around a clear: an unset clearPre answers as a window without
// the method, false refuses the clear.
struct Window : DBCHILDMETHODS {
    std::optional<bool> clearPre;
    std::vector<std::string> exex;
    std::optional<bool> DBCHILDCLEARPRE(const std::string&) override { return clearPre; }
    void DBCHILDCLEAREXEX(const std::string& alias) override { exex.push_back(alias); }
};

TEST_F(ChildFormsTest, WindowLockSkipsEmptyAliases) {
    Window w;
    ASSERT_TRUE(w.DBCHILDLOCK("G_JURREK", "JURREK_ID", {"C_ONE", "", "C_TWO"}));
    EXPECT_EQ(area("C_ONE").lockList(), (std::vector<uint32_t>{1, 3}));
    EXPECT_EQ(area("C_TWO").lockList(), (std::vector<uint32_t>{1, 3}));
}

TEST_F(ChildFormsTest, WindowResetAndClear) {
    Window w;
    ASSERT_TRUE(w.DBCHILDRESET("G_JURREK", "JURREK_ID", "CATATAN", std::string("new"), {"C_ONE"}));
    EXPECT_EQ(dbaccess::FreshRecord(area("C_ONE"), 3).text("CATATAN"), "new  ");
    EXPECT_EQ(dbaccess::FreshRecord(area("C_ONE"), 3).number("UBAH_OLEH"), 4.0);
    EXPECT_EQ(dbaccess::FreshRecord(area("C_ONE"), 2).text("CATATAN"), "     ");
    EXPECT_TRUE(area("C_ONE").lockList().empty());

    w.clearPre = false;  // the window refuses: nothing deleted, everything released
    EXPECT_FALSE(w.DBCHILDCLEAR("G_JURREK", "JURREK_ID", {"C_TWO"}));
    EXPECT_TRUE(dbaccess::FreshRecord(area("C_TWO"), 1).date("TGL_HAPUS").empty());
    EXPECT_TRUE(area("C_TWO").lockList().empty());
    EXPECT_TRUE(area("G_JURREK").lockList().empty());

    w.clearPre.reset();  // no such method
    ASSERT_TRUE(w.DBCHILDCLEAR("G_JURREK", "JURREK_ID", {"C_TWO"}));
    EXPECT_EQ(dbaccess::FreshRecord(area("C_TWO"), 1).number("HAPUS_OLEH"), 4.0);
    EXPECT_FALSE(dbaccess::FreshRecord(area("C_TWO"), 3).date("TGL_HAPUS").empty());
    EXPECT_TRUE(dbaccess::FreshRecord(area("C_TWO"), 2).date("TGL_HAPUS").empty());
    // The closing hook ran for the refused clear as well as for the one that deleted.
    EXPECT_EQ(w.exex, (std::vector<std::string>{"C_TWO", "C_TWO"}));
}

TEST_F(ChildFormsTest, TableChildObject) {
    TABLECHILD tc;
    tc.TABLEMASTER("G_JURREK");
    tc.TABLEORDER("JURREK_ID");
    tc.ADDTABLECHILD("");
    EXPECT_TRUE(tc.CHILDREN().empty());
    tc.ADDTABLECHILD("C_ONE");
    tc.ADDTABLECHILD("C_TWO");
    ASSERT_TRUE(tc.TABLECHILDLOCK());
    // The lock lists stand in the order the children were added, counted from 0, so index 1 is
    // C_TWO.
    EXPECT_EQ(tc.LOCKED()[1], (std::vector<uint32_t>{1, 3}));
    ASSERT_TRUE(tc.TABLECHILDCLEAR());
    for (const char* c : {"C_ONE", "C_TWO"}) {
        EXPECT_FALSE(dbaccess::FreshRecord(area(c), 1).date("TGL_HAPUS").empty());
        EXPECT_TRUE(dbaccess::FreshRecord(area(c), 2).date("TGL_HAPUS").empty());
        EXPECT_TRUE(area(c).lockList().empty());
    }
}

TEST_F(ChildFormsTest, FailedCommitIsReportedAndEveryLockReleased) {
    // The rows' changes could not be saved: the caller must hear FALSE (it would
    // go on and delete the master), and no child row may stay locked.
    struct Case {
        const char* name;
        std::function<bool()> run;
    };
    Window w;
    TABLECHILD tc;
    tc.TABLEMASTER("G_JURREK");
    tc.TABLEORDER("JURREK_ID");
    tc.ADDTABLECHILD("C_ONE");
    tc.ADDTABLECHILD("C_TWO");
    TABLECHILD two;  // the clears each take one child, so each finds rows to delete
    two.TABLEMASTER("G_JURREK");
    two.TABLEORDER("JURREK_ID");
    two.ADDTABLECHILD("C_TWO");
    const std::vector<std::string> both = {"C_ONE", "C_TWO"};
    const Case cases[] = {
        {"window reset", [&] { return w.DBCHILDRESET("G_JURREK", "JURREK_ID", "CATATAN", std::string("x"), both); }},
        {"object reset", [&] { return tc.TABLECHILDRESET("CATATAN", std::string("y")); }},
        {"window clear", [&] { return w.DBCHILDCLEAR("G_JURREK", "JURREK_ID", {"C_ONE"}); }},
        {"object clear", [&] { return two.TABLECHILDCLEAR(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fault covers just the one call and is taken out before the checks.
        dbaccess::set_commit_fault([] { return true; });
        EXPECT_FALSE(c.run());
        dbaccess::set_commit_fault({});
        EXPECT_TRUE(area("C_ONE").lockList().empty());
        EXPECT_TRUE(area("C_TWO").lockList().empty());
        EXPECT_FALSE(boxes_.boxes.empty());  // the user was told the data was not saved
        // Emptied so that the next case has to bring its own message.
        boxes_.clear();
    }
}

}  // namespace
