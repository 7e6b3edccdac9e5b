#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>

// Reading typed and formatted numbers, rounding on decimal digits, pictures and
// zero tests. Every function reads the runtime's current decimal and thousands
// separators and shown decimals at each call (platform/runtime/runtime_settings.h).
// The "plain text" of a number is rt::str: sign, integer digits and, when decimals
// are shown, the decimal separator and the shown decimals.

// Number read from a typed or formatted text: 'Rp 1.250.000,75' reads 1250000.75.
double VOVAL(const std::string& text);
// The current decimal separator as a one-character text.
std::string VODECIMALSEPCHR();
// The text reduced to digits, "-" and the decimal separator (its first character).
std::string VOUNTRANSVALUE(const std::string& text, const std::string& decimalSep);
// The characters of the text under the picture's "9", "-" and "." positions.
std::string VOUNTRANSVALUEPICT(const std::string& text, const std::string& picture);

// Rounded half away from zero on the decimal digits of its plain text.
double VOROUNDDEC(double n, uint16_t decimals);
// The integer part of the plain text, sign kept.
double VOINTEGER(double n);
// The decimal digits of the plain text; "" when it shows none.
std::string VORETDEC(double n);
template <std::integral T>
std::string VORETDEC(T) { return std::string(); }
// The first count characters after the decimal separator of the trimmed text,
// padded with "0"; "" when the text has no separator.
std::string VOGETDECIMAL(const std::string& text, uint16_t count);
// The text without trailing "0" decimals (and without a bare trailing separator).
std::string VOTAKEOUTZERODEC(const std::string& text);

// The number formatted by a picture sized to its plain text, leading blanks removed.
std::string VOSETOUTPUT(double n);
std::string VOSETOUTPUT_INT(long long n);
template <std::integral T>
std::string VOSETOUTPUT(T n) { return VOSETOUTPUT_INT(static_cast<long long>(n)); }
// VOTRANSFORM2 with the zero text "-" and no suffix.
std::string VOTRANSFORM(double n, const std::string& picture);
// The number formatted by the picture plus the suffix, or, when the number is zero
// and a zero text is given, the zero text right-aligned in the same width.
std::string VOTRANSFORM2(double n, const std::string& picture, const std::string& zeroText,
                         const std::string& suffix);

// TRUE when a and b are equal after both are rounded to the decimals of the text form
// of the runtime's float-comparison tolerance.
bool VOISZERO(double a, double b);
// VOISZEROEX2 with the picture "99,999,999,999.999999" (zero at six decimals).
bool VOISZEROEX(double n);
// TRUE when the number formats as the picture's zero (or as "-" and that zero).
bool VOISZEROEX2(double n, const std::string& picture);

double VODIVIDE(double dividend, double divisor);  // 0 for a zero divisor
double VODEBET(double n);                          // absolute value
// A random fraction from 0 up to but not including 1. The draw comes from the
// system's strong random source, which takes no seed: a seed is accepted and unused.
double VORANDOM(std::optional<long long> seed = std::nullopt);
