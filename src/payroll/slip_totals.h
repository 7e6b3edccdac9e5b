#pragma once

// The totals of one withholding slip and the rules every slip window shares:
//  - the total tax base: the gross amounts of rows 1..12 where the table keeps them
//    (PPh 21 from 2014 on), else the tax bases, plus rows 13..23 where the table has
//    them;
//  - the total tax: kind 4 sums the stored taxes; any other kind sums the row taxes
//    of payroll/slip_tax.h, each raised by its own surcharge (the PPh 21 percentage on
//    PPh 21 slips, the PPh 23 one on PPh 23 slips) when the payee has no tax number and
//    the slip is not exempt; row 12 of a PPh 21 slip (a foreign taxpayer, taxed under
//    article 26) never takes the surcharge;
//  - a slip belongs to the month of its date: only a slip of the active month may be
//    changed or deleted;
//  - a slip's day lies between 1 and the last day of its month.
// The figures are read from the current record of a grid server or a work area and
// never move it.

#include <array>
#include <cstdint>
#include <string>

#include "platform/runtime/date.h"

class WorkArea;

namespace grid {
class GridServer;
}

namespace payroll {

// The amounts of one slip as stored (rates in hundredths of a percent).
struct SlipFigures {
    bool hasBruto = false;  // the table keeps gross amounts (BRUTO_01)
    bool wide = false;      // the table has rows 13..23 (HASIL_23)
    std::array<int64_t, 12> bruto{};
    std::array<int64_t, 23> hasil{};
    std::array<int64_t, 23> tarif{};
    std::array<int64_t, 23> pajak{};
    std::string npwp;
    bool nonPlus = false;  // the stored waiver (FALSE where the table has none)
    Date tanggal;
};

// The slip at a record of the server (0: its current record), read without moving it.
SlipFigures slip_figures(grid::GridServer& server, uint32_t recno = 0);
SlipFigures slip_figures(WorkArea& area);

// TRUE when the row of a slip kind takes the no-tax-number surcharge at all.
bool slip_row_surcharged(int kind, int row);
// The surcharge percentage of a kind in hundredths (settings object): PPh 21 for 21,
// PPh 23 for 23; 0 for any other kind.
int64_t slip_surcharge_of(int kind);

// The tax of one row: base x rate cut to whole rupiah, then the surcharge when the
// row takes it, the payee has no tax number and the slip is not exempt.
int64_t slip_row_tax_of(int kind, int row, int64_t base, int64_t rateHundredths, bool hasTaxNumber, bool waived,
                        int64_t extraHundredths);

int64_t slip_total_base(const SlipFigures& slip, int activeYear);
int64_t slip_total_tax(const SlipFigures& slip, int kind, int64_t extraHundredths);

// An amount with the totals' picture "999,999,999,999,999" (right-aligned).
std::string slip_amount_text(int64_t amount);

// TRUE when the slip's date lies in the active month ("YYYYMM").
bool slip_in_month(const Date& tanggal, const std::string& yyyymm);
// TRUE when the day is a day of that month (Gregorian leap years).
bool slip_day_valid(int day, int year, int month);

}  // namespace payroll

// The list columns and footers: the current slip's totals as numbers and as text.
int64_t POTONGTOTALHASILEX(grid::GridServer& server);
std::string POTONGTOTALHASIL(grid::GridServer& server);
int64_t POTONGTOTALPAJAKEX(grid::GridServer& server, uint16_t kind);
std::string POTONGTOTALPAJAK(grid::GridServer& server, uint16_t kind);
