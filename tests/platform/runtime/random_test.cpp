#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "common/child_workstation.h"
#include "platform/runtime/random.h"

namespace {

TEST(Random, DrawsStayBelowTheBoundAndCoverIt) {
    std::set<uint64_t> seen;
    for (int i = 0; i < 2000; ++i) {
        const uint64_t v = rt::random_below(7);
        ASSERT_LT(v, 7u);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_EQ(rt::random_below(0), 0u);
    EXPECT_EQ(rt::random_below(1), 0u);
    std::set<uint64_t> wide;
    for (int i = 0; i < 1000; ++i) wide.insert(rt::random_u64());
    EXPECT_EQ(wide.size(), 1000u);  // no repeats across many blocks
}

// A forked child must not hand out the draws its parent hands out next (both would
// otherwise scramble with the same lead characters or make the same password).
TEST(Random, AForkedChildDrawsItsOwnValues) {
    (void)rt::random_u64();  // the parent's block is filled and partly used
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        uint64_t v[8];
        for (uint64_t& x : v) x = rt::random_u64();
        const ssize_t n = write(fds[1], v, sizeof v);
        _exit(n == static_cast<ssize_t>(sizeof v) ? 0 : 1);
    }
    close(fds[1]);
    uint64_t theirs[8] = {};
    ssize_t got = 0;
    while (got < static_cast<ssize_t>(sizeof theirs)) {
        const ssize_t n = read(fds[0], reinterpret_cast<char*>(theirs) + got, sizeof theirs - static_cast<size_t>(got));
        if (n <= 0) break;
        got += n;
    }
    close(fds[0]);
    int status = 0;
    childws::reap(child, &status);
    ASSERT_EQ(got, static_cast<ssize_t>(sizeof theirs));
    std::set<uint64_t> mine;
    for (int i = 0; i < 8; ++i) mine.insert(rt::random_u64());
    for (uint64_t v : theirs) EXPECT_EQ(mine.count(v), 0u);
}

}  // namespace
