#pragma once

// A thin writer the seeding and the restructure use to put rows into tables: open a
// table of a folder under an alias, append a row given as field-name/value pairs,
// keep the record-ID counters. It stands where the table access layer's VOOPEN,
// VOAPPEND and TABLEIDUPDATEEX will stand, and is kept small so it can be replaced by
// them.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "db/access/dbvalue.h"
#include "db/access/tableid.h"
#include "platform/tables/workarea.h"
#include "util/datafiles.h"

// A record as a list of {field name, value}, in the order the fields are put.
using DBRECORD = std::vector<std::pair<std::string, DBVALUE>>;

// The value of a field in a record list (nullptr when the record does not name it).
const DBVALUE* DBRECORDGET(const DBRECORD& record, const std::string& field);


// Opens folder + file under the alias in the program's work areas (shared or
// exclusive). A missing or unreadable table shows "Missing file : " with the path and
// gives nullptr.
WorkArea* DBOPENTABLE(const std::string& folder, const std::string& file, const std::string& alias, bool shared);
// The same, for the seeders: a table that cannot be opened ends the program after its
// message (the folder has become unreachable).
WorkArea& DBOPENTABLEORQUIT(const std::string& folder, const std::string& file, const std::string& alias,
                            bool shared);
// Closes the work area of an alias when one is open.
void DBCLOSEAREA(const std::string& alias);

// Appends a blank row (in the program's work areas through VOAPPEND, which stamps
// DBF_VLD and IMP_OWNID; elsewhere directly, stamping DBF_VLD), then puts the values
// of `record`. Returns the new record number. A failed append ends the program.
uint32_t DBAPPENDRECORD(WorkArea& area, const DBRECORD& record = {});
// Puts the values of `record` into the current row.
void DBPUTRECORD(WorkArea& area, const DBRECORD& record);

// The creation stamp of a seeded row: INPUT_OLEH -1 (the system), TGL_INPUT today,
// JAM_INPUT "01:01:01".
void DBSEEDSTAMP(DBRECORD& record);

// Sets the LAST_ID of a table code in the open counter table (TABLEIDUPDATEEX, which
// first appends the counter rows missing up to that code). A counter that could not
// be written ends the program. Returns the new last ID.
double DBTABLEIDUPDATE(WorkArea& tablid, int code, double lastId);
