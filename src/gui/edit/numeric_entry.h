#pragma once

// The calculator-style entry of a number edit, as a state machine over the edit's
// number, its entry flags and one key. Digits enter at the right of the integer part
// and push it to the left (the leftmost falls off when the picture is full); "."
// switches to the decimal places, which fill from the left, the last place taking
// every further digit; Backspace takes the last digit off; "+" and "-" set the sign;
// Delete clears. The edit (singlelineedit.h) routes its keys here and shows the
// number with its picture.

#include <cstdint>

#include "gui/edit/picture.h"

namespace sle {

struct NumericState {
    Digits value;                // the edit's number
    bool first_time = false;     // the next digit, "." or Backspace starts from zero
    bool decimal_entry = false;  // typing the decimal places
    uint32_t decimal_pos = 0;    // decimal places typed since "."
    bool minus = false;          // the number is negative
    bool allow_minus = false;    // the number may be made negative by key
};

// A digit, "+", "-" or ".".
bool ISVALIDNUMBERENTRY(char c);

// The sign rule of the edit's MINUS assign: MINUS := ALLOWMINUS and m, and the number
// turned to match.
void assign_minus(NumericState& s, bool m);

// A typed character. Characters that are not valid number entries change nothing.
void numeric_char(NumericState& s, const Picture& picture, char c);
// Backspace.
void numeric_backspace(NumericState& s, const Picture& picture);
// Delete: zero, positive, out of the decimal places.
void numeric_delete(NumericState& s, const Picture& picture);

// The picture the entry works under: the edit's own, or for an edit without one
// fourteen integer places and the runtime's shown decimals.
Picture entry_picture(const Picture& picture);

}  // namespace sle
