#include "gui/edit/date_steps.h"

#include "util/calendar.h"

namespace sle {
namespace {

bool before_floor(const Date& d) { return d.empty() || d < date_floor(); }

// The date of year, month and the day of d: the last day of the month when d is the
// last of its own month or the month lacks that day.
Date same_day(const Date& d, int year, int month) {
    const int last = Date::daysInMonth(year, month);
    if (d.day() == Date::daysInMonth(d.year(), d.month()) || d.day() > last)
        return EOMDATE(static_cast<uint16_t>(month), static_cast<uint16_t>(year));
    return VONTOD(static_cast<uint16_t>(year), static_cast<uint16_t>(month), static_cast<uint16_t>(d.day()));
}

}  // namespace

Date date_floor() { return Date::fromYmd(1900, 1, 1); }

Date date_next_day(const Date& d) { return before_floor(d) ? date_floor() : d + 1; }

Date date_previous_day(const Date& d) { return d.empty() || d <= date_floor() ? date_floor() : d - 1; }

Date date_next_month(const Date& d) {
    if (before_floor(d)) return date_floor();
    if (d.year() >= 9999 && d.month() == 12) return d;
    return d.month() == 12 ? same_day(d, d.year() + 1, 1) : same_day(d, d.year(), d.month() + 1);
}

Date date_previous_month(const Date& d) {
    if (d.empty() || d <= date_floor()) return date_floor();
    const Date r = d.month() == 1 ? same_day(d, d.year() - 1, 12) : same_day(d, d.year(), d.month() - 1);
    return before_floor(r) ? date_floor() : r;
}

}  // namespace sle
