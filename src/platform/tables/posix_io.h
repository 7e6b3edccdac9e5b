#pragma once

// Whole-buffer positioned reads and writes over a POSIX descriptor, shared by the
// table and memo files.

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace tableio {

// The text of the current errno, for error messages.
inline std::string sysText() { return std::strerror(errno); }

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

}  // namespace tableio
