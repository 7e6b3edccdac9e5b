/*
 * Applies one key at a time to a NumericState. For a digit, or a Backspace past the first key, the
 * number is formatted with the picture, split into integer and decimal text, edited as characters
 * and read back into digits. The entry flags carry what that text can't show: whether typing is in
 * the decimals, at which place, and which sign is wanted. The caller must keep the same state from
 * key to key.
 */
#include "gui/edit/numeric_entry.h"

#include <algorithm>

#include "platform/runtime/runtime_settings.h"
#include "util/numbers.h"

namespace sle {
namespace {

Digits zero(const Picture& p) { return with_decimals(Digits{}, p.value_decimals()); }

// Zero is neither positive nor negative here, so the sign code never puts a minus on a zero.
bool positive(const Digits& d) { return !d.negative && !d.all_zero(); }
bool negative(const Digits& d) { return d.negative && !d.all_zero(); }

// The number a text "I<sep>F" stands for, with the picture's decimals.
Digits number_of(const std::string& i, const std::string& f, const Picture& p) {
    const char sep = rt::decimal_sep();
    return read_digits(f.empty() ? i : i + sep + f, sep, p.value_decimals());
}

std::string last_chars(const std::string& s, size_t n) {
    return s.size() > n ? s.substr(s.size() - n) : s;
}

}  // namespace

// The decimal key is "." whatever separator the runtime shows; a comma is refused.
bool ISVALIDNUMBERENTRY(char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; }

Picture entry_picture(const Picture& picture) {
    if (!picture.empty()) return picture;
    const int dec = rt::decimals();
    // With two decimals this gives fourteen nines, a point and "99"; with none the point is left
    // out too, so has_point can tell the cases apart.
    return Picture(std::string(14, '9') + (dec > 0 ? "." + std::string(dec, '9') : std::string()));
}

void assign_minus(NumericState& s, bool m) {
    // Without allow_minus the flag always ends false, and a number that was negative turns
    // positive.
    s.minus = s.allow_minus && m;
    if (s.minus && positive(s.value)) s.value.negative = true;
    if (!s.minus && negative(s.value)) s.value.negative = false;
}

void numeric_delete(NumericState& s, const Picture& picture) {
    s.value = zero(entry_picture(picture));
    assign_minus(s, false);
    s.decimal_entry = false;
    s.decimal_pos = 0;
}

void numeric_backspace(NumericState& s, const Picture& picture) {
    const Picture p = entry_picture(picture);
    // The first Backspace clears the whole number instead of taking off one digit.
    if (s.first_time) {
        s.first_time = false;
        s.value = zero(p);
        return;
    }
    const std::string sep(1, rt::decimal_sep());
    const std::string text = p.format_number(s.value);
    std::string i, f;
    if (p.has_point()) {
        const size_t at = text.find(sep);
        i = VOUNTRANSVALUE(text.substr(0, at), sep);
        f = at == std::string::npos ? std::string() : text.substr(at + 1);
        if (!s.decimal_entry) {
            if (!i.empty()) i.pop_back();
        } else {
            // Decimals are blanked from the right. From 12.34 with decimal_pos 2, the keys give
            // 12.30, then 12.00 with decimal_pos 0; the third only leaves decimal entry, and the
            // fourth takes the 2 off the integer part.
            s.decimal_entry = s.decimal_pos != 0;
            if (s.decimal_entry) {
                if (s.decimal_pos <= f.size()) f[s.decimal_pos - 1] = '0';
                --s.decimal_pos;
            }
        }
    } else {
        i = VOUNTRANSVALUE(text, sep);
        if (!i.empty()) i.pop_back();
    }
    s.value = number_of(i, f, p);
}

void numeric_char(NumericState& s, const Picture& picture, char c) {
    if (!ISVALIDNUMBERENTRY(c)) return;
    // Sign keys return before first_time is touched, so after "-" the next digit still starts a
    // new number, now negative. A second "-" does not toggle back.
    if (c == '+') {
        if (s.minus) assign_minus(s, false);
        return;
    }
    if (c == '-') {
        if (!s.minus) assign_minus(s, true);
        return;
    }
    const Picture p = entry_picture(picture);
    if (s.first_time) {
        s.first_time = false;
        s.value = zero(p);
    }
    if (c == '.') {
        s.decimal_entry = true;
        s.decimal_pos = 0;
        return;
    }
    // The place counter stops at the last decimal place the picture shows, so that
    // every further digit overwrites that place.
    const uint32_t places = static_cast<uint32_t>(std::min(p.decimal_limit(), p.decimal_width()));
    // Counted up before the digit is stored, so decimal_pos is 1-based. With picture 999.99 and
    // 12.00 after ".", the keys 3, 4, 5 give 12.30, 12.34 and 12.35.
    if (s.decimal_entry && s.decimal_pos < places) ++s.decimal_pos;
    const std::string text = p.format_number(s.value);
    std::string i, f;
    if (p.has_point()) {
        i = VOUNTRANSVALUEPICT(text, p.integer_part());
        if (!s.decimal_entry) i += c;
        const size_t at = text.find(rt::decimal_sep());
        if (at != std::string::npos)
            for (char ch : text.substr(at))
                if (ch >= '0' && ch <= '9') f += ch;
        if (s.decimal_entry && s.decimal_pos >= 1 && s.decimal_pos <= f.size()) f[s.decimal_pos - 1] = c;
        // Keeping the last characters pushes out the leftmost digit: in three places, 123 and then
        // 4 becomes 234.
        i = last_chars(i, static_cast<size_t>(p.integer_width()));
        f = last_chars(f, static_cast<size_t>(p.decimal_width()));
    } else {
        // The width is measured by passing the picture's own text through the same function as the
        // shown number.
        const size_t n = VOUNTRANSVALUEPICT(p.text(), p.text()).size();
        i = last_chars(VOUNTRANSVALUEPICT(text, p.text()) + c, n);
    }
    s.value = number_of(i, f, p);
    // The sign is put back from the flag. A minus typed on zero thus waits until a digit makes the
    // number nonzero.
    if (s.minus && positive(s.value)) s.value.negative = true;
}

}  // namespace sle
