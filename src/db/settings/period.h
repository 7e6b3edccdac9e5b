#pragma once

// The active period (month WAKTIFBULAN of year WAKTIFTAHUN of the settings object)
// and the bookkeeping year starting in WSTARTBULAN: boundaries and texts, read from
// the settings object at every call so a reload or a month close is seen at once.

#include <cstdint>
#include <string>

#include "platform/runtime/date.h"

std::string AKTIFYYYYMM();         // "202403"
std::string PREVAKTIFYYYYMM();     // the month before, "202312" for January 2024
Date AKTIFBOM();                   // first day of the active month
Date AKTIFEOM();                   // last day of the active month
int AKTIFEOMEX();                  // days of the active month
Date NEXTAKTIFEOM();               // last day of the month after the active one
Date AKTIFAWALTAHUNEX();           // 1 January of the active year
Date AKTIFAKHIRTAHUN();            // 31 December of the active year
Date AKTIFAWALTAHUNBUKU();         // day 1 of WSTARTBULAN in the active year
Date STARTDATE();                  // the same date
std::string STARTTEXT();           // long name of WSTARTBULAN, current language
std::string STARTTEXT3();          // short name of WSTARTBULAN
std::string AKTIFTEXT3();          // "Mar 2024" / "Agt 2024"
// The data folder of the previous year exists: the data folder (ending with the
// four-digit year and a backslash) with year - 1 in place of the year, + "\DU2DB\".
bool ISDATALASTYEAR();
// Whole years from one date to another; 0 when a date is empty or start > end.
// tolerance: an anniversary up to 10 days ahead already counts; addOne adds a year.
int CALCAGE(const Date& start, const Date& end, bool tolerance, bool addOne);

// The logged-in user's rights string, one character per right (set at login).
std::string USERRIGHTSGET();
std::string USERRIGHTSSET(const std::string& rights);
// The user level: positions 29 and 30 of the rights string read as a number.
uint16_t USERLEVEL();
