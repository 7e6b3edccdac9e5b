/*
 * Builds dates and turns dates, periods and times of day into text by way of zero-padded numbers.
 * Dates are made by joining year, month and day into a compact text that VOSTOD parses, so
 * validity is decided in one place. Date texts are produced by walking a short pattern from a
 * table, with the month and day names fetched for the wanted language. Where a function takes both
 * a date and a separate month and year, a non-empty date wins.
 */
#include "util/calendar.h"

#include <cstdio>

#include "platform/runtime/fatal.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/text_case.h"
#include "util/arrays.h"
#include "util/names.h"

namespace {

// The width is a minimum: 5 with width 2 gives "05", but 12345 with width 4 keeps all five digits.
std::string pad(unsigned value, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*u", width, value);
    return buf;
}

// The pieces of each format code: Y year, y two-digit year, M month, D day,
// n/N short/long month name, w/W short/long day name, 1/2/3 the separators.
const char* const kFormats[37] = {
    "Y",       "yM",      "My",      "YM",      "MY",      "YMD",     "DMY",
    "M2Y",     "n2Y",     "N2Y",     "D1M2Y",   "D1n2Y",   "D1N2Y",   "M2D1Y",
    "n2D1Y",   "N2D1Y",   "Y2M1D",   "Y2n1D",   "Y2N1D",   "w3D1M2Y", "w3D1n2Y",
    "w3D1N2Y", "w3M2D1Y", "w3n2D1Y", "w3N2D1Y", "w3Y2M1D", "w3Y2n1D", "w3Y2N1D",
    "W3D1M2Y", "W3D1n2Y", "W3D1N2Y", "W3M2D1Y", "W3n2D1Y", "W3N2D1Y", "W3Y2M1D",
    "W3Y2n1D", "W3Y2N1D",
};

}  // namespace

Date VOSTOD(const std::string& compact) { return Date::fromDToS(compact); }

Date VONTOD(uint16_t year, uint16_t month, uint16_t day) {
    return VOSTOD(pad(year, 4) + pad(month, 2) + pad(day, 2));
}

uint16_t EOM(const Date& d, uint16_t month, uint16_t year) {
    if (!d.empty()) {
        month = TCMONTH(d);
        year = TCYEAR(d);
    }
    // Checked after the date has replaced the arguments, so the values tested and reported are
    // those actually used.
    if (month < 1 || month > 12 || year == 0 || year > 9999)
        throw FatalError("EoM: Invalid argument passed, result: Month == " + std::to_string(month) +
                         " Year == " + std::to_string(year));
    return static_cast<uint16_t>(Date::daysInMonth(year, month));
}

Date EOMDATE(uint16_t month, uint16_t year) {
    // The empty date makes EOM use the given month and year, and its FatalError for bad ones
    // passes through. February 2023 gives 28 and so "20230228".
    const uint16_t days = EOM(Date(), month, year);
    return VOSTOD(pad(year, 4) + pad(month, 2) + pad(days, 2));
}

std::string RETDATESTRING(const Date& d, int format) {
    return RETDATESTRING3(d, format, " ", " ", ", ", 0);
}

std::string RETDATESTRING3(const Date& d, int format, const std::string& daySep,
                           const std::string& monthSep, const std::string& dayNameSep,
                           uint16_t language) {
    // The range test must come before the table is indexed with format - 1.
    if (d.empty() || format < 1 || format > 37) return "###";
    const std::string year4 = pad(TCYEAR(d), 4);
    std::string out;
    // For 5 March 2024 with "/" as day and "-" as month separator, code 11 (D1M2Y) gives
    // "05/03-2024" and code 14 (M2D1Y) gives "03-05/2024".
    for (const char* p = kFormats[format - 1]; *p; ++p) {
        switch (*p) {
            case 'Y': out += year4; break;
            case 'y': out += year4.substr(year4.size() - 2); break;
            case 'M': out += pad(TCMONTH(d), 2); break;
            case 'D': out += pad(TCDAY(d), 2); break;
            case 'n': out += MONTHTEXTEX(d, false, language); break;
            case 'N': out += MONTHTEXTEX(d, true, language); break;
            case 'w': out += DAYTEXTEX(d, false, language); break;
            case 'W': out += DAYTEXTEX(d, true, language); break;
            case '1': out += daySep; break;
            case '2': out += monthSep; break;
            case '3': out += dayNameSep; break;
            default: break;
        }
    }
    return out;
}

std::string RETMONTHYEAR(const std::string& symbol, const Date& d, uint16_t month, uint16_t year) {
    if (!d.empty()) {
        month = TCMONTH(d);
        year = TCYEAR(d);
    }
    // Upper-casing lets the symbol be given in any case; "yymm" for March 2024 gives "2403".
    const std::string sym = rt::upper(symbol);
    const std::string y4 = pad(year, 4);
    const std::string m2 = pad(month, 2);
    if (sym == "YYYY") return y4;
    if (sym == "YYMM") return y4.substr(y4.size() - 2) + m2;
    if (sym == "YYYYMM") return y4 + m2;
    if (sym == "MMYYYY") return m2 + y4;
    if (sym == "MMMMYYYY") return MONTHTEXT(month, true, 0) + " " + y4;
    if (sym == "MMMYYYY") return MONTHTEXT(month, false, 0) + " " + y4;
    return "###";
}

int32_t TIME2MINUTES(const std::string& time) {
    const std::string hours = time.substr(0, 2);
    // The length test keeps substr from throwing on a text shorter than three characters. The
    // separator is not looked at and ranges are not checked: "08:45" gives 525 and "25:90" gives
    // 1590.
    const std::string minutes = time.size() > 3 ? time.substr(3, 2) : std::string();
    return static_cast<int32_t>(rt::val(hours)) * 60 + static_cast<int32_t>(rt::val(minutes));
}

std::string MINUTES2TIME(int32_t minutes, bool zeroFlag) {
    // Integer division truncates towards zero, so the remainder keeps the sign: 1500 gives 60 and
    // "01:00", while -30 stays -30 and becomes "00:00" with the flag or 1410, "23:30", without it.
    int32_t rest = minutes - 1440 * (minutes / 1440);
    if (zeroFlag && rest <= 0) return "00:00";
    if (rest < 0) rest += 1440;  // a negative count without the flag wraps into the day
    return pad(static_cast<unsigned>(rest / 60), 2) + ":" + pad(static_cast<unsigned>(rest % 60), 2);
}
