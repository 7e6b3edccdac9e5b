/*
 * Wraps a QDateEdit as a control whose value may be the empty date. The widget's minimum date
 * serves as the blank marker: assigning the empty date selects that minimum, and reading it back
 * yields Date(). FORMAT passes Qt's display format through, and accessors do nothing or answer
 * empty once the widget is gone.
 */
#include "platform/gui/datetimepicker.h"

#include <QDateEdit>

#include "platform/gui/bridge_p.h"

using kvgui::bs;
using kvgui::qs;

namespace {

// The day before the earliest date the picker takes stands for the empty date.
const QDate kPickerBlankDay(1752, 9, 14);

}  // namespace

DATETIMEPICKER::DATETIMEPICKER(WINDOW* owner, int id, const QRect& geometry, uint32_t style)
    : CONTROL(owner, id, geometry) {
    if (style) style_ = style;
    auto* d = new QDateEdit(owner ? owner->client_widget() : nullptr);
    d->setCalendarPopup(true);
    d->setMinimumDate(kPickerBlankDay);
    // Qt shows this text in place of the minimum date; an empty string would switch the feature
    // off, hence the blank.
    d->setSpecialValueText(QStringLiteral(" "));
    d->setDate(QDate::currentDate());
    set_widget(d, geometry);
}

QDateEdit* DATETIMEPICKER::date_edit() const { return qobject_cast<QDateEdit*>(widget_.data()); }

Date DATETIMEPICKER::SELECTEDDATE() const {
    QDateEdit* d = date_edit();
    if (!d || d->date() == kPickerBlankDay) return Date();
    return Date::fromYmd(d->date().year(), d->date().month(), d->date().day());
}

void DATETIMEPICKER::SELECTEDDATE(const Date& date) {
    QDateEdit* d = date_edit();
    if (!d) return;
    d->setDate(date.empty() ? kPickerBlankDay : QDate(date.year(), date.month(), date.day()));
}

void DATETIMEPICKER::FORMAT(const std::string& format) {
    if (QDateEdit* d = date_edit()) d->setDisplayFormat(qs(format));
}

std::string DATETIMEPICKER::FORMAT() const {
    QDateEdit* d = date_edit();
    return d ? bs(d->displayFormat()) : std::string();
}
