// Monthly rates: the twelve months made once with their labels, stray months and
// duplicates soft-deleted, other currencies untouched, typed rates stamped, and a rate
// another workstation holds never written; two workstations making one new currency's
// months leave exactly twelve records.

#include "accounts/chart_fixture.h"

#include <map>
#include <tuple>

#include "db/access/child_process.h"
#include "db/access/dbserver.h"
#include "ledger/currency/kursma_rules.h"
#include "platform/runtime/runtime_settings.h"
#include "util/globals.h"

namespace {

// Drives KURSMAMAKEMONTHS and KURSMASAVERATE against a G_KURSMA table in the test's folder. The
// rules work through a DBSERVER opened on the same table file, while the checks read the records
// back through the fixture's shared area, so both the stored values and the leftover locks are
// seen from outside. Two tests start MonthsChild.Work as a second process and keep in step with it
// through marker files in that folder. Record numbers count from 1 in the order records were
// added, and the expectations rely on that.
class MonthsTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        // Language 2 gives the English texts and 1 the Indonesian ones. LabelsInBothLanguages ends
        // in language 1, so the language is set anew before each test.
        LANGUAGESET(2);
        table(INITDB_KURSMA());
    }
    // Adds a record with no user or date stamps; the caller's order of calls decides the record
    // numbers that the test checks later.
    void rate(double currency, double month, double kurs) {
        add(area("G_KURSMA"), {{"MAUANG_ID", currency}, {"BULAN", month}, {"KURS", kurs}});
    }
    // Live months of a currency: month -> {record, rate}.
    std::multimap<int, std::pair<uint32_t, double>> months(double currency) {
        WorkArea& a = area("G_KURSMA");
        // Writes still pending in the shared area go out first, because the loop below reads
        // record by record through FreshRecord.
        a.flush();
        // A multimap keeps two live records of one month apart, so a duplicate shows up in size()
        // and count() instead of being swallowed.
        std::multimap<int, std::pair<uint32_t, double>> m;
        for (uint32_t r = 1; r <= a.lastRec(); ++r) {
            dbaccess::FreshRecord rec(a, r);
            // Removal only dates TGL_HAPUS and leaves the record in the table, so a removed month
            // must be filtered out here.
            if (rec.number("MAUANG_ID") == currency && rec.date("TGL_HAPUS").empty())
                m.insert({static_cast<int>(rec.number("BULAN")), {r, rec.number("KURS")}});
        }
        return m;
    }
};

TEST_F(MonthsTest, LabelsInBothLanguages) {
    EXPECT_EQ(KURSMAMONTHLABEL(5, 2024), "May 2024");
    LANGUAGESET(1);
    EXPECT_EQ(KURSMAMONTHLABEL(5, 2024), "Mei 2024");
    EXPECT_EQ(KURSMAMONTHLABEL(12, 2024), "Desember 2024");
}

TEST_F(MonthsTest, TwelveMadeOnceWithTheirStamp) {
    DBSERVER s(folder() + "/G_KURSMA.DU2", true, false, "KSSERVER");
    const KURSMAMONTHS first = KURSMAMAKEMONTHS(nullptr, s, 2);
    EXPECT_TRUE(first.ok);
    EXPECT_EQ(first.made, 12);
    const auto m = months(2);
    ASSERT_EQ(m.size(), 12u);
    // Twelve records with each of 1 to 12 present once leaves no room for a stray month or a
    // duplicate.
    for (int month = 1; month <= 12; ++month) EXPECT_EQ(m.count(month), 1u) << month;
    dbaccess::FreshRecord r(area("G_KURSMA"), 1);
    // The fixture's session is user 1; the child process below takes 2 to be told apart from it.
    EXPECT_EQ(r.number("INPUT_OLEH"), 1.0);
    EXPECT_FALSE(r.date("TGL_INPUT").empty());
    const KURSMAMONTHS again = KURSMAMAKEMONTHS(nullptr, s, 2);
    EXPECT_TRUE(again.ok);
    // A second run over a complete set neither adds nor removes, so it can be repeated at each
    // opening of a currency.
    EXPECT_EQ(again.made + again.removed, 0);
    EXPECT_EQ(months(2).size(), 12u);
    // The base currency never gets months.
    EXPECT_FALSE(KURSMAMAKEMONTHS(nullptr, s, 1).ok);
    EXPECT_TRUE(months(1).empty());
    // Asked through the fixture's area, a lock held by s would count as another's, so false means
    // the run let go of all twelve records.
    for (uint32_t rec = 1; rec <= 12; ++rec) EXPECT_FALSE(area("G_KURSMA").table().recordLockedByOther(rec));
}

TEST_F(MonthsTest, StrayMonthsAndDuplicatesGoOtherCurrenciesStay) {
    rate(2, 0, 1);
    rate(2, 13, 2);
    rate(2, 5, 0);        // older, without a rate
    rate(2, 5, 15000);    // typed into the second record: kept
    rate(2, 6, 14000);    // older with a rate: kept
    rate(2, 6, 14500);
    rate(2, 7, 0);        // both without a rate: the oldest kept
    rate(2, 7, 0);
    rate(3, 0, 9);        // another currency's stray month is not touched
    DBSERVER s(folder() + "/G_KURSMA.DU2", true, false, "KSSERVER");
    const KURSMAMONTHS r = KURSMAMAKEMONTHS(nullptr, s, 2);
    EXPECT_TRUE(r.ok);
    // Records 1 and 2 go as months 0 and 13, then 3, 6 and 8 as the losing duplicates of months 5,
    // 6 and 7.
    EXPECT_EQ(r.removed, 5);
    // Months 5, 6 and 7 each keep one record, which leaves 12 - 3 = 9 to make.
    EXPECT_EQ(r.made, 9);
    const auto m = months(2);
    ASSERT_EQ(m.size(), 12u);
    // The pair is the record number and the rate: a record with a rate wins over an older one
    // without, and between two with rates the older wins.
    EXPECT_EQ(m.find(5)->second, (std::pair<uint32_t, double>{4, 15000}));
    EXPECT_EQ(m.find(6)->second, (std::pair<uint32_t, double>{5, 14000}));
    EXPECT_EQ(m.find(7)->second.first, 7u);
    EXPECT_EQ(months(3).size(), 1u);
    // The removed record can still be read by its number and names the user who removed it.
    dbaccess::FreshRecord gone(area("G_KURSMA"), 1);
    EXPECT_EQ(gone.number("HAPUS_OLEH"), 1.0);
}

TEST_F(MonthsTest, TypedRateIsStampedAndBadRatesRefused) {
    DBSERVER s(folder() + "/G_KURSMA.DU2", true, false, "KSSERVER");
    ASSERT_TRUE(KURSMAMAKEMONTHS(nullptr, s, 2).ok);
    EXPECT_EQ(KURSMASAVERATE(nullptr, s, 3, *rt::Decimal::parse("15123.4567")), KURSMASAVE::SAVED);
    dbaccess::FreshRecord r(area("G_KURSMA"), 3);
    // Eleven characters with four decimals, right-aligned; the largest accepted rate, 999999.9999,
    // fills that width exactly.
    EXPECT_EQ(r.text("KURS"), " 15123.4567");
    EXPECT_EQ(r.number("UBAH_OLEH"), 1.0);
    EXPECT_FALSE(r.date("TGL_UBAH").empty());
    EXPECT_EQ(KURSMASAVERATE(nullptr, s, 3, *rt::Decimal::parse("-1")), KURSMASAVE::REFUSED);
    // The first whole number above the upper bound; -1 tests the lower one.
    EXPECT_EQ(KURSMASAVERATE(nullptr, s, 3, *rt::Decimal::parse("1000000")), KURSMASAVE::REFUSED);
    // One message for each of the two refusals and none for the accepted save.
    EXPECT_EQ(boxes_.boxes.size(), 2u);
    EXPECT_FALSE(area("G_KURSMA").table().recordLockedByOther(3));
    // The bound is written as the session writes numbers.
    for (const auto& [language, dec, thou, text] :
         {std::tuple{2, '.', ',', "The rate must be between 0 and 999,999.9999 !"},
          std::tuple{1, ',', '.', "Kurs mesti antara 0 dan 999.999,9999 !"}}) {
        rt::SettingsScope keep;
        LANGUAGESET(language);
        rt::set_decimal_sep(dec);
        rt::set_thousand_sep(thou);
        // The two earlier messages are dropped so that the count of one belongs to this pass.
        boxes_.boxes.clear();
        EXPECT_EQ(KURSMASAVERATE(nullptr, s, 3, *rt::Decimal::parse("-16000")), KURSMASAVE::REFUSED);
        ASSERT_EQ(boxes_.boxes.size(), 1u);
        EXPECT_EQ(boxes_.boxes[0].text, text);
    }
    LANGUAGESET(2);
}

// The other workstation: holds a rate record, or makes a currency's months.
TEST(MonthsChild, Work) {
    const char* dir = childproc::role("KV_KURSMA_DIR");
    // An ordinary run of the whole suite sets no role, so this test then does nothing.
    if (!dir) KV_HELPER_SKIP("runs as the second workstation only");
    const std::string native = dir;
    const std::string job = std::getenv("KV_KURSMA_JOB");
    WorkAreas::global().setDeletedHidden(true);
    DBSERVER s(native + "/G_KURSMA.DU2", true, false, "KSSERVER");
    // A user number other than the parent's 1.
    useractive_set(2);
    if (job == "hold") {
        ASSERT_TRUE(s.GOTO(3));
        ASSERT_TRUE(s.CHECKRLOCK(nullptr, false));
        // Touched only after the lock is taken, so a parent that sees the file knows the record is
        // held.
        childproc::touch(native + "/held");
        ASSERT_TRUE(childproc::wait_for_file(native + "/release"));
        s.UNLOCK(3);
    } else {
        childproc::touch(native + "/ready");
        // The table is already open here, so that both processes can start making months at nearly
        // the same moment.
        ASSERT_TRUE(childproc::wait_for_file(native + "/go"));
        // A failed expectation gives the child a non-zero exit code, which the parent checks.
        EXPECT_TRUE(KURSMAMAKEMONTHS(nullptr, s, 3).ok);
    }
    WorkAreas::global().closeAll();
}

TEST_F(MonthsTest, HeldRateIsRefusedAndKept) {
    DBSERVER s(folder() + "/G_KURSMA.DU2", true, false, "KSSERVER");
    ASSERT_TRUE(KURSMAMAKEMONTHS(nullptr, s, 2).ok);
    // The child is another process and must find the twelve records in the file, record 3 among
    // them.
    area("G_KURSMA").flush();
    const pid_t child = childproc::spawn("MonthsChild.Work", {{"KV_KURSMA_DIR", folder()}, {"KV_KURSMA_JOB", "hold"}});
    ASSERT_GT(child, 0);
    ASSERT_TRUE(childproc::wait_for_file(folder() + "/held"));
    EXPECT_EQ(KURSMASAVERATE(nullptr, s, 3, rt::Decimal(15000)), KURSMASAVE::LOCKED);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_NE(boxes_.boxes[0].text.find("record locked by"), std::string::npos) << boxes_.boxes[0].text;
    // The child keeps the record until this file appears, so it has to come before the wait for
    // its end.
    childproc::touch(folder() + "/release");
    EXPECT_EQ(childproc::wait(child), 0);
    dbaccess::FreshRecord r(area("G_KURSMA"), 3);
    EXPECT_EQ(r.number("KURS"), 0.0);
    // Neither the rate nor the change stamp was written: a refused save leaves the record as it
    // was.
    EXPECT_EQ(r.number("UBAH_OLEH"), 0.0);
}

TEST_F(MonthsTest, TwoWorkstationsMakeTwelveRecords) {
    const pid_t child = childproc::spawn("MonthsChild.Work", {{"KV_KURSMA_DIR", folder()}, {"KV_KURSMA_JOB", "make"}});
    ASSERT_GT(child, 0);
    ASSERT_TRUE(childproc::wait_for_file(folder() + "/ready"));
    DBSERVER s(folder() + "/G_KURSMA.DU2", true, false, "KSSERVER");
    childproc::touch(folder() + "/go");
    // Both sides must report ok, whichever of them did the making.
    EXPECT_TRUE(KURSMAMAKEMONTHS(nullptr, s, 3).ok);
    EXPECT_EQ(childproc::wait(child), 0);
    EXPECT_EQ(months(3).size(), 12u);
}

}  // namespace
