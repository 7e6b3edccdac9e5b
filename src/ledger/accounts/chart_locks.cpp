/*
 * Takes the locks of a save and gives them back, and restores a work area's order and position
 * afterwards. Only locks obtained or adopted through the set are entered in its lists, and release
 * works from those lists alone. After keep they are empty, so the destructor unlocks nothing.
 */
#include "ledger/accounts/chart_locks.h"

#include <algorithm>

#include "db/access/append_lock.h"
#include "db/access/dbcommon.h"
#include "db/access/orderlayer.h"
#include "db/access/seek.h"
#include "db/access/workareas.h"

CHARTLOCKSET::~CHARTLOCKSET() { release(); }

bool CHARTLOCKSET::lock(const std::string& alias, uint32_t recno) {
    ALIASSELECT sel(alias);
    if (!sel.ok() || recno == 0) return false;
    WorkArea& a = *sel.area();
    if (!VOGOTO(recno, false)) return false;
    // A lock that is already held, or not needed on an unshared table, counts as success but is
    // not recorded, so release will not touch it.
    if (!a.table().shared() || a.fileLocked() || a.recordLocked(recno)) return true;
    // A refusal of the lock protocol is boxed there, naming how the record is held.
    if (!VOCHECKRLOCKEX(owner_, tries_, false, true)) return said_ = true, false;
    records_.emplace_back(a.alias(), recno);
    return true;
}

bool CHARTLOCKSET::lockFile(const std::string& alias) {
    WorkArea* a = WorkAreas::global().find(alias);
    if (!a) return false;
    if (!a->table().shared() || a->fileLocked()) return true;
    a->flush();
    for (int attempt = 1;; ++attempt) {
        if (a->lockFile()) break;
        // With tries_ at 10 this gives up on the 11th refusal, after 10 pauses.
        if (attempt > tries_) return false;
        dbaccess::retry_pause(dbaccess::lock_retry_ms(attempt));
    }
    files_.push_back(a->alias());
    return true;
}

void CHARTLOCKSET::release() {
    for (auto it = records_.rbegin(); it != records_.rend(); ++it) {
        if (WorkArea* a = WorkAreas::global().find(it->first)) {
            // Errors are swallowed lock by lock so that one failure does not keep the rest locked,
            // and because the destructor runs this too.
            try {
                a->unlockRecord(it->second);
            } catch (const std::exception&) {
            }
        }
    }
    records_.clear();
    for (const std::string& f : files_) {
        if (WorkArea* a = WorkAreas::global().find(f)) {
            try {
                a->flush();
                a->table().unlockFile();
            } catch (const std::exception&) {
            }
        }
    }
    files_.clear();
}

void CHARTLOCKSET::keep() {
    records_.clear();
    files_.clear();
}

AREASPOT::AREASPOT(const std::string& alias) : alias_(alias) {
    WorkArea* a = WorkAreas::global().find(alias);
    if (!a) return;
    open_ = true;
    order_ = a->orderName();
    recno_ = a->recno();
    eof_ = a->eof();
}

AREASPOT::~AREASPOT() {
    if (!open_) return;
    WorkArea* a = WorkAreas::global().find(alias_);
    if (!a) return;
    try {
        dbaccess::order_set(*a, order_);
        // An area that stood at end of file is sent one past its last record, which brings that
        // state back.
        if (eof_ || recno_ == 0)
            a->goTo(a->lastRec() + 1);
        else
            a->goTo(recno_);
    } catch (const std::exception&) {
    }
}
