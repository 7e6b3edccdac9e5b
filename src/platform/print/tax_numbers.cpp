/*
 * Formats a stored tax number for print by gathering its digits past the usual punctuation, then
 * regrouping them, or returns the trimmed text unchanged when it does not fit.
 */
#include "platform/print/tax_numbers.h"

namespace print {

std::string npwp_text(std::string_view stored) {
    while (!stored.empty() && stored.front() == ' ') stored.remove_prefix(1);
    while (!stored.empty() && stored.back() == ' ') stored.remove_suffix(1);
    std::string digits;
    for (const char c : stored) {
        if (c >= '0' && c <= '9') {
            digits.push_back(c);
        } else if (c != '.' && c != '-' && c != ' ') {
            return std::string(stored);  // not a number written with the usual punctuation
        }
    }
    if (digits.size() != 15) return std::string(stored);
    return digits.substr(0, 2) + "." + digits.substr(2, 3) + "." + digits.substr(5, 3) + "." + digits.substr(8, 1) +
           "-" + digits.substr(9, 3) + "." + digits.substr(12, 3);
}

}  // namespace print
