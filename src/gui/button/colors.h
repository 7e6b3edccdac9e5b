#pragma once

// The program's colours and brushes: besides red, green and blue they understand the
// colour numbers 21 to 28 and 41 to 48 (fixed shades), 61 (button face) and 62
// (window), read from the application's palette when the colour is made. Any other
// single number is the platform colour's own (a predefined colour).

#include <optional>

#include "platform/gui/color.h"

class _COLOR : public COLOR {
public:
    explicit _COLOR(int number);
    _COLOR(int red, int green, int blue) : COLOR(red, green, blue) {}
    // The colour of a colour number of the table, if the number is one.
    static std::optional<COLOR> numbered(int number);
};

// Declared beside _COLOR; used nowhere.
class MYCLR : public _COLOR {
public:
    using _COLOR::_COLOR;
};

class _BRUSH : public BRUSH {
public:
    // A colour object and an optional hatch style (hs::).
    explicit _BRUSH(const COLOR& color, std::optional<int> hatch = std::nullopt) : BRUSH(color, hatch) {}
    // A colour number (solid).
    explicit _BRUSH(int number) : BRUSH(_COLOR(number)) {}
    // Red, green, blue and an optional hatch style.
    _BRUSH(int red, int green, int blue, std::optional<int> hatch = std::nullopt)
        : BRUSH(COLOR(red, green, blue), hatch) {}
};
