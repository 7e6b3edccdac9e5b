#pragma once

// Exact amounts. A Decimal is a signed 64-bit count of ten-thousandths, the scale of
// the N 19.4 money fields, so every amount such a field holds is held exactly, and
// sums of them are exact. Products and quotients are worked out on 128-bit
// intermediates and rounded once, half away from zero. The range is symmetric,
// +/-922337203685477.5807; a result beyond it throws DecimalError, it never wraps.
//
// Amounts in domain rules, edits, grids, balances, payroll and slips use this type.
// The runtime's number (double) is reached only through the explicit conversions
// from_double and to_double, where a function is defined on the runtime number.

#include <compare>
#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace rt {

// An amount beyond the range, a division by zero, or a double that is not a number.
class DecimalError : public std::range_error {
public:
    DecimalError(const std::string& english, std::string indonesian);
    std::string english() const { return what(); }
    const std::string& indonesian() const { return indonesian_; }
    // The message in the language asked for (true = English).
    std::string message(bool english) const { return english ? std::string(what()) : indonesian_; }

private:
    std::string indonesian_;
};

class Decimal {
public:
    static constexpr int kDecimals = 4;
    static constexpr int64_t kScale = 10000;
    static constexpr int64_t kMaxUnits = INT64_MAX;  // the smallest is -kMaxUnits

    constexpr Decimal() = default;
    // A whole number, exactly (throws beyond the range). Doubles have no such
    // constructor: they go through from_double, which says how it rounds.
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    Decimal(T whole) : units_(whole_units(static_cast<__int128>(whole))) {}

    // From a count of ten-thousandths (INT64_MIN is beyond the range).
    static Decimal from_units(int64_t units);
    static Decimal max() { return from_units(kMaxUnits); }
    static Decimal min() { return from_units(-kMaxUnits); }

    // The runtime's number rounded half away from zero to four decimals on its
    // decimal text (15 significant digits, as VOROUNDDEC reads it), so 0.1 + 0.2
    // gives 0.3 and 2.00005 (2.0000499999... in binary) 2.0001. Not finite or beyond
    // the range: throws.
    static Decimal from_double(double v);
    // The nearest double (exact up to 2^53 ten-thousandths, about 900 billion).
    double to_double() const { return static_cast<double>(units_) / static_cast<double>(kScale); }

    // Reads the decimal text of a numeric field or a plain amount: blanks around, an
    // optional sign, digits and optionally the point with more digits ("12.5", ".5",
    // "-0.0001", "  100.0000"). Digits past the fourth decimal round half away from
    // zero. Nullopt when the text is no such number (blank, "***", "1e5", "12abc");
    // a number beyond the range throws.
    static std::optional<Decimal> parse(std::string_view text, char point = '.');
    // The text a numeric field stores, without padding: "-" for a value below zero,
    // the integer digits (at least "0"), and, for decimals above 0, the point and that
    // many decimals. Rounded half away from zero to decimals (0 to 4; more decimals
    // show zeros). A value that rounds to zero shows no sign.
    std::string text(int decimals = kDecimals, char point = '.') const;

    int64_t units() const { return units_; }
    bool is_zero() const { return units_ == 0; }
    int sign() const { return (units_ > 0) - (units_ < 0); }
    Decimal abs() const { return units_ < 0 ? from_units(-units_) : *this; }

    // Rounded half away from zero to decimals (0 to 4; 4 or more: unchanged).
    Decimal round(int decimals) const;
    // a * b and a / b worked out exactly and rounded once to decimals (0 to 4), half
    // away from zero: the base amount of a foreign amount at a rate, in one step.
    // A zero divisor throws.
    static Decimal mul(Decimal a, Decimal b, int decimals);
    static Decimal div(Decimal a, Decimal b, int decimals);

    Decimal operator-() const { return from_units(-units_); }
    Decimal operator+(Decimal o) const;
    Decimal operator-(Decimal o) const;
    Decimal operator*(Decimal o) const { return mul(*this, o, kDecimals); }
    Decimal operator/(Decimal o) const { return div(*this, o, kDecimals); }
    Decimal& operator+=(Decimal o) { return *this = *this + o; }
    Decimal& operator-=(Decimal o) { return *this = *this - o; }
    Decimal& operator*=(Decimal o) { return *this = *this * o; }
    Decimal& operator/=(Decimal o) { return *this = *this / o; }

    friend bool operator==(Decimal a, Decimal b) { return a.units_ == b.units_; }
    friend std::strong_ordering operator<=>(Decimal a, Decimal b) { return a.units_ <=> b.units_; }

private:
    static int64_t whole_units(__int128 whole);
    int64_t units_ = 0;
};

// The text with four decimals (for test messages and logs).
std::ostream& operator<<(std::ostream& os, Decimal d);

}  // namespace rt
