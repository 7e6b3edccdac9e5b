#pragma once

// Profit and cost centres without a window: the checks of a typed code or name, the
// write of one accepted cell, the append of an empty centre and the deletion.
//
// Every write of a centre row runs under the centre write lock ("PCOCTR.LCK" beside
// the table, held only for the write) and under the row's own record lock, taken
// before anything is written: a row another workstation holds is never written, and
// the uniqueness of codes and names is tested again under the write lock, so two
// workstations cannot store the same code or name at the same moment.
//
// A centre may be deleted only while nothing names it: no journal line, no
// recurring-journal line, no account (PCOCTR_ID of the inventory accounts) and no
// fixed asset.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/sys/sharelock.h"

class OBJECT;
class DBSERVER;

// The counter code of centre IDs.
inline constexpr int PCOCTR_TABLEID = 5;

// The checks of a typed code for the row `ownRecno` of the centre table (open under
// `alias`): "" when it is accepted, else the message in the current language. The
// order and record of the area are put back.
std::string PCOCTRKODEPROBLEM(const std::string& alias, const std::string& typed, uint32_t ownRecno);
// The same for a name: `field` is "NAMA" or "NAMA_ENG" (its tag of the same name).
std::string PCOCTRNAMAPROBLEM(const std::string& alias, const std::string& field, const std::string& typed,
                              uint32_t ownRecno);
// A row is complete: code and both names filled (the end-of-file position counts as
// complete).
bool PCOCTRROWCOMPLETE(const std::string& alias, uint32_t recno);

// The short lock that serialises centre writes between workstations.
class PCOCTRWRITELOCK {
public:
    explicit PCOCTRWRITELOCK(const std::string& alias);
    // Tries up to `tries` times with growing pauses; FALSE when another workstation
    // keeps it (the caller reports).
    bool TAKE(int tries = 200);
    void RELEASE() { lock_.release(); }
    bool held() const { return lock_.held(); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    ShareLock lock_;
};

enum class PCOCTRSAVE {
    SAVED,
    REFUSED,  // a check failed (its message shown)
    LOCKED,   // the row or the write lock is held elsewhere (the holder named)
    FAILED,   // the write or the commit failed (reported); nothing kept
};

// Writes a typed value of KODE, NAMA or NAMA_ENG into the record `recno` of the
// centre server: the write lock, the row lock (a refusal names the holder), the
// checks again, the other name when it was empty and the copy is unique, the change
// stamp, then the value itself through `writeValue` (the grid server's write, so the
// grid shows it; a plain field write when empty), commit, the row released. Messages
// are shown owned by `owner`.
using PCOCTRVALUEWRITER = std::function<bool(const std::string& field, const std::string& value)>;
PCOCTRSAVE PCOCTRSAVECELL(const OBJECT* owner, DBSERVER& server, uint32_t recno, const std::string& field,
                          const std::string& typed, const PCOCTRVALUEWRITER& writeValue = {});

// Appends an empty centre: a new ID (counter 5) and the creation stamp, committed and
// released. FALSE when the append, the ID or the commit failed (nothing is left).
// `append` appends through the grid's server (so the grid hears of it); empty: the
// access layer's append on the server's area.
bool PCOCTRAPPEND(const OBJECT* owner, DBSERVER& server, const std::function<bool()>& append = {});

// One line per kind of use of a centre (empty: unused), in the current language.
// Tables read under their own names (G_JURNEX, G_JURREX, G_PERKIR, G_AKTTTP) when
// open, else opened read-only from the tables folder for the look; a table that
// cannot be read counts as a use (the deletion is refused).
std::vector<std::string> PCOCTRUSAGE(uint32_t centreId);
// The refusal text of a used centre.
std::string PCOCTRUSEDTEXT(const std::vector<std::string>& lines);

// Deletes the record `recno` of the centre server: refused (message) while used;
// the row locked (holder named), soft-deleted with today, the time and the active
// user, committed and released. TRUE when deleted.
bool PCOCTRHAPUS(const OBJECT* owner, DBSERVER& server, uint32_t recno);
