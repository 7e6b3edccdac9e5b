// The pure rules of the period, day and time edits.

#include <gtest/gtest.h>

#include <string>

#include "gui/edit/period_time.h"

using namespace sle;

// A period is one number, year times 100 plus month. A month step carries over the year end,
// 202412 to 202501, and both kinds of step stop at 190001 and 999912. A year step past the limit
// goes to the limit itself, so 999905 gives 999912 and not 999905 again.
TEST(PeriodRules, StepsAcrossYearEndsAndLimits) {
    struct Case { int32_t from; PeriodStep step; int32_t to; };
    const Case cases[] = {
        {202412, PeriodStep::NextMonth, 202501},
        {202501, PeriodStep::PreviousMonth, 202412},
        {202403, PeriodStep::NextMonth, 202404},
        {999912, PeriodStep::NextMonth, 999912},
        {190001, PeriodStep::PreviousMonth, 190001},
        {0, PeriodStep::NextMonth, 1},
        {0, PeriodStep::PreviousMonth, 190001},
        {999805, PeriodStep::NextYear, 999905},
        {999905, PeriodStep::NextYear, 999912},
        {190107, PeriodStep::PreviousYear, 190007},
        {190007, PeriodStep::PreviousYear, 190001},
        {202413, PeriodStep::NextMonth, 202414},  // an impossible month steps as a number
    };
    // The step is cast to int for the failure message, as a scoped enumeration has no output of
    // its own.
    for (const Case& c : cases)
        EXPECT_EQ(period_step(c.from, c.step), c.to) << c.from << " step " << int(c.step);
}

TEST(PeriodRules, DisplayOrdersRoundTrip) {
    EXPECT_EQ(period_display(202403, false), "202403");
    EXPECT_EQ(period_display(202403, true), "032024");
    // Small numbers are filled with zeros to six digits, so the text keeps its width.
    EXPECT_EQ(period_display(1, false), "000001");
    // The flag describes the text only; the number always has the year in front. Blanks count as
    // 0, the empty period.
    EXPECT_EQ(period_number("032024", true), 202403);
    EXPECT_EQ(period_number("202403", false), 202403);
    EXPECT_EQ(period_number("      ", false), 0);
    // December shown month first, "+": January of the next year, shown month first.
    EXPECT_EQ(period_display(period_step(period_number("122024", true), PeriodStep::NextMonth), true),
              "012025");
}

// Only real months from 190001 to 999912 survive; everything else becomes 0 and is not moved to
// the nearest limit.
TEST(PeriodRules, RepairOnLeaving) {
    EXPECT_EQ(period_on_leave(202413), 0);
    EXPECT_EQ(period_on_leave(202400), 0);
    EXPECT_EQ(period_on_leave(3), 0);  // the year 0000 would make an impossible date
    EXPECT_EQ(period_on_leave(189912), 0);
    EXPECT_EQ(period_on_leave(190001), 190001);
    EXPECT_EQ(period_on_leave(999912), 999912);
}

TEST(PeriodRules, TooltipInBothLanguages) {
    EXPECT_EQ(period_tooltip(202403, 1), "Maret 2024");
    EXPECT_EQ(period_tooltip(202403, 2), "March 2024");
    // An empty text means that there is no tip to give; the edit then keeps the one it had.
    EXPECT_EQ(period_tooltip(0, 1), "");
    EXPECT_EQ(period_tooltip(202413, 2), "");
}

// The period comes as text, and an empty one switches to the plain limits 1 and 31. The answer is
// the day itself or 0.
TEST(DayRules, WithAndWithoutPeriod) {
    EXPECT_EQ(day_on_leave("202402", 29), 29);  // leap February
    EXPECT_EQ(day_on_leave("202402", 30), 0);
    EXPECT_EQ(day_on_leave("202302", 29), 0);
    EXPECT_EQ(day_on_leave("202401", 31), 31);
    EXPECT_EQ(day_on_leave("", 31), 31);  // no period yet: only 1..31
    EXPECT_EQ(day_on_leave("", 32), 0);
    EXPECT_EQ(day_on_leave("", 0), 0);
}

TEST(TimeRules, StepsOverMidnight) {
    // Stepping does not bring the parts into range: "10:75:00" becomes "10:76:00". That is the
    // work of time_validate, which turns the same start into "11:15:00".
    struct Case { const char* from; TimeStep step; const char* to; };
    const Case cases[] = {
        {"10:59:30", TimeStep::NextMinute, "11:00:30"},
        {"11:00:30", TimeStep::PreviousMinute, "10:59:30"},
        {"00:00:15", TimeStep::PreviousMinute, "23:59:15"},
        {"23:59:00", TimeStep::NextMinute, "00:00:00"},
        {"23:10:00", TimeStep::NextHour, "00:10:00"},
        {"00:10:00", TimeStep::PreviousHour, "23:10:00"},
        {"10:75:00", TimeStep::NextMinute, "10:76:00"},  // out of range steps as a number
        {"23:59", TimeStep::NextMinute, "00:00:59"},      // short text: the last two are minutes
    };
    for (const Case& c : cases) EXPECT_EQ(time_step(c.from, c.step), c.to) << c.from;
    // time_step answers in the long form even for a short text, so the result is cut to the form
    // of the edit afterwards: "00:00:59" becomes "00:00".
    EXPECT_EQ(time_in_form(time_step("23:59", TimeStep::NextMinute), TimeForm::Short), "00:00");
}

TEST(TimeRules, CharacterFilter) {
    // Code 8 is Backspace, which arrives as a character and must pass, or nothing could be erased.
    // The stepping keys and the blank pass as well.
    for (char32_t c : {U'0', U'9', U'+', U'-', U'.', U' ', char32_t(8)}) EXPECT_TRUE(time_char_allowed(c));
    for (char32_t c : {U'a', U':', U'!', U'/', U'\u00e9'}) EXPECT_FALSE(time_char_allowed(c));
}

TEST(TimeRules, ValidateWrapsEveryValueIntoOneDay) {
    EXPECT_EQ(time_validate("25:00:00", TimeForm::Long), "01:00:00");
    EXPECT_EQ(time_validate("24:00:00", TimeForm::Long), "00:00:00");
    EXPECT_EQ(time_validate("12:34:56", TimeForm::Long), "12:34:56");
    // The parts are added up before the wrap: 10 hours and 75 minutes are 11:15.
    EXPECT_EQ(time_validate("10:75:00", TimeForm::Long), "11:15:00");
    EXPECT_EQ(time_validate("24:30", TimeForm::Short), "00:30");
    EXPECT_EQ(time_validate("24:00", TimeForm::Short), "00:00");
    EXPECT_EQ(time_validate("00:00", TimeForm::Short), "00:00");
    // Negative seconds count back from midnight, so -1 is the last second of the day.
    EXPECT_EQ(time_of_seconds(-1), "23:59:59");
}

// Here the parts are clamped one by one and nothing carries over: "29:61" gives 23 and 59. A blank
// after a lone minute digit stands for 0, so "08:4 " is 40 minutes, and blank seconds become "00".
TEST(TimeRules, RepairOnLeaving) {
    EXPECT_EQ(time_on_leave("25:70:99", TimeForm::Long), "23:59:59");
    EXPECT_EQ(time_on_leave("10:3 :  ", TimeForm::Long), "10:30:00");
    EXPECT_EQ(time_on_leave(" 7:05:09", TimeForm::Long), "07:05:09");
    EXPECT_EQ(time_on_leave("29:61", TimeForm::Short), "23:59");
    EXPECT_EQ(time_on_leave("08:4 ", TimeForm::Short), "08:40");
}
