/*
 * Turns the choices of the period window into a first day, a last day, a kind and a text, and
 * checks those choices. The check ends by running the same computation, so its test against the
 * book year judges the very days a run would use. The computation itself tests neither months nor
 * years, so an input has to pass the check before its result means anything. Nothing is kept
 * between calls. A computed period has its text in the current language only, while a failed check
 * carries both languages.
 */
#include "ledger/period/report_period.h"

#include <cstdio>

#include "util/calendar.h"
#include "util/globals.h"
#include "util/names.h"

namespace period {

namespace {

// Pads to four digits, so year 987 reads "0987".
std::string rp_year(int year) {
    char b[16];
    std::snprintf(b, sizeof b, "%04d", year);
    return b;
}

std::string rp_month(int month, int year) { return MONTHTEXT(month, true, LANGUAGEGET()) + " " + rp_year(year); }

// The casts keep only 16 bits: a year of 65537 would turn into 1. checkPeriodInput therefore tests
// the years before it lets computePeriod come here.
Date rp_first(int year, int month) { return VONTOD(uint16_t(year), uint16_t(month), 1); }
Date rp_last(int year, int month) { return EOMDATE(uint16_t(month), uint16_t(year)); }

bool rp_year_ok(int y) { return y >= 1 && y <= 9999; }
bool rp_month_ok(int m) { return m >= 1 && m <= 12; }

PeriodCheck rp_fail(int number, const char* id, const char* en, const char* focus) { return {number, id, en, focus}; }

}  // namespace

// Only year and month of the start are used: 1 April 2023 gives 1 April 2024 less one day, 31
// March 2024. An empty start gives an empty end, which checkPeriodInput takes as no upper bound.
Date bookYearEnd(const Date& bookStart) {
    if (bookStart.empty()) return {};
    int y = bookStart.year() + 1, m = bookStart.month();
    // The day before the same day a year on.
    return Date::fromYmd(y, m, 1) - 1;
}

ReportPeriod computePeriod(const PeriodInput& in) {
    ReportPeriod p;
    const bool en = kv::english();
    switch (in.option) {
    case PeriodOption::OneDate:
        p.from = p.to = in.date;
        p.kind = 1;
        p.text = (en ? "Date : " : "Tanggal : ") + RETDATESTRING(in.date, 12);
        break;
    case PeriodOption::DateRange:
        p.from = in.date1;
        p.to = in.date2;
        p.kind = 6;
        p.text = (en ? "Date : " : "Tanggal : ") + RETDATESTRING(in.date1, 12) + (en ? "  to  " : "  s/d  ") +
                 RETDATESTRING(in.date2, 12);
        break;
    case PeriodOption::OneMonth:
        p.from = rp_first(in.year1, in.month1);
        p.to = rp_last(in.year1, in.month1);
        p.kind = 2;
        p.text = (en ? "Month : " : "Bulan : ") + rp_month(in.month1, in.year1);
        break;
    // Starts in January of the chosen year. December makes it the whole year with a kind and text
    // of its own: month 12 of 2024 gives kind 5 and "Year : 2024", month 11 gives kind 3.
    case PeriodOption::ToMonth:
        p.from = rp_first(in.year2, 1);
        p.to = rp_last(in.year2, in.month2);
        if (in.month2 == 12) {
            p.kind = 5;
            p.text = (en ? "Year : " : "Tahun : ") + rp_year(in.year2);
        } else {
            p.kind = 3;
            p.text = (en ? "Until : " : "s/d Bulan : ") + rp_month(in.month2, in.year2);
        }
        break;
    case PeriodOption::MonthRange:
        p.from = rp_first(in.year3, in.month3);
        p.to = rp_last(in.year4, in.month4);
        p.kind = 4;
        p.text = (en ? "Month : " : "Bulan : ") + rp_month(in.month3, in.year3) + (en ? "  to  " : "  s/d  ") +
                 rp_month(in.month4, in.year4);
        break;
    // Leaves both days empty and the kind 0.
    case PeriodOption::None:
        break;
    }
    return p;
}

PeriodCheck checkPeriodInput(const PeriodInput& in, const Date& bookStart, const Date& bookEnd) {
    const char* emptyDateId = "Tanggal belum diisi !";
    const char* emptyDateEn = "Empty field Date !";
    const char* invalidId = "Pengisian Periode Laporan Salah !";
    const char* invalidEn = "Invalid Period Entry !";
    switch (in.option) {
    case PeriodOption::None:
        return rp_fail(1, "Periode Laporan belum dipilih !", "You have not choose the period of reports !", "RBBULAN");
    case PeriodOption::OneDate:
        if (in.date.empty()) return rp_fail(2, emptyDateId, emptyDateEn, "TANGGAL");
        break;
    case PeriodOption::DateRange:
        if (in.date1.empty()) return rp_fail(3, emptyDateId, emptyDateEn, "TANGGAL1");
        if (in.date2.empty()) return rp_fail(4, emptyDateId, emptyDateEn, "TANGGAL2");
        if (in.date1 > in.date2) return rp_fail(5, invalidId, invalidEn, "TANGGAL1");
        break;
    case PeriodOption::OneMonth:
        if (!rp_month_ok(in.month1)) return rp_fail(6, "Bulan belum dipilih !", "Empty field Month !", "BULAN1");
        break;
    case PeriodOption::ToMonth:
        if (!rp_month_ok(in.month2)) return rp_fail(7, "Bulan belum dipilih !", "Empty field Month !", "BULAN2");
        break;
    // Year times 100 plus month gives one number in calendar order: November 2023 to February 2024
    // compares 202311 with 202402 and passes. The compare waits for two sound years; a bad one is
    // refused further down as number 11.
    case PeriodOption::MonthRange:
        if (!rp_month_ok(in.month3)) return rp_fail(8, "Bulan Dari belum dipilih !", "Empty field Month From !", "BULAN3");
        if (!rp_month_ok(in.month4)) return rp_fail(9, "Bulan s/d belum dipilih !", "Empty field Month To !", "BULAN4");
        // By year and month: a range into the next year is sound, one whose first
        // year is later than its last is not.
        if (rp_year_ok(in.year3) && rp_year_ok(in.year4) && in.year3 * 100 + in.month3 > in.year4 * 100 + in.month4)
            return rp_fail(10, invalidId, invalidEn, "BULAN3");
        break;
    }
    const char* focus = "TANGGAL";
    // The date options have no year of their own; 1 lets them through the year test.
    int year = 1;
    switch (in.option) {
    case PeriodOption::DateRange: focus = "TANGGAL1"; break;
    case PeriodOption::OneMonth: focus = "BULAN1", year = in.year1; break;
    case PeriodOption::ToMonth: focus = "BULAN2", year = in.year2; break;
    case PeriodOption::MonthRange:
        focus = "BULAN3";
        // One test serves both years: a bad first year is picked and fails, otherwise the second
        // is the one to test.
        year = rp_year_ok(in.year3) ? in.year4 : in.year3;
        break;
    default: break;
    }
    if (!rp_year_ok(year)) return rp_fail(11, invalidId, invalidEn, focus);
    // A data set holds one book year: months outside it would come out empty, and a
    // balance before the period would really be the year's opening.
    const ReportPeriod p = computePeriod(in);
    // Each bound counts only when its date is set.
    if ((!bookStart.empty() && p.from < bookStart) || (!bookEnd.empty() && p.to > bookEnd))
        return rp_fail(11, invalidId, invalidEn, focus);
    return {};
}

}  // namespace period
