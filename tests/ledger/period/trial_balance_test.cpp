// The trial balance over small journal tables of the books' own structure: the period
// ends, rounding, the sub-ledger rule, rows made for lines without one, the rows that
// do not count, exact sums of a generated book and the overflow stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>
#include <random>
#include <thread>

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

// Posting remembers the row each account, division and sub ledger landed on: many
// keys in a shuffled order (far more than it remembers, so they meet in its slots),
// an account's sub-ledger rule changed between two posts, and the sums compared with
// the rule applied to every line independently.
TEST(TrialBalancePosting, EveryLineLandsOnTheRowItsRuleNamesWhateverCameBefore) {
    TrialBalance tb(Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 12, 31), 2);
    for (uint32_t a = 1; a <= 300; ++a) tb.setAccount(a, {a % 3 == 0, 2, {}});
    struct Line {
        uint32_t account, subledger;
        int32_t division;
    };
    std::vector<Line> lines;
    for (uint32_t a = 1; a <= 330; ++a)  // 301..330 are not in the chart
        for (int32_t d = -1; d <= 2; ++d)
            for (uint32_t s = 0; s < 6; ++s) lines.push_back({a, s * 1000003u, d});
    std::mt19937 rng(7);
    std::vector<Line> order;
    for (int round = 0; round < 3; ++round) {
        std::shuffle(lines.begin(), lines.end(), rng);
        order.insert(order.end(), lines.begin(), lines.end());
    }
    // What each (account, division, sub ledger) row must hold, by the rule in force.
    std::map<std::tuple<uint32_t, int32_t, uint32_t>, int64_t> want;
    const size_t half = order.size() / 2;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i == half) tb.setAccount(7, {true, 2, {}});  // account 7 keeps sub ledgers from here on
        const Line& l = order[i];
        const bool bySub = (l.account <= 300 && l.account % 3 == 0) || (l.account == 7 && i >= half);
        TbLine line;
        line.account = l.account;
        line.division = l.division;
        line.subledger = l.subledger;
        line.date = 20240301;
        line.debit = true;
        line.units = int64_t(i % 97 + 1) * 10000;
        ASSERT_TRUE(tb.post(line));
        want[{l.account, l.division, bySub ? l.subledger : 0}] += line.units;
    }
    std::map<std::tuple<uint32_t, int32_t, uint32_t>, int64_t> got;
    for (const period::TbRow& r : tb.rows()) got[{r.account, r.division, r.subledger}] += r.debit.units();
    for (auto it = got.begin(); it != got.end();) it = it->second == 0 ? got.erase(it) : std::next(it);
    EXPECT_EQ(got, want);
    EXPECT_EQ(tb.linesPosted(), order.size());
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

// A book of many lines written straight into the tables, each line also posted one
// by one into `reference` (in record order, as a single walk meets them), so that the
// scan in runs can be held against it line for line.
class TrialBalanceRunsTest : public TrialBalanceTest {
protected:
    struct Field {
        int offset, length;
    };
    Field field(const DbfTable& t, const char* name) {
        const DbfField& f = t.fields()[size_t(t.fieldIndex(name))];
        return {f.offset, f.length};
    }
    static void put(std::vector<uint8_t>& rec, Field f, const std::string& text, bool right = true) {
        const size_t n = std::min(text.size(), size_t(f.length));
        std::memset(rec.data() + f.offset, ' ', size_t(f.length));
        std::memcpy(rec.data() + f.offset + (right ? size_t(f.length) - n : 0), text.data(), n);
    }

    struct Line {
        uint32_t account, subledger;
        bool debit;
        int64_t units, units3;
        bool deleted = false;
    };
    // Appends a journal and its lines; `live` false writes a header deleted by date.
    // Posts the lines that count into `reference`.
    void write(uint64_t id, const Date& date, int32_t division, const std::vector<Line>& lines, bool live,
               TrialBalance& reference) {
        DbfTable& h = head->table();
        DbfTable& l = line->table();
        std::vector<uint8_t> rec = h.blankRecord();
        put(rec, field(h, "ID"), std::to_string(id));
        put(rec, field(h, "DIVISI_ID"), std::to_string(division));
        put(rec, field(h, "TANGGAL"), date.dtos(), false);
        put(rec, field(h, "CATATAN"), "Catatan " + std::to_string(id), false);
        put(rec, field(h, "DBF_VLD"), DBF_VLD_MARK, false);
        if (!live) put(rec, field(h, "TGL_HAPUS"), date.dtos(), false);
        h.appendRecord(rec.data(), false);
        for (const Line& x : lines) {
            rec = l.blankRecord();
            put(rec, field(l, "JURNAL_ID"), std::to_string(id));
            put(rec, field(l, "PERKIR_ID"), std::to_string(x.account));
            put(rec, field(l, "SUBLED_ID"), std::to_string(x.subledger));
            put(rec, field(l, "MAUANG_ID"), "1");
            rec[size_t(field(l, "DEBET").offset)] = x.debit ? 'T' : 'F';
            put(rec, field(l, "NILAI"), Decimal::from_units(x.units).text(4));
            put(rec, field(l, "NILAI_3"), Decimal::from_units(x.units3).text(4));
            put(rec, field(l, "DBF_VLD"), DBF_VLD_MARK, false);
            if (x.deleted) rec[0] = '*';
            l.appendRecord(rec.data(), false);
            if (!live || x.deleted) continue;
            TbLine t;
            t.account = x.account;
            t.division = division;
            t.subledger = x.subledger;
            t.date = period::ymd(date);
            t.debit = x.debit;
            t.units = x.units;
            t.units3 = x.units3;
            reference.setJournal(id);
            reference.post(t);
        }
    }

    static void expectSame(const TrialBalance& got, const TrialBalance& want) {
        ASSERT_EQ(got.rows().size(), want.rows().size());
        for (size_t i = 0; i < want.rows().size(); ++i) {
            const period::TbRow& a = got.rows()[i];
            const period::TbRow& b = want.rows()[i];
            SCOPED_TRACE("row " + std::to_string(i));
            EXPECT_EQ(a.account, b.account);
            EXPECT_EQ(a.division, b.division);
            EXPECT_EQ(a.subledger, b.subledger);
            EXPECT_EQ(a.added, b.added);
            for (auto m : {&period::TbRow::opening, &period::TbRow::debit, &period::TbRow::credit,
                           &period::TbRow::debit3, &period::TbRow::credit3, &period::TbRow::periodDebit,
                           &period::TbRow::periodCredit, &period::TbRow::periodDebit3, &period::TbRow::periodCredit3})
                EXPECT_EQ(a.*m, b.*m);
        }
        EXPECT_EQ(got.addedRows(), want.addedRows());
        ASSERT_EQ(got.refusals().size(), want.refusals().size());
        for (size_t i = 0; i < want.refusals().size(); ++i) {
            EXPECT_EQ(got.refusals()[i].journal, want.refusals()[i].journal);
            EXPECT_EQ(got.refusals()[i].account, want.refusals()[i].account);
        }
        EXPECT_EQ(got.linesPosted(), want.linesPosted());
        EXPECT_EQ(got.failed(), want.failed());
        EXPECT_EQ(got.errorEnglish(), want.errorEnglish());
        EXPECT_EQ(got.errorIndonesian(), want.errorIndonesian());
    }

    // The chart the book uses: 1-30 plain accounts (1-10 in a currency of no decimals),
    // 31-33 with sub ledgers, 34-35 missing from it (taken as plain), 36 refused.
    static void chart(TrialBalance& tb) {
        for (uint32_t a = 1; a <= 33; ++a) tb.setAccount(a, {a > 30, a <= 10 ? 0 : 2, "A" + std::to_string(a)});
        tb.refuseAccount(36);
    }

    // March on that chart with the openings read, the tables committed: ready to scan.
    TrialBalance charted() {
        TrialBalance tb = march();
        chart(tb);
        commitAll();
        period::loadOpenings(tb, open->table());
        return tb;
    }
};

TEST_F(TrialBalanceRunsTest, AnyNumberOfThreadsGivesWhatPostingEveryLineInOrderGives) {
    // Rows for the openings: accounts 1-24 in divisions 0 and 1, sub ledgers 1-3 of
    // 31-35 in division 0. Lines also reach division 2, accounts 25-30 and sub ledgers
    // 4-6: those rows are made by the scan, in the order their first line is met.
    for (uint32_t a = 1; a <= 24; ++a)
        for (int d = 0; d <= 1; ++d) opening(a, d, 0, "1.25", "1.25");
    for (uint32_t a = 31; a <= 35; ++a)
        for (uint32_t s = 1; s <= 3; ++s) opening(a, 0, s, "7", "7");
    commitAll();
    TrialBalance reference = march();
    period::loadOpenings(reference, open->table());
    chart(reference);
    std::mt19937_64 rng(71);
    for (uint64_t j = 1; j <= 2500; ++j) {
        // Dates from December 2023 (before the books) to April 2024 (after the period).
        const Date date = Date::fromYmd(2023, 12, 1) + int(rng() % 150);
        std::vector<Line> ls;
        const int n = 1 + int(rng() % 4);
        for (int k = 0; k < n; ++k) {
            Line x;
            x.account = 1 + uint32_t(rng() % 36);
            x.subledger = uint32_t(rng() % 7);
            x.debit = rng() % 2;
            x.units = int64_t(rng() % 2000000000) - 200000000;  // some negative, four decimals
            x.units3 = int64_t(rng() % 3000000000);
            x.deleted = rng() % 23 == 0;
            ls.push_back(x);
        }
        write(j, date, int32_t(rng() % 3), ls, rng() % 31 != 0, reference);
    }
    ASSERT_FALSE(reference.addedRows().empty());
    ASSERT_FALSE(reference.refusals().empty());
    for (unsigned threads : {1u, 2u, 3u, 4u, 0u}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        TrialBalance tb = charted();
        ASSERT_TRUE(period::scanJournals(tb, head->table(), line->table(), {}, threads));
        expectSame(tb, reference);
    }
}

TEST_F(TrialBalanceRunsTest, SumsNearTheFieldLimitGiveTheSingleWalksOutcome) {
    // Amounts in ten-thousandths: 9 * 10^17 is 90,000,000,000,000; a debit sum may reach
    // 99,999,999,999,999.9999, a line's amount as low as -9,999,999,999,999.9999.
    struct Case {
        const char* what;
        std::vector<int64_t> amounts;  // debits of account 5 at the end of the book
        bool ok;
    } cases[] = {
        {"ups and downs that never leave the field", {900000000000000000, -90000000000000000, 90000000000000000}, true},
        {"a sum past the field stops at that line", {900000000000000000, 90000000000000000, 90000000000000000}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        areas.closeAll();
        SetUp();
        opening(5, 0, 0, "0", "0");
        commitAll();
        TrialBalance reference = march();
        chart(reference);
        period::loadOpenings(reference, open->table());
        uint64_t id = 0;
        for (; id < 3000; ++id)
            write(id + 1, Date::fromYmd(2024, 3, 10), 0, {{5, 0, id % 2 == 0, 12345, 12345}}, true, reference);
        for (int64_t u : c.amounts) write(++id, Date::fromYmd(2024, 3, 20), 0, {{5, 0, true, u, 1}}, true, reference);
        EXPECT_EQ(reference.failed(), !c.ok);
        for (unsigned threads : {1u, 4u}) {
            SCOPED_TRACE("threads " + std::to_string(threads));
            TrialBalance tb = charted();
            EXPECT_EQ(period::scanJournals(tb, head->table(), line->table(), {}, threads), c.ok);
            expectSame(tb, reference);
        }
    }
}

TEST_F(TrialBalanceRunsTest, ProgressComesOnTheCallingThreadAndCancelStops) {
    opening(1, 0, 0, "0", "0");
    commitAll();
    TrialBalance unused = march();
    for (uint64_t j = 1; j <= 4000; ++j)
        write(j, Date::fromYmd(2024, 3, 1), 0, {{1, 0, true, 10000, 10000}, {1, 0, false, 10000, 10000}}, true,
              unused);
    commitAll();
    const auto caller = std::this_thread::get_id();
    for (bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "to the end");
        TrialBalance tb = march();
        std::vector<uint64_t> seen;
        bool elsewhere = false;
        const bool done = period::scanJournals(
            tb, head->table(), line->table(),
            [&](uint64_t d, uint64_t total) {
                elsewhere = elsewhere || std::this_thread::get_id() != caller;
                EXPECT_EQ(total, 12000u);
                seen.push_back(d);
                return !cancel;
            },
            4);
        EXPECT_EQ(done, !cancel);
        EXPECT_FALSE(elsewhere);
        ASSERT_FALSE(seen.empty());
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        EXPECT_LE(seen.back(), 12000u);
        if (cancel) {
            EXPECT_EQ(seen.size(), 1u);
            EXPECT_EQ(tb.linesPosted(), 0u);  // nothing of a cancelled walk is added
        } else {
            EXPECT_EQ(tb.linesPosted(), 8000u);
            EXPECT_EQ(row(tb, 1, 0, 0).debit, Decimal(4000));
        }
    }
}

}  // namespace

namespace {

// Amount fields edited by hand past what the field can hold (whole parts of more digits
// than a sum may have) stop the scan naming the account, on every thread count, rather
// than wrapping into some other number.
TEST_F(TrialBalanceRunsTest, OverlongAmountTextStopsTheScanNamingTheAccount) {
    for (const char* text : {"9999999999999999999", "-999999999999999999", "123456789012345.0000"}) {
        SCOPED_TRACE(text);
        areas.closeAll();
        SetUp();
        opening(7, 0, 0, "0", "0");
        commitAll();
        TrialBalance ignored = march();
        chart(ignored);
        for (uint64_t id = 1; id <= 40; ++id)
            write(id, Date::fromYmd(2024, 3, 10), 0, {{7, 0, true, 10000, 10000}}, true, ignored);
        DbfTable& l = line->table();
        const uint32_t last = l.recordCount();
        std::vector<uint8_t> before(size_t(l.recordLength())), after;
        l.readRecord(last, before.data());
        after = before;
        put(after, field(l, "NILAI"), text);
        l.writeRecord(last, before.data(), after.data());
        for (unsigned threads : {1u, 4u}) {
            SCOPED_TRACE("threads " + std::to_string(threads));
            TrialBalance tb = charted();
            EXPECT_FALSE(period::scanJournals(tb, head->table(), line->table(), {}, threads));
            EXPECT_TRUE(tb.failed());
            EXPECT_NE(tb.errorEnglish().find("A7"), std::string::npos) << tb.errorEnglish();
            EXPECT_NE(tb.errorIndonesian().find("A7"), std::string::npos) << tb.errorIndonesian();
        }
    }
}

}  // namespace
