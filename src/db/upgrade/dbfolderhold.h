#pragma once

// The exclusive use of a data folder and the upgrade turn.
//
// Every running instance keeps the marker "CopyQrn.rgt" of the data folder open for
// shared use; an instance that must change the data set's structure takes it
// exclusively, which succeeds only while no other instance holds it. The upgrade turn
// ("INITDB.LCK" in the tables folder, held exclusively) lets one instance at a time
// run the data-version upgrade: an instance that finds the turn taken gives up its
// own shared hold, so the upgrader can take the folder, and waits for the turn.

#include <functional>
#include <string>

#include "platform/sys/sharelock.h"
#include "util/datafolder_files.h"

class DBFOLDERHOLD {
public:
    static DBFOLDERHOLD& global();

    // The marker routine: with TRUE it drops this instance's hold and takes the marker
    // exclusively (FALSE, and a shared hold again, when another instance holds it);
    // with FALSE it takes it shared (FALSE when another holds it exclusively). The
    // marker is created when missing. `dataFolder` in system or native form.
    bool CHECKEXCLUSIVEMODE(const std::string& dataFolder, bool exclusive);
    // CHECKEXCLUSIVEMODE(TRUE) tried again for up to `waitMs` (other instances may be
    // giving up their holds right now).
    bool EXCLUSIVEWAIT(const std::string& dataFolder, int waitMs);
    // The marker hold is the program's one hold on the folder (the same one the
    // workstation modes take), so the upgrade never stands in its own way.
    bool EXCLUSIVE() const;
    bool HELD() const;
    void RELEASE();

    // The upgrade turn of a tables folder: TRUE when this instance has it.
    bool TURNTRY(const std::string& tablesFolder);
    bool TURNHELD() const { return turn_.held(); }
    void TURNRELEASE() { turn_.release(); }

private:
    ShareLock turn_;
};

// The marker file's name.
inline constexpr const char* DBFOLDERMARKER = datafolder::USE_MARKER;
inline constexpr const char* DBUPGRADETURNFILE = datafolder::UPGRADE_TURN;

// How long an upgrade waits for the turn, and for exclusive use once it has the turn.
struct DBUPGRADEWAIT {
    int turnMs = 120000;
    int exclusiveMs = 10000;
    int pollMs = 100;
};
DBUPGRADEWAIT& DBUPGRADEWAITS();
