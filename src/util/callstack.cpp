/*
 * Captures the running program's call stack and formats it as a text of line numbers and procedure
 * names. raw_levels gathers the frames, through libbacktrace when it is built in and through
 * backtrace and dladdr otherwise, and drops its own. Its callers then skip their own frame by
 * index, which is why these functions are marked noinline: a merged frame would shift every level
 * by one. callstack_text lays out the chosen levels and appends the build text.
 */
#include "util/callstack.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>

#include "util/folders.h"
#include "util/system.h"

#if defined(KV_HAVE_LIBBACKTRACE)
#include <backtrace.h>
#else
#include <dlfcn.h>
#include <execinfo.h>
#endif

namespace {

std::string demangle(const char* name) {
    if (!name || !*name) return "?";
    std::string result = name;
    if (name[0] == '_' && name[1] == 'Z') {
        int status = 0;
        char* d = abi::__cxa_demangle(name, nullptr, nullptr, &status);
        // On failure the raw name stays. The demangler allocates its result with malloc, hence the
        // free, which also accepts null.
        if (status == 0 && d) result = d;
        std::free(d);
    }
    // ABI tags ("[abi:cxx11]") are noise in a procedure name.
    for (size_t p = result.find("[abi:"); p != std::string::npos; p = result.find("[abi:", p)) {
        const size_t close = result.find(']', p);
        if (close == std::string::npos) break;
        result.erase(p, close - p + 1);
    }
    // Drop the parameter list (and any qualifiers after it) of the outermost function.
    int depth = 0;
    // Depth counts open template brackets, so parentheses inside them do not end the name:
    // "std::function<void (int)>::operator()(int) const" is cut to "std::function<void
    // (int)>::operator()".
    for (size_t i = 0; i < result.size(); ++i) {
        const char c = result[i];
        if (c == '<') ++depth;
        else if (c == '>') --depth;
        else if (c == '(' && depth == 0) {
            // The test i >= 8 protects the look back over the eight letters of "operator".
            if (result.compare(i, 2, "()") == 0 && i >= 8 && result.compare(i - 8, 8, "operator") == 0) {
                ++i;  // "operator()" keeps its own parentheses
                continue;
            }
            if (result.compare(i, 12, "(anonymous n") == 0) {  // "(anonymous namespace)::"
                const size_t close = result.find(')', i);
                if (close == std::string::npos) break;
                i = close;
                continue;
            }
            result.resize(i);
            break;
        }
    }
    return result;
}

std::string base_name(const char* file) {
    if (!file) return {};
    const char* slash = std::strrchr(file, '/');
    return slash ? slash + 1 : file;
}

struct Collect {
    std::vector<CallStackLevel> all;
    bool stopped = false;
    size_t limit = 0;
};

#if defined(KV_HAVE_LIBBACKTRACE)

void on_error(void*, const char*, int) {}

// The state is created on first use and kept for the life of the program, since libbacktrace
// offers no call to free it.
backtrace_state* state() {
    static backtrace_state* s = backtrace_create_state(nullptr, 1, on_error, nullptr);
    return s;
}

int on_frame(void* data, uintptr_t, const char* file, int line, const char* function) {
    auto* c = static_cast<Collect*>(data);
    // A non-zero return ends the walk. The first frame without a line number stops it, so nothing
    // beyond that frame is listed.
    if (line <= 0) {
        c->stopped = true;
        return 1;
    }
    c->all.push_back({demangle(function), base_name(file), static_cast<uint32_t>(line)});
    return c->all.size() >= c->limit ? 1 : 0;
}

#endif

// Level 0 of the result is the caller of raw_levels.
__attribute__((noinline)) std::vector<CallStackLevel> raw_levels(size_t limit) {
    Collect c;
    // One extra frame is collected to make up for raw_levels itself, erased below: a limit of 2
    // gathers 3 and returns 2.
    c.limit = limit + 1;
#if defined(KV_HAVE_LIBBACKTRACE)
    if (backtrace_state* s = state()) backtrace_full(s, 0, on_frame, on_error, &c);
#else
    // Without line information every named frame is listed with line 0.
    void* frames[128];
    const int n = backtrace(frames, 128);
    for (int i = 0; i < n && c.all.size() < c.limit; ++i) {
        Dl_info info{};
        if (!dladdr(frames[i], &info) || !info.dli_sname) break;
        c.all.push_back({demangle(info.dli_sname), base_name(info.dli_fname), 0});
    }
#endif
    if (!c.all.empty()) c.all.erase(c.all.begin());  // raw_levels itself
    return c.all;
}

constexpr const char* kLineEnd = "\r\n";

}  // namespace

__attribute__((noinline)) std::vector<CallStackLevel> call_stack_levels(unsigned from, unsigned count) {
    // Room for the skipped levels, the wanted ones and this function's own frame: from 2 and count
    // 3 ask for 6, and the loop takes entries 3 to 5. Widening to size_t first keeps the sum from
    // wrapping at 32 bits.
    std::vector<CallStackLevel> all = raw_levels(size_t(from) + count + 1);
    // all[0] is call_stack_levels itself; level 0 is its caller.
    std::vector<CallStackLevel> out;
    for (size_t i = size_t(from) + 1; i < all.size() && out.size() < count; ++i) out.push_back(all[i]);
    return out;
}

std::string callstack_text(const std::vector<CallStackLevel>& levels) {
    const std::string rule(35, '_');
    std::string t;
    t += kLineEnd;
    t += kLineEnd;
    t += rule + kLineEnd + kLineEnd;
    t += " PROGRAMMER INFORMATION :";
    t += kLineEnd;
    t += rule + kLineEnd;
    for (const auto& l : levels) {
        // A level without a line number ends the list. The branch without libbacktrace sets 0
        // everywhere, so its text holds only the heading and the build text.
        if (l.line == 0) break;
        char num[16];
        std::snprintf(num, sizeof num, "%05u", l.line);
        t += kLineEnd;
        t += "Line: ";
        t += num;
        t += "   ";
        t += l.procedure;
    }
    t += kLineEnd;
    t += kLineEnd;
    t += RET_BUILD();
    return t;
}

__attribute__((noinline)) std::string CALLSTACKEX(uint16_t level) {
    // Levels count from CALLSTACKEX (level 0); list levels level+1 .. level+15.
    std::vector<CallStackLevel> all = raw_levels(size_t(level) + 16);
    std::vector<CallStackLevel> shown;
    // Level 0 starts at entry 1, the caller of CALLSTACKEX; each higher level leaves out one more
    // caller.
    for (size_t i = size_t(level) + 1; i < all.size() && shown.size() < 15; ++i) shown.push_back(all[i]);
    std::string text = callstack_text(shown);
    asm volatile("" ::: "memory");  // keep this frame out of a sibling call
    return text;
}

// Passes the level on unchanged although it adds a frame of its own, so level 0 lists CALLSTACK
// first and level 1 starts with its caller.
__attribute__((noinline)) std::string CALLSTACK(uint16_t level) {
    std::string text = CALLSTACKEX(level);
    VOCLIPBOARDCOPY(text);
    return text;
}
