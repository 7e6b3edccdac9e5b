#pragma once

// A message that names how long something was waited: the seconds it says are checked
// against what was waited, not against a rounded figure, since a loaded machine waits
// a bound and a little more. `before` and `after` are the texts right around the
// number; the number must lie between the bound (whole seconds, rounded down) and the
// time the call took in all (rounded up).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace waitedtext {

using Clock = std::chrono::steady_clock;

inline int64_t ms_since(Clock::time_point began) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began).count();
}

inline ::testing::AssertionResult says_waited(const std::string& text, const std::string& before,
                                              const std::string& after, int64_t boundMs, int64_t tookMs) {
    const size_t at = text.find(before);
    if (at == std::string::npos) return ::testing::AssertionFailure() << "no \"" << before << "\" in: " << text;
    size_t end = at + before.size();
    const size_t digits = end;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    if (end == digits) return ::testing::AssertionFailure() << "no seconds after \"" << before << "\" in: " << text;
    if (text.compare(end, after.size(), after) != 0)
        return ::testing::AssertionFailure() << "no \"" << after << "\" after the seconds in: " << text;
    const int64_t said = std::stoll(text.substr(digits, end - digits));
    const int64_t low = boundMs / 1000, high = (tookMs + 999) / 1000;
    if (said < low || said > high)
        return ::testing::AssertionFailure() << "says " << said << " seconds after a bound of " << boundMs
                                             << " ms and a call of " << tookMs << " ms: " << text;
    return ::testing::AssertionSuccess();
}

}  // namespace waitedtext
