#include "platform/runtime/own_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace ownfile {

namespace {

std::atomic<FailWatch> failWatch{nullptr};

std::string parent_of(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The errnos of an open that met something other than a plain file: a link (ELOOP with
// O_NOFOLLOW), a folder, a pipe without a reader, a second hard link.
bool not_plain_errno(int err) { return err == ELOOP || err == EISDIR || err == ENXIO || err == EMLINK; }

}  // namespace

void set_fail_watch(FailWatch watch) { failWatch.store(watch); }

int planted_failure(const char* what, const std::string& native_path) {
    const FailWatch w = failWatch.load(std::memory_order_relaxed);
    return w ? w(what, native_path) : 0;
}

unsigned file_mode(const std::string& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 0600;
    return (unsigned(st.st_mode) & 0666u & ~0002u) | 0600u;
}

unsigned folder_mode(const std::string& parent) {
    struct stat st {};
    if (::stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return 0700;
    return (unsigned(st.st_mode) & 02775u) | 0700u;
}

int open(const std::string& native_path, int flags, unsigned mode) {
    // Not blocked by a pipe or a device on the way to refusing it; never emptied before
    // it is known to be a plain file of one link.
    const int base = (flags & ~(O_CREAT | O_EXCL | O_TRUNC)) | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
    const bool writes = (flags & O_ACCMODE) != O_RDONLY;
    bool made = false;
    int fd = -1;
    if ((flags & O_CREAT) != 0 && (flags & O_EXCL) != 0) {
        if (const int e = planted_failure("create", native_path)) {
            errno = e;
            return -1;
        }
        fd = ::open(native_path.c_str(), base | O_CREAT | O_EXCL, 0600);
        made = fd >= 0;
        // Made new over whatever stands there: a link there (dangling or not) is refused
        // as such, not taken for a plain file of that name.
        if (fd < 0 && errno == EEXIST) {
            errno = plain_or_absent(native_path) ? EEXIST : ELOOP;
            return -1;
        }
    } else if ((flags & O_CREAT) != 0) {
        for (int tries = 0; tries < 3; ++tries) {
            fd = ::open(native_path.c_str(), base);
            if (fd >= 0 || errno != ENOENT) break;
            if (const int e = planted_failure("create", native_path)) {
                errno = e;
                return -1;
            }
            fd = ::open(native_path.c_str(), base | O_CREAT | O_EXCL, 0600);
            if (fd >= 0) {
                made = true;
                break;
            }
            if (errno != EEXIST) break;  // made by another at the same moment: open that one
        }
    } else {
        fd = ::open(native_path.c_str(), base);
    }
    if (fd < 0) {
        if (not_plain_errno(errno)) errno = ELOOP;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (writes && st.st_nlink > 1)) {
        ::close(fd);
        errno = ELOOP;
        return -1;
    }
    if (made) (void)::fchmod(fd, mode & file_mode(parent_of(native_path)) & 07777u);
    if ((flags & O_TRUNC) != 0 && writes && st.st_size > 0 && ::ftruncate(fd, 0) != 0) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    if ((flags & O_NONBLOCK) == 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::FILE* fopen(const std::string& native_path, const char* how, unsigned mode) {
    const std::string h = how;
    int flags = O_RDONLY;
    const char* fdMode = "rb";
    if (h == "r+b" || h == "rb+") {
        flags = O_RDWR;
        fdMode = "r+b";
    } else if (h == "wb") {
        flags = O_WRONLY | O_CREAT | O_TRUNC;
        fdMode = "wb";
    } else if (h == "wxb" || h == "wbx") {
        flags = O_WRONLY | O_CREAT | O_EXCL;
        fdMode = "wb";
    } else if (h == "ab") {
        flags = O_WRONLY | O_CREAT | O_APPEND;
        fdMode = "ab";
    }
    const int fd = open(native_path, flags, mode);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, fdMode);
    if (!f) {
        const int e = errno;
        ::close(fd);
        errno = e;
    }
    return f;
}

bool read_all(const std::string& native_path, std::string& out, size_t limit) {
    out.clear();
    const int fd = open(native_path, O_RDONLY);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || uint64_t(st.st_size) > uint64_t(limit)) {
        ::close(fd);
        errno = EFBIG;
        return false;
    }
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int e = errno;
            ::close(fd);
            errno = e;
            return false;
        }
        if (n == 0) break;
        out.append(buf, size_t(n));
        if (out.size() > limit) {
            ::close(fd);
            errno = EFBIG;
            return false;
        }
    }
    ::close(fd);
    return true;
}

bool refused(int err) { return err == ELOOP; }

bool plain_or_absent(const std::string& native_path) {
    struct stat st {};
    if (::lstat(native_path.c_str(), &st) != 0) return errno == ENOENT;
    return S_ISREG(st.st_mode) && st.st_nlink == 1;
}

bool plain_name_or_absent(const std::string& native_path) {
    struct stat st {};
    if (::lstat(native_path.c_str(), &st) != 0) return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

bool is_folder(const std::string& native_path) {
    struct stat st {};
    if (::lstat(native_path.c_str(), &st) != 0) return false;
    if (S_ISDIR(st.st_mode)) return true;
    errno = ELOOP;
    return false;
}

int open_folder(const std::string& native_path) {
    const int fd = ::open(native_path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 && (errno == ENOTDIR || errno == ELOOP)) errno = ELOOP;
    return fd;
}

bool make_folder(const std::string& native_path, unsigned mode) {
    if (const int e = planted_failure("create", native_path)) {
        errno = e;
        return false;
    }
    if (::mkdir(native_path.c_str(), 0700) != 0) {
        if (errno != EEXIST) return false;
        return is_folder(native_path);
    }
    const int fd = open_folder(native_path);
    if (fd < 0) return false;
    (void)::fchmod(fd, ((mode & 0777u) | 02000u) & folder_mode(parent_of(native_path)));
    ::close(fd);
    return true;
}

bool make_folders(const std::string& native_path, unsigned mode) {
    if (native_path.empty()) return false;
    if (is_folder(native_path)) return true;
    if (errno != ENOENT) return false;  // a link, a file or a device under the name itself
    // The folders above that stand already are taken as they are (a share may be reached
    // through a link); those missing are made.
    const std::string parent = parent_of(native_path);
    struct stat st {};
    if (parent != native_path && ::stat(parent.c_str(), &st) != 0 && !make_folders(parent, mode)) return false;
    return make_folder(native_path, mode);
}

bool exchange_folders(const std::string& a, const std::string& b) {
    if (!is_folder(a) || !is_folder(b)) {
        if (errno == ENOENT) return false;
        errno = ELOOP;
        return false;
    }
    return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

bool copy_file(const std::string& from, const std::string& to) {
    const int in = open(from, O_RDONLY);
    if (in < 0) return false;
    const int out = open(to, O_WRONLY | O_CREAT | O_TRUNC);
    if (out < 0) {
        const int e = errno;
        ::close(in);
        errno = e;
        return false;
    }
    bool ok = true;
    char buf[1 << 16];
    for (;;) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; done < n;) {
            if (const int e = planted_failure("write", to)) {
                errno = e;
                ok = false;
                break;
            }
            const ssize_t w = ::write(out, buf + done, size_t(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok) break;
    }
    ok = ok && ::fsync(out) == 0;
    const int e = errno;
    ::close(in);
    ok = ::close(out) == 0 && ok;
    if (!ok) errno = e;
    return ok;
}

bool rename(const std::string& from, const std::string& to, bool folders) {
    struct stat a {};
    if (::lstat(from.c_str(), &a) != 0) return false;
    // A name moves, or gives way, without anything written through it: a plain file with
    // a second link may be renamed and renamed over (only a name moves).
    const bool fromOk = S_ISREG(a.st_mode) || (folders && S_ISDIR(a.st_mode));
    struct stat b {};
    bool toOk = true;
    if (::lstat(to.c_str(), &b) == 0)
        toOk = S_ISREG(b.st_mode) ? S_ISREG(a.st_mode) : (S_ISDIR(b.st_mode) && S_ISDIR(a.st_mode));
    else if (errno != ENOENT)
        return false;
    if (!fromOk || !toOk) {
        errno = ELOOP;
        return false;
    }
    if (const int e = planted_failure("rename", to)) {
        errno = e;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool remove(const std::string& native_path) {
    struct stat st {};
    if (::lstat(native_path.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISREG(st.st_mode)) {
        errno = ELOOP;
        return false;
    }
    return ::unlink(native_path.c_str()) == 0 || errno == ENOENT;
}

bool remove_folder(const std::string& native_path) {
    struct stat st {};
    if (::lstat(native_path.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) {
        errno = ELOOP;
        return false;
    }
    return ::rmdir(native_path.c_str()) == 0;
}

std::string not_plain_text(const std::string& nativePath, bool english) {
    return english ? "The file " + nativePath +
                               " is not a plain file (a link, a folder or a device stands there): the program does "
                               "not use it, and nothing was changed through it. Remove it, then try again."
                         : "File " + nativePath +
                               " bukan file biasa (yang ada di sana sebuah link, folder atau device): program tidak "
                               "memakainya, dan tidak ada yang diubah melaluinya. Hapus file itu, lalu coba lagi.";
}

std::string full_text(const std::string& nativePath, bool english) {
    return english ? "The disk holding " + nativePath +
                               " is full: the file could not be written, and nothing was saved. Free some space on it, "
                               "then try again."
                         : "Disk tempat " + nativePath +
                               " penuh: file itu tidak dapat ditulis, dan tidak ada yang disimpan. Kosongkan sebagian "
                               "disk itu, lalu coba lagi.";
}

std::string read_only_text(const std::string& nativePath, bool english) {
    return english ? "The file " + nativePath +
                               " may not be written: this user's account or the drive it lies on is read-only there. "
                               "Nothing was changed. Ask for write access to the data folder, then try again."
                         : "File " + nativePath +
                               " tidak boleh ditulis: akun user ini atau drive tempatnya hanya boleh dibaca (read-only) "
                               "di sana. Tidak ada yang diubah. Mintalah hak tulis ke folder data, lalu coba lagi.";
}

bool remove_tree(const std::string& native_path) {
    struct stat st {};
    if (::lstat(native_path.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) {
        errno = ELOOP;
        return false;
    }
    std::error_code ec;
    std::filesystem::remove_all(native_path, ec);  // never follows a link inside
    if (ec) errno = ec.value();
    return !ec;
}

bool remove_entry(const std::string& native_path) {
    struct stat st {};
    if (::lstat(native_path.c_str(), &st) != 0) return errno == ENOENT;
    if (S_ISDIR(st.st_mode)) return remove_tree(native_path);
    return ::unlink(native_path.c_str()) == 0 || errno == ENOENT;
}

Why why(int err) {
    if (not_plain_errno(err) || err == ENOTDIR) return Why::NOT_PLAIN;
    if (err == ENOSPC || err == EDQUOT) return Why::FULL;
    if (err == EACCES || err == EPERM || err == EROFS) return Why::READ_ONLY;
    if (err == ENOENT) return Why::MISSING;
    return Why::OTHER;
}

std::string failure_text(const std::string& native_path, int err, bool english) {
    return why_text(native_path, why(err), english);
}

std::string why_text(const std::string& native_path, Why why, bool english) {
    switch (why) {
        case Why::NOT_PLAIN: return not_plain_text(native_path, english);
        case Why::FULL: return full_text(native_path, english);
        case Why::READ_ONLY: return read_only_text(native_path, english);
        default: return {};
    }
}

Why diagnose(const std::string& native_path) {
    if (!plain_or_absent(native_path)) return Why::NOT_PLAIN;
    if (const int e = planted_failure("create", native_path)) return why(e);
    const std::string folder = parent_of(native_path);
    struct statvfs vfs {};
    const bool haveVfs = ::statvfs(folder.c_str(), &vfs) == 0;
    if (haveVfs && (vfs.f_flag & ST_RDONLY) != 0) return Why::READ_ONLY;
    struct stat st {};
    const bool present = ::lstat(native_path.c_str(), &st) == 0;
    if (::access(present ? native_path.c_str() : folder.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS))
        return Why::READ_ONLY;
    // A file that stands needs no room to be opened: only one still to be made does.
    if (!present && haveVfs && ((::geteuid() == 0 ? vfs.f_bfree : vfs.f_bavail) == 0 || (vfs.f_files > 0 && vfs.f_favail == 0))) return Why::FULL;
    return Why::OTHER;
}

}  // namespace ownfile
