/*
 * Routes an application error to the presenter installed in one global pointer, or prints it when
 * that pointer is null.
 */
#include "platform/gui/error_window.h"

#include <cstdio>

namespace {
ErrorWindowPresenter* g_presenter = nullptr;
}

void set_error_window_presenter(ErrorWindowPresenter* presenter) { g_presenter = presenter; }

ErrorWindowPresenter* error_window_presenter() { return g_presenter; }

bool ERRORWINDOW(const RuntimeErrorFacts* error, const std::string& message,
                 const std::vector<CallStackLevel>& stack, std::uint16_t first_level) {
    if (g_presenter) return g_presenter->show(error, message, stack, first_level);
    std::fprintf(stderr, "APPLICATION ERROR: %s%s%s\n",
                 error ? error->description.c_str() : "", error && !message.empty() ? " - " : "",
                 message.c_str());
    // Prints from first_level through level 10 at most and ends early at a level whose line is 0:
    // first_level 1 with 20 usable levels gives levels 1 to 10.
    for (std::size_t level = first_level; level < stack.size() && level < 11; ++level) {
        if (stack[level].line == 0) break;
        std::fprintf(stderr, "  %s:%s Baris ke: %u\n", stack[level].module.c_str(),
                     stack[level].procedure.c_str(), stack[level].line);
    }
    return true;
}
