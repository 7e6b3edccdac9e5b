/*
 * Reads a JSON text into a tree of JSONVALUEs by recursive descent and then hands out object
 * members as typed values. One reader walks the text with a single position: each method starts at
 * the first character of its item and leaves the position just behind it. The first failure is
 * kept as the message while every caller unwinds by returning false. Numbers stay text in the
 * tree, and conversion happens only when a member is asked for. The FIND methods check kind and
 * form and give nullopt on a mismatch; the GET ones turn that into a zero value.
 */
#include "platform/http/json.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kJsonMaxDepth = 64;

class JsonReader {
public:
    // Keeps a reference to the text, not a copy, so the text must outlive the reader.
    explicit JsonReader(const std::string& s) : s_(s) {}

    // Reads exactly one value with optional white space around it. `out` is filled in place, so
    // after a failure it may hold a part of the tree; LOADFROMSTRING discards that.
    bool document(JSONVALUE& out, std::string& error) {
        skip();
        if (!value(out, 0)) {
            error = error_.empty() ? "Invalid JSON" : error_;
            return false;
        }
        skip();
        if (p_ != s_.size()) {
            error = at("Unexpected text after the value");
            return false;
        }
        return true;
    }

private:
    // Positions in messages count bytes from 1: p_ = 0 is reported as position 1.
    std::string at(const std::string& what) const { return what + " at position " + std::to_string(p_ + 1); }
    // Keeps only the first message, so the innermost cause survives while the outer levels unwind.
    // The constant false lets callers write `return fail(...)`.
    bool fail(const std::string& what) {
        if (error_.empty()) error_ = at(what);
        return false;
    }
    void skip() {
        while (p_ < s_.size() && (s_[p_] == ' ' || s_[p_] == '\t' || s_[p_] == '\r' || s_[p_] == '\n')) ++p_;
    }
    // Moves the position only on a match. What follows the word is not looked at here: in "truex"
    // the "x" is left over and makes the caller fail.
    bool literal(const char* word) {
        const std::string w(word);
        if (s_.compare(p_, w.size(), w) != 0) return false;
        p_ += w.size();
        return true;
    }

    bool value(JSONVALUE& v, int depth) {
        // The root has depth 0 and each object or array adds one, so a value at depth 64 is still
        // read and one at 65 fails. This bounds the recursion on hostile or broken input.
        if (depth > kJsonMaxDepth) return fail("Nesting too deep");
        if (p_ >= s_.size()) return fail("Unexpected end");
        const char c = s_[p_];
        if (c == '{') return object(v, depth);
        if (c == '[') return array(v, depth);
        if (c == '"') {
            v.kind = JSONKIND::STRING;
            // string() appends to its target and the "false" case below leaves `boolean` alone, so
            // value() has to be given a fresh JSONVALUE.
            return string(v.text);
        }
        if (c == '-' || (c >= '0' && c <= '9')) return number(v);
        if (literal("true")) {
            v.kind = JSONKIND::BOOL;
            v.boolean = true;
            return true;
        }
        if (literal("false")) {
            v.kind = JSONKIND::BOOL;
            return true;
        }
        if (literal("null")) {
            v.kind = JSONKIND::NUL;
            return true;
        }
        return fail("Unexpected character");
    }

    bool object(JSONVALUE& v, int depth) {
        v.kind = JSONKIND::OBJECT;
        // Made before any member is read, so "{}" gives an object without members and not a null
        // pointer.
        v.object = std::make_shared<JSONOBJECT>();
        ++p_;
        skip();
        // The empty object is settled before the loop. Inside it a name must follow each comma, so
        // {"a":1,} fails with "Member name expected".
        if (p_ < s_.size() && s_[p_] == '}') {
            ++p_;
            return true;
        }
        for (;;) {
            skip();
            if (p_ >= s_.size() || s_[p_] != '"') return fail("Member name expected");
            std::string name;
            if (!string(name)) return false;
            skip();
            if (p_ >= s_.size() || s_[p_] != ':') return fail("':' expected");
            ++p_;
            skip();
            JSONVALUE member;
            if (!value(member, depth + 1)) return false;
            // A repeated name is stored again rather than replaced; GETJSONVALUE then finds the
            // first one.
            v.object->members.emplace_back(std::move(name), std::move(member));
            skip();
            if (p_ < s_.size() && s_[p_] == ',') {
                ++p_;
                continue;
            }
            if (p_ < s_.size() && s_[p_] == '}') {
                ++p_;
                return true;
            }
            return fail("',' or '}' expected");
        }
    }

    bool array(JSONVALUE& v, int depth) {
        v.kind = JSONKIND::ARRAY;
        v.array = std::make_shared<JSONARRAY>();
        ++p_;
        skip();
        // As with objects, "[]" is taken here only; in "[1,]" the loop wants a value after the
        // comma and fails on the bracket.
        if (p_ < s_.size() && s_[p_] == ']') {
            ++p_;
            return true;
        }
        for (;;) {
            skip();
            JSONVALUE item;
            if (!value(item, depth + 1)) return false;
            v.array->items.push_back(std::move(item));
            skip();
            if (p_ < s_.size() && s_[p_] == ',') {
                ++p_;
                continue;
            }
            if (p_ < s_.size() && s_[p_] == ']') {
                ++p_;
                return true;
            }
            return fail("',' or ']' expected");
        }
    }

    // Appends one code point as one to four bytes, the lead byte telling the length. For example
    // 0x20AC takes the three-byte branch and becomes E2 82 AC.
    static void utf8(std::string& out, uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    // Reads exactly four hex digits, shifting in four bits for each: "20AC" gives 0x20AC. The
    // length is checked first, so the loop can't run past the end.
    bool hex4(uint32_t& cp) {
        if (p_ + 4 > s_.size()) return fail("Bad \\u escape");
        cp = 0;
        for (int i = 0; i < 4; ++i) {
            const char h = s_[p_++];
            cp <<= 4;
            if (h >= '0' && h <= '9') cp |= static_cast<uint32_t>(h - '0');
            else if (h >= 'a' && h <= 'f') cp |= static_cast<uint32_t>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F') cp |= static_cast<uint32_t>(h - 'A' + 10);
            else return fail("Bad \\u escape");
        }
        return true;
    }

    bool string(std::string& out) {
        ++p_;  // the quote
        for (;;) {
            if (p_ >= s_.size()) return fail("Unterminated string");
            const char c = s_[p_++];
            if (c == '"') return true;
            // The cast matters: where char is signed, bytes of UTF-8 text from 0x80 up would be
            // negative and be refused as control characters.
            if (static_cast<unsigned char>(c) < 0x20) return fail("Control character in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (p_ >= s_.size()) return fail("Unterminated string");
            const char e = s_[p_++];
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                uint32_t cp = 0;
                if (!hex4(cp)) return false;
                // Code points above 0xFFFF are written as two escapes, a high and a low half. D83D
                // and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                if (cp >= 0xD800 && cp <= 0xDBFF && p_ + 1 < s_.size() && s_[p_] == '\\' && s_[p_ + 1] == 'u') {
                    p_ += 2;
                    uint32_t low = 0;
                    if (!hex4(low)) return false;
                    if (low >= 0xDC00 && low <= 0xDFFF) cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    else cp = 0xFFFD;
                } else if (cp >= 0xD800 && cp <= 0xDFFF) {
                    // A half standing alone has no valid UTF-8 form, so the replacement character
                    // U+FFFD takes its place and parsing goes on.
                    cp = 0xFFFD;
                }
                utf8(out, cp);
                break;
            }
            default: return fail("Bad escape");
            }
        }
    }

    // Checks only the form and keeps the characters as written. At least one digit is needed at
    // the start, after a point and after an exponent, so "-", "1." and "1e+" fail.
    bool number(JSONVALUE& v) {
        const size_t from = p_;
        if (s_[p_] == '-') ++p_;
        if (p_ >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[p_]))) return fail("Bad number");
        while (p_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[p_]))) ++p_;
        if (p_ < s_.size() && s_[p_] == '.') {
            ++p_;
            if (p_ >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[p_]))) return fail("Bad number");
            while (p_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[p_]))) ++p_;
        }
        if (p_ < s_.size() && (s_[p_] == 'e' || s_[p_] == 'E')) {
            ++p_;
            if (p_ < s_.size() && (s_[p_] == '+' || s_[p_] == '-')) ++p_;
            if (p_ >= s_.size() || !std::isdigit(static_cast<unsigned char>(s_[p_]))) return fail("Bad number");
            while (p_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[p_]))) ++p_;
        }
        v.kind = JSONKIND::NUMBER;
        v.text = s_.substr(from, p_ - from);
        return true;
    }

    const std::string& s_;
    size_t p_ = 0;
    std::string error_;
};

// Takes an optional minus and 1 to 18 digits. Any 18-digit number fits a long long, so the strtoll
// in FINDLONGINT can't overflow.
bool json_plain_integer(const std::string& t) {
    size_t i = t.size() > 0 && t[0] == '-' ? 1 : 0;
    if (i >= t.size() || t.size() - i > 18) return false;
    for (; i < t.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(t[i]))) return false;
    return true;
}

// A plain decimal: optional sign, digits, optional point and digits.
bool json_plain_number(const std::string& t) {
    size_t i = t.size() > 0 && t[0] == '-' ? 1 : 0;
    size_t digits = 0;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i, ++digits;
    }
    // Only the total of digits counts, so ".5" and "5." pass while "." and "-" don't; an exponent
    // leaves text over and fails.
    return digits > 0 && i == t.size();
}

}  // namespace

// Looks through the members in order, comparing names exactly and with case. The pointer leads
// into `members` and is valid only until that vector changes.
const JSONVALUE* JSONOBJECT::GETJSONVALUE(const std::string& name) const {
    for (const auto& [n, v] : members)
        if (n == name) return &v;
    return nullptr;
}

// Works on the text, so 42 and "42" both give 42, but 42.0 and 4e1 give nullopt although their
// values are whole.
std::optional<long long> JSONOBJECT::FINDLONGINT(const std::string& name) const {
    const JSONVALUE* v = GETJSONVALUE(name);
    if (!v || (v->kind != JSONKIND::NUMBER && v->kind != JSONKIND::STRING)) return std::nullopt;
    if (!json_plain_integer(v->text)) return std::nullopt;
    return std::strtoll(v->text.c_str(), nullptr, 10);
}

std::optional<std::string> JSONOBJECT::FINDSTRING(const std::string& name) const {
    const JSONVALUE* v = GETJSONVALUE(name);
    if (!v || v->kind != JSONKIND::STRING) return std::nullopt;
    return v->text;
}

std::optional<std::string> JSONOBJECT::GETNUMBERTEXT(const std::string& name) const {
    const JSONVALUE* v = GETJSONVALUE(name);
    if (!v || (v->kind != JSONKIND::NUMBER && v->kind != JSONKIND::STRING)) return std::nullopt;
    if (!json_plain_number(v->text)) return std::nullopt;
    return v->text;
}

std::optional<double> JSONOBJECT::FINDFLOAT(const std::string& name) const {
    const JSONVALUE* v = GETJSONVALUE(name);
    if (!v || (v->kind != JSONKIND::NUMBER && v->kind != JSONKIND::STRING)) return std::nullopt;
    // A string must hold a JSON number too; from_chars does not follow the locale.
    const std::string& t = v->text;
    if (v->kind == JSONKIND::STRING) {
        std::string error;
        JSONVALUE inner;
        // The reader skips white space around a value, which from_chars does not. The first
        // character is checked here; a trailing space is caught below because ptr stops before
        // last.
        if (t.empty() || (t[0] != '-' && !std::isdigit(static_cast<unsigned char>(t[0])))) return std::nullopt;
        if (!JsonReader(t).document(inner, error) || inner.kind != JSONKIND::NUMBER) return std::nullopt;
    }
    double d = 0;
    const char* first = t.data();
    const char* last = t.data() + t.size();
    const auto [ptr, ec] = std::from_chars(first, last, d);
    // A value too large for a double, such as 1e999, fails here through ec.
    if (ec != std::errc() || ptr != last || !std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<rt::Decimal> JSONOBJECT::FINDDECIMAL(const std::string& name) const {
    const auto text = GETNUMBERTEXT(name);
    if (!text) return std::nullopt;
    try {
        return rt::Decimal::parse(*text);
    } catch (const std::exception&) {
        return std::nullopt;  // beyond the range
    }
}

std::optional<Date> JSONOBJECT::FINDDATE(const std::string& name) const {
    const JSONVALUE* v = GETJSONVALUE(name);
    if (!v || v->kind != JSONKIND::STRING) return std::nullopt;
    const std::string& t = v->text;
    // Reads n digits from a position as a number, or gives -1 when the text is too short or holds
    // something else.
    auto digits = [&](size_t from, size_t n) {
        if (from + n > t.size()) return -1;
        int x = 0;
        for (size_t i = from; i < from + n; ++i) {
            if (!std::isdigit(static_cast<unsigned char>(t[i]))) return -1;
            x = x * 10 + (t[i] - '0');
        }
        return x;
    };
    int y = -1, m = -1, d = -1;
    // The places of the separators choose the layout: "2024-03-05T10:20" and "20240305" are read
    // year first, "05/03/2024" day first. A time after the date is not examined.
    if (t.size() >= 10 && t[4] == '-' && t[7] == '-' && (t.size() == 10 || t[10] == ' ' || t[10] == 'T')) {
        y = digits(0, 4);
        m = digits(5, 2);
        d = digits(8, 2);
    } else if (t.size() == 10 && t[2] == '/' && t[5] == '/') {
        d = digits(0, 2);
        m = digits(3, 2);
        y = digits(6, 4);
    } else if (t.size() == 8) {
        y = digits(0, 4);
        m = digits(4, 2);
        d = digits(6, 2);
    }
    // The -1 of an unmatched layout or a bad digit group is stopped before it reaches the date
    // functions.
    if (y < 0 || m < 0 || d < 0 || !Date::valid(y, m, d)) return std::nullopt;
    return Date::fromYmd(y, m, d);
}

// These getters fold "missing", "wrong kind" and "unreadable" into the zero value; use the FIND
// methods where the difference counts.
long long JSONOBJECT::GETLONGINT(const std::string& name) const { return FINDLONGINT(name).value_or(0); }
std::string JSONOBJECT::GETSTRING(const std::string& name) const { return FINDSTRING(name).value_or(std::string()); }
double JSONOBJECT::GETFLOAT(const std::string& name) const { return FINDFLOAT(name).value_or(0.0); }
rt::Decimal JSONOBJECT::GETDECIMAL(const std::string& name) const {
    return FINDDECIMAL(name).value_or(rt::Decimal());
}
Date JSONOBJECT::GETDATE(const std::string& name) const { return FINDDATE(name).value_or(Date()); }

// Only the text is raised to upper case, so the prefixes must be written in capitals. The match
// starts at the first character, without skipping spaces.
bool JSONISERRORTEXT(const std::string& text) {
    auto starts = [&text](const char* prefix) {
        const std::string p(prefix);
        if (text.size() < p.size()) return false;
        for (size_t i = 0; i < p.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(text[i])) != p[i]) return false;
        return true;
    };
    return starts("ERROR:") || starts("FORM_ERROR:");
}

bool JSONPARSER::LOADFROMSTRING(const std::string& text) {
    root_ = JSONVALUE();
    CERRMSG.clear();
    // Tested before parsing, since otherwise the transport failure would be hidden behind a syntax
    // message about its first letter.
    if (JSONISERRORTEXT(text)) {
        CERRMSG = text;
        return false;
    }
    JsonReader r(text);
    if (!r.document(root_, CERRMSG)) {
        // The reader may have filled part of the tree, so it is dropped: after a failure ROOTJSON
        // is a plain null value.
        root_ = JSONVALUE();
        return false;
    }
    return true;
}
