/*
 * Builds the on-screen key pads from constant key tables and opens them beside an edit without
 * taking the focus. INIT creates the window and its keys, POSTINIT gives the keys their strokes
 * and commands, and SHOW notes the window typed into before the pad appears. A click is handled by
 * the key itself, which posts strokes to the focused widget or calls back into the pad through
 * KEYCOMMAND and PRESSKEYSHIFT. Rows of table_ and controls in keys_ share one index, and the
 * shift, caps and stroke loops rely on that. The full keyboard also polls the program's Caps Lock
 * state, and open_key_pad ties a pad's life to the edit's window.
 */
#include "gui/edit/keypads.h"

#include <algorithm>
#include <optional>

#include <dlfcn.h>

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTimer>

#include "gui/edit/singlelineedit.h"
#include "util/keyboard.h"

namespace {

constexpr uint32_t kMouseActivate = 0x0021;  // WM_MOUSEACTIVATE
constexpr intptr_t kNoActivate = 3;          // MA_NOACTIVATE

// The pads' font: a bold sans of 20 points for the display and every key.
QFont pad_font() {
    QFont f(QStringLiteral("Sans Serif"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSize(20);
    f.setBold(true);
    return f;
}

constexpr uint32_t kVkOem7 = 0xDE;  // the quote key

// A pad is never the active window: an activation that reaches it all the same (a
// window system that ignores the pad's hints) goes back to the window typed into.
// The keyboard's real Caps Lock state where the X11 display tells it (Xkb's locked
// modifiers, read through the X library when it is there); none elsewhere (Wayland,
// the offscreen platform).
std::optional<bool> display_caps_lock() {
#if QT_CONFIG(xcb)
    // nativeInterface gives null when the application runs on another platform plugin, so a build
    // with xcb support still has to test for it here.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->display()) return std::nullopt;
    // Opened once per process and kept open; a failed attempt is remembered as well, so later
    // calls return at once. Loading by name spares the program a link-time dependency on the X
    // library.
    static void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
    if (!lib) return std::nullopt;
    using GetState = int (*)(void*, unsigned int, void*);
    static auto get_state = reinterpret_cast<GetState>(dlsym(lib, "XkbGetState"));
    if (!get_state) return std::nullopt;
    // XkbStateRec: group, locked_group, base_group (2), latched_group (2), mods,
    // base_mods, latched_mods, locked_mods, ...; room to spare.
    alignas(8) unsigned char state[64] = {};
    constexpr unsigned int kUseCoreKeyboard = 0x0100;
    constexpr unsigned char kLockMask = 1 << 1;
    // Zero is Xkb's success code; on any other result the buffer holds no usable state.
    if (get_state(x11->display(), kUseCoreKeyboard, state) != 0) return std::nullopt;
    // By the layout above, the two single bytes fill offsets 0 and 1, the two-byte groups 2 to 5,
    // then mods is 6, base_mods 7, latched_mods 8 and locked_mods 9. The locked byte is the one
    // wanted: the Lock bit in mods would also be set while the key is merely held.
    return (state[9] & kLockMask) != 0;
#else
    return std::nullopt;
#endif
}

class PadActivationKeeper : public QObject {
public:
    // Keeps the address of the pad's weak pointer, not a copy, because SHOW sets that pointer
    // after the filter is made and may change it at a later show. The pad object must therefore
    // outlive the filter.
    explicit PadActivationKeeper(const QPointer<QWidget>* back) : back_(back) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate && *back_ && (*back_)->isVisible()) {
            QPointer<QWidget> back = *back_;
            // Deferred to the next turn of the event loop, so the current activation is finished
            // before the other window is activated. With the window as context, the timer is
            // dropped if that window is destroyed first.
            QTimer::singleShot(0, back, [back] {
                if (back) back->activateWindow();
            });
        }
        // The event is only observed; the pad's own handling still follows.
        return false;
    }

private:
    const QPointer<QWidget>* back_;
};

}  // namespace

// ---------------------------------------------------------------- placement

QPoint keypad_position(const QRect& r, const QRect& a, const QSize& pad) {
    const int w = pad.width(), h = pad.height();
    // Edges are exclusive, x plus width, because QRect::right() and bottom() give one pixel less.
    // A control of height 30 at y 100 has its bottom at 130, which is the first free row for the
    // pad.
    const int rLeft = r.x(), rTop = r.y(), rRight = r.x() + r.width(), rBottom = r.y() + r.height();
    const int aLeft = a.x(), aTop = a.y(), aRight = a.x() + a.width(), aBottom = a.y() + a.height();
    // For example, with an area ending at 1040, a control from 1000 to 1030 and a pad 400 high:
    // 1030 + 400 passes 1040, so the pad goes above, at 600.
    int top = rBottom + h > aBottom ? rTop - h : rBottom;
    int left;
    // The 60% test is done in whole numbers, with 64 bits so the products can't overflow. In an
    // area 1920 wide the limit is 11520, so a control starting 1152 pixels or more from the area's
    // left edge is right-aligned.
    if (static_cast<int64_t>(rLeft - aLeft) * 10 >= static_cast<int64_t>(a.width()) * 6) {
        left = rRight - w;
    } else {
        left = rLeft;
        if (rLeft + w > aRight) left = aRight - w;
    }
    // The upper limit is applied first and the lower one last, so a pad larger than the area keeps
    // its left and top edges visible and overflows to the right and below. This also catches a pad
    // placed above a control with too little room there.
    left = std::max(aLeft, std::min(left, aRight - w));
    top = std::max(aTop, std::min(top, aBottom - h));
    return {left, top};
}

// ---------------------------------------------------------------- the pad base

_DIALOGWINDOWKEYTOUCH::_DIALOGWINDOWKEYTOUCH(WINDOW* owner, std::string resource)
    : _DIALOGWINDOW(owner, std::move(resource), false) {
    style_ = ws::POPUP;
}

// The base INIT comes first, as the widget set up here is expected from it; without a widget there
// is nothing to adjust.
void _DIALOGWINDOWKEYTOUCH::INIT() {
    _DIALOGWINDOW::INIT();
    QWidget* w = qwidget();
    if (!w) return;
    // setWindowFlags replaces the whole set of flags and hides a visible widget, so it belongs
    // here, before the first SHOW.
    w->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowStaysOnTopHint);
    w->setAttribute(Qt::WA_ShowWithoutActivating);
    w->setFocusPolicy(Qt::NoFocus);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, Qt::black);
    w->setPalette(pal);
    // Without this the widget would not paint the palette's black behind and between the keys.
    w->setAutoFillBackground(true);
    auto* keeper = new PadActivationKeeper(&return_to_);
    // The widget owns the filter, so both go together.
    keeper->setParent(w);
    w->installEventFilter(keeper);
}

// Takes over the table and creates one control per row. INIT of the derived pad must have run the
// base INIT before this, and set_strokes and key() find nothing until it has run.
void _DIALOGWINDOWKEYTOUCH::build_pad(const QRect& layar, std::vector<KeyPadKey> table, const QSize& size) {
    table_ = std::move(table);
    const QFont font = pad_font();
    if (QWidget* w = qwidget()) w->resize(dlu(0, 0, size.width(), size.height()).size());
    LAYAR = new FIXEDTEXT(this, 100, dlu(layar.x(), layar.y(), layar.width(), layar.height()));
    LAYAR->HYPERLABEL(::HYPERLABEL{"LAYAR", "", "", ""});
    LAYAR->qwidget()->setFont(font);
    LAYAR->label()->setAlignment(Qt::AlignCenter);
    LAYAR->label()->setTextFormat(Qt::PlainText);
    LAYAR->BACKGROUND(BRUSH(COLOR(COLORWHITE)));
    LAYAR->TEXTCOLOR(COLOR(COLORBLACK));
    // Each row pushes exactly one key, hidden ones included, which keeps keys_[i] and table_[i]
    // the same key. Skipping a row here would shift strokes and flags onto the wrong keys.
    for (size_t i = 0; i < table_.size(); ++i) {
        const KeyPadKey& d = table_[i];
        auto* k = new KEYTOUCH(this, 101 + static_cast<int>(i), dlu(d.x, d.y, d.w, d.h));
        k->qwidget()->setFont(font);
        if (d.flags & KeyPadKey::Glyph) k->GLYPHCAPTION(true);
        // A NoLabelCaption key starts blank. WINKEYCHARACTER::POSTINIT fills in Backspace and the
        // down arrow later, while the space bar stays blank and KEYTOUCH::strokes supplies its
        // character.
        k->HYPERLABEL(::HYPERLABEL{d.name, (d.flags & KeyPadKey::NoLabelCaption) ? "" : d.caption, "", ""});
        if (d.flags & KeyPadKey::Hidden) k->HIDE();
        keys_.push_back(k);
    }
    CAPTION("Dialog Caption");
    HYPERLABEL(::HYPERLABEL{CLASSNAME(), "Dialog Caption", "", ""});
}

// Rows with stroke 0 (Clr, hide, show and Shift) are left without a keystroke, so a click on them
// runs just their command.
void _DIALOGWINDOWKEYTOUCH::set_strokes() {
    for (size_t i = 0; i < keys_.size(); ++i)
        if (table_[i].stroke) keys_[i]->KEYSTROKE(table_[i].stroke);
}

// Searches by symbolic name and returns the first match. The digit pads have no KEYSHIFT or
// KEYCLEAR, for example, so shared code must test the result for null.
KEYTOUCH* _DIALOGWINDOWKEYTOUCH::key(const std::string& name) const {
    for (KEYTOUCH* k : keys_)
        if (k->NAMESYM() == name) return k;
    return nullptr;
}

// Answers the mouse-activation message itself: the return value says not to activate, and 1 marks
// the message as handled so the base class isn't asked.
intptr_t _DIALOGWINDOWKEYTOUCH::DISPATCH(Event& e) {
    if (e.message == kMouseActivate) {
        EVENTRETURNVALUE(kNoActivate);
        return 1;
    }
    return _DIALOGWINDOW::DISPATCH(e);
}

// The requested show state is ignored; the pad is shown with sw::SHOW whatever the caller passes.
void _DIALOGWINDOWKEYTOUCH::SHOW(int) {
    QWidget* active = QApplication::activeWindow();
    // The pad itself is never recorded, or an unwanted activation would be sent back to the pad.
    // With no other active window the owner's top-level window stands in, and if there is no owner
    // widget either, the earlier value stays.
    if (active && active != qwidget()) return_to_ = active;
    else if (OWNER() && OWNER()->qwidget()) return_to_ = OWNER()->qwidget()->window();
    // Clears a hover look left over from an earlier show, when the pad vanished under the pointer
    // after a click on Enter.
    if (KEYTOUCH* enter = key("KEYENTER")) enter->MOUSEEXIT();
    _DIALOGWINDOW::SHOW(sw::SHOW);
}

// Needs both widgets to exist and the pad to have its final size, so it is called after build_pad.
void _DIALOGWINDOWKEYTOUCH::SETPOSTOCONTROL(const CONTROL* control) {
    QWidget* pad = qwidget();
    QWidget* cw = control ? control->qwidget() : nullptr;
    if (!pad || !cw) return;
    // The pad is a top-level window, so the control's rectangle has to be in screen coordinates.
    const QRect r(cw->mapToGlobal(QPoint(0, 0)), cw->size());
    // screenAt gives null when the control's centre lies on no screen, for instance in a window
    // dragged partly out of view; the control's own screen is used then.
    QScreen* screen = QGuiApplication::screenAt(r.center());
    if (!screen) screen = cw->screen();
    const QRect area = screen ? screen->availableGeometry() : WINDOW::work_area();
    pad->move(keypad_position(r, area, pad->frameGeometry().size()));
    pad->raise();
}

// The parent has to be larger in both directions to be used. A parent 1000 wide at x 200 and a pad
// 400 wide give 200 + 300 = 500.
void _DIALOGWINDOWKEYTOUCH::SETCENTERSCREEN() {
    QWidget* pad = qwidget();
    if (!pad) return;
    const QSize mine = pad->frameGeometry().size();
    QRect area;
    QWidget* parent = pad->parentWidget() ? pad->parentWidget()->window() : nullptr;
    if (parent && parent->frameGeometry().width() > mine.width() && parent->frameGeometry().height() > mine.height())
        area = parent->frameGeometry();
    else if (QScreen* s = pad->screen())
        area = s->geometry();
    else
        area = WINDOW::work_area();
    pad->move(area.left() + (area.width() - mine.width()) / 2, area.top() + (area.height() - mine.height()) / 2);
}

// LAYAR is null until build_pad has run, so an early call does nothing.
void _DIALOGWINDOWKEYTOUCH::CHECKLAYAR(const std::string& text) {
    if (LAYAR) LAYAR->CAPTION(text);
}

// ---------------------------------------------------------------- the full keyboard

namespace {

constexpr uint8_t kPadS = KeyPadKey::Shift, kPadC = KeyPadKey::Caps, kPadG = KeyPadKey::Glyph,
                  kPadI = KeyPadKey::Icon, kPadH = KeyPadKey::Hidden, kPadN = KeyPadKey::NoLabelCaption;

// The keys in control order (101 ...): name, caption, shift caption, key sent, place
// and size in dialog units, flags (shift key, caps key, glyph caption, icon, hidden
// at start, no caption from the label).
const KeyPadKey kCharKeys[] = {
    {"KEYCLEAR", "Clr", "", 0, 2, 2, 40, 22, 0},
    {"KEYHIDE", "", "", 0, 480, 2, 37, 22, kPadI},
    {"KEYSHOW", "", "", 0, 2, 2, 40, 34, kPadI | kPadH},
    // row 1
    {"KEYESC", "Esc", "", vk::ESCAPE, 2, 27, 40, 34, 0},
    {"KEY1", "1", "!", '1', 45, 27, 40, 34, kPadS},
    {"KEY2", "2", "@", '2', 88, 27, 40, 34, kPadS},
    {"KEY3", "3", "#", '3', 130, 27, 40, 34, kPadS},
    {"KEY4", "4", "$", '4', 173, 27, 40, 34, kPadS},
    {"KEY5", "5", "%", '5', 216, 27, 40, 34, kPadS},
    {"KEY6", "6", "^", '6', 258, 27, 41, 34, kPadS},
    {"KEY7", "7", "&", '7', 301, 27, 40, 34, kPadS},
    {"KEY8", "8", "*", '8', 344, 27, 40, 34, kPadS},
    {"KEY9", "9", "(", '9', 386, 27, 41, 34, kPadS},
    {"KEY0", "0", ")", '0', 429, 27, 40, 34, kPadS},
    {"KEYBACKSPACE", "\xDC", "", vk::BACK, 472, 27, 45, 34, kPadG | kPadN},
    // row 2
    {"KEYTAB", "Tab", "", vk::TAB, 2, 64, 40, 34, 0},
    {"KEYQ", "q", "", 'Q', 45, 64, 45, 34, kPadS | kPadC},
    {"KEYW", "w", "", 'W', 93, 64, 41, 34, kPadS | kPadC},
    {"KEYE", "e", "", 'E', 136, 64, 40, 34, kPadS | kPadC},
    {"KEYR", "r", "", 'R', 178, 64, 40, 34, kPadS | kPadC},
    {"KEYT", "t", "", 'T', 221, 64, 41, 34, kPadS | kPadC},
    {"KEYY", "y", "", 'Y', 264, 64, 40, 34, kPadS | kPadC},
    {"KEYU", "u", "", 'U', 306, 64, 40, 34, kPadS | kPadC},
    {"KEYI", "i", "", 'I', 349, 64, 41, 34, kPadS | kPadC},
    {"KEYO", "o", "", 'O', 392, 64, 40, 34, kPadS | kPadC},
    {"KEYP", "p", "", 'P', 434, 64, 40, 34, kPadS | kPadC},
    {"KEYPETIK", "'", "\"", kVkOem7, 477, 64, 40, 34, kPadS},
    // row 3
    {"KEYA", "a", "", 'A', 2, 100, 56, 35, kPadS | kPadC},
    {"KEYS", "s", "", 'S', 61, 100, 41, 35, kPadS | kPadC},
    {"KEYD", "d", "", 'D', 104, 100, 40, 35, kPadS | kPadC},
    {"KEYF", "f", "", 'F', 146, 100, 40, 35, kPadS | kPadC},
    {"KEYG", "g", "", 'G', 189, 100, 41, 35, kPadS | kPadC},
    {"KEYH", "h", "", 'H', 232, 100, 40, 35, kPadS | kPadC},
    {"KEYJ", "j", "", 'J', 274, 100, 40, 35, kPadS | kPadC},
    {"KEYK", "k", "", 'K', 317, 100, 41, 35, kPadS | kPadC},
    {"KEYL", "l", "", 'L', 360, 100, 40, 35, kPadS | kPadC},
    {"KEYENTER", "\xBF", "", vk::RETURN, 402, 100, 72, 35, kPadG},
    {"KEYSAMBUNG", "-", "_", vk::OEM_MINUS, 477, 100, 40, 35, kPadS},
    // row 4
    {"KEYZ", "z", "", 'Z', 2, 137, 64, 35, kPadS | kPadC},
    {"KEYX", "x", "", 'X', 69, 137, 41, 35, kPadS | kPadC},
    {"KEYC", "c", "", 'C', 112, 137, 40, 35, kPadS | kPadC},
    {"KEYV", "v", "", 'V', 154, 137, 40, 35, kPadS | kPadC},
    {"KEYB", "b", "", 'B', 197, 137, 41, 35, kPadS | kPadC},
    {"KEYN", "n", "", 'N', 240, 137, 40, 35, kPadS | kPadC},
    {"KEYM", "m", "", 'M', 282, 137, 40, 35, kPadS | kPadC},
    {"KEYKOMA", ",", "<", vk::OEM_COMMA, 325, 137, 41, 35, kPadS},
    {"KEYTITIK", ".", ">", vk::OEM_PERIOD, 368, 137, 40, 35, kPadS},
    {"KEYSHIFT", "Shift", "", 0, 410, 137, 64, 35, 0},
    {"KEYSAMADENGAN", "=", "+", vk::OEM_PLUS, 477, 137, 40, 35, kPadS},
    // row 5
    {"KEYCAPSLOCK", "Caps", "", vk::CAPITAL, 2, 174, 72, 35, 0},
    {"KEYINSERT", "Ins", "", vk::INSERT, 77, 174, 40, 35, 0},
    {"KEYSLASH", "/", "?", vk::OEM_2, 120, 174, 40, 35, kPadS},
    {"KEYSPASI", "", "", vk::SPACE, 162, 174, 142, 35, kPadN},
    {"KEYTITIKKOMA", ";", ":", vk::OEM_1, 306, 174, 41, 35, kPadS},
    {"KEYKIRI", "\xAC", "", vk::LEFT, 349, 174, 40, 35, kPadG},
    {"KEYATAS", "\xAD", "", vk::UP, 392, 174, 40, 35, kPadG},
    {"KEYBAWAH", "\xAF", "", vk::DOWN, 434, 174, 40, 35, kPadG | kPadN},
    {"KEYKANAN", "\xAE", "", vk::RIGHT, 477, 174, 40, 35, kPadG},
};

// Catches a row lost or added by accident; since control numbers follow the order, these keys take
// 101 to 158, and an inserted row would renumber those after it.
static_assert(sizeof(kCharKeys) / sizeof(kCharKeys[0]) == 58, "the full keyboard has 58 keys");

// The date and numeric pads; the key right of "0" is the one difference.
const KeyPadKey kDigitKeys[] = {
    {"KEYESC", "Esc", "", vk::ESCAPE, 5, 29, 48, 43, 0},
    {"KEYTAB", "Tab", "", vk::TAB, 5, 73, 48, 43, 0},
    {"KEYINSERT", "Ins", "", vk::INSERT, 5, 118, 48, 86, 0},
    {"KEY7", "7", "", '7', 56, 29, 48, 43, 0},
    {"KEY8", "8", "", '8', 106, 29, 48, 43, 0},
    {"KEY9", "9", "", '9', 157, 29, 48, 43, 0},
    {"KEY4", "4", "", '4', 56, 73, 48, 42, 0},
    {"KEY5", "5", "", '5', 106, 73, 48, 42, 0},
    {"KEY6", "6", "", '6', 157, 73, 48, 42, 0},
    {"KEY1", "1", "", '1', 56, 118, 48, 42, 0},
    {"KEY2", "2", "", '2', 106, 118, 48, 42, 0},
    {"KEY3", "3", "", '3', 157, 118, 48, 42, 0},
    {"KEY0", "0", "", '0', 56, 162, 98, 42, 0},
    {"KEYSLASH", "/", "", vk::OEM_2, 157, 162, 48, 42, 0},
    {"KEYDELETE", "DEL", "", vk::DELETE_, 208, 29, 48, 43, 0},
    {"KEYBACKSPACE", "\xAC", "", vk::BACK, 208, 73, 48, 43, kPadG},
    {"KEYENTER", "\xBF", "", vk::RETURN, 208, 118, 48, 86, kPadG},
};
// Same place and size as the KEYSLASH row, so it can replace that row without touching the layout
// or the control numbers.
const KeyPadKey kPeriodKey = {"KEYTITIK", ".", "", vk::OEM_PERIOD, 157, 162, 48, 42, 0};
constexpr size_t kDigitKeyCount = sizeof(kDigitKeys) / sizeof(kDigitKeys[0]);
static_assert(kDigitKeyCount == 17, "the digit pads have 17 keys");

}  // namespace

// ---------------------------------------------------------------- WINKEYCHARACTER

WINKEYCHARACTER::WINKEYCHARACTER(WINDOW* owner) : _DIALOGWINDOWKEYTOUCH(owner, "WinKeyCharacter") {}

WINKEYCHARACTER::~WINKEYCHARACTER() = default;

// The icons come after build_pad because they need existing keys. Each has a text fallback for a
// style or icon theme that lacks the picture.
void WINKEYCHARACTER::INIT() {
    _DIALOGWINDOWKEYTOUCH::INIT();
    build_pad(QRect(45, 2, 432, 22), std::vector<KeyPadKey>(std::begin(kCharKeys), std::end(kCharKeys)), QSize(520, 213));
    if (KEYTOUCH* hide = key("KEYHIDE"))
        hide->ICONCAPTION(QApplication::style()->standardIcon(QStyle::SP_ComputerIcon), QStringLiteral("\u25BD"));
    if (KEYTOUCH* show = key("KEYSHOW"))
        show->ICONCAPTION(QIcon::fromTheme(QStringLiteral("input-keyboard")), QString(QChar(0x2328)));
}

void WINKEYCHARACTER::POSTINIT() {
    // Remembered while the pad still has its full size; hiding and showing the pad compute both
    // size and position from it.
    OFULLSIZE = SIZE();
    set_strokes();
    // These two captions were left out by build_pad. Set here directly, they don't reach the key's
    // stored normal caption, which is harmless to the display because neither key carries the
    // Shift or Caps flag that would make it rebuild its caption.
    if (KEYTOUCH* k = key("KEYBACKSPACE")) k->CAPTION("\xDC");
    if (KEYTOUCH* k = key("KEYBAWAH")) k->CAPTION("\xAF");
    // These four keys have no stroke, so their click arrives in KEYCOMMAND under the name given
    // here. Caps Lock needs no command: its stroke changes the program's state and caps_poll picks
    // that up.
    key("KEYSHIFT")->SYMKEYCOMMAND = "PRESSKEYSHIFT";
    key("KEYCLEAR")->SYMKEYCOMMAND = "PRESSKEYCLEAR";
    key("KEYHIDE")->SYMKEYCOMMAND = "PRESSKEYHIDE";
    key("KEYSHOW")->SYMKEYCOMMAND = "PRESSKEYSHOW";
    // A digit or sign gets its second caption, such as "!" for "1". Letters have none in the
    // table, and KEYTOUCH::CHECKCAPTION upper-cases them instead.
    for (size_t i = 0; i < keys_.size(); ++i)
        if (*table_[i].shift) keys_[i]->KEYSTROKESHIFT(table_[i].shift);
    _DIALOGWINDOWKEYTOUCH::POSTINIT();
    // Where the display reports the keyboard's Caps Lock, the program's state starts
    // from it; the first tick of the poll then lights the pad's "Caps".
    if (const std::optional<bool> caps = display_caps_lock()) keyboard_state::set_caps_lock(*caps);
    // The pad owns the timer, so the connection that captures this ends with the pad's members.
    timer_ = std::make_unique<QTimer>();
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { caps_poll(); });
    timer_->start(250);
    TRANSPARENTSET(240);
}

// Stops the poll before the base class closes the window, so no tick reaches keys of a pad being
// closed.
void WINKEYCHARACTER::CLOSE(Event& event) {
    if (timer_) timer_->stop();
    _DIALOGWINDOWKEYTOUCH::CLOSE(event);
}

// The raw pointer is handed out only while the edit's widget is alive; the weak pointer turns null
// when the widget is destroyed, and osle_ is then not to be used.
_SINGLELINEEDIT* WINKEYCHARACTER::OSLE() const { return osle_widget_ ? osle_ : nullptr; }

void WINKEYCHARACTER::OSLE(_SINGLELINEEDIT* edit) {
    osle_ = edit;
    osle_widget_ = edit ? edit->qwidget() : nullptr;
}

// Reached in two ways: by a click on Shift, and from KEYTOUCH::DISPATCH after a shifted key was
// typed, which makes Shift last for one character. Keys without the Shift flag, such as Enter and
// the arrows, never learn of it, so they send no Shift and leave it lit.
void WINKEYCHARACTER::PRESSKEYSHIFT() {
    LSHIFTON = !LSHIFTON;
    key("KEYSHIFT")->STATUSON(LSHIFTON);
    for (size_t i = 0; i < keys_.size(); ++i)
        if (table_[i].flags & KeyPadKey::Shift) keys_[i]->PRESSSHIFT(LSHIFTON);
}

// Changes the pad's own flag and captions, not the program's Caps Lock state. Called without a
// matching change there, it is undone by the next tick of caps_poll.
void WINKEYCHARACTER::PRESSKEYCAPSLOCK() {
    LCAPSLOCKON = !LCAPSLOCKON;
    key("KEYCAPSLOCK")->STATUSON(LCAPSLOCKON);
    for (size_t i = 0; i < keys_.size(); ++i)
        if (table_[i].flags & KeyPadKey::Caps) keys_[i]->PRESSCAPSLOCK(LCAPSLOCKON);
}

void WINKEYCHARACTER::PRESSKEYCLEAR() {
    // Only an edit that still exists is emptied; without one the key does nothing.
    _SINGLELINEEDIT* edit = OSLE();
    if (!edit) return;
    const sle::SleValue v = edit->VALUE();
    // A nil or text value becomes an empty string; a value of another type is replaced by the
    // empty value of that type, so the edit keeps its type.
    edit->VALUE(v.is_nil() || v.is_text() ? sle::SleValue(std::string()) : v.empty_of_type());
}

// Shrinks the pad to the KEYSHOW key plus 10 pixels each way and hides the display and the other
// keys.
void WINKEYCHARACTER::PRESSKEYHIDE() {
    QWidget* w = qwidget();
    KEYTOUCH* show = key("KEYSHOW");
    if (!w || !show) return;
    const QSize small = show->SIZE() + QSize(10, 10);
    w->resize(small);
    // Moves right by the width lost, so the right edge stays put. A pad 900 wide at x 100 that
    // shrinks to 80 goes to x 920, and its right edge remains at 1000.
    w->move(w->pos().x() + (OFULLSIZE.width() - small.width()), w->pos().y());
    show->SHOW();
    LAYAR->HIDE();
    for (KEYTOUCH* k : keys_)
        if (k != show) k->HIDE();
}

void WINKEYCHARACTER::PRESSKEYSHOW() {
    QWidget* w = qwidget();
    KEYTOUCH* show = key("KEYSHOW");
    if (!w || !show) return;
    // The reverse of PRESSKEYHIDE, and it must precede the resize: w->width() still has to be the
    // small width here, otherwise the difference would be 0 and the pad would not move back.
    w->move(w->pos().x() - (OFULLSIZE.width() - w->width()), w->pos().y());
    w->resize(OFULLSIZE);
    show->HIDE();
    LAYAR->SHOW();
    for (KEYTOUCH* k : keys_)
        if (k != show) k->SHOW();
}

// Maps the names set in POSTINIT to methods. An unknown name is ignored, and the parameter isn't
// used.
void WINKEYCHARACTER::KEYCOMMAND(const std::string& method, int32_t) {
    if (method == "PRESSKEYSHIFT") PRESSKEYSHIFT();
    else if (method == "PRESSKEYCAPSLOCK") PRESSKEYCAPSLOCK();
    else if (method == "PRESSKEYCLEAR") PRESSKEYCLEAR();
    else if (method == "PRESSKEYHIDE") PRESSKEYHIDE();
    else if (method == "PRESSKEYSHOW") PRESSKEYSHOW();
}

// Acts only on a difference, so a steady state costs one comparison per tick. A change made
// elsewhere in the program shows on the pad at the next tick.
void WINKEYCHARACTER::caps_poll() {
    if (ISCAPLOCKON() != LCAPSLOCKON) PRESSKEYCAPSLOCK();
}

// ---------------------------------------------------------------- WINKEYDATE, WINKEYNUMERIC

_WINKEYDIGITS::_WINKEYDIGITS(WINDOW* owner, std::string resource, bool datePad)
    : _DIALOGWINDOWKEYTOUCH(owner, std::move(resource)), date_pad_(datePad) {}

void _WINKEYDIGITS::INIT() {
    _DIALOGWINDOWKEYTOUCH::INIT();
    // A copy of the shared table, so exchanging the key for the numeric pad leaves the date pad's
    // rows alone.
    std::vector<KeyPadKey> table(std::begin(kDigitKeys), std::end(kDigitKeys));
    if (!date_pad_)
        for (KeyPadKey& k : table)
            if (std::string(k.name) == "KEYSLASH") k = kPeriodKey;
    build_pad(QRect(5, 4, 251, 23), std::move(table), QSize(261, 208));
}

void _WINKEYDIGITS::POSTINIT() {
    set_strokes();
    _DIALOGWINDOWKEYTOUCH::POSTINIT();
    TRANSPARENTSET(240);
}

// ---------------------------------------------------------------- opening a pad at an edit

namespace {

// Closes the pad when the window it serves closes.
class PadOwnerWatch : public QObject {
public:
    explicit PadOwnerWatch(QWidget* pad) : pad_(pad) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A window is also hidden without being closed, so the owner's closing() decides. The cast
        // relies on the filter being installed on widgets only.
        if (event->type() == QEvent::Hide && pad_) {
            const WINDOW* owner = WINDOW::from_widget(static_cast<QWidget*>(watched));
            if (owner && owner->closing()) pad_->close();
        }
        return false;
    }

private:
    QPointer<QWidget> pad_;
};

}  // namespace

// Returns a pointer that the caller doesn't own; it is valid only until the pad closes.
_DIALOGWINDOWKEYTOUCH* open_key_pad(KeyPadKind kind, _SINGLELINEEDIT* edit) {
    if (!edit || !edit->OWNER() || !edit->OWNER()->qwidget()) return nullptr;
    WINDOW* owner = edit->OWNER();
    std::unique_ptr<_DIALOGWINDOWKEYTOUCH> pad;
    switch (kind) {
    case KeyPadKind::Character: {
        auto k = make_window<WINKEYCHARACTER>(owner);
        // Set while the pointer still has its full type, since only the full keyboard knows an
        // edit to clear.
        k->OSLE(edit);
        pad = std::move(k);
        break;
    }
    case KeyPadKind::Date: pad = make_window<WINKEYDATE>(owner); break;
    case KeyPadKind::Numeric: pad = make_window<WINKEYNUMERIC>(owner); break;
    }
    _DIALOGWINDOWKEYTOUCH* raw = pad.get();
    QPointer<QWidget> padWidget = raw->qwidget();
    if (!padWidget) return nullptr;
    // Placed before it is shown, so the pad doesn't appear elsewhere first and then jump.
    raw->SETPOSTOCONTROL(edit);
    raw->SHOW();
    QWidget* ownerWidget = owner->qwidget();
    auto* watch = new PadOwnerWatch(padWidget);
    // The filter belongs to the pad's widget although it watches the owner's: when the pad goes,
    // the filter goes too, and Qt removes it from the owner.
    watch->setParent(padWidget);
    ownerWidget->installEventFilter(watch);
    // Covers an owner widget destroyed without a closing Hide event. The pad's widget as context
    // drops the connection once the pad is gone.
    QObject::connect(ownerWidget, &QObject::destroyed, padWidget, [padWidget] {
        if (padWidget) padWidget->close();
    });
    // Ownership passes on here, so the pad outlives this function; raw and padWidget stay usable
    // for the return value and the handlers.
    keep_until_closed(std::move(pad));
    return raw;
}
