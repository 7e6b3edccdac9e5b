#pragma once

// The period of a report run: the five ways of choosing it, the first and last day,
// the period kind stored in the report's head table with its text, and the input
// check before a run.

#include <cstdint>
#include <string>

#include "platform/runtime/date.h"

namespace period {

enum class PeriodOption { None, OneDate, DateRange, OneMonth, ToMonth, MonthRange };

// What the window holds (months 1 to 12, 0 = none chosen).
struct PeriodInput {
    PeriodOption option = PeriodOption::None;
    Date date;           // TANGGAL
    Date date1, date2;   // TANGGAL1, TANGGAL2
    int month1 = 0, year1 = 0;  // BULAN1, TAHUN1
    int month2 = 0, year2 = 0;  // BULAN2, TAHUN2
    int month3 = 0, year3 = 0;  // BULAN3, TAHUN3
    int month4 = 0, year4 = 0;  // BULAN4, TAHUN4
};

struct ReportPeriod {
    Date from, to;     // DTANGGAL1, DTANGGAL2
    int kind = 0;      // UTK_LAP: 1 date, 6 date range, 2 month, 3 up to a month, 5 the year, 4 month range
    std::string text;  // UTK_LAP_C, in the current program language
};

// The period of a checked input (texts in the current program language).
ReportPeriod computePeriod(const PeriodInput& in);

// The input check: the first failing rule with its message and the control to focus.
struct PeriodCheck {
    int number = 0;  // 0: the input is sound
    std::string indonesian, english;
    std::string focus;  // control name
    bool ok() const { return number == 0; }
    const std::string& text(bool inEnglish) const { return inEnglish ? english : indonesian; }
};

// Checks 1 to 10 of the window in their order, the month range compared by year and
// month, then (number 11) a year outside 1 to 9999 or a period that starts before the
// bookkeeping start or ends after the book year's last day, refused as an invalid
// period with the focus on the option's first input.
PeriodCheck checkPeriodInput(const PeriodInput& in, const Date& bookStart, const Date& bookEnd);

// The last day of the book year that starts on bookStart (twelve months on).
Date bookYearEnd(const Date& bookStart);

}  // namespace period
