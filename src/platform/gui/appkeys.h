#pragma once

// The application's key pre-processing, installed once on the QApplication as an
// event filter:
//   - Enter on a control that answers ENTERTOSELECT picks its selected entry
//     (ITEM_SELECT, else the owner's method <control name>_Select);
//   - every key-down (and its character) is first offered to CHECKKEYEVENT of the
//     window that holds the focused control; TRUE drops the key;
//   - Enter, Down and Up move to the next or previous control unless the focused
//     control keeps these keys or it or its window answers TRAPENTERKEY /
//     TRAPCURSORKEY FALSE;
//   - Esc, when released, sends ESCEXIT to the top-level window of the focus (an
//     embedded dialog counts as part of its host), unless the focus is in a pop-up or a
//     control that keeps Esc;
//   - Alt+Space opens the window menu (the stand-in for the system menu).
// Controls receive their keys afterwards through their DISPATCH.

#include <cstdint>
#include <functional>

#include <Qt>

class QKeyEvent;
class WINDOW;

namespace appkeys {

void install();
void uninstall();
bool installed();

// The state of Ctrl, Shift and Alt at the key being processed (the keyboard state
// outside key processing).
bool control_down();
bool shift_down();
bool alt_down();

// The virtual-key code of a Qt key.
uint32_t vk_from_qt(int key);
// The key message's lParam: repeat count 1, bits 30 and 31 for a key going up.
intptr_t key_lparam(bool keyUp);

// Extra application keys (the shell's Ctrl+Shift+Home and Ctrl+Shift+F12): called
// before everything else with the focused window (or none); TRUE drops the key.
using ExtraKeyHandler = std::function<bool(WINDOW* window, const QKeyEvent& key)>;
void set_extra_key_handler(ExtraKeyHandler handler);

}  // namespace appkeys
