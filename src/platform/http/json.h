#pragma once

// A small JSON reader for the replies of web services: objects, arrays, strings,
// numbers, true, false and null. A number keeps its text as the reply wrote it, so an
// amount is read exactly (GETNUMBERTEXT) and not through a binary float. Strings are
// UTF-8 as in the reply; \u escapes become UTF-8. Nesting deeper than 64 levels and
// texts after the root value are errors. Nothing throws.
// Objects and arrays are shared by the values that hold them; copying a value is cheap.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"

class JSONVALUE;
class JSONOBJECT;
class JSONARRAY;

enum class JSONKIND { NUL, BOOL, NUMBER, STRING, ARRAY, OBJECT };

class JSONVALUE {
public:
    JSONKIND kind = JSONKIND::NUL;
    bool boolean = false;
    std::string text;  // a string's text or a number's text
    std::shared_ptr<JSONOBJECT> object;
    std::shared_ptr<JSONARRAY> array;
    // The value as an object or array (nullptr when it is none).
    const JSONOBJECT* VALASOBJECT() const { return object.get(); }
    const JSONARRAY* VALASARRAY() const { return array.get(); }
};

class JSONARRAY {
public:
    std::vector<JSONVALUE> items;
    size_t SIZE() const { return items.size(); }
    // The element by number, from 1 (nullptr outside).
    const JSONVALUE* GETJSON(size_t n) const { return n >= 1 && n <= items.size() ? &items[n - 1] : nullptr; }
};

class JSONOBJECT {
public:
    std::vector<std::pair<std::string, JSONVALUE>> members;  // in reply order
    // The member's value (nullptr when the object has no such member).
    const JSONVALUE* GETJSONVALUE(const std::string& name) const;
    // Typed getters. A missing member or one of another kind gives 0, "", 0.0 or the
    // empty date, without a message:
    // - GETLONGINT: a number without fraction or exponent (or such a string) of at
    //   most 18 digits;
    // - GETSTRING: a string's text (UTF-8);
    // - GETFLOAT: a number (or a numeric string) as the nearest double;
    // - GETDECIMAL: a plain decimal number (or such a string) read exactly from its
    //   text, digits past the fourth decimal rounded; an exponent or a value beyond the
    //   range gives 0;
    // - GETDATE: a string "YYYY-MM-DD" (also the date of "YYYY-MM-DD hh:mm:ss" or
    //   "YYYY-MM-DDThh:mm:ss"), "YYYYMMDD" or "DD/MM/YYYY" holding a valid date.
    long long GETLONGINT(const std::string& name) const;
    std::string GETSTRING(const std::string& name) const;
    double GETFLOAT(const std::string& name) const;
    rt::Decimal GETDECIMAL(const std::string& name) const;
    Date GETDATE(const std::string& name) const;
    // The same readings for a caller that must tell a missing or unreadable member
    // from a zero: nullopt then.
    std::optional<long long> FINDLONGINT(const std::string& name) const;
    std::optional<std::string> FINDSTRING(const std::string& name) const;
    std::optional<double> FINDFLOAT(const std::string& name) const;
    std::optional<rt::Decimal> FINDDECIMAL(const std::string& name) const;
    std::optional<Date> FINDDATE(const std::string& name) const;
    // A plain decimal number's text as the reply wrote it (numbers and numeric strings).
    std::optional<std::string> GETNUMBERTEXT(const std::string& name) const;
};

// A text the HTTP layer gives instead of a reply ("ERROR: ..." or "FORM_ERROR: ...",
// the prefix in any case).
bool JSONISERRORTEXT(const std::string& text);

class JSONPARSER {
public:
    // Parses the text; FALSE with CERRMSG set when it is no JSON, CERRMSG empty after a
    // good parse. A failure text of the HTTP layer (JSONISERRORTEXT) is not parsed: it
    // becomes the error itself.
    bool LOADFROMSTRING(const std::string& text);
    std::string CERRMSG;
    const JSONVALUE& ROOTJSON() const { return root_; }

private:
    JSONVALUE root_;
};
