/*
 * Draws text and bitmaps through a QPainter supplied by the caller. Text takes DrawText-style
 * format bits, which are translated to Qt flags in one place for measuring, plain drawing and
 * shadowed drawing alike. Bitmaps are either tiled from a computed list of origins or copied once
 * through a clip with a raster operation. The window variants use the widget only for its client
 * rectangle and do nothing when it is null.
 */
#include "gui/window/drawing.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include "platform/gui/text_bridge.h"

namespace {
using kvgui::qs;

// LEFT and top have no bit to test, so they are the fallbacks. CENTER wins over RIGHT and VCENTER
// over BOTTOM when both bits are set.
int qt_flags(uint32_t format) {
    int f = 0;
    if (format & dt::CENTER) f |= Qt::AlignHCenter;
    else if (format & dt::RIGHT) f |= Qt::AlignRight;
    else f |= Qt::AlignLeft;
    if (format & dt::VCENTER) f |= Qt::AlignVCenter;
    else if (format & dt::BOTTOM) f |= Qt::AlignBottom;
    else f |= Qt::AlignTop;
    if (format & dt::WORDBREAK) f |= Qt::TextWordWrap;
    if (format & dt::SINGLELINE) f |= Qt::TextSingleLine;
    // The prefix bit is inverted: without NOPREFIX an ampersand is hidden and underlines the next
    // character.
    if (!(format & dt::NOPREFIX)) f |= Qt::TextShowMnemonic;
    return f;
}

QPainter::CompositionMode mode_of(uint32_t rasterOp) {
    switch (rasterOp) {
    case rop::SRCPAINT: return QPainter::RasterOp_SourceOrDestination;
    case rop::SRCAND: return QPainter::RasterOp_SourceAndDestination;
    case rop::SRCINVERT: return QPainter::RasterOp_SourceXorDestination;
    // SRCCOPY and any unlisted operation replace the destination, alpha included, instead of
    // blending.
    default: return QPainter::CompositionMode_Source;
    }
}
}  // namespace

int VODRAWTEXT(QPainter& painter, const std::string& text, QRect& rect, uint32_t format) {
    QRect bounds;
    // Measuring returns before anything is drawn. The rectangle keeps its left and top and takes
    // on the text's width and height.
    if (format & dt::CALCRECT) {
        bounds = painter.boundingRect(rect, qt_flags(format), qs(text));
        rect.setWidth(bounds.width());
        rect.setHeight(bounds.height());
        return bounds.height();
    }
    painter.drawText(rect, qt_flags(format), qs(text), &bounds);
    return bounds.height();
}

// Qt's point overload places the baseline, so the current font's ascent is added to y.
bool VOTEXTOUT(QPainter& painter, int x, int y, const std::string& text) {
    // TextOut places the text's top-left corner at the point.
    painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), qs(text));
    return true;
}

std::vector<QPoint> tile_origins(const QRect& rect, const QSize& bitmap) {
    std::vector<QPoint> tiles;
    // A null pixmap has size 0 by 0; leaving here avoids dividing by zero below.
    if (bitmap.width() <= 0 || bitmap.height() <= 0) return tiles;
    int cols = (rect.right() + 1) / bitmap.width();
    int rows = (rect.bottom() + 1) / bitmap.height();
    // Both bounds are inclusive so that a partial tile covers the remainder. A 100 by 50 rectangle
    // at 0, 0 with a 40 by 20 bitmap gives x 0, 40, 80 and y 0, 20, 40: nine tiles.
    for (int c = 0; c <= cols; ++c)
        for (int r = 0; r <= rows; ++r) tiles.emplace_back(c * bitmap.width(), r * bitmap.height());
    return tiles;
}

void DRAWSTRETCHBITMAPEX(QPainter& painter, const QPixmap& bitmap, const QRect& rect) {
    for (const QPoint& p : tile_origins(rect, bitmap.size())) painter.drawPixmap(p, bitmap);
}

void DRAWSTRETCHBITMAP(QWidget* window, QPainter& painter, const QPixmap& bitmap) {
    if (!window) return;
    DRAWSTRETCHBITMAPEX(painter, bitmap, window->rect());
}

QPoint center_offset(const QRect& rect, const QSize& bitmap) {
    int x = rect.width() > bitmap.width() ? (rect.width() - bitmap.width()) / 2 : 0;
    int y = rect.height() > bitmap.height() ? (rect.height() - bitmap.height()) / 2 : 0;
    return QPoint(x, y);
}

// For a 100 by 50 rectangle at 0, 0 and a 40 by 60 bitmap, centring gives offset 30, 0 and the
// clip becomes 40 by 50 at that point, so the bitmap loses its bottom 10 rows.
void DRAWBITMAPEX(QPainter& painter, const QPixmap& bitmap, const QRect& rect, bool centre,
                  uint32_t rasterOp) {
    QPoint off = centre ? center_offset(rect, bitmap.size()) : QPoint(0, 0);
    painter.save();
    painter.setCompositionMode(mode_of(rasterOp));
    QRect target(rect.left() + off.x(), rect.top() + off.y(), rect.width(), rect.height());
    // The copy is as large as the rectangle; the bitmap is cut at its edges.
    painter.setClipRect(target.intersected(QRect(target.topLeft(), bitmap.size())));
    painter.drawPixmap(target.topLeft(), bitmap);
    // Also brings back the caller's clip, which setClipRect replaced, and the composition mode.
    painter.restore();
}

void DRAWCENTERBITMAP(QWidget* window, QPainter& painter, const QPixmap& bitmap) {
    if (!window) return;
    DRAWBITMAPEX(painter, bitmap, window->rect(), true, rop::SRCCOPY);
}

// 18 points give 2 pixels; below 7 points the result is 0 and the shadow lies exactly under the
// text.
int shadow_offset(int pointSize) { return static_cast<int>(pointSize * 0.15); }

void PEDRAWTEXT(QWidget* window, QPainter& painter, const std::string& text, uint32_t format,
                int pointSize, bool shadow, const QColor& textColor, const QColor& shadowColor,
                const std::string& faceName, bool italic) {
    if (!window) return;
    QRect textRect = window->rect();
    QRect shadowRect = textRect;
    QFont font(QString::fromStdString(faceName));
    // Height in pixels from the point size at the device's vertical resolution.
    int dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    // Multiplying before dividing keeps precision: 12 points at 96 dpi give 16 pixels. The minimum
    // of 1 is there because Qt rejects a pixel size of 0 or less.
    font.setPixelSize(std::max(1, pointSize * dpi / 72));
    font.setBold(true);
    font.setItalic(italic);
    painter.save();
    painter.setFont(font);
    painter.setBackgroundMode(Qt::TransparentMode);
    // The shadow goes first so that the text covers it where they overlap.
    if (shadow) {
        int off = shadow_offset(pointSize);
        shadowRect.translate(off, off);
        painter.setPen(shadowColor);
        painter.drawText(shadowRect, qt_flags(format), qs(text));
    }
    painter.setPen(textColor);
    painter.drawText(textRect, qt_flags(format), qs(text));
    painter.restore();
}

bool VOPEDRAWTEXT3(QWidget* window, QPainter& painter, const std::string& text, uint32_t format,
                   int pointSize, bool shadow, const QColor& textColor, const QColor& shadowColor,
                   const std::string& faceName, bool italic) {
    PEDRAWTEXT(window, painter, text, format, pointSize, shadow, textColor, shadowColor, faceName, italic);
    // The answer is TRUE even for a null window, when nothing was drawn.
    return true;
}

bool VOPEDRAWTEXT2(QWidget* window, QPainter& painter, const std::string& text, uint32_t format,
                   int pointSize, bool shadow, const QColor& textColor, const QColor& shadowColor,
                   bool italic) {
    return VOPEDRAWTEXT3(window, painter, text, format, pointSize, shadow, textColor, shadowColor,
                         "Arial Narrow", italic);
}
