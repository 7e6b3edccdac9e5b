/*
 * Declares a calendar control that reads and sets its day as a Date and keeps Enter and the cursor
 * keys from moving the focus.
 */
#pragma once

// The month calendar.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/control.h"

class QCalendarWidget;

class MONTHCALENDAR : public CONTROL {
public:
    MONTHCALENDAR(WINDOW* owner, int id, const QRect& geometry);
    std::string CLASSNAME() const override { return "MONTHCALENDAR"; }
    Date SELECTION() const;
    void SELECTION(const Date& date);
    bool keeps_cursor_keys() const override { return true; }
    bool keeps_enter_key() const override { return true; }
};
