/*
 * Parses, rounds and formats numbers, largely by working on their decimal text instead of the
 * binary value. Rounding and truncation split the text of rt::str() at the current decimal
 * separator, change the digits and parse the parts again in from_parts(). Separators are read from
 * the runtime settings at each call, so the same text can give another number under other
 * settings. Formatting goes through rt::transform() with a picture, and the zero tests compare
 * rounded or formatted values.
 */
#include "util/numbers.h"

#include <cmath>

#include "platform/runtime/number_text.h"
#include "platform/runtime/random.h"
#include "platform/runtime/runtime_settings.h"
#include "platform/runtime/text_case.h"

namespace {

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Minus zero equals 0.0, so both zeros come back as plain 0.0 and no sign shows up in later text.
double no_negative_zero(double v) { return v == 0.0 ? 0.0 : v; }

// Builds a number from an integer text (with its sign) and decimal digits.
double from_parts(const std::string& integer, const std::string& decimals) {
    std::string s = integer.empty() ? "0" : integer;
    if (!decimals.empty()) s += "." + decimals;
    // Parsed with '.' whatever the current separator is, because the text was joined with '.' just
    // above: "-2" and "50" give -2.5.
    return no_negative_zero(rt::val(s, '.'));
}

// Splits a plain text at the current decimal separator; false when it has none.
bool split_plain(const std::string& plain, std::string& integer, std::string& decimals) {
    // Without a separator both outputs stay as they were, so callers must look at the result
    // first.
    const size_t p = plain.find(rt::decimal_sep());
    if (p == std::string::npos) return false;
    integer = plain.substr(0, p);
    decimals = plain.substr(p + 1);
    return true;
}

// Grows the magnitude of a signed integer text by one: "7" -> "8", "-0" -> "-1".
std::string carry_into(const std::string& integer) {
    std::string sign, digits = integer;
    if (!digits.empty() && digits[0] == '-') {
        sign = "-";
        digits.erase(0, 1);
    }
    if (digits.empty()) digits = "0";
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] == '9') {
            digits[i] = '0';
            // Reached when all digits were 9: "-99" loses its sign, turns to "00", gains a 1 and
            // returns as "-100".
            if (i == 0) digits.insert(digits.begin(), '1');
        } else {
            ++digits[i];
            break;
        }
    }
    return sign + digits;
}

}  // namespace

double VOVAL(const std::string& text) {
    if (rt::alltrim(text).empty()) return 0.0;
    // With ',' as decimal and '.' as thousand separator, "Rp 1.234,50" becomes "1234,50" and reads
    // as 1234.5.
    std::string s = VOUNTRANSVALUE(rt::ltrim(text), VODECIMALSEPCHR());
    const char sep = rt::decimal_sep();
    size_t zeros = 0;
    while (zeros < s.size() && s[zeros] == '0') ++zeros;
    s.erase(0, zeros);
    // Stripping the zeros of "000,5" leaves ",5"; one zero goes back so that the number does not
    // start with its separator.
    if (zeros > 0 && !s.empty() && s[0] == sep) s.insert(s.begin(), '0');
    return no_negative_zero(rt::val(s, sep));
}

std::string VODECIMALSEPCHR() { return std::string(1, rt::decimal_sep()); }

std::string VOUNTRANSVALUE(const std::string& text, const std::string& decimalSep) {
    const char dsep = decimalSep.empty() ? rt::decimal_sep() : decimalSep[0];
    const char tsep = rt::thousand_sep();
    std::string out;
    bool begun = false;
    for (char c : text) {
        // The decimal separator is tested before the comma below. Where it is itself a comma it is
        // kept; otherwise commas are dropped as grouping.
        if (is_ascii_digit(c) || c == '-' || c == dsep) {
            out += c;
            begun = true;
        } else if (!begun) {
            // Text before the number is skipped, while after its start any other character ends
            // it.
            continue;
        } else if (c == ',' || c == tsep) {
            continue;
        } else {
            break;
        }
    }
    return out;
}

// Picks characters by position in the picture, not by what they are: "  1,234.50" under
// "999,999.99" gives "  1234.50", leading blanks included. A text shorter than the picture gives
// fewer characters.
std::string VOUNTRANSVALUEPICT(const std::string& text, const std::string& picture) {
    std::string out;
    bool begun = false;
    for (size_t i = 0; i < picture.size(); ++i) {
        const char p = picture[i];
        if (p == '9' || p == '-' || p == '.') {
            if (i < text.size()) out += text[i];
            begun = true;
        } else if (!begun || p == ',') {
            continue;
        } else {
            break;
        }
    }
    return out;
}

double VOROUNDDEC(double n, uint16_t decimals) {
    std::string t, d;
    if (!split_plain(rt::str(n), t, d)) return n;
    // Whole numbers: the number itself, rounded once. Its four-decimal text would round
    // first (2.49996 reads 2,5000) and then give one too many.
    if (decimals == 0) return no_negative_zero(std::round(n));
    if (d.size() > decimals) {
        // Looks at the first dropped digit. The sign is not part of these digits, so halves round
        // away from zero.
        const bool up = d[decimals] >= '5';
        d.resize(decimals);
        if (up) {
            std::string sum = d;
            bool overflow = true;
            for (size_t i = sum.size(); i-- > 0;) {
                if (sum[i] == '9') {
                    sum[i] = '0';
                } else {
                    ++sum[i];
                    overflow = false;
                    break;
                }
            }
            d = sum;
            // The carry ran through all the kept decimals: "1,9960" to two decimals turns "99"
            // into "00" and the integer part 1 into 2.
            if (overflow) t = carry_into(t);
        }
    }
    return from_parts(t, d);
}

// Cuts toward zero, so -2.7 gives -2. The cut is made on the rounded text: 2.99996 reads 3,0000
// and gives 3.
double VOINTEGER(double n) {
    std::string t, d;
    if (!split_plain(rt::str(n), t, d)) return n;
    return from_parts(t, "");
}

std::string VORETDEC(double n) {
    std::string t, d;
    if (!split_plain(rt::str(n), t, d)) return std::string();
    return d;
}

std::string VOGETDECIMAL(const std::string& text, uint16_t count) {
    const std::string s = rt::alltrim(text);
    const size_t p = s.find(rt::decimal_sep());
    if (p == std::string::npos) return std::string();
    // Cuts without rounding and pads with zeros: "3,14159" with count 2 gives "14", "3,1" with
    // count 3 gives "100". The text taken is never longer than count, so the padding length cannot
    // wrap.
    std::string out = s.substr(p + 1, count);
    out.append(count - out.size(), '0');
    return out;
}

std::string VOTAKEOUTZERODEC(const std::string& text) {
    const char sep = rt::decimal_sep();
    const size_t p = text.find(sep);
    if (p == std::string::npos) return text;
    // Zeros go only from behind the first separator, so "100,00" becomes "100," and then "100",
    // not "1".
    std::string s = text;
    while (s.size() > p + 1 && s.back() == '0') s.pop_back();
    // A separator left at the end goes, also when the text holds a second one.
    if (s.back() == sep) s.pop_back();
    return s;
}

namespace {

std::string sized_picture(size_t integer_chars, size_t decimals) {
    std::string pict;
    // Rounds up to whole groups of three: four characters give two groups, "999,999". The count
    // may include a sign, which then has its place too.
    const size_t groups = (integer_chars + 2) / 3;
    for (size_t g = 0; g < groups; ++g) pict += g == 0 ? "999" : ",999";
    if (decimals > 0) pict += "." + std::string(decimals, '9');
    return pict;
}

}  // namespace

std::string VOSETOUTPUT(double n) {
    const std::string plain = rt::str(n);
    const size_t p = plain.find(rt::decimal_sep());
    const size_t l = p == std::string::npos ? plain.size() : p;
    const size_t d = p == std::string::npos ? 0 : plain.size() - p - 1;
    // A text such as "1234,5000" has 4 and 4 characters, giving the picture "999,999.9999"; the
    // unused places are trimmed from the left.
    return rt::ltrim(rt::transform(n, sized_picture(l, d)));
}

std::string VOSETOUTPUT_INT(long long n) {
    const std::string plain = rt::str_int(n);
    return rt::ltrim(rt::transform(static_cast<double>(n), sized_picture(plain.size(), 0)));
}

std::string VOTRANSFORM(double n, const std::string& picture) {
    return VOTRANSFORM2(n, picture, "-", "");
}

std::string VOTRANSFORM2(double n, const std::string& picture, const std::string& zeroText,
                         const std::string& suffix) {
    if (!zeroText.empty() && n == 0) {
        // Signed arithmetic, since a zero text longer than picture and suffix would wrap an
        // unsigned size. Picture "999.99", suffix "%" and zero text "-" give six blanks and the
        // dash, as wide as other values with their suffix.
        const long long width = static_cast<long long>(picture.size() + suffix.size()) -
                                static_cast<long long>(zeroText.size());
        return std::string(width > 0 ? width : 0, ' ') + zeroText;
    }
    return rt::transform(n, picture) + suffix;
}

bool VOISZERO(double a, double b) {
    const std::string tol = rt::float_delta_text();
    // The length of the tolerance text less one is the number of decimals compared; an empty text
    // gives 0 instead of wrapping.
    const uint16_t k = static_cast<uint16_t>(tol.size() > 0 ? tol.size() - 1 : 0);
    // Compares rounded values, not the distance: at two decimals 0.0049 and 0.0051 differ, as 0.00
    // and 0.01.
    return VOROUNDDEC(a, k) - VOROUNDDEC(b, k) == 0;
}

bool VOISZEROEX(double n) { return VOISZEROEX2(n, "99,999,999,999.999999"); }

// A number counts as zero when the picture shows it like zero. The second comparison accepts a
// small negative number shown as "-0.00".
bool VOISZEROEX2(double n, const std::string& picture) {
    const std::string shown = rt::ltrim(rt::transform(n, picture));
    const std::string zero = rt::ltrim(rt::transform(0.0, picture));
    return shown == zero || shown == "-" + zero;
}

double VODIVIDE(double dividend, double divisor) {
    // A zero divisor gives 0 instead of infinity or NaN, so callers cannot tell it from a zero
    // dividend.
    return divisor == 0 ? 0.0 : dividend / divisor;
}

double VODEBET(double n) { return n < 0 ? n * -1 : n; }

double VORANDOM(std::optional<long long>) { return rt::random_fraction(); }
