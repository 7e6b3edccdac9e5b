#pragma once

// How a journal prints as a voucher: the report layer installs these at start (the
// journal list and the editor only ask them). Without them the form counts as missing:
// Print does nothing and the editor does not offer to print after a save.

#include <functional>
#include <string>

class WINDOW;
class WorkArea;

struct JOURNALVOUCHERFORMS {
    // The report folder holds the form printing loads.
    std::function<bool()> exists;
    // Writes the voucher's report data sets for the journal on which `journal` stands
    // (its live lines read from `lineAlias`) and previews the form; FALSE when stopped,
    // failed or not shown (the writers have said why).
    std::function<bool(WINDOW* owner, WorkArea& journal, const std::string& lineAlias)> print;
    // The form's data dictionary and the report designer.
    std::function<bool(WINDOW* owner)> setup;
};
JOURNALVOUCHERFORMS& JOURNALVOUCHERHOOKS();

// The voucher form's name in the report folder.
inline constexpr const char* kJournalVoucherForm = "Form Jurnal";
