#include "util/words.h"

#include <cmath>

#include "platform/runtime/number_text.h"
#include "platform/runtime/runtime_settings.h"
#include "platform/runtime/text_case.h"
#include "util/globals.h"
#include "util/numbers.h"

namespace {

const char* const kIndoDigits[10] = {"",      "satu", "dua",   "tiga",    "empat",
                                     "lima",  "enam", "tujuh", "delapan", "sembilan"};

const char* const kEngOnes[20] = {"",        "one",     "two",       "three",    "four",
                                  "five",    "six",     "seven",     "eight",    "nine",
                                  "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                  "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};

const char* const kEngTens[10] = {"",      "ten",   "twenty",  "thirty", "forty",
                                  "fifty", "sixty", "seventy", "eighty", "ninety"};

std::string join_words(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a + " " + b;
}

// The integer digits of an amount as its plain text shows them, so that a value
// such as 1249.99999999 (shown as 1250,0000) gives the same integer as the text
// its cents come from. With no decimals shown, the integer part is truncated.
std::string integer_digits(double amount) {
    if (!std::isfinite(amount)) return "0";
    const double a = std::fabs(amount);
    const int shown = rt::decimals();
    if (shown > 0) return rt::decimal_digits(a, shown).integer;
    return rt::decimal_digits(std::trunc(a), 0).integer;
}

}  // namespace

std::string VOTERBILANGINDEX(uint32_t v) {
    if (v > 999) return "###";
    const unsigned h = v / 100, t = v / 10 % 10, u = v % 10;
    std::string hundreds, tens, units;
    if (h == 1) hundreds = "seratus";
    else if (h > 1) hundreds = std::string(kIndoDigits[h]) + " ratus";
    if (t == 1) {
        if (u == 0) tens = "sepuluh";
        else if (u == 1) tens = "sebelas";
        else tens = std::string(kIndoDigits[u]) + " belas";
    } else if (t > 1) {
        tens = std::string(kIndoDigits[t]) + " puluh";
    }
    if (u != 0 && t != 1) units = kIndoDigits[u];
    return join_words(join_words(hundreds, tens), units);
}

std::string VOTERBILANGENGEX(uint32_t v) {
    if (v > 999) return "###";
    const unsigned h = v / 100, r = v % 100;
    std::string hundreds, tens, units;
    if (h > 0) hundreds = std::string(kEngOnes[h]) + " hundred";
    if (r < 20) {
        tens = kEngOnes[r];
    } else {
        tens = kEngTens[r / 10];
        units = kEngOnes[r % 10];
    }
    std::string middle = hundreds;
    if (!hundreds.empty() && (!tens.empty() || !units.empty())) middle += " and ";
    middle += tens;
    return join_words(middle, units);
}

std::string VOTERBILANGEX(double amount, uint16_t language) {
    std::string digits = integer_digits(amount);
    if (digits.size() > 15) return "ERROR !!!";
    digits.insert(0, 15 - digits.size(), '0');
    uint32_t groups[5];
    for (int g = 0; g < 5; ++g) groups[g] = static_cast<uint32_t>(std::stoul(digits.substr(g * 3, 3)));

    const bool indo = language == 1;
    auto words = [indo](uint32_t v) { return indo ? VOTERBILANGINDEX(v) : VOTERBILANGENGEX(v); };
    const char* const scale_indo[3] = {" trilyar", " milyar", " juta"};
    const char* const scale_eng[3] = {" trillion", " billion", " million"};

    std::string r;
    for (int g = 0; g < 3; ++g) {
        const std::string w = words(groups[g]);
        r = join_words(r, w);
        if (!w.empty()) r += indo ? scale_indo[g] : scale_eng[g];
    }
    if (indo && groups[3] == 1) {
        r = join_words(r, "seribu");
    } else {
        const std::string w = words(groups[3]);
        r = join_words(r, w);
        if (!w.empty()) r += indo ? " ribu" : " thousand";
    }
    r = join_words(r, words(groups[4]));
    if (!r.empty()) r[0] = static_cast<char>(rt::upper_char(static_cast<unsigned char>(r[0])));
    return r;
}

std::string VOTERBILANG(double amount, uint16_t language, const std::string& centWord,
                        const std::string& currencyWord) {
    if (language == 0) language = LANGUAGEGET();
    const std::string d = VOGETDECIMAL(rt::str(amount), 2);
    const int cents = d.empty() ? 0 : std::stoi(d);
    std::string w = VOTERBILANGEX(amount, language);
    if (cents == 0) {
        if (!currencyWord.empty()) w += " " + currencyWord;
        return w;
    }
    if (centWord.empty()) {
        w += " " + std::to_string(cents) + "/1" + std::string(d.size(), '0');
        if (!currencyWord.empty()) w += " " + currencyWord;
        return w;
    }
    const std::string kw = rt::lower(VOTERBILANGEX(cents, language));
    if (!currencyWord.empty()) w += " " + currencyWord;
    return w + " " + kw + " " + centWord;
}

std::string VOTERBILANGWHOLE(int64_t amount, uint16_t language, const std::string& currencyWord) {
    if (language == 0) language = LANGUAGEGET();
    const bool indo = language == 1;
    std::string w;
    if (amount == 0) {
        w = indo ? "Nol" : "Zero";
    } else {
        // The size as text, so that the most negative value keeps its digits.
        const uint64_t size = amount < 0 ? uint64_t{0} - static_cast<uint64_t>(amount) : static_cast<uint64_t>(amount);
        if (size > 999999999999999ULL) return "ERROR !!!";
        w = VOTERBILANGEX(static_cast<double>(size), language);
        if (amount < 0) {
            if (!w.empty()) w[0] = static_cast<char>(rt::lower_char(static_cast<unsigned char>(w[0])));
            w = "Minus " + w;
        }
    }
    if (!currencyWord.empty()) w += " " + currencyWord;
    return w;
}
