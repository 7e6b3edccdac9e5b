/*
 * Builds the month-by-month depreciation schedule of a fixed asset and compares its method, rate
 * and life with the tax classes. PENYUSUTANHITUNG fixes the end of the life, shortens it at a sale
 * or write-off, sizes the row arrays and passes them to the routine of the method, and these
 * routines all run through dep_fill. Amounts are counted in ten-thousandths and rounded to the
 * currency's decimals, and a closing month takes what the rounding leaves over. The record and the
 * lookup are passed in, so a caller reads them first.
 */
#include "ledger/assets/depreciation.h"

#include <algorithm>

#include "db/settings/accounts_lookup.h"
#include "db/settings/currency_lookup.h"
#include "db/settings/settings_lists.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/workarea.h"
#include "util/globals.h"

namespace {

using rt::Decimal;

// Keeps the decimals inside what an amount can hold; the rounding step in dep_muldiv is right for
// 0 to kDecimals.
int dep_clamp_decimals(int decimals) { return std::clamp(decimals, 0, Decimal::kDecimals); }

// a x num / den worked out exactly and rounded once, half away from zero, to `decimals`
// decimals; a is a count of ten-thousandths and so is the result.
Decimal dep_muldiv(int64_t a, __int128 num, __int128 den, int decimals)
{
    // The step is the smallest unit of the result: 100 ten-thousandths for 2 decimals. 100.00 x 1
    // / 3 gives n = 1000000 and d = 300, the division yields 3333, and times the step that is
    // 333300, or 33.33.
    __int128 step = 1;
    for (int i = decimals; i < Decimal::kDecimals; ++i) step *= 10;
    __int128 n = static_cast<__int128>(a) * num;
    __int128 d = den * step;
    // A zero divisor, as from a life of 0 years, gives a zero amount.
    if (d == 0) return Decimal();
    // The sign is taken off first because adding half the divisor rounds correctly for positive
    // numbers; putting it back makes -0.5 round to -1 as 0.5 rounds to 1.
    const bool negative = (n < 0) != (d < 0);
    if (n < 0) n = -n;
    if (d < 0) d = -d;
    __int128 q = (2 * n + d) / (2 * d) * step;
    if (negative) q = -q;
    // Tested while still in 128 bits, as the cast below would silently cut a larger number. The
    // exception is not caught in the schedule routines, so it reaches their caller.
    if (q > Decimal::kMaxUnits || q < -Decimal::kMaxUnits)
        throw rt::DecimalError("Depreciation amount beyond the range of amounts",
                               "Nilai penyusutan di luar jangkauan nilai");
    return Decimal::from_units(static_cast<int64_t>(q));
}

// "YYYYMM" written into `out` (six characters fit its own buffer: no allocation).
void dep_period(std::string& out, int year, int month)
{
    // Brings any year into 0 to 9999, a negative one too, so each character below is a digit. Year
    // 2024 and month 3 give "202403".
    year = ((year % 10000) + 10000) % 10000;
    char buf[6] = {static_cast<char>('0' + year / 1000), static_cast<char>('0' + year / 100 % 10),
                   static_cast<char>('0' + year / 10 % 10), static_cast<char>('0' + year % 10),
                   static_cast<char>('0' + month / 10), static_cast<char>('0' + month % 10)};
    out.assign(buf, 6);
}

// The end of the month before the month of `d`.
Date dep_eom_before(Date d)
{
    // From the first of the month one day back, which needs no month lengths: 15 September 2025
    // gives 31 August 2025.
    return Date::fromYmd(d.year(), d.month(), 1) - 1;
}

// Year and month of an end-of-month date as one comparable number.
int dep_ym(Date d) { return d.year() * 12 + d.month() - 1; }

// Straight takes an equal share of a fixed base each year. Declining takes the rate of the book
// value left, DecliningTwice takes 2 / life of it times the rate.
enum class DepKind { Straight, Declining, DecliningTwice };

// The frame the three routines share: years from the purchase year to the last year of
// the life, a year amount per year spread over its depreciable months with the rest of
// the rounding in the closing month.
void dep_fill(PENYUSUTANAT& s, int decimals, int Y, int M, DepKind kind, bool writeOff)
{
    // Expects the header of the schedule to be filled and the four row arrays to have the same
    // size, as PENYUSUTANHITUNG leaves them.
    decimals = dep_clamp_decimals(decimals);
    const int life = s.WUSIASUSUT;
    const Date E = s.DAKHIRSUSUTEX;
    const Date L = s.DAKHIRSUSUT;
    // A purchase in January fits whole calendar years; any other month runs into one year more.
    // Bought in April 2024 with a life of 4, the years are 2024 to 2028 with 9, 12, 12, 12 and 3
    // months, together 48.
    const int lastYear = M == 1 ? Y + life - 1 : Y + life;
    const int yearE = E.year();
    const int monthE = E.month();
    const int ymE = dep_ym(E);
    const int ymL = dep_ym(L);
    const bool endOfLife = ymE >= ymL;  // no sale or write-off cut the life short
    const Decimal value = s.FNILAIBELI.round(decimals);
    const int64_t rate = s.FNILAISUSUT.units();  // ten-thousandths of a percent

    // The straight line's amount to depreciate: value x rate / 100 in the currency's units.
    const Decimal base = kind == DepKind::Straight
        ? dep_muldiv(value.units(), rate, __int128(Decimal::kScale) * 100, decimals)
        : value;
    Decimal book = value;
    Decimal accumulated;
    size_t row = 0;
    const size_t rows = s.APERIODE.size();

    // The years run to the end of the full life, also when a sale came earlier. Rows after the
    // sale keep zero amounts and an unchanged accumulated total.
    for (int J = Y; J <= lastYear && row < rows; ++J) {
        Decimal A, m, c;
        int h = 0;
        if (J <= yearE) {
            // Months of this year that are depreciated. When purchase and end fall in the same
            // year both cuts apply: April to August is 13 - 4 = 9, less 12 - 8 = 4, which leaves
            // 5.
            int n = (J == Y && M != 1) ? 13 - M : 12;
            if (J == yearE) n -= 12 - monthE;
            // The closing month of the year, which takes the remainder c instead of the even
            // amount m.
            h = J == yearE ? monthE : 12;
            switch (kind) {
            case DepKind::Straight:
                // Each year is worked out from the base and not from what is left, so rounding
                // does not carry from year to year. 1200 over 4 years gives 225 for a first year
                // of 9 months.
                A = dep_muldiv(base.units(), n, __int128(12) * life, decimals);
                break;
            case DepKind::Declining:
            case DepKind::DecliningTwice:
                if (writeOff && J == lastYear && endOfLife) {
                    // The rest of the book value is written off in the last year of the
                    // life; a life cut short by a sale or write-off is prorated as usual.
                    A = book;
                } else if (kind == DepKind::Declining) {
                    A = dep_muldiv(book.units(), __int128(rate) * n,
                                   __int128(Decimal::kScale) * 100 * 12, decimals);
                } else {
                    // With a rate of 100 and a life of 4 a full year takes half the book value; a
                    // first year of 9 months takes 0.375 of it, so 1000 gives 375.
                    A = dep_muldiv(book.units(), __int128(rate) * 2 * n,
                                   __int128(Decimal::kScale) * 100 * 12 * life, decimals);
                }
                // At 2 / life a life of one year would take more than the asset is
                // worth; the book value never goes below zero.
                if (book.sign() >= 0 && A > book) A = book;
                break;
            }
            m = n > 0 ? dep_muldiv(A.units(), 1, n, decimals) : Decimal();
            // Example without decimals: a year amount of 250 gives m = 21 for eleven months and c
            // = 250 - 231 = 19 for the closing one, so the months add up to the year.
            c = A - Decimal::mul(m, Decimal(n > 0 ? n - 1 : 0), Decimal::kDecimals);
            book -= A;
        }
        const int firstMonth = J == Y ? M : 1;
        const int lastMonth = J == L.year() ? L.month() : 12;
        for (int mo = firstMonth; mo <= lastMonth && row < rows; ++mo) {
            Decimal d;
            const int ym = J * 12 + mo - 1;
            if (ym <= ymE) {
                d = mo == h ? c : m;
                // The last month of a full life takes whatever is still missing from the base. 100
                // over 3 years without decimals gives 33 a year; after 99 this month gets 1. A
                // life cut short does not reach this month.
                if (kind == DepKind::Straight && ym == ymL && row > 0) d = base - accumulated;
            }
            accumulated += d;
            dep_period(s.APERIODE[row], J, mo);
            s.ANILAI[row] = s.FNILAIBELI;
            s.AAKUMPENY[row] = accumulated;
            s.APENYUSUTAN[row] = d;
            ++row;
        }
    }
}

}  // namespace

Date depreciation_eom(Date d)
{
    if (d.empty()) return Date();
    return Date::fromYmd(d.year(), d.month(), Date::daysInMonth(d.year(), d.month()));
}

void PENYUSUTANHITUNGGARISLURUS(PENYUSUTANAT& schedule, int decimals, int year, int month)
{
    dep_fill(schedule, decimals, year, month, DepKind::Straight, false);
}

void PENYUSUTANHITUNGSALDOMENURUN(PENYUSUTANAT& schedule, int decimals, int year, int month,
                                  bool finalWriteOff)
{
    dep_fill(schedule, decimals, year, month, DepKind::Declining, finalWriteOff);
}

void PENYUSUTANHITUNGSALDOMENURUNBENAR(PENYUSUTANAT& schedule, int decimals, int year, int month,
                                       bool finalWriteOff)
{
    dep_fill(schedule, decimals, year, month, DepKind::DecliningTwice, finalWriteOff);
}

// Works on values alone and opens no table. The life is counted in months including the month of
// purchase; an end date that lies before a sale is left as it is.
PENYUSUTANAT PENYUSUTANHITUNG(const AKTTTPRECORD& a, const PENYUSUTANLOOKUP& lookup, Date limit)
{
    PENYUSUTANAT s;
    const int life = std::max(0, a.USIA_SUSUT);
    const int Y = a.TGL_BELI.year();
    const int M = a.TGL_BELI.month();
    const Date outDate = !a.TGL_JUAL.empty() ? a.TGL_JUAL : a.TGL_OUT;

    // End of the life: USIA_SUSUT x 12 months, the month of purchase the first.
    Date end;
    if (!a.TGL_BELI.empty()) {
        end = M == 1 ? Date::fromYmd(Y + life - 1, 12, 31)
                     : dep_eom_before(Date::fromYmd(Y + life, M, 1));
    }
    Date endEx = end;
    // The month of the sale or write-off gets no depreciation: with a sale on 15 September 2025
    // the amounts end on 31 August. DAKHIRSUSUT keeps the full life, and dep_fill compares the two
    // to see whether it was cut.
    if (!outDate.empty() && outDate <= end) endEx = dep_eom_before(outDate);

    const bool limited = !limit.empty();
    // A sale or write-off after the limit is left out of the header, as if it had not happened
    // yet. The end worked out above has already used the real date, so the amounts still stop
    // there.
    const bool saleAfter = limited && !a.TGL_JUAL.empty() && a.TGL_JUAL > limit;
    const bool outAfter = limited && !a.TGL_OUT.empty() && a.TGL_OUT > limit;

    s.DTANGGALBELI = a.TGL_BELI;
    s.DTANGGALJUAL = saleAfter ? Date() : a.TGL_JUAL;
    s.DTANGGALOUT = outAfter ? Date() : a.TGL_OUT;
    s.DWDIVISIID = a.DIVISI_ID;
    s.DWPCOCTRID = lookup.IS_PROFITCOSTCTR ? a.PCOCTR_ID : 0;
    s.DWPERKIR1 = a.PERKIR_1;
    s.DWPERKIR2 = (saleAfter || outAfter) ? 0 : a.PERKIR_2;
    s.DWPERKIR3 = saleAfter ? 0 : a.PERKIR_3;
    s.DWSUBLED3 = saleAfter ? 0 : a.SUBLED_3;
    s.WMAUANGID = saleAfter ? 0 : a.MAUANG_ID;
    s.FNILAI = saleAfter ? Decimal() : a.NILAI;
    s.FNILAI3 = saleAfter ? Decimal() : a.NILAI_3;
    s.CKODE = rt::rtrim(a.KODE);
    s.CNAMA = rt::rtrim(a.NAMA);
    s.CBELIDARI = rt::rtrim(a.BELI_DARI);
    s.CJUALKEPADA = rt::rtrim(a.JUAL_KPD);
    s.COUTKETERANGAN = rt::rtrim(a.OUT_KET);
    s.FNILAIBELI = a.NILAI_BELI;
    s.WMETODESUSUT = static_cast<uint16_t>(a.MTD_SUSUT);
    s.FNILAISUSUT = a.NIL_SUSUT;
    s.WUSIASUSUT = static_cast<uint16_t>(life);
    s.DAKHIRSUSUT = end;
    s.DAKHIRSUSUTEX = endEx;
    s.CCATATAN = rt::rtrim(a.CATATAN);
    if (a.TGL_BELI.empty()) return s;  // no purchase date: an empty schedule

    // One row for each month of the full life, 48 for 4 years, starting with zero amounts.
    // dep_fill writes into these rows and does not add any.
    const size_t rows = static_cast<size_t>(life) * 12;
    s.APERIODE.resize(rows);
    s.ANILAI.resize(rows);
    s.AAKUMPENY.resize(rows);
    s.APENYUSUTAN.resize(rows);

    // No month is depreciated: the asset left in the month of purchase or the one after. Bought on
    // 20 April and sold on 10 May, its end is 30 April. The rows get their period and value, the
    // amounts stay zero.
    if (endEx <= depreciation_eom(a.TGL_BELI)) {
        int y = Y, mo = M;
        for (size_t k = 0; k < rows; ++k) {
            dep_period(s.APERIODE[k], y, mo);
            s.ANILAI[k] = s.FNILAIBELI;
            if (++mo > 12) { mo = 1; ++y; }
        }
        return s;
    }
    // Methods 1 and 2 differ, as do 3 and 4, in whether the book value left is written off in the
    // last year. Any number outside 0 to 3 is taken as method 4.
    switch (a.MTD_SUSUT) {
    case 0: PENYUSUTANHITUNGGARISLURUS(s, lookup.WDECIMAL, Y, M); break;
    case 1: PENYUSUTANHITUNGSALDOMENURUN(s, lookup.WDECIMAL, Y, M, false); break;
    case 2: PENYUSUTANHITUNGSALDOMENURUN(s, lookup.WDECIMAL, Y, M, true); break;
    case 3: PENYUSUTANHITUNGSALDOMENURUNBENAR(s, lookup.WDECIMAL, Y, M, false); break;
    default: PENYUSUTANHITUNGSALDOMENURUNBENAR(s, lookup.WDECIMAL, Y, M, true); break;
    }
    return s;
}

// Reads the row the area stands on; going there and locking it is the caller's part. A field
// without a position gives an empty or zero value instead of an error.
AKTTTPRECORD read_aktttp_record(WorkArea& area)
{
    AKTTTPRECORD r;
    auto pos = [&](const char* name) { return area.fieldPos(name); };
    auto text = [&](const char* name) {
        const int p = pos(name);
        return p > 0 ? rt::rtrim(area.getString(p)) : std::string();
    };
    auto date = [&](const char* name) {
        const int p = pos(name);
        return p > 0 ? area.getDate(p) : Date();
    };
    auto dec = [&](const char* name) {
        const int p = pos(name);
        return p > 0 ? area.getDecimal(p) : Decimal();
    };
    // Takes the whole part and drops decimals without rounding, as the fields read through it are
    // numbers of records, methods and years.
    auto whole = [&](const char* name) {
        return static_cast<int64_t>(dec(name).units() / Decimal::kScale);
    };
    r.TGL_BELI = date("TGL_BELI");
    r.TGL_JUAL = date("TGL_JUAL");
    r.TGL_OUT = date("TGL_OUT");
    r.DIVISI_ID = static_cast<uint32_t>(whole("DIVISI_ID"));
    r.PERKIR_1 = static_cast<uint32_t>(whole("PERKIR_1"));
    r.PERKIR_2 = static_cast<uint32_t>(whole("PERKIR_2"));
    r.PERKIR_3 = static_cast<uint32_t>(whole("PERKIR_3"));
    r.SUBLED_3 = static_cast<uint32_t>(whole("SUBLED_3"));
    r.PCOCTR_ID = static_cast<uint32_t>(whole("PCOCTR_ID"));
    r.KODE = text("KODE");
    r.NAMA = text("NAMA");
    r.BELI_DARI = text("BELI_DARI");
    r.JUAL_KPD = text("JUAL_KPD");
    r.OUT_KET = text("OUT_KET");
    r.NILAI_BELI = dec("NILAI_BELI");
    r.MTD_SUSUT = static_cast<int>(whole("MTD_SUSUT"));
    r.NIL_SUSUT = dec("NIL_SUSUT");
    r.USIA_SUSUT = static_cast<int>(whole("USIA_SUSUT"));
    r.CATATAN = text("CATATAN");
    r.MAUANG_ID = static_cast<uint16_t>(whole("MAUANG_ID"));
    r.NILAI = dec("NILAI");
    r.NILAI_3 = dec("NILAI_3");
    return r;
}

int depreciation_decimals(const AKTTTPRECORD& asset)
{
    const DBPERKIR account = RETURN_PERKIR(asset.PERKIR_1);
    // A missing account counts as a currency without decimals, so whole amounts alone pass the
    // value check.
    return account.DWID != 0 ? RETURN_DBMAUANG(account.WMU).WDECIMAL : 0;
}

PENYUSUTANLOOKUP depreciation_lookup(const AKTTTPRECORD& asset)
{
    PENYUSUTANLOOKUP lk;
    lk.WDECIMAL = depreciation_decimals(asset);
    lk.IS_PROFITCOSTCTR = IS_PROFITCOSTCTR();
    return lk;
}

std::string depreciation_value_problem(rt::Decimal value, int decimals)
{
    decimals = dep_clamp_decimals(decimals);
    // A value fits when rounding leaves it unchanged: 1500.50 passes with 2 decimals and fails
    // with 0. Trailing zeros do no harm, as the amounts are compared and not their texts.
    if (value.round(decimals) == value) return {};
    const std::string n = std::to_string(decimals);
    return kv::english()
        ? "The purchase value has more decimals than its currency's " + n + " !"
        : "Nilai beli memiliki desimal lebih dari " + n + " desimal mata uangnya !";
}

TAXLAWCLASS depreciation_tax_class(int method, rt::Decimal rate, int life)
{
    TAXLAWCLASS c;
    // Folds unknown methods into 4, matching the default branch of PENYUSUTANHITUNG, so an asset
    // is classed by the method it is really depreciated with.
    if (method < 0 || method > 3) method = 4;
    int group = 0;
    switch (life) {
    case 4: group = 1; break;
    case 8: group = 2; break;
    case 16: group = 3; break;
    case 20: group = 4; break;
    default: break;
    }
    const bool full = rate == Decimal(100);
    // The straight line has to cover the full value. A life of 20 years sets both group 4 and the
    // permanent building, while 10 years sets the other building class and no group.
    if (method == 0 && full) {
        c.method = TaxLawMethod::StraightLine;
        c.group = group;
        c.permanentBuilding = life == 20;
        // The double rate can be entered in two ways. Method 4 at 100 has 2 / life built in;
        // method 2 needs a rate that gives the same, so rate x life must be exactly 200: 50 for 4
        // years, 25 for 8, 12.5 for 16.
        c.nonPermanentBuilding = life == 10;
    } else if ((method == 4 && full) ||
               (method == 2 && life > 0 && Decimal::mul(rate, Decimal(life), 4) == Decimal(200))) {
        c.method = TaxLawMethod::DecliningBalance;
        c.group = group;
    }
    return c;
}

// An empty text means the asset fits a class. The result is just a text; nothing here refuses the
// asset or changes it.
std::string depreciation_tax_notice(const TAXLAWCLASS& c)
{
    if (c.matches()) return {};
    return kv::english()
        ? "The depreciation method, rate and life match no asset group or building class "
          "of the income-tax law."
        : "Metode, tarif dan umur penyusutan tidak sesuai dengan kelompok harta atau golongan "
          "bangunan menurut undang-undang pajak penghasilan.";
}
