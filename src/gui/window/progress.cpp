#include "gui/window/progress.h"

namespace {
ProgressFactory& factory() {
    static ProgressFactory f;
    return f;
}
}  // namespace

std::unique_ptr<PROGRESSDISPLAY> PROGRESSWINDOW(WINDOW* owner) {
    if (factory()) return factory()(owner);
    return std::make_unique<PROGRESSDISPLAY>();
}

void set_progress_factory(ProgressFactory f) { factory() = std::move(f); }
