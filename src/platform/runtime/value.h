#pragma once

#include <concepts>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/runtime/date.h"
#include "platform/runtime/object.h"

// The runtime's dynamic value, used only where a function truly takes any type:
// nil, logical, number, text (Windows-1252 bytes), date, array or object.
// Arrays are shared by reference like the runtime's arrays: copying a Value that
// holds an array copies the reference. A null array (no array at all) is an
// ArrayRef that holds nullptr, which differs from an empty array.
class Value;
using ValueArray = std::vector<Value>;
using ArrayRef = std::shared_ptr<ValueArray>;

class Value {
public:
    enum class Type { Nil, Logical, Number, Text, Date, Array, Object };

    Value() = default;
    Value(bool b) : v_(b) {}
    template <typename T>
        requires(std::is_arithmetic_v<T> && !std::same_as<T, bool>)
    Value(T n) : v_(static_cast<double>(n)) {}
    Value(const char* s) : v_(std::string(s ? s : "")) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(const ::Date& d) : v_(d) {}
    Value(ArrayRef a) : v_(std::move(a)) {}
    Value(OBJECT* o) : v_(o) {}

    Type type() const { return static_cast<Type>(v_.index()); }
    bool is_nil() const { return type() == Type::Nil; }
    bool is_logical() const { return type() == Type::Logical; }
    bool is_number() const { return type() == Type::Number; }
    bool is_text() const { return type() == Type::Text; }
    bool is_date() const { return type() == Type::Date; }
    bool is_array() const { return type() == Type::Array; }
    bool is_object() const { return type() == Type::Object; }

    // Typed reads; a value of another type reads as the type's empty value
    // (FALSE, 0, "", the empty date, a null array, nullptr).
    bool logical() const { return is_logical() ? std::get<bool>(v_) : false; }
    double number() const { return is_number() ? std::get<double>(v_) : 0.0; }
    const std::string& text() const;
    ::Date date() const { return is_date() ? std::get<::Date>(v_) : ::Date(); }
    ArrayRef array() const { return is_array() ? std::get<ArrayRef>(v_) : nullptr; }
    OBJECT* object() const { return is_object() ? std::get<OBJECT*>(v_) : nullptr; }

    // Exact equality: same type and same value; texts must match in full and in
    // length; arrays and objects are equal only when they are the same one.
    bool operator==(const Value& o) const { return v_ == o.v_; }

private:
    std::variant<std::monostate, bool, double, std::string, ::Date, ArrayRef, OBJECT*> v_;
};

inline const std::string& Value::text() const {
    static const std::string empty;
    return is_text() ? std::get<std::string>(v_) : empty;
}

// A new array holding the given elements.
inline ArrayRef make_array(std::initializer_list<Value> items = {}) {
    return std::make_shared<ValueArray>(items);
}
