#pragma once

// The date-time picker: a date field with a drop-down calendar. It can hold the empty
// date, which it shows as a blank field.

#include <string>

#include "platform/gui/control.h"

class QDateEdit;

class DATETIMEPICKER : public CONTROL {
public:
    DATETIMEPICKER(WINDOW* owner, int id, const QRect& geometry, uint32_t style = 0);
    std::string CLASSNAME() const override { return "DATETIMEPICKER"; }
    // The selected date (the empty date while the field is blank).
    Date SELECTEDDATE() const;
    void SELECTEDDATE(const Date& date);
    // The display format in Qt's date-format letters ("dd/MM/yyyy").
    void FORMAT(const std::string& format);
    std::string FORMAT() const;
    Value control_value() const override { return Value(SELECTEDDATE()); }
    bool keeps_cursor_keys() const override { return true; }
    QDateEdit* date_edit() const;
};
