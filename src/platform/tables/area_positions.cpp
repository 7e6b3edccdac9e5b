#include "platform/tables/area_positions.h"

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
