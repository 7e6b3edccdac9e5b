#pragma once

#include <string>
#include <string_view>

// Upper and lower case of Windows-1252 text, byte for byte: ASCII letters, the
// accented letters 0xC0-0xDE / 0xE0-0xFE (not the signs 0xD7 and 0xF7) and the pairs
// S/s caron, OE/oe, Z/z caron and Y/y diaeresis. Every other byte stays.
namespace rt {

unsigned char upper_char(unsigned char c);
unsigned char lower_char(unsigned char c);
// The 256-byte upper-case table itself, for loops over many bytes.
const unsigned char* upper_table();
std::string upper(std::string_view s);
std::string lower(std::string_view s);

}  // namespace rt
