#pragma once

#include <concepts>
#include <cstdint>
#include <string>

// The runtime's number <-> text conversions. They read the current separators and
// shown decimals of runtime_settings.h at every call and never depend on the C
// locale of the process.
namespace rt {

// A number split into its decimal digits, rounded half away from zero on its decimal
// text: the value is first written with 15 significant digits (more when the integer
// part needs them to show the requested decimals), so binary noise such as
// 1.00499999999999989 reads as 1.005 before it is rounded.
struct DecimalDigits {
    bool finite = true;
    bool negative = false;      // value below zero, even when the digits show zero
    std::string integer = "0";  // integer digits without leading zeros ("0" for none)
    std::string frac;           // exactly the requested count of decimal digits
    bool all_zero() const;      // every digit is 0
};
DecimalDigits decimal_digits(double v, int decimals);

// The plain text of a number: optional "-", integer digits and, when shown decimals
// are above 0, the current decimal separator and that many decimals. No blanks, no
// thousands separators. Integers show no decimals.
std::string str(double v);
std::string str_int(long long v);
template <std::integral T>
std::string str(T v) { return str_int(static_cast<long long>(v)); }

// The runtime's Str(n, len, dec): right-aligned in len characters with dec decimals
// and the current decimal separator; "*" in every position when it does not fit.
std::string str(double v, int len, int dec);

// The runtime's Val: leading blanks, an optional sign, digits, and the current decimal
// separator with more digits; reading stops at the first other character. A text
// without digits reads as 0.
double val(const std::string& text);
// Same, with the given decimal separator.
double val(const std::string& text, char decimal_sep);

// The runtime's Transform of a number by a picture. Template characters: "9" and "#"
// digit positions, "." the decimal point (shown as the current decimal separator),
// "," the thousands separator (shown as the current thousands separator when digits
// stand on both sides, else a blank); any other character is copied. The result is
// as wide as the template, right-aligned, with "-" just before the first digit of a
// negative value; a value too wide shows "*" in every digit position. A leading
// function part "@<letters> " may hold Z (blank when zero), B (left-aligned) and
// E (decimal "," and thousands ".").
std::string transform(double v, const std::string& picture);
// The same for a number given by its exact digits, rounded half away from zero to the
// picture's decimals.
std::string transform(const DecimalDigits& d, const std::string& picture);

}  // namespace rt
