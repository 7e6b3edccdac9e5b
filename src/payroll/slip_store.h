#pragma once

// The save of a PPh 21 or PPh 23 slip, without a window: the checks of the form's
// fields (number, name, a day of the shown month, a tax number of 15 or 16 digits),
// and the write of a new or corrected slip under the slip table's write lock, so that
// the number check and the append are one step for every workstation: a number
// another live slip carries is refused, whoever saved first.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "payroll/slip_kinds.h"

class OBJECT;
class _BDBSERVER;

namespace payroll {

struct SlipEntry {
    int kind = 21;
    int32_t divisi = 0;
    int year = 0, month = 0, day = 0;  // the shown month and the typed day
    std::string no, noktp, npwp, nama, alamat, catatan;
    bool withNoktp = false;  // the identity-card edit is on (PPh 21)
    bool withGross = false;  // the rows' gross amounts are kept (PPh 21 from 2014)
    std::array<SlipKindRow, kSlipKindRows> rows{};
    bool withNonPlus = false;  // the no-surcharge flag is kept (PPh 23)
    bool nonPlus = false;
};

struct SlipProblem {
    std::string indonesian, english;
    std::string focus;  // "NO", "NAMA", "TANGGAL", "NPWP"
    std::string text(bool en) const { return en ? english : indonesian; }
};

// The field checks in their order (number, name, day, tax number); nullopt when all pass.
std::optional<SlipProblem> slip_entry_problem(const SlipEntry& e);
SlipProblem slip_duplicate_problem();
// A tax number that is neither 15 nor 16 digits (with or without its punctuation).
SlipProblem slip_npwp_problem();

// TRUE when a live slip other than `ownRecno` carries the number (a fresh read of the
// shared table).
bool slip_no_taken(const std::string& tablePath, const std::string& no, uint32_t ownRecno);

enum class SlipSave { SAVED, LOCKED, DUPLICATE, FAILED };

// Writes the slip: a new record (appended) or the server's current record, which the
// caller has locked. Under the table's write lock the number is checked again first.
// Every refusal is shown to the owner; nothing is half written.
SlipSave SLIPSAVE(const OBJECT* owner, _BDBSERVER& server, const SlipEntry& e, bool newData);

}  // namespace payroll
