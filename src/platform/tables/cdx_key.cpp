/*
 * Turns values into key bytes whose bytewise order follows the values' own order; dates share the
 * numeric encoding, which cdx_num_from_key reverses.
 */
#include "platform/tables/cdx_key.h"

#include <cstring>

std::string cdx_char_key(std::string_view text, int keyLength) {
    std::string k(static_cast<size_t>(keyLength), ' ');
    std::memcpy(k.data(), text.data(), std::min(text.size(), k.size()));
    return k;
}

void cdx_num_key(double value, char* out8) {
    if (value == 0.0) value = 0.0;  // folds -0.0 into +0.0
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    // Inverting negatives puts larger magnitudes lower: -1.0 (BFF0 then zeros) becomes 400F then
    // FFs, below 1.0 (3FF0), which becomes BFF0.
    if (bits & 0x8000000000000000ULL)
        bits = ~bits;
    else
        bits |= 0x8000000000000000ULL;
    // Filled from the last byte back, so the most significant byte leads on any host.
    for (int i = 7; i >= 0; --i) {
        out8[i] = static_cast<char>(bits & 0xFF);
        bits >>= 8;
    }
}

std::string cdx_num_key(double value) {
    std::string k(8, '\0');
    cdx_num_key(value, k.data());
    return k;
}

std::string cdx_date_key(int32_t julianDay) {
    // Day numbers of zero or less share one key, which sorts before all positive days.
    return cdx_num_key(julianDay > 0 ? static_cast<double>(julianDay) : 0.0);
}

std::string cdx_logical_key(bool value) { return std::string(1, value ? 'T' : 'F'); }

double cdx_num_from_key(std::string_view key8) {
    if (key8.size() < 8) return 0.0;
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = (bits << 8) | static_cast<unsigned char>(key8[static_cast<size_t>(i)]);
    // A set top bit marks a non-negative number here, the reverse of IEEE.
    if (bits & 0x8000000000000000ULL)
        bits &= ~0x8000000000000000ULL;
    else
        bits = ~bits;
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}
