#pragma once

// The employee report data sets:
//  - GLKARYAW (tag ID): one row per employee of G_KARYAW in ID order that the logged-in
//    user's level lets him see (a row of level 0 always, another level only when it is
//    the user's, every row for a user of level 0): 26 fields copied from the employee,
//    KONTRO, the twenty amounts as numbers (the four bases at the last year-end closing
//    only for an employee who joined before the active month) and the tax status as
//    text;
//  - GLKARINF (tag KARYAW_ID): the leave and note rows of one employee or of all.
// An owner may keep only some employees (the social-security forms): it implements
// KARYAWPRECHECK, asked with G_KARYAW on the employee.
//
// The sets hold pay amounts in the clear: their files are made readable by their
// owner only, and REPDB_KARYAWREMOVE erases them when the report list that reads them
// closes.

#include <cstdint>
#include <string>

#include "db/schema/initdbtable.h"

class REPDBOWNER;
class DBTEXTVIEW;
class DBBARVIEW;
class WorkArea;

namespace payroll {

// The optional hook of an owner: TRUE keeps the employee G_KARYAW stands on.
class KARYAWPRECHECK {
public:
    virtual ~KARYAWPRECHECK() = default;
    virtual bool PRECHECKKARYAWAN(WorkArea& karyaw) = 0;
};

// The amount fields of the data set: the sixteen money fields and the four copies.
bool repdb_karyaw_amount_field(const std::string& name);
// The tax status as the data set shows it: "TK/0" .. "K/3", "###" for another code.
std::string repdb_karyaw_status(long long code);
// The field lists (the live table's widths where it is open).
TABLESTRUCTARRAY repdb_karyaw_structure();
TABLESTRUCTARRAY repdb_karinf_structure();

// Creates GLKARYAW (left open under its alias); the row of the current G_KARYAW
// record; FALSE when a value does not fit.
bool REPDB_KARYAWPRE(REPDBOWNER& owner, const std::string& folder);
bool REPDB_KARYAWEX(REPDBOWNER& owner);
// Closes GLKARYAW (building its tag).
bool REPDB_KARYAWCLOSE();

// Writes GLKARYAW into the folder (with its backslash) from the work area "G_KARYAW";
// reports into the caption and bar when given; FALSE on a failure or a cancel (the
// owner's flag), and no half-written set is left then.
bool REPDB_KARYAW(REPDBOWNER& owner, const std::string& folder, DBTEXTVIEW* caption = nullptr,
                  DBBARVIEW* bar = nullptr);
// GLKARYAW of one employee; FALSE, and no row, when the ID is unknown or the user's
// level hides the employee.
bool REPDB_KARYAWID(REPDBOWNER& owner, const std::string& folder, int64_t id);
// GLKARINF of one employee (all when `id` is 0) from the work area "G_KARINF".
bool REPDB_KARINF(REPDBOWNER& owner, const std::string& folder, DBTEXTVIEW* caption, DBBARVIEW* bar, int64_t id);
// Erases "GLKARYAW.DBF" and its index from the folder.
void REPDB_KARYAWREMOVE(const std::string& folder);

}  // namespace payroll
