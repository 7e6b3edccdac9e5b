// The balance work of a report run on balances in memory: the inventory replacement,
// the combined rows, the profit and loss in report and year-close mode, and the cash
// flow.
#include <gtest/gtest.h>

#include "ledger/period/cash_flow.h"
#include "ledger/period/report_balances.h"

using namespace period;
using rt::Decimal;

namespace {

// Dates are plain yyyymmdd numbers. Against the March balance below, kBefore (15 February) falls
// after the books' start but ahead of the period, and kInside (10 March) falls within it.
constexpr int32_t kBefore = 20240215, kInside = 20240310;

// The books start on 1 January and the period is 1 to 31 March, so a line can count towards the
// running sums without counting towards the period's own.
TrialBalance rbt_march() {
    return TrialBalance(Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 3, 1), Date::fromYmd(2024, 3, 31), 2);
}

// Posts one line given in whole amounts. A negative whole3, the default, means the base value
// equals the plain one, so this helper cannot post a negative base value. The assertion ends this
// helper alone; the calling test goes on after a refused line.
void rbt_post(TrialBalance& tb, uint32_t account, int32_t division, int32_t date, bool debit, int64_t whole,
              uint32_t subledger = 0, int64_t whole3 = -1) {
    TbLine l;
    l.account = account;
    l.division = division;
    l.subledger = subledger;
    l.date = date;
    l.debit = debit;
    // Units are ten-thousandths: a whole of 500 is posted as 5000000.
    l.units = whole * 10000;
    l.units3 = (whole3 < 0 ? whole : whole3) * 10000;
    ASSERT_TRUE(tb.post(l));
}

// Looks a row up by account, division, sub ledger. When there is none, the failure is recorded and
// the first row stands in, so that the test can go on; the balance must therefore hold at least
// one row.
const TbRow& rbt_row(const TrialBalance& tb, uint32_t a, int32_t d, uint32_t s) {
    const long at = tb.find(a, d, s);
    EXPECT_GE(at, 0) << a << "/" << d << "/" << s;
    return tb.rows()[size_t(at < 0 ? 0 : at)];
}

TEST(InventoryReplacement, KeptEntryBecomesThePeriodMovement) {
    TrialBalance tb = rbt_march();
    tb.addRow(50, 0, 0, Decimal(), Decimal());
    rbt_post(tb, 50, 0, kInside, true, 500);
    bool ok = false;
    // An entry starts with the division, then the cost account, the reverse of rbt_row's order;
    // its last value is the record number of its journal line.
    const auto kept = applyInventoryEntries(tb, {}, {{0, 50, 0, false, Decimal(300), Decimal(300), 17}}, ok);
    ASSERT_TRUE(ok);
    const TbRow& r = rbt_row(tb, 50, 0, 0);
    // The entry replaces the posted movement through extra: -500 takes the posted debit back and
    // -300 puts the credit entry in its place, -800 together. movement() includes extra, hence 500
    // - 800 = -300.
    EXPECT_EQ(r.extra, Decimal(-800));
    EXPECT_EQ(r.movement(), Decimal(-300));
    EXPECT_EQ(r.movement3(), Decimal(-300));
    EXPECT_EQ(kept, std::vector<uint32_t>{17});
}

TEST(InventoryReplacement, EachEntryAppliesOnItsOwnAndAMissingRowIsMade) {
    TrialBalance tb = rbt_march();
    tb.addRow(50, 0, 0, Decimal(), Decimal());
    rbt_post(tb, 50, 0, kInside, true, 100);
    bool ok = false;
    // Two opening entries of one cost account (two centres), one of a cost account of
    // division 2 that has no row yet; an entry with no line keeps no row.
    const auto kept = applyInventoryEntries(
        tb, {{0, 50, 1, true, Decimal(40), Decimal(40), 3}, {0, 50, 2, true, Decimal(10), Decimal(10), 0}},
        {{2, 60, 0, false, Decimal(7), Decimal(7), 9}}, ok);
    ASSERT_TRUE(ok);
    // Each entry takes back the posted 100 anew, whatever an earlier entry has already put into
    // extra: -60 for the first and -90 for the second, -150 in all.
    EXPECT_EQ(rbt_row(tb, 50, 0, 0).extra, Decimal(-100 + 40 - 100 + 10));
    const TbRow& made = rbt_row(tb, 60, 2, 0);
    EXPECT_TRUE(made.added);
    EXPECT_EQ(made.movement(), Decimal(-7));
    // Record number 0 means that the entry has no journal line. Its amount of 10 was still applied
    // above, but it adds nothing to the kept lines. Opening entries come ahead of closing ones.
    EXPECT_EQ(kept, (std::vector<uint32_t>{3, 9}));
}

TEST(CombinedRows, PlainAccountGetsOneRowSubLedgerAccountFive) {
    TrialBalance tb = rbt_march();
    // Account 30 is set up as one with sub ledgers. Account 10 is never set up and counts as a
    // plain account.
    tb.setAccount(30, {true, 2, "1-300"});
    tb.addRow(10, 0, 0, Decimal(1), Decimal(1));
    tb.addRow(30, 0, 1, Decimal(2), Decimal(2));
    tb.addRow(30, 0, 2, Decimal(4), Decimal(4));
    tb.addRow(10, 1, 0, Decimal(8), Decimal(8));
    tb.addRow(30, 1, 2, Decimal(16), Decimal(16));
    rbt_post(tb, 10, 1, kInside, true, 5);
    rbt_post(tb, 30, 1, kBefore, false, 3, 2);
    ASSERT_TRUE(addCombinedRows(tb, {0, 1}));
    // Five rows of the books, one combined row for account 10, and five for account 30: the total,
    // one for each of two divisions and one for each of two sub ledgers.
    ASSERT_EQ(tb.rows().size(), 5u + 1u + 5u);
    // Division -1 stands for all divisions together, and sub ledger 0 on account 30 for all its
    // sub ledgers. The opening of 22 is 2 + 4 + 16 over the three rows of account 30; the 20 of
    // sub ledger 2 is 4 + 16.
    struct Want {
        uint32_t a;
        int32_t d;
        uint32_t s;
        int64_t opening, debit, credit, periodDebit;
    } want[] = {
        {10, -1, 0, 9, 5, 0, 5},   // accounts in ID order, the combined row first
        {30, -1, 0, 22, 0, 3, 0},
        {30, 0, 0, 6, 0, 0, 0},    // divisions in list order
        {30, 1, 0, 16, 0, 3, 0},
        {30, -1, 1, 2, 0, 0, 0},   // sub ledgers in the order met
        {30, -1, 2, 20, 0, 3, 0},
    };
    // Combined rows are appended behind the five existing ones, whose places do not change, so the
    // first is at index 5.
    for (size_t k = 0; k < std::size(want); ++k) {
        const TbRow& r = tb.rows()[5 + k];
        SCOPED_TRACE(k);
        EXPECT_EQ(r.account, want[k].a);
        EXPECT_EQ(r.division, want[k].d);
        EXPECT_EQ(r.subledger, want[k].s);
        EXPECT_EQ(r.opening, Decimal(want[k].opening));
        EXPECT_EQ(r.opening3, Decimal(want[k].opening));
        EXPECT_EQ(r.debit, Decimal(want[k].debit));
        EXPECT_EQ(r.credit, Decimal(want[k].credit));
        // Only lines dated within the period count here. The 5 posted on 10 March shows in debit
        // and periodDebit alike.
        EXPECT_EQ(r.periodDebit, Decimal(want[k].periodDebit));
        EXPECT_EQ(r.extra, Decimal());
    }
}

// The callback agrees once and then refuses. The row count must stay at two, so sums already made
// for an account are not left behind as rows when the walk stops.
TEST(CombinedRows, CancelAppendsNothing) {
    TrialBalance tb = rbt_march();
    tb.addRow(10, 0, 0, Decimal(1), Decimal(1));
    tb.addRow(20, 0, 0, Decimal(1), Decimal(1));
    int asked = 0;
    EXPECT_FALSE(addCombinedRows(tb, {0}, [&] { return ++asked < 2; }));
    EXPECT_EQ(tb.rows().size(), 2u);
    TrialBalance empty = rbt_march();
    // An empty balance is a success with nothing to add; false is kept for a walk that was
    // stopped.
    EXPECT_TRUE(addCombinedRows(empty, {0}));
    EXPECT_TRUE(empty.rows().empty());
}

// Chart: 100 bank (balance sheet), 300 retained earnings, 310 previous profit,
// 320 current profit, 400 revenue, 500 expense.
const PlAccounts kPl{300, 310, 320};
// The flag marks a balance-sheet account. Accounts 400 and 500 have it unset, and their balances
// make up the profit; the three accounts of kPl are balance-sheet accounts themselves.
std::vector<PlAccount> rbt_chart() {
    return {{100, true, {}}, {300, true, {}}, {310, true, {}}, {320, true, {}}, {400, false, {}}, {500, false, {}}};
}

// Gives each chart account a zero row in each division asked for, so that every balance in a test
// comes from the lines it posts.
TrialBalance rbt_books(const std::vector<int32_t>& divisions) {
    TrialBalance tb = rbt_march();
    for (uint32_t a : {100u, 300u, 310u, 320u, 400u, 500u})
        for (int32_t d : divisions) tb.addRow(a, d, 0, Decimal(), Decimal());
    return tb;
}

TEST(ProfitAndLoss, ReportModePutsBothProfitsOnTheDivisionAndCombinedRows) {
    TrialBalance tb = rbt_books({0, 1});
    rbt_post(tb, 100, 0, kBefore, true, 1000);
    rbt_post(tb, 400, 0, kBefore, false, 1000);  // revenue before the period
    rbt_post(tb, 500, 0, kInside, true, 300);    // expense within it
    rbt_post(tb, 100, 0, kInside, false, 300);
    rbt_post(tb, 400, 1, kInside, false, 200);   // division 1: revenue 200 within
    rbt_post(tb, 100, 1, kInside, true, 200);
    // The plain value is 10 and the base value 150000. The bank line that follows is 150000 in
    // both, so the journal balances in base values only.
    rbt_post(tb, 500, 0, kInside, true, 10, 0, 150000);  // foreign expense: its base value counts
    rbt_post(tb, 100, 0, kInside, false, 150000);
    ASSERT_TRUE(addCombinedRows(tb, {0, 1}));
    bool completed = false;
    // A null list of opening rows selects report mode; the year-close test passes a list to be
    // filled.
    const auto profits = profitByDivision(tb, rbt_chart(), {0, 1}, kPl, nullptr, {}, completed);
    ASSERT_TRUE(completed);
    ASSERT_EQ(profits.size(), 2u);
    // Sums are debits less credits, so a profit is negative and a loss positive: the revenue of
    // 1000 ahead of the period gives -1000.
    EXPECT_EQ(profits[0].previous, Decimal(-1000));
    EXPECT_EQ(profits[0].current, Decimal(300 + 150000));
    EXPECT_EQ(profits[1].previous, Decimal());
    EXPECT_EQ(profits[1].current, Decimal(-200));
    ASSERT_TRUE(addProfitToReport(tb, kPl, profits));
    EXPECT_EQ(rbt_row(tb, 310, 0, 0).extra, Decimal(-1000));
    // A profit has one figure, in base value, and it goes into both extra and extra3.
    EXPECT_EQ(rbt_row(tb, 310, 0, 0).extra3, Decimal(-1000));
    EXPECT_EQ(rbt_row(tb, 310, -1, 0).extra, Decimal(-1000));
    EXPECT_EQ(rbt_row(tb, 320, 1, 0).extra, Decimal(-200));
    // The combined row takes the sum over the divisions: a loss of 150300 and a profit of 200
    // leave 150100.
    EXPECT_EQ(rbt_row(tb, 320, -1, 0).extra, Decimal(150300 - 200));
    // The balance sheet balances: every balance-sheet end balance sums to zero.
    Decimal sheet;
    // Base values are summed because the plain ones do not balance here. Bank is 1000 - 300 + 200
    // - 150000 = -149100, retained earnings 0, previous profit -1000 and current profit 150100,
    // which together give zero.
    for (uint32_t a : {100u, 300u, 310u, 320u}) sheet += rbt_row(tb, a, -1, 0).endBalance3();
    EXPECT_EQ(sheet, Decimal());
}

TEST(ProfitAndLoss, MissingProfitRowIsMadeNotLost) {
    TrialBalance tb = rbt_march();
    // Only the revenue account has a row, and no combined rows are built, so addProfitToReport
    // finds neither profit account in the balance.
    tb.addRow(400, 0, 0, Decimal(), Decimal());
    rbt_post(tb, 400, 0, kInside, false, 70);
    bool completed = false;
    const auto profits = profitByDivision(tb, rbt_chart(), {0}, kPl, nullptr, {}, completed);
    ASSERT_TRUE(addProfitToReport(tb, kPl, profits));
    EXPECT_EQ(rbt_row(tb, 320, 0, 0).extra, Decimal(-70));
    EXPECT_EQ(rbt_row(tb, 320, -1, 0).extra, Decimal(-70));
    EXPECT_GE(tb.addedRows().size(), 4u);  // both profit accounts, division and combined rows
}

TEST(ProfitAndLoss, YearCloseCarriesBalanceSheetAndRetainedEarnings) {
    TrialBalance tb = rbt_march();
    for (int32_t d : {0, 1}) {
        tb.addRow(100, d, 0, Decimal(d == 0 ? 100 : 0), Decimal(d == 0 ? 100 : 0));
        tb.addRow(300, d, 0, Decimal(d == 0 ? -2000 : 0), Decimal(d == 0 ? -2000 : 0));
        tb.addRow(310, d, 0, Decimal(), Decimal());
        tb.addRow(320, d, 0, Decimal(), Decimal());
        tb.addRow(400, d, 0, Decimal(), Decimal());
        tb.addRow(500, d, 0, Decimal(), Decimal());
    }
    rbt_post(tb, 100, 0, kBefore, true, 50);
    rbt_post(tb, 100, 0, kInside, false, 30);
    rbt_post(tb, 400, 0, kBefore, false, 500);
    rbt_post(tb, 400, 0, kInside, false, 200);
    std::vector<OpeningRow> next;
    bool completed = false;
    const auto profits = profitByDivision(tb, rbt_chart(), {0, 1}, kPl, &next, {}, completed);
    ASSERT_TRUE(completed);
    // Runs after the walk because it needs the profits found there; its rows follow the
    // balance-sheet rows already in the list.
    addRetainedEarnings(tb, kPl, profits, next);
    // Bank in both divisions (the quiet one too), then retained earnings per division.
    ASSERT_EQ(next.size(), 4u);
    EXPECT_EQ(next[0].account, 100u);
    // The opening of 100 plus the 50 posted in February less the 30 credited in March.
    EXPECT_EQ(next[0].opening, Decimal(120));
    EXPECT_EQ(next[1].account, 100u);
    EXPECT_EQ(next[1].division, 1);
    EXPECT_EQ(next[1].opening, Decimal());
    EXPECT_EQ(next[2].account, 300u);
    // The old balance of -2000 takes in both profits, -500 from before the period and -200 from
    // within it. Accounts 310 and 320 get no opening row of their own.
    EXPECT_EQ(next[2].opening, Decimal(-2700));
    EXPECT_EQ(next[2].opening3, Decimal(-2700));
    EXPECT_EQ(next[3].division, 1);
    EXPECT_EQ(next[3].opening, Decimal());
}

TEST(ProfitAndLoss, CancelledWalkKeepsTheSumsReached) {
    TrialBalance tb = rbt_books({0});
    rbt_post(tb, 400, 0, kInside, false, 5);
    rbt_post(tb, 500, 0, kInside, true, 2);
    int asked = 0;
    // Starts as true so that the check below proves the walk itself sets it to false.
    bool completed = true;
    // Stop before the expense account (the sixth in the chart).
    const auto profits = profitByDivision(tb, rbt_chart(), {0}, kPl, nullptr, [&] { return ++asked < 6; }, completed);
    EXPECT_FALSE(completed);
    // The revenue of 5 was reached, the expense of 2 was not. The partial sum is returned, so a
    // caller has to look at completed before using it.
    EXPECT_EQ(profits[0].current, Decimal(-5));
}

// One journal and the rows it must give. A row holds division, account, then the debit pair for
// cash received and the credit pair for cash paid, each as plain and base value.
struct CashCase {
    const char* name;
    std::vector<CashLine> lines;
    std::vector<CashRow> want;
};

TEST(CashFlowRows, SharesOfTheCashMovement) {
    // Accounts: 1 cash, 2 bank, 10 expense, 20 receivable, 30 revenue.
    auto line = [](uint32_t a, bool debit, int64_t v, int64_t v3 = -1) {
        return CashLine{a, debit, Decimal(v), Decimal(v3 < 0 ? v : v3)};
    };
    // Lines opposite the net cash movement share it in proportion. With 60 in cash and 40
    // receivable against revenue of 100, revenue gets 60, while the receivable, on the same side
    // as the cash, gets a row of zeros. Cash in of 100 and out of 30 counts as 70, and a transfer
    // between cash accounts nets to nothing and gives no row.
    const CashCase cases[] = {
        {"expense paid in cash", {line(10, true, 100), line(1, false, 100)}, {{0, 10, {}, {}, Decimal(100), Decimal(100)}}},
        {"cash and receivable against revenue",
         {line(1, true, 60), line(20, true, 40), line(30, false, 100)},
         {{0, 20, {}, {}, {}, {}}, {0, 30, Decimal(60), Decimal(60), {}, {}}}},
        {"bank to cash", {line(2, true, 50), line(1, false, 50)}, {}},
        {"cash both ways", {line(1, true, 100), line(1, false, 30), line(30, false, 70)},
         {{0, 30, Decimal(70), Decimal(70), {}, {}}}},
        {"foreign expense paid in base cash", {line(10, true, 10, 150000), line(1, false, 150000)},
         {{0, 10, {}, {}, Decimal(10), Decimal(150000)}}},
        {"no cash line", {line(10, true, 5), line(30, false, 5)}, {}},
        {"a share of a third", {line(10, true, 1), line(10, true, 2), line(1, false, 1)},
         {{0, 10, {}, {}, *Decimal::parse("1.0000"), *Decimal::parse("1.0000")}}},
    };
    for (const CashCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows add up over the journals given to one object, so each case needs a new one. The
        // function passed in decides which accounts count as cash.
        CashFlow cf([](uint32_t a) { return a == 1 || a == 2; });
        cf.addJournal(0, c.lines);
        ASSERT_EQ(cf.rows().size(), c.want.size());
        for (size_t k = 0; k < c.want.size(); ++k) {
            EXPECT_EQ(cf.rows()[k].account, c.want[k].account);
            EXPECT_EQ(cf.rows()[k].debit, c.want[k].debit);
            EXPECT_EQ(cf.rows()[k].debit3, c.want[k].debit3);
            EXPECT_EQ(cf.rows()[k].credit, c.want[k].credit);
            EXPECT_EQ(cf.rows()[k].credit3, c.want[k].credit3);
        }
    }
}

TEST(CashFlowRows, DivisionsKeepRowsApartAndSharesRoundOnce) {
    CashFlow cf([](uint32_t a) { return a == 1; });
    // One ten-thousandth, the smallest step of a four-decimal amount.
    const Decimal third = *Decimal::parse("0.0001");
    cf.addJournal(0, {{10, true, Decimal(1), Decimal(1)}, {1, false, third, third}});
    // The share is 2 x 0.0001 / 2 = 0.0001. Rounding the ratio 0.00005 to four places before
    // multiplying would miss that, and the sum of 0.0002 below would not come out.
    cf.addJournal(0, {{10, true, Decimal(2), Decimal(2)}, {1, false, third, third}});
    // The same account in another division must open a second row and leave the first one's sum
    // alone.
    cf.addJournal(3, {{10, true, Decimal(1), Decimal(1)}, {1, false, Decimal(1), Decimal(1)}});
    ASSERT_EQ(cf.rows().size(), 2u);
    EXPECT_EQ(cf.rows()[0].division, 0);
    EXPECT_EQ(cf.rows()[0].credit3, *Decimal::parse("0.0002"));
    EXPECT_EQ(cf.rows()[1].division, 3);
    EXPECT_EQ(cf.rows()[1].credit3, Decimal(1));
}

}  // namespace

// Journals handed over out of ID order with their IDs give the rows, in order and
// sums, that the same journals give in ID order (the copy hands them over by date).
TEST(CashFlowRows, JournalsOutOfIdOrderGiveTheRowsOfIdOrder) {
    struct J {
        uint64_t id;
        int32_t division;
        std::vector<CashLine> lines;
    };
    const auto d = [](int v) { return Decimal(v); };
    // Account 42 of division 0 first turns up in journal 20, the last by ID, yet the first
    // shuffled order hands that journal over first. Rows kept merely in the order met would then
    // differ from those of ID order.
    const std::vector<J> byId = {
        {3, 0, {{40, true, d(5), d(5)}, {1, false, d(5), d(5)}}},
        {7, 0, {{41, true, d(2), d(2)}, {40, true, d(1), d(1)}, {1, false, d(3), d(3)}}},
        {8, 1, {{1, true, d(9), d(9)}, {42, false, d(4), d(4)}, {41, false, d(5), d(5)}}},
        {12, 0, {{43, true, d(1), d(1)}, {1, false, d(1), d(1)}}},
        {20, 0, {{42, true, d(7), d(7)}, {41, true, d(7), d(7)}, {1, false, d(14), d(14)}}},
    };
    CashFlow inOrder([](uint32_t a) { return a == 1; });
    // Without an ID, journals count in the order they are handed over, which here is ascending, so
    // this gives the rows to compare with.
    for (const J& j : byId) inOrder.addJournal(j.division, j.lines);
    for (const std::vector<size_t>& order : std::vector<std::vector<size_t>>{{4, 2, 0, 3, 1}, {1, 0, 4, 3, 2}, {0, 1, 2, 3, 4}}) {
        CashFlow shuffled([](uint32_t a) { return a == 1; });
        for (size_t k : order) shuffled.addJournal(byId[k].division, byId[k].lines, byId[k].id);
        ASSERT_EQ(shuffled.rows().size(), inOrder.rows().size());
        for (size_t k = 0; k < inOrder.rows().size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(shuffled.rows()[k].account, inOrder.rows()[k].account);
            EXPECT_EQ(shuffled.rows()[k].division, inOrder.rows()[k].division);
            EXPECT_EQ(shuffled.rows()[k].debit, inOrder.rows()[k].debit);
            EXPECT_EQ(shuffled.rows()[k].credit, inOrder.rows()[k].credit);
            EXPECT_EQ(shuffled.rows()[k].credit3, inOrder.rows()[k].credit3);
        }
        // Another journal after the rows were given: still in ID order.
        shuffled.addJournal(0, {{44, true, d(1), d(1)}, {1, false, d(1), d(1)}}, 1);
        // ID 1 is below every earlier one, so account 44 has to move to the front although rows()
        // has already been read and its account number is the highest.
        EXPECT_EQ(shuffled.rows().front().account, 44u);
    }
}
