// Record IDs from the counter table: missing counter rows, IDs already held
// (soft-deleted rows included), a field that is full, and the counter calls.
#include "access_fixture.h"
#include "db/access/append_lock.h"
#include "db/access/dbserver.h"
#include "db/access/fieldaccess.h"
#include "db/access/seek.h"
#include "db/access/softdelete.h"
#include "db/access/tableid.h"
#include "db/access/workareas.h"

namespace {

const char* kLive = "!Empty(FIELDGET(1)) .and. TGL_HAPUS==CToD('')";

class TableIdTest : public AccessTest {
protected:
    void SetUp() override {
        AccessTest::SetUp();
        useractive_set(3);
        create("G_TABLID.DU2", {{"TEXT_ID", 'C', 8, 0}, {"LAST_ID", 'N', 15, 0}});
        ASSERT_TRUE(VOOPEN("G_TABLID.DU2", "G_TABLID", {}, folder_, true));
    }
    // A target table with rows holding the given IDs; `deleted` of them soft-deleted.
    // With `allIds` the index has the order over every row's ID.
    void target(const std::string& alias, int width, const std::vector<double>& ids, const std::vector<double>& deleted = {},
                bool allIds = false) {
        create(alias + ".DU2", {{"ID", 'N', width, 0}, {"KODE", 'C', 5, 0}, {"TGL_HAPUS", 'D', 8, 0}});
        std::vector<CdxOrderSpec> tags = {{"ID", "ID", kLive}, {"KODE", "KODE", kLive}};
        if (allIds) tags.push_back({TABLEIDALLTAG, "ID", "ID > 0"});
        make_index(nativeFile(alias + ".DU2"), tags);
        ASSERT_TRUE(VOOPEN(alias + ".DU2", alias, {}, folder_, true));
        for (double id : ids) {
            ASSERT_TRUE(VOAPPEND(nullptr, true, true));
            VOFIELDPUT("ID", id);
            if (std::find(deleted.begin(), deleted.end(), id) != deleted.end()) VODELETEMARK();
        }
        ASSERT_TRUE(VOCOMMITDB());
        ASSERT_TRUE(VOUNLOCKDB());
    }
    void setCounter(int code, double last) { TABLEIDUPDATE(nullptr, code, last); }
    double counter(int code) { return TABLEIDGET(nullptr, code); }
};

TEST_F(TableIdTest, EmptyCounterTableGetsItsRowsAndTheFirstId) {
    target("G_JURNAL", 15, {});
    ASSERT_TRUE(VOAPPEND(nullptr, false, true));
    EXPECT_EQ(TABLEID(nullptr, true, 8), 1.0);
    EXPECT_EQ(VOFIELDGET("ID"), FieldValue(1.0));
    ALIASSELECT sel("G_TABLID");
    WorkArea& t = *CURRENTAREA();
    ASSERT_EQ(t.lastRec(), 8u);
    for (uint32_t r = 1; r <= 8; ++r) {
        dbaccess::FreshRecord rec(t, r);
        EXPECT_EQ(rec.text("TEXT_ID"), TABLEIDTEXT(static_cast<int>(r)));
        EXPECT_EQ(rec.number("LAST_ID"), r == 8 ? 1.0 : 0.0);
    }
    EXPECT_TRUE(t.lockList().empty());  // the counter table is released
}

TEST_F(TableIdTest, IdsHeldByRowsAreSkippedDeletedOnesToo) {
    target("G_PCOCTR", 5, {1, 2, 5, 6}, {6});  // 6 soft-deleted: hidden from every order, still taken
    setCounter(5, 4);
    ALIASSELECT sel("G_PCOCTR");
    ASSERT_TRUE(VOAPPEND(nullptr, false, true));
    const uint32_t recno = CURRENTAREA()->recno();
    VOSETORDER("KODE");
    EXPECT_EQ(TABLEID(nullptr, true, 5), 7.0);
    EXPECT_EQ(counter(5), 7.0);
    EXPECT_EQ(CURRENTAREA()->recno(), recno);
    EXPECT_EQ(VOFIELDGET("ID"), FieldValue(7.0));
    EXPECT_EQ(VOORDERNAME(), "KODE");  // the caller's order comes back
}

// With the order over every ID the issuer looks IDs up there: the same IDs are
// passed over (soft-deleted and delete-flagged rows too), and what the order
// holds counts even where a row was changed behind the index's back.
TEST_F(TableIdTest, TheOrderOverEveryIdPassesOverTheSameIds) {
    for (bool allIds : {false, true}) {
        SCOPED_TRACE(allIds ? "order over every ID" : "every row read");
        AccessTest::TearDown();
        SetUp();
        target("G_PCOCTR", 5, {1, 2, 5, 6, 8, 9}, {6}, allIds);
        {
            ALIASSELECT sel("G_PCOCTR");
            ASSERT_TRUE(VOGOTO(5, false));
            ASSERT_TRUE(CHECKRLOCK(nullptr, true));
            CURRENTAREA()->deleteRecord();  // ID 8 delete-flagged
            ASSERT_TRUE(VOCOMMITDB());
            ASSERT_TRUE(VOUNLOCKDB());
        }
        setCounter(5, 4);
        ALIASSELECT sel("G_PCOCTR");
        std::vector<double> got;
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(VOAPPEND(nullptr, false, true));
            got.push_back(TABLEID(nullptr, true, 5));
        }
        EXPECT_EQ(got, (std::vector<double>{7, 10, 11}));
        // Row 1's ID changed to 0 by a writer without the index: the order still
        // holds 12 (the row it was given), the file no longer does.
        ASSERT_TRUE(VOAPPEND(nullptr, false, true));
        ASSERT_EQ(TABLEID(nullptr, true, 5), 12.0);
        const uint32_t holder = CURRENTAREA()->recno();
        ASSERT_TRUE(VOUNLOCKDB());
        {
            auto raw = DbfTable::open(nativeFile("G_PCOCTR.DU2"), {OpenMode::Shared, false});
            std::vector<uint8_t> rec(static_cast<size_t>(raw->recordLength()));
            raw->readRecord(holder, rec.data());
            std::fill(rec.begin() + 1, rec.begin() + 6, ' ');
            raw->writeRecord(holder, nullptr, rec.data());
        }
        setCounter(5, 11);
        ASSERT_TRUE(VOAPPEND(nullptr, false, true));
        EXPECT_EQ(TABLEID(nullptr, true, 5), allIds ? 13.0 : 12.0);
    }
}

TEST_F(TableIdTest, ExistingIdIsKeptWithoutTheNewFlag) {
    target("G_PCOCTR", 5, {3});
    setCounter(5, 10);
    ALIASSELECT sel("G_PCOCTR");
    ASSERT_TRUE(VOGOTO(1, false));
    EXPECT_EQ(TABLEID(nullptr, false, 5), 3.0);
    EXPECT_EQ(counter(5), 10.0);
    // with the flag a fresh ID is issued but not written
    ASSERT_TRUE(CHECKRLOCK(nullptr, true));
    EXPECT_EQ(TABLEID(nullptr, true, 5), 11.0);
    EXPECT_EQ(VOFIELDGET("ID"), FieldValue(3.0));
}

TEST_F(TableIdTest, FullIdFieldRefusesTheRecordAndKeepsTheCounter) {
    target("G_MAUANG", 2, {98, 99});
    setCounter(2, 99);
    {
        ALIASSELECT sel("G_MAUANG");
        ASSERT_TRUE(VOAPPEND(nullptr, false, true));
        EXPECT_EQ(TABLEID(nullptr, true, 2), 0.0);  // no end of the program
        EXPECT_EQ(VOFIELDGET("ID"), FieldValue(0.0));
    }
    ASSERT_FALSE(boxes_.boxes.empty());
    EXPECT_EQ(boxes_.boxes.back().text.rfind("[TableID] Field G_MAUANG length reach it's limit in alias : G_MAUANG !", 0),
              0u);
    EXPECT_EQ(counter(2), 99.0);
    ALIASSELECT sel("G_TABLID");
    EXPECT_TRUE(CURRENTAREA()->lockList().empty());
}

TEST_F(TableIdTest, RecordHeldElsewhereGetsNoIdAndTheCounterIsReleased) {
    // An existing row without an ID, locked by another workstation: the ID
    // cannot be written, and the counter row must not stay locked (every other
    // workstation asking for an ID would wait on it and end).
    target("G_PCOCTR", 5, {0});
    setCounter(5, 4);
    auto other = DbfTable::open(nativeFile("G_PCOCTR.DU2"), {OpenMode::Shared, false});
    ASSERT_TRUE(other->lockRecord(1));
    double id = -1;
    {
        ALIASSELECT sel("G_PCOCTR");
        ASSERT_TRUE(VOGOTO(1, false));
        EXPECT_NO_THROW(id = TABLEID(nullptr, false, 5));
        EXPECT_EQ(dbaccess::FreshRecord(*CURRENTAREA(), 1).number("ID"), 0.0);
    }
    EXPECT_EQ(id, 0.0);
    ALIASSELECT sel("G_TABLID");
    EXPECT_TRUE(CURRENTAREA()->lockList().empty());
}

TEST_F(TableIdTest, TableServerNamesItsFile) {
    target("G_MAUANG", 2, {99});
    WorkAreas::global().close("G_MAUANG");
    setCounter(2, 99);
    DBSERVER server(folder_ + "G_MAUANG.DU2", true);
    ASSERT_TRUE(server.GOTO(1));
    EXPECT_EQ(server.TABLEID(nullptr, true, 2), 0.0);
    EXPECT_EQ(boxes_.boxes.back().text.rfind("[TableID] Field G_MAUANG length reach it's limit in file : G_MAUANG !", 0),
              0u);
    setCounter(2, 50);
    create("G_DIVISI.DU2", {{"ID", 'N', 3, 0}, {"TGL_HAPUS", 'D', 8, 0}});
    DBSERVER div(folder_ + "G_DIVISI.DU2", true);
    div.AREA().append();
    EXPECT_EQ(div.TABLEID(nullptr, true, 1), 1.0);
    EXPECT_EQ(div.FIELDGET("ID"), FieldValue(1.0));
}

TEST_F(TableIdTest, TableWithoutIdFieldGetsNoIdAndLeavesTheCounter) {
    // The fixed-asset counter row exists, but its table numbers nothing.
    create("G_AKTTTP.DU2", {{"KODE", 'C', 10, 0}});
    setCounter(6, 12);
    ASSERT_TRUE(VOOPEN("G_AKTTTP.DU2", "G_AKTTTP", {}, folder_, true));
    ASSERT_TRUE(VOAPPEND(nullptr, false, true));
    EXPECT_EQ(TABLEID(nullptr, true, 6), 0.0);
    EXPECT_EQ(boxes_.boxes.back().text.rfind("[TableID] Field ID not found in alias : G_AKTTTP !", 0), 0u);
    EXPECT_EQ(counter(6), 12.0);
}

TEST_F(TableIdTest, CounterReadCreatesMissingRows) {
    EXPECT_EQ(counter(9), 0.0);
    ALIASSELECT sel("G_TABLID");
    EXPECT_EQ(CURRENTAREA()->lastRec(), 9u);
    EXPECT_EQ(TABLEIDUPDATE(nullptr, 3, 250), 250.0);
    EXPECT_EQ(counter(3), 250.0);
}

TEST_F(TableIdTest, CounterNamesAndDescriptions) {
    struct Case {
        int code;
        const char* name;
        const char* id;
        const char* en;
    };
    const Case cases[] = {{1, "G_DIVISI", "List Divisi", "Division"},
                          {6, "G_AKTTTP", "Daftar Aktiva Tetap", "Fixed Assets"},
                          {8, "G_JURNAL", "Jurnal Entri", "Journal Entry"},
                          {9, "G_SECURI", "User Profile", "User Profile"},
                          {10, "UNKNOWN", "UNKNOWN", "UNKNOWN"}};
    for (const Case& c : cases) {
        EXPECT_EQ(TABLEIDTEXT(c.code), c.name);
        LANGUAGESET(1);
        EXPECT_EQ(TABLEIDTEXT2(c.code), c.id);
        LANGUAGESET(2);
        EXPECT_EQ(TABLEIDTEXT2(c.code), c.en);
    }
}

}  // namespace
