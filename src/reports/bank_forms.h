#pragma once

// The bank reconciliation's print through the report layer: the report language
// asked, the four data sets (company header, divisions, currencies, the account with
// its rows) written in that language under a progress window that can be cancelled,
// and "Form Bank Rekonsiliasi.rpt" handed to the print layer only when every step
// wrote; the language is put back afterwards. Print Setup keeps the form's printer.

#include <cstdint>
#include <functional>
#include <string>

class WINDOW;
class REPDBOWNER;
class DBTEXTVIEW;
class DBBARVIEW;
struct BANKPRINTJOB;

// Installs the hooks the bank reconciliation window asks (BANKFORMHOOKS).
void BANKFORMS_INSTALL();

// The four data sets into `folder` in the current language; each step runs only while
// the owner's flag holds and `step` is told its title first. TRUE when all four wrote.
// All divisions go into GLPERBAN as -1 with the divisions' combination row.
bool BANKPRINTWRITE(REPDBOWNER& owner, const std::string& folder, const BANKPRINTJOB& job,
                    const std::function<void(const std::string&)>& step, DBTEXTVIEW* info2, DBBARVIEW* bar);
// Language question, data sets, print; FALSE when cancelled or a step failed.
bool BANKPRINT(WINDOW* owner, const BANKPRINTJOB& job);
// Print Setup of the form.
bool BANKPRINTSETUP(WINDOW* owner);

// The report-language question (tests answer it): the language, 0 when cancelled.
using BANKLANGUAGEASK = std::function<uint16_t(WINDOW* owner)>;
BANKLANGUAGEASK& BANKPRINTLANGUAGE();
