// Stand-ins used only until the call-stack module is linked in: its strong
// definitions replace these weak ones.
#include "util/sys_callstack.h"

__attribute__((weak)) std::string CALLSTACKEX(uint16_t) { return {}; }
__attribute__((weak)) std::string CALLSTACK(uint16_t level) { return CALLSTACKEX(level); }
__attribute__((weak)) std::vector<CallStackLevel> sys_call_stack_levels() { return {}; }
