/*
 * Packs colours into one number and turns them into Qt colours and brushes. A COLOR keeps red in
 * its lowest byte, the reverse of Qt's own packed order, so colours pass to and from Qt part by
 * part. System colours are read from the application palette at the moment of the call, so a
 * SYSTEMCOLOR already built does not follow a later palette change. The colour dialog answers from
 * g_colour_answer when that is set and asks Qt otherwise.
 */
#include "platform/gui/color.h"

#include <QApplication>
#include <QColorDialog>
#include <QGuiApplication>
#include <QPalette>

namespace {
// The classic sixteen colours.
const uint32_t kPredefined[16] = {
    0x000000, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
    0x808080, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
};

// Pure red (255, 0, 0) gives 0x0000FF and pure blue gives 0xFF0000.
uint32_t colorref(const QColor& c) {
    return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
           (static_cast<uint32_t>(c.blue()) << 16);
}
}  // namespace

COLOR::COLOR(int predefined) : rgb_(predefined >= 0 && predefined < 16 ? kPredefined[predefined] : 0) {}

// Each part keeps its low eight bits, so 256 becomes 0 and -1 becomes 255 and neither spills into
// the next part.
COLOR::COLOR(int red, int green, int blue)
    : rgb_(static_cast<uint32_t>(red & 0xFF) | (static_cast<uint32_t>(green & 0xFF) << 8) |
           (static_cast<uint32_t>(blue & 0xFF) << 16)) {}

COLOR COLOR::from_colorref(uint32_t rgb) {
    return COLOR(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                 static_cast<int>((rgb >> 16) & 0xFF));
}

uint32_t system_colorref(int index) {
    QPalette p = QGuiApplication::palette();
    switch (index) {
    case syscolor::WINDOW: return colorref(p.color(QPalette::Base));
    case syscolor::WINDOWTEXT: return colorref(p.color(QPalette::Text));
    case syscolor::HIGHLIGHT: return colorref(p.color(QPalette::Highlight));
    case syscolor::HIGHLIGHTTEXT: return colorref(p.color(QPalette::HighlightedText));
    case syscolor::BTNFACE: return colorref(p.color(QPalette::Button));
    case syscolor::BTNSHADOW: return colorref(p.color(QPalette::Dark));
    case syscolor::GRAYTEXT: return colorref(p.color(QPalette::Disabled, QPalette::Text));
    case syscolor::BTNTEXT: return colorref(p.color(QPalette::ButtonText));
    case syscolor::BTNHIGHLIGHT: return colorref(p.color(QPalette::Light));
    case syscolor::INFOTEXT: return colorref(p.color(QPalette::ToolTipText));
    case syscolor::INFOBK: return colorref(p.color(QPalette::ToolTipBase));
    case syscolor::WINDOWFRAME: return colorref(p.color(QPalette::Shadow));
    // Indices without a case of their own, such as SCROLLBAR, get the window ground.
    default: return colorref(p.color(QPalette::Window));
    }
}

QBrush BRUSH::qbrush() const {
    if (!color_) return QBrush(Qt::NoBrush);
    Qt::BrushStyle style = Qt::SolidPattern;
    if (hatch_) {
        switch (*hatch_) {
        case hs::HORIZONTAL: style = Qt::HorPattern; break;
        case hs::VERTICAL: style = Qt::VerPattern; break;
        case hs::FDIAGONAL: style = Qt::FDiagPattern; break;
        case hs::BDIAGONAL: style = Qt::BDiagPattern; break;
        case hs::CROSS: style = Qt::CrossPattern; break;
        case hs::DIAGCROSS: style = Qt::DiagCrossPattern; break;
        // An unknown style number leaves the brush solid.
        default: break;
        }
    }
    return QBrush(color_->qcolor(), style);
}

SYSTEMCOLOR::SYSTEMCOLOR(int index) : COLOR(COLOR::from_colorref(system_colorref(index))) {}

namespace {
// Holds the caller's pointer, not a copy, so the optional must live as long as it is set here.
const std::optional<COLOR>* g_colour_answer = nullptr;
}

void STANDARDCOLORDIALOG::set_answer_for_tests(const std::optional<COLOR>* answer) { g_colour_answer = answer; }

bool STANDARDCOLORDIALOG::SHOW() {
    if (g_colour_answer) {
        if (!*g_colour_answer) return false;
        color_ = **g_colour_answer;
        return true;
    }
    QString platform = QGuiApplication::platformName();
    // Widgets need a QApplication, and without a screen nobody could close the modal dialog.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) ||
        platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return false;
    QColor c = QColorDialog::getColor(color_.qcolor());
    // Cancelling gives an invalid colour; color_ then keeps its earlier value.
    if (!c.isValid()) return false;
    color_ = COLOR(c.red(), c.green(), c.blue());
    return true;
}
