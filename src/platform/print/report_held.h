#pragma once

// Tables of a report folder written without a field that few reports read (the
// journal copies' notes, platform/tables/held_field.h): before a report reads its
// tables, every such table it reads, whose held field it reads, gets the field filled
// for the rows the report can select. A banded report whose filter keeps only the
// rows dated within the folder's period ("{KEY} >= {GLKONTRO.UTK_TGL_1} and {KEY} <=
// {GLKONTRO.UTK_TGL_2}" among the conditions joined by "and" at its top level, KEY the
// dates the held values carry) has the rows of that period filled; any other report
// has every row filled.

#include <cstdint>
#include <string>
#include <utility>

#include "platform/print/report_data.h"

namespace print {

// Fills what the report needs. Throws PrintError when a table cannot be written.
void complete_held_fields(const ReportSource& source);

// The filter's conditions joined by "and" at its top level, each without blanks and
// upper-cased outside quotes; empty when the top level has an "or" (tests).
std::vector<std::string> top_level_conditions(const std::string& filter);

}  // namespace print
