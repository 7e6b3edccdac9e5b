#pragma once

#include <string>
#include <string_view>

// The program's one case rule and its trims.
//
// Stored text (names, codes, descriptions, index keys, anything a user typed) is
// Windows-1252 and is upper- and lower-cased by the Windows-1252 table: ASCII letters,
// the accented letters 0xC0-0xDE / 0xE0-0xFE (not the signs 0xD7 and 0xF7) and the
// pairs S/s caron, OE/oe, Z/z caron and Y/y diaeresis; every other byte stays. The
// expression compiler's Upper() uses the same table, so every index key, every seek
// key built with rt::upper and every comparison of stored text agree.
//
// Names the program makes itself (aliases, tag and field names, file names and
// extensions, drive letters, option words) are plain ASCII and go through ascii_upper,
// which leaves every byte above 0x7F alone. Never use it on stored text.
namespace rt {

unsigned char upper_char(unsigned char c);
unsigned char lower_char(unsigned char c);
// The 256-byte upper-case table itself, for loops over many bytes.
const unsigned char* upper_table();
std::string upper(std::string_view s);
std::string lower(std::string_view s);

// A program-made name in upper case: a-z become A-Z, nothing else changes.
char ascii_upper_char(char c);
std::string ascii_upper(std::string_view s);
// A program-made name in lower case: A-Z become a-z, nothing else changes.
std::string ascii_lower(std::string_view s);
// TRUE when two program-made names are equal without regard to ASCII case.
bool ascii_iequal(std::string_view a, std::string_view b);

// The runtime's RTrim / LTrim / AllTrim: blanks (spaces, 0x20) at the end, at the
// start, or both removed. Tabs and line ends are text and stay.
std::string rtrim(std::string_view s);
std::string ltrim(std::string_view s);
std::string alltrim(std::string_view s);

}  // namespace rt
