// The active period, the bookkeeping year, whole years between dates, user level.

#include "settings_fixture.h"

#include <filesystem>

namespace {

using PeriodTest = SettingsTest;

// Dates are compared as text so that a failure prints a readable value. Sixteen characters hold
// the ten of the date and the closing zero.
std::string ymd(const Date& d) {
    char b[16];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", d.year(), d.month(), d.day());
    return b;
}

TEST_F(PeriodTest, BoundariesOfTheActivePeriod) {
    struct Case {
        uint16_t month, year;
        const char *yyyymm, *prev, *bom, *eom;
        int days;
        const char* nextEom;
    };
    // The rows cover the places where a neighbouring month changes more than its number: January
    // looks back to December 2023, December looks ahead to January 2025, and February has 29 days
    // in 2024 but 28 in 2023.
    const Case cases[] = {
        {1, 2024, "202401", "202312", "2024-01-01", "2024-01-31", 31, "2024-02-29"},
        {2, 2024, "202402", "202401", "2024-02-01", "2024-02-29", 29, "2024-03-31"},
        {2, 2023, "202302", "202301", "2023-02-01", "2023-02-28", 28, "2023-03-31"},
        {11, 2024, "202411", "202410", "2024-11-01", "2024-11-30", 30, "2024-12-31"},
        {12, 2024, "202412", "202411", "2024-12-01", "2024-12-31", 31, "2025-01-31"},
    };
    for (const Case& c : cases) {
        // Calling settings again inside the loop changes the active period, and the functions
        // below take no arguments, so each row is checked against its own month.
        settings(c.month, c.year);
        EXPECT_EQ(AKTIFYYYYMM(), c.yyyymm);
        EXPECT_EQ(PREVAKTIFYYYYMM(), c.prev);
        EXPECT_EQ(ymd(AKTIFBOM()), c.bom);
        EXPECT_EQ(ymd(AKTIFEOM()), c.eom);
        EXPECT_EQ(AKTIFEOMEX(), c.days);
        EXPECT_EQ(ymd(NEXTAKTIFEOM()), c.nextEom);
        EXPECT_EQ(ymd(AKTIFAWALTAHUNEX()), std::to_string(c.year) + "-01-01");
        EXPECT_EQ(ymd(AKTIFAKHIRTAHUN()), std::to_string(c.year) + "-12-31");
    }
}

// The start month is combined with the active year without stepping back a year. With March 2024
// active and a start in July, the result is July 2024 and not July 2023.
TEST_F(PeriodTest, BookkeepingYearStartingInJuly) {
    settings(3, 2024, 7);
    EXPECT_EQ(ymd(AKTIFAWALTAHUNBUKU()), "2024-07-01");  // after the active month, as stored
    EXPECT_EQ(ymd(STARTDATE()), "2024-07-01");
    EXPECT_EQ(STARTTEXT(), "Juli");
    EXPECT_EQ(STARTTEXT3(), "Jul");
    LANGUAGESET(2);
    EXPECT_EQ(STARTTEXT(), "July");
}

TEST_F(PeriodTest, PeriodTextsFollowTheLanguage) {
    settings(8, 2024);
    // The short month names are spellings of their own: "Agt" is not the first three letters of
    // Agustus.
    EXPECT_EQ(AKTIFTEXT3(), "Agt 2024");
    settings(3, 2024);
    LANGUAGESET(2);
    EXPECT_EQ(AKTIFTEXT3(), "Mar 2024");
}

// No period text may be kept between calls: after the direct write to the field, the same function
// must give the new month.
TEST_F(PeriodTest, ReadsTheSettingsAtEveryCall) {
    DBKONTRO& k = settings(11, 2024);
    EXPECT_EQ(AKTIFYYYYMM(), "202411");
    k.WAKTIFBULAN = 12;  // the month close writes the field directly
    EXPECT_EQ(AKTIFYYYYMM(), "202412");
}

TEST_F(PeriodTest, LastYearsDataFolder) {
    settings(3, 2024);
    const std::string data = folder() + "/Data/2024/";
    std::filesystem::create_directories(data);
    // The answer depends on the current data folder, here the one for 2024, so it is set before
    // the first question. The 2023 folder created afterwards is noticed at the next call, without
    // setting the path again.
    DIR_CURRENT_SET(windows_path(data));
    EXPECT_FALSE(ISDATALASTYEAR());
    std::filesystem::create_directories(folder() + "/Data/2023/DU2DB");
    EXPECT_TRUE(ISDATALASTYEAR());
}

TEST_F(PeriodTest, WholeYearsBetweenDates) {
    const Date birth = Date::fromYmd(1990, 3, 15);
    struct Case {
        Date start, end;
        bool tolerance;
        int years;
    };
    // An anniversary that has not been reached does not count: 14 March gives 33, 15 March gives
    // 34. With tolerance, one that is 9 days ahead counts already and one 11 days ahead does not.
    const Case cases[] = {
        {birth, Date::fromYmd(2024, 3, 14), false, 33},
        {birth, Date::fromYmd(2024, 3, 15), false, 34},
        {birth, Date::fromYmd(2024, 3, 6), true, 34},   // anniversary 9 days ahead
        {birth, Date::fromYmd(2024, 3, 4), true, 33},   // 11 days ahead
        {birth, Date::fromYmd(2024, 3, 6), false, 33},
        {Date::fromYmd(1983, 2, 28), Date::fromYmd(2024, 2, 29), false, 40},  // 29 Feb 1983 does not exist
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CALCAGE(c.start, c.end, c.tolerance, false), c.years) << ymd(c.end);
        // The last argument adds one to the finished number of years, whatever the tolerance.
        EXPECT_EQ(CALCAGE(c.start, c.end, c.tolerance, true), c.years + 1) << ymd(c.end);
    }
    for (bool t : {false, true})
        for (bool one : {false, true}) {
            // An empty date on either side, or an end before the start, gives 0. The extra year is
            // not added then, so the result is not 1.
            EXPECT_EQ(CALCAGE(Date(), Date::fromYmd(2024, 1, 1), t, one), 0);
            EXPECT_EQ(CALCAGE(birth, Date(), t, one), 0);
            EXPECT_EQ(CALCAGE(Date::fromYmd(2024, 1, 2), Date::fromYmd(2024, 1, 1), t, one), 0);
        }
}

TEST_F(PeriodTest, UserLevelFromTheRights) {
    // The level is read from the two characters after the first 28: "03" gives 3, and the "111"
    // behind it is ignored. A single digit is enough, while a text that ends earlier or has
    // letters there gives 0.
    const std::string head(28, '1');
    struct Case {
        std::string rights;
        uint16_t level;
    };
    const Case cases[] = {{head + "03" + "111", 3}, {head + "12", 12}, {head + "1", 1},
                          {std::string(20, '1'), 0}, {head + "ab", 0}, {"", 0}};
    for (const Case& c : cases) {
        USERRIGHTSSET(c.rights);
        EXPECT_EQ(USERLEVEL(), c.level) << c.rights;
    }
}

TEST_F(PeriodTest, NoSettingsObjectIsAProgrammingError) {
    // This test never calls settings(), so there is no object to read the period from. The
    // functions stop with FatalError instead of returning an empty period.
    EXPECT_THROW(AKTIFYYYYMM(), FatalError);
}

}  // namespace
