// The one bounded wait for a byte-range lock.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/runtime/lock_wait.h"

namespace {

int64_t since(std::chrono::steady_clock::time_point began) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();
}

// The bounded wait itself: a lock held by another open is waited for up to the
// bound and refused, one let go within the bound is taken.
TEST(LockWait, WaitsUpToItsBoundAndTakesALockLetGo) {
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/kvlockwait-" + std::to_string(::getpid());
    const int a = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    const int b = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ASSERT_TRUE(lockwait::take(a, true, 6, 1, 0).taken());
    const auto began = std::chrono::steady_clock::now();
    const lockwait::Wait refused = lockwait::take(b, false, 6, 1, 300);
    EXPECT_EQ(refused.got, lockwait::Got::Busy);
    EXPECT_GE(since(began), 300);
    EXPECT_LT(since(began), 3000);
    EXPECT_GE(refused.waitedMs, 290);
    EXPECT_TRUE(lockwait::take(b, false, 7, 1, 0).taken());  // another byte is free
    lockwait::release(a, 6, 1);
    EXPECT_TRUE(lockwait::take(b, false, 6, 1, 300).taken());
    EXPECT_EQ(lockwait::take(-1, true, 0, 1, 0).got, lockwait::Got::Failed);
    ::close(a);
    ::close(b);
    ::unlink(path.c_str());
}

}  // namespace
