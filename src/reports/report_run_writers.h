#pragma once

// The report run's own writers of the head tables and the chart (its steps 1 to 7):
// the company and configuration row, divisions, currencies with the month's rates,
// the monthly rates, the account groups, the chart with its balance rows (left open
// for the run under GLPERSAL, GLPERKIR and GLSUBLED) and the profit/cost centres,
// all into the run's report folder. The run's step list shows their progress and
// its continue flag stops them; step 9 writes the fixed-asset sets with the asset
// journals of the active month. Installed once at start-up.

#include <memory>

namespace period {
class ReportWriters;
}

std::shared_ptr<period::ReportWriters> REPORTRUN_WRITERS();
// Installs REPORTRUN_WRITERS() as the writers of every later report run.
void REPORTRUN_INSTALLWRITERS();
