#pragma once

// Second workstations for the tests: the test binary runs itself again with
// one test selected and its role in the environment. A child test runs only
// when its role variable is set (and is skipped in ordinary runs).

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/child_workstation.h"
#include "common/helper_skip.h"

extern char** environ;

namespace childproc {

// Starts "<this binary> --gtest_filter=<test>" with the extra variables. The child's
// TMPDIR is a folder made for it, removed once it has ended (wait, wait_stopped,
// Reaper, or at the end of the test at the latest), so that the fixture folders of a
// child that is killed go too.
inline pid_t spawn(const std::string& test, const std::vector<std::pair<std::string, std::string>>& env) {
    const std::string temp = childws::make_child_temp();
    if (temp.empty()) return -1;
    std::vector<std::string> envText;
    // The child runs the one test named, whatever split or report of the run the parent
    // was started for: a shard of the run would leave it nothing to run, and a report
    // file of the parent's would be written over.
    auto inherited = [](const std::string& e) {
        for (const char* drop : {"TMPDIR=", "GTEST_TOTAL_SHARDS=", "GTEST_SHARD_INDEX=", "GTEST_SHARD_STATUS_FILE=",
                                 "GTEST_OUTPUT=", "GTEST_FILTER="})
            if (e.rfind(drop, 0) == 0) return false;
        return true;
    };
    for (char** e = environ; *e; ++e)
        if (inherited(*e)) envText.emplace_back(*e);
    envText.push_back("TMPDIR=" + temp);
    for (const auto& [k, v] : env) envText.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (std::string& s : envText) envp.push_back(s.data());
    envp.push_back(nullptr);
    // The image this process runs, not the file at its path: a rebuild of the binary
    // while a long run goes on replaces (or removes) that file, and a child started
    // from it would be another build, without the test asked for, or none at all.
    // /proc/self/exe, opened in the child, is the image the child was copied from.
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string image = "/proc/self/exe";
    std::string filter = "--gtest_filter=" + test;
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, image.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
        std::error_code ec;
        std::filesystem::remove_all(temp, ec);
        return -1;
    }
    childws::note_child_temp(pid, temp);
    return pid;
}

// The child's exit status (-1 when it did not exit normally); a child that has not
// ended within `seconds` is killed (the test fails then).
inline int wait(pid_t pid, int seconds = 300) {
    const int rc = childws::wait_bounded(pid, seconds * 1000);
    childws::remove_child_temp(pid);
    return rc;
}

// The raw wait status of a child that ends within `seconds` (killed when it does not,
// the test failing): FALSE when it was not this process's child.
inline bool wait_status(pid_t pid, int& status, int seconds = 300) {
    status = 0;
    const int rc = childws::wait_bounded(pid, seconds * 1000, &status);
    childws::remove_child_temp(pid);
    return rc != -1 || status != 0;
}

inline bool wait_for_file(const std::string& path, int seconds = 30) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        if (std::filesystem::exists(path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

inline void touch(const std::string& path) { std::ofstream(path).put('1'); }

// A child that stops itself (SIGSTOP) at a chosen point: waits up to `seconds` for it
// to stop or end. 1 stopped, 0 ended (reaped; its status in `status`), -1 neither.
inline int wait_stopped(pid_t pid, int& status, int seconds = 60) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        const pid_t w = ::waitpid(pid, &status, WNOHANG | WUNTRACED);
        if (w == pid) {
            if (WIFSTOPPED(status)) return 1;
            childws::remove_child_temp(pid);
            return 0;
        }
        if (w < 0) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
}

// Kills and reaps a child still there when it goes, so that a test failing half way
// leaves no process behind (stopped or not); `pid` set to -1 once the test reaped it.
struct Reaper {
    pid_t pid;
    ~Reaper() {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        childws::reap(pid, nullptr, childws::kEndMs);
        childws::remove_child_temp(pid);
    }
};

inline const char* role(const char* name) { return std::getenv(name); }

}  // namespace childproc
