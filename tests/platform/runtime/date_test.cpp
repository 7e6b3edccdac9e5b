/*
 * Checks the calendar date type: construction from numbers or eight-digit text, weekday,
 * arithmetic and the empty date. Invalid input gives an empty date, not an exception.
 */
#include <gtest/gtest.h>

#include "platform/runtime/date.h"

TEST(Date, EmptyDate) {
    Date d;
    EXPECT_TRUE(d.empty());
    EXPECT_EQ(d.year(), 0);
    EXPECT_EQ(d.dtos(), "        ");
    // Adding days to an empty date must leave it empty instead of counting from some hidden
    // origin.
    EXPECT_TRUE((d + 5).empty());
}

TEST(Date, RoundTripsAndWeekdays) {
    // Weekdays count from 1 for Sunday to 7 for Saturday, so Thursday is 5.
    struct Case { int y, m, d, dow; const char* s; } cases[] = {
        {2024, 3, 7, 5, "20240307"},   // Thursday
        {1970, 1, 1, 5, "19700101"},   // Thursday
        {2000, 2, 29, 3, "20000229"},  // Tuesday
        {2026, 12, 16, 4, "20261216"}, // Wednesday
        {1, 1, 1, 2, "00010101"},      // Monday
    };
    for (const auto& c : cases) {
        Date d = Date::fromYmd(c.y, c.m, c.d);
        ASSERT_FALSE(d.empty()) << c.s;
        EXPECT_EQ(d.year(), c.y);
        EXPECT_EQ(d.month(), c.m);
        EXPECT_EQ(d.day(), c.d);
        EXPECT_EQ(d.dow(), c.dow) << c.s;
        EXPECT_EQ(d.dtos(), c.s);
        EXPECT_EQ(Date::fromDToS(c.s), d);
    }
}

TEST(Date, InvalidTextsGiveEmpty) {
    // 2100 is divisible by 100 but not by 400, so it has no 29 February.
    for (const char* s : {"20230229", "21000229", "20241301", "2024030", "2024O307", "        ", ""})
        EXPECT_TRUE(Date::fromDToS(s).empty()) << s;
    EXPECT_FALSE(Date::fromDToS("20000229").empty());
}

TEST(Date, Arithmetic) {
    Date d = Date::fromYmd(2024, 2, 28);
    EXPECT_EQ((d + 1).dtos(), "20240229");
    EXPECT_EQ((d + 2).dtos(), "20240301");
    // The span contains 29 February 2024, hence 366 and not 365.
    EXPECT_EQ(Date::fromYmd(2025, 1, 1) - Date::fromYmd(2024, 1, 1), 366);
    EXPECT_LT(Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 1, 2));
    EXPECT_EQ(Date::daysInMonth(2100, 2), 28);
    EXPECT_EQ(Date::daysInMonth(2000, 2), 29);
    // A month out of range yields 0 days.
    EXPECT_EQ(Date::daysInMonth(2024, 13), 0);
}
