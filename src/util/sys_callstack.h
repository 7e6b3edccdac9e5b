#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/error_window.h"

// The call-stack services the file helpers and the error handler use: the
// " PROGRAMMER INFORMATION :" block (CALLSTACKEX; CALLSTACK also puts it on the
// clipboard) and the raw levels for the error log.
std::string CALLSTACKEX(uint16_t level);
std::string CALLSTACK(uint16_t level);
// The levels of the current call stack, level 0 being the caller of this function.
std::vector<CallStackLevel> sys_call_stack_levels();
