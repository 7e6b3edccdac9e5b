/*
 * Computes an employee's contributions, gross pay and income tax, and the tax on a holiday
 * allowance, in whole rupiah with integer arithmetic. payroll_settings_from first turns the stored
 * settings into integers, with rates as hundredths of a percent. compute_pay then works in a fixed
 * order from contributions to gross to taxable income to tax, changing the month's and the year's
 * figures in place. Its tax comes from the yearly brackets or from the TER tables, and December or
 * a leaving month settles the year. thr_tax runs compute_pay on copies, with and without the
 * allowance, and describe_outcome turns the problems found into messages.
 */
#include "payroll/pph21_rules.h"

#include <algorithm>
#include <cmath>

#include "db/settings/dbkontro.h"

namespace payroll {

namespace {

using Wide = __int128;

constexpr int64_t kPercentScale = 10000;  // rate hundredths x 100 %

// A rate or percentage field (two decimals) as hundredths.
int64_t pr_hundredths(double v) { return static_cast<int64_t>(std::llround(v * 100.0)); }
// A whole-rupiah field.
Money pr_rupiah(double v) { return static_cast<Money>(std::llround(v)); }

// a * b / c cut towards zero; 0 for a divisor of 0.
Money pr_muldiv(Wide a, Wide b, Wide c) {
    if (c == 0) return 0;
    return static_cast<Money>(a * b / c);
}

// The table field's text of a status code, for messages.
std::string pr_status_text(int status) {
    // The codes do not run in the order of the texts: 1 is TK/0, 2 to 5 are the K statuses, and 6
    // to 8 go on with TK/1 to TK/3. ptkp_of follows the same mapping.
    switch (status) {
    case 1: return "TK/0";
    case 6: return "TK/1";
    case 7: return "TK/2";
    case 8: return "TK/3";
    case 2: return "K/0";
    case 3: return "K/1";
    case 4: return "K/2";
    case 5: return "K/3";
    default: return std::to_string(status);
    }
}

// Thousands separated by dots, as amounts are written in Indonesia.
std::string pr_amount_text(Money v) {
    // Widened before the sign is turned, because the lowest 64-bit value has no positive
    // counterpart in 64 bits.
    const Wide a = v < 0 ? -static_cast<Wide>(v) : static_cast<Wide>(v);
    const std::string digits = std::to_string(static_cast<unsigned long long>(a));
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A dot goes where the digits left are a multiple of three: 1234567 gets one with 6 left
        // and one with 3 left, giving 1.234.567. The test of i keeps a dot from leading 123.
        if (i && (digits.size() - i) % 3 == 0) out += '.';
        out += digits[i];
    }
    return (v < 0 ? "-" : "") + out;
}

}  // namespace

// Takes a snapshot: later changes of the stored settings do not reach the result, and from here on
// no calculation uses floating point.
PayrollSettings payroll_settings_from(const DBKONTRO& k) {
    PayrollSettings s;
    s.jkk = pr_hundredths(k.FJKK);
    s.jkm = pr_hundredths(k.FJKM);
    s.jpk1 = pr_hundredths(k.FJPK1);
    s.jpk2 = pr_hundredths(k.FJPK2);
    s.jht1 = pr_hundredths(k.FJHT1);
    s.jht2 = pr_hundredths(k.FJHT2);
    s.jp1 = pr_hundredths(k.FJP1);
    s.jp2 = pr_hundredths(k.FJP2);
    s.bpjs1 = pr_hundredths(k.FBPJS1);
    s.bpjs2 = pr_hundredths(k.FBPJS2);
    s.jkkDisc = pr_hundredths(k.FJKKDISC);
    s.jkmDisc = pr_hundredths(k.FJKMDISC);
    s.jpk1Disc = pr_hundredths(k.FJPK1DISC);
    s.jpk2Disc = pr_hundredths(k.FJPK2DISC);
    s.jht1Disc = pr_hundredths(k.FJHT1DISC);
    s.jht2Disc = pr_hundredths(k.FJHT2DISC);
    s.jp1Disc = pr_hundredths(k.FJP1DISC);
    s.jp2Disc = pr_hundredths(k.FJP2DISC);
    s.bpjs1Disc = pr_hundredths(k.FBPJS1DISC);
    s.bpjs2Disc = pr_hundredths(k.FBPJS2DISC);
    s.ptkpTk0 = pr_rupiah(k.FPTKPTK);
    s.ptkpTk1 = pr_rupiah(k.FPTKPTK1);
    s.ptkpTk2 = pr_rupiah(k.FPTKPTK2);
    s.ptkpTk3 = pr_rupiah(k.FPTKPTK3);
    s.ptkpK0 = pr_rupiah(k.FPTKPK0);
    s.ptkpK1 = pr_rupiah(k.FPTKPK1);
    s.ptkpK2 = pr_rupiah(k.FPTKPK2);
    s.ptkpK3 = pr_rupiah(k.FPTKPK3);
    s.bJabRate = pr_hundredths(k.FBJABATAN);
    s.bJabMax = pr_rupiah(k.FMAXBJABATAN);
    s.bracketRate = {pr_hundredths(k.FPPH211), pr_hundredths(k.FPPH212), pr_hundredths(k.FPPH213),
                     pr_hundredths(k.FPPH214), pr_hundredths(k.FPPH215)};
    s.bracketBound = {pr_rupiah(k.FMAXPPH211), pr_rupiah(k.FMAXPPH212), pr_rupiah(k.FMAXPPH213),
                      pr_rupiah(k.FMAXPPH214)};
    s.nonNpwp = pr_hundredths(k.FPPH21NONNPWP);
    s.roundPkp = k.LROUNDPKP3;
    s.thrLeavesOutOvertime = k.LHITUNGPPHTHR2;
    s.editDecember = k.LEDITPPH21DES;
    s.ter = k.LPPHTER;
    s.anyAllowanceCaption = !(k.CTUNJ01.empty() && k.CTUNJ02.empty() && k.CTUNJ03.empty() && k.CTUNJ04.empty() &&
                              k.CTUNJ05.empty());
    s.anyDeductionCaption = !(k.CPOT01.empty() && k.CPOT02.empty() && k.CPOT03.empty());
    s.inKind = {k.LTUNJ01NATURA, k.LTUNJ02NATURA, k.LTUNJ03NATURA, k.LTUNJ04NATURA, k.LTUNJ05NATURA};
    s.nonTaxDeduction = {k.LPOT01NONPJK, k.LPOT02NONPJK, k.LPOT03NONPJK};
    s.month = k.WAKTIFBULAN;
    s.year = k.WAKTIFTAHUN;
    s.jpCapOld = pr_rupiah(k.FJPCAP1);
    s.jpCapNew = pr_rupiah(k.FJPCAP2);
    s.jpCapFrom = static_cast<int>(std::llround(k.FJPCAPBLN));
    s.bpjsCap = pr_rupiah(k.FBPJSCAP);
    // The tables are indexed by status code. A status without a list keeps an empty table, for
    // which ter_tax finds no bracket. The order of the list is kept, and ter_tax relies on it
    // rising.
    for (int status = 1; status <= 8; ++status) {
        const std::vector<TARIFTER>* list = k.TARIFTERFOR(static_cast<uint16_t>(status));
        if (!list) continue;
        for (const TARIFTER& b : *list)
            s.terTables[static_cast<size_t>(status)].push_back({pr_rupiah(b.FBATAS2), pr_hundredths(b.FTARIF)});
    }
    return s;
}

// These warnings do not stop or change a calculation; each condition mirrors how the functions
// below read the setting.
std::vector<PayIssue> settings_warnings(const PayrollSettings& s) {
    std::vector<PayIssue> out;
    if (!s.roundPkp)
        out.push_back({false,
                       "Rounding of the taxable income (PKP) is off: the income-tax law requires it to be rounded "
                       "down to whole thousands.",
                       "Pembulatan PKP tidak aktif: undang-undang PPh mewajibkan PKP dibulatkan ke bawah ke ribuan "
                       "penuh."});
    if (!s.ter && s.year >= 2024)
        out.push_back({false,
                       "PPh 21 by the effective average rates (TER) is off, but from 2024 the monthly withholding "
                       "uses them.",
                       "PPh 21 dengan tarif efektif rata-rata (TER) tidak aktif, padahal sejak 2024 pemotongan "
                       "bulanan memakainya."});
    // Tests the cap in force for the active month, so a 0 in the other cap gives no warning.
    if (jp_cap_now(s) == 0)
        out.push_back({false, "The JP wage cap is 0: the pension contribution is taken on the whole wage.",
                       "Batas upah JP 0: iuran pensiun dihitung dari seluruh upah."});
    if (s.bpjsCap == 0)
        out.push_back({false, "The BPJS Kesehatan wage cap is 0: the health premium is taken on the whole wage.",
                       "Batas upah BPJS Kesehatan 0: iuran kesehatan dihitung dari seluruh upah."});
    return out;
}

// A discount is taken off the contribution, not the wage, and the result is cut once. With base
// 10,000,000, rate 370 and discount 5000 it is 10,000,000 * 370 * 5000 / 100,000,000 = 185,000,
// half of the undiscounted 370,000.
Money contribution(Money base, int64_t rate, int64_t discount, bool discounted) {
    if (!discounted) return pr_muldiv(base, rate, kPercentScale);
    return pr_muldiv(static_cast<Wide>(base) * rate, kPercentScale - discount,
                     static_cast<Wide>(kPercentScale) * kPercentScale);
}

// With jpCapFrom 202403, February 2024 uses the old cap and March 2024 the new one; with 0 the old
// cap always applies.
Money jp_cap_now(const PayrollSettings& s) {
    return (s.jpCapFrom > 0 && s.yyyymm() >= s.jpCapFrom) ? s.jpCapNew : s.jpCapOld;
}

// A cap of 0 means no cap, not a base of 0.
Money capped(Money base, Money cap) { return cap > 0 ? std::min(base, cap) : base; }

// The ceiling grows with the months. A gross of 120,000,000 at rate 500 costs 6,000,000, but with
// bJabMax 500,000 and 10 months the ceiling of 5,000,000 applies.
Money occupational_cost(const PayrollSettings& s, Money gross, int months) {
    const Money cost = pr_muldiv(gross, s.bJabRate, kPercentScale);
    const Wide ceiling = static_cast<Wide>(s.bJabMax) * months;
    return cost > ceiling ? static_cast<Money>(ceiling) : cost;
}

bool status_known(int status) { return status >= 1 && status <= 8; }

// The settings hold monthly amounts, so 4,500,000 becomes 54,000,000 for the year, whatever the
// months of service. An unknown status gets the TK/0 amount and is reported through `known`, which
// may be null.
Money ptkp_of(const PayrollSettings& s, int status, bool year, bool* known) {
    Money m = s.ptkpTk0;
    switch (status) {
    case 2: m = s.ptkpK0; break;
    case 3: m = s.ptkpK1; break;
    case 4: m = s.ptkpK2; break;
    case 5: m = s.ptkpK3; break;
    case 6: m = s.ptkpTk1; break;
    case 7: m = s.ptkpTk2; break;
    case 8: m = s.ptkpTk3; break;
    default: break;
    }
    if (known) *known = status_known(status);
    return year ? m * 12 : m;
}

int months_of_service(const PayrollSettings& s, const Date& joined, const Date& left) {
    // A leaving date later than the active month does not count yet, so the employee is reckoned
    // as staying to the year's end.
    const bool leftCounts = !left.empty() && (left.year() * 100 + left.month()) <= s.yyyymm();
    int months;
    if (joined.year() < s.year)
        months = leftCounts ? left.month() : 12;
    else
        months = leftCounts ? left.month() - joined.month() + 1 : 13 - joined.month();
    // A leaving date before the joining date cannot be saved; count no months for it.
    return std::clamp(months, 0, 12);
}

// The month of leaving itself already counts as left; months_of_service uses the same comparison.
bool has_left(const PayrollSettings& s, const Date& left) {
    return !left.empty() && left.year() * 100 + left.month() <= s.yyyymm();
}

// Each slice of the income is taxed at its own rate. With bounds of 60 and 250 million and rates
// 500 and 1500, an income of 100 million pays 3 million on the first 60 and 6 million on the other
// 40, together 9 million.
Money bracket_tax(const PayrollSettings& s, Money income, bool hasNpwp) {
    if (income <= 0) return 0;
    const auto& b = s.bracketBound;
    const auto& r = s.bracketRate;
    // The shares are summed exactly (in rupiah x hundredths of a percent) and cut once.
    Wide sum = 0;
    Money lower = 0;
    bool done = false;
    for (size_t i = 0; i < 4 && !done; ++i) {
        // An income equal to the bound stays in that bracket. A bound of 0 has no upper end, so
        // the rest is taxed at its rate. The bounds must rise, or a slice would turn negative.
        if (b[i] > 0 && income > b[i]) {
            sum += static_cast<Wide>(b[i] - lower) * r[i];
            lower = b[i];
        } else {
            sum += static_cast<Wide>(income - lower) * r[i];
            done = true;
        }
    }
    // Reached with `done` false only when the income lies above all four bounds; the fifth rate
    // takes the rest.
    if (!done) sum += static_cast<Wide>(income - lower) * r[4];
    return with_surcharge(s, static_cast<Money>(sum / kPercentScale), hasNpwp);
}

// At nonNpwp 2000, a tax of 1,000,000 becomes 1,200,000 for an employee without the number.
Money with_surcharge(const PayrollSettings& s, Money tax, bool hasNpwp) {
    if (hasNpwp || s.nonNpwp <= 0) return tax;
    return tax + pr_muldiv(tax, s.nonNpwp, kPercentScale);
}

// `comparison` selects the bracket and `base` is what gets taxed; thr_tax passes different amounts
// for the two. The rate applies to the whole base, not slice by slice: with uppers 5,400,000 and
// 5,650,000, the second at rate 25, an amount of 5,500,000 pays 13,750. On failure `tax` is left
// at 0.
bool ter_tax(const PayrollSettings& s, Money comparison, Money base, int status, Money& tax) {
    tax = 0;
    if (!status_known(status)) return false;
    const auto& table = s.terTables[static_cast<size_t>(status)];
    Money previousUpper = 0;
    bool first = true;
    for (const TerBracket& b : table) {
        // The first bracket includes 0; later ones start just above the upper bound before them,
        // so an amount on a bound belongs to the lower bracket and no amount fits two.
        const bool aboveLower = first ? comparison >= 0 : comparison > previousUpper;
        const bool belowUpper = b.upper == 0 || comparison <= b.upper;
        if (aboveLower && belowUpper) {
            tax = pr_muldiv(base, b.rate, kPercentScale);
            return true;
        }
        // An upper of 0 is the open top bracket, so entries after it are not looked at.
        if (b.upper == 0) break;
        previousUpper = std::max(previousUpper, b.upper);
        first = false;
    }
    return false;
}

// 1,234,567 becomes 1,234,000. A negative amount moves away from zero, -1,234 to -1,234 - 234 =
// -1,468, and so stays below the "greater than 0" tests in compute_pay.
Money round_pkp(Money p) {
    // w - v, v the number the last three characters of w's text write.
    if (p >= 0) return p - p % 1000;
    if (p > -100) return 0;  // "-99" .. "-1": the sign is among the three characters
    const Money v = (-p) % 1000;
    return p - v;
}

// For an employee who stays: in June, 12 months of service give 6, and 10 months (joined in March)
// give 6 - 2 = 4. The result is 0 or less before the joining month, so callers have to allow for
// that.
int months_so_far(const PayrollSettings& s, int monthsOfService) { return s.month - (12 - monthsOfService); }

// Overwrites the results in `r` and `y`, so a caller who needs the old figures must pass copies.
// `y` must not yet contain this month, whose amounts are added to it below.
PayOutcome compute_pay(const PayrollSettings& s, PayFigures& r, YearFigures& y, bool fullYear) {
    PayOutcome out;
    const bool december = s.month == 12;
    // Contributions. The pension and health premiums are taken on the wage up to their caps.
    const Money jpBase = capped(r.basicJp, jp_cap_now(s));
    const Money bpjsBase = capped(r.basicBpj, s.bpjsCap);
    const bool d = r.discBpjs;
    r.jkk = contribution(r.basicAst, s.jkk, s.jkkDisc, d);
    r.jkm = contribution(r.basicAst, s.jkm, s.jkmDisc, d);
    // JPK status 2 takes the second pair of rate and discount, and any other value the first.
    r.jpk = r.stsJpk == 2 ? contribution(r.basicJpk, s.jpk2, s.jpk2Disc, d)
                          : contribution(r.basicJpk, s.jpk1, s.jpk1Disc, d);
    r.jht1 = contribution(r.basicAst, s.jht1, s.jht1Disc, d);
    r.jht2 = contribution(r.basicAst, s.jht2, s.jht2Disc, d);
    r.jp1 = contribution(jpBase, s.jp1, s.jp1Disc, d);
    r.jp2 = contribution(jpBase, s.jp2, s.jp2Disc, d);
    r.bpjs1 = contribution(bpjsBase, s.bpjs1, s.bpjs1Disc, d);
    r.bpjs2 = contribution(bpjsBase, s.bpjs2, s.bpjs2Disc, d);
    // Added to a value assigned just above, so a repeated call does not pile it up.
    r.jpk += r.astekJpk;

    // Non-taxable deductions are added back after totalPot is taken off: with totalPot 300 and 100
    // of it flagged, the gross falls by 200.
    Money nonTax = 0;
    for (size_t i = 0; i < 3; ++i)
        if (s.nonTaxDeduction[i]) nonTax += r.pot[i];
    r.gross = r.gajiPokok + r.lembur + r.totalTunj + r.bonus - r.totalPot + nonTax + r.jkk + r.jkm + r.jpk + r.bpjs1;

    // Without income tax the figures are zeroed, but the closing lines still run: in December or
    // for a leaver the month's tax becomes minus pph21Set.
    if (r.tanpaPph) {
        r.bJabatan = r.ptkp = r.pkpTahun = r.pkp = r.pph21 = 0;
        y.bJabatan = y.ptkp = y.pkp = y.pph21Hit = 0;
    } else {
        bool known = true;
        const int mk = r.masaKerja;
        const int n = months_so_far(s, mk);
        Money netYear = y.gross + r.gross - y.jht2 - r.jht2 - y.jp2 - r.jp2;
        Money grossYear = y.gross + r.gross;
        if (!december && !r.resigned) {
            // Annualised over the months of service; the year's holiday allowances once.
            auto annualise = [&](Money v) { return (n > 0 ? pr_muldiv(v - y.thr, mk, n) : 0) + y.thr; };
            netYear = annualise(netYear);
            grossYear = annualise(grossYear);
        }
        y.bJabatan = occupational_cost(s, grossYear, mk);
        y.ptkp = ptkp_of(s, r.taxStatus, true, &known);
        out.unknownStatus = !known;
        if (december) {
            r.bJabatan = y.bJabatan;
            r.ptkp = y.ptkp;
        } else {
            r.bJabatan = occupational_cost(s, r.gross, 1);
            r.ptkp = ptkp_of(s, r.taxStatus, false);
        }
        Money p = netYear - y.bJabatan - y.ptkp;
        if (s.roundPkp) p = round_pkp(p);
        r.pkpTahun = p;
        if (p > 0) {
            const Money t = bracket_tax(s, p, r.hasNpwp);
            // These cases keep the tax of the whole year. Otherwise the year's figures hold the
            // share earned so far: with n 3 of mk 12, a tax of 1,200,000 counts as 300,000.
            if (december || r.resigned || fullYear) {
                y.pkp = p;
                y.pph21Hit = t;
            } else {
                y.pkp = pr_muldiv(p, n, mk);
                y.pph21Hit = pr_muldiv(t, n, mk);
            }
        } else {
            y.pkp = y.pph21Hit = 0;
        }
        if (december) {
            r.pkp = y.pkp;
        } else {
            // Projects this month alone over the months of service. A gross of 10,000,000 less
            // 500,000, 200,000 and 100,000 leaves 9,200,000; times 12 that is 110,400,000, and a
            // monthly PTKP of 4,500,000 leaves 56,400,000.
            Money m = static_cast<Money>((static_cast<Wide>(r.gross) - r.bJabatan - r.jht2 - r.jp2) * mk -
                                         static_cast<Wide>(r.ptkp) * 12);
            if (s.roundPkp) m = round_pkp(m);
            // A leaver keeps the figure from the actual year computed above, since this projection
            // does not describe a year that has ended.
            if (!r.resigned) r.pkpTahun = m;
            Money terTax = 0;
            // Leavers are left out because their tax is replaced by the year's settlement at the
            // end; December never enters this branch.
            if (s.ter && !r.resigned) {
                // The month's gross with the allowance paid in it selects the rate; the
                // allowance's own tax has been withheld with it.
                const Money amount = r.gross + r.thrNow;
                Money t = 0;
                if (ter_tax(s, amount, amount, r.taxStatus, t)) {
                    terTax = with_surcharge(s, t, r.hasNpwp) - r.pph21Thr;
                } else {
                    out.terMissing = true;
                    out.terAmount = amount;
                }
            }
            if (m > 0) {
                r.pkp = pr_muldiv(m, 1, mk);
                // The TER tax does not depend on `m`, so it is used in both branches; the bracket
                // tax is that of the projected year divided by the months of service.
                r.pph21 = s.ter ? terTax : pr_muldiv(bracket_tax(s, m, r.hasNpwp), 1, mk);
            } else {
                r.pkp = 0;
                r.pph21 = s.ter ? terTax : 0;
            }
        }
    }
    // What the year's tax comes to beyond pph21Set. December and the leaving month take this
    // difference as their tax, and it is negative when more was set than is due.
    y.pph21 = y.pph21Hit - y.pph21Set;
    if (december || r.resigned) r.pph21 = y.pph21;
    return out;
}

// Both messages can appear together, because ter_tax also refuses an unknown status. The fallback
// to TK/0 is marked false, the tax that could not be computed true.
std::vector<PayIssue> describe_outcome(const PayOutcome& o, const std::string& nik, const std::string& name,
                                       int status) {
    std::vector<PayIssue> out;
    const std::string who = nik + " " + name;
    if (o.unknownStatus)
        out.push_back({false,
                       "Employee " + who + ": tax status code " + std::to_string(status) +
                           " is none of the eight statuses; the PTKP of TK/0 was used.",
                       "Karyawan " + who + ": kode status pajak " + std::to_string(status) +
                           " bukan salah satu dari delapan status; PTKP TK/0 yang dipakai."});
    if (o.terMissing)
        out.push_back({true,
                       "Employee " + who + " (status " + pr_status_text(status) +
                           "): no TER bracket holds the gross of Rp " + pr_amount_text(o.terAmount) +
                           "; the PPh 21 cannot be computed.",
                       "Karyawan " + who + " (status " + pr_status_text(status) +
                           "): tidak ada lapisan TER untuk bruto Rp " + pr_amount_text(o.terAmount) +
                           "; PPh 21 tidak dapat dihitung."});
    return out;
}

// The figures come in by value and are copied again for each run, so the caller's rows stay as
// they were.
ThrTax thr_tax(const PayrollSettings& s, PayFigures r, YearFigures y, Money thr) {
    ThrTax out;
    if (r.tanpaPph) return out;
    PayFigures before = r;
    YearFigures yBefore = y;
    // fullYear keeps the tax of the whole year in both runs, so their difference is the full tax
    // of the allowance and not a share of it.
    const PayOutcome o = compute_pay(s, before, yBefore, true);
    // Just the status is taken over; whether a TER bracket is missing is decided below, on the
    // allowance's own amount.
    out.outcome.unknownStatus = o.unknownStatus;
    PayFigures after = r;
    YearFigures yAfter = y;
    // Raising both fields keeps the allowance out of the part that is annualised, so it counts
    // once.
    yAfter.thr += thr;
    yAfter.gross += thr;
    compute_pay(s, after, yAfter, true);
    // When the cost has already reached its ceiling the difference is 0, and the whole allowance
    // is taxable.
    out.bJabatan = yAfter.bJabatan - yBefore.bJabatan;
    out.pkp = thr - out.bJabatan;
    if (s.ter) {
        Money t = 0;
        // Month and allowance together choose the rate, but only the allowance is taxed here: 10
        // million of each takes the rate for 20 million on 10 million. before.gross is filled by
        // the first compute_pay run.
        const Money amount = thr + before.gross;
        if (ter_tax(s, amount, thr, r.taxStatus, t)) {
            out.pph21 = with_surcharge(s, t, r.hasNpwp);
        } else {
            out.outcome.terMissing = true;
            out.outcome.terAmount = amount;
        }
    } else {
        const Money taxBefore = yBefore.pph21, taxAfter = yAfter.pph21;
        // Only tax above zero counts: from 5,000 to 8,000 the allowance bears 3,000, from -200 to
        // 300 it bears 300 and not 500, and with nothing due afterwards it bears 0.
        out.pph21 = taxAfter <= 0 ? 0 : (taxBefore <= 0 ? taxAfter : taxAfter - taxBefore);
    }
    return out;
}

}  // namespace payroll
