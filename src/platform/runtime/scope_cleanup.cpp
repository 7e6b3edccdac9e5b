/*
 * Counts failed cleanup steps and keeps the latest one's text, for callers that must not throw.
 */
#include "platform/runtime/scope_cleanup.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace rt {

namespace {
std::atomic<uint64_t> g_failures{0};
std::mutex g_lastGuard;
std::string g_last;
}  // namespace

void cleanup_failed(const char* step, const char* what) noexcept {
    // Counted before any text is built, so a failure to allocate the text still leaves the step
    // counted.
    g_failures.fetch_add(1);
    try {
        std::string text = std::string(step ? step : "?") + ": " + (what ? what : "?");
        std::fprintf(stderr, "left undone on the way out: %s\n", text.c_str());
        // Locked only after printing, so slow error output holds up no reader.
        std::lock_guard<std::mutex> hold(g_lastGuard);
        g_last = std::move(text);
    } catch (...) {
    }
}

uint64_t cleanup_failures() noexcept { return g_failures.load(); }

std::string last_cleanup_failure() {
    std::lock_guard<std::mutex> hold(g_lastGuard);
    return g_last;
}

}  // namespace rt
