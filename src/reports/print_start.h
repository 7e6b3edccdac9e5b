#pragma once

// The in-process print start: a print request (template, title, report folder,
// parameter string, selection formula, language) run as a report job's output,
// without any companion program.
//
// Parameter string: items "NAME[K]value;" one after another, K one of N
// (number), L (T/F), D (yyyymmdd, eight blanks for an empty date), C (text
// without trailing blanks).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/value.h"

class WINDOW;

struct PrintParameter {
    std::string name;
    Value value;
    bool operator==(const PrintParameter&) const = default;
};

struct PrintRequest {
    std::string report_file;  // the template's path
    std::string title;
    std::string data_folder;  // the report folder
    std::string parameters;   // the parameter string; may be empty
    std::string selection;    // the selection formula; may be empty
    uint16_t language = 1;    // 1 Indonesian, 2 English
    // The parameters as values with their kinds; when given, `parameters` is not read.
    std::optional<std::vector<PrintParameter>> values;
    // The logged-in user's account list; the output leaves out rows of other
    // accounts. Empty: every account.
    std::vector<long long> accounts;
};

// The items of a parameter string; nullopt when it is not one (the text that
// failed goes to `error` when given).
std::optional<std::vector<PrintParameter>> parse_parameter_string(const std::string& text,
                                                                  std::string* error = nullptr);

// The selection a "Divisi" value makes: "{GLDIVISI.ID} = n" for a division or the
// company (0); all divisions (-1) select the combined rows of a report that prints
// the balance table GLPERSAL and nothing elsewhere; "" for any other value.
std::string divisi_selection(double value, const std::vector<std::string>& tables);

// Runs the request: opens the template (a missing one is named), points its
// tables at the report folder, sets the parameters and adds the selection, and
// prints or previews it by its stored Print To code (preview when none is
// stored). The output result: 4, 5, 888 or 999 (also for a parameter string
// that cannot be read, which is named in a message).
uint16_t PRINTSTART(WINDOW* owner, const PrintRequest& request);
