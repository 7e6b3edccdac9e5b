/*
 * Turns texts into numbers and numbers into texts, and checks the rounding, zero tests and small
 * arithmetic around them. Much of it depends on shared runtime settings: the decimal separator,
 * the thousand separator and the count of shown decimals. Each test starts from the shell
 * defaults, under which the expected texts have a decimal comma, thousand dots and four decimals;
 * tests that need others change the settings in their own body.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/runtime/runtime_settings.h"
#include "util/numbers.h"

namespace {

class Numbers : public ::testing::Test {
protected:
    void SetUp() override { rt::apply_shell_defaults(); }
    // As a member it is constructed before SetUp() and destroyed after TearDown(), so its lifetime
    // spans both the defaults and whatever a test sets.
    rt::SettingsScope keep_;
};

TEST_F(Numbers, VovalReadsTypedAndFormattedTexts) {
    // Text before the number is skipped, and once digits have begun the first character that
    // cannot continue them ends the reading: "12abc34" gives 12, "1,2,3" stops at the second comma
    // with 1.2, and a minus behind the digits has no effect.
    struct Case { const char* text; double v; } cases[] = {
        {"", 0}, {"   ", 0}, {"abc", 0}, {"000", 0}, {"007", 7}, {"0,5", 0.5}, {"00,5", 0.5},
        {"7.654.321,89", 7654321.89}, {"-1.500", -1500}, {"12abc34", 12},
        {"Rp 1.250.000,75", 1250000.75}, {" -12,5", -12.5}, {"12 kg", 12}, {",25", 0.25},
        {"1.234,5-", 1234.5}, {"1-2", 1}, {"1,2,3", 1.2},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(VOVAL(c.text), c.v) << c.text;
    // Comparison treats -0.0 and 0.0 as equal, so only the sign bit can show a negative zero.
    EXPECT_FALSE(std::signbit(VOVAL("-0")));
}

TEST_F(Numbers, VovalFollowsTheCurrentSeparators) {
    rt::set_decimal_sep('.');
    rt::set_thousand_sep(',');
    EXPECT_DOUBLE_EQ(VOVAL("7,654,321.89"), 7654321.89);
    EXPECT_DOUBLE_EQ(VOVAL("0.5"), 0.5);
    EXPECT_EQ(VODECIMALSEPCHR(), ".");
}

TEST_F(Numbers, UntransValue) {
    EXPECT_EQ(VOUNTRANSVALUE("Rp 1.250.000,75", ","), "1250000,75");
    EXPECT_EQ(VOUNTRANSVALUE(" -12,5", ","), "-12,5");
    EXPECT_EQ(VOUNTRANSVALUE("12 kg", ","), "12");
    EXPECT_EQ(VOUNTRANSVALUE("abc", ","), "");
    // "," is the decimal separator here although it is also a thousands sign.
    EXPECT_EQ(VOUNTRANSVALUE("1,250", ","), "1,250");
    // The argument decides which sign is the decimal one, not the current setting, which is still
    // a comma here; the comma is therefore dropped as a thousands sign.
    EXPECT_EQ(VOUNTRANSVALUE("1,250.5", "."), "1250.5");
}

TEST_F(Numbers, UntransValueByPicture) {
    // Blanks in front stay in the result, whereas VOUNTRANSVALUE drops them. The picture is
    // written with a decimal point and thousand commas whatever the current separators are.
    EXPECT_EQ(VOUNTRANSVALUEPICT("  1,234.56", "999,999.99"), "  1234.56");
    EXPECT_EQ(VOUNTRANSVALUEPICT("Rp 12", "Rp 99"), "12");
    EXPECT_EQ(VOUNTRANSVALUEPICT("12/34", "99/99"), "12");  // "/" after digits ends the walk
    EXPECT_EQ(VOUNTRANSVALUEPICT("1", "999"), "1");          // text shorter than the picture
}

TEST_F(Numbers, RoundDecOnDecimalDigits) {
    // Rounding to decimals works on the shown digits. The double nearest 1.005 lies slightly below
    // it, yet its text "1,0050" rounds to 1.01. Carries run into the whole part (9.995 gives 10),
    // and -0.996 keeps its sign although its whole part is 0.
    struct Case { double v; uint16_t n; double out; } cases[] = {
        {2.345, 2, 2.35}, {-2.345, 2, -2.35}, {12.996, 2, 13.00}, {-12.996, 2, -13.00},
        {-0.996, 2, -1.00}, {0.1249, 2, 0.12}, {2.5, 0, 3}, {-2.5, 0, -3}, {2.4999, 0, 2},
        {7, 2, 7}, {1.005, 2, 1.01}, {9.995, 2, 10.0}, {0.125, 2, 0.13}, {12.3, 6, 12.3},
        {1234567.89125, 4, 1234567.8913}, {-0.004, 2, 0.0}, {999.9999, 3, 1000.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(VOROUNDDEC(c.v, c.n), c.out) << c.v << " " << c.n;
    EXPECT_FALSE(std::signbit(VOROUNDDEC(-0.004, 2)));
    EXPECT_FALSE(std::signbit(VOROUNDDEC(-0.4, 0)));
}

TEST_F(Numbers, RoundDecToWholeNumbersRoundsTheNumberOnce) {
    // With four decimals shown 2.49996 reads "2,5000"; rounded on that text it would
    // become 3. With 0 decimals the number itself is rounded, half away from zero.
    struct Case { double v; double out; } cases[] = {
        {2.49996, 2}, {-2.49996, -2}, {2.5, 3}, {-2.5, -3}, {0.49999, 0}, {-0.49999, 0},
        {1.0002 * 2.4995, 2}, {1234567.5, 1234568}, {-1234567.49999, -1234567}, {99999999999999.5, 100000000000000},
    };
    // 1.0002 * 2.4995 is about 2.4999999, so it must give 2 although four decimals would show
    // "2,5000".
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(VOROUNDDEC(c.v, 0), c.out) << c.v;
    // Without shown decimals the plain text has no separator: the number comes back.
    rt::set_decimals(0);
    EXPECT_DOUBLE_EQ(VOROUNDDEC(2.345, 2), 2.345);
}

TEST_F(Numbers, IntegerAndDecimalParts) {
    EXPECT_DOUBLE_EQ(VOINTEGER(12.75), 12);
    // The part after the separator is cut off, so -12.75 goes toward zero to -12, not down to -13.
    EXPECT_DOUBLE_EQ(VOINTEGER(-12.75), -12);
    EXPECT_EQ(VORETDEC(12.75), "7500");
    EXPECT_EQ(VORETDEC(7), "");
    rt::set_decimals(0);
    EXPECT_EQ(VORETDEC(12.0), "");
    // With no shown decimals there is no separator to cut at, and the number comes back with its
    // fraction.
    EXPECT_DOUBLE_EQ(VOINTEGER(12.75), 12.75);
}

TEST_F(Numbers, GetDecimalAndTakeOutZeroDec) {
    // Digits are padded or cut to the asked count, never rounded: "567" gives "56". A text without
    // a separator gives "", while one ending in a separator gives "00".
    EXPECT_EQ(VOGETDECIMAL(" 12,5 ", 2), "50");
    EXPECT_EQ(VOGETDECIMAL("12,567", 2), "56");
    EXPECT_EQ(VOGETDECIMAL("12", 2), "");
    EXPECT_EQ(VOGETDECIMAL("12,", 2), "00");
    struct Case { const char* in; const char* out; } cases[] = {
        {"12,500", "12,5"}, {"12,000", "12"}, {"100", "100"}, {"0,00", "0"}, {"1.000,10", "1.000,1"},
        // a second separator: trailing zeros and then a separator left at the end go
        {"1,2,0", "1,2"}, {"1,20,00", "1,20"}, {"12,5,", "12,5"}, {"1,0,", "1,0"},
    };
    for (const auto& c : cases) EXPECT_EQ(VOTAKEOUTZERODEC(c.in), c.out) << c.in;
}

TEST_F(Numbers, SetOutputSizesThePictureToTheNumber) {
    // The argument's type picks the form: a double shows the four decimals, an int shows none.
    EXPECT_EQ(VOSETOUTPUT(7654321.5), "7.654.321,5000");
    EXPECT_EQ(VOSETOUTPUT(-123.0), "-123,0000");
    EXPECT_EQ(VOSETOUTPUT(-12345.0), "-12.345,0000");
    EXPECT_EQ(VOSETOUTPUT(0.0), "0,0000");
    EXPECT_EQ(VOSETOUTPUT(1234567), "1.234.567");
    EXPECT_EQ(VOSETOUTPUT(-100), "-100");
}

TEST_F(Numbers, TransformShowsZeroAsItsZeroText) {
    // The zero text is right-aligned to the picture's width of 10. Only a true zero gets it: 0.001
    // below still prints as "0,00".
    EXPECT_EQ(VOTRANSFORM(0, "999,999.99"), "         -");
    EXPECT_EQ(VOTRANSFORM(0.001, "999.99"), "  0,00");
    EXPECT_EQ(VOTRANSFORM(1234.5, "999,999.99"), "  1.234,50");
    // The suffix counts toward the width but is not printed with a zero text: 6 + 2 gives 8 places
    // for "nil". An empty zero text prints the number instead, and one that is too long is not
    // cut.
    EXPECT_EQ(VOTRANSFORM2(0, "999.99", "nil", " %"), "     nil");
    EXPECT_EQ(VOTRANSFORM2(0, "999.99", "", " %"), "  0,00 %");
    EXPECT_EQ(VOTRANSFORM2(12.5, "999.99", "-", " %"), " 12,50 %");
    EXPECT_EQ(VOTRANSFORM2(0, "99", "toolong", ""), "toolong");
}

TEST_F(Numbers, ZeroTests) {
    EXPECT_TRUE(VOISZEROEX(0.0000004));
    EXPECT_TRUE(VOISZEROEX(-0.0000004));
    EXPECT_FALSE(VOISZEROEX(0.000001));
    EXPECT_FALSE(VOISZEROEX(-0.000001));
    EXPECT_FALSE(VOISZEROEX(1e12));  // too wide for the picture: not zero
    EXPECT_TRUE(VOISZEROEX2(0.004, "999.99"));
    // A value counts as zero when the picture shows it as zero: 0.004 reads 0.00, but 0.005 rounds
    // to 0.01.
    EXPECT_FALSE(VOISZEROEX2(0.005, "999.99"));
    // Tolerance 0.00000001 gives 9 decimals, but the plain text shows 4.
    EXPECT_TRUE(VOISZERO(0.1 + 0.2, 0.3));
    // The difference of 0.00001 vanishes in four shown decimals, so the two count as equal; 0.0001
    // in the next line is still visible.
    EXPECT_TRUE(VOISZERO(100.00001, 100.0));
    EXPECT_FALSE(VOISZERO(100.0001, 100.0));
    EXPECT_FALSE(VOISZERO(1, -1));
}

TEST_F(Numbers, DivideDebetRandom) {
    // A zero divisor gives 0 instead of infinity.
    EXPECT_EQ(VODIVIDE(5, 0), 0);
    EXPECT_DOUBLE_EQ(VODIVIDE(5, 2), 2.5);
    EXPECT_DOUBLE_EQ(VODEBET(-3.5), 3.5);
    EXPECT_DOUBLE_EQ(VODEBET(3.5), 3.5);
    double lo = 1, hi = 0;
    for (int i = 0; i < 2000; ++i) {
        const double r = VORANDOM();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        lo = std::min(lo, r);
        hi = std::max(hi, r);
    }
    // An even spread over 2000 draws practically cannot miss the lowest or the highest twentieth
    // of the range.
    EXPECT_LT(lo, 0.05);
    EXPECT_GT(hi, 0.95);
    EXPECT_NE(VORANDOM(42), VORANDOM(42));  // no seeded sequence: draws stay unpredictable
}

}  // namespace
