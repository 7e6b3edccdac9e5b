/*
 * Implements push buttons whose Qt widget, ButtonFace, reports painting, focus and state changes
 * through hooks that the button object installs. _PUSHBUTTON keeps a caption for each language,
 * lets fixed captions win, and shows the chosen one through CAPTIONASSIGN, which updates tool tip,
 * text and drawing together. _PUSHBUTTONBITMAP paints the whole face itself: pressed, disabled and
 * focus state are copied into members, a redraw is requested, and the paint hook draws from those
 * members in the rectangles worked out by bitmap_button_layout.
 */
#include "gui/button/pushbutton.h"

#include <QApplication>
#include <QFocusEvent>
#include <QIcon>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include "platform/gui/text_bridge.h"
#include "util/globals.h"

using kvgui::bs;
using kvgui::qs;

namespace kvbutton {

ButtonFace::ButtonFace(QWidget* parent) : QPushButton(parent) {
    // Inside a dialog Qt makes push buttons auto-default, which gives them the default border
    // along with the focus; here SETFOCUS decides about that border.
    setAutoDefault(false);
    connect(this, &QPushButton::pressed, this, [this] { if (state_changed) state_changed(); });
    connect(this, &QPushButton::released, this, [this] { if (state_changed) state_changed(); });
}

void ButtonFace::paintEvent(QPaintEvent* event) {
    // Runs before each paint, so the accessible name follows the caption the button has by then.
    // Hooks are tested before use because the face exists before _PUSHBUTTON fills them in.
    if (before_paint) before_paint();
    // True means the hook has drawn the whole button; false leaves the drawing to Qt.
    if (paint && paint(event)) return;
    QPushButton::paintEvent(event);
}

void ButtonFace::focusInEvent(QFocusEvent* event) {
    // Qt handles the event first, so the hook's change to the default border comes last.
    QPushButton::focusInEvent(event);
    if (focus_changed) focus_changed(true);
}

void ButtonFace::focusOutEvent(QFocusEvent* event) {
    QPushButton::focusOutEvent(event);
    if (focus_changed) focus_changed(false);
}

void ButtonFace::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    // Qt sends this event also when the button is disabled through its parent, so that case is
    // caught as well.
    if (event->type() == QEvent::EnabledChange && state_changed) state_changed();
}

std::string caption_tooltip(const std::string& caption) {
    // "Cetak Set&up" gives "Cetak Setup". A caption of nothing but & and blanks gives an empty
    // string, which name_the_picture counts as no caption.
    std::string tip;
    for (char c : caption)
        if (c != '&') tip += c;
    while (!tip.empty() && tip.back() == ' ') tip.pop_back();
    return tip;
}

}  // namespace kvbutton

using kvbutton::ButtonFace;

// ---------------------------------------------------------------- _PUSHBUTTON

_PUSHBUTTON::_PUSHBUTTON(WINDOW* owner, int id, const QRect& geometry, const std::string& text, uint32_t style)
    : _PUSHBUTTONBASE(owner, id, geometry, new ButtonFace(owner ? owner->client_widget() : nullptr), text) {
    if (style) SETSTYLE(style, true);
    ownerlostfocus_ = false;
    ButtonFace* f = face();
    // The hooks capture this as a plain pointer, so the face may call them only while this object
    // lives.
    f->paint = [this](QPaintEvent* e) { return paint(e); };
    f->focus_changed = [this](bool got) { FOCUSCHANGE(got); };
    f->state_changed = [this] { state_changed(); };
    f->before_paint = [this] { name_the_picture(); };
}

void _PUSHBUTTON::PICTURENAME(const std::string& indonesian, const std::string& english) {
    picture_indonesian_ = indonesian;
    picture_english_ = english;
    name_the_picture();
}

std::string _PUSHBUTTON::picture_name() const {
    const bool en = LANGUAGEGET() == 2;
    std::string name = en ? picture_english_ : picture_indonesian_;
    // Without a name from PICTURENAME the fixed caption serves: _PBSAVE1 with no caption showing
    // is named "Save" in English.
    if (name.empty()) name = kvbutton::caption_tooltip(en ? CFIXEDCAPTIONENGLISH : CFIXEDCAPTIONINDONESIAN);
    return name;
}

void _PUSHBUTTON::name_the_picture() {
    ButtonFace* f = face();
    if (!f) return;
    const bool captioned = !kvbutton::caption_tooltip(bs(f->text())).empty() || !kvbutton::caption_tooltip(CAPTION()).empty();
    // With an empty accessible name Qt reports the button's own text, so a name is set only where
    // no caption does that job.
    const QString name = captioned ? QString() : qs(picture_name());
    // Since this runs at every paint, the name is set only when it differs.
    if (f->accessibleName() != name) f->setAccessibleName(name);
}

// The cast is unchecked; it holds because the constructor passes a ButtonFace as the widget.
// Methods that can run without a widget test the result for null.
ButtonFace* _PUSHBUTTON::face() const { return static_cast<ButtonFace*>(widget_.data()); }

void _PUSHBUTTON::CAPTION(const std::string& caption) {
    // Stored in either language, so that REFRESHCAPTION can show it after a language change.
    indonesian_ = CFIXEDCAPTIONINDONESIAN.empty() ? caption : CFIXEDCAPTIONINDONESIAN;
    if (LANGUAGEGET() == 2) {
        // In English the fixed caption comes first, then the text from CAPENGLISH, then the
        // Indonesian one. _PBCANCEL1 shows "&Cancel" or "&Batal" whatever is passed; _PBGONEXT2
        // has no fixed captions and shows the texts it is given.
        if (!CFIXEDCAPTIONENGLISH.empty()) return CAPTIONASSIGN(CFIXEDCAPTIONENGLISH);
        if (!english_.empty()) return CAPTIONASSIGN(english_);
    }
    CAPTIONASSIGN(indonesian_);
}

// Shows the text at once only when the language is English; otherwise it is kept for a later
// change. The return value is the text stored, which is the fixed caption if there is one.
std::string _PUSHBUTTON::CAPENGLISH(const std::string& caption) {
    const std::string& english = CFIXEDCAPTIONENGLISH.empty() ? caption : CFIXEDCAPTIONENGLISH;
    if (LANGUAGEGET() == 2) CAPTIONASSIGN(english);
    english_ = english;
    return english_;
}

void _PUSHBUTTON::REFRESHCAPTION() {
    if (LANGUAGEGET() == 2 && !english_.empty()) CAPTIONASSIGN(english_);
    else CAPTIONASSIGN(indonesian_);
}

void _PUSHBUTTON::CAPTIONASSIGN(const std::string& text) {
    TOOLTIPTEXT(kvbutton::caption_tooltip(text));
    // The qualified name matters: _PUSHBUTTON::CAPTION ends in this method, so calling it here
    // would recurse without end.
    PUSHBUTTON::CAPTION(text);
    REDRAWCONTROL();
}

// Leaves indonesian_ and english_ alone, so REFRESHCAPTION can bring the caption back.
void _PUSHBUTTON::CLEARCAPTION() { PUSHBUTTON::CAPTION(std::string()); }

void _PUSHBUTTON::SETFOCUS() {
    // The focus change that follows takes any default border away, so the border the
    // program asks for is put on once the button holds the focus.
    if (!HASFOCUS()) CONTROL::SETFOCUS();
    if (face()) face()->setDefault(true);
    REDRAWCONTROL();
}

bool _PUSHBUTTON::ISDEFAULTBORDER() const { return face() && face()->isDefault(); }

void _PUSHBUTTON::FOCUSCHANGE(bool) {
    // Gaining and losing the focus both remove the border.
    if (face()) face()->setDefault(false);
    REDRAWCONTROL();
}

void _PUSHBUTTON::OWNERLOSTFOCUSDISABLE(bool on) {
    // Changes only how the button is drawn; its enabled state is not touched.
    ownerlostfocus_ = on;
    REDRAWCONTROL();
}

void _PUSHBUTTON::IMAGE(std::unique_ptr<::BITMAP> image) {
    image_ = std::move(image);
    if (!face()) return;
    if (image_ && !image_->is_null()) {
        face()->setIcon(QIcon(image_->HANDLE()));
        // Without this Qt would shrink a larger picture to the style's default icon size.
        face()->setIconSize(image_->SIZE());
    } else {
        face()->setIcon(QIcon());
    }
}

bool _PUSHBUTTON::paint(QPaintEvent*) {
    if (!ownerlostfocus_) return false;
    QPainter p(face());
    OWNERLOSTFOCUSPAINT(p);
    return true;
}

void _PUSHBUTTON::OWNERLOSTFOCUSPAINT(QPainter& p) {
    QWidget* w = face();
    QRect r = w->rect();
    p.fillRect(r, COLOR::from_colorref(system_colorref(syscolor::BTNFACE)).qcolor());
    QStyleOptionButton opt;
    opt.initFrom(w);
    // Overwrites the state that initFrom copied from the widget, so the bevel looks raised even if
    // the button is held down.
    opt.state = QStyle::State_Enabled | QStyle::State_Raised;
    opt.rect = r;
    w->style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, w);
    p.setFont(w->font());
    // A button with a picture keeps it, greyed, left of its caption as the enabled
    // button shows them (never a blank face).
    QRect text = r;
    if (image_ && !image_->is_null()) {
        const QPixmap picture = w->style()->generatedIconPixmap(QIcon::Disabled, image_->HANDLE(), &opt);
        const QSize size = image_->SIZE();
        std::string shown;
        for (char c : CAPTION())
            if (c != '&') shown += c;
        const int textWidth = shown.empty() ? 0 : w->fontMetrics().horizontalAdvance(qs(shown));
        const int gap = shown.empty() ? 0 : 4;
        // Centres picture, gap and text as one group: with a face 100 wide, a picture of 16 and
        // text of 40, left is (100 - 60) / 2 = 20 and the caption starts at 40. If the group is
        // wider than the face, max keeps the picture at the left edge.
        const int left = r.left() + std::max(0, (r.width() - (size.width() + gap + textWidth)) / 2);
        p.drawPixmap(QPoint(left, r.top() + (r.height() - size.height()) / 2), picture);
        text.setLeft(left + size.width() + gap);
        text.setWidth(textWidth + 2);
    }
    DRAWTEXTDISABLE(p, text, CAPTION(), Qt::AlignCenter | Qt::TextSingleLine);
}

// ---------------------------------------------------------------- layout

BitmapButtonLayout bitmap_button_layout(QSize client, std::optional<QSize> bitmap, int textWidth,
                                        bool pressed, bool flat, bool disabledLook) {
    BitmapButtonLayout out;
    const int W = client.width(), H = client.height();
    QRect t(0, 0, W, H);
    if (bitmap) {
        const int bw = bitmap->width(), bh = bitmap->height();
        // For a 100 by 30 client, a 16 by 16 bitmap and text 40 wide, left is 20 and top is 7.
        int left = (W - (bw + 4 + textWidth)) / 2;  // C++ division truncates toward zero
        int top = (H - bh) / 2;
        int right = left + bw, bottom = top + bh;
        // right and bottom are already fixed, so the pressed bitmap moves one pixel but keeps its
        // far edges: in the example it shrinks to 15 by 15.
        if (pressed) {
            ++left;
            ++top;
        }
        out.bitmap = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
        // The caption box starts at bw + 4, not at the bitmap's right edge, because the text is
        // centred in it. In the example the box is 80 wide from 20, so the text starts at 20 + (80
        // - 40) / 2 = 40, four pixels after the bitmap.
        t.setLeft(t.left() + bw + 4);
    }
    QRect f(0, 0, W, H);
    // Only the top and left edges move, by 2, so the centred caption shifts by about one pixel.
    if (!disabledLook && pressed) {
        t.setTop(t.top() + 2);
        t.setLeft(t.left() + 2);
    }
    out.caption = t;
    const int d = flat ? 2 : 4;
    f.setTop(f.top() + d);
    f.setBottom(f.bottom() - d);
    f.setRight(f.right() - d);
    f.setLeft(f.left() + (flat ? 2 : 3));
    out.focus = f;
    return out;
}

// ---------------------------------------------------------------- _PUSHBUTTONBITMAP

_PUSHBUTTONBITMAP::_PUSHBUTTONBITMAP(WINDOW* owner, int id, const QRect& geometry, const std::string& text)
    : _PUSHBUTTON(owner, id, geometry, text) {
    SETSTYLE(0x0080, true);  // BS_BITMAP
    pressed_ = false;
    focused_ = ISGOTFOCUS();
    disabled_state_ = !ISENABLE();
    // Until the first paint there is nothing on screen to refresh, so setting the bitmaps asks for
    // no redraw.
    not_painted_ = true;
}

void _PUSHBUTTONBITMAP::BITMAP(std::unique_ptr<_BITMAP> bitmap) {
    normal_ = std::move(bitmap);
    if (!not_painted_ && !disabled_state_) REDRAWCONTROL();
}

void _PUSHBUTTONBITMAP::BITMAPDISABLED(std::unique_ptr<_BITMAP> bitmap) {
    disabled_ = std::move(bitmap);
    if (!not_painted_ && disabled_state_) REDRAWCONTROL();
}

void _PUSHBUTTONBITMAP::CAPTION(const std::string& caption) {
    _PUSHBUTTON::CAPTION(caption);
    REDRAWCONTROL();
}

void _PUSHBUTTONBITMAP::CAPTIONHOTKEY(const std::string& hotKey) {
    indonesian_ += " " + hotKey;
    // An empty english_ stays empty: the hot key alone would count as an English caption and hide
    // the Indonesian one in REFRESHCAPTION.
    if (!english_.empty()) english_ += " " + hotKey;
    CAPTIONASSIGN(CAPTION() + " " + hotKey);
    REDRAWCONTROL();
}

void _PUSHBUTTONBITMAP::FOCUSCHANGE(bool gotFocus) {
    _PUSHBUTTON::FOCUSCHANGE(gotFocus);
    focused_ = gotFocus;
    REDRAWCONTROL();
}

void _PUSHBUTTONBITMAP::state_changed() {
    if (!face()) return;
    bool pressed = face()->isDown();
    bool disabled = !face()->isEnabled();
    // Several events lead here, so a redraw is asked for only when a state really differs.
    if (pressed != pressed_ || disabled != disabled_state_) {
        pressed_ = pressed;
        disabled_state_ = disabled;
        REDRAWCONTROL();
    }
}

BitmapButtonLayout _PUSHBUTTONBITMAP::layout() const {
    std::optional<QSize> bitmap;
    // The normal bitmap sets the size even when the disabled one is shown, so a disabled bitmap of
    // another size would be cut or leave a gap.
    if (normal_) bitmap = normal_->SIZE();
    int textWidth = face() ? face()->fontMetrics().horizontalAdvance(face()->text()) : 0;
    return bitmap_button_layout(face() ? face()->size() : QSize(), bitmap, textWidth, pressed_,
                                HASSTYLE(0x8000), ownerlostfocus_ || disabled_state_);
}

bool _PUSHBUTTONBITMAP::paint(QPaintEvent*) {
    QPainter p(face());
    DRAWTHEBUTTON(p);
    return true;
}

void _PUSHBUTTONBITMAP::DRAWTHEBUTTON(QPainter& p) {
    not_painted_ = false;
    QWidget* w = face();
    const bool disabledLook = ownerlostfocus_ || disabled_state_;
    const bool flat = HASSTYLE(0x8000);  // BS_FLAT
    QRect r = w->rect();
    // Border: a black outline while pressed or focused.
    if (pressed_ || focused_) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        // drawRect with a one-pixel pen reaches one pixel past the rectangle's width and height,
        // hence the -1.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        if (!pressed_) r.adjust(1, 1, -1, -1);
    }
    // Face.
    p.fillRect(r, COLOR::from_colorref(system_colorref(syscolor::BTNFACE)).qcolor());
    QStyleOptionButton opt;
    opt.initFrom(w);
    opt.rect = r;
    // Always marked enabled; the disabled look comes from the picture and the caption below.
    opt.state = QStyle::State_Enabled | (pressed_ ? QStyle::State_Sunken : QStyle::State_Raised);
    if (flat) opt.features |= QStyleOptionButton::Flat;
    // A flat button gets a bevel only while it is pressed.
    if (!flat || pressed_) w->style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &p, w);
    // Background brush.
    if (background_set_ && background_.color()) {
        QRect g = r.adjusted(1, 1, -2, -2);
        p.fillRect(g, background_.qbrush());
    }
    p.setFont(w->font());
    BitmapButtonLayout l = layout();
    // Bitmap: pressed shifted (and cut), disabled look with the disabled bitmap when
    // there is one, else the normal one. A picture that failed to load draws nothing.
    // A greyed button without a disabled picture of its own shows its picture greyed
    // (never a blank face).
    if (normal_) {
        // Inside this class BITMAP names the method, so the type needs the leading ::.
        const ::BITMAP* shown = normal_.get();
        bool greyed = false;
        if (!pressed_ && disabledLook && disabled_ && !disabled_->is_null())
            shown = disabled_.get();
        else if (!pressed_ && disabled_state_)
            greyed = true;
        if (!shown->is_null()) {
            // Takes its size from the layout, so a pressed 16 by 16 picture loses its last row and
            // column.
            QRect src(0, 0, l.bitmap.width(), l.bitmap.height());
            QPixmap picture = shown->HANDLE();
            if (greyed) picture = w->style()->generatedIconPixmap(QIcon::Disabled, picture, &opt);
            p.drawPixmap(l.bitmap.topLeft(), picture, src);
        }
    }
    // Caption.
    const int flags = Qt::AlignCenter | Qt::TextSingleLine | Qt::TextShowMnemonic;
    std::string caption = CAPTION();
    if (!caption.empty()) {
        if (disabledLook) {
            DRAWTEXTDISABLE(p, l.caption, caption, flags);
        } else {
            p.setPen(COLOR::from_colorref(system_colorref(syscolor::BTNTEXT)).qcolor());
            p.drawText(l.caption, flags, qs(caption));
        }
    }
    // Focus rectangle.
    if (focused_) {
        QStyleOptionFocusRect fr;
        fr.initFrom(w);
        fr.rect = l.focus;
        w->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &fr, &p, w);
    }
}

// ---------------------------------------------------------------- _PUSHBUTTONBITMAP2

_PUSHBUTTONBITMAP2::_PUSHBUTTONBITMAP2(WINDOW* owner, int id, const QRect& geometry, const std::string& text)
    : _PUSHBUTTONBITMAP(owner, id, geometry, text) {
    // The template's placeholder text never shows.
    PUSHBUTTON::CAPTION(std::string());
}
