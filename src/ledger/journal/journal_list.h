#pragma once

// The journal list without its window: which journals a search finds (date range in
// the "TGL_NO" order, division, number and note beginnings, the user's visibility and
// allowed accounts), one list row per journal with its base totals by side, the row
// of the header on which the header alias stands, and the visibility test of a row.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"

class OBJECT;

// The value of the division filter's all-divisions row.
constexpr int JOURNALALLDIVISIONS = 99999999;

struct JOURNALSEARCHFILTER {
    Date from, to;
    bool descending = true;   // newest first
    int divisi = JOURNALALLDIVISIONS;
    std::string no;           // beginning of the number (any case)
    std::string note;         // beginning of the note, or anywhere with noteAnywhere
    bool noteAnywhere = false;
    // Who searches: with right 28 every journal, else only the user's own journals
    // that nobody else changed last.
    bool seeAll = true;
    int32_t user = 0;
    // The accounts the user may use (empty: every account): a journal with a line on
    // another account is not listed.
    std::vector<long long> allowedAccounts;
    // The numbering scope (0 year, 1 month, 2 day) by which rows sharing their number
    // with another journal are marked.
    int scope = 0;
};

struct JOURNALLISTROW {
    double id = 0;
    double divisi = 0;
    std::string no;       // as stored (trailing blanks removed)
    Date tanggal;
    std::string catatan;  // trailing blanks removed
    rt::Decimal totDeb3, totKrd3;
    double inputOleh = 0;
    Date tglInput;
    std::string jamInput;
    double ubahOleh = 0;
    Date tglUbah;
    std::string jamUbah;
    uint32_t record = 0;  // the header's record number
    // Another live journal of the numbering period carries the same number (a data
    // set that an earlier version let store a number twice): shown, never renumbered.
    bool sharedNumber = false;
    // The debit and credit totals differ (the row is shown in warning colours).
    bool unbalanced() const { return totDeb3 != totKrd3; }
};

// The journals the filter finds, in date and upper-cased number order (backwards when
// descending). `progress` is told each new date met (it may be empty). The header
// alias is left in its order and on its record; the lines alias likewise. None when
// the user chose not to wait for another workstation's journal work. Every wait of
// the search for another workstation's locks (its orders set and put back included)
// comes out of one bound; a table or index refused past it ends the search with no
// rows and, in `refused` when given, the refusal as the user is to read it (in the
// language set), never with an exception. `keptOut` is set when the user chose not to
// wait for another workstation's journal work (asked already; nothing read).
std::vector<JOURNALLISTROW> JOURNALSEARCH(const std::string& headerAlias, const std::string& linesAlias,
                                          const JOURNALSEARCHFILTER& filter,
                                          const std::function<void(const Date&)>& progress = {},
                                          std::string* refused = nullptr, bool* keptOut = nullptr);

// Marks the rows whose number another live journal of the same numbering period
// carries (one seek in the "NO" order per distinct number; the header alias keeps its
// order and record).
void JOURNALMARKSHAREDNUMBERS(const std::string& headerAlias, std::vector<JOURNALLISTROW>& rows, int scope);

// The list row of the header on which the header alias stands, its totals summed from
// its lines through the "JURNAL_ID" tag. An empty row (record 0) when the user chose
// not to wait for another workstation's journal work.
JOURNALLISTROW JOURNALLISTROWREAD(const std::string& headerAlias, const std::string& linesAlias);

// The visibility of the current row of an alias to the active user: TRUE with right
// 28; otherwise only when the row's INPUT_OLEH is the user and its UBAH_OLEH is 0 or
// the user (a field the alias lacks is not tested).
bool VOCHECKUSERPROTECT(const std::string& alias);

// The protected-mode check of windows that change data: FALSE while the active month
// is not protected; when it is, a user without right 16 is told so (TRUE), a user
// with it is asked whether to go on (TRUE unless Yes).
bool JOURNALISPROTECTED(const OBJECT* owner);

// Right n of the active user's rights string.
bool JOURNALRIGHT(int position);
