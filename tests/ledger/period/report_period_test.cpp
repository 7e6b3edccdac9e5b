// The period of a report run: first and last day, kind and text of every option in
// both languages, and the input check with its messages and focus.
#include <gtest/gtest.h>

#include <functional>

#include "ledger/period/report_period.h"
#include "util/calendar.h"
#include "util/globals.h"
#include "util/names.h"

using namespace period;

namespace {

// Checks how a period choice becomes days, kind and text, and how a bad choice is refused. The
// tests start from one filled input, change the fields a case needs, and pass it to computePeriod
// or checkPeriodInput. Since the session language is global and the first test switches it, the
// fixture notes it when a test's object is built and puts it back in TearDown, so no later test
// inherits it.
class ReportPeriodTest : public ::testing::Test {
protected:
    uint16_t kept = LANGUAGEGET();
    void TearDown() override { LANGUAGESET(kept); }
};

// Fills the fields of all options at once, so the option alone decides which of them count. A
// result built from another option's fields shows up as a wrong date.
PeriodInput rpt_input(PeriodOption o) {
    PeriodInput in;
    in.option = o;
    in.date = Date::fromYmd(2024, 3, 7);
    in.date1 = Date::fromYmd(2024, 2, 1);
    in.date2 = Date::fromYmd(2024, 2, 15);
    in.month1 = 2, in.year1 = 2024;
    in.month2 = 11, in.year2 = 2024;
    in.month3 = 2, in.year3 = 2024;
    // The last year differs from the first, so the month range runs over a year end: February 2024
    // to November 2025.
    in.month4 = 11, in.year4 = 2025;
    return in;
}

TEST_F(ReportPeriodTest, EveryOptionGivesItsDaysKindAndTextInBothLanguages) {
    struct Case {
        PeriodOption option;
        // Matters for ToMonth only: month 11 gives kind 3 with a month text, while 12 makes
        // January to December a whole year, kind 5, and the text names just the year.
        int month2;
        Date from, to;
        int kind;
        // A function instead of a string, because the expected text is built inside the loop,
        // after LANGUAGESET, once for each language.
        std::function<std::string(bool)> text;
    };
    auto d = [](int y, int m, int dd) { return RETDATESTRING(Date::fromYmd(y, m, dd), 12); };
    auto mn = [](int m, bool en) { return MONTHTEXT(m, true, en ? 2 : 1); };
    // Month options must end on the real last day: February 2024 ends on the 29th, November on the
    // 30th.
    const Case cases[] = {
        {PeriodOption::OneDate, 11, Date::fromYmd(2024, 3, 7), Date::fromYmd(2024, 3, 7), 1,
         [&](bool en) { return (en ? "Date : " : "Tanggal : ") + d(2024, 3, 7); }},
        {PeriodOption::DateRange, 11, Date::fromYmd(2024, 2, 1), Date::fromYmd(2024, 2, 15), 6,
         [&](bool en) { return (en ? "Date : " : "Tanggal : ") + d(2024, 2, 1) + (en ? "  to  " : "  s/d  ") + d(2024, 2, 15); }},
        {PeriodOption::OneMonth, 11, Date::fromYmd(2024, 2, 1), Date::fromYmd(2024, 2, 29), 2,
         [&](bool en) { return (en ? "Month : " : "Bulan : ") + mn(2, en) + " 2024"; }},
        {PeriodOption::ToMonth, 11, Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 11, 30), 3,
         [&](bool en) { return (en ? "Until : " : "s/d Bulan : ") + mn(11, en) + " 2024"; }},
        {PeriodOption::ToMonth, 12, Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 12, 31), 5,
         [&](bool en) { return std::string(en ? "Year : 2024" : "Tahun : 2024"); }},
        // Across a year end: both years in the text.
        {PeriodOption::MonthRange, 11, Date::fromYmd(2024, 2, 1), Date::fromYmd(2025, 11, 30), 4,
         [&](bool en) { return (en ? "Month : " : "Bulan : ") + mn(2, en) + " 2024" + (en ? "  to  " : "  s/d  ") + mn(11, en) + " 2025"; }},
    };
    // The expected texts below are built with MONTHTEXT too, so a wrong month name would match
    // itself. This literal ties the name down independently.
    EXPECT_EQ(MONTHTEXT(2, true, 2), "February");
    for (const Case& c : cases) {
        PeriodInput in = rpt_input(c.option);
        in.month2 = c.month2;
        for (uint16_t lang : {uint16_t(1), uint16_t(2)}) {
            LANGUAGESET(lang);
            const ReportPeriod p = computePeriod(in);
            SCOPED_TRACE(std::to_string(int(c.option)) + "/" + std::to_string(lang));
            EXPECT_EQ(p.from, c.from);
            EXPECT_EQ(p.to, c.to);
            EXPECT_EQ(p.kind, c.kind);
            EXPECT_EQ(p.text, c.text(lang == 2));
        }
    }
}

TEST_F(ReportPeriodTest, InputCheckMessagesAndFocusInOrder) {
    // A book year is twelve months from its start, so 1 January 2024 ends on 31 December 2024.
    // Both days are the limits for every case below.
    const Date start = Date::fromYmd(2024, 1, 1), end = bookYearEnd(start);
    EXPECT_EQ(end, Date::fromYmd(2024, 12, 31));
    struct Case {
        const char* name;
        PeriodInput in;
        // 0 means the input is accepted; 1 to 11 tell which check refused it.
        int number;
        const char* english;
        const char* focus;
    };
    // Brings the last year back to 2024, inside the book year, so that a case fails through its
    // own change alone. The change runs last and can therefore override this, as the case with
    // year4 = 2025 does.
    auto with = [](PeriodOption o, auto change) {
        PeriodInput in = rpt_input(o);
        in.year4 = 2024;
        change(in);
        return in;
    };
    auto none = [](PeriodInput&) {};
    // The order of the checks shows in the case of February 2025 to April 2024: 2025 also lies
    // outside the book year, yet the answer is 10, reversed range, not 11. Its months alone, 2 and
    // 4, look in order, so the year has to be compared as well. A year of 0 has no message of its
    // own and falls under 11.
    const Case cases[] = {
        {"no option", with(PeriodOption::None, none), 1, "You have not choose the period of reports !", "RBBULAN"},
        {"empty date", with(PeriodOption::OneDate, [](PeriodInput& i) { i.date = {}; }), 2, "Empty field Date !", "TANGGAL"},
        {"empty first date", with(PeriodOption::DateRange, [](PeriodInput& i) { i.date1 = {}; }), 3, "Empty field Date !", "TANGGAL1"},
        {"empty last date", with(PeriodOption::DateRange, [](PeriodInput& i) { i.date2 = {}; }), 4, "Empty field Date !", "TANGGAL2"},
        {"dates reversed", with(PeriodOption::DateRange, [](PeriodInput& i) { std::swap(i.date1, i.date2); }), 5,
         "Invalid Period Entry !", "TANGGAL1"},
        {"no month", with(PeriodOption::OneMonth, [](PeriodInput& i) { i.month1 = 0; }), 6, "Empty field Month !", "BULAN1"},
        {"no last month", with(PeriodOption::ToMonth, [](PeriodInput& i) { i.month2 = 0; }), 7, "Empty field Month !", "BULAN2"},
        {"no month from", with(PeriodOption::MonthRange, [](PeriodInput& i) { i.month3 = 0; }), 8, "Empty field Month From !", "BULAN3"},
        {"no month to", with(PeriodOption::MonthRange, [](PeriodInput& i) { i.month4 = 0; }), 9, "Empty field Month To !", "BULAN4"},
        {"May to March", with(PeriodOption::MonthRange, [](PeriodInput& i) { i.month3 = 5, i.month4 = 3; }), 10,
         "Invalid Period Entry !", "BULAN3"},
        {"first year later than the last",
         with(PeriodOption::MonthRange, [](PeriodInput& i) { i.month3 = 2, i.year3 = 2025, i.month4 = 4, i.year4 = 2024; }),
         10, "Invalid Period Entry !", "BULAN3"},
        {"before the bookkeeping start", with(PeriodOption::OneMonth, [](PeriodInput& i) { i.year1 = 2023; }), 11,
         "Invalid Period Entry !", "BULAN1"},
        {"after the book year", with(PeriodOption::MonthRange, [](PeriodInput& i) { i.year4 = 2025; }), 11,
         "Invalid Period Entry !", "BULAN3"},
        {"date after the book year", with(PeriodOption::OneDate, [](PeriodInput& i) { i.date = Date::fromYmd(2025, 1, 1); }),
         11, "Invalid Period Entry !", "TANGGAL"},
        {"no year", with(PeriodOption::ToMonth, [](PeriodInput& i) { i.year2 = 0; }), 11, "Invalid Period Entry !", "BULAN2"},
        {"sound month range", with(PeriodOption::MonthRange, none), 0, "", ""},
        {"sound year to December", with(PeriodOption::ToMonth, [](PeriodInput& i) { i.month2 = 12; }), 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PeriodCheck r = checkPeriodInput(c.in, start, end);
        EXPECT_EQ(r.number, c.number);
        EXPECT_EQ(r.english, c.english);
        EXPECT_EQ(r.focus, c.focus);
        // Numbers 5, 10 and 11 share one Indonesian text. For the other numbers only the English
        // text is compared.
        if (c.number == 5 || c.number >= 10) {
            EXPECT_EQ(r.indonesian, "Pengisian Periode Laporan Salah !");
        }
    }
}

// Months must be compared together with their years: 11 is greater than 2, but November 2024 comes
// before February 2025, and both lie between April 2024 and March 2025.
TEST_F(ReportPeriodTest, RangeAcrossAYearEndIsAcceptedInABookYearStartingMidYear) {
    const Date start = Date::fromYmd(2024, 4, 1);
    EXPECT_EQ(bookYearEnd(start), Date::fromYmd(2025, 3, 31));
    PeriodInput in = rpt_input(PeriodOption::MonthRange);
    in.month3 = 11, in.year3 = 2024, in.month4 = 2, in.year4 = 2025;
    EXPECT_TRUE(checkPeriodInput(in, start, bookYearEnd(start)).ok());
    const ReportPeriod p = computePeriod(in);
    EXPECT_EQ(p.from, Date::fromYmd(2024, 11, 1));
    // The last day follows the second year: February 2025 has 28 days, where 2024 would give 29.
    EXPECT_EQ(p.to, Date::fromYmd(2025, 2, 28));
}

}  // namespace
