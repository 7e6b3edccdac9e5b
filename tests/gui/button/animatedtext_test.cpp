/*
 * Feeds hand-made timer ticks to blinking, moving, colourful and clock texts and checks what each
 * control then shows. The window class creates one control of each kind in INIT; each test builds
 * a fresh window and calls anim_tick rather than waiting for real time. Phase, position and paint
 * count are compared after exact numbers of ticks, so a real tick between two hand-made ones would
 * upset them. The error flag belongs to no window, so the tests that set it clear it before they
 * end.
 */
#include <QLabel>
#include <QRegularExpression>
#include <set>

#include "gui/button/animatedtext.h"
#include "gui/window/dialogwindow.h"
#include "window/gui_fixture.h"

namespace {

class WINNOTICE : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(WINNOTICE)
public:
    WINNOTICE() : _DIALOGWINDOW(nullptr, "WinNotice", false) {}
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(300, 200));
        blink = new FIXEDTEXTBLINKING(this, 101, QRect(5, 5, 200, 20), "Please wait");
        moving = new FIXEDTEXTMOVING(this, 102, QRect(5, 30, 200, 20), "abc");
        colours = new FIXEDTEXTCOLORFULL(this, 103, QRect(5, 55, 200, 20), "Colours");
        // This caption is no time of day, so the clock test would notice if it were still showing.
        clock = new _FTTIME24RUNNING(this, 104, QRect(5, 80, 200, 20), "designer's caption");
    }
    // Null until INIT has run; the class only borrows these controls and never deletes through the
    // pointers.
    FIXEDTEXTBLINKING* blink = nullptr;
    FIXEDTEXTMOVING* moving = nullptr;
    FIXEDTEXTCOLORFULL* colours = nullptr;
    _FTTIME24RUNNING* clock = nullptr;
};

// One tick of a control's timer, as the timer delivers it.
void anim_tick(CONTROL& c, int id) {
    // The id lets a control tell its own tick from another timer's: the tests send 2001 to the
    // texts and 1000 to the clock.
    Event e{wm::TIMER, static_cast<uintptr_t>(id), 0, c.OWNER(), &c, nullptr, nullptr};
    c.DISPATCH(e);
}

}  // namespace

TEST_F(GuiTest, AnimatedTextsRunTheirOwnTimersAtOnce) {
    auto w = make_window<WINNOTICE>();
    EXPECT_TRUE(w->blink->timer().active());  // no waiting for the clock's next second
    EXPECT_EQ(w->blink->timer().interval(), 250);
    EXPECT_EQ(w->moving->timer().interval(), 250);
    EXPECT_EQ(w->colours->timer().interval(), 250);
    EXPECT_EQ(w->clock->timer().interval(), 1000);
    EXPECT_EQ(w->clock->timer().id(), 1000);
    w->clock->TIMERKILL();
    EXPECT_FALSE(w->clock->timer().active());
    w->clock->TIMERSET();
    EXPECT_TRUE(w->clock->timer().active());
    // The timers go with their window, even before their controls do.
    w.reset();
    QApplication::processEvents();
}

TEST_F(GuiTest, BlinkingTextShowsTextAndGroundInTurn) {
    auto w = make_window<WINNOTICE>();
    activate(w->qwidget());
    FIXEDTEXTBLINKING& b = *w->blink;
    b.BACKGROUND(BRUSH(COLOR(10, 200, 10)));
    b.TEXTCOLOR(COLOR(0, 0, 0));
    // Each pixel that is not exactly the ground colour counts as text, so the ground must be one
    // solid colour that differs from the text colour.
    auto has_text = [&] {
        QImage img = b.qwidget()->grab().toImage();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y) != QColor(10, 200, 10)) return true;
        return false;
    };
    EXPECT_FALSE(b.hidden());
    EXPECT_TRUE(has_text());
    anim_tick(b, 2001);
    EXPECT_TRUE(b.hidden());
    EXPECT_FALSE(has_text());
    anim_tick(b, 9999);  // another timer's tick changes nothing
    EXPECT_TRUE(b.hidden());
    anim_tick(b, 2001);
    EXPECT_FALSE(b.hidden());
    EXPECT_TRUE(has_text());

    b.HIDE();  // a hidden text keeps its phase
    anim_tick(b, 2001);
    // hidden() tells the blink phase, not whether the control is visible: HIDE leaves it false,
    // and the tick must not flip it.
    EXPECT_FALSE(b.hidden());
    b.SHOW();
    GLOBALERRORSET(true);  // after a reported error it stands still
    anim_tick(b, 2001);
    EXPECT_FALSE(b.hidden());
    GLOBALERRORSET(false);
}

TEST_F(GuiTest, MovingTextScrollsOneCharacterATickAndFollowsNewCaptions) {
    auto w = make_window<WINNOTICE>();
    activate(w->qwidget());
    FIXEDTEXTMOVING& m = *w->moving;
    const std::string base = "abc" + std::string(10, ' ');
    std::string run;
    for (int i = 0; i < 6; ++i) run += base;
    EXPECT_EQ(m.CAPTION(), run);  // right after the caption: six copies from the start
    anim_tick(m, 2001);
    EXPECT_EQ(m.position(), 1);
    // The text is 3 letters and 10 blanks, 13 characters. At position p the caption is the text
    // from character p on, then six whole copies: 13 + 78 = 91 characters at position 1, 1 + 78 =
    // 79 at position 13.
    EXPECT_EQ(m.CAPTION(), base + run);
    anim_tick(m, 2001);
    EXPECT_EQ(m.CAPTION(), base.substr(1) + run);
    for (int i = 0; i < 11; ++i) anim_tick(m, 2001);
    EXPECT_EQ(m.position(), 13);
    EXPECT_EQ(m.CAPTION(), base.substr(12) + run);
    anim_tick(m, 2001);  // past the end: back to the first character
    EXPECT_EQ(m.position(), 1);

    // A new caption keeps the position within the new text; beyond it, back to 1.
    for (int i = 0; i < 4; ++i) anim_tick(m, 2001);
    m.CAPTION("wxyz");
    EXPECT_EQ(m.position(), 5);
    anim_tick(m, 2001);
    EXPECT_EQ(m.position(), 6);
    // "wxyz" and its 10 blanks make 14 characters, so position 5 stays valid. Position 6 has
    // passed the four letters and one blank, which leaves nine blanks in front.
    EXPECT_EQ(m.CAPTION().substr(0, 9), std::string(9, ' '));
    m.CAPTION("");
    anim_tick(m, 2001);
    EXPECT_EQ(m.position(), 7);
    EXPECT_EQ(m.CAPTION().find_first_not_of(" "), std::string::npos);

    GLOBALERRORSET(true);
    const int at = m.position();
    anim_tick(m, 2001);
    EXPECT_EQ(m.position(), at);
    GLOBALERRORSET(false);
}

TEST_F(GuiTest, ColourfulTextRepaintsInANewColourAndClockShowsTheTime) {
    auto w = make_window<WINNOTICE>();
    activate(w->qwidget());
    FIXEDTEXTCOLORFULL& c = *w->colours;
    const int before = c.paints();
    std::set<QRgb> seen;
    for (int i = 0; i < 8; ++i) {
        anim_tick(c, 2001);
        seen.insert(c.last_color().rgb());
    }
    // No event loop runs between the ticks, so each tick has to paint before DISPATCH returns;
    // updates that were only queued would not be counted here.
    EXPECT_EQ(c.paints(), before + 8);
    EXPECT_GT(seen.size(), 1u);
    GLOBALERRORSET(true);
    anim_tick(c, 2001);
    EXPECT_EQ(c.paints(), before + 8);
    GLOBALERRORSET(false);

    _FTTIME24RUNNING& clock = *w->clock;
    const QRegularExpression hhmmss(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$"));
    EXPECT_TRUE(hhmmss.match(QString::fromStdString(clock.CAPTION())).hasMatch()) << clock.CAPTION();
    clock.CAPTION("12:00");
    EXPECT_NE(clock.CAPTION(), "12:00");
    GLOBALERRORSET(true);  // the clock keeps going
    clock.qwidget()->setWindowTitle(QString());
    // Empties the label behind the control's back, so a time found afterwards can only come from
    // the tick.
    static_cast<QLabel*>(clock.qwidget())->setText(QString());
    anim_tick(clock, 1000);
    EXPECT_TRUE(hhmmss.match(QString::fromStdString(clock.CAPTION())).hasMatch());
    GLOBALERRORSET(false);
}
