#include "gui/window/control_routing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QVariant>
#include <QWidget>

namespace {
CONTROL* control_of_widget(QWidget* w) {
    for (; w; w = w->parentWidget()) {
        QVariant v = w->property("kvControl");
        if (v.isValid() && v.value<void*>()) return static_cast<CONTROL*>(v.value<void*>());
        if (w->property("kvWindow").isValid()) return nullptr;
    }
    return nullptr;
}
}  // namespace

OBJECT* object_of_widget(QWidget* w) {
    if (!w) return nullptr;
    if (CONTROL* c = control_of_widget(w)) return c;
    return WINDOW::from_widget(w);
}

bool is_mouse_tracking_message(const Event& event) {
    const uint32_t msg = event.message;
    return (msg == wm::ACTIVATE && event.wParam == WA_INACTIVE) || msg == wm::MOUSEMOVE ||
           msg == wm::NCHITTEST || msg == wm::SETCURSOR;
}

void track_mouse_over(const Event& event, OBJECT*& over, bool& busy) {
    if (busy) return;
    busy = true;
    OBJECT* now = nullptr;
    if (!(event.message == wm::ACTIVATE && event.wParam == WA_INACTIVE)) now = object_of_widget(event.hit);
    if (now != over) {
        if (auto* c = dynamic_cast<CONTROL*>(over)) c->MOUSEEXIT();
        over = now;
        if (auto* c = dynamic_cast<CONTROL*>(now)) c->MOUSEENTER();
    }
    busy = false;
}

void set_selected_tab_image(ControlEvent& event, int image) {
    if (auto* tab = dynamic_cast<TABCONTROL*>(event.control)) tab->SETTABIMAGE(tab->SELECTEDTAB(), image);
}

namespace {

bool takes_keys(const QWidget* w) {
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

// A field that shows a value and takes no typing (a date of a record kept from changes).
bool is_read_only_edit(const QWidget* w) {
    auto* edit = qobject_cast<const QLineEdit*>(w);
    return edit && edit->isReadOnly();
}

bool is_field_or_grid(const QWidget* w) {
    return !qobject_cast<const QAbstractButton*>(w) && !qobject_cast<const QTabBar*>(w) && !is_read_only_edit(w);
}

void give_first_keys(QWidget* root) {
    if (!root || !root->isVisible()) return;
    QWidget* top = root->window();
    // A modal window opened meanwhile keeps the keys.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != top && !modal->isAncestorOf(root)) return;
    QWidget* grid = nullptr;
    QWidget* field = nullptr;
    QWidget* fallback = nullptr;
    QWidget* chainFirst = nullptr;
    for (QWidget* w = root->nextInFocusChain(); w && w != root && !grid; w = w->nextInFocusChain()) {
        if (!root->isAncestorOf(w) || !takes_keys(w)) continue;
        if (!chainFirst) chainFirst = w;
        if (qobject_cast<QTableView*>(w)) grid = w;
        else if (is_field_or_grid(w) && !field) field = w;
        else if (!fallback) fallback = w;
    }
    // The window (or the program) has put the keys inside it: they stay, unless they
    // are only where the desktop puts them by itself (the first control in the tab
    // order) and that is a button or a tab bar.
    QWidget* now = top->focusWidget();
    // A field that takes no typing is no place for them either while one that does is
    // there.
    const bool idle = now && is_read_only_edit(now) && (grid || field);
    if (now && root->isAncestorOf(now) && now->isVisible() && !idle && (is_field_or_grid(now) || now != chainFirst))
        return;
    QWidget* first = grid ? grid : field ? field : fallback;
    if (first && first != now) first->setFocus(Qt::TabFocusReason);
}

}  // namespace

void give_first_keys_when_opened(WINDOW& window) {
    QPointer<QWidget> root = window.qwidget();
    if (!root) return;
    QTimer::singleShot(0, root, [root] { give_first_keys(root); });
}
