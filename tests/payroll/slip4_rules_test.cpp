// The kinds of a final-tax slip, the effective rate of a summed row and the exact
// slip tax on decimal rates.

#include <gtest/gtest.h>

#include "payroll/slip4_kinds.h"
#include "payroll/slip_tax.h"

using namespace payroll;

namespace {

std::array<int64_t, kSlip4Rows> s4r_rows(std::initializer_list<std::pair<int, int64_t>> filled) {
    std::array<int64_t, kSlip4Rows> a{};
    for (const auto& [row, v] : filled) a[static_cast<size_t>(row - 1)] = v;
    return a;
}

}  // namespace

TEST(Slip4Kinds, KindIsTheFirstKindWithAnIncomeRowAboveZero) {
    struct Case {
        std::array<int64_t, kSlip4Rows> rows;
        int kind;
        const char* caption;
    };
    const Case cases[] = {
        {s4r_rows({{17, 5}}), 7, "Wajib Pajak yang Melakukan Pengalihan Hak atas Tanah/Bangunan"},
        {s4r_rows({{9, 1}, {20, 1000}}), 5, "Persewaan Tanah dan/atau Bangunan"},
        {s4r_rows({{4, 1}}), 1, "Bunga Deposito/Tabungan, Diskonto SBI dan Jasa Giro"},
        {s4r_rows({{16, 1}}), 6, "Jasa Konstruksi"},
        {s4r_rows({{23, 1}}), 11, "Penghasilan Tertentu Lainnya"},
        // A negative row (an old bond slip sold below its price) is no kind.
        {s4r_rows({{7, -1000000}}), 0, "..."},
        {s4r_rows({}), 0, "..."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(slip4_kind_of(c.rows), c.kind);
        EXPECT_EQ(slip4_kind_caption(slip4_kind_of(c.rows)), c.caption);
    }
    // Every row belongs to exactly one kind, the menu ids run 18456 .. 18466.
    int covered = 0;
    for (const Slip4Kind& k : slip4_kinds()) {
        EXPECT_EQ(k.menuId, 18455 + k.kind);
        EXPECT_EQ(slip4_kind_of_menu(k.menuId), k.kind);
        EXPECT_EQ(std::string(k.menuCaption).substr(0, 4), (k.kind < 10 ? "0" : "") + std::to_string(k.kind) + ". ");
        covered += k.lastRow - k.firstRow + 1;
    }
    EXPECT_EQ(covered, kSlip4Rows);
    EXPECT_EQ(slip4_kind_of_menu(18467), 0);
    EXPECT_EQ(slip4_resource(7), "WinBuktiPotong4E07");
    EXPECT_EQ(slip4_resource(11), "WinBuktiPotong4E11");
}

TEST(Slip4Kinds, EffectiveRateIsTaxOverGrossRoundedHalfUpToHundredths) {
    struct Case {
        int64_t tax, gross, hundredths;
    };
    const Case cases[] = {
        {295000, 1800000, 1639},     // 16.388...
        {40000, 1000001, 400},       // 3.999996
        {1000000, 4000001, 2500},    // 24.9999938
        {2015000, 110000000, 183},   // 1.8318...
        {1, 20000, 1},               // exactly half a hundredth: up
        {1, 20001, 0},               // just below half
        {0, 0, 0},                   // no gross: no division
        {5, -10, 0},
        {999999999999, 999999999999, 10000},
    };
    for (const Case& c : cases) EXPECT_EQ(slip4_effective_rate(c.tax, c.gross), c.hundredths) << c.tax << "/" << c.gross;
}

TEST(Slip4Kinds, SlipTaxIsExactOnDecimalRates) {
    struct Case {
        int64_t gross, rateHundredths, tax;
    };
    const Case cases[] = {
        {100000000, 175, 1750000}, {1000001, 265, 26500},  {123457, 265, 3271},       {87654321, 50, 438271},
        {87654321, 10, 87654},     {1234567, 250, 30864}, {999999999999, 2500, 249999999999},
        // gross x (rate / 100) in binary floating point lands below the whole number
        // and would lose a rupiah.
        {10000, 29, 29},           {10000, 57, 57},       {150000, 29, 435},
    };
    for (const Case& c : cases) EXPECT_EQ(slip_row_tax(c.gross, c.rateHundredths), c.tax) << c.gross;
    EXPECT_EQ(static_cast<int64_t>(10000 * (0.29 / 100)), 28);  // the loss the rule avoids
}
