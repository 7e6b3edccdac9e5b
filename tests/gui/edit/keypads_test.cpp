// On-screen keys and key pads: colours, captions, what a click types and where, the
// pads' Shift and Caps, collapse and placement, with QTest mouse clicks.

#include "kv_test_paths.h"
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <string>
#include <vector>

#include "gui/edit/keypads.h"
#include "gui/edit/singlelineedit.h"
#include "platform/runtime/runtime_settings.h"
#include "util/keyboard.h"
#include "window/gui_fixture.h"

using sle::SleValue;

namespace {

// A window that owns keys and hears their calls.
class WINKEYOWNERTEST : public _DIALOGWINDOW, public KEYTOUCHOWNER {
    KV_WINDOW_CLASS(WINKEYOWNERTEST)
public:
    WINKEYOWNERTEST() : _DIALOGWINDOW(nullptr, "WinKeyOwnerTest", false) {}
    // The base INIT runs first, then the controls are created with this window as parent. Three
    // key variants and one edit cover the cases below, so the tests share one small window.
    void INIT() override {
        _DIALOGWINDOW::INIT();
        SIZE(QSize(400, 200));
        key = new KEYTOUCH(this, 101, QRect(10, 10, 60, 40));
        // The leading :: picks the global type rather than a member function of the same name. The
        // second field is the plain caption, here "2".
        key->HYPERLABEL(::HYPERLABEL{"KEY2", "2", "", ""});
        toggle2 = new KEYTOUCH2STATE(this, 102, QRect(80, 10, 60, 40));
        toggle3 = new KEYTOUCH3STATE(this, 103, QRect(150, 10, 60, 40));
        edit = new _SINGLELINEEDIT(this, 104, QRect(10, 100, 200, 24));
        // Starting from an empty string makes this a text edit, which is why Clr later leaves an
        // empty string and not 0.
        edit->VALUE(SleValue(std::string()));
    }
    bool ISACTIVATED() const override { return activated; }
    void PRESSKEYSHIFT() override { ++shifts; }
    // Calls are kept in order with their parameter, so a test can check both how often and with
    // what a key reported.
    void KEYCOMMAND(const std::string& method, int32_t param) override { commands.emplace_back(method, param); }

    KEYTOUCH* key = nullptr;
    KEYTOUCH2STATE* toggle2 = nullptr;
    KEYTOUCH3STATE* toggle3 = nullptr;
    _SINGLELINEEDIT* edit = nullptr;
    int shifts = 0;
    // A key asks its owner for this before it reacts to the mouse. It starts true so that clicks
    // work unless a test turns it off.
    bool activated = true;
    std::vector<std::pair<std::string, int32_t>> commands;
};

// Turns a stroke into a short text that compares easily: "v" marks a press alone, "^" a release
// alone, no prefix a full stroke, and "+S" a held Shift. A shifted "@" is therefore the three
// entries "vShift+S", "@+S" and "^Shift".
std::string describe(const KeyStroke& s) {
    std::string t;
    if (s.kind == KeyStroke::Kind::PressOnly) t = "v";
    if (s.kind == KeyStroke::Kind::ReleaseOnly) t = "^";
    // Shift and Enter get fixed names because their text would not identify them readably; other
    // keys are shown by the text they carry.
    t += s.key == Qt::Key_Shift ? "Shift" : s.key == Qt::Key_Return ? "Enter" : s.text.toStdString();
    if (s.modifiers & Qt::ShiftModifier) t += "+S";
    return t;
}

class KeyPadTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        rt::apply_shell_defaults();
        // Shift and Caps live outside the window, so they are reset before it is built; a state
        // left by an earlier test would change the captions.
        keyboard_state::reset();
        dlg = make_window<WINKEYOWNERTEST>();
        dlg->SHOW();
        activate(dlg->qwidget());
    }
    void TearDown() override {
        // The recorder's lambda holds this fixture's address, so it must be removed before the
        // fixture goes away.
        keytouch::set_stroke_recorder(nullptr);
        keyboard_state::reset();
        // Pads from open_key_pad are not held by the fixture. They are recognised as visible
        // top-level windows that refuse the focus, and closed while the dialog they serve still
        // exists.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != dlg->qwidget() && w->isVisible() && w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus)) w->close();
        settle();
        dlg.reset();
        GuiTest::TearDown();
    }

    // Captures strokes from this call on; earlier ones are not in the list. Tests clear the list
    // themselves between steps.
    void record() {
        keytouch::set_stroke_recorder([this](const KeyStroke& s) { strokes.push_back(describe(s)); });
    }
    // Without a position QTest clicks the centre of the widget, so press and release both land on
    // the key.
    static void click(CONTROL* c) {
        QTest::mouseClick(c->qwidget(), Qt::LeftButton);
        settle();
    }
    // Gives "text/background" as colour names. An unlisted colour becomes "?" and a missing
    // background "none", so a wrong colour fails the comparison instead of passing unnoticed.
    static std::string colors(const TEXTCONTROL* c) {
        auto name = [](const COLOR& k) {
            if (k == COLOR(COLORWHITE)) return std::string("white");
            if (k == COLOR(COLORBLACK)) return std::string("black");
            if (k == COLOR(COLORBLUE)) return std::string("blue");
            if (k == COLOR(COLORYELLOW)) return std::string("yellow");
            if (k == COLOR(COLORGREEN)) return std::string("green");
            if (k == COLOR(128, 128, 128)) return std::string("grey");
            if (k == COLOR(242, 208, 13)) return std::string("gold");
            return std::string("?");
        };
        return name(c->TEXTCOLOR()) + "/" + (c->BACKGROUND().color() ? name(*c->BACKGROUND().color()) : "none");
    }

    std::unique_ptr<WINKEYOWNERTEST> dlg;
    std::vector<std::string> strokes;
};

// ---------------------------------------------------------------- keys

TEST_F(KeyPadTest, KeyColoursFollowHoverPressReleaseAndStatus) {
    KEYTOUCH* k = dlg->key;
    // The states checked here are rest white/grey, hover black/white, and pressed or lit
    // blue/yellow.
    EXPECT_EQ(colors(k), "white/grey");
    k->MOUSEENTER();
    EXPECT_EQ(colors(k), "black/white");
    QTest::mousePress(k->qwidget(), Qt::LeftButton);
    EXPECT_EQ(colors(k), "blue/yellow");
    EXPECT_TRUE(k->LMOUSEDOWN());
    QTest::mouseRelease(k->qwidget(), Qt::LeftButton);
    // The pointer is still over the key after the release, so the colours fall back to hover and
    // not to rest.
    EXPECT_EQ(colors(k), "black/white");
    k->MOUSEEXIT();
    EXPECT_EQ(colors(k), "white/grey");
    k->MOUSEENTER();
    k->STATUSON(true);  // lit over hover
    EXPECT_EQ(colors(k), "blue/yellow");
    // A lit key ignores the pointer leaving; only STATUSON(false) gives the hover or rest colours
    // back.
    k->MOUSEEXIT();
    EXPECT_EQ(colors(k), "blue/yellow");
    k->MOUSEENTER();
    k->STATUSON(false);  // back to hover, not to rest
    EXPECT_EQ(colors(k), "black/white");
}

TEST_F(KeyPadTest, CaptionFollowsShiftAndCaps) {
    struct Case { const char* plain; const char* shiftCaption; bool shift; bool caps; const char* shown; };
    const Case cases[] = {
        {"q", "", false, false, "q"}, {"q", "", true, false, "Q"}, {"q", "", false, true, "Q"},
        {"q", "", true, true, "q"},  // the two cancel out
        {"1", "!", true, false, "!"}, {"1", "!", false, true, "!"}, {"1", "!", true, true, "1"},
        {"7", "&", true, false, "&"},  // shown as one ampersand
    };
    // One key serves all cases. Shift and Caps act as an exclusive or: with exactly one on, the
    // key shows its shift caption, or the capital letter if that caption is empty. "1" with "!"
    // and both on shows "1" again.
    KEYTOUCH* k = dlg->key;
    for (const Case& c : cases) {
        k->HYPERLABEL(::HYPERLABEL{"KEYX", c.plain, "", ""});
        k->KEYSTROKESHIFT(c.shiftCaption);
        k->PRESSSHIFT(c.shift);
        k->PRESSCAPSLOCK(c.caps);
        EXPECT_EQ(k->CAPTION(), c.shown) << c.plain << c.shift << c.caps;
        // The label is checked besides CAPTION because it holds the text the user sees, and "&"
        // needs special care in Qt label texts.
        EXPECT_EQ(k->label()->text().toStdString(), c.shown);
        // Both states are switched off again, otherwise the next case would begin shifted.
        k->PRESSSHIFT(false);
        k->PRESSCAPSLOCK(false);
    }
}

TEST_F(KeyPadTest, AClickTypesTheCaptionShownAndAShiftedKeyTellsItsOwner) {
    record();
    KEYTOUCH* k = dlg->key;
    k->KEYSTROKE('2');
    k->KEYSTROKESHIFT("@");
    click(k);
    // An unshifted click is one full stroke, with no Shift around it and no call to the owner.
    EXPECT_EQ(strokes, (std::vector<std::string>{"2"}));
    EXPECT_EQ(dlg->shifts, 0);
    strokes.clear();
    k->PRESSSHIFT(true);
    click(k);
    // The shifted character is wrapped in a Shift press and a Shift release. The release carries
    // no "+S" because Shift is no longer down by then.
    EXPECT_EQ(strokes, (std::vector<std::string>{"vShift+S", "@+S", "^Shift"}));
    EXPECT_EQ(dlg->shifts, 1);
    // A key with neither stroke nor command changes only its colours.
    strokes.clear();
    // Zero means the key has no stroke of its own.
    k->KEYSTROKE(0);
    click(k);
    EXPECT_TRUE(strokes.empty());
    EXPECT_TRUE(dlg->commands.empty());
}

TEST_F(KeyPadTest, ATextStrokeTypesItsCharactersThenEnter) {
    record();
    KEYTOUCH* k = dlg->key;
    // The single stroke is cleared so that the text alone decides what the click types.
    k->KEYSTROKE(0);
    k->TEXTSTROKE("a1");
    // Setting the text stroke also changes the caption to that text.
    EXPECT_EQ(k->CAPTION(), "a1");
    k->SYMKEYCOMMAND = "KEYPICKED";
    k->IKEYCOMMANDPARAM = 42;
    click(k);
    // "a" arrives as the letter, not as a key that shares its code.
    EXPECT_EQ(strokes, (std::vector<std::string>{"a", "1", "Enter"}));
    // The whole text counts as one click and gives one command, not one per character. The size is
    // asserted first because the next line indexes the list.
    ASSERT_EQ(dlg->commands.size(), 1u);
    EXPECT_EQ(dlg->commands[0], (std::pair<std::string, int32_t>{"KEYPICKED", 42}));
}

TEST_F(KeyPadTest, KeysOfAnOwnerThatIsNotActivatedIgnoreTheMouse) {
    record();
    KEYTOUCH* k = dlg->key;
    k->KEYSTROKE('2');
    k->SYMKEYCOMMAND = "KEYPICKED";
    dlg->activated = false;
    click(k);
    EXPECT_TRUE(strokes.empty());
    EXPECT_TRUE(dlg->commands.empty());
    // The press is ignored altogether: not even the colours move from rest.
    EXPECT_EQ(colors(k), "white/grey");
    dlg->activated = true;
    // The same click works once the owner is active, so the ignored one left no half-finished
    // press behind.
    click(k);
    EXPECT_EQ(strokes, (std::vector<std::string>{"2"}));
    EXPECT_EQ(dlg->commands.size(), 1u);
}

TEST_F(KeyPadTest, ReleaseOutsideTheKeyCancelsThePress) {
    record();
    KEYTOUCH* k = dlg->key;
    k->KEYSTROKE('2');
    k->MOUSEENTER();
    QTest::mousePress(k->qwidget(), Qt::LeftButton, {}, QPoint(5, 5));
    // The release still reaches the key that was pressed, since Qt grabs the mouse during a press.
    // The key has to compare the position with its own area to tell a click from a drag away.
    QTest::mouseRelease(k->qwidget(), Qt::LeftButton, {}, QPoint(200, 5));  // dragged off the key
    settle();
    EXPECT_TRUE(strokes.empty());
    EXPECT_FALSE(k->LMOUSEDOWN());
    // Unlike a release over the key, this one ends at rest, although the key was in hover before
    // the press.
    EXPECT_EQ(colors(k), "white/grey");
    // A later release on the key without its own press sends nothing either.
    QTest::mouseRelease(k->qwidget(), Qt::LeftButton, {}, QPoint(5, 5));
    settle();
    EXPECT_TRUE(strokes.empty());
}

TEST_F(KeyPadTest, ToggleKeysCycleOnlyWithAllTheirCaptions) {
    KEYTOUCH2STATE* t2 = dlg->toggle2;
    t2->SYMKEYCOMMAND = "TOGGLED";
    t2->CAPTIONSTATE1("Off");
    click(t2);  // the second caption is empty: no step, no call
    EXPECT_EQ(t2->STATE(), 1);
    EXPECT_TRUE(dlg->commands.empty());
    EXPECT_EQ(t2->CAPTION(), "");  // captions show only at the next STATE assign
    t2->CAPTIONSTATE2("On");
    // Assigning the state, even to the value it already has, is what brings the captions onto the
    // key.
    t2->STATE(1);
    EXPECT_EQ(t2->CAPTION(), "Off");
    EXPECT_EQ(colors(t2), "white/grey");
    click(t2);
    EXPECT_EQ(t2->STATE(), 2);
    EXPECT_EQ(t2->CAPTION(), "On");
    EXPECT_EQ(colors(t2), "black/green");
    click(t2);
    EXPECT_EQ(t2->STATE(), 1);
    // The command's parameter is the state after the step, so the owner sees 2 and then 1. The
    // refused first click added no entry.
    EXPECT_EQ(dlg->commands, (std::vector<std::pair<std::string, int32_t>>{{"TOGGLED", 2}, {"TOGGLED", 1}}));

    KEYTOUCH3STATE* t3 = dlg->toggle3;
    t3->CAPTIONSTATE1("A");
    t3->CAPTIONSTATE2("B");
    t3->CAPTIONSTATE3("C");
    // A state above the last one behaves as the third: 5 shows "C" in gold, and the next click
    // wraps round to 1.
    t3->STATE(5);
    EXPECT_EQ(t3->CAPTION(), "C");
    EXPECT_EQ(colors(t3), "black/gold");
    click(t3);
    EXPECT_EQ(t3->STATE(), 1);
    click(t3);
    click(t3);
    EXPECT_EQ(t3->STATE(), 3);
    QTest::mousePress(t3->qwidget(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(t3->qwidget(), Qt::LeftButton, {}, QPoint(-50, 5));
    // A toggle steps on a completed click, so the drag away leaves state 3 and does not wrap to 1.
    EXPECT_EQ(t3->STATE(), 3);  // released elsewhere: no step
}

// ---------------------------------------------------------------- pads

TEST_F(KeyPadTest, APadTypesIntoTheEditOfAnotherWindowWhichKeepsTheFocus) {
    _SINGLELINEEDIT* e = dlg->edit;
    // The edit must have the focus before the pad opens, as the test checks that typing works
    // without the pad ever taking it.
    e->qwidget()->setFocus(Qt::OtherFocusReason);
    settle();
    // The function returns the pads' common base type; the cast fits because the Character kind is
    // asked for.
    auto* pad = static_cast<WINKEYCHARACTER*>(open_key_pad(KeyPadKind::Character, e));
    ASSERT_NE(pad, nullptr);
    settle();
    EXPECT_TRUE(pad->ISVISIBLE());
    for (const char* name : {"KEY1", "KEYA", "KEYSPASI", "KEYB"}) click(pad->key(name));
    // The letters come out small because SetUp cleared Shift and Caps, and KEYSPASI types the
    // blank.
    EXPECT_EQ(e->CURRENTTEXT(), "1a b");
    click(pad->key("KEYBACKSPACE"));
    EXPECT_EQ(e->CURRENTTEXT(), "1a ");
    EXPECT_TRUE(e->qwidget()->hasFocus());
    EXPECT_EQ(QApplication::activeWindow(), dlg->qwidget());
    // The caret stands after the third character with nothing selected, so a further key would
    // append and not overwrite.
    EXPECT_EQ(e->SELECTION(), (std::pair<int, int>{3, 3}));
    EXPECT_FALSE(pad->qwidget()->isActiveWindow());
    // Clr empties the edit it serves.
    click(pad->key("KEYCLEAR"));
    EXPECT_EQ(e->VALUE(), SleValue(std::string()));
}

TEST_F(KeyPadTest, PadShiftActsOnOneKeyAndEnterLeavesItOn) {
    _SINGLELINEEDIT* e = dlg->edit;
    e->qwidget()->setFocus(Qt::OtherFocusReason);
    auto* pad = static_cast<WINKEYCHARACTER*>(open_key_pad(KeyPadKind::Character, e));
    settle();
    click(pad->key("KEYSHIFT"));
    EXPECT_TRUE(pad->LSHIFTON);
    EXPECT_TRUE(pad->key("KEYSHIFT")->STATUSON());
    // Keys with a shift caption switch to it and letters turn to capitals, so the pad always shows
    // what the next click will type.
    EXPECT_EQ(pad->key("KEY2")->CAPTION(), "@");
    EXPECT_EQ(pad->key("KEYQ")->CAPTION(), "Q");
    EXPECT_EQ(pad->key("KEYPETIK")->CAPTION(), "\"");
    EXPECT_EQ(pad->key("KEYESC")->CAPTION(), "Esc");  // not a shift key
    click(pad->key("KEY2"));
    EXPECT_EQ(e->CURRENTTEXT(), "@");
    // Shift is spent by the one shifted key, and the captions go back with it.
    EXPECT_FALSE(pad->LSHIFTON);
    EXPECT_FALSE(pad->key("KEYSHIFT")->STATUSON());
    EXPECT_EQ(pad->key("KEY2")->CAPTION(), "2");
    EXPECT_EQ(pad->key("KEYQ")->CAPTION(), "q");
    // Shift then Enter: Enter goes without Shift and the pad's Shift stays on.
    record();
    click(pad->key("KEYSHIFT"));
    click(pad->key("KEYENTER"));
    // The list holds Enter alone, which also shows that the pad's Shift key sends no stroke when
    // clicked.
    EXPECT_EQ(strokes, (std::vector<std::string>{"Enter"}));
    EXPECT_TRUE(pad->LSHIFTON);
    click(pad->key("KEYSHIFT"));  // twice: off without typing
    EXPECT_FALSE(pad->LSHIFTON);
    EXPECT_EQ(strokes.size(), 1u);
}

TEST_F(KeyPadTest, PadFollowsCapsLockAtTheNextPollTick) {
    auto* pad = static_cast<WINKEYCHARACTER*>(open_key_pad(KeyPadKind::Character, dlg->edit));
    ASSERT_NE(pad->caps_timer(), nullptr);
    EXPECT_TRUE(pad->caps_timer()->isActive());
    EXPECT_EQ(pad->caps_timer()->interval(), 250);
    keyboard_state::set_caps_lock(true);  // the keyboard's Caps Lock went on
    EXPECT_FALSE(pad->LCAPSLOCKON);       // not before the tick
    // The tick is called directly instead of waiting 250 ms. The check before it is reliable
    // because no events are processed in between, so the timer cannot fire early.
    pad->caps_poll();
    EXPECT_TRUE(pad->LCAPSLOCKON);
    EXPECT_TRUE(pad->key("KEYCAPSLOCK")->STATUSON());
    EXPECT_EQ(pad->key("KEYQ")->CAPTION(), "Q");
    EXPECT_EQ(pad->key("KEY1")->CAPTION(), "1");  // digits are no caps keys
    click(pad->key("KEYSHIFT"));
    EXPECT_EQ(pad->key("KEYQ")->CAPTION(), "q");  // Shift and Caps cancel out
    click(pad->key("KEYSHIFT"));
    // The pad's own Caps key switches the program's Caps Lock; the tick follows it.
    click(pad->key("KEYCAPSLOCK"));
    // The program's Caps Lock changes with the click itself, while the pad's own flag is brought
    // into line by the poll.
    EXPECT_FALSE(ISCAPLOCKON());
    pad->caps_poll();
    EXPECT_FALSE(pad->LCAPSLOCKON);
    EXPECT_EQ(pad->key("KEYQ")->CAPTION(), "q");
    // The poll compares states rather than toggling blindly, so an extra tick from the real timer
    // does no harm to this test either.
    pad->caps_poll();  // nothing changed: no toggle
    EXPECT_FALSE(pad->LCAPSLOCKON);
}

TEST_F(KeyPadTest, CollapseAndRestoreKeepTheRightEdge) {
    auto* pad = static_cast<WINKEYCHARACTER*>(open_key_pad(KeyPadKind::Character, dlg->edit));
    QWidget* w = pad->qwidget();
    w->move(100, 50);
    settle();
    const QSize full = w->size();
    EXPECT_EQ(full, pad->OFULLSIZE);
    // The edge is x plus width, since QRect::right() would be one less. Keeping it means x must
    // grow by the width lost: a pad 500 wide at x 100 that shrinks to 60 moves to x 540.
    const int right = w->x() + w->width();
    click(pad->key("KEYHIDE"));
    // Collapsed, the pad is just the KEYSHOW key with 10 extra in each direction.
    EXPECT_EQ(w->size(), pad->key("KEYSHOW")->SIZE() + QSize(10, 10));
    EXPECT_EQ(w->x() + w->width(), right);
    EXPECT_EQ(w->y(), 50);
    // isHidden() looks at the widget's own hide state, whereas isVisible() would also depend on
    // its parents.
    EXPECT_FALSE(pad->key("KEYSHOW")->qwidget()->isHidden());
    EXPECT_TRUE(pad->key("KEYQ")->qwidget()->isHidden());
    EXPECT_TRUE(pad->LAYAR->qwidget()->isHidden());
    click(pad->key("KEYSHOW"));
    EXPECT_EQ(w->size(), full);
    EXPECT_EQ(w->x() + w->width(), right);
    EXPECT_TRUE(pad->key("KEYSHOW")->qwidget()->isHidden());
    // KEYSHOW is left out because it is the one key that stays hidden while the pad is full size.
    for (KEYTOUCH* k : pad->keys())
        if (k->NAMESYM() != "KEYSHOW") {
            EXPECT_FALSE(k->qwidget()->isHidden()) << k->NAMESYM();
        }
    EXPECT_FALSE(pad->LAYAR->qwidget()->isHidden());
}

TEST_F(KeyPadTest, PlacementBelowAboveRightAlignedAndClamped) {
    struct Case { QRect control; QRect area; QPoint at; const char* what; };
    // All cases use this pad size. Height 200 decides between below and above: a control at y 700
    // ends at 724, 724 + 200 passes 800, so the pad goes to 700 - 200 = 500.
    const QSize pad(300, 200);
    const QRect screen(0, 0, 1000, 800);
    // The 60% is measured from the area's left edge to the control's left edge. On the second
    // screen 1700 - 1000 is 70% of 1000, so the pad's right edge meets the control's: 1700 + 150 -
    // 300 = 1550.
    const Case cases[] = {
        {QRect(100, 100, 150, 24), screen, QPoint(100, 124), "below, left-aligned"},
        {QRect(100, 700, 150, 24), screen, QPoint(100, 500), "above near the bottom"},
        {QRect(600, 100, 150, 24), screen, QPoint(450, 124), "right-aligned at 60%"},
        {QRect(599, 100, 150, 24), screen, QPoint(599, 124), "left-aligned below 60%"},
        {QRect(550, 100, 20, 24), screen, QPoint(550, 124), "fits on the right"},
        {QRect(590, 100, 5, 24), QRect(0, 0, 800, 800), QPoint(295, 124), "right-aligned on a narrower area"},
        {QRect(410, 100, 20, 24), QRect(0, 0, 700, 800), QPoint(400, 124), "moved left to fit"},
        {QRect(100, 150, 150, 24), QRect(0, 0, 1000, 300), QPoint(100, 0), "above would pass the top: clamped"},
        {QRect(1100, 100, 150, 24), QRect(1000, 0, 1000, 800), QPoint(1100, 124), "second screen, left part"},
        {QRect(1700, 100, 150, 24), QRect(1000, 0, 1000, 800), QPoint(1550, 124), "second screen, right part"},
        {QRect(950, 100, 200, 24), QRect(0, 0, 1000, 800), QPoint(700, 124), "control past the right edge"},
    };
    // Clamping comes after alignment. With the control at 410 on a 700 wide area the pad would end
    // at 710, so it moves to 400; with the control at 950 and 200 wide, right alignment gives 850,
    // which is cut back to 700.
    for (const Case& c : cases) EXPECT_EQ(keypad_position(c.control, c.area, pad), c.at) << c.what;
}

TEST_F(KeyPadTest, APadOpensAtItsEditAndClosesWithItsWindow) {
    auto* pad = open_key_pad(KeyPadKind::Numeric, dlg->edit);
    ASSERT_NE(pad, nullptr);
    settle();
    QWidget* ew = dlg->edit->qwidget();
    // The placement works in global coordinates, so the edit's rectangle is mapped to the screen
    // first.
    const QRect r(ew->mapToGlobal(QPoint(0, 0)), ew->size());
    const QRect area = ew->screen()->availableGeometry();
    EXPECT_EQ(pad->qwidget()->pos(), keypad_position(r, area, pad->qwidget()->size()));
    EXPECT_TRUE(area.contains(pad->qwidget()->geometry()));
    // A QPointer turns null when its widget is deleted, so the check below holds whether closing
    // the window hides the pad or destroys it.
    QPointer<QWidget> padWidget = pad->qwidget();
    dlg->qwidget()->close();
    settle();
    EXPECT_TRUE(!padWidget || !padWidget->isVisible());
    // Without an edit there is nothing to serve or to be placed at, and no pad is opened.
    EXPECT_EQ(open_key_pad(KeyPadKind::Date, nullptr), nullptr);
}

TEST_F(KeyPadTest, CentringUsesTheParentWhenItIsLargerElseTheScreen) {
    auto pad = make_window<WINKEYDATE>(dlg.get());
    QWidget* w = pad->qwidget();
    QWidget* parent = dlg->qwidget()->window();
    // Both sides are made larger than the pad's, which is the condition for centring on the
    // parent.
    parent->resize(w->width() + 200, w->height() + 100);
    settle();
    pad->SETCENTERSCREEN();
    const QRect p = parent->frameGeometry();
    EXPECT_EQ(w->pos(), QPoint(p.left() + (p.width() - w->width()) / 2, p.top() + (p.height() - w->height()) / 2));
    // The parent is still wider but 10 too low; one side that is too small is enough to use the
    // screen.
    parent->resize(w->width() + 200, w->height() - 10);  // not taller: the screen
    settle();
    pad->SETCENTERSCREEN();
    // Here the whole screen counts, not the available area that placement at an edit uses.
    const QRect s = w->screen()->geometry();
    EXPECT_EQ(w->pos(), QPoint(s.left() + (s.width() - w->width()) / 2, s.top() + (s.height() - w->height()) / 2));
}

TEST_F(KeyPadTest, ClearWithoutALiveEditDoesNothing) {
    auto pad = make_window<WINKEYCHARACTER>(dlg.get());
    pad->PRESSKEYCLEAR();  // never set
    auto* e = new _SINGLELINEEDIT(dlg.get(), 120, QRect(10, 140, 100, 24));
    e->VALUE(SleValue(15));
    pad->OSLE(e);
    pad->PRESSKEYCLEAR();
    // Clearing keeps the kind of the value: this edit held the number 15 and gets 0, not an empty
    // string.
    EXPECT_EQ(e->VALUE(), SleValue(0));  // a number is emptied as a number
    delete e;
    // The pad does not own the edit but notices its deletion, so a later Clr finds no edit instead
    // of a dangling pointer.
    EXPECT_EQ(pad->OSLE(), nullptr);
    pad->PRESSKEYCLEAR();  // gone: nothing happens
}

TEST_F(KeyPadTest, DateAndNumericPadsDifferOnlyByOneKey) {
    auto date = make_window<WINKEYDATE>(dlg.get());
    auto numeric = make_window<WINKEYNUMERIC>(dlg.get());
    // The sizes are asserted before the loop, which indexes both lists up to 17 and pairs the keys
    // by position.
    ASSERT_EQ(date->keys().size(), 17u);
    ASSERT_EQ(numeric->keys().size(), 17u);
    int differences = 0;
    for (size_t i = 0; i < 17; ++i) {
        KEYTOUCH* a = date->keys()[i];
        KEYTOUCH* b = numeric->keys()[i];
        // The differing key too must share its control id and place, so the two pads have one
        // common layout.
        EXPECT_EQ(a->CONTROLID(), b->CONTROLID());
        EXPECT_EQ(a->qwidget()->geometry(), b->qwidget()->geometry());
        if (a->NAMESYM() != b->NAMESYM()) {
            ++differences;
            EXPECT_EQ(a->NAMESYM(), "KEYSLASH");
            EXPECT_EQ(a->CAPTION(), "/");
            EXPECT_EQ(b->NAMESYM(), "KEYTITIK");
            EXPECT_EQ(b->CAPTION(), ".");
        } else {
            EXPECT_EQ(a->CAPTION(), b->CAPTION());
            EXPECT_EQ(a->KEYSTROKE(), b->KEYSTROKE());
        }
    }
    // Without this count, two identical pads would pass the loop.
    EXPECT_EQ(differences, 1);
    EXPECT_EQ(date->key("KEYDELETE")->KEYSTROKE(), vk::DELETE_);
    EXPECT_EQ(numeric->key("KEYENTER")->KEYSTROKE(), vk::RETURN);
}

TEST_F(KeyPadTest, DigitPadTypesADateIntoAnEdit) {
    _SINGLELINEEDIT* e = dlg->edit;
    e->qwidget()->setFocus(Qt::OtherFocusReason);
    auto* pad = open_key_pad(KeyPadKind::Date, e);
    settle();
    for (const char* name : {"KEY3", "KEY1", "KEYSLASH", "KEY1", "KEY2"}) click(pad->key(name));
    EXPECT_EQ(e->CURRENTTEXT(), "31/12");
    // The caret is at the end after typing, so Delete has nothing to remove; the Backspace after
    // it takes the "2" and leaves "31/1".
    click(pad->key("KEYDELETE"));  // nothing right of the caret
    click(pad->key("KEYBACKSPACE"));
    EXPECT_EQ(e->CURRENTTEXT(), "31/1");
    EXPECT_TRUE(e->qwidget()->hasFocus());
}

TEST_F(KeyPadTest, ScreenshotOfThePads) {
    auto full = make_window<WINKEYCHARACTER>(dlg.get());
    auto date = make_window<WINKEYDATE>(dlg.get());
    auto numeric = make_window<WINKEYNUMERIC>(dlg.get());
    // The pads are made directly with no edit to serve, so sample texts are put in to fill the
    // picture.
    full->CHECKLAYAR("Kavrel");
    date->CHECKLAYAR("31/12/2024");
    numeric->CHECKLAYAR("1500.25");
    // Lit by hand and not by a click, to have a lit key in the picture.
    full->key("KEYSHIFT")->STATUSON(true);
    QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    // The list borrows the pads as their common base type; the smart pointers above keep owning
    // them.
    const std::pair<_DIALOGWINDOWKEYTOUCH*, const char*> pads[] = {
        {full.get(), "keypad_character.png"}, {date.get(), "keypad_date.png"}, {numeric.get(), "keypad_numeric.png"}};
    for (auto [pad, name] : pads) {
        QPixmap shot = pad->qwidget()->grab();
        ASSERT_FALSE(shot.isNull());
        const QString file = dir.filePath(QString::fromLatin1(name));
        ASSERT_TRUE(shot.save(file, "PNG"));
        // The file is read back from disk, which proves that a complete picture was written and
        // not merely that save returned true.
        EXPECT_EQ(QImage(file).size(), shot.size());
    }
    EXPECT_EQ(full->qwidget()->size(), dlu(0, 0, 520, 213).size());
    EXPECT_EQ(date->qwidget()->size(), dlu(0, 0, 261, 208).size());
}

}  // namespace
