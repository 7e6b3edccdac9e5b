#pragma once

// Packing and emptying the table of the current work area (opened exclusively).
//
// Tables of up to 80,000 records go through the table engine's own pack and zap,
// which rebuild the open index files. Larger tables are rebuilt into a fresh copy
// beside the table, in the tables folder (work files of the table engine: "~KV", six
// random characters, "_TmpPack_" / "_TmpZap_" + the base name, with ".dbf", ".fpt",
// ".cdx", held while the copy is made), whose index tags are built from the index
// definitions and which keeps the data-set stamp of the old header; the copy then
// takes the table's place.
//
// Both methods drop the same rows: a row goes when it carries the delete flag, when
// its first field is empty, or when the table has a DBF_VLD field that does not hold
// the row-validity mark (an append that never finished). A row with TGL_HAPUS filled
// but no delete flag stays.
//
// The table file is replaced in one step, so at every moment the table path holds
// either the old table or the packed one; the old table is kept as its ".BAK" file.
// A failure before that step leaves the table as it was, open again.

#include <cstdint>
#include <functional>
#include <string>

class OBJECT;

// Above this many records (deleted ones included) the copy method is used.
inline constexpr uint32_t DBPACKCOPYLIMIT = 80000;

// TRUE when the table was packed and is open again (after the copy method:
// exclusively, under its old alias, as the current work area, no order set).
bool VOPACKDB(OBJECT* owner);
// TRUE when the table was emptied; then its ".BAK" and ".B01" to ".B05" files are
// erased too.
bool VOZAPDB(OBJECT* owner);

// Test seam: asked at the named steps of the copy method ("rows" after the rows are
// copied, "stamp" before the stamp is copied, "replace" before the table file is
// replaced); TRUE makes that step fail. An empty function removes it.
void DBPACKFAULTSET(std::function<bool(const std::string& step)> fault);
