#pragma once

// Journals brought in from outside the data set (the exchange archive and the CSV
// file): the journals as read, the master data their codes are matched against, the
// checks every journal passes before it is offered, the sorting into new, existing
// and rejected journals, and the write of one journal through the journal save.
//
// Codes are matched by whole key, trimmed and upper-cased: accounts by their shown
// code ("1.1100"), sub ledgers under their account, profit/cost centres and
// currencies by code. A journal that fails a check is rejected with its reason and
// is never written.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"
#include "ledger/journal/journal_save.h"

class OBJECT;
namespace journal {
class CurrencyFacts;
}

// One line as read, its codes still as the file gives them.
struct IMPORTLINE {
    std::string perkirKd;  // shown form of the account code
    std::string subledKd;  // blank: none
    std::string pcoctrKd;  // blank: none
    std::string mauangKd;
    bool debet = true;
    rt::Decimal nilai, nilai3;
    std::string catatan;
    Date bankRekon;
    int sourceLine = 0;    // the file's line number (CSV), 0 otherwise
    // Filled by the code matching.
    long long perkirId = 0, subledId = 0, pcoctrId = 0;
    int mauangId = 0;
};

// One journal as read.
struct IMPORTJOURNAL {
    uint32_t record = 0;   // its place among the journals read (1, 2, ...)
    double divisi = 0;
    std::string no;
    Date tanggal;
    std::string catatan;
    bool manSlsKurs = false;  // manual exchange-difference journal
    std::vector<IMPORTLINE> lines;
    // Base totals by side.
    rt::Decimal debet3() const;
    rt::Decimal kredit3() const;
};

// The open data set's master data, read once per import from the tables open under
// G_PERKIR, G_SUBLED, G_PCOCTR, G_MAUANG and the settings' division list.
struct IMPORTMASTERS {
    struct ACCOUNT {
        long long id = 0;
        bool header = false;
        bool subledger = false;  // keeps sub ledgers
        bool multiCurrency = false;
        int currency = 1;
    };
    std::map<std::string, ACCOUNT> accounts;                       // shown code
    std::map<std::pair<long long, std::string>, long long> subledgers;  // account ID, code
    std::map<std::string, long long> centres;
    std::map<std::string, int> currencies;
    std::set<long long> divisions;  // the company row 0 and the divisions
    int noWidth = 10;
    int noteWidth = 1500;
    int lineNoteWidth = 1500;

    // From the open tables (live rows only).
    static IMPORTMASTERS LOAD();
};

// The key a code is matched by: blanks around removed, upper case.
std::string IMPORTCODEKEY(const std::string& code);

// Why a journal is rejected.
enum class IMPORTREASON {
    NONE,
    CURRENCY,          // unknown currency
    ACCOUNT,           // unknown or deleted account
    HEADERACCOUNT,     // a header account
    ACCOUNTREFUSED,    // an account the user may not use
    ACCOUNTCURRENCY,   // line currency other than the account's
    NEGATIVE,          // an amount below zero
    ZEROLINE,          // a line without amount
    SUBLEDGERMISSING,  // the account keeps sub ledgers, none given
    SUBLEDGER,         // sub ledger not found under the account
    CENTRE,            // profit/cost centre not found
    DIVISION,          // unknown division
    NUMBER,            // number empty or too long
    NOTE,              // note empty or too long
    LINENOTE,          // line note too long
    DATE,              // date outside the active month
    FEWLINES,          // fewer than two lines
    UNBALANCED,        // base totals differ
    NOVALUE,           // a base total is not above zero
    OTHERMONTH,        // the journal to replace lies outside the active month
    NOTVISIBLE,        // the journal to replace is not the user's to change
    SYSTEM,            // the journal to replace is a system journal
};
std::string IMPORTREASONTEXT(IMPORTREASON reason);

// What the checks and the sorting need to know.
struct IMPORTCONTEXT {
    std::string headerAlias = "O_JURNAL";
    std::string linesAlias = "O_JURNEX";
    Date monthFirst, monthLast;  // the active month
    int scope = 0;               // numbering scope
    bool seeAll = true;          // right 28
    int32_t user = 0;
    std::vector<long long> allowedAccounts;  // empty: every account
    // From the settings and the active user.
    static IMPORTCONTEXT CURRENT();
};

// The check of one line against the masters; fills the line's IDs. The date is not
// the line's business.
IMPORTREASON IMPORTLINECHECK(IMPORTLINE& line, const IMPORTMASTERS& m, const IMPORTCONTEXT& ctx);
// Every check of a journal: each line, then the header (division, number, note, date)
// and the balance. Fills the lines' IDs. NONE when the journal may be written.
IMPORTREASON IMPORTJOURNALCHECK(IMPORTJOURNAL& j, const IMPORTMASTERS& m, const IMPORTCONTEXT& ctx);

// A review row: one journal of an import.
struct IMPORTROW {
    uint32_t record = 0;     // IMPORTJOURNAL::record
    uint32_t recJurnal = 0;  // the header row it replaces (existing journals)
    double divisi = 0;
    std::string no;
    Date tanggal;
    rt::Decimal debet3, kredit3;
    std::string catatan;
    std::string reason;      // rejected journals
};

struct IMPORTSORTED {
    std::vector<IMPORTROW> baru, timpa, tolak;
    int otherMonth = 0;  // journals outside the active month, left out
};

// The live header row holding the number in the numbering scope of the date (0: none).
uint32_t IMPORTFINDNUMBER(const std::string& headerAlias, const std::string& no, const Date& date, int scope);

// Why the header row `recno` may not be replaced (NONE when it may): outside the
// active month, not visible to the user (right 28, or a line on an account the user
// may not use) or a system journal.
IMPORTREASON IMPORTTARGETCHECK(uint32_t recno, const IMPORTCONTEXT& ctx);

// Sorts the journals: those outside the active month are only counted; a journal
// failing a check is rejected with its reason; else new or existing by its number.
IMPORTSORTED IMPORTSORT(std::vector<IMPORTJOURNAL>& journals, const IMPORTMASTERS& m, const IMPORTCONTEXT& ctx);

enum class IMPORTWRITERESULT {
    WRITTEN,
    EXISTS,      // a new journal whose number exists by now: passed over
    CHANGED,     // the journal to replace changed since it was listed: passed over
    REPLACED,    // already replaced in this run: passed over
    REFUSED,     // the checks or the save refused it (the save said why)
    LOCKFAILED,
    DELETEDMEANWHILE,  // the journal to replace was deleted elsewhere since it was
                       // listed: refused at once (said), passed over
};

// Writes one checked journal through the journal save: a new journal when
// `recJurnal` is 0, else a correction of that header row whose old lines go and new
// lines come in one save (the journal keeps its ID). Before writing, the number of a
// new journal is tested again, and the target of a replacement must still carry the
// number key and the month it was listed with and pass IMPORTTARGETCHECK; `replaced`
// holds the targets of this run. The journal's line IDs must be filled (the checks).
IMPORTWRITERESULT IMPORTWRITE(const OBJECT* owner, const IMPORTJOURNAL& j, uint32_t recJurnal,
                              const IMPORTCONTEXT& ctx, const journal::CurrencyFacts& currencies,
                              std::set<uint32_t>& replaced);

// Called after each writing step of the saves of IMPORTWRITE (tests stop there).
std::function<void(JOURNALSAVESTEP)>& IMPORTSAVEHOOK();
