/*
 * Turns Qt events on a window's widget into numbered messages and routes them to the window's
 * handler methods. The bridge filters the widget's events; most become an Event through deliver(),
 * then DISPATCH picks a handler by message, notification code or control. Controls and menus come
 * in through control_command, control_notify and menu_command, which leave extra data in pending_
 * for the handlers' ControlEvent. Closing has one gate, handle_close_request, and the closing_
 * flag makes its questions run once. The rest places, styles, animates and focuses the window,
 * mostly doing nothing while no widget is attached.
 */
#include "platform/gui/window.h"

#include <algorithm>
#include <list>
#include <memory>
#include <vector>

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "platform/gui/action_state.h"
#include "platform/gui/bridge_p.h"
#include "platform/gui/controls.h"
#include "platform/gui/menu.h"
#include "platform/runtime/cp1252.h"

namespace kvgui {

// The number is reserved from Qt on the first call and kept in the static, so posting and
// filtering compare the same value.
QEvent::Type MessageEvent::type() {
    static const QEvent::Type t = static_cast<QEvent::Type>(QEvent::registerEventType());
    return t;
}

namespace {

// A window of the program other than the one gone holds the keys.
bool keys_held(const QPointer<QWidget>& gone) {
    // activeWindow() is null while another application is active, so that case counts as not held.
    QWidget* active = QApplication::activeWindow();
    return active && active->isVisible() && active != gone.data();
}

// Both pointers may have gone null since the caller took them. A hidden window behind is left
// alone, as raising it would achieve nothing.
void give_keys_back(const QPointer<QWidget>& behind, const QPointer<QWidget>& focus) {
    if (!behind || !behind->isVisible()) return;
    // Another modal dialog that is up blocks input to the window behind, so the keys are left with
    // it.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != behind && !modal->isAncestorOf(behind))
        return;
    // The window is activated before the focus is set, so that the focus lands in an active
    // window. The old focus widget gets it only if it is still visible, enabled and inside that
    // window.
    behind->raise();
    behind->activateWindow();
    if (focus && focus->isVisible() && focus->isEnabled() && behind->isAncestorOf(focus))
        focus->setFocus(Qt::ActiveWindowFocusReason);
}

}  // namespace

// Tries to activate the window behind at once, then again after 100 and 400 ms until the matter is
// settled. The arguments are held as QPointers because any of the widgets may be deleted before
// the last try.
void give_keys_back_after(QWidget* goneWidget, QWidget* behindWidget, QWidget* focusWidget) {
    QPointer<QWidget> gone(goneWidget), behind(behindWidget), focus(focusWidget);
    if (!behind || behind == gone) return;
    // The hand-back is done once a window of the program other than the one gone has
    // held the keys: the later tries (for a window manager slow to give them) then do
    // nothing, so they never take the keys back from another application the user has
    // switched to meanwhile, nor act on a window while none is active.
    // A window the program opens meanwhile (the next preview) is not put behind.
    auto settled = std::make_shared<bool>(keys_held(gone));
    if (!*settled) give_keys_back(behind, focus);
    *settled = *settled || keys_held(gone);
    if (*settled) return;
    // Snapshot of the windows visible now, for opened_since to compare with. QPointer entries turn
    // null when a window is deleted, so a new window that reuses the address is not mistaken for
    // an old one.
    auto before = std::make_shared<std::vector<QPointer<QWidget>>>();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) before->emplace_back(w);
    const auto opened_since = [before] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // Tooltips and pop-ups come and go by themselves and do not count as a window the
            // program opened.
            if (!w->isVisible() || w->windowType() == Qt::ToolTip || w->windowType() == Qt::Popup) continue;
            if (std::none_of(before->begin(), before->end(), [w](const QPointer<QWidget>& b) { return b == w; }))
                return true;
        }
        return false;
    };
    // Catches a focus change between the tries: focus reaching a widget outside the gone window
    // settles the matter, even if it has moved on by the next timer. Focus going to nothing (now
    // is null) settles nothing.
    auto watch = std::make_shared<QMetaObject::Connection>();
    *watch = QObject::connect(qApp, &QApplication::focusChanged, behind, [settled, gone](QWidget*, QWidget* now) {
        if (now && now->window() != gone.data()) *settled = true;
    });
    // Both timers and the focus connection have the window behind as context, so Qt drops them if
    // it is deleted. The lambdas share settled and watch through shared pointers because they
    // outlive this call.
    for (int ms : {100, 400})
        QTimer::singleShot(ms, behind, [behind, focus, gone, settled, watch, opened_since, ms] {
            *settled = *settled || opened_since();
            if (!*settled && !keys_held(gone)) give_keys_back(behind, focus);
            *settled = *settled || keys_held(gone);
            // 400 ms is the last try, so the focus watch ends with it.
            if (ms == 400) QObject::disconnect(*watch);
        });
}

// A true result stops the event here; false lets Qt go on with its own handling.
bool WindowBridge::eventFilter(QObject* watched, QEvent* event) {
    WINDOW* w = window_;
    if (!w || watched != w->qwidget()) return false;
    switch (event->type()) {
    case QEvent::Close:
        // On a refusal the event is both ignored and stopped, so the widget stays open. On
        // approval it passes on and Qt hides the widget itself.
        if (!w->handle_close_request(event)) {
            event->ignore();
            return true;
        }
        return false;
    case QEvent::WindowActivate:
        w->deliver(wm::ACTIVATE, WA_ACTIVE, 0, event);
        return false;
    case QEvent::WindowDeactivate:
        w->deliver(wm::ACTIVATE, WA_INACTIVE, 0, event);
        return false;
    case QEvent::Show:
        w->deliver(wm::SHOWWINDOW, 1, 0, event);
        return false;
    case QEvent::Hide: {
        // A window of its own over another one of the program (a preview over the main
        // window): the keys go back to the one behind when it goes. (A modal dialog
        // gives them back when its loop ends.)
        QWidget* self = w->qwidget();
        // Spontaneous hides come from the window system, for instance on minimizing, and are not
        // the window going away. The focus widget is read from the window behind, which remembers
        // it while inactive.
        if (self->isWindow() && !self->isModal() && self->parentWidget() && !event->spontaneous())
            give_keys_back_after(self, self->parentWidget()->window(), self->parentWidget()->window()->focusWidget());
        return false;
    }
    case QEvent::Resize:
        w->deliver(wm::SIZE, 0, 0, event);
        return false;
    case QEvent::Paint: {
        // Dispatched directly and not through deliver(), because the flag has to be read from the
        // Event afterwards. WINDOW::DISPATCH sets reached_platform, so an override that handles
        // PAINT without calling it makes the filter stop Qt's painting.
        Event e{wm::PAINT, 0, 0, w, nullptr, nullptr, event};
        w->DISPATCH(e);
        return !e.reached_platform;  // a window that painted itself keeps Qt out
    }
    case QEvent::Enter:
        // Sent when the pointer enters the widget, not for each movement, with the client widget
        // as the one hit.
        w->deliver(wm::MOUSEMOVE, 0, 0, event, nullptr, w->client_widget());
        return false;
    case QEvent::ContextMenu: {
        auto* cm = static_cast<QContextMenuEvent*>(event);
        if (w->has_system_menu()) {
            w->open_system_menu(cm->globalPos());
            return true;
        }
        return false;
    }
    case QEvent::KeyPress: {
        // The dialog's own Enter and Esc handling is replaced by the system's rules;
        // F1 that no control took is the window's help request.
        auto* ke = static_cast<QKeyEvent*>(event);
        if (ke->key() == Qt::Key_F1 && ke->modifiers() == Qt::NoModifier) {
            Event e{wm::HELP, 0, 0, w, nullptr, nullptr, event};
            w->DISPATCH(e);
            return true;
        }
        if (ke->key() == Qt::Key_Escape || ke->key() == Qt::Key_Return ||
            ke->key() == Qt::Key_Enter) {
            return true;
        }
        return false;
    }
    default:
        // The type number is known only at run time, so it cannot be a case label. These events
        // are the ones POSTMESSAGE queued.
        if (event->type() == MessageEvent::type()) {
            auto* me = static_cast<MessageEvent*>(event);
            w->deliver(me->message, me->wParam, me->lParam, event);
            return true;
        }
        return false;
    }
}

}  // namespace kvgui

using kvgui::bs;
using kvgui::qs;

namespace {
// Null means the real screen is asked; otherwise it points at g_work_area_storage, which holds a
// copy so the caller's rectangle need not live on.
const QRect* g_work_area_override = nullptr;
QRect g_work_area_storage;
// Windows owned here until they close: keep_until_closed adds them, handle_close_request has them
// removed.
std::list<std::unique_ptr<WINDOW>> g_kept;
}  // namespace

// An event without a control, such as a menu command, answers an empty name and, below, ID 0.
std::string ControlEvent::NAMESYM() const { return control ? control->NAMESYM() : std::string(); }
int ControlEvent::CONTROLID() const { return control ? control->CONTROLID() : 0; }

WINDOW::WINDOW(WINDOW* owner) : owner_(owner) {}

// Tears down in a fixed order: messages off, controls, system menu, then the widget with its
// bridge and back pointer already detached.
WINDOW::~WINDOW() {
    // Set first, so that deliver() drops whatever the deletions below would still send to
    // handlers.
    destroying_ = true;
    // A copy is walked because unregister_control edits controls_, which would upset the loop if a
    // control takes itself out while being deleted. The last registered goes first.
    std::vector<CONTROL*> controls = controls_;
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) delete *it;
    controls_.clear();
    delete sysmenu_;
    sysmenu_ = nullptr;
    if (widget_) {
        // Deleting the widget can still raise events, so each bridge is told to forget this window
        // beforehand, and the property is cleared so that from_widget no longer finds it.
        for (QObject* child : widget_->children())
            if (auto* b = dynamic_cast<kvgui::WindowBridge*>(child)) b->forget();
        widget_->setProperty(kvgui::kWindowProperty, QVariant());
        delete widget_.data();
    }
}

// Climbs from the widget through its parents to the nearest one carrying a window pointer. A
// widget whose property was cleared is passed over, and null answers null.
WINDOW* WINDOW::from_widget(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        QVariant v = w->property(kvgui::kWindowProperty);
        if (v.isValid()) {
            auto* win = static_cast<WINDOW*>(v.value<void*>());
            if (win) return win;
        }
    }
    return nullptr;
}

// Links widget and window both ways: the property leads back to this object, and the filter brings
// the events. The bridge is the widget's child and is deleted with it. A caption set before there
// was a widget is applied now.
void WINDOW::attach_widget(QWidget* widget) {
    widget_ = widget;
    widget->setProperty(kvgui::kWindowProperty, QVariant::fromValue<void*>(this));
    auto* bridge = new kvgui::WindowBridge(this);
    bridge->setParent(widget);
    widget->installEventFilter(bridge);
    if (!caption_.empty()) widget->setWindowTitle(qs(caption_));
}

// Once there is a widget its title is the truth, as it may have been changed without going through
// CAPTION; caption_ serves only until then.
std::string WINDOW::CAPTION() const { return widget_ ? bs(widget_->windowTitle()) : caption_; }

void WINDOW::CAPTION(const std::string& caption) {
    caption_ = caption;
    if (widget_) widget_->setWindowTitle(qs(caption));
}

void WINDOW::SHOW(int showState) {
    if (!widget_) return;
    switch (showState) {
    case sw::HIDE: widget_->hide(); break;
    case sw::SHOWMINIMIZED: widget_->showMinimized(); break;
    case sw::SHOWMAXIMIZED: widget_->showMaximized(); break;
    // SHOWNORMAL (1) and SHOW (5) both end here, as does any state not listed.
    default: widget_->show(); break;
    }
}

void WINDOW::HIDE() { if (widget_) widget_->hide(); }
bool WINDOW::ISVISIBLE() const { return widget_ && widget_->isVisible(); }

// A window that is the current modal dialog counts as active even before the window system has
// activated it.
bool WINDOW::ACTIVE() const {
    if (!widget_ || !widget_->isVisible()) return false;
    QWidget* top = widget_->window();
    return top->isActiveWindow() || QApplication::activeModalWidget() == top ||
           QApplication::activeWindow() == top;
}

void WINDOW::SETFOCUS() {
    if (!widget_) return;
    widget_->activateWindow();
    widget_->setFocus(Qt::OtherFocusReason);
}

void WINDOW::REPAINT() { if (widget_) widget_->repaint(); }

// Closes without asking: with closing_ set, handle_close_request approves at once and neither
// QUERYCLOSE nor CLOSE runs. The widget is only hidden; it is deleted with this object.
void WINDOW::DESTROY() {
    if (!widget_) return;
    closing_ = true;
    widget_->hide();
}

// The enum needs its :: because inside the class the plain name means this method.
void WINDOW::POINTER(::POINTER pointer) {
    if (!widget_) return;
    if (pointer == ::POINTER::BUSY) widget_->setCursor(Qt::WaitCursor);
    else widget_->setCursor(Qt::ArrowCursor);
}

// Screen position of the owner's client area. Without an owner it is (0, 0), so that origins
// relative to it are plain screen coordinates.
static QPoint owner_origin_global(const WINDOW* owner) {
    if (!owner || !owner->client_widget()) return QPoint(0, 0);
    return owner->client_widget()->mapToGlobal(QPoint(0, 0));
}

// Measured from the owner's client area: with that at (100, 80) on the screen and this window at
// (150, 200), the answer is (50, 120).
QPoint WINDOW::ORIGIN() const {
    if (!widget_) return {};
    QPoint global = widget_->isWindow() ? widget_->pos() : widget_->mapToGlobal(QPoint(0, 0));
    return global - owner_origin_global(owner_);
}

void WINDOW::ORIGIN(const QPoint& origin) {
    if (!widget_) return;
    QPoint global = owner_origin_global(owner_) + origin;
    // A top-level widget moves in screen coordinates, a child widget in those of its parent, hence
    // the second mapping.
    if (widget_->isWindow()) widget_->move(global);
    else widget_->move(widget_->parentWidget()->mapFromGlobal(global));
}

QSize WINDOW::SIZE() const { return widget_ ? widget_->size() : QSize(); }
void WINDOW::SIZE(const QSize& size) {
    if (!widget_) return;
    // The size given before the window is first shown is the one it is designed to
    // open at (the work area fits a data window's frame around it).
    if (!widget_->isVisible()) widget_->setProperty("kvDesignedSize", size);
    widget_->resize(size);
}
// In the client widget's own coordinates, so it starts at (0, 0); without a client widget it is an
// empty rectangle.
QRect WINDOW::CANVASAREA() const {
    QWidget* c = client_widget();
    return c ? QRect(QPoint(0, 0), c->size()) : QRect();
}

// The VISIBLE and DISABLED bits are read from the widget at each call, and any stored value for
// them is masked out, so they follow changes Qt made by itself.
uint32_t WINDOW::STYLE() const {
    uint32_t s = style_ & ~(ws::VISIBLE | ws::DISABLED);
    if (widget_ && widget_->isVisible()) s |= ws::VISIBLE;
    if (widget_ && !widget_->isEnabled()) s |= ws::DISABLED;
    return s;
}

uint32_t WINDOW::EXSTYLE() const { return exstyle_; }

// VISIBLE and DISABLED act on the widget and are then taken out of the mask, so they are not
// recorded in style_. DISABLED is the inverse of Qt's enabled flag, hence !on.
void WINDOW::SETSTYLE(uint32_t mask, bool on) {
    if (mask & ws::DISABLED && widget_) widget_->setEnabled(!on);
    if (mask & ws::VISIBLE && widget_) widget_->setVisible(on);
    mask &= ~(ws::VISIBLE | ws::DISABLED);
    if (on) style_ |= mask;
    else style_ &= ~mask;
}

void WINDOW::SETEXSTYLE(uint32_t mask, bool on) {
    if (on) exstyle_ |= mask;
    else exstyle_ &= ~mask;
    // Opacity belongs to the layered style, so removing that style makes the window opaque again.
    if ((mask & ws::EX_LAYERED) && !on && widget_) widget_->setWindowOpacity(1.0);
}

bool WINDOW::HASSTYLE(uint32_t mask) const {
    return static_cast<int32_t>(STYLE() & mask) > 0;
}

bool WINDOW::HASSTYLEEX(uint32_t mask) const {
    return static_cast<int32_t>(EXSTYLE() & mask) > 0;
}

// The default end of the message path. Overrides that want this routing have to call it; messages
// not listed answer 0.
intptr_t WINDOW::DISPATCH(Event& event) {
    event.reached_platform = true;
    switch (event.message) {
    case wm::COMMAND:
        return dispatch_command(event);
    case wm::NOTIFY:
        return dispatch_notify(event);
    case wm::VSCROLL:
    case wm::HSCROLL: {
        // pending_ holds the details control_notify was given; the copy gets its control and
        // window filled in here.
        ControlEvent ce = pending_;
        ce.control = event.control;
        ce.window = this;
        if (event.message == wm::VSCROLL) VERTICALSPIN(ce);
        else HORIZONTALSPIN(ce);
        return 0;
    }
    case wm::SYSCOMMAND:
        // The low four bits of a system command are not part of its number: 0xF063 & 0xFFF0 gives
        // 0xF060, CLOSE. Commands without a case, MOVE and SIZE among them, do nothing here.
        switch (static_cast<uint32_t>(event.wParam) & 0xFFF0u) {
        case sc::CLOSE:
            // This does not close directly: Qt sends a close event, which comes back through the
            // bridge to handle_close_request and may be refused there.
            if (widget_) widget_->close();
            break;
        case sc::MINIMIZE:
            if (widget_) widget_->showMinimized();
            break;
        case sc::MAXIMIZE:
            if (widget_) widget_->showMaximized();
            break;
        case sc::RESTORE:
            if (widget_) widget_->showNormal();
            break;
        default:
            break;
        }
        return 0;
    case wm::CLOSE:
        if (widget_ && !closing_) widget_->close();
        return 0;
    case wm::ACTIVATE:
        if (event.wParam == WA_INACTIVE) DEACTIVATE(event);
        else ACTIVATE(event);
        return 0;
    case wm::SIZE:
        RESIZE(event);
        return 0;
    case wm::NEXTDLGCTL:
        // wParam not 0 (lParam 0): the previous control.
        if (event.wParam != 0 && event.lParam == 0) GOTOPREVIOUSCONTROL();
        else GOTONEXTCONTROL();
        return 0;
    default:
        return 0;
    }
}

intptr_t WINDOW::dispatch_command(Event& event) {
    // Copied before any handler runs, because a handler may cause another command or notification,
    // which overwrites pending_.
    ControlEvent ce = pending_;
    ce.control = event.control;
    ce.window = this;
    uint32_t code = event.code();
    if (!event.control) {
        // A menu item (0) or an accelerator key (1).
        if (code == nc::MENU || code == 0 || code == 1) {
            ce.menu_id = static_cast<uint32_t>(event.wParam & 0xFFFF);
            MENUCOMMAND(ce);
        }
        return 0;
    }
    switch (code) {
    case nc::BN_CLICKED: {
        // The name is taken before BUTTONCLICK, as the handler may remove the control. Afterwards
        // the method registered under that name runs too, unless the click closed the window; with
        // no such method SEND just answers false.
        std::string name = event.control->NAMESYM();
        intptr_t r = BUTTONCLICK(ce);
        if (!name.empty() && !closing_) SEND(name);
        return r;
    }
    case nc::EN_CHANGE:
        return EDITCHANGE(ce);
    case nc::EN_SETFOCUS:
    case nc::EN_KILLFOCUS:
        // Gaining and losing the focus share one handler, which tells them apart by this flag.
        ce.gotfocus = code == nc::EN_SETFOCUS;
        return EDITFOCUSCHANGE(ce);
    case nc::LBN_SELCHANGE:
        return LISTBOXSELECT(ce);
    case nc::LBN_DBLCLK:
        LISTBOXCLICK(ce);
        return 0;
    default:
        return 0;
    }
}

// Handlers' results are not passed on; the answer is 0 whatever they do.
intptr_t WINDOW::dispatch_notify(Event& event) {
    ControlEvent ce = pending_;
    ce.control = event.control;
    ce.window = this;
    switch (event.code()) {
    case nc::TCN_SELCHANGE: TABSELECT(ce); break;
    case nc::TCN_SELCHANGING: TABSELECTIONCHANGING(ce); break;
    case nc::MCN_SELECT: MONTHCALSELECTIONCHANGED(ce); break;
    case nc::TVN_ITEMEXPANDED: TREEVIEWITEMEXPANDED(ce); break;
    case nc::LVN_ITEMCHANGED: LISTVIEWITEMCHANGED(ce); break;
    case nc::LVN_ITEMCHANGING: LISTVIEWITEMCHANGING(ce); break;
    case nc::LVN_COLUMNCLICK: LISTVIEWCOLUMNCLICK(ce); break;
    case nc::NM_RCLICK:
        // Tree and list views send the same mouse codes, so the control's class decides. Anything
        // that is not a tree view goes to the list view handler.
        if (dynamic_cast<TREEVIEW*>(event.control)) TREEVIEWMOUSEBUTTONDOWN(ce);
        else LISTVIEWMOUSEBUTTONDOWN(ce);
        break;
    case nc::NM_DBLCLK:
        if (dynamic_cast<TREEVIEW*>(event.control)) TREEVIEWMOUSEBUTTONDOUBLECLICK(ce);
        else LISTVIEWMOUSEBUTTONDOUBLECLICK(ce);
        break;
    default: break;
    }
    return 0;
}

intptr_t WINDOW::SENDMESSAGE(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return deliver(message, wParam, lParam);
}

// Returns at once; the message arrives later through the event loop and the bridge. Qt owns the
// posted event and discards it if the widget is deleted first.
void WINDOW::POSTMESSAGE(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (!widget_) return;
    QCoreApplication::postEvent(widget_, new kvgui::MessageEvent(message, wParam, lParam));
}

// Runs the handlers before returning. A message dropped by the check below answers 0, which
// callers cannot tell from a handler's 0.
intptr_t WINDOW::deliver(uint32_t message, uintptr_t wParam, intptr_t lParam, QEvent* qt,
                         CONTROL* control, QWidget* hit) {
    // (A kept state put back after an abandoned action runs no handler.)
    if (destroying_ || kvgui::restoring_state()) return 0;
    Event e{message, wParam, lParam, this, control, hit, qt};
    return DISPATCH(e);
}

void WINDOW::control_command(CONTROL* control, uint32_t code) {
    pending_ = ControlEvent{};
    // The code goes in the high word and the control ID in the low one: code 2 with ID 101 gives
    // 0x00020065. The ID is cut to 16 bits so that it cannot spill into the code.
    uintptr_t wParam = (static_cast<uintptr_t>(code) << 16) |
                       (static_cast<uint32_t>(control ? control->CONTROLID() : 0) & 0xFFFF);
    deliver(wm::COMMAND, wParam, 0, nullptr, control);
    pending_ = ControlEvent{};
}

// The extra details travel in pending_ for the length of the call and are cleared after it, so the
// next event does not inherit them. Scroll codes are sent as messages of their own; others go as
// NOTIFY with the code in lParam.
void WINDOW::control_notify(CONTROL* control, uint32_t code, const ControlEvent& extra) {
    pending_ = extra;
    if (code == wm::VSCROLL || code == wm::HSCROLL) {
        deliver(code, 0, 0, nullptr, control);
    } else {
        deliver(wm::NOTIFY, static_cast<uintptr_t>(control ? control->CONTROLID() : 0),
                static_cast<intptr_t>(code), nullptr, control);
    }
    pending_ = ControlEvent{};
}

void WINDOW::menu_command(int id, CONTROL* menuOwner) {
    pending_ = ControlEvent{};
    pending_.menu_owner = menuOwner;
    // With no control and a zero high word, dispatch_command takes this for a menu item. The ID is
    // cut to its low 16 bits.
    deliver(wm::COMMAND, static_cast<uintptr_t>(id) & 0xFFFF, 0);
    pending_ = ControlEvent{};
}

// Answers whether the window may close. Once closing_ is set it says yes without asking again.
bool WINDOW::handle_close_request(QEvent* qt) {
    if (closing_) return true;
    // Only a close that comes from the window system is held to the greyed Close item; the
    // program's own close() passes. Testing sysmenu_ first avoids building a menu just to ask.
    if (qt && qt->spontaneous() && sysmenu_ && !ISSYSMENUENABLE("CLOSE")) return false;
    Event e{wm::CLOSE, 0, 0, this, nullptr, nullptr, qt};
    if (!QUERYCLOSE(e)) return false;
    // Set after QUERYCLOSE, so a refusal leaves the window as it was, and before CLOSE, so a
    // further close asked for in that handler does not start the questions again.
    closing_ = true;
    CLOSE(e);
    for (auto it = g_kept.begin(); it != g_kept.end(); ++it) {
        if (it->get() == this) {
            // Erasing here would delete the window while its own close event is being handled. The
            // zero timer puts that off to the event loop, and the list is searched anew then, so
            // an entry already gone does no harm.
            QTimer::singleShot(0, [this] {
                g_kept.remove_if([this](const std::unique_ptr<WINDOW>& w) { return w.get() == this; });
            });
            break;
        }
    }
    return true;
}

bool WINDOW::CHECKKEYEVENT(uint32_t, uintptr_t, intptr_t) { return false; }

// True when the window is the active one, whichever widget in it has the focus.
bool WINDOW::GOTFOCUS() const {
    return widget_ && widget_->window()->isActiveWindow();
}

void WINDOW::ADDMETHOD(const std::string& name, Method method) { methods_[name] = std::move(method); }

bool WINDOW::HASMETHOD(std::string_view name) const {
    return methods_.find(name) != methods_.end();
}

// False means nothing ran: the name is unknown, or a kept state is being put back.
bool WINDOW::SEND(std::string_view name) {
    auto it = methods_.find(name);
    if (it == methods_.end() || kvgui::restoring_state()) return false;
    Method m = it->second;  // the method may replace the table entry
    m();
    return true;
}

// Returned by value, so a caller can loop over it while controls are registered or removed.
std::vector<CONTROL*> WINDOW::GETALLCHILDREN() const { return controls_; }

CONTROL* WINDOW::control_by_id(int id) const {
    for (CONTROL* c : controls_)
        if (c->CONTROLID() == id) return c;
    return nullptr;
}

void WINDOW::register_control(CONTROL* control) { controls_.push_back(control); }

void WINDOW::unregister_control(CONTROL* control) {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
}

// Walks Qt's circular focus chain from the focused widget, or from the client widget if the focus
// is elsewhere, and focuses the first one that qualifies. Coming round to the start ends the
// search with the focus unchanged; the guard bounds the walk in any case.
static void focus_step(WINDOW* w, bool forward) {
    QWidget* client = w->client_widget();
    if (!client) return;
    QWidget* start = QApplication::focusWidget();
    if (!start || !client->isAncestorOf(start)) start = client;
    QWidget* cur = start;
    for (int guard = 0; guard < 10000; ++guard) {
        cur = forward ? cur->nextInFocusChain() : cur->previousInFocusChain();
        if (!cur || cur == start) return;
        // isVisibleTo lets this work before the window is shown. Widgets reachable only by click
        // lack the TabFocus bit, and those with a focus proxy are skipped since they would pass
        // the focus on.
        if (cur != client && client->isAncestorOf(cur) && cur->isVisibleTo(client->window()) &&
            cur->isEnabled() && (cur->focusPolicy() & Qt::TabFocus) && !cur->focusProxy()) {
            cur->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

void WINDOW::GOTONEXTCONTROL() { focus_step(this, true); }
void WINDOW::GOTOPREVIOUSCONTROL() { focus_step(this, false); }

// Built on first use and kept until the destructor. The item IDs are the system command numbers,
// so a chosen one can be sent on as SYSCOMMAND unchanged.
MENU* WINDOW::SYSTEMMENU() {
    if (!sysmenu_) {
        sysmenu_ = new MENU();
        sysmenu_->APPENDITEM(static_cast<int>(sc::RESTORE), "&Restore");
        sysmenu_->APPENDITEM(static_cast<int>(sc::MOVE), "&Move");
        sysmenu_->APPENDITEM(static_cast<int>(sc::SIZE), "&Size");
        sysmenu_->APPENDITEM(static_cast<int>(sc::MINIMIZE), "Mi&nimize");
        sysmenu_->APPENDITEM(static_cast<int>(sc::MAXIMIZE), "Ma&ximize");
        sysmenu_->APPENDSEPARATOR();
        sysmenu_->APPENDITEM(static_cast<int>(sc::CLOSE), "&Close\tAlt+F4");
    }
    return sysmenu_;
}

void WINDOW::open_system_menu(const QPoint& globalPos) {
    int id = SYSTEMMENU()->track(globalPos);
    // An answer of 0 or less sends no command.
    if (id > 0) deliver(wm::SYSCOMMAND, static_cast<uintptr_t>(id), 0);
}

// These three names are the ones that can be queried or switched; 0 tells the callers that the
// name is unknown.
static uint32_t sysmenu_command(std::string_view item) {
    if (item == "CLOSE") return sc::CLOSE;
    if (item == "MAXIMIZE") return sc::MAXIMIZE;
    if (item == "MINIMIZE") return sc::MINIMIZE;
    return 0;
}

// Unknown names and missing items count as not enabled. Asking creates the system menu if there is
// none yet.
bool WINDOW::ISSYSMENUENABLE(std::string_view item) {
    uint32_t cmd = sysmenu_command(item);
    if (!cmd) return false;
    uint32_t state = SYSTEMMENU()->item_state(static_cast<int>(cmd));
    if (state == mf::MISSING) return false;
    return (state & mf::DISABLED) == 0;
}

void WINDOW::ENABLESYSMENU(std::string_view item) {
    if (uint32_t cmd = sysmenu_command(item)) SYSTEMMENU()->enable_item(static_cast<int>(cmd), false);
}

// Doing this for CLOSE also creates the menu, and from then on handle_close_request refuses closes
// that come from the window system.
void WINDOW::DISABLESYSMENU(std::string_view item) {
    if (uint32_t cmd = sysmenu_command(item)) SYSTEMMENU()->enable_item(static_cast<int>(cmd), true);
}

// ---- placement, animation and transparency ----

void WINDOW::MOVETOCENTER() {
    QSize ownerSize = owner_ ? owner_->SIZE() : QSize();
    QSize mine = SIZE();
    // Whole parts, truncated toward zero.
    int x = (ownerSize.width() - mine.width()) / 2;
    // Owner 800 x 600 and window 301 x 200 give (249, 200). A window wider than its owner gets a
    // negative offset: (300 - 401) / 2 is -50.
    int y = (ownerSize.height() - mine.height()) / 2;
    ORIGIN(QPoint(x, y));
}

void WINDOW::MOVETOTOP() { if (widget_) widget_->move(0, 0); }

void WINDOW::MOVETOLEFTBOTTOM() {
    // QRect::bottom() is the last row inside, so the 1 gives the first row past it: 768 for a work
    // area of 1024 x 768 at (0, 0). right() in the methods below works the same way.
    if (widget_) widget_->move(0, work_area().bottom() + 1);
}

void WINDOW::MOVETORIGHTBOTTOM() {
    if (widget_) widget_->move(work_area().right() + 1, work_area().bottom() + 1);
}

void WINDOW::MOVETORIGHTTOP() {
    if (widget_) widget_->move(work_area().right() + 1, 0);
}

// A set override wins over the primary screen; the fixed size serves only when there is no screen
// at all.
QRect WINDOW::work_area() {
    if (g_work_area_override) return *g_work_area_override;
    if (QScreen* s = QGuiApplication::primaryScreen()) return s->availableGeometry();
    return QRect(0, 0, 1024, 768);
}

void WINDOW::set_work_area_for_tests(const QRect* area) {
    if (area) {
        g_work_area_storage = *area;
        g_work_area_override = &g_work_area_storage;
    } else {
        g_work_area_override = nullptr;
    }
}

// Answers true once the animation has been started; it then plays from the event loop, and the
// final state is set in the finished handler. BLEND takes precedence over the other flags.
bool WINDOW::ANIMATE(int durationMs, uint32_t flags) {
    // The system's window animation is played with Qt animations: a blend fades the
    // window's opacity, the other kinds slide or grow its geometry.
    if (!widget_) return false;
    bool hide = flags & aw::HIDE;
    if (flags & aw::BLEND) {
        auto* anim = new QPropertyAnimation(widget_, "windowOpacity", widget_);
        anim->setDuration(durationMs);
        anim->setStartValue(hide ? 1.0 : 0.0);
        anim->setEndValue(hide ? 0.0 : 1.0);
        // The window may be deleted before the animation ends, so the handler checks a guarded
        // pointer.
        QPointer<QWidget> w = widget_;
        QObject::connect(anim, &QPropertyAnimation::finished, [w, hide] {
            if (!w) return;
            if (hide) w->hide();
            w->setWindowOpacity(1.0);
        });
        if (!hide) widget_->show();
        anim->start(QAbstractAnimation::DeleteWhenStopped);
        return true;
    }
    QRect full = widget_->geometry();
    // CENTER wins over horizontal, horizontal over vertical. The top left corner stays put: (100,
    // 100) sized 400 x 300 starts horizontally as 1 x 300. With none of these flags both ends are
    // equal and nothing moves.
    QRect from = full;
    if (flags & aw::CENTER) from = QRect(full.center(), QSize(1, 1));
    else if (flags & (aw::HOR_POSITIVE | aw::HOR_NEGATIVE)) from.setWidth(1);
    else if (flags & (aw::VER_POSITIVE | aw::VER_NEGATIVE)) from.setHeight(1);
    auto* anim = new QPropertyAnimation(widget_, "geometry", widget_);
    anim->setDuration(durationMs);
    anim->setStartValue(hide ? full : from);
    anim->setEndValue(hide ? from : full);
    QPointer<QWidget> w = widget_;
    QObject::connect(anim, &QPropertyAnimation::finished, [w, hide, full] {
        if (!w) return;
        if (hide) w->hide();
        // Hiding ends on the shrunken rectangle, so the full geometry is put back after the hide
        // for the next time the window is shown.
        w->setGeometry(full);
    });
    if (!hide) widget_->show();
    anim->start(QAbstractAnimation::DeleteWhenStopped);
    return true;
}

void WINDOW::SHOWANIMATE(int showState, int durationMs, uint32_t flags) {
    if (ANIMATE(durationMs, flags)) {
        SETFOCUS();
        REPAINT();
    }
    // The qualified name calls this class's SHOW, not one of a derived class. It runs right after
    // the animation has started, not after its end.
    WINDOW::SHOW(showState);
}

void WINDOW::TRANSPARENTSET(int opacity) {
    SETEXSTYLE(ws::EX_LAYERED, true);
    // Opacity runs from 0 to 255 and is clamped: 128 gives about 0.5, 300 counts as 255 and gives
    // 1.0.
    if (widget_) widget_->setWindowOpacity(std::clamp(opacity, 0, 255) / 255.0);
}

void WINDOW::TRANSPARENTRESET() { SETEXSTYLE(ws::EX_LAYERED, false); }

// Takes the control's present rectangle, in client coordinates, as the new reference of its
// alignment entry. A control without an entry is left as it is.
void WINDOW::UPDATEALIGN(CONTROL* control) {
    if (!control || !control->qwidget() || !client_widget()) return;
    QWidget* cw = control->qwidget();
    // Mapped up to the window and down again, because mapTo needs an ancestor of the control's
    // widget and the window is one.
    QPoint tl = cw->mapTo(client_widget()->window(), QPoint(0, 0));
    tl = client_widget()->mapFrom(client_widget()->window(), tl);
    QRect r(tl, cw->size());
    for (AlignEntry& e : aligns_) {
        if (e.control == control) {
            e.reference = r;
            return;
        }
    }
}

void keep_until_closed(std::unique_ptr<WINDOW> window) {
    if (!window) return;
    // The close that would remove it from the list has already happened, so a window added now
    // would stay there.
    if (window->closing()) return;  // already closed: dropped here
    g_kept.push_back(std::move(window));
}

void SHOULDDESTROY(WINDOW* window) {
    if (window) window->DESTROY();
}
