/*
 * Gives every definition a place first, then builds the output by walking the places and settling
 * each width. An empty `storedPlace` or `storedWidth` function is allowed and counts as nothing
 * stored.
 */
#include "gui/list/lvlayout.h"

#include <algorithm>

std::vector<LvLayoutColumn> lv_column_layout(const std::vector<LvColumnDef>& defs, const LvStoredValue& storedWidth,
                                             const LvStoredValue& storedPlace,
                                             const std::vector<std::string>& hidden) {
    const int n = static_cast<int>(defs.size());
    std::vector<int> places(static_cast<size_t>(n), -1);  // definition index per place
    std::vector<int> unplaced;
    for (int d = 0; d < n; ++d) {
        const std::optional<int> place = storedPlace ? storedPlace(defs[static_cast<size_t>(d)].name) : std::nullopt;
        if (place && *place >= 1 && *place <= n) {
            int& taken = places[static_cast<size_t>(*place - 1)];
            if (taken >= 0) unplaced.push_back(taken);  // displaced: takes a free place below
            taken = d;
        } else {
            unplaced.push_back(d);
        }
    }
    // Displaced definitions were appended late, so the list may be out of order. With stored
    // places A 3, B none, C 3 it holds B, A; sorted to A, B it yields A, B, C.
    std::sort(unplaced.begin(), unplaced.end());
    auto next = unplaced.begin();
    // Exactly as many places are free as definitions are unplaced, so no -1 is left to index
    // `defs` below.
    for (int& place : places)
        if (place < 0 && next != unplaced.end()) place = *next++;

    std::vector<LvLayoutColumn> out;
    out.reserve(static_cast<size_t>(n));
    for (int d : places) {
        LvLayoutColumn c;
        c.def = defs[static_cast<size_t>(d)];
        if (std::find(hidden.begin(), hidden.end(), c.def.name) != hidden.end()) {
            c.pixelWidth = 0;
        } else if (storedWidth) {
            const std::optional<int> w = storedWidth(c.def.name);
            if (w && (*w == 0 || *w >= 10)) c.pixelWidth = *w;
        }
        out.push_back(std::move(c));
    }
    return out;
}
