/*
 * Converts between the runtime's Value and the edit's SleValue, and answers the questions whose
 * result depends on the type held. The switches rest on type(), which is the variant's index cast
 * to Type, so the enum and the variant's alternatives must stay in the same order.
 */
#include "gui/edit/sle_value.h"

namespace sle {

SleValue SleValue::from_value(const Value& v) {
    switch (v.type()) {
        case Value::Type::Logical: return SleValue(v.logical());
        case Value::Type::Number: return SleValue(rt::Decimal::from_double(v.number()));
        case Value::Type::Text: return SleValue(v.text());
        case Value::Type::Date: return SleValue(v.date());
        default: return SleValue();
    }
}

Value SleValue::to_value() const {
    switch (type()) {
        case Type::Logical: return Value(logical());
        case Type::Number: return Value(number().to_double());
        case Type::Text: return Value(text());
        case Type::Date: return Value(date());
        default: return Value();
    }
}

char SleValue::type_letter() const {
    switch (type()) {
        case Type::Logical: return 'L';
        case Type::Number: return 'N';
        case Type::Text: return 'C';
        case Type::Date: return 'D';
        default: return 'U';
    }
}

// Returns a reference, so a value that is not text answers with one shared empty string instead of
// a temporary. A reference to a held text ends with the next assignment to this value.
const std::string& SleValue::text() const {
    static const std::string none;
    return is_text() ? std::get<std::string>(v_) : none;
}

bool SleValue::empty() const {
    switch (type()) {
        case Type::Logical: return !logical();
        case Type::Number: return number().is_zero();
        case Type::Text: return text().find_first_not_of(" \t\r\n") == std::string::npos;
        case Type::Date: return date().empty();
        default: return true;
    }
}

SleValue SleValue::empty_of_type() const {
    switch (type()) {
        case Type::Text: return SleValue(std::string());
        case Type::Date: return SleValue(::Date());
        default: return SleValue(rt::Decimal());
    }
}

// False in both directions for mixed types or two texts, so a false answer does not prove a >= b.
bool less_than(const SleValue& a, const SleValue& b) {
    if (a.is_number() && b.is_number()) return a.number() < b.number();
    if (a.is_date() && b.is_date()) return a.date() < b.date();
    return false;
}

}  // namespace sle
