#pragma once

// The searches of the slip forms' search edits, without a window: the live slips of a
// slip table whose key begins with the typed text, walked from the last match down to
// the first (equal keys: the higher record first). Keys: 2 NO, 4 NOKTP (PPh 21 only),
// 6 NPWP, 8 NAMA, 11 CATATAN (its first 30 characters; each note once, letter case
// ignored). A typed tax number finds both of its forms. The work area's order and
// current record are put back when the walk ends, so a form standing on a slip of
// the same work area stays on it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/date.h"

class WorkArea;

namespace payroll {

struct SlipHit {
    uint32_t recno = 0;
    Date tanggal;
    std::string no, noktp, npwp, nama, catatan;  // as stored, trailing blanks removed
};

// The slip table of a slip kind: "G_POTP04" for 4, "G_POTP23" for 23, else "G_POTP21".
const char* slip_table_alias(int kind);
// The tag of a key; "" for a key that is no search.
std::string slip_search_order(int key);

// The matches in the work area over a slip table. `admit` (when given) is asked with
// the area standing on each match and leaves out the ones it refuses (the final-tax
// forms list only the slips of their own income kind); `go_on` is asked before each
// record (a newer keystroke stops an older run).
std::vector<SlipHit> slip_search(WorkArea& area, int key, const std::string& text,
                                 const std::function<bool(WorkArea&)>& admit = {},
                                 const std::function<bool()>& go_on = {});

// The slip the work area stands on.
SlipHit slip_hit(WorkArea& area);

}  // namespace payroll
