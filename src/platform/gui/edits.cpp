#include "platform/gui/edits.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include "platform/gui/bridge_p.h"
#include "platform/runtime/cp1252.h"

using kvgui::bs;
using kvgui::qs;

// ---------------------------------------------------------------- edits

SINGLELINEEDIT::SINGLELINEEDIT(WINDOW* owner, int id, const QRect& geometry)
    : EDIT(owner, id, geometry) {
    auto* e = new QLineEdit(owner ? owner->client_widget() : nullptr);
    set_widget(e, geometry);
    QObject::connect(e, &QLineEdit::textChanged, e, [this] { notify_owner(nc::EN_CHANGE); });
}

QLineEdit* SINGLELINEEDIT::line_edit() const { return static_cast<QLineEdit*>(widget_.data()); }
std::string SINGLELINEEDIT::TEXTVALUE() const { return widget_ ? bs(line_edit()->text()) : std::string(); }
void SINGLELINEEDIT::TEXTVALUE(const std::string& text) { if (widget_) line_edit()->setText(qs(text)); }
void SINGLELINEEDIT::SELECTALL() { if (widget_) line_edit()->selectAll(); }

void SINGLELINEEDIT::SETSTYLE(uint32_t mask, bool on) {
    EDIT::SETSTYLE(mask, on);
    if (!widget_) return;
    if (mask & ws::ES_READONLY) line_edit()->setReadOnly(on);
    if (mask & ws::ES_PASSWORD) line_edit()->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
}

MULTILINEEDIT::MULTILINEEDIT(WINDOW* owner, int id, const QRect& geometry)
    : EDIT(owner, id, geometry) {
    style_ |= ws::ES_MULTILINE;
    auto* e = new QPlainTextEdit(owner ? owner->client_widget() : nullptr);
    e->setTabChangesFocus(true);
    set_widget(e, geometry);
    QObject::connect(e, &QPlainTextEdit::textChanged, e, [this] { notify_owner(nc::EN_CHANGE); });
}

QPlainTextEdit* MULTILINEEDIT::text_edit() const { return static_cast<QPlainTextEdit*>(widget_.data()); }

std::string MULTILINEEDIT::TEXTVALUE() const {
    if (!widget_) return {};
    // Lines end with CR LF as in the original's edits.
    QString t = text_edit()->toPlainText();
    t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return bs(t);
}

void MULTILINEEDIT::TEXTVALUE(const std::string& text) {
    if (!widget_) return;
    QString t = qs(text);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text_edit()->setPlainText(t);
}

void MULTILINEEDIT::SETSTYLE(uint32_t mask, bool on) {
    EDIT::SETSTYLE(mask, on);
    if (widget_ && (mask & ws::ES_READONLY)) text_edit()->setReadOnly(on);
}
