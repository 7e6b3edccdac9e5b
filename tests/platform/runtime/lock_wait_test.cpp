// The one bounded wait for a byte-range lock.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "common/child_workstation.h"
#include "platform/runtime/lock_wait.h"

namespace {

int64_t since(std::chrono::steady_clock::time_point began) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();
}

// The bounded wait itself: a lock held by another open is waited for up to the
// bound and refused, one let go within the bound is taken. The refused wait runs in
// a process of its own that the test gives a minute: a wait that ignores its bound
// fails this test when that minute is up, not the whole binary at its time-out.
TEST(LockWait, WaitsUpToItsBoundAndTakesALockLetGo) {
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/kvlockwait-" + std::to_string(::getpid());
    const int a = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    const int b = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ASSERT_TRUE(lockwait::take(a, true, 6, 1, 0).taken());
    // The child's answer: 0 refused within its bound, 1 taken, 2 refused too soon or too late.
    childws::ChildWorkstation waiter([&](childws::ChildLink&) {
        const int own = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        const auto began = std::chrono::steady_clock::now();
        const lockwait::Wait refused = lockwait::take(own, false, 6, 1, 300);
        if (refused.got != lockwait::Got::Busy) return 1;
        return since(began) >= 300 && since(began) < 3000 && refused.waitedMs >= 290 ? 0 : 2;
    });
    ASSERT_TRUE(waiter.started());
    EXPECT_EQ(waiter.wait(60000), 0) << "-1: the wait did not end by its bound of 300 ms (killed after a minute)";
    EXPECT_TRUE(lockwait::take(b, false, 7, 1, 0).taken());  // another byte is free
    lockwait::release(a, 6, 1);
    EXPECT_TRUE(lockwait::take(b, false, 6, 1, 300).taken());
    EXPECT_EQ(lockwait::take(-1, true, 0, 1, 0).got, lockwait::Got::Failed);
    ::close(a);
    ::close(b);
    ::unlink(path.c_str());
}

}  // namespace
