#pragma once

// The employee report data set "GLKARYAW.DBF" (tag ID): one row per employee of
// G_KARYAW in ID order that the logged-in user's level lets him see (a row of level 0
// always, another level only when it is the user's, every row for a user of level 0),
// with every scrambled amount (the sixteen money fields and the four copies ending in
// P) written as a number through the money codec. Division and joining date do not
// limit it.
//
// The set holds pay amounts in the clear: its files are made readable by their owner
// only, and REPDB_KARYAWREMOVE erases them when the report list that reads them closes.

#include <cstdint>
#include <string>

class REPDBOWNER;
class DBTEXTVIEW;
class DBBARVIEW;

namespace payroll {

// The amount fields of the data set: the sixteen money fields and the four copies.
bool repdb_karyaw_amount_field(const std::string& name);

// Writes the set into the folder (with its backslash) from the work area "G_KARYAW";
// reports into the caption and bar when given; FALSE on a failure or a cancel (the
// owner's flag), and no half-written set is left then.
bool REPDB_KARYAW(REPDBOWNER& owner, const std::string& folder, DBTEXTVIEW* caption = nullptr,
                  DBBARVIEW* bar = nullptr);
// Erases "GLKARYAW.DBF" and its index from the folder.
void REPDB_KARYAWREMOVE(const std::string& folder);

}  // namespace payroll
