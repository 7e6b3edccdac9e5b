#pragma once

#include <cstdint>
#include <string>

namespace rt {

// A wait as every message says it ("waited 20 seconds"): whole seconds to the
// nearest, at least 1 once anything was waited (never "0 seconds" after a wait),
// "0" when nothing was.
std::string waited_seconds(int64_t ms);

}  // namespace rt
