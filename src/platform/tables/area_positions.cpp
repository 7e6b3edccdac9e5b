#include "platform/tables/area_positions.h"

#include <algorithm>
#include <string>

#include "platform/tables/workarea.h"

AreaPositions AreaPositions::take(WorkAreas& areas) {
    AreaPositions p;
    for (const std::string& alias : areas.aliases())
        if (WorkArea* a = areas.find(alias))
            p.kept_.push_back(Kept{a, a->number(), a->recno(), a->eof(), a->changePending(), a->controllingOrder()});
    return p;
}

void AreaPositions::restore(WorkAreas& areas) const {
    // A table the action opened is closed again: the next action opens it anew, and
    // none meets its alias taken.
    for (const std::string& alias : areas.aliases()) {
        WorkArea* a = areas.find(alias);
        const bool before = std::any_of(kept_.begin(), kept_.end(), [&](const Kept& k) { return k.area == a; });
        if (!a || before) continue;
        try {
            a->discard();
            areas.close(alias);
        } catch (...) {
        }
    }
    for (const Kept& k : kept_) {
        WorkArea* a = areas.area(k.number);
        if (a != k.area) continue;  // closed by the action (or another opened in its place)
        try {
            // A change the action began and did not finish is not written.
            if (a->changePending() && !k.pending) a->discard();
            // A change the user had pending before the action stays where it is: moving
            // would write it.
            if (a->changePending()) continue;
            if (a->controllingOrder() != k.order) a->setOrder(k.order);
            if (a->recno() != k.recno || a->eof() != k.eof) a->goTo(k.eof ? 0 : k.recno);
        } catch (...) {
            // The table still refuses: the area stays where the action left it.
        }
    }
}
