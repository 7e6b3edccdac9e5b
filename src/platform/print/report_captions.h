#pragma once

// The captions of reports and forms in both languages: one table, keyed by the
// Indonesian caption a report definition is written with. A report printed in
// English shows the English caption of every column heading, parameter name and
// form label the table knows; a text it does not know prints as written (a code
// such as "NPWP" or a field name is the same in both languages).

#include <string>
#include <string_view>

namespace print {

// The caption in the report's language. "Word nn" (a known caption followed by a
// blank and a number, as in "Bruto 01") keeps its number. Case and the blanks
// around the text are kept as the table writes them.
std::string report_caption(std::string_view indonesian, bool english);

// Whether the table has the caption (or its "Word nn" form): a definition's text
// that is not there prints in Indonesian in an English report.
bool report_caption_known(std::string_view indonesian);

}  // namespace print
