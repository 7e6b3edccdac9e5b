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

void PUSHBUTTON::CLICK() { if (widget_) button()->click(); }

CHECKBOX::CHECKBOX(WINDOW* owner, int id, const QRect& geometry, const std::string& text)
    : BUTTON(owner, id, geometry) {
    auto* b = new QCheckBox(qs(text), owner ? owner->client_widget() : nullptr);
    set_widget(b, geometry);
    QObject::connect(b, &QCheckBox::clicked, b, [this] { notify_owner(nc::BN_CLICKED); });
}

bool CHECKBOX::CHECKED() const { return widget_ && button()->isChecked(); }
void CHECKBOX::CHECKED(bool on) { if (widget_) button()->setChecked(on); }

RADIOBUTTON::RADIOBUTTON(WINDOW* owner, int id, const QRect& geometry, const std::string& text)
    : BUTTON(owner, id, geometry) {
    auto* b = new QRadioButton(qs(text), owner ? owner->client_widget() : nullptr);
    set_widget(b, geometry);
    QObject::connect(b, &QRadioButton::clicked, b, [this] { notify_owner(nc::BN_CLICKED); });
}

bool RADIOBUTTON::PRESSED() const { return widget_ && button()->isChecked(); }
void RADIOBUTTON::PRESSED(bool on) { if (widget_) button()->setChecked(on); }
