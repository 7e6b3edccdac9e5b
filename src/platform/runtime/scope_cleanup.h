#pragma once

// What a destructor does on the way out of a scope (an order, a record or a selection
// put back, a table closed, a lock let go) must never throw: a throw from a destructor
// ends the process, and one during the unwinding of another exception ends it too. Each
// such step runs through rt::quietly(): what it throws is dropped, counted and written
// to the error output with the step's name, and the destructor goes on with its next
// step, so whatever can still be put back is put back.
//
// rt::OnExit runs a step when its scope ends, however it ends (a return, an exception):
// the way a window puts its own state back after a long computation.

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

namespace rt {

// Records a step that failed on the way out (what it threw, its name).
void cleanup_failed(const char* step, const char* what) noexcept;
// Steps that failed on the way out in this process so far, and the last one's text
// ("<step>: <what>"); for the tests and the error log's remarks.
uint64_t cleanup_failures() noexcept;
std::string last_cleanup_failure();

// Runs fn; nothing it throws leaves here.
template <class F>
void quietly(const char* step, F&& fn) noexcept {
    try {
        std::forward<F>(fn)();
    } catch (const std::exception& e) {
        cleanup_failed(step, e.what());
    } catch (...) {
        cleanup_failed(step, "unknown exception");
    }
}

// Runs fn (quietly) when the scope ends.
template <class F>
class OnExit {
public:
    OnExit(const char* step, F fn) : step_(step), fn_(std::move(fn)) {}
    ~OnExit() { quietly(step_, fn_); }
    OnExit(const OnExit&) = delete;
    OnExit& operator=(const OnExit&) = delete;

private:
    const char* step_;
    F fn_;
};

}  // namespace rt
