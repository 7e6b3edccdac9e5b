/*
 * Turns doubles into decimal text and back, rounding on strings of decimal digits instead of in
 * binary. decimal_digits does the base work: it splits a number into sign, integer digits and a
 * fixed count of decimals. Both forms of str and transform lay such digits out, with separators
 * read from the runtime settings at each call. transform_impl asks a callable for the digits once
 * it knows how many decimals the picture shows, so one layout serves both doubles and ready-made
 * digits. val goes the other way and reads the leading number of a text.
 */
#include "platform/runtime/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/runtime/runtime_settings.h"

namespace rt {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Writes a (> 0, finite) with sig significant digits; gives the digits and the
// decimal exponent of the first one.
void scientific_digits(double a, int sig, std::string& digits, int& exp10) {
    char buf[400];  // a double has at most 309 integer digits
    // Scientific form puts one digit before the point, hence sig - 1 after it. 1234.5 at 15 digits
    // gives "1.23450000000000e+03", so digits becomes "123450000000000" and exp10 becomes 3.
    auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, sig - 1);
    if (res.ec != std::errc()) {
        digits = "0";
        exp10 = 0;
        return;
    }
    std::string s(buf, res.ptr);
    size_t e = s.find('e');
    std::string mant = s.substr(0, e);
    digits.clear();
    for (char c : mant)
        if (is_digit(c)) digits += c;
    exp10 = std::atoi(s.c_str() + e + 1);
}

// Adds one unit in the last place of a digit string; may grow it by one digit.
void increment_digits(std::string& s) {
    // The carry runs left through the nines: "199" becomes "200", and "99" becomes "100". Callers
    // split the result by counting decimals from the right, so an added digit lands in the integer
    // part.
    for (size_t i = s.size(); i-- > 0;) {
        if (s[i] == '9') {
            s[i] = '0';
        } else {
            ++s[i];
            return;
        }
    }
    s.insert(s.begin(), '1');
}

}  // namespace

bool DecimalDigits::all_zero() const {
    return integer == "0" && std::all_of(frac.begin(), frac.end(), [](char c) { return c == '0'; });
}

DecimalDigits decimal_digits(double v, int decimals) {
    DecimalDigits r;
    const int dec = std::clamp(decimals, 0, 40);
    r.frac.assign(dec, '0');
    if (!std::isfinite(v)) {
        r.finite = false;
        return r;
    }
    // Minus zero is not below zero, so it gets no sign.
    r.negative = v < 0;
    const double a = std::fabs(v);
    if (a == 0) return r;

    std::string digits;
    int exp10 = 0;
    // Fifteen digits hide the binary tail of a typed decimal: 2.675 is stored slightly below its
    // value but reads as 2.67500000000000, and so rounds to 2.68 at two decimals.
    int sig = 15;
    scientific_digits(a, sig, digits, exp10);
    const int int_digits = exp10 + 1;
    // Enough significant digits to show every requested decimal of a large number,
    // but no more than a double holds (beyond that only the integer digits are kept).
    int want = std::min({int_digits + dec, std::max(17, int_digits), 360});
    // 1234567890123.45 has 13 integer digits; two decimals need 15 and keep the first reading,
    // four need 17 and cause a second one.
    if (want > sig) {
        sig = want;
        scientific_digits(a, sig, digits, exp10);
    }
    // Taken again from exp10, as the second reading can change it: 999999999999999.9 reads as 1e15
    // at 15 digits, but at 17 digits its exponent is 14.
    const int point = exp10 + 1;  // digits before the decimal point
    std::string ip, fp;
    if (point <= 0) {
        ip = "0";
        // 0.05 has exponent -2, so point is -1 and one zero goes before the digits.
        fp = std::string(-point, '0') + digits;
    } else if (point >= static_cast<int>(digits.size())) {
        ip = digits + std::string(point - digits.size(), '0');
    } else {
        ip = digits.substr(0, point);
        fp = digits.substr(point);
    }
    if (static_cast<int>(fp.size()) > dec) {
        const bool up = fp[dec] >= '5';
        fp.resize(dec);
        if (up) {
            // Both parts are joined so that a carry can cross the point: 9.999 at two decimals
            // goes from "999" to "1000" and splits into "10" and "00".
            std::string all = ip + fp;
            increment_digits(all);
            ip = all.substr(0, all.size() - dec);
            fp = all.substr(all.size() - dec);
        }
    } else {
        fp.append(dec - fp.size(), '0');
    }
    size_t nz = ip.find_first_not_of('0');
    ip = nz == std::string::npos ? "0" : ip.substr(nz);
    r.integer = ip;
    r.frac = fp;
    return r;
}

std::string str(double v) {
    const int dec = decimals();
    DecimalDigits d = decimal_digits(v, dec);
    if (!d.finite) return "***";
    std::string s = d.negative ? "-" : "";
    s += d.integer;
    if (dec > 0) {
        s += decimal_sep();
        s += d.frac;
    }
    return s;
}

std::string str_int(long long v) { return std::to_string(v); }

std::string str(double v, int len, int dec) {
    if (len < 0) len = 0;
    DecimalDigits d = decimal_digits(v, dec);
    if (!d.finite) return std::string(len, '*');
    std::string s = d.negative ? "-" : "";
    s += d.integer;
    if (dec > 0) {
        s += decimal_sep();
        s += d.frac;
    }
    // The sign and the separator count towards len: -12.5 with one decimal fits in 5 places but
    // gives "****" in 4. Digits are never cut off to fit.
    if (static_cast<int>(s.size()) > len) return std::string(len, '*');
    return std::string(len - s.size(), ' ') + s;
}

double val(const std::string& text) { return val(text, decimal_sep()); }

// Reading stops at the first character that does not fit, so "12abc" gives 12 and a text without a
// leading number gives 0. Thousand separators are not skipped.
double val(const std::string& text, char dsep) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    bool neg = false;
    if (i < n && (text[i] == '-' || text[i] == '+')) {
        neg = text[i] == '-';
        ++i;
    }
    std::string ip, fp;
    while (i < n && is_digit(text[i])) ip += text[i++];
    if (i < n && text[i] == dsep) {
        ++i;
        while (i < n && is_digit(text[i])) fp += text[i++];
    }
    if (ip.empty() && fp.empty()) return 0.0;
    // The text is rebuilt with '.' because std::from_chars accepts no other decimal point,
    // whatever dsep is.
    std::string num = (ip.empty() ? "0" : ip) + (fp.empty() ? "" : "." + fp);
    double out = 0.0;
    std::from_chars(num.data(), num.data() + num.size(), out);
    // Returned before the sign is applied, so "-0" gives plain zero.
    if (out == 0.0) return 0.0;
    return neg ? -out : out;
}

namespace {

// Digits rounded half away from zero to `dec` decimals (padded when they have fewer).
DecimalDigits round_digits(DecimalDigits d, int dec) {
    // Adding zeros changes no value, so digits that already have few enough decimals need no
    // rounding.
    if (static_cast<int>(d.frac.size()) <= dec) {
        d.frac.append(dec - d.frac.size(), '0');
        return d;
    }
    const bool up = d.frac[dec] >= '5';
    d.frac.resize(dec);
    if (up) {
        std::string all = d.integer + d.frac;
        increment_digits(all);
        d.integer = all.substr(0, all.size() - dec);
        d.frac = all.substr(all.size() - dec);
        const size_t nz = d.integer.find_first_not_of('0');
        d.integer = nz == std::string::npos ? "0" : d.integer.substr(nz);
    }
    return d;
}

// Transform of a number given by its digits at any count of decimals.
template <class DigitsAt>
std::string transform_impl(DigitsAt digits_at, bool is_zero, const std::string& picture) {
    std::string tmpl = picture;
    bool f_zero_blank = false, f_left = false, f_euro = false;
    if (!tmpl.empty() && tmpl[0] == '@') {
        const size_t sp = tmpl.find(' ');
        const std::string funcs = tmpl.substr(1, sp == std::string::npos ? std::string::npos : sp - 1);
        // The functions end at the first blank. A picture with functions alone leaves the template
        // empty and takes the default layout below.
        tmpl = sp == std::string::npos ? std::string() : tmpl.substr(sp + 1);
        for (char c : funcs) {
            switch (c) {
                case 'Z': case 'z': f_zero_blank = true; break;
                case 'B': case 'b': f_left = true; break;
                case 'E': case 'e': f_euro = true; break;
                default: break;
            }
        }
    }
    // These are the separators written out; in the template itself the point is '.' and the group
    // mark ',' in either case.
    const char dsep = f_euro ? ',' : decimal_sep();
    const char tsep = f_euro ? '.' : thousand_sep();
    auto is_digit_pos = [](char c) { return c == '9' || c == '#'; };

    if (tmpl.empty()) {
        const int dec = decimals();
        const DecimalDigits d = digits_at(dec);
        std::string s;
        if (!d.finite) {
            s = "***";
        } else {
            s = d.negative ? "-" : "";
            s += d.integer;
            if (dec > 0) s += std::string(1, decimal_sep()) + d.frac;
        }
        if (f_zero_blank && is_zero) return std::string(s.size(), ' ');
        return s;
    }

    const size_t dot = tmpl.find('.');
    const std::string left = tmpl.substr(0, dot);
    const std::string right = dot == std::string::npos ? std::string() : tmpl.substr(dot + 1);
    const int ndec = static_cast<int>(std::count_if(right.begin(), right.end(), is_digit_pos));
    const bool left_has_digits = std::any_of(left.begin(), left.end(), is_digit_pos);

    const DecimalDigits d = digits_at(ndec);
    // A value that merely rounds to zero at the template's decimals is blanked as well, such as
    // 0.001 under "@Z 9.99".
    if (f_zero_blank && (is_zero || (d.finite && d.all_zero()))) return std::string(tmpl.size(), ' ');

    std::string out(tmpl.size(), ' ');
    bool overflow = !d.finite;
    std::string digits = d.integer;
    // A template such as ".99" has no place for an integer digit. Dropping the lone "0" lets 0.5
    // show as ".50" instead of counting as an overflow.
    if (digits == "0" && !left_has_digits) digits.clear();
    size_t k = digits.size();
    bool need_sign = d.negative;
    // Filled from the right, so that 1234 in "999,999" gives "  1,234". Once the digits run out,
    // the next digit or comma place takes the minus sign: -123 gives "   -123".
    for (size_t i = left.size(); i-- > 0;) {
        const char c = left[i];
        if (is_digit_pos(c) || c == ',') {
            if (k > 0) {
                out[i] = is_digit_pos(c) ? digits[--k] : tsep;
            } else if (need_sign) {
                out[i] = '-';
                need_sign = false;
            } else {
                out[i] = ' ';
            }
        } else {
            out[i] = c;
        }
    }
    // Digits or a sign left over mean the number is too wide for the template, as with 1000 in
    // "999".
    if (k > 0 || need_sign) overflow = true;

    if (dot != std::string::npos) {
        out[dot] = dsep;
        size_t fi = 0;
        for (size_t j = 0; j < right.size(); ++j) {
            const char c = right[j];
            out[dot + 1 + j] = is_digit_pos(c) && d.finite ? d.frac[fi++] : c;
        }
    }
    // Stars replace the digit and comma places while the decimal separator and other characters
    // stay, so 1000 in "999.99" gives "***.**".
    if (overflow) {
        for (size_t i = 0; i < tmpl.size(); ++i)
            if (is_digit_pos(tmpl[i]) || tmpl[i] == ',') out[i] = '*';
    }
    // The leading blanks move to the end, which keeps the length of the template.
    if (f_left) {
        size_t nb = out.find_first_not_of(' ');
        std::string s = nb == std::string::npos ? std::string() : out.substr(nb);
        s.append(out.size() - s.size(), ' ');
        return s;
    }
    return out;
}

}  // namespace

std::string transform(double v, const std::string& picture) {
    return transform_impl([v](int dec) { return decimal_digits(v, dec); }, v == 0, picture);
}

std::string transform(const DecimalDigits& d, const std::string& picture) {
    // d can only be rounded from the decimals it already holds; further places asked for by the
    // picture show zeros.
    return transform_impl([&d](int dec) { return round_digits(d, dec); }, d.finite && d.all_zero(), picture);
}

}  // namespace rt
