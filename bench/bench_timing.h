#pragma once

// What the benchmarks that run whole processes and peer programs share beside their
// child processes (bench_child.h): the sizes and peer names chosen in the environment,
// the seconds of a piece of work, the best of several runs, and the skip of a peer
// program that is not installed.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench_child.h"

namespace kvbench {

// The comma-separated names in the environment variable; nothing when it is not set.
inline std::optional<std::vector<std::string>> namesFromEnv(const char* variable) {
    const char* e = std::getenv(variable);
    if (!e) return std::nullopt;
    std::vector<std::string> out;
    std::istringstream in(e);
    std::string s;
    while (std::getline(in, s, ',')) out.push_back(s);
    return out;
}

// The comma-separated sizes in the environment variable, else `defaults`.
inline std::vector<long> sizesFromEnv(const char* variable, std::vector<long> defaults) {
    const auto names = namesFromEnv(variable);
    if (!names) return defaults;
    std::vector<long> sizes;
    for (const std::string& s : *names) sizes.push_back(std::stol(s));
    return sizes;
}

inline double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Keeps the lowest of the runs in `best` (0 before the first run).
inline void keepBest(double& best, double seconds) {
    if (best == 0 || seconds < best) best = seconds;
}

// The best and worst of the runs.
struct BestWorst {
    double best = 0, worst = 0;
    void add(double seconds) {
        keepBest(best, seconds);
        worst = std::max(worst, seconds);
    }
};

// When `program` is not installed the benchmark is skipped with that reason (its loop
// run empty, as the library asks) and true is answered.
inline bool skipWhenMissing(benchmark::State& state, const std::string& program) {
    if (have(program.c_str())) return false;
    state.SkipWithError((program + " is not installed").c_str());
    for (auto _ : state) {
    }
    return true;
}

}  // namespace kvbench
