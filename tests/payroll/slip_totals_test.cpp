// The slip totals: the row tax with its surcharge per kind, the base total by year and
// table shape, the stored taxes of kind 4, the picture, and the month and day rules.

#include <gtest/gtest.h>

#include "slip_fixture.h"

#include "payroll/slip_tax.h"
#include "payroll/slip_totals.h"
#include "platform/runtime/text_case.h"

using payroll::SlipFigures;

namespace {

SlipFigures one_row(int row, int64_t base, int64_t rateHundredths, const std::string& npwp, bool nonPlus = false) {
    SlipFigures s;
    s.hasil[static_cast<size_t>(row - 1)] = base;
    s.tarif[static_cast<size_t>(row - 1)] = rateHundredths;
    s.npwp = npwp;
    s.nonPlus = nonPlus;
    return s;
}

}  // namespace

TEST(SlipTotals, RowTaxAndSurchargeByKind) {
    const std::string npwp = "01.234.567.8-901.000";
    struct Case {
        const char* what;
        int kind;
        int row;
        int64_t base, rate;  // rate in hundredths
        std::string npwp;
        bool nonPlus;
        int64_t extra;
        int64_t tax;
    } cases[] = {
        {"worked example with a tax number", 21, 1, 987654, 250, npwp, false, 2000, 24691},
        {"worked example without: cut, raised, cut again", 21, 1, 987654, 250, "", false, 2000, 29629},
        {"grid example without", 21, 5, 1234567, 250, "", false, 2000, 37036},
        {"grid example with", 21, 5, 1234567, 250, npwp, false, 2000, 30864},
        {"all-zero NPWP is no tax number", 21, 1, 1000000, 500, "00.000.000.0-000.000", false, 2000, 60000},
        {"a 16-digit NPWP is a tax number", 21, 1, 1000000, 500, "3171234567890001", false, 2000, 50000},
        {"surcharge setting 0", 21, 1, 1000000, 500, "", false, 0, 50000},
        {"PPh 21 row 12 (foreign taxpayer) never raised", 21, 12, 1000000, 2000, "", false, 2000, 200000},
        {"PPh 23 at its own 100 %", 23, 5, 1000000, 200, "", false, 10000, 40000},
        {"PPh 23 waived by NON_PLUS", 23, 5, 1000000, 200, "", true, 10000, 20000},
        {"PPh 23 row 12 is raised (only PPh 21 exempts it)", 23, 12, 1000000, 200, "", false, 10000, 40000},
        // 0.29 % of 100,000,000 is 290,000 exactly; a double product falls just below.
        {"fractional rate on a round base", 21, 1, 100000000, 29, npwp, false, 2000, 290000},
        {"the same raised", 21, 1, 100000000, 29, "", false, 2000, 348000},
        {"quarter percent on a large base", 23, 1, 999999999999, 25, npwp, false, 10000, 2499999999},
        {"nothing", 21, 1, 0, 500, "", false, 2000, 0},
    };
    for (const Case& c : cases) {
        const SlipFigures s = one_row(c.row, c.base, c.rate, c.npwp, c.nonPlus);
        EXPECT_EQ(payroll::slip_total_tax(s, c.kind, c.extra), c.tax) << c.what;
    }
    // The double product the exact rule mends.
    const double rate = 0.29;
    EXPECT_LT(static_cast<int64_t>(100000000 * rate / 100), 290000);
}

TEST(SlipTotals, SurchargeIsAppliedPerRowThenSummed) {
    // Each row: 80 x 5 % = 4, raised by 20 % to 4.8, cut to 4; two rows 8. The
    // surcharge on the summed tax would give 9.6, cut 9.
    SlipFigures s;
    for (size_t i : {0u, 1u}) {
        s.hasil[i] = 80;
        s.tarif[i] = 500;
    }
    EXPECT_EQ(payroll::slip_total_tax(s, 21, 2000), 8);
    EXPECT_EQ(payroll::slip_total_tax(s, 21, 0), 8);
}

TEST(SlipTotals, KindFourSumsTheStoredTaxesOnly) {
    SlipFigures s;
    s.wide = true;
    s.hasil[0] = 5000000;
    s.tarif[0] = 1000;
    s.pajak[0] = 123;
    s.pajak[22] = 7;
    EXPECT_EQ(payroll::slip_total_tax(s, 4, 10000), 130);
    s.hasil[22] = 100;
    EXPECT_EQ(payroll::slip_total_base(s, 2024), 5000100);
}

TEST(SlipTotals, BaseTotalFollowsTheYearAndTheTable) {
    SlipFigures s;
    s.hasBruto = true;
    s.bruto[10] = 3000001;
    s.hasil[10] = 1500000;
    EXPECT_EQ(payroll::slip_total_base(s, 2014), 3000001);
    EXPECT_EQ(payroll::slip_total_base(s, 2013), 1500000);
    s.hasBruto = false;  // PPh 23: the bases
    EXPECT_EQ(payroll::slip_total_base(s, 2024), 1500000);
    EXPECT_EQ(payroll::slip_total_base(SlipFigures{}, 2024), 0);
}

TEST(SlipTotals, PictureMonthAndDay) {
    EXPECT_EQ(payroll::slip_amount_text(0), std::string(18, ' ') + "0");
    EXPECT_EQ(payroll::slip_amount_text(1234567), "          1,234,567");
    EXPECT_EQ(payroll::slip_amount_text(1234567).size(), 19u);
    EXPECT_TRUE(payroll::slip_in_month(Date::fromYmd(2024, 3, 31), "202403"));
    EXPECT_FALSE(payroll::slip_in_month(Date::fromYmd(2024, 2, 29), "202403"));
    EXPECT_FALSE(payroll::slip_in_month(Date(), "202403"));
    struct {
        int day, year, month;
        bool ok;
    } days[] = {{29, 2024, 2, true}, {29, 2023, 2, false}, {29, 1900, 2, false}, {29, 2000, 2, true},
                {31, 2024, 4, false}, {30, 2024, 4, true}, {0, 2024, 3, false}, {-1, 2024, 3, false},
                {1, 2024, 13, false}};
    for (const auto& d : days)
        EXPECT_EQ(payroll::slip_day_valid(d.day, d.year, d.month), d.ok) << d.day << "/" << d.month << "/" << d.year;
}

class SlipServerTotals : public SlipTest {};

TEST_F(SlipServerTotals, ServerFunctionsReadTheCurrentSlipAndKeepThePosition) {
    WorkArea& a = table(INITDB_POTP23());
    slip(a, "A1", ymd(2024, 3, 5), "Budi", "", {{5, 987654, 2.5}});
    const uint32_t second = slip(a, "A2", ymd(2024, 3, 6), "Siti", "", {{5, 1000000, 2}}, {{"NON_PLUS", true}});
    auto s = server("G_POTP23");
    ASSERT_TRUE(s->GOTO(1));
    EXPECT_EQ(POTONGTOTALHASILEX(*s), 987654);
    // 24,691 doubled by the PPh 23 surcharge.
    EXPECT_EQ(POTONGTOTALPAJAKEX(*s, 23), 49382);
    EXPECT_EQ(s->RECNO(), 1u);
    ASSERT_TRUE(s->GOTO(second));
    EXPECT_EQ(POTONGTOTALPAJAKEX(*s, 23), 20000);
    EXPECT_EQ(rt::alltrim(POTONGTOTALPAJAK(*s, 23)).size(), 6u);  // "20,000" by the separator in use
}
