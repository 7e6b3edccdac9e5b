#include "ledger/journal/journal_save.h"

// What every writer of the journal tables uses: the rows it locked itself, the
// refusal that stopped it, a row made current and locked, a commit made durable, a
// row soft-deleted with its stamp, and an alias's locks let go.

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

// Rows that settling locked itself (released when it ends; a save's own locks stay).
JOURNALROWLOCKS* g_takenLocks = nullptr;

// The row at `recno` made current and locked by this workstation (a few tries).
bool stand_locked(WorkArea& a, uint32_t recno) {
    // The count this table knows first: asking the file costs a system call a row.
    if (recno == 0 || (recno > a.table().knownRecordCount() && recno > a.lastRec())) return false;
    a.goTo(recno);
    return JOURNALROWLOCKS::LOCK(a, recno, 20, 10, g_takenLocks);
}

// The refusal that stopped the last settling or apply (an index left half-written
// that could not be built again), for its message; null when none.
std::exception_ptr g_refusal;

bool commit_durable(WorkArea& a, bool flush) {
    for (int i = 1; i <= 10; ++i) {
        try {
            a.commit(flush);
            return true;
        } catch (const CdxRefused&) {
            g_refusal = std::current_exception();  // trying again changes nothing
            return false;
        } catch (const std::exception&) {
        }
        dbaccess::retry_pause(static_cast<uint32_t>(i * 20));
    }
    return false;
}

// The row the area stands on soft-deleted with its stamp (an empty date: today and
// now; user -999 the logged-in one). Quiet: an index that refuses the write throws,
// and the caller says what stands recorded (a box of the engine's own would say that
// nothing was written).
bool soft_delete_here(WorkArea& a, const Date& date, const std::string& time, double user) {
    const bool now = date.empty();
    dbaccess::put_if(a, "TGL_HAPUS", now ? dbaccess::today() : date);
    dbaccess::put_if(a, "HAPUS_OLEH", user == -999 ? static_cast<double>(USERACTIVEGET()) : user);
    dbaccess::put_if(a, "JAM_HAPUS", now ? TIME24() : time);
    a.deleteRecord();
    return true;
}

void unlock_all(const std::string& alias) {
    ALIASSELECT sel(alias);
    if (sel.ok()) VOUNLOCKDB();
}

}  // namespace jsave
