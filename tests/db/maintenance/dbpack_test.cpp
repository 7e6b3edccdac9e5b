/*
 * Builds real table, index and stamp files, runs the pack and zap commands on the current work
 * area and checks what is left on disk and in that area. The row filler and the kept-row formula
 * share one rule on i % 10, so a change to one must be made in the other. Table sizes lie on both
 * sides of DBPACKCOPYLIMIT: up to it the table is packed without a BAK file, above it a copy
 * replaces the table. A fault hook can stop the copy at a named step.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include <sys/stat.h>

#include "db/maintenance/dbpack.h"
#include "maint_fixture.h"

using namespace mainttest;

namespace {

// Rows of G_BANREK by i % 10: 0 carries the delete flag, 1 has an empty first field,
// 2 lacks the validity mark (all three go), 3 has TGL_HAPUS filled without the delete
// flag (stays), the rest are plain rows.
void banrekRow(Row& r, uint32_t i) {
    const uint32_t kind = i % 10;
    if (kind != 1) r.num("PERKIR_ID", i);
    r.num("NILAI", i * 1.5).text("CATATAN", "row " + std::to_string(i));
    r.text("DBF_VLD", kind == 2 ? "XXXX" : DBF_VLD_MARK);
    if (kind == 3) r.date("TGL_HAPUS", "20240101");
    if (kind == 0) r.deleted();
}

// Counts the rows a pack should leave, by the same rule as the filler: seven in each full ten, so
// keptOf(20) is 14 and keptOf(23) is 15.
uint32_t keptOf(uint32_t n) {
    uint32_t kept = 0;
    for (uint32_t i = 1; i <= n; ++i) kept += (i % 10) > 2 ? 1 : 0;
    return kept;
}

const std::array<uint8_t, 4> kStamp{0x4B, 0x56, 0x12, 0x34};

class PackTest : public MaintTest {
protected:
    void TearDown() override {
        // The hook outlives a test, and the one set by the failure test refers to locals of that
        // test, so it is taken out before the base fixture cleans up.
        DBPACKFAULTSET(nullptr);
        MaintTest::TearDown();
    }
    // Leaves G_BANREK open as the current area. The stamp is written into the file before the
    // table is opened, so that opening finds it already there.
    WorkArea& banrek(uint32_t n) {
        makeTable("G_BANREK", n, banrekRow);
        buildIndex("G_BANREK");
        DbfTable::writeStamp(nat("G_BANREK.DU2"), kStamp);
        return openArea("G_BANREK");
    }
    std::vector<std::string> tempFiles() const {
        std::vector<std::string> v;
        for (const auto& e : fs::directory_iterator(native_)) {
            const std::string n = e.path().filename().string();
            if (n.rfind("Tmp", 0) == 0 || n.find("IDXTMP") != std::string::npos) v.push_back(n);
        }
        return v;
    }
    // The packed table as it should be: only kept rows, in their old order.
    void expectPacked(WorkArea& a, uint32_t n) {
        const uint32_t kept = keptOf(n);
        ASSERT_EQ(a.lastRec(), kept);
        uint32_t hapus = 0;
        // Ids start at 1, so 0 lets the first row through; after that each id must exceed the one
        // before, which proves the old order and rules out duplicates.
        double lastId = 0;
        for (uint32_t r = 1; r <= a.lastRec(); ++r) {
            a.goTo(r);
            ASSERT_FALSE(a.deleted()) << r;
            const double id = a.getNumber(a.fieldPos("PERKIR_ID"));
            ASSERT_GT(id, lastId) << r;
            ASSERT_EQ(a.getString(a.fieldPos("DBF_VLD")), DBF_VLD_MARK);
            // The field comes back padded with blanks, so the expected text is padded too and both
            // are cut to 12 characters: id 7 gives "row 7" and seven blanks.
            ASSERT_EQ(a.getString(a.fieldPos("CATATAN")).substr(0, 12),
                      ("row " + std::to_string(static_cast<uint32_t>(id)) + "        ").substr(0, 12));
            hapus += a.getDate(a.fieldPos("TGL_HAPUS")).empty() ? 0 : 1;
            lastId = id;
        }
        // One row in ten has the date filled and no delete flag. For n = 25 these are rows 3, 13
        // and 23: 25 / 10 gives 2, and the remainder 5 reaches 3, so 1 more.
        EXPECT_EQ(hapus, n / 10 + (n % 10 >= 3 ? 1 : 0));
        EXPECT_EQ(DbfTable::readStamp(nat("G_BANREK.DU2")), kStamp);
        EXPECT_EQ(cdx_order_names(a), definedTags("G_BANREK"));
        ASSERT_TRUE(cdx_set_order(a, "PERKIR_ID"));
        EXPECT_EQ(a.order().keyCount(), kept);
        EXPECT_TRUE(a.seek(FieldValue(12345.0), false));
        EXPECT_FALSE(a.seek(FieldValue(12340.0), false));  // a deleted row's key went with it
        EXPECT_TRUE(tempFiles().empty());
    }
};

TEST_F(PackTest, AtTheLimitTheEnginePacksAndDropsTheSameRows) {
    banrek(DBPACKCOPYLIMIT);
    ASSERT_TRUE(VOPACKDB(nullptr)) << (rec_.boxes.empty() ? "" : rec_.boxes[0].text);
    WorkArea* a = WorkAreas::global().current();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->alias(), "G_BANREK");
    expectPacked(*a, DBPACKCOPYLIMIT);
    EXPECT_FALSE(fs::exists(nat("G_BANREK.BAK")));
}

TEST_F(PackTest, AboveTheLimitTheCopyReplacesTheTableAndKeepsTheOldAsBak) {
    const uint32_t n = DBPACKCOPYLIMIT + 1;
    banrek(n);
    // An older BAK file is in the way on purpose: the pack has to replace it, and the check below
    // opens BAK as a table, which this text would not pass.
    std::ofstream(nat("G_BANREK.BAK")) << "older backup";
    ASSERT_TRUE(VOPACKDB(nullptr)) << (rec_.boxes.empty() ? "" : rec_.boxes[0].text);
    WorkArea* a = WorkAreas::global().current();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->alias(), "G_BANREK");
    EXPECT_FALSE(a->table().shared());
    // Has to be checked before expectPacked, which itself makes PERKIR_ID the active order.
    EXPECT_FALSE(a->hasOrder());
    expectPacked(*a, n);
    // The old table, whole, as its BAK file.
    auto bak = DbfTable::open(nat("G_BANREK.BAK"), {OpenMode::Shared, true});
    // n and not keptOf(n): the backup still holds the rows that the pack dropped.
    EXPECT_EQ(bak->recordCount(), n);
    EXPECT_EQ(bak->stamp(), kStamp);
}

TEST_F(PackTest, AFailureInTheMiddleLeavesTheTableAsItWas) {
    const uint32_t n = DBPACKCOPYLIMIT + 1;
    banrek(n);
    WorkAreas::global().closeAll();
    for (const char* f : {"G_BANREK.DU2", "G_BANREK.CDX"}) fs::copy_file(nat(f), nat(std::string("ORIG_") + f));
    for (const std::string step : {"rows", "stamp", "replace"}) {
        SCOPED_TRACE(step);
        // Each round starts from the same pair of files, so what one stop left behind cannot help
        // or spoil the next.
        for (const char* f : {"G_BANREK.DU2", "G_BANREK.CDX"})
            fs::copy_file(nat(std::string("ORIG_") + f), nat(f), fs::copy_options::overwrite_existing);
        openArea("G_BANREK");
        // At "replace" the kept copy stands beside the table: a pack stopped there must
        // leave the table a file of one link, which the next opening writes.
        nlink_t links = 0;
        const std::string tablePath = nat("G_BANREK.DU2");
        // The hook gets the name of a step and stops the pack there by returning true. On the way
        // it notes the link count of the table.
        DBPACKFAULTSET([step, &links, tablePath](const std::string& s) {
            if (s == "replace") {
                struct stat st {};
                if (::lstat(tablePath.c_str(), &st) == 0) links = st.st_nlink;
            }
            return s == step;
        });
        EXPECT_FALSE(VOPACKDB(nullptr));
        WorkArea* a = WorkAreas::global().current();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->alias(), "G_BANREK");
        EXPECT_EQ(a->lastRec(), n);
        // Row 10 carries the delete flag, so finding it still flagged at its old number shows that
        // the old rows are in place.
        a->goTo(10);
        EXPECT_TRUE(a->deleted());
        ASSERT_TRUE(cdx_set_order(*a, "PERKIR_ID"));
        EXPECT_TRUE(a->seek(FieldValue(12345.0), false));
        EXPECT_EQ(DbfTable::readStamp(nat("G_BANREK.DU2")), kStamp);
        EXPECT_TRUE(tempFiles().empty());
        if (step == "replace") {
            // links starts at 0, so 1 also proves that the step was reached and the table was
            // there.
            EXPECT_EQ(links, 1u) << "the kept copy is a second name of the table";
        }
        WorkAreas::global().closeAll();
    }
}

TEST_F(PackTest, MemoTextsFollowTheirRowsInTheCopy) {
    const uint32_t n = DBPACKCOPYLIMIT + 1;
    DbfTable::create(nat("NOTES.DBF"), {{"K", 'C', 6, 0}, {"M", 'M', 10, 0}});
    {
        WorkAreas areas;
        WorkArea& w = areas.open(nat("NOTES.DBF"), "W", {OpenMode::Exclusive, false});
        auto& t = w.table();
        for (uint32_t i = 1; i <= n; ++i) {
            Row r(t);
            r.text("K", std::to_string(i));
            if (i % 7 == 0) r.deleted();
            t.appendRecord(r.data(), false);
        }
        // Row 14 is a multiple of 7 and so deleted: its memo must go with it, while rows 40000 and
        // 80001 move up and must keep their own texts.
        for (uint32_t i : {5u, 14u, 40000u, 80001u}) {
            w.goTo(i);
            w.putString(w.fieldPos("M"), "memo of " + std::to_string(i));
        }
        w.commit(true);
    }
    WorkAreas::global().open(nat("NOTES.DBF"), "NOTES", {OpenMode::Exclusive, false});
    ASSERT_TRUE(VOPACKDB(nullptr)) << (rec_.boxes.empty() ? "" : rec_.boxes[0].text);
    WorkArea& a = *WorkAreas::global().current();
    EXPECT_EQ(a.lastRec(), n - n / 7);
    std::map<std::string, std::string> memos;
    for (uint32_t r = 1; r <= a.lastRec(); ++r) {
        a.goTo(r);
        const std::string m = a.getString(a.fieldPos("M"));
        if (!m.empty()) memos[a.getString(a.fieldPos("K"))] = m;
    }
    EXPECT_EQ(memos, (std::map<std::string, std::string>{
                         {"5     ", "memo of 5"}, {"40000 ", "memo of 40000"}, {"80001 ", "memo of 80001"}}));
    EXPECT_FALSE(fs::exists(nat("NOTES.CDX")));
}

TEST_F(PackTest, SharedTableIsRefusedUntouched) {
    banrek(20);
    WorkAreas::global().closeAll();
    openArea("G_BANREK", OpenMode::Shared);
    EXPECT_FALSE(VOPACKDB(nullptr));
    EXPECT_FALSE(VOZAPDB(nullptr));
    EXPECT_EQ(WorkAreas::global().current()->lastRec(), 20u);
    ASSERT_EQ(rec_.boxes.size(), 2u);
    EXPECT_EQ(rec_.boxes[0].text, "[VOPackDB] G_BANREK must be opened exclusively !");
}

TEST_F(PackTest, ZapEmptiesAndErasesTheBackups) {
    for (const uint32_t n : {5u, DBPACKCOPYLIMIT + 1}) {
        SCOPED_TRACE(n);
        banrek(n);
        for (const char* ext : {"BAK", "B01", "B02", "B03", "B04", "B05"})
            std::ofstream(nat(std::string("G_BANREK.") + ext)) << "x";
        ASSERT_TRUE(VOZAPDB(nullptr)) << (rec_.boxes.empty() ? "" : rec_.boxes[0].text);
        WorkArea& a = *WorkAreas::global().current();
        EXPECT_EQ(a.alias(), "G_BANREK");
        EXPECT_EQ(a.lastRec(), 0u);
        EXPECT_EQ(cdx_order_names(a), definedTags("G_BANREK"));
        ASSERT_TRUE(cdx_set_order(a, "PERKIR_ID"));
        EXPECT_EQ(a.order().keyCount(), 0u);
        EXPECT_EQ(DbfTable::readStamp(nat("G_BANREK.DU2")), kStamp);
        for (const char* ext : {"BAK", "B01", "B02", "B03", "B04", "B05"})
            EXPECT_FALSE(fs::exists(nat(std::string("G_BANREK.") + ext))) << ext;
        EXPECT_TRUE(tempFiles().empty());
        // The emptied table takes rows and keys again.
        a.append();
        a.putNumber(a.fieldPos("PERKIR_ID"), 7);
        a.putString(a.fieldPos("DBF_VLD"), DBF_VLD_MARK);
        a.commit();
        EXPECT_EQ(a.order().keyCount(), 1u);
        WorkAreas::global().closeAll();
    }
}

}  // namespace
