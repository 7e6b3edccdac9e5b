// Value text of the expression compiler: numbers and dates to and from the
// text xBase gives them (N fields, Str(), DToS(), CToD(), Val()), and the
// text comparison and trims the evaluator uses.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/runtime/date.h"
#include "platform/tables/expr_program.h"

namespace exprdetail {

// ----- number and date primitives -------------------------------------------

const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,
                         1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};

// Leading number of a text: blanks, sign, digits, point, digits. Anything
// unreadable gives 0. Used for N fields and for Val().
double parse_number(const char* p, size_t n) {
    size_t i = 0;
    while (i < n && (p[i] == ' ' || p[i] == '\t')) ++i;
    bool neg = false;
    if (i < n && (p[i] == '-' || p[i] == '+')) {
        neg = p[i] == '-';
        ++i;
        while (i < n && p[i] == ' ') ++i;
    }
    const size_t start = i;
    int64_t m = 0;
    int digits = 0, frac = 0;
    bool point = false, overflow = false;
    for (; i < n; ++i) {
        const char c = p[i];
        if (c >= '0' && c <= '9') {
            if (digits < 18) {
                m = m * 10 + (c - '0');
                if (m != 0) ++digits;
                if (point) ++frac;
            } else {
                overflow = true;
            }
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (overflow) {
        char tmp[512];
        const size_t len = std::min(i - start, sizeof(tmp) - 1);
        std::memcpy(tmp, p + start, len);
        tmp[len] = 0;
        const double v = std::strtod(tmp, nullptr);
        return neg ? -v : v;
    }
    double v = static_cast<double>(m);
    if (frac > 0) v /= kPow10[frac];
    return neg ? -v : v;
}

int32_t parse_dtos(const char* p) {
    int v = 0, y = 0, m = 0;
    for (int i = 0; i < 8; ++i) {
        const char c = p[i];
        if (c < '0' || c > '9') return 0;
        v = v * 10 + (c - '0');
        if (i == 3) { y = v; v = 0; }
        if (i == 5) { m = v; v = 0; }
    }
    return Date::fromYmd(y, m, v).julian();
}

void write_2(char* out, int v) {
    out[0] = static_cast<char>('0' + v / 10 % 10);
    out[1] = static_cast<char>('0' + v % 10);
}

// "YYYYMMDD" or 8 blanks into out
void write_dtos(int32_t jd, char* out) {
    if (jd <= 0) {
        std::memset(out, ' ', 8);
        return;
    }
    int y, m, d;
    Date::julianToYmd(jd, y, m, d);
    write_2(out, y / 100);
    write_2(out + 2, y % 100);
    write_2(out + 4, m);
    write_2(out + 6, d);
}

// "DD/MM/YYYY" or "  /  /    "
void write_dtoc(int32_t jd, char* out) {
    if (jd <= 0) {
        std::memcpy(out, "  /  /    ", 10);
        return;
    }
    int y, m, d;
    Date::julianToYmd(jd, y, m, d);
    write_2(out, d);
    out[2] = '/';
    write_2(out + 3, m);
    out[5] = '/';
    write_2(out + 6, y / 100);
    write_2(out + 8, y % 100);
}

// "DD/MM/YYYY" (also one-digit day or month, two-digit year by epoch 1970;
// separators '/', '-' or '.'); anything else is the empty date.
int32_t parse_ctod(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    int parts[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    for (int k = 0; k < 3; ++k) {
        while (i < s.size() && s[i] >= '0' && s[i] <= '9' && digits[k] < 4) {
            parts[k] = parts[k] * 10 + (s[i] - '0');
            ++digits[k];
            ++i;
        }
        if (digits[k] == 0) return 0;
        if (k < 2) {
            if (i >= s.size() || (s[i] != '/' && s[i] != '-' && s[i] != '.')) return 0;
            ++i;
        }
    }
    while (i < s.size() && s[i] == ' ') ++i;
    if (i != s.size()) return 0;
    int year = parts[2];
    if (digits[2] <= 2) year += year < 70 ? 2000 : 1900;
    return Date::fromYmd(year, parts[1], parts[0]).julian();
}

// The value with dec decimals, without padding, by the runtime's rule (the
// same digits as rt::decimal_digits): the value is written with 15
// significant digits (more, up to 17, when a large integer part needs them to
// show the decimals), then rounded half away from zero on that decimal text.
// A negative value keeps its "-" even when its digits round to zero, as the
// runtime's Str() does. Writes into out (at least kNumBuf bytes) and answers
// the length; -1 for a value that is not finite. No heap allocation.
constexpr int kNumBuf = 800;

int fixed_text(double v, int dec, char* out) {
    if (!std::isfinite(v)) return -1;
    dec = std::clamp(dec, 0, 40);
    const bool neg = v < 0;
    const double x = std::fabs(v);
    char* p = out;
    if (neg) *p++ = '-';
    // Fast path: whole numbers below 1e15 have exact digits.
    if (x < 1.0e15 && x == std::floor(x)) {
        int64_t iv = static_cast<int64_t>(x);
        char tmp[24];
        int n = 0;
        do {
            tmp[n++] = static_cast<char>('0' + iv % 10);
            iv /= 10;
        } while (iv);
        while (n) *p++ = tmp[--n];
        if (dec > 0) {
            *p++ = '.';
            for (int k = 0; k < dec; ++k) *p++ = '0';
        }
        return static_cast<int>(p - out);
    }
    // Significant digits and the decimal exponent of the first one.
    char sci[400];
    char digits[400];
    int nd = 0, exp10 = 0;
    auto scientific = [&](int sig) {
        const auto res = std::to_chars(sci, sci + sizeof(sci), x, std::chars_format::scientific,
                                       sig - 1);
        nd = 0;
        if (res.ec != std::errc()) {  // cannot happen with the buffer above; be safe
            digits[nd++] = '0';
            exp10 = 0;
            return;
        }
        const char* c = sci;
        for (; c < res.ptr && *c != 'e'; ++c)
            if (*c >= '0' && *c <= '9') digits[nd++] = *c;
        // exponent: 'e', sign, digits (the buffer is not NUL-terminated)
        exp10 = 0;
        bool expNeg = false;
        if (c < res.ptr) ++c;
        if (c < res.ptr && (*c == '-' || *c == '+')) expNeg = *c++ == '-';
        for (; c < res.ptr; ++c) exp10 = exp10 * 10 + (*c - '0');
        if (expNeg) exp10 = -exp10;
    };
    scientific(15);
    const int intDigits = exp10 + 1;
    const int want = std::min(intDigits + dec, std::max(17, intDigits));
    if (want > 15) scientific(want);
    // Split into integer digits ip and fraction digits fp.
    const int point = exp10 + 1;
    char ip[400];
    char fp[kNumBuf];
    int ni = 0, nf = 0;
    if (point <= 0) {
        ip[ni++] = '0';
        for (int k = 0; k < -point; ++k) fp[nf++] = '0';
        for (int k = 0; k < nd; ++k) fp[nf++] = digits[k];
    } else if (point >= nd) {
        for (int k = 0; k < nd; ++k) ip[ni++] = digits[k];
        for (int k = nd; k < point; ++k) ip[ni++] = '0';
    } else {
        for (int k = 0; k < point; ++k) ip[ni++] = digits[k];
        for (int k = point; k < nd; ++k) fp[nf++] = digits[k];
    }
    if (nf > dec) {
        const bool up = fp[dec] >= '5';
        nf = dec;
        if (up) {
            // add one unit in the last place of ip followed by fp
            int k = nf - 1;
            for (; k >= 0; --k) {
                if (fp[k] == '9') {
                    fp[k] = '0';
                } else {
                    ++fp[k];
                    break;
                }
            }
            if (k < 0) {
                int j = ni - 1;
                for (; j >= 0; --j) {
                    if (ip[j] == '9') {
                        ip[j] = '0';
                    } else {
                        ++ip[j];
                        break;
                    }
                }
                if (j < 0) {
                    std::memmove(ip + 1, ip, static_cast<size_t>(ni));
                    ip[0] = '1';
                    ++ni;
                }
            }
        }
    } else {
        while (nf < dec) fp[nf++] = '0';
    }
    int s = 0;
    while (s < ni - 1 && ip[s] == '0') ++s;
    for (int k = s; k < ni; ++k) *p++ = ip[k];
    if (dec > 0) {
        *p++ = '.';
        for (int k = 0; k < dec; ++k) *p++ = fp[k];
    }
    return static_cast<int>(p - out);
}

// Str(v, len, dec) into out: exactly len bytes.
void str_text(double v, int len, int dec, std::string& out) {
    char tmp[kNumBuf];
    const int n = fixed_text(v, dec, tmp);
    out.clear();
    if (n < 0 || n > len) {
        out.append(static_cast<size_t>(len), '*');
        return;
    }
    out.append(static_cast<size_t>(len - n), ' ');
    out.append(tmp, static_cast<size_t>(n));
}

std::string_view rtrim(std::string_view s) {
    size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ') --n;
    return s.substr(0, n);
}

std::string_view ltrim(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    return s.substr(i);
}

// Non-exact comparison (EXACT off), answering <0, 0, >0.
int compare_text(std::string_view l, std::string_view r) {
    const size_t n = std::min(l.size(), r.size());
    if (n) {
        const int c = std::memcmp(l.data(), r.data(), n);
        if (c) return c < 0 ? -1 : 1;
        if (r.size() > l.size()) return -1;
        return 0;  // left longer or equal: equal
    }
    if (l.size() == r.size()) return 0;
    return r.empty() ? 0 : -1;
}

}  // namespace exprdetail
