#pragma once

// The unsaved-data question of an entry window. The window takes a picture of what
// its controls show when it has loaded or saved a record (`UnsavedShown::take`);
// closing it while what they show differs from that picture asks "Anda belum simpan
// data, keluar dari window tersebut ?" first, and No keeps the window and its typing.

#include <utility>
#include <vector>

#include "platform/runtime/value.h"

class _DIALOGWINDOW;

// What the controls of a dialog show now, control by control (each control's own value).
std::vector<Value> shown_values(const _DIALOGWINDOW& window);

// Asks the unsaved-data question with the window as owner; TRUE: close.
bool ask_close_unsaved(_DIALOGWINDOW& window);

class UnsavedShown {
public:
    // The window shows what was loaded or saved: `state` is what it shows
    // (shown_values, and what a grid of its own holds).
    void take(std::vector<Value> state) { shown_ = std::move(state); taken_ = true; }
    // What is shown now differs from the picture (never before a picture is taken).
    bool changed(const std::vector<Value>& now) const { return taken_ && now != shown_; }
    bool taken() const { return taken_; }
    // The window may close: nothing differs, or the user answered Yes to the question.
    bool may_close(_DIALOGWINDOW& window, const std::vector<Value>& now) const {
        return !changed(now) || ask_close_unsaved(window);
    }

private:
    std::vector<Value> shown_;
    bool taken_ = false;
};
