#pragma once

// The window manager's frame around the program's top-level windows, and the place of
// a framed window inside a screen's work area. A window is sized and placed with its
// frame counted: a window that is made as tall as the screen and centred on it has its
// title bar above the screen's top otherwise, where it can be neither read nor dragged.

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace kvgui {

// The frame around a top-level window: its own when the window manager has framed it;
// before that, the frame of another framed window of the program (the window manager
// frames them alike); when none is framed yet, room for a title bar and borders. None on
// a platform that draws no frames (offscreen).
QMargins window_frame_margins(const QWidget* window);

// The frame of a window before its window manager has framed it and no other window
// tells: a title bar and thin borders, generous rather than short.
QMargins assumed_frame_margins();

// A window of `client` size (without its frame) with `frame` around it, placed inside
// `area`: the client size shrunk where the whole would not fit, the frame's top left
// corner such that the whole is centred in `area` (at most at its top left).
struct FramedPlace {
    QSize client;
    QRect frame;  // the whole window, its frame included
};
FramedPlace framed_place_centred(QSize client, const QMargins& frame, const QRect& area);

// The largest client size whose frame fits `area`.
QSize largest_client(const QMargins& frame, const QRect& area);

}  // namespace kvgui
