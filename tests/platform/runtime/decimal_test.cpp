/*
 * Checks the fixed-point decimal type, which stores a number as a 64-bit count of ten-thousandths.
 * Text, doubles and integers are converted into these units, and rounding goes half away from
 * zero. Results outside the range raise DecimalError. Most tests build their operands from text,
 * so the expected values do not depend on binary fractions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/runtime/decimal.h"

namespace {

using rt::Decimal;
using rt::DecimalError;

// value() throws on malformed text, so a typing error in a test case fails loudly instead of
// becoming zero.
Decimal D(const char* text) { return Decimal::parse(text).value(); }

TEST(Decimal, ReadsAndWritesTheTextOfNumericFields) {
    // The units column is the value times 10000: 12.5 is stored as 125000. Digits beyond the
    // fourth decimal are rounded off on reading, and -0 loses its sign.
    struct Case { const char* in; int64_t units; const char* out; } cases[] = {
        {"12.5", 125000, "12.5000"},
        {"  100.0000", 1000000, "100.0000"},  // right-aligned as a field stores it
        {"-0.0001", -1, "-0.0001"},
        {".5", 5000, "0.5000"},
        {"+7", 70000, "7.0000"},
        {"-0", 0, "0.0000"},
        {"99999999999999.9999", 999999999999999999, "99999999999999.9999"},  // largest N 19.4
        {"-9999999999999.9999", -99999999999999999, "-9999999999999.9999"},   // smallest N 19.4
        {"922337203685477.5807", INT64_MAX, "922337203685477.5807"},
        {"1.23445", 12345, "1.2345"},    // a fifth decimal of 5 rounds away from zero
        {"-1.23445", -12345, "-1.2345"},
        {"1.23444999", 12344, "1.2344"},  // only the fifth decimal decides
        {"0.00004", 0, "0.0000"},
    };
    for (const auto& c : cases) {
        std::optional<Decimal> d = Decimal::parse(c.in);
        ASSERT_TRUE(d) << c.in;
        EXPECT_EQ(d->units(), c.units) << c.in;
        EXPECT_EQ(d->text(), c.out) << c.in;
    }
    // Malformed text gives an empty optional, whereas well-formed text that is out of range
    // throws, as the overflow test shows.
    for (const char* bad : {"", "   ", "-", ".", "***", "1e5", "12abc", "1.2.3", "1 2"})
        EXPECT_FALSE(Decimal::parse(bad)) << bad;
    EXPECT_EQ(Decimal::parse("12,75", ',')->units(), 127500);
}

TEST(Decimal, TextRoundsHalfAwayFromZeroToTheFieldDecimals) {
    // The sign is dropped when the rounded result is zero, so -0.4 gives 0. A carry may add a
    // digit, as 9999.9999 to three decimals gives 10000.000, and more than four decimals are
    // filled with zeros.
    struct Case { const char* v; int dec; const char* out; } cases[] = {
        {"2.5", 0, "3"},       {"-2.5", 0, "-3"},       {"2.4999", 0, "2"},  {"-2.4999", 0, "-2"},
        {"1.005", 2, "1.01"},  {"-1.005", 2, "-1.01"},  {"1.0049", 2, "1.00"}, {"-0.4", 0, "0"},
        {"-0.004", 2, "0.00"}, {"12.5", 6, "12.500000"}, {"9999.9999", 3, "10000.000"},
    };
    for (const auto& c : cases) EXPECT_EQ(D(c.v).text(c.dec), c.out) << c.v << " / " << c.dec;
    EXPECT_EQ(D("-1234.5").text(2, ','), "-1234,50");
}

TEST(Decimal, RoundsOnceHalfAwayFromZero) {
    // round gives a Decimal, so its text still has four decimals. For 0.125 to two places, 1250
    // units lie halfway between 1200 and 1300 and go to 1300. Asking for nine places changes
    // nothing, since four are stored.
    struct Case { const char* v; int dec; const char* out; } cases[] = {
        {"0.5", 0, "1.0000"},    {"-0.5", 0, "-1.0000"},   {"2.4999", 0, "2.0000"},
        {"0.125", 2, "0.1300"},  {"-0.125", 2, "-0.1300"}, {"0.1249", 2, "0.1200"},
        {"12.996", 2, "13.0000"}, {"-0.996", 2, "-1.0000"}, {"1.2345", 4, "1.2345"},
        {"1.2345", 9, "1.2345"},
    };
    for (const auto& c : cases) EXPECT_EQ(D(c.v).round(c.dec).text(), c.out) << c.v << " / " << c.dec;
}

TEST(Decimal, ProductsAndQuotientsAreExactAndRoundedOnce) {
    // Intermediate products need more than 64 bits: 99999999999999.9999 times 1 multiplies
    // 999999999999999999 by 10000 units, far beyond INT64_MAX, although the result fits.
    struct Case { const char* a; char op; const char* b; int dec; const char* out; } cases[] = {
        {"1", '*', "10.125", 2, "10.1300"},
        {"3", '/', "10", 4, "0.3000"},
        {"100", '/', "3", 2, "33.3300"},
        {"-100", '/', "3", 2, "-33.3300"},
        {"2", '/', "3", 0, "1.0000"},
        {"-2", '/', "3", 0, "-1.0000"},
        {"1", '/', "-8", 2, "-0.1300"},
        // 1.0002 x 2.4995 is 2.4999999: rounded once it is 2; rounded to four
        // decimals first (2.5000) it would have become 3
        {"1.0002", '*', "2.4995", 0, "2.0000"},
        {"1.0002", '*', "2.4995", 4, "2.5000"},
        {"0.0001", '*', "0.5", 4, "0.0001"},      // 0.00005 rounds away from zero
        {"-0.0001", '*', "0.5", 4, "-0.0001"},
        {"0.0001", '*', "0.4999", 4, "0.0000"},
        {"99999999999999.9999", '*', "1", 4, "99999999999999.9999"},
        {"1234567.8912", '*', "15000.5", 2, "18519135651.9500"},  // 18519135651.9456
    };
    for (const auto& c : cases) {
        // The target decimals go into the operation itself. Rounding its four-decimal result
        // afterwards would round twice and change cases like 1.0002 times 2.4995.
        const Decimal r = c.op == '*' ? Decimal::mul(D(c.a), D(c.b), c.dec) : Decimal::div(D(c.a), D(c.b), c.dec);
        EXPECT_EQ(r.text(), c.out) << c.a << ' ' << c.op << ' ' << c.b << " / " << c.dec;
    }
    EXPECT_EQ((D("0.1") + D("0.2")).text(), "0.3000");
    EXPECT_EQ((D("10") / D("4")).text(), "2.5000");
    EXPECT_EQ((D("1.5") * 3).text(), "4.5000");
    EXPECT_EQ(D("5") - D("7.25"), D("-2.25"));
    Decimal sum;
    for (int i = 0; i < 10; ++i) sum += D("0.1");
    EXPECT_EQ(sum, Decimal(1));  // ten tenths are one, exactly
}

TEST(Decimal, OverflowAndZeroDivisorAreErrorsNeverAWrap) {
    EXPECT_THROW(Decimal::max() + Decimal::from_units(1), DecimalError);
    EXPECT_THROW(Decimal::min() - Decimal::from_units(1), DecimalError);
    // INT64_MIN is excluded because it has no positive counterpart; without it, negation and abs
    // cannot overflow.
    EXPECT_THROW(Decimal::from_units(INT64_MIN), DecimalError);
    // The product is 1e18, while the largest value is about 9.22e14. The quotient on the next line
    // is 1e15 and also too large.
    EXPECT_THROW(D("1000000000") * D("1000000000"), DecimalError);
    EXPECT_THROW(D("100000000000") / D("0.0001"), DecimalError);
    EXPECT_THROW(Decimal::max().round(0), DecimalError);  // ...477.5807 rounds up past the range
    // Scaling to units is what overflows: 922337203685478 times 10000 is 9223372036854780000, just
    // above INT64_MAX.
    EXPECT_THROW(Decimal(922337203685478LL), DecimalError);
    EXPECT_THROW(Decimal(std::numeric_limits<unsigned long long>::max()), DecimalError);
    EXPECT_THROW(Decimal::parse("922337203685477.5808"), DecimalError);
    EXPECT_THROW(Decimal::parse("99999999999999999999999999999999999999999999"), DecimalError);
    EXPECT_THROW(D("1") / Decimal(), DecimalError);
    EXPECT_THROW(Decimal::from_double(1e300), DecimalError);
    EXPECT_THROW(Decimal::from_double(NAN), DecimalError);
    EXPECT_THROW(Decimal::from_double(INFINITY), DecimalError);
    EXPECT_EQ((-Decimal::max()).units(), -INT64_MAX);  // the range is symmetric
    EXPECT_EQ(Decimal::min().abs(), Decimal::max());
    try {
        (void)(Decimal::max() + Decimal(1));
    } catch (const DecimalError& e) {
        EXPECT_NE(e.message(false), e.message(true));  // Indonesian and English
    }
}

TEST(Decimal, ConvertsToAndFromTheRuntimeNumber) {
    // A double is read through its decimal text. Scaling the binary value directly could put
    // 2.00005 just under the halfway point and give 2.0000 instead of 2.0001.
    struct Case { double v; const char* out; } cases[] = {
        {0.1 + 0.2, "0.3000"},            // binary noise reads as its decimal text
        {2.00005, "2.0001"},              // 2.0000499999... on the decimal text is 2.00005
        {-2.00005, "-2.0001"},
        {2.49996, "2.5000"},
        {123456789012.3456, "123456789012.3456"},
        {-0.00001, "0.0000"},
        {1e14, "100000000000000.0000"},
    };
    for (const auto& c : cases) EXPECT_EQ(Decimal::from_double(c.v).text(), c.out) << c.v;
    // Exact equality is intended: to_double must give the same double that the standard library
    // reads from the text.
    for (const char* t : {"0.0001", "-12345.6789", "99999999.9999", "0.3"})
        EXPECT_EQ(D(t).to_double(), std::stod(t)) << t;
    // Eleven significant digits fit in a double, so the trip there and back must restore the same
    // units.
    EXPECT_EQ(Decimal::from_double(D("1234567.8912").to_double()), D("1234567.8912"));
}

}  // namespace
