#include "platform/runtime/lock_wait.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

namespace lockwait {

namespace {

// One try: 0 taken, EAGAIN held elsewhere, another errno on failure.
int try_once(int fd, short type, int64_t start, int64_t length) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(start);
    fl.l_len = static_cast<off_t>(length);
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return 0;
        if (errno == EINTR) continue;
        return errno == EACCES ? EAGAIN : errno;
    }
}

}  // namespace

Wait take(int fd, bool exclusive, int64_t start, int64_t length, int boundMs) {
    Wait w;
    const short type = static_cast<short>(exclusive ? F_WRLCK : F_RDLCK);
    int r = try_once(fd, type, start, length);
    if (r == 0) return w.got = Got::Taken, w;
    if (r != EAGAIN) return w.error = r, w;
    using Clock = std::chrono::steady_clock;
    const auto began = Clock::now();
    const auto until = began + std::chrono::milliseconds(std::max(boundMs, 0));
    // Most holds last a read and a write: the first looks come soon. Each later look
    // comes after a sixteenth of the time waited so far (at least 50 µs, at most 20 ms
    // apart), so a lock let go is taken at most about 6 % (or 50 µs) after its holder
    // let go, never twice the hold as pauses that double make it.
    for (;;) {
        const auto now = Clock::now();
        if (now >= until) break;
        const int64_t waitedUs = std::chrono::duration_cast<std::chrono::microseconds>(now - began).count();
        const int64_t pauseUs = std::clamp<int64_t>(waitedUs / 16, 50, 20000);
        std::this_thread::sleep_for(std::min<Clock::duration>(std::chrono::microseconds(pauseUs), until - now));
        r = try_once(fd, type, start, length);
        if (r != EAGAIN) break;
    }
    w.waitedMs = int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began).count());
    if (r == 0) w.got = Got::Taken;
    else if (r == EAGAIN) w.got = Got::Busy;
    else w.error = r;
    return w;
}

void release(int fd, int64_t start, int64_t length) { try_once(fd, F_UNLCK, start, length); }

}  // namespace lockwait
