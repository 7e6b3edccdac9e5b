#include "ledger/journal/journal_save.h"

// Where the journal's writers put their checks: at the data set's opening (a stopped
// save or deletion settled, a change of numbers finished, live lines under a deleted
// header removed), at the build of a half-written index, and before and after a
// reader of the books.

#include "ledger/journal/journal_save_internal.h"

#include <thread>
#include <utility>

#include "shell/datacheck.h"
#include "ledger/journal/journal_renumber.h"
#include "platform/tables/cdx_file.h"
#include "platform/tables/cdx_index.h"

using namespace jsave;

void JOURNALSAVEINSTALL() {
    DATASETOPENCHECKADD("journal save", [](OBJECT* owner) {
        JOURNALSAVERECOVER(owner);
        JOURNALRENUMBERREPLAY(owner);
        finish_orphan_lines(owner);
    });
    CdxIndex::repairHook() = finish_stopped_save;
    JOURNALUNFINISHEDHOOK() = {unfinished_for_readers,
                               [](const std::string& folder, std::string& why) { return settle_for_readers(folder, why); }};
    // A save stored while readers kept it out of sight is carried out by the first
    // reader that ends (on the thread of the program's windows, where the data set's
    // tables are used), quietly: its saver told the user already. It is settled as a
    // reader settles what it meets before it reads; other readers still reading are
    // not waited for: the next reader to end tries again.
    static const std::thread::id windows = std::this_thread::get_id();
    JOURNALREADENDHOOK() = [](const std::string& folder) {
        if (std::this_thread::get_id() != windows) return;
        // The flag comes down only under the journal lock (settle_for_readers), where
        // no saver can raise it meanwhile for a record stored just now.
        JOURNALREADERWAITS& waits = JOURNALREADERWAITSGET();
        const int show = std::exchange(waits.show, 0);
        CdxLockWait lockWait;
        std::string why;
        try {
            settle_for_readers(folder, why, true);
        } catch (...) {
            waits.show = show;
            throw;
        }
        waits.show = show;
    };
}
