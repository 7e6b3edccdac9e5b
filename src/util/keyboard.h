#pragma once

// Whether a modifier or editing key is down, or Caps Lock is on, as of the key or
// mouse event being handled. Windows keeps that state per thread; here an
// application-wide event filter follows every key and mouse event the program
// receives and answers from what it saw last.

bool ISKEYCONTROLPRESS();    // either Ctrl key is down
bool ISKEYSHIFTPRESS();      // either Shift key is down
bool ISALTCONTROLPRESS();    // either Alt key is down
bool ISSHIFTCONTROLPRESS();  // either Shift key is down (Ctrl is not read)
bool ISKEYBACKSPACEPRESS();  // Backspace is down
bool ISKEYDELETEPRESS();     // Delete is down
bool ISCAPLOCKON();          // Caps Lock is toggled on
bool ISKEYPUREPRESS();       // neither Ctrl nor Shift is down (Alt is not considered)

namespace keyboard_state {
// Installs the event filter on the running application (done by the first query
// too; the start-up calls it so that the very first key is seen).
void install();
// Forgets every key seen (tests).
void reset();
// Caps Lock cannot be read from the display server in a portable way; the
// tracker toggles it on every Caps Lock press, starting from this value.
void set_caps_lock(bool on);
}  // namespace keyboard_state
