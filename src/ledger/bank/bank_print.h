#pragma once

// How the bank reconciliation window prints: the report layer installs these at start
// (the window only asks them). Without them Print and Print Setup say the facility is
// not available.

#include <functional>

#include "db/settings/accounts_lookup.h"
#include "platform/grid/arrayserver.h"
#include "platform/runtime/decimal.h"

class WINDOW;

// What one print of a tab hands over: the account, its rows of the month as loaded
// (the upper grid's server), the book balance and the division filter.
struct BANKPRINTJOB {
    DBPERKIR account;
    BARRAYSERVER* rows = nullptr;
    rt::Decimal book;
    long long division = 0;
};

struct BANKFORMS {
    // Asks the report language, writes the data sets and prints the form; FALSE when
    // cancelled or a step failed (nothing is printed then).
    std::function<bool(WINDOW* owner, const BANKPRINTJOB& job)> print;
    // The printer setup of the form.
    std::function<bool(WINDOW* owner)> setup;
};
BANKFORMS& BANKFORMHOOKS();

// The form's file in the report folder.
inline constexpr const char* kBankForm = "Form Bank Rekonsiliasi.rpt";
