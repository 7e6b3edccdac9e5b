#pragma once

// Drawing functions the system's own painting uses: text from the system's text
// values, bitmaps tiled over a rectangle, centred in it or copied with a raster
// operation, and bold text over a window's client area with an optional shadow.
// They draw with the painter given (the platform's device context).

#include <cstdint>
#include <string>
#include <vector>

#include <QColor>
#include <QPixmap>
#include <QPoint>
#include <QRect>

class QPainter;
class QWidget;

// DrawText format flags.
namespace dt {
constexpr uint32_t LEFT = 0x0, CENTER = 0x1, RIGHT = 0x2, VCENTER = 0x4, BOTTOM = 0x8,
                   WORDBREAK = 0x10, SINGLELINE = 0x20, CALCRECT = 0x400, NOPREFIX = 0x800;
}

// Raster operations.
namespace rop {
constexpr uint32_t SRCCOPY = 0x00CC0020, SRCPAINT = 0x00EE0086, SRCAND = 0x008800C6,
                   SRCINVERT = 0x00660046;
}

// VODRAWTEXT: draws the text into the rectangle (CALCRECT only measures and widens the
// rectangle); answers the text's height.
int VODRAWTEXT(QPainter& painter, const std::string& text, QRect& rect, uint32_t format);
bool VOTEXTOUT(QPainter& painter, int x, int y, const std::string& text);

// The tiles DRAWSTRETCHBITMAPEX draws for a rectangle: one row and one column more than
// the whole tiles, from 0, 0 (the rectangle's left and top are not used).
std::vector<QPoint> tile_origins(const QRect& rect, const QSize& bitmap);
void DRAWSTRETCHBITMAP(QWidget* window, QPainter& painter, const QPixmap& bitmap);
void DRAWSTRETCHBITMAPEX(QPainter& painter, const QPixmap& bitmap, const QRect& rect);
void DRAWCENTERBITMAP(QWidget* window, QPainter& painter, const QPixmap& bitmap);
// The offsets of a centred bitmap: half the spare width and height, 0 where the
// bitmap is as large or larger.
QPoint center_offset(const QRect& rect, const QSize& bitmap);
void DRAWBITMAPEX(QPainter& painter, const QPixmap& bitmap, const QRect& rect, bool centre,
                  uint32_t rasterOp);

// The shadow offset of PEDRAWTEXT: the whole part of 0.15 times the point size.
int shadow_offset(int pointSize);
void PEDRAWTEXT(QWidget* window, QPainter& painter, const std::string& text, uint32_t format,
                int pointSize, bool shadow, const QColor& textColor, const QColor& shadowColor,
                const std::string& faceName, bool italic);
bool VOPEDRAWTEXT3(QWidget* window, QPainter& painter, const std::string& text, uint32_t format,
                   int pointSize, bool shadow, const QColor& textColor, const QColor& shadowColor,
                   const std::string& faceName, bool italic);
bool VOPEDRAWTEXT2(QWidget* window, QPainter& painter, const std::string& text, uint32_t format,
                   int pointSize, bool shadow, const QColor& textColor, const QColor& shadowColor,
                   bool italic);
