// A journal save killed while it writes, with another workstation in the data set at
// that moment (the program's everyday setting): the other workstation never sees part
// of a journal, and its own next save goes through.
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>

#include "db/access/child_process.h"
#include "db/access/fieldaccess.h"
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
        if (!died) {
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
        }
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

// ---------------------------------------------------------------- kill campaign
//
// Not part of the ordinary run: with KV_JOURNAL_CAMPAIGN=<kills> set, a workstation
// saving journals one after the other is killed at a random moment again and again
// while this one stays in the data set; after each kill this one looks at every
// journal the killed ones saved (through the tags, as a user would) and saves one of
// its own. The figures go to the standard output.

TEST_F(JournalCrashShared, CampaignChildSavesUntilKilled) {
    const char* folder = childproc::role("KV_JOURNAL_CAMPAIGN_DATA");
    if (!folder) GTEST_SKIP() << "runs as the workstation of the kill campaign only";
    data = folder;
    DIR_CURRENT_SET(data);
    open();
    const std::string prefix = std::getenv("KV_JOURNAL_CAMPAIGN_PREFIX");
    childproc::touch(std::getenv("KV_JOURNAL_CAMPAIGN_READY"));
    for (int n = 1;; ++n) {
        BASJURNALRINCIAN b;
        fill(b, four());
        JOURNALSAVER saver("G_JURNAL", "G_JURNEX", currencies);
        saver.SAVE(nullptr, draft(prefix + std::to_string(n)), b);
    }
}

TEST_F(JournalCrashShared, KillCampaign) {
    const char* want = std::getenv("KV_JOURNAL_CAMPAIGN");
    if (!want) GTEST_SKIP() << "set KV_JOURNAL_CAMPAIGN=<kills> to run the kill campaign";
    const int kills = std::atoi(want);
    open();
    std::mt19937 rng(static_cast<unsigned>(::getpid()));
    int killed = 0, broken = 0, refused = 0, saves = 0, brokenAfterSettle = 0;
    std::vector<std::string> prefixes;
    for (int round = 1; round <= kills; ++round) {
        const std::string prefix = "K" + std::to_string(round) + "-";
        prefixes.push_back(prefix);
        const std::string ready = nativeDb("ready" + std::to_string(round));
        const pid_t child = childproc::spawn("JournalCrashShared.CampaignChildSavesUntilKilled",
                                             {{"KV_JOURNAL_CAMPAIGN_DATA", data},
                                              {"KV_JOURNAL_CAMPAIGN_PREFIX", prefix},
                                              {"KV_JOURNAL_CAMPAIGN_READY", ready}});
        ASSERT_GT(child, 0);
        ASSERT_TRUE(childproc::wait_for_file(ready, 120));
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 200000)(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        killed += WIFSIGNALED(status);
        // Every journal of the killed workstations as this one sees it now.
        for (const std::string& p : prefixes)
            for (int n = 1; n < 400; ++n) {
                const int s = seen(p + std::to_string(n));
                if (s < 0) ++broken;
                if (s == 0 && n > 3) break;  // past the last one saved (a gap only at the kill)
            }
        rec.boxes.clear();
        const JOURNALSAVERESULT r = save(draft("OWN-" + std::to_string(round)), two(5));
        ++saves;
        if (r != JOURNALSAVERESULT::SAVED) {
            ++refused;
            std::printf("save refused after kill %d: %s\n", round, rec.boxes.empty() ? "" : rec.boxes[0].text.c_str());
        }
        for (int n = 1; n < 400; ++n) {
            const int s = seen(prefix + std::to_string(n));
            if (s < 0) ++brokenAfterSettle;
            if (s == 0 && n > 3) break;
        }
    }
    std::printf("kill campaign: kills %d, saves by the other workstation %d, broken journals seen %d, "
                "broken after its save %d, saves refused %d\n",
                killed, saves, broken, brokenAfterSettle, refused);
    EXPECT_EQ(broken, 0);
    EXPECT_EQ(brokenAfterSettle, 0);
    EXPECT_EQ(refused, 0);
}
