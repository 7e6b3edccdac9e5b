#pragma once

#include <string>

#include "platform/runtime/date.h"

// The runtime's date <-> text conversions by the current date format and epoch
// (runtime_settings.h).
namespace rt {

// The date in the current format ("DD/MM/YYYY" gives "07/03/2024"); the empty date
// gives the format with blanks for its letters ("  /  /    ").
std::string dtoc(const Date& d);

// Reads a date typed in the current format: the day, month and year are the runs of
// digits in the format's order, whatever separates them. A year of one or two digits
// falls in the hundred years from the epoch on. A text that forms no valid date gives
// the empty date.
Date ctod(const std::string& text);

}  // namespace rt
