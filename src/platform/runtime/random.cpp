#include "platform/runtime/random.h"

#include <pthread.h>
#include <sys/random.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <random>


namespace rt {

namespace {

// Fills `p` with `n` bytes from the kernel's source.
void os_random(unsigned char* p, size_t n) {
    size_t got = 0;
    while (got < n) {
        ssize_t r = getrandom(p + got, n - got, 0);
        if (r > 0) {
            got += static_cast<size_t>(r);
        } else if (r < 0 && errno != EINTR) {
            // No getrandom: std::random_device reads the same kernel source.
            static thread_local std::random_device device("/dev/urandom");
            for (; got < n; ++got) p[got] = static_cast<unsigned char>(device());
        }
    }
}

// Draws are taken from a per-thread block of kernel random bytes, so that a run
// that scrambles thousands of amounts does not make a system call for each. A
// block is never shared between processes: a forked child refills its own.
struct RandomBlock {
    unsigned char bytes[512];
    size_t used = sizeof bytes;
    unsigned generation = 0;
};

// Raised in a forked child, so that every block it inherited counts as spent.
std::atomic<unsigned> g_forks{1};
const int g_atfork = pthread_atfork(nullptr, nullptr, [] { g_forks.fetch_add(1, std::memory_order_relaxed); });

}  // namespace

uint64_t random_u64() {
    static thread_local RandomBlock block;
    const unsigned generation = g_forks.load(std::memory_order_relaxed);
    if (block.generation != generation || block.used + sizeof(uint64_t) > sizeof block.bytes) {
        os_random(block.bytes, sizeof block.bytes);
        block.used = 0;
        block.generation = generation;
    }
    uint64_t v = 0;
    std::memcpy(&v, block.bytes + block.used, sizeof v);
    // A byte handed out is not kept in memory.
    std::memset(block.bytes + block.used, 0, sizeof v);
    block.used += sizeof v;
    return v;
}

double random_fraction() {
    return static_cast<double>(random_u64() >> 11) * (1.0 / 9007199254740992.0);  // / 2^53
}

uint64_t random_below(uint64_t bound) {
    if (bound == 0) return 0;
    const uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    uint64_t v;
    do {
        v = random_u64();
    } while (v >= limit);
    return v % bound;
}

}  // namespace rt
