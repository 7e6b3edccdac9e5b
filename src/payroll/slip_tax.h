#pragma once

// The tax of a withholding slip's income row, in whole rupiah, computed the one way
// every slip list, grid and report data set uses, so that they agree to the rupiah:
//  - the row tax: trunc(gross x rate / 10,000) with the rate in hundredths of a
//    percent (5.00 % is 500);
//  - the surcharge on a payee without a tax number: trunc(tax x (100 + f) / 100) with
//    f the extra percentage in hundredths of a percent as well;
//  - whether a payee has a tax number: an NPWP with a digit other than 0 (all zeros is
//    the usual placeholder for none), or else a 16-digit identity number (NIK), which
//    serves as the NPWP.
// Products are taken in 128 bits; a result beyond 64 bits is clamped.

#include <cstdint>
#include <string_view>

namespace payroll {

int64_t slip_row_tax(int64_t gross, int64_t rateHundredths);
int64_t slip_surcharge(int64_t tax, int64_t extraHundredths);
bool slip_has_tax_number(std::string_view npwp, std::string_view nik = {});
// The tax of a row: the row tax, raised by the surcharge unless the payee has a tax
// number or the surcharge is waived.
int64_t slip_tax(int64_t gross, int64_t rateHundredths, bool hasTaxNumber, int64_t extraHundredths,
                 bool waived = false);

// A rate or percentage stored with two decimals as hundredths (5.00 -> 500).
int64_t slip_hundredths(double percent);

}  // namespace payroll
