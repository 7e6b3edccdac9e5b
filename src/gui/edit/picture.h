#pragma once

// The picture of a typed edit: how its value is shown and how the shown text is read
// back, under the runtime's current separators and date format.
//
// Number pictures: "9" and "#" are digit positions, "," groups thousands (the current
// thousands separator between digits), "." is the decimal point (shown as the current
// decimal separator); any other character is shown as it stands ("999.99%").
// Text pictures keep the text position by position: a template character (A N X 9 #
// L Y !) shows the text's character at that place, any other picture character shows
// itself ("99 999 999 9 999 999", "99:99:99"); "!" shows it in upper case.
// A date shows in the runtime's date format ("99/99/9999" gives "DD/MM/YYYY").
//
// Numbers travel as their exact decimal digits (rt::DecimalDigits), never as binary
// floating point.

#include <string>

#include "platform/runtime/date.h"
#include "platform/runtime/number_text.h"

namespace sle {

using Digits = rt::DecimalDigits;

// Reads the digits of a number text exactly: leading blanks, an optional sign, the
// integer digits and, after the separator, the decimal digits; reading stops at the
// first other character (a text without digits reads as zero). The decimals are cut
// or padded to `decimals`; a negative zero reads as zero.
Digits read_digits(const std::string& text, char decimalSep, int decimals);
// The plain text of digits: "-", the integer digits and, with decimals, "." and them.
std::string plain_text(const Digits& d);
// Digits with `decimals` decimal places: cut (toward zero) or padded with zeros.
Digits with_decimals(Digits d, int decimals);

class Picture {
public:
    Picture() = default;
    explicit Picture(std::string picture);

    const std::string& text() const { return pict_; }
    bool empty() const { return pict_.empty(); }
    // The picture holds a ".".
    bool has_point() const { return pict_.find('.') != std::string::npos; }
    // The picture's text before its first "." (all of it without one).
    std::string integer_part() const;
    // Integer width: the "9", "-" and "." positions that VOUNTRANSVALUEPICT takes from
    // the integer part applied to itself.
    int integer_width() const;
    // Decimal width: the "9" characters after the ".".
    int decimal_width() const;
    // Decimal limit: every character after the ".".
    int decimal_limit() const;

    // ---- numbers ----
    // The number as the picture shows it (no picture: the plain text with the shown
    // decimals of the runtime). A number too wide shows "*" in every digit position.
    std::string format_number(const Digits& d) const;
    // The number a shown text stands for, with the picture's decimals.
    Digits parse_number(const std::string& text) const;
    // The decimals a value of this picture keeps (the decimal width, or the runtime's
    // shown decimals without a picture).
    int value_decimals() const;

    // ---- dates ----
    std::string format_date(const Date& d) const;
    Date parse_date(const std::string& text) const;

    // ---- texts ----
    std::string format_text(const std::string& text) const;

    // ---- typing over the picture ----
    // A template position (it takes a typed character), as opposed to a literal.
    bool is_template_at(size_t position) const;
    // The character typed at a template position as it is kept ("!" upper-cases it),
    // or 0 when the position refuses it ("9" and "#" take digits, "A" letters, "N"
    // letters and digits).
    char accept_at(size_t position, char typed) const;

private:
    std::string pict_;
};

// The template characters of text pictures.
bool is_template_char(char c);

}  // namespace sle
