/*
 * Wraps the POSIX descriptor calls and records why the latest one failed. Opening and creating
 * pass the new descriptor through lift and then result, while read, write and seek set
 * g_last_error themselves. A success resets that shared code to 0, so a caller must look at it
 * before the next operation.
 */
#include "platform/sys/fileio.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace fileio {

namespace {
int g_last_error = 0;

int result(int rc) {
    g_last_error = rc < 0 ? errno : 0;
    return rc;
}

// Keeps descriptor 0 (and 1, 2 when closed) away from callers that read 0 as none.
int lift(int fd) {
    // A failed open leaves here without another system call, so errno is still open's own when
    // result reads it.
    if (fd < 0 || fd > 2) return fd;
    // Duplicates onto the lowest free descriptor from 3 up, keeping close-on-exec: with standard
    // input closed, an open that got 0 may come back as 3.
    int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    ::close(fd);
    return moved;
}
}  // namespace

int open(const std::string& native_path, Access access) {
    int flags = O_CLOEXEC;
    switch (access) {
        case Access::Read: flags |= O_RDONLY; break;
        case Access::Write: flags |= O_WRONLY; break;
        case Access::ReadWrite: flags |= O_RDWR; break;
    }
    return result(lift(::open(native_path.c_str(), flags)));
}

int create(const std::string& native_path) {
    return result(lift(::open(native_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)));
}

bool close(int handle) { return result(::close(handle)) == 0; }

int64_t read(int handle, void* buffer, uint64_t count) {
    uint64_t done = 0;
    auto* p = static_cast<char*>(buffer);
    while (done < count) {
        ssize_t n = ::read(handle, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            g_last_error = errno;
            // Bytes already read are still reported: 4096 bytes and then an error give 4096, with
            // the errno kept in g_last_error.
            return done ? static_cast<int64_t>(done) : -1;
        }
        if (n == 0) break;
        done += static_cast<uint64_t>(n);
    }
    g_last_error = 0;
    return static_cast<int64_t>(done);
}

int64_t write(int handle, const void* buffer, uint64_t count) {
    uint64_t done = 0;
    auto* p = static_cast<const char*>(buffer);
    while (done < count) {
        ssize_t n = ::write(handle, p + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            g_last_error = errno;
            // Unlike read, this drops the partial count, though bytes written before the error
            // stay written.
            return -1;
        }
        done += static_cast<uint64_t>(n);
    }
    g_last_error = 0;
    return static_cast<int64_t>(done);
}

bool put_line(int handle, const std::string& text) {
    std::string line = text + "\r\n";
    return write(handle, line.data(), line.size()) == static_cast<int64_t>(line.size());
}

int64_t seek(int handle, int64_t offset, int origin) {
    int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
    off_t r = ::lseek(handle, static_cast<off_t>(offset), whence);
    g_last_error = r < 0 ? errno : 0;
    return r;
}

int last_error() { return g_last_error; }
void set_last_error(int code) { g_last_error = code; }

}  // namespace fileio
