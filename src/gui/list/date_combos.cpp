/*
 * Builds month and weekday rows and reads the selection back as months, dates and day numbers.
 * Setting the year or the last month runs the virtual ASSIGNITEMS, which in a date combo rebuilds
 * the rows and then renews the day edit's range. The day itself is read from the edit only when a
 * date is asked for.
 */
#include "gui/list/date_combos.h"

#include <cstdio>

#include "gui/edit/singlelineedit.h"
#include "platform/runtime/number_text.h"
#include "util/calendar.h"
#include "util/names.h"

// ---------------------------------------------------------------- month and year

_CBMONTHYEAR::_CBMONTHYEAR(WINDOW* owner, int id, const QRect& geometry, const std::string& name)
    : _COMBOBOX(owner, id, geometry, name) {}

void _CBMONTHYEAR::YEAR(uint16_t year) {
    year_ = year;
    ASSIGNITEMS();
}

// A 0 is stored too, but ASSIGNITEMS then returns early and the earlier rows stay.
void _CBMONTHYEAR::MONTH(uint16_t lastMonth) {
    lastmonth_ = lastMonth > 12 ? 12 : lastMonth;
    ASSIGNITEMS();
}

uint16_t _CBMONTHYEAR::chosen_month() const {
    const Value v = VALUE();
    if (!v.is_number() || v.number() < 1 || v.number() > 12) return 0;
    return static_cast<uint16_t>(v.number());
}

std::string _CBMONTHYEAR::YYYYMM() const { return RETMONTHYEAR("YYYYMM", Date(), chosen_month(), year_); }

uint16_t _CBMONTHYEAR::EOM() const {
    const uint16_t m = chosen_month();
    if (m == 0 || year_ == 0 || year_ > 9999) return 0;
    return ::EOM(Date(), m, year_);
}

void _CBMONTHYEAR::ASSIGNITEMS() {
    if (year_ == 0 || lastmonth_ == 0) return;
    ListRows months;
    for (uint16_t m = 1; m <= lastmonth_; ++m) months.push_back({RETMONTHYEAR("MMMMYYYY", Date(), m, year_), Value(m)});
    FILLUSING(months);
    INITVALUE();
}

// ---------------------------------------------------------------- date

void _CBDATE::SLETANGGAL(_SINGLELINEEDIT* edit) {
    sletanggal_ = edit;
    ASSIGNRANGE();
}

void _CBDATE::ASSIGNRANGE() {
    if (!sletanggal_) return;
    const uint16_t days = EOM();
    if (days == 0) return;  // no month yet: the range waits for one
    sletanggal_->SLERANGE(_SINGLELINEEDIT::Range{sle::SleValue(1), sle::SleValue(static_cast<int>(days))});
}

Date _CBDATE::TANGGAL() const {
    if (!ISENABLE() || !sletanggal_) return Date();
    const double day = rt::val(sletanggal_->CURRENTTEXT());
    // The limit of 99 keeps the day at two digits, as the date text needs: 202402 and day 5 give
    // 20240205. Day 31 in February passes this test and is left to VOSTOD.
    if (day < 1 || day > 99) return Date();
    char dd[8];
    std::snprintf(dd, sizeof dd, "%02d", static_cast<int>(day));
    return VOSTOD(YYYYMM() + dd);
}

void _CBDATE::ASSIGNITEMS() {
    _CBMONTHYEAR::ASSIGNITEMS();
    ASSIGNRANGE();
}

Hook _CBDATE::MEVENT_SELCHANGE() {
    ASSIGNRANGE();
    return _CBMONTHYEAR::MEVENT_SELCHANGE();
}

// ---------------------------------------------------------------- day of the week

_CBDAY::_CBDAY(WINDOW* owner, int id, const QRect& geometry, const std::string& name)
    : _COMBOBOX(owner, id, geometry, name) {
    const CreationScope creating(*this);
    ListRows days;
    for (const auto& [text, day] : RETDOW(true)) days.push_back({text, Value(day)});
    FILLUSING(days);
    CURRENTITEMNO(1);
    rows().INITREGVALUE();
}

Value _CBDAY::VALUE() const {
    const Value v = _COMBOBOX::VALUE();
    if (SUNDAYAS7 || !v.is_number()) return v;
    // Rows count from Monday, so Sunday moves to the front: 7 becomes 1, 1 becomes 2, 6 becomes 7.
    // The setter takes row values, so a result shifted here must not be passed back to it.
    const int d = static_cast<int>(v.number());
    return Value(d == 7 ? 1 : d + 1);
}
