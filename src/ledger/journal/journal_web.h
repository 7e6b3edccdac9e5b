#pragma once

// Journals of the company's own invoicing service: the invoices and maintenance visits
// of the active year fetched as JSON and each entry that has no journal yet turned into
// a balanced journal in the base currency on the fixed accounts of these books. A
// developer's command: its menu item exists only in a build with the developer
// commands, and the service address is a setting without default (nothing is fetched
// while it is empty).
//
// Every journal passes the checks of the other imports and goes through the journal
// save; an entry of another month, one failing a check and one without lines is left
// out and listed at the end.

#include <string>
#include <vector>

#include "ledger/journal/journal_import.h"

// The settings ("Setting" key): the server with its folder, and the name fragments of
// the invoice rules (upper case; empty ones match nothing).
struct WEBJOURNALSETTINGS {
    std::string server;                 // "JurnalWebServer"
    std::vector<std::string> customers; // "JurnalWebNama1" .. "JurnalWebNama4"
    std::string person;                 // "JurnalWebNamaD"
    static WEBJOURNALSETTINGS LOAD();
};

// The account and sub-ledger record IDs the rules book on, by their role.
struct WEBJOURNALACCOUNT {
    long long id;
    long long subledgerOf;  // 0: an account; else a sub ledger of that account
};
const std::vector<WEBJOURNALACCOUNT>& WEBJOURNALACCOUNTS();

// Every account of the table a live detail account in the base currency and every sub
// ledger under its account, in the open data set; the problems listed ("" when none).
std::string WEBJOURNALACCOUNTCHECK();

// The journal number of an entry ("" when the entry gets none).
std::string WEBJOURNALINVOICENO(long long id);
std::string WEBJOURNALVISITNO(long long signer, long long number);

struct WEBJOURNALREPLY {
    std::vector<IMPORTJOURNAL> journals;  // lines by shown account code and sub-ledger code
    std::vector<std::string> skipped;     // entries left out, with why
    std::string error;                    // the reply could not be read
};

// Turns one reply into journals. `invoices`: the invoice list, else the visits.
// Amounts are exact from the reply's number text; the 0.98 share is rounded to the
// base decimals and the 0.02 share is the rest; lines of 0 are left out.
WEBJOURNALREPLY WEBJOURNALREAD(const std::string& reply, bool invoices, const WEBJOURNALSETTINGS& settings,
                               int baseDecimals);

// An error box text with at most 500 characters of the reply.
std::string WEBJOURNALREPLYTEXT(const std::string& reply);

class WINJURNALENTRI;
// The list's command (right 7, the protected-mode test, the backup).
void JOURNALWEBCOMMAND(WINJURNALENTRI& list);

struct WEBJOURNALRUN {
    int written = 0, existing = 0;
    std::vector<std::string> skipped;
    std::vector<std::string> errors;  // per list: the reply or the failure
};
// Fetches both lists and writes their new journals (no boxes; the command shows them).
WEBJOURNALRUN WEBJOURNALFETCHANDWRITE(const OBJECT* owner, const WEBJOURNALSETTINGS& settings, const IMPORTCONTEXT& ctx);
