#include "platform/gui/statics.h"

#include <QGroupBox>
#include <QLabel>

#include "platform/gui/bridge_p.h"
#include "platform/runtime/cp1252.h"

using kvgui::bs;
using kvgui::qs;

// ---------------------------------------------------------------- static texts

FIXEDTEXT::FIXEDTEXT(WINDOW* owner, int id, const QRect& geometry, const std::string& text)
    : TEXTCONTROL(owner, id, geometry) {
    auto* l = new QLabel(owner ? owner->client_widget() : nullptr);
    // A static text shows its characters as they are (it may carry a name read from
    // a file), never as markup.
    l->setTextFormat(Qt::PlainText);
    l->setText(qs(text));
    l->setFocusPolicy(Qt::NoFocus);
    set_widget(l, geometry);
}

QLabel* FIXEDTEXT::label() const { return static_cast<QLabel*>(widget_.data()); }

GROUPBOX::GROUPBOX(WINDOW* owner, int id, const QRect& geometry, const std::string& text)
    : TEXTCONTROL(owner, id, geometry) {
    auto* g = new QGroupBox(qs(text), owner ? owner->client_widget() : nullptr);
    set_widget(g, geometry);
    g->lower();
}
