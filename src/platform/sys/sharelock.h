#pragma once

#include <cstdint>
#include <string>

// A file held open under a share mode, the Windows convention the workstations of a
// shared data folder rely on ("deny none" / "deny write" / "exclusive"). Here a share mode is an open
// file description (OFD) byte-range lock on the file:
//   shared    = read lock   (others may hold it shared too, nobody exclusively)
//   exclusive = write lock  (nobody else may hold it at all)
// OFD locks belong to the open file, not to the process, so two holds taken by
// one process conflict exactly like holds taken by two processes, and closing
// one hold never drops another. A refused hold fails at once (no waiting).
class ShareLock {
public:
    enum class Mode { Shared, Exclusive };

    ShareLock() = default;
    ~ShareLock();
    ShareLock(const ShareLock&) = delete;
    ShareLock& operator=(const ShareLock&) = delete;
    ShareLock(ShareLock&& o) noexcept;
    ShareLock& operator=(ShareLock&& o) noexcept;

    // Opens the existing file `path` (native path) and takes the hold. FALSE when
    // the file cannot be opened or another hold conflicts; errno-like detail in
    // error(). Any earlier hold of this object is released first.
    bool acquire(const std::string& path, Mode mode);
    // Changes the mode of the hold in place, without letting go of the file in
    // between: from shared to exclusive (FALSE, and the shared hold kept, when
    // another hold conflicts) or back. FALSE when nothing is held.
    bool convert(Mode mode);
    // Releases the hold and closes the file. Safe to call on an idle object.
    void release();

    bool held() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    // FALSE in a child process that inherited the hold's descriptor: the locks
    // belong to the parent's open file, not to a hold of the child's own.
    bool ownedHere() const;
    Mode mode() const { return mode_; }
    int error() const { return err_; }

    // Tests, without keeping anything, whether `mode` could be taken on `path` now.
    static bool available(const std::string& path, Mode mode);

    // The byte range every hold covers: the whole file and beyond.
    static constexpr int64_t kStart = 0;
    static constexpr int64_t kLength = 0;  // 0 = to the end of any file size

private:
    int fd_ = -1;
    std::string path_;
    int owner_ = 0;  // process that took the hold
    Mode mode_ = Mode::Shared;
    int err_ = 0;
};

// Lower-level byte-range lock on an open descriptor (OFD lock; non-blocking).
// Returns 0 on success or the errno value (EAGAIN when another holder conflicts).
int ofd_try_lock(int fd, bool exclusive, int64_t start, int64_t length);
int ofd_unlock(int fd, int64_t start, int64_t length);
// 0 when no other open file holds a conflicting lock on the range; otherwise the
// pid the kernel reports for the conflicting lock (-1 for OFD locks) or errno < 0.
int ofd_test_lock(int fd, bool exclusive, int64_t start, int64_t length);

// TRUE when some open of the file holds a
// byte-range lock on it (the table engine locks a byte of every open table, and
// share-mode holds lock the whole file): the file is in use, so it must not be
// erased or replaced under its users. An index file (".CDX") is in use too while
// its table (the same name with ".DU2" or ".DBF") is: the engine
// locks the index only while it reads or writes it. FALSE for a missing file.
bool file_in_use(const std::string& native_path);
