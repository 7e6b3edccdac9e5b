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
    // Saves FIX-1 of four lines and starts the workstation that corrects it and stops
    // at `step` (JournalReadersShared.ChildCorrectsAndStops); -1 when either failed.
    pid_t startCorrection(const std::string& step, const std::string& flag) {
        JOURNALDRAFT d = draft("FIX-1");
        d.catatan = "N=4";
        if (save(d, {{plain[0], 700, 0}, {plain[1], 300, 0}, {plain[2], 0, 600}, {plain[2], 0, 400}}) !=
            JOURNALSAVERESULT::SAVED)
            return -1;
        // The workstation's own temporary folders inside this test's, so that none is
        // left behind however it ends (killed, or ending without its destructors).
        const std::string temp = dir.path().toStdString() + "/child-temp";
        std::filesystem::create_directories(temp);
        return childproc::spawn("JournalReadersShared.ChildCorrectsAndStops",
                                {{"TMPDIR", temp},
                                 {"KV_READERS_FIX_DATA", data},
                                 {"KV_READERS_FIX_FLAG", flag},
                                 {"KV_READERS_FIX_AT", step},
                                 {"KV_READERS_FIX_ID", std::to_string(int64_t(lastId))},
                                 {"KV_READERS_FIX_RECNO", std::to_string(lastRecno)}});
    }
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
    const pid_t child = startCorrection("W2", flag);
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
