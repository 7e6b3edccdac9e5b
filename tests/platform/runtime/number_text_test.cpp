/*
 * Pins how numbers become text and text becomes numbers under two sets of process-wide settings:
 * shell defaults (decimal comma, four decimals) and runtime defaults (decimal point, two
 * decimals). Expected strings depend on whichever set was applied last, so a reset in the middle
 * of a test changes what every later line must produce. A SettingsScope held by the fixture, or by
 * the test itself, puts the earlier settings back at the end.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "platform/runtime/number_text.h"
#include "platform/runtime/runtime_settings.h"

namespace {

class NumberText : public ::testing::Test {
protected:
    void SetUp() override { rt::apply_shell_defaults(); }
    // Built before SetUp runs, so it holds the settings from before the shell defaults are applied
    // and restores them after each test.
    rt::SettingsScope keep_;
};

TEST_F(NumberText, DecimalDigitsRoundOnTheDecimalText) {
    struct Case { double v; int dec; bool neg; const char* integer; const char* frac; } cases[] = {
        {1.005, 2, false, "1", "01"},            // binary 1.00499999... reads as 1.005
        {9.995, 2, false, "10", "00"},           // carry into the integer part
        {-2.345, 2, true, "2", "35"},            // half away from zero
        {0.1249, 2, false, "0", "12"},
        {0.5, 0, false, "1", ""},
        {-2.5, 0, true, "3", ""},
        {0.1 + 0.2, 4, false, "0", "3000"},
        {123456789012.3456, 4, false, "123456789012", "3456"},  // 16 digits kept
        {999999999999999.0, 2, false, "999999999999999", "00"},
        {1e20, 2, false, "100000000000000000000", "00"},
        {-0.00001, 4, true, "0", "0000"},        // sign kept although the digits show 0
        {0.0, 3, false, "0", "000"},
        {-0.0, 3, false, "0", "000"},
    };
    // With 9.995 and two decimals, the half rounds up and carries through both nines, giving "10"
    // and "00". Zero decimals leave frac empty, not "0".
    for (const auto& c : cases) {
        rt::DecimalDigits d = rt::decimal_digits(c.v, c.dec);
        EXPECT_TRUE(d.finite);
        EXPECT_EQ(d.negative, c.neg) << c.v;
        EXPECT_EQ(d.integer, c.integer) << c.v;
        EXPECT_EQ(d.frac, c.frac) << c.v;
    }
    EXPECT_FALSE(rt::decimal_digits(NAN, 2).finite);
    EXPECT_FALSE(rt::decimal_digits(INFINITY, 2).finite);
}

TEST_F(NumberText, PlainTextFollowsSeparatorsAndShownDecimals) {
    EXPECT_EQ(rt::str(7654321.5), "7654321,5000");
    EXPECT_EQ(rt::str(-12.75), "-12,7500");
    EXPECT_EQ(rt::str(0.0), "0,0000");
    EXPECT_EQ(rt::str(-0.0), "0,0000");
    EXPECT_EQ(rt::str(7), "7");          // integers show no decimals
    EXPECT_EQ(rt::str(-42LL), "-42");
    rt::set_decimals(0);
    EXPECT_EQ(rt::str(2.5), "3");
    // From here the separator is a point with two decimals. 1234567.125 must end in .13: half goes
    // away from zero, where half-to-even would give .12.
    rt::reset_runtime_defaults();
    EXPECT_EQ(rt::str(1.5), "1.50");
    EXPECT_EQ(rt::str(1234567.125), "1234567.13");
}

TEST_F(NumberText, FixedWidthStr) {
    EXPECT_EQ(rt::str(3.14159, 8, 2), "    3,14");
    // "-3,14" fills the width of five exactly; at four it no longer fits, so the field becomes
    // asterisks instead of a cut number.
    EXPECT_EQ(rt::str(-3.14159, 5, 2), "-3,14");
    EXPECT_EQ(rt::str(-3.14159, 4, 2), "****");
    EXPECT_EQ(rt::str(12.0, 3, 0), " 12");
}

TEST_F(NumberText, ValReadsLeadingNumber) {
    struct Case { const char* text; double v; } cases[] = {
        {"", 0}, {"   ", 0}, {"abc", 0}, {"12", 12}, {"  12,5", 12.5}, {"-7,25", -7.25},
        {"+3", 3}, {"12abc34", 12}, {"1.500", 1}, {",5", 0.5}, {"1-2", 1}, {"1,2,3", 1.2},
        {"--5", 0}, {"-", 0}, {"08", 8}, {"007", 7},
    };
    // Reading stops at the first character that cannot continue the number. The decimal sign here
    // is a comma, so "1.500" ends at the point and gives 1.
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(rt::val(c.text), c.v) << c.text;
    EXPECT_DOUBLE_EQ(rt::val("1.5", '.'), 1.5);
    // Needs signbit because -0.0 compares equal to 0.0.
    EXPECT_FALSE(std::signbit(rt::val("-0")));
}

TEST_F(NumberText, ConversionsIgnoreTheProcessLocale) {
    // A Qt application takes the user's locale; the runtime's texts must not change.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string behind the returned pointer.
    std::string saved = old ? old : "C";
    // A failed setlocale changes nothing, so skipping here leaves no locale to restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "id_ID.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    rt::reset_runtime_defaults();
    EXPECT_EQ(rt::str(1.25), "1.25");
    EXPECT_DOUBLE_EQ(rt::val("1.25"), 1.25);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST_F(NumberText, TransformByPicture) {
    struct Case { double v; const char* pict; const char* out; } cases[] = {
        {7654321.5, "999,999,999.99", "  7.654.321,50"},
        {0, "999.99", "  0,00"},
        {0.001, "999.99", "  0,00"},
        {0.5, "99.99", " 0,50"},
        {0.5, ".99", ",50"},
        {-5, "999", " -5"},
        {-123, "999,999", "   -123"},
        {-1234, "9,999", "*****"},          // no room for the sign
        {1234, "999", "***"},
        {12345.6, "99.9", "**,*"},
        {1234.5, "9,999.99", "1.234,50"},
        {-1234.5, "99,999.99", "-1.234,50"},
        {2.345, "9.99", "2,35"},
        {-0.0000004, "99,999,999,999.999999", "            -0,000000"},
        {5, "Rp 999", "Rp   5"},
        {0, "@Z 999.99", "      "},
        {5, "@B 999", "5  "},
        {1234.5, "@E 9,999.9", "1.234,5"},
        {NAN, "999", "***"},
    };
    // The result is as wide as the picture without its @ function. -1234 needs six characters as
    // "-1.234" but "9,999" offers five, hence five asterisks.
    for (const auto& c : cases) EXPECT_EQ(rt::transform(c.v, c.pict), c.out) << c.v << " " << c.pict;
    rt::reset_runtime_defaults();
    EXPECT_EQ(rt::transform(7654321.5, "999,999,999.99"), "  7,654,321.50");
    // @E gives a decimal comma under either set of defaults.
    EXPECT_EQ(rt::transform(1234.5, "@E 9,999.9"), "1.234,5");
}

TEST_F(NumberText, SettingsDefaultsAndScope) {
    {
        rt::SettingsScope inner;
        rt::reset_runtime_defaults();
        EXPECT_EQ(rt::decimal_sep(), '.');
        EXPECT_EQ(rt::thousand_sep(), ',');
        EXPECT_EQ(rt::decimals(), 2);
        EXPECT_EQ(rt::epoch(), 1900);
        EXPECT_EQ(rt::float_delta_text(), "0.0000000000001");
    }
    // The inner scope has ended, so the fixture's shell defaults must be back.
    EXPECT_EQ(rt::decimal_sep(), ',');
    EXPECT_EQ(rt::thousand_sep(), '.');
    EXPECT_EQ(rt::decimals(), 4);
    EXPECT_EQ(rt::date_format(), "DD/MM/YYYY");
    EXPECT_EQ(rt::epoch(), 1970);
    EXPECT_EQ(rt::float_delta_text(), "0.00000001");
}

}  // namespace

namespace {

TEST(NumberTextExtremes, HugeAndTinyValues) {
    // No fixture here, so the test guards the settings itself.
    rt::SettingsScope keep;
    rt::apply_shell_defaults();
    const std::string big = rt::str(1e300);
    // 1e300 has 301 integer digits; the comma and four decimals add five.
    EXPECT_EQ(big.size(), 301u + 5u);
    EXPECT_EQ(big.substr(0, 2), "10");
    EXPECT_EQ(rt::str(-1.7976931348623157e308).size(), 1u + 309u + 5u);
    EXPECT_EQ(rt::str(5e-324), "0,0000");
    EXPECT_EQ(rt::transform(1e300, "999.99"), "***,**");
}

}  // namespace
