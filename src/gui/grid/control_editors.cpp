/*
 * Lets the program's own controls serve as cell editors of a grid. Registration ties class names
 * to functions that build a control for an editor request; the control is then taken from its
 * window, hidden, put under the requested parent and wrapped in an editor that owns it. The
 * wrapper finds out once which kind of control it holds, and its methods branch on that to pass
 * values, pictures, limits and typed keys. Values cross between the grid's and the single-line
 * edit's types in two small converters.
 */
#include "gui/grid/control_editors.h"

#include <algorithm>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include <QCheckBox>
#include <QTextEdit>

#include "gui/edit/dateedit.h"
#include "gui/edit/multilineedit.h"
#include "gui/edit/singlelineedit.h"
#include "platform/gui/buttons.h"
#include "platform/gui/datetimepicker.h"
#include "platform/gui/edits.h"
#include "platform/gui/listboxes.h"
#include "platform/gui/spinners.h"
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
        // Trailing spaces are dropped, so a padded "AB   " is edited as "AB" and a text of spaces
        // only as an empty one.
        std::string t = *s;
        while (!t.empty() && t.back() == ' ') t.pop_back();
        return sle::SleValue(t);
    }
    if (auto d = std::get_if<rt::Decimal>(&v)) return sle::SleValue(*d);
    if (auto b = std::get_if<bool>(&v)) return sle::SleValue(*b);
    // Only the date is left at this point; std::get throws if the value holds anything else.
    return sle::SleValue(std::get<Date>(v));
}

// The way back from the edit: a value of no listed type becomes the empty cell value.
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
    // Qt has one key code for both cases of a letter, so 'c' is raised to 'C' and gives Key_A + 2,
    // which is Key_C. The case itself travels in the event's text, as does a character with no
    // code here.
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

// The control must not be null, and from here on it belongs to the returned editor, which deletes
// it. That is why it leaves its window's register first.
std::unique_ptr<grid::CellEditor> adopt_control(CONTROL* control, const grid::EditorRequest& r) {
    if (WINDOW* w = control->OWNER()) w->unregister_control(control);
    auto e = std::make_unique<ControlCellEditor>(control, r.className);
    if (QWidget* widget = e->widget()) {
        widget->hide();
        widget->setParent(r.parent);
    }
    return e;
}

namespace {
// A multi-line edit keeps no more than the column's limit (0: no limit): text typed or
// pasted beyond it is cut, the cursor left at the end.
template <class Edit, class Signal>
void keep_to_limit(Edit* t, Signal changed, const int& limit) {
    // The limit is held by reference to the editor's field, so a limit set later works without
    // connecting again. The field must therefore live as long as the connection.
    QObject::connect(t, changed, t, [t, &limit] {
        if (limit > 0 && t->toPlainText().size() > limit) {
            // Setting the text raises the same signal again; the inner call finds the text within
            // the limit and ends there. With a limit of 10, a paste that makes 14 characters keeps
            // the first 10.
            t->setPlainText(t->toPlainText().left(limit));
            QTextCursor c = t->textCursor();
            c.movePosition(QTextCursor::End);
            t->setTextCursor(c);
        }
    });
}
}  // namespace

ControlCellEditor::ControlCellEditor(CONTROL* control, std::string className)
    : control_(control), cls_(std::move(className)) {
    // Each cast leaves null when the control is not of that class, and the methods test these
    // pointers instead of the class name. Where a control answers to several, the order of the
    // tests in a method decides.
    sle_ = dynamic_cast<_SINGLELINEEDIT*>(control_);
    mle_ = dynamic_cast<_MULTILINEEDIT*>(control_);
    combo_ = dynamic_cast<_BCOMBOEDIT*>(control_);
    if (mle_)
        if (QPlainTextEdit* t = mle_->text_edit())
            keep_to_limit(t, &QPlainTextEdit::textChanged, mleLimit_);
    rich_ = dynamic_cast<RICHEDIT*>(control_);
    check_ = dynamic_cast<CHECKBOX*>(control_);
    list_ = dynamic_cast<COMBOBOX*>(control_);
    spin_ = dynamic_cast<SPINNER*>(control_);
    picker_ = dynamic_cast<DATETIMEPICKER*>(control_);
    button_ = dynamic_cast<PUSHBUTTON*>(control_);
    if (rich_)
        if (QTextEdit* t = rich_->text_edit())
            keep_to_limit(t, &QTextEdit::textChanged, mleLimit_);
}

ControlCellEditor::~ControlCellEditor() {
    // The combo lets go of its host before it is destroyed, so nothing in its teardown can call
    // back into the host.
    if (combo_) combo_->CELLHOST(nullptr);
    delete control_;
}

QWidget* ControlCellEditor::widget() const { return control_ ? control_->qwidget() : nullptr; }

grid::Value ControlCellEditor::value() const {
    if (sle_) {
        // For a character field an edit holding nothing gives an empty string instead of the empty
        // cell value, so the field's type is kept.
        const sle::SleValue v = sle_->VALUE();
        // A text field keeps text even when the edit holds nothing.
        if (fieldSpec.type == 'C' && !v.is_text()) return v.is_nil() ? grid::Value(std::string()) : grid_of(v);
        return grid_of(v);
    }
    if (mle_) return mle_->VALUE();
    if (rich_) return rich_->TEXTVALUE();
    // Only state 1 is true; the third state of a three-state box reads as false, like an unchecked
    // one.
    if (check_) return check_->CHECKSTATE() == 1;
    if (list_) {
        // List positions count from 1 and the stored items from 0, so position 1 is items_[0]. No
        // selection gives the empty cell value.
        const int i = list_->CURRENTITEMNO();
        if (i >= 1 && i <= static_cast<int>(items_.size())) return items_[static_cast<size_t>(i - 1)].second;
        return std::monostate();
    }
    if (spin_) return rt::Decimal(spin_->POSITION());
    if (picker_) return picker_->SELECTEDDATE();
    if (button_) return buttonValue_;
    return std::monostate();
}

void ControlCellEditor::set_value(const grid::Value& v) {
    // A field without a type is treated as text.
    const char type = fieldSpec.type ? fieldSpec.type : 'C';
    if (sle_) sle_->VALUE(sle_of(v, type));
    else if (mle_) mle_->VALUE(std::get_if<std::string>(&v) ? grid::str(v) : std::string());
    else if (rich_) {
        std::string t = std::get_if<std::string>(&v) ? grid::str(v) : std::string();
        while (!t.empty() && t.back() == ' ') t.pop_back();
        rich_->TEXTVALUE(t);
    } else if (check_) {
        // A number shown as a check box is checked when it is not zero.
        const bool on = std::holds_alternative<rt::Decimal>(v) ? !grid::num(v).is_zero() : grid::logic(v);
        // A three-state box is set through Qt directly, past the control's own CHECKED.
        auto* box = qobject_cast<QCheckBox*>(check_->qwidget());
        if (box && box->isTristate()) box->setCheckState(on ? Qt::Checked : Qt::Unchecked);  // stays three-state
        else check_->CHECKED(on);
    } else if (list_) {
        // The selection is cleared first, so a value that matches no item leaves nothing selected
        // instead of the previous cell's choice. Of several items with equal values the first is
        // taken.
        list_->CURRENTITEMNO(0);
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i].second == v) {
                list_->CURRENTITEMNO(static_cast<int>(i + 1));
                break;
            }
    } else if (spin_) {
        spin_->POSITION(static_cast<int>(grid::num(v).units() / 10000));
    } else if (picker_) {
        const ::Date* d = std::get_if<::Date>(&v);
        picker_->SELECTEDDATE(d ? *d : ::Date());
    } else if (button_) {
        // The button has no value of its own to edit; it is kept here and handed back unchanged by
        // value().
        buttonValue_ = v;
    }
}

// The stored items and the control's lines are filled in the same order, which lets a list
// position stand for a value. This has to happen before set_value, which searches the stored
// items.
void ControlCellEditor::set_items(const std::vector<std::pair<std::string, grid::Value>>& items) {
    if (!list_) return;
    items_ = items;
    list_->DELETEALL();
    for (const auto& item : items_) list_->ADDITEM(item.first);
}

void ControlCellEditor::set_background(const QColor& color) {
    if (control_) control_->BACKGROUND(BRUSH(COLOR(color.red(), color.green(), color.blue())));
}

void ControlCellEditor::set_picture(const std::string& picture) {
    // Kept for every kind of control, so that picture() can answer for those that have no picture
    // themselves.
    picture_ = picture;
    if (!sle_) return;
    sle_->PICTURE(picture);
    // The limit depends on the picture's length, so it is worked out again for the new picture;
    // picture and limit may thus be set in either order.
    if (sleLimit_ > 0) set_text_limit(sleLimit_);
}

std::string ControlCellEditor::picture() const { return sle_ ? sle_->PICTURE() : picture_; }

int ControlCellEditor::text_limit() const {
    if (sle_) return sle_->TEXTLIMIT();
    if (!mle_ && !rich_) return 0;
    // A multi-line edit without a limit answers the largest 32-bit signed number, whereas controls
    // that take no text answer 0 above.
    return mleLimit_ > 0 ? mleLimit_ : 0x7FFFFFFF;
}

void ControlCellEditor::set_text_limit(int limit) {
    if (sle_) {
        // A pictured edit shows its picture's width whatever the field's length.
        sleLimit_ = limit;
        // With a field length of 8 and a picture of 10 characters the edit takes 10; with a length
        // of 12 it takes 12.
        sle_->TEXTLIMIT(std::max(limit, static_cast<int>(sle_->PICTURE().size())));
    } else {
        mleLimit_ = limit;
    }
}

// The keys go through the widget's ordinary event handling, one press and one release per
// character, so its own key rules apply to them.
void ControlCellEditor::type_text(const QString& text) {
    QWidget* w = widget();
    if (!w) return;
    if (sle_) {
        // The typed key replaces the value: the whole text selected, then the keys.
        if (QLineEdit* le = sle_->line_edit()) le->selectAll();
    }
    for (QChar c : text) {
        // A key may close the editor, and with it go the widget and this object. The guard is
        // tested after each event, and on loss the method returns without touching a member.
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
    // Cuts the tie to the host already when the editing ends; the destructor repeats it, which
    // does no harm with a null host.
    if (combo_) combo_->CELLHOST(nullptr);
}

// Only a single-line edit can refuse its entry; other controls answer false.
bool ControlCellEditor::refused() { return sle_ && sle_->REFUSEDENTRY(); }

bool ControlCellEditor::popup_open() const { return combo_ && combo_->ISCHOICEOPEN(); }

void ControlCellEditor::set_host(ComboEditHost* host) {
    if (combo_) combo_->CELLHOST(host);
}

void register_program_editors() {
    // The static's initialiser runs on the first call only, so later calls register nothing twice.
    static const bool done = [] {
        register_control_editor<_SINGLELINEEDIT>("_SINGLELINEEDIT", "SINGLELINEEDIT");
        register_control_editor<_SLEDATEENTRY>("_SLEDATEENTRY", "SINGLELINEEDIT");
        register_control_editor<_BCOMBOEDIT>("_BCOMBOEDIT", "SINGLELINEEDIT");
        register_control_editor<_MULTILINEEDIT>("_MULTILINEEDIT", "MULTILINEEDIT");
        register_control_editor<_BCOMBOEDIT>("BCOMBOEDIT", "");
        register_control_editor<RICHEDIT>("RICHEDIT", "RICHEDIT");
        register_control_editor<VERTICALSPINNER>("VERTICALSPINNER", "VERTICALSPINNER");
        register_control_editor<DATETIMEPICKER>("DATETIMEPICKER", "");
        auto check = [](const grid::EditorRequest& r) {
            // The low four bits of the style hold the button's type and the higher ones are flags,
            // so they are masked off before the comparison: 0x10006 still gives 6.
            auto* c = new Hosted<CHECKBOX>(r.owner, 8001, QRect(), r.extra);
            // BS_AUTO3STATE: a box of three states.
            if ((r.style & 0xF) == 6)
                if (auto* b = qobject_cast<QCheckBox*>(c->qwidget())) b->setTristate(true);
            return adopt_control(c, r);
        };
        grid::register_editor_class("CHECKBOX", "CHECKBOX", check);
        grid::register_editor_class("BCHECKBOX", "CHECKBOX", check);
        // Plain and logical combo boxes share one builder; the list starts empty and gets its
        // lines through set_items.
        auto list = [](const grid::EditorRequest& r) {
            return adopt_control(new Hosted<COMBOBOX>(r.owner, 8001, QRect(), false), r);
        };
        grid::register_editor_class("COMBOBOX", "COMBOBOX", list);
        grid::register_editor_class("COMBOLOGIC", "COMBOLOGIC", list);
        grid::register_editor_class("PUSHBUTTON", "", [](const grid::EditorRequest& r) {
            return adopt_control(new Hosted<PUSHBUTTON>(r.owner, 8001, QRect(), r.extra), r);
        });
        return true;
    }();
    (void)done;
}

}  // namespace gridedit
