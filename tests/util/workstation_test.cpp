#include "util/workstation.h"
#include "util/files.h"
#include "util/globals.h"
#include "util/msgbox_recorder.h"
#include "util/paths.h"
#include "platform/tables/dbf.h"
#include "platform/tables/workarea.h"
#include "platform/sys/sharelock.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>

#include "common/child_workstation.h"

#include <QTemporaryDir>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Another copy of the program in a process of its own (forked before the test starts
// any thread): runs `work`, reports its answer through a pipe, then waits until told
// to end (holding what it took); killed when it does not end in time.
class OtherCopy {
public:
    explicit OtherCopy(const std::function<bool()>& work) {
        child_.start([work](childws::ChildLink& link) {
            link.say(work() ? 'y' : 'n');
            link.hear();
            return 0;
        });
        answer_ = child_.hear() == 'y';
    }
    bool answer() const { return answer_; }
    void end() { child_.end(); }

private:
    childws::ChildWorkstation child_;
    bool answer_ = false;
};

class WorkstationTest : public ::testing::Test {
protected:
    QTemporaryDir data;
    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope scope{rec};
    std::string tablePath;

    void SetUp() override {
        globals_reset_for_tests();
        LANGUAGESET(2);
        DIR_CURRENT_SET(windows_path(data.path().toStdString()) + "\\");
        // The user table with four users.
        tablePath = data.path().toStdString() + "/G_SECURI.DU2";
        DbfTable::create(tablePath, {{"ID", 'N', 3, 0}, {"USER", 'C', 10, 0}, {"WORKSTAT", 'C', 30, 0}});
        WorkArea& a = WorkAreas::global().open(tablePath, "G_SECURI");
        const char* users[][2] = {{"ADMIN", "KASIR-01"}, {"SITI", "AKUNTING-2"}, {"BUDI", "GUDANG"}, {"ANI", "KASIR-03"}};
        for (int i = 0; i < 4; ++i) {
            a.append();
            a.putNumber(a.fieldPos("ID"), i + 1);
            a.putString(a.fieldPos("USER"), users[i][0]);
            a.putString(a.fieldPos("WORKSTAT"), users[i][1]);
        }
        a.commit();
        a.unlockAll();
        ALIASSECURISET("G_SECURI");
    }
    void TearDown() override {
        CLOSECHECKHANDLE();
        WorkAreas::global().closeAll();
        globals_reset_for_tests();
    }
    std::string marker() const { return data.path().toStdString() + "/CopyQrn.rgt"; }
    // Logs users in from another process: their rows stay locked there.
    std::function<bool()> login(std::vector<uint32_t> recnos, bool shared = true) {
        const std::string path = tablePath;
        return [=] {
            auto t = DbfTable::open(path).release();  // kept open until the process ends
            for (uint32_t r : recnos)
                if (!t->lockRecord(r)) return false;
            return shared ? CHECKEXCLUSIVEMODE(false) : true;
        };
    }
};

// The fork guard waits for a thread that has ended its work and is on its way out
// (as the pool's last one is on a loaded machine), and still refuses the fork while a
// thread runs on: a child forked then may inherit a lock held for good.
TEST(ChildWorkstationGuard, WaitsForALeavingThreadAndRefusesWhileOneRunsOn) {
    ASSERT_TRUE(childws::end_worker_threads()) << childws::thread_names();
    {
        // Seconds, as a loaded machine may take to let an ended thread go.
        std::thread([] { std::this_thread::sleep_for(std::chrono::seconds(6)); }).detach();
        ASSERT_EQ(childws::threads_now(), 2);
        childws::ChildWorkstation child([](childws::ChildLink& link) {
            link.say('y');
            return 0;
        });
        ASSERT_TRUE(child.started());
        EXPECT_EQ(child.hear(), 'y');
        EXPECT_EQ(child.wait(), 0);
    }
    std::mutex m;
    std::condition_variable cv;
    bool go = false;
    std::thread runsOn([&] {
        std::unique_lock<std::mutex> g(m);
        cv.wait(g, [&] { return go; });
    });
    EXPECT_FALSE(childws::end_worker_threads(50));
    {
        childws::ChildWorkstation child;
        bool started = true;
        EXPECT_NONFATAL_FAILURE(started = child.start([](childws::ChildLink&) { return 0; }, 50),
                                "a child workstation forked while 2 threads run");
        EXPECT_FALSE(started);
        EXPECT_FALSE(child.started());
    }
    {
        std::lock_guard<std::mutex> g(m);
        go = true;
    }
    cv.notify_all();
    runsOn.join();
}

TEST_F(WorkstationTest, PasswordIsKeptAtTenCharacters) {
    EXPECT_EQ(password_set("rahasia"), "rahasia###");
    EXPECT_EQ(PASSWORDGET(), "rahasia###");
    EXPECT_EQ(password_set("sangatrahasia"), "sangatraha");
}

TEST_F(WorkstationTest, MissingMarkerIsCreatedAndOwnHoldNeverBlocks) {
    EXPECT_FALSE(VOFILE(DIR_CURRENT_GET() + "CopyQrn.rgt"));
    EXPECT_TRUE(NEEDSHARED(nullptr));
    EXPECT_TRUE(VOFILE(DIR_CURRENT_GET() + "CopyQrn.rgt"));
    EXPECT_EQ(marker_hold(), MarkerHold::Shared);
    // The only copy: its own shared hold is dropped first, so exclusive is granted.
    EXPECT_TRUE(NEEDEXCLUSIVE(nullptr));
    EXPECT_EQ(marker_hold(), MarkerHold::Exclusive);
    EXPECT_TRUE(NEEDSHARED(nullptr));
    EXPECT_EQ(marker_hold(), MarkerHold::Shared);
    EXPECT_TRUE(rec.boxes.empty());
}

TEST_F(WorkstationTest, TwoCopiesContendForExclusiveUse) {
    ASSERT_TRUE(NEEDSHARED(nullptr));
    {
        OtherCopy siti(login({2}));
        ASSERT_TRUE(siti.answer());  // shared use on both sides
        EXPECT_FALSE(NEEDEXCLUSIVE(nullptr));
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_EQ(rec.boxes[0].text,
                  "System failed enter to Exclusive Mode!\r\nThere is another user still opening this "
                  "application!\r\n\r\nSITI >>> PC: AKUNTING-2");
        EXPECT_EQ(marker_hold(), MarkerHold::Shared);  // still holds the folder for shared work
        EXPECT_TRUE(ShareLock::available(marker(), ShareLock::Mode::Shared));
        siti.end();
    }
    rec.clear();
    EXPECT_TRUE(NEEDEXCLUSIVE(nullptr));
    EXPECT_TRUE(rec.boxes.empty());

    // While this copy holds the folder exclusively, another copy is refused shared use
    // once its wait is over, and told how long it waited and for what.
    OtherCopy third([] {
        NEEDSHAREDWAITS() = {300, 20};
        const bool ok = NEEDSHARED(nullptr);
        const auto& b = static_cast<kv::MsgBoxRecorder&>(kv::msgbox_service()).boxes;
        return !ok && marker_hold() == MarkerHold::None && b.size() == 1 &&
               b[0].text == "System failed enter to Shared Mode!\r\nAnother user is opening this application "
                            "exclusively!\r\nWaited 1 second(s) for that exclusive use (another workstation "
                            "settling, repairing or upgrading the data set) to end; it did not.";
    });
    EXPECT_TRUE(third.answer());
}

// Another copy that has the folder exclusively for a moment (an opening settling the data
// set) is waited for: shared use follows once it lets go, with no message, in both
// languages; a marker that is no plain file is refused at once, never waited for.
TEST_F(WorkstationTest, SharedUseWaitsForAnExclusiveHoldThatEndsWithinTheBound) {
    NEEDSHAREDWAITS() = {120000, 10};
    for (const int language : {1, 2}) {
        SCOPED_TRACE(language);
        LANGUAGESET(language);
        childws::ChildWorkstation settling;
        ASSERT_TRUE(settling.start([](childws::ChildLink& link) {
            const bool held = CHECKEXCLUSIVEMODE(true);
            link.say(held ? 'y' : 'n');
            ::usleep(300 * 1000);  // settles, then ends: its hold goes with it
            return 0;
        }));
        ASSERT_EQ(settling.hear(), 'y');
        rec.clear();
        EXPECT_TRUE(NEEDSHARED(nullptr));
        EXPECT_EQ(marker_hold(), MarkerHold::Shared);
        EXPECT_TRUE(rec.boxes.empty()) << rec.boxes[0].text;
        EXPECT_EQ(settling.wait(), 0);
        CLOSECHECKHANDLE();
    }
    LANGUAGESET(2);
    ASSERT_EQ(std::remove(marker().c_str()), 0);
    ASSERT_EQ(::mkdir(marker().c_str(), 0700), 0);
    rec.clear();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(NEEDSHARED(nullptr));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));  // not the two minutes' bound
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text.find("Waited"), std::string::npos) << rec.boxes[0].text;
    NEEDSHAREDWAITS() = {};
}

TEST_F(WorkstationTest, RefusalListsEveryUserLoggedInElsewhere) {
    ASSERT_TRUE(CHECKEXCLUSIVEMODE(false));
    // This copy's own user (row 1) is logged in here and is not listed.
    ASSERT_TRUE(WorkAreas::global().find("G_SECURI")->lockRecord(1));
    OtherCopy others(login({4, 2, 3}));
    ASSERT_TRUE(others.answer());
    LANGUAGESET(1);
    EXPECT_FALSE(NEEDEXCLUSIVE(nullptr));
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text,
              "System gagal memasuk Mode Exclusive!\r\nMasih ada user lain yang menggunakan aplikasi "
              "tersebut!\r\n\r\nSITI >>> PC: AKUNTING-2\r\nBUDI >>> PC: GUDANG\r\nANI >>> PC: KASIR-03");
    EXPECT_TRUE(WorkAreas::global().find("G_SECURI")->eof());
}

TEST_F(WorkstationTest, RefusedWithoutUserTableStillShowsTheMessage) {
    WorkAreas::global().closeAll();
    OtherCopy other([] { return CHECKEXCLUSIVEMODE(false); });
    ASSERT_TRUE(other.answer());
    EXPECT_FALSE(CHECKEXCLUSIVEMODE(true));  // no message from the bare check
    EXPECT_TRUE(rec.boxes.empty());
    EXPECT_FALSE(NEEDEXCLUSIVE(nullptr));
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text,
              "System failed enter to Exclusive Mode!\r\nThere is another user still opening this application!\r\n");
}

// Two copies asking for exclusive use over and over, each going back to shared use
// when it got it: a refused request keeps the copy's shared hold throughout, so
// neither copy is ever left without a hold on the folder.
TEST_F(WorkstationTest, RefusedExclusiveRequestsNeverDropTheSharedHold) {
    const std::string m = marker();
    { FILE* f = std::fopen(m.c_str(), "ab"); ASSERT_NE(f, nullptr); std::fclose(f); }
    // Both copies hold the folder shared before either asks for exclusive use.
    int ready[2], go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    auto contend = [m]() -> int {
        int lost = 0;
        for (int i = 0; i < 20000; ++i) {
            if (CHECKEXCLUSIVEMODE2(true, m)) CHECKEXCLUSIVEMODE2(false, m);
            const MarkerHold h = marker_hold();
            if (h != MarkerHold::Shared) ++lost;
        }
        return lost == 0 ? 0 : 1;
    };
    const pid_t pid = ::fork();
    if (pid == 0) {
        char c = CHECKEXCLUSIVEMODE2(false, m) ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(go[0], &c, 1);
        _exit(c == 'g' ? contend() : 2);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    const bool shared = CHECKEXCLUSIVEMODE2(false, m);
    c = shared ? 'g' : 'x';
    (void)!::write(go[1], &c, 1);
    ASSERT_TRUE(shared);
    const int mine = contend();
    int status = 0;
    childws::reap(pid, &status);
    for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
    EXPECT_EQ(mine, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
