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

extern char** environ;

namespace childproc {

// Starts "<this binary> --gtest_filter=<test>" with the extra variables.
inline pid_t spawn(const std::string& test, const std::vector<std::pair<std::string, std::string>>& env) {
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) envText.emplace_back(*e);
    for (const auto& [k, v] : env) envText.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (std::string& s : envText) envp.push_back(s.data());
    envp.push_back(nullptr);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=" + test;
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
    return pid;
}

// The child's exit status (-1 when it did not exit normally).
inline int wait(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
        if (w == pid) return WIFSTOPPED(status) ? 1 : 0;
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
        ::waitpid(pid, nullptr, 0);
    }
};

inline const char* role(const char* name) { return std::getenv(name); }

}  // namespace childproc
