/*
 * Looks up month and day names in Indonesian (language 1) and English (2), with the language
 * passed in or taken from the current one. A number out of range, an empty date or a language
 * without names gives "###" from the text calls, and an unusable language gives an empty list.
 * Because the current language is shared state that several tests change, the fixture saves it
 * before each test and puts it back afterwards.
 */
#include <gtest/gtest.h>

#include "util/globals.h"
#include "util/names.h"

namespace {

class Names : public ::testing::Test {
protected:
    void SetUp() override { saved_ = LANGUAGEGET(); }
    void TearDown() override { LANGUAGESET(saved_); }
    uint16_t saved_ = 0;
};

TEST_F(Names, MonthNames) {
    struct Case { int m; bool lng; uint16_t lang; const char* out; } cases[] = {
        {8, false, 1, "Agt"}, {8, true, 1, "Agustus"}, {8, false, 2, "Aug"}, {11, true, 1, "Nopember"},
        {11, false, 1, "Nop"}, {5, true, 1, "Mei"}, {5, false, 2, "May"}, {1, true, 2, "January"},
        {12, true, 1, "Desember"}, {10, false, 1, "Okt"}, {0, true, 2, "###"}, {13, true, 2, "###"},
        {5, true, 3, "###"}, {-1, true, 1, "###"},
    };
    for (const auto& c : cases) EXPECT_EQ(MONTHTEXT(c.m, c.lng, c.lang), c.out) << c.m << c.lang;
    EXPECT_EQ(MONTHLIST(true, 1).size(), 12u);
    EXPECT_TRUE(MONTHLIST(true, 3).empty());
}

TEST_F(Names, CurrentLanguage) {
    LANGUAGESET(1);
    EXPECT_EQ(MONTHTEXT2(3, true), "Maret");
    // A language of 0 falls back to the current one, here 1. "Mar" is spelled alike in both
    // languages, so this shows only that a language was found.
    EXPECT_EQ(MONTHTEXT(3, false, 0), "Mar");
    LANGUAGESET(2);
    EXPECT_EQ(MONTHTEXT2(3, true), "March");
    LANGUAGESET(0);
    EXPECT_EQ(MONTHTEXT2(3, true), "###");  // no language chosen: no names
    EXPECT_TRUE(DAYLIST(true, 0).empty());
}

TEST_F(Names, MonthOfADate) {
    EXPECT_EQ(MONTHTEXTEX(Date(), true, 2), "###");
    EXPECT_EQ(MONTHTEXTEX(Date::fromYmd(2024, 8, 1), true, 1), "Agustus");
}

TEST_F(Names, DayNames) {
    // Sunday is day 1, or day 7 when monday is true. So 6 is "Jumat" in the first count but
    // "Saturday" in the second (6 + 1 = 7).
    struct Case { int d; bool lng, monday; uint16_t lang; const char* out; } cases[] = {
        {1, true, false, 1, "Minggu"}, {1, true, true, 1, "Senin"}, {7, false, true, 2, "Sun"},
        {8, false, false, 2, "###"}, {3, true, false, 3, "###"}, {6, true, false, 1, "Jumat"},
        {0, true, false, 2, "###"}, {6, true, true, 2, "Saturday"}, {7, true, true, 2, "Sunday"}, {0, true, true, 2, "Sunday"},
        {7, false, false, 1, "Sab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DAYTEXT(c.d, c.lng, c.monday, c.lang), c.out) << c.d << c.monday << c.lang;
    // Monday-first 0 becomes Sunday-first 1: the rule adds one to anything but 7.
}

TEST_F(Names, DayOfADate) {
    const Date thu = Date::fromYmd(2024, 3, 7);
    EXPECT_EQ(DAYTEXTEX(thu, true, 1), "Kamis");
    EXPECT_EQ(DAYTEXTEX(thu, true, 2), "Thursday");
    EXPECT_EQ(DAYTEXTEX(thu, false, 1), "Kam");
    EXPECT_EQ(DAYTEXTEX(thu, false, 2), "Thu");
    EXPECT_EQ(DAYTEXTEX(Date(), true, 2), "###");
}

TEST_F(Names, DaysOfTheWeekForLists) {
    using P = std::pair<std::string, int>;
    LANGUAGESET(1);
    auto mon = RETDOW(true);
    // Must stop the test on failure: mon[4] below would read past a shorter list.
    ASSERT_EQ(mon.size(), 7u);
    EXPECT_EQ(mon.front(), P("Senin", 1));
    EXPECT_EQ(mon[4], P("Jumat", 5));
    EXPECT_EQ(mon.back(), P("Minggu", 7));
    auto sun = RETDOW(false);
    // The number is the place in the requested order, not a fixed weekday code: Sunday was 7 above
    // and is 1 here.
    EXPECT_EQ(sun.front(), P("Minggu", 1));
    EXPECT_EQ(sun.back(), P("Sabtu", 7));
    LANGUAGESET(2);
    EXPECT_EQ(RETDOW(true).front(), P("Monday", 1));
    EXPECT_EQ(RETDOW(false).back(), P("Saturday", 7));
    LANGUAGESET(3);
    EXPECT_TRUE(RETDOW(true).empty());
}

}  // namespace
