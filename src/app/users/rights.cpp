/*
 * Writes single rights and small numbers into a rights string by position, counted from 1. The
 * functions return a changed copy of the same length and leave their input alone. The box variants
 * and RIGHTSBUILD both go through rights_put, which ignores positions outside the string.
 */
#include "app/users/rights.h"

#include <algorithm>

#include "app/users/securityoption.h"
#include "util/msgbox.h"

namespace {

std::string from_box(const std::string& rights, const _CBSECURITYOPTION& box, bool inverse) {
    if (box.WSECURITYPOS == 0) {
        BOXERROR(nullptr, "_CBSECURITYOPTION " + box.NAMESYM() + ": WSECURITYPOS = 0 !");
        return rights;
    }
    const bool ticked = box.CHECKED();
    // For an inverse box a tick writes "0" and no tick writes "1".
    return rights_put(rights, box.WSECURITYPOS, inverse ? !ticked : ticked);
}

}  // namespace

std::string rights_put(const std::string& rights, int position, bool isGranted) {
    if (position < 1 || static_cast<size_t>(position) > rights.size()) return rights;
    std::string r = rights;
    r[size_t(position - 1)] = isGranted ? '1' : '0';
    return r;
}

std::string ADDSECURITY(const std::string& rights, const _CBSECURITYOPTION& box) {
    return from_box(rights, box, false);
}

std::string ADDSECURITY2(const std::string& rights, const _CBSECURITYOPTION& box) {
    return from_box(rights, box, true);
}

std::string ADDSECURITYEX(const std::string& rights, long long number, int position, int width) {
    if (position < 1 || width < 1) return rights;
    std::string digits = std::to_string(number < 0 ? -number : number);
    // With width 2, 7 becomes "07". The sign was dropped above.
    if (digits.size() < size_t(width)) digits.insert(0, size_t(width) - digits.size(), '0');
    digits = digits.substr(0, size_t(width));
    std::string r = rights;
    for (int i = 0; i < width; ++i) {
        const size_t at = size_t(position - 1 + i);
        if (at < r.size()) r[at] = digits[size_t(i)];
    }
    return r;
}

const std::vector<int>& RIGHTSBOXORDER() {
    static const std::vector<int> order = [] {
        // Position 31 comes between 7 and 8; 28 to 30 are absent because RIGHTSBUILD writes them
        // itself.
        std::vector<int> o = {1, 2, 3, 4, 5, 6, 7, 31};
        for (int p = 8; p <= 27; ++p) o.push_back(p);
        return o;
    }();
    return order;
}

std::string RIGHTSBUILD(const std::vector<int>& grantedList, bool onlyOwnRecords, int level) {
    // Positions that no step below writes, such as 32 to 65, stay blank.
    std::string r(RIGHTS_LEN, ' ');
    for (int p : RIGHTSBOXORDER())
        r = rights_put(r, p, std::find(grantedList.begin(), grantedList.end(), p) != grantedList.end());
    r = rights_put(r, 28, !onlyOwnRecords);
    // The clamp keeps the level within two digits: 5 gives "05", 45 gives "30".
    return ADDSECURITYEX(r, std::clamp(level, 0, 30), 29, 2);
}
