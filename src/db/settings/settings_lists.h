#pragma once

// Small pick lists {shown text, stored value} and their reverse lookups: divisions
// (from the settings object), countries, tax statuses, account types, months,
// debit/credit, recurring-journal shortcut keys, profit/cost centres. Two-language
// texts follow LANGUAGEGET when the list is built (2 English, else Indonesian).

#include <cstdint>
#include <string>

#include "db/settings/dbkontro.h"

// Division values: 0 the company as a whole, -1 all divisions, 999999999 none chosen.
inline constexpr long long DIVISI_ALL = -1;
inline constexpr long long DIVISI_NONE = 999999999;

const LISTROWS& LIST_DIVISI();                          // the settings object's list itself
LISTROWS LIST_DIVISIEX(const std::string& text);        // copy with {text, -1} first
LISTROWS LIST_DIVISIEXKOSONG(const std::string& text);  // copy with {text, 999999999} first
bool IS_MULTIDIVISI();
std::string RETURN_DIVISI(long long divisionId);        // "###" when not in the list
long long CHECKDIVISIEXIST(long long divisionId);       // the ID, or 999999999

LISTROWS LIST_NEGARA();
std::string RETURN_NEGARA(long long number);
LISTROWS LIST_STATUSPAJAK();
std::string GET_STATUSPAJAK(long long code);
LISTROWS PERKIR_GOLONGANLIST();
std::string PERKIR_GOLONGANTEXT(long long type);
LISTROWS LIST_BULAN();
std::string AKTIFTEXT();  // "Maret 2024" / "March 2024"
LISTROWS LIST_DBCR();
LISTROWS LIST_SHORTKEY(bool withEmpty);
bool IS_PROFITCOSTCTR();
LISTROWS LIST_PCOCTR(bool withEmpty);

// The text of the first row holding a value, "###" when none.
std::string list_text_of(const LISTROWS& rows, long long value);
