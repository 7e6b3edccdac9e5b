// Several files flushed to disk at once: every file flushed whatever another's flush
// answered, the first failure said, the flushes waited for together, and a forked
// child flushing on threads of its own.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <pthread.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "common/child_workstation.h"
#include "platform/tables/flush_together.h"
#include "tables_fixture.h"

namespace flushtest {

struct Seen {
    uint64_t call;
    int fd;
    pthread_t thread;
};

std::mutex g_guard;
std::vector<Seen> g_seen;

void record(uint64_t call, int fd) {
    std::lock_guard<std::mutex> hold(g_guard);
    g_seen.push_back({call, fd, pthread_self()});
}

// The seam set for a scope, what it saw cleared first.
struct Watching {
    explicit Watching(tableio::SyncWatch w = &record) {
        std::lock_guard<std::mutex> hold(g_guard);
        g_seen.clear();
        tableio::syncWatch = w;
    }
    ~Watching() { tableio::syncWatch = nullptr; }
};

// How many of this process's threads are the flushing workers.
int flushThreads() {
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/task")) {
        while (const dirent* e = ::readdir(d)) {
            if (e->d_name[0] == '.') continue;
            std::ifstream comm(std::string("/proc/self/task/") + e->d_name + "/comm");
            std::string name;
            std::getline(comm, name);
            n += name == "kv-flush";
        }
        ::closedir(d);
    }
    return n;
}

// Descriptors of plain files written a little (each its own), closed at the end.
// Files kept in memory are flushed inline (nothing to wait for): `onDisk` says
// whether the test's folder lets the workers be seen.
struct Files {
    TempFolder dir;
    bool onDisk() const {
        struct statfs fs {};
        return ::statfs(dir.path().c_str(), &fs) == 0 && fs.f_type != TMPFS_MAGIC && fs.f_type != RAMFS_MAGIC;
    }
    std::vector<int> fds;
    int add() {
        const int fd = ::open(dir.file("F" + std::to_string(fds.size())).c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::write(fd, "data", 4), 4);
        fds.push_back(fd);
        return fd;
    }
    ~Files() {
        for (int fd : fds) ::close(fd);
    }
};

}  // namespace flushtest

using namespace flushtest;

// Each case lists what is flushed together: f a file written to, c a closed
// descriptor (EBADF), p a pipe, which cannot be flushed (EINVAL). Every descriptor is
// flushed, in one call, whatever the others answered; the first failure in the order
// given is answered, with each item's own errno; a lone descriptor is flushed on the
// caller's thread. More descriptors than workers wait their turn.
TEST(FlushTogether, EveryFileIsFlushedAndTheFirstFailureIsSaid) {
    struct Case {
        const char* kinds;
        int first;
    };
    const Case cases[] = {{"f", -1},   {"c", 0},     {"p", 0},      {"ff", -1},     {"fcf", 1},
                          {"ffp", 2},  {"cfpf", 0},  {"fpfc", 1},   {"fffff", -1},  {"ffffpc", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kinds);
        Files files;
        std::vector<int> pipes;
        std::vector<tableio::SyncItem> items;
        for (const char* k = c.kinds; *k; ++k) {
            if (*k == 'p') {
                int p[2];
                ASSERT_EQ(::pipe2(p, O_CLOEXEC), 0);
                pipes.insert(pipes.end(), {p[0], p[1]});
                items.push_back({p[1], 0});
            } else {
                items.push_back({files.add(), 0});
            }
        }
        // Closed last, so that no later open takes their numbers.
        for (size_t i = 0; c.kinds[i]; ++i)
            if (c.kinds[i] == 'c') {
                const int closed = items[i].fd;
                files.fds.erase(std::find(files.fds.begin(), files.fds.end(), closed));
                ::close(closed);
            }
        Watching watch;
        EXPECT_EQ(tableio::flush_together(items), c.first);
        for (size_t i = 0; c.kinds[i]; ++i) {
            const int want = c.kinds[i] == 'c' ? EBADF : c.kinds[i] == 'p' ? EINVAL : 0;
            EXPECT_EQ(items[i].error, want) << "item " << i;
        }
        std::lock_guard<std::mutex> hold(g_guard);
        ASSERT_EQ(g_seen.size(), items.size());
        std::multiset<int> flushed, given;
        for (const Seen& s : g_seen) {
            flushed.insert(s.fd);
            EXPECT_EQ(s.call, g_seen[0].call) << "one call for all of them";
        }
        for (const tableio::SyncItem& i : items) given.insert(i.fd);
        EXPECT_EQ(flushed, given);
        if (items.size() == 1) {
            EXPECT_TRUE(pthread_equal(g_seen[0].thread, pthread_self()));
        }
        for (int p : pipes) ::close(p);
    }
    EXPECT_EQ(tableio::flush_together(nullptr, 0), -1);
}

// A watch under which each flush waits (up to 20 s) until `g_want` flushes have begun:
// flushes done one after the other never all begin, and the first waits in vain.
std::mutex g_meetGuard;
std::condition_variable g_met;
int g_begun = 0, g_want = 0;
bool g_allMet = true;
std::set<unsigned long> g_meetThreads;

void meet(uint64_t, int) {
    std::unique_lock<std::mutex> hold(g_meetGuard);
    ++g_begun;
    g_meetThreads.insert(static_cast<unsigned long>(pthread_self()));
    g_met.notify_all();
    if (!g_met.wait_for(hold, std::chrono::seconds(20), [] { return g_begun >= g_want; })) g_allMet = false;
}

void meetAll(int want) {
    std::lock_guard<std::mutex> hold(g_meetGuard);
    g_begun = 0;
    g_want = want;
    g_allMet = true;
    g_meetThreads.clear();
}

TEST(FlushTogether, TheFlushesAreUnderWayAtOnce) {
    Files files;
    if (!files.onDisk()) GTEST_SKIP() << "the temporary folder is in memory: its files are flushed inline";
    std::vector<tableio::SyncItem> items;
    for (int i = 0; i < 3; ++i) items.push_back({files.add(), 0});
    meetAll(3);
    Watching watch(&meet);
    EXPECT_EQ(tableio::flush_together(items), -1);
    EXPECT_EQ(g_begun, 3);
    EXPECT_TRUE(g_allMet) << "a flush waited for the others to begin: they ran one after the other";
    EXPECT_EQ(g_meetThreads.size(), 3u);
}

// The workers are the parent's: a child forked after they started flushes on threads
// of its own (none of the parent's lives in it). Ended on request, the workers are
// gone, and the next flush of several files starts them again.
TEST(FlushTogether, AForkedChildFlushesOnThreadsOfItsOwnAndTheWorkersEndOnRequest) {
    Files files;
    if (!files.onDisk()) GTEST_SKIP() << "the temporary folder is in memory: its files are flushed inline";
    std::vector<tableio::SyncItem> items;
    for (int i = 0; i < 3; ++i) items.push_back({files.add(), 0});
    ASSERT_EQ(tableio::flush_together(items), -1);
    ASSERT_GT(flushThreads(), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<tableio::SyncItem> again = items;
        meetAll(3);
        Watching watch(&meet);
        const int r = tableio::flush_together(again);
        ::_exit(r == -1 && g_allMet && g_meetThreads.size() == 3 && flushThreads() > 0 ? 0 : 1);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(childws::reap(pid, &status, 60000), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's flushes failed or did not run on threads of its own";

    tableio::flush_workers_end();
    EXPECT_EQ(flushThreads(), 0);
    EXPECT_EQ(tableio::flush_together(items), -1);
    EXPECT_GT(flushThreads(), 0);
}
