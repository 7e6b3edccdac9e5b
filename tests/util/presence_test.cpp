// A workstation's presence in a data set: two FUSE mounts of one folder stand for two
// computers whose mounts keep their locks to themselves (a lock taken through one is not
// seen through the other, while two processes on one mount see each other's); real
// processes enter through them. And, on a local folder, what a presence file left by
// another computer does to one that arrives or is in.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <atomic>
#include <set>
#include <string>
#include <thread>

#include "common/child_workstation.h"
#include "platform/tables/cdx_index.h"
#include "platform/tables/workarea.h"
#include "util/datafolder_files.h"
#include "util/presence.h"
#include "util/system.h"

namespace fs = std::filesystem;

namespace {

using childws::ChildLink;
using childws::ChildWorkstation;

constexpr int kBeat = 250, kWindow = 2500;

std::string temp_folder(const char* what) {
    std::string tmpl = (fs::temp_directory_path() / (std::string(what) + "-XXXXXX")).string();
    return ::mkdtemp(tmpl.data()) ? tmpl : std::string();
}

int run(const std::string& command) {
    const int rc = std::system((command + " >/dev/null 2>&1").c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// The books of the test: a table with an index, made in the shared folder itself.
void make_books(const std::string& folder) {
    const std::string path = folder + "/BOOK.DBF";
    DbfTable::create(path, {{"W", 'N', 2, 0}, {"N", 'N', 8, 0}});
    WorkAreas areas;
    WorkArea& wa = areas.open(path, "B", {OpenMode::Exclusive, false});
    CdxIndex::createFile(wa.table(), CdxIndex::structuralPath(path), {{"N", "STR(W,2)+STR(N,8)", "", false, false}});
}

// The rows each workstation wrote, after checking the index against the table.
std::map<int, int> rows_by_writer(const std::string& folder) {
    std::map<int, int> rows;
    WorkAreas areas;
    WorkArea& wa = areas.open(folder + "/BOOK.DBF", "B", {OpenMode::Exclusive, false});
    auto ix = cdx_open_structural(wa);
    EXPECT_TRUE(ix);
    if (ix) {
        EXPECT_NO_THROW(ix->file().check());
        EXPECT_NO_THROW(ix->verifyCounts());
    }
    for (uint32_t r = 1; r <= wa.lastRec(); ++r) {
        wa.goTo(r);
        ++rows[int(wa.getNumber(1))];
    }
    return rows;
}

// Two bindfs mounts of one folder, unmounted and removed however the test ends.
class TwoMounts : public ::testing::Test {
protected:
    void SetUp() override {
        if (run("command -v bindfs") != 0 || run("command -v fusermount3") != 0)
            GTEST_SKIP() << "bindfs or fusermount3 is not installed (scripts/install-deps.sh installs them)";
        if (::access("/dev/fuse", R_OK | W_OK) != 0) GTEST_SKIP() << "/dev/fuse cannot be opened: FUSE cannot mount here";
        root_ = temp_folder("kvmounts");
        ASSERT_FALSE(root_.empty());
        shared_ = root_ + "/share";
        a_ = root_ + "/a";
        b_ = root_ + "/b";
        for (const std::string& f : {shared_, a_, b_}) fs::create_directory(f);
        if (run("bindfs --no-allow-other '" + shared_ + "' '" + a_ + "'") != 0) {
            removeAll();
            GTEST_SKIP() << "bindfs could not mount a folder here (no FUSE in this container?)";
        }
        mountedA_ = true;
        ASSERT_EQ(run("bindfs --no-allow-other '" + shared_ + "' '" + b_ + "'"), 0);
        mountedB_ = true;
        make_books(shared_);
    }
    void TearDown() override { removeAll(); }
    void removeAll() {
        // The children are gone by now (each ChildWorkstation ends with its scope).
        for (auto [mounted, at] : {std::pair{&mountedA_, a_}, std::pair{&mountedB_, b_}})
            if (*mounted && run("fusermount3 -u '" + at + "'") != 0) run("fusermount3 -u -z '" + at + "'");
        mountedA_ = mountedB_ = false;
        std::error_code ec;
        if (!root_.empty()) fs::remove_all(root_, ec);
    }

    // A workstation entering through `folder` when told 'g': answers 'I' (in), 'R'
    // (refused) or 'F', writes rows as writer `who` for `writeMs` while in, then waits
    // to be told to end.
    static ChildWorkstation::Body workstation(const std::string& folder, int who, int writeMs) {
        return [=](ChildLink& link) {
            presence::set_timing(kBeat, kWindow);
            presence::set_beat_thread(true);
            if (link.hear() != 'g') return 3;
            const presence::Entry e = presence::enter(folder, "bindfs");
            link.say(e.outcome == presence::Outcome::In ? 'I' : e.outcome == presence::Outcome::Refused ? 'R' : 'F');
            if (e.outcome == presence::Outcome::In) {
                WorkAreas areas;
                WorkArea& wa = areas.open(folder + "/BOOK.DBF", "B", {OpenMode::Shared, false});
                cdx_open_structural(wa);
                const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(writeMs);
                for (int n = 1; std::chrono::steady_clock::now() < until; ++n) {
                    wa.append(true);
                    wa.putNumber(1, who);
                    wa.putNumber(2, n);
                    wa.commit();
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                wa.unlockAll();
            } else if (e.outcome == presence::Outcome::Refused) {
                // The refusal names the other workstation and the mount, in both languages.
                const std::string en = presence::refusal_text(e, folder, "bindfs", true);
                const std::string id = presence::refusal_text(e, folder, "bindfs", false);
                if (e.unreached.empty() || en.find("does not keep the workstations apart") == std::string::npos ||
                    id.find("tidak memisahkan workstation") == std::string::npos ||
                    en.find(e.unreached[0].computer) == std::string::npos)
                    return 4;
            }
            (void)link.hear();
            presence::leave();
            return 0;
        };
    }

    std::string root_, shared_, a_, b_;
    bool mountedA_ = false, mountedB_ = false;
};

// The premise: a lock taken through one mount is not seen through the other.
TEST_F(TwoMounts, ALockThroughOneMountIsNotSeenThroughTheOther) {
    const int fa = ::open((a_ + "/BOOK.DBF").c_str(), O_RDWR);
    const int fa2 = ::open((a_ + "/BOOK.DBF").c_str(), O_RDWR);
    const int fb = ::open((b_ + "/BOOK.DBF").c_str(), O_RDWR);
    ASSERT_GE(fa, 0);
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_len = 1;
    ASSERT_EQ(::fcntl(fa, F_OFD_SETLK, &l), 0);
    EXPECT_NE(::fcntl(fa2, F_OFD_SETLK, &l), 0) << "one mount: the lock is seen";
    EXPECT_EQ(::fcntl(fb, F_OFD_SETLK, &l), 0) << "two mounts: the lock is not seen";
    ::close(fa);
    ::close(fa2);
    ::close(fb);
}

// One in through A, then one through B: B is refused, naming A, and writes nothing;
// A goes on; the books are whole; both end normally.
TEST_F(TwoMounts, TheSecondThroughAnotherMountIsRefusedAndTheFirstGoesOn) {
    ChildWorkstation first, second;
    ASSERT_TRUE(first.start(workstation(a_, 1, 4000)));
    ASSERT_TRUE(second.start(workstation(b_, 2, 4000)));
    ASSERT_EQ(first.ask('g'), 'I');
    ASSERT_EQ(second.ask('g', kWindow * 4), 'R');
    EXPECT_EQ(second.end(), 0);
    EXPECT_EQ(first.end(), 0);
    const std::map<int, int> rows = rows_by_writer(shared_);
    EXPECT_GT(rows.count(1) ? rows.at(1) : 0, 0);
    EXPECT_EQ(rows.count(2), 0u) << "the refused workstation wrote";
    for (const auto& e : fs::directory_iterator(shared_))
        EXPECT_NE(e.path().filename().string().rfind(datafolder::PRESENCE_PREFIX, 0), 0u) << "left behind: " << e.path();
}

// Two arriving at the same moment through the two mounts: one goes on, the other is
// refused; never both in, never both refused.
TEST_F(TwoMounts, OfTwoArrivingAtOnceOneGoesOnAndTheOtherIsRefused) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ChildWorkstation a, b;
        ASSERT_TRUE(a.start(workstation(a_, 1, 500)));
        ASSERT_TRUE(b.start(workstation(b_, 2, 500)));
        ASSERT_TRUE(a.tell('g'));
        ASSERT_TRUE(b.tell('g'));
        const char ra = a.hear(kWindow * 4), rb = b.hear(kWindow * 4);
        EXPECT_EQ(std::multiset<char>({ra, rb}), std::multiset<char>({'I', 'R'})) << ra << rb;
        EXPECT_EQ(a.end(), 0);
        EXPECT_EQ(b.end(), 0);
    }
}

// Both through one mount: their locks reach each other, and both work.
TEST_F(TwoMounts, BothThroughOneMountBothWork) {
    ChildWorkstation first, second;
    ASSERT_TRUE(first.start(workstation(a_, 1, 1500)));
    ASSERT_TRUE(second.start(workstation(a_, 2, 1500)));
    ASSERT_EQ(first.ask('g'), 'I');
    ASSERT_EQ(second.ask('g', kWindow * 4), 'I');
    EXPECT_EQ(first.end(), 0);
    EXPECT_EQ(second.end(), 0);
    const std::map<int, int> rows = rows_by_writer(shared_);
    EXPECT_GT(rows.count(1) ? rows.at(1) : 0, 0);
    EXPECT_GT(rows.count(2) ? rows.at(2) : 0, 0);
}

// A workstation killed while in: the next, through the other mount, is in within the
// bound, and the presence it left is gone.
TEST_F(TwoMounts, AKilledWorkstationsPresenceHoldsTheNextOneUpAtMostTheBound) {
    ChildWorkstation killed;
    ASSERT_TRUE(killed.start(workstation(a_, 1, 0)));
    ASSERT_EQ(killed.ask('g'), 'I');
    killed.kill();
    ChildWorkstation next;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(next.start(workstation(b_, 2, 0)));
    EXPECT_EQ(next.ask('g', kWindow * 4), 'I');
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::milliseconds(kWindow * 3)) << "held beyond the bound";
    EXPECT_EQ(next.end(), 0);
    for (const auto& e : fs::directory_iterator(shared_))
        EXPECT_NE(e.path().filename().string().rfind(datafolder::PRESENCE_PREFIX, 0), 0u) << e.path();
}

// ---- on a local folder: presence files another computer left

class LocalPresence : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = temp_folder("kvpresence");
        presence::set_timing(100, 800);
        presence::set_beat_thread(false);
    }
    void TearDown() override {
        presence::leave();
        presence::set_timing(presence::kBeatMs, presence::kWindowMs);
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    // A presence file as another computer's workstation writes it (nobody holds its lock).
    std::string plant(char state, uint64_t beat, const std::string& nonce, const std::string& computer) {
        const std::string path = folder_ + "/" + datafolder::PRESENCE_PREFIX + nonce + datafolder::PRESENCE_SUFFIX;
        writeBeat(path, state, beat, nonce, computer);
        return path;
    }
    static void writeBeat(const std::string& path, char state, uint64_t beat, const std::string& nonce,
                          const std::string& computer) {
        char b[17];
        std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(beat));
        std::string r = std::string("KVIN ") + state + " " + b + " " + nonce + " 4242\n" + computer + "\nsari\nsmb\n";
        r.append(datafolder::presence_file::SIZE - 1 - r.size(), ' ');
        r += '\n';
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        if (!f) f.open(path, std::ios::out | std::ios::binary);
        f.seekp(0);
        f << r;
    }
    std::string folder_;
};

// Left by a switched-off computer (its sign of life stands still): the arrival waits the
// whole look, no more, removes it and is in.
TEST_F(LocalPresence, AStillPresenceOfAnotherComputerIsRemovedAfterTheLook) {
    const std::string stale = plant('I', 40, "00000000000000aa", "KASIR-2");
    const auto start = std::chrono::steady_clock::now();
    const presence::Entry e = presence::enter(folder_, "ext4");
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(e.outcome, presence::Outcome::In);
    EXPECT_EQ(e.removed.size(), 1u);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_GE(took, std::chrono::milliseconds(800));
    EXPECT_LT(took, std::chrono::milliseconds(800 * 4));
    EXPECT_TRUE(presence::writable());
}

// A presence naming this very process on this computer that nobody holds (a copy of the
// folder carried it, or an entry of this process was left behind) is stale at once: no
// look of the whole bound, whether its sign of life was moved or not.
TEST_F(LocalPresence, APresenceOfThisProcessThatNobodyHoldsIsRemovedAtOnce) {
    const std::string path = folder_ + "/" + datafolder::PRESENCE_PREFIX + "00000000000000cc" +
                             datafolder::PRESENCE_SUFFIX;
    char b[17];
    std::snprintf(b, sizeof b, "%016llx", 7ULL);
    std::string computer = VOGETCOMPUTERNAME();
    while (!computer.empty() && computer.back() == ' ') computer.pop_back();
    std::string r = std::string("KVIN I ") + b + " 00000000000000cc " + std::to_string(::getpid()) + "\n" +
                    computer + "\nsari\next4\n";
    r.append(datafolder::presence_file::SIZE - 1 - r.size(), ' ');
    r += '\n';
    { std::ofstream(path, std::ios::binary) << r; }
    const auto start = std::chrono::steady_clock::now();
    const presence::Entry e = presence::enter(folder_, "ext4");
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(e.outcome, presence::Outcome::In);
    EXPECT_EQ(e.removed.size(), 1u);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_LT(took, std::chrono::milliseconds(800)) << "waited the look for its own process";
}

// A live workstation on another computer whose lock this one can take (its sign of life
// moves): an arrival is refused naming it, whatever that computer's clock says; one
// already in that finds such a workstation in longer than itself stops writing, and
// every write to a table of the data folder is refused, saying why.
TEST_F(LocalPresence, ALiveWorkstationWhoseLockDoesNotReachRefusesAnArrivalAndStopsOneIn) {
    const std::string other = plant('I', 5000, "00000000000000bb", "KASIR-2");
    make_books(folder_);
    ChildWorkstation mover;
    ASSERT_TRUE(mover.start([&](ChildLink& link) {
        // The other computer's sign of life, moving every 50 ms until told to stop.
        link.say('r');
        for (uint64_t beat = 5001;; ++beat) {
            writeBeat(other, 'I', beat, "00000000000000bb", "KASIR-2");
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (::getppid() == 1) return 0;
        }
    }));
    ASSERT_EQ(mover.hear(), 'r');
    const presence::Entry e = presence::enter(folder_, "ext4");
    EXPECT_EQ(e.outcome, presence::Outcome::Refused);
    ASSERT_EQ(e.unreached.size(), 1u);
    EXPECT_EQ(e.unreached[0].computer, "KASIR-2");
    EXPECT_EQ(e.unreached[0].user, "sari");
    EXPECT_TRUE(fs::exists(other)) << "a live presence was removed";
    EXPECT_FALSE(presence::writable());

    // In first (the other one's file was not there yet), then it shows up, in longer.
    mover.kill();
    fs::remove(other);
    ASSERT_EQ(presence::enter(folder_, "ext4").outcome, presence::Outcome::In);
    WorkAreas areas;
    WorkArea& wa = areas.open(folder_ + "/BOOK.DBF", "B", {OpenMode::Shared, false});
    wa.append(true);
    wa.putNumber(1, 1);
    EXPECT_NO_THROW(wa.commit());
    plant('I', 5000, "00000000000000bb", "KASIR-2");
    presence::beat_now();
    plant('I', 5001, "00000000000000bb", "KASIR-2");
    presence::beat_now();
    EXPECT_FALSE(presence::writable());
    std::string said;
    try {
        wa.append(true);
    } catch (const DbfError& err) {
        said = err.message(true);
    }
    EXPECT_NE(said.find("KASIR-2"), std::string::npos) << said;
    EXPECT_NE(said.find("nothing more is written"), std::string::npos) << said;
    EXPECT_EQ(wa.lastRec(), 1u);
    // A table elsewhere (the workstation's own folders) is not the data set's books.
    const std::string elsewhere = temp_folder("kvelsewhere");
    EXPECT_NO_THROW(DbfTable::create(elsewhere + "/T.DBF", {{"N", 'N', 2, 0}}));
    fs::remove_all(elsewhere);
}

// Another workstation looks at every presence file while this one arrives: its look
// holds a shared lock on the new file for a moment, between this workstation making the
// file and taking its own lock. The arrival waits that moment out and goes in; before,
// it failed with "Resource temporarily unavailable" whenever a look came in between.
std::thread g_looker;
void look_at_new_presence(const std::string& path) {
    std::atomic<bool> holding{false};
    g_looker = std::thread([path, &holding] {
        const int fd = ::open(path.c_str(), O_RDONLY);
        struct flock fl{};
        fl.l_type = F_RDLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = datafolder::presence_file::LOCK_BYTE;
        fl.l_len = 1;
        const bool held = fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
        holding = true;
        if (held) std::this_thread::sleep_for(std::chrono::milliseconds(150));
        if (fd >= 0) ::close(fd);
    });
    while (!holding) std::this_thread::yield();
}

TEST_F(LocalPresence, AnArrivalWhoseNewPresenceAnotherLooksAtGoesIn) {
    presence::set_made_hook(&look_at_new_presence);
    const presence::Entry e = presence::enter(folder_, "ext4");
    presence::set_made_hook(nullptr);
    if (g_looker.joinable()) g_looker.join();
    EXPECT_EQ(e.outcome, presence::Outcome::In) << "errno " << e.error;
    EXPECT_TRUE(presence::writable());
}

}  // namespace
