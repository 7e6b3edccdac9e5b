/*
 * Builds dates from calendar fields, text or the clock, and takes them apart again. Text and clock
 * input both end in fromYmd, which checks the fields before ymd_to_jd turns them into a day
 * number, so an impossible date becomes the empty date instead of a wrong day. The getters and
 * dtos test for empty first, because julianToYmd needs a positive number, and then decode the
 * number anew on each call.
 */
#include "platform/runtime/date.h"

#include <cstdio>
#include <ctime>

namespace {

// Fliegel & Van Flandern, proleptic Gregorian calendar (the way back is
// Date::julianToYmd).
int32_t ymd_to_jd(int y, int m, int d) {
    // a is 1 for January and February, which then count as months 10 and 11 of the year before, so
    // the leap day ends the counted year. For 7 March 2024, a = 0, yy = 6824 and mm = 0, giving
    // 2460377.
    int a = (14 - m) / 12;
    int yy = y + 4800 - a;
    int mm = m + 12 * a - 3;
    return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

}  // namespace

bool Date::isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int Date::daysInMonth(int year, int month) {
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    if (month == 2 && isLeapYear(year)) return 29;
    return days[month - 1];
}

bool Date::valid(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month);
}

Date Date::fromJulian(int32_t jd) { return jd > 0 ? Date(jd) : Date(); }

Date Date::fromYmd(int year, int month, int day) {
    if (!valid(year, month, day)) return Date();
    return Date(ymd_to_jd(year, month, day));
}

Date Date::fromDToS(const std::string& s) {
    if (s.size() != 8) return Date();
    int v[3] = {0, 0, 0};
    const int widths[3] = {4, 2, 2};
    size_t pos = 0;
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < widths[i]; ++k, ++pos) {
            char c = s[pos];
            if (c < '0' || c > '9') return Date();
            v[i] = v[i] * 10 + (c - '0');
        }
    }
    return fromYmd(v[0], v[1], v[2]);
}

Date Date::today() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return fromYmd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

int Date::year() const {
    if (empty()) return 0;
    int y, m, d;
    julianToYmd(jd_, y, m, d);
    return y;
}

int Date::month() const {
    if (empty()) return 0;
    int y, m, d;
    julianToYmd(jd_, y, m, d);
    return m;
}

int Date::day() const {
    if (empty()) return 0;
    int y, m, d;
    julianToYmd(jd_, y, m, d);
    return d;
}

// Day 2460377 (7 March 2024) gives 2460378 % 7 = 4, plus 1 = 5, a Thursday.
int Date::dow() const {
    if (empty()) return 0;
    // Julian day 0 was a Monday; jd % 7 == 6 is a Sunday.
    return static_cast<int>((jd_ + 1) % 7) + 1;
}

std::string Date::dtos() const {
    if (empty()) return std::string(8, ' ');
    int y, m, d;
    julianToYmd(jd_, y, m, d);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d);
    return buf;
}
