/*
 * Wraps Qt's push buttons, check boxes and radio buttons as controls that report a click to their
 * owner as BN_CLICKED. The reports hang on Qt's clicked signal, which comes from the user and from
 * click() but not from a state set by the program. A check box first passes the new state through
 * SETCHECK, so the owner already reads it when notified.
 */
#include "platform/gui/buttons.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "platform/gui/bridge_p.h"
#include "platform/runtime/cp1252.h"

using kvgui::bs;
using kvgui::qs;

// ---------------------------------------------------------------- buttons

QAbstractButton* BUTTON::button() const { return static_cast<QAbstractButton*>(widget_.data()); }

PUSHBUTTON::PUSHBUTTON(WINDOW* owner, int id, const QRect& geometry, const std::string& text)
    : BUTTON(owner, id, geometry) {
    auto* b = new QPushButton(qs(text), owner ? owner->client_widget() : nullptr);
    // Qt turns this on by itself only for buttons inside a QDialog.
    b->setAutoDefault(true);
    set_widget(b, geometry);
    QObject::connect(b, &QPushButton::clicked, b, [this] { notify_owner(nc::BN_CLICKED); });
}

PUSHBUTTON::PUSHBUTTON(WINDOW* owner, int id, const QRect& geometry, QPushButton* b, const std::string& text)
    : BUTTON(owner, id, geometry) {
    b->setText(qs(text));
    set_widget(b, geometry);
    QObject::connect(b, &QPushButton::clicked, b, [this] { notify_owner(nc::BN_CLICKED); });
}

// Takes the same path as a user's click, so the owner is notified; Qt ignores the call on a
// disabled button.
void PUSHBUTTON::CLICK() { if (widget_) button()->click(); }

CHECKBOX::CHECKBOX(WINDOW* owner, int id, const QRect& geometry, const std::string& text)
    : BUTTON(owner, id, geometry) {
    auto* b = new QCheckBox(qs(text), owner ? owner->client_widget() : nullptr);
    set_widget(b, geometry);
    // A click sets the new state through SETCHECK before the owner hears of it, as the
    // button's own click handling does.
    QObject::connect(b, &QCheckBox::clicked, b, [this](bool checked) {
        // Clicking an indeterminate box makes it checked, and SETCHECK(1) then also closes the
        // third state.
        SETCHECK(checked ? 1 : 0);
        notify_owner(nc::BN_CLICKED);
    });
}

bool CHECKBOX::CHECKED() const { return CHECKSTATE() == 1; }
void CHECKBOX::CHECKED(bool on) { SETCHECK(on ? 1 : 0); }

int CHECKBOX::CHECKSTATE() const {
    if (!widget_) return 0;
    switch (static_cast<QCheckBox*>(widget_.data())->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void CHECKBOX::SETCHECK(int state) {
    if (!widget_) return;
    auto* b = static_cast<QCheckBox*>(widget_.data());
    // The third state is open only while it is shown, so a click on an unchecked box checks it
    // instead of stepping into it. States other than 1 and 2 uncheck.
    b->setTristate(state == 2);
    b->setCheckState(state == 2 ? Qt::PartiallyChecked : state == 1 ? Qt::Checked : Qt::Unchecked);
}

void CHECKBOX::SETINDETERMINATE(const std::vector<bool>* values) {
    // {true, true} checks the box, {true, false} makes it indeterminate.
    if (!values || values->empty()) return SETCHECK(2);
    for (bool v : *values)
        if (v != values->front()) return SETCHECK(2);
    CHECKED(values->front());
}

RADIOBUTTON::RADIOBUTTON(WINDOW* owner, int id, const QRect& geometry, const std::string& text)
    : BUTTON(owner, id, geometry) {
    auto* b = new QRadioButton(qs(text), owner ? owner->client_widget() : nullptr);
    set_widget(b, geometry);
    QObject::connect(b, &QRadioButton::clicked, b, [this] { notify_owner(nc::BN_CLICKED); });
}

bool RADIOBUTTON::PRESSED() const { return widget_ && button()->isChecked(); }
void RADIOBUTTON::PRESSED(bool on) {
    if (!widget_) return;
    // Qt keeps the one pressed button of a group pressed; the program may release it.
    auto* b = button();
    if (!on && b->isChecked() && b->autoExclusive()) {
        // Qt ignores setChecked(false) on the checked button of an exclusive group, so exclusivity
        // is lifted for that one call.
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
        return;
    }
    b->setChecked(on);
}
