#include "db/access/journal_readhold.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>

#include "platform/sys/sharelock.h"
#include "platform/tables/dbf.h"

namespace {

// Bytes of "JURNAL.LCK": per kind of reader its turn byte and its readers' byte.
constexpr int64_t kTurnByte[2] = {2, 4};
constexpr int64_t kReadByte[2] = {3, 5};
// The byte of each reader's name (JOURNALREADER), held shared while it reads.
constexpr int64_t kNameByte = 16;
constexpr int kNames = 6;
// The count of the writers' holds: 8 bytes of data at this offset (no lock there).
constexpr off_t kWriteCountAt = 8;
// One byte of data: 1 while a stored journal save waits for readers to finish.
constexpr off_t kSaveWaitsAt = 24;

int idx(JOURNALREADKIND k) { return k == JOURNALREADKIND::ORDERED ? 0 : 1; }
// The readers a writer's hold keeps out: CHANGE the ordered ones, NEW the others.
int idx(JOURNALWRITEKIND k) { return k == JOURNALWRITEKIND::CHANGE ? 0 : 1; }

// This process's holds of one folder, all on one open of the file: a byte is locked
// when its first hold comes and let go with its last.
struct FolderHolds {
    int fd = -1;
    int readers[2] = {0, 0};
    int writers[2] = {0, 0};
    int names[kNames] = {0, 0, 0, 0, 0, 0};
    pid_t owner = 0;  // the process that opened fd
};

std::mutex g_guard;
std::map<std::string, FolderHolds> g_holds;

// The holds of the folder in this process. A process started by a fork of one that
// held something inherits the open and the counts, but the locks are the parent's:
// it starts afresh with an open of its own.
FolderHolds& holds_of(const std::string& folder) {
    FolderHolds& f = g_holds[folder];
    if (f.owner != ::getpid()) {
        if (f.fd >= 0) ::close(f.fd);  // the parent's open stays open in the parent
        f = FolderHolds{};
        f.owner = ::getpid();
    }
    return f;
}

// The open of the folder's file (made when missing); -1 when it cannot be opened.
int holds_fd(FolderHolds& f, const std::string& folder) {
    if (f.fd < 0) f.fd = ::open((folder + "/JURNAL.LCK").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
    return f.fd;
}

void holds_close_if_idle(const std::string& folder) {
    auto it = g_holds.find(folder);
    if (it == g_holds.end()) return;
    FolderHolds& f = it->second;
    if (f.readers[0] || f.readers[1] || f.writers[0] || f.writers[1]) return;
    if (f.fd >= 0) ::close(f.fd);
    g_holds.erase(it);
}

// One more reader of this name in this process; its byte locked with the first.
void name_taken(FolderHolds& f, JOURNALREADER who) {
    const int n = static_cast<int>(who);
    if (f.names[n]++ == 0 && f.fd >= 0) ofd_try_lock(f.fd, false, kNameByte + n, 1);
}

void name_released(FolderHolds& f, JOURNALREADER who) {
    const int n = static_cast<int>(who);
    if (f.names[n] > 0 && --f.names[n] == 0 && f.fd >= 0) ofd_unlock(f.fd, kNameByte + n, 1);
}

// A writer's hold counted (see JOURNALWRITECOUNT).
void count_write(int fd) {
    unsigned char b[8] = {};
    uint64_t n = 0;
    if (::pread(fd, b, sizeof b, kWriteCountAt) == static_cast<ssize_t>(sizeof b))
        for (int i = 7; i >= 0; --i) n = (n << 8) | b[i];
    ++n;
    for (int i = 0; i < 8; ++i, n >>= 8) b[i] = static_cast<unsigned char>(n & 0xFF);
    (void)!::pwrite(fd, b, sizeof b, kWriteCountAt);
}

using Clock = std::chrono::steady_clock;

void pause_for(int& us) {
    std::this_thread::sleep_for(std::chrono::microseconds(us));
    us = std::min(us * 2, 1000);
}

}  // namespace

std::string JOURNALHOLDFOLDER(const DbfTable& table) {
    return std::filesystem::path(table.path()).parent_path().string();
}

bool JOURNALWRITEHELD(JOURNALWRITEKIND kind, const std::string& folder) {
    std::lock_guard<std::mutex> hold(g_guard);
    auto it = g_holds.find(folder);
    return it != g_holds.end() && it->second.owner == ::getpid() && it->second.writers[idx(kind)] > 0;
}

bool JOURNALREADHELD(JOURNALREADKIND kind, const std::string& folder) {
    std::lock_guard<std::mutex> hold(g_guard);
    auto it = g_holds.find(folder);
    return it != g_holds.end() && it->second.owner == ::getpid() && it->second.readers[idx(kind)] > 0;
}

// ---- readers

JOURNALREADHOLD::JOURNALREADHOLD(JOURNALREADKIND kind, const DbfTable& headers, int waitMs) {
    TAKE(kind, JOURNALHOLDFOLDER(headers), waitMs);
}

JOURNALREADHOLD::JOURNALREADHOLD(JOURNALREADKIND kind, const DbfTable& headers, JOURNALREADER who, int waitMs) {
    TAKE(kind, JOURNALHOLDFOLDER(headers), waitMs, who);
}

JOURNALREADHOLD::~JOURNALREADHOLD() { RELEASE(); }

bool JOURNALREADHOLD::TAKE(JOURNALREADKIND kind, const std::string& folder, int waitMs, JOURNALREADER who) {
    RELEASE();
    const int k = idx(kind);
    const auto until = Clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
    int us = 100;
    for (;;) {
        {
            std::lock_guard<std::mutex> hold(g_guard);
            FolderHolds& f = holds_of(folder);
            if (f.readers[k] > 0 || f.writers[k] > 0) {
                // Read again by this process, or read by the writer itself.
                ++f.readers[k];
                name_taken(f, who);
                folder_ = folder;
                kind_ = kind;
                who_ = who;
                return held_ = true;
            }
            const int fd = holds_fd(f, folder);
            if (fd < 0) {
                holds_close_if_idle(folder);
                return false;  // no file to lock (a folder nobody may write to)
            }
            if (ofd_try_lock(fd, false, kTurnByte[k], 1) == 0) {
                const bool got = ofd_try_lock(fd, false, kReadByte[k], 1) == 0;
                ofd_unlock(fd, kTurnByte[k], 1);
                if (got) {
                    ++f.readers[k];
                    name_taken(f, who);
                    folder_ = folder;
                    kind_ = kind;
                    who_ = who;
                    return held_ = true;
                }
            }
            if (Clock::now() >= until) {
                holds_close_if_idle(folder);
                return false;
            }
        }
        pause_for(us);
    }
}

void JOURNALREADHOLD::RELEASE() {
    if (!held_) return;
    held_ = false;
    bool last = false;  // no reader of this process left on the folder, and a save waits
    {
        std::lock_guard<std::mutex> hold(g_guard);
        auto it = g_holds.find(folder_);
        if (it == g_holds.end() || it->second.owner != ::getpid()) return;
        FolderHolds& f = it->second;
        const int k = idx(kind_);
        name_released(f, who_);
        if (f.readers[k] > 0 && --f.readers[k] == 0 && f.writers[k] == 0 && f.fd >= 0)
            ofd_unlock(f.fd, kReadByte[k], 1);
        if (f.readers[0] == 0 && f.readers[1] == 0 && f.fd >= 0) {
            char waits = 0;
            last = ::pread(f.fd, &waits, 1, kSaveWaitsAt) == 1 && waits == 1;
        }
        holds_close_if_idle(folder_);
    }
    if (last && JOURNALREADENDHOOK()) {
        try {
            JOURNALREADENDHOOK()(folder_);
        } catch (...) {
            // A hold ends in destructors: what the hook could not do is done later.
        }
    }
}

std::vector<JOURNALREADER> JOURNALREADERSNOW(const std::string& folder) {
    std::vector<JOURNALREADER> out;
    std::lock_guard<std::mutex> hold(g_guard);
    FolderHolds& f = holds_of(folder);
    const int fd = holds_fd(f, folder);
    if (fd >= 0)
        for (int n = 0; n < kNames; ++n)
            if (ofd_test_lock(fd, true, kNameByte + n, 1) != 0) out.push_back(static_cast<JOURNALREADER>(n));
    holds_close_if_idle(folder);
    return out;
}

uint64_t JOURNALWRITECOUNT(const std::string& folder) {
    const int fd = ::open((folder + "/JURNAL.LCK").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    unsigned char b[8] = {};
    uint64_t n = 0;
    if (::pread(fd, b, sizeof b, kWriteCountAt) == static_cast<ssize_t>(sizeof b))
        for (int i = 7; i >= 0; --i) n = (n << 8) | b[i];
    ::close(fd);
    return n;
}

void JOURNALSAVEWAITS(const std::string& folder, bool waits) {
    const int fd = ::open((folder + "/JURNAL.LCK").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0) return;
    const char b = waits ? 1 : 0;
    (void)!::pwrite(fd, &b, 1, kSaveWaitsAt);
    ::close(fd);
}

std::function<void(const std::string&)>& JOURNALREADENDHOOK() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

// ---- writers

JOURNALWRITEHOLD::~JOURNALWRITEHOLD() { RELEASE(); }

bool JOURNALWRITEHOLD::TAKE(JOURNALWRITEKIND kind, const std::string& folder, int waitMs) {
    RELEASE();
    const int k = idx(kind);
    const auto until = Clock::now() + std::chrono::milliseconds(std::max(waitMs, 0));
    int us = 100;
    bool turn = false;  // the turn byte is ours: readers coming now wait
    for (;;) {
        {
            std::lock_guard<std::mutex> hold(g_guard);
            FolderHolds& f = holds_of(folder);
            if (f.writers[k] > 0) {
                ++f.writers[k];
                folder_ = folder;
                kind_ = kind;
                return held_ = true;
            }
            if (f.readers[k] > 0) {
                // A reader of this process: waiting would wait for itself.
                holds_close_if_idle(folder);
                return false;
            }
            const int fd = holds_fd(f, folder);
            if (fd < 0) {
                holds_close_if_idle(folder);
                return false;
            }
            if (!turn) turn = ofd_try_lock(fd, true, kTurnByte[k], 1) == 0;
            if (turn && ofd_try_lock(fd, true, kReadByte[k], 1) == 0) {
                count_write(fd);
                ++f.writers[k];
                folder_ = folder;
                kind_ = kind;
                return held_ = true;
            }
            if (Clock::now() >= until) {
                if (turn) ofd_unlock(fd, kTurnByte[k], 1);
                holds_close_if_idle(folder);
                return false;
            }
        }
        pause_for(us);
    }
}

void JOURNALWRITEHOLD::RELEASE() {
    if (!held_) return;
    held_ = false;
    std::lock_guard<std::mutex> hold(g_guard);
    auto it = g_holds.find(folder_);
    if (it == g_holds.end() || it->second.owner != ::getpid()) return;
    FolderHolds& f = it->second;
    const int k = idx(kind_);
    if (f.writers[k] > 0 && --f.writers[k] == 0 && f.fd >= 0) {
        ofd_unlock(f.fd, kReadByte[k], 1);
        ofd_unlock(f.fd, kTurnByte[k], 1);
    }
    holds_close_if_idle(folder_);
}
