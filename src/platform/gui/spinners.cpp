/*
 * Wraps a Qt spin box and a Qt progress bar as controls of a window. Both start with the range 0
 * to 100 and pass position and range straight to the widget; the spinner also reports changes to
 * its owner as scroll events.
 */
#include "platform/gui/spinners.h"

#include <QProgressBar>
#include <QSpinBox>

#include "platform/gui/bridge_p.h"
#include "platform/runtime/cp1252.h"

using kvgui::bs;
using kvgui::qs;

// ---------------------------------------------------------------- spinners and progress bar

SPINNER::SPINNER(WINDOW* owner, int id, const QRect& geometry, bool vertical)
    : CONTROL(owner, id, geometry), vertical_(vertical) {
    auto* s = new QSpinBox(owner ? owner->client_widget() : nullptr);
    s->setRange(0, 100);
    set_widget(s, geometry);
    // Qt also signals changes made by code, so POSITION and a RANGE that shifts the value notify
    // the owner too. With the spin box as context, the connection ends with it.
    QObject::connect(s, &QSpinBox::valueChanged, s, [this](int v) {
        if (!owner_) return;
        ControlEvent ce;
        ce.position = v;
        owner_->control_notify(this, vertical_ ? wm::VSCROLL : wm::HSCROLL, ce);
    });
}

int SPINNER::POSITION() const { return static_cast<QSpinBox*>(widget_.data())->value(); }
void SPINNER::POSITION(int position) { static_cast<QSpinBox*>(widget_.data())->setValue(position); }
void SPINNER::RANGE(int low, int high) { static_cast<QSpinBox*>(widget_.data())->setRange(low, high); }

PROGRESSBAR::PROGRESSBAR(WINDOW* owner, int id, const QRect& geometry) : CONTROL(owner, id, geometry) {
    auto* p = new QProgressBar(owner ? owner->client_widget() : nullptr);
    p->setRange(0, 100);
    set_widget(p, geometry);
}

int PROGRESSBAR::POSITION() const { return static_cast<QProgressBar*>(widget_.data())->value(); }
void PROGRESSBAR::POSITION(int position) { static_cast<QProgressBar*>(widget_.data())->setValue(position); }
// Qt shows a busy indicator when both ends are 0.
void PROGRESSBAR::RANGE(int low, int high) { static_cast<QProgressBar*>(widget_.data())->setRange(low, high); }
