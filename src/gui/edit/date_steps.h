#pragma once

// The steps of a date edit's keys: "+" and "-" a day, Page Down and Page Up a month.
// 1900-01-01 is the floor of every step; the empty date counts as earlier than any
// date. A month step keeps the day, moves a month's last day to the new month's last
// day, and gives a day the new month lacks (the 29th to the 31st) that month's last
// day.

#include "platform/runtime/date.h"

namespace sle {

Date date_floor();                 // 1900-01-01
Date date_next_day(const Date& d);      // "+"
Date date_previous_day(const Date& d);  // "-"
Date date_next_month(const Date& d);    // Page Down
Date date_previous_month(const Date& d);  // Page Up

}  // namespace sle
