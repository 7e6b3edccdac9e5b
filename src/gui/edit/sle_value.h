#pragma once

// The value of a typed edit: nothing, a logical, an exact number (rt::Decimal), a
// text (Windows-1252 bytes) or a date. Its type chooses the edit's key map.

#include <concepts>
#include <string>
#include <variant>

#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/value.h"

namespace sle {

class SleValue {
public:
    enum class Type { Nil, Logical, Number, Text, Date };

    SleValue() = default;
    SleValue(bool b) : v_(b) {}
    SleValue(rt::Decimal d) : v_(d) {}
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    SleValue(T whole) : v_(rt::Decimal(whole)) {}
    SleValue(const char* s) : v_(std::string(s ? s : "")) {}
    SleValue(std::string s) : v_(std::move(s)) {}
    SleValue(const ::Date& d) : v_(d) {}

    // The runtime's any value: a number through Decimal::from_double (rounded to four
    // decimals), arrays and objects as nothing.
    static SleValue from_value(const Value& v);
    // As the runtime's any value (a number as the nearest double).
    Value to_value() const;

    Type type() const { return static_cast<Type>(v_.index()); }
    bool is_nil() const { return type() == Type::Nil; }
    bool is_logical() const { return type() == Type::Logical; }
    bool is_number() const { return type() == Type::Number; }
    bool is_text() const { return type() == Type::Text; }
    bool is_date() const { return type() == Type::Date; }
    // "U", "L", "N", "C" or "D".
    char type_letter() const;

    bool logical() const { return is_logical() && std::get<bool>(v_); }
    rt::Decimal number() const { return is_number() ? std::get<rt::Decimal>(v_) : rt::Decimal(); }
    const std::string& text() const;
    ::Date date() const { return is_date() ? std::get<::Date>(v_) : ::Date(); }

    // The platform's emptiness: nothing, FALSE, 0, a blank text, the empty date.
    bool empty() const;
    // The empty value of the same type (0 for nothing and logicals too).
    SleValue empty_of_type() const;

    // Exact comparison: same type and value.
    bool operator==(const SleValue& o) const { return v_ == o.v_; }

private:
    std::variant<std::monostate, bool, rt::Decimal, std::string, ::Date> v_;
};

// Ordering of two numbers or two dates (false for anything else): the range tests.
bool less_than(const SleValue& a, const SleValue& b);

}  // namespace sle
