/*
 * Turns a double into the right-aligned decimal text of a fixed-width field. formatNumber cuts and
 * rounds the number as a string of digits, then hands sign, integer part and decimals to
 * placeNumber, which does the fitting and padding. Both return false before touching out, so a
 * refused number leaves the field's bytes as they were.
 */
#include "platform/tables/fieldcodec.h"

#include <charconv>
#include <cmath>

namespace fieldcodec {

bool formatNumber(double v, int w, int d, char* out) {
    if (!std::isfinite(v) || w <= 0 || w > 40 || d < 0 || d > 20) return false;
    // shortest decimal text that reads back as v, in fixed notation
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (r.ec != std::errc()) return false;
    std::string s(buf, r.ptr);
    bool neg = !s.empty() && s[0] == '-';
    if (neg) s.erase(0, 1);
    auto dot = s.find('.');
    std::string ip = dot == std::string::npos ? s : s.substr(0, dot);
    std::string fp = dot == std::string::npos ? std::string() : s.substr(dot + 1);
    // The first dropped digit decides, read from the text and not from the binary value: 1.005
    // with d = 2 has fp "005", whose third digit is 5, so "100" becomes "101" and the result is
    // 1.01.
    bool up = fp.size() > size_t(d) && fp[size_t(d)] >= '5';
    if (fp.size() > size_t(d)) fp.resize(size_t(d));
    while (fp.size() < size_t(d)) fp.push_back('0');
    std::string digits = ip + fp;
    if (up) {
        int i = int(digits.size()) - 1;
        for (; i >= 0; --i) {
            if (digits[size_t(i)] == '9') {
                digits[size_t(i)] = '0';
            } else {
                ++digits[size_t(i)];
                break;
            }
        }
        // The carry ran through every digit: 9.99 with d = 1 gives "99", then "00", then "100",
        // which splits into 10.0.
        if (i < 0) digits.insert(digits.begin(), '1');
    }
    std::string intPart = digits.substr(0, digits.size() - size_t(d));
    std::string fracPart = digits.substr(digits.size() - size_t(d));
    // strip leading zeros of the integer part, keep one
    size_t nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? "0" : intPart.substr(nz);
    // Decided after rounding, so -0.004 with two decimals is written 0.00 without a sign.
    bool zero = intPart == "0" && fracPart.find_first_not_of('0') == std::string::npos;
    return placeNumber((neg && !zero ? "-" : "") + intPart + (d > 0 ? "." + fracPart : std::string()), w, out);
}

bool placeNumber(std::string text, int w, char* out) {
    if (int(text.size()) > w) {
        // "0.50" in width 3 is written ".50" as the xBase drivers do
        const size_t lead = text.find("0.");
        // Only a zero that is the whole integer part may go: "10.5" also contains "0." at position
        // 1, but no minus stands before it, so width 3 refuses it.
        if ((lead == 0 || (lead == 1 && text[0] == '-')) && int(text.size()) - 1 == w) {
            text.erase(lead, 1);
        } else {
            return false;
        }
    }
    int pad = w - int(text.size());
    for (int i = 0; i < pad; ++i) out[i] = ' ';
    for (size_t i = 0; i < text.size(); ++i) out[size_t(pad) + i] = text[i];
    return true;
}

}  // namespace fieldcodec
