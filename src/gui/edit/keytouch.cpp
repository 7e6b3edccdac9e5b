/*
 * Implements the keys of the pads: labels that turn mouse clicks into synthetic key events or
 * commands to their owner. KeyMouseFilter packs a label's mouse event into a message for DISPATCH,
 * which acts on the release if the press began on the key and ended inside it. A KEYTOUCH then
 * builds its strokes from its caption and shift state and hands them to keytouch::post, which
 * queues them for the focused widget. Toggle keys step through numbered states instead and report
 * the new one through send_command.
 */
#include "gui/edit/keytouch.h"

#include <algorithm>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>

#include "platform/gui/text_bridge.h"
#include "platform/runtime/text_case.h"
#include "util/keyboard.h"

// ---------------------------------------------------------------- posting

namespace {

// One recorder for the whole process, empty until set. While it is set, post delivers to it and no
// widget receives the strokes.
std::function<void(const KeyStroke&)>& stroke_recorder() {
    static std::function<void(const KeyStroke&)> r;
    return r;
}

// The Qt key of a typed character: letters and the other printable ASCII characters
// have their own code as key; anything else types by its text alone.
int key_of_char(QChar c) {
    const char16_t u = c.unicode();
    // Qt numbers letter keys by their capitals, so 'q' becomes Key_A + 16, the same key as 'Q';
    // the text carries the case.
    if (u >= 'a' && u <= 'z') return Qt::Key_A + (u - 'a');
    if (u >= 0x20 && u < 0x7F) return u;
    return Qt::Key_unknown;
}

// The text a key without a character carries, as the keyboard gives it.
QString control_text(int key) {
    switch (key) {
    case Qt::Key_Return: return QStringLiteral("\r");
    case Qt::Key_Tab: return QStringLiteral("\t");
    case Qt::Key_Backspace: return QStringLiteral("\b");
    case Qt::Key_Escape: return QString(QChar(0x1B));
    case Qt::Key_Delete: return QString(QChar(0x7F));
    default: return QString();
    }
}

// Turns the label's mouse presses and releases into the key's messages.
class KeyMouseFilter : public QObject {
public:
    explicit KeyMouseFilter(_KEYTOUCHBASE* key) : key_(key) {}
    bool eventFilter(QObject*, QEvent* event) override {
        const auto t = event->type();
        // Qt sends a double-click event in place of the second press of a fast pair. Without
        // counting it as a press, every second quick tap on a key would be lost.
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseButtonDblClick)
            return false;
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton) return false;
        const QPoint p = me->position().toPoint();
        // Packs y into the high and x into the low 16 bits. A point at x -3, y 5 becomes
        // 0x0005FFFD.
        const intptr_t lParam = static_cast<intptr_t>((static_cast<uint32_t>(static_cast<uint16_t>(p.y())) << 16) |
                                                      static_cast<uint16_t>(p.x()));
        Event e{t == QEvent::MouseButtonRelease ? keymsg::LBUTTONUP : keymsg::LBUTTONDOWN, 1, lParam,
                key_->OWNER(), key_, key_->qwidget(), event};
        // The label's event is swallowed only when the key reports 1; otherwise it goes on to the
        // label as usual.
        return key_->DISPATCH(e) == 1;
    }

private:
    _KEYTOUCHBASE* key_;
};

// TRUE when the release of a mouse message lies on the control.
bool released_inside(const CONTROL& c, const Event& e) {
    // The cast through a signed 16-bit type restores negative positions: 0xFFFD reads as -3 again,
    // not 65533. A release left of or above the key depends on this, since Qt reports it relative
    // to the widget pressed.
    const int x = static_cast<int16_t>(e.lParam & 0xFFFF);
    const int y = static_cast<int16_t>((e.lParam >> 16) & 0xFFFF);
    return QRect(QPoint(0, 0), c.SIZE()).contains(x, y);
}

}  // namespace

namespace keytouch {

void set_stroke_recorder(std::function<void(const KeyStroke&)> recorder) { stroke_recorder() = std::move(recorder); }

// Events are queued, not sent, so the field receives them after the click has been handled, in the
// order given. The event queue takes ownership of each one.
void post(const std::vector<KeyStroke>& strokes) {
    if (stroke_recorder()) {
        for (const KeyStroke& s : strokes) stroke_recorder()(s);
        return;
    }
    // The pad never takes the focus, so this is the field being edited. It is chosen once for the
    // whole list, and without a focused widget the strokes are dropped.
    QPointer<QWidget> target = QApplication::focusWidget();
    if (!target) return;
    for (const KeyStroke& s : strokes) {
        // PressAndRelease passes both tests; the one-sided kinds let Shift go down before a
        // character and come up after it.
        if (s.kind != KeyStroke::Kind::ReleaseOnly)
            QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, s.key, s.modifiers, s.text));
        if (s.kind != KeyStroke::Kind::PressOnly)
            QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, s.key, s.modifiers, s.text));
    }
}

// Digits and capital letters have equal codes on both sides, and F keys keep their distance: F5 is
// Key_F1 + 4. Returns 0 for a key without an entry; the sign keys are among these, as strokes
// takes them from their caption.
int qt_key_of(uint32_t v) {
    if (v >= '0' && v <= '9') return static_cast<int>(v);
    if (v >= 'A' && v <= 'Z') return static_cast<int>(v);
    if (v >= vk::F1 && v <= vk::F12) return Qt::Key_F1 + static_cast<int>(v - vk::F1);
    switch (v) {
    case vk::BACK: return Qt::Key_Backspace;
    case vk::TAB: return Qt::Key_Tab;
    case vk::RETURN: return Qt::Key_Return;
    case vk::SHIFT: return Qt::Key_Shift;
    case vk::CAPITAL: return Qt::Key_CapsLock;
    case vk::ESCAPE: return Qt::Key_Escape;
    case vk::SPACE: return Qt::Key_Space;
    case vk::PRIOR: return Qt::Key_PageUp;
    case vk::NEXT: return Qt::Key_PageDown;
    case vk::END: return Qt::Key_End;
    case vk::HOME: return Qt::Key_Home;
    case vk::LEFT: return Qt::Key_Left;
    case vk::UP: return Qt::Key_Up;
    case vk::RIGHT: return Qt::Key_Right;
    case vk::DOWN: return Qt::Key_Down;
    case vk::INSERT: return Qt::Key_Insert;
    case vk::DELETE_: return Qt::Key_Delete;
    default: return 0;
    }
}

// Tells the keys whose character is read from the caption from those with a fixed Qt key. The two
// upper ranges hold the sign keys, the quote key 0xDE among them.
bool types_character(uint32_t v) {
    return (v >= '0' && v <= '9') || (v >= 'A' && v <= 'Z') || v == vk::SPACE || (v >= 0xBA && v <= 0xC0) ||
           (v >= 0xDB && v <= 0xDF);
}

QString glyph_text(unsigned char b) {
    switch (b) {
    case 0xAC: return QString(QChar(0x2190));  // left arrow
    case 0xAD: return QString(QChar(0x2191));  // up arrow
    case 0xAE: return QString(QChar(0x2192));  // right arrow
    case 0xAF: return QString(QChar(0x2193));  // down arrow
    case 0xBF: return QString(QChar(0x23CE));  // Enter
    case 0xDC: return QString(QChar(0x232B));  // Backspace
    // Bytes without a glyph are shown as ordinary text, so glyph captions may mix both.
    default: return kvgui::qs(std::string(1, static_cast<char>(b)));
    }
}

}  // namespace keytouch

// ---------------------------------------------------------------- the shared base

_KEYTOUCHBASE::_KEYTOUCHBASE(WINDOW* owner, int id, const QRect& geometry, const std::string& text)
    : FIXEDTEXT(owner, id, geometry, text) {
    caption_ = text;
    SETSTYLE(ws::SS_NOTIFY, true);
    if (QLabel* l = label()) {
        // Plain text keeps a caption such as "<" from being taken for markup.
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignCenter);
        auto* f = new KeyMouseFilter(this);
        f->setParent(l);
        l->installEventFilter(f);
    }
}

// caption_ keeps the bytes as given, while the label shows their translation in glyph mode. That
// lets GLYPHCAPTION switch the mode later and redraw from the original.
void _KEYTOUCHBASE::CAPTION(const std::string& caption) {
    caption_ = caption;
    QLabel* l = label();
    if (!l) return;
    if (!glyphs_) {
        l->setText(kvgui::qs(caption));
        return;
    }
    QString shown;
    for (char c : caption) shown += keytouch::glyph_text(static_cast<unsigned char>(c));
    l->setText(shown);
}

void _KEYTOUCHBASE::GLYPHCAPTION(bool on) {
    glyphs_ = on;
    CAPTION(caption_);
}

// Leaves caption_ untouched, so a later CAPTION call replaces the icon with text.
void _KEYTOUCHBASE::ICONCAPTION(const QIcon& icon, const QString& fallback) {
    QLabel* l = label();
    if (!l) return;
    if (icon.isNull()) {
        l->setText(fallback);
        return;
    }
    // Leaves a margin of 8 pixels in the shorter direction, and never asks for less than 8: a
    // label of 60 by 50 gets an icon of 42.
    const int side = std::max(8, std::min(l->width(), l->height()) - 8);
    l->setPixmap(icon.pixmap(side, side));
}

bool _KEYTOUCHBASE::owner_activated() const {
    // An owner that isn't a KEYTOUCHOWNER has no such state and counts as activated, so keys also
    // work on ordinary windows.
    if (auto* o = dynamic_cast<const KEYTOUCHOWNER*>(OWNER())) return o->ISACTIVATED();
    return true;
}

void _KEYTOUCHBASE::send_command(int32_t param) {
    if (SYMKEYCOMMAND.empty() || !OWNER()) return;
    // Copied because the handler may change the key's command while it runs. Only a KEYTOUCHOWNER
    // receives the parameter; other windows get the name alone.
    const std::string method = SYMKEYCOMMAND;
    if (auto* o = dynamic_cast<KEYTOUCHOWNER*>(OWNER())) o->KEYCOMMAND(method, param);
    else OWNER()->SEND(method);
}

void _KEYTOUCHBASE::show_colors(const COLOR& text, const BRUSH& ground) {
    TEXTCOLOR(text);
    BACKGROUND(ground);
}

// ---------------------------------------------------------------- KEYTOUCH

KEYTOUCH::KEYTOUCH(WINDOW* owner, int id, const QRect& geometry, const std::string& text)
    : _KEYTOUCHBASE(owner, id, geometry, text) {
    LMOUSEOVER = false;
    BACKGROUND(OBACKGROUNDNORMAL);
    TEXTCOLOR(OTEXTCOLORNORMAL);
    IKEYCOMMANDPARAM = 0;
}

void KEYTOUCH::HYPERLABEL(const ::HYPERLABEL& label) {
    _KEYTOUCHBASE::HYPERLABEL(label);
    // Taken after the base has applied the label. CHECKCAPTION returns to this text when Shift and
    // Caps are off, so a caption set later by CAPTION alone isn't remembered.
    CCAPTIONNORMAL = CAPTION();
}

void KEYTOUCH::TEXTSTROKE(const std::string& text) {
    CAPTION(text);
    textstroke_ = text;
}

void KEYTOUCH::PRESSSHIFT(bool on) {
    pressshift_ = on;
    CHECKCAPTION();
}

void KEYTOUCH::PRESSCAPSLOCK(bool on) {
    presscaps_ = on;
    CHECKCAPTION();
}

// Shift and Caps cancel each other, as on a keyboard: "q" shows "Q" under either one and "q" under
// both. A key with a shift caption shows that instead of capitals, so "1" turns to "!".
void KEYTOUCH::CHECKCAPTION() {
    if (presscaps_ && pressshift_) CAPTION(CCAPTIONNORMAL);
    else if (presscaps_ || pressshift_) CAPTION(shiftcaption_.empty() ? rt::upper(CCAPTIONNORMAL) : shiftcaption_);
    else CAPTION(CCAPTIONNORMAL);
}

// A lit key stays lit whatever the pointer does; hover counts only for keys that are off.
void KEYTOUCH::rest_colors() {
    if (statuson_) show_colors(OTEXTCOLORON, OBACKGROUNDON);
    else if (LMOUSEOVER) show_colors(OTEXTCOLORHOVER, OBACKGROUNDHOVER);
    else show_colors(OTEXTCOLORNORMAL, OBACKGROUNDNORMAL);
}

void KEYTOUCH::STATUSON(bool on) {
    statuson_ = on;
    rest_colors();
}

Hook KEYTOUCH::MOUSEENTER() {
    if (!LMOUSEOVER) {
        LMOUSEOVER = true;
        rest_colors();
    }
    return Hook::Ran;
}

// Also called by the pad's SHOW, so it must be harmless when the pointer was never over the key.
Hook KEYTOUCH::MOUSEEXIT() {
    if (LMOUSEOVER) {
        LMOUSEOVER = false;
        rest_colors();
    }
    return Hook::Ran;
}

// Builds the list without sending it. For "1" with Shift lit it gives Shift down, "!" with the
// Shift modifier, and Shift up. A keystroke takes precedence over a text stroke.
std::vector<KeyStroke> KEYTOUCH::strokes() const {
    std::vector<KeyStroke> out;
    using Kind = KeyStroke::Kind;
    if (keystroke_) {
        const Qt::KeyboardModifiers mods = pressshift_ ? Qt::ShiftModifier : Qt::NoModifier;
        KeyStroke k;
        k.modifiers = mods;
        if (keytouch::types_character(keystroke_)) {
            // The label is what the user saw and clicked, so its text decides the character; Shift
            // and Caps are already worked into it.
            QString shown = label() ? label()->text() : QString();
            // The space bar's label is blank, so its character is supplied here.
            if (keystroke_ == vk::SPACE) shown = QStringLiteral(" ");
            if (shown.isEmpty()) {
                // No caption to read: the key's own character.
                QChar c(static_cast<char16_t>(keystroke_));
                // Capital only when exactly one of Shift and Caps is on, the same rule as in
                // CHECKCAPTION.
                shown = (pressshift_ != presscaps_) ? QString(c) : QString(c).toLower();
            }
            k.text = shown.left(1);
            k.key = key_of_char(k.text.at(0));
        } else {
            k.key = keytouch::qt_key_of(keystroke_);
            k.text = control_text(k.key);
        }
        if (pressshift_) out.push_back({Qt::Key_Shift, QString(), Qt::ShiftModifier, Kind::PressOnly});
        out.push_back(k);
        if (pressshift_) out.push_back({Qt::Key_Shift, QString(), Qt::NoModifier, Kind::ReleaseOnly});
    } else if (!textstroke_.empty()) {
        for (QChar c : kvgui::qs(textstroke_)) out.push_back({key_of_char(c), QString(c), Qt::NoModifier, Kind::PressAndRelease});
        // A text stroke is typed character by character and then confirmed with Return.
        out.push_back({Qt::Key_Return, control_text(Qt::Key_Return), Qt::NoModifier, Kind::PressAndRelease});
    }
    return out;
}

// The press only lights the key; typing happens on the release. While the owner isn't activated,
// the key behaves as a plain text label.
intptr_t KEYTOUCH::DISPATCH(Event& e) {
    if (!owner_activated()) return FIXEDTEXT::DISPATCH(e);
    if (e.message == keymsg::LBUTTONDOWN) {
        lmousedown_ = true;
        show_colors(OTEXTCOLORON, OBACKGROUNDON);
        return 1;
    }
    // A release without a press on this key falls through to the base class.
    if (e.message == keymsg::LBUTTONUP && lmousedown_) {
        lmousedown_ = false;
        if (!released_inside(*this, e)) {
            // Released elsewhere: the press is cancelled and nothing is typed.
            LMOUSEOVER = false;
            rest_colors();
            return 1;
        }
        if (statuson_) show_colors(OTEXTCOLORON, OBACKGROUNDON);
        else show_colors(OTEXTCOLORHOVER, OBACKGROUNDHOVER);
        // Taken before anything is posted or called, so a handler that alters the key doesn't
        // change what this click does.
        const std::string command = SYMKEYCOMMAND;
        const int32_t param = IKEYCOMMANDPARAM;
        WINDOW* owner = OWNER();
        // Caps Lock types nothing. It flips the program's state, and a pad showing that state
        // follows at its next poll.
        if (keystroke_ == vk::CAPITAL) {
            // The program's Caps Lock stands for the keyboard's.
            keyboard_state::set_caps_lock(!ISCAPLOCKON());
        } else if (keystroke_) {
            const bool shifted = pressshift_;
            // The strokes must be built before PRESSKEYSHIFT runs, because that call resets the
            // caption and shift flag they are read from.
            keytouch::post(strokes());
            if (shifted)
                if (auto* o = dynamic_cast<KEYTOUCHOWNER*>(owner)) o->PRESSKEYSHIFT();
        } else if (!textstroke_.empty()) {
            keytouch::post(strokes());
        }
        if (!command.empty()) send_command(param);
        return 1;
    }
    return FIXEDTEXT::DISPATCH(e);
}

// ---------------------------------------------------------------- toggle keys

_KEYTOUCHSTATES::_KEYTOUCHSTATES(WINDOW* owner, int id, const QRect& geometry, const std::string& text, int states)
    : _KEYTOUCHBASE(owner, id, geometry, text), captions_(static_cast<size_t>(states)) {
    text_colors = {COLOR(COLORWHITE), COLOR(COLORBLACK), COLOR(COLORBLACK)};
    grounds = {BRUSH(COLOR(128, 128, 128)), BRUSH(COLOR(COLORGREEN)), BRUSH(COLOR(242, 208, 13))};
    // Colours are cut to the number of states, so a two-state key drops the third pair and all
    // three lists share one index.
    text_colors.resize(captions_.size());
    grounds.resize(captions_.size());
    // Comes last, as STATE reads the captions and both colour lists.
    STATE(1);
}

// Any number outside the range shows the last state. With three states, 2 gives 2, while 0 and 7
// both give 3.
int _KEYTOUCHSTATES::shown_state(int state) const {
    const int last = static_cast<int>(captions_.size());
    for (int s = 1; s < last; ++s)
        if (state == s) return s;
    return last;
}

void _KEYTOUCHSTATES::STATE(int state) {
    // Keeps the number as passed, cut to 16 bits, not the state shown for it; the next click
    // counts from this number.
    state_ = static_cast<uint16_t>(state);
    const size_t i = static_cast<size_t>(shown_state(state_) - 1);
    CAPTION(captions_[i]);
    show_colors(text_colors[i], grounds[i]);
}

intptr_t _KEYTOUCHSTATES::DISPATCH(Event& e) {
    if (!owner_activated()) return FIXEDTEXT::DISPATCH(e);
    if (e.message == keymsg::LBUTTONDOWN) {
        lmousedown_ = true;
        return FIXEDTEXT::DISPATCH(e);
    }
    if (e.message == keymsg::LBUTTONUP && lmousedown_) {
        lmousedown_ = false;
        if (!released_inside(*this, e)) return 1;  // released elsewhere: no step
        // The key steps only once each state has a caption; until then the release is treated as
        // one on a plain label.
        for (const std::string& c : captions_)
            if (c.empty()) return FIXEDTEXT::DISPATCH(e);
        const int last = static_cast<int>(captions_.size());
        // Wraps after the last state: a three-state key goes 1, 2, 3, 1. From a stored 0, which
        // looks like the last state, the step also leads to 1.
        STATE(state_ >= last ? 1 : state_ + 1);
        // Sent after the change, so the owner receives the new state as the parameter.
        send_command(state_);
        return 1;
    }
    return FIXEDTEXT::DISPATCH(e);
}

KEYTOUCH2STATE::KEYTOUCH2STATE(WINDOW* owner, int id, const QRect& geometry, const std::string& text)
    : _KEYTOUCHSTATES(owner, id, geometry, text, 2) {}

KEYTOUCH3STATE::KEYTOUCH3STATE(WINDOW* owner, int id, const QRect& geometry, const std::string& text)
    : _KEYTOUCHSTATES(owner, id, geometry, text, 3) {}
