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

int idx(JOURNALREADKIND k) { return k == JOURNALREADKIND::ORDERED ? 0 : 1; }
// The readers a writer's hold keeps out: CHANGE the ordered ones, NEW the others.
int idx(JOURNALWRITEKIND k) { return k == JOURNALWRITEKIND::CHANGE ? 0 : 1; }

// This process's holds of one folder, all on one open of the file: a byte is locked
// when its first hold comes and let go with its last.
struct FolderHolds {
    int fd = -1;
    int readers[2] = {0, 0};
    int writers[2] = {0, 0};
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

JOURNALREADHOLD::~JOURNALREADHOLD() { RELEASE(); }

bool JOURNALREADHOLD::TAKE(JOURNALREADKIND kind, const std::string& folder, int waitMs) {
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
                folder_ = folder;
                kind_ = kind;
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
                    folder_ = folder;
                    kind_ = kind;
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
    std::lock_guard<std::mutex> hold(g_guard);
    auto it = g_holds.find(folder_);
    if (it == g_holds.end() || it->second.owner != ::getpid()) return;
    FolderHolds& f = it->second;
    const int k = idx(kind_);
    if (f.readers[k] > 0 && --f.readers[k] == 0 && f.writers[k] == 0 && f.fd >= 0) ofd_unlock(f.fd, kReadByte[k], 1);
    holds_close_if_idle(folder_);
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
