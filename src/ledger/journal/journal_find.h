#pragma once

// The journal editor's searches by number and by note, without their windows: the
// live journals whose number (upper-cased) or whose note (its first 50 characters,
// upper-cased) begins with a text, highest key first, read on cursors of their own
// (the shared G_JURNAL is never moved). Only journals the journal list would show
// are found: with right 28 every journal, otherwise the user's own ones nobody else
// changed last, and never one with a line on an account the user may not use. The
// number search keeps to the active month when numbers run per month or per day;
// the note search lists each note once, with its latest journal.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/date.h"

class WorkArea;

// The search modes of the two edits.
constexpr int JOURNALFINDNUMBER = 2;
constexpr int JOURNALFINDNOTE = 11;

struct JOURNALHIT {
    uint32_t recno = 0;  // record number in the journal header table
    double id = 0;
    std::string no;       // trailing blanks removed
    Date tanggal;
    std::string catatan;  // trailing blanks removed
};

struct JOURNALFINDRULES {
    int scope = 0;        // numbering: 0 per year, 1 per month, 2 per day
    int activeMonth = 0;
    bool seeAll = true;   // right 28
    int32_t user = 0;
    std::vector<long long> allowedAccounts;  // empty: every account
};
// The rules of the active user and period now.
JOURNALFINDRULES JOURNALFINDRULESNOW();

// Read-only cursors on the journal header and line tables, opened on first use and
// kept (a result window keeps one for its life).
class JOURNALFINDCURSORS {
public:
    JOURNALFINDCURSORS();
    ~JOURNALFINDCURSORS();
    JOURNALFINDCURSORS(const JOURNALFINDCURSORS&) = delete;
    JOURNALFINDCURSORS& operator=(const JOURNALFINDCURSORS&) = delete;
    WorkArea* headers();
    WorkArea* lines();

private:
    struct Open;
    std::unique_ptr<Open> open_;
    bool ensure();
};

// The matches of `text` (trailing blanks removed, any case) in mode 2 or 11, in the
// order listed; `goOn` is asked before each match (FALSE stops: a newer search began).
std::vector<JOURNALHIT> JOURNALFIND(JOURNALFINDCURSORS& cursors, int mode, const std::string& text,
                                    const JOURNALFINDRULES& rules, const std::function<bool()>& goOn = {});

// The journal at `recno` is live and the user may see it and all its accounts: asked
// again when a listed journal is taken for correction or copy (it may have changed
// or gone since it was listed).
bool JOURNALFINDMAYTAKE(JOURNALFINDCURSORS& cursors, uint32_t recno, const JOURNALFINDRULES& rules);
