/*
 * Forwards the order calls on a work area to the compound-index functions when their header is
 * found at compile time. Otherwise a second set of the same signatures is built, which can do no
 * more than drop the current order, so callers compile unchanged either way.
 */
#include "db/orderlayer.h"

#include <algorithm>
#include <cctype>

#include "platform/tables/workarea.h"

#if __has_include("platform/tables/cdx_index.h")
#include "platform/tables/cdx_index.h"
#define KV_HAVE_CDX_ORDERS 1
#endif

namespace dbaccess {

namespace {
bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Equal lengths, checked above, keep b[i] in range; the cast matters because toupper is
    // undefined for negative char values.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

#ifdef KV_HAVE_CDX_ORDERS

void order_open_structural(WorkArea& area) { cdx_open_structural(area); }

bool order_add_index(WorkArea& area, const std::string& path) {
    try {
        // A null result and a thrown std::exception both end as false, so the caller learns that
        // it failed but not why.
        return cdx_add_index(area, path) != nullptr;
    } catch (const std::exception&) {
        return false;
    }
}

bool order_set(WorkArea& area, std::string_view tagName) { return cdx_set_order(area, tagName); }
bool order_set(WorkArea& area, int number) { return cdx_set_order(area, number); }

std::string order_index_path(WorkArea& area) {
    if (!area.hasOrder()) return {};
    // An order of another kind fails the cast and gives the same empty path as no order.
    if (auto* o = dynamic_cast<CdxOrder*>(&area.order())) return o->indexPath();
    return {};
}

bool order_exists(WorkArea& area, std::string_view tagName) {
    for (const std::string& n : cdx_order_names(area))
        if (same_name(n, tagName)) return true;
    return false;
}

#else

// Without the compound-index layer a table has only its natural order.
void order_open_structural(WorkArea&) {}
bool order_add_index(WorkArea&, const std::string&) { return false; }
bool order_set(WorkArea& area, std::string_view tagName) {
    // With no tags to select, a non-empty name fails and leaves the current order in place.
    if (!tagName.empty()) return false;
    area.setOrder(nullptr);
    return true;
}
bool order_set(WorkArea& area, int number) {
    if (number != 0) return false;
    area.setOrder(nullptr);
    return true;
}
std::string order_index_path(WorkArea&) { return {}; }
bool order_exists(WorkArea&, std::string_view tagName) { return same_name(tagName, "") && false; }

#endif

}  // namespace dbaccess
