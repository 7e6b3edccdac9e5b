#pragma once

// Conversions between DBF field bytes and values.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace fieldcodec {

inline uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline void putLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// The number in an N or F field: blanks around it, an optional sign, digits
// with an optional decimal point. Blanks (or text that is no number, such as
// the asterisks of an overflow) give 0.
inline double parseNumber(const char* p, int len) {
    static const double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    int i = 0;
    // Right-aligned: the blanks before the number are passed eight at a time.
    for (uint64_t w; i + 8 <= len; i += 8) {
        std::memcpy(&w, p + i, 8);
        if (w != 0x2020202020202020ULL) break;
    }
    while (i < len && p[i] == ' ') ++i;
    bool neg = false;
    if (i < len && (p[i] == '-' || p[i] == '+')) {
        neg = p[i] == '-';
        ++i;
    }
    uint64_t m = 0;
    int digits = 0, scale = 0;
    bool point = false, any = false;
    for (; i < len; ++i) {
        char c = p[i];
        if (c >= '0' && c <= '9') {
            any = true;
            m = m * 10 + uint64_t(c - '0');
            if (m) ++digits;
            if (point) ++scale;
            if (digits > 18 || scale > 22) {
                // beyond the exact path
                char tmp[64];
                int n = len < 63 ? len : 63;
                std::memcpy(tmp, p, size_t(n));
                tmp[n] = 0;
                return std::strtod(tmp, nullptr);
            }
        } else if (c == '.' && !point) {
            point = true;
        } else if ((c == 'E' || c == 'e') && any) {
            // exponent form (float fields of other writers)
            char tmp[64];
            int n = len < 63 ? len : 63;
            std::memcpy(tmp, p, size_t(n));
            tmp[n] = 0;
            return std::strtod(tmp, nullptr);
        } else {
            break;
        }
    }
    if (!any) return 0.0;
    double v = scale == 0 ? double(m) : double(m) / kPow10[scale];
    return neg ? -v : v;
}

// Text of a number for an N field of width w with d decimals, right-aligned,
// rounded half away from zero on the decimal text. False when it does not
// fit (or is not finite). out receives exactly w bytes (not terminated).
bool formatNumber(double v, int w, int d, char* out);
// The same for a number already written as "-123.45" (decimals as the field has them).
bool placeNumber(std::string text, int w, char* out);

// Memo block number from a memo field: 10 digits (blanks = none) or, in
// Visual FoxPro tables, 4 bytes little-endian.
inline uint32_t memoBlock(const uint8_t* p, int len) {
    if (len == 4) return le32(p);
    uint32_t v = 0;
    for (int i = 0; i < len; ++i) {
        char c = char(p[i]);
        if (c >= '0' && c <= '9') v = v * 10 + uint32_t(c - '0');
    }
    return v;
}

inline void putMemoBlock(uint8_t* p, int len, uint32_t block) {
    if (len == 4) {
        putLe32(p, block);
        return;
    }
    std::memset(p, ' ', size_t(len));
    if (block == 0) return;
    std::string s = std::to_string(block);
    std::memcpy(p + len - int(s.size()), s.data(), s.size());
}

}  // namespace fieldcodec
