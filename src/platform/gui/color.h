#pragma once

// Colours and brushes of the platform: a colour is an RGB value in the Windows
// layout (red in the lowest byte, green in the second, blue in the third).

#include <cstdint>
#include <optional>

#include <QBrush>
#include <QColor>

#include "platform/runtime/object.h"

// The platform's predefined colours, in the classic sixteen-colour order.
constexpr int COLORBLACK = 0, COLORBLUE = 1, COLORGREEN = 2, COLORCYAN = 3, COLORRED = 4,
              COLORMAGENTA = 5, COLORYELLOW = 6, COLORWHITE = 7, COLORDARKGRAY = 8,
              COLORDARKBLUE = 9, COLORDARKGREEN = 10, COLORDARKCYAN = 11, COLORDARKRED = 12,
              COLORDARKMAGENTA = 13, COLORBROWN = 14, COLORLIGHTGRAY = 15;

class COLOR : public OBJECT {
public:
    COLOR() = default;
    // A predefined colour by its number (numbers outside 0..15 give black).
    explicit COLOR(int predefined);
    COLOR(int red, int green, int blue);
    static COLOR from_colorref(uint32_t rgb);
    uint32_t COLORREF() const { return rgb_; }
    int RED() const { return rgb_ & 0xFF; }
    int GREEN() const { return (rgb_ >> 8) & 0xFF; }
    int BLUE() const { return (rgb_ >> 16) & 0xFF; }
    QColor qcolor() const { return QColor(RED(), GREEN(), BLUE()); }
    bool operator==(const COLOR& o) const { return rgb_ == o.rgb_; }

private:
    uint32_t rgb_ = 0;
};

// Windows system colour indices the program names.
namespace syscolor {
constexpr int SCROLLBAR = 0, BACKGROUND = 1, ACTIVECAPTION = 2, WINDOW = 5, WINDOWFRAME = 6,
              WINDOWTEXT = 8, HIGHLIGHT = 13, HIGHLIGHTTEXT = 14, BTNFACE = 15, BTNSHADOW = 16,
              GRAYTEXT = 17, BTNTEXT = 18, BTNHIGHLIGHT = 20, INFOTEXT = 23, INFOBK = 24;
}

// GetSysColor: the colour of a system colour index, from the application palette.
uint32_t system_colorref(int index);

// SYSTEMCOLOR: a colour made from a system colour index.
class SYSTEMCOLOR : public COLOR {
public:
    explicit SYSTEMCOLOR(int index);
};

// Hatch styles of a brush (the Windows HS_ numbers).
namespace hs {
constexpr int HORIZONTAL = 0, VERTICAL = 1, FDIAGONAL = 2, BDIAGONAL = 3, CROSS = 4, DIAGCROSS = 5;
}

// A brush of one colour, solid or hatched, or the null brush (paints nothing).
class BRUSH : public OBJECT {
public:
    BRUSH() = default;  // the null brush
    explicit BRUSH(const COLOR& color) : color_(color) {}
    // A hatched brush (hs:: style); no style: solid.
    BRUSH(const COLOR& color, std::optional<int> hatch) : color_(color), hatch_(hatch) {}
    static BRUSH null_brush() { return BRUSH(); }
    bool is_null() const { return !color_.has_value(); }
    const std::optional<COLOR>& color() const { return color_; }
    const std::optional<int>& HATCHSTYLE() const { return hatch_; }
    // The Qt brush that paints like it (Qt::NoBrush for the null brush).
    QBrush qbrush() const;

private:
    std::optional<COLOR> color_;
    std::optional<int> hatch_;
};

// The standard colour dialog; after SHOW it holds the picked colour.
class STANDARDCOLORDIALOG : public OBJECT {
public:
    explicit STANDARDCOLORDIALOG(const COLOR& initial = COLOR()) : color_(initial) {}
    // Shows the dialog (nothing happens where no dialog can be shown); TRUE when the
    // user picked a colour.
    bool SHOW();
    // Tests answer through this: a colour (picked) or none (cancelled); null: the dialog.
    static void set_answer_for_tests(const std::optional<COLOR>* answer);
    const COLOR& color() const { return color_; }
    void set_color(const COLOR& color) { color_ = color; }
    int COLORRED() const { return color_.RED(); }
    int COLORGREEN() const { return color_.GREEN(); }
    int COLORBLUE() const { return color_.BLUE(); }

private:
    COLOR color_;
};
