#pragma once

// Other workstations for the multi-process tests, in processes of their own.
//
// ChildWorkstation forks the test process and runs a body in the child; the two talk a
// byte at a time through two pipes. The rules every multi-process test keeps through it:
//   - the fork comes before any thread of the test: a child forked while another thread
//     holds a lock of the process (the allocator's, a mutex of the program) inherits it
//     held and may hang on it. A fork with other threads running fails the test and
//     starts no child;
//   - every wait of the parent for the child is bounded, and a child that does not end
//     in time is killed (as is any child still there when its object goes, so that a
//     test failing half way leaves no process behind); a child dies with its parent;
//   - a child re-run as a program of its own (childproc::spawn) gets a temporary folder
//     made by the parent as its TMPDIR, which the parent removes once the child has
//     ended, however it ended (killed, stopped and killed, or at the end of the test).

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QThreadPool>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

#include "platform/tables/flush_together.h"

namespace childws {

// How long a parent waits for one answer, and for a child to end, by default.
inline constexpr int kHearMs = 120000;
inline constexpr int kEndMs = 60000;

// The threads of this process now.
inline int threads_now() {
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/task")) {
        while (const dirent* e = ::readdir(d))
            if (e->d_name[0] != '.') ++n;
        ::closedir(d);
    }
    return n;
}

// The names of this process's threads with their states (R running, S sleeping, D in
// the kernel, ...), for a message.
inline std::string thread_names() {
    std::string out;
    if (DIR* d = ::opendir("/proc/self/task")) {
        while (const dirent* e = ::readdir(d)) {
            if (e->d_name[0] == '.') continue;
            const std::string task = "/proc/self/task/" + std::string(e->d_name);
            std::string name, state;
            if (FILE* f = std::fopen((task + "/comm").c_str(), "r")) {
                char buf[64] = {};
                if (std::fgets(buf, sizeof buf, f)) name = buf;
                std::fclose(f);
            }
            while (!name.empty() && name.back() == '\n') name.pop_back();
            // "<tid> (<name>) <state> ...": the state follows the last ')'.
            if (FILE* f = std::fopen((task + "/stat").c_str(), "r")) {
                char buf[256] = {};
                const size_t got = std::fread(buf, 1, sizeof buf - 1, f);
                std::fclose(f);
                const std::string stat(buf, got);
                const size_t close = stat.rfind(')');
                if (close != std::string::npos && close + 2 < stat.size()) state = stat.substr(close + 2, 1);
            }
            out += (out.empty() ? "" : ", ") + name + " [" + e->d_name + (state.empty() ? "" : " " + state) + "]";
        }
        ::closedir(d);
    }
    return out;
}

// How long a fork waits at most for the threads of earlier work to leave. They leave
// within milliseconds as a rule; on a loaded machine one that has ended its work may
// wait seconds for a processor to finish leaving on, so the bound is generous: the wait
// ends as soon as they are gone.
inline constexpr int kThreadsLeaveMs = 60000;

// Ends the threads this process keeps for earlier work (Qt's pool, which painting and
// image work use too, and the flushing workers) and waits up to `ms` until no thread
// but this one is left. TRUE when none is left.
inline bool end_worker_threads(int ms = kThreadsLeaveMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (int pause = 1;; pause = std::min(pause * 2, 20)) {
        // Qt's own pool keeps idle threads a while after an earlier test's work; a
        // child would inherit the pool with threads it does not have. Emptied (its
        // threads joined), and again on each round should work have started one since.
        QThreadPool::globalInstance()->waitForDone(30000);
        // So do the threads that flush several files at once after a save.
        tableio::flush_workers_end();
        if (threads_now() <= 1) return true;
        // A thread the pool let go may still be on its way out.
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    }
}

// Waits up to `ms` for child `pid` to end; kills it when it does not. Its exit status,
// or -1 when it was killed, died of a signal or was not this process's child.
inline int wait_bounded(pid_t pid, int ms, int* rawStatus = nullptr) {
    if (pid <= 0) return -1;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    int status = 0;
    for (int pause = 1;; pause = std::min(pause * 2, 20)) {
        const pid_t w = ::waitpid(pid, &status, WNOHANG);
        if (w == pid) break;
        if (w < 0) return -1;
        if (std::chrono::steady_clock::now() >= until) {
            ADD_FAILURE() << "child " << pid << " did not end within " << ms << " ms: killed";
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            if (rawStatus) *rawStatus = status;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    }
    if (rawStatus) *rawStatus = status;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// waitpid(pid, status, 0) with a bound, for a child forked by hand: one that has not
// ended within `ms` is killed and reaped, the test failing. What waitpid answers (the
// pid), or -1 after a timeout.
inline pid_t reap(pid_t pid, int* status, int ms = 300000) {
    int raw = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (int pause = 1;; pause = std::min(pause * 2, 20)) {
        const pid_t w = ::waitpid(pid, &raw, WNOHANG);
        if (w != 0) {
            if (status) *status = raw;
            return w;
        }
        if (std::chrono::steady_clock::now() >= until) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(pause));
    }
    ADD_FAILURE() << "child " << pid << " did not end within " << ms << " ms: killed";
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &raw, 0);
    if (status) *status = raw;
    return -1;
}

// Kills child `pid` (when it is still this process's child) and reaps it.
inline void kill_and_reap(pid_t pid) {
    if (pid <= 0) return;
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) != 0) return;  // ended and reaped now, or not ours
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
}

// ---- the temporary folders of children re-run as programs of their own

struct SpawnedFolders {
    std::mutex guard;
    std::map<pid_t, std::string> byChild;
};
inline SpawnedFolders& spawned_folders() {
    static SpawnedFolders f;
    return f;
}

// A fresh folder below this process's temporary folder, for a child's TMPDIR.
inline std::string make_child_temp() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kvchild-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) return {};
    return tmpl;
}

inline void note_child_temp(pid_t pid, const std::string& folder) {
    std::lock_guard<std::mutex> g(spawned_folders().guard);
    spawned_folders().byChild[pid] = folder;
}

// Removes the temporary folder of child `pid` (once it has ended).
inline void remove_child_temp(pid_t pid) {
    std::string folder;
    {
        std::lock_guard<std::mutex> g(spawned_folders().guard);
        auto it = spawned_folders().byChild.find(pid);
        if (it == spawned_folders().byChild.end()) return;
        folder = it->second;
        spawned_folders().byChild.erase(it);
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

// At the end of a test: a spawned child still running is killed, and the folders of
// all of them go.
inline void end_spawned_children() {
    std::map<pid_t, std::string> all;
    {
        std::lock_guard<std::mutex> g(spawned_folders().guard);
        all.swap(spawned_folders().byChild);
    }
    for (const auto& [pid, folder] : all) {
        kill_and_reap(pid);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
}

// Installed by the tests' main(): ends the spawned children of each test with it.
class SpawnedChildrenListener : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { end_spawned_children(); }
    void OnTestProgramEnd(const ::testing::UnitTest&) override { end_spawned_children(); }
};

// ---- a forked child workstation

// The child's side of the pipes.
class ChildLink {
public:
    ChildLink(int in, int out) : in_(in), out_(out) {}
    // One byte to the parent.
    void say(char c) { (void)!::write(out_, &c, 1); }
    // The parent's next byte; 0 when the parent closed its side (or ended).
    char hear() {
        char c = 0;
        return ::read(in_, &c, 1) == 1 ? c : 0;
    }

private:
    int in_, out_;
};

class ChildWorkstation {
public:
    // The child's exit status is the body's result; an exception ends it with 99.
    using Body = std::function<int(ChildLink&)>;

    ChildWorkstation() = default;
    explicit ChildWorkstation(const Body& body) { start(body); }
    ~ChildWorkstation() { end(); }
    ChildWorkstation(const ChildWorkstation&) = delete;
    ChildWorkstation& operator=(const ChildWorkstation&) = delete;

    // Forks and runs `body` in the child. FALSE (and a failure of the test) when other
    // threads still run after `leaveMs` or the fork fails.
    bool start(const Body& body, int leaveMs = kThreadsLeaveMs) {
        if (pid_ > 0) return false;
        if (!end_worker_threads(leaveMs)) {
            ADD_FAILURE() << "a child workstation forked while " << threads_now()
                          << " threads run (" << thread_names() << "): fork before the test starts its threads";
            return false;
        }
        if (::pipe2(up_, O_CLOEXEC) != 0 || ::pipe2(down_, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "no pipes for a child workstation";
            return false;
        }
        const pid_t parent = ::getpid();
        pid_ = ::fork();
        if (pid_ < 0) {
            ADD_FAILURE() << "fork failed";
            closeAll();
            return false;
        }
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) ::_exit(98);  // the parent went before this line
            ::close(up_[0]);
            ::close(down_[1]);
            ChildLink link(down_[0], up_[1]);
            int rc = 99;
            try {
                rc = body(link);
            } catch (...) {
            }
            ::_exit(rc);
        }
        ::close(up_[1]);
        ::close(down_[0]);
        up_[1] = down_[0] = -1;
        return true;
    }

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // One byte to the child.
    bool tell(char c) { return down_[1] >= 0 && ::write(down_[1], &c, 1) == 1; }
    // The child's next byte, waited for at most `ms`; 0 when none came (or it ended).
    char hear(int ms = kHearMs) {
        if (up_[0] < 0) return 0;
        pollfd p{up_[0], POLLIN, 0};
        char c = 0;
        if (::poll(&p, 1, ms) == 1 && ::read(up_[0], &c, 1) == 1) return c;
        return 0;
    }
    // Tells it something and hears its answer.
    char ask(char c, int ms = kHearMs) { return tell(c) ? hear(ms) : 0; }

    // Waits up to `ms` for the child to end by itself (killed when it does not): its
    // exit status, or -1.
    int wait(int ms = kEndMs) {
        if (pid_ <= 0) return status_;
        status_ = wait_bounded(pid_, ms, &raw_);
        pid_ = -1;
        closeAll();
        return status_;
    }
    // Tells it to end ('x', then its way in closed) and waits as wait() does.
    int end(int ms = kEndMs) {
        if (pid_ <= 0) return status_;
        tell('x');
        if (down_[1] >= 0) ::close(down_[1]);
        down_[1] = -1;
        return wait(ms);
    }
    // Kills it at once and reaps it.
    void kill() {
        if (pid_ <= 0) return;
        kill_and_reap(pid_);
        pid_ = -1;
        status_ = -1;
        closeAll();
    }
    // The raw wait status of the child that ended (see waitpid).
    int rawStatus() const { return raw_; }

private:
    void closeAll() {
        for (int* fd : {&up_[0], &up_[1], &down_[0], &down_[1]})
            if (*fd >= 0) {
                ::close(*fd);
                *fd = -1;
            }
    }
    int up_[2]{-1, -1}, down_[2]{-1, -1};
    pid_t pid_ = -1;
    int status_ = -1;
    int raw_ = 0;
};

}  // namespace childws
