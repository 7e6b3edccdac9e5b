#include "db/access/journal_readhold.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <cerrno>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "db/access/usernames.h"
#include "platform/runtime/text_case.h"
#include "platform/runtime/lock_wait.h"
#include "platform/runtime/own_file.h"
#include "platform/runtime/wait_text.h"
#include "platform/sys/sharelock.h"
#include "platform/tables/dbf.h"
#include "util/files.h"
#include "util/datafolder_files.h"
#include "util/globals.h"
#include "util/system.h"

namespace {

// The bytes of the journal lock file (datafolder::journal_lock): per kind of reader its
// turn byte and its readers' byte, the readers' names, the write count, the "save
// waits" flag and the writers' records.
namespace jl = datafolder::journal_lock;
constexpr const int64_t (&kTurnByte)[2] = jl::TURN_BYTE;
constexpr const int64_t (&kReadByte)[2] = jl::READ_BYTE;
constexpr int64_t kNameByte = jl::NAME_BYTE;
constexpr int kNames = jl::NAMES;
constexpr off_t kWriteCountAt = jl::WRITE_COUNT_AT;
constexpr int64_t kWriteCountGuard = jl::WRITE_COUNT_GUARD_BYTE;
constexpr off_t kSaveWaitsAt = jl::SAVE_WAITS_AT;
constexpr int64_t kWhoBase = jl::WHO_AT;
constexpr size_t kWhoLength = jl::WHO_SIZE;

// The journal lock file of a folder.
std::string lock_path(const std::string& folder) { return folder + "/" + datafolder::JOURNAL_LOCK; }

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

// The open of the folder's file (made when missing; read-only where this account may
// only read it, which is enough for a reader's read locks); -1 when it cannot be
// opened, or is not a plain file.
int holds_fd(FolderHolds& f, const std::string& folder) {
    if (f.fd < 0) f.fd = ownfile::open(lock_path(folder), O_CREAT | O_RDWR);
    if (f.fd < 0 && (errno == EACCES || errno == EROFS)) f.fd = ownfile::open(lock_path(folder), O_RDONLY);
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

// A holder's record, its job and their mark: the record at `at`, the job byte at
// `jobAt`, then the mark taken (the record is the holder's only while it is held).
void write_holder(int fd, int64_t at, int64_t jobAt, int64_t mark, JOURNALJOB job) {
    std::string who = std::string(jl::WHO_TAG) + " " + std::to_string(::getpid()) + " " + std::to_string(USERACTIVEGET()) + " " +
                      rt::alltrim(VOGETCOMPUTERNAME());
    who.resize(kWhoLength - 1, ' ');
    who += '\n';
    (void)!::pwrite(fd, who.data(), who.size(), at);
    const char j = static_cast<char>(job);
    (void)!::pwrite(fd, &j, 1, jobAt);
    ofd_try_lock(fd, true, mark, 1);
}

// Written by the writer that has just taken the byte of writer kind `k` for itself.
void write_who(int fd, int k, JOURNALJOB job) {
    write_holder(fd, kWhoBase + int64_t(k) * int64_t(kWhoLength), jl::JOB_AT[k], jl::WHO_MARK_BYTE[k], job);
}

std::string who_text(const std::string& slot);

// The holder's record at `at` when its mark is held by another open (seen from `fd`).
JOURNALHOLDER holder_of(int fd, int64_t at, int64_t jobAt, int64_t mark) {
    JOURNALHOLDER h;
    if (ofd_test_lock(fd, true, mark, 1) == 0) return h;  // no record of the holder stands
    char buf[kWhoLength] = {};
    const ssize_t n = ::pread(fd, buf, sizeof buf, at);
    if (n <= 0) return h;
    std::string slot(buf, size_t(n));
    if (const size_t eol = slot.find('\n'); eol != std::string::npos) slot.resize(eol);
    h.who = who_text(slot);
    char j = 0;
    if (::pread(fd, &j, 1, jobAt) == 1) h.job = static_cast<JOURNALJOB>(j);
    switch (h.job) {
    case JOURNALJOB::SAVING:
    case JOURNALJOB::CORRECTING:
    case JOURNALJOB::DELETING:
    case JOURNALJOB::RENUMBERING:
    case JOURNALJOB::SETTLING: break;
    default: h.job = JOURNALJOB::NONE;
    }
    return h;
}

// The writer of kind k holding its read byte now (a writer holds it exclusively:
// a shared lock collides), named from its record when it wrote one.
JOURNALHOLDER writer_of(int fd, int k) {
    JOURNALHOLDER h;
    if (ofd_test_lock(fd, false, kReadByte[k], 1) == 0) return h;
    h = holder_of(fd, kWhoBase + int64_t(k) * int64_t(kWhoLength), jl::JOB_AT[k], jl::WHO_MARK_BYTE[k]);
    h.held = true;
    return h;
}

// One more reader of this name in this process; its byte locked with the first.
void name_taken(FolderHolds& f, int who) {
    const int n = who >= 0 && who < kNames ? who : 0;
    if (f.names[n]++ == 0 && f.fd >= 0) ofd_try_lock(f.fd, false, kNameByte + n, 1);
}

void name_released(FolderHolds& f, int who) {
    const int n = who >= 0 && who < kNames ? who : 0;
    if (f.names[n] > 0 && --f.names[n] == 0 && f.fd >= 0) ofd_unlock(f.fd, kNameByte + n, 1);
}

uint64_t read_count(int fd) {
    unsigned char b[8] = {};
    uint64_t n = 0;
    if (::pread(fd, b, sizeof b, kWriteCountAt) == static_cast<ssize_t>(sizeof b))
        for (int i = 7; i >= 0; --i) n = (n << 8) | b[i];
    return n;
}

// A writer's hold counted (see JOURNALWRITECOUNT) under the count's guard. FALSE when
// the guard did not come within its bound (nothing counted); `waited` is the wait.
bool count_write(int fd, lockwait::Wait& waited) {
    waited = JOURNALGUARDTAKE(fd, kWriteCountGuard, true);
    if (!waited.taken()) return false;
    uint64_t n = read_count(fd) + 1;
    unsigned char b[8] = {};
    for (int i = 0; i < 8; ++i, n >>= 8) b[i] = static_cast<unsigned char>(n & 0xFF);
    (void)!::pwrite(fd, b, sizeof b, kWriteCountAt);
    lockwait::release(fd, kWriteCountGuard, 1);
    return true;
}

// The writer record of the writer's hold of another open that is held now (seen from
// `fd`, whose own holds it does not see): who holds the write count's guard when a
// writer does. Empty when no other writer holds its hold or it wrote no record of it.
std::string other_writer(int fd) {
    for (int k = 0; k < 2; ++k) {
        const JOURNALHOLDER h = writer_of(fd, k);
        if (!h.who.empty()) return h.who;
    }
    return {};
}

int g_guardWaitMs = JOURNALGUARDWAITMS;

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

bool JOURNALREADHOLD::TAKE(JOURNALREADKIND kind, const std::string& folder, int waitMs, int who) {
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

std::vector<int> JOURNALNAMESLOTSHELD(const std::string& folder) {
    std::vector<int> out;
    std::lock_guard<std::mutex> hold(g_guard);
    FolderHolds& f = holds_of(folder);
    const int fd = holds_fd(f, folder);
    if (fd >= 0)
        for (int n = 0; n < kNames; ++n)
            if (ofd_test_lock(fd, true, kNameByte + n, 1) != 0) out.push_back(n);
    holds_close_if_idle(folder);
    return out;
}

uint64_t JOURNALWRITECOUNT(const std::string& folder) {
    const int fd = ownfile::open(lock_path(folder), O_RDONLY);
    if (fd < 0) return 0;
    const lockwait::Wait guard = JOURNALGUARDTAKE(fd, kWriteCountGuard, false);
    const uint64_t n = guard.taken() ? read_count(fd) : JOURNALWRITECOUNTUNKNOWN;
    if (guard.taken()) lockwait::release(fd, kWriteCountGuard, 1);
    ::close(fd);
    return n;
}

bool JOURNALLOCKMAKE(const std::string& folder) {
    const int fd = ownfile::open(lock_path(folder), O_CREAT | O_RDWR);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

void JOURNALSAVEWAITS(const std::string& folder, bool waits) {
    const int fd = ownfile::open(lock_path(folder), O_CREAT | O_RDWR);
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

bool JOURNALWRITEHOLD::TAKE(JOURNALWRITEKIND kind, const std::string& folder, int waitMs, JOURNALJOB job) {
    RELEASE();
    countRefusal_ = {};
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
                lockwait::Wait counted;
                if (!count_write(fd, counted)) {
                    // Every writer's hold is counted, or the readers that let their
                    // hold go in between would miss the write: refused.
                    countRefusal_ = {true, other_writer(fd), counted.waitedMs};
                    ofd_unlock(fd, kReadByte[k], 1);
                    ofd_unlock(fd, kTurnByte[k], 1);
                    holds_close_if_idle(folder);
                    return false;
                }
                write_who(fd, k, job);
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
        ofd_unlock(f.fd, jl::WHO_MARK_BYTE[k], 1);
        ofd_unlock(f.fd, kReadByte[k], 1);
        ofd_unlock(f.fd, kTurnByte[k], 1);
    }
    holds_close_if_idle(folder_);
}

// ---- the readers' way in

namespace {

int g_readWaitMs = JOURNALREADWAITMS;

std::string say(const std::string& ind, const std::string& eng) { return kv::english() ? eng : ind; }

// Whether there is a hold file to take: 1 there is (read-only where this account may
// only read it: a reader's read locks need no more); 0 none stands there and this
// account may not make one (a folder nobody writes to through this program), the one
// case read without a hold; -1 one stands there that is not a plain file or that this
// account may not open, and `why` says so.
int hold_file_state(const std::string& folder, std::string& why) {
    const std::string path = lock_path(folder);
    int fd = ownfile::open(path, O_CREAT | O_RDWR);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ownfile::open(path, O_RDONLY);
    if (fd >= 0) {
        ::close(fd);
        return 1;
    }
    if (!ownfile::plain_or_absent(path)) {
        why = OWNFILENOTPLAINTEXT(path);
        return -1;
    }
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        // On a read-only mount nobody writes journals: nothing to guard against.
        struct statvfs vfs {};
        if (::statvfs(folder.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY) != 0) return 0;
        // Others may write journals here while this account may not make the lock file
        // their writes are kept out by: the books are not read unguarded.
        why = say("File kunci jurnal " + path +
                      " belum ada, dan user ini tidak boleh membuatnya. User lain dapat sedang menyimpan jurnal, "
                      "sehingga buku tidak dibaca tanpa kunci itu. Bukalah data ini sekali dengan user yang boleh "
                      "menulisnya (file itu dibuat saat itu), lalu coba lagi.",
                  "The journal lock file " + path +
                      " does not exist yet, and this account may not make it. Other users may be saving journals, so "
                      "the books are not read without that lock. Open this data set once with an account that may "
                      "write it (which makes the file), then try again.");
        return -1;
    }
    why = say("File kunci jurnal " + path + " tidak dapat dibuka oleh user ini: buku tidak dibaca tanpa kunci itu.",
              "The journal lock file " + path + " cannot be opened by this account: the books are not read without it.");
    return -1;
}

// "PC-2, user BUDI" from a writer's slot; empty when the slot holds nobody.
std::string who_text(const std::string& slot) {
    std::istringstream in(slot);
    std::string tag, computer;
    long pid = 0, user = 0;
    if (!(in >> tag >> pid >> user) || tag != jl::WHO_TAG) return {};
    std::getline(in, computer);
    computer = OUTSIDENAME(computer);
    std::string out = computer.empty() ? say("(tanpa nama)", "(no name)") : computer;
    if (user != 0) out += ", user " + OUTSIDENAME(GETUSEREX(double(user), "USER", false));
    return out;
}

}  // namespace

std::string JOURNALWAITSECONDS(int64_t ms) { return rt::waited_seconds(ms); }

lockwait::Wait JOURNALGUARDTAKE(int fd, int64_t byte, bool exclusive) {
    return lockwait::take(fd, exclusive, byte, 1, g_guardWaitMs);
}

int JOURNALGUARDWAITSET(int ms) {
    const int before = g_guardWaitMs;
    g_guardWaitMs = std::max(ms, 0);
    return before;
}

int JOURNALREADWAITSET(int ms) {
    const int before = g_readWaitMs;
    g_readWaitMs = std::max(ms, 0);
    return before;
}

JOURNALUNFINISHED& JOURNALUNFINISHEDHOOK() {
    static JOURNALUNFINISHED hook;
    return hook;
}

JOURNALHOLDER JOURNALWRITERKEEPING(JOURNALREADKIND kind, const std::string& folder) {
    const int fd = ownfile::open(lock_path(folder), O_RDONLY);
    if (fd < 0) return {};
    // The writer keeping this reader out when one does, else another writing now.
    const int mine = idx(kind);
    JOURNALHOLDER h = writer_of(fd, mine);
    if (!h.held) h = writer_of(fd, 1 - mine);
    ::close(fd);
    return h;
}

std::string JOURNALWRITERNAME(JOURNALREADKIND kind, const std::string& folder) {
    return JOURNALWRITERKEEPING(kind, folder).who;
}

JOURNALHOLDER JOURNALWRITERNOW(int kindIndex, const std::string& folder) {
    const int fd = ownfile::open(lock_path(folder), O_RDONLY);
    if (fd < 0) return {};
    const int k = kindIndex == 0 ? 0 : 1;
    JOURNALHOLDER h = writer_of(fd, k);
    // A writer waiting its turn holds the turn byte exclusively (readers take it shared,
    // for a moment): a writer, never a reader, keeps this one out then. It writes its
    // record only once its hold is taken, so it names nobody.
    if (!h.held && ofd_test_lock(fd, false, kTurnByte[k], 1) != 0) h.held = true;
    ::close(fd);
    return h;
}

JOURNALHOLDER JOURNALLOCKHOLDER(const std::string& folder) {
    const int fd = ownfile::open(lock_path(folder), O_RDONLY);
    if (fd < 0) return {};
    JOURNALHOLDER h;
    if (ofd_test_lock(fd, true, jl::SAVE_LOCK_BYTE, 1) != 0) {
        h = holder_of(fd, jl::LOCK_WHO_AT, jl::LOCK_JOB_AT, jl::LOCK_WHO_MARK_BYTE);
        h.held = true;
    }
    ::close(fd);
    return h;
}

void JOURNALLOCKHOLDERWRITE(int fd, JOURNALJOB job) {
    write_holder(fd, jl::LOCK_WHO_AT, jl::LOCK_JOB_AT, jl::LOCK_WHO_MARK_BYTE, job);
}

std::string JOURNALJOBTEXT(JOURNALJOB job) {
    switch (job) {
    case JOURNALJOB::SAVING: return say(" sedang menyimpan jurnal", " is saving a journal");
    case JOURNALJOB::CORRECTING: return say(" sedang mengoreksi jurnal", " is correcting a journal");
    case JOURNALJOB::DELETING: return say(" sedang menghapus jurnal", " is deleting a journal");
    case JOURNALJOB::RENUMBERING: return say(" sedang mengganti No Jurnal", " is changing journal numbers");
    case JOURNALJOB::SETTLING:
        return say(" sedang menyelesaikan pekerjaan jurnal yang tertinggal", " is finishing journal work left unfinished");
    default: return say(" sedang menulis jurnal", " is writing journals");
    }
}

std::string JOURNALHOLDERTEXT(const JOURNALHOLDER& holder) {
    const std::string who = holder.who.empty() ? say("workstation lain", "another workstation") : "workstation " + holder.who;
    return who + (holder.who.empty() ? JOURNALJOBTEXT(JOURNALJOB::NONE) : JOURNALJOBTEXT(holder.job));
}

JOURNALREADWAIT JOURNALREADENTER(JOURNALREADHOLD& hold, JOURNALREADKIND kind, const std::string& folder, int who) {
    const JOURNALUNFINISHED& hook = JOURNALUNFINISHEDHOOK();
    JOURNALREADWAIT out;
    const auto began = Clock::now();
    const auto until = began + std::chrono::milliseconds(g_readWaitMs);
    int us = 500;
    bool settledLate = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (!hold.TAKE(kind, folder, int(std::max<int64_t>(left, 0)), who)) {
            std::string refused;
            const int state = hold_file_state(folder, refused);
            if (state == 0) return out.entered = true, out;
            if (state < 0) return out.refused = refused, out;
            break;
        }
        // A write of this very process is its own to finish; another's, left
        // complete but not carried out, is carried out before anything is read.
        const bool ownWrite = JOURNALWRITEHELD(
            kind == JOURNALREADKIND::ORDERED ? JOURNALWRITEKIND::CHANGE : JOURNALWRITEKIND::NEW, folder);
        if (ownWrite || !hook.pending || !hook.pending(kind, folder)) return out.entered = true, out;
        hold.RELEASE();
        std::string failed;
        const int settled = hook.settle ? hook.settle(folder, failed) : -1;
        if (settled > 0) {
            out.stuck = false;
            out.why.clear();
            // Carried out, though its flushes may have outlasted the bound: one more
            // try at once, so that work this reader finished itself never keeps it out.
            if (Clock::now() < until || !settledLate) {
                settledLate = Clock::now() >= until;
                continue;
            }
            break;
        }
        if (settled < 0) {
            out.stuck = true;
            out.why = failed;
        }
        if (Clock::now() >= until) break;
        std::this_thread::sleep_for(std::chrono::microseconds(us));
        us = std::min(us * 2, 50000);
    }
    const JOURNALHOLDER keeping = JOURNALWRITERKEEPING(kind, folder);
    out.writer = keeping.who;
    out.job = keeping.job;
    out.waitedMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began).count();
    return out;
}
