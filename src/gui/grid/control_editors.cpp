#include "gui/grid/control_editors.h"

#include <algorithm>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include "gui/edit/dateedit.h"
#include "gui/edit/multilineedit.h"
#include "gui/edit/singlelineedit.h"
#include "platform/gui/text_bridge.h"

namespace gridedit {

namespace {

// A grid value as an edit's value; an empty cell becomes the empty value of its type.
sle::SleValue sle_of(const grid::Value& v, char type) {
    if (std::holds_alternative<std::monostate>(v)) {
        switch (type) {
        case 'N': return sle::SleValue(rt::Decimal());
        case 'D': return sle::SleValue(::Date());
        case 'L': return sle::SleValue(false);
        default: return sle::SleValue(std::string());
        }
    }
    if (auto s = std::get_if<std::string>(&v)) {
        std::string t = *s;
        while (!t.empty() && t.back() == ' ') t.pop_back();
        return sle::SleValue(t);
    }
    if (auto d = std::get_if<rt::Decimal>(&v)) return sle::SleValue(*d);
    if (auto b = std::get_if<bool>(&v)) return sle::SleValue(*b);
    return sle::SleValue(std::get<Date>(v));
}

grid::Value grid_of(const sle::SleValue& v) {
    switch (v.type()) {
    case sle::SleValue::Type::Logical: return v.logical();
    case sle::SleValue::Type::Number: return v.number();
    case sle::SleValue::Type::Text: return v.text();
    case sle::SleValue::Type::Date: return v.date();
    default: return std::monostate();
    }
}

// The Qt key of a typed character (what the keyboard would have sent).
int key_of_char(QChar c) {
    const char16_t u = c.toUpper().unicode();
    if (u >= 'A' && u <= 'Z') return Qt::Key_A + (u - 'A');
    if (u >= '0' && u <= '9') return Qt::Key_0 + (u - '0');
    switch (u) {
    case ' ': return Qt::Key_Space;
    case '.': return Qt::Key_Period;
    case ',': return Qt::Key_Comma;
    case '-': return Qt::Key_Minus;
    case '+': return Qt::Key_Plus;
    default: return Qt::Key_unknown;
    }
}

}  // namespace

std::unique_ptr<grid::CellEditor> adopt_control(CONTROL* control, const grid::EditorRequest& r) {
    if (WINDOW* w = control->OWNER()) w->unregister_control(control);
    auto e = std::make_unique<ControlCellEditor>(control, r.className);
    if (QWidget* widget = e->widget()) {
        widget->hide();
        widget->setParent(r.parent);
    }
    return e;
}

ControlCellEditor::ControlCellEditor(CONTROL* control, std::string className)
    : control_(control), cls_(std::move(className)) {
    sle_ = dynamic_cast<_SINGLELINEEDIT*>(control_);
    mle_ = dynamic_cast<_MULTILINEEDIT*>(control_);
    combo_ = dynamic_cast<_BCOMBOEDIT*>(control_);
    if (mle_)
        if (QPlainTextEdit* t = mle_->text_edit())
            QObject::connect(t, &QPlainTextEdit::textChanged, t, [this, t] {
                if (mleLimit_ > 0 && t->toPlainText().size() > mleLimit_) {
                    t->setPlainText(t->toPlainText().left(mleLimit_));
                    QTextCursor c = t->textCursor();
                    c.movePosition(QTextCursor::End);
                    t->setTextCursor(c);
                }
            });
}

ControlCellEditor::~ControlCellEditor() {
    if (combo_) combo_->CELLHOST(nullptr);
    delete control_;
}

QWidget* ControlCellEditor::widget() const { return control_ ? control_->qwidget() : nullptr; }

grid::Value ControlCellEditor::value() const {
    if (sle_) {
        const sle::SleValue v = sle_->VALUE();
        // A text field keeps text even when the edit holds nothing.
        if (fieldSpec.type == 'C' && !v.is_text()) return v.is_nil() ? grid::Value(std::string()) : grid_of(v);
        return grid_of(v);
    }
    if (mle_) return mle_->VALUE();
    return std::monostate();
}

void ControlCellEditor::set_value(const grid::Value& v) {
    const char type = fieldSpec.type ? fieldSpec.type : 'C';
    if (sle_) sle_->VALUE(sle_of(v, type));
    else if (mle_) mle_->VALUE(std::get_if<std::string>(&v) ? grid::str(v) : std::string());
}

void ControlCellEditor::set_picture(const std::string& picture) {
    picture_ = picture;
    if (!sle_) return;
    sle_->PICTURE(picture);
    if (sleLimit_ > 0) set_text_limit(sleLimit_);
}

std::string ControlCellEditor::picture() const { return sle_ ? sle_->PICTURE() : picture_; }

int ControlCellEditor::text_limit() const {
    if (sle_) return sle_->TEXTLIMIT();
    return mleLimit_ > 0 ? mleLimit_ : 0x7FFFFFFF;
}

void ControlCellEditor::set_text_limit(int limit) {
    if (sle_) {
        // A pictured edit shows its picture's width whatever the field's length.
        sleLimit_ = limit;
        sle_->TEXTLIMIT(std::max(limit, static_cast<int>(sle_->PICTURE().size())));
    } else {
        mleLimit_ = limit;
    }
}

void ControlCellEditor::type_text(const QString& text) {
    QWidget* w = widget();
    if (!w) return;
    if (sle_) {
        // The typed key replaces the value: the whole text selected, then the keys.
        if (QLineEdit* le = sle_->line_edit()) le->selectAll();
    }
    for (QChar c : text) {
        QPointer<QWidget> alive = w;
        QKeyEvent press(QEvent::KeyPress, key_of_char(c), Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &press);
        if (!alive) return;
        QKeyEvent release(QEvent::KeyRelease, key_of_char(c), Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w, &release);
        if (!alive) return;
    }
}

void ControlCellEditor::closing() {
    if (combo_) combo_->CELLHOST(nullptr);
}

bool ControlCellEditor::popup_open() const { return combo_ && combo_->ISCHOICEOPEN(); }

void ControlCellEditor::set_host(ComboEditHost* host) {
    if (combo_) combo_->CELLHOST(host);
}

void register_program_editors() {
    static const bool done = [] {
        register_control_editor<_SINGLELINEEDIT>("_SINGLELINEEDIT", "SINGLELINEEDIT");
        register_control_editor<_SLEDATEENTRY>("_SLEDATEENTRY", "SINGLELINEEDIT");
        register_control_editor<_BCOMBOEDIT>("_BCOMBOEDIT", "SINGLELINEEDIT");
        register_control_editor<_MULTILINEEDIT>("_MULTILINEEDIT", "MULTILINEEDIT");
        return true;
    }();
    (void)done;
}

}  // namespace gridedit
