#pragma once

// A journal's voucher through the report layer: the six report data sets written in
// order under a progress window that can be cancelled (company header, divisions,
// currencies, profit/cost centres, chart, the journal with its lines), each writer's
// answer kept as the run's continue flag so a cancelled or failed step skips the rest;
// then "Form Jurnal.rp3" previewed over them in the program's viewer. Print Setup
// writes the form's dictionary and starts the designer.

#include <functional>
#include <string>

class DBBARVIEW;
class DBTEXTVIEW;
class REPDBOWNER;
class WINDOW;
class WorkArea;

// Installs the hooks the journal list and editor ask (JOURNALVOUCHERHOOKS).
void JOURNALVOUCHER_INSTALL();

// The report folder holds the form `name` in the form printing loads: name + ".rp3"
// at the very path the runtime opens. A lone ".rpt" of that name does not count, since
// printing would show nothing.
bool ISFILEREPORT(const std::string& name);
// The form's full path in the system's form ("<report folder>\Form Jurnal.rp3").
std::string JOURNALVOUCHERFORMPATH();

// The six writers in order into `folder`. `step` gets each step's caption before it
// runs; the owner's flag is read before every writer, and a writer that answers FALSE
// stops the rest. Leaves no writer's table open.
bool JOURNALVOUCHERWRITE(REPDBOWNER& owner, const std::string& folder, WorkArea& journal,
                         const std::string& lineAlias, const std::function<void(const std::string&)>& step,
                         DBTEXTVIEW* info2 = nullptr, DBBARVIEW* bar = nullptr);
// The data sets under a progress window on `owner` (into the report data folder), then
// the preview of the form when every writer wrote. TRUE when the preview was shown; a
// form that does not load is said in a box.
bool JOURNALVOUCHERPRINT(WINDOW* owner, WorkArea& journal, const std::string& lineAlias);
