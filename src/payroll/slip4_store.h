#pragma once

// The save of a final-tax slip (G_POTP04) without a window: the header, the form's
// detail and income-row fields in the form's order, the audit stamp, the commit and
// the unlock. Slip numbers are unique among live slips: the test runs under the slip
// write lock ("POTP04.LCK" beside the table) from before the append to after the
// commit, and after the append the number is sought again on a work area of its own,
// so that two workstations cannot both keep a new slip with one number (the second
// is rolled back).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/grid/gridserver.h"
#include "platform/runtime/date.h"

class OBJECT;
class _BDBSERVER;

namespace payroll {

struct Slip4Header {
    int divisiId = 0;
    Date tanggal;
    std::string no, npwp, nama, alamat, catatan;
};
using Slip4Fields = std::vector<std::pair<std::string, grid::Value>>;

enum class Slip4Save {
    SAVED,
    DUPLICATE,  // another live slip carries the number ("Nomor ini sudah ada !" shown)
    LOCKED,     // the write lock is held elsewhere (message shown)
    FAILED,     // append, write or commit failed (message shown); nothing kept
};

// TRUE when a live slip other than the record ownRecno (0: none) has the number
// (compared in capitals as the order "NO" keeps it), read on a work area of its own.
bool slip4_number_taken(const std::string& tablePath, const std::string& no, uint32_t ownRecno);

// The day of a slip is one of the shown month's days.
bool slip4_day_valid(int day, int year, int month);

// Saves a new slip (appended) or the server's current one (locked by the caller),
// stamps it, writes the header and then `fields` in their order, commits and lets
// go of the server's locks. The number is stored in capitals.
Slip4Save SLIP4SAVE(const OBJECT* owner, _BDBSERVER& server, const Slip4Header& header, const Slip4Fields& fields,
                    bool newData);

// "Nomor ini sudah ada !" in the current language.
std::string slip4_duplicate_text();

}  // namespace payroll
