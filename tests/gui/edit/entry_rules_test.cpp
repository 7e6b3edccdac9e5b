// The pure parts of the typed edit: pictures, the calculator-style number entry, the
// date steps and the value check.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/edit/date_steps.h"
#include "gui/edit/numeric_entry.h"
#include "gui/edit/picture.h"
#include "gui/edit/value_check.h"
#include "platform/runtime/runtime_settings.h"

using namespace sle;

namespace {

const char* const kAmount = "99,999,999,999,999.9999";

class ShellSeparators : public ::testing::Test {
protected:
    void SetUp() override { rt::apply_shell_defaults(); }
    rt::SettingsScope keep;
};

Digits num(const std::string& plain, int decimals = 4) { return read_digits(plain, '.', decimals); }

// Runs keys over a state: digits, ".", "+", "-" as characters, "B" Backspace, "D"
// Delete; answers the shown text, left-trimmed.
std::string run_keys(NumericState& s, const Picture& p, const std::string& keys) {
    for (char k : keys) {
        if (k == 'B') numeric_backspace(s, p);
        else if (k == 'D') numeric_delete(s, p);
        else numeric_char(s, p, k);
    }
    std::string t = p.format_number(s.value);
    return t.substr(t.find_first_not_of(' '));
}

using PictureTest = ShellSeparators;

TEST_F(PictureTest, WidthsOfTheFixedPictures) {
    struct Case { const char* pict; int ni, nd, limit; };
    const Case cases[] = {
        {kAmount, 14, 4, 4},
        {"999,999.9999", 6, 4, 4},
        {"999,999,999,999", 12, 0, 0},
        {"999.99%", 3, 2, 3},
        {"999%", 3, 0, 0},
        {"9.9999", 1, 4, 4},
    };
    for (const Case& c : cases) {
        Picture p(c.pict);
        EXPECT_EQ(p.integer_width(), c.ni) << c.pict;
        EXPECT_EQ(p.decimal_width(), c.nd) << c.pict;
        EXPECT_EQ(p.decimal_limit(), c.limit) << c.pict;
    }
}

TEST_F(PictureTest, NumbersShowAndReadBackExactly) {
    struct Case { const char* pict; const char* plain; const char* shown; };
    const Case cases[] = {
        {kAmount, "1500", "             1.500,0000"},
        {kAmount, "99999999999999.9999", "99.999.999.999.999,9999"},
        {kAmount, "-25.7", "                -25,7000"},
        {"999.99%", "12.5", " 12,50%"},
        {"999,999,999,999", "1234567", "      1.234.567"},
    };
    for (const Case& c : cases) {
        Picture p(c.pict);
        Digits d = num(c.plain, p.value_decimals());
        const std::string shown = p.format_number(d);
        EXPECT_EQ(shown, std::string(c.shown).substr(std::string(c.shown).size() - shown.size())) << c.plain;
        EXPECT_EQ(plain_text(p.parse_number(shown)), plain_text(d)) << c.plain;
    }
}

TEST_F(PictureTest, TextPicturesKeepTheirLiteralsInPlace) {
    EXPECT_EQ(Picture("99 999 999 9 999 999").format_text("12 345"), "12 345              ");
    EXPECT_EQ(Picture("99/99/9999").format_text(""), "  /  /    ");
    EXPECT_EQ(Picture("!!!").format_text("abc"), "ABC");
    EXPECT_EQ(Picture("99:99:99").accept_at(2, '5'), 0);
    EXPECT_EQ(Picture("99:99:99").accept_at(3, 'x'), 0);
    EXPECT_EQ(Picture("99:99:99").accept_at(3, '5'), '5');
}

TEST_F(PictureTest, DatesFollowTheRuntimeFormat) {
    Picture p("99/99/9999");
    EXPECT_EQ(p.format_date(Date::fromYmd(2024, 3, 7)), "07/03/2024");
    EXPECT_EQ(p.parse_date("15/03/2024"), Date::fromYmd(2024, 3, 15));
    EXPECT_TRUE(p.parse_date("15/  /2024").empty());
}

using NumericEntryTest = ShellSeparators;

TEST_F(NumericEntryTest, KeySequencesGiveTheValueAndTheShownText) {
    struct Case { const char* pict; const char* start; bool allowMinus; const char* keys; const char* shown; };
    const Case cases[] = {
        // The first digit replaces; then digits enter at the right.
        {kAmount, "1500", false, "25", "25,0000"},
        // "." and decimal places filling from the left; Backspace through them.
        {kAmount, "1500", false, "25.7", "25,7000"},
        {kAmount, "1500", false, "25.75", "25,7500"},
        {kAmount, "1500", false, "25.75B", "25,7000"},
        {kAmount, "1500", false, "25.75BB", "25,0000"},
        {kAmount, "1500", false, "25.75BBB", "25,0000"},
        {kAmount, "1500", false, "25.75BBBB", "2,0000"},
        // The fifth decimal digit overwrites the fourth place.
        {kAmount, "0", false, ".12345", "0,1235"},
        // Fourteen integer places full: the leftmost falls off.
        {kAmount, "0", false, "123456789012345", "23.456.789.012.345,0000"},
        // Signs.
        {kAmount, "0", true, "25-", "-25,0000"},
        {kAmount, "0", true, "25-3", "-253,0000"},
        {kAmount, "0", true, "25-3+", "253,0000"},
        {kAmount, "0", false, "25-", "25,0000"},
        // Delete clears the minus state; the next digit starts a positive number.
        {kAmount, "0", true, "25-D7", "7,0000"},
        // Letters and "," are dropped.
        {kAmount, "0", false, "1a,2", "12,0000"},
        // Backspace right after the focus gain starts from zero.
        {kAmount, "1500", false, "B", "0,0000"},
        // A picture without ".": "." switches to decimal entry, digits keep entering the integer part.
        {"999,999,999,999", "0", false, "12.3", "123"},
        {"999,999,999,999", "0", false, "12B", "1"},
        // The percentage picture: decimal places stop at the shown places.
        {"999.99%", "0", false, "12.345", "12,35%"},
    };
    for (const Case& c : cases) {
        Picture p(c.pict);
        NumericState s;
        s.value = num(c.start, p.value_decimals());
        s.first_time = true;
        s.allow_minus = c.allowMinus;
        EXPECT_EQ(run_keys(s, p, c.keys), c.shown) << c.pict << " keys " << c.keys;
    }
}

TEST_F(NumericEntryTest, MinusAfterTheFocusGainKeepsTheSignForTheFirstDigit) {
    Picture p(kAmount);
    NumericState s;
    s.value = num("25");
    s.first_time = true;
    s.allow_minus = true;
    EXPECT_EQ(run_keys(s, p, "-"), "-25,0000");
    EXPECT_EQ(run_keys(s, p, "3"), "-3,0000");
}

TEST_F(NumericEntryTest, FourteenIntegerAndFourDecimalDigitsStayExact) {
    Picture p(kAmount);
    NumericState s;
    s.first_time = true;
    run_keys(s, p, "98765432109876.5432");
    EXPECT_EQ(plain_text(s.value), "98765432109876.5432");
}

TEST_F(NumericEntryTest, SignRule) {
    NumericState s;
    s.value = num("30");
    s.allow_minus = true;
    assign_minus(s, true);
    EXPECT_EQ(plain_text(s.value), "-30.0000");
    assign_minus(s, false);
    EXPECT_EQ(plain_text(s.value), "30.0000");
    s.allow_minus = false;
    assign_minus(s, true);
    EXPECT_FALSE(s.minus);
    EXPECT_EQ(plain_text(s.value), "30.0000");
}

TEST(DateSteps, PlusMinusAndMonthsWithTheFloor) {
    auto d = [](int y, int m, int day) { return Date::fromYmd(y, m, day); };
    struct Case { Date (*step)(const Date&); Date from, to; const char* what; };
    const Case cases[] = {
        {date_next_month, d(2024, 1, 31), d(2024, 2, 29), "last day to a leap February"},
        {date_next_month, d(2024, 2, 29), d(2024, 3, 31), "last day to last day"},
        {date_previous_month, d(2024, 3, 15), d(2024, 2, 15), "same day back"},
        {date_next_month, d(2024, 12, 10), d(2025, 1, 10), "across the year end"},
        {date_previous_month, d(2024, 1, 10), d(2023, 12, 10), "back across the year end"},
        {date_next_month, d(2023, 1, 30), d(2023, 2, 28), "a day the month lacks"},
        {date_previous_month, d(2024, 3, 30), d(2024, 2, 29), "a day the month lacks, back"},
        {date_next_month, Date(), d(1900, 1, 1), "empty forward"},
        {date_next_day, Date(), d(1900, 1, 1), "empty plus"},
        {date_next_day, d(2024, 2, 28), d(2024, 2, 29), "plus a day"},
        {date_previous_day, d(1900, 1, 1), d(1900, 1, 1), "minus at the floor"},
        {date_previous_day, Date(), d(1900, 1, 1), "empty minus"},
        {date_previous_month, d(1900, 1, 1), d(1900, 1, 1), "page up at the floor"},
        {date_previous_month, d(1900, 1, 20), d(1900, 1, 1), "page up below the floor"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.step(c.from), c.to) << c.what;
}

// A number is read as a clerk writes it in the session's separators, and nothing else
// is a number: what stops at a letter or takes a second decimal separator is refused,
// never read as far as it goes.
TEST(ValueCheck, ANumberIsReadWholeInTheSessionsSeparatorsOrNotAtAll) {
    struct Case {
        const char* text;
        char dec, thou;
        bool percent;
        const char* expect;  // nullptr: no number
    };
    const Case cases[] = {
        {"1.250.000,50", ',', '.', false, "1250000.5"},
        {"1250000,5", ',', '.', false, "1250000.5"},
        {"  -16.000,0000 ", ',', '.', false, "-16000"},
        {"12,50%", ',', '.', true, "12.5"},
        {",5", ',', '.', false, "0.5"},
        {"1,250,000.50", '.', ',', false, "1250000.5"},
        {"abc", ',', '.', false, nullptr},
        {"12,5,7", ',', '.', false, nullptr},
        {"12.5.7", '.', ',', false, nullptr},
        {"2a8", ',', '.', false, nullptr},
        {"1e5", ',', '.', false, nullptr},
        {"1.250.000,50,25", ',', '.', false, nullptr},
        {"12.5", ',', '.', false, nullptr},      // a thousands group of one digit
        {"1.2345", ',', '.', false, nullptr},    // and of four
        {"12,50%", ',', '.', false, nullptr},    // "%" only where the field is a rate
        {"--5", ',', '.', false, nullptr},
        {"5-", ',', '.', false, nullptr},
        {"", ',', '.', false, nullptr},
        {",", ',', '.', false, nullptr},
        {"1,23456", ',', '.', false, nullptr},   // more places than a number keeps
        {"99999999999999999999", ',', '.', false, nullptr},
    };
    for (const Case& c : cases) {
        const auto n = parse_entry_number(c.text, c.dec, c.thou, c.percent);
        if (!c.expect) {
            EXPECT_FALSE(n.has_value()) << c.text << " read as " << n->text(4);
        } else {
            ASSERT_TRUE(n.has_value()) << c.text;
            EXPECT_EQ(*n, *rt::Decimal::parse(c.expect)) << c.text;
        }
    }
}

// The range an entry must lie in, for numbers and dates; an exempt value and an empty
// maximum bound nothing.
TEST(ValueCheck, AnEntryOutsideItsRangeBothWays) {
    const EntryRange pct{SleValue(10), SleValue(100)};
    EXPECT_TRUE(outside(SleValue(150), pct, {}));
    EXPECT_TRUE(outside(SleValue(5), pct, {}));
    EXPECT_FALSE(outside(SleValue(10), pct, {}));
    EXPECT_FALSE(outside(SleValue(100), pct, {}));
    EXPECT_FALSE(outside(SleValue(0), pct, {SleValue(0)}));
    EXPECT_FALSE(outside(SleValue(1000000), EntryRange{SleValue(0), SleValue(0)}, {}));
    EXPECT_TRUE(outside(SleValue(-1), EntryRange{SleValue(0), SleValue(0)}, {}));
    const EntryRange month{SleValue(Date::fromYmd(2026, 11, 1)), SleValue(Date::fromYmd(2026, 11, 30))};
    EXPECT_TRUE(outside(SleValue(Date::fromYmd(2026, 12, 15)), month, {}));
    EXPECT_TRUE(outside(SleValue(Date::fromYmd(2026, 10, 15)), month, {}));
    EXPECT_FALSE(outside(SleValue(Date::fromYmd(2026, 11, 30)), month, {}));
    EXPECT_FALSE(outside(SleValue(Date()), month, {SleValue(Date())}));
    // The check corrects no range: a value outside stays what it is.
    EXPECT_EQ(check_value(150, "", ValueRules{}), SleValue(150));
}

TEST(ValueCheck, ProtectedNumbersBlanksAndDefaultText) {
    ValueRules r;
    r.protectvalue = {SleValue(0)};
    EXPECT_EQ(check_value(0, "", r), SleValue(0));
    r.valueifprotected = 1;
    EXPECT_EQ(check_value(0, "", r), SleValue(1));

    ValueRules code;
    code.notallowedspace = true;
    code.width = 5;
    EXPECT_EQ(check_value("456", "456", code), SleValue(""));
    EXPECT_EQ(check_value("45678", "45678", code), SleValue("45678"));

    ValueRules dflt;
    dflt.defaultchr = "-";
    EXPECT_EQ(check_value("", "", dflt), SleValue("-"));
    EXPECT_EQ(check_value("x", "x", dflt), SleValue("x"));
}

TEST(ValueCheck, RangeAssign) {
    const std::vector<SleValue> none;
    EXPECT_EQ(range_assign_value(0, 1, 12, none), SleValue(1));
    EXPECT_EQ(range_assign_value(15, 1, 12, none), SleValue(12));
    EXPECT_EQ(range_assign_value(15, 1, 12, {SleValue(15)}), SleValue(15));
    EXPECT_EQ(range_assign_value(1000000, 1, 0, none), SleValue(1000000));
}

}  // namespace
