/*
 * Opens, copies, renames, removes and describes files so that a link, pipe, device or, for
 * writing, a second hard link is refused with ELOOP rather than used. A path first goes through
 * At, which starts from the deepest held folder above it and walks down by descriptors; with no
 * held folder above, the path is looked up as given. Wrapped calls run an "_unnoted" worker and
 * hand a failed errno to note(), which judges the cause at once and stores it per thread. The text
 * and why functions later prefer that stored refusal over a new look at the disk. Folders are to
 * be held before the paths below them gain this protection, and the list of holds is shared by all
 * threads under one mutex.
 */
#include "platform/runtime/own_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

namespace ownfile {

namespace {

// Null means no planted failures. Atomic because the watch may be set on one thread while another
// is in the middle of a gate call.
std::atomic<FailWatch> failWatch{nullptr};

// Works on the text alone: "/a/b" gives "/a", "/a" gives "/", and "a" gives ".". The parent of "/"
// is "/" itself, which make_folders tests for to end its recursion.
std::string parent_of(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The errnos of an open that met something other than a plain file: a link (ELOOP with
// O_NOFOLLOW), a folder, a pipe without a reader, a second hard link.
bool not_plain_errno(int err) { return err == ELOOP || err == EISDIR || err == ENXIO || err == EMLINK; }

// The refusals as the gate found them at the failed call (per thread), and the test's
// watch over them.
std::atomic<uint64_t> refusalSerial{0};
// Not cleared by a later success, so readers must compare the serial, or the path and errno,
// before taking it as the cause of their own failure. Serial 0 means this thread has had no
// refusal yet.
thread_local Refusal lastRefusal;
std::atomic<RefusalWatch> refusalWatch{nullptr};

// Declared ahead because judged() stores the cleaned path and captured() later compares cleaned
// paths for equality.
std::string clean(const std::string& path);

// The first folder on the way to the path (from the top) this account may not enter;
// "" when it may enter them all.
std::string closed_folder(const std::string& path) {
    // Starting at index 1 skips the root slash: for "/a/b/c" the folders tested are "/a" and then
    // "/a/b". The last part is not tested here, since it may be a file.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string up = path.substr(0, slash);
        // AT_EACCESS asks for the effective ids, those an open would use. Only EACCES counts: a
        // folder that is missing is not a closed one, so the search goes on.
        if (::faccessat(AT_FDCWD, up.c_str(), X_OK, AT_EACCESS) != 0 && errno == EACCES) return up;
    }
    return {};
}

// What a failure's errno means for the path, looked at now: the folder this account may
// not enter, or whether it may read the file itself.
Refusal judged(const std::string& path, int err, bool writing, const std::string& notPlainFolder) {
    // The calls below overwrite errno, so callers that still need it must keep their own copy, as
    // note() does.
    Refusal r;
    r.path = clean(path);
    r.named = r.path;
    r.err = err;
    if (not_plain_errno(err) || err == ENOTDIR) {
        r.why = Why::NOT_PLAIN;
        // A walk that was refused passes the folder that stopped it; that folder is then named in
        // the message instead of the file the caller asked for.
        if (!notPlainFolder.empty()) {
            r.named = notPlainFolder;
            r.folder = true;
        }
    } else if (err == ENOSPC || err == EDQUOT) {
        r.why = Why::FULL;
    } else if (err == EROFS) {
        r.why = Why::READ_ONLY;
    } else if (err == EACCES || err == EPERM) {
        // The same EACCES comes from a folder on the way and from the file itself, so the folders
        // are tried first. If one is closed, nothing can be learned about the file behind it.
        const std::string closed = closed_folder(r.path);
        if (!closed.empty()) {
            r.why = Why::NO_READ;
            r.named = closed;
            r.folder = true;
        } else if (::faccessat(AT_FDCWD, r.path.c_str(), R_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0) {
            // Nothing there (a file still to be made): the folder may not be written.
            r.why = errno == ENOENT ? Why::READ_ONLY : (errno == EACCES ? Why::NO_READ : (writing ? Why::READ_ONLY : Why::NO_READ));
        } else {
            // The file can be read, so a refused write points to missing write rights, while a
            // refused read is still reported as one.
            r.why = writing ? Why::READ_ONLY : Why::NO_READ;
        }
        // The path itself may be a folder, as with open_folder. Setting folder here makes
        // refusal_text choose the wording for a folder.
        struct stat st {};
        if (r.why == Why::NO_READ && !r.folder && ::lstat(r.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            r.folder = true;
    } else if (err == ENOENT) {
        r.why = Why::MISSING;
    }
    return r;
}

// Records the refusal of a gate call on `path` with `err` as found now, at the failed
// call (`writing`: the call would have written; `notPlainFolder`: the folder on the way
// that was no plain folder). errno is left as `err`.
void note(const std::string& path, int err, bool writing, const std::string& notPlainFolder = {}) {
    Refusal r = judged(path, err, writing, notPlainFolder);
    // A missing file or an unclassified error is not a refusal: it gets no serial, leaves the
    // previous record in place and does not reach the watch.
    if (r.why != Why::MISSING && r.why != Why::OTHER) {
        // Serials start at 1 and are unique across threads, which lets a plain comparison tell
        // whether anything was recorded since a given moment.
        r.serial = refusalSerial.fetch_add(1) + 1;
        lastRefusal = r;
        // The watch runs on the failing thread, after the record is stored, so it sees the same
        // refusal that last_refusal() would return.
        if (const RefusalWatch w = refusalWatch.load()) w(lastRefusal);
    }
    errno = err;
}

// Notes a failed call's errno unless its walk noted it already (a folder on the way).
struct NoteFailure {
    // A reference, so the caller's string must outlive this object. The gate's calls meet that by
    // keeping it as a local beside their own parameter.
    const std::string& path;
    bool writing;
    // Taken when the object is made, so it must be made before the work starts. A serial that
    // differs afterwards means an inner call has already recorded a more exact refusal.
    uint64_t before = lastRefusal.serial;
    void operator()() const {
        const int e = errno;
        if (lastRefusal.serial == before) note(path, e, writing);
        errno = e;
    }
};

// The held folders: each opened once as a folder without following a link (O_PATH),
// known by its path. Every operation of the gate on a path below one is done relative
// to descriptors: from the deepest held folder above it, each folder on the way opened
// without following a link, so no part of the path is ever looked up through a link.
struct Hold {
    // Kept in the form clean() gives, because lookups compare the text directly.
    std::string path;
    int fd = -1;
    // Device and inode together identify the folder behind fd. check_hold_at compares them with
    // what the name shows now to notice that the folder was replaced.
    dev_t dev = 0;
    ino_t ino = 0;
    // Number of hold_folder calls not yet released. The entry is removed and its descriptor closed
    // when this falls to 0.
    int count = 0;
};

// Not recursive: an At must not be made while this is locked, since its constructor locks it too.
std::mutex holdsMutex;
std::vector<Hold> holds;             // under holdsMutex
std::atomic<int> holdsInUse{0};      // how many: none makes every path a plain look-up

// The path without doubled separators, "." parts and a trailing separator.
std::string clean(const std::string& path) {
    // Example: "/a//b/./c/" becomes "/a/b/c". A ".." part is kept, as removing it by text could
    // give another folder when links are involved; a leading "./" is kept as well.
    std::string out;
    out.reserve(path.size());
    for (size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        if (c == '.' && (out.empty() || out.back() == '/') && (i + 1 == path.size() || path[i + 1] == '/') &&
            !out.empty()) {
            ++i;  // "/./": the separator after it goes too
            continue;
        }
        out += c;
    }
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

// The character after the prefix must be a separator, so "/data2/x" is not below "/data". A folder
// is not below itself, which keeps the recursion in check_hold_at moving towards shorter paths.
bool below(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           (folder == "/" || path[folder.size()] == '/');
}

// Opening a link with O_DIRECTORY and O_NOFOLLOW may report either errno, so both become ELOOP,
// the single value that refused() tests for.
int not_folder_errno(int err) { return (err == ENOTDIR || err == ELOOP) ? ELOOP : err; }

// Opens `name` in `dir` as a folder, never through a link (O_PATH: a pipe or device
// never blocks it); -1 with errno ELOOP when something else stands there.
int open_path_folder(int dir, const char* name) {
    const int fd = ::openat(dir, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) errno = not_folder_errno(errno);
    return fd;
}

// Where a path's last part lies: its folder's descriptor (AT_FDCWD when no held folder
// is above it) and its name there. `self`: a held folder's own path is that folder
// ("."); otherwise it is a name in the folder above.
class At {
public:
    // A walk that fails is noted as the gate's refusal at once, naming the folder on
    // the way that refused it.
    At(const std::string& path, bool self) {
        // The refusal is noted after resolve() has returned and dropped the mutex. The refusal
        // watch can therefore call back into the gate without a deadlock.
        resolve(path, self);
        if (walkFailed_) note(path, err_, false, refused_);
    }
    ~At() {
        if (owned_ >= 0) ::close(owned_);
    }
    At(const At&) = delete;
    At& operator=(const At&) = delete;
    // Must be tested before dir() and name() are used: after a failure they may still hold the
    // defaults or a half-finished walk.
    bool ok() const { return err_ == 0; }
    int err() const { return err_; }
    int dir() const { return dir_; }
    const char* name() const { return name_.c_str(); }
    // True when the path was reached through a held folder. When false, dir() is AT_FDCWD and
    // name() is the whole path as given.
    bool held() const { return owned_ >= 0; }
    // Fails the caller with the walk's errno.
    bool fail() const {
        // Returns false so that a bool function can set errno and leave in one statement. Callers
        // also use it as the right side of "missing counts as done || fail()".
        errno = err_;
        return false;
    }

private:
    void resolve(const std::string& path, bool self) {
        // Relative paths are not matched against holds, which are absolute. The count is a
        // shortcut that spares the mutex when nothing is held.
        if (holdsInUse.load(std::memory_order_acquire) == 0 || path.empty() || path[0] != '/') {
            name_ = path;
            return;
        }
        const std::string p = clean(path);
        std::string rest;
        {
            std::lock_guard<std::mutex> lock(holdsMutex);
            // The longest matching path wins, which leaves the fewest folders to walk. With
            // "/data" and "/data/y1" held, "/data/y1/a" starts from "/data/y1".
            Hold* best = nullptr;
            for (Hold& h : holds)
                if ((below(p, h.path) || (self && p == h.path)) && (!best || h.path.size() > best->path.size()))
                    best = &h;
            if (!best) {
                name_ = path;
                return;
            }
            std::string refusedFolder;
            // Done before each use, because the name may have come to stand for another folder
            // since the hold was taken. It may change best->fd, so the duplicate is made after it.
            if (const int e = check_hold(*best, &refusedFolder)) {
                err_ = e;
                name_ = path;
                walkFailed_ = true;
                refused_ = refusedFolder;
                return;
            }
            // A duplicate keeps the walk valid after the mutex is dropped, when another thread may
            // release the hold or swap its descriptor. The destructor closes whichever descriptor
            // owned_ holds last.
            owned_ = ::fcntl(best->fd, F_DUPFD_CLOEXEC, 0);
            if (owned_ < 0) {
                err_ = errno;
                return;
            }
            // For "/data/a/b.dbf" under "/data" this leaves "a/b.dbf". The root already ends in
            // its separator, hence 1 there. The held folder's own path, accepted with self,
            // becomes ".".
            rest = p.size() > best->path.size() ? p.substr(best->path == "/" ? 1 : best->path.size() + 1) : ".";
        }
        dir_ = owned_;
        size_t from = 0;
        // Opens every part but the last, one level at a time; the last stays a name for the
        // caller's own *at call. Each step replaces the descriptor of the level above.
        for (;;) {
            const size_t slash = rest.find('/', from);
            if (slash == std::string::npos) break;
            const std::string part = rest.substr(from, slash - from);
            from = slash + 1;
            if (part == "..") {
                err_ = ELOOP;  // never out of a held folder by name
                walkFailed_ = true;
                return;
            }
            const int next = open_path_folder(owned_, part.c_str());
            if (next < 0) {
                err_ = errno;
                walkFailed_ = true;
                // Cuts the path after the part that failed: for "/data/a/b.dbf" with rest
                // "a/b.dbf" and slash at 1 this is 13 - 7 + 1 = 7 characters, "/data/a".
                refused_ = p.substr(0, p.size() - rest.size() + slash);
                return;
            }
            ::close(owned_);
            owned_ = dir_ = next;
        }
        name_ = rest.substr(from);
        // The last part is not opened by the loop, so a final ".." has to be caught here.
        if (name_ == "..") err_ = ELOOP;
    }

    // A held folder is the one its name stands for, or a plain folder made under that
    // name since (the old one removed, or moved by the program itself): then the new one
    // is held. A link, a file or a device under the name refuses everything below it.
    static int check_hold(Hold& h, std::string* refused) {
        const int e = check_hold_at(h, refused);
        // Filled only when still empty: if a held folder higher up failed, the recursion has
        // already named that one, and it stays the one reported.
        if (e != 0 && refused->empty()) *refused = h.path;
        return e;
    }
    static int check_hold_at(Hold& h, std::string* refused) {
        // Holds can be nested. The nearest held folder above is checked first, so that this one's
        // name is looked up through a descriptor known to be current.
        Hold* up = nullptr;
        for (Hold& o : holds)
            if (below(h.path, o.path) && (!up || o.path.size() > up->path.size())) up = &o;
        // parent may be the upper hold's own descriptor, which must stay open, while walked is one
        // opened here. Only walked is closed.
        int parent = AT_FDCWD, walked = -1;
        std::string name = h.path;
        if (up) {
            if (const int e = check_hold(*up, refused)) return e;
            parent = up->fd;
            const std::string rest = h.path.substr(up->path == "/" ? 1 : up->path.size() + 1);
            size_t from = 0;
            // Follows the folders between the two holds without passing a link, closing each level
            // once the next has been opened.
            for (size_t slash; (slash = rest.find('/', from)) != std::string::npos; from = slash + 1) {
                const int next = open_path_folder(parent, rest.substr(from, slash - from).c_str());
                if (walked >= 0) ::close(walked);
                if (next < 0) return errno;
                parent = walked = next;
            }
            name = rest.substr(from);
        }
        // Closes the last walked descriptor on every return below. It is declared after the loop
        // because the loop closes its earlier ones itself.
        struct Closer {
            int fd;
            ~Closer() {
                if (fd >= 0) ::close(fd);
            }
        } closer{walked};
        struct stat st {};
        // AT_SYMLINK_NOFOLLOW shows a link as a link, so a link to the right folder is still
        // refused by the S_ISDIR test.
        if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
        if (!S_ISDIR(st.st_mode)) return ELOOP;
        // The usual outcome: the name still stands for the held folder and its descriptor is kept.
        if (h.fd >= 0 && st.st_dev == h.dev && st.st_ino == h.ino) return 0;
        const int fd = open_path_folder(parent, name.c_str());
        if (fd < 0) return errno;
        // The name may change between the stat and the open, so the identity is taken from the
        // opened descriptor, not from the earlier look.
        struct stat now {};
        if (::fstat(fd, &now) != 0 || !S_ISDIR(now.st_mode)) {
            ::close(fd);
            return ELOOP;
        }
        // The old descriptor is closed only once the new one is proven, so a failed check leaves
        // the hold as it was. Walks in progress have their own duplicates.
        if (h.fd >= 0) ::close(h.fd);
        h.fd = fd;
        h.dev = now.st_dev;
        h.ino = now.st_ino;
        return 0;
    }

    // These defaults describe a plain look-up from the current directory, with nothing to close.
    int dir_ = AT_FDCWD;
    int owned_ = -1;
    int err_ = 0;
    std::string name_;
    bool walkFailed_ = false;
    std::string refused_;  // the folder on the way that refused the walk
};

// Reports a link as a link. The kind tests in this code rest on that, because following it would
// describe the target.
int stat_at(const At& a, struct stat& st) { return ::fstatat(a.dir(), a.name(), &st, AT_SYMLINK_NOFOLLOW); }

// A plain file this account may not read is another account's: never replaced, never
// removed by this one (FALSE, errno EACCES).
bool may_read_at(const At& a) {
    // Only a clear EACCES blocks the caller. A missing name or another error passes, and the
    // rename or unlink that follows reports it.
    if (::faccessat(a.dir(), a.name(), R_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0 || errno != EACCES) return true;
    errno = EACCES;
    return false;
}

// The rename of a name checked by the caller, relative to both folders' descriptors.
bool rename_at(const At& x, const At& y, const std::string& to) {
    // The path `to` serves the planted failure only; the rename itself uses the descriptors and
    // names already resolved.
    if (const int e = planted_failure("rename", to)) {
        errno = e;
        return false;
    }
    return ::renameat(x.dir(), x.name(), y.dir(), y.name()) == 0;
}

}  // namespace

// Returns 0 or an errno value, unlike the calls that return false and set errno. Each success must
// be matched by one release_folder. A relative path gives EINVAL, since it would change meaning
// with the current directory.
int hold_folder(const std::string& native_path) {
    if (native_path.empty() || native_path[0] != '/') return EINVAL;
    const std::string p = clean(native_path);
    int fd;
    {
        // With self false the folder is looked up as a name in the folder above it, so a stale
        // hold on the same path is not consulted. The block closes this walk's descriptor before
        // the mutex is taken.
        At a(p, false);
        if (!a.ok()) return a.err();
        fd = open_path_folder(a.dir(), a.name());
        if (fd < 0) return errno;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) {
        ::close(fd);
        return ELOOP;
    }
    std::lock_guard<std::mutex> lock(holdsMutex);
    // Holding a path again raises its count and adopts the descriptor just opened, so every holder
    // of that path moves to the folder standing there now.
    for (Hold& h : holds)
        if (h.path == p) {
            ++h.count;
            if (h.fd >= 0) ::close(h.fd);
            h.fd = fd;
            h.dev = st.st_dev;
            h.ino = st.st_ino;
            return 0;
        }
    holds.push_back({p, fd, st.st_dev, st.st_ino, 1});
    holdsInUse.store(int(holds.size()), std::memory_order_release);
    return 0;
}

void release_folder(const std::string& native_path) {
    const std::string p = clean(native_path);
    std::lock_guard<std::mutex> lock(holdsMutex);
    // The count falls only on the entry whose path matches, since the path test comes first.
    // Releasing a path that is not held changes nothing.
    for (size_t i = 0; i < holds.size(); ++i)
        if (holds[i].path == p && --holds[i].count <= 0) {
            if (holds[i].fd >= 0) ::close(holds[i].fd);
            holds.erase(holds.begin() + long(i));
            break;
        }
    holdsInUse.store(int(holds.size()), std::memory_order_release);
}

bool is_held(const std::string& native_path) {
    const std::string p = clean(native_path);
    std::lock_guard<std::mutex> lock(holdsMutex);
    for (const Hold& h : holds)
        if (h.path == p) return true;
    return false;
}

// Serves code that accepts only a path. Under a held folder it gives "/proc/self/fd/N/name", where
// N is the folder reached by the walk, so the folders above are not looked up by name again.
// Without one the given path stays.
PathThrough::PathThrough(const std::string& native_path) : path_(native_path) {
    At a(native_path, false);
    if (!a.ok()) {
        error_ = not_folder_errno(a.err());
        return;
    }
    if (!a.held()) return;
    // Needs its own duplicate, because the At closes its descriptor when this constructor ends.
    fd_ = ::fcntl(a.dir(), F_DUPFD_CLOEXEC, 0);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    path_ = "/proc/self/fd/" + std::to_string(fd_) + "/" + a.name();
}

// The /proc path stops being valid here, so it must not be used after this object is gone.
PathThrough::~PathThrough() {
    if (fd_ >= 0) ::close(fd_);
}

HeldFolder::HeldFolder(const std::string& native_path) : path_(native_path) {
    error_ = hold_folder(native_path);
}

HeldFolder::~HeldFolder() {
    // A hold that failed was never counted, and a moved-from object has an empty path. Neither may
    // release, or another holder would lose its count.
    if (error_ == 0 && !path_.empty()) release_folder(path_);
}

// Clearing the source hands over the duty to release. A moved-from string has no guaranteed
// content, so it is emptied explicitly.
HeldFolder::HeldFolder(HeldFolder&& o) noexcept : path_(std::move(o.path_)), error_(o.error_) { o.path_.clear(); }

HeldFolder& HeldFolder::operator=(HeldFolder&& o) noexcept {
    if (this != &o) {
        // The folder held so far is given back before the other one is taken over, so the counts
        // stay balanced.
        if (error_ == 0 && !path_.empty()) release_folder(path_);
        path_ = std::move(o.path_);
        error_ = o.error_;
        o.path_.clear();
    }
    return *this;
}

void set_fail_watch(FailWatch watch) { failWatch.store(watch); }

// Returns the errno the watch wants to see at this step, or 0 to go on. Callers ask just before
// the real system call, so a planted failure takes the same error path as a real one.
int planted_failure(const char* what, const std::string& native_path) {
    const FailWatch w = failWatch.load(std::memory_order_relaxed);
    return w ? w(what, native_path) : 0;
}

// New files take their rights from their folder: 0777 gives 0664, as others never get write, and
// 0750 gives 0640. The owner can always read and write, and a folder that cannot be examined gives
// 0600.
unsigned file_mode(const std::string& folder) {
    struct stat st {};
    At a(folder, true);
    if (!a.ok() || ::fstatat(a.dir(), a.name(), &st, 0) != 0 || !S_ISDIR(st.st_mode)) return 0600;
    return (unsigned(st.st_mode) & 0666u & ~0002u) | 0600u;
}

// As file_mode, but keeps the search bits and the set-group bit: 02777 gives 02775. When the
// parent cannot be examined, the result is private to the owner.
unsigned folder_mode(const std::string& parent) {
    struct stat st {};
    At a(parent, true);
    if (!a.ok() || ::fstatat(a.dir(), a.name(), &st, 0) != 0 || !S_ISDIR(st.st_mode)) return 0700;
    return (unsigned(st.st_mode) & 02775u) | 0700u;
}

static int open_unnoted(const std::string& native_path, int flags, unsigned mode) {
    // Not blocked by a pipe or a device on the way to refusing it; never emptied before
    // it is known to be a plain file of one link.
    const int base = (flags & ~(O_CREAT | O_EXCL | O_TRUNC)) | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
    // A second hard link matters only to a call that writes, since the change would show under the
    // other name too. Reading such a file is allowed.
    const bool writes = (flags & O_ACCMODE) != O_RDONLY;
    At a(native_path, false);
    if (!a.ok()) {
        errno = not_plain_errno(a.err()) || a.err() == ENOTDIR ? ELOOP : a.err();
        return -1;
    }
    bool made = false;
    int fd = -1;
    // Created with 0600 whatever mode was asked for, so no other account can open the file before
    // its final rights are set further down.
    if ((flags & O_CREAT) != 0 && (flags & O_EXCL) != 0) {
        if (const int e = planted_failure("create", native_path)) {
            errno = e;
            return -1;
        }
        fd = ::openat(a.dir(), a.name(), base | O_CREAT | O_EXCL, 0600);
        made = fd >= 0;
        // Made new over whatever stands there: a link there (dangling or not) is refused
        // as such, not taken for a plain file of that name.
        if (fd < 0 && errno == EEXIST) {
            struct stat st {};
            errno = (stat_at(a, st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1) ? EEXIST : ELOOP;
            return -1;
        }
    } else if ((flags & O_CREAT) != 0) {
        // Opens first and creates only on ENOENT, with O_EXCL so that creation cannot pass through
        // a link. If another process creates the file in between, EEXIST leads to another round;
        // three rounds bound the contest.
        for (int tries = 0; tries < 3; ++tries) {
            fd = ::openat(a.dir(), a.name(), base);
            if (fd >= 0 || errno != ENOENT) break;
            if (const int e = planted_failure("create", native_path)) {
                errno = e;
                return -1;
            }
            fd = ::openat(a.dir(), a.name(), base | O_CREAT | O_EXCL, 0600);
            if (fd >= 0) {
                made = true;
                break;
            }
            if (errno != EEXIST) break;  // made by another at the same moment: open that one
        }
    } else {
        fd = ::openat(a.dir(), a.name(), base);
    }
    if (fd < 0) {
        if (not_plain_errno(errno)) errno = ELOOP;
        return -1;
    }
    struct stat st {};
    // Checked on the open descriptor, so the answer concerns the very file that will be used, even
    // if the name is changed meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (writes && st.st_nlink > 1)) {
        ::close(fd);
        errno = ELOOP;
        return -1;
    }
    // fchmod is not reduced by the process umask. A mode of 0660 in a 0755 folder gives 0660 &
    // 0644 = 0640. The result is ignored: if it fails, the file keeps 0600.
    if (made) (void)::fchmod(fd, mode & file_mode(parent_of(native_path)) & 07777u);
    // Emptying waits until the kind and the link count are known, because O_TRUNC in the open
    // would already have destroyed the content of a file about to be refused.
    if ((flags & O_TRUNC) != 0 && writes && st.st_size > 0 && ::ftruncate(fd, 0) != 0) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    // O_NONBLOCK served only to open without waiting; it is taken off again unless the caller
    // asked for it.
    if ((flags & O_NONBLOCK) == 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::FILE* fopen(const std::string& native_path, const char* how, unsigned mode) {
    // Only the listed spellings are known; any other string opens for reading. "wxb" hands "wb" to
    // fdopen, as open() has already enforced that the file is new, and fdopen does not empty a
    // file.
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

// The limit counts bytes, and a file of exactly that size is accepted. After a failed read, out
// may hold the part read so far, so it counts only when the result is true.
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
        // Tested again while reading, because the file may grow after its size was taken.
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

// For names about to be written: a file with a second hard link gives false. A missing folder on
// the way counts as absent, any other failed walk does not.
bool plain_or_absent(const std::string& native_path) {
    At a(native_path, false);
    if (!a.ok()) return a.err() == ENOENT;
    struct stat st {};
    if (stat_at(a, st) != 0) return errno == ENOENT;
    return S_ISREG(st.st_mode) && st.st_nlink == 1;
}

// Differs from plain_or_absent in leaving out the link count, which suits a name that is only
// moved or replaced.
bool plain_name_or_absent(const std::string& native_path) {
    At a(native_path, false);
    if (!a.ok()) return a.err() == ENOENT;
    struct stat st {};
    if (stat_at(a, st) != 0) return errno == ENOENT;
    return S_ISREG(st.st_mode);
}

// On false, errno separates the cases: ENOENT for nothing there, ELOOP for something else standing
// there. make_folders goes on only for ENOENT.
bool is_folder(const std::string& native_path) {
    At a(native_path, true);
    if (!a.ok()) {
        errno = a.err() == ENOENT ? ENOENT : ELOOP;
        return false;
    }
    struct stat st {};
    if (stat_at(a, st) != 0) return false;
    if (S_ISDIR(st.st_mode)) return true;
    errno = ELOOP;
    return false;
}

static int open_folder_unnoted(const std::string& native_path) {
    At a(native_path, true);
    if (!a.ok()) {
        errno = not_folder_errno(a.err());
        return -1;
    }
    const int fd = ::openat(a.dir(), a.name(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) errno = not_folder_errno(errno);
    return fd;
}

bool list(const std::string& native_folder, std::vector<std::string>& names) {
    names.clear();
    const int fd = open_folder(native_folder);
    if (fd < 0) return false;
    // From here the stream owns the descriptor and closedir closes it; only when fdopendir fails
    // must it be closed by hand. Names come in the order the file system gives them, unsorted.
    DIR* d = ::fdopendir(fd);
    if (!d) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return false;
    }
    while (const dirent* e = ::readdir(d)) {
        const char* n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
        names.emplace_back(n);
    }
    ::closedir(d);
    return true;
}

static bool set_mode_unnoted(const std::string& native_path, unsigned mode) {
    At a(native_path, false);
    if (!a.ok()) return a.fail();
    // O_PATH needs no right to read the file, so the owner can restore rights that were taken
    // away. fchmod does not work on such a descriptor, hence the chmod through /proc below.
    const int fd = ::openat(a.dir(), a.name(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = ELOOP;
        return false;
    }
    // The descriptor names the file itself: its modes change, never a link's target's.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const bool ok = ::chmod(self.c_str(), mode & 07777u) == 0;
    const int e = errno;
    ::close(fd);
    errno = e;
    return ok;
}

static bool make_folder_unnoted(const std::string& native_path, unsigned mode) {
    if (const int e = planted_failure("create", native_path)) {
        errno = e;
        return false;
    }
    At a(native_path, false);
    if (!a.ok()) return a.fail();
    // A folder that already stands counts as success, and its mode is left alone. A new one starts
    // at 0700 and is widened only afterwards.
    if (::mkdirat(a.dir(), a.name(), 0700) != 0) {
        if (errno != EEXIST) return false;
        struct stat st {};
        if (stat_at(a, st) == 0 && S_ISDIR(st.st_mode)) return true;
        errno = ELOOP;
        return false;
    }
    // Opened so that the mode is set on the folder itself. The set-group bit is passed on only if
    // the parent has it: 0770 under 02775 gives 02770, and under 0755 gives 0750.
    const int fd = ::openat(a.dir(), a.name(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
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
    // through a link, above the held folders); those missing are made.
    const std::string parent = parent_of(native_path);
    struct stat st {};
    // With only "/d" standing, "/d/a/b" recurses for "/d/a", makes it, then makes "/d/a/b". The
    // first comparison ends the recursion at a path that is its own parent.
    if (parent != native_path && ::stat(parent.c_str(), &st) != 0 && !make_folders(parent, mode)) return false;
    return make_folder(native_path, mode);
}

bool exchange_folders(const std::string& a, const std::string& b) {
    At x(a, false), y(b, false);
    if (!x.ok()) return x.fail();
    if (!y.ok()) return y.fail();
    struct stat sa {}, sb {};
    if (stat_at(x, sa) != 0 || stat_at(y, sb) != 0) return false;
    if (!S_ISDIR(sa.st_mode) || !S_ISDIR(sb.st_mode)) {
        errno = ELOOP;
        return false;
    }
    // Swaps both names in one atomic step, so neither is missing at any moment; both must lie on
    // one file system. If one of them is held, the next check_hold sees another inode and takes
    // the new folder.
    return ::renameat2(x.dir(), x.name(), y.dir(), y.name(), RENAME_EXCHANGE) == 0;
}

static bool copy_file_unnoted(const std::string& from, const std::string& to) {
    // Both ends go through open(), so they get its checks and its noting. The source is opened
    // first, so a source that cannot be opened leaves the target untouched.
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
        // write() may take less than was offered: if 40000 of 65536 bytes go out, the next round
        // offers the remaining 25536.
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
    // Some write errors appear only when data reaches the disk, so the copy counts as good only
    // after fsync. After a failure the target stays with whatever was written.
    ok = ok && ::fsync(out) == 0;
    const int e = errno;
    ::close(in);
    ok = ::close(out) == 0 && ok;
    if (!ok) errno = e;
    return ok;
}

static bool rename_unnoted(const std::string& from, const std::string& to, bool folders) {
    At x(from, false), y(to, false);
    if (!x.ok()) return x.fail();
    if (!y.ok()) return y.fail();
    struct stat a {};
    if (stat_at(x, a) != 0) return false;
    // A name moves, or gives way, without anything written through it: a plain file with
    // a second link may be renamed and renamed over (only a name moves).
    const bool fromOk = S_ISREG(a.st_mode) || (folders && S_ISDIR(a.st_mode));
    // Stays all zero when the target does not exist, so the later S_ISREG test on it is false and
    // the check for read rights is skipped.
    struct stat b {};
    bool toOk = true;
    // Something already standing must be of the same kind: a file gives way to a file, a folder to
    // a folder. A link, pipe or device at the target is refused.
    if (stat_at(y, b) == 0)
        toOk = S_ISREG(b.st_mode) ? S_ISREG(a.st_mode) : (S_ISDIR(b.st_mode) && S_ISDIR(a.st_mode));
    else if (errno != ENOENT)
        return false;
    if (!fromOk || !toOk) {
        errno = ELOOP;
        return false;
    }
    if (S_ISREG(b.st_mode) && !may_read_at(y)) return false;
    return rename_at(x, y, to);
}

// Looser than rename about the target: a link, pipe or device there is replaced too, since rename
// swaps the name and does not touch what a link points to. Only a folder is refused. The source
// must be a plain file.
static bool replace_name_unnoted(const std::string& from, const std::string& to) {
    At x(from, false), y(to, false);
    if (!x.ok()) return x.fail();
    if (!y.ok()) return y.fail();
    struct stat a {}, b {};
    if (stat_at(x, a) != 0) return false;
    const bool stands = stat_at(y, b) == 0;
    if (!S_ISREG(a.st_mode) || (stands && S_ISDIR(b.st_mode))) {
        errno = ELOOP;
        return false;
    }
    if (stands && S_ISREG(b.st_mode) && !may_read_at(y)) return false;
    return rename_at(x, y, to);
}

static int open_unnamed_unnoted(const std::string& folder, const char* prefix) {
    const std::string dir = folder.empty() ? std::string(".") : folder;
    if (const int e = planted_failure("create", dir)) {
        errno = e;
        return -1;
    }
    At a(dir, true);
    if (!a.ok()) {
        errno = not_folder_errno(a.err());
        return -1;
    }
    // O_TMPFILE makes a file that never has a name, so nothing is left behind if the process dies.
    // The prefix is used only by the fallback below.
    int fd = ::openat(a.dir(), a.name(), O_TMPFILE | O_RDWR | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    // These three errnos are how a kernel or file system without O_TMPFILE answers; only they lead
    // to the fallback. Others, such as a full disk, are final.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        errno = not_folder_errno(errno);
        return -1;
    }
    // A file system without nameless files: a named one, made new and removed at once,
    // in the folder reached through its own descriptor.
    const int dfd = ::openat(a.dir(), a.name(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dfd < 0) {
        errno = not_folder_errno(errno);
        return -1;
    }
    std::string tmpl = "/proc/self/fd/" + std::to_string(dfd) + "/" + prefix + "XXXXXX";
    // mkostemp writes the chosen letters into tmpl, so the same buffer names the file for the
    // unlink that follows.
    fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(tmpl.c_str());  // the file lives while the descriptor does
    const int e = errno;
    ::close(dfd);
    errno = e;
    return fd;
}

static bool link_new_unnoted(const std::string& from, const std::string& to) {
    At x(from, false), y(to, false);
    if (!x.ok()) return x.fail();
    if (!y.ok()) return y.fail();
    struct stat a {};
    if (stat_at(x, a) != 0) return false;
    if (!S_ISREG(a.st_mode)) {
        errno = ELOOP;
        return false;
    }
    if (const int e = planted_failure("create", to)) {
        errno = e;
        return false;
    }
    // linkat fails with EEXIST when the target stands, so an existing file is never replaced.
    // Afterwards the file has two links, and open() refuses to write to it until one of the names
    // is removed.
    return ::linkat(x.dir(), x.name(), y.dir(), y.name(), 0) == 0;
}

std::string make_temp_folder(const std::string& parent, const std::string& prefix) {
    if (const int e = planted_failure("create", parent)) {
        errno = e;
        return {};
    }
    At a(parent, true);
    if (!a.ok()) {
        errno = not_folder_errno(a.err());
        return {};
    }
    const int dfd = ::openat(a.dir(), a.name(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dfd < 0) {
        errno = not_folder_errno(errno);
        return {};
    }
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::atomic<uint64_t> counter{0};
    // Process id, time, a counter and a stack address are mixed so that simultaneous callers start
    // from different values. Uniqueness does not rest on this: mkdirat fails if the name exists.
    uint64_t seed = uint64_t(::getpid()) * 0x9E3779B97F4A7C15ull ^ uint64_t(std::time(nullptr)) ^
                    (counter.fetch_add(1) << 20) ^ uint64_t(reinterpret_cast<uintptr_t>(&seed));
    std::string made;
    // Only a name already taken is worth another try; any other errno would come back each time,
    // so it ends the loop.
    for (int tries = 0; tries < 100; ++tries) {
        std::string name = prefix;
        for (int i = 0; i < 6; ++i) {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            // The higher bits are used because the low bits of such a generator repeat in short
            // cycles. The - 1 leaves out the closing zero byte, so the index runs from 0 to 61.
            name += letters[(seed >> 33) % (sizeof letters - 1)];
        }
        if (::mkdirat(dfd, name.c_str(), 0700) == 0) {
            made = clean(parent) + "/" + name;
            break;
        }
        if (errno != EEXIST) break;
    }
    const int e = errno;
    ::close(dfd);
    if (made.empty()) errno = e;
    return made;
}

static bool remove_unnoted(const std::string& native_path) {
    At a(native_path, false);
    // Missing counts as removed, also when a folder on the way is missing. Any other failed walk
    // sets errno through fail() and gives false.
    if (!a.ok()) return a.err() == ENOENT || a.fail();
    struct stat st {};
    if (stat_at(a, st) != 0) return errno == ENOENT;
    if (!S_ISREG(st.st_mode)) {
        errno = ELOOP;
        return false;
    }
    if (!may_read_at(a)) return false;
    // ENOENT is accepted again because another process may remove the file between the check and
    // this call.
    return ::unlinkat(a.dir(), a.name(), 0) == 0 || errno == ENOENT;
}

bool remove_folder(const std::string& native_path) {
    At a(native_path, false);
    if (!a.ok()) return a.err() == ENOENT || a.fail();
    struct stat st {};
    if (stat_at(a, st) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) {
        errno = ELOOP;
        return false;
    }
    // Removes an empty folder only; one with entries fails and stays. remove_tree is the call that
    // takes the contents too.
    return ::unlinkat(a.dir(), a.name(), AT_REMOVEDIR) == 0;
}

std::string refused_folder(const std::string& native_path) {
    if (native_path.empty() || native_path[0] != '/' || holdsInUse.load(std::memory_order_acquire) == 0) return {};
    const std::string p = clean(native_path);
    // Paths are copied out so that the disk is examined without the mutex, and a slow drive does
    // not hold up other threads.
    std::vector<std::string> held;
    {
        std::lock_guard<std::mutex> lock(holdsMutex);
        for (const Hold& h : holds)
            if (h.path == p || below(p, h.path)) held.push_back(h.path);
    }
    // From the top: a folder below a refused one is looked up through it.
    std::sort(held.begin(), held.end(), [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
    // All of these are prefixes of the same path or the path itself, so ordering by length runs
    // strictly from the top down.
    for (const std::string& h : held) {
        struct stat st {};
        if (::lstat(h.c_str(), &st) != 0) {
            if (errno == ENOENT) continue;  // gone: nothing stands there to go through
            return h;                       // a part above it is no folder
        }
        if (!S_ISDIR(st.st_mode)) return h;
    }
    return {};
}

std::string not_plain_text(const std::string& nativePath, bool english) {
    // Refused because a held folder on the way was no plain folder at the refused call:
    // that folder is named, not the file below it (whatever stands there by now).
    if (lastRefusal.serial != 0 && lastRefusal.why == Why::NOT_PLAIN && lastRefusal.folder &&
        !nativePath.empty() && clean(nativePath) == lastRefusal.path)
        return not_plain_folder_text(lastRefusal.named, english);
    // Refused because a held folder on the way is no plain folder now.
    if (const std::string up = refused_folder(parent_of(clean(nativePath))); !up.empty())
        return not_plain_folder_text(up, english);
    return english ? "The file " + nativePath +
                               " is not a plain file (a link, a folder or a device stands there): the program does "
                               "not use it, and nothing was changed through it. Remove it, then try again."
                         : "File " + nativePath +
                               " bukan file biasa (yang ada di sana sebuah link, folder atau device): program tidak "
                               "memakainya, dan tidak ada yang diubah melaluinya. Hapus file itu, lalu coba lagi.";
}

// Only words the message and looks at nothing: the caller must have established the cause. As in
// the other texts here, english false gives the Indonesian wording.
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

std::string no_read_text(const std::string& nativePath, bool english) {
    return english ? "This user's account has no right to read the file " + nativePath +
                               " (it belongs to another account, or its rights were taken away): the program does not "
                               "use it, and nothing was changed. Ask whoever manages the data folder to give this "
                               "account the right to read and write it, then try again."
                         : "Akun user ini tidak berhak membaca file " + nativePath +
                               " (file itu milik akun lain, atau haknya dicabut): program tidak memakainya, dan tidak "
                               "ada yang diubah. Mintalah pengelola folder data memberi akun ini hak baca dan tulis "
                               "atas file itu, lalu coba lagi.";
}

// Takes the folder's path, not the file's: refusal_text passes the named part of the refusal,
// which is the closed folder found by judged().
std::string no_read_folder_text(const std::string& nativePath, bool english) {
    return english ? "This user's account has no right to open the folder " + nativePath +
                               " (it belongs to another account, or its rights were taken away): the program cannot "
                               "read the files in it, and nothing was changed. Ask whoever manages the data folder to "
                               "give this account the right to read and write that folder, then try again."
                         : "Akun user ini tidak berhak membuka folder " + nativePath +
                               " (folder itu milik akun lain, atau haknya dicabut): program tidak dapat membaca file "
                               "di dalamnya, dan tidak ada yang diubah. Mintalah pengelola folder data memberi akun "
                               "ini hak baca dan tulis atas folder itu, lalu coba lagi.";
}

std::string not_plain_folder_text(const std::string& nativePath, bool english) {
    return english ? "The folder " + nativePath +
                               " is not a plain folder (a link, a file or a device stands there): the program does "
                               "not use it, and nothing was read or written through it. Put the data set's own folder "
                               "back under that name, then try again."
                         : "Folder " + nativePath +
                               " bukan folder biasa (yang ada di sana sebuah link, file atau device): program tidak "
                               "memakainya, dan tidak ada yang dibaca atau ditulis melaluinya. Kembalikan folder data "
                               "itu sendiri ke nama tersebut, lalu coba lagi.";
}

namespace {

// Removes what the folder `dir` holds under `name`, as itself: a folder with all it
// holds (reached through descriptors only), anything else by its name.
bool remove_at(int dir, const char* name) {
    struct stat st {};
    if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
    // A link is removed as a name and its target is left alone, which is what keeps the removal
    // inside the tree.
    if (!S_ISDIR(st.st_mode)) return ::unlinkat(dir, name, 0) == 0 || errno == ENOENT;
    const int fd = ::openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    DIR* d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return false;
    }
    // Names are gathered before anything is deleted, because changing a folder while readdir runs
    // over it makes the listing unreliable.
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d)) {
        const char* n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
        names.emplace_back(n);
    }
    bool ok = true;
    // The call stands before "&& ok", so the remaining entries are still removed after one has
    // failed. Each level keeps its folder open during the recursion, so depth costs one descriptor
    // per level.
    for (const std::string& n : names) ok = remove_at(::dirfd(d), n.c_str()) && ok;
    const int e = errno;
    ::closedir(d);
    if (!ok) {
        errno = e;
        return false;
    }
    return ::unlinkat(dir, name, AT_REMOVEDIR) == 0 || errno == ENOENT;
}

}  // namespace

// Accepts a folder only; a file or a link under the name gives ELOOP. remove_entry takes whatever
// stands there.
bool remove_tree(const std::string& native_path) {
    At a(native_path, false);
    if (!a.ok()) return a.err() == ENOENT || a.fail();
    struct stat st {};
    if (stat_at(a, st) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) {
        errno = ELOOP;
        return false;
    }
    return remove_at(a.dir(), a.name());
}

bool remove_entry(const std::string& native_path) {
    At a(native_path, false);
    if (!a.ok()) return a.err() == ENOENT || a.fail();
    return remove_at(a.dir(), a.name());
}

// The gate's calls: each failure noted as the gate's refusal at the failed call.
int open(const std::string& native_path, int flags, unsigned mode) {
    // Made before the work so that it remembers the serial from before. O_CREAT counts as writing
    // even with read-only access, since the file may have to be made.
    const NoteFailure noted{native_path, (flags & O_ACCMODE) != O_RDONLY || (flags & O_CREAT) != 0};
    const int fd = open_unnoted(native_path, flags, mode);
    if (fd < 0) noted();
    return fd;
}

int open_folder(const std::string& native_path) {
    const NoteFailure noted{native_path, false};
    const int fd = open_folder_unnoted(native_path);
    if (fd < 0) noted();
    return fd;
}

bool set_mode(const std::string& native_path, unsigned mode) {
    const NoteFailure noted{native_path, true};
    const bool ok = set_mode_unnoted(native_path, mode);
    if (!ok) noted();
    return ok;
}

bool make_folder(const std::string& native_path, unsigned mode) {
    const NoteFailure noted{native_path, true};
    const bool ok = make_folder_unnoted(native_path, mode);
    if (!ok) noted();
    return ok;
}

bool copy_file(const std::string& from, const std::string& to) {
    // A source that open() refused is already noted under its own path, so the changed serial
    // keeps this from noting it again. Later failures, such as a full disk, are noted on the
    // target.
    const NoteFailure noted{to, true};
    const bool ok = copy_file_unnoted(from, to);
    if (!ok) noted();
    return ok;
}

bool rename(const std::string& from, const std::string& to, bool folders) {
    const NoteFailure noted{to, true};
    const bool ok = rename_unnoted(from, to, folders);
    if (!ok) noted();
    return ok;
}

bool replace_name(const std::string& from, const std::string& to) {
    const NoteFailure noted{to, true};
    const bool ok = replace_name_unnoted(from, to);
    if (!ok) noted();
    return ok;
}

int open_unnamed(const std::string& folder, const char* prefix) {
    const NoteFailure noted{folder, true};
    const int fd = open_unnamed_unnoted(folder, prefix);
    if (fd < 0) noted();
    return fd;
}

bool link_new(const std::string& from, const std::string& to) {
    const NoteFailure noted{to, true};
    const bool ok = link_new_unnoted(from, to);
    if (!ok) noted();
    return ok;
}

bool remove(const std::string& native_path) {
    const NoteFailure noted{native_path, true};
    const bool ok = remove_unnoted(native_path);
    if (!ok) noted();
    return ok;
}

// Gives a copy of this thread's record, which a later refusal cannot change. A refusal on another
// thread is not seen here.
Refusal last_refusal() { return lastRefusal; }

// Make one before a group of gate calls; last() then gives the latest refusal since that point on
// the same thread, or an empty Refusal if there was none.
RefusalsSince::RefusalsSince() : from_(lastRefusal.serial) {}

Refusal RefusalsSince::last() const { return lastRefusal.serial != from_ ? lastRefusal : Refusal{}; }

void set_refusal_watch(RefusalWatch watch) { refusalWatch.store(watch); }

namespace {

// This thread's last refusal when it was the one of a call on `path` that failed with
// `err`: null otherwise.
const Refusal* captured(const std::string& path, int err) {
    if (lastRefusal.serial == 0 || lastRefusal.err != err || path.empty()) return nullptr;
    const std::string p = clean(path);
    // The named folder matches as well, so a caller may ask about either path. The pointer leads
    // into the thread's record and is overwritten by the next refusal, so it must be used at once.
    return p == lastRefusal.path || p == lastRefusal.named ? &lastRefusal : nullptr;
}

}  // namespace

std::string refusal_text(const Refusal& r, bool english) {
    switch (r.why) {
        case Why::NOT_PLAIN: return r.folder ? not_plain_folder_text(r.named, english) : not_plain_text(r.named, english);
        case Why::FULL: return full_text(r.named, english);
        case Why::READ_ONLY: return read_only_text(r.named, english);
        case Why::NO_READ: return r.folder ? no_read_folder_text(r.named, english) : no_read_text(r.named, english);
        // A missing file or an unclassified error has no text here: the empty result tells the
        // caller to word it another way.
        default: return {};
    }
}

Why why(const std::string& native_path, int err) {
    // The record made at the failed call comes first, since the disk may have changed since.
    // Without it, a rights error is judged again as a write, and any other errno is sorted by its
    // value alone.
    if (const Refusal* r = captured(native_path, err)) return r->why;
    if (err == EACCES || err == EPERM) return judged(native_path, err, true, {}).why;
    return why(err);
}

Why why(int err) {
    if (not_plain_errno(err) || err == ENOTDIR) return Why::NOT_PLAIN;
    if (err == ENOSPC || err == EDQUOT) return Why::FULL;
    // With no path to examine, a rights error can only be given the general answer. The overload
    // with a path looks closer and can answer NO_READ.
    if (err == EACCES || err == EPERM || err == EROFS) return Why::READ_ONLY;
    if (err == ENOENT) return Why::MISSING;
    return Why::OTHER;
}

std::string failure_text(const std::string& native_path, int err, bool english) {
    if (const Refusal* r = captured(native_path, err)) return refusal_text(*r, english);
    if (err == EACCES || err == EPERM) return refusal_text(judged(native_path, err, true, {}), english);
    return why_text(native_path, why(err), english);
}

std::string why_text(const std::string& native_path, Why why, bool english) {
    switch (why) {
        case Why::NOT_PLAIN: return not_plain_text(native_path, english);
        case Why::FULL: return full_text(native_path, english);
        case Why::READ_ONLY: return read_only_text(native_path, english);
        case Why::NO_READ: {
            // The reason alone does not tell whether the file or a folder above it is closed, so
            // the path is judged again as a refused read.
            const Refusal r = judged(native_path, EACCES, false, {});
            return r.folder ? no_read_folder_text(r.named, english) : no_read_text(native_path, english);
        }
        default: return {};
    }
}

Why diagnose(const std::string& native_path) {
    // Looks for the reason without opening or changing the file. The order matters: rights and
    // space mean nothing for a name that is not a plain file, and a closed folder would make the
    // later tests fail for the wrong reason.
    if (!plain_or_absent(native_path)) return Why::NOT_PLAIN;
    if (const int e = planted_failure("create", native_path)) return why(e);
    if (!closed_folder(clean(native_path)).empty() ||
        (::faccessat(AT_FDCWD, native_path.c_str(), R_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0 && errno == EACCES))
        return Why::NO_READ;
    const std::string folder = parent_of(native_path);
    // Asked of the folder, because the file may not exist yet. Both blocks and inodes can run out;
    // a file system that reports no inode total is judged by its blocks alone.
    struct statvfs vfs {};
    const bool haveVfs = ::statvfs(folder.c_str(), &vfs) == 0;
    if (haveVfs && (vfs.f_flag & ST_RDONLY) != 0) return Why::READ_ONLY;
    struct stat st {};
    // An existing file is tested for its own write right; for a missing one the folder's counts,
    // since that is where it would be made.
    const bool present = ::lstat(native_path.c_str(), &st) == 0;
    if (::access(present ? native_path.c_str() : folder.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS))
        return Why::READ_ONLY;
    // A file that stands needs no room to be opened: only one still to be made does.
    if (!present && haveVfs && ((::geteuid() == 0 ? vfs.f_bfree : vfs.f_bavail) == 0 || (vfs.f_files > 0 && vfs.f_favail == 0))) return Why::FULL;
    return Why::OTHER;
}

}  // namespace ownfile
