#pragma once

// The payroll report data sets, written from the pay servers and the stored months:
//  - GLGAJIAN (tag KARYAW_ID): one row per employee and month of the active year up to
//    the active month, the earlier months from G_GAJIAN, the active month from the pay
//    server, with the gross and net pay and the net pay in words;
//  - GLGAJTHN (tag KARYAW_ID): one row per employee of the pay server with the
//    year-to-date sums up to the active month and the year's tax figures; its sums are
//    at least 14 digits wide, so a high salary's year never overflows them; behind
//    them the items of the annual withholding proof (form 1721-A1): the first and last
//    month of the period (BLN_AWAL, BLN_AKHIR), the period's gross (BRUTO), occupational
//    cost (BJAB_MASA) and net (NETTO), the net of the year or annualised (NETO_SETHN),
//    the year's PTKP (PTKP_SETHN), the taxable income (PKP_SETHN), its tax (PPH_SETHN), the tax owed for the period
//    (PPH_TERUT) and the tax withheld in it up to and including the active month
//    (PPH_DIPOT); see `annual_proof`;
//  - GLGAJTH2 (tag KARYAW_ID): one row per employee and month with the month's items;
//  - GLGAJTHR (tag KARYAW_ID): the holiday allowance of the active month.
// The servers are read by field name (the pay server BASGAJIAN, its year-to-date server
// and its earlier-month server, the holiday-allowance server BASTHR), so any array
// server with those fields serves. A value too wide for its field stops the writer
// with a message naming the data set, the field and the employee.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "db/schema/initdbtable.h"
#include "payroll/pph21_rules.h"
#include "platform/runtime/date.h"

class REPDBOWNER;
class REPDBTABLE;
class DBTEXTVIEW;
class DBBARVIEW;
class BARRAYSERVER;

namespace payroll {

// Writes 0 into every numeric field of the current row (a new row's blank numbers
// read as 0 but print as blanks).
void repdb_zero_numbers(REPDBTABLE& table);

// The field lists (the live tables' widths where they are open, else their definitions).
TABLESTRUCTARRAY repdb_gajian_structure();
TABLESTRUCTARRAY repdb_gajthn_structure();
// The months of the annual proof's period in `year` up to the active month: from the
// month of joining when the employee joined in that year (else January) to the month
// of leaving when the employee left in it before the active month (else the active
// month).
std::pair<int, int> repdb_proof_months(int year, int activeMonth, const Date& joined, const Date& left);
TABLESTRUCTARRAY repdb_gajth2_structure();
TABLESTRUCTARRAY repdb_gajthr_structure();

// The lines of the annual withholding proof of one employee, by the payroll's own tax
// rules. A period that settles the year (December, or the month the employee leaves
// and after) is taken as it is; a period before that is annualised as the monthly tax
// annualises it (the holiday allowances counted once), and the tax owed for the period
// is the year's tax spread over the months worked so far, which is the year-to-date
// tax the payroll computes. So line 12 = 8 - 9 - 10, line 16 = 14 - 15 (rounded as the
// settings round the taxable income, never below 0) and line 17 the tax on line 16.
struct AnnualProof {
    Money bJabatan = 0;  // line 9: occupational cost of the period
    Money neto = 0;      // line 12: net income of the period
    Money netoYear = 0;  // line 14: net income of the year or annualised
    Money ptkp = 0;      // line 15
    Money pkp = 0;       // line 16
    Money taxYear = 0;   // line 17: tax on line 16
    Money taxDue = 0;    // line 19: tax owed for the period
};
struct AnnualProofInput {
    Money gross = 0;          // line 8: the period's gross (holiday allowances included)
    Money contributions = 0;  // line 10: the employee's pension and old-age contributions
    Money thr = 0;            // the holiday allowances inside the gross
    int masaKerja = 0;        // months of service in the year
    bool settles = false;     // December, or the employee has left by the active month
    bool tanpaPph = false;
    bool hasNpwp = false;
    int status = 0;
};
AnnualProof annual_proof(const PayrollSettings& s, const AnnualProofInput& in);

// GLGAJTHN and GLGAJTH2 of one run: created together, a row pair per employee of the
// pay server, the earlier months' rows from the per-month server, closed together.
class REPDBGAJTHN {
public:
    REPDBGAJTHN(REPDBOWNER& owner, const PayrollSettings& settings);
    ~REPDBGAJTHN();
    // Creates and opens both (FALSE, nothing left open, when either fails or the
    // owner's flag is FALSE).
    bool PRE(const std::string& folder);
    // The rows of pay-server row `row` and its year-to-date row (the same row number).
    bool EX(const BARRAYSERVER& pay, const BARRAYSERVER& year, uint32_t row);
    // The GLGAJTH2 row of row `row` of the per-month server.
    bool MONTH(const BARRAYSERVER& months, uint32_t row);
    // Builds the tags, flushes and closes both; FALSE when a row or tag failed.
    bool CLOSE();

private:
    REPDBOWNER& owner_;
    const PayrollSettings& s_;
    std::unique_ptr<REPDBTABLE> thn_, th2_;
};

// GLGAJIAN with GLGAJTHN and GLGAJTH2 into the folder, from G_GAJIAN and G_KARYAW (the
// work areas of those aliases) and the three pay servers. The stored months walk only
// employees the user's level shows. FALSE on a failure or a cancel.
bool REPDB_GAJIAN(REPDBOWNER& owner, const std::string& folder, const PayrollSettings& settings,
                  const BARRAYSERVER& pay, const BARRAYSERVER& year, const BARRAYSERVER& months, int userLevel,
                  DBTEXTVIEW* caption = nullptr, DBBARVIEW* bar = nullptr);

// GLGAJTHR from the holiday-allowance server.
bool REPDB_GAJTHR(REPDBOWNER& owner, const std::string& folder, const PayrollSettings& settings,
                  const BARRAYSERVER& thr, DBTEXTVIEW* caption = nullptr, DBBARVIEW* bar = nullptr);

// The gross and net pay of a month row (amounts by the GLGAJIAN field names).
struct GajianAmounts {
    int64_t gajiPokok = 0, lembur = 0, totalTunj = 0, bonus = 0, totalPot = 0;
    std::array<int64_t, 5> tunj{};
    std::array<int64_t, 3> pot{};
    int64_t jkk = 0, jkm = 0, jpk = 0, bpjs1 = 0, jht2 = 0, jp2 = 0, bpjs2 = 0, pph21 = 0, manual = 0;
    bool manualOn = false;
};
// Months worked in the active year by the joining and last working day of a stored
// month row: 12 while the employee stays past the active month, else up to the month
// of the last day; from the joining month when that lies in the active year.
int CALC_MASAKERJA(const PayrollSettings& s, const Date& joined, const Date& left);
int64_t gajian_gross(const PayrollSettings& s, const GajianAmounts& a);
int64_t gajian_net(const PayrollSettings& s, const GajianAmounts& a);

}  // namespace payroll
