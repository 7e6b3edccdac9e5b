// A month close or month back killed at its k-th table write, for every k: after the
// next opening (which restores the safety zip when the marker is there) the books
// equal the before image or the after image, field for field, never a mixture.
// And while a change runs, no other workstation gets into the data folder.

#include "common/child_workstation.h"
#include "closing_fixture.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "util/workstation.h"

namespace {

std::atomic<int> g_killCountdown{0};
std::atomic<int> g_killWrites{0};
std::atomic<bool> g_killArmed{false};

void kill_count_write(const char*) {
    if (g_killArmed) ++g_killWrites;
}
void kill_at_write(const char*) {
    if (g_killArmed && --g_killCountdown == 0) ::raise(SIGKILL);
}

class ClosingKillTest : public ClosingTest {
protected:
    closing::PeriodChangeAsk yes() {
        closing::PeriodChangeAsk a;
        a.proceed = [] { return true; };
        a.restore = [] { return false; };
        return a;
    }
    // Runs `change` once to learn its writes and its after image, then kills it at
    // every write from a fresh copy of the starting folder.
    void killAtEveryWrite(const std::function<bool()>& change) {
        closeDataSet();
        const std::string saved = nativeData() + "_start";
        std::filesystem::remove_all(saved);
        std::filesystem::copy(nativeData(), saved, std::filesystem::copy_options::recursive);
        const BooksImage before = image();

        openShared();
        closing::PERIODCHANGEWATCH([](const char* step) {
            if (std::string(step) == "protected") g_killArmed = true;
        });
        g_killArmed = false;
        g_killWrites = 0;
        tableio::writeWatch = kill_count_write;
        ASSERT_TRUE(change()) << testing::PrintToString(boxTexts());
        tableio::writeWatch = nullptr;
        g_killArmed = false;
        const int total = g_killWrites;
        closeDataSet();
        const BooksImage after = image();
        ASSERT_NE(before, after);
        ASSERT_GT(total, 5);
        std::printf("writes of the change: %d\n", total);
        // Each kill is a process of its own with a restore after it (about a second
        // and a half). KV_KILL_EVERY_WRITE=1 kills at every write; by default the first
        // and last writes and an even spread between them.
        std::vector<int> ks;
        const bool every = std::getenv("KV_KILL_EVERY_WRITE") != nullptr;
        const int spread = std::max(1, total / 30);
        for (int k = 1; k <= total; ++k)
            if (every || k <= 15 || k > total - 15 || k % spread == 0) ks.push_back(k);
        int sawBefore = 0, sawAfter = 0;
        for (int k : ks) {
            std::filesystem::remove_all(nativeData());
            std::filesystem::copy(saved, nativeData(), std::filesystem::copy_options::recursive);
            const pid_t pid = ::fork();
            if (pid == 0) {
                openShared();
                g_killArmed = false;
                g_killCountdown = k;
                tableio::writeWatch = kill_at_write;
                change();
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(childws::reap(pid, &status), pid);
            if (!WIFSIGNALED(status)) {
                ADD_FAILURE() << "not killed at write " << k << " of " << total;
                continue;
            }
            rec.clear();
            ASSERT_TRUE(OPENDATASETFOLDER(nullptr, data, false)) << "k=" << k << testing::PrintToString(boxTexts());
            EXPECT_FALSE(exists(marker())) << "k=" << k;
            closeDataSet();
            const BooksImage now = image();
            if (now == before)
                ++sawBefore;
            else if (now == after)
                ++sawAfter;
            else
                ADD_FAILURE() << "mixed books after write " << k << " of " << total;
        }
        EXPECT_GT(sawBefore, 0);
        std::filesystem::remove_all(saved);
    }
};

TEST_F(ClosingKillTest, KilledMonthCloseLeavesTheBeforeOrTheAfterBooks) {
    addJournals();
    killAtEveryWrite([this] { return closing::TUTUPBUKU(nullptr, false, 4, yes()); });
}

TEST_F(ClosingKillTest, KilledMonthBackLeavesTheBeforeOrTheAfterBooks) {
    addJournals();
    setPeriod(6, 2024);
    killAtEveryWrite([this] { return closing::TUTUPBUKU(nullptr, false, 4, yes()); });
}

TEST_F(ClosingKillTest, NoOtherWorkstationGetsInWhileTheBooksChange) {
    openShared();
    bool tried = false, otherGotIn = true;
    closing::PERIODCHANGEWATCH([&](const char* step) {
        if (std::string(step) != "journals" || tried) return;
        tried = true;
        auto other = otherHolds(ShareLock::Mode::Shared);
        otherGotIn = other->answer();
    });
    ASSERT_TRUE(closing::TUTUPBUKU(nullptr, false, 4, yes())) << testing::PrintToString(boxTexts());
    EXPECT_TRUE(tried);
    EXPECT_FALSE(otherGotIn);
}

}  // namespace
