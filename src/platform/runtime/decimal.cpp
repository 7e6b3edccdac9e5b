#include "platform/runtime/decimal.h"

#include <cstring>
#include <ostream>

#include "platform/runtime/number_text.h"

namespace rt {

namespace {

using i128 = __int128;

constexpr int64_t kPow10[] = {1, 10, 100, 1000, 10000};

[[noreturn]] void overflow() {
    throw DecimalError("The amount is beyond the largest amount the program holds (922,337,203,685,477.5807)",
                       "Nilai melebihi nilai terbesar yang dapat disimpan program (922.337.203.685.477,5807)");
}

int64_t checked(i128 units) {
    if (units > Decimal::kMaxUnits || units < -Decimal::kMaxUnits) overflow();
    return static_cast<int64_t>(units);
}

// n / d rounded half away from zero (d not zero).
i128 div_half_away(i128 n, i128 d) {
    i128 q = n / d;
    const i128 r = n % d;
    if (r != 0) {
        const i128 ar = r < 0 ? -r : r;
        const i128 ad = d < 0 ? -d : d;
        if (2 * ar >= ad) q += (n < 0) != (d < 0) ? -1 : 1;
    }
    return q;
}

int clamp_decimals(int decimals) { return decimals < 0 ? 0 : decimals > Decimal::kDecimals ? Decimal::kDecimals : decimals; }

// A value at the scale 10^(4 + extra) brought to decimals and back to ten-thousandths.
int64_t round_scaled(i128 value, int extra, int decimals) {
    const int d = clamp_decimals(decimals);
    i128 drop = 1;
    for (int i = 0; i < extra + Decimal::kDecimals - d; ++i) drop *= 10;
    const i128 q = div_half_away(value, drop);
    // |q| is at most |value| / 10^extra, so the product stays far inside 128 bits.
    return checked(q * kPow10[Decimal::kDecimals - d]);
}

}  // namespace

DecimalError::DecimalError(const std::string& english, std::string indonesian)
    : std::range_error(english), indonesian_(std::move(indonesian)) {}

int64_t Decimal::whole_units(i128 whole) {
    if (whole > kMaxUnits / kScale || whole < -(kMaxUnits / kScale)) overflow();
    return static_cast<int64_t>(whole * kScale);
}

Decimal Decimal::from_units(int64_t units) {
    Decimal d;
    d.units_ = checked(units);
    return d;
}

Decimal Decimal::from_double(double v) {
    const DecimalDigits digits = decimal_digits(v, kDecimals);
    if (!digits.finite)
        throw DecimalError("The number is not a finite amount", "Angka bukan nilai yang terhingga");
    std::optional<Decimal> d = parse((digits.negative ? "-" : "") + digits.integer + "." + digits.frac);
    return d ? *d : Decimal();
}

std::optional<Decimal> Decimal::parse(std::string_view text, char point) {
    size_t i = 0;
    const size_t n = text.size();
    // A field's text is right-aligned: its blanks are passed eight at a time.
    constexpr uint64_t kBlanks = 0x2020202020202020ULL;
    for (uint64_t w; i + 8 <= n; i += 8) {
        std::memcpy(&w, text.data() + i, 8);
        if (w != kBlanks) break;
    }
    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    i128 units = 0;
    bool any = false, seen_point = false, round_up = false;
    int decimals = 0;
    for (; i < n; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            any = true;
            if (!seen_point) {
                units = units * 10 + (c - '0');
                if (units > kMaxUnits / kScale + 1) overflow();  // keeps the 128 bits far from wrapping
            } else if (decimals < kDecimals) {
                units = units * 10 + (c - '0');
                ++decimals;
            } else if (decimals++ == kDecimals) {
                round_up = c >= '5';  // only the digit after the fourth decides
            }
        } else if (c == point && !seen_point) {
            seen_point = true;
        } else {
            break;
        }
    }
    while (i < n && text[i] == ' ') ++i;
    if (!any || i != n) return std::nullopt;
    for (int k = decimals < kDecimals ? decimals : kDecimals; k < kDecimals; ++k) units *= 10;
    if (round_up) ++units;
    return from_units(checked(negative ? -units : units));
}

std::string Decimal::text(int decimals, char point) const {
    if (decimals < 0) decimals = 0;
    const int64_t r = round(decimals).units_;
    const uint64_t mag = r < 0 ? static_cast<uint64_t>(-r) : static_cast<uint64_t>(r);
    std::string s = r < 0 ? "-" : "";
    s += std::to_string(mag / kScale);
    if (decimals > 0) {
        std::string frac = std::to_string(mag % kScale);
        frac.insert(0, kDecimals - frac.size(), '0');
        if (decimals < kDecimals) frac.resize(static_cast<size_t>(decimals));
        else frac.append(static_cast<size_t>(decimals - kDecimals), '0');
        s += point;
        s += frac;
    }
    return s;
}

Decimal Decimal::round(int decimals) const {
    if (decimals >= kDecimals) return *this;
    return from_units(round_scaled(units_, 0, decimals));
}

Decimal Decimal::mul(Decimal a, Decimal b, int decimals) {
    // The product of two counts of ten-thousandths is at the scale 10^8.
    return from_units(round_scaled(static_cast<i128>(a.units_) * b.units_, kDecimals, decimals));
}

Decimal Decimal::div(Decimal a, Decimal b, int decimals) {
    if (b.units_ == 0) throw DecimalError("Division by zero", "Pembagian dengan nol");
    // Both counts share one scale, so their quotient is the quotient of the amounts;
    // it is worked out at the wanted decimals directly and so rounded once.
    const int d = clamp_decimals(decimals);
    const i128 at_d = div_half_away(static_cast<i128>(a.units_) * kPow10[d], b.units_);
    return from_units(checked(at_d * kPow10[kDecimals - d]));
}

Decimal Decimal::operator+(Decimal o) const { return from_units(checked(static_cast<i128>(units_) + o.units_)); }
Decimal Decimal::operator-(Decimal o) const { return from_units(checked(static_cast<i128>(units_) - o.units_)); }

std::ostream& operator<<(std::ostream& os, Decimal d) { return os << d.text(); }

}  // namespace rt
