/*
 * Reads the text of a period, day or time edit into numbers, applies one step or one clean-up
 * rule, and builds the new number or text. A period travels as year * 100 + month, so stepping is
 * plain arithmetic with a correction at the turn of the year. A time is cut at fixed positions (0,
 * 3 and 6) and put together again with two digits per part. The functions keep no state of their
 * own: the edits pass in what they show and store what comes back.
 */
#include "gui/edit/period_time.h"

#include <algorithm>
#include <cstdio>

#include "util/calendar.h"
#include "util/names.h"

namespace sle {

namespace {

// The number value of a piece of text: leading blanks skipped, then digits up to the
// first other character (VAL's rule for what these edits hold).
int32_t number_of(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        negative = s[i] == '-';
        ++i;
    }
    int64_t n = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        n = n * 10 + (s[i] - '0');
        if (n > 1000000000) break;
    }
    return static_cast<int32_t>(negative ? -n : n);
}

std::string two(int v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", v % 100);
    return b;
}

std::string piece(const std::string& s, size_t from, size_t count) {
    return from < s.size() ? s.substr(from, count) : std::string();
}

std::string last2(const std::string& s) { return s.size() >= 2 ? s.substr(s.size() - 2) : s; }

std::string trim_right(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string trim_left(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return s.substr(i);
}

}  // namespace

std::string period_display(int32_t yearMonth, bool monthFirst) {
    if (yearMonth < 0) yearMonth = 0;
    char b[16];
    std::snprintf(b, sizeof b, "%06d", static_cast<int>(yearMonth));
    std::string t = b;
    // The last two digits move to the front: 202403 gives "202403", then "032024".
    if (monthFirst) t = t.substr(t.size() - 2) + t.substr(0, t.size() - 2);
    return t;
}

int32_t period_number(const std::string& shown, bool monthFirst) {
    std::string t = shown;
    // The reverse of period_display: "032024" gives "2024" + "03". A text under six characters is
    // read as it stands.
    if (monthFirst && t.size() >= 6) t = t.substr(t.size() - 4) + t.substr(0, 2);
    std::string digits;
    // A blank must become 0 rather than stay, because number_of stops at the first character that
    // is no digit: "2024 3" reads as 202403, not 2024.
    for (char c : t) digits += (c >= '0' && c <= '9') ? c : '0';
    return number_of(digits);
}

int32_t period_step(int32_t n, PeriodStep step) {
    const int month = n % 100;
    const int year = n / 100;
    switch (step) {
    case PeriodStep::NextMonth:
        if (n >= 999912) return 999912;
        // December to January adds 100 for the year and takes off 11 months: 202412 + 89 = 202501.
        return month == 12 ? n + 89 : n + 1;
    case PeriodStep::PreviousMonth:
        if (n <= 190001) return 190001;
        return month == 1 ? n - 89 : n - 1;
    case PeriodStep::NextYear:
        // Any month of 9999 goes to the upper limit, so 999903 gives 999912 and not a five-digit
        // year.
        if (year >= 9999) return 999912;
        return n + 100;
    case PeriodStep::PreviousYear:
        if (year <= 1900) return 190001;
        return n - 100;
    }
    return n;
}

int32_t period_on_leave(int32_t n) {
    const int month = n % 100;
    const int year = n / 100;
    if (month < 1 || month > 12 || year < 1900 || year > 9999) return 0;
    return n;
}

std::string period_tooltip(int32_t n, uint16_t language) {
    const int month = n % 100;
    if (n <= 0 || month < 1 || month > 12) return {};
    char y[16];
    std::snprintf(y, sizeof y, "%04d", static_cast<int>(n / 100));
    return MONTHTEXT(month, true, language) + " " + y;
}

int day_on_leave(const std::string& yearMonth, int day) {
    if (trim_right(yearMonth).empty()) return day >= 1 && day <= 31 ? day : 0;
    // Above 99 the day is refused first, since two() keeps the last two digits and would turn 105
    // into "05".
    if (day < 1 || day > 99) return 0;
    return VOSTOD(piece(yearMonth, 0, 6) + two(day)).day();
}

bool time_char_allowed(char32_t c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == ' ' || c == 8;
}

std::string time_step(const std::string& shown, TimeStep step) {
    int h = number_of(piece(shown, 0, 2));
    int n = number_of(piece(shown, 3, 2));
    const int s = number_of(last2(shown));
    switch (step) {
    case TimeStep::NextMinute:
        // The carry into the hour is decided before n changes: "23:59:30" gives "00:00:30".
        if (n == 59) {
            h += 1;
            if (h > 23) h = 0;
        }
        n = n == 59 ? 0 : n + 1;
        break;
    case TimeStep::PreviousMinute:
        if (n == 0) h = h == 0 ? 23 : h - 1;
        n = n == 0 ? 59 : n - 1;
        break;
    case TimeStep::NextHour:
        h = h < 23 ? h + 1 : 0;
        break;
    case TimeStep::PreviousHour:
        h = h > 0 ? h - 1 : 23;
        break;
    }
    return two(h) + ":" + two(n) + ":" + two(s);
}

std::string time_of_seconds(int64_t seconds) {
    seconds %= 86400;
    // The remainder of a negative number is negative in C++, so a day is added: -60 gives 86340,
    // which is "23:59:00".
    if (seconds < 0) seconds += 86400;
    const int h = static_cast<int>(seconds / 3600);
    const int m = static_cast<int>(seconds / 60 % 60);
    return two(h) + ":" + two(m) + ":" + two(static_cast<int>(seconds % 60));
}

std::string time_validate(const std::string& text, TimeForm form) {
    if (form == TimeForm::Short) return MINUTES2TIME(TIME2MINUTES(text), true);
    const int64_t h = number_of(piece(text, 0, 2));
    const int64_t m = number_of(piece(text, 3, 2));
    const int64_t s = number_of(piece(text, 6, 2));
    // Parts beyond their range carry over instead of being clamped: "10:75:00" is 40500 seconds,
    // so "11:15:00".
    return time_of_seconds(h * 3600 + m * 60 + s);
}

std::string time_in_form(const std::string& text, TimeForm form) {
    return form == TimeForm::Short ? text.substr(0, std::min<size_t>(5, text.size())) : text;
}

std::string time_on_leave(const std::string& shown, TimeForm form) {
    auto left_aligned = [](const std::string& p) {
        std::string t = trim_right(p);
        while (t.size() < 2) t += '0';
        return number_of(t);
    };
    // Hours are filled from the left, so " 7" and "7" both become "07", where the same digit in
    // the minutes means 70 and is clamped to 59.
    std::string hours = trim_left(piece(shown, 0, 2));
    while (hours.size() < 2) hours = "0" + hours;
    int h = number_of(hours);
    int n = left_aligned(piece(shown, 3, 2));
    // For a text "12:34" the last two characters are the minutes again; the short form cuts this
    // third part off.
    int s = left_aligned(last2(shown));
    if (h > 23) h = 23;
    if (h < 0) h = 0;
    if (n < 0) n = 0;
    if (s < 0) s = 0;
    if (n >= 60) n = 59;
    if (s >= 60) s = 59;
    return time_in_form(two(h) + ":" + two(n) + ":" + two(s), form);
}

}  // namespace sle
