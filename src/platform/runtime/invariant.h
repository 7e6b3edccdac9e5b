#pragma once

// KV_INVARIANT(condition, text): checks a rule the program itself keeps (a
// count a header promises, the layout of a page it builds), never anything
// read from a file or typed by a user: bad data in a file is the engine's
// damaged-file error and must never stop the program.
//
// The standard assert is off in the default RelWithDebInfo build (NDEBUG), so
// the checks have their own switch: on when KV_CHECK_INVARIANTS is 1, compiled
// out otherwise. A build with tests sets it for the libraries that use the
// checks (see the top CMakeLists.txt). A broken invariant is a
// fault of the program: the check prints where and what, and aborts.

#ifndef KV_CHECK_INVARIANTS
#define KV_CHECK_INVARIANTS 0
#endif

namespace rt {
[[noreturn]] void invariant_failed(const char* file, int line, const char* condition, const char* text);
}  // namespace rt

#if KV_CHECK_INVARIANTS
#define KV_INVARIANT(condition, text)                                                      \
    do {                                                                                   \
        if (!(condition)) ::rt::invariant_failed(__FILE__, __LINE__, #condition, (text)); \
    } while (0)
#else
#define KV_INVARIANT(condition, text) \
    do {                              \
        (void)sizeof(!(condition));   \
    } while (0)
#endif
