/*
 * Takes row locks in a bounded number of tries and notes only those newly taken, so releasing
 * cannot drop a lock held beforehand.
 */
#include "ledger/journal/journal_rowlocks.h"

#include <exception>

#include "db/access/dbcommon.h"
#include "platform/runtime/scope_cleanup.h"
#include "platform/tables/workarea.h"

bool JOURNALROWLOCKS::LOCK(WorkArea& a, uint32_t recno, int tries, uint32_t pauseStepMs, JOURNALROWLOCKS* taken) {
    if (!a.table().shared() || a.fileLocked() || a.recordLocked(recno)) return true;
    for (int i = 1; i <= tries; ++i) {
        if (a.lockRecord(recno)) {
            if (taken) taken->taken_.push_back({&a, recno});
            return true;
        }
        // The last failure pauses too: 3 tries at 50 ms wait 50 + 100 + 150 = 300 ms before FALSE.
        if (pauseStepMs) dbaccess::retry_pause(static_cast<uint32_t>(i) * pauseStepMs);
    }
    return false;
}

void JOURNALROWLOCKS::RELEASE() {
    for (const auto& [area, rec] : taken_) {
        rt::quietly("letting go of a journal row's lock", [&] { area->unlockRecord(rec); });
    }
    // Emptied so that the destructor's own RELEASE unlocks nothing twice.
    taken_.clear();
}
