#pragma once

// The walk of the search edits over an index order: the records whose field, in
// capitals as the tags keep it, begins with the typed text, from the last to the first.

#include <cstddef>
#include <functional>
#include <string>

class WorkArea;

namespace payroll {

// The text of a field of the current record without its trailing blanks ("" for a
// field the table lacks or a record that cannot be read).
std::string pay_field_text(WorkArea& area, const char* name);

// Visits the records of the order `order` of `area` (tag and field of one name) whose
// field, in capitals and cut to `width` characters when `width` > 0, begins with
// `typed` (in capitals, not empty), from the last to the first. `go_on` is asked
// before each match (a newer keystroke stops an older run); `visit` stands on the
// match and answers FALSE to stop. The area's order and record are put back.
void pay_search_walk(WorkArea& area, const std::string& order, const std::string& typed, size_t width,
                     const std::function<bool()>& go_on, const std::function<bool()>& visit);

}  // namespace payroll
