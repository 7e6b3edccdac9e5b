#include "gui/edit/value_check.h"

#include <algorithm>
#include <cctype>

#include "util/globals.h"

namespace sle {

const char* kind_name(FieldKind kind) {
    switch (kind) {
        case FieldKind::Amount: return "amount";
        case FieldKind::Number: return "number";
        case FieldKind::Percentage: return "percentage";
        case FieldKind::Date: return "date";
        case FieldKind::Code: return "code";
        default: return "text";
    }
}

std::optional<rt::Decimal> parse_entry_number(const std::string& text, char decimalSep, char thousandSep,
                                              bool percent) {
    size_t b = text.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return std::nullopt;
    size_t e = text.find_last_not_of(" \t\r\n") + 1;
    std::string t = text.substr(b, e - b);
    if (percent && !t.empty() && t.back() == '%') {
        t.pop_back();
        while (!t.empty() && t.back() == ' ') t.pop_back();
    }
    std::string plain;
    size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
        if (t[i] == '-') plain += '-';
        ++i;
    }
    // The integer digits, with the thousands separators between groups of three.
    std::string digits;
    std::vector<size_t> groups;  // the lengths of the groups between separators
    size_t group = 0;
    for (; i < t.size() && t[i] != decimalSep; ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            digits += c;
            ++group;
        } else if (c == thousandSep && thousandSep != decimalSep) {
            groups.push_back(group);
            group = 0;
        } else {
            return std::nullopt;
        }
    }
    if (!groups.empty()) {
        groups.push_back(group);
        if (groups.front() < 1 || groups.front() > 3) return std::nullopt;
        for (size_t g = 1; g < groups.size(); ++g)
            if (groups[g] != 3) return std::nullopt;
    }
    std::string decimals;
    if (i < t.size()) {
        ++i;  // the decimal separator
        for (; i < t.size(); ++i) {
            if (t[i] < '0' || t[i] > '9') return std::nullopt;
            decimals += t[i];
        }
        if (decimals.empty() && digits.empty()) return std::nullopt;
    }
    if (digits.empty() && decimals.empty()) return std::nullopt;
    if (decimals.size() > static_cast<size_t>(rt::Decimal::kDecimals)) return std::nullopt;
    plain += digits.empty() ? "0" : digits;
    if (!decimals.empty()) plain += "." + decimals;
    try {
        auto d = rt::Decimal::parse(plain);
        if (!d) return std::nullopt;
        return *d;
    } catch (const rt::DecimalError&) {
        return std::nullopt;
    }
}

bool outside(const SleValue& value, const EntryRange& range, const std::vector<SleValue>& exempt) {
    if (!(value.is_number() && range.first.is_number()) && !(value.is_date() && range.first.is_date())) return false;
    if (listed(value, exempt)) return false;
    const auto& [min, max] = range;
    return less_than(value, min) || (!max.empty() && less_than(max, value));
}

std::string message_not_a_number(const std::string& entry) {
    return kv::english() ? "\"" + entry + "\" is not a number !" : "\"" + entry + "\" bukan angka !";
}

std::string message_not_negative() {
    return kv::english() ? "The value may not be negative !" : "Nilai tidak boleh negatif !";
}

std::string message_out_of_range(bool date, const std::string& lo, const std::string& hi) {
    if (hi.empty())
        return date ? (kv::english() ? "The date may not be before " + lo + " !" : "Tanggal tidak boleh sebelum " + lo + " !")
                    : (kv::english() ? "The value may not be less than " + lo + " !"
                                     : "Nilai tidak boleh kurang dari " + lo + " !");
    return date ? (kv::english() ? "The date must be between " + lo + " and " + hi + " !"
                                 : "Tanggal harus di antara " + lo + " dan " + hi + " !")
                : (kv::english() ? "The value must be between " + lo + " and " + hi + " !"
                                 : "Nilai harus di antara " + lo + " dan " + hi + " !");
}

bool listed(const SleValue& v, const std::vector<SleValue>& list) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

SleValue check_value(const SleValue& value, const std::string& shown, const ValueRules& rules) {
    SleValue v = value;
    // 1. Protected numbers.
    if (v.is_number() && listed(v, rules.protectvalue) && !rules.valueifprotected.is_nil())
        v = rules.valueifprotected;
    // 2. Texts.
    if (v.is_text()) {
        std::string text = shown;
        if (rules.notallowedspace) {
            std::string t = text;
            if (t.size() < rules.width) t.append(rules.width - t.size(), ' ');
            v = t.find(' ') == std::string::npos ? SleValue(t) : SleValue(std::string());
            text = v.text();
        }
        if (!rules.defaultchr.empty() && text.find_first_not_of(' ') == std::string::npos)
            v = SleValue(rules.defaultchr);
    }
    return v;
}

SleValue range_assign_value(const SleValue& value, const SleValue& min, const SleValue& max,
                            const std::vector<SleValue>& outrange) {
    if (!value.is_nil() && listed(value, outrange)) return value;
    if (value.empty()) return min;
    if (less_than(value, min)) return min;
    if (!max.empty() && less_than(max, value)) return max;
    return value;
}

}  // namespace sle
