/*
 * Ties each CONTROL to a Qt widget and carries events, styles, captions and colours between the
 * two. A subclass hands its widget to set_widget, which marks it with a pointer back to the
 * control and installs a ControlBridge; from then on keys go through DISPATCH before Qt sees them,
 * and focus and mouse changes are told to the owner window. Visibility and the enabled state live
 * in the widget, the other style bits in the control. Since Qt may delete the widget first,
 * members test widget_ before using it. The free functions at the end find the control or window
 * again from a bare widget.
 */
#include "platform/gui/control.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPainter>
#include <QPen>
#include <QStyle>

#include "platform/gui/appkeys.h"
#include "platform/gui/edits.h"
#include "platform/gui/listboxes.h"
#include "platform/gui/text_fit.h"
#include "platform/gui/bridge_p.h"
#include "platform/runtime/cp1252.h"

using kvgui::bs;
using kvgui::qs;

// Adding half the divisor before dividing rounds to the nearest pixel. dlu(5, 5, 100, 12) gives x
// (30+2)/4 = 8, y (65+4)/8 = 8, width 602/4 = 150 and height 160/8 = 20.
QRect dlu(int x, int y, int width, int height) {
    auto px = [](int v) { return (v * 6 + 2) / 4; };
    auto py = [](int v) { return (v * 13 + 4) / 8; };
    return QRect(px(x), py(y), px(width), py(height));
}

namespace kvgui {

// Returning true keeps the event from the widget, false lets Qt handle it as usual. The watched
// object is ignored, so an event of an inner widget counts as the control's own.
bool ControlBridge::eventFilter(QObject*, QEvent* event) {
    CONTROL* c = control_;
    if (!c || !c->qwidget()) return false;
    WINDOW* owner = c->OWNER();
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* ke = static_cast<QKeyEvent*>(event);
        bool up = event->type() == QEvent::KeyRelease;
        Event e{up ? wm::KEYUP : wm::KEYDOWN, appkeys::vk_from_qt(ke->key()),
                appkeys::key_lparam(up), owner, c, nullptr, event};
        // The flag must be cleared before each DISPATCH: only CONTROL::DISPATCH sets it, so if it
        // is still false afterwards an override has consumed the key, and the widget must not see
        // it.
        c->passed_on_ = false;
        c->DISPATCH(e);
        if (!c->passed_on_) return true;
        // Qt has no separate character event, so a passed-on key press is followed by a CHAR made
        // from its text. Enter, Tab and Backspace give text below 0x20 and so send no CHAR; a
        // consumed KEYDOWN sends none either.
        if (!up && !ke->text().isEmpty() && ke->text().at(0).unicode() >= 0x20) {
            std::string ch = bs(ke->text().left(1));
            // The cast through uint8_t keeps bytes above 0x7F positive: 0xE9 arrives as 233, not
            // as a negative number.
            Event ce{wm::CHAR, static_cast<uint8_t>(ch[0]), appkeys::key_lparam(false), owner, c,
                     nullptr, event};
            c->passed_on_ = false;
            c->DISPATCH(ce);
            if (!c->passed_on_) return true;
        }
        return false;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        auto* fe = static_cast<QFocusEvent*>(event);
        // Focus that only follows the window's activation (another window or a
        // pop-up came and went) is no focus change of the control.
        if (fe->reason() == Qt::ActiveWindowFocusReason || fe->reason() == Qt::PopupFocusReason)
            return false;
        if (auto* edit = dynamic_cast<EDIT*>(c)) {
            // The edit hears of it first (its focus message, then its focus-change
            // event), the window after it.
            const bool in = event->type() == QEvent::FocusIn;
            Event fe{in ? wm::SETFOCUS : wm::KILLFOCUS, 0, 0, owner, c, nullptr, event};
            // A handler may delete the control, whose destructor deletes the widget. The guarded
            // pointer then turns null, and neither the edit nor the owner is called with a dead
            // control.
            QPointer<QWidget> alive = c->qwidget();
            edit->DISPATCH(fe);
            if (alive) edit->FOCUSCHANGE(in);
            if (alive && owner) owner->control_command(c, in ? nc::EN_SETFOCUS : nc::EN_KILLFOCUS);
        }
        return false;
    }
    // Entering reaches the owner as a mouse move over the control's widget, and leaving as a move
    // over its client area, so the owner can tell when the mouse has gone from the control.
    case QEvent::Enter:
        if (owner) owner->deliver(wm::MOUSEMOVE, 0, 0, event, nullptr, c->qwidget());
        return false;
    case QEvent::Leave:
        if (owner) owner->deliver(wm::MOUSEMOVE, 0, 0, event, nullptr, owner->client_widget());
        return false;
    default:
        return false;
    }
}

}  // namespace kvgui

// ---------------------------------------------------------------- CONTROL

CONTROL::CONTROL(WINDOW* owner, int id, const QRect&) : owner_(owner), id_(id) {
    // Registers with the owner before there is a widget; the subclass makes that later and gives
    // its rectangle to set_widget.
    if (owner_) owner_->register_control(this);
}

CONTROL::~CONTROL() {
    if (owner_) owner_->unregister_control(this);
    if (widget_) {
        // Deleting a widget can still send it events, such as a loss of focus. The bridges must
        // forget this control first, or they would call into an object half destroyed.
        for (QObject* o : widget_->findChildren<QObject*>())
            if (auto* b = dynamic_cast<kvgui::ControlBridge*>(o)) b->forget();
        // Clears the way back as well, so that a lookup by handle during the deletion does not
        // find this control.
        widget_->setProperty(kvgui::kControlProperty, QVariant());
        delete widget_.data();
    }
}

namespace {

// The viewport of a list, grid or text area paints itself whole whenever it is shown
// or changes size. It fills its own background, so the window around it leaves its
// area to it; a window laid out again while it opens (the chart of accounts sizes its
// lists to the window just shown) would otherwise keep, where the list grew, what the
// screen showed before, until something repainted the rows.
class ViewportRepaint : public QObject {
public:
    using QObject::QObject;
    // Only asks for a later repaint and returns false, so the viewport still handles the event
    // itself.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::Resize)
            if (auto* w = qobject_cast<QWidget*>(watched); w && w->isVisible()) w->update();
        return false;
    }
};

}  // namespace

// Call it once the widget has its inner parts: only children present now get the bridge as a
// filter, and one added later would keep its keys and focus changes from the control.
void CONTROL::set_widget(QWidget* widget, const QRect& geometry) {
    widget_ = widget;
    // The filter goes on the viewport, not on the scroll area, because the rows are painted there.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget))
        area->viewport()->installEventFilter(new ViewportRepaint(area->viewport()));
    widget->setProperty(kvgui::kControlProperty, QVariant::fromValue<void*>(this));
    // A rectangle with no width or height is not valid in Qt and leaves the widget where it is.
    if (geometry.isValid()) widget->setGeometry(geometry);
    auto* bridge = new kvgui::ControlBridge(this);
    // As a child of the widget the bridge is deleted with it.
    bridge->setParent(widget);
    widget->installEventFilter(bridge);
    for (QWidget* inner : widget->findChildren<QWidget*>()) inner->installEventFilter(bridge);
    // Qt keeps a child hidden when it is added to a window already shown, until it is shown
    // itself.
    widget->show();
}

void CONTROL::notify_owner(uint32_t code) {
    if (owner_) owner_->control_command(this, code);
}

// Empty parts of the label leave the present name and caption alone. CAPTION is virtual, so a
// label or button gets its text here, not a window title.
void CONTROL::HYPERLABEL(const ::HYPERLABEL& label) {
    hyperlabel_ = label;
    if (!label.name.empty()) name_ = label.name;
    if (!label.caption.empty()) CAPTION(label.caption);
}

std::string CONTROL::CAPTION() const { return widget_ ? bs(widget_->windowTitle()) : std::string(); }
void CONTROL::CAPTION(const std::string& caption) {
    if (widget_) widget_->setWindowTitle(qs(caption));
}

// Read from the widget, so a control also counts as disabled while a parent widget is disabled.
// Without a widget it counts as enabled.
bool CONTROL::ISENABLE() const { return !HASSTYLE(ws::DISABLED); }
void CONTROL::ENABLE() { if (widget_) widget_->setEnabled(true); }
void CONTROL::DISABLE() { if (widget_) widget_->setEnabled(false); }
void CONTROL::SHOW() { if (widget_) widget_->show(); }
void CONTROL::HIDE() { if (widget_) widget_->hide(); }
// Shown within its window, whether the window itself is shown yet or not. A window in
// the shell's work area counts as a window of its own (as one on the desktop does), so
// that a control reads the same before its window is shown wherever the window opens.
bool CONTROL::ISVISIBLE() const {
    if (!widget_) return false;
    const QWidget* top = widget_;
    // Climbs to the real window or to the widget directly inside an MDI subwindow, whichever comes
    // first. isVisibleTo then answers as if that top were shown, which plain isVisible would not
    // do before the window opens.
    while (top->parentWidget() && !top->isWindow() && !qobject_cast<const QMdiSubWindow*>(top->parentWidget()))
        top = top->parentWidget();
    // When the control is itself the top there is no ancestor to compare with, so only its own
    // hidden flag counts.
    return top == widget_ ? !widget_->isHidden() : widget_->isVisibleTo(top);
}
void CONTROL::SETFOCUS() { if (widget_) widget_->setFocus(Qt::OtherFocusReason); }
// Focus in an inner widget, such as the edit of a combo box, counts here but not in ISGOTFOCUS.
bool CONTROL::HASFOCUS() const {
    QWidget* f = QApplication::focusWidget();
    return widget_ && f && (f == widget_ || widget_->isAncestorOf(f));
}

QPoint CONTROL::ORIGIN() const { return widget_ ? widget_->pos() : QPoint(); }
void CONTROL::ORIGIN(const QPoint& p) { if (widget_) widget_->move(p); }
QSize CONTROL::SIZE() const { return widget_ ? widget_->size() : QSize(); }
void CONTROL::SIZE(const QSize& s) { if (widget_) widget_->resize(s); }

// The two live bits are cleared from the stored style and set again from the widget, so ENABLE,
// HIDE and direct Qt calls all show. isHidden is used because a control in a window not yet shown
// is still WS_VISIBLE.
uint32_t CONTROL::STYLE() const {
    uint32_t s = style_ & ~(ws::VISIBLE | ws::DISABLED);
    if (widget_ && !widget_->isHidden()) s |= ws::VISIBLE;
    if (widget_ && !widget_->isEnabled()) s |= ws::DISABLED;
    return s;
}

// VISIBLE and DISABLED go to the widget and never into style_; without a widget they are dropped.
// DISABLED is inverted, since switching it on disables.
void CONTROL::SETSTYLE(uint32_t mask, bool on) {
    if ((mask & ws::DISABLED) && widget_) widget_->setEnabled(!on);
    if ((mask & ws::VISIBLE) && widget_) widget_->setVisible(on);
    mask &= ~(ws::VISIBLE | ws::DISABLED);
    if (on) style_ |= mask;
    else style_ &= ~mask;
}

void CONTROL::SETEXSTYLE(uint32_t mask, bool on) {
    if (on) exstyle_ |= mask;
    else exstyle_ &= ~mask;
}

// One shared bit is enough, not the whole mask. A result with the top bit set is negative as a
// signed number and so answers false.
bool CONTROL::HASSTYLE(uint32_t mask) const { return static_cast<int32_t>(STYLE() & mask) > 0; }
bool CONTROL::HASSTYLEEX(uint32_t mask) const { return static_cast<int32_t>(EXSTYLE() & mask) > 0; }

void CONTROL::REDRAWCONTROL(bool) { if (widget_) widget_->update(); }

std::string CONTROL::TOOLTIPTEXT() const { return widget_ ? bs(widget_->toolTip()) : std::string(); }
void CONTROL::TOOLTIPTEXT(const std::string& text) {
    if (widget_) widget_->setToolTip(qs(text));
}

void CONTROL::CHANGEPOSITION(CONTROL* other) {
    if (!other || other == this) return;
    QPoint mine = ORIGIN();
    ORIGIN(other->ORIGIN());
    other->ORIGIN(mine);
    if (widget_ && other->widget_) {
        // Qt's tab order and the owner's list are changed alike, so both have this control
        // following the other.
        QWidget::setTabOrder(other->widget_, widget_);
        widget_->stackUnder(other->widget_);
    }
    if (owner_) {
        auto& list = owner_->controls_;
        auto me = std::find(list.begin(), list.end(), this);
        if (me != list.end()) list.erase(me);
        // The search comes after the erase, which would have made an earlier iterator invalid.
        // With A, B, C in the list, A.CHANGEPOSITION(&C) gives B, C, A; if the other is not in the
        // list, this control goes to the end.
        auto it = std::find(list.begin(), list.end(), other);
        list.insert(it == list.end() ? it : it + 1, this);
    }
}

namespace {
Value neutral_of(const Value& v) {
    switch (v.type()) {
    case Value::Type::Text: return Value(std::string());
    case Value::Type::Date: return Value(Date());
    case Value::Type::Logical: return Value(false);
    // Numbers land here, and so does nil: a disabled control without a value answers 0.
    default: return Value(0);
    }
}
}  // namespace

Value CONTROL::VALUEONSTATE() const {
    // The value is read even when it will not be returned, because its type decides which neutral
    // value to give.
    Value v = control_value();
    return ISENABLE() ? v : neutral_of(v);
}

Value CONTROL::VALUEONSTATEEX() const {
    Value v = control_value();
    return ISVISIBLE() && ISENABLE() ? v : neutral_of(v);
}

bool CONTROL::OWNEROK() const {
    return !(owner_ && owner_->is_program_dialog() && owner_->ENDWINDOW());
}

bool CONTROL::ISGOTFOCUS() const {
    return widget_ && QApplication::focusWidget() == widget_.data();
}

void CONTROL::DRAWTEXTCONTROL(QPainter& painter, const QRect& rect, bool enabled, bool readOnly,
                              bool bottomLine) const {
    QColor ground;
    if (background_set_ && background_.color()) ground = background_.color()->qcolor();
    else if (background_set_) ground = QColor();
    else ground = COLOR::from_colorref(system_colorref(enabled && !readOnly ? syscolor::WINDOW
                                                                            : syscolor::BTNFACE)).qcolor();
    painter.save();
    if (bottomLine) {
        if (ground.isValid()) painter.fillRect(rect, ground);
        if (enabled) {
            painter.setPen(QPen(Qt::black, 1));
            painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
        }
    } else if (enabled) {
        if (ground.isValid()) painter.fillRect(rect, ground);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        // With a one-pixel pen drawRect reaches one pixel past the width and height, so the frame
        // is made one smaller to keep its right and bottom lines inside the rectangle.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    } else if (ground.isValid()) {
        painter.fillRect(rect, ground);
    }
    painter.restore();
}

void CONTROL::DRAWTEXTDISABLE(QPainter& painter, const QRect& rect, const std::string& text, int flags) {
    painter.save();
    // The light copy goes first so that the grey text lies over it; the other order would cover
    // part of the readable text.
    painter.setPen(COLOR::from_colorref(system_colorref(syscolor::BTNHIGHLIGHT)).qcolor());
    painter.drawText(rect.translated(1, 1), flags | Qt::TextShowMnemonic, qs(text));
    painter.setPen(COLOR::from_colorref(system_colorref(syscolor::GRAYTEXT)).qcolor());
    painter.drawText(rect, flags | Qt::TextShowMnemonic, qs(text));
    painter.restore();
}

void CONTROL::BACKGROUND(const BRUSH& brush) {
    background_ = brush;
    // Tells a null brush that was assigned from no brush at all, for which DRAWTEXTCONTROL picks a
    // system colour.
    background_set_ = true;
    if (!widget_) return;
    QPalette pal = widget_->palette();
    if (brush.color()) {
        // Both roles are set because labels and plain widgets paint their ground from Window,
        // edits and lists from Base.
        pal.setColor(QPalette::Window, brush.color()->qcolor());
        pal.setColor(QPalette::Base, brush.color()->qcolor());
        widget_->setAutoFillBackground(true);
    } else {
        widget_->setAutoFillBackground(false);
    }
    widget_->setPalette(pal);
    widget_->update();
}

intptr_t CONTROL::DISPATCH(Event&) {
    // Reaching this base is what marks a message as passed on; an override that wants the widget
    // to have the key must call it.
    passed_on_ = true;
    return 0;
}

// ---------------------------------------------------------------- TEXTCONTROL

void TEXTCONTROL::TEXTCOLOR(const COLOR& color) {
    textcolor_ = color;
    textcolor_set_ = true;
    apply_colors();
}

void TEXTCONTROL::BACKGROUND(const BRUSH& brush) { CONTROL::BACKGROUND(brush); }

void TEXTCONTROL::apply_colors() {
    // Until a colour is assigned the palette stays untouched, so the text keeps following the
    // application's colours.
    if (!widget_ || !textcolor_set_) return;
    QPalette pal = widget_->palette();
    // Labels take their text colour from WindowText, edits from Text and buttons from ButtonText;
    // setting all three serves whichever widget this is.
    pal.setColor(QPalette::WindowText, textcolor_.qcolor());
    pal.setColor(QPalette::Text, textcolor_.qcolor());
    pal.setColor(QPalette::ButtonText, textcolor_.qcolor());
    widget_->setPalette(pal);
}

void TEXTCONTROL::STVENABLE(std::optional<COLOR> color) {
    TEXTCOLOR(color ? *color : COLOR(0));
    SETSTYLE(ws::ES_READONLY, false);
    SETSTYLE(ws::DISABLED, false);
}

void TEXTCONTROL::STVDISABLE(std::optional<COLOR> color) {
    // Without a colour the text turns blue, predefined colour 1, where STVENABLE turns it black.
    TEXTCOLOR(color ? *color : COLOR(1));
    SETSTYLE(ws::DISABLED | ws::ES_READONLY, true);
}

const BRUSH& TEXTCONTROL::BACKGROUNDEX(const BRUSH& brush) {
    BACKGROUND(brush);
    // Refers to the control's stored brush, not to the argument, so a later BACKGROUND call
    // changes what the caller sees.
    return background_;
}



// Captions of labels, group boxes and buttons go to their text.
namespace {
// Must test the widget kinds as get_text does, or a caption would be written to one place and read
// from another. A null widget fails each cast and is left alone.
void set_text(QWidget* w, const std::string& text) {
    if (auto* l = qobject_cast<QLabel*>(w)) l->setText(qs(text));
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(qs(text));
    else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(qs(text));
    else if (w) w->setWindowTitle(qs(text));
}
std::string get_text(QWidget* w) {
    if (auto* l = qobject_cast<QLabel*>(w)) return bs(l->text());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return bs(b->text());
    if (auto* g = qobject_cast<QGroupBox*>(w)) return bs(g->title());
    return w ? bs(w->windowTitle()) : std::string();
}
}  // namespace

std::string TEXTCONTROL::CAPTION() const { return get_text(widget_); }
void TEXTCONTROL::CAPTION(const std::string& caption) {
    set_text(widget_, caption);
    // A caption changed on a window already open fits its place as the others did
    // when the window opened.
    if (widget_ && widget_->window()->isVisible()) kvgui::fit_text(widget_);
}

// ---------------------------------------------------------------- free functions

Value VOGETVALUEE(const CONTROL* control, const Value& defaultValue) {
    if (!control || !control->ISENABLE()) return defaultValue;
    return control->control_value();
}

namespace {
// The pointer was stored as a void* made from a CONTROL*, so it must be cast back to exactly that
// type. Only the outer widget carries the property; an inner one gives null.
const CONTROL* control_of_handle(const QWidget* w) {
    if (!w) return nullptr;
    QVariant v = w->property(kvgui::kControlProperty);
    return v.isValid() ? static_cast<const CONTROL*>(v.value<void*>()) : nullptr;
}
}  // namespace

bool VOHASSTYLE(const QWidget* handle, uint32_t mask) {
    if (const CONTROL* c = control_of_handle(handle)) return c->HASSTYLE(mask);
    // A handle that is no control may be a window, which keeps its pointer under a property of its
    // own; a handle with neither, or null, has no style.
    QVariant v = handle ? handle->property(kvgui::kWindowProperty) : QVariant();
    if (v.isValid() && v.value<void*>()) return static_cast<const WINDOW*>(v.value<void*>())->HASSTYLE(mask);
    return false;
}

bool VOHASSTYLEEX(const QWidget* handle, uint32_t mask) {
    if (const CONTROL* c = control_of_handle(handle)) return c->HASSTYLEEX(mask);
    QVariant v = handle ? handle->property(kvgui::kWindowProperty) : QVariant();
    if (v.isValid() && v.value<void*>()) return static_cast<const WINDOW*>(v.value<void*>())->HASSTYLEEX(mask);
    return false;
}

bool ISEDITREADONLY(const QWidget* handle) {
    if (auto* e = qobject_cast<const QLineEdit*>(handle)) return e->isReadOnly();
    // A combo box without an edit part has no line edit and answers false, as does a widget of
    // another kind.
    if (auto* c = qobject_cast<const QComboBox*>(handle)) return c->lineEdit() && c->lineEdit()->isReadOnly();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(handle)) return p->isReadOnly();
    return false;
}
