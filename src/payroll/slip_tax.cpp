#include "payroll/slip_tax.h"

#include <cmath>
#include <limits>

namespace payroll {

namespace {

int64_t st_clamp(__int128 v) {
    if (v > std::numeric_limits<int64_t>::max()) return std::numeric_limits<int64_t>::max();
    if (v < std::numeric_limits<int64_t>::min()) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);
}

// The digits of a number as typed (points, dashes and blanks left out).
int st_digits(std::string_view text, bool& nonZero) {
    int n = 0;
    nonZero = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            ++n;
            if (c != '0') nonZero = true;
        }
    }
    return n;
}

}  // namespace

int64_t slip_row_tax(int64_t gross, int64_t rateHundredths) {
    // C++ division truncates toward zero.
    return st_clamp(static_cast<__int128>(gross) * rateHundredths / 10000);
}

int64_t slip_surcharge(int64_t tax, int64_t extraHundredths) {
    return st_clamp(static_cast<__int128>(tax) * (10000 + extraHundredths) / 10000);
}

bool slip_has_tax_number(std::string_view npwp, std::string_view nik) {
    bool nonZero = false;
    if (st_digits(npwp, nonZero) > 0 && nonZero) return true;
    return st_digits(nik, nonZero) == 16 && nonZero;
}

int64_t slip_tax(int64_t gross, int64_t rateHundredths, bool hasTaxNumber, int64_t extraHundredths, bool waived) {
    const int64_t tax = slip_row_tax(gross, rateHundredths);
    return hasTaxNumber || waived ? tax : slip_surcharge(tax, extraHundredths);
}

int64_t slip_hundredths(double percent) { return std::llround(percent * 100.0); }

}  // namespace payroll
