#include "platform/sys/sharelock.h"


#include <cerrno>
#include <cctype>
#include <dirent.h>
#include <strings.h>
#include <fcntl.h>
#include <unistd.h>

#include "platform/runtime/own_file.h"

namespace {

int open_for_lock(const std::string& path, bool exclusive) {
    // A write lock needs a descriptor open for writing; a read lock one for reading.
    // Shared holds open for writing too where they may, so that they can become
    // exclusive in place.
    // A hold is taken on a plain file alone, never through a link.
    int fd = ownfile::open(path, O_RDWR);
    if (fd < 0 && !exclusive && !ownfile::refused(errno)) fd = ownfile::open(path, O_RDONLY);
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

namespace {

bool locked_by_someone(const std::string& path) {
    int fd = ownfile::open(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    int rc = ofd_test_lock(fd, true, 0, 0);
    ::close(fd);
    return rc != 0;
}

bool ends_with(const std::string& name, const char* ext) {
    if (name.size() < 4 || name[name.size() - 4] != '.') return false;
    for (size_t i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(name[name.size() - 3 + i])) != ext[i]) return false;
    return true;
}

bool ends_with_cdx(const std::string& name) { return ends_with(name, "CDX"); }
// The extensions the program's tables carry.
bool is_table(const std::string& name) { return ends_with(name, "DU2") || ends_with(name, "DBF"); }

}  // namespace

bool file_in_use(const std::string& path) {
    if (locked_by_someone(path)) return true;
    if (!ends_with_cdx(path) || ::access(path.c_str(), F_OK) != 0) return false;
    // An index file is held only while it is read or written; the table it belongs
    // to (the same name, ".DU2" or ".DBF") keeps a lock for as long as any
    // workstation has it open, and with it the index.
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string stem = path.substr(slash == std::string::npos ? 0 : slash + 1);
    const std::string base = stem.substr(0, stem.size() - 4);
    std::vector<std::string> names;
    if (!ownfile::list(folder, names)) return false;
    bool used = false;
    for (const std::string& name : names) {
        if (name.size() != base.size() + 4 || name[base.size()] != '.' || !is_table(name)) continue;
        if (::strncasecmp(name.c_str(), base.c_str(), base.size()) != 0) continue;
        if (locked_by_someone(folder + "/" + name)) {
            used = true;
            break;
        }
    }
    return used;
}
