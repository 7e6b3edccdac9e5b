/*
 * Turns whole amounts into Indonesian or English words by cutting them into groups of three
 * digits, spelling each group and adding its scale word. signed_whole_words handles zero and the
 * sign and passes the size to whole_words, which calls group_words for each group, highest first.
 * Empty strings stand for zero parts throughout, so a part that is zero leaves neither a word nor
 * a stray space.
 */
#include "platform/runtime/amount_words.h"

#include "platform/runtime/text_case.h"

namespace rt {

namespace {

const char* const kIndoDigits[10] = {"",      "satu", "dua",   "tiga",    "empat",
                                     "lima",  "enam", "tujuh", "delapan", "sembilan"};

const char* const kEngOnes[20] = {"",        "one",     "two",       "three",    "four",
                                  "five",    "six",     "seven",     "eight",    "nine",
                                  "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                  "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};

const char* const kEngTens[10] = {"",      "ten",   "twenty",  "thirty", "forty",
                                  "fifty", "sixty", "seventy", "eighty", "ninety"};

// Fifteen digits, the most that the five groups in whole_words can hold.
constexpr uint64_t kLargest = 999999999999999ULL;

std::string join_words(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a + " " + b;
}

// Indonesian has special forms for one: 100 is "seratus", 10 "sepuluh" and 11 "sebelas". So 111
// gives "seratus sebelas" and 215 "dua ratus lima belas".
std::string indo_group(uint32_t v) {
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
    // For 10 to 19 the unit digit is already part of the tens word, so it must not be added again.
    if (u != 0 && t != 1) units = kIndoDigits[u];
    return join_words(join_words(hundreds, tens), units);
}

// Below 20 the remainder is one table word, above it a tens word and a unit: 342 gives "three
// hundred and forty two", without a hyphen.
std::string eng_group(uint32_t v) {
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
    // "and" needs words on both sides, so 300 stays "three hundred" and 42 stays "forty two".
    if (!hundreds.empty() && (!tens.empty() || !units.empty())) middle += " and ";
    middle += tens;
    return join_words(middle, units);
}

}  // namespace

std::string group_words(uint32_t group, bool indonesian) {
    if (group > 999) return "###";
    return indonesian ? indo_group(group) : eng_group(group);
}

std::string whole_words(uint64_t amount, bool indonesian) {
    if (amount > kLargest) return "ERROR !!!";
    uint32_t groups[5];
    // Filled from the lowest digits up, leaving groups[0] with the trillions and groups[4] with
    // the last three digits.
    for (int g = 4; g >= 0; --g) {
        groups[g] = static_cast<uint32_t>(amount % 1000);
        amount /= 1000;
    }
    const char* const scale_indo[3] = {" trilyar", " milyar", " juta"};
    const char* const scale_eng[3] = {" trillion", " billion", " million"};

    std::string r;
    for (int g = 0; g < 3; ++g) {
        const std::string w = group_words(groups[g], indonesian);
        r = join_words(r, w);
        if (!w.empty()) r += indonesian ? scale_indo[g] : scale_eng[g];
    }
    // One thousand is "seribu", not "satu ribu". 2,001,015 has the groups 0, 0, 2, 1, 15 and gives
    // "Dua juta seribu lima belas".
    if (indonesian && groups[3] == 1) {
        r = join_words(r, "seribu");
    } else {
        const std::string w = group_words(groups[3], indonesian);
        r = join_words(r, w);
        if (!w.empty()) r += indonesian ? " ribu" : " thousand";
    }
    r = join_words(r, group_words(groups[4], indonesian));
    if (!r.empty()) r[0] = static_cast<char>(upper_char(static_cast<unsigned char>(r[0])));
    return r;
}

std::string signed_whole_words(int64_t amount, bool indonesian) {
    if (amount == 0) return indonesian ? "Nol" : "Zero";
    // The size unsigned, so that the most negative value keeps its digits.
    const uint64_t size = amount < 0 ? uint64_t{0} - static_cast<uint64_t>(amount) : static_cast<uint64_t>(amount);
    if (size > kLargest) return "ERROR !!!";
    std::string w = whole_words(size, indonesian);
    if (amount < 0) {
        // The words cannot be empty here, as zero returned earlier; the capital moves to "Minus",
        // so -5 gives "Minus lima".
        w[0] = static_cast<char>(lower_char(static_cast<unsigned char>(w[0])));
        w = "Minus " + w;
    }
    return w;
}

}  // namespace rt
