/*
 * Builds the caption and code lists anew on each call, so they follow a change of language. The
 * two RETURN functions scan the same lists, so a new entry there is found without further work.
 */
#include "ledger/assets/asset_lists.h"

#include <algorithm>

#include "util/globals.h"
#include "util/names.h"

namespace {

std::string al_pick(const char* indonesian, const char* english) { return kv::english() ? english : indonesian; }

}  // namespace

ASSETLIST LIST_ATMETODESUSUT() {
    return {{al_pick("Garis Lurus", "Straight Line"), 0},
            {al_pick("Saldo Menurun", "Declining Balance"), 1},
            {al_pick("Saldo Menurun *2", "Declining Balance *2"), 2},
            {al_pick("Saldo Menurun *3", "Declining Balance *3"), 3},
            {al_pick("Saldo Menurun *4", "Declining Balance *4"), 4}};
}

// English uses the singular below 2, giving "0 year", "1 year" and "2 years"; the Indonesian word
// does not change.
ASSETLIST LIST_ATUSIA() {
    ASSETLIST out;
    const bool en = kv::english();
    const auto add = [&](int years) {
        out.emplace_back(std::to_string(years) + (en ? (years < 2 ? " year" : " years") : " tahun"), years);
    };
    for (int y = 0; y <= 20; ++y) add(y);
    add(25);
    add(30);
    return out;
}

ASSETLIST LIST_ATSTATUS() {
    return {{"---", 0},
            {al_pick("Telah dijual", "Already Sold Out"), 1},
            {al_pick("Rusak/Hilang (Out)", "Damage/Missing (Out)"), 2}};
}

std::string RETURN_METODESUSUT(int code) {
    for (const auto& [caption, value] : LIST_ATMETODESUSUT())
        if (value == code) return caption;
    return "...";
}

std::string RETURN_USIASUSUT(int years) {
    for (const auto& [caption, value] : LIST_ATUSIA())
        if (value == years) return caption;
    return std::to_string(years) + (kv::english() ? " years" : " tahun");
}

// "202003" gives month 3 and year "2020". Text shorter than six characters or with a non-digit in
// the month leaves month 0, while "202013" passes 13 on to MONTHTEXT. The year is cut to what is
// there, so short or empty text is accepted.
std::string SHOWPERIODE(const std::string& period, bool longForm) {
    int month = 0;
    if (period.size() >= 6) {
        const std::string mm = period.substr(4, 2);
        if (mm[0] >= '0' && mm[0] <= '9' && mm[1] >= '0' && mm[1] <= '9') month = (mm[0] - '0') * 10 + (mm[1] - '0');
    }
    return MONTHTEXT(month, longForm, LANGUAGEGET()) + " " + period.substr(0, std::min<size_t>(4, period.size()));
}
