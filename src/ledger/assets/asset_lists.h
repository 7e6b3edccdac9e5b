#pragma once

// The fixed vocabularies of the fixed-asset screens: the depreciation methods, the
// useful lives and the statuses as {caption, code} pairs in the current language, the
// caption of a method, and the text of a period "YYYYMM".

#include <string>
#include <utility>
#include <vector>

using ASSETLIST = std::vector<std::pair<std::string, int>>;

// Methods 0 to 4 ("Straight Line" / "Garis Lurus" ...).
ASSETLIST LIST_ATMETODESUSUT();
// Lives 0 to 20, then 25 and 30 years.
ASSETLIST LIST_ATUSIA();
// 0 in use "---", 1 sold, 2 damaged or missing.
ASSETLIST LIST_ATSTATUS();
// The caption of a method; "..." for a code the list lacks.
std::string RETURN_METODESUSUT(int code);
// The caption of a useful life; for a life the list lacks the years as "<n> tahun" /
// "<n> years", so a stored life of 21 to 24 or 26 to 29 still reads plainly.
std::string RETURN_USIASUSUT(int years);
// "March 2020" (long) or "Mar 2020" (short) in the current language; a month outside
// 1 to 12 gives "###" in place of the name.
std::string SHOWPERIODE(const std::string& period, bool longForm);
