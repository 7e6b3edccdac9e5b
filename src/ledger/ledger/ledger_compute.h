#pragma once

// The ledger of an account (one sub ledger or all), or of a profit/cost centre, over a
// date range, computed on demand and stored nowhere: the opening of the range, one row
// per journal line with its running balance, the debit and credit totals and the
// closing balance, in the account's currency and in the base currency.
//
// Sources: the year openings of G_PERSAL, the stored lines of G_JURNEX in the tag
// "PER_TGL_NO" (or "PCO_TGL_NO") with their live headers by the tag "ID" of G_JURNAL,
// both read on cursors of the ledger's own, and, when the range touches the active
// month, that month's system journals as the period builders make them in memory.
//
// The running balance. The opening is finished first, from every line before the
// range (stored and generated, every sub ledger in the selection), and only then are
// the rows balanced, in their listed order: stored lines in the order of the tag (an
// account with sub ledgers shown for all of them lists block by block), generated
// lines after them. So the first row always shows the opening plus its own amount and
// the last row the closing balance, whatever the blocks.
//
// Amounts are exact (rt::Decimal). A base-currency account sums NILAI_3 in its
// account-currency opening, totals and balances, also for lines it took in another
// currency; its rows still show each line's own amount and currency. A profit/cost
// centre ledger has no opening: its lines before the range are ignored.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"

// What a run asks.
struct LEDGERQUERY {
    Date from, to;             // both days included
    bool allDivisions = true;  // else `divisi` (0 the company itself)
    int32_t divisi = 0;
    // The account (0: none, then a profit/cost-centre ledger) and what the run needs
    // of its chart row.
    uint32_t account = 0;
    bool accountSubledgers = false;  // SUBLED
    bool accountProfitCost = false;  // takes profit/cost centres
    uint16_t accountCurrency = 1;
    uint32_t subledger = 0;  // taken only when the account has sub ledgers; 0 all
    uint32_t pcoctr = 0;     // taken only when the data set has centres; 0 none
    bool profitCostCentres = false;  // the data set has profit/cost centres
    // The bookkeeping year's first day (lines before it count nowhere) and the active
    // month (its system journals are generated when the range touches it).
    Date bookStart, monthFirst, monthLast;
    // Visibility: with right 28 every journal; else only the user's own journals that
    // nobody else changed last (generated journals are always shown).
    bool seeAll = true;
    int32_t user = 0;
    // The accounts the user may use (empty: every one). A centre ledger leaves out the
    // lines of the others.
    std::vector<long long> allowedAccounts;
    // Fill the code and name columns from the chart tables (the window does; the
    // benchmark measures the computation without them).
    bool lookupNames = true;

    bool accountMode() const { return account > 0; }
    bool centreMode() const { return account == 0 && pcoctr > 0; }
};

// 0 when the query can run; 1 empty or reversed dates, 2 neither account nor centre.
// `message` gets the text in the current language.
int LEDGERPROBLEM(const LEDGERQUERY& q, std::string* message = nullptr);

// One line of a system journal the period builders made in memory, with its header's
// fields.
struct LEDGERGENLINE {
    double jurnalId = 0;
    double divisiId = 0;
    Date tanggal;
    std::string no, catatan;  // of the header
    uint32_t perkirId = 0, subledId = 0, pcoctrId = 0;
    uint16_t mauangId = 1;
    bool debet = true;
    rt::Decimal nilai, nilai3;
    std::string catatan2;  // the line's own note
};

// The active month's system journals up to a date (recurring, fixed-asset and
// inventory-value journals, in that order). By default the period layer's builders
// (LEDGERPERIODSYSTEMJOURNALS); a test may put others in their place, or none.
using LEDGERSYSTEMJOURNALS = std::function<std::vector<LEDGERGENLINE>(const Date& to)>;
void LEDGERSETSYSTEMJOURNALS(LEDGERSYSTEMJOURNALS builders);
// The period builders' journals in their servers, one element per line in the order
// the builders appended them (a line whose header is missing is left out).
std::vector<LEDGERGENLINE> LEDGERPERIODSYSTEMJOURNALS(const Date& to);
const LEDGERSYSTEMJOURNALS& LEDGERSYSTEMJOURNALSGET();

struct LEDGERROW {
    uint32_t recJurnal = 0, recJurnex = 0;  // 0: a generated line
    double divisiId = 0, jurnalId = 0;
    Date tanggal;
    std::string no, catatan, catatan2;
    uint32_t perkirId = 0, subledId = 0, pcoctrId = 0;
    uint16_t mauangId = 1;
    rt::Decimal debet, debet3, kredit, kredit3;
    rt::Decimal saldo, saldo3;  // running balance
    rt::Decimal kurs;           // the rate the amount pair implies
    bool marked = false;
    double inputOleh = 0, ubahOleh = 0;  // -1 the system
    Date tglInput, tglUbah;
    std::string jamInput, jamUbah;
    // Looked up (with LEDGERQUERY::lookupNames).
    std::string perkirKd, perkirNm, perkirMu, subledKd, subledNm, pcoctrKd, pcoctrNm;
    bool perkirSl = false, perkirPc = false, perkirMl = false;
    uint16_t perkirMuId = 0;
    bool generated() const { return recJurnal == 0; }
};

struct LEDGERRESULT {
    std::vector<LEDGERROW> rows;
    rt::Decimal opening, opening3;
    rt::Decimal totalDebit, totalDebit3, totalCredit, totalCredit3;
    uint64_t visited = 0;   // lines looked at, listed or not
    bool cancelled = false;
    // FALSE: a table could not be read or a sum overflowed (`error`), or the user chose
    // not to wait for another workstation's journal work (cancelled, no error, no rows)
    bool ok = true;
    std::string error;
    rt::Decimal closing() const { return opening + totalDebit - totalCredit; }
    rt::Decimal closing3() const { return opening3 + totalDebit3 - totalCredit3; }
};

// Asked with the number of lines visited so far, at most once per interval; FALSE
// stops the running scan at its next line (the rows so far stay, the generated lines
// are not scanned).
using LEDGERPROGRESS = std::function<bool(uint64_t visited)>;

// The ledger's own read-only cursors on G_JURNEX and G_JURNAL, kept by a window
// between runs (a fresh opening checks the tags' key counts on its first order).
class LEDGERCURSORS {
public:
    LEDGERCURSORS();
    ~LEDGERCURSORS();
    LEDGERCURSORS(const LEDGERCURSORS&) = delete;
    LEDGERCURSORS& operator=(const LEDGERCURSORS&) = delete;
    struct Open;
    std::unique_ptr<Open> open;
};

// How the run finds each line's journal header: by the tag "ID" of G_JURNAL, seeking
// it line by line or through a map of that tag's keys read once. AUTOMATIC (the
// default) seeks until so many seeks were made that reading the tag once costs less,
// then takes the map; the other two force one way (tests compare them).
enum class LEDGERHEADERLOOKUP { AUTOMATIC, SEEK, MAP };
void LEDGERSETHEADERLOOKUP(LEDGERHEADERLOOKUP how);

// How many threads judge the lines and read the rows' texts of a long ledger, the
// run's own included: 0 (the default) as many as the processors, at most four; 1 the
// run's thread alone. The outcome is the same either way (tests compare them).
void LEDGERSETTHREADS(int threads);

// The run. The query is assumed sound (LEDGERPROBLEM 0); the openings come from the
// open G_PERSAL, the generated lines from LEDGERSYSTEMJOURNALSGET().
LEDGERRESULT LEDGERCOMPUTE(const LEDGERQUERY& q, const LEDGERPROGRESS& progress = {}, int intervalMs = 100,
                           LEDGERCURSORS* cursors = nullptr);

// The range touches the active month (either end inside it, or it inside the range).
bool LEDGERTOUCHESMONTH(const Date& from, const Date& to, const Date& monthFirst, const Date& monthLast);
