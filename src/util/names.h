#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/date.h"

// Month and day names, short and long, Indonesian (language 1) and English (2).
// Language 0 stands for the current language; any other code has no names.

std::vector<std::string> MONTHLIST(bool longNames, uint16_t language);
std::string MONTHTEXT(int month, bool longNames, uint16_t language);  // "###" when none
std::string MONTHTEXT2(int month, bool longNames);
std::string MONTHTEXTEX(const Date& d, bool longNames, uint16_t language);

std::vector<std::string> DAYLIST(bool longNames, uint16_t language);  // Sunday first
// day 1 = Sunday, or 1 = Monday with mondayFirst; "###" when none.
std::string DAYTEXT(int day, bool longNames, bool mondayFirst, uint16_t language);
std::string DAYTEXTEX(const Date& d, bool longNames, uint16_t language);

// The seven long day names of the current language with their numbers, Monday = 1
// with mondayFirst, else Sunday = 1; empty when the language is neither 1 nor 2.
std::vector<std::pair<std::string, int>> RETDOW(bool mondayFirst);
