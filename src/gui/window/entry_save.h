#pragma once

// The Save of an entry window, as the entry windows start and guard it.

#include "gui/window/dialogwindow.h"
#include "gui/window/protect.h"
#include "platform/gui/control.h"

// The Save may start: none is running, no reset is under way, the Save button is
// enabled, no field shows a value it cannot take (an impossible date: the field says
// so), and the window's month is not protected (the protection asks or refuses).
inline bool entry_save_may_start(const WINDOW& window, bool saving, bool resetting, const CONTROL& saveButton) {
    if (saving || resetting || !saveButton.ISENABLE()) return false;
    if (ENTRYREFUSED(window)) return false;
    return !ISPROTECTED(window);
}

// `flag` holds TRUE while the save runs (a second Save meanwhile is ignored), however
// the save ends.
class EntrySaving {
public:
    explicit EntrySaving(bool& flag) : flag_(flag) { flag_ = true; }
    ~EntrySaving() { flag_ = false; }
    EntrySaving(const EntrySaving&) = delete;
    EntrySaving& operator=(const EntrySaving&) = delete;

private:
    bool& flag_;
};
