#include "gui/button/colors.h"

std::optional<COLOR> _COLOR::numbered(int number) {
    struct Shade { int number, red, green, blue; };
    static const Shade kShades[] = {
        {21, 0, 128, 255},   {22, 128, 255, 255}, {23, 183, 255, 183}, {24, 255, 193, 255},
        {25, 255, 170, 170}, {26, 255, 255, 179}, {27, 255, 156, 108}, {28, 128, 128, 255},
        {41, 0, 0, 160},     {42, 0, 64, 128},    {43, 0, 128, 128},   {44, 255, 0, 128},
        {45, 128, 0, 0},     {46, 128, 128, 64},  {47, 128, 64, 0},    {48, 128, 0, 128},
    };
    if (number == 61) return COLOR::from_colorref(system_colorref(syscolor::BTNFACE));
    if (number == 62) return COLOR::from_colorref(system_colorref(syscolor::WINDOW));
    for (const Shade& s : kShades)
        if (s.number == number) return COLOR(s.red, s.green, s.blue);
    return std::nullopt;
}

_COLOR::_COLOR(int number) : COLOR(numbered(number).value_or(COLOR(number))) {}
