// The record walk that owns its position: both directions, a start at a key, a
// handler that moves the shared work area between steps, and the failures that end
// the walk after one box.
#include <functional>
#include <string>
#include <vector>

#include "access_fixture.h"
#include "db/access/append_lock.h"
#include "db/access/fieldaccess.h"
#include "db/access/orderlayer.h"
#include "db/access/recordwalk.h"
#include "db/access/seek.h"
#include "db/access/workareas.h"
#include "platform/runtime/text_case.h"

using dbaccess::RecordWalk;

namespace {

// Each test starts from five records and the index orders ID and KODE. By KODE the codes run
// ABACUS (record 3), ABC (5), ABD (2), AC (1), B (4), so a walk in key order cannot be mistaken
// for one in record order.
class RecordWalkTest : public AccessTest {
protected:
    void SetUp() override {
        AccessTest::SetUp();
        create("G_KODE.DU2", {{"ID", 'N', 4, 0}, {"KODE", 'C', 8, 0}});
        ASSERT_TRUE(VOOPEN("G_KODE.DU2", "G_KODE", {}, folder_, false));
        // record numbers 1..5 with codes out of key order
        const char* codes[] = {"AC", "ABD", "ABACUS", "B", "ABC"};
        // ID repeats the record number, so the order ID gives the codes as they were appended.
        int id = 1;
        for (const char* c : codes) {
            ASSERT_TRUE(VOAPPEND(nullptr, true, true));
            VOFIELDPUT("ID", double(id++));
            VOFIELDPUT("KODE", std::string(c));
        }
        // No area stays open after the set-up, so each test chooses shared or exclusive use
        // through open().
        WorkAreas::global().closeAll();
        make_index(nativeFile("G_KODE.DU2"), {{"ID", "ID", ""}, {"KODE", "UPPER(KODE)", ""}});
    }
    void open(bool shared = true) { ASSERT_TRUE(VOOPEN("G_KODE.DU2", "G_KODE", {}, folder_, shared)); }
    // Reads whichever area is current, not the walk, so it gives the walk's record only straight
    // after a place() that succeeded. The blanks that fill the field are cut off.
    std::string code() { return rt::rtrim(std::get<std::string>(CURRENTAREA()->fieldGet("KODE"))); }

    // Walks to the end, reading each record through the alias; `between` runs before
    // every step as an event handler would.
    std::vector<std::string> walk_all(RecordWalk& walk, const std::function<void()>& between = {}) {
        std::vector<std::string> seen;
        while (!walk.at_end()) {
            if (between) between();
            // A failed place() leaves the loop with the codes read so far, which lets the failure
            // tests see how far the walk came.
            if (!walk.place()) break;
            seen.push_back(code());
            walk.next();
        }
        return seen;
    }
};

TEST_F(RecordWalkTest, BothDirectionsInTheWalksOrder) {
    open();
    RecordWalk up("g_kode", "KODE");
    ASSERT_TRUE(up.ok());
    ASSERT_TRUE(up.top());
    EXPECT_EQ(walk_all(up), (std::vector<std::string>{"ABACUS", "ABC", "ABD", "AC", "B"}));
    EXPECT_FALSE(up.failed());
    // One next() for each of the five records, the last of them reaching the end.
    EXPECT_EQ(up.steps(), 5u);

    RecordWalk down("G_KODE", "KODE", RecordWalk::Direction::Backward);
    ASSERT_TRUE(down.top());
    EXPECT_EQ(walk_all(down), (std::vector<std::string>{"B", "AC", "ABD", "ABC", "ABACUS"}));
    EXPECT_TRUE(boxes_.boxes.empty());
}

TEST_F(RecordWalkTest, EmptyOrderNameKeepsTheAliasOrder) {
    open();
    VOSETORDER("ID");
    RecordWalk walk("G_KODE");
    EXPECT_EQ(walk.order(), "ID");
    walk.top();
    EXPECT_EQ(walk_all(walk), (std::vector<std::string>{"AC", "ABD", "ABACUS", "B", "ABC"}));
}

TEST_F(RecordWalkTest, StartsAtAKeyAndReadsKeys) {
    open();
    RecordWalk walk("G_KODE", "KODE");
    EXPECT_TRUE(walk.seek(FieldValue(std::string("ABC")), true, false));
    EXPECT_EQ(std::get<std::string>(walk.key()).substr(0, 3), "ABC");
    EXPECT_EQ(walk_all(walk), (std::vector<std::string>{"ABC", "ABD", "AC", "B"}));

    RecordWalk last("G_KODE", "KODE", RecordWalk::Direction::Backward);
    // Three codes begin with AB. The start is on the last of them, ABD, so going backward gives
    // ABD, ABC and ABACUS and leaves out AC and B.
    EXPECT_TRUE(last.seek(FieldValue(std::string("AB")), true, true));
    EXPECT_EQ(walk_all(last), (std::vector<std::string>{"ABD", "ABC", "ABACUS"}));

    RecordWalk none("G_KODE", "KODE");
    // ZZ lies past the last key, B. Finding nothing ends the walk but is no failure: at_end() and
    // failed() differ here.
    EXPECT_FALSE(none.seek(FieldValue(std::string("ZZ")), true, false));
    EXPECT_TRUE(none.at_end());
    EXPECT_FALSE(none.failed());
}

TEST_F(RecordWalkTest, AHandlerMovingTheSharedAreaCannotDerailIt) {
    open();
    RecordWalk walk("G_KODE", "KODE");
    walk.top();
    int n = 0;
    // Between records another handler picks another order, goes elsewhere, even
    // to the end of the table, and selects nothing.
    auto handler = [&] {
        WorkArea* a = WorkAreas::global().find("G_KODE");
        dbaccess::order_set(*a, "ID");
        if (n++ % 2) a->goBottom(); else a->goTo(0);
        // With no area selected, code() can read the record only because place() makes the alias
        // current again.
        WorkAreas::global().select(nullptr);
    };
    EXPECT_EQ(walk_all(walk, handler), (std::vector<std::string>{"ABACUS", "ABC", "ABD", "AC", "B"}));
    // At the end the alias stands on the walk's order.
    walk.finish();
    EXPECT_EQ(VOORDERNAME(), "KODE");
    EXPECT_TRUE(CURRENTAREA()->eof());
}

TEST_F(RecordWalkTest, AClosedAliasEndsTheWalkWithOneBox) {
    open();
    RecordWalk walk("G_KODE", "KODE");
    walk.top();
    int n = 0;
    auto seen = walk_all(walk, [&] {
        // The third call comes before the third record in key order, ABD, which is record 2. Two
        // codes are already read, and the box names the goto to 2.
        if (++n == 3) VOCLOSEAREA("G_KODE");
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"ABACUS", "ABC"}));
    EXPECT_TRUE(walk.failed());
    EXPECT_TRUE(walk.at_end());
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_NE(boxes_.boxes[0].text.find("VODBGoto(2) failed, alias : G_KODE"), std::string::npos);
    // A step after the failure is refused without a second box.
    EXPECT_FALSE(walk.next());
    EXPECT_EQ(boxes_.boxes.size(), 1u);
}

TEST_F(RecordWalkTest, ARecordThatIsGoneEndsTheWalkWithOneBox) {
    open(false);  // exclusive: the handler may empty the table
    RecordWalk walk("G_KODE", "ID");
    walk.top();
    int n = 0;
    auto seen = walk_all(walk, [&] {
        // In the order ID the second step goes to record 2, which the emptied table no longer has,
        // so only AC is read.
        if (++n == 2) WorkAreas::global().find("G_KODE")->zap();
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"AC"}));
    EXPECT_TRUE(walk.failed());
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_NE(boxes_.boxes[0].text.find("VODBGoto(2) failed"), std::string::npos);
}

TEST_F(RecordWalkTest, AliasOrOrderMissingGivesAnEndedWalk) {
    open();
    RecordWalk noAlias("NOPE", "KODE");
    EXPECT_FALSE(noAlias.ok());
    EXPECT_FALSE(noAlias.top());
    EXPECT_TRUE(noAlias.at_end());
    RecordWalk noOrder("G_KODE", "NAMA");
    EXPECT_FALSE(noOrder.ok());
    EXPECT_TRUE(noOrder.at_end());
    // A walk that could not be set up shows no box, unlike one that fails under way; the caller
    // has to ask ok().
    EXPECT_TRUE(boxes_.boxes.empty());
}

}  // namespace
