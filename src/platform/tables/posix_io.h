#pragma once

// Whole-buffer positioned reads and writes and byte-range locks over a POSIX
// descriptor, shared by the table, memo and index files.

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/runtime/lock_wait.h"

namespace tableio {

// The text of the current errno, for error messages.
inline std::string sysText() { return std::strerror(errno); }

// Test seam: when set, called before every write to a table, memo or index
// file and before every file replacement, with what comes ("write",
// "replace"), so a test can stop a process at a chosen point. Null in the
// program.
using WriteWatch = void (*)(const char* what);
inline std::atomic<WriteWatch> writeWatch{nullptr};
inline void aboutToWrite(const char* what) {
    if (WriteWatch w = writeWatch.load(std::memory_order_relaxed)) w(what);
}

// Reads exactly len bytes at off; false on an error or when the file ends first.
inline bool preadAll(int fd, void* buf, size_t len, off_t off) {
    auto* p = static_cast<uint8_t*>(buf);
    while (len > 0) {
        ssize_t n = ::pread(fd, p, len, off);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        len -= size_t(n);
        off += n;
    }
    return true;
}

// Writes all len bytes at off; false on an error.
inline bool pwriteAll(int fd, const void* buf, size_t len, off_t off) {
    aboutToWrite("write");
    auto* p = static_cast<const uint8_t*>(buf);
    while (len > 0) {
        ssize_t n = ::pwrite(fd, p, len, off);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        len -= size_t(n);
        off += n;
    }
    return true;
}

// ---------------------------------------------------------------- byte-range locks
//
// Open-file-description locks (taken through platform/runtime/lock_wait.h): owned by the open
// descriptor, so closing another descriptor of the same file in this process
// does not drop them, and two opens in one process exclude each other like two
// workstations. Every table, memo and index lock goes through these three.

enum class RangeLock { Taken, Busy, Failed };

// Takes a read (shared) or write (exclusive) lock on [start, start + len) at
// once: Busy when another holder has it, Failed on any other error (errno tells).
// An interrupted call is repeated.
inline RangeLock lockRange(int fd, uint64_t start, uint64_t len, bool write) {
    const lockwait::Wait w = lockwait::take(fd, write, int64_t(start), int64_t(len), 0);
    if (w.got == lockwait::Got::Failed) errno = w.error;
    return w.got == lockwait::Got::Taken ? RangeLock::Taken : w.got == lockwait::Got::Busy ? RangeLock::Busy
                                                                                            : RangeLock::Failed;
}

// The same, waiting while another holder has it for up to `waitMs` (the bounded lock
// wait, platform/runtime/lock_wait.h); `waitedMs` is how long it waited.
inline RangeLock lockRangeWithin(int fd, uint64_t start, uint64_t len, bool write, int waitMs, int& waitedMs) {
    const lockwait::Wait w = lockwait::take(fd, write, int64_t(start), int64_t(len), waitMs);
    waitedMs = w.waitedMs;
    if (w.got == lockwait::Got::Failed) errno = w.error;
    return w.got == lockwait::Got::Taken ? RangeLock::Taken : w.got == lockwait::Got::Busy ? RangeLock::Busy
                                                                                            : RangeLock::Failed;
}

// Releases [start, start + len); releasing a range not held is no error.
inline void unlockRange(int fd, uint64_t start, uint64_t len) {
    struct flock fl {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(start);
    fl.l_len = off_t(len);
    while (::fcntl(fd, F_OFD_SETLK, &fl) != 0 && errno == EINTR) {
    }
}

// Whether another open holds a lock on the range that a lock of this kind
// would collide with; takes nothing. False with errno set when the question
// itself fails (held is then left alone).
inline bool rangeHeldByOther(int fd, uint64_t start, uint64_t len, bool write, bool& held) {
    struct flock fl {};
    fl.l_type = short(write ? F_WRLCK : F_RDLCK);
    fl.l_whence = SEEK_SET;
    fl.l_start = off_t(start);
    fl.l_len = off_t(len);
    while (::fcntl(fd, F_OFD_GETLK, &fl) != 0) {
        if (errno != EINTR) return false;
    }
    held = fl.l_type != F_UNLCK;
    return true;
}

}  // namespace tableio
