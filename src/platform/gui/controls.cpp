/*
 * Wraps Qt widgets as controls that report to an owning window. A control registers with its
 * owner, builds its widget on the owner's client area, passes it to set_widget and connects
 * signals last, so the set-up itself notifies nobody. Afterwards signals reach the owner through
 * control_command or control_notify, while key, focus and hover events come in through the
 * bridge's event filter. Texts cross between std::string and QString through bs and qs. List items
 * and rows count from 1 here and from 0 in Qt, and 0 means none.
 */
#include "platform/gui/controls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QStyle>
#include <QTreeWidget>

#include "platform/gui/appkeys.h"
#include "platform/gui/bridge_p.h"
#include "platform/runtime/cp1252.h"

using kvgui::bs;
using kvgui::qs;

// Scales dialog units to pixels by 6/4 across and 13/8 down. Half the divisor is added before the
// integer division to round to nearest: x = 7 gives (42 + 2) / 4 = 11, and y = 14 gives (182 + 4)
// / 8 = 23. The rounding holds for values from zero up, as C++ division truncates toward zero.
// Width and height are rounded on their own, so a right edge can differ by a pixel from the scaled
// sum of x and width.
QRect dlu(int x, int y, int width, int height) {
    auto px = [](int v) { return (v * 6 + 2) / 4; };
    auto py = [](int v) { return (v * 13 + 4) / 8; };
    return QRect(px(x), py(y), px(width), py(height));
}

namespace kvgui {

// Returning true swallows the event, so the Qt widget never sees it; false lets Qt handle it as
// usual. The watched object is ignored because one bridge serves the control's widget and its
// inner widgets alike.
bool ControlBridge::eventFilter(QObject*, QEvent* event) {
    CONTROL* c = control_;
    // Events can still arrive while a control is being torn down, so a missing control or widget
    // simply lets them through.
    if (!c || !c->qwidget()) return false;
    WINDOW* owner = c->OWNER();
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* ke = static_cast<QKeyEvent*>(event);
        bool up = event->type() == QEvent::KeyRelease;
        Event e{up ? wm::KEYUP : wm::KEYDOWN, appkeys::vk_from_qt(ke->key()),
                appkeys::key_lparam(up), owner, c, nullptr, event};
        // The flag must be cleared before each dispatch. CONTROL::DISPATCH sets it again, so an
        // override that handles the key without calling the base leaves it false, and the key is
        // then consumed here.
        c->passed_on_ = false;
        c->DISPATCH(e);
        if (!c->passed_on_) return true;
        // A key press that was passed on is offered a second time as a character. Key releases,
        // keys without text and control characters below 0x20, such as Enter or Tab, get no CHAR
        // event. Pressing "a" thus dispatches KEYDOWN and then CHAR with 0x61.
        if (!up && !ke->text().isEmpty() && ke->text().at(0).unicode() >= 0x20) {
            // Just the first character is converted, and its first byte goes out as an unsigned
            // value, so codes above 0x7F do not turn negative.
            std::string ch = bs(ke->text().left(1));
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
        // Focus notifications go out for edits alone. The event still continues to Qt, which needs
        // it for the caret and the focus frame.
        if (dynamic_cast<EDIT*>(c) && owner)
            owner->control_command(c, event->type() == QEvent::FocusIn ? nc::EN_SETFOCUS
                                                                        : nc::EN_KILLFOCUS);
        return false;
    }
    // Hover is reported to the owner as a mouse move naming the widget under the pointer: the
    // control on entering, and the owner's client area on leaving.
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
    // Runs while just the base part of the object exists, with no widget set yet. The owner can
    // record the pointer here, but virtual calls would not reach the derived class.
    if (owner_) owner_->register_control(this);
}

// The order matters: first the owner drops the control, then the bridges forget it and the widget
// loses its back pointer, and the widget is deleted last. Events or lookups during the widget's
// destruction then no longer lead to this object.
CONTROL::~CONTROL() {
    if (owner_) owner_->unregister_control(this);
    if (widget_) {
        for (QObject* o : widget_->findChildren<QObject*>())
            if (auto* b = dynamic_cast<kvgui::ControlBridge*>(o)) b->forget();
        // Setting an invalid QVariant removes the dynamic property, so control_of_handle finds no
        // control for this widget any more.
        widget_->setProperty(kvgui::kControlProperty, QVariant());
        delete widget_.data();
    }
}

// Links control and widget in both directions and starts event filtering. Derived constructors
// call it once the widget has its inner parts, because inner widgets created later get no filter.
void CONTROL::set_widget(QWidget* widget, const QRect& geometry) {
    widget_ = widget;
    widget->setProperty(kvgui::kControlProperty, QVariant::fromValue<void*>(this));
    // A QRect is valid when width and height are both at least 1; otherwise the widget keeps the
    // geometry Qt gave it.
    if (geometry.isValid()) widget->setGeometry(geometry);
    auto* bridge = new kvgui::ControlBridge(this);
    // Parenting the bridge to the widget gives it the widget's lifetime, so nothing else has to
    // delete it.
    bridge->setParent(widget);
    widget->installEventFilter(bridge);
    // Composite widgets such as spin boxes deliver keys to an inner line edit, which the filter on
    // the outer widget alone would miss.
    for (QWidget* inner : widget->findChildren<QWidget*>()) inner->installEventFilter(bridge);
    // A child added to a parent that is already on screen stays hidden until it is shown. It also
    // makes STYLE report VISIBLE from the start.
    widget->show();
}

void CONTROL::notify_owner(uint32_t code) {
    if (owner_) owner_->control_command(this, code);
}

// Empty fields of the label leave the current name or caption as it is, so a label cannot be used
// to clear them.
void CONTROL::HYPERLABEL(const ::HYPERLABEL& label) {
    hyperlabel_ = label;
    if (!label.name.empty()) name_ = label.name;
    if (!label.caption.empty()) CAPTION(label.caption);
}

// The general control keeps its caption in the widget's window title, which is not drawn for a
// child widget. Classes with visible text replace this pair of methods.
std::string CONTROL::CAPTION() const { return widget_ ? bs(widget_->windowTitle()) : std::string(); }
void CONTROL::CAPTION(const std::string& caption) {
    if (widget_) widget_->setWindowTitle(qs(caption));
}

// Goes by the live widget state. Qt also reports a widget as disabled while a parent is, so this
// turns false when the owner's client area is disabled. A control without a widget counts as
// enabled.
bool CONTROL::ISENABLE() const { return !HASSTYLE(ws::DISABLED); }
void CONTROL::ENABLE() { if (widget_) widget_->setEnabled(true); }
void CONTROL::DISABLE() { if (widget_) widget_->setEnabled(false); }
void CONTROL::SHOW() { if (widget_) widget_->show(); }
void CONTROL::HIDE() { if (widget_) widget_->hide(); }
// Asks whether the control would show once its window does, so the answer is meaningful before the
// window opens. A hidden parent in between, such as a tab page that is not selected, makes it
// false, although STYLE may still carry VISIBLE.
bool CONTROL::ISVISIBLE() const { return widget_ && widget_->isVisibleTo(widget_->window()); }
void CONTROL::SETFOCUS() { if (widget_) widget_->setFocus(Qt::OtherFocusReason); }
// Focus on an inner widget counts too, such as the line edit inside an editable combo box.
bool CONTROL::HASFOCUS() const {
    QWidget* f = QApplication::focusWidget();
    return widget_ && f && (f == widget_ || widget_->isAncestorOf(f));
}

QPoint CONTROL::ORIGIN() const { return widget_ ? widget_->pos() : QPoint(); }
void CONTROL::ORIGIN(const QPoint& p) { if (widget_) widget_->move(p); }
QSize CONTROL::SIZE() const { return widget_ ? widget_->size() : QSize(); }
void CONTROL::SIZE(const QSize& s) { if (widget_) widget_->resize(s); }

// The VISIBLE and DISABLED bits are read from the widget on each call and masked out of style_, so
// they cannot go stale when Qt code shows or disables the widget directly. isHidden covers the
// control's own state, not that of its parents.
uint32_t CONTROL::STYLE() const {
    uint32_t s = style_ & ~(ws::VISIBLE | ws::DISABLED);
    if (widget_ && !widget_->isHidden()) s |= ws::VISIBLE;
    if (widget_ && !widget_->isEnabled()) s |= ws::DISABLED;
    return s;
}

// The two live bits are applied to the widget and then removed from the mask, so they never enter
// style_; without a widget they are dropped. DISABLED works inverted: turning it on calls
// setEnabled(false). Other bits are merely stored, and subclasses act on those that change the
// widget.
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

// The masked result is compared as a signed number, so a match that includes the top bit is
// negative and gives false: mask 0x80000000 never matches, while 0x40000000 does when set. With a
// mask of several lower bits, one common bit is enough.
bool CONTROL::HASSTYLE(uint32_t mask) const { return static_cast<int32_t>(STYLE() & mask) > 0; }
bool CONTROL::HASSTYLEEX(uint32_t mask) const { return static_cast<int32_t>(EXSTYLE() & mask) > 0; }

void CONTROL::REDRAWCONTROL(bool) { if (widget_) widget_->update(); }

// The brush is kept even without a widget, so BACKGROUNDEX can still return it. Both palette roles
// are set because labels paint with Window while edits and lists paint with Base.
void CONTROL::BACKGROUND(const BRUSH& brush) {
    background_ = brush;
    background_set_ = true;
    if (!widget_) return;
    QPalette pal = widget_->palette();
    if (brush.color()) {
        pal.setColor(QPalette::Window, brush.color()->qcolor());
        pal.setColor(QPalette::Base, brush.color()->qcolor());
        // Child widgets normally let the parent show through; without automatic filling the Window
        // colour would not appear behind a label.
        widget_->setAutoFillBackground(true);
    } else {
        widget_->setAutoFillBackground(false);
    }
    widget_->setPalette(pal);
    widget_->update();
}

// End of the chain for an event nobody handled. Overrides call it to let a key go on to Qt; the
// filter reads passed_on_ right after the dispatch.
intptr_t CONTROL::DISPATCH(Event&) {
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

// Starts from the current palette so a background set earlier survives. Three roles are needed
// because labels, edits and buttons each take their text colour from a different one.
void TEXTCONTROL::apply_colors() {
    if (!widget_ || !textcolor_set_) return;
    QPalette pal = widget_->palette();
    pal.setColor(QPalette::WindowText, textcolor_.qcolor());
    pal.setColor(QPalette::Text, textcolor_.qcolor());
    pal.setColor(QPalette::ButtonText, textcolor_.qcolor());
    widget_->setPalette(pal);
}

// Sets the text colour and then clears both the read-only and the disabled bit, undoing what
// STVDISABLE sets. Without a colour argument each of the two falls back to its own default.
void TEXTCONTROL::STVENABLE(std::optional<COLOR> color) {
    TEXTCOLOR(color ? *color : COLOR(0));
    SETSTYLE(ws::ES_READONLY, false);
    SETSTYLE(ws::DISABLED, false);
}

void TEXTCONTROL::STVDISABLE(std::optional<COLOR> color) {
    TEXTCOLOR(color ? *color : COLOR(1));
    SETSTYLE(ws::DISABLED | ws::ES_READONLY, true);
}

// The reference points at the control's own member: it is valid as long as the control lives, and
// a later BACKGROUND call changes what it shows.
const BRUSH& TEXTCONTROL::BACKGROUNDEX(const BRUSH& brush) {
    BACKGROUND(brush);
    return background_;
}

// ---------------------------------------------------------------- edits

SINGLELINEEDIT::SINGLELINEEDIT(WINDOW* owner, int id, const QRect& geometry)
    : EDIT(owner, id, geometry) {
    auto* e = new QLineEdit(owner ? owner->client_widget() : nullptr);
    set_widget(e, geometry);
    // textChanged also fires for text set by code, so TEXTVALUE(text) raises EN_CHANGE when the
    // text differs. A handler that writes the text back must settle on a stable value or it will
    // call itself again. Naming the widget as context ends the connection when the widget goes.
    QObject::connect(e, &QLineEdit::textChanged, e, [this] { notify_owner(nc::EN_CHANGE); });
}

// The unchecked cast relies on the constructor having stored a QLineEdit; callers test widget_
// first.
QLineEdit* SINGLELINEEDIT::line_edit() const { return static_cast<QLineEdit*>(widget_.data()); }
std::string SINGLELINEEDIT::TEXTVALUE() const { return widget_ ? bs(line_edit()->text()) : std::string(); }
void SINGLELINEEDIT::TEXTVALUE(const std::string& text) { if (widget_) line_edit()->setText(qs(text)); }
void SINGLELINEEDIT::SELECTALL() { if (widget_) line_edit()->selectAll(); }

// The base keeps the bits, and this passes on those a line edit has to act on. Just the bits named
// in the mask are touched, so changing the password mode leaves read-only as it was.
void SINGLELINEEDIT::SETSTYLE(uint32_t mask, bool on) {
    EDIT::SETSTYLE(mask, on);
    if (!widget_) return;
    if (mask & ws::ES_READONLY) line_edit()->setReadOnly(on);
    if (mask & ws::ES_PASSWORD) line_edit()->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
}

MULTILINEEDIT::MULTILINEEDIT(WINDOW* owner, int id, const QRect& geometry)
    : EDIT(owner, id, geometry) {
    style_ |= ws::ES_MULTILINE;
    auto* e = new QPlainTextEdit(owner ? owner->client_widget() : nullptr);
    // Makes Tab move to the next control, as in a dialog, instead of entering a tab character.
    e->setTabChangesFocus(true);
    set_widget(e, geometry);
    QObject::connect(e, &QPlainTextEdit::textChanged, e, [this] { notify_owner(nc::EN_CHANGE); });
}

QPlainTextEdit* MULTILINEEDIT::text_edit() const { return static_cast<QPlainTextEdit*>(widget_.data()); }

std::string MULTILINEEDIT::TEXTVALUE() const {
    if (!widget_) return {};
    // Lines end with CR LF as in the original's edits.
    QString t = text_edit()->toPlainText();
    // Qt separates lines with a bare LF. "a", LF, "b" comes back as four characters, so lengths
    // and offsets taken from this text do not match cursor positions in the widget.
    t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return bs(t);
}

void MULTILINEEDIT::TEXTVALUE(const std::string& text) {
    if (!widget_) return;
    QString t = qs(text);
    // Undoes the CR LF form, so a value read by TEXTVALUE can be written back without line breaks
    // piling up. Like typing, setPlainText raises textChanged and so EN_CHANGE.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text_edit()->setPlainText(t);
}

void MULTILINEEDIT::SETSTYLE(uint32_t mask, bool on) {
    EDIT::SETSTYLE(mask, on);
    if (widget_ && (mask & ws::ES_READONLY)) text_edit()->setReadOnly(on);
}

// ---------------------------------------------------------------- static texts

FIXEDTEXT::FIXEDTEXT(WINDOW* owner, int id, const QRect& geometry, const std::string& text)
    : TEXTCONTROL(owner, id, geometry) {
    auto* l = new QLabel(qs(text), owner ? owner->client_widget() : nullptr);
    l->setFocusPolicy(Qt::NoFocus);
    set_widget(l, geometry);
}

QLabel* FIXEDTEXT::label() const { return static_cast<QLabel*>(widget_.data()); }

GROUPBOX::GROUPBOX(WINDOW* owner, int id, const QRect& geometry, const std::string& text)
    : TEXTCONTROL(owner, id, geometry) {
    auto* g = new QGroupBox(qs(text), owner ? owner->client_widget() : nullptr);
    set_widget(g, geometry);
    // The controls a group box frames are its siblings on the client area, not its children.
    // Moving it to the bottom of the stack keeps it from covering them and taking their clicks,
    // even when it is created after them.
    g->lower();
}

// Captions of labels, group boxes and buttons go to their text.
namespace {
// Picks the setter by the widget's real Qt class. qobject_cast accepts null and returns null, so a
// missing widget falls through to the last test and nothing happens. get_text mirrors the same
// choices and must be changed together with it.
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

// ---------------------------------------------------------------- buttons

QAbstractButton* BUTTON::button() const { return static_cast<QAbstractButton*>(widget_.data()); }

PUSHBUTTON::PUSHBUTTON(WINDOW* owner, int id, const QRect& geometry, const std::string& text)
    : BUTTON(owner, id, geometry) {
    auto* b = new QPushButton(qs(text), owner ? owner->client_widget() : nullptr);
    // Lets Enter press the button while it has the focus in a dialog.
    b->setAutoDefault(true);
    set_widget(b, geometry);
    QObject::connect(b, &QPushButton::clicked, b, [this] { notify_owner(nc::BN_CLICKED); });
}

// Goes through Qt's own click, so the owner receives BN_CLICKED as from the mouse, and a disabled
// button does nothing.
void PUSHBUTTON::CLICK() { if (widget_) button()->click(); }

CHECKBOX::CHECKBOX(WINDOW* owner, int id, const QRect& geometry, const std::string& text)
    : BUTTON(owner, id, geometry) {
    auto* b = new QCheckBox(qs(text), owner ? owner->client_widget() : nullptr);
    set_widget(b, geometry);
    // clicked comes from the user or from click(), not from setChecked, so CHECKED(bool) changes
    // the box without telling the owner.
    QObject::connect(b, &QCheckBox::clicked, b, [this] { notify_owner(nc::BN_CLICKED); });
}

bool CHECKBOX::CHECKED() const { return widget_ && button()->isChecked(); }
void CHECKBOX::CHECKED(bool on) { if (widget_) button()->setChecked(on); }

RADIOBUTTON::RADIOBUTTON(WINDOW* owner, int id, const QRect& geometry, const std::string& text)
    : BUTTON(owner, id, geometry) {
    // Qt makes radio buttons with the same parent exclude one another, so those on one client area
    // form a single group whatever group boxes surround them.
    auto* b = new QRadioButton(qs(text), owner ? owner->client_widget() : nullptr);
    set_widget(b, geometry);
    QObject::connect(b, &QRadioButton::clicked, b, [this] { notify_owner(nc::BN_CLICKED); });
}

bool RADIOBUTTON::PRESSED() const { return widget_ && button()->isChecked(); }
// Pressing one button releases the others in its group. Qt refuses to release the pressed button
// of such a group, so PRESSED(false) on it has no effect; press another one instead.
void RADIOBUTTON::PRESSED(bool on) { if (widget_) button()->setChecked(on); }

std::string TEXTCONTROL::CAPTION() const { return get_text(widget_); }
void TEXTCONTROL::CAPTION(const std::string& caption) { set_text(widget_, caption); }

// ---------------------------------------------------------------- lists

bool BASELISTBOX::VALUE(const std::string& value) {
    for (int i = 1; i <= ITEMCOUNT(); ++i) {
        if (GETITEMVALUE(i) == value) {
            CURRENTITEMNO(i);
            return true;
        }
    }
    return false;
}

// For COMBOBOX, which reuses the list interface but supplies its own widget; building a
// QListWidget here as well would leave a second one on the window.
LISTBOX::LISTBOX(WINDOW* owner, int id, const QRect& geometry, NoWidget)
    : BASELISTBOX(owner, id, geometry) {}

LISTBOX::LISTBOX(WINDOW* owner, int id, const QRect& geometry) : BASELISTBOX(owner, id, geometry) {
    auto* l = new QListWidget(owner ? owner->client_widget() : nullptr);
    set_widget(l, geometry);
    // Only the user's changes raise the selection event (as LBN_SELCHANGE).
    QObject::connect(l, &QListWidget::itemPressed, l, [this](QListWidgetItem*) {
        notify_owner(nc::LBN_SELCHANGE);
    });
    // Covers changes by keyboard. Row changes made through CURRENTITEMNO are marked by the
    // kvSetting property, and those made with a mouse button down are left to itemPressed, which
    // would otherwise cause a second notification.
    QObject::connect(l, &QListWidget::currentRowChanged, l, [this, l](int) {
        if (l->property("kvSetting").toBool()) return;
        if (QApplication::mouseButtons() != Qt::NoButton) return;  // itemPressed reports it
        notify_owner(nc::LBN_SELCHANGE);
    });
}

// The checked cast gives null when the widget is no QListWidget, which is why the counting methods
// test it.
QListWidget* LISTBOX::list() const { return qobject_cast<QListWidget*>(widget_); }

// The text is shown and the value is kept beside it under UserRole. New items go to the end, so
// the new count is also the item's number.
int LISTBOX::ADDITEM(const std::string& text, const std::string& value) {
    auto* it = new QListWidgetItem(qs(text));
    it->setData(Qt::UserRole, qs(value));
    list()->addItem(it);
    return list()->count();
}

void LISTBOX::DELETEITEM(int item) {
    // takeItem hands ownership to the caller, so the item has to be deleted here. Items behind it
    // move down by one number, so delete from the highest number down when removing several.
    if (item >= 1 && item <= ITEMCOUNT()) delete list()->takeItem(item - 1);
}

void LISTBOX::DELETEALL() { list()->clear(); }
int LISTBOX::ITEMCOUNT() const { return list() ? list()->count() : 0; }

std::string LISTBOX::GETITEM(int item) const {
    if (item < 1 || item > ITEMCOUNT()) return {};
    return bs(list()->item(item - 1)->text());
}

std::string LISTBOX::GETITEMVALUE(int item) const {
    if (item < 1 || item > ITEMCOUNT()) return {};
    return bs(list()->item(item - 1)->data(Qt::UserRole).toString());
}

// Qt's -1 for no current row becomes 0, and row 0 becomes item 1.
int LISTBOX::CURRENTITEMNO() const { return list() ? list()->currentRow() + 1 : 0; }

void LISTBOX::CURRENTITEMNO(int item) {
    // The flag must surround the call because currentRowChanged is raised inside it. Item 3
    // selects row 2; 0 or a number past the end becomes -1 and clears the current row.
    list()->setProperty("kvSetting", true);
    list()->setCurrentRow(item >= 1 && item <= ITEMCOUNT() ? item - 1 : -1);
    list()->setProperty("kvSetting", false);
}

COMBOBOX::COMBOBOX(WINDOW* owner, int id, const QRect& geometry, bool editable)
    : LISTBOX(owner, id, geometry, NoWidget{}) {
    auto* c = new QComboBox(owner ? owner->client_widget() : nullptr);
    // Has to come before set_widget: this creates the inner line edit, which needs to exist to
    // receive the key and focus filter.
    c->setEditable(editable);
    set_widget(c, geometry);
    // activated is raised by the user's choice alone, so setting the index from code needs no
    // guard flag as in LISTBOX.
    QObject::connect(c, &QComboBox::activated, c, [this](int) { notify_owner(nc::LBN_SELCHANGE); });
}

QComboBox* COMBOBOX::combo() const { return qobject_cast<QComboBox*>(widget_); }

int COMBOBOX::ADDITEM(const std::string& text, const std::string& value) {
    bool was_empty = combo()->count() == 0;
    combo()->addItem(qs(text), qs(value));
    // Qt selects the first item added to an empty combo box. Undoing that keeps CURRENTITEMNO at 0
    // until something is chosen; an editable box keeps Qt's choice.
    if (was_empty && !combo()->isEditable()) combo()->setCurrentIndex(-1);
    return combo()->count();
}

void COMBOBOX::DELETEITEM(int item) {
    if (item >= 1 && item <= ITEMCOUNT()) combo()->removeItem(item - 1);
}

void COMBOBOX::DELETEALL() { combo()->clear(); }
int COMBOBOX::ITEMCOUNT() const { return combo() ? combo()->count() : 0; }

std::string COMBOBOX::GETITEM(int item) const {
    if (item < 1 || item > ITEMCOUNT()) return {};
    return bs(combo()->itemText(item - 1));
}

std::string COMBOBOX::GETITEMVALUE(int item) const {
    if (item < 1 || item > ITEMCOUNT()) return {};
    return bs(combo()->itemData(item - 1).toString());
}

int COMBOBOX::CURRENTITEMNO() const { return combo() ? combo()->currentIndex() + 1 : 0; }

void COMBOBOX::CURRENTITEMNO(int item) {
    combo()->setCurrentIndex(item >= 1 && item <= ITEMCOUNT() ? item - 1 : -1);
}

std::string COMBOBOX::CAPTION() const { return combo() ? bs(combo()->currentText()) : std::string(); }
// Replaces the typed text of an editable box without choosing an item. A fixed list ignores it;
// select there with CURRENTITEMNO or VALUE.
void COMBOBOX::CAPTION(const std::string& text) {
    if (combo() && combo()->isEditable()) combo()->setEditText(qs(text));
}

// ---------------------------------------------------------------- list view

std::string LISTVIEWITEM::GETVALUE(const std::string& column) const {
    auto it = values.find(column);
    return it == values.end() ? std::string() : it->second;
}

// Missing, empty, non-numeric and out-of-range values give the fallback. stoll stops at the first
// character that does not fit, so "12px" still yields 12, while "px" throws and yields the
// fallback.
long long LISTVIEWITEM::number(const std::string& column, long long fallback) const {
    auto it = values.find(column);
    if (it == values.end() || it->second.empty()) return fallback;
    try {
        return std::stoll(it->second);
    } catch (...) {
        return fallback;
    }
}

LISTVIEW::LISTVIEW(WINDOW* owner, int id, const QRect& geometry) : CONTROL(owner, id, geometry) {
    auto* t = new QTreeWidget(owner ? owner->client_widget() : nullptr);
    t->setRootIsDecorated(false);
    t->setUniformRowHeights(true);
    t->setColumnCount(0);
    t->setContextMenuPolicy(Qt::CustomContextMenu);
    set_widget(t, geometry);
    // Follows the current row rather than the selection, and reports item 0 when no row is
    // current. SELECTITEM can trigger it as well as the user.
    QObject::connect(t, &QTreeWidget::currentItemChanged, t,
                     [this, t](QTreeWidgetItem* cur, QTreeWidgetItem*) {
                         if (!owner_) return;
                         ControlEvent ce;
                         ce.item = cur ? t->indexOfTopLevelItem(cur) + 1 : 0;
                         owner_->control_notify(this, nc::LVN_ITEMCHANGED, ce);
                     });
    // The owner gets the column's name, which stays right when ADDCOLUMN inserts another column in
    // front.
    QObject::connect(t->header(), &QHeaderView::sectionClicked, t, [this](int section) {
        if (!owner_ || section < 0 || section >= static_cast<int>(columns_.size())) return;
        ControlEvent ce;
        ce.column = columns_[section].name;
        owner_->control_notify(this, nc::LVN_COLUMNCLICK, ce);
    });
    QObject::connect(t, &QTreeWidget::customContextMenuRequested, t, [this, t](const QPoint& p) {
        if (!owner_) return;
        ControlEvent ce;
        // The signal's point is in viewport coordinates, which is what itemAt expects. A click
        // below the last row reports item 0.
        QTreeWidgetItem* it = t->itemAt(p);
        ce.item = it ? t->indexOfTopLevelItem(it) + 1 : 0;
        owner_->control_notify(this, nc::NM_RCLICK, ce);
    });
}

QTreeWidget* LISTVIEW::tree() const { return static_cast<QTreeWidget*>(widget_.data()); }

int LISTVIEW::column_index(const std::string& name) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Inserts before the given column, counted from 1: with three columns, position 2 goes to index 1,
// while 0 or 4 appends. All headers and widths are set again because later columns move. Existing
// rows are rewritten too, so adding columns before rows saves work.
void LISTVIEW::ADDCOLUMN(const LISTVIEWCOLUMN& column, int position) {
    int pos = (position >= 1 && position <= static_cast<int>(columns_.size()))
                  ? position - 1 : static_cast<int>(columns_.size());
    columns_.insert(columns_.begin() + pos, column);
    QTreeWidget* t = tree();
    t->setColumnCount(static_cast<int>(columns_.size()));
    QStringList headers;
    for (const auto& c : columns_) headers << qs(c.caption);
    t->setHeaderLabels(headers);
    QFontMetrics fm(t->font());
    for (size_t i = 0; i < columns_.size(); ++i) {
        const auto& c = columns_[i];
        // Width in characters of the list's font, plus the room the style keeps
        // either side of a cell's text, so a text of that many characters shows whole.
        const int margin = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1);
        // A width of 10 with an average character of 7 pixels and a focus margin of 2 gives 70 + 2
        // * (2 + 1) = 76 pixels. A width of 0 hides the column, whose values remain in the rows.
        t->setColumnWidth(static_cast<int>(i), c.width > 0 ? c.width * fm.averageCharWidth() + margin : 0);
        t->header()->setSectionHidden(static_cast<int>(i), c.width == 0);
        Qt::Alignment a = c.alignment == 1 ? Qt::AlignLeft : c.alignment == 2 ? Qt::AlignHCenter
                                                                              : Qt::AlignRight;
        t->headerItem()->setTextAlignment(static_cast<int>(i), a | Qt::AlignVCenter);
    }
    // Rows keep their values by name; refresh the shown texts.
    for (int r = 1; r <= ITEMCOUNT(); ++r)
        if (auto v = GETITEMATTRIBUTES(r)) SETITEMATTRIBUTES(*v);
}

// Stores the item's complete value map in the row and draws the columns from it. The map sits
// under column 0 but belongs to the whole row, so values without a column, such as the two
// colours, are kept as well. The map replaces the previous one: a value left out of the item is
// gone.
void LISTVIEW::paint_row(QTreeWidgetItem* it, const LISTVIEWITEM& item) {
    QVariantMap map;
    for (const auto& [k, v] : item.values) map.insert(QString::fromStdString(k), qs(v));
    it->setData(0, Qt::UserRole, map);
    it->setData(0, Qt::UserRole + 1, item.IMAGEINDEX);
    long long fg = item.number("LVITEMTEXTCOLOR");
    long long bg = item.number("LVITEMBKCOLOR");
    for (size_t i = 0; i < columns_.size(); ++i) {
        const auto& c = columns_[i];
        int col = static_cast<int>(i);
        it->setText(col, qs(item.GETVALUE(c.name)));
        it->setTextAlignment(col, (c.alignment == 1 ? Qt::AlignLeft
                                   : c.alignment == 2 ? Qt::AlignHCenter : Qt::AlignRight) |
                                      Qt::AlignVCenter);
        // Zero is a valid colour, so only a negative number means none. The empty brush clears a
        // colour left by an earlier call and returns the cell to the list's own.
        it->setForeground(col, fg >= 0 ? QBrush(COLOR::from_colorref(static_cast<uint32_t>(fg)).qcolor())
                                       : QBrush());
        it->setBackground(col, bg >= 0 ? QBrush(COLOR::from_colorref(static_cast<uint32_t>(bg)).qcolor())
                                       : QBrush());
    }
}

int LISTVIEW::ADDITEM(const LISTVIEWITEM& item) {
    auto* it = new QTreeWidgetItem();
    tree()->addTopLevelItem(it);
    LISTVIEWITEM copy = item;
    // The row is added first, so the count already is its number. An ITEMINDEX in the caller's
    // item is ignored, and the caller learns the real one from the result.
    copy.ITEMINDEX = tree()->topLevelItemCount();
    paint_row(it, copy);
    return copy.ITEMINDEX;
}

void LISTVIEW::DELETEITEM(int row) {
    if (row >= 1 && row <= ITEMCOUNT()) delete tree()->takeTopLevelItem(row - 1);
}

void LISTVIEW::DELETEALL() { tree()->clear(); }
int LISTVIEW::ITEMCOUNT() const { return tree() ? tree()->topLevelItemCount() : 0; }

// An override above zero wins. Otherwise the first row's height stands for the rest, as the list
// uses uniform heights; with no rows, or none laid out yet, it is guessed from the font. A
// viewport of 310 pixels with rows of 20 gives 15, as a partly visible row is not counted, and the
// result is at least 1.
int LISTVIEW::ITEMSPERPAGE() const {
    if (items_per_page_override_ > 0) return items_per_page_override_;
    QTreeWidget* t = tree();
    int rowh = t->fontMetrics().height() + 4;
    if (t->topLevelItemCount() > 0) {
        int h = t->visualItemRect(t->topLevelItem(0)).height();
        if (h > 0) rowh = h;
    }
    return std::max(1, t->viewport()->height() / rowh);
}

void LISTVIEW::ENSUREVISIBLE(int row, bool) {
    if (row < 1 || row > ITEMCOUNT()) return;
    tree()->scrollToItem(tree()->topLevelItem(row - 1), QAbstractItemView::EnsureVisible);
}

// Rebuilds an independent copy from the data paint_row stored. ITEMINDEX comes from the row's
// present position, so it stays correct after deletions. To change one value, read the item, alter
// it and pass it to SETITEMATTRIBUTES, which keeps the others.
std::optional<LISTVIEWITEM> LISTVIEW::GETITEMATTRIBUTES(int row) const {
    if (row < 1 || row > ITEMCOUNT()) return std::nullopt;
    QTreeWidgetItem* it = tree()->topLevelItem(row - 1);
    LISTVIEWITEM item;
    item.ITEMINDEX = row;
    item.IMAGEINDEX = it->data(0, Qt::UserRole + 1).toInt();
    QVariantMap map = it->data(0, Qt::UserRole).toMap();
    for (auto i = map.begin(); i != map.end(); ++i) item.values[i.key().toStdString()] = bs(i.value().toString());
    return item;
}

void LISTVIEW::SETITEMATTRIBUTES(const LISTVIEWITEM& item) {
    if (item.ITEMINDEX < 1 || item.ITEMINDEX > ITEMCOUNT()) return;
    paint_row(tree()->topLevelItem(item.ITEMINDEX - 1), item);
}

int LISTVIEW::SELECTEDCOUNT() const { return static_cast<int>(tree()->selectedItems().size()); }

// Searches from the top, so with several rows selected the uppermost is returned, and 0 when none
// is.
int LISTVIEW::FIRSTSELECTED() const {
    for (int r = 0; r < ITEMCOUNT(); ++r)
        if (tree()->topLevelItem(r)->isSelected()) return r + 1;
    return 0;
}

void LISTVIEW::SELECTITEM(int row, bool on) {
    if (row < 1 || row > ITEMCOUNT()) return;
    QTreeWidgetItem* it = tree()->topLevelItem(row - 1);
    it->setSelected(on);
    // Keyboard movement starts from the current row, so it follows the selection. Deselecting
    // leaves the current row alone.
    if (on) tree()->setCurrentItem(it);
}

void LISTVIEW::FULLROWSELECT(bool on) {
    tree()->setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

// ---------------------------------------------------------------- tree view

TREEVIEW::TREEVIEW(WINDOW* owner, int id, const QRect& geometry) : CONTROL(owner, id, geometry) {
    auto* t = new QTreeWidget(owner ? owner->client_widget() : nullptr);
    t->setHeaderHidden(true);
    t->setColumnCount(1);
    set_widget(t, geometry);
    // Maps the Qt node back to its item by a linear search. The flag is updated before the owner
    // is told, so a handler reading the item sees the new state. It returns straight after the
    // call because the handler may add items and so move the storage being looped over.
    auto report = [this](QTreeWidgetItem* node, bool expanded) {
        if (!owner_) return;
        for (auto& it : items_) {
            if (it->node == node) {
                it->expanded = expanded;
                ControlEvent ce;
                ce.object = it.get();
                ce.expanded = expanded;
                owner_->control_notify(this, nc::TVN_ITEMEXPANDED, ce);
                return;
            }
        }
    };
    QObject::connect(t, &QTreeWidget::itemExpanded, t, [report](QTreeWidgetItem* n) { report(n, true); });
    QObject::connect(t, &QTreeWidget::itemCollapsed, t, [report](QTreeWidgetItem* n) { report(n, false); });
}

QTreeWidget* TREEVIEW::tree() const { return static_cast<QTreeWidget*>(widget_.data()); }

// The control owns the item and the Qt tree owns the node. Items are allocated one by one, so
// returned pointers stay valid while the vector grows. A missing parent, or one without a node,
// gives a top-level entry.
TREEVIEWITEM* TREEVIEW::ADDITEM(TREEVIEWITEM* parent, const std::string& name, const std::string& text) {
    auto item = std::make_unique<TREEVIEWITEM>();
    item->NAMESYM = name;
    item->TEXTVALUE = text;
    item->node = parent && parent->node ? new QTreeWidgetItem(parent->node) : new QTreeWidgetItem(tree());
    item->node->setText(0, qs(text));
    items_.push_back(std::move(item));
    return items_.back().get();
}

// Names need not be unique; the item added first is found.
TREEVIEWITEM* TREEVIEW::item_by_name(const std::string& name) const {
    for (const auto& it : items_)
        if (it->NAMESYM == name) return it.get();
    return nullptr;
}

// Changing an item's fields has no visible effect until this copies them to the node. The two
// image numbers are stored as data on it.
void TREEVIEW::SETITEMATTRIBUTES(TREEVIEWITEM* item) {
    if (!item || !item->node) return;
    item->node->setText(0, qs(item->TEXTVALUE));
    item->node->setData(0, Qt::UserRole, item->IMAGEINDEX);
    item->node->setData(0, Qt::UserRole + 1, item->SELECTEDIMAGEINDEX);
}

// Expanding from code raises the same Qt signal as a click, so the item's flag is updated and the
// owner notified through the constructor's handler.
void TREEVIEW::EXPAND(TREEVIEWITEM* item, bool expanded) {
    if (item && item->node) item->node->setExpanded(expanded);
}

// ---------------------------------------------------------------- tab control

TABCONTROL::TABCONTROL(WINDOW* owner, int id, const QRect& geometry) : CONTROL(owner, id, geometry) {
    auto* t = new QTabWidget(owner ? owner->client_widget() : nullptr);
    set_widget(t, geometry);
    QObject::connect(t, &QTabWidget::currentChanged, t, [this](int index) {
        // Qt has already switched pages when this runs, so TCN_SELCHANGING informs and cannot
        // prevent. Going from tab 0 to tab 2, SELECTEDTAB gives the name of tab 0 during the first
        // notification and that of tab 2 during the second. A negative last_index_ means no tab
        // was selected before, so the first tab arrives without notifications.
        if (owner_ && last_index_ >= 0 && last_index_ != index) {
            // The page being left is still the selected one while it is told.
            int now = index;
            ControlEvent ce;
            owner_->control_notify(this, nc::TCN_SELCHANGING, ce);
            last_index_ = now;
            owner_->control_notify(this, nc::TCN_SELCHANGE, ce);
        }
        last_index_ = index;
    });
}

QTabWidget* TABCONTROL::tabs() const { return static_cast<QTabWidget*>(widget_.data()); }

QWidget* TABCONTROL::APPENDTAB(const std::string& name, const std::string& caption) {
    auto* page = new QWidget();
    // The name goes in before addTab, because adding the first tab can raise currentChanged at
    // once, and names_ must already match the tab positions then.
    names_.push_back(name);
    // addTab takes over the page, so the returned pointer is for placing controls on it, not for
    // deleting.
    tabs()->addTab(page, qs(caption));
    if (last_index_ < 0) last_index_ = tabs()->currentIndex();
    return page;
}

// Reads last_index_ instead of asking Qt, which is what lets the page being left still count as
// selected during TCN_SELCHANGING.
std::string TABCONTROL::SELECTEDTAB() const {
    if (last_index_ < 0 || last_index_ >= static_cast<int>(names_.size())) return {};
    return names_[last_index_];
}

// A change of page made here notifies the owner just as a click on the tab does; an unknown name
// leaves the selection alone.
void TABCONTROL::SELECTTAB(const std::string& name) {
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) tabs()->setCurrentIndex(static_cast<int>(i));
}

// The number is only remembered for TABIMAGE and nothing is drawn. A name without an entry reads
// back as 0.
void TABCONTROL::SETTABIMAGE(const std::string& name, int image) { images_[name] = image; }

int TABCONTROL::TABIMAGE(const std::string& name) const {
    auto it = images_.find(name);
    return it == images_.end() ? 0 : it->second;
}

int TABCONTROL::TABCOUNT() const { return static_cast<int>(names_.size()); }

// ---------------------------------------------------------------- others

MONTHCALENDAR::MONTHCALENDAR(WINDOW* owner, int id, const QRect& geometry) : CONTROL(owner, id, geometry) {
    auto* c = new QCalendarWidget(owner ? owner->client_widget() : nullptr);
    set_widget(c, geometry);
    // Raised by a mouse click on a day, so setting SELECTION from code does not notify the owner.
    QObject::connect(c, &QCalendarWidget::clicked, c, [this](QDate) {
        if (owner_) owner_->control_notify(this, nc::MCN_SELECT, ControlEvent{});
    });
}

Date MONTHCALENDAR::SELECTION() const {
    QDate d = static_cast<QCalendarWidget*>(widget_.data())->selectedDate();
    return Date::fromYmd(d.year(), d.month(), d.day());
}

void MONTHCALENDAR::SELECTION(const Date& date) {
    // An empty date keeps the present selection.
    if (date.empty()) return;
    static_cast<QCalendarWidget*>(widget_.data())->setSelectedDate(QDate(date.year(), date.month(), date.day()));
}

SPINNER::SPINNER(WINDOW* owner, int id, const QRect& geometry, bool vertical)
    : CONTROL(owner, id, geometry), vertical_(vertical) {
    auto* s = new QSpinBox(owner ? owner->client_widget() : nullptr);
    s->setRange(0, 100);
    set_widget(s, geometry);
    // valueChanged fires for changes by code as well, so POSITION(int), or a RANGE that forces the
    // value to move, also notifies the owner. The orientation decides just which code is sent.
    QObject::connect(s, &QSpinBox::valueChanged, s, [this](int v) {
        if (!owner_) return;
        ControlEvent ce;
        ce.position = v;
        owner_->control_notify(this, vertical_ ? wm::VSCROLL : wm::HSCROLL, ce);
    });
}

int SPINNER::POSITION() const { return static_cast<QSpinBox*>(widget_.data())->value(); }
// The spin box clamps to its range, so set RANGE first: under the initial 0 to 100, a position of
// 250 becomes 100.
void SPINNER::POSITION(int position) { static_cast<QSpinBox*>(widget_.data())->setValue(position); }
void SPINNER::RANGE(int low, int high) { static_cast<QSpinBox*>(widget_.data())->setRange(low, high); }

PROGRESSBAR::PROGRESSBAR(WINDOW* owner, int id, const QRect& geometry) : CONTROL(owner, id, geometry) {
    auto* p = new QProgressBar(owner ? owner->client_widget() : nullptr);
    p->setRange(0, 100);
    set_widget(p, geometry);
}

int PROGRESSBAR::POSITION() const { return static_cast<QProgressBar*>(widget_.data())->value(); }
// Unlike the spin box, a progress bar ignores a value outside its range instead of clamping it, so
// RANGE has to come first here too.
void PROGRESSBAR::POSITION(int position) { static_cast<QProgressBar*>(widget_.data())->setValue(position); }
void PROGRESSBAR::RANGE(int low, int high) { static_cast<QProgressBar*>(widget_.data())->setRange(low, high); }

// ---------------------------------------------------------------- free functions

Value VOGETVALUEE(const CONTROL* control, const Value& defaultValue) {
    if (!control || !control->ISENABLE()) return defaultValue;
    return control->control_value();
}

namespace {
const CONTROL* control_of_handle(const QWidget* w) {
    if (!w) return nullptr;
    QVariant v = w->property(kvgui::kControlProperty);
    // The property was stored from a CONTROL pointer, so it must be cast back to exactly that
    // type; going from void* straight to a subclass would not be valid in general.
    return v.isValid() ? static_cast<const CONTROL*>(v.value<void*>()) : nullptr;
}
}  // namespace

// Looks for a control first and then for a window behind the same handle. A null handle, or a
// widget that carries neither property, gives false. Inner widgets of a control do not carry it,
// so pass the outer one.
bool VOHASSTYLE(const QWidget* handle, uint32_t mask) {
    if (const CONTROL* c = control_of_handle(handle)) return c->HASSTYLE(mask);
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

// Asks the Qt widget directly, so it works without a CONTROL behind the handle. A combo box that
// is not editable has no line edit and gives false, and a disabled edit is not read-only for that
// reason alone.
bool ISEDITREADONLY(const QWidget* handle) {
    if (auto* e = qobject_cast<const QLineEdit*>(handle)) return e->isReadOnly();
    if (auto* c = qobject_cast<const QComboBox*>(handle)) return c->lineEdit() && c->lineEdit()->isReadOnly();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(handle)) return p->isReadOnly();
    return false;
}
