/*
 * Checks payroll contributions and Indonesian income tax (PPh 21) against literal rupiah amounts.
 * The PayRules tests mostly take one rule at a time, while the PayRows tests run compute_pay and
 * thr_tax, where those rules act together. Each test starts from seeded settings, a PayFigures for
 * the employee's month and, for whole rows, a YearFigures holding the sums of the earlier months.
 * compute_pay reads both and writes its results back into them, so a caller fills in the service
 * months, the leaver flag and the earlier sums first. Amounts are whole rupiah with fractions cut,
 * so a change in the order of calculation can show up as a difference of one.
 */
#include <gtest/gtest.h>

#include "pay_settings_fixture.h"

using namespace payroll;

namespace {

Date ymd(int y, int m, int d) { return Date::fromYmd(y, m, d); }

// A full-time TK/0 employee on 10,000,000 a month, all wage bases equal to the salary.
PayFigures monthly_ten_million() {
    PayFigures r;
    // Twelve service months make this an employee of the whole year; tests of leavers overwrite
    // it.
    r.masaKerja = 12;
    r.taxStatus = 1;
    r.hasNpwp = true;
    // Each contribution has its own wage base, apart from the salary that goes into the gross. A
    // test can therefore raise one base, or gajiPokok alone, without moving the other amounts.
    r.basicAst = r.basicJpk = r.basicBpj = r.basicJp = 10000000;
    r.gajiPokok = 10000000;
    return r;
}

}  // namespace

TEST(PayRules, ContributionsCutOnceFromTheExactProduct) {
    struct Case {
        Money base;
        int64_t rate, discount;
        bool discounted;
        Money expected;
    };
    // Rates and discounts count hundredths of a percent: 24 is 0.24 %, so 4,000,000 gives 9,600,
    // and a discount of 5000 halves that to 4,800. The second row keeps the discount but clears
    // the flag, so the flag alone decides whether it is applied.
    const Case cases[] = {
        {4000000, 24, 5000, true, 4800},       // 9,600 x 50 %
        {4000000, 24, 5000, false, 9600},
        {10000, 57, 0, false, 57},             // the double product falls just below 57
        {10000000, 370, 0, false, 370000},
        {3333333, 370, 0, false, 123333},      // 123,333.321
        {3333333, 370, 3333, true, 82226},     // 123,333.321 x 66.67 % = 82,226.32
        {0, 400, 0, false, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(contribution(c.base, c.rate, c.discount, c.discounted), c.expected) << c.base << " " << c.rate;
}

TEST(PayRules, WageCapsApplyToPensionAndHealthOnlyAndChangeInMarch) {
    struct Case {
        int month;
        Money jp1, jp2, bpjs1, bpjs2, jht2;
    };
    // Base 15,000,000: JP capped at 9,559,600 until February, 10,042,300 from March;
    // BPJS at 12,000,000; JHT uncapped.
    const Case cases[] = {
        {2, 191192, 95596, 480000, 120000, 300000},
        {3, 200846, 100423, 480000, 120000, 300000},
        {12, 200846, 100423, 480000, 120000, 300000},
    };
    for (const auto& c : cases) {
        PayrollSettings s = seeded_pay_settings(c.month);
        PayFigures r = monthly_ten_million();
        // Four bases go above both caps together. In February the pension share is 2 % of
        // 9,559,600 = 191,192 and the health share 4 % of 12,000,000 = 480,000, while the
        // employee's JHT takes 2 % of the full 15,000,000 = 300,000.
        r.basicAst = r.basicBpj = r.basicJp = r.gajiPokok = 15000000;
        YearFigures y;
        compute_pay(s, r, y, false);
        EXPECT_EQ(r.jp1, c.jp1) << c.month;
        EXPECT_EQ(r.jp2, c.jp2) << c.month;
        EXPECT_EQ(r.bpjs1, c.bpjs1) << c.month;
        EXPECT_EQ(r.bpjs2, c.bpjs2) << c.month;
        EXPECT_EQ(r.jht2, c.jht2) << c.month;
    }
    // A cap of 0 is none.
    PayrollSettings s = seeded_pay_settings(3);
    // Both pension caps are cleared because the active month decides which of them applies. The
    // full 15,000,000 then counts: 2 % gives 300,000 for pension and 4 % gives 600,000 for health.
    s.jpCapOld = s.jpCapNew = 0;
    s.bpjsCap = 0;
    PayFigures r = monthly_ten_million();
    r.basicBpj = r.basicJp = 15000000;
    YearFigures y;
    compute_pay(s, r, y, false);
    EXPECT_EQ(r.jp1, 300000);
    EXPECT_EQ(r.bpjs1, 600000);
    EXPECT_EQ(settings_warnings(s).size(), 2u);
}

TEST(PayRules, OccupationalCostAtAndOverItsCeiling) {
    const PayrollSettings s = seeded_pay_settings();
    // The cost is 5 % of the gross, at most 500,000 for each month in the last argument.
    // 20,000,000 would give 1,000,000 and is held at 500,000; over twelve months the ceiling is
    // 6,000,000. 5 % of 9,999,999 is 499,999.95, which is cut to 499,999.
    EXPECT_EQ(occupational_cost(s, 20000000, 1), 500000);
    EXPECT_EQ(occupational_cost(s, 8000000, 1), 400000);
    EXPECT_EQ(occupational_cost(s, 10000000, 1), 500000);  // exactly on the ceiling
    EXPECT_EQ(occupational_cost(s, 200000000, 12), 6000000);
    EXPECT_EQ(occupational_cost(s, 62724000, 6), 3000000);  // five months and a half
    EXPECT_EQ(occupational_cost(s, 9999999, 1), 499999);
}

TEST(PayRules, PtkpPerStatusAndUnknownCodesTakeTk0) {
    const PayrollSettings s = seeded_pay_settings();
    // Status codes do not follow the size of the allowance: 6, 7 and 8 continue the steps of
    // 4,500,000 from code 1, while 2 starts again at 58,500,000.
    const std::pair<int, Money> cases[] = {{1, 54000000}, {6, 58500000}, {7, 63000000}, {8, 67500000},
                                           {2, 58500000}, {3, 63000000}, {4, 67500000}, {5, 72000000}};
    for (const auto& [code, year] : cases) {
        // The flag starts at the opposite of the expected answer, here and in the loop below, so a
        // call that leaves it unset fails the test.
        bool known = false;
        EXPECT_EQ(ptkp_of(s, code, true, &known), year) << code;
        EXPECT_TRUE(known);
        // With the third argument false the result is one month's share, 54,000,000 / 12 =
        // 4,500,000 for code 1.
        EXPECT_EQ(ptkp_of(s, code, false) * 12, year);
    }
    for (int code : {0, 9, 12}) {
        bool known = true;
        EXPECT_EQ(ptkp_of(s, code, false, &known), 4500000);
        EXPECT_FALSE(known);
    }
}

TEST(PayRules, MonthsOfServiceAndLeaving) {
    struct Case {
        int month;
        Date joined, left;
        int months;
        bool left_;
    };
    // Months begun count as whole months, and someone still employed is counted to December:
    // joining on 15 March gives 12 - 3 + 1 = 10. A leaving date up to the active month ends the
    // count at its own month, so March to August gives 6. An empty Date means no leaving date.
    const Case cases[] = {
        {8, ymd(2019, 5, 1), Date(), 12, false},
        {8, ymd(2024, 3, 15), Date(), 10, false},
        {8, ymd(2024, 3, 15), ymd(2024, 8, 31), 6, true},
        {8, ymd(2024, 3, 15), ymd(2024, 9, 1), 10, false},  // after the active month: not counted
        {6, ymd(2019, 5, 1), ymd(2024, 6, 1), 6, true},
        {6, ymd(2019, 5, 1), ymd(2024, 2, 10), 2, true},
        {1, ymd(2024, 1, 2), Date(), 12, false},
        {12, ymd(2024, 12, 1), Date(), 1, false},
    };
    for (const auto& c : cases) {
        const PayrollSettings s = seeded_pay_settings(c.month);
        EXPECT_EQ(months_of_service(s, c.joined, c.left), c.months) << c.joined.year() << "-" << c.joined.month();
        EXPECT_EQ(has_left(s, c.left), c.left_);
    }
}

TEST(PayRules, BracketTaxOnEveryBoundAndAbove) {
    const PayrollSettings s = seeded_pay_settings();
    struct Case {
        Money income, withNpwp, withoutNpwp;
    };
    // Each slice of income is taxed at its own rate: 300,000,000 gives 3,000,000 + 28,500,000 +
    // 12,500,000 = 44,000,000. Without a tax number the result is raised by a fifth, to
    // 52,800,000. Zero and negative income give no tax.
    const Case cases[] = {
        {0, 0, 0},
        {-5000, 0, 0},
        {1000, 50, 60},
        {60000000, 3000000, 3600000},
        {60000007, 3000001, 3600001},
        {250000000, 31500000, 37800000},
        {300000000, 44000000, 52800000},
        {500000000, 94000000, 112800000},
        {600000000, 124000000, 148800000},
        {5000000000, 1444000000, 1732800000},
        {6000000000, 1794000000, 2152800000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bracket_tax(s, c.income, true), c.withNpwp) << c.income;
        EXPECT_EQ(bracket_tax(s, c.income, false), c.withoutNpwp) << c.income;
    }
    // Open brackets: bound 4 at 0 taxes everything above bound 3 at rate 4; bound 1 at
    // 0 taxes all at rate 1.
    PayrollSettings open = s;
    open.bracketBound[3] = 0;
    EXPECT_EQ(bracket_tax(open, 6000000000, true), 94000000 + 1650000000);
    open.bracketBound[0] = 0;
    EXPECT_EQ(bracket_tax(open, 6000000000, true), 300000000);
}

TEST(PayRules, TerAtBracketBoundsForEachCategory) {
    const PayrollSettings s = seeded_pay_settings();
    struct Case {
        int status;
        Money gross, tax;
    };
    // A bound still belongs to the bracket below it: status 1 pays nothing at 5,400,000, but one
    // rupiah more puts the whole gross at 0.25 %, which is 13,500 after the cut. Unlike the yearly
    // brackets, the rate applies to the full amount and not just to the part above the bound.
    const Case cases[] = {
        {1, 0, 0},          {1, 5400000, 0},        {1, 5400001, 13500},    {1, 10000000, 200000},
        {6, 5650000, 14125}, {2, 1400000000, 462000000}, {1, 1400000001, 476000000},
        {7, 6200000, 0},    {7, 6200001, 15500},    {3, 21850000, 1748000}, {4, 26000000, 2340000},
        {5, 6600000, 0},    {5, 6600001, 16500},    {5, 1419000001, 482460000},
    };
    for (const auto& c : cases) {
        // Starting at -1 keeps a call that never writes the tax from passing the rows that expect
        // 0.
        Money tax = -1;
        ASSERT_TRUE(ter_tax(s, c.gross, c.gross, c.status, tax)) << c.status << " " << c.gross;
        EXPECT_EQ(tax, c.tax) << c.status << " " << c.gross;
    }
    Money tax = 0;
    // A false return means no rate could be found, which callers must keep apart from a true
    // return with a tax of 0. It covers an unknown status, a negative gross, an empty table and a
    // gross above the last bound.
    EXPECT_FALSE(ter_tax(s, 1000000, 1000000, 0, tax));
    EXPECT_FALSE(ter_tax(s, 1000000, 1000000, 9, tax));
    EXPECT_FALSE(ter_tax(s, -1, -1, 1, tax));
    PayrollSettings empty = s;
    empty.terTables[3].clear();
    EXPECT_FALSE(ter_tax(empty, 1000000, 1000000, 3, tax));
    PayrollSettings bounded = s;
    bounded.terTables[1].pop_back();  // no open bracket
    EXPECT_FALSE(ter_tax(bounded, 1400000001, 1400000001, 1, tax));
    EXPECT_EQ(with_surcharge(s, 200000, false), 240000);
    // The raised tax is cut as well: 13,501 x 1.2 = 16,201.2 becomes 16,201.
    EXPECT_EQ(with_surcharge(s, 13501, false), 16201);
    EXPECT_EQ(with_surcharge(s, 200000, true), 200000);
}

TEST(PayRules, TaxableIncomeRoundsDownToThousands) {
    const std::pair<Money, Money> cases[] = {{1234567, 1234000}, {999, 0},       {1000, 1000},
                                             {0, 0},             {-1500, -2000}, {-50, 0}};
    for (const auto& [p, rounded] : cases) EXPECT_EQ(round_pkp(p), rounded) << p;
}

// ---- pay rows

TEST(PayRows, TerMonthTakesTheRateOfTheGrossWithEmployerPremiums) {
    const PayrollSettings s = seeded_pay_settings(3);
    PayFigures r = monthly_ten_million();
    YearFigures y;
    const PayOutcome o = compute_pay(s, r, y, false);
    EXPECT_FALSE(o.terMissing);
    EXPECT_EQ(r.jkk, 24000);
    EXPECT_EQ(r.jkm, 30000);
    EXPECT_EQ(r.bpjs1, 400000);
    // The gross is the salary plus the employer's JKK, JKM and health premiums: 10,000,000 +
    // 24,000 + 30,000 + 400,000. The employer's pension share is not part of it. At 2.5 % the tax
    // is 261,350.
    EXPECT_EQ(r.gross, 10454000);  // the 2.5 % bracket of category A
    EXPECT_EQ(r.pph21, 261350);
    EXPECT_EQ(r.bJabatan, 500000);
    EXPECT_EQ(r.ptkp, 4500000);
    // Without a tax number the TER tax is raised by the surcharge as the year's is.
    r.hasNpwp = false;
    compute_pay(s, r, y, false);
    EXPECT_EQ(r.pph21, 313620);
}

TEST(PayRows, DecemberSettlesTheYearAgainstTheTerWithheld) {
    const PayrollSettings s = seeded_pay_settings(12);
    PayFigures r = monthly_ten_million();
    YearFigures y;
    // The year figures hold only the eleven earlier months; compute_pay adds December from the row
    // itself. Including December here would count it twice.
    y.gross = 11 * 10454000;
    y.jht2 = 11 * 200000;
    y.jp2 = 11 * 100000;
    y.pph21Set = 11 * 261350;
    compute_pay(s, r, y, false);
    // Gross 125,448,000 less 6,000,000 cost, 3,600,000 pension and JHT, 54,000,000 PTKP.
    EXPECT_EQ(r.pkpTahun, 61848000);
    EXPECT_EQ(y.bJabatan, 6000000);
    EXPECT_EQ(r.bJabatan, 6000000);
    EXPECT_EQ(r.ptkp, 54000000);
    // The year's tax is 5 % of 60,000,000 plus 15 % of 1,848,000, so 3,000,000 + 277,200. December
    // carries what remains after the 2,874,850 already withheld, which is 402,350.
    EXPECT_EQ(y.pph21Hit, 3277200);
    EXPECT_EQ(r.pph21, 3277200 - 2874850);
    EXPECT_EQ(r.pkp, 61848000);
}

TEST(PayRows, NonTerYearSpreadsTheAnnualisedTax) {
    const PayrollSettings s = seeded_pay_settings(5, 2022, false);
    PayFigures r = monthly_ten_million();
    YearFigures y;
    // Four earlier months and the active one give 52,270,000, and x 12 / 5 projects that to
    // 125,448,000 for the year. The month bears a twelfth of the yearly tax, 3,277,200 / 12 =
    // 273,100, and the year to date five such parts, 1,365,500.
    y.gross = 4 * 10454000;
    y.jht2 = 800000;
    y.jp2 = 400000;
    compute_pay(s, r, y, false);
    EXPECT_EQ(r.pkpTahun, 61848000);
    EXPECT_EQ(r.pkp, 5154000);
    EXPECT_EQ(r.pph21, 273100);
    EXPECT_EQ(y.pkp, 25770000);
    EXPECT_EQ(y.pph21Hit, 1365500);
    // The full-year basis keeps the year figures whole.
    compute_pay(s, r, y, true);
    EXPECT_EQ(y.pph21Hit, 3277200);
}

TEST(PayRows, LeaverSettlesInTheMonthOfLeavingWithARefund) {
    const PayrollSettings s = seeded_pay_settings(6);
    PayFigures r = monthly_ten_million();
    // Both values have to be set before compute_pay: the flag makes June a settling month, and the
    // six months limit the cost ceiling to 3,000,000.
    r.masaKerja = months_of_service(s, ymd(2019, 1, 1), ymd(2024, 6, 15));
    r.resigned = has_left(s, ymd(2024, 6, 15));
    ASSERT_EQ(r.masaKerja, 6);
    ASSERT_TRUE(r.resigned);
    YearFigures y;
    y.gross = 5 * 10454000;
    y.jht2 = 5 * 200000;
    y.jp2 = 5 * 100000;
    y.pph21Set = 5 * 261350;
    compute_pay(s, r, y, false);
    // Actual half year, full PTKP: 60,924,000 - 3,000,000 - 54,000,000 = 3,924,000.
    EXPECT_EQ(r.pkpTahun, 3924000);
    EXPECT_EQ(y.pph21Hit, 196200);
    // The tax due is 5 % of 3,924,000 = 196,200 against 1,306,750 withheld, so the month's tax is
    // -1,110,550. A negative amount is a valid result here and must not be clamped to 0.
    EXPECT_EQ(r.pph21, 196200 - 1306750);
    // Without PPh 21 the settlement gives back everything withheld.
    r.tanpaPph = true;
    compute_pay(s, r, y, false);
    EXPECT_EQ(r.pph21, -1306750);
    EXPECT_EQ(r.pkp, 0);
}

TEST(PayRows, MissingTerBracketIsReportedNotTaxedAtZero) {
    PayrollSettings s = seeded_pay_settings(4);
    s.terTables[1].clear();
    PayFigures r = monthly_ten_million();
    YearFigures y;
    const PayOutcome o = compute_pay(s, r, y, false);
    EXPECT_TRUE(o.terMissing);
    EXPECT_EQ(o.terAmount, 10454000);
    const auto issues = describe_outcome(o, "K001", "Budi", 1);
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_TRUE(issues[0].error);
    EXPECT_EQ(issues[0].english,
              "Employee K001 Budi (status TK/0): no TER bracket holds the gross of Rp 10.454.000; the PPh 21 cannot "
              "be computed.");
    // An unknown status: TK/0's PTKP with a warning naming the employee.
    s = seeded_pay_settings(4);
    r.taxStatus = 0;
    const PayOutcome unknown = compute_pay(s, r, y, false);
    EXPECT_TRUE(unknown.unknownStatus);
    EXPECT_TRUE(unknown.terMissing);
    EXPECT_EQ(r.ptkp, 4500000);
    EXPECT_EQ(describe_outcome(unknown, "K001", "Budi", 0)[0].indonesian,
              "Karyawan K001 Budi: kode status pajak 0 bukan salah satu dari delapan status; PTKP TK/0 yang dipakai.");
}

TEST(PayRows, MonthlyTaxableIncomeIsRoundedWhenTheSwitchIsOn) {
    PayrollSettings s = seeded_pay_settings(5, 2022, false);
    PayFigures r = monthly_ten_million();
    r.gajiPokok = 10000555;  // the annualised month ends in 6,660
    YearFigures y;
    compute_pay(s, r, y, false);
    EXPECT_EQ(r.pkpTahun % 1000, 0);
    // Saved now because the second run writes into the same r; the two runs differ in roundPkp
    // alone.
    const Money rounded = r.pph21;
    s.roundPkp = false;
    compute_pay(s, r, y, false);
    EXPECT_NE(r.pkpTahun % 1000, 0);
    EXPECT_GE(r.pph21, rounded);
    EXPECT_EQ(settings_warnings(s).size(), 1u);  // rounding off; TER off only warns from 2024
}

TEST(PayRows, HolidayAllowanceTaxIsTheDifferenceOfTwoFullYears) {
    PayrollSettings s = seeded_pay_settings(5, 2022, false);
    PayFigures r = monthly_ten_million();
    YearFigures y;
    y.gross = 4 * 10454000;
    y.jht2 = 800000;
    y.jp2 = 400000;
    y.pph21Set = 4 * 273100;
    // The year's taxable income rises from 61,848,000 to 71,848,000 and its tax from 3,277,200 to
    // 4,777,200, so the allowance bears 1,500,000. thr_tax gets a row that compute_pay has not
    // filled.
    ThrTax t = thr_tax(s, r, y, 10000000);
    EXPECT_EQ(t.bJabatan, 0);  // the cost already stood at its ceiling
    EXPECT_EQ(t.pkp, 10000000);
    EXPECT_EQ(t.pph21, 1500000);
    // Over-withheld year: the allowance carries only what is still owed after it.
    y.pph21Set = 3277200 + 200000;
    t = thr_tax(s, r, y, 10000000);
    EXPECT_EQ(t.pph21, 4777200 - 3477200);
    y.pph21Set = 4777200 + 50000;
    EXPECT_EQ(thr_tax(s, r, y, 10000000).pph21, 0);
    // TER: the rate of the month's gross plus the allowance (9 % of category A).
    s = seeded_pay_settings(5, 2024, true);
    y.pph21Set = 0;
    // The month's 10,454,000 plus the allowance makes 20,454,000, which selects the 9 % rate, but
    // only the allowance is taxed with it: 900,000, or 1,080,000 without a tax number.
    t = thr_tax(s, r, y, 10000000);
    EXPECT_EQ(t.pph21, 900000);
    EXPECT_EQ(t.pkp, 10000000);
    r.hasNpwp = false;
    EXPECT_EQ(thr_tax(s, r, y, 10000000).pph21, 1080000);
    r.tanpaPph = true;
    t = thr_tax(s, r, y, 10000000);
    EXPECT_EQ(t.pph21, 0);
    EXPECT_EQ(t.bJabatan, 0);
    EXPECT_EQ(t.pkp, 0);
}
