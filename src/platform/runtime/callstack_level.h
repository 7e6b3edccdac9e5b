#pragma once

#include <cstdint>
#include <string>

// One level of the call stack: the procedure, its source module and the source line
// being executed there (0 when the code has no line information; it ends a walk).
struct CallStackLevel {
    std::string procedure;
    std::string module;
    uint32_t line = 0;
};
