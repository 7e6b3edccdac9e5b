#pragma once

// Tables of a report folder written without a field that few reports read (the
// journal copies' notes, platform/tables/held_field.h): before a report reads its
// tables, every such table it reads, whose held field it reads, gets the field filled
// for the rows the report can select. A banded report whose filter keeps only the
// rows dated within the folder's period ("{KEY} >= {GLKONTRO.UTK_TGL_1} and {KEY} <=
// {GLKONTRO.UTK_TGL_2}" among the conditions joined by "and", KEY the dates the held
// values carry), or in an alternative joined by "or" only rows of its source whose key
// field (held_field.h) is zero ("{JURNAL_ID} = 0 and ..."), has the rows of that
// period filled; any other report has every row filled.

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

// The filter as alternatives joined by "or", each the list of its conditions joined by
// "and" (written as top_level_conditions writes them); parentheses around a whole
// alternative or around a group joined by "and" alone are taken away (tests).
std::vector<std::vector<std::string>> filter_disjuncts(const std::string& filter);

}  // namespace print
