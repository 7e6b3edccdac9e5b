// The count of journal writes in the hold file, changed by writers of both kinds on
// several workstations at once and read by readers meanwhile: no write is lost from
// the count, and a reader never sees it go back.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "common/child_workstation.h"
#include "db/access/journal_readhold.h"

namespace {

// A workstation in a process of its own that waits for the start, runs `work` and
// ends with its answer (0 good). Killed when it has not ended within the bound.
class CountingStation {
public:
    template <class Work>
    explicit CountingStation(Work work) {
        station_.start([work](childws::ChildLink& link) { return link.hear() == 'g' ? work() : 9; });
    }
    ~CountingStation() { station_.kill(); }
    void start() { station_.tell('g'); }
    // Its answer, or -1 when it did not end within `seconds` (then killed).
    int finish(int seconds) { return station_.wait(seconds * 1000); }

private:
    childws::ChildWorkstation station_;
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
