#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Small text helpers. Texts are Windows-1252 bytes; positions count from 1.
// "Arrays of characters" are lists of texts compared by exact, whole equality:
// an element of two characters never equals one character.

bool ISALLDIGIT(const std::string& text);
bool ISALLDIGIT2(const std::string& text, const std::vector<std::string>& allowed);
bool ISALLSPACE(const std::string& text);

// count random characters with codes from first[0] to last[0]; no character equals
// the one before it and the first is never first[0]. A range of fewer than two
// characters cannot meet that rule and gives an empty text.
std::string RETRANDOMSTRING2(uint16_t count, const std::string& first, const std::string& last);
// count random letters "A" to "Z".
std::string RETRANDOMSTRING(uint16_t count);
// A number of exactly count random digits (at most 9; the first is never 0).
uint32_t RETRANDOMNUMBER(uint16_t count);

// The next document number: the trailing digits incremented with their width kept
// ('JV-0099' -> 'JV-0100'); a run of nines grows ('A9' -> 'A10'); a text that does
// not end in a digit comes back unchanged.
std::string STRINGAUTONUMBER(const std::string& text);

// First letter of every blank-separated word upper case, the rest lower case; then
// the exception words take the spelling given ('pt maju' with "PT" -> 'PT Maju').
std::string MAKENICEUPPER(const std::string& text, const std::vector<std::string>& exceptions);

// "," between groups of three characters counted from the right: '9999999' -> '9,999,999'.
std::string VORETPICTURE(const std::string& text);
// Every template character (A N X 9 # L Y !) replaced by a blank.
std::string NOTTEMPLATEPICT(const std::string& picture);
// The characters of the text that equal an element of the list, in their order.
std::string SCANCHR(const std::string& text, const std::vector<std::string>& chars);

// 16 * value(first) + value(second) of a two-character hexadecimal text; any other
// length is fatal.
uint32_t VOHEX2ASC(const std::string& hex);
// Value of one hexadecimal digit, unvalidated ('a'/'A' 10 ... 'G' 16).
uint32_t VOHEX2ASCEX(const std::string& ch);

// Little-endian integers in byte texts, first byte least significant.
uint32_t VOBYTE2VALUE(const std::string& bytes);
std::string VOVALUE2BYTE(uint32_t value, uint16_t count);
