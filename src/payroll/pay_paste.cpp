/*
 * Turns clipboard text into a plan of amounts or remarks, or into the reason why one line was
 * refused. The plan functions split the text with paste_lines, and the two amount plans pass
 * single cells to paste_amount, which strips the sign and currency prefix, decides on a number
 * convention and checks the width. The first refused cell ends the reading and empties the plan's
 * rows. Nothing is stored here, so a caller has to check ok() before it uses the rows.
 */
#include "payroll/pay_paste.h"

#include <algorithm>
#include <cctype>

namespace payroll {

namespace {

PasteAmount pp_refuse(const char* english, const char* indonesian) {
    PasteAmount a;
    a.english = english;
    a.indonesian = indonesian;
    return a;
}

// Empty input is no number, which is how "5," (nothing after the comma) and ",50" (nothing before
// it) come to be refused. The cast to unsigned char is needed because isdigit is undefined for
// negative char values.
bool pp_digits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Splits at a separator.
std::vector<std::string_view> pp_split(std::string_view s, char sep) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        const size_t at = s.find(sep, start);
        if (at == std::string_view::npos) {
            out.push_back(s.substr(start));
            return out;
        }
        out.push_back(s.substr(start, at - start));
        start = at + 1;
    }
}

// Digits grouped by threes with a separator: the first group 1 to 3 digits.
bool pp_grouped(std::string_view s, char sep) {
    const std::vector<std::string_view> groups = pp_split(s, sep);
    // At least one separator is required: "2500" is one group and fails, "2.500.000" gives 2, 500
    // and 000 and passes, "1.25" fails on its two-digit group.
    if (groups.size() < 2) return false;
    if (!pp_digits(groups[0]) || groups[0].size() > 3) return false;
    for (size_t i = 1; i < groups.size(); ++i)
        if (groups[i].size() != 3 || !pp_digits(groups[i])) return false;
    return true;
}

std::string pp_strip(std::string_view s, char sep) {
    std::string out;
    for (char c : s)
        if (c != sep) out += c;
    return out;
}

std::string_view pp_trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool pp_blank(std::string_view s) { return pp_trim(s).empty(); }

const char* const kPpNotNumberEn = "is not an amount";
const char* const kPpNotNumberId = "bukan angka";

}  // namespace

PasteAmount paste_amount(std::string_view cell, bool allowMinus) {
    std::string_view s = pp_trim(cell);
    PasteAmount a;
    if (s.empty()) {
        a.ok = true;
        return a;
    }
    bool minus = false;
    if (s.front() == '-') {
        minus = true;
        s = pp_trim(s.substr(1));
    }
    if (s.size() >= 2 && (s[0] == 'R' || s[0] == 'r') && (s[1] == 'p' || s[1] == 'P')) {
        s.remove_prefix(2);
        if (!s.empty() && s.front() == '.') s.remove_prefix(1);
        s = pp_trim(s);
    }
    // Accepts "Rp -500" as well as "-Rp 500". Once a minus was taken, a second one stays in the
    // text and fails the character check below.
    if (!s.empty() && s.front() == '-' && !minus) {
        minus = true;
        s = pp_trim(s.substr(1));
    }
    if (s.empty()) return pp_refuse(kPpNotNumberEn, kPpNotNumberId);
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != ',')
            return pp_refuse(kPpNotNumberEn, kPpNotNumberId);
    if (minus && !allowMinus)
        return pp_refuse("is below zero; this column takes no minus", "di bawah nol; kolom ini tanpa minus");

    // Only digits, dots and commas are left now, so their counts and grouping pick the convention.
    // "2.500.000,00" has grouped dots before its one comma and takes the display branch. In
    // "2,500.00" the part before the comma is just "2", which is not grouped by dots, so it goes
    // on to the spreadsheet branch.
    const size_t dots = std::count(s.begin(), s.end(), '.');
    const size_t commas = std::count(s.begin(), s.end(), ',');
    std::string whole;
    std::string decimals;
    if (dots == 0 && commas == 0) {
        whole = std::string(s);
    } else if (commas <= 1 && (dots == 0 || pp_grouped(s.substr(0, s.find(',')), '.'))) {
        // The program's display: "." groups thousands, "," starts the decimals. A lone
        // comma with three digits after it reads as a thousands comma too ("1,250").
        const size_t comma = s.find(',');
        const std::string_view intPart = s.substr(0, comma);
        if (comma != std::string_view::npos) {
            decimals = std::string(s.substr(comma + 1));
            // A dot in the number has already settled the convention, so only a comma standing
            // alone is doubtful. "1,25" passes this test and is refused further down for its
            // decimals.
            if (dots == 0 && decimals.size() == 3)
                return pp_refuse("can be read two ways (thousands or decimals); write it without separators",
                                 "bisa dibaca dua cara (ribuan atau desimal); tulis tanpa pemisah");
        }
        if (dots > 0 && !pp_grouped(intPart, '.'))
            return pp_refuse(kPpNotNumberEn, kPpNotNumberId);
        whole = pp_strip(intPart, '.');
        if (!pp_digits(whole) || (comma != std::string_view::npos && !pp_digits(decimals)))
            return pp_refuse(kPpNotNumberEn, kPpNotNumberId);
    } else if (dots <= 1 && commas >= 1) {
        // A spreadsheet's grouping by commas, the decimals after a ".".
        const size_t dot = s.find('.');
        const std::string_view intPart = s.substr(0, dot);
        if (!pp_grouped(intPart, ',')) return pp_refuse(kPpNotNumberEn, kPpNotNumberId);
        if (commas == 1 && dot == std::string_view::npos)
            return pp_refuse("can be read two ways (thousands or decimals); write it without separators",
                             "bisa dibaca dua cara (ribuan atau desimal); tulis tanpa pemisah");
        whole = pp_strip(intPart, ',');
        if (dot != std::string_view::npos) {
            decimals = std::string(s.substr(dot + 1));
            if (!pp_digits(decimals)) return pp_refuse(kPpNotNumberEn, kPpNotNumberId);
        }
    } else if (dots == 1 && commas == 0) {
        // "1.25" or "1.250": the display reads thousands, a spreadsheet a fraction.
        if (!pp_grouped(s, '.'))
            return pp_refuse("can be read two ways (thousands or decimals); write it without separators",
                             "bisa dibaca dua cara (ribuan atau desimal); tulis tanpa pemisah");
        whole = pp_strip(s, '.');
    } else {
        return pp_refuse(kPpNotNumberEn, kPpNotNumberId);
    }
    if (!pp_digits(whole)) return pp_refuse(kPpNotNumberEn, kPpNotNumberId);
    // Decimals are accepted only when they are all zeros: "2.500.000,00" becomes 2500000, while
    // "2.500.000,50" is refused rather than rounded.
    for (char c : decimals)
        if (c != '0')
            return pp_refuse("is not a whole amount (amounts have no decimals)",
                             "bukan angka bulat (jumlah tanpa desimal)");
    // Leading zeros must not count towards the width: "0000001500" has ten digits but is 1500. A
    // text of zeros alone finds no other digit and becomes "0".
    const size_t first = whole.find_first_not_of('0');
    const std::string digits = first == std::string::npos ? std::string("0") : whole.substr(first);
    // The length is tested before the conversion because stoll throws on a number beyond its
    // range.
    if (digits.size() > 9)
        return pp_refuse("is wider than the amount field (nine digits)", "lebih lebar dari field jumlah (sembilan digit)");
    int64_t v = std::stoll(digits);
    if (minus) v = -v;
    // This matters for negative amounts, whose limit is one digit shorter: "-123456789" passes the
    // length test with nine digits and is refused here.
    if (v > kPasteMaxAmount || v < kPasteMinAmount)
        return pp_refuse("is wider than the amount field (nine digits)", "lebih lebar dari field jumlah (sembilan digit)");
    a.ok = true;
    a.value = v;
    return a;
}

std::vector<std::string> paste_lines(std::string_view text, bool keepEmpty) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // After a final line feed start equals the text's size and the loop ends, so "1\n2\n"
        // gives two lines, not a third empty one.
        start = last ? text.size() : end + 1;
        // An unterminated last line of nothing is no line.
        if (last && line.empty()) break;
        if (!keepEmpty && pp_blank(line)) continue;
        out.emplace_back(line);
    }
    return out;
}

std::string PastePlan::message(bool en) const {
    if (ok()) return {};
    const std::string n = std::to_string(badLine);
    return en ? "Line " + n + " of the clipboard " + english + ". Nothing was pasted."
              : "Baris " + n + " dari clipboard " + indonesian + ". Tidak ada yang di-paste.";
}

namespace {

// Takes the index counted from 0 and stores it from 1, since badLine 0 means success. The rows
// read before the bad line are dropped so that no part of a refused paste remains.
void pp_fail(PastePlan& plan, size_t line, const PasteAmount& a) {
    plan.badLine = static_cast<int>(line) + 1;
    plan.english = a.english;
    plan.indonesian = a.indonesian;
    plan.rows.clear();
}

}  // namespace

PastePlan paste_amount_plan(std::string_view text, size_t columns, bool allowMinus) {
    PastePlan plan;
    // The line number the user sees counts the blank lines too.
    const std::vector<std::string> all = paste_lines(text, true);
    for (size_t i = 0; i < all.size(); ++i) {
        if (pp_blank(all[i])) continue;
        // The cells are views into the strings of `all`, which therefore has to outlive them.
        std::vector<std::string_view> cells = pp_split(all[i], '\t');
        // Trailing empty cells (a spreadsheet's empty columns) are no values.
        while (!cells.empty() && pp_blank(cells.back())) cells.pop_back();
        // Cutting comes before reading, so text in a column beyond the wanted ones can't refuse
        // the paste.
        if (cells.size() > columns) cells.resize(columns);
        std::vector<int64_t> values;
        for (std::string_view c : cells) {
            // An empty cell between filled ones reads as 0 and keeps later values in their column:
            // 5, nothing, 7 gives 5, 0, 7. A short line gives fewer values than `columns`, so a
            // row's size has to be checked before indexing.
            const PasteAmount a = paste_amount(c, allowMinus);
            if (!a.ok) {
                pp_fail(plan, i, a);
                return plan;
            }
            values.push_back(a.value);
        }
        plan.rows.push_back(std::move(values));
    }
    return plan;
}

PastePlan paste_single_plan(std::string_view text, bool allowMinus) {
    PastePlan plan;
    const std::vector<std::string> all = paste_lines(text, true);
    for (size_t i = 0; i < all.size(); ++i) {
        if (pp_blank(all[i])) continue;
        // A line with an empty first cell and something after it is not blank, so it yields 0
        // instead of being skipped.
        const std::string_view first = pp_split(all[i], '\t').front();
        const PasteAmount a = paste_amount(first, allowMinus);
        if (!a.ok) {
            pp_fail(plan, i, a);
            return plan;
        }
        plan.rows.push_back({a.value});
    }
    return plan;
}

PastePlan paste_text_plan(std::string_view text, size_t width) {
    PastePlan plan;
    // No line is refused here, so badLine stays 0. Empty lines are kept so that each remark stays
    // at its own position in the pasted column.
    for (std::string& line : paste_lines(text, true)) {
        if (line.size() > width) line.resize(width);
        plan.texts.push_back(std::move(line));
    }
    return plan;
}

}  // namespace payroll
