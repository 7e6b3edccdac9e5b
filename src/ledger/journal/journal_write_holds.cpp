#include "ledger/journal/journal_save.h"

// The holds a writer of the journal tables takes to keep the readers of the books
// out, and who kept it out when one did not come.

#include "ledger/journal/journal_save_internal.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>

#include "shell/journal_readers.h"
#include "db/access/dbcommon.h"
#include "db/access/fieldaccess.h"
#include "db/access/append_lock.h"
#include "db/access/workareas.h"
#include "ledger/journal/journal_rowlocks.h"
#include "platform/runtime/scope_cleanup.h"
#include "platform/tables/cdx_file.h"
#include "util/datafolder_files.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/msgbox.h"

namespace jsave {

thread_local ReadersRefusal g_readers;

// A writer's hold taken within `waitMs`; when it does not come, g_readers names the
// readers that kept it out.
namespace {

// Whether the hold was refused by the write count's guard (g_readers says so then).
bool count_refused(const JOURNALWRITEHOLD& hold) {
    const JOURNALWRITEHOLD::COUNTREFUSAL& c = hold.countRefusal();
    if (!c.refused) return false;
    g_readers.guard = true;
    g_readers.holder = c.holder;
    g_readers.waitedMs = c.waitedMs;
    return true;
}

}  // namespace

bool take_write_hold(JOURNALWRITEHOLD& hold, JOURNALWRITEKIND kind, const std::string& folder, int waitMs) {
    // What an earlier refusal of this thread said is not this one's cause.
    g_readers = {};
    const auto began = std::chrono::steady_clock::now();
    if (hold.TAKE(kind, folder, waitMs, JOURNALJOBNOW())) return true;
    if (count_refused(hold)) return false;
    // Not the readers: the lock file itself stands in the way.
    const std::string lockFile = OWNFILEREFUSAL(folder + "/" + datafolder::JOURNAL_LOCK, std::string());
    if (!lockFile.empty()) {
        g_readers.file = lockFile;
        return false;
    }
    g_readers.busy = true;
    // A writer holding the hold is no reader: said as what it is doing.
    g_readers.writer = JOURNALWRITERNOW(kind == JOURNALWRITEKIND::CHANGE ? 0 : 1, folder);
    g_readers.who = g_readers.writer.held ? std::vector<JOURNALREADER>{} : JOURNALREADERSNOW(folder);
    g_readers.waitedMs = int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began)
                                 .count());
    return false;
}

namespace {

// The hold that keeps the readers in any order out while a journal comes in sight,
// taken within `showMs`. Before its last try the "save waits" flag goes up: a reader
// that ends after that try finds it up and carries the record out (the flag comes
// down under the journal lock, once nothing waits). When it does not come, g_readers
// names the readers that kept it out and how long it waited in all.
bool take_shown_hold(JOURNALWRITEHOLD& shown, const std::string& folder, int showMs) {
    constexpr int kLastTryMs = 50;
    const auto began = std::chrono::steady_clock::now();
    if (shown.TAKE(JOURNALWRITEKIND::NEW, folder, std::max(showMs - kLastTryMs, 0), JOURNALJOBNOW())) return true;
    if (count_refused(shown)) return false;  // its bound waited once is enough
    JOURNALSAVEWAITS(folder, true);
    if (take_write_hold(shown, JOURNALWRITEKIND::NEW, folder, std::min(showMs, kLastTryMs))) return true;
    if (!g_readers.guard) g_readers.waitedMs = int(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count());
    return false;
}

}  // namespace

bool take_apply_holds(const RedoRecord& r, const DbfTable& headers, ApplyHolds& holds, int showMs) {
    const std::string folder = JOURNALHOLDFOLDER(headers);
    g_readers = {};
    // Waiting long here could keep a deletion that holds its hold and waits for the
    // journal lock waiting as well: a record left to settle gives up after a while.
    if (redo_changes(r) && !JOURNALWRITEHELD(JOURNALWRITEKIND::CHANGE, folder) &&
        !take_write_hold(holds.change, JOURNALWRITEKIND::CHANGE, folder, std::min(2000, showMs)))
        return false;
    return take_shown_hold(holds.shown, folder, showMs);
}

// A window of this program reads the books in any order (the ledger getting its
// data): a journal made visible, changed or deleted now would wait for that reader,
// which waits for this. Refused before anything is written.
bool own_reader_refuses(const OBJECT* owner, const DbfTable& headers, bool show) {
    if (!JOURNALREADHELD(JOURNALREADKIND::ANY, JOURNALHOLDFOLDER(headers))) return false;
    if (show)
        BOXERROR(owner, kv::english()
                            ? "The ledger is getting its data in another window, please try again once it has finished !"
                            : "Buku besar sedang mengambil data di jendela lain, silakan coba lagi setelah selesai !");
    return true;
}

}  // namespace jsave

using namespace jsave;

JOURNALREADERWAITS& JOURNALREADERWAITSGET() {
    static JOURNALREADERWAITS waits;
    return waits;
}

bool JOURNALWRITEHOLDTAKE(JOURNALWRITEHOLD& hold, JOURNALWRITEKIND kind, const std::string& folder, int waitMs) {
    return take_write_hold(hold, kind, folder, waitMs);
}
