#pragma once

// The payroll arithmetic: social-security contributions, occupational cost, PTKP,
// months of service, the income-tax brackets, the effective monthly rates (TER), the
// taxable-income rounding, and the computation of one pay row with its year-to-date
// figures (the monthly tax before December, the settlement of the year in December
// and in the month an employee leaves) and of the tax on a holiday allowance.
//
// Everything here is exact integer arithmetic: amounts are whole rupiah in 64 bits,
// rates are hundredths of a percent (0.24 % is 24, as the N 6.2 rate fields hold
// them), and every product or quotient is formed in 128 bits and cut to whole rupiah
// (towards zero) only where the rule cuts. No binary floating point takes part.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/date.h"

class DBKONTRO;

namespace payroll {

using Money = int64_t;  // whole rupiah

// One bracket of an effective-rate table: the upper bound (0: open) and the rate in
// hundredths of a percent. A table's brackets follow one another from 0.
struct TerBracket {
    Money upper = 0;
    int64_t rate = 0;
};

// The settings the payroll reads, converted once from the settings object.
struct PayrollSettings {
    // Contribution rates and their discounts, hundredths of a percent.
    int64_t jkk = 0, jkm = 0, jpk1 = 0, jpk2 = 0, jht1 = 0, jht2 = 0, jp1 = 0, jp2 = 0, bpjs1 = 0, bpjs2 = 0;
    int64_t jkkDisc = 0, jkmDisc = 0, jpk1Disc = 0, jpk2Disc = 0, jht1Disc = 0, jht2Disc = 0, jp1Disc = 0,
            jp2Disc = 0, bpjs1Disc = 0, bpjs2Disc = 0;
    // Monthly PTKP per status: TK/0..TK/3, K/0..K/3.
    Money ptkpTk0 = 0, ptkpTk1 = 0, ptkpTk2 = 0, ptkpTk3 = 0, ptkpK0 = 0, ptkpK1 = 0, ptkpK2 = 0, ptkpK3 = 0;
    int64_t bJabRate = 0;  // occupational cost, hundredths of a percent
    Money bJabMax = 0;     // its ceiling per month
    std::array<int64_t, 5> bracketRate{};  // hundredths of a percent
    std::array<Money, 4> bracketBound{};   // 0 leaves that bracket open
    int64_t nonNpwp = 0;                   // surcharge, hundredths of a percent
    bool roundPkp = false, thrLeavesOutOvertime = false, editDecember = false, ter = false;
    bool anyAllowanceCaption = false, anyDeductionCaption = false;
    std::array<bool, 5> inKind{};         // allowance paid in kind
    std::array<bool, 3> nonTaxDeduction{};  // deduction does not lower the gross
    int month = 1, year = 2000;           // the active period
    // Wage caps (0: none): the pension cap before the yearly change, the new one and
    // the month (YYYYMM) it starts; the BPJS Kesehatan cap.
    Money jpCapOld = 0, jpCapNew = 0;
    int jpCapFrom = 0;
    Money bpjsCap = 0;
    // Effective-rate brackets per status code (index 1..8; 0 unused).
    std::array<std::vector<TerBracket>, 9> terTables;

    int yyyymm() const { return year * 100 + month; }
};

// The settings of the settings object: rates and amounts as their fields store them
// (two decimals, whole rupiah), the effective-rate tables loaded for the active month.
PayrollSettings payroll_settings_from(const DBKONTRO& k);

// A message for the user in both languages.
struct PayIssue {
    bool error = false;  // the row's tax cannot be computed (it must not be stored)
    bool allowance = false;  // it concerns the month's holiday allowance
    std::string english;
    std::string indonesian;
    PayIssue() = default;
    PayIssue(bool error_, std::string english_, std::string indonesian_)
        : error(error_), english(std::move(english_)), indonesian(std::move(indonesian_)) {}
    std::string text(bool english) const { return english ? this->english : indonesian; }
};

// Warnings about the settings themselves: PKP rounding off, TER off from 2024 on, a
// wage cap of 0.
std::vector<PayIssue> settings_warnings(const PayrollSettings& s);

// ---- single rules

// base x rate / 100, with (100 - discount) / 100 when the discount applies, cut once
// to whole rupiah.
Money contribution(Money base, int64_t rate, int64_t discount, bool discounted);
// The pension cap in force in the active month (0: none).
Money jp_cap_now(const PayrollSettings& s);
// min(base, cap) for a cap above 0.
Money capped(Money base, Money cap);
// Occupational cost of a gross over a number of months: the rate's share, at most the
// ceiling per month times the months.
Money occupational_cost(const PayrollSettings& s, Money gross, int months);
// PTKP of a status code, monthly or for the year; `known` tells whether the code is one
// of the eight (any other code takes TK/0's amount).
Money ptkp_of(const PayrollSettings& s, int status, bool year, bool* known = nullptr);
bool status_known(int status);
// Months of service in the active year (1..12): a leaving date counts when it is on or
// before the last day of the active month.
int months_of_service(const PayrollSettings& s, const Date& joined, const Date& left);
// The employee left by the end of the active month.
bool has_left(const PayrollSettings& s, const Date& left);
// The year's tax on a taxable income by the five brackets, raised by the surcharge for
// a payee without a tax number; 0 for an income of 0 or less.
Money bracket_tax(const PayrollSettings& s, Money income, bool hasNpwp);
// Raises a tax by the no-tax-number surcharge ((100 + surcharge) / 100, cut).
Money with_surcharge(const PayrollSettings& s, Money tax, bool hasNpwp);
// The effective-rate tax: the bracket of `comparison` in the status's table gives the
// rate for `base`; false when no bracket holds it (unknown status, no rows, an amount
// beyond the last bounded bracket or below 0).
bool ter_tax(const PayrollSettings& s, Money comparison, Money base, int status, Money& tax);
// A taxable income rounded down to whole thousands (the last three digits of its text
// taken off, so a small negative amount becomes 0).
Money round_pkp(Money p);
// Months of service as the active month counts them: month - (12 - months).
int months_so_far(const PayrollSettings& s, int monthsOfService);

// ---- one pay row

// What the computation reads and writes of a pay row.
struct PayFigures {
    // read
    int masaKerja = 0;
    int stsJpk = 0;
    int taxStatus = 0;  // the status the year is taxed under
    bool tanpaPph = false;
    bool hasNpwp = false;
    bool resigned = false;
    Money basicAst = 0, basicJpk = 0, basicBpj = 0, basicJp = 0;
    bool discBpjs = false;
    Money astekJpk = 0, gajiPokok = 0, lembur = 0, totalTunj = 0, bonus = 0;
    std::array<Money, 3> pot{};
    Money totalPot = 0, thrNow = 0, pph21Thr = 0;
    // written
    Money jkk = 0, jkm = 0, jpk = 0, jht1 = 0, jht2 = 0, jp1 = 0, jp2 = 0, bpjs1 = 0, bpjs2 = 0;
    Money gross = 0, bJabatan = 0, ptkp = 0, pkpTahun = 0, pkp = 0, pph21 = 0;
};

// What it reads and writes of the row's year-to-date row.
struct YearFigures {
    // read: sums of the earlier months and the year's holiday allowances
    Money gross = 0, jht2 = 0, jp2 = 0, thr = 0, pph21Set = 0;
    // written
    Money bJabatan = 0, ptkp = 0, pkp = 0, pph21Hit = 0, pph21 = 0;
};

// The outcome of one computation.
struct PayOutcome {
    bool unknownStatus = false;  // the status code is none of the eight
    bool terMissing = false;     // no effective-rate bracket holds the month's gross
    Money terAmount = 0;         // the amount that found no bracket
};

// Computes the contributions, gross, occupational cost, PTKP, taxable incomes and
// PPh 21 of the row and its year row. `fullYear` keeps the year row's figures on the
// full-year basis (the holiday-allowance tax needs them).
PayOutcome compute_pay(const PayrollSettings& s, PayFigures& r, YearFigures& y, bool fullYear);

// The row's problems in words, naming the employee.
std::vector<PayIssue> describe_outcome(const PayOutcome& o, const std::string& nik, const std::string& name,
                                       int status);

// ---- the holiday allowance

struct ThrTax {
    Money bJabatan = 0;
    Money pkp = 0;
    Money pph21 = 0;
    PayOutcome outcome;
};
// The tax on an allowance `thr` paid in the active month: the difference of two
// full-year computations of the pay row (built without the month's allowance), or
// under TER the allowance at the rate of the month's gross plus the allowance.
ThrTax thr_tax(const PayrollSettings& s, PayFigures r, YearFigures y, Money thr);

}  // namespace payroll
