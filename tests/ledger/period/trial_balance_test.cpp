// The trial balance over small journal tables of the books' own structure: the period
// ends, rounding, the sub-ledger rule, rows made for lines without one, the rows that
// do not count, exact sums of a generated book and the overflow stop.
#include <gtest/gtest.h>

#include <random>

#include "books_fixture.h"

namespace {

class TrialBalanceTest : public BooksTest {
protected:
    bool scan(TrialBalance& tb) {
        commitAll();
        period::loadOpenings(tb, open->table());
        return period::scanJournals(tb, head->table(), line->table());
    }
};

TEST_F(TrialBalanceTest, PeriodEndsDecideWhichSumsALineReaches) {
    struct Case {
        Date date;
        bool total, inPeriod;
    } cases[] = {
        {Date::fromYmd(2023, 12, 31), false, false},  // before the bookkeeping start
        {Date::fromYmd(2024, 1, 1), true, false},     // the start itself
        {Date::fromYmd(2024, 2, 29), true, false},    // the day before the period
        {Date::fromYmd(2024, 3, 1), true, true},      // its first day
        {Date::fromYmd(2024, 3, 31), true, true},     // its last day
        {Date::fromYmd(2024, 4, 1), false, false},    // after it
    };
    for (const Case& c : cases) {
        areas.closeAll();
        SetUp();  // fresh tables per case
        opening(10, 0, 0, "0", "0");
        opening(20, 0, 0, "0", "0");
        TrialBalance tb = march();
        journal(c.date, 0, {{10, true, "100"}, {20, false, "100"}});
        ASSERT_TRUE(scan(tb));
        const auto& r = row(tb, 10, 0, 0);
        SCOPED_TRACE(c.date.dtos());
        EXPECT_EQ(r.debit, c.total ? Decimal(100) : Decimal());
        EXPECT_EQ(r.periodDebit, c.inPeriod ? Decimal(100) : Decimal());
        EXPECT_EQ(row(tb, 20, 0, 0).credit, c.total ? Decimal(100) : Decimal());
        EXPECT_TRUE(tb.addedRows().empty());
    }
}

TEST_F(TrialBalanceTest, LinesRoundToTheAccountAndBaseCurrency) {
    opening(10, 0, 0, "5.5", "5.5");
    TrialBalance tb = march(0);
    tb.setAccount(10, {false, 2, "1-100"});
    journal(Date::fromYmd(2024, 3, 5), 0, {{10, true, "10.005", "1000.5"}, {10, true, "0.0049", "0.4"}});
    ASSERT_TRUE(scan(tb));
    const auto& r = row(tb, 10, 0, 0);
    EXPECT_EQ(r.debit, dec("10.01"));
    EXPECT_EQ(r.debit3, Decimal(1001));
    EXPECT_EQ(r.periodDebit, dec("10.01"));
    EXPECT_EQ(r.opening, dec("5.5"));
    EXPECT_EQ(r.endBalance(), dec("15.51"));
}

TEST_F(TrialBalanceTest, SubLedgersKeepTheirRowsOtherAccountsTakeTheirDivisionsFirstRow) {
    opening(10, 0, 0, "0", "0");  // plain account
    opening(10, 1, 0, "0", "0");
    opening(30, 0, 7, "1", "1");  // account with sub ledgers 7 and 8
    opening(30, 0, 8, "2", "2");
    TrialBalance tb = march();
    tb.setAccount(30, {true, 2, "1-300"});
    journal(Date::fromYmd(2024, 3, 5), 0, {{10, true, "40", nullptr, 8}, {30, false, "15", nullptr, 8}, {30, false, "25", nullptr, 7}});
    journal(Date::fromYmd(2024, 3, 6), 1, {{10, true, "3"}, {30, false, "3", nullptr, 8}});
    ASSERT_TRUE(scan(tb));
    EXPECT_EQ(row(tb, 10, 0, 0).debit, Decimal(40));  // the line's sub ledger plays no part
    EXPECT_EQ(row(tb, 10, 1, 0).debit, Decimal(3));
    EXPECT_EQ(row(tb, 30, 0, 7).credit, Decimal(25));
    EXPECT_EQ(row(tb, 30, 0, 8).credit, Decimal(15));
    // Sub ledger 8 of division 1 had no row: made with zero openings, listed, and the
    // line landed there, not on division 0's row.
    ASSERT_EQ(tb.addedRows().size(), 1u);
    const auto& made = tb.rows()[tb.addedRows()[0]];
    EXPECT_EQ(made.account, 30u);
    EXPECT_EQ(made.division, 1);
    EXPECT_EQ(made.subledger, 8u);
    EXPECT_EQ(made.credit, Decimal(3));
    EXPECT_EQ(made.opening, Decimal());
    EXPECT_TRUE(made.added);
    EXPECT_EQ(tb.rows().size(), 5u);
}

TEST_F(TrialBalanceTest, RowsThatAreNotLiveDoNotCount) {
    opening(10, 0, 0, "0", "0");
    const Date d = Date::fromYmd(2024, 3, 5);
    journal(d, 0, {{10, true, "1"}});
    const double gone = journal(d, 0, {{10, true, "2"}});  // header deleted later
    journal(d, 0, {{10, true, "4"}, {10, true, "8"}, {10, true, "16"}, {10, true, "32"}});
    journal(d, 0, {{10, true, "64"}});  // header without the validity mark
    head->goTo(uint32_t(gone));
    head->fieldPut("TGL_HAPUS", FieldValue(d));
    head->flush();
    head->goTo(4);
    head->fieldPut("DBF_VLD", FieldValue(std::string("    ")));
    head->flush();
    line->goTo(4);  // the 8: line deleted by date
    line->fieldPut("TGL_HAPUS", FieldValue(d));
    line->flush();
    line->goTo(5);  // the 16: line without the validity mark
    line->fieldPut("DBF_VLD", FieldValue(std::string("    ")));
    line->flush();
    line->goTo(6);  // the 32: delete flag
    line->deleteRecord();
    line->flush();
    TrialBalance tb = march();
    ASSERT_TRUE(scan(tb));
    EXPECT_EQ(row(tb, 10, 0, 0).debit, Decimal(5));
}

TEST_F(TrialBalanceTest, GeneratedBalancedBookTotalsExactly) {
    std::mt19937_64 rng(20240301);
    std::uniform_int_distribution<int64_t> amount(1, 99999999999);  // up to 9,999,999.9999
    for (uint32_t a = 1; a <= 40; ++a) opening(a, 0, 0, "0", "0");
    TrialBalance tb = march(4);
    for (uint32_t a = 1; a <= 40; ++a) tb.setAccount(a, {false, 4, {}});
    int64_t expected = 0;
    for (int j = 0; j < 300; ++j) {
        std::vector<L> ls;
        std::vector<std::string> texts;
        int64_t sum = 0;
        for (int k = 0; k < 3; ++k) {
            const int64_t u = amount(rng);
            sum += u;
            texts.push_back(Decimal::from_units(u).text());
        }
        texts.push_back(Decimal::from_units(sum).text());
        expected += sum;
        for (int k = 0; k < 3; ++k) ls.push_back({double(1 + rng() % 40), true, texts[size_t(k)].c_str()});
        ls.push_back({double(1 + rng() % 40), false, texts[3].c_str()});
        journal(Date::fromYmd(2024, 1 + int(rng() % 3), 1 + int(rng() % 28)), 0, ls);
    }
    ASSERT_TRUE(scan(tb));
    Decimal d, c, d3, c3;
    for (const auto& r : tb.rows()) {
        d += r.debit;
        c += r.credit;
        d3 += r.debit3;
        c3 += r.credit3;
    }
    EXPECT_EQ(d, c);
    EXPECT_EQ(d3, c3);
    EXPECT_EQ(d.units(), expected);
    EXPECT_EQ(tb.linesPosted(), 1200u);
}

TEST_F(TrialBalanceTest, OverflowStopsNamingTheAccount) {
    opening(10, 0, 0, "0", "0");
    TrialBalance tb = march();
    tb.setAccount(10, {false, 2, "1-100"});
    journal(Date::fromYmd(2024, 3, 5), 0, {{10, true, "90000000000000"}, {10, true, "10000000000000"}});
    EXPECT_FALSE(scan(tb));
    EXPECT_TRUE(tb.failed());
    EXPECT_NE(tb.errorEnglish().find("1-100"), std::string::npos);
    EXPECT_NE(tb.errorIndonesian().find("1-100"), std::string::npos);
    EXPECT_EQ(row(tb, 10, 0, 0).debit, dec("90000000000000"));  // the sum before the overflow
}

TEST_F(TrialBalanceTest, RefusedAccountsAreListedAndNotPosted) {
    opening(10, 0, 0, "0", "0");
    opening(99, 0, 0, "0", "0");
    TrialBalance tb = march();
    tb.refuseAccount(99);
    const double id = journal(Date::fromYmd(2024, 3, 5), 0, {{10, true, "7"}, {99, false, "7"}});
    ASSERT_TRUE(scan(tb));
    EXPECT_EQ(row(tb, 99, 0, 0).credit, Decimal());
    ASSERT_EQ(tb.refusals().size(), 1u);
    EXPECT_EQ(tb.refusals()[0].journal, uint64_t(id));
    EXPECT_EQ(tb.refusals()[0].account, 99u);
}

}  // namespace
