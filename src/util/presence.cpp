#include "util/presence.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "platform/runtime/lock_wait.h"
#include "platform/runtime/own_file.h"
#include "platform/tables/dbf.h"
#include "util/datafolder_files.h"
#include "util/system.h"

namespace presence {

namespace {

namespace pf = datafolder::presence_file;
using Clock = std::chrono::steady_clock;

std::atomic<int> g_beatMs{kBeatMs};
// How long an arrival waits for the lock of its own new presence file, which a look of
// another workstation (a shared lock held for one read) may hold for a moment.
constexpr int kOwnLockMs = 2000;
std::atomic<void (*)(const std::string&)> g_madeHook{nullptr};
std::atomic<int> g_windowMs{kWindowMs};
std::atomic<bool> g_thread{false};
std::atomic<bool> g_lost{false};  // the right to write lost (read by the tables' gate without a lock)

// What another presence file looked like at this workstation's looks.
struct Seen {
    std::string beat;        // the sign of life as last read
    bool moved = false;      // it changed between two looks
    Clock::time_point first;  // when it was first seen
    Other other;
    std::string nonce;
};

struct State {
    std::mutex guard;
    std::condition_variable wake;
    std::string folder;  // native, no trailing slash
    std::string path;    // this workstation's presence file
    std::string nonce;
    std::string mount;
    int fd = -1;
    pid_t owner = 0;  // the process that made the file (a forked child leaves it alone)
    uint64_t beats = 0;
    bool stop = false;
    bool lost = false;
    Other lostTo;     // the workstation this one yielded to (computer empty: own file gone)
    std::map<std::string, Seen> seen;  // by file name
    std::thread thread;
};

State& st() {
    static State s;
    return s;
}

std::string hex16(uint64_t v) {
    char b[17];
    std::snprintf(b, sizeof b, "%016llx", static_cast<unsigned long long>(v));
    return b;
}

std::string user_name() {
    if (const passwd* p = ::getpwuid(::getuid())) return p->pw_name;
    if (const char* u = std::getenv("USER")) return u;
    return "?";
}

std::string computer_name() {
    std::string c = VOGETCOMPUTERNAME();
    while (!c.empty() && c.back() == ' ') c.pop_back();
    return c.empty() ? std::string("?") : c;
}

// One line of text for the record: no line feeds, cut to fit.
std::string field(std::string s, size_t max) {
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    if (s.size() > max) s.resize(max);
    return s;
}

std::string record(char state, uint64_t beat, const std::string& nonce, const std::string& mount) {
    std::string r = std::string(pf::TAG) + state + " " + hex16(beat) + " " + nonce + " " + std::to_string(::getpid()) +
                    "\n" + field(computer_name(), 60) + "\n" + field(user_name(), 40) + "\n" + field(mount, 100) + "\n";
    if (r.size() > pf::SIZE - 1) r.resize(pf::SIZE - 1);
    r.append(pf::SIZE - 1 - r.size(), ' ');
    r += '\n';
    return r;
}

bool write_at(int fd, size_t at, const std::string& bytes) {
    return ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(at)) == static_cast<ssize_t>(bytes.size());
}

bool presence_name(const std::string& name) {
    const std::string pre = datafolder::PRESENCE_PREFIX, suf = datafolder::PRESENCE_SUFFIX;
    if (name.size() != pre.size() + pf::NONCE_SIZE + suf.size()) return false;
    if (name.compare(0, pre.size(), pre) != 0 || name.compare(name.size() - suf.size(), suf.size(), suf) != 0)
        return false;
    for (size_t i = pre.size(); i < pre.size() + pf::NONCE_SIZE; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

std::vector<std::string> presence_files(const std::string& folder) {
    std::vector<std::string> out;
    const int fd = ownfile::open_folder(folder);
    if (fd < 0) return out;
    DIR* d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return out;
    }
    while (const dirent* e = ::readdir(d))
        if (presence_name(e->d_name)) out.push_back(e->d_name);
    ::closedir(d);
    return out;
}

// One look at another presence file, through a descriptor of its own (a share's cache
// of a descriptor kept open may show old bytes): whether its lock reaches this
// workstation, and its record.
struct Look {
    bool there = false;
    bool reaches = false;  // its owner's lock kept this workstation from taking it
    std::string record;
};

Look look_at(const std::string& path) {
    Look l;
    const int fd = ownfile::open(path, O_RDONLY | O_NONBLOCK);
    if (fd < 0) return l;
    l.there = true;
    const lockwait::Wait w = lockwait::take(fd, false, pf::LOCK_BYTE, 1, 0);
    if (w.got == lockwait::Got::Busy) l.reaches = true;
    else if (w.taken()) lockwait::release(fd, pf::LOCK_BYTE, 1);
    std::string r(pf::SIZE, '\0');
    const ssize_t n = ::pread(fd, r.data(), r.size(), 0);
    r.resize(n > 0 ? size_t(n) : 0);
    l.record = r;
    ::close(fd);
    return l;
}

Other parse(const std::string& r, const std::string& file, std::string& nonce, std::string& beat) {
    Other o;
    o.file = file;
    nonce.clear();
    beat = r.size() >= pf::BEAT_AT + pf::BEAT_SIZE ? r.substr(pf::BEAT_AT, pf::BEAT_SIZE) : r;
    if (r.size() < pf::SIZE || r.compare(0, 5, pf::TAG) != 0) return o;
    o.state = r[pf::STATE_AT];
    nonce = r.substr(pf::NONCE_AT, pf::NONCE_SIZE);
    const size_t nl = r.find('\n');
    const size_t pidAt = pf::NONCE_AT + pf::NONCE_SIZE + 1;
    if (nl != std::string::npos && nl > pidAt) o.pid = std::atol(r.substr(pidAt, nl - pidAt).c_str());
    size_t from = nl == std::string::npos ? r.size() : nl + 1;
    std::string* parts[] = {&o.computer, &o.user, &o.mount};
    for (std::string* p : parts) {
        const size_t e = r.find('\n', from);
        if (e == std::string::npos) break;
        *p = r.substr(from, e - from);
        from = e + 1;
    }
    return o;
}

// Whether a presence left on this computer belongs to a process that is gone. One
// naming this very process is stale too: the caller could take its lock, and this
// process holds its own presence's lock on a descriptor of its own, which a second
// open would have met (a copy of the folder, or an earlier entry left behind).
bool gone_here(const Other& o) {
    if (o.computer != computer_name() || o.pid <= 0) return false;
    if (o.pid == static_cast<long>(::getpid())) return true;
    return ::kill(static_cast<pid_t>(o.pid), 0) != 0 && errno == ESRCH;
}

// Looks at every other presence file once (s.guard held): updates what was seen.
// Answers the files this workstation cannot see the locks of.
std::vector<std::string> look_once(State& s) {
    std::vector<std::string> unreached;
    const std::string own = s.path.substr(s.path.rfind('/') + 1);
    std::map<std::string, Seen> now;
    for (const std::string& name : presence_files(s.folder)) {
        if (name == own) continue;
        const Look l = look_at(s.folder + "/" + name);
        if (!l.there || l.reaches) continue;
        std::string nonce, beat;
        Other o = parse(l.record, name, nonce, beat);
        auto it = s.seen.find(name);
        Seen seen;
        if (it == s.seen.end()) {
            seen.first = Clock::now();
            seen.beat = beat;
        } else {
            seen = it->second;
            if (beat != seen.beat) seen.moved = true;
            seen.beat = beat;
        }
        seen.other = o;
        seen.nonce = nonce;
        now[name] = seen;
        unreached.push_back(name);
    }
    s.seen = std::move(now);
    return unreached;
}

void lose(State& s, const Other& to) {
    if (s.lost) return;
    s.lost = true;
    s.lostTo = to;
    g_lost = true;
}

// One beat of the thread (s.guard held): the sign of life renewed, this
// workstation's own presence still there, and no workstation in that came first and
// whose locks do not reach this one.
void beat(State& s) {
    if (s.fd < 0) return;
    ++s.beats;
    (void)write_at(s.fd, pf::BEAT_AT, hex16(s.beats));
    const Look me = look_at(s.path);
    std::string nonce, b;
    (void)parse(me.record, "", nonce, b);
    if (!me.there || nonce != s.nonce) lose(s, Other{});
    for (const std::string& name : look_once(s)) {
        const Seen& seen = s.seen[name];
        if (!seen.moved || seen.other.state != 'I') continue;
        // Both in without seeing each other's locks: the one in longer (more beats, as
        // each counts its own) goes on; the other stops writing.
        const uint64_t theirs = std::strtoull(seen.beat.c_str(), nullptr, 16);
        if (theirs > s.beats || (theirs == s.beats && seen.nonce < s.nonce)) lose(s, seen.other);
    }
}

void run(State* s) {
    std::unique_lock<std::mutex> hold(s->guard);
    while (!s->stop) {
        s->wake.wait_for(hold, std::chrono::milliseconds(g_beatMs.load()), [&] { return s->stop; });
        if (s->stop) break;
        beat(*s);
    }
}

void stop_thread(State& s) {
    {
        std::lock_guard<std::mutex> g(s.guard);
        s.stop = true;
    }
    s.wake.notify_all();
    if (s.thread.joinable()) s.thread.join();
}

// The texts of a workstation that could not be seen.
std::string who(const Other& o, bool english) {
    return (english ? "computer \"" : "komputer \"") + o.computer + "\" (" + (english ? "user " : "user ") + o.user +
           (english ? ", process " : ", proses ") + std::to_string(o.pid) + (o.mount.empty() ? "" : ", " + o.mount) + ")";
}

// The write gate of the tables: refused under the data folder once the right is lost.
bool gate(const std::string& path, std::string& english, std::string& indonesian) {
    if (!g_lost.load(std::memory_order_relaxed)) return false;  // every write asks: no lock then
    State& s = st();
    std::lock_guard<std::mutex> g(s.guard);
    if (!s.lost || s.folder.empty()) return false;
    if (path.compare(0, s.folder.size(), s.folder) != 0) return false;
    english = lost_text(true);
    indonesian = lost_text(false);
    return true;
}

}  // namespace

void set_timing(int beatMs, int windowMs) {
    g_beatMs = beatMs;
    g_windowMs = windowMs;
}

void set_beat_thread(bool on) { g_thread = on; }

void set_made_hook(void (*hook)(const std::string& path)) { g_madeHook = hook; }

void beat_now() {
    State& s = st();
    std::lock_guard<std::mutex> g(s.guard);
    beat(s);
}

Entry enter(const std::string& nativeDataFolder, const std::string& mount) {
    leave();
    State& s = st();
    Entry e;
    std::string folder = nativeDataFolder;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    std::random_device rd;
    const uint64_t n = (uint64_t(rd()) << 32) ^ rd() ^ uint64_t(Clock::now().time_since_epoch().count());
    const std::string nonce = hex16(n);
    const std::string path = folder + "/" + datafolder::PRESENCE_PREFIX + nonce + datafolder::PRESENCE_SUFFIX;
    const int fd = ownfile::open(path, O_RDWR | O_CREAT | O_EXCL);
    if (fd < 0) {
        e.error = errno;
        return e;
    }
    if (auto hook = g_madeHook.load()) hook(path);
    // Another workstation looking at every presence at this moment may hold a shared
    // lock on the new file for the length of its look: wait a moment for it to go.
    const lockwait::Wait w = lockwait::take(fd, true, pf::LOCK_BYTE, 1, kOwnLockMs);
    if (!w.taken() || !write_at(fd, 0, record('A', 0, nonce, mount))) {
        e.error = w.taken() ? errno : (w.error ? w.error : EAGAIN);
        ::close(fd);
        (void)ownfile::remove(path);
        return e;
    }
    static const bool leaveAtExit = [] { return std::atexit([] { leave(); }) == 0; }();
    (void)leaveAtExit;
    {
        std::lock_guard<std::mutex> g(s.guard);
        s.folder = folder;
        s.path = path;
        s.nonce = nonce;
        s.mount = mount;
        s.fd = fd;
        s.owner = ::getpid();
        s.beats = 0;
        s.stop = false;
        s.lost = false;
        s.lostTo = Other{};
        s.seen.clear();
        g_lost = false;
    }
    // The sign of life moves while this workstation looks, so that one arriving at the
    // same moment sees it alive.
    if (g_thread) s.thread = std::thread(run, &s);
    const auto start = Clock::now();
    const auto window = std::chrono::milliseconds(g_windowMs.load());
    std::vector<std::string> unreached;
    for (;;) {
        {
            std::lock_guard<std::mutex> g(s.guard);
            unreached = look_once(s);
            // Left on this computer by a process that is gone: stale at once.
            for (auto it = s.seen.begin(); it != s.seen.end();) {
                if (gone_here(it->second.other)) {
                    if (ownfile::remove(folder + "/" + it->first)) e.removed.push_back(it->first);
                    unreached.erase(std::remove(unreached.begin(), unreached.end(), it->first), unreached.end());
                    it = s.seen.erase(it);
                } else {
                    ++it;
                }
            }
        }
        if (unreached.empty()) break;
        bool allMoved = true;
        {
            std::lock_guard<std::mutex> g(s.guard);
            for (const std::string& name : unreached) allMoved = allMoved && s.seen[name].moved;
        }
        if (allMoved || Clock::now() - start >= window) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::max(20, g_beatMs.load() / 4)));
        if (!g_thread) beat_now();
    }
    e.waitedMs = int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
    bool refuse = false;
    {
        std::lock_guard<std::mutex> g(s.guard);
        for (const std::string& name : unreached) {
            const Seen& seen = s.seen[name];
            if (seen.moved) {
                e.unreached.push_back(seen.other);
                // In already, or arriving with the lower nonce: that one goes on.
                if (seen.other.state == 'I' || (seen.other.state == 'A' && seen.nonce < s.nonce)) refuse = true;
            } else if (Clock::now() - seen.first >= window) {
                // Stood still for the whole look: left by a workstation that is gone.
                if (ownfile::remove(folder + "/" + name)) e.removed.push_back(name);
            }
        }
        if (!refuse) {
            (void)write_at(s.fd, pf::STATE_AT, "I");
            e.outcome = Outcome::In;
            e.unreached.clear();
            return e;
        }
        (void)write_at(s.fd, pf::STATE_AT, "R");
    }
    e.outcome = Outcome::Refused;
    leave();
    return e;
}

void leave() {
    State& s = st();
    stop_thread(s);
    std::lock_guard<std::mutex> g(s.guard);
    if (s.fd >= 0) {
        ::close(s.fd);
        if (s.owner == ::getpid()) (void)ownfile::remove(s.path);
    }
    s.fd = -1;
    s.folder.clear();
    s.path.clear();
    s.lost = false;
    g_lost = false;
    s.seen.clear();
}

bool writable() {
    State& s = st();
    std::lock_guard<std::mutex> g(s.guard);
    return s.fd >= 0 && !s.lost;
}

std::string folder() {
    State& s = st();
    std::lock_guard<std::mutex> g(s.guard);
    return s.folder;
}

std::string refusal_text(const Entry& e, const std::string& nativeDataFolder, const std::string& mount, bool english) {
    std::string others;
    for (const Other& o : e.unreached) others += "\r\n  " + who(o, english);
    if (english)
        return "Another workstation is in this data set, and this workstation can take its lock all the same:" + others +
               "\r\nThe share that the data folder \"" + nativeDataFolder + "\" lies on (" + mount +
               ") does not keep the workstations apart: the locks of one computer do not reach the other, so both "
               "would write the books over each other.\r\nNothing has been written. The data set is not opened on "
               "this workstation; the one that was in first goes on working.\r\nClose the program on the other "
               "computer to work here, or mount the share so that its locks reach every computer (README, "
               "\"Sharing a data folder between computers\").";
    return "Workstation lain sedang membuka data ini, dan workstation ini tetap dapat mengambil kuncinya:" + others +
           "\r\nShare tempat folder data \"" + nativeDataFolder + "\" berada (" + mount +
           ") tidak memisahkan workstation: kunci satu komputer tidak sampai ke komputer lain, sehingga keduanya akan "
           "saling menimpa pembukuan.\r\nTidak ada yang ditulis. Data tidak dibuka di workstation ini; workstation "
           "yang masuk lebih dulu tetap bekerja.\r\nTutup program di komputer lain untuk bekerja di sini, atau mount "
           "share sehingga kuncinya sampai ke setiap komputer (README, \"Sharing a data folder between computers\").";
}

std::string lost_text(bool english) {
    State& s = st();  // the caller holds s.guard or reads a settled state
    const Other& o = s.lostTo;
    if (o.computer.empty())
        return english ? "This workstation's presence in the data set was removed by another workstation that could "
                         "not see its locks: the share does not keep the workstations apart. Nothing more is written; "
                         "close the program and open the data set again."
                       : "Tanda kehadiran workstation ini di data dihapus oleh workstation lain yang tidak dapat "
                         "melihat kuncinya: share tidak memisahkan workstation. Tidak ada lagi yang ditulis; tutup "
                         "program lalu buka data lagi.";
    return english ? "Another workstation was in this data set first and this workstation cannot see its locks: " +
                         who(o, true) +
                         ". The share does not keep the workstations apart; nothing more is written here. Close the "
                         "program on this workstation."
                   : "Workstation lain lebih dulu membuka data ini dan workstation ini tidak dapat melihat kuncinya: " +
                         who(o, false) +
                         ". Share tidak memisahkan workstation; tidak ada lagi yang ditulis di sini. Tutup program di "
                         "workstation ini.";
}

namespace {
// The gate is installed once, before any presence is made.
const bool g_gateInstalled = [] {
    set_table_write_gate(&gate);
    return true;
}();
}  // namespace

}  // namespace presence
