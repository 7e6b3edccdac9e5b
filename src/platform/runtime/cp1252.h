#pragma once

#include <string>
#include <string_view>

// Windows-1252 is the single-byte code page of every text the tables store. Below
// the GUI text stays in these bytes; the GUI and exports convert at the edge.
namespace cp1252 {

// Each byte becomes one UTF-16 unit. The five bytes the code page leaves unassigned
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same value, so the
// conversion is lossless both ways.
std::u16string to_utf16(std::string_view bytes);

// The reverse; a character outside the code page becomes '?'.
std::string from_utf16(std::u16string_view text);

// UTF-8 versions of the same conversions (for log files, stderr, file names).
std::string to_utf8(std::string_view bytes);
std::string from_utf8(std::string_view utf8);

}  // namespace cp1252
