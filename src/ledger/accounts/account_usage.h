#pragma once

// Whether an account or a sub ledger is in use, and the deletion of an account.
//
// An account may go only while nothing points to it: no journal line, no
// recurring-journal line, no other account's linked account (PERKIR_1, PERKIR_2),
// no posting account of the control record, no fixed asset's account field, no
// payroll posting account and no non-zero opening balance. The refusal names each
// kind of use it found, so the user knows what to change first. When it may go, it
// goes with its sub ledgers, opening balances, month-end inventory values,
// bank-reconciliation rows and budget rows, all soft-deleted under one stamp after
// every one of them is locked.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class OBJECT;

// A further place that may point to an account (payroll posting accounts are kept by
// the payroll subsystem): adds one line per use found. The default list is empty.
using ACCOUNTUSEFINDER = std::function<void(uint32_t accountId, std::vector<std::string>& lines)>;
int ADDACCOUNTUSEFINDER(ACCOUNTUSEFINDER finder);
void REMOVEACCOUNTUSEFINDER(int id);

// One line per use of the account, in the current language (empty: unused). The
// account work area of the chart (perkirAlias) gives the linked accounts; the
// journal, template, opening-balance and fixed-asset tables are read under their own
// names when open. The order and record of every area read are put back.
std::vector<std::string> PERKIRUSAGE(uint32_t accountId, const std::string& perkirAlias);

// The usage check: TRUE when the account may be deleted; otherwise, with the message
// on, "Account ID: <id> still being used by Database: " and the lines, one per line.
bool _PERKIRVALIDATE(const OBJECT* owner, uint32_t accountId, bool showMessage,
                     const std::string& perkirAlias = "G_PERKIR");

// Deletes the current account of perkirAlias with everything that hangs on it:
// usage check, lock of the account, then every child row locked before the first
// stamp (nothing changes when one cannot be locked). TRUE when deleted.
bool PERKIRHAPUS(const OBJECT* owner, const std::string& perkirAlias, const std::string& subledAlias);

// A journal line or a recurring-journal line uses the sub ledger.
bool SUBLEDGERUSED(uint32_t subledgerId);
// A journal line or a recurring-journal line uses the account.
bool PERKIRUSED(uint32_t accountId);
