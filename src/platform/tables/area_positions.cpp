#include "platform/tables/area_positions.h"

#include <algorithm>
#include <string>

#include "platform/tables/workarea.h"

namespace {

// The locks the area holds as they were: the table lock and each record lock taken
// since are let go (the table's own, so that no change is written on the way), and a
// record lock let go meanwhile is taken again where nobody else took it.
void let_go_locks_taken(WorkArea& a, const std::vector<uint32_t>& before, bool fileBefore) {
    DbfTable& t = a.table();
    if (t.fileLocked() && !fileBefore) t.unlockFile();
    const std::vector<uint32_t> now = t.lockList();
    for (uint32_t recno : now)
        if (std::find(before.begin(), before.end(), recno) == before.end()) t.unlockRecord(recno);
    for (uint32_t recno : before)
        if (!t.recordLocked(recno)) t.lockRecord(recno);
    if (fileBefore && !t.fileLocked()) t.lockFile();
}

}  // namespace

AreaPositions AreaPositions::take(WorkAreas& areas) {
    AreaPositions p;
    for (const std::string& alias : areas.aliases())
        if (WorkArea* a = areas.find(alias))
            p.kept_.push_back(Kept{a, a->number(), a->recno(), a->eof(), a->changePending(), a->controllingOrder(),
                                   a->lockList(), a->fileLocked()});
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
            let_go_locks_taken(*a, k.locks, k.fileLocked);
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
