/*
 * Converts between the value of an edit and the text its picture shows, and decides which typed
 * characters a picture position takes. Numbers stay strings of decimal digits throughout:
 * read_digits parses them, with_decimals cuts or pads them, and plain_text writes them with a "."
 * whatever separator is shown. Picture holds just the picture string and works its widths out on
 * request. Separators and the date format are asked from the runtime at each call, so a text must
 * be parsed under the same settings it was formatted with.
 */
#include "gui/edit/picture.h"

#include <algorithm>
#include <cctype>

#include "platform/runtime/date_text.h"
#include "platform/runtime/runtime_settings.h"
#include "platform/runtime/text_case.h"

namespace sle {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string strip_leading_zeros(const std::string& s) {
    // "007" gives "7"; "000" and an empty string give "0", so the integer part of a number read
    // here has at least one digit.
    const size_t nz = s.find_first_not_of('0');
    return nz == std::string::npos ? "0" : s.substr(nz);
}

}  // namespace

Digits read_digits(const std::string& text, char decimalSep, int decimals) {
    Digits d;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    if (i < n && (text[i] == '-' || text[i] == '+')) {
        d.negative = text[i] == '-';
        ++i;
    }
    std::string ip, fp;
    while (i < n && is_digit(text[i])) ip += text[i++];
    if (i < n && text[i] == decimalSep) {
        ++i;
        while (i < n && is_digit(text[i])) fp += text[i++];
    }
    d.integer = strip_leading_zeros(ip);
    d.frac = fp;
    d = with_decimals(d, decimals);
    // Tested after the decimals are cut, because the cut can make a number zero: "-0.004" with two
    // decimals becomes 0.00 and loses its sign.
    if (d.all_zero()) d.negative = false;
    return d;
}

Digits with_decimals(Digits d, int decimals) {
    if (decimals < 0) decimals = 0;
    // The surplus is dropped without rounding: "129" cut to two places is "12".
    if (static_cast<int>(d.frac.size()) > decimals) d.frac.resize(decimals);
    else d.frac.append(decimals - d.frac.size(), '0');
    return d;
}

std::string plain_text(const Digits& d) {
    std::string s = d.negative && !d.all_zero() ? "-" : "";
    s += d.integer;
    if (!d.frac.empty()) s += "." + d.frac;
    return s;
}

bool is_template_char(char c) {
    static const std::string kTemplate = "ANX9#LY!";
    return kTemplate.find(c) != std::string::npos;
}

Picture::Picture(std::string picture) : pict_(std::move(picture)) {}

std::string Picture::integer_part() const { return pict_.substr(0, pict_.find('.')); }

int Picture::integer_width() const {
    // The positions VOUNTRANSVALUEPICT takes from the integer part applied to itself:
    // "9", "-" and "." positions, "," skipped, any other character after the first
    // taken one ends the scan.
    const std::string p = integer_part();
    // "999,999" counts 6, since the comma takes no place; in "999%" the "%" ends the scan at 3.
    int n = 0;
    bool begun = false;
    for (char c : p) {
        if (c == '9' || c == '-' || c == '.') {
            ++n;
            begun = true;
        } else if (!begun || c == ',') {
            continue;
        } else {
            break;
        }
    }
    return n;
}

int Picture::decimal_width() const {
    const size_t dot = pict_.find('.');
    if (dot == std::string::npos) return 0;
    // In "999.99%" this counts 2, while decimal_limit gives 3 because it takes in the "%".
    return static_cast<int>(std::count(pict_.begin() + dot + 1, pict_.end(), '9'));
}

int Picture::decimal_limit() const {
    const size_t dot = pict_.find('.');
    return dot == std::string::npos ? 0 : static_cast<int>(pict_.size() - dot - 1);
}

int Picture::value_decimals() const { return pict_.empty() ? rt::decimals() : decimal_width(); }

std::string Picture::format_number(const Digits& d) const { return rt::transform(d, pict_); }

Digits Picture::parse_number(const std::string& text) const {
    // The shown text without its thousands separators (and the blanks of grouping).
    const char dsep = rt::decimal_sep();
    const char tsep = rt::thousand_sep();
    std::string s;
    bool begun = false;
    for (char c : text) {
        // The decimal separator is tested before the characters to skip, so that a "," used as
        // decimal separator is kept: "1.234,50" then becomes "1234,50". With "." as separator,
        // "1,234.50%" becomes "1234.50" and stops at the "%".
        if (is_digit(c) || c == '-' || c == dsep) {
            s += c;
            begun = true;
        } else if (!begun || c == tsep || c == ',' || c == ' ') {
            continue;
        } else {
            break;
        }
    }
    return read_digits(s, dsep, value_decimals());
}

std::string Picture::format_date(const Date& d) const { return rt::dtoc(d); }

Date Picture::parse_date(const std::string& text) const { return rt::ctod(text); }

std::string Picture::format_text(const std::string& text) const {
    if (pict_.empty()) return text;
    // Text and picture run side by side by position, so a literal hides the text's character at
    // its place: "12 30" under "99:99:99" gives "12:30:" and two blanks.
    std::string out(pict_.size(), ' ');
    for (size_t i = 0; i < pict_.size(); ++i) {
        const char p = pict_[i];
        if (!is_template_char(p)) {
            out[i] = p;
        } else if (i < text.size()) {
            out[i] = p == '!' ? static_cast<char>(rt::upper_char(static_cast<unsigned char>(text[i])))
                              : text[i];
        }
    }
    // A text longer than the picture keeps its tail (the picture does not cut typed text).
    if (text.size() > pict_.size()) out += text.substr(pict_.size());
    return out;
}

bool Picture::is_template_at(size_t position) const {
    return position < pict_.size() && is_template_char(pict_[position]);
}

char Picture::accept_at(size_t position, char typed) const {
    if (!is_template_at(position)) return 0;
    // The character tests of <cctype> need a value in the range of unsigned char; a plain char
    // above 127 may be negative.
    const unsigned char u = static_cast<unsigned char>(typed);
    switch (pict_[position]) {
        case '9':
        case '#':
            return is_digit(typed) ? typed : 0;
        case 'A':
        case 'L':
            // Bytes from 0xC0 count as letters without relying on isalpha, whose answer for them
            // depends on the C locale.
            return std::isalpha(u) || u >= 0xC0 ? typed : 0;
        case 'N':
            return std::isalnum(u) || u >= 0xC0 ? typed : 0;
        case '!':
            return static_cast<char>(rt::upper_char(u));
        default:
            return typed;
    }
}

}  // namespace sle
