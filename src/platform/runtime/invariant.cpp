/*
 * Writes the failed check to stderr and flushes it before abort, which need not flush open
 * streams.
 */
#include "platform/runtime/invariant.h"

#include <cstdio>
#include <cstdlib>

namespace rt {

void invariant_failed(const char* file, int line, const char* condition, const char* text) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s (%s)\n", file, line, text, condition);
    std::fflush(stderr);
    std::abort();
}

}  // namespace rt
