/*
 * Turns the active month and year of the settings object into dates, key texts and display texts,
 * and holds the rights string of the logged-in user. The period functions go through year() and
 * month(), or read WSTARTBULAN directly, so they need an installed settings object: DBKONTROGET
 * ends in a FatalError without one. Nothing about the period is cached here; the rights string is
 * the one piece of state.
 */
#include "db/settings/period.h"

#include "db/settings/dbkontro.h"
#include "db/settings/settings_tables.h"
#include "util/calendar.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/names.h"
#include "util/numbers.h"

namespace {
std::string& rights() {
    static std::string r;
    return r;
}
int year() { return DBKONTROGET().WAKTIFTAHUN; }
int month() { return DBKONTROGET().WAKTIFBULAN; }
}  // namespace

// Zero padding fixes the length at six characters, which AKTIFBOM relies on when it appends "01"
// for the day.
std::string AKTIFYYYYMM() { return kvset::padl0(year(), 4) + kvset::padl0(month(), 2); }

std::string PREVAKTIFYYYYMM() {
    if (month() == 1) return kvset::padl0(year() - 1, 4) + "12";
    return kvset::padl0(year(), 4) + kvset::padl0(month() - 1, 2);
}

Date AKTIFBOM() { return VOSTOD(AKTIFYYYYMM() + "01"); }

Date AKTIFEOM() { return EOMDATE(static_cast<uint16_t>(month()), static_cast<uint16_t>(year())); }

int AKTIFEOMEX() { return AKTIFEOM().day(); }

// December has to roll the year over: for December 2024 the answer is 31 January 2025.
Date NEXTAKTIFEOM() {
    if (month() == 12) return EOMDATE(1, static_cast<uint16_t>(year() + 1));
    return EOMDATE(static_cast<uint16_t>(month() + 1), static_cast<uint16_t>(year()));
}

Date AKTIFAWALTAHUNEX() { return VOSTOD(kvset::padl0(year(), 4) + "0101"); }

Date AKTIFAKHIRTAHUN() { return VOSTOD(kvset::padl0(year(), 4) + "1231"); }

Date AKTIFAWALTAHUNBUKU() {
    return VOSTOD(kvset::padl0(year(), 4) + kvset::padl0(DBKONTROGET().WSTARTBULAN, 2) + "01");
}

Date STARTDATE() { return AKTIFAWALTAHUNBUKU(); }

std::string STARTTEXT() { return MONTHTEXT(DBKONTROGET().WSTARTBULAN, true, LANGUAGEGET()); }

std::string STARTTEXT3() { return MONTHTEXT(DBKONTROGET().WSTARTBULAN, false, LANGUAGEGET()); }

std::string AKTIFTEXT3() { return MONTHTEXT(month(), false, LANGUAGEGET()) + " " + std::to_string(year()); }

bool ISDATALASTYEAR() {
    std::string folder = DIR_CURRENT_GET();
    if (folder.size() < 5) return false;
    // Drops the four-digit year and its backslash: a folder ending in "2024\" comes to end in
    // "2023\DU2DB\" when the active year is 2024.
    folder.resize(folder.size() - 5);
    folder += std::to_string(year() - 1) + "\\DU2DB\\";
    return DIREXIST(folder);
}

int CALCAGE(const Date& start, const Date& end, bool tolerance, bool addOne) {
    if (start.empty() || end.empty() || start.julian() > end.julian()) return 0;
    int years = end.year() - start.year() + (addOne ? 1 : 0);
    // The anniversary within the start year; an impossible date (29 February of a
    // common year) is the empty date and counts as not reached.
    const Date anniversary = Date::fromYmd(start.year(), end.month(), end.day());
    // Days by which the end's month and day lie after the start's, both placed in the start year.
    // From 15 June 2000 to 10 June 2024 this is -5: 23 years, or 24 with tolerance, which gives
    // way only from -11 on.
    const int d = anniversary - start;
    if (tolerance) {
        if (d < -10) --years;
    } else if (d < 0) {
        --years;
    }
    return years;
}

std::string USERRIGHTSGET() { return rights(); }
std::string USERRIGHTSSET(const std::string& r) { return rights() = r; }

uint16_t USERLEVEL() {
    const std::string& r = rights();
    // A string of exactly 29 characters still yields a level from its single digit; anything
    // shorter is level 0.
    if (r.size() < 29) return 0;
    const double v = VOVAL(r.substr(28, 2));
    return static_cast<uint16_t>(static_cast<long long>(v) & 0xFFFF);
}
