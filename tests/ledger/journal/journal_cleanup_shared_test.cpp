// Destructors that put an area's order and record back while another workstation
// holds the journal line index past the bound (a correction stopped inside its apply):
// the refusal is recorded, the process goes on, and the area is usable once the index
// is free again.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "db/access/child_process.h"
#include "db/access/workareas.h"
#include "db/settings/settings_tables.h"
#include "util/datafiles.h"
#include "journal_fixture.h"
#include "ledger/journal/journal_area.h"
#include "ledger/journal/journal_records.h"
#include "platform/runtime/scope_cleanup.h"
#include "platform/tables/cdx_file.h"

namespace {

class JournalCleanupShared : public JournalTest {
protected:
};

// Each helper keeps the lines' order ("JURNAL_ID") and record; on its way out the
// order is to be set again on an index another workstation holds. The process lives,
// the refusal is recorded with what was left undone, and the area is usable again once
// the other workstation has finished.
TEST_F(JournalCleanupShared, PuttingBackAnOrderOnAHeldIndexDoesNotEndTheProcess) {
    open();
    struct Case {
        const char* name;
        const char* alias;
        std::function<void(WorkArea&)> read;  // a reading through one of the helpers
    };
    const Case cases[] = {
        {"the line rows of a journal", "CLN_ROWS", [](WorkArea& a) { (void)JOURNALALLLINEROWS(a.alias(), 1); }},
        {"an area kept", "CLN_KEEP", [](WorkArea& a) { JOURNALAREAKEEP keep(a); }},
        {"an area held", "CLN_HOLD", [](WorkArea& a) { JOURNALAREAHOLD keep(a); }},
    };
    // Each reading on a cursor of its own, its order set while the index is free.
    for (const Case& c : cases) {
        WorkArea* a = kvset::open(DBFOLDERFILE(kvset::tables_folder(), "G_JURNEX.DU2"), c.alias, true, true);
        ASSERT_NE(a, nullptr);
        kvset::set_order(*a, "JURNAL_ID");
        a->goTo(1);
    }
    const int keepBound = CdxLockWait::setBound(300);
    const std::string flag = dir.path().toStdString() + "/stopped";
    const pid_t child = startCorrection(1, "W2", flag);
    ASSERT_GT(child, 0);
    childproc::Reaper reap{child};
    int status = 0;
    ASSERT_EQ(childproc::wait_stopped(child, status), 1) << "the correcting workstation did not stop";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkArea& a = *kvset::area(c.alias);
        const uint64_t before = rt::cleanup_failures();
        try {
            c.read(a);
        } catch (const CdxRefused&) {
            // A read inside the helper may be refused as well; the way out is the point.
        }
        EXPECT_EQ(rt::cleanup_failures(), before + 1);
        EXPECT_NE(rt::last_cleanup_failure().find("order"), std::string::npos) << rt::last_cleanup_failure();
    }
    ::kill(child, SIGCONT);
    reap.pid = -1;
    EXPECT_EQ(childproc::wait(child), 0);
    CdxLockWait::setBound(keepBound);
    // The index free again: each cursor takes its order and reads the corrected journal.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WorkArea& a = *kvset::area(c.alias);
        kvset::set_order(a, "JURNAL_ID");
        EXPECT_TRUE(kvset::seek(a, lastId));
        VOCLOSEAREA(c.alias);
    }
}

}  // namespace
