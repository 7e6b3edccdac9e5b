#pragma once

// Tax numbers as forms print them.

#include <string>
#include <string_view>

namespace print {

// A tax number (NPWP) in its printed form: a number of 15 digits, whatever
// punctuation it was stored with, as 99.999.999.9-999.999; anything else (a 16-digit
// number, which is the holder's identity number, or a text that is not a tax
// number) as stored, without the blanks around it.
std::string npwp_text(std::string_view stored);

}  // namespace print
