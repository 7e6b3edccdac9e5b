#pragma once

// The value check of a typed edit, without a window: the range with its exempt
// values and its replacement of a value below the minimum, the protected numbers,
// the no-blank rule of codes that must fill their width and the default text of an
// empty text. It corrects silently and never reports.

#include <optional>
#include <string>
#include <vector>

#include "gui/edit/sle_value.h"

namespace sle {

struct ValueRules {
    // The range's bounds (numbers or dates); none: no range. An empty maximum (0 or
    // the empty date) sets no upper bound.
    std::optional<std::pair<SleValue, SleValue>> range;
    std::vector<SleValue> outrange;    // values exempt from the range
    SleValue minrangevalue;            // given instead of a value below the minimum
    std::vector<SleValue> protectvalue;  // numbers replaced by valueifprotected
    SleValue valueifprotected;
    bool notallowedspace = false;      // a text must fill `width` without blanks
    size_t width = 0;                  // the picture's length, else the text limit
    std::string defaultchr;            // an empty text takes it
};

// True when the value is found in the list (exact comparison).
bool listed(const SleValue& v, const std::vector<SleValue>& list);

// The checked value. `shown` is the value's text as the edit shows it (its picture
// applied), which the no-blank and default-text rules read.
SleValue check_value(const SleValue& value, const std::string& shown, const ValueRules& rules);

// The value a range assign brings the value to: an empty value becomes the minimum,
// one below the minimum the minimum, one above a maximum that is not empty the
// maximum; a value listed as exempt stays.
SleValue range_assign_value(const SleValue& value, const SleValue& min, const SleValue& max,
                            const std::vector<SleValue>& outrange);

}  // namespace sle
