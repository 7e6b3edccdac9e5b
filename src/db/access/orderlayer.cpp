/*
 * Gives the database access code its index operations on a work area by forwarding to the CDX
 * functions, so callers need not include the CDX header for them.
 */
#include "db/access/orderlayer.h"

#include <algorithm>
#include <cctype>

#include "platform/tables/workarea.h"

#include "platform/tables/cdx_index.h"
#include "platform/runtime/text_case.h"

namespace dbaccess {

void order_open_structural(WorkArea& area) { cdx_open_structural(area); }

// A thrown error and a null result both become FALSE.
bool order_add_index(WorkArea& area, const std::string& path) {
    try {
        return cdx_add_index(area, path) != nullptr;
    } catch (const std::exception&) {
        return false;
    }
}

bool order_set(WorkArea& area, std::string_view tagName) { return cdx_set_order(area, tagName); }
bool order_set(WorkArea& area, int number) { return cdx_set_order(area, number); }

std::string order_index_path(WorkArea& area) {
    if (!area.hasOrder()) return {};
    // An active order of another type than CdxOrder gives an empty path, as no order does.
    if (auto* o = dynamic_cast<CdxOrder*>(&area.order())) return o->indexPath();
    return {};
}

bool order_exists(WorkArea& area, std::string_view tagName) {
    for (const std::string& n : cdx_order_names(area))
        if (rt::ascii_iequal(n, tagName)) return true;
    return false;
}


}  // namespace dbaccess
