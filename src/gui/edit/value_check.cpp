#include "gui/edit/value_check.h"

#include <algorithm>

namespace sle {

bool listed(const SleValue& v, const std::vector<SleValue>& list) {
    return std::find(list.begin(), list.end(), v) != list.end();
}

SleValue check_value(const SleValue& value, const std::string& shown, const ValueRules& rules) {
    SleValue v = value;
    // 1. Range.
    if ((v.is_date() || v.is_number()) && rules.range && !listed(v, rules.outrange)) {
        const auto& [min, max] = *rules.range;
        if (!max.empty() && less_than(max, v)) {
            v = max;
        } else if (less_than(v, min)) {
            v = rules.minrangevalue.is_nil() ? min : rules.minrangevalue;
        }
    }
    // 2. Protected numbers.
    if (v.is_number() && listed(v, rules.protectvalue) && !rules.valueifprotected.is_nil())
        v = rules.valueifprotected;
    // 3. Texts.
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
