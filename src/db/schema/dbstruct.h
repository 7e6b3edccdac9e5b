#pragma once

// Validation of a table structure before a table is created from it.

#include <string>

#include "db/schema/initdbtable.h"

class OBJECT;

// The first broken rule ends the program with its message (a structure that fails is
// a programming error): FatalError carrying the text. Field by field, every check of
// one field runs before the next field. Returns TRUE otherwise.
//   name 1 to 10 characters, unique (exact comparison); type "C", "N", "D", "L" or
//   "M"; width above 0 for every type but "M"; "C" at most 2000, "N" at most 19,
//   "D" 8, "L" 1; decimals 0 for every type but "N", "N" at most 15.
bool VOVALIDDBSTRUCT(OBJECT* owner, const std::string& tableName, const TABLESTRUCTARRAY& structure);

// The text of the first broken rule, or an empty text when the structure is valid.
std::string VOVALIDDBSTRUCTMESSAGE(const std::string& tableName, const TABLESTRUCTARRAY& structure);
