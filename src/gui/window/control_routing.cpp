#include "gui/window/control_routing.h"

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
