#pragma once

// Buttons: push buttons, check boxes and radio buttons.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/control.h"

class QAbstractButton;
class QPushButton;

class BUTTON : public TEXTCONTROL {
public:
    using TEXTCONTROL::TEXTCONTROL;
    std::string CLASSNAME() const override { return "BUTTON"; }
    QAbstractButton* button() const;
};

class PUSHBUTTON : public BUTTON {
public:
    PUSHBUTTON(WINDOW* owner, int id, const QRect& geometry, const std::string& text = {});
    std::string CLASSNAME() const override { return "PUSHBUTTON"; }
    // Enter on a focused push button presses it.
    bool keeps_enter_key() const override { return true; }
    void CLICK();

protected:
    // For push buttons that paint themselves: the subclass makes the widget (a
    // QPushButton subclass on the owner's client widget) and hands it here.
    PUSHBUTTON(WINDOW* owner, int id, const QRect& geometry, QPushButton* widget, const std::string& text);
};

class CHECKBOX : public BUTTON {
public:
    CHECKBOX(WINDOW* owner, int id, const QRect& geometry, const std::string& text = {});
    std::string CLASSNAME() const override { return "CHECKBOX"; }
    // CHECKED: TRUE only in the checked state (the indeterminate state reads FALSE).
    bool CHECKED() const;
    virtual void CHECKED(bool on);
    Value control_value() const override { return Value(CHECKED()); }
    // The check state: 0 unchecked, 1 checked, 2 indeterminate.
    int CHECKSTATE() const;
    // BM_SETCHECK: every setting of the state (program or user) passes here.
    virtual void SETCHECK(int state);
    // SETINDETERMINATE: the indeterminate state when no values are given or they
    // differ, else their common value (an empty list counts as none given).
    void SETINDETERMINATE(const std::vector<bool>* values = nullptr);
    std::function<void()> keep_state() override;
};

class RADIOBUTTON : public BUTTON {
public:
    RADIOBUTTON(WINDOW* owner, int id, const QRect& geometry, const std::string& text = {});
    std::string CLASSNAME() const override { return "RADIOBUTTON"; }
    bool PRESSED() const;
    virtual void PRESSED(bool on);
    Value control_value() const override { return Value(PRESSED()); }
    bool keeps_cursor_keys() const override { return true; }
    std::function<void()> keep_state() override;
};
