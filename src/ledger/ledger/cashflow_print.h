#pragma once

// How the cash-flow window prints: the report layer installs these at start (the
// window only asks them). Without them the form counts as missing, so Print and Print
// Setup stay disabled.

#include <functional>
#include <string>
#include <vector>

#include "ledger/ledger/cashflow_compute.h"
#include "platform/runtime/date.h"

class WINDOW;

// What one print of the cash flow hands over: the run's dates, period text, division
// text, chosen accounts and result rows.
struct CASHFLOWPRINTJOB {
    Date from, to;
    std::string period;    // CASHFLOWPERIODTEXT
    std::string division;  // the division text of the run
    std::vector<CASHFLOWACCOUNT> accounts;
    std::vector<CASHFLOWROW> rows;
};

struct CASHFLOWFORMS {
    // The report folder holds the form (name without extension).
    std::function<bool(const std::string& form)> exists;
    // Writes the report data sets and previews the form; FALSE when stopped or failed
    // (the writers have said why).
    std::function<bool(WINDOW* owner, const CASHFLOWPRINTJOB& job)> print;
    // The form's data dictionary and the report designer.
    std::function<bool(WINDOW* owner)> setup;
};
CASHFLOWFORMS& CASHFLOWFORMHOOKS();

// The form's name in the report folder.
inline constexpr const char* kCashFlowForm = "Form Arus Kas";
