/*
 * Checks the date, month-end, month-year and time-of-day functions against tables of inputs and
 * exact outputs. The fixture applies the shell defaults and sets language 2, English, for each
 * test, and tests that need the Indonesian names switch to language 1. Impossible input is
 * answered in three ways: an empty date from the date builders, "###" from the formatters and a
 * fatal error from the month-end functions. Where a function takes both a date and a month with a
 * year, a date that is not empty wins.
 */
#include <gtest/gtest.h>

#include "platform/runtime/fatal.h"
#include "platform/runtime/runtime_settings.h"
#include "util/calendar.h"
#include "util/globals.h"

namespace {

class Calendar : public ::testing::Test {
protected:
    void SetUp() override {
        rt::apply_shell_defaults();
        // Read after the defaults are applied, so TearDown puts back the language they left and
        // not the one from before.
        saved_language_ = LANGUAGEGET();
        LANGUAGESET(2);
    }
    void TearDown() override { LANGUAGESET(saved_language_); }
    rt::SettingsScope keep_;
    uint16_t saved_language_ = 0;
    // A Thursday whose day and month are both below ten, so missing zero padding would show.
    const Date thu_ = Date::fromYmd(2024, 3, 7);
};

TEST_F(Calendar, DatesFromTextAndNumbers) {
    EXPECT_EQ(VOSTOD("20240307"), thu_);
    // An impossible day or a text of the wrong length gives an empty date; nothing rolls over into
    // March.
    EXPECT_TRUE(VOSTOD("20240230").empty());
    EXPECT_TRUE(VOSTOD("2024037").empty());
    EXPECT_TRUE(VOSTOD("").empty());
    EXPECT_EQ(VONTOD(2024, 3, 7), VOSTOD("20240307"));
    EXPECT_TRUE(VONTOD(2024, 2, 30).empty());
    EXPECT_TRUE(VONTOD(2023, 2, 29).empty());
    EXPECT_TRUE(VONTOD(12345, 1, 1).empty());
    // Year 24 stays year 24; no century is added.
    EXPECT_EQ(VONTOD(24, 3, 7).dtos(), "00240307");
}

TEST_F(Calendar, EndOfMonth) {
    // 2000 divides by 400 and is a leap year; 2100 and 1900 divide only by 100 and are not.
    struct Case { uint16_t m, y, days; } cases[] = {
        {2, 2024, 29}, {2, 2000, 29}, {2, 2100, 28}, {2, 1900, 28}, {2, 2023, 28},
        {1, 2023, 31}, {4, 2023, 30}, {12, 9999, 31}, {9, 1, 30},
    };
    for (const auto& c : cases) EXPECT_EQ(EOM(Date(), c.m, c.y), c.days) << c.m << "/" << c.y;
    EXPECT_EQ(EOM(Date(), 4, 2024), 30);
    // April of the date gives 30, although the arguments alone would give 28 for February 2023.
    EXPECT_EQ(EOM(Date::fromYmd(2023, 4, 10), 2, 2023), 30);  // the date wins
    EXPECT_EQ(EOM(Date::fromYmd(2024, 2, 1), 13, 0), 29);     // even over bad arguments
}

TEST_F(Calendar, EndOfMonthWithImpossibleArgumentsIsFatal) {
    // Values just outside the accepted ranges, months 1 to 12 and years 1 to 9999. The message
    // repeats both arguments.
    struct Case { uint16_t m, y; const char* msg; } cases[] = {
        {13, 2024, "EoM: Invalid argument passed, result: Month == 13 Year == 2024"},
        {0, 2024, "EoM: Invalid argument passed, result: Month == 0 Year == 2024"},
        {2, 0, "EoM: Invalid argument passed, result: Month == 2 Year == 0"},
        {2, 10000, "EoM: Invalid argument passed, result: Month == 2 Year == 10000"},
    };
    for (const auto& c : cases) {
        try {
            EOM(Date(), c.m, c.y);
            ADD_FAILURE() << "no fatal error for " << c.m << "/" << c.y;
        } catch (const FatalError& e) {
            EXPECT_STREQ(e.what(), c.msg);
        }
    }
    EXPECT_THROW(EOMDATE(13, 2024), FatalError);
}

TEST_F(Calendar, EndOfMonthDate) {
    EXPECT_EQ(EOMDATE(2, 2024), Date::fromYmd(2024, 2, 29));
    EXPECT_EQ(EOMDATE(12, 2024), Date::fromYmd(2024, 12, 31));
    EXPECT_EQ(EOMDATE(2, 2100), Date::fromYmd(2100, 2, 28));
}

TEST_F(Calendar, DateStringEveryFormatInEnglish) {
    // Entry n - 1 belongs to code n. Codes 11 to 19 are the nine separated full dates; 20 to 28
    // repeat them in the same order behind the short weekday and 29 to 37 behind the full one. So
    // 13, 22 and 31 share the date part "07 March 2024".
    const char* expected[37] = {
        "2024", "2403", "0324", "202403", "032024", "20240307", "07032024", "03 2024",
        "Mar 2024", "March 2024", "07 03 2024", "07 Mar 2024", "07 March 2024", "03 07 2024",
        "Mar 07 2024", "March 07 2024", "2024 03 07", "2024 Mar 07", "2024 March 07",
        "Thu, 07 03 2024", "Thu, 07 Mar 2024", "Thu, 07 March 2024", "Thu, 03 07 2024",
        "Thu, Mar 07 2024", "Thu, March 07 2024", "Thu, 2024 03 07", "Thu, 2024 Mar 07",
        "Thu, 2024 March 07", "Thursday, 07 03 2024", "Thursday, 07 Mar 2024",
        "Thursday, 07 March 2024", "Thursday, 03 07 2024", "Thursday, Mar 07 2024",
        "Thursday, March 07 2024", "Thursday, 2024 03 07", "Thursday, 2024 Mar 07",
        "Thursday, 2024 March 07",
    };
    for (int code = 1; code <= 37; ++code)
        EXPECT_EQ(RETDATESTRING(thu_, code), expected[code - 1]) << code;
}

TEST_F(Calendar, DateStringIndonesianAndOtherSeparators) {
    LANGUAGESET(1);
    struct Case { int code; const char* out; } cases[] = {
        {10, "Maret 2024"}, {13, "07 Maret 2024"}, {20, "Kam, 07 03 2024"},
        {22, "Kam, 07 Maret 2024"}, {29, "Kamis, 07 03 2024"}, {31, "Kamis, 07 Maret 2024"},
        {12, "07 Mar 2024"},
    };
    for (const auto& c : cases) EXPECT_EQ(RETDATESTRING(thu_, c.code), c.out) << c.code;
    EXPECT_EQ(RETDATESTRING(Date::fromYmd(2024, 8, 17), 12), "17 Agt 2024");
    // The language is passed in the call, so English names come out although language 1 is set.
    // The separators go between the first and second part, between the second and third, and after
    // the weekday.
    EXPECT_EQ(RETDATESTRING3(thu_, 13, "-", "-", ", ", 2), "07-March-2024");
    EXPECT_EQ(RETDATESTRING3(thu_, 31, "/", ".", " - ", 2), "Thursday - 07/March.2024");
    EXPECT_EQ(RETDATESTRING3(thu_, 6, "-", "-", "-", 2), "20240307");  // no separators
    // Only the name is replaced by "###"; the day and year still print.
    EXPECT_EQ(RETDATESTRING3(thu_, 13, " ", " ", ", ", 3), "07 ### 2024");  // no names for 3
}

TEST_F(Calendar, DateStringFailures) {
    // Runs one code past each end of the range, since an empty date gives "###" whatever the code.
    for (int code = 0; code <= 38; ++code) EXPECT_EQ(RETDATESTRING(Date(), code), "###") << code;
    EXPECT_EQ(RETDATESTRING(thu_, 0), "###");
    EXPECT_EQ(RETDATESTRING(thu_, 38), "###");
    EXPECT_EQ(RETDATESTRING(thu_, -1), "###");
    // Code 2 takes the last two digits of the padded year: 5 becomes 0005, so "05" and month "01"
    // give "0501".
    EXPECT_EQ(RETDATESTRING(Date::fromYmd(5, 1, 2), 2), "0501");  // year padded to four digits
}

TEST_F(Calendar, MonthYear) {
    struct Case { const char* sym; const char* out; } cases[] = {
        {"YYYY", "2024"}, {"YYMM", "2403"}, {"YYYYMM", "202403"}, {"MMYYYY", "032024"},
        {"MMMMYYYY", "March 2024"}, {"MMMYYYY", "Mar 2024"}, {"yyyymm", "202403"},
        {"DDMMYYYY", "###"}, {"", "###"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RETMONTHYEAR(c.sym, Date(), 3, 2024), c.out) << c.sym;
        // The same symbol with a date given: November 1999 is ignored and the result stays the one
        // for March 2024.
        EXPECT_EQ(RETMONTHYEAR(c.sym, thu_, 11, 1999), c.out) << c.sym;  // the date wins
    }
    EXPECT_EQ(RETMONTHYEAR("YYYYMM", Date(), 3, 24), "002403");
    // A month without a name prints "###" here, where the month-end functions would throw.
    EXPECT_EQ(RETMONTHYEAR("MMMMYYYY", Date(), 13, 2024), "### 2024");
    LANGUAGESET(1);
    EXPECT_EQ(RETMONTHYEAR("MMMMYYYY", Date(), 3, 2024), "Maret 2024");
}

TEST_F(Calendar, TimesOfDay) {
    // The parts are taken from fixed places: in "8:30" the minutes start at the fourth character
    // and read 0, so the result is 480 and not 510. Hours and minutes are not limited: "07:75" is
    // 420 + 75 = 495.
    struct Case { const char* t; int32_t m; } reads[] = {
        {"08:30", 510}, {"8:30", 480}, {"00:00", 0}, {"23:59", 1439}, {"25:10", 1510},
        {"07:75", 495}, {"", 0}, {"ab:cd", 0}, {"12", 720},
    };
    for (const auto& c : reads) EXPECT_EQ(TIME2MINUTES(c.t), c.m) << c.t;
    // A day is taken off from 1440 on, so 1500 gives 01:00. The flag matters for negative values:
    // with true -30 becomes 00:00, with false it wraps back to 23:30.
    struct Out { int32_t m; bool flag; const char* t; } outs[] = {
        {1500, true, "01:00"}, {0, true, "00:00"}, {1439, false, "23:59"}, {1440, true, "00:00"},
        {1440, false, "00:00"}, {510, true, "08:30"}, {-30, true, "00:00"}, {-30, false, "23:30"},
    };
    for (const auto& c : outs) EXPECT_EQ(MINUTES2TIME(c.m, c.flag), c.t) << c.m;
    // The time edit's check.
    EXPECT_EQ(MINUTES2TIME(TIME2MINUTES("25:10"), true), "01:10");
    EXPECT_EQ(MINUTES2TIME(TIME2MINUTES("07:75"), true), "08:15");
}

}  // namespace
