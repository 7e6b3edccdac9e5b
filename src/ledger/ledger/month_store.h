#pragma once

// Month values kept per account and division: one record per account and division
// with twelve month fields ("BLN_01".."BLN_12" of the budgets, "S_AKH_01".."S_AKH_12"
// of the month-end inventory values), found through the tag PERKIR_DIV (account ID
// and division ID, each with leading zeros to its field's width).
//
// A typed value is stored at once, one record at a time: the record is locked, the
// month field and the change stamp written, committed and unlocked. The first value of
// an account and division is stored under the table's append lock (a short lock file
// beside the table): the key is sought again while it is held, and a record that
// another workstation appeared meanwhile is written into instead of appending a second
// one. Every wait is bounded; a refused lock or a failed write is reported (the
// holder named) and answered with what the table holds, so the caller shows that.

#include <array>
#include <cstdint>
#include <string>

#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"

class OBJECT;

struct MONTHTABLE {
    std::string alias;     // the open work area (O_BUDGET, O_PERINV)
    std::string prefix;    // month field prefix ("BLN_", "S_AKH_")
    std::string lockFile;  // the append lock beside the table ("BUDGET.LCK")
};

// A record's months and its change stamp (all empty without a record).
struct MONTHRECORD {
    uint32_t recno = 0;
    std::array<rt::Decimal, 12> months{};
    double ubahOleh = 0;
    Date tglUbah;
    std::string jamUbah;
};

// The key of an account and division in the table's PERKIR_DIV tag.
std::string MONTHKEY(const MONTHTABLE& table, uint32_t perkirId, uint32_t divisiId);

// The first record of an account and division (recno 0 when none).
MONTHRECORD MONTHFIND(const MONTHTABLE& table, uint32_t perkirId, uint32_t divisiId);
// Record `recno` when it still belongs to the account and division and is live.
MONTHRECORD MONTHREAD(const MONTHTABLE& table, uint32_t recno, uint32_t perkirId, uint32_t divisiId);

enum class MONTHSTATUS {
    STORED,   // the value is in the record
    LOCKED,   // the record is held elsewhere (or deleted): nothing written, holder named
    FAILED,   // the table refused the append or the write: nothing written, reported
};

struct MONTHSTORED {
    MONTHSTATUS status = MONTHSTATUS::FAILED;
    // The record as the table holds it after the attempt (recno 0 when the account and
    // division still have none): what the grid shows.
    MONTHRECORD record;
};

// Stores `value` into month `month` (1..12) of the account and division. `recno` is
// the record the caller knows (0 none); a record that no longer belongs to the key is
// not used. Messages go to `owner`. The value must fit the month field.
MONTHSTORED MONTHSTORE(const OBJECT* owner, const MONTHTABLE& table, uint32_t perkirId, uint32_t divisiId,
                       uint32_t recno, int month, rt::Decimal value);

// The month field's name ("BLN_03").
std::string MONTHFIELD(const MONTHTABLE& table, int month);

// TRUE when the value fits a numeric field of `width` and `decimals` (N 19,4).
bool MONTHFITS(rt::Decimal value, int width = 19, int decimals = 4);

// The pause of the append lock's bounded retries (tests shorten it) and its count.
void MONTHSTORETRIES(int tries);
