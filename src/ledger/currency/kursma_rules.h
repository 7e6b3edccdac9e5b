#pragma once

// Monthly exchange rates (G_KURSMA) without a window: the month labels, the making of
// a currency's twelve month records and the write of a typed rate.
//
// The twelve months are made under the rate write lock ("KURSMA.LCK" beside the
// table), and the records are read again while it is held, so two workstations that
// show a new currency at one moment make its months once. Months found twice (left by
// older versions) are merged: the record with a rate stays (else the oldest) and the
// others are soft-deleted, so the rate lookups read the one that stays.

#include <cstdint>
#include <string>

#include "platform/runtime/decimal.h"

class OBJECT;
class DBSERVER;

// "Mei 2024" / "May 2024": the month's long name in the current language and the year.
std::string KURSMAMONTHLABEL(int month, int year);

struct KURSMAMONTHS {
    bool ok = false;      // the months are 1 to 12, once each
    int made = 0;         // records appended
    int removed = 0;      // stray months and duplicates soft-deleted
};

// Brings the rate records of currency `mauangId` (not the base currency) on the rate
// server to exactly the months 1 to 12. A record another workstation holds is left
// (its holder named) and `ok` is then false; a write lock that cannot be had is
// reported and nothing is written. The server's order and record are put back.
KURSMAMONTHS KURSMAMAKEMONTHS(const OBJECT* owner, DBSERVER& server, uint16_t mauangId);

enum class KURSMASAVE { SAVED, UNCHANGED, REFUSED, LOCKED, FAILED };

// Writes a typed rate into the record `recno` before the grid takes it: the row lock
// first (a refusal names the holder and nothing is written), the rate, the change
// stamp, commit, the row released. A rate below 0 or beyond the field is refused.
KURSMASAVE KURSMASAVERATE(const OBJECT* owner, DBSERVER& server, uint32_t recno, rt::Decimal rate);
