// The holds of the books' readers and the journal writes that must wait for them,
// between processes: which writer waits for which reader, a waiting writer served
// before readers that come after it, a stopped reader stopping no one, and a writer
// never waiting for a reader of its own process.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "common/child_workstation.h"
#include "db/access/journal_readhold.h"
#include "platform/sys/sharelock.h"
#include "util/datafolder_files.h"

namespace {

using Clock = std::chrono::steady_clock;

// Another process that takes a hold, says whether it came ('y'/'n') and keeps it until
// told to end (or is killed). Made `later`, it is forked at once but takes its hold
// only when told to (go): a test that starts threads forks before them, never while
// one of them may hold a lock of the process (the child would inherit it held).
class Holder {
public:
    explicit Holder(const std::function<bool()>& take, bool later = false) : later_(later) {
        child_.start([take, later](childws::ChildLink& link) {
            if (later && link.hear() != 'g') return 0;  // ended before it began
            link.say(take() ? 'y' : 'n');
            link.hear();
            return 0;
        });
        if (!later) go();
    }
    // Lets a `later` holder take its hold and waits for its answer.
    void go() {
        if (started_ || !child_.started()) return;
        if (later_ && !child_.tell('g')) return;
        started_ = true;
        got_ = child_.hear() == 'y';
    }
    bool got() const { return got_; }
    void end() { child_.end(); }
    void kill() { child_.kill(); }

private:
    childws::ChildWorkstation child_;
    bool later_ = false, started_ = false;
    bool got_ = false;
};

// Waits (at most 60 s) until a writer of this or another process holds the turn byte
// of the readers of `kind`: it waits for the readers already reading, and readers
// coming now wait for it.
bool writerWaits(const std::string& folder, JOURNALREADKIND kind) {
    const int fd = ::open((folder + "/" + datafolder::JOURNAL_LOCK).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    const int64_t turn = datafolder::journal_lock::TURN_BYTE[kind == JOURNALREADKIND::ORDERED ? 0 : 1];
    const auto until = Clock::now() + std::chrono::seconds(60);
    bool held = false;
    while (!(held = ofd_test_lock(fd, false, turn, 1) != 0) && Clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ::close(fd);
    return held;
}

class JournalReadHoldTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::string folder() const { return dir.path().toStdString(); }
    std::function<bool()> reader(JOURNALREADKIND kind, int waitMs = 0) {
        const std::string f = folder();
        return [f, kind, waitMs] {
            static JOURNALREADHOLD hold;
            return hold.TAKE(kind, f, waitMs);
        };
    }
    std::function<bool()> writer(JOURNALWRITEKIND kind, int waitMs = 0) {
        const std::string f = folder();
        return [f, kind, waitMs] {
            static JOURNALWRITEHOLD hold;
            return hold.TAKE(kind, f, waitMs);
        };
    }
};

TEST_F(JournalReadHoldTest, EachWriterWaitsForItsReadersOnly) {
    using R = JOURNALREADKIND;
    using W = JOURNALWRITEKIND;
    struct Case {
        R reader;
        W writer;
        bool writerGoesOn;
    };
    // A deletion or correction waits for the readers that read headers first; a new
    // journal only for the readers in any order.
    for (const Case& c : {Case{R::ORDERED, W::CHANGE, false}, Case{R::ORDERED, W::NEW, true},
                          Case{R::ANY, W::NEW, false}, Case{R::ANY, W::CHANGE, true}}) {
        SCOPED_TRACE(int(c.reader) * 10 + int(c.writer));
        Holder readerElsewhere(reader(c.reader));
        ASSERT_TRUE(readerElsewhere.got());
        JOURNALWRITEHOLD w;
        EXPECT_EQ(w.TAKE(c.writer, folder(), 150), c.writerGoesOn);
        w.RELEASE();
        // And the other way round: a reader waits while its writer writes.
        readerElsewhere.end();
        Holder writerElsewhere(writer(c.writer));
        ASSERT_TRUE(writerElsewhere.got());
        JOURNALREADHOLD r;
        EXPECT_EQ(r.TAKE(c.reader, folder(), 150), c.writerGoesOn);
    }
    // Readers of one kind read together.
    Holder one(reader(R::ORDERED));
    JOURNALREADHOLD two;
    EXPECT_TRUE(two.TAKE(R::ORDERED, folder(), 0));
}

TEST_F(JournalReadHoldTest, AWaitingWriterComesBeforeReadersThatCameAfterIt) {
    auto first = std::make_unique<Holder>(reader(JOURNALREADKIND::ORDERED));
    ASSERT_TRUE(first->got());
    // Forked before the writer's thread starts (see Holder).
    Holder later(reader(JOURNALREADKIND::ORDERED, 100), true);
    Holder afterwards(reader(JOURNALREADKIND::ORDERED, 1000), true);
    bool written = false;
    std::thread deletion([&] {
        JOURNALWRITEHOLD w;
        written = w.TAKE(JOURNALWRITEKIND::CHANGE, folder(), 5000);
    });
    // A reader coming once the writer waits waits for the writer, which waits for the
    // first reader.
    EXPECT_TRUE(writerWaits(folder(), JOURNALREADKIND::ORDERED));
    later.go();
    EXPECT_FALSE(later.got());
    first->end();
    deletion.join();
    EXPECT_TRUE(written);
    afterwards.go();
    EXPECT_TRUE(afterwards.got());
}

TEST_F(JournalReadHoldTest, AStoppedReaderStopsNoOne) {
    Holder stopped(reader(JOURNALREADKIND::ANY));
    ASSERT_TRUE(stopped.got());
    stopped.kill();
    JOURNALWRITEHOLD w;
    EXPECT_TRUE(w.TAKE(JOURNALWRITEKIND::NEW, folder(), 0));
}

TEST_F(JournalReadHoldTest, AWriterNeverWaitsForAReaderOfItsOwnProcess) {
    JOURNALREADHOLD mine;
    ASSERT_TRUE(mine.TAKE(JOURNALREADKIND::ORDERED, folder(), 0));
    JOURNALWRITEHOLD w;
    const auto began = Clock::now();
    EXPECT_FALSE(w.TAKE(JOURNALWRITEKIND::CHANGE, folder(), 5000));
    EXPECT_LT(Clock::now() - began, std::chrono::seconds(1));
    // A reader of the writer's own process reads what it writes.
    mine.RELEASE();
    ASSERT_TRUE(w.TAKE(JOURNALWRITEKIND::CHANGE, folder(), 0));
    EXPECT_TRUE(JOURNALWRITEHELD(JOURNALWRITEKIND::CHANGE, folder()));
    JOURNALREADHOLD own;
    EXPECT_TRUE(own.TAKE(JOURNALREADKIND::ORDERED, folder(), 0));
    // Held twice, let go twice: others see it until the last goes.
    JOURNALWRITEHOLD again;
    ASSERT_TRUE(again.TAKE(JOURNALWRITEKIND::CHANGE, folder(), 0));
    own.RELEASE();
    w.RELEASE();
    {
        Holder other(reader(JOURNALREADKIND::ORDERED));
        EXPECT_FALSE(other.got());
    }
    again.RELEASE();
    EXPECT_FALSE(JOURNALWRITEHELD(JOURNALWRITEKIND::CHANGE, folder()));
    Holder other(reader(JOURNALREADKIND::ORDERED));
    EXPECT_TRUE(other.got());
}


// Every reader of the books comes in through JOURNALREADBEGIN: the hold it takes there
// carries the reader's name, so that a writer it keeps waiting elsewhere can name it.
TEST_F(JournalReadHoldTest, AReaderBegunThroughItsWayInIsNamedToTheWriters) {
    using R = JOURNALREADKIND;
    struct Case {
        R kind;
        JOURNALREADER who;
        JOURNALWRITEKIND keptOut;
    };
    for (const Case& c : {Case{R::ORDERED, JOURNALREADER::TRIALBALANCE, JOURNALWRITEKIND::CHANGE},
                          Case{R::ORDERED, JOURNALREADER::REPORTRUN, JOURNALWRITEKIND::CHANGE},
                          Case{R::ANY, JOURNALREADER::LEDGER, JOURNALWRITEKIND::NEW}}) {
        SCOPED_TRACE(int(c.who));
        const std::string f = folder();
        Holder elsewhere([f, c] {
            static JOURNALREADHOLD hold;
            return JOURNALREADBEGIN(nullptr, hold, c.kind, f, c.who) && hold.held();
        });
        ASSERT_TRUE(elsewhere.got());
        JOURNALWRITEHOLD w;
        EXPECT_FALSE(w.TAKE(c.keptOut, folder(), 100));
        EXPECT_EQ(JOURNALREADERSNOW(folder()), std::vector<JOURNALREADER>{c.who});
        elsewhere.end();
        EXPECT_TRUE(JOURNALREADERSNOW(folder()).empty());
    }
}

// The seconds a wait is said in: to the nearest, and never "0" after a wait.
TEST(JournalWaitSeconds, NearestSecondAtLeastOneAfterAnyWait) {
    for (const auto& [ms, said] : {std::pair<int64_t, const char*>{0, "0"}, {1, "1"}, {300, "1"}, {1499, "1"},
                                   {1500, "2"}, {2100, "2"}, {20000, "20"}, {20499, "20"}}) {
        EXPECT_EQ(JOURNALWAITSECONDS(ms), said) << ms;
    }
}

}  // namespace
