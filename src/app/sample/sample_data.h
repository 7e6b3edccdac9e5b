#pragma once

// The sample data set ("Sample Data" of the select-data-folder dialog): a trading
// company whose books show every main path of the program on first use.
//
// It lives in the company folder "GLSample" as the year folder of its year, the
// layout the year-end closing expects, and is made by the program's own functions
// on a new data set that starts in January: the account save adds a bank account, two
// tax payables and an expense account, the opening-balance save enters the year's
// opening balances, the budget store a budget for every month, the rate store gives
// the US dollar a rate in each month; then each month from January to the active one
// gets its journals (journal save), its pay (pay store), its withholding slips (slip
// stores) and its ending inventory value, and every month before the active one is
// closed by the program's month close, which books its system journals (depreciation,
// inventory, exchange differences). The asset save enters two fixed assets in the
// months they are bought. The active month follows SAMPLEDATAPERIOD (app/sampledata.h).
//
// What it holds:
//   - the starter chart with rupiah and US dollar, and "11150 Bank BCA" (bank group),
//     "21500 Hutang PPh ps. 23", "21600 Hutang PPh ps. 4(2)", "61010 Beban Jasa
//     Profesional";
//   - opening balances of cash, bank, receivables, inventory, prepaid rent, payables,
//     PPh 21 owed, capital and retained earnings; a budget of sales, purchases and
//     expenses for the twelve months;
//   - a rate for the US dollar in each of the twelve months;
//   - each month's journals: rent (PPh 4(2) withheld), purchases, sales in rupiah and
//     in US dollars, customers' payments, utilities, petty cash, a tax consultant (PPh
//     23 withheld), a supplier's payment, a designer's fee every other month (PPh 21
//     withheld), the salaries, last month's taxes paid, bank charges and interest;
//     office equipment bought in January and a car in February (both in the asset
//     register, depreciated straight line);
//   - three employees: TK/0 with an NPWP and overtime, K/1 without an NPWP (the
//     surcharge applies), K/2 with a wage above the pension and health caps; their
//     pay of every month stored;
//   - the withholding slips of each month: PPh 4(2) on the rent, PPh 23 on the
//     consultant, PPh 21 on the designer.

#include <string>

class OBJECT;

namespace sample {

// Fills a new sample data set in `dataFolder` (a year folder holding "DU2DB" made
// by CREATEDEMODATASET with January active) up to the active month `month`: the
// folder is opened as a workstation opens it, filled month by month and closed again.
// FALSE after a message when a step was refused.
bool SAMPLEDATAFILL(const OBJECT* owner, const std::string& dataFolder, int month);

// Hands SAMPLEDATAFILL and the sample's period to the select-data-folder dialog's
// Sample Data command.
void SAMPLEDATAINSTALL();

}  // namespace sample
