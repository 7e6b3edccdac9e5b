#pragma once

// A small JSON reader for the replies of web services: objects, arrays, strings,
// numbers, true, false and null. A number keeps its text as the reply wrote it, so an
// amount is read exactly (GETNUMBERTEXT) and not through a binary float. Strings are
// UTF-8 as in the reply; \u escapes become UTF-8. Nesting deeper than 64 levels and
// texts after the root value are errors. Nothing throws.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/date.h"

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
    // Typed getters: an integer (a number without fraction, or such a string), text,
    // a number's text (numbers and numeric strings), a date ("YYYY-MM-DD", a leading
    // date of a date and time, or "YYYYMMDD"). nullopt when missing or of another kind.
    std::optional<long long> GETLONGINT(const std::string& name) const;
    std::optional<std::string> GETSTRING(const std::string& name) const;
    std::optional<std::string> GETNUMBERTEXT(const std::string& name) const;
    std::optional<Date> GETDATE(const std::string& name) const;
};

class JSONPARSER {
public:
    // Parses the text; FALSE with CERRMSG set when it is no JSON. A text whose first
    // six characters are "ERROR:" in any case is not parsed: it becomes the error.
    bool LOADFROMSTRING(const std::string& text);
    std::string CERRMSG;
    const JSONVALUE& ROOTJSON() const { return root_; }

private:
    JSONVALUE root_;
};
