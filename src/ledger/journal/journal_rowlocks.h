#pragma once

// Record locks that one run over the journal tables takes for itself and lets go of
// together at its end (the settling of an interrupted save, a renumbering). Rows
// this workstation holds already (a save's own rows, a file lock) or a table open
// for this process alone need nothing and stay as they are.

#include <cstdint>
#include <utility>
#include <vector>

class WorkArea;

class JOURNALROWLOCKS {
public:
    JOURNALROWLOCKS() = default;
    ~JOURNALROWLOCKS() { RELEASE(); }
    JOURNALROWLOCKS(const JOURNALROWLOCKS&) = delete;
    JOURNALROWLOCKS& operator=(const JOURNALROWLOCKS&) = delete;

    // Record `recno` of `a` held by this workstation: up to `tries` tries, the i-th
    // failed one followed by a pause of i × `pauseStepMs` ms. A lock taken here is
    // noted in `taken` (when given) to be let go by its RELEASE. FALSE when another
    // workstation kept it.
    static bool LOCK(WorkArea& a, uint32_t recno, int tries, uint32_t pauseStepMs, JOURNALROWLOCKS* taken);
    bool TAKE(WorkArea& a, uint32_t recno, int tries = 1, uint32_t pauseStepMs = 0) {
        return LOCK(a, recno, tries, pauseStepMs, this);
    }
    // Lets go of every lock noted here (one that cannot be let go is passed over).
    void RELEASE();

private:
    std::vector<std::pair<WorkArea*, uint32_t>> taken_;
};
