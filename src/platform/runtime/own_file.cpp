#include "platform/runtime/own_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ownfile {

int open(const std::string& native_path, int flags, unsigned mode) {
    // Not blocked by a pipe or a device on the way to refusing it.
    const int fd = ::open(native_path.c_str(), flags | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK, mode);
    if (fd < 0) {
        if (errno == EISDIR || errno == ENXIO || errno == EMLINK) errno = ELOOP;
        // Made new over whatever stands there: a link there (dangling or not) is refused
        // as such, not taken for a plain file of that name.
        if (errno == EEXIST && (flags & O_EXCL) != 0) {
            const bool plain = plain_or_absent(native_path);
            errno = plain ? EEXIST : ELOOP;
        }
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = ELOOP;
        return -1;
    }
    if ((flags & O_NONBLOCK) == 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool refused(int err) { return err == ELOOP; }

bool plain_or_absent(const std::string& native_path) {
    struct stat st {};
    if (::lstat(native_path.c_str(), &st) != 0) return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

}  // namespace ownfile
