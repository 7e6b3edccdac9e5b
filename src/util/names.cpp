/*
 * Looks up month and day names in fixed tables and gives "###" where there is no name. The text
 * functions fetch a whole list, check the number against it and index it from zero. Language 0 is
 * resolved at each call, so the same call can give other names once the session's language
 * changes. The day tables start on Sunday, and Monday-first numbers are converted to that order
 * before the lookup.
 */
#include "util/names.h"

#include "util/arrays.h"
#include "util/globals.h"

namespace {

// The file dates in msgbox.cpp hold the same short names in a table of their own; a change here
// has to be made there too.
const char* const kMonthIdShort[12] = {"Jan", "Feb", "Mar", "Apr", "Mei", "Jun",
                                       "Jul", "Agt", "Sep", "Okt", "Nop", "Des"};
const char* const kMonthIdLong[12] = {"Januari", "Februari", "Maret",     "April",
                                      "Mei",     "Juni",     "Juli",      "Agustus",
                                      "September", "Oktober", "Nopember", "Desember"};
const char* const kMonthEnShort[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kMonthEnLong[12] = {"January", "February", "March",     "April",
                                      "May",     "June",     "July",      "August",
                                      "September", "October", "November", "December"};

const char* const kDayIdShort[7] = {"Min", "Sen", "Sel", "Rab", "Kam", "Jum", "Sab"};
const char* const kDayIdLong[7] = {"Minggu", "Senin", "Selasa", "Rabu", "Kamis", "Jumat", "Sabtu"};
const char* const kDayEnShort[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kDayEnLong[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                   "Thursday", "Friday", "Saturday"};

uint16_t resolve_language(uint16_t language) { return language == 0 ? LANGUAGEGET() : language; }

// The size is deduced from the array, so the list follows its table; a plain pointer would not
// compile.
template <size_t N>
std::vector<std::string> list_of(const char* const (&names)[N]) {
    return std::vector<std::string>(names, names + N);
}

}  // namespace

std::vector<std::string> MONTHLIST(bool longNames, uint16_t language) {
    switch (resolve_language(language)) {
        case 1: return longNames ? list_of(kMonthIdLong) : list_of(kMonthIdShort);
        case 2: return longNames ? list_of(kMonthEnLong) : list_of(kMonthEnShort);
        default: return {};
    }
}

std::string MONTHTEXT(int month, bool longNames, uint16_t language) {
    const std::vector<std::string> list = MONTHLIST(longNames, language);
    // Checked before the index is formed: month 12 reads entry 11, and an unknown language has an
    // empty list.
    if (month < 1 || month > 12 || list.empty()) return "###";
    return list[month - 1];
}

std::string MONTHTEXT2(int month, bool longNames) { return MONTHTEXT(month, longNames, 0); }

std::string MONTHTEXTEX(const Date& d, bool longNames, uint16_t language) {
    return MONTHTEXT(TCMONTH(d), longNames, language);
}

std::vector<std::string> DAYLIST(bool longNames, uint16_t language) {
    switch (resolve_language(language)) {
        case 1: return longNames ? list_of(kDayIdLong) : list_of(kDayIdShort);
        case 2: return longNames ? list_of(kDayEnLong) : list_of(kDayEnShort);
        default: return {};
    }
}

std::string DAYTEXT(int day, bool longNames, bool mondayFirst, uint16_t language) {
    const std::vector<std::string> list = DAYLIST(longNames, language);
    // Monday-first 1 becomes 2, Monday in the Sunday-first table, and 7 becomes 1, Sunday.
    if (mondayFirst) day = day == 7 ? 1 : day + 1;
    if (day < 1 || day > 7 || list.empty()) return "###";
    return list[day - 1];
}

std::string DAYTEXTEX(const Date& d, bool longNames, uint16_t language) {
    // An empty date is answered before its weekday is asked for.
    if (d.empty()) return "###";
    // Passing false relies on TCDOW counting from Sunday = 1.
    return DAYTEXT(TCDOW(d), longNames, false, language);
}

std::vector<std::pair<std::string, int>> RETDOW(bool mondayFirst) {
    const uint16_t lang = LANGUAGEGET();
    // Other languages give an empty name list, which the loop below would read past.
    if (lang != 1 && lang != 2) return {};
    const std::vector<std::string> names = DAYLIST(true, lang);  // Sunday first
    std::vector<std::pair<std::string, int>> out;
    for (int i = 0; i < 7; ++i) {
        // With mondayFirst, i = 0 takes entry 1 (Monday) as number 1 and i = 6 wraps to entry 0
        // (Sunday) as number 7.
        const int index = mondayFirst ? (i + 1) % 7 : i;
        out.emplace_back(names[index], i + 1);
    }
    return out;
}
