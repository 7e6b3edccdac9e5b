/*
 * Tests share-mode holds on a file and a few questions about the host. The holds are tried between
 * processes, with forked children that report through their exit code or a pipe, and between two
 * objects in one process. Shared holds get along with each other, while an exclusive hold
 * tolerates no second one. The host tests cover drive types, free space and the computer name.
 */
#include "common/child_workstation.h"
#include "platform/sys/sharelock.h"
#include "platform/sys/hostinfo.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The file has to exist before it can be held, as acquiring a missing one fails; its content plays
// no part.
std::string make_file(const QTemporaryDir& dir, const char* name) {
    std::string p = dir.filePath(name).toStdString();
    std::ofstream(p) << "marker\r\n";
    return p;
}

// Runs `mode` acquisition in a child process; returns TRUE when the child got it.
bool child_acquires(const std::string& path, ShareLock::Mode mode) {
    // The child leaves by _exit, so it does not run the test framework's cleanup a second time.
    // Its hold ends with it, which makes this a probe that leaves nothing behind.
    pid_t pid = ::fork();
    if (pid == 0) {
        ShareLock l;
        _exit(l.acquire(path, mode) ? 0 : 1);
    }
    int status = 0;
    childws::reap(pid, &status);
    // A child killed by a signal counts as one that did not get the hold.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

TEST(ShareLock, TwoProcessesFollowShareModes) {
    QTemporaryDir dir;
    const std::string p = make_file(dir, "CopyQrn.rgt");
    using M = ShareLock::Mode;

    struct Case { bool parent_holds; M parent; M child; bool child_gets; };
    const Case cases[] = {
        {false, M::Shared, M::Exclusive, true},
        {true, M::Shared, M::Shared, true},
        {true, M::Shared, M::Exclusive, false},
        {true, M::Exclusive, M::Shared, false},
        {true, M::Exclusive, M::Exclusive, false},
    };
    for (const auto& c : cases) {
        // Lives for one round: its hold must be gone at the end of the row, or the exclusive
        // acquisition in the fourth row would meet the shared one of the third.
        ShareLock parent;
        if (c.parent_holds) {
            ASSERT_TRUE(parent.acquire(p, c.parent));
        }
        EXPECT_EQ(child_acquires(p, c.child), c.child_gets)
            << "parent " << int(c.parent) << " child " << int(c.child);
    }
}

TEST(ShareLock, HoldsInOneProcessConflictLikeSeparateOpens) {
    QTemporaryDir dir;
    const std::string p = make_file(dir, "m");
    // Two objects in the same process must conflict as well. Classic POSIX record locks belong to
    // the process and would let `b` through here.
    ShareLock a, b;
    ASSERT_TRUE(a.acquire(p, ShareLock::Mode::Shared));
    EXPECT_FALSE(b.acquire(p, ShareLock::Mode::Exclusive));
    EXPECT_TRUE(b.acquire(p, ShareLock::Mode::Shared));
    // Asking leaves no hold behind: after the same question below answers yes, `a` can still
    // acquire exclusively.
    EXPECT_FALSE(ShareLock::available(p, ShareLock::Mode::Exclusive));
    a.release();
    b.release();
    EXPECT_TRUE(ShareLock::available(p, ShareLock::Mode::Exclusive));
    EXPECT_TRUE(a.acquire(p, ShareLock::Mode::Exclusive));
}

TEST(ShareLock, ReleasedWhenHolderProcessEnds) {
    QTemporaryDir dir;
    const std::string p = make_file(dir, "m");
    // One pipe for each direction: the child reports that it holds the file, then stays alive
    // until the parent writes to it.
    int to_child[2], to_parent[2];
    ASSERT_EQ(::pipe(to_child), 0);
    ASSERT_EQ(::pipe(to_parent), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        ShareLock l;
        char c = l.acquire(p, ShareLock::Mode::Exclusive) ? 'y' : 'n';
        (void)!::write(to_parent[1], &c, 1);
        (void)!::read(to_child[0], &c, 1);  // wait until told to end
        _exit(0);  // no release: the end of the process drops the hold
    }
    char got = 0;
    // Blocks until the child has tried its acquisition; without this wait the parent could get in
    // first and the refusal below would depend on timing.
    ASSERT_EQ(::read(to_parent[0], &got, 1), 1);
    ASSERT_EQ(got, 'y');
    ShareLock mine;
    EXPECT_FALSE(mine.acquire(p, ShareLock::Mode::Shared));
    char go = 'x';
    ASSERT_EQ(::write(to_child[1], &go, 1), 1);
    int status = 0;
    // The child must be gone before the next attempt, since its end is what frees the file.
    childws::reap(pid, &status);
    EXPECT_TRUE(mine.acquire(p, ShareLock::Mode::Shared));
}

TEST(ShareLock, MissingFileIsRefused) {
    ShareLock l;
    EXPECT_FALSE(l.acquire("/nonexistent/dir/file", ShareLock::Mode::Shared));
    EXPECT_FALSE(l.held());
    // The reason is kept in the object after the failed call.
    EXPECT_NE(l.error(), 0);
}

TEST(HostInfo, DriveTypes) {
    EXPECT_EQ(hostinfo::drive_type("/no/such/path/at/all"), hostinfo::DRIVE_NO_ROOT_DIR);
    // This function takes the bare file system number, so kinds of drive that are not mounted on
    // the test machine can be checked too.
    EXPECT_EQ(hostinfo::drive_type_of_fs_magic(0x6969), hostinfo::DRIVE_REMOTE);
    EXPECT_EQ(hostinfo::drive_type_of_fs_magic(0xFF534D42), hostinfo::DRIVE_REMOTE);
    EXPECT_EQ(hostinfo::drive_type_of_fs_magic(0x9660), hostinfo::DRIVE_CDROM);
    EXPECT_EQ(hostinfo::drive_type_of_fs_magic(0x01021994), hostinfo::DRIVE_RAMDISK);
    EXPECT_EQ(hostinfo::drive_type_of_fs_magic(0xEF53), hostinfo::DRIVE_FIXED);
    if (access("/dev/shm", F_OK) == 0) {
        EXPECT_EQ(hostinfo::drive_type("/dev/shm"), hostinfo::DRIVE_RAMDISK);
    }
}

TEST(HostInfo, FreeBytesAndNames) {
    QTemporaryDir dir;
    auto f = hostinfo::free_bytes(dir.path().toStdString());
    ASSERT_TRUE(f.has_value());
    EXPECT_GT(*f, 0u);
    // A path that does not exist gives no value at all, which a caller can tell apart from a full
    // disk with 0 bytes free.
    EXPECT_FALSE(hostinfo::free_bytes("/no/such/path").has_value());
    EXPECT_FALSE(hostinfo::computer_name().empty());
    // No dot means that a domain part, if the host has one, is not included.
    EXPECT_EQ(hostinfo::computer_name().find('.'), std::string::npos);
}
