#pragma once

// The field value the access layer, the table definitions and the seed rows share.

#include <string>
#include <variant>

#include "platform/runtime/date.h"

// A field value as the runtime holds it: NIL, text (Windows-1252 bytes), number,
// logical or date.
using DBVALUE = std::variant<std::monostate, std::string, double, bool, Date>;

// "Empty" in the runtime's sense: NIL, 0, FALSE, an empty or all-blank text, the
// empty date.
bool DBVALUEEMPTY(const DBVALUE& v);
