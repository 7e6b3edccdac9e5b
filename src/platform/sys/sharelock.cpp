#include "platform/sys/sharelock.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

int open_for_lock(const std::string& path, bool exclusive) {
    // A write lock needs a descriptor open for writing; a read lock one for reading.
    // Shared holds open for writing too where they may, so that they can become
    // exclusive in place.
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && !exclusive) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    return fd;
}

struct flock make_flock(short type, int64_t start, int64_t length) {
    struct flock fl{};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(start);
    fl.l_len = static_cast<off_t>(length);
    fl.l_pid = 0;  // required for OFD locks
    return fl;
}

}  // namespace

int ofd_try_lock(int fd, bool exclusive, int64_t start, int64_t length) {
    struct flock fl = make_flock(exclusive ? F_WRLCK : F_RDLCK, start, length);
    if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return 0;
    return errno == EACCES ? EAGAIN : errno;
}

int ofd_unlock(int fd, int64_t start, int64_t length) {
    struct flock fl = make_flock(F_UNLCK, start, length);
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0 ? 0 : errno;
}

int ofd_test_lock(int fd, bool exclusive, int64_t start, int64_t length) {
    struct flock fl = make_flock(exclusive ? F_WRLCK : F_RDLCK, start, length);
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return -errno;
    if (fl.l_type == F_UNLCK) return 0;
    return fl.l_pid == 0 ? -1 : fl.l_pid;
}

ShareLock::~ShareLock() { release(); }

ShareLock::ShareLock(ShareLock&& o) noexcept
    : fd_(o.fd_), path_(std::move(o.path_)), owner_(o.owner_), mode_(o.mode_), err_(o.err_) {
    o.fd_ = -1;
}

ShareLock& ShareLock::operator=(ShareLock&& o) noexcept {
    if (this != &o) {
        release();
        fd_ = o.fd_;
        path_ = std::move(o.path_);
        owner_ = o.owner_;
        mode_ = o.mode_;
        err_ = o.err_;
        o.fd_ = -1;
    }
    return *this;
}

bool ShareLock::acquire(const std::string& path, Mode mode) {
    release();
    const bool excl = mode == Mode::Exclusive;
    int fd = open_for_lock(path, excl);
    if (fd < 0) {
        err_ = errno;
        return false;
    }
    int rc = ofd_try_lock(fd, excl, kStart, kLength);
    if (rc != 0) {
        err_ = rc;
        ::close(fd);
        return false;
    }
    fd_ = fd;
    path_ = path;
    owner_ = static_cast<int>(::getpid());
    mode_ = mode;
    err_ = 0;
    return true;
}

bool ShareLock::ownedHere() const { return fd_ >= 0 && owner_ == static_cast<int>(::getpid()); }

bool ShareLock::convert(Mode mode) {
    if (!ownedHere()) {
        err_ = EBADF;
        return false;
    }
    if (mode == mode_) return true;
    // A refused lock request leaves the locks the description already has.
    int rc = ofd_try_lock(fd_, mode == Mode::Exclusive, kStart, kLength);
    if (rc != 0) {
        err_ = rc;
        return false;
    }
    mode_ = mode;
    err_ = 0;
    return true;
}

void ShareLock::release() {
    if (fd_ >= 0) {
        ::close(fd_);  // closing the description drops its OFD locks
        fd_ = -1;
        path_.clear();
    }
}

bool ShareLock::available(const std::string& path, Mode mode) {
    const bool excl = mode == Mode::Exclusive;
    int fd = open_for_lock(path, excl);
    if (fd < 0) return false;
    int rc = ofd_test_lock(fd, excl, kStart, kLength);
    ::close(fd);
    return rc == 0;
}

bool file_in_use(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    int rc = ofd_test_lock(fd, true, 0, 0);
    ::close(fd);
    return rc != 0;
}
