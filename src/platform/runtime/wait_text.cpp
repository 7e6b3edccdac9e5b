/*
 * Turns a wait in milliseconds into whole-second text.
 */
#include "platform/runtime/wait_text.h"

#include <algorithm>

namespace rt {

std::string waited_seconds(int64_t ms) {
    if (ms <= 0) return "0";
    // 1499 gives 1, 1500 gives 2; 200 rounds to 0 and is raised to 1.
    return std::to_string(std::max<int64_t>((ms + 500) / 1000, 1));
}

}  // namespace rt
