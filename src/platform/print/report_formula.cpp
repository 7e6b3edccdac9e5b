/*
 * Evaluates the small text formulas of a report and fills the braces of header and footer lines.
 * FormulaReader goes through a formula once from left to right: run() alternates between a term
 * and a '+', term() picks the reader by the first character, and each reader leaves pos_ just
 * behind what it consumed. Any fault leaves as a PrintError naming pos_, which formula_fault()
 * hands back as a value. expand_line() doesn't parse formulas itself; it gets the values through
 * the callbacks of LineValues.
 */
#include "platform/print/report_formula.h"

#include <cctype>

#include "platform/runtime/date.h"
#include "platform/runtime/date_text.h"

namespace print {

namespace {

// Keeps a view of the text and a reference to the lookup, so both must outlive the reader;
// evaluate_formula() uses it within one expression.
class FormulaReader {
public:
    FormulaReader(std::string_view text, const ParameterTextLookup& params) : s_(text), params_(params) {}

    std::string run() {
        skip();
        if (pos_ >= s_.size()) return "";
        std::string out = term();
        // Terms are joined as text, never added: 1+2 gives "12". A '+' at the end goes on to
        // term(), which fails there because a value is missing.
        for (;;) {
            skip();
            if (pos_ >= s_.size()) return out;
            if (s_[pos_] != '+') fail("'+' expected", "'+' diharapkan");
            ++pos_;
            skip();
            out += term();
        }
    }

private:
    void skip() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r' || s_[pos_] == '\n')) ++pos_;
    }

    [[noreturn]] void fail(const std::string& english, const std::string& indonesian) {
        // Positions are reported 1-based, taken from pos_ at the moment of the call.
        const std::string at = std::to_string(pos_ + 1);
        throw PrintError("The formula does not parse at position " + at + ": " + english,
                         "Formula tidak dapat dibaca pada posisi " + at + ": " + indonesian);
    }

    static bool digit(char c) { return c >= '0' && c <= '9'; }

    std::string term() {
        if (pos_ >= s_.size()) fail("a value expected", "nilai diharapkan");
        const char c = s_[pos_];
        if (c == '"' || c == '\'') return quoted(c);
        if (digit(c) || c == '-' || c == '.') return number();
        if (c == '{') return parameter();
        if (s_.size() - pos_ >= 4) {
            std::string word(s_.substr(pos_, 4));
            for (char& w : word)
                if (w >= 'a' && w <= 'z') w = char(w - 'a' + 'A');
            // Only the four letters are compared here, in either case; date() then insists on the
            // parenthesis.
            if (word == "DATE") return date();
        }
        fail("a value expected", "nilai diharapkan");
    }

    std::string quoted(char q) {
        std::string out;
        ++pos_;
        for (;;) {
            if (pos_ >= s_.size()) fail("text without its closing quote", "teks tanpa tanda kutip penutup");
            // A doubled quote gives one and reading goes on: 'it''s' becomes it's. The other kind
            // of quote is ordinary text inside.
            if (s_[pos_] == q) {
                if (pos_ + 1 < s_.size() && s_[pos_ + 1] == q) {
                    out += q;
                    pos_ += 2;
                    continue;
                }
                ++pos_;
                return out;
            }
            out += s_[pos_++];
        }
    }

    std::string number() {
        const size_t start = pos_;
        if (s_[pos_] == '-') ++pos_;
        // Digits are counted on both sides of the point together, so "5." and ".5" pass while "-"
        // or "." alone fails.
        size_t digits = 0;
        while (pos_ < s_.size() && digit(s_[pos_])) ++pos_, ++digits;
        if (pos_ < s_.size() && s_[pos_] == '.') {
            ++pos_;
            while (pos_ < s_.size() && digit(s_[pos_])) ++pos_, ++digits;
        }
        if (digits == 0) {
            // Back to the start, so that the message names where the number begins.
            pos_ = start;
            fail("a number expected", "angka diharapkan");
        }
        // The number is returned as written: 1.50 stays "1.50".
        return std::string(s_.substr(start, pos_ - start));
    }

    int small_number(int max_digits) {
        skip();
        const size_t start = pos_;
        // The digit limit keeps v from overflowing. A digit too many is left unread and fails at
        // the next expect(): Date(20245, 1, 1) reads 2024 and then misses the comma at the 5.
        int v = 0;
        while (pos_ < s_.size() && digit(s_[pos_]) && int(pos_ - start) < max_digits) v = v * 10 + (s_[pos_++] - '0');
        if (pos_ == start) fail("a number expected", "angka diharapkan");
        skip();
        return v;
    }

    void expect(char c) {
        skip();
        if (pos_ >= s_.size() || s_[pos_] != c) fail(std::string("'") + c + "' expected", std::string("'") + c + "' diharapkan");
        ++pos_;
    }

    std::string date() {
        pos_ += 4;
        expect('(');
        const int y = small_number(4);
        expect(',');
        const int m = small_number(2);
        expect(',');
        const int d = small_number(2);
        expect(')');
        // Checked before the date is built, so 30 February is reported as a fault of the formula.
        if (!Date::valid(y, m, d)) fail("not a valid date", "bukan tanggal yang sah");
        return rt::dtoc(Date::fromYmd(y, m, d));
    }

    std::string parameter() {
        if (pos_ + 1 >= s_.size() || s_[pos_ + 1] != '?') fail("'{?' expected", "'{?' diharapkan");
        const size_t close = s_.find('}', pos_);
        if (close == std::string_view::npos) fail("'}' expected", "'}' diharapkan");
        // The name is what stands between "{?" and the first '}', blanks included; for {?NAME} at
        // 0 the brace is at 6, which leaves 4 characters.
        const std::string name(s_.substr(pos_ + 2, close - pos_ - 2));
        // Without a lookup every parameter counts as unknown.
        std::optional<std::string> v = params_ ? params_(name) : std::nullopt;
        if (name.empty() || !v) fail("unknown parameter " + name, "parameter tidak dikenal " + name);
        pos_ = close + 1;
        return *v;
    }

    std::string_view s_;
    const ParameterTextLookup& params_;
    size_t pos_ = 0;
};

}  // namespace

std::string evaluate_formula(std::string_view text, const ParameterTextLookup& parameters) {
    return FormulaReader(text, parameters).run();
}

std::optional<PrintError> formula_fault(std::string_view text, const ParameterTextLookup& parameters) {
    try {
        // The result is dropped. Since this is a full evaluation, an unknown parameter is a fault
        // too, not just bad syntax.
        evaluate_formula(text, parameters);
        return std::nullopt;
    } catch (const PrintError& e) {
        return e;
    }
}

std::string expand_line(std::string_view line, const LineValues& values) {
    std::string out;
    size_t i = 0;
    while (i < line.size()) {
        const size_t open = line.find('{', i);
        if (open == std::string_view::npos) break;
        const size_t close = line.find('}', open + 1);
        // A brace that is never closed ends the search; the rest is appended as plain text after
        // the loop.
        if (close == std::string_view::npos) break;
        out.append(line.substr(i, open - i));
        const std::string inner(line.substr(open + 1, close - open - 1));
        std::optional<std::string> v;
        if (!inner.empty() && inner[0] == '@') {
            // A callback that isn't set leaves v empty, and the braces then stay as written.
            if (values.formula) v = values.formula(inner.substr(1));
        } else if (!inner.empty() && inner[0] == '?') {
            if (values.parameter) v = values.parameter(inner.substr(1));
        } else {
            for (int k = 0; k < kSummaryCount; ++k) {
                std::string a = summary_name(SummaryText(k)), b = inner;
                // Summary names are compared in upper case; the cast is needed because toupper()
                // is undefined for negative char values.
                for (char& c : a) c = char(std::toupper(static_cast<unsigned char>(c)));
                for (char& c : b) c = char(std::toupper(static_cast<unsigned char>(c)));
                if (a == b) v = values.summary[size_t(k)];
            }
        }
        // A placed value is not searched again, since i moves behind the closing brace of the
        // line: braces inside a value are printed as they are.
        out += v ? *v : std::string(line.substr(open, close - open + 1));
        i = close + 1;
    }
    out.append(line.substr(i));
    return out;
}

}  // namespace print
