#pragma once

#include <cstdint>
#include <string>

// The runtime's date value: a Gregorian calendar date that can also be empty.
// Held as a Julian day number (0 = empty), the same number xBase index keys use.
class Date {
public:
    Date() = default;                        // the empty date
    static Date fromJulian(int32_t jd);      // jd <= 0 gives the empty date
    static Date fromYmd(int year, int month, int day);  // invalid date gives empty
    // "YYYYMMDD" (the runtime's SToD): empty for a text that is not a valid date,
    // also for eight blanks.
    static Date fromDToS(const std::string& s);
    static Date today();

    bool empty() const { return jd_ <= 0; }
    int32_t julian() const { return jd_; }
    int year() const;   // 0 for the empty date
    int month() const;  // 0 for the empty date
    int day() const;    // 0 for the empty date
    int dow() const;    // 1 = Sunday ... 7 = Saturday; 0 for the empty date
    // "YYYYMMDD", eight blanks for the empty date (the runtime's DToS)
    std::string dtos() const;

    Date operator+(int days) const { return empty() ? Date() : fromJulian(jd_ + days); }
    Date operator-(int days) const { return empty() ? Date() : fromJulian(jd_ - days); }
    int operator-(const Date& o) const { return jd_ - o.jd_; }
    Date& operator+=(int days) { *this = *this + days; return *this; }
    Date& operator-=(int days) { *this = *this - days; return *this; }
    auto operator<=>(const Date& o) const = default;

    static bool isLeapYear(int year);
    static int daysInMonth(int year, int month);  // 0 when month is outside 1..12
    static bool valid(int year, int month, int day);
    // Year, month and day of a Julian day number (jd > 0); inline for the
    // expression evaluator's date functions.
    static void julianToYmd(int32_t jd, int& year, int& month, int& day) {
        // Fliegel & Van Flandern, proleptic Gregorian calendar.
        const int a = jd + 32044;
        const int b = (4 * a + 3) / 146097;
        const int c = a - 146097 * b / 4;
        const int dd = (4 * c + 3) / 1461;
        const int e = c - 1461 * dd / 4;
        const int mm = (5 * e + 2) / 153;
        day = e - (153 * mm + 2) / 5 + 1;
        month = mm + 3 - 12 * (mm / 10);
        year = 100 * b + dd - 4800 + mm / 10;
    }

private:
    explicit Date(int32_t jd) : jd_(jd) {}
    int32_t jd_ = 0;
};
