#pragma once

// The list-view services that reach the tables: the audit values of a row filled from
// the current record of a work area, and the record values of the chosen rows.

#include <functional>
#include <string>
#include <vector>

#include "platform/gui/listview.h"
#include "platform/runtime/value.h"

// LVI_FILLDBSECURE: the 25 audit values (printed, reprinted, confirmed, imported,
// exported, entered, changed, deleted: by whom, date and time; the import ID) of the
// current record of the alias; defaults where the alias is empty or its table lacks the
// field. User ids become names ("System" for -1; "###" for an entry user without a user
// row when markMissingEntryUser, "..." otherwise). Answers TRUE.
bool LVI_FILLDBSECURE(LISTVIEWITEM& item, const std::string& alias, bool markMissingEntryUser);

// RETURNALLSELECTED: the values under `key` ("RECNO" by default; "LISTVIEWITEMINDEX"
// gives the row's number) of every row (all), else of the checked rows (checked, in a
// list with check boxes), else of the selected rows (selected), from the top. With an
// alias each row's record is gone to first, refusing deleted records, and a row whose
// record cannot be reached is left out; with lock each record is locked too, and a
// failed lock releases the area's locks and answers an empty array. ownerTest FALSE
// leaves a row out.
struct ReturnSelectedOptions {
    std::string alias;
    bool lock = false;
    std::string key = "RECNO";
    bool checked = true;
    bool selected = true;
    bool all = false;
    std::function<bool(const LISTVIEWITEM&)> ownerTest;
};
std::vector<Value> RETURNALLSELECTED(LISTVIEW& listView, const ReturnSelectedOptions& options = {});
