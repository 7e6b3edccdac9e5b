/*
 * Wraps a QCalendarWidget as a control: a clicked day reaches the owner as MCN_SELECT, without the
 * date, which SELECTION gives.
 */
#include "platform/gui/calendar.h"

#include <QCalendarWidget>

#include "platform/gui/bridge_p.h"
#include "platform/runtime/cp1252.h"

using kvgui::bs;
using kvgui::qs;

// ---------------------------------------------------------------- month calendar

MONTHCALENDAR::MONTHCALENDAR(WINDOW* owner, int id, const QRect& geometry) : CONTROL(owner, id, geometry) {
    auto* c = new QCalendarWidget(owner ? owner->client_widget() : nullptr);
    set_widget(c, geometry);
    // Qt emits clicked for the mouse only, so a date set through SELECTION does not notify the
    // owner.
    QObject::connect(c, &QCalendarWidget::clicked, c, [this](QDate) {
        if (owner_) owner_->control_notify(this, nc::MCN_SELECT, ControlEvent{});
    });
}

Date MONTHCALENDAR::SELECTION() const {
    QDate d = static_cast<QCalendarWidget*>(widget_.data())->selectedDate();
    return Date::fromYmd(d.year(), d.month(), d.day());
}

void MONTHCALENDAR::SELECTION(const Date& date) {
    // An empty date leaves the selected day as it was.
    if (date.empty()) return;
    static_cast<QCalendarWidget*>(widget_.data())->setSelectedDate(QDate(date.year(), date.month(), date.day()));
}
