#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/date.h"

// Dates from texts and numbers, month ends, date and period texts, times of day.
// A text that cannot be formed is "###".

// The date of a compact "YYYYMMDD" text; the empty date when it is not a valid date.
Date VOSTOD(const std::string& compact);
// VOSTOD of the zero-padded year, month and day (31 February gives the empty date).
Date VONTOD(uint16_t year, uint16_t month, uint16_t day);

// Days of the month: of the date's month and year when the date is not empty, else
// of the given month and year. A month outside 1..12 or a year outside 1..9999 is a
// program fault and throws FatalError; callers check what users type beforehand.
uint16_t EOM(const Date& d, uint16_t month, uint16_t year);
// The month's last day.
Date EOMDATE(uint16_t month, uint16_t year);

// Date texts by format code 1 to 37 (see RETDATESTRING3); s1, s2 one blank, s3 ", ",
// current language.
std::string RETDATESTRING(const Date& d, int format);
std::string RETDATESTRING3(const Date& d, int format, const std::string& daySep,
                           const std::string& monthSep, const std::string& dayNameSep,
                           uint16_t language);

// Month-and-year texts by symbol: "YYYY", "YYMM", "YYYYMM", "MMYYYY", "MMMMYYYY",
// "MMMYYYY". The date's month and year count when it is not empty.
std::string RETMONTHYEAR(const std::string& symbol, const Date& d, uint16_t month, uint16_t year);

// Minutes since midnight of a "HH:MM" text (characters 1-2 and 4-5 read as numbers).
int32_t TIME2MINUTES(const std::string& time);
// "HH:MM" of the minutes taken modulo one day; with the zero flag a remainder of 0
// or less gives "00:00".
std::string MINUTES2TIME(int32_t minutes, bool zeroFlag);
