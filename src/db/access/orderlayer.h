#pragma once

// The bridge between the access functions and the compound-index layer of the
// table engine: opening a table's production index, adding index files,
// choosing the controlling order and naming its index file.

#include <string>
#include <string_view>

class WorkArea;

namespace dbaccess {

// Opens the production index (the table's name with ".CDX") when it exists.
// Throws the engine's error when the file is damaged.
void order_open_structural(WorkArea& area);
// Adds an index file to the order list; FALSE when it cannot be opened.
bool order_add_index(WorkArea& area, const std::string& path);
// Controlling order by tag name ("" = natural) or number (0 = natural); FALSE
// when the area has no such order.
bool order_set(WorkArea& area, std::string_view tagName);
bool order_set(WorkArea& area, int number);
// The index file of the controlling order ("" for the natural order).
std::string order_index_path(WorkArea& area);
// TRUE when the area has an order of that name.
bool order_exists(WorkArea& area, std::string_view tagName);

}  // namespace dbaccess
