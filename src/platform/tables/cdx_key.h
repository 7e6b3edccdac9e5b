#pragma once

// Index key bytes of the compact compound index (".CDX"), compared bytewise.
//   character  the text's bytes, blank padded (or cut) to the key length
//   numeric    8-byte big-endian IEEE double with the sign transform:
//              negative numbers have every bit inverted, others get the sign
//              bit set, so that bytewise order is numeric order; -0.0 is
//              stored as +0.0
//   date       as numeric, of the Julian day number (0 for the empty date)
//   logical    'T' or 'F', one byte

#include <cstdint>
#include <string>
#include <string_view>

enum class CdxKeyType : char { Character = 'C', Numeric = 'N', Date = 'D', Logical = 'L' };

// The byte that trailing-count packing stands for: blank for character keys,
// zero for the binary ones.
inline unsigned char cdx_fill_byte(CdxKeyType t) {
    return t == CdxKeyType::Character ? 0x20 : 0x00;
}

std::string cdx_char_key(std::string_view text, int keyLength);
std::string cdx_num_key(double value);
void cdx_num_key(double value, char* out8);
std::string cdx_date_key(int32_t julianDay);
std::string cdx_logical_key(bool value);

// Inverse of cdx_num_key (8 bytes).
double cdx_num_from_key(std::string_view key8);
