// Depreciation schedules: the worked examples row by row, a table of cases over every
// method, rate, life, purchase month, decimals, sale and write-off checked against the
// schedule's invariants and exact totals, the date limit's effect on the head, the
// tax-law classification, and a random sweep over the invariants.

#include <gtest/gtest.h>

#include <random>

#include "ledger/assets/depreciation.h"
#include "util/globals.h"

namespace {

using rt::Decimal;

// The parse result is dereferenced without a check, so the text must be a valid decimal literal.
Decimal dp(const char* text) { return *Decimal::parse(text); }

// The cases are filled by position, so the order of the fields matters. An empty Date means not
// sold or not written off; a case with only a write-off has to pass Date() for the sale first.
struct AssetCase {
    const char* name;
    int method;
    const char* rate;
    int life;
    Date bought;
    const char* value;
    int decimals;
    Date sold = Date();
    Date out = Date();
};

// The head fields get fixed, mutually distinct values, which the date limit test looks for by
// number: 12 and 13 for the accounts, 2 for the currency, 7,500,000 for the third amount. Only the
// purchase, the end dates and the depreciation terms come from the case.
AKTTTPRECORD make_asset(const AssetCase& c)
{
    AKTTTPRECORD a;
    a.TGL_BELI = c.bought;
    a.TGL_JUAL = c.sold;
    a.TGL_OUT = c.out;
    a.PERKIR_1 = 11;
    a.PERKIR_2 = 12;
    a.PERKIR_3 = 13;
    a.SUBLED_3 = 14;
    a.MAUANG_ID = 2;
    a.NILAI = dp("500");
    a.NILAI_3 = dp("7500000");
    // The trailing blanks here and in the next two texts are deliberate: the tests expect the
    // schedule to hand them back trimmed, as "A-1", "Truck" and "Buyer".
    a.KODE = "A-1   ";
    a.NAMA = "Truck  ";
    a.JUAL_KPD = "Buyer ";
    a.NILAI_BELI = dp(c.value);
    a.MTD_SUSUT = c.method;
    a.NIL_SUSUT = dp(c.rate);
    a.USIA_SUSUT = c.life;
    return a;
}

// Gives the smallest step of a currency in Decimal units, which are ten-thousandths: 0 decimals
// give 10,000, 2 give 100, and 4 or more give 1.
int64_t unit_of(int decimals)
{
    int64_t u = 1;
    for (int i = decimals; i < 4; ++i) u *= 10;
    return u;
}

// The invariants every schedule keeps, and the exact totals: codes 0, 2 and 4 reach
// their base when nothing ends the life early; codes 1 and 3 stay at or below it.
void check_invariants(const AKTTTPRECORD& a, int decimals, const PENYUSUTANAT& s, const std::string& label)
{
    SCOPED_TRACE(label);
    // Every year of life has twelve rows, even when a sale cuts the schedule short. A negative
    // life counts as zero. The four size checks below must come before the loop, which indexes all
    // four arrays by the same k.
    const size_t rows = static_cast<size_t>(std::max(0, a.USIA_SUSUT)) * 12;
    ASSERT_EQ(s.APERIODE.size(), rows);
    ASSERT_EQ(s.ANILAI.size(), rows);
    ASSERT_EQ(s.AAKUMPENY.size(), rows);
    ASSERT_EQ(s.APENYUSUTAN.size(), rows);
    int y = a.TGL_BELI.year(), m = a.TGL_BELI.month();
    Decimal sum;
    const int64_t unit = unit_of(decimals);
    // Year times 12 plus month numbers the months in one line, so months compare across a year's
    // end without regard to the day: April 2022 is 24268 and May 2022 is 24269.
    const int endYm = s.DAKHIRSUSUTEX.year() * 12 + s.DAKHIRSUSUTEX.month();
    for (size_t k = 0; k < rows; ++k) {
        char p[8];
        // Six digits and the terminating zero take seven of the eight bytes.
        std::snprintf(p, sizeof p, "%04d%02d", y, m);
        ASSERT_EQ(s.APERIODE[k], p) << "row " << k;
        ASSERT_EQ(s.ANILAI[k], a.NILAI_BELI);
        sum += s.APENYUSUTAN[k];
        // The accumulated column must be the exact running sum of the monthly amounts as rounded,
        // so no rounding difference may build up between the two columns.
        ASSERT_EQ(s.AAKUMPENY[k], sum) << "row " << k;
        // Every amount has to be payable in the currency: with 0 decimals 250,000 passes and
        // 250,000.5 leaves a remainder of 5,000 units.
        ASSERT_EQ(s.APENYUSUTAN[k].units() % unit, 0) << "row " << k << " " << s.APENYUSUTAN[k];
        // Months after the effective end stay in the schedule with an amount of zero. Together
        // with the running sum above, this keeps the accumulated value flat from there on.
        if (y * 12 + m > endYm) {
            ASSERT_TRUE(s.APENYUSUTAN[k].is_zero()) << "row " << k;
        }
        if (++m > 12) { m = 1; ++y; }
    }
    // A life of zero has no last row, and back() on an empty vector below would be undefined, so
    // the check has to stand before it.
    if (rows == 0) return;
    // The life counts the purchase month as its first: March 2020 with 48 rows gives 24243 + 48 -
    // 1 = 24290, which is February 2024.
    EXPECT_EQ(s.DAKHIRSUSUT.year() * 12 + s.DAKHIRSUSUT.month(),
              a.TGL_BELI.year() * 12 + a.TGL_BELI.month() + static_cast<int>(rows) - 1);
    // The two end dates are also equal when the sale falls after the life, so such an asset is
    // held to the full totals as well.
    const bool fullLife = s.DAKHIRSUSUTEX == s.DAKHIRSUSUT;
    const Decimal last = s.AAKUMPENY.back();
    const Decimal value = a.NILAI_BELI;
    // Any code outside 0 to 3 is calculated as code 4; the table has 7 and -1 for this.
    const int method = (a.MTD_SUSUT < 0 || a.MTD_SUSUT > 3) ? 4 : a.MTD_SUSUT;
    // The base of code 0 is the rate's share of the value, not the value itself: 12,000,000 at 50
    // gives 6,000,000. The product keeps four decimals and only the division rounds to the
    // currency.
    if (method == 0 && fullLife) {
        EXPECT_EQ(last, Decimal::div(Decimal::mul(value, a.NIL_SUSUT, 4), Decimal(100), decimals));
    }
    if ((method == 2 || method == 4) && fullLife) {
        EXPECT_EQ(last, value);
    }
    // This bound holds for shortened lives too, so it does not ask for fullLife.
    if (method == 1 || method == 3) {
        EXPECT_LE(last, value);
    }
}

// The tests below pick cases by their index, such as 19 for the sale mid-life. Add new cases at
// the end; inserting or reordering would silently point those tests at other assets.
const AssetCase kCases[] = {
    {"straight, March, 0 dec", 0, "100", 4, Date::fromYmd(2020, 3, 15), "12000000", 0},
    {"straight, rounding", 0, "100", 3, Date::fromYmd(2021, 11, 10), "1000", 0},
    {"straight, January, life 1", 0, "100", 1, Date::fromYmd(2022, 1, 31), "1200", 0},
    {"straight, rate 50", 0, "50", 4, Date::fromYmd(2020, 3, 1), "12000000", 0},
    {"straight, rate 10, 2 dec", 0, "10", 8, Date::fromYmd(2019, 6, 1), "1234567.89", 2},
    {"straight, life 30", 0, "100", 30, Date::fromYmd(2001, 2, 1), "999999999.99", 2},
    {"straight, life 0", 0, "100", 0, Date::fromYmd(2020, 3, 1), "1000", 0},
    {"straight, life 16, odd value", 0, "100", 16, Date::fromYmd(2018, 12, 1), "7", 0},
    {"straight, life 20", 0, "100", 20, Date::fromYmd(2010, 1, 1), "100000001", 0},
    {"declining 1, rate 50, 2 dec", 1, "50", 4, Date::fromYmd(2020, 7, 1), "10000000", 2},
    {"declining 2, rate 50, 2 dec", 2, "50", 4, Date::fromYmd(2020, 7, 1), "10000000", 2},
    {"declining 3, rate 100", 3, "100", 4, Date::fromYmd(2020, 7, 1), "10000000", 2},
    {"declining 4, rate 100", 4, "100", 4, Date::fromYmd(2020, 7, 1), "10000000", 2},
    {"declining 4, January, life 8", 4, "100", 8, Date::fromYmd(2015, 1, 20), "3333333", 0},
    {"declining 2, life 1", 2, "100", 1, Date::fromYmd(2021, 5, 2), "1001", 0},
    {"declining 4, life 20, 2 dec", 4, "100", 20, Date::fromYmd(2000, 9, 9), "123456789.01", 2},
    {"declining 4, life 30", 4, "70", 30, Date::fromYmd(1999, 4, 1), "55555555", 0},
    {"code 7 as code 4", 7, "100", 4, Date::fromYmd(2020, 7, 1), "10000000", 2},
    {"code -1 as code 4", -1, "100", 8, Date::fromYmd(2020, 2, 1), "800", 0},
    {"sold mid-life", 0, "100", 4, Date::fromYmd(2020, 3, 15), "12000000", 0, Date::fromYmd(2022, 5, 10)},
    {"written off mid-life", 1, "50", 4, Date::fromYmd(2020, 7, 1), "10000000", 2, Date(), Date::fromYmd(2021, 3, 3)},
    {"sold and written off", 3, "100", 8, Date::fromYmd(2020, 7, 1), "10000000", 2, Date::fromYmd(2022, 1, 5), Date::fromYmd(2021, 1, 5)},
    {"sold after the life", 2, "50", 4, Date::fromYmd(2020, 7, 1), "10000000", 2, Date::fromYmd(2030, 1, 1)},
    {"sold on the last day", 0, "100", 4, Date::fromYmd(2020, 3, 15), "12000000", 0, Date::fromYmd(2024, 2, 29)},
    {"sold in the purchase month", 0, "100", 4, Date::fromYmd(2020, 3, 15), "12000000", 0, Date::fromYmd(2020, 3, 31)},
    {"sold the month after", 4, "100", 4, Date::fromYmd(2020, 3, 15), "12000000", 0, Date::fromYmd(2020, 4, 1)},
    {"sold in the last year, code 2", 2, "50", 4, Date::fromYmd(2020, 7, 1), "10000000", 2, Date::fromYmd(2024, 2, 10)},
    {"written off in the last year, code 4", 4, "100", 4, Date::fromYmd(2020, 1, 1), "4000", 0, Date(), Date::fromYmd(2023, 7, 1)},
    {"declining 3, life 1, from March", 3, "100", 1, Date::fromYmd(2021, 3, 1), "1200", 0},
};

TEST(DepreciationTest, EveryCaseKeepsTheInvariants)
{
    for (const AssetCase& c : kCases) {
        const AKTTTPRECORD a = make_asset(c);
        const PENYUSUTANAT s = PENYUSUTANHITUNG(a, {c.decimals, false});
        check_invariants(a, c.decimals, s, c.name);
        EXPECT_EQ(s.CKODE, "A-1");
        EXPECT_EQ(s.CNAMA, "Truck");
        // The schedule reports the code as given, not the one it is calculated as: 7 stays 7, and
        // -1 becomes 65535 through the cast to 16 bits.
        EXPECT_EQ(s.WMETODESUSUT, static_cast<uint16_t>(c.method));
    }
}

// Pairs each period with its amount, so that one expectation checks both and a shift by a month
// shows up. The amounts are indexed by the number of periods, so both arrays must have the same
// length.
std::vector<std::pair<std::string, Decimal>> rows_of(const PENYUSUTANAT& s)
{
    std::vector<std::pair<std::string, Decimal>> r;
    for (size_t k = 0; k < s.APERIODE.size(); ++k) r.emplace_back(s.APERIODE[k], s.APENYUSUTAN[k]);
    return r;
}

TEST(DepreciationTest, StraightLineWorkedExamples)
{
    const PENYUSUTANAT s = PENYUSUTANHITUNG(make_asset(kCases[0]), {0, false});
    ASSERT_EQ(s.APERIODE.size(), 48u);
    EXPECT_EQ(s.DAKHIRSUSUT, Date::fromYmd(2024, 2, 29));
    EXPECT_EQ(s.APERIODE.front(), "202003");
    EXPECT_EQ(s.APERIODE.back(), "202402");
    // 12,000,000 over 48 months divides evenly, so no month carries a rounding difference.
    for (const Decimal& d : s.APENYUSUTAN) EXPECT_EQ(d, Decimal(250000));
    EXPECT_EQ(s.AAKUMPENY.back(), Decimal(12000000));

    // 1,000 over three years from November: 28 a month, December 25, October 2024 26.
    const PENYUSUTANAT r = PENYUSUTANHITUNG(make_asset(kCases[1]), {0, false});
    ASSERT_EQ(r.APERIODE.size(), 36u);
    const auto rows = rows_of(r);
    EXPECT_EQ(rows[0], std::make_pair(std::string("202111"), Decimal(28)));
    EXPECT_EQ(rows[1], std::make_pair(std::string("202112"), Decimal(28)));
    EXPECT_EQ(rows[2].second, Decimal(28));
    // The rounding is settled in each calendar year's last depreciated month: 2021 has 2 x 28 =
    // 56, 2022 and 2023 have 11 x 28 + 25 = 333 each, and 2024 has 9 x 28 + 26 = 278, together
    // 1,000.
    EXPECT_EQ(rows[13], std::make_pair(std::string("202212"), Decimal(25)));
    EXPECT_EQ(rows[25], std::make_pair(std::string("202312"), Decimal(25)));
    EXPECT_EQ(rows[34], std::make_pair(std::string("202409"), Decimal(28)));
    EXPECT_EQ(rows[35], std::make_pair(std::string("202410"), Decimal(26)));
    EXPECT_EQ(r.AAKUMPENY.back(), Decimal(1000));

    // Sold 10 May 2022: April 2022 is the last month depreciated, the rest stays at 6.5m.
    const PENYUSUTANAT sold = PENYUSUTANHITUNG(make_asset(kCases[19]), {0, false});
    EXPECT_EQ(sold.DAKHIRSUSUTEX, Date::fromYmd(2022, 4, 30));
    for (size_t k = 0; k < 48; ++k) {
        // Periods are fixed-width year and month digits, so comparing them as text orders them by
        // time. March 2020 to April 2022 is 26 months, and 26 x 250,000 = 6,500,000.
        const bool after = sold.APERIODE[k] > "202204";
        EXPECT_EQ(sold.APENYUSUTAN[k], after ? Decimal() : Decimal(250000)) << sold.APERIODE[k];
        if (after) {
            EXPECT_EQ(sold.AAKUMPENY[k], Decimal(6500000));
        }
    }
}

TEST(DepreciationTest, DecliningBalanceWorkedExamples)
{
    const PENYUSUTANAT one = PENYUSUTANHITUNG(make_asset(kCases[9]), {2, false});
    ASSERT_EQ(one.APERIODE.size(), 48u);
    // 2020 has six months: 10,000,000 x 50 % x 6/12 = 2,500,000. Five months of 416,666.67 make
    // 2,083,333.35, and December takes the remaining 416,666.65.
    for (int k = 0; k < 5; ++k) EXPECT_EQ(one.APENYUSUTAN[k], dp("416666.67"));
    EXPECT_EQ(one.APENYUSUTAN[5], dp("416666.65"));
    // The rate now applies to the book value at the start of the year: 7,500,000 x 50 % / 12 =
    // 312,500. By 2024 the book value is 937,500, and six months at 50 % a year give 234,375, or
    // 39,062.50 a month.
    EXPECT_EQ(one.APENYUSUTAN[6], dp("312500"));   // January 2021
    EXPECT_EQ(one.APENYUSUTAN[47], dp("39062.50"));  // June 2024
    EXPECT_EQ(one.AAKUMPENY.back(), dp("9296875"));

    const PENYUSUTANAT two = PENYUSUTANHITUNG(make_asset(kCases[10]), {2, false});
    // Code 2 differs from code 1 in the last year, which takes the whole book value: 937,500 over
    // the six months to June 2024 is 156,250 a month.
    EXPECT_EQ(two.APENYUSUTAN[47], dp("156250"));
    EXPECT_EQ(two.AAKUMPENY.back(), dp("10000000"));

    // Codes 3 and 4 at rate 100 over 4 years are codes 1 and 2 at rate 50.
    EXPECT_EQ(PENYUSUTANHITUNG(make_asset(kCases[11]), {2, false}).APENYUSUTAN, one.APENYUSUTAN);
    EXPECT_EQ(PENYUSUTANHITUNG(make_asset(kCases[12]), {2, false}).APENYUSUTAN, two.APENYUSUTAN);
    EXPECT_EQ(PENYUSUTANHITUNG(make_asset(kCases[17]), {2, false}).APENYUSUTAN, two.APENYUSUTAN);
}

TEST(DepreciationTest, RateBelowFullDepreciatesItsShareEvenly)
{
    // 12,000,000 at 50 % over 4 years: 6,000,000 in all, 125,000 every month; the last
    // month does not take the other half of the asset.
    const PENYUSUTANAT s = PENYUSUTANHITUNG(make_asset(kCases[3]), {0, false});
    for (const Decimal& d : s.APENYUSUTAN) EXPECT_EQ(d, Decimal(125000));
    EXPECT_EQ(s.AAKUMPENY.back(), Decimal(6000000));
}

TEST(DepreciationTest, LastYearCutShortIsProratedNotWrittenOff)
{
    // Code 2 from July 2020, sold 10 February 2024: only January 2024 is depreciated,
    // at the year's rate for one month; the book value left is the loss at the sale.
    const PENYUSUTANAT s = PENYUSUTANHITUNG(make_asset(kCases[26]), {2, false});
    EXPECT_EQ(s.DAKHIRSUSUTEX, Date::fromYmd(2024, 1, 31));
    // Row 42 is January 2024. The book value then is 937,500, so one month at 50 % a year is
    // 39,062.50; added to the 9,062,500 of the earlier years it gives the total below.
    EXPECT_EQ(s.APENYUSUTAN[42], dp("39062.50"));
    EXPECT_EQ(s.AAKUMPENY.back(), dp("9101562.50"));
    for (size_t k = 43; k < 48; ++k) EXPECT_TRUE(s.APENYUSUTAN[k].is_zero());

    // Code 4 over 4 years from January 2020, written off 1 July 2023: 2023 is prorated
    // to six months of the declining rate, not the whole rest.
    const PENYUSUTANAT w = PENYUSUTANHITUNG(make_asset(kCases[27]), {0, false});
    // 4,000: 2020 2,000; 2021 1,000; 2022 500; 2023 six months of 50 % of 500 = 125.
    EXPECT_EQ(w.AAKUMPENY[35], Decimal(3500));
    EXPECT_EQ(w.AAKUMPENY.back(), Decimal(3625));
}

TEST(DepreciationTest, EarlyEndsAndPurchaseDay)
{
    // Sold in the purchase month or the month after: nothing is depreciated.
    for (int i : {24, 25}) {
        // A sale otherwise leaves the month before it as the last one depreciated, which for case
        // 25 would still be March, the purchase month. The expectation here is that this month
        // gets nothing either. The invariants would not notice the difference, as they only
        // require zeros after the end.
        const PENYUSUTANAT s = PENYUSUTANHITUNG(make_asset(kCases[i]), {0, false});
        ASSERT_EQ(s.APERIODE.size(), 48u) << kCases[i].name;
        for (size_t k = 0; k < 48; ++k) {
            EXPECT_TRUE(s.APENYUSUTAN[k].is_zero());
            EXPECT_TRUE(s.AAKUMPENY[k].is_zero());
        }
    }
    // A sale after the life changes nothing; one on its last day drops the last month.
    const PENYUSUTANAT full = PENYUSUTANHITUNG(make_asset(kCases[10]), {2, false});
    const PENYUSUTANAT late = PENYUSUTANHITUNG(make_asset(kCases[22]), {2, false});
    EXPECT_EQ(late.DAKHIRSUSUTEX, late.DAKHIRSUSUT);
    EXPECT_EQ(late.APENYUSUTAN, full.APENYUSUTAN);
    const PENYUSUTANAT lastDay = PENYUSUTANHITUNG(make_asset(kCases[23]), {0, false});
    EXPECT_EQ(lastDay.DAKHIRSUSUTEX, Date::fromYmd(2024, 1, 31));
    EXPECT_TRUE(lastDay.APENYUSUTAN.back().is_zero());
    // Only February 2024 is lost: 12,000,000 - 250,000.
    EXPECT_EQ(lastDay.AAKUMPENY.back(), Decimal(11750000));

    // The sale decides over the write-off when both are filled.
    const PENYUSUTANAT both = PENYUSUTANHITUNG(make_asset(kCases[21]), {2, false});
    // The sale on 5 January 2022 sets the end, although the write-off a year earlier would have
    // ended the life on 31 December 2020.
    EXPECT_EQ(both.DAKHIRSUSUTEX, Date::fromYmd(2021, 12, 31));

    // The day of the purchase plays no part.
    AssetCase first = kCases[1], last = kCases[1];
    first.bought = Date::fromYmd(2021, 11, 1);
    last.bought = Date::fromYmd(2021, 11, 30);
    EXPECT_EQ(PENYUSUTANHITUNG(make_asset(first), {0, false}).APENYUSUTAN,
              PENYUSUTANHITUNG(make_asset(last), {0, false}).APENYUSUTAN);

    // Life 0: no rows, the life ending the month before the purchase; January with a
    // life of 1: twelve rows ending 31 December.
    const PENYUSUTANAT zero = PENYUSUTANHITUNG(make_asset(kCases[6]), {0, false});
    EXPECT_TRUE(zero.APERIODE.empty());
    // The invariant check returns before the end date when there are no rows, so this expectation
    // covers the date for a life of zero.
    EXPECT_EQ(zero.DAKHIRSUSUT, Date::fromYmd(2020, 2, 29));
    const PENYUSUTANAT jan = PENYUSUTANHITUNG(make_asset(kCases[2]), {0, false});
    EXPECT_EQ(jan.DAKHIRSUSUT, Date::fromYmd(2022, 12, 31));
    EXPECT_EQ(jan.APERIODE.back(), "202212");

    // At 2 / life over one year, ten months from March would be 200 % x 10/12 of the
    // value: the year takes the book value and no more.
    const PENYUSUTANAT capped = PENYUSUTANHITUNG(make_asset(kCases[28]), {0, false});
    // Row 9 is December 2021. The uncapped amount would be 2,000 for a value of 1,200; with the
    // whole value taken by then, January and February 2022 add nothing.
    EXPECT_EQ(capped.AAKUMPENY[9], Decimal(1200));
    EXPECT_EQ(capped.AAKUMPENY.back(), Decimal(1200));

    // No purchase date: an empty schedule.
    AssetCase none = kCases[0];
    // The life is still 4 here, so this schedule is an exception to twelve rows a year and cannot
    // go through check_invariants.
    none.bought = Date();
    EXPECT_TRUE(PENYUSUTANHITUNG(make_asset(none), {0, false}).APERIODE.empty());
}

TEST(DepreciationTest, DateLimitEmptiesOnlyTheHead)
{
    const AKTTTPRECORD sold = make_asset(kCases[19]);  // sold 10 May 2022
    const PENYUSUTANAT whole = PENYUSUTANHITUNG(sold, {0, true});
    // The limit lies before the sale, so the head shows the asset as not yet sold, while the
    // amounts and the effective end still follow the sale. The buyer's name is the one sale field
    // tested here that stays filled.
    const PENYUSUTANAT before = PENYUSUTANHITUNG(sold, {0, true}, Date::fromYmd(2022, 4, 30));
    EXPECT_EQ(before.APENYUSUTAN, whole.APENYUSUTAN);
    EXPECT_EQ(before.DAKHIRSUSUTEX, whole.DAKHIRSUSUTEX);
    EXPECT_TRUE(before.DTANGGALJUAL.empty());
    EXPECT_EQ(before.DWPERKIR2, 0u);
    EXPECT_EQ(before.DWPERKIR3, 0u);
    EXPECT_EQ(before.DWSUBLED3, 0u);
    EXPECT_EQ(before.WMAUANGID, 0u);
    EXPECT_TRUE(before.FNILAI.is_zero());
    EXPECT_TRUE(before.FNILAI3.is_zero());
    EXPECT_EQ(before.CJUALKEPADA, "Buyer");
    // A limit on the day of the sale itself already shows the sale: the boundary is inclusive.
    const PENYUSUTANAT after = PENYUSUTANHITUNG(sold, {0, true}, Date::fromYmd(2022, 5, 10));
    EXPECT_EQ(after.DTANGGALJUAL, Date::fromYmd(2022, 5, 10));
    EXPECT_EQ(after.DWPERKIR2, 12u);
    EXPECT_EQ(after.FNILAI3, Decimal(7500000));

    const AKTTTPRECORD out = make_asset(kCases[20]);  // written off 3 March 2021
    // One day before the write-off. Here only the write-off date and the second account are
    // emptied; the third account and the currency stay, unlike with a hidden sale.
    const PENYUSUTANAT o = PENYUSUTANHITUNG(out, {2, false}, Date::fromYmd(2021, 3, 2));
    EXPECT_TRUE(o.DTANGGALOUT.empty());
    EXPECT_EQ(o.DWPERKIR2, 0u);
    EXPECT_EQ(o.DWPERKIR3, 13u);
    EXPECT_EQ(o.WMAUANGID, 2u);

    // Profit/cost centre only when the company uses them.
    AKTTTPRECORD pc = sold;
    pc.PCOCTR_ID = 9;
    EXPECT_EQ(PENYUSUTANHITUNG(pc, {0, true}).DWPCOCTRID, 9u);
    EXPECT_EQ(PENYUSUTANHITUNG(pc, {0, false}).DWPCOCTRID, 0u);
}

TEST(DepreciationTest, PurchaseValueMustFitTheCurrency)
{
    LANGUAGESET(2);
    // Only empty or not empty is tested, so the wording of the message can change freely. 1000.5
    // fits a currency with two decimals but not one with none.
    EXPECT_EQ(depreciation_value_problem(dp("1000.5"), 2), "");
    EXPECT_EQ(depreciation_value_problem(dp("1000"), 0), "");
    EXPECT_NE(depreciation_value_problem(dp("1000.5"), 0), "");
    EXPECT_NE(depreciation_value_problem(dp("0.001"), 2), "");
}

TEST(DepreciationTest, TaxLawClassification)
{
    // A group of 0 means that the life belongs to none of the four groups, whose lives are 4, 8,
    // 16 and 20 years. The building flags are expected only for straight line at the full rate,
    // with 20 and 10 years. Code 2 counts as declining balance where its rate is 200 / life, as 50
    // for 4 years or 12.5 for 16; 25 for 4 years does not.
    struct Row { int method; const char* rate; int life; TaxLawMethod kind; int group; bool perm; bool nonPerm; };
    const Row rows[] = {
        {0, "100", 4, TaxLawMethod::StraightLine, 1, false, false},
        {0, "100", 8, TaxLawMethod::StraightLine, 2, false, false},
        {0, "100", 16, TaxLawMethod::StraightLine, 3, false, false},
        {0, "100", 20, TaxLawMethod::StraightLine, 4, true, false},
        {0, "100", 10, TaxLawMethod::StraightLine, 0, false, true},
        {0, "100", 5, TaxLawMethod::StraightLine, 0, false, false},
        {0, "50", 4, TaxLawMethod::None, 0, false, false},
        {4, "100", 8, TaxLawMethod::DecliningBalance, 2, false, false},
        {4, "100", 10, TaxLawMethod::DecliningBalance, 0, false, false},
        {9, "100", 16, TaxLawMethod::DecliningBalance, 3, false, false},
        {2, "50", 4, TaxLawMethod::DecliningBalance, 1, false, false},
        {2, "12.5", 16, TaxLawMethod::DecliningBalance, 3, false, false},
        {2, "10", 20, TaxLawMethod::DecliningBalance, 4, false, false},
        {2, "25", 4, TaxLawMethod::None, 0, false, false},
        {1, "50", 4, TaxLawMethod::None, 0, false, false},
        {3, "100", 4, TaxLawMethod::None, 0, false, false},
    };
    LANGUAGESET(2);
    for (const Row& r : rows) {
        const TAXLAWCLASS c = depreciation_tax_class(r.method, dp(r.rate), r.life);
        SCOPED_TRACE(std::to_string(r.method) + " " + r.rate + " " + std::to_string(r.life));
        EXPECT_EQ(c.method, r.kind);
        EXPECT_EQ(c.group, r.group);
        EXPECT_EQ(c.permanentBuilding, r.perm);
        EXPECT_EQ(c.nonPermanentBuilding, r.nonPerm);
        // The notice and the classification must agree: a text appears exactly when the class does
        // not match.
        EXPECT_EQ(depreciation_tax_notice(c).empty(), c.matches());
    }
}

TEST(DepreciationTest, RandomAssetsKeepTheInvariants)
{
    // The fixed seed repeats the same sequence of draws on every run, so the number in a failure's
    // label leads back to the same asset. Adding or removing a draw changes all the assets after
    // it.
    std::mt19937 rng(37);
    const char* rates[] = {"100", "100", "50", "10", "33.33", "75.5", "12.5"};
    for (int i = 0; i < 3000; ++i) {
        // Code 5 stands in for the codes outside the known range, and the life can be 0. Days stop
        // at 28 so that the date exists in every month. The value "0" is only a filler, replaced
        // below.
        AssetCase c{"random", static_cast<int>(rng() % 6), rates[rng() % 7], static_cast<int>(rng() % 31),
                    Date::fromYmd(1990 + static_cast<int>(rng() % 40), 1 + static_cast<int>(rng() % 12), 1 + static_cast<int>(rng() % 28)),
                    "0", static_cast<int>(rng() % 3) * 2};
        AKTTTPRECORD a = make_asset(c);
        const int64_t whole = static_cast<int64_t>(rng() % 2000000000ULL) + 1;
        // Drawing a whole number of the currency's smallest steps makes every value fit its
        // decimals: with 2 decimals a draw of 12,345 is 123.45.
        a.NILAI_BELI = Decimal::from_units(whole * unit_of(c.decimals));
        // The two bits choose the ending: 0 none, 1 a sale, 2 a write-off, 3 both.
        const int end = static_cast<int>(rng() % 4);
        // 400 days for each year of life reach past its end, so some sales come too late to
        // matter. The 60 keeps the divisor above zero for a life of 0. The offset is never
        // negative, so no asset ends before its purchase.
        if (end & 1) a.TGL_JUAL = a.TGL_BELI + static_cast<int>(rng() % (c.life * 400 + 60));
        if (end & 2) a.TGL_OUT = a.TGL_BELI + static_cast<int>(rng() % (c.life * 400 + 60));
        const PENYUSUTANAT s = PENYUSUTANHITUNG(a, {c.decimals, false});
        check_invariants(a, c.decimals, s, "asset " + std::to_string(i));
        // A failed ASSERT in check_invariants leaves only that function, so the loop has to stop
        // itself; otherwise one fault could be reported for thousands of assets.
        if (HasFatalFailure() || HasNonfatalFailure()) break;
    }
}

}  // namespace
