#pragma once

// The pure rules of the period, day and time edits: a period is six digits, year then
// month (or month then year when shown month first), "000000" for none; a time is
// "hh:mm:ss" (long form) or "hh:mm" (short form) on the 24-hour clock.

#include <cstdint>
#include <string>

#include "platform/runtime/date.h"

namespace sle {

// ---- periods ----

// The display text of a period number (year * 100 + month), six digits, month first
// when monthFirst.
std::string period_display(int32_t yearMonth, bool monthFirst);
// The period number of a display text (blanks and non-digits read as 0).
int32_t period_number(const std::string& shown, bool monthFirst);

enum class PeriodStep { NextMonth, PreviousMonth, NextYear, PreviousYear };
// One step of the period keys ("+", "-", Page Down, Page Up). The month is not tested:
// an impossible month steps as a number; 190001 and 999912 are the limits.
int32_t period_step(int32_t yearMonth, PeriodStep step);
// The period kept when the user leaves the edit: a month outside 1..12 or a year
// outside 1900..9999 gives 0 ("000000").
int32_t period_on_leave(int32_t yearMonth);
// The tool tip of a period: the month's full name and the year ("Maret 2024");
// empty for the period 0 (the tip then keeps its text) and for an impossible month.
std::string period_tooltip(int32_t yearMonth, uint16_t language);

// ---- days ----

// The day kept when the user leaves a day edit: with a "YYYYMM" period the day must
// exist in that month, else 0; without a period (empty text) a day of 1..31 stays.
int day_on_leave(const std::string& yearMonth, int day);

// ---- times ----

enum class TimeForm { Long, Short };  // hh:mm:ss, hh:mm

// Characters that may be typed into a time edit: digits, "+", "-", ".", a blank and
// Backspace (8).
bool time_char_allowed(char32_t c);

enum class TimeStep { NextMinute, PreviousMinute, NextHour, PreviousHour };
// One step of the time keys on the shown text ("+", "-", Page Down, Page Up): the
// result is always the long form; seconds are kept.
std::string time_step(const std::string& shown, TimeStep step);

// The value a text takes when assigned: the long form wraps modulo one day
// (hh:mm:ss of the seconds count); the short form is MINUTES2TIME of its minutes.
std::string time_validate(const std::string& text, TimeForm form);
// The text in the edit's form: the long form unchanged, the short form its first five
// characters.
std::string time_in_form(const std::string& text, TimeForm form);
// The value kept on leaving: hours read right-aligned, minutes and seconds read
// left-aligned ("3 " is 30), then clamped to 23, 59 and 59.
std::string time_on_leave(const std::string& shown, TimeForm form);
// "hh:mm:ss" of a number of seconds since midnight, taken modulo one day.
std::string time_of_seconds(int64_t seconds);

}  // namespace sle
