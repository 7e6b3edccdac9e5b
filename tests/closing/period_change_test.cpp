// Month close and month back on a demo data set: the active month moves, the closed
// month is protected, the snapshots and the backup zip are kept, and a failed or
// refused change leaves the books as they were.

#include "closing_fixture.h"

#include <fstream>

#include "ledger/period/close/month_snapshots.h"
#include "util/files.h"
#include "util/workstation.h"

namespace {

using closing::PeriodChangeAsk;

PeriodChangeAsk answers(bool proceed, bool restore) {
    PeriodChangeAsk a;
    a.proceed = [proceed] { return proceed; };
    a.restore = [restore] { return restore; };
    return a;
}

TEST_F(ClosingTest, MonthCloseMovesTheMonthProtectsItAndKeepsItsZip) {
    openShared();
    ASSERT_TRUE(closing::TUTUPBUKU(nullptr, false, 4, answers(true, false))) << testing::PrintToString(boxTexts());
    EXPECT_EQ(kontro("AKT_BULAN"), "4");
    EXPECT_EQ(kontro("PROTEKSI").substr(0, 4), "0010");
    EXPECT_EQ(DBKONTROGET().WAKTIFBULAN, 4);
    EXPECT_TRUE(exists(back("B_202403.zip")));
    EXPECT_FALSE(exists(back("TEMP.zip")));
    EXPECT_FALSE(exists(marker()));
    EXPECT_EQ(marker_hold(), MarkerHold::Shared);
    ASSERT_FALSE(rec.boxes.empty());
    EXPECT_EQ(rec.boxes.back().text, "Proses Berhasil...");
    // The configuration snapshot of March.
    bool march = false;
    for (const auto& r : rows("G_SAVKON")) march = march || r.rfind("3|", 0) == 0;
    EXPECT_TRUE(march);
}

TEST_F(ClosingTest, CloseOverSeveralMonthsKeepsAZipPerMonth) {
    openShared();
    ASSERT_TRUE(closing::TUTUPBUKU(nullptr, false, 6, answers(true, false))) << testing::PrintToString(boxTexts());
    EXPECT_EQ(kontro("AKT_BULAN"), "6");
    EXPECT_EQ(kontro("PROTEKSI").substr(0, 6), "001110");
    for (const char* z : {"B_202403.zip", "B_202404.zip", "B_202405.zip"}) EXPECT_TRUE(exists(back(z))) << z;
    EXPECT_FALSE(exists(back("B_202406.zip")));
}

TEST_F(ClosingTest, MonthBackKeepsProtectionAndRestoresTheConfiguration) {
    openShared();
    ASSERT_TRUE(closing::TUTUPBUKU(nullptr, false, 5, answers(true, false)));
    // A rate changed in May; back in April the April rates return.
    {
        closeDataSet();
        WorkAreas areas;
        WorkArea& k = areas.open(nativeDb("G_KONTRO.DU2"), "K");
        k.goTop();
        k.lockRecord();
        k.fieldPut("JKK", 9.99);
        k.commit(true);
    }
    openShared();
    rec.clear();
    ASSERT_TRUE(closing::TUTUPBUKU(nullptr, false, 4, answers(true, false))) << testing::PrintToString(boxTexts());
    EXPECT_EQ(kontro("AKT_BULAN"), "4");
    EXPECT_EQ(kontro("PROTEKSI").substr(0, 5), "00110");
    EXPECT_NE(kontro("JKK"), "9.99");
    EXPECT_TRUE(exists(back("B_202405.zip")));
    // Closing April again restores May's snapshot when asked.
    rec.clear();
    ASSERT_TRUE(closing::TUTUPBUKU(nullptr, false, 5, answers(true, true)));
    EXPECT_EQ(kontro("JKK"), "9.99");
}

TEST_F(ClosingTest, RefusalsChangeNothing) {
    openShared();
    const BooksImage before = image();
    // The active month itself: both questions, no change, no success box.
    int asked = 0;
    PeriodChangeAsk a;
    a.proceed = [&] { ++asked; return true; };
    a.restore = [&] { ++asked; return false; };
    EXPECT_FALSE(closing::TUTUPBUKU(nullptr, false, 3, a));
    EXPECT_EQ(asked, 2);
    // No.
    EXPECT_FALSE(closing::TUTUPBUKU(nullptr, false, 4, answers(false, false)));
    // A marker left by an interrupted change.
    {
        std::ofstream(marker()) << "";
    }
    rec.clear();
    EXPECT_FALSE(closing::TUTUPBUKU(nullptr, false, 4, answers(true, false)));
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, "System failed, silakan restart aplikasi tersebut !");
    std::filesystem::remove(marker());
    for (const auto& b : rec.boxes) EXPECT_NE(b.text, "Proses Berhasil...");
    EXPECT_EQ(image(), before);
    EXPECT_EQ(kontro("AKT_BULAN"), "3");
}

TEST_F(ClosingTest, AFailedStepPutsTheBooksBackAndReportsFailure) {
    openShared();
    const BooksImage before = image();
    closing::PERIODCHANGEWATCH([](const char* step) {
        if (std::string(step) == "protect") throw std::runtime_error("disk full");
    });
    rec.clear();
    EXPECT_FALSE(closing::TUTUPBUKU(nullptr, false, 4, answers(true, false)));
    closing::PERIODCHANGEWATCH({});
    for (const auto& b : rec.boxes) EXPECT_NE(b.text, "Proses Berhasil...");
    EXPECT_FALSE(exists(marker()));
    EXPECT_EQ(DBKONTROGET().WAKTIFBULAN, 3);
    closeDataSet();
    EXPECT_EQ(image(), before);
}

// Another workstation in the data set: the change is refused with the exclusive-mode
// message and nothing is written.
TEST_F(ClosingTest, AnotherWorkstationBlocksTheChange) {
    openShared();
    const BooksImage before = image();
    auto other = otherHolds(ShareLock::Mode::Shared);
    ASSERT_TRUE(other->answer());
    rec.clear();
    EXPECT_FALSE(closing::TUTUPBUKU(nullptr, false, 4, answers(true, false)));
    EXPECT_FALSE(rec.boxes.empty());
    EXPECT_FALSE(exists(back("TEMP.zip")));
    EXPECT_EQ(image(), before);
    other->end();
}

}  // namespace

namespace {

std::vector<StoredJournal> systemOnes(const std::vector<StoredJournal>& all) {
    std::vector<StoredJournal> v;
    for (const auto& j : all)
        if (j.system) v.push_back(j);
    return v;
}

// The month close stores the month's system journals under new IDs with their lines
// stamped; a month back to a month deletes that month's stored ones and nothing else.
TEST_F(ClosingTest, SystemJournalsAreStoredOnCloseAndClearedOnReturn) {
    addJournals();
    openShared();
    ASSERT_TRUE(closing::TUTUPBUKU(nullptr, false, 5, answers(true, false))) << testing::PrintToString(boxTexts());
    auto all = journals();
    auto sys = systemOnes(all);
    ASSERT_EQ(sys.size(), 2u);  // March's and April's
    EXPECT_EQ(sys[0].date, Date::fromYmd(2024, 3, 15));
    EXPECT_EQ(sys[1].date, Date::fromYmd(2024, 4, 15));
    EXPECT_GT(sys[0].id, 900);  // from the counter, past the user journal
    EXPECT_GT(sys[1].id, sys[0].id);
    ASSERT_EQ(sys[0].lines.size(), 2u);
    for (const auto& l : sys[0].lines) EXPECT_EQ(l.rfind(sys[0].no.substr(0, 8) + "|20240315|", 0), 0u) << l;
    const size_t users = all.size() - sys.size();
    EXPECT_EQ(users, 1u);

    // Back to April: April's stored system journal goes (it is built on the fly
    // again), March's and the user's stay.
    rec.clear();
    ASSERT_TRUE(closing::TUTUPBUKU(nullptr, false, 4, answers(true, false))) << testing::PrintToString(boxTexts());
    all = journals();
    sys = systemOnes(all);
    ASSERT_EQ(sys.size(), 1u);
    EXPECT_EQ(sys[0].date, Date::fromYmd(2024, 3, 15));
    EXPECT_EQ(all.size(), 2u);

    // Closing April again stores it once more, not twice.
    rec.clear();
    ASSERT_TRUE(closing::TUTUPBUKU(nullptr, false, 5, answers(true, false)));
    EXPECT_EQ(systemOnes(journals()).size(), 2u);
}

}  // namespace
