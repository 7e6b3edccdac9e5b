#pragma once

// The named formulas of a report definition and the lines of its page header
// and footer. A formula is a small expression of our own, never code and never
// the table engine's expression compiler:
//   term   = "text" | 'text'      (a doubled quote stands for one)
//          | number               (12, -3, 1.25)
//          | Date(yyyy, mm, dd)
//          | {?NAME}              (the parameter's current values joined by ", ")
//   formula = term { "+" term }   (the terms' texts joined); an empty formula is ""
// A header or footer line places values in its text: {@NAME} a formula's value,
// {?NAME} a parameter's values and {ApplicationName}, {ReportTitle} ... the
// summary texts. Anything else in braces stays as written.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/print/print_error.h"
#include "platform/print/template_def.h"

namespace print {

// The shown text of a parameter by name (case ignored by the caller); nullopt
// when the report has no parameter of that name.
using ParameterTextLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The value of a formula's text. Throws PrintError for a text that does not
// parse (naming the position) or names a parameter the report does not have.
std::string evaluate_formula(std::string_view text, const ParameterTextLookup& parameters);

// The fault of a formula's text, nullopt when it parses.
std::optional<PrintError> formula_fault(std::string_view text, const ParameterTextLookup& parameters);

struct LineValues {
    // A formula's value by name; nullopt when there is none or it does not parse.
    std::function<std::optional<std::string>(const std::string& name)> formula;
    ParameterTextLookup parameter;
    std::array<std::string, kSummaryCount> summary;
};

// A header or footer line with its values placed.
std::string expand_line(std::string_view line, const LineValues& values);

}  // namespace print
