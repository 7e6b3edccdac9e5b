#include "platform/runtime/random.h"

#include <sys/random.h>

#include <cerrno>
#include <random>


namespace rt {

uint64_t random_u64() {
    uint64_t v = 0;
    unsigned char* p = reinterpret_cast<unsigned char*>(&v);
    size_t got = 0;
    while (got < sizeof v) {
        ssize_t n = getrandom(p + got, sizeof v - got, 0);
        if (n > 0) {
            got += static_cast<size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            // No getrandom: std::random_device reads the same kernel source.
            static thread_local std::random_device device("/dev/urandom");
            return (static_cast<uint64_t>(device()) << 32) ^ device();
        }
    }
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
