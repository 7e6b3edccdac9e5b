#pragma once

#include <cstdint>
#include <string>

// The one speller of amounts in words, Indonesian or English. The utility library's
// VOTERBILANG family and the print layer's words() both spell through it, so every
// document says "milyar" and "One hundred and five" alike.
namespace rt {

// Words of one group of three digits, lower case; "" for 0, "###" above 999.
std::string group_words(uint32_t group, bool indonesian);

// A whole amount in words with a capital first letter: "" for 0, "ERROR !!!" above
// 999,999,999,999,999 (the groups run up to "trilyar" / "trillion").
std::string whole_words(uint64_t amount, bool indonesian);

// A signed whole amount as a document prints it: zero is "Nol" / "Zero", a negative
// amount "Minus " followed by the words of its size.
std::string signed_whole_words(int64_t amount, bool indonesian);

}  // namespace rt
