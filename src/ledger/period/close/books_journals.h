#pragma once

// The system journals of a month in the books: stored when month close leaves the
// month, deleted again when a month becomes active (it then builds them on the fly).
// Both run inside the period change, with the books' journal tables open under
// G_JURNAL / G_JURNEX (and the counter table G_TABLID) and the change's failure
// marker present; both report whether every write went through.

#include <cstdint>
#include <string>

#include "platform/runtime/date.h"

class OBJECT;

namespace closing {

// Copies the system journals dated from `from` to `to` of the report copy open under
// GLJURNAL / GLJURNEX into the books: each header gets a new ID of the journal
// counter and the entry stamp, its lines the new ID and the header's number and
// date. The copy's IDs are not kept. FALSE after a message.
bool JURNALSISTEMUPDATE(const OBJECT* owner, const Date& from, const Date& to);

// Deletes (marks with the deletion stamp) the stored system journals dated in
// `month` of `year`, header and lines; user journals and other months stay. FALSE
// after a message.
bool JURNALSISTEMCLEAR(const OBJECT* owner, int month, int year);

}  // namespace closing
