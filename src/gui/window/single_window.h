#pragma once

// A window the program shows once: its menu command, with the user's right, brings the
// open one to the front or opens a new one, which stays until it is closed.

#include <utility>

#include "db/settings/rights_check.h"
#include "platform/gui/window.h"

// Without right number `right` of the active user nothing opens (the user is told).
template <class W>
void open_single_window(WINDOW& owner, int right, W* open) {
    if (!USERHASRIGHT(&owner, right, true)) return;
    if (open) {
        open->SHOWFORCE();
        return;
    }
    auto w = make_window<W>(&owner);
    w->SHOW();
    keep_until_closed(std::move(w));
}
