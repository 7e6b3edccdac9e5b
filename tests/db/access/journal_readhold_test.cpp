// The holds of the books' readers and the journal writes that must wait for them,
// between processes: which writer waits for which reader, a waiting writer served
// before readers that come after it, a stopped reader stopping no one, and a writer
// never waiting for a reader of its own process.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "common/child_workstation.h"
#include "db/access/journal_readhold.h"
#include "util/msgbox_recorder.h"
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


// Every reader of the books comes in through JOURNALREADENTER: the hold it takes there
// carries the reader's name, so that a writer it keeps waiting elsewhere can name it.
TEST_F(JournalReadHoldTest, AReaderBegunThroughItsWayInIsNamedToTheWriters) {
    using R = JOURNALREADKIND;
    struct Case {
        R kind;
        int who;
        JOURNALWRITEKIND keptOut;
    };
    for (const Case& c : {Case{R::ORDERED, 2, JOURNALWRITEKIND::CHANGE}, Case{R::ORDERED, 3, JOURNALWRITEKIND::CHANGE},
                          Case{R::ANY, 1, JOURNALWRITEKIND::NEW}}) {
        SCOPED_TRACE(c.who);
        const std::string f = folder();
        Holder elsewhere([f, c] {
            static JOURNALREADHOLD hold;
            return JOURNALREADENTER(hold, c.kind, f, c.who).entered && hold.held();
        });
        ASSERT_TRUE(elsewhere.got());
        JOURNALWRITEHOLD w;
        EXPECT_FALSE(w.TAKE(c.keptOut, folder(), 100));
        EXPECT_EQ(JOURNALNAMESLOTSHELD(folder()), std::vector<int>{c.who});
        elsewhere.end();
        EXPECT_TRUE(JOURNALNAMESLOTSHELD(folder()).empty());
    }
}

// A reader kept out past the bound by a writer elsewhere: the way in asks nobody and
// says whose work kept it out and how long it waited (at least the bound, at most
// what it took).
TEST_F(JournalReadHoldTest, AReaderKeptOutSaysWhoAndHowLong) {
    Holder writerElsewhere(writer(JOURNALWRITEKIND::NEW));
    ASSERT_TRUE(writerElsewhere.got());
    const int bound = JOURNALREADWAITSET(300);
    JOURNALREADHOLD hold;
    const auto began = Clock::now();
    const JOURNALREADWAIT met = JOURNALREADENTER(hold, JOURNALREADKIND::ANY, folder(), 1);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began).count();
    JOURNALREADWAITSET(bound);
    EXPECT_FALSE(met.entered);
    EXPECT_FALSE(hold.held());
    EXPECT_FALSE(met.stuck);
    EXPECT_FALSE(met.writer.empty());
    EXPECT_GE(met.waitedMs, 250);  // the bound, less the rounding of its milliseconds
    EXPECT_LE(met.waitedMs, took);
    writerElsewhere.end();
    EXPECT_TRUE(JOURNALREADENTER(hold, JOURNALREADKIND::ANY, folder(), 1).entered);
}

// Work another workstation left complete is carried out by the reader itself; when
// carrying it out (its flushes on a loaded disk) takes longer than the bound, the reader
// still comes in at once afterwards instead of asking whether to wait for nobody.
TEST_F(JournalReadHoldTest, AReaderThatFinishedLeftWorkPastTheBoundComesIn) {
    JOURNALUNFINISHED& hook = JOURNALUNFINISHEDHOOK();
    const JOURNALUNFINISHED keep = hook;
    bool left = true;
    int settles = 0;
    hook.pending = [&](JOURNALREADKIND, const std::string&) { return left; };
    hook.settle = [&](const std::string&, std::string&) {
        ++settles;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        left = false;
        return 1;
    };
    const int bound = JOURNALREADWAITSET(50);
    JOURNALREADHOLD hold;
    const JOURNALREADWAIT met = JOURNALREADENTER(hold, JOURNALREADKIND::ORDERED, folder(), 1);
    JOURNALREADWAITSET(bound);
    hook = keep;
    EXPECT_TRUE(met.entered) << "kept out after " << met.waitedMs << " ms, writer \"" << met.writer << "\"";
    EXPECT_TRUE(hold.held());
    EXPECT_EQ(settles, 1);
}

// The seconds a wait is said in: to the nearest, and never "0" after a wait.
TEST(JournalWaitSeconds, NearestSecondAtLeastOneAfterAnyWait) {
    for (const auto& [ms, said] : {std::pair<int64_t, const char*>{0, "0"}, {1, "1"}, {300, "1"}, {1499, "1"},
                                   {1500, "2"}, {2100, "2"}, {20000, "20"}, {20499, "20"}}) {
        EXPECT_EQ(JOURNALWAITSECONDS(ms), said) << ms;
    }
}

}  // namespace

namespace {

// Why this test cannot act as account `other` here ("" when it can): only the system's
// administrator may take another account's ids, and only where the system lets it (a
// container may map no such account, or keep the administrator's rights after the
// change). Tried in a process of its own: the ids taken, and a file that only the
// administrator may read refused to it afterwards.
std::string cannot_act_as(uid_t other) {
    if (::geteuid() != 0) return "only the system's administrator may act as another account";
    QTemporaryDir dir;
    if (!dir.isValid()) return "no temporary folder";
    const std::string own = dir.filePath("administrators-only").toStdString();
    std::ofstream(own) << "x";
    if (::chmod(dir.path().toStdString().c_str(), 0755) != 0 || ::chmod(own.c_str(), 0600) != 0)
        return "the probe's file could not be given its modes";
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgid(other) != 0 || ::setuid(other) != 0) ::_exit(2);
        const int fd = ::open(own.c_str(), O_RDONLY);
        ::_exit(fd >= 0 ? 3 : 0);
    }
    int status = 0;
    if (childws::reap(pid, &status, 20000) != pid || !WIFEXITED(status)) return "the probe did not end";
    switch (WEXITSTATUS(status)) {
        case 0: return {};
        case 2: return "the system refuses this process the ids of account " + std::to_string(other);
        default: return "account " + std::to_string(other) + " keeps the administrator's rights here";
    }
}

// An account with the group's read access alone (a data set of 0750/0640 shared with a
// second account) still takes its read hold, and writers wait for it. The other
// account works from inside the test's folder: the folders above it (the tests'
// temporary folder among them) need not let it through.
TEST(JournalReadHoldAccess, AReaderThatMayOnlyReadTheLockFileTakesItsHold) {
    constexpr uid_t kOther = 65534;  // an account that is not this test's
    if (const std::string why = cannot_act_as(kOther); !why.empty())
        GTEST_SKIP() << "cannot read as another account here: " << why;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string base = dir.path().toStdString();
    ASSERT_EQ(::chmod(base.c_str(), 0755), 0);
    const std::string folder = base + "/DU2DB";
    ASSERT_EQ(::mkdir(folder.c_str(), 0750), 0);
    {
        JOURNALWRITEHOLD w;  // makes the lock file, as a writer of the data set does
        ASSERT_TRUE(w.TAKE(JOURNALWRITEKIND::NEW, folder, 0));
    }
    const std::string lock = folder + "/JURNAL.LCK";
    if (::chown(folder.c_str(), 0, kOther) != 0 && errno == EPERM)
        GTEST_SKIP() << "files cannot be given to another account here";
    ASSERT_EQ(::chown(lock.c_str(), 0, kOther), 0);
    ASSERT_EQ(::chmod(lock.c_str(), 0640), 0);
    {
        Holder reader([base, folder = std::string("DU2DB"), lock = std::string("DU2DB/JURNAL.LCK")] {
            if (::chdir(base.c_str()) != 0) return false;
            if (::setgid(kOther) != 0 || ::setuid(kOther) != 0) return false;
            // The account really may not write the file (root would be let through).
            const int fd = ::open(lock.c_str(), O_RDWR);
            if (fd >= 0 || errno != EACCES) return false;
            static JOURNALREADHOLD hold;
            return JOURNALREADENTER(hold, JOURNALREADKIND::ORDERED, folder, 2).entered && hold.held();
        });
        ASSERT_TRUE(reader.got());
        JOURNALWRITEHOLD w;
        EXPECT_FALSE(w.TAKE(JOURNALWRITEKIND::CHANGE, folder, 100));  // kept out by the reader
        EXPECT_EQ(JOURNALNAMESLOTSHELD(folder), std::vector<int>{2});
        reader.end();
        EXPECT_TRUE(w.TAKE(JOURNALWRITEKIND::CHANGE, folder, 100));
    }
}

// The same account where no lock file stands yet (a data set no account that may write
// it has opened since): it may not make one, so it reads nothing and says why, and a
// writer of another account is never read past; once a writer has made the file, the
// reader takes its hold.
TEST(JournalReadHoldAccess, AReaderThatMayNotMakeTheMissingLockFileReadsNothing) {
    constexpr uid_t kOther = 65534;
    if (const std::string why = cannot_act_as(kOther); !why.empty())
        GTEST_SKIP() << "cannot read as another account here: " << why;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string base = dir.path().toStdString();
    ASSERT_EQ(::chmod(base.c_str(), 0755), 0);
    const std::string folder = base + "/DU2DB";
    ASSERT_EQ(::mkdir(folder.c_str(), 0750), 0);
    if (::chown(folder.c_str(), 0, kOther) != 0 && errno == EPERM)
        GTEST_SKIP() << "files cannot be given to another account here";
    std::ofstream(base + "/said.txt").close();
    ASSERT_EQ(::chmod((base + "/said.txt").c_str(), 0666), 0);
    // The other account works from inside the test's folder, as above.
    const auto readerSays = [base](JOURNALREADWAIT* out) {
        Holder reader([base, out] {
            if (::chdir(base.c_str()) != 0) return false;
            if (::setgid(kOther) != 0 || ::setuid(kOther) != 0) return false;
            static JOURNALREADHOLD hold;
            *out = JOURNALREADENTER(hold, JOURNALREADKIND::ORDERED, "DU2DB", 2);
            // Told through a file the parent reads: the answer is a byte only.
            std::ofstream("said.txt", std::ios::trunc) << out->refused;
            return out->entered && hold.held();
        });
        const bool got = reader.got();
        reader.end();
        return got;
    };
    JOURNALREADWAIT met;
    EXPECT_FALSE(readerSays(&met));
    std::ifstream said(base + "/said.txt");
    const std::string text(std::istreambuf_iterator<char>(said), {});
    EXPECT_NE(text.find("JURNAL.LCK"), std::string::npos) << text;
    EXPECT_NE(text.find("belum ada"), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(folder + "/JURNAL.LCK"));
    // An account that may write the data set makes it (as its opening does).
    ASSERT_TRUE(JOURNALLOCKMAKE(folder));
    ASSERT_EQ(::chown((folder + "/JURNAL.LCK").c_str(), 0, kOther), 0);
    struct stat st {};
    ASSERT_EQ(::stat((folder + "/JURNAL.LCK").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u) << "the folder's modes";
    EXPECT_TRUE(readerSays(&met));
}

// A lock file that is a link, to a file elsewhere or to nothing: no writer, reader or
// save changes anything through it, and the reader says why it does not read.
TEST(JournalReadHoldAccess, ALockFileThatIsALinkIsNeverWrittenThrough) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/DU2DB";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    const std::string outside = dir.path().toStdString() + "/elsewhere.txt";
    const std::string text(600, 'o');
    for (const bool dangling : {false, true}) {
        SCOPED_TRACE(dangling);
        std::filesystem::remove(folder + "/JURNAL.LCK");
        std::filesystem::remove(outside);
        if (!dangling) std::ofstream(outside, std::ios::binary) << text;
        ASSERT_EQ(::symlink(outside.c_str(), (folder + "/JURNAL.LCK").c_str()), 0);
        JOURNALWRITEHOLD w;
        EXPECT_FALSE(w.TAKE(JOURNALWRITEKIND::NEW, folder, 0));
        JOURNALSAVEWAITS(folder, true);
        EXPECT_EQ(JOURNALWRITECOUNT(folder), 0u);
        JOURNALREADHOLD r;
        const JOURNALREADWAIT met = JOURNALREADENTER(r, JOURNALREADKIND::ANY, folder, 1);
        EXPECT_FALSE(met.entered);
        EXPECT_FALSE(r.held());
        EXPECT_NE(met.refused.find("JURNAL.LCK"), std::string::npos) << met.refused;
        EXPECT_NE(met.refused.find("bukan file biasa"), std::string::npos) << met.refused;
        if (dangling) {
            EXPECT_FALSE(std::filesystem::exists(outside));
        } else {
            std::ifstream f(outside, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), text);
        }
    }
}

// The writer's name comes from the file: control characters are dropped from it.
TEST(JournalReadHoldAccess, TheWritersNameIsReadWithoutControlCharacters) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    // Read while its writer holds its hold (a record is named only then).
    JOURNALWRITEHOLD w;
    ASSERT_TRUE(w.TAKE(JOURNALWRITEKIND::CHANGE, folder, 0));
    std::string slot = "KVWHO 77 0 <b>BOLD</b>\x07PC\x1b-2\t";
    slot.resize(255, ' ');
    slot += '\n';
    std::fstream f(folder + "/JURNAL.LCK", std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(4096);
    f.write(slot.data(), std::streamsize(slot.size()));
    f.close();
    EXPECT_EQ(JOURNALWRITERNAME(JOURNALREADKIND::ORDERED, folder), "<b>BOLD</b>PC-2");
    // Let go, the record is an earlier writer's: nobody is named.
    w.RELEASE();
    EXPECT_EQ(JOURNALWRITERNAME(JOURNALREADKIND::ORDERED, folder), "");
}

}  // namespace
