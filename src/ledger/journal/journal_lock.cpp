#include "ledger/journal/journal_save.h"

// The journal lock: one saver of journals at a time, served in the order they came.

#include "ledger/journal/journal_save_internal.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <thread>

#include "db/access/workareas.h"
#include "platform/runtime/own_file.h"
#include "platform/sys/sharelock.h"
#include "platform/runtime/scope_cleanup.h"
#include "util/files.h"

namespace jsave {

// Why the journal lock was not had: its file is not a plain file (nothing is written
// through it), else `busy`.
std::string lock_refusal_text(const std::string& folder, const std::string& busy) {
    return OWNFILEREFUSAL(folder.empty() ? std::string() : folder + "/" + datafolder::JOURNAL_LOCK, busy);
}

namespace {

// The short lock around drawing a ticket, and the first ticket's byte.
constexpr int64_t kJournalTicketGuard = datafolder::journal_lock::TICKET_GUARD_BYTE;
constexpr int64_t kJournalQueueBase = datafolder::journal_lock::QUEUE_AT;

}  // namespace

}  // namespace jsave

using namespace jsave;

namespace {

thread_local JOURNALJOB g_job = JOURNALJOB::NONE;
int g_lockTries = 400;

}  // namespace

int JOURNALLOCKTRIESSET(int tries) {
    const int before = g_lockTries;
    g_lockTries = std::max(tries, 1);
    return before;
}

JOURNALJOB JOURNALJOBNOW() { return g_job; }

JOURNALSAVELOCK::JOURNALSAVELOCK(const std::string& headerAlias, JOURNALJOB job) : job_(job), outer_(g_job) {
    if (WorkArea* a = WorkAreas::global().find(headerAlias))
        folder_ = std::filesystem::path(a->table().path()).parent_path().string();
    // A settling inside a save or deletion is part of that job.
    if (g_job == JOURNALJOB::NONE || job != JOURNALJOB::SETTLING) g_job = job;
}

JOURNALSAVELOCK::~JOURNALSAVELOCK() {
    if (fd_ >= 0) ::close(fd_);  // drops every lock of this open
    g_job = outer_;
}

std::string JOURNALSAVELOCK::BUSYTEXT(const std::string& head) const {
    // The lock file could not be opened: what stood in the way then, not a holder.
    if (openError_ != 0) {
        if (!refusedFolder_.empty()) return head + ownfile::not_plain_folder_text(refusedFolder_, kv::english());
        const std::string met = OWNFILEFAILTEXT(folder_ + "/" + datafolder::JOURNAL_LOCK, openError_, std::string());
        if (!met.empty()) return head + met;
    }
    const JOURNALHOLDER holder = JOURNALLOCKHOLDER(folder_);
    // The lock held by a holder that recorded itself, by one that did not, or only its
    // queue (a ticket's guard or an earlier ticket held by a waiter that went no further).
    const std::string file = datafolder::JOURNAL_LOCK;
    std::string who = !holder.who.empty() ? JOURNALHOLDERTEXT(holder)
                      : holder.held
                          ? pick("workstation lain memegang kunci jurnal (" + file + ")",
                                 "another workstation holds the journal lock (" + file + ")")
                          : pick("workstation lain memegang antrean kunci jurnal (" + file + ")",
                                 "another workstation holds the queue of the journal lock (" + file + ")");
    if (head.empty() && !who.empty()) who[0] = char(std::toupper(static_cast<unsigned char>(who[0])));
    const std::string secs = JOURNALWAITSECONDS(waitedMs_);
    return lock_refusal_text(folder_, head + who +
                                          pick("; sudah ditunggu " + secs +
                                                   " detik. Tidak ada yang diubah, silakan coba lagi !",
                                               "; waited " + secs + " seconds. Nothing was changed, please try again !"));
}

void JOURNALSAVELOCK::RELEASE() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    held_ = false;
}

bool JOURNALSAVELOCK::TAKE(int tries) {
    if (held_) return true;
    if (tries < 0) tries = g_lockTries;
    const auto began = std::chrono::steady_clock::now();
    const rt::OnExit waited("the journal lock's wait", [&] {
        waitedMs_ = int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began)
                            .count());
    });
    if (folder_.empty()) return false;
    const std::string path = folder_ + "/" + datafolder::JOURNAL_LOCK;
    openError_ = 0;
    refusedFolder_.clear();
    if (fd_ < 0) fd_ = ownfile::open(path, O_CREAT | O_RDWR);
    if (fd_ < 0) {
        openError_ = errno;
        refusedFolder_ = ownfile::refused_folder(path);
        return false;
    }
    // The ticket, under its guard (held elsewhere for a read and a write; bounded).
    if (!JOURNALGUARDTAKE(fd_, kJournalTicketGuard, true).taken()) return false;
    unsigned char buf[8] = {};
    uint64_t ticket = 0;
    if (::pread(fd_, buf, sizeof buf, datafolder::journal_lock::TICKET_AT) == static_cast<ssize_t>(sizeof buf))
        for (int i = 7; i >= 0; --i) ticket = (ticket << 8) | buf[i];
    if (ticket >= (uint64_t(1) << 40)) ticket = 0;  // a damaged counter starts again
    uint64_t next = ticket + 1;
    for (int i = 0; i < 8; ++i, next >>= 8) buf[i] = static_cast<unsigned char>(next & 0xFF);
    const bool wrote = ::pwrite(fd_, buf, sizeof buf, datafolder::journal_lock::TICKET_AT) == static_cast<ssize_t>(sizeof buf);
    const int64_t mine = kJournalQueueBase + static_cast<int64_t>(ticket);
    const bool queued = wrote && ofd_try_lock(fd_, true, mine, 1) == 0;
    lockwait::release(fd_, kJournalTicketGuard, 1);
    if (!queued) return false;
    // The turn: no earlier ticket still held, then the lock.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(int64_t(std::max(tries, 1)) * 50);
    // The next in turn looks again within 0.1 ms (a save holds the lock a few
    // milliseconds and the turn passes the moment it is let go), the one behind it
    // within 0.3 ms, the rest within 1 ms: a waiter further back becomes the next in
    // turn after a save or two, and a longer sleep then leaves the lock idle.
    int pauseUs = 100;
    for (;;) {
        const bool first = ticket == 0 || ofd_test_lock(fd_, true, kJournalQueueBase, static_cast<int64_t>(ticket)) == 0;
        if (first && ofd_try_lock(fd_, true, kJournalHoldByte, 1) == 0) {
            ofd_unlock(fd_, mine, 1);
            held_ = true;
            JOURNALLOCKHOLDERWRITE(fd_, job_);
            return true;
        }
        if (std::chrono::steady_clock::now() >= until) {
            ofd_unlock(fd_, mine, 1);
            return false;
        }
        const bool next =
            first || ticket <= 1 || ofd_test_lock(fd_, true, kJournalQueueBase, static_cast<int64_t>(ticket) - 1) == 0;
        std::this_thread::sleep_for(std::chrono::microseconds(pauseUs));
        pauseUs = std::min(pauseUs * 2, first ? 100 : next ? 300 : 1000);
    }
}
