#pragma once

// The sample data set ("Sample Data" of the select-data-folder dialog): a trading
// company whose books show every main path of the program on first use.
//
// It lives in the company folder "GLSample" as the year folder of its year, the
// layout the year-end closing expects, and is made by the program's own functions
// on a new data set: the account save adds a bank account, the rate store gives the
// US dollar a rate in each month of the year, the journal save books a month's
// journals, the employee save adds three employees and the pay store keeps their
// pay of the active month. Its active month is the month before today's (January in
// January), so a month close can be tried and taken back.
//
// What it holds:
//   - the starter chart with rupiah and US dollar, and "11150 Bank BCA" (bank group);
//   - a rate for the US dollar in each of the twelve months;
//   - journals over the active month: the capital paid into the bank, purchases,
//     sales in rupiah and in US dollars, a customer's payment, rent, utilities, petty
//     cash, a supplier's payment, the salaries, bank charges and interest, and the
//     month's ending inventory value;
//   - three employees: TK/0 with an NPWP and overtime, K/1 without an NPWP (the
//     surcharge applies), K/2 with a wage above the pension and health caps; their
//     pay of the active month stored.

#include <string>

class OBJECT;

namespace sample {

// Fills a new sample data set in `dataFolder` (a year folder holding "DU2DB" made
// by CREATEDEMODATASET for the sample's period): the folder is opened as a
// workstation opens it, filled and closed again. FALSE after a message when a step
// was refused.
bool SAMPLEDATAFILL(const OBJECT* owner, const std::string& dataFolder);

// Hands SAMPLEDATAFILL and the sample's period to the select-data-folder dialog's
// Sample Data command.
void SAMPLEDATAINSTALL();

}  // namespace sample
