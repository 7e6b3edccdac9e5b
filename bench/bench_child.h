#pragma once

// Child processes of the benchmarks: wall time, output and peak resident memory.
//
// The peak is not taken from wait4 on a process spawned by the benchmark itself:
// posix_spawn starts the child on the parent's address space (vfork), and at exec
// Linux carries that address space's peak into the child's own figure, so a child of
// a benchmark that had a million journal lines in memory would report the
// benchmark's peak. The program is started instead through a small launcher (this
// same benchmark binary with "--launch" first, which has touched a few MiB only): the
// launcher forks a copy of itself, execs the program there and reports the
// grandchild's peak from wait4. A program of ours may also report its own VmHWM.

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace kvbench {

// Peak resident memory of this process so far (VmHWM), in KiB.
inline long selfPeakKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

// The launcher's side: `self --launch RSSFILE PROGRAM ARGS...` runs the program in a
// fresh fork, writes its peak (KiB) into RSSFILE and exits with its status. Call first
// thing in main(); answers -1 when the arguments are not a launch.
inline int launchMain(int argc, char** argv) {
    if (argc < 4 || std::strcmp(argv[1], "--launch") != 0) return -1;
    const pid_t pid = ::fork();
    if (pid < 0) return 127;
    if (pid == 0) {
        ::execvp(argv[3], argv + 3);
        _exit(127);
    }
    int status = 0;
    struct rusage ru {};
    ::wait4(pid, &status, 0, &ru);
    if (FILE* f = std::fopen(argv[2], "w")) {
        std::fprintf(f, "%ld\n", long(ru.ru_maxrss));
        std::fclose(f);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

struct Run {
    std::string output;
    double seconds = 0;
    long maxRssKb = 0;  // 0 when not measured
    bool ok = false;
};

// Runs a program with its output read through a pipe (standard error dropped): wall
// time from spawn to exit, and with `peak` its peak memory through the launcher (the
// launcher's fork and exec, well under a millisecond, fall inside the wall time).
inline Run run(const std::vector<std::string>& args, bool peak = true) {
    Run r;
    int fds[2];
    if (::pipe(fds) != 0) return r;
    std::vector<std::string> full;
    char rssFile[] = "/tmp/kvbench-rss-XXXXXX";
    if (peak) {
        const int fd = ::mkstemp(rssFile);
        if (fd >= 0) ::close(fd);
        full = {"/proc/self/exe", "--launch", rssFile};
    }
    full.insert(full.end(), args.begin(), args.end());
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : full) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        if (peak) ::unlink(rssFile);
        return r;
    }
    char buf[65536];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) r.output.append(buf, size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (peak) {
        std::ifstream in(rssFile);
        in >> r.maxRssKb;
        ::unlink(rssFile);
    }
    return r;
}

inline bool have(const char* program) {
    return run({"sh", "-c", std::string("command -v ") + program + " >/dev/null"}, false).ok;
}

// The load average of the last minute, for the figures.
inline double load1() {
    double l = 0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &l) != 1) l = 0;
        std::fclose(f);
    }
    return l;
}

}  // namespace kvbench
