#pragma once

// Small helpers the access functions share: the clock, field probes on the
// current record, a fresh read of one record from the file and the pauses of
// the retry loops.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/runtime/date.h"
#include "platform/tables/workarea.h"

// The row-validity mark that the access layer writes into DBF_VLD on every append;
// index conditions and packing leave out rows without it.
inline constexpr const char* DBF_VLD_MARK = "KVOK";

// The time of day on the 24-hour clock, "hh:mm:ss" (the runtime's Time24).
std::string TIME24();

namespace dbaccess {

// Today's date (the computer's clock).
Date today();

// Position of a field (1-based), 0 when the table lacks it.
inline int field_pos(WorkArea& a, std::string_view name) { return a.fieldPos(name); }
// Value helpers that never throw for a missing field.
double number_of(WorkArea& a, std::string_view name);   // 0 when missing or empty
Date date_of(WorkArea& a, std::string_view name);       // empty when missing
std::string text_of(WorkArea& a, std::string_view name);  // "" when missing
// Writes a field when the table has it; FALSE when it does not.
bool put_if(WorkArea& a, std::string_view name, const FieldValue& value);

// One record as it stands in the file now (not the area's buffer).
class FreshRecord {
public:
    FreshRecord(WorkArea& area, uint32_t recno);
    double number(std::string_view name) const;
    Date date(std::string_view name) const;
    std::string text(std::string_view name) const;  // C as stored
    bool valid() const { return ok_; }

private:
    std::string_view raw(std::string_view name) const;
    const DbfTable& table_;
    std::string buf_;
    bool ok_ = false;
};

// An ID or count as text without blanks or decimals.
std::string id_text(double v);

// The pause between attempts of the retry loops, in milliseconds, through
// DELAY; tests shorten it.
void retry_pause(uint32_t ms);
// The pause before the next try of a record lock after `failures` refusals
// (1, 2, 3 ...): 1 ms, doubling, at most 500 ms. A lock another workstation
// holds for a moment (an ID counter row) is taken within milliseconds; one
// held for long is asked twice a second, as before.
uint32_t lock_retry_ms(int failures);
// Replaces the pause (tests); an empty function restores DELAY.
void set_retry_pause(std::function<void(uint32_t)> pause);

// Test seams for engine failures that cannot be forced from outside: when set,
// the function is asked before each commit / unlock / delete flag and a TRUE
// makes that attempt fail as the engine would.
void set_commit_fault(std::function<bool()> fault);
void set_unlock_fault(std::function<bool()> fault);
void set_delete_fault(std::function<bool()> fault);
bool commit_fault();
bool unlock_fault();
bool delete_fault();

}  // namespace dbaccess
