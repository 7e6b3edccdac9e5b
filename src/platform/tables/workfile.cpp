#include "platform/tables/workfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>

#include "platform/runtime/own_file.h"
#include "platform/tables/posix_io.h"

namespace tableio {

namespace {

constexpr size_t kPrefixLength = 10;  // "~KV" + 6 + "_"

std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string fileOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string inFolder(const std::string& folder, const std::string& name) {
    return (folder == "/" ? std::string("/") : folder + "/") + name;
}

bool takeHold(int fd) { return lockRange(fd, kWorkHoldOffset, 1, true) == RangeLock::Taken; }

std::mutex& reportMutex() {
    static std::mutex m;
    return m;
}

WorkFileReport& reportSink() {
    static WorkFileReport r;
    return r;
}

}  // namespace

std::string workPrefix() {
    static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char raw[6];
    if (::getrandom(raw, sizeof raw, 0) != ssize_t(sizeof raw)) {
        static std::atomic<uint64_t> counter{0};
        uint64_t v = uint64_t(std::time(nullptr)) * 1000003u ^ uint64_t(::getpid()) << 20 ^ ++counter * 7919u;
        for (unsigned char& c : raw) {
            c = uint8_t(v);
            v = v * 6364136223846793005ULL + 1442695040888963407ULL;
            c ^= uint8_t(v >> 33);
        }
    }
    std::string p = "~KV";
    for (unsigned char c : raw) p += kChars[c % (sizeof kChars - 1)];
    p += '_';
    return p;
}

bool isWorkFileName(const std::string& name) {
    if (name.size() <= kPrefixLength || name.compare(0, 3, "~KV") != 0 || name[kPrefixLength - 1] != '_') return false;
    for (size_t i = 3; i < kPrefixLength - 1; ++i) {
        const char c = name[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    }
    return true;
}

// TRUE while the name still stands for the open file.
bool stillNamed(int fd, const std::string& path) {
    struct stat a {}, b {};
    return ::fstat(fd, &a) == 0 && ::lstat(path.c_str(), &b) == 0 && a.st_ino == b.st_ino && a.st_dev == b.st_dev;
}

// How long a work file just made waits for a clean-up elsewhere that holds it while
// it removes it (a moment); past it the file is not made (errno EAGAIN).
constexpr int kCleanUpWaitMs = 5000;

int createWorkFileAt(const std::string& path) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        int fd = ownfile::open(path, O_RDWR | O_CREAT | O_EXCL);
        if (fd < 0) return -1;
        // Between the create and the hold the file is nobody's in the eyes of a
        // clean-up running elsewhere: one that took it first holds it while it
        // removes it, so this waits for that hold and then makes the file again.
        int waitedMs = 0;
        const RangeLock r = lockRangeWithin(fd, kWorkHoldOffset, 1, true, kCleanUpWaitMs, waitedMs);
        if (r != RangeLock::Taken) {
            int e = errno;
            if (stillNamed(fd, path)) ownfile::remove(path);
            ::close(fd);
            errno = e;
            return -1;
        }
        if (stillNamed(fd, path)) return fd;
        ::close(fd);  // removed by such a clean-up before its hold: made again
    }
    errno = EEXIST;
    return -1;
}

int createWorkFile(const std::string& target, std::string& workPath) {
    const std::string folder = folderOf(target);
    const std::string name = fileOf(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        workPath = inFolder(folder, workPrefix() + name);
        int fd = createWorkFileAt(workPath);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

int holdWorkFile(const std::string& path) {
    int fd = ownfile::open(path, O_RDWR);
    if (fd < 0) return -1;
    if (!takeHold(fd)) {
        int e = errno;
        ::close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

std::vector<std::string> removeStaleWorkFiles(const std::string& folder) {
    std::map<std::string, std::vector<std::string>> groups;
    std::vector<std::string> listed;
    ownfile::list(folder, listed);
    for (const std::string& name : listed)
        if (isWorkFileName(name)) groups[name.substr(0, kPrefixLength)].push_back(name);
    std::vector<std::string> removed;
    for (auto& [prefix, names] : groups) {
        // Each file of the group is held by this clean-up while it decides and
        // removes: a writer that has just created one (and not yet taken its hold)
        // then waits for this hold and makes its file again, instead of losing it.
        bool held = false;
        std::vector<int> taken;
        for (const std::string& name : names) {
            const std::string path = inFolder(folder, name);
            int fd = ownfile::open(path, O_RDWR | O_NONBLOCK);
            const bool writable = fd >= 0;
            if (fd < 0) fd = ownfile::open(path, O_RDONLY | O_NONBLOCK);
            if (fd < 0) continue;  // gone, or a link: a link holds nothing
            struct stat st {};
            bool h = false;
            if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
                if (writable)
                    h = lockRange(fd, kWorkHoldOffset, 1, true) != RangeLock::Taken;
                else
                    h = !rangeHeldByOther(fd, kWorkHoldOffset, 1, true, h) || h;  // unsure counts as held
            }
            taken.push_back(fd);
            if (h) {
                held = true;
                break;
            }
        }
        if (!held)
            for (const std::string& name : names)
                if (ownfile::remove(inFolder(folder, name))) removed.push_back(name);
        for (int fd : taken) ::close(fd);
    }
    return removed;
}

void setWorkFileReport(WorkFileReport report) {
    std::lock_guard<std::mutex> g(reportMutex());
    reportSink() = std::move(report);
}

void reportRemovedWorkFiles(const std::string& folder, const std::vector<std::string>& names) {
    if (names.empty()) return;
    WorkFileReport sink;
    {
        std::lock_guard<std::mutex> g(reportMutex());
        sink = reportSink();
    }
    for (const std::string& n : names) {
        const std::string line = "Removed a work file left by a stopped program: " + inFolder(folder, n);
        if (sink)
            sink(line);
        else
            std::fprintf(stderr, "%s\n", line.c_str());
    }
}

}  // namespace tableio
