#pragma once

// Structures read out of the current work area, and the data-set stamp of a table
// file carried over to a rebuilt copy.

#include <optional>
#include <string>
#include <vector>

#include "db/schema/initdbtable.h"

class OBJECT;

// The structure of the current work area's table, in field order, leaving out the
// fields whose names appear in `leaveOut` (case ignored). Empty when no table is
// selected.
TABLESTRUCTARRAY VORETALLSTRUCT(const std::vector<std::string>& leaveOut = {});

// The named fields (in the order of `names`; names the table lacks are skipped).
// When `newNames` has the same length as `names`, a non-blank new name (trailing
// blanks trimmed) replaces the field's name; type, width and decimals always come
// from the table. A new name longer than 10 characters is a programming error: the
// message is shown with the call stack and the program ends.
TABLESTRUCTARRAY VORETSTRUCT(OBJECT* owner, const std::vector<std::string>& names,
                             const std::vector<std::string>& newNames = {});
// One field; nullopt when the table lacks it.
std::optional<FIELDDESC> VORETSTRUCT(OBJECT* owner, const std::string& name, const std::string& newName = {});

// VOCREATE of `path` with the current table's structure less `leaveOut`.
bool VOCOPYSTRUCT2FILE(OBJECT* owner, const std::string& path, const std::vector<std::string>& leaveOut = {});

// Copies the 4 bytes at offset 24 of `source` (the data-set stamp) into `target`,
// leaving every other byte of the target as it was, and flushes the target. FALSE
// with a bilingual message naming the file that could not be opened.
bool VOCOPYMARKHEADER(OBJECT* owner, const std::string& source, const std::string& target);
