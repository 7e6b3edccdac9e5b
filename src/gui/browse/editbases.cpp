/*
 * Finds a form's first save button, delays a callback until an opening form has settled, and
 * manages the processing dialog's run flag.
 */
#include "gui/browse/editbases.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "gui/button/presets.h"

const CONTROL* first_save_button(const _DIALOGWINDOW& form) {
    for (const CONTROL* c : form.GETALLCHILDREN())
        if (dynamic_cast<const _PBSAVE1*>(c)) return c;
    return nullptr;
}

void take_shown_once_open(const _DIALOGWINDOW& form, std::function<void()> take) {
    // As the timers' context object the widget cancels them when destroyed, so take never runs for
    // a form already gone.
    QPointer<QWidget> w = form.qwidget();
    if (!w) return;
    // Twice round the loop: the messages the opening posted run first.
    QTimer::singleShot(0, w, [w, take = std::move(take)] {
        QTimer::singleShot(0, w, [w, take] {
            if (w) take();
        });
    });
}

void _DWPROCESS::INIT() {
    _DIALOGWINDOW::INIT();
    LCONTINUEPROCESS = false;
    ADDMETHOD("BUTTONBATAL", [this] { BUTTONBATAL(); });
}

bool _DWPROCESS::QUERYCLOSE(Event& event) {
    (void)event;
    LCONTINUEPROCESS = false;
    return true;
}
