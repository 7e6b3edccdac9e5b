// A journal save killed while it writes, with another workstation in the data set at
// that moment (the program's everyday setting): the other workstation never sees part
// of a journal, and its own next save goes through.
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "db/access/child_process.h"
#include "db/access/seek.h"
#include "db/access/workareas.h"
#include "db/upgrade/dbfolderhold.h"
#include "journal_fixture.h"
#include "platform/tables/posix_io.h"
#include "util/globals.h"

namespace {

std::atomic<int> g_countdown{0};
void kill_at_countdown(const char*) {
    if (--g_countdown == 0) ::raise(SIGKILL);
}

class JournalCrashShared : public JournalTest {
protected:
    std::vector<LineSpec> four() {
        return {{plain[0], 700, 0}, {plain[1], 300, 0}, {plain[2], 0, 600}, {plain[0], 0, 400}};
    }
    // The journal of a number as the other workstation sees it through the tags: absent
    // (0), whole and balanced (1), or broken (-1: a header in sight with lines missing
    // or not balancing).
    int seen(const std::string& no, double* id = nullptr) {
        ALIASSELECT sel("G_JURNAL");
        VOSETORDER("NO");
        if (!VOSEEK(FieldValue(JOURNALNOKEY(no, Date::fromYmd(2024, 3, 5), 0)))) return 0;
        const double found = std::get<double>(VOFIELDGET("ID"));
        if (id) *id = found;
        const auto lines = JOURNALLIVELINES("G_JURNEX", found);
        rt::Decimal debit, credit;
        for (const auto& l : lines) (l.debet ? debit : credit) += l.nilai3;
        return lines.size() == 4 && debit == credit && debit == rt::Decimal(1000) ? 1 : -1;
    }
};

}  // namespace

// The workstation that dies: opens the data set beside the other one and saves a
// journal of four lines, killed at the k-th table or index write after the save's
// commit point (k = 0: never).
TEST_F(JournalCrashShared, ChildSavesAndDies) {
    const char* folder = childproc::role("KV_JOURNAL_CRASH_DATA");
    if (!folder) GTEST_SKIP() << "runs as the workstation that dies only";
    data = folder;
    DIR_CURRENT_SET(data);
    open();
    const int k = std::atoi(std::getenv("KV_JOURNAL_CRASH_AT"));
    BASJURNALRINCIAN b;
    fill(b, four());
    JOURNALSAVER saver("G_JURNAL", "G_JURNEX", currencies);
    saver.stepHook = [k](JOURNALSAVESTEP s) {
        if (s == JOURNALSAVESTEP::COMMITTED && k > 0) {
            g_countdown = k;
            tableio::writeWatch = &kill_at_countdown;
        }
    };
    const JOURNALSAVERESULT r = saver.SAVE(nullptr, draft(std::getenv("KV_JOURNAL_CRASH_NO")), b);
    tableio::writeWatch = nullptr;
    ::_exit(r == JOURNALSAVERESULT::SAVED ? 0 : 7);
}

// The other workstation has the data set open through every kill. After each one it
// sees the killed journal whole or not at all (never a header with part of its lines),
// and its own next save goes through; that save settles the killed one, which is then
// whole.
TEST_F(JournalCrashShared, OtherWorkstationNeverSeesHalfAJournalAndGoesOnSaving) {
    open();
    ASSERT_EQ(save(draft("BASE-1"), two(50)), JOURNALSAVERESULT::SAVED);
    int killed = 0, broken = 0, refused = 0, whole = 0;
    for (int k = 1; k <= 14; ++k) {
        SCOPED_TRACE("killed at write " + std::to_string(k) + " after the commit point");
        const std::string no = "CR-" + std::to_string(k);
        const pid_t child = childproc::spawn("JournalCrashShared.ChildSavesAndDies",
                                             {{"KV_JOURNAL_CRASH_DATA", data},
                                              {"KV_JOURNAL_CRASH_AT", std::to_string(k)},
                                              {"KV_JOURNAL_CRASH_NO", no}});
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const bool died = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        if (!died) ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
        killed += died;
        // What this workstation sees at once.
        const int now = seen(no);
        if (now < 0) ++broken;
        EXPECT_GE(now, 0) << "a half journal is in sight";
        // Its own next save.
        rec.boxes.clear();
        const std::string mine = "OT-" + std::to_string(k);
        const JOURNALSAVERESULT r = save(draft(mine), two(10 + k));
        if (r != JOURNALSAVERESULT::SAVED) ++refused;
        EXPECT_EQ(r, JOURNALSAVERESULT::SAVED) << (rec.boxes.empty() ? std::string() : rec.boxes[0].text);
        EXPECT_EQ(seen(no), 1) << "the killed journal, settled";
        whole += seen(no) == 1;
        EXPECT_EQ(JOURNALLIVELINES("G_JURNEX", lastId).size(), 2u);
        EXPECT_TRUE(JOURNALINVARIANTS("G_JURNAL", "G_JURNEX", lastRecno, 0).empty());
        EXPECT_EQ(strayLines(), 0);
    }
    EXPECT_GT(killed, 8);
    EXPECT_EQ(broken, 0);
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(whole, 14);
}
