/*
 * Keeps a check box's or radio button's state, caption, picture and tab stop in step, and posts a
 * notice to the owner window when the state is set. In the check box SETCHECK leads to the virtual
 * CHECKVALUE, which switches the caption and the icon and, in _CHECKBOXOBJECT, the dependents as
 * well. The radio button instead works from Qt's toggled signal, which leads to notice. Both share
 * ReadOnlyInput, an event filter on the widget, and set_readonly, which remembers the tab stop.
 * The check box also reads and writes a default state in the registry.
 */
#include "gui/button/checkbox.h"

#include <functional>

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include "gui/window/window_ext.h"
#include "platform/gui/appkeys.h"
#include "util/globals.h"
#include "util/kvreg.h"
#include "util/msgbox.h"

namespace kvbutton {

ReadOnlyInput::ReadOnlyInput(QWidget* widget) : widget_(widget) { widget->installEventFilter(this); }

// Returning true swallows the event before the widget sees it; false lets it through. Tab and
// Shift+Tab pass so that the user can leave the control, and events not listed, such as painting,
// pass as well.
bool ReadOnlyInput::eventFilter(QObject*, QEvent* event) {
    if (!active) return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) return false;
        if (event->type() == QEvent::KeyPress) widget_->setFocus(Qt::OtherFocusReason);
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        widget_->setFocus(Qt::MouseFocusReason);
        return true;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        return true;
    default:
        return false;
    }
}

}  // namespace kvbutton

namespace {
// The notice carries only the control's ID, so the owner has to ask the control for its state.
// Without an owner nothing is posted.
void post_notice(CONTROL& c) {
    if (c.OWNER()) c.OWNER()->POSTMESSAGE(pm::CHECKRADIO, static_cast<uintptr_t>(c.CONTROLID()), 0);
}

// The tab stop before read-only, then the tab stop the mode allows.
void set_readonly(CONTROL& c, kvbutton::ReadOnlyInput& filter, bool& tabstop, bool on) {
    // The tab stop is saved only on the way in from normal mode. A second call with on = true
    // would otherwise save the style already cleared by the first, and leaving read-only could not
    // bring the tab stop back.
    if (!filter.active) tabstop = c.HASSTYLE(ws::TABSTOP);
    filter.active = on;
    c.SETSTYLE(ws::TABSTOP, !on && tabstop);
    if (c.qwidget()) c.qwidget()->setFocusPolicy(!on && tabstop ? Qt::StrongFocus : Qt::ClickFocus);
}
}  // namespace

// ---------------------------------------------------------------- _CHECKBOX

_CHECKBOX::_CHECKBOX(WINDOW* owner, int id, const QRect& geometry, const std::string& text)
    : Bilingual<CHECKBOX>(owner, id, geometry, text) {
    indonesian_ = text;  // the caption it is made with, as one assigned after
    custom_drawing_ = true;
    if (qwidget()) {
        readonly_holder_ = std::make_unique<kvbutton::ReadOnlyInput>(qwidget());
        readonly_ = readonly_holder_.get();
    }
    menu_ = std::make_unique<LVMENUEMPTY>();
    // Language 2 gives the English label, any other value the Indonesian one. The IDs 8001 and
    // 8002 are the ones the handler below compares with.
    if (MENU* popup = menu_->popup()) {
        const bool english = LANGUAGEGET() == 2;
        popup->APPENDITEM(8001, ::HYPERLABEL{"LVMENU_SETDEFAULTVALUE",
                                             english ? "Set As Default Value  (Ctrl+Shift+F8)"
                                                     : "Set Sebagai Default  (Ctrl+Shift+F8)",
                                             "", ""});
        popup->APPENDITEM(8002, ::HYPERLABEL{"LVMENU_RESETDEFAULTVALUE", "Reset Default Value", "", ""});
    }
    if (qwidget()) {
        qwidget()->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(qwidget(), &QWidget::customContextMenuRequested, qwidget(), [this](const QPoint& p) {
            if (!menu_ || !qwidget()) return;
            // The window hears the command; the box carries out its own two.
            QPointer<QWidget> alive = qwidget();
            const int id = menu_->SHOWASPOPUP(OWNER(), qwidget()->mapToGlobal(p), this);
            // The control may be destroyed while the pop-up is open. If its widget is gone, no
            // member may be touched any more, so the handler leaves first.
            if (!alive) return;
            if (id == 8001) SETDEFAULTVALUE();
            else if (id == 8002) RESETDEFAULTVALUE();
        });
    }
}

_CHECKBOX::~_CHECKBOX() {
    // The filter object is destroyed with this object's members while the widget may still exist,
    // so it is taken off the widget first.
    if (qwidget() && readonly_) qwidget()->removeEventFilter(readonly_);
}

void _CHECKBOX::SETCHECK(int state) {
    // Compared before last_state_ is overwritten. From state 0, SETCHECK(1) gives VALCHANGED true
    // and a second SETCHECK(1) gives false, yet both post a notice.
    VALCHANGED = last_state_ != state;
    last_state_ = state;
    CHECKBOX::SETCHECK(state);
    // Comes after the base class has taken the state, because the icon is chosen by VALUE(). Only
    // state 1 counts as checked here; a third state would get the unchecked caption.
    CHECKVALUE(state == 1);
    if (image_) REDRAWCONTROL();
    post_notice(*this);
}

void _CHECKBOX::TEXTVALUE(const std::string& text) {
    bool on = text == ".T.";
    // Sets the state only if it differs, so repeating the same text does nothing. The match is
    // exact: ".t." or an empty text unchecks the box.
    if (on != CHECKED()) CHECKED(on);
}

bool _CHECKBOX::GETVALUE(bool checkEnabled) const {
    if (!ISVISIBLE()) return false;
    if (checkEnabled && !ISENABLE()) return false;
    return VALUE();
}

void _CHECKBOX::CAPTIONCHECKED(const std::string& text) {
    caption_checked_ = text;
    CHECKVALUE(VALUE());
}

void _CHECKBOX::CAPTIONUNCHECKED(const std::string& text) {
    caption_unchecked_ = text;
    CHECKVALUE(VALUE());
}

void _CHECKBOX::CHECKVALUE(bool checked) {
    // The caption follows the state only once both texts are set, so the two setters may be called
    // in either order. With one of them empty the caption stays as it is.
    if (!caption_checked_.empty() && !caption_unchecked_.empty())
        CAPTION(checked ? caption_checked_ : caption_unchecked_);
    apply_bitmap();
}

void _CHECKBOX::READONLY(bool on) {
    if (readonly_) set_readonly(*this, *readonly_, tabstop_, on);
}

void _CHECKBOX::READONLYTABSTOP(bool on) {
    READONLY(on);
    // Unlike READONLY, which restores the tab stop found before, this sets it outright: switching
    // read-only off gives the control a tab stop even if it had none.
    SETSTYLE(ws::TABSTOP, !on);
    if (qwidget()) qwidget()->setFocusPolicy(!on ? Qt::StrongFocus : Qt::ClickFocus);
}

void _CHECKBOX::HYPERLABEL(const ::HYPERLABEL& label) {
    Bilingual<CHECKBOX>::HYPERLABEL(label);
    INITREGVALUE();
}

void _CHECKBOX::INITREGVALUE() {
    const std::string key = REGISTRYKEY(*this);
    KVREGCREATEKEY(key);
    int32_t n = KVREGGETINTEX(key, "Value", -1);
    // -1 means that no default is stored, and the box keeps its state. Otherwise 1 checks it and
    // any other number unchecks it.
    if (n != -1) VALUE(n == 1);
}

void _CHECKBOX::SETDEFAULTVALUE(bool showMessage) {
    // A text set through ERRORTEXTSETDEFAULT bars storing: it is shown and nothing is written.
    if (!error_set_default_.empty()) {
        BOXERROR(OWNER(), error_set_default_);
        return;
    }
    const std::string key = REGISTRYKEY(*this);
    KVREGCREATEKEY(key);
    int32_t rc = KVREGWRITEINT(key, "Value", VALUE() ? 1 : 0);
    const bool english = LANGUAGEGET() == 2;
    if (rc != 0 || !KVREGSUCCESS()) {
        BOXERROR(OWNER(), "CHECKBOX: " + CAPTION() + "\r\n" +
                              (english ? "The default value could not be stored !"
                                       : "Nilai default tidak dapat disimpan !"));
        return;
    }
    // showMessage silences only this success box; the error boxes above appear either way.
    if (showMessage) BOXINFO(OWNER(), "CheckBox", "CHECKBOX: " + CAPTION() + "\r\nCurrent Value set as default !");
}

void _CHECKBOX::RESETDEFAULTVALUE() {
    const std::string key = REGISTRYKEY(*this);
    // Writes the -1 that INITREGVALUE takes as no default, instead of removing the value. The
    // box's present state is not changed.
    int32_t rc = KVREGWRITEINT(key, "Value", -1);
    const bool english = LANGUAGEGET() == 2;
    if (rc != 0 || !KVREGSUCCESS()) {
        BOXERROR(OWNER(), "CHECKBOX: " + CAPTION() + "\r\n" +
                              (english ? "The default value could not be reset !"
                                       : "Nilai default tidak dapat direset !"));
        return;
    }
    BOXINFO(OWNER(), "CheckBox",
            "CHECKBOX: " + CAPTION() + "\r\n" + (english ? "Default Value was reset !" : "Default Value telah direset!"));
}

void _CHECKBOX::IMAGE(std::unique_ptr<_BITMAP> bitmap) {
    // The control takes ownership and frees the bitmap it had, so a pointer got earlier from
    // IMAGE() must not be used after this. A null bitmap leaves the box without an icon.
    image_ = std::move(bitmap);
    CHECKVALUE(VALUE());
}

void _CHECKBOX::IMAGEUNCHECKED(std::unique_ptr<_BITMAP> bitmap) {
    image_unchecked_ = std::move(bitmap);
    CHECKVALUE(VALUE());
}

const _BITMAP* _CHECKBOX::shown_bitmap() const {
    if (!image_) return nullptr;
    const bool checked = VALUE();
    // The disabled pictures count only if image_disable_ is set. A disabled, unchecked box with
    // just image_disable_unchecked_ falls through to the normal pictures.
    if (!ISENABLE() && image_disable_) {
        if (!checked && image_disable_unchecked_) return image_disable_unchecked_.get();
        return image_disable_.get();
    }
    if (!checked && image_unchecked_) return image_unchecked_.get();
    return image_.get();
}

void _CHECKBOX::apply_bitmap() {
    // The bitmap beside the caption (the platform button's icon): the one of the state
    // and the enabled state; with custom drawing off only IMAGE / IMAGEUNCHECKED switch.
    if (!qwidget()) return;
    auto* b = static_cast<QAbstractButton*>(qwidget());
    const _BITMAP* shown = nullptr;
    if (custom_drawing_) shown = shown_bitmap();
    else if (image_ && image_unchecked_) shown = VALUE() ? image_.get() : image_unchecked_.get();
    if (shown && !shown->is_null()) {
        b->setIcon(QIcon(shown->HANDLE()));
        b->setIconSize(shown->SIZE());
    } else {
        b->setIcon(QIcon());
    }
}

void _CHECKBOX::ENABLE() {
    Bilingual<CHECKBOX>::ENABLE();
    // Must follow the base call, since shown_bitmap asks ISENABLE() for the new state.
    apply_bitmap();
}

void _CHECKBOX::DISABLE() {
    Bilingual<CHECKBOX>::DISABLE();
    apply_bitmap();
}

intptr_t _CHECKBOX::DISPATCH(Event& event) {
    if (event.message == wm::KEYDOWN && event.wParam == vk::F8 && appkeys::control_down() &&
        appkeys::shift_down() && !READONLY()) {
        SETDEFAULTVALUE();
        return 1;
    }
    return Bilingual<CHECKBOX>::DISPATCH(event);
}

// ---------------------------------------------------------------- _RADIOBUTTON

namespace kvbutton {
// Tells the radio button when its own window is enabled or disabled (WM_ENABLE).
class EnableWatch : public QObject {
public:
    EnableWatch(QWidget* widget, std::function<void(bool)> changed) : widget_(widget), changed_(std::move(changed)) {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        // Qt sends this event after the change, also when a parent widget is enabled or disabled,
        // so isEnabled() already gives the new state.
        if (event->type() == QEvent::EnabledChange) changed_(widget_->isEnabled());
        return false;
    }

private:
    QWidget* widget_;
    std::function<void(bool)> changed_;
};
}  // namespace kvbutton

_RADIOBUTTON::_RADIOBUTTON(WINDOW* owner, int id, const QRect& geometry, const std::string& text)
    : Bilingual<RADIOBUTTON>(owner, id, geometry, text) {
    indonesian_ = text;  // the caption it is made with, as one assigned after
    if (qwidget()) {
        readonly_ = new kvbutton::ReadOnlyInput(qwidget());
        // As children of the widget, this filter and the watch below are freed with it and need no
        // delete of their own when the widget goes first.
        readonly_->setParent(qwidget());
        enable_watch_ = new kvbutton::EnableWatch(qwidget(), [this](bool on) { enabled_changed(on); });
        enable_watch_->setParent(qwidget());
        QObject::connect(static_cast<QAbstractButton*>(qwidget()), &QAbstractButton::toggled, qwidget(),
                         [this](bool on) { notice(on); });
    }
}

_RADIOBUTTON::~_RADIOBUTTON() {
    // The widget may outlive this object for a moment: it must not call back.
    if (qwidget()) {
        // The watch and the toggled connection hold lambdas that use this object, so both end
        // here. The read-only filter refers only to the widget and may stay until the widget goes.
        delete enable_watch_;
        QObject::disconnect(qwidget(), nullptr, qwidget(), nullptr);
    }
}

void _RADIOBUTTON::notice(bool state) {
    // A state without a picture of its own clears the icon, so a bitmap given only through IMAGE
    // lasts until the next notice.
    IMAGE(state ? image_pressed_ : image_unpressed_);
    VALCHANGED = last_ != state;
    last_ = state;
    post_notice(*this);
}

void _RADIOBUTTON::PRESSED(bool on) {
    // Read before the base call, which changes it. Qt emits toggled only on a change, so pressing
    // an already pressed button needs the direct notice below, with VALCHANGED then normally
    // false.
    const bool was = RADIOBUTTON::PRESSED();
    RADIOBUTTON::PRESSED(on);
    if (on == was) notice(on);  // a change is noticed through the toggle
}

void _RADIOBUTTON::TEXTVALUE(const std::string& text) {
    bool on = text == ".T.";
    if (on != PRESSED()) PRESSED(on);
}

bool _RADIOBUTTON::GETVALUE(bool checkEnabled) const {
    if (!ISVISIBLE()) return false;
    if (checkEnabled && !ISENABLE()) return false;
    return VALUE();
}

void _RADIOBUTTON::READONLY(bool on) {
    if (readonly_) set_readonly(*this, *readonly_, tabstop_, on);
}

void _RADIOBUTTON::READONLYTABSTOP(bool on) {
    READONLY(on);
    SETSTYLE(ws::TABSTOP, !on);
    if (qwidget()) qwidget()->setFocusPolicy(!on ? Qt::StrongFocus : Qt::ClickFocus);
}

void _RADIOBUTTON::IMAGE(std::shared_ptr<_BITMAP> bitmap) {
    if (!ISENABLE()) {
        image_held_ = std::move(bitmap);
        return;
    }
    image_ = std::move(bitmap);
    show_image();
}

// The picture of the other state leaves the shown (or held) picture as it is.
void _RADIOBUTTON::IMAGEPRESSED(std::shared_ptr<_BITMAP> bitmap) {
    // The pointer is copied into IMAGE before it is moved into the member; the other way round
    // IMAGE would receive an empty one.
    if (VALUE()) IMAGE(bitmap);
    image_pressed_ = std::move(bitmap);
}

void _RADIOBUTTON::IMAGEUNPRESSED(std::shared_ptr<_BITMAP> bitmap) {
    if (!VALUE()) IMAGE(bitmap);
    image_unpressed_ = std::move(bitmap);
}

// Moves the picture between image_ and image_held_. With A shown, disabling holds A; IMAGE(B)
// while disabled replaces it, and enabling shows B.
void _RADIOBUTTON::enabled_changed(bool enabled) {
    if (!enabled && image_) {
        image_held_ = std::move(image_);
        image_.reset();
        show_image();
    } else if (enabled && image_held_) {
        image_ = std::move(image_held_);
        image_held_.reset();
        show_image();
    }
}

void _RADIOBUTTON::show_image() {
    if (!qwidget()) return;
    auto* b = static_cast<QAbstractButton*>(qwidget());
    if (image_ && !image_->is_null()) {
        b->setIcon(QIcon(image_->HANDLE()));
        b->setIconSize(image_->SIZE());
    } else {
        b->setIcon(QIcon());
    }
}

// ---------------------------------------------------------------- _CHECKBOXOBJECT

void _CHECKBOXOBJECT::CHECKVALUE(bool checked) {
    for (const QPointer<QWidget>& w : dependents_)
        if (w) w->setEnabled(checked);
    _CHECKBOX::CHECKVALUE(checked);
}

void _CHECKBOXOBJECT::ADDOBJECT(CONTROL* control) {
    // A null control or one without a widget is ignored. Duplicates are not filtered out: a
    // control added twice is counted twice and set twice to the same state.
    if (!control || !control->qwidget()) return;
    dependents_.emplace_back(control->qwidget());
    control->qwidget()->setEnabled(VALUE());
}

void _CHECKBOXOBJECT::SHOW() {
    CHECKVALUE(VALUE());
    _CHECKBOX::SHOW();
}
