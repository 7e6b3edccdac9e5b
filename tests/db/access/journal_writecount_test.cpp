// The count of journal writes in the hold file, changed by writers of both kinds on
// several workstations at once and read by readers meanwhile: no write is lost from
// the count, and a reader never sees it go back.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "db/access/journal_readhold.h"

namespace {

// A workstation in a process of its own that waits for the start, runs `work` and
// ends with its answer (0 good). Killed when it has not ended within the bound.
class CountingStation {
public:
    template <class Work>
    explicit CountingStation(Work work) {
        if (::pipe(go_) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            char c = 0;
            pollfd p{go_[0], POLLIN, 0};
            if (::poll(&p, 1, 60000) != 1 || ::read(go_[0], &c, 1) != 1) _exit(9);
            _exit(work());
        }
        ::close(go_[0]);
    }
    ~CountingStation() { finish(1); }
    void start() { (void)!::write(go_[1], "g", 1); }
    // Its answer, or -1 when it did not end within `seconds` (then killed).
    int finish(int seconds) {
        if (pid_ <= 0) return answer_;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) != pid_) {
            if (std::chrono::steady_clock::now() >= until) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, nullptr, 0);
                pid_ = -1;
                ::close(go_[1]);
                return answer_ = -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        pid_ = -1;
        ::close(go_[1]);
        return answer_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    int go_[2]{-1, -1};
    pid_t pid_ = -1;
    int answer_ = -1;
};

TEST(JournalWriteCount, WritersOfBothKindsAtOnceLoseNoCount) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    constexpr int kWrites = 300;
    const uint64_t before = JOURNALWRITECOUNT(folder);
    std::vector<std::unique_ptr<CountingStation>> stations;
    // Three writers, each taking holds of both kinds in turn (a deletion's and a new
    // journal's can be held at once on two workstations), and reading the count
    // between: it never goes back.
    for (int s = 0; s < 3; ++s)
        stations.push_back(std::make_unique<CountingStation>([folder, s] {
            uint64_t seen = 0;
            for (int i = 0; i < kWrites; ++i) {
                JOURNALWRITEHOLD hold;
                const JOURNALWRITEKIND kind = (i + s) % 2 ? JOURNALWRITEKIND::NEW : JOURNALWRITEKIND::CHANGE;
                if (!hold.TAKE(kind, folder, 20000)) return 2;
                hold.RELEASE();
                const uint64_t now = JOURNALWRITECOUNT(folder);
                if (now < seen) return 3;
                seen = now;
            }
            return 0;
        }));
    for (auto& s : stations) s->start();
    for (auto& s : stations) EXPECT_EQ(s->finish(120), 0);
    EXPECT_EQ(JOURNALWRITECOUNT(folder), before + 3 * kWrites);
}

}  // namespace
