#pragma once

#include <cstdint>

// The one wait for a byte-range lock of a file that other workstations share (or
// that other opens of this process hold). A lock is asked for without blocking and
// asked again, pausing a little longer each time, until it comes or the wait's bound
// has passed: a holder that is stopped (a frozen machine, a write hung on a slow
// share) costs the waiter its bound and no more. Past its bound the caller refuses
// and says whom it waited for. No other code of the program waits for a lock in the
// kernel (scripts/check_blocking_locks.py keeps it so).
namespace lockwait {

enum class Got {
    Taken,   // held now
    Busy,    // another open held a conflicting lock for the whole bound: nothing held
    Failed,  // the lock could not be asked for (`error` says why): nothing held
};

struct Wait {
    Got got = Got::Failed;
    int waitedMs = 0;  // how long it waited
    int error = 0;     // Failed: the errno
    bool taken() const { return got == Got::Taken; }
};

// An open-file-description lock (shared or exclusive) on [start, start + length) of
// `fd` (length 0: to the end of any size), waited for up to `boundMs` (0 or less: one
// try).
Wait take(int fd, bool exclusive, int64_t start, int64_t length, int boundMs);

// Lets the range go (no error when it is not held).
void release(int fd, int64_t start, int64_t length);

}  // namespace lockwait
