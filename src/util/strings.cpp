#include "util/strings.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/fatal.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/text_case.h"
#include "util/numbers.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool in_list(char c, const std::vector<std::string>& list) {
    return std::any_of(list.begin(), list.end(),
                       [c](const std::string& e) { return e.size() == 1 && e[0] == c; });
}

// Upper case of the first character, lower case of the rest.
std::string capitalised(const std::string& w) {
    std::string s = rt::lower(w);
    if (!s.empty()) s[0] = static_cast<char>(rt::upper_char(static_cast<unsigned char>(s[0])));
    return s;
}

// Every occurrence of from replaced by to, left to right, without overlap.
std::string replace_all(const std::string& s, const std::string& from, const std::string& to) {
    if (from.empty()) return s;
    std::string out;
    size_t pos = 0;
    while (true) {
        const size_t hit = s.find(from, pos);
        if (hit == std::string::npos) break;
        out.append(s, pos, hit - pos);
        out += to;
        pos = hit + from.size();
    }
    out.append(s, pos, std::string::npos);
    return out;
}

}  // namespace

bool ISALLDIGIT(const std::string& text) { return ISALLDIGIT2(text, {}); }

bool ISALLDIGIT2(const std::string& text, const std::vector<std::string>& allowed) {
    for (char c : text)
        if (!is_digit(c) && !in_list(c, allowed)) return false;
    return true;
}

bool ISALLSPACE(const std::string& text) {
    for (char c : text)
        if (c != ' ') return false;
    return true;
}

std::string RETRANDOMSTRING2(uint16_t count, const std::string& first, const std::string& last) {
    const int lo = first.empty() ? 0 : static_cast<unsigned char>(first[0]);
    const int hi = last.empty() ? 0 : static_cast<unsigned char>(last[0]);
    const int range = hi - lo + 1;
    // With fewer than two characters no draw can differ from the previous offset.
    if (range < 2) return std::string();
    std::string out;
    out.reserve(count);
    int previous = 0;
    for (uint16_t i = 0; i < count; ++i) {
        int offset;
        do {
            offset = static_cast<int>(std::trunc(VORANDOM() * range));
        } while (offset == previous || offset >= range);
        out += static_cast<char>(lo + offset);
        previous = offset;
    }
    return out;
}

std::string RETRANDOMSTRING(uint16_t count) { return RETRANDOMSTRING2(count, "A", "Z"); }

uint32_t RETRANDOMNUMBER(uint16_t count) {
    const uint16_t n = std::min<uint16_t>(count, 9);
    return static_cast<uint32_t>(VOVAL(RETRANDOMSTRING2(n, "0", "9")));
}

std::string STRINGAUTONUMBER(const std::string& text) {
    size_t start = text.size();
    while (start > 0 && is_digit(text[start - 1])) --start;
    if (start == text.size()) return text;
    std::string run = text.substr(start);
    // Increment the digit text itself: runs of any length, leading zeros kept.
    size_t i = run.size();
    while (i > 0) {
        --i;
        if (run[i] == '9') {
            run[i] = '0';
            if (i == 0) run.insert(run.begin(), '1');
        } else {
            ++run[i];
            break;
        }
    }
    return text.substr(0, start) + run;
}

std::string MAKENICEUPPER(const std::string& text, const std::vector<std::string>& exceptions) {
    std::string r = rt::lower(text);
    for (size_t i = 0; i < r.size(); ++i)
        if (i == 0 || r[i - 1] == ' ')
            r[i] = static_cast<char>(rt::upper_char(static_cast<unsigned char>(r[i])));
    for (const std::string& w : exceptions) {
        const std::string wu = rt::upper(w);
        const size_t first_blank = r.find(' ');
        if (first_blank != std::string::npos) {
            r = replace_all(r, " " + capitalised(w) + " ", " " + w + " ");
            const size_t fb = r.find(' ');
            if (rt::upper(r.substr(0, fb)) == wu) r = w + r.substr(fb);
            const size_t lb = r.rfind(' ');
            if (rt::upper(r.substr(lb + 1)) == wu) r = r.substr(0, lb + 1) + w;
        } else if (rt::upper(r) == wu) {
            r = w;
        }
    }
    return r;
}

std::string VORETPICTURE(const std::string& text) {
    const size_t count = text.size() / 3;
    std::string out = text.substr(0, text.size() - 3 * count);
    for (size_t g = 0; g < count; ++g) {
        if (!out.empty()) out += ',';
        out += text.substr(text.size() - 3 * (count - g), 3);
    }
    return out;
}

std::string NOTTEMPLATEPICT(const std::string& picture) {
    static const std::string kTemplate = "ANX9#LY!";
    std::string out = picture;
    for (char& c : out)
        if (kTemplate.find(c) != std::string::npos) c = ' ';
    return out;
}

std::string SCANCHR(const std::string& text, const std::vector<std::string>& chars) {
    std::string out;
    for (char c : text)
        if (in_list(c, chars)) out += c;
    return out;
}

uint32_t VOHEX2ASCEX(const std::string& ch) {
    const unsigned char c = ch.empty() ? 0 : static_cast<unsigned char>(ch[0]);
    if (c > 96) return c - 96u + 9u;
    if (c < 65) return is_digit(static_cast<char>(c)) ? c - '0' : 0u;
    return c - 64u + 9u;
}

uint32_t VOHEX2ASC(const std::string& hex) {
    if (hex.size() != 2)
        throw FatalError("Invalid Argument cHex on VOHex2Asc : " + hex +
                         "  length: " + std::to_string(hex.size()));
    return 16 * VOHEX2ASCEX(hex.substr(0, 1)) + VOHEX2ASCEX(hex.substr(1, 1));
}

uint32_t VOBYTE2VALUE(const std::string& bytes) {
    uint32_t v = 0;
    for (size_t i = bytes.size(); i-- > 0;)
        v = v * 256u + static_cast<unsigned char>(bytes[i]);
    return v;
}

std::string VOVALUE2BYTE(uint32_t value, uint16_t count) {
    std::string out(count, '\0');
    for (uint16_t i = 0; i < count; ++i) {
        out[i] = static_cast<char>(value & 0xFF);
        value >>= 8;
    }
    return out;
}
