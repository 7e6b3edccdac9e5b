/*
 * Checks the key state questions by sending made-up key events to widgets and comparing the
 * answers. The state is kept between events and shared by the tests, so each test resets it first.
 * A recording widget asks from inside its own key handler, since the answers belong to the event
 * being handled.
 */
#include "util/keyboard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

struct Probe {
    bool ctrl, shift, alt, shift2, back, del, caps, pure;
};

Probe probe() {
    // The order must match the fields of Probe; they are all bool, so the compiler would not
    // notice two swapped answers.
    return {ISKEYCONTROLPRESS(), ISKEYSHIFTPRESS(), ISALTCONTROLPRESS(), ISSHIFTCONTROLPRESS(),
            ISKEYBACKSPACEPRESS(), ISKEYDELETEPRESS(), ISCAPLOCKON(), ISKEYPUREPRESS()};
}

// A widget that records the answers while it handles its key press, as the
// program's key hooks do.
class Recorder : public QLineEdit {
public:
    Probe seen{};
    void keyPressEvent(QKeyEvent* e) override {
        // Asked before the base class handles the key, while the press is still current.
        seen = probe();
        QLineEdit::keyPressEvent(e);
    }
};

void send(QWidget* w, QEvent::Type t, int key, Qt::KeyboardModifiers m) {
    QKeyEvent ev(t, key, m);
    // sendEvent delivers before it returns, so the event may live on the stack and the recorder is
    // filled when send ends.
    QApplication::sendEvent(w, &ev);
}

}  // namespace

TEST(Keyboard, AnswersBelongToTheEventBeingHandled) {
    keyboard_state::install();
    keyboard_state::reset();
    Recorder w;
    // The pure column is false with Ctrl or Shift, but stays true with Alt alone.
    struct Case {
        Qt::KeyboardModifiers mods;
        int key;
        bool ctrl, shift, alt, back, del, pure;
    };
    const Case cases[] = {
        {Qt::NoModifier, Qt::Key_A, false, false, false, false, false, true},
        {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_A, true, true, false, false, false, false},
        {Qt::AltModifier, Qt::Key_A, false, false, true, false, false, true},
        {Qt::ShiftModifier, Qt::Key_Delete, false, true, false, false, true, false},
        {Qt::ControlModifier, Qt::Key_Backspace, true, false, false, true, false, false},
    };
    for (const auto& c : cases) {
        send(&w, QEvent::KeyPress, c.key, c.mods);
        EXPECT_EQ(w.seen.ctrl, c.ctrl) << c.key;
        EXPECT_EQ(w.seen.shift, c.shift) << c.key;
        EXPECT_EQ(w.seen.shift2, c.shift) << c.key;
        EXPECT_EQ(w.seen.alt, c.alt) << c.key;
        EXPECT_EQ(w.seen.back, c.back) << c.key;
        EXPECT_EQ(w.seen.del, c.del) << c.key;
        EXPECT_EQ(w.seen.pure, c.pure) << c.key;
        // The release ends the press, so Backspace and Delete must no longer count as down, even
        // in the rows that pressed them.
        send(&w, QEvent::KeyRelease, c.key, c.mods);
        EXPECT_FALSE(ISKEYBACKSPACEPRESS());
        EXPECT_FALSE(ISKEYDELETEPRESS());
    }
}

TEST(Keyboard, ModifierKeyCountsAsDownOnItsOwnPress) {
    keyboard_state::reset();
    QLineEdit w;
    // The event carries no modifier, so the answer has to come from the key itself. The release
    // below is the reverse: it still carries Shift, yet Shift must count as up.
    send(&w, QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
    EXPECT_TRUE(ISKEYSHIFTPRESS());
    EXPECT_FALSE(ISKEYPUREPRESS());
    send(&w, QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_FALSE(ISKEYSHIFTPRESS());
    EXPECT_TRUE(ISKEYPUREPRESS());
}

TEST(Keyboard, CapsLockTogglesAndDoesNotCountAsModifier) {
    keyboard_state::reset();
    QLineEdit w;
    send(&w, QEvent::KeyPress, Qt::Key_CapsLock, Qt::NoModifier);
    send(&w, QEvent::KeyRelease, Qt::Key_CapsLock, Qt::NoModifier);
    Probe p = probe();
    // Caps Lock is a toggle, so it stays on after the release, while the modifier answers stay
    // false.
    EXPECT_TRUE(p.caps);
    EXPECT_TRUE(p.pure);
    EXPECT_FALSE(p.ctrl || p.shift || p.alt || p.shift2 || p.back || p.del);
    // The second press alone switches it off; no release is needed.
    send(&w, QEvent::KeyPress, Qt::Key_CapsLock, Qt::NoModifier);
    EXPECT_FALSE(ISCAPLOCKON());
}
