#pragma once

// The value check of a typed edit, without a window: the kinds of field, how a number
// a clerk writes is read (the session's separators, nothing else), whether an entry
// lies in the field's range, and the messages a field refuses an entry with; and the
// corrections that are no entry of the clerk's: the protected numbers, the no-blank
// rule of codes that must fill their width and the default text of an empty text.
// A value outside the range is never moved into it: the edit refuses it.

#include <optional>
#include <string>
#include <vector>

#include "gui/edit/sle_value.h"

namespace sle {

// What a field holds, as its value and picture say.
enum class FieldKind { Amount, Number, Percentage, Date, Code, Text };
const char* kind_name(FieldKind kind);

// A number as a clerk writes it, read with the session's separators: blanks around
// it, an optional sign in front, the digits with thousands separators between
// groups of three (or none at all), one decimal separator and at most four decimal
// places; `percent` lets a "%" follow. Anything else ("abc", "12,5,7", "2a8", "1e5",
// "1.250.000,50,25") is no number: nullopt.
std::optional<rt::Decimal> parse_entry_number(const std::string& text, char decimalSep, char thousandSep,
                                              bool percent = false);

// The range an entry must lie in: both bounds numbers or both dates; an empty
// maximum (0 or the empty date) sets no upper bound.
using EntryRange = std::pair<SleValue, SleValue>;
// The value lies outside the range (an exempt value never does).
bool outside(const SleValue& value, const EntryRange& range, const std::vector<SleValue>& exempt);

// The messages of a refused entry, in the session's language; the bounds are given as
// the field shows them.
std::string message_not_a_number(const std::string& entry);
std::string message_not_negative();
std::string message_out_of_range(bool date, const std::string& lo, const std::string& hi);

struct ValueRules {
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

// The value a range assign (the program setting a field's range up) brings the value
// to: an empty value becomes the minimum, one below the minimum the minimum, one above
// a maximum that is not empty the maximum; a value listed as exempt stays. An entry
// is never brought into the range: it is refused.
SleValue range_assign_value(const SleValue& value, const SleValue& min, const SleValue& max,
                            const std::vector<SleValue>& outrange);

}  // namespace sle
