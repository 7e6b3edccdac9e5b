#pragma once

// The few table operations the settings object and the master-data lookups use, on
// a named work area of the program (WorkAreas::global()), through the access layer
// (VOOPEN2, VOSETORDER, VOSEEK, VOORDERKEYCOUNT) with the area selected for the call
// only: a missing tag ends the program, an empty key finds nothing, a damaged index
// is reported, the key count puts the order and record back.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"

class WorkArea;

namespace kvset {

// The work area open under an alias, null when none.
WorkArea* area(std::string_view alias);
// The work area open under an alias; a lookup called without its table open is a
// programming error and ends the program (FatalError naming the alias).
WorkArea& need(std::string_view alias);

// Opens a table file (Windows or native path) under an alias, shared or exclusive,
// read-only or writable, with its structural index (VOOPEN2: a missing file has
// shown its box). Null when it cannot be opened. The current area stays current.
WorkArea* open(const std::string& path, const std::string& alias, bool shared, bool readOnly);
void close(std::string_view alias);
// The tables folder with a backslash (RET_DIR_DB).
std::string tables_folder();

// Field values by name as the table holds them; a field the table lacks reads as
// empty (blank text, 0, FALSE, empty date) so an old table still loads.
std::string str(WorkArea& a, std::string_view field);      // with trailing blanks
std::string trimmed(WorkArea& a, std::string_view field);  // trailing blanks removed
double num(WorkArea& a, std::string_view field);
rt::Decimal dec(WorkArea& a, std::string_view field);  // a numeric field exactly
bool logical(WorkArea& a, std::string_view field);
Date date(WorkArea& a, std::string_view field);
// Width of a field of the open table, 0 when it lacks it.
int field_len(WorkArea& a, std::string_view field);

// Selects a tag; a tag the index lacks ends the program with the access layer's
// text ("Cannot set order to ..., please run Create Indexes").
void set_order(WorkArea& a, std::string_view tag);
// Seeks in the current order: a text key (an empty one finds nothing and goes to the
// end) or a number. Not found and not soft: end of file.
bool seek(WorkArea& a, const std::string& key, bool soft = false);
bool seek(WorkArea& a, double key, bool soft = false);
// The number of keys of a tag; the order and record are put back.
uint32_t key_count(WorkArea& a, std::string_view tag);
// A number padded on the left with "0" to a width.
std::string padl0(long long n, int width);

}  // namespace kvset
