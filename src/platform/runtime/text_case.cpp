/*
 * Changes case in two separate ways: by 256-entry Windows-1252 tables built once on first use, or
 * by plain ASCII range checks. Both work byte for byte on a copy, so the length never changes. The
 * trims remove only spaces and also return new strings.
 */
#include "platform/runtime/text_case.h"

namespace rt {
namespace {

struct CaseTables {
    unsigned char up[256];
    unsigned char down[256];
    CaseTables() {
        // Every byte first maps to itself, so one that no pair names stays as it is in both
        // directions.
        for (int i = 0; i < 256; ++i) up[i] = down[i] = static_cast<unsigned char>(i);
        auto pair = [this](int u, int l) {
            up[l] = static_cast<unsigned char>(u);
            down[u] = static_cast<unsigned char>(l);
        };
        for (int c = 'A'; c <= 'Z'; ++c) pair(c, c + 32);
        // Stops at 0xDE, as 0xDF (sharp s) has no single-byte capital here; it and 0xFF are no
        // part of this run.
        for (int c = 0xC0; c <= 0xDE; ++c)
            if (c != 0xD7) pair(c, c + 0x20);
        pair(0x8A, 0x9A);  // S caron
        pair(0x8C, 0x9C);  // OE
        pair(0x8E, 0x9E);  // Z caron
        // The capital lies outside the 0xC0 block, so the 0x20 offset does not apply.
        pair(0x9F, 0xFF);  // Y diaeresis
    }
};

const CaseTables& tables() {
    // Initialized once even when several threads make the first call.
    static const CaseTables t;
    return t;
}

}  // namespace

unsigned char upper_char(unsigned char c) { return tables().up[c]; }
const unsigned char* upper_table() { return tables().up; }
unsigned char lower_char(unsigned char c) { return tables().down[c]; }

std::string upper(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char matters where char is signed: 0xE9 would otherwise be a negative
    // index. Here it becomes 0xC9.
    for (char& c : out) c = static_cast<char>(upper_char(static_cast<unsigned char>(c)));
    return out;
}

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(lower_char(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace rt

namespace rt {

char ascii_upper_char(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string ascii_upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = ascii_upper_char(c);
    return out;
}

std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool ascii_iequal(std::string_view a, std::string_view b) {
    // Equal lengths let the loop index both views with one counter.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (ascii_upper_char(a[i]) != ascii_upper_char(b[i])) return false;
    return true;
}

std::string rtrim(std::string_view s) {
    // Text of blanks alone, or empty text, gives npos and so an empty result.
    const size_t e = s.find_last_not_of(' ');
    return e == std::string_view::npos ? std::string() : std::string(s.substr(0, e + 1));
}

std::string ltrim(std::string_view s) {
    const size_t b = s.find_first_not_of(' ');
    return b == std::string_view::npos ? std::string() : std::string(s.substr(b));
}

std::string alltrim(std::string_view s) { return ltrim(rtrim(s)); }

}  // namespace rt
