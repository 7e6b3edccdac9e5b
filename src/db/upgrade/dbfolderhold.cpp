#include "db/upgrade/dbfolderhold.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "db/access/seedtable.h"
#include "platform/runtime/own_file.h"
#include "util/workstation.h"

namespace {

std::string ensureFile(const std::string& folder, const std::string& name, const char* text) {
    const std::string p = DBNATIVEFILE(folder, name);
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(p, ec))) {
        // Made new, never through a link.
        const int fd = ownfile::open(p, O_WRONLY | O_CREAT | O_EXCL);
        if (fd >= 0) {
            (void)!::write(fd, text, std::strlen(text));
            ::close(fd);
        }
    }
    return p;
}

}  // namespace

DBFOLDERHOLD& DBFOLDERHOLD::global() {
    static DBFOLDERHOLD h;
    return h;
}

DBUPGRADEWAIT& DBUPGRADEWAITS() {
    static DBUPGRADEWAIT w;
    return w;
}

bool DBFOLDERHOLD::CHECKEXCLUSIVEMODE(const std::string& dataFolder, bool exclusive) {
    const std::string p = ensureFile(dataFolder, DBFOLDERMARKER, "Kavrel data folder in use\r\n");
    // One hold per process: a second open of the marker would conflict with the
    // workstation's own shared hold.
    return CHECKEXCLUSIVEMODE2(exclusive, p);
}

bool DBFOLDERHOLD::EXCLUSIVE() const { return marker_hold() == MarkerHold::Exclusive; }

bool DBFOLDERHOLD::HELD() const {
    const MarkerHold h = marker_hold();
    return h == MarkerHold::Shared || h == MarkerHold::Exclusive;
}

void DBFOLDERHOLD::RELEASE() { CLOSECHECKHANDLE(); }

bool DBFOLDERHOLD::EXCLUSIVEWAIT(const std::string& dataFolder, int waitMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        if (CHECKEXCLUSIVEMODE(dataFolder, true)) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(DBUPGRADEWAITS().pollMs));
    }
}

bool DBFOLDERHOLD::TURNTRY(const std::string& tablesFolder) {
    if (turn_.held()) return true;
    const std::string p = ensureFile(tablesFolder, DBUPGRADETURNFILE, "");
    return turn_.acquire(p, ShareLock::Mode::Exclusive);
}
