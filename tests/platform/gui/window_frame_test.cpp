// A framed window placed in a screen's work area: sized and centred with its frame
// counted, so that its title bar never lies above the screen.

#include <gtest/gtest.h>

#include <QWidget>

#include "platform/gui/window_frame.h"

using kvgui::framed_place_centred;
using kvgui::largest_client;

TEST(WindowFrame, PlaceCountsTheFrameOnCommonScreens) {
    struct Case {
        const char* what;
        QRect area;
        QMargins frame;
        QSize client;
        QSize placed;  // the client size placed
    };
    const Case cases[] = {
        // A preview as tall as a laptop screen, under a title bar of 20 px and borders
        // of 1 px: shortened by the frame, its title bar at the screen's top.
        {"laptop, too tall", QRect(0, 0, 1366, 768), QMargins(1, 20, 1, 1), QSize(818, 768), QSize(818, 747)},
        // A panel at the top takes 24 px of the screen.
        {"panel above", QRect(0, 24, 1366, 744), QMargins(1, 20, 1, 1), QSize(818, 760), QSize(818, 723)},
        // Too wide for a small screen: narrowed by the borders too.
        {"narrow screen", QRect(0, 0, 800, 600), QMargins(4, 30, 4, 4), QSize(818, 400), QSize(792, 400)},
        // Fits as it is: the size stays.
        {"fits", QRect(0, 0, 1920, 1080), QMargins(1, 20, 1, 1), QSize(818, 700), QSize(818, 700)},
        // No frame (a platform without a window manager).
        {"no frame", QRect(0, 0, 1366, 768), QMargins(), QSize(818, 900), QSize(818, 768)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const kvgui::FramedPlace p = framed_place_centred(c.client, c.frame, c.area);
        EXPECT_EQ(p.client, c.placed);
        // The whole window, title bar included, inside the work area, centred there.
        EXPECT_TRUE(c.area.contains(p.frame)) << p.frame.x() << "," << p.frame.y() << " " << p.frame.width() << "x"
                                              << p.frame.height();
        EXPECT_EQ(p.frame.size(), QSize(p.client.width() + c.frame.left() + c.frame.right(),
                                        p.client.height() + c.frame.top() + c.frame.bottom()));
        EXPECT_LE(std::abs(p.frame.center().x() - c.area.center().x()), 1);
        EXPECT_LE(std::abs(p.frame.center().y() - c.area.center().y()), 1);
        EXPECT_GE(p.frame.top(), c.area.top());
    }
    EXPECT_EQ(largest_client(QMargins(1, 20, 1, 1), QRect(0, 0, 1366, 768)), QSize(1364, 747));
}

// Before the window manager frames a window, another framed window of the program tells
// its frame; on a platform without frames (the tests' offscreen one) there is none.
TEST(WindowFrame, MarginsOfAWindowNotFramedYet) {
    QWidget w;
    w.resize(200, 100);
    EXPECT_EQ(kvgui::window_frame_margins(&w), QMargins());
    EXPECT_EQ(kvgui::window_frame_margins(nullptr), QMargins());
    // Room for a title bar at least, where a frame must be assumed.
    const QMargins assumed = kvgui::assumed_frame_margins();
    EXPECT_GE(assumed.top(), 20);
    EXPECT_GE(assumed.left(), 1);
}
