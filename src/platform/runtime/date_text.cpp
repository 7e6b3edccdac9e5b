/*
 * Writes and reads dates by the format and epoch that the runtime settings give at the time of the
 * call. dtoc walks the format and replaces each run of one letter with as many digits, so the
 * format decides the widths. ctod uses just the order of the letters, from field_order, to match
 * the typed numbers to day, month and year, and leaves the final check to Date::fromYmd.
 */
#include "platform/runtime/date_text.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/runtime/runtime_settings.h"

namespace rt {
namespace {

// The order of the day, month and year fields in a format ("DMY", "MDY", "YMD", ...).
std::string field_order(const std::string& fmt) {
    std::string order;
    for (size_t i = 0; i < fmt.size(); ++i) {
        // Clearing bit 0x20 turns 'd' (0x64) into 'D' (0x44). A separator may change too, but c is
        // only compared with the three letters.
        char c = static_cast<char>(fmt[i] & ~0x20);  // upper case
        if ((c == 'D' || c == 'M' || c == 'Y') && order.find(c) == std::string::npos) order += c;
    }
    return order;
}

}  // namespace

std::string dtoc(const Date& d) {
    const std::string fmt = date_format();
    std::string out;
    out.reserve(fmt.size());
    const int y = d.year(), m = d.month(), day = d.day();
    size_t i = 0;
    while (i < fmt.size()) {
        const char c = static_cast<char>(fmt[i] & ~0x20);
        if (c != 'D' && c != 'M' && c != 'Y') {
            out += fmt[i++];
            continue;
        }
        size_t j = i;
        while (j < fmt.size() && static_cast<char>(fmt[j] & ~0x20) == c) ++j;
        const size_t width = j - i;
        if (d.empty()) {
            out.append(width, ' ');
        } else {
            int value = c == 'D' ? day : c == 'M' ? m : y;
            if (c == 'Y' && width < 4) value %= 100;
            // the value's last `width` digits, zeros in front
            char buf[16];
            int k = int(sizeof buf);
            unsigned v = value < 0 ? 0u : unsigned(value);
            do {
                buf[--k] = char('0' + v % 10);
                v /= 10;
            } while (v > 0 && k > 0);
            while (int(sizeof buf) - k < int(width) && k > 0) buf[--k] = '0';
            const size_t len = sizeof buf - size_t(k);
            out.append(buf + k + (len > width ? len - width : 0), std::min(len, width));
        }
        i = j;
    }
    return out;
}

Date ctod(const std::string& text) {
    std::vector<std::string> runs;
    std::string cur;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            cur += c;
        } else if (!cur.empty()) {
            runs.push_back(cur);
            cur.clear();
        }
    }
    if (!cur.empty()) runs.push_back(cur);
    const std::string order = field_order(date_format());
    // Numbers after the third are ignored, while a format that lacks one of the three letters
    // gives the empty date.
    if (runs.size() < 3 || order.size() != 3) return Date();
    int day = 0, month = 0, year = 0;
    size_t year_digits = 0;
    for (size_t k = 0; k < 3; ++k) {
        // The limit of four digits also keeps std::stoi within range.
        if (runs[k].size() > 4) return Date();
        const int v = std::stoi(runs[k]);
        switch (order[k]) {
            case 'D': day = v; break;
            case 'M': month = v; break;
            default: year = v; year_digits = runs[k].size(); break;
        }
    }
    // With epoch 1950, 24 becomes 1924, falls below 1950 and moves on to 2024, while 75 stays
    // 1975. The count of typed digits decides, so "0024" means the year 24.
    if (year_digits <= 2) {
        const int ep = epoch();
        year += ep / 100 * 100;
        if (year < ep) year += 100;
    }
    return Date::fromYmd(year, month, day);
}

}  // namespace rt
