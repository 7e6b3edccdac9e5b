/*
 * Spells amounts in words by splitting them into integer digits and cents, having each part worded
 * by the runtime library, and joining the pieces with the currency and cent words. Floating
 * amounts go through their displayed text so that both parts agree; whole amounts take a separate
 * integer path and stay exact.
 */
#include "util/words.h"

#include <cmath>

#include "platform/runtime/amount_words.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/runtime_settings.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"
#include "util/numbers.h"

namespace {

// The integer digits of an amount as its plain text shows them, so that a value
// such as 1249.99999999 (shown as 1250,0000) gives the same integer as the text
// its cents come from. With no decimals shown, the integer part is truncated.
std::string integer_digits(double amount) {
    if (!std::isfinite(amount)) return "0";
    // The sign is dropped here, so -1250 is worded like 1250; only VOTERBILANGWHOLE words a minus.
    const double a = std::fabs(amount);
    const int shown = rt::decimals();
    if (shown > 0) return rt::decimal_digits(a, shown).integer;
    return rt::decimal_digits(std::trunc(a), 0).integer;
}

}  // namespace

std::string VOTERBILANGINDEX(uint32_t v) { return rt::group_words(v, true); }

std::string VOTERBILANGENGEX(uint32_t v) { return rt::group_words(v, false); }

std::string VOTERBILANGEX(double amount, uint16_t language) {
    const std::string digits = integer_digits(amount);
    // Fifteen digits is the largest size worded; the limit also keeps std::stoull far from
    // overflow.
    if (digits.size() > 15) return "ERROR !!!";
    return rt::whole_words(std::stoull(digits), language == 1);
}

std::string VOTERBILANG(double amount, uint16_t language, const std::string& centWord,
                        const std::string& currencyWord) {
    // Resolved before the calls below, since VOTERBILANGEX would take 0 as English.
    if (language == 0) language = LANGUAGEGET();
    const std::string d = VOGETDECIMAL(rt::str(amount), 2);
    const int cents = d.empty() ? 0 : std::stoi(d);
    std::string w = VOTERBILANGEX(amount, language);
    if (cents == 0) {
        if (!currencyWord.empty()) w += " " + currencyWord;
        return w;
    }
    if (centWord.empty()) {
        // The denominator has as many zeros as there are cent digits: "05" gives "5/100".
        w += " " + std::to_string(cents) + "/1" + std::string(d.size(), '0');
        if (!currencyWord.empty()) w += " " + currencyWord;
        return w;
    }
    // The cents follow inside the sentence, so their capital first letter is lowered.
    const std::string kw = rt::lower(VOTERBILANGEX(cents, language));
    if (!currencyWord.empty()) w += " " + currencyWord;
    return w + " " + kw + " " + centWord;
}

std::string VOTERBILANGWHOLE(int64_t amount, uint16_t language, const std::string& currencyWord) {
    if (language == 0) language = LANGUAGEGET();
    std::string w = rt::signed_whole_words(amount, language == 1);
    // The error text goes back bare, without the currency word.
    if (w == "ERROR !!!") return w;
    if (!currencyWord.empty()) w += " " + currencyWord;
    return w;
}
