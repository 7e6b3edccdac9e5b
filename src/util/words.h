#pragma once

#include <cstdint>
#include <string>

// Amounts in words, Indonesian (language code 1) or English (any other code).

// The amount in words: integer words, then the currency word, then the cents in
// words with the cent word, or the cents as a fraction over 100 when no cent word
// is given. A language code of 0 takes the current language.
std::string VOTERBILANG(double amount, uint16_t language, const std::string& centWord,
                        const std::string& currencyWord);
// The integer part in words with a capital first letter; "" below 1 and
// "ERROR !!!" above 999,999,999,999,999.
std::string VOTERBILANGEX(double amount, uint16_t language);
// Words of one group of three digits, lower case; "" for 0, "###" above 999.
std::string VOTERBILANGINDEX(uint32_t group);
std::string VOTERBILANGENGEX(uint32_t group);

// A whole amount in words for the report data sets, exact (no binary fraction): the
// words of VOTERBILANGEX with the currency word after them when one is given. Zero is
// "Nol" / "Zero"; a negative amount is "Minus " followed by the words of its size.
// Language 1 is Indonesian, 0 the current language, any other code English.
std::string VOTERBILANGWHOLE(int64_t amount, uint16_t language, const std::string& currencyWord = {});
