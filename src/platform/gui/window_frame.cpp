/*
 * Measures the frame a window manager puts around a top-level window, and fits a window with that
 * frame into a screen area. The margins are sought in steps, from the window's own measured frame
 * to a fixed guess. The placing functions take the margins as an argument and touch no widget.
 */
#include "platform/gui/window_frame.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

#include <algorithm>

namespace kvgui {

namespace {

QMargins own_frame(const QWidget* w) {
    const QRect outer = w->frameGeometry();
    const QRect inner = w->geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

bool framed(const QMargins& m) { return m.left() > 0 || m.top() > 0 || m.right() > 0 || m.bottom() > 0; }

bool platform_without_frames() {
    const QString p = QGuiApplication::platformName();
    return p == QLatin1String("offscreen") || p == QLatin1String("minimal") || p == QLatin1String("vnc");
}

}  // namespace

QMargins assumed_frame_margins() { return QMargins(8, 36, 8, 8); }

QMargins window_frame_margins(const QWidget* window) {
    if (!window) return {};
    const QWidget* top = window->window();
    // Only a shown window is measured: until then Qt has no frame to report.
    if (top->isVisible()) {
        const QMargins own = own_frame(top);
        if (framed(own)) return own;
    }
    if (platform_without_frames()) return {};
    // A frameless window (a tool tip, a splash) has no frame to count.
    if (top->windowFlags() & Qt::FramelessWindowHint) return {};
    // Another framed window of the same kind: the window manager frames them alike.
    QMargins best;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (w == top || !w->isVisible() || (w->windowFlags() & Qt::FramelessWindowHint)) continue;
        const Qt::WindowType type = w->windowType();
        if (type != Qt::Window && type != Qt::Dialog) continue;
        const QMargins m = own_frame(w);
        if (!framed(m)) continue;
        // The tallest title bar wins; a frame without a top margin never replaces the empty start
        // value.
        if (m.top() > best.top()) best = m;
    }
    if (framed(best)) return best;
    return assumed_frame_margins();
}

QSize largest_client(const QMargins& frame, const QRect& area) {
    return QSize(std::max(1, area.width() - frame.left() - frame.right()),
                 std::max(1, area.height() - frame.top() - frame.bottom()));
}

FramedPlace framed_place_centred(QSize client, const QMargins& frame, const QRect& area) {
    FramedPlace p;
    p.client = client.boundedTo(largest_client(frame, area));
    const QSize outer(p.client.width() + frame.left() + frame.right(), p.client.height() + frame.top() + frame.bottom());
    QRect r(QPoint(0, 0), outer);
    r.moveCenter(area.center());
    // QRect::right() is the last pixel inside, hence the + 1: in an area 1920 wide from 0, a frame
    // 816 wide may start at 1919 - 816 + 1 = 1104 at most. The outer max comes last, so a frame
    // larger than the area keeps its left edge visible.
    r.moveLeft(std::max(area.left(), std::min(r.left(), area.right() - r.width() + 1)));
    r.moveTop(std::max(area.top(), std::min(r.top(), area.bottom() - r.height() + 1)));
    p.frame = r;
    return p;
}

}  // namespace kvgui
