/*
 * Tests emptiness by the kind of value held; text made up only of blanks, tabs and line breaks
 * counts as empty.
 */
#include "db/access/dbvalue.h"

bool DBVALUEEMPTY(const DBVALUE& v) {
    if (std::holds_alternative<std::monostate>(v)) return true;
    if (const auto* s = std::get_if<std::string>(&v)) return s->find_first_not_of(" \t\r\n") == std::string::npos;
    if (const auto* d = std::get_if<double>(&v)) return *d == 0.0;
    if (const auto* b = std::get_if<bool>(&v)) return !*b;
    if (const auto* dt = std::get_if<Date>(&v)) return dt->empty();
    return true;
}
