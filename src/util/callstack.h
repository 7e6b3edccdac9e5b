#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/callstack_level.h"

// The levels of the calling thread's stack. Level 0 is the function calling
// call_stack_levels; `from` skips that many levels first; at most `count` levels are
// returned, stopping before the first level without a line number (code outside the
// program, such as the C library or Qt). Line numbers need the debug information the
// default build type (RelWithDebInfo) carries.
std::vector<CallStackLevel> call_stack_levels(unsigned from, unsigned count);

// The programmer-information block that error messages end with:
//   CR LF CR LF, 35 underscores, CR LF, CR LF, " PROGRAMMER INFORMATION :", CR LF,
//   35 underscores, CR LF, then per level (at most 15, from level + 1, while the line
//   is above 0) CR LF "Line: " + line as 5 digits + 3 blanks + procedure; then
//   CR LF CR LF and RET_BUILD.
// Level 0 is CALLSTACKEX itself, so CALLSTACKEX(0) lists its direct caller first.
std::string CALLSTACKEX(uint16_t level);
// The same text, also put on the clipboard. CALLSTACK(1) lists its caller first.
std::string CALLSTACK(uint16_t level);

// The text of the block for given levels (the layout alone).
std::string callstack_text(const std::vector<CallStackLevel>& levels);
