#pragma once

// Currencies (G_MAUANG) without a window: the code test, the usage test that keeps a
// currency from deletion or from a change of its rate direction and decimals, the
// write of one accepted cell, the salary and tax currency flag, the append of a new
// currency and the deletion together with its monthly rates.
//
// Every write runs under the currency write lock ("MAUANG.LCK" beside the table, held
// only for the write) and under the row's own record lock, taken before anything is
// written: a row another workstation holds is never written (its holder is named and
// the caller shows the table's value again), and codes are tested again under the
// write lock, so two workstations cannot store one code or both keep a tax flag.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/sys/sharelock.h"
#include "platform/tables/workarea.h"

class OBJECT;
class DBSERVER;

// The counter code of currency IDs.
inline constexpr int MAUANG_TABLEID = 2;

// A short lock file beside a table that serialises one kind of write between
// workstations ("MAUANG.LCK", "KURSMA.LCK").
class CURWRITELOCK {
public:
    CURWRITELOCK(const std::string& alias, const std::string& fileName);
    // Tries up to `tries` times with growing pauses; FALSE when another workstation
    // keeps it.
    bool TAKE(int tries = 200);
    void RELEASE() { lock_.release(); }
    bool held() const { return lock_.held(); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    ShareLock lock_;
};

// The code test of a typed code for the row `ownRecno` of the currency table (open
// under `alias`): "" when accepted, else the message in the current language. The
// area's order and record are put back.
std::string MAUANGKODEPROBLEM(const std::string& alias, const std::string& typed, uint32_t ownRecno);

// One line per table that uses the currency (accounts, recurring-journal lines,
// journal lines, fixed assets), each naming the first live record found; empty when
// unused. Tables are read under their own names when open, else opened read-only for
// the look; a table that cannot be read counts as a use. With `withRates`, a monthly
// rate other than 0 counts too.
std::vector<std::string> MAUANGUSAGE(uint16_t id, bool withRates = false);
// The refusal of a deletion: "Currency: USD still being used by Database: ...!".
std::string MAUANGUSEDTEXT(const std::string& code, const std::vector<std::string>& lines);

// Why MU_KALI or DECIMAL of the currency may not change now ("" when it may): a
// foreign currency while anything uses it (the first use named), the base currency's
// decimals while any journal exists.
std::string MAUANGCHANGEPROBLEM(uint16_t id, const std::string& code, const std::string& field);

enum class MAUANGSAVE {
    SAVED,
    UNCHANGED,  // the value equals the stored one: nothing written
    REFUSED,    // a check failed (its message shown)
    LOCKED,     // the row or the write lock is held elsewhere (the holder named)
    FAILED,     // the write or the commit failed (reported); nothing kept
};

// Writes an accepted value of KODE, DECIMAL, MU_KALI or MU_PAJAK into the record
// `recno` of the currency server, before the grid takes it: the write lock, the row
// lock, the checks again, the value, the change stamp, commit, the row released; a
// flagged tax currency then takes the flag from every other currency, and a cleared
// one gives it back to the base currency. Messages are owned by `owner`.
MAUANGSAVE MAUANGSAVECELL(const OBJECT* owner, DBSERVER& server, uint32_t recno, const std::string& field,
                          const FieldValue& typed);

// The tax flag rule after the record `recno` was written: with its MU_PAJAK true every
// other flagged currency is cleared, with it false the base currency is flagged when it
// was not. A record another workstation holds keeps its flag (its holder named). The
// caller holds the currency write lock. FALSE when some record could not be changed.
bool MAUANGUPDATEPAJAK(const OBJECT* owner, DBSERVER& server, uint32_t recno);

// Appends a new currency: a new ID (counter 2), the code "---", MU_KALI true and the
// creation stamp, committed and released. FALSE when anything failed (nothing left).
// `append` appends through the grid's server; empty: the access layer's append.
bool MAUANGAPPEND(const OBJECT* owner, DBSERVER& server, const std::function<bool()>& append = {});

// Deletes the record `recno` with its monthly rates (G_KURSMA open under that name):
// the base currency and a used currency refused with their messages; the currency and
// every live rate record locked first (one held record: nothing deleted), then all
// soft-deleted with one stamp. TRUE when deleted.
bool MAUANGHAPUS(const OBJECT* owner, DBSERVER& server, uint32_t recno);
