#pragma once

// A test that is only a helper of another test (the binary runs it again as a second
// workstation, with its role in the environment) skips in an ordinary run. Its skip
// message begins with this text, by which scripts/run_tests.py keeps such skips out of
// the count of skipped tests and names only the real ones.

#include <gtest/gtest.h>

namespace childhelper {
inline constexpr char kSkipMark[] = "child-process helper: ";
}  // namespace childhelper

// Skips a helper run on its own; `why` says which role it plays ("runs as the second
// workstation only").
#define KV_HELPER_SKIP(why) GTEST_SKIP() << childhelper::kSkipMark << (why)
