#pragma once

// Creating a table file from a structure array or a table definition.

#include <string>

#include "db/schema/initdbtable.h"
#include "util/datafiles.h"

class OBJECT;

// Creates the table `path` (the system's Windows form, or native) from `structure`.
// The structure is checked first (a bad one ends the program, see VOVALIDDBSTRUCT)
// and the file name next; only then are files touched. The new table (and its memo
// file when it has memo fields) is written beside the old one and renamed over it, so
// an old table of that name is replaced whole or stays as it was. The old index file
// (the file name up to its last dot + ".CDX") is erased first: an index of the old
// table must not stand beside the new one. An old memo file is erased when the new
// table has no memo. Failures show an error box owned by `owner` and give FALSE.
bool VOCREATE(OBJECT* owner, const std::string& path, const TABLESTRUCTARRAY& structure);

// Creates the definition's table in a folder: VOCREATE of folder + FILENAME with
// TABLESTRUCT.
bool INITDBCREATE(OBJECT* owner, const std::string& folder, const INITDBTABLE& table);
