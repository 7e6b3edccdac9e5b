/*
 * Wraps Qt input widgets as cell editors and picks one by class symbol. A request enters through
 * make_editor, which looks the symbol up in a shared registry and runs the maker found there. The
 * editor that comes back holds one widget, created under the request's parent, and converts
 * between its contents and a typed Value: set_value loads the cell and value reads it back.
 * Conversions in line editors depend on fieldSpec and picture_, and drop-down editors on their
 * items, so these have to be in place before set_value.
 */
#include "platform/grid/celleditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <map>
#include <optional>

#include "platform/gui/text_bridge.h"
#include "platform/runtime/date_text.h"
#include "platform/runtime/runtime_settings.h"

namespace grid {

namespace {

// A single-line editor: numbers typed with the runtime's separators.
class LineEditor : public CellEditor {
public:
    LineEditor(const EditorRequest& r) : cls_(r.className), edit_(new QLineEdit(r.parent)) {
        if (r.style & 0x2) edit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit_->setFrame(false);
    }
    QWidget* widget() const override { return edit_; }
    std::string class_name() const override { return cls_; }
    Value value() const override {
        const std::string text = kvgui::bs(edit_->text());
        switch (fieldSpec.type) {
        case 'N': {
            // What refused() refuses never reaches here as a number.
            auto d = number_of(text);
            return d ? *d : shown_;
        }
        case 'D': return rt::ctod(text);
        // The first character alone decides, so "Yes" and "true" are TRUE, while an empty text or
        // a leading blank gives FALSE.
        case 'L': return !text.empty() && (text[0] == 'T' || text[0] == 't' || text[0] == 'Y' || text[0] == 'y');
        default: return text;
        }
    }
    // A number cell shows no number: the earlier one comes back.
    bool refused() override {
        // Other field types are never refused. An empty text passes too, since number_of reads it
        // as zero. After a refusal the restored number is selected, so the next key typed replaces
        // it.
        if (fieldSpec.type != 'N' || number_of(kvgui::bs(edit_->text()))) return false;
        set_value(shown_);
        edit_->selectAll();
        return true;
    }
    void set_value(const Value& v) override {
        std::string text;
        if (auto d = std::get_if<rt::Decimal>(&v)) {
            // Kept as the number that value() and refused() fall back on; a Value of another type
            // leaves it as it was.
            shown_ = *d;
            // The amount with the picture's decimals, without thousands separators.
            const size_t dot = picture_.find('.');
            // The picture "999,999.99" has 10 characters with the dot at index 7, giving 10 - 7 -
            // 1 = 2 decimals. A picture without a dot gives none, and without a picture the
            // field's own decimals count. Zero is shown as an empty text, which number_of turns
            // back into zero.
            const int dec = dot == std::string::npos ? 0 : static_cast<int>(picture_.size() - dot - 1);
            text = d->is_zero() ? std::string() : d->text(picture_.empty() ? fieldSpec.dec : dec, rt::decimal_sep());
        } else if (auto s = std::get_if<std::string>(&v)) {
            // Trailing blanks are cut so that typing continues right after the last word; value()
            // does not add them again.
            text = *s;
            while (!text.empty() && text.back() == ' ') text.pop_back();
        } else if (auto dt = std::get_if<Date>(&v)) {
            text = rt::dtoc(*dt);
        } else if (auto b = std::get_if<bool>(&v)) {
            text.assign(1, *b ? 'T' : 'F');  // a char: GCC 12 misreads the literal's copy (-Wrestrict)
        }
        edit_->setText(kvgui::qs(text));
    }
    bool accepts_background() const override { return true; }
    void set_background(const QColor& color) override {
        QPalette p = edit_->palette();
        p.setColor(QPalette::Base, color);
        edit_->setPalette(p);
    }
    bool has_text_limit() const override { return true; }
    int text_limit() const override { return edit_->maxLength(); }
    void set_text_limit(int limit) override { edit_->setMaxLength(limit); }

private:
    // The number of a cell's text: empty is zero; else digits with the runtime's
    // separators, one decimal separator, an optional sign in front.
    static std::optional<rt::Decimal> number_of(const std::string& text) {
        // Collects the text in the form handed to Decimal::parse. With a comma as decimal and a
        // dot as thousands separator, "-1.234,50" becomes "-1234.50".
        std::string plain;
        bool point = false;
        for (size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            // When both separators are the same character it counts as the decimal one; skipping
            // it would turn 1.5 into 15.
            if (c == ' ' || (c == rt::thousand_sep() && c != rt::decimal_sep())) continue;
            // A second decimal separator fails this test and ends in the rejecting branch below.
            if (c == rt::decimal_sep() && !point) {
                point = true;
                plain += '.';
            } else if ((c >= '0' && c <= '9') || (c == '-' && plain.empty())) {
                plain += c;
            } else {
                return std::nullopt;
            }
        }
        if (plain.empty()) return rt::Decimal();
        // Text that passes the character filter can still be turned down by parse. Its exception
        // becomes an empty result, so callers have one kind of failure to handle.
        try {
            return rt::Decimal::parse(plain);
        } catch (const rt::DecimalError&) {
            return std::nullopt;
        }
    }
    std::string cls_;
    QLineEdit* edit_;
    rt::Decimal shown_;  // the number the cell held when the edit began
};

// A multi-line editor with a text limit.
class TextEditor : public CellEditor {
public:
    TextEditor(const EditorRequest& r, bool rich) : cls_(r.className) {
        // Exactly one of plain_ and rich_ is set, for the editor's whole life; the methods test
        // plain_ to know which widget to use.
        if (rich) rich_ = new QTextEdit(r.parent);
        else plain_ = new QPlainTextEdit(r.parent);
        if (plain_)
            QObject::connect(plain_, &QPlainTextEdit::textChanged, plain_, [this] {
                // Cuts typed and pasted text alike: with a limit of 5, "abcdef" becomes "abcde". A
                // line break counts as one character here. setPlainText raises textChanged again,
                // but the nested call finds the size within the limit and stops there.
                if (limit_ > 0 && plain_->toPlainText().size() > limit_) {
                    QString t = plain_->toPlainText().left(limit_);
                    plain_->setPlainText(t);
                    // setPlainText leaves the cursor at the start, so it is moved to the end where
                    // typing goes on.
                    QTextCursor c = plain_->textCursor();
                    c.movePosition(QTextCursor::End);
                    plain_->setTextCursor(c);
                }
            });
    }
    QWidget* widget() const override { return plain_ ? static_cast<QWidget*>(plain_) : rich_; }
    std::string class_name() const override { return cls_; }
    Value value() const override {
        QString t = plain_ ? plain_->toPlainText() : rich_->toPlainText();
        // Qt separates lines with a bare line feed, the cell's value with carriage return and line
        // feed; set_value converts the other way. "a\nb" thus leaves as four characters, one more
        // than the limit counted.
        t.replace(QLatin1String("\n"), QLatin1String("\r\n"));
        return kvgui::bs(t);
    }
    void set_value(const Value& v) override {
        QString t = kvgui::qs(str(v));
        t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        while (t.endsWith(QLatin1Char(' '))) t.chop(1);
        plain_ ? plain_->setPlainText(t) : rich_->setPlainText(t);
    }
    bool has_text_limit() const override { return true; }
    // A limit of zero or less means unlimited and is reported as the largest int.
    int text_limit() const override { return limit_ > 0 ? limit_ : 0x7FFFFFFF; }
    void set_text_limit(int limit) override { limit_ = limit; }

private:
    std::string cls_;
    QPlainTextEdit* plain_ = nullptr;
    QTextEdit* rich_ = nullptr;
    int limit_ = 0;
};

// A check box editing a logic value: only a full check reads as TRUE, so the partly checked state
// of a three-state box reads as FALSE.
class CheckEditor : public CellEditor {
public:
    CheckEditor(const EditorRequest& r) : cls_(r.className), box_(new QCheckBox(kvgui::qs(r.extra), r.parent)) {
        box_->setTristate((r.style & 0xF) == 6);
    }
    QWidget* widget() const override { return box_; }
    std::string class_name() const override { return cls_; }
    bool accepts_font() const override { return false; }
    Value value() const override { return box_->checkState() == Qt::Checked; }
    void set_value(const Value& v) override {
        // Number cells can be edited as check boxes too: any number but zero sets the check. The
        // value read back is a logic even then.
        const bool on = std::holds_alternative<rt::Decimal>(v) ? !num(v).is_zero() : logic(v);
        box_->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }

private:
    std::string cls_;
    QCheckBox* box_;
};

// A drop-down list that shows texts and edits the values paired with them. Box and items_ keep the
// same order, so an index in one is valid in the other; both must be changed together.
class ComboEditor : public CellEditor {
public:
    ComboEditor(const EditorRequest& r, bool editable) : cls_(r.className), box_(new QComboBox(r.parent)) {
        box_->setEditable(editable);
    }
    QWidget* widget() const override { return box_; }
    std::string class_name() const override { return cls_; }
    void set_items(const std::vector<std::pair<std::string, Value>>& items) override {
        items_ = items;
        box_->clear();
        for (const auto& [text, v] : items) box_->addItem(kvgui::qs(text));
    }
    Value value() const override {
        const int i = box_->currentIndex();
        // Without a current entry the index is -1, and the shown text itself becomes the value.
        if (i >= 0 && i < static_cast<int>(items_.size())) return items_[static_cast<size_t>(i)].second;
        return kvgui::bs(box_->currentText());
    }
    void set_value(const Value& v) override {
        // The comparison includes the type: the number 1 does not match an item holding the text
        // "1". With duplicate values the first item is chosen. A value not in the list goes into
        // an editable box as text and leaves a fixed list's choice unchanged.
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i].second == v) {
                box_->setCurrentIndex(static_cast<int>(i));
                return;
            }
        if (box_->isEditable()) box_->setEditText(kvgui::qs(str(v)));
    }

private:
    std::string cls_;
    QComboBox* box_;
    std::vector<std::pair<std::string, Value>> items_;
};

// A push button over the cell; it displays its caption, and the cell's value passes through
// unchanged.
class ButtonEditor : public CellEditor {
public:
    ButtonEditor(const EditorRequest& r) : cls_(r.className), button_(new QPushButton(kvgui::qs(r.extra), r.parent)) {}
    QWidget* widget() const override { return button_; }
    std::string class_name() const override { return cls_; }
    Value value() const override { return value_; }
    void set_value(const Value& v) override { value_ = v; }

private:
    std::string cls_;
    QPushButton* button_;
    Value value_;
};

class SpinEditor : public CellEditor {
public:
    SpinEditor(const EditorRequest& r) : cls_(r.className), spin_(new QSpinBox(r.parent)) {
        // QSpinBox starts with a range of 0 to 99 and clamps what it is given, so the range is
        // widened before a value is set.
        spin_->setRange(-999999999, 999999999);
    }
    QWidget* widget() const override { return spin_; }
    std::string class_name() const override { return cls_; }
    bool accepts_font() const override { return false; }
    Value value() const override { return rt::Decimal(spin_->value()); }
    // Only the whole part is edited: 127500 units give 12, and -127500 give -12, as the division
    // cuts toward zero.
    void set_value(const Value& v) override { spin_->setValue(static_cast<int>(num(v).units() / 10000)); }

private:
    std::string cls_;
    QSpinBox* spin_;
};

// What the registry knows of a class symbol. The family is the key of another entry, of this one,
// or empty; an entry without a maker borrows its family's.
struct Entry {
    std::string family;
    EditorMaker maker;
};

// Built on the first call, so a class registered during static initialisation elsewhere finds the
// table ready whatever the order. The map has no lock of its own.
std::map<std::string, Entry>& registry() {
    static std::map<std::string, Entry> r = [] {
        std::map<std::string, Entry> m;
        auto line = [](const EditorRequest& q) -> std::unique_ptr<CellEditor> { return std::make_unique<LineEditor>(q); };
        auto multi = [](const EditorRequest& q) -> std::unique_ptr<CellEditor> { return std::make_unique<TextEditor>(q, false); };
        auto rich = [](const EditorRequest& q) -> std::unique_ptr<CellEditor> { return std::make_unique<TextEditor>(q, true); };
        auto check = [](const EditorRequest& q) -> std::unique_ptr<CellEditor> { return std::make_unique<CheckEditor>(q); };
        auto combo = [](const EditorRequest& q) -> std::unique_ptr<CellEditor> { return std::make_unique<ComboEditor>(q, false); };
        auto comboEdit = [](const EditorRequest& q) -> std::unique_ptr<CellEditor> { return std::make_unique<ComboEditor>(q, true); };
        auto button = [](const EditorRequest& q) -> std::unique_ptr<CellEditor> { return std::make_unique<ButtonEditor>(q); };
        auto spin = [](const EditorRequest& q) -> std::unique_ptr<CellEditor> { return std::make_unique<SpinEditor>(q); };
        m["SINGLELINEEDIT"] = {"SINGLELINEEDIT", line};
        m["_SINGLELINEEDIT"] = {"SINGLELINEEDIT", line};
        m["_SLEDATEENTRY"] = {"SINGLELINEEDIT", line};
        m["MULTILINEEDIT"] = {"MULTILINEEDIT", multi};
        m["_MULTILINEEDIT"] = {"MULTILINEEDIT", multi};
        m["RICHEDIT"] = {"RICHEDIT", rich};
        m["CHECKBOX"] = {"CHECKBOX", check};
        m["BCHECKBOX"] = {"CHECKBOX", check};
        m["COMBOBOX"] = {"COMBOBOX", combo};
        m["COMBOLOGIC"] = {"COMBOLOGIC", combo};
        // With an empty family editor_family answers as for an unknown class, yet make_editor
        // succeeds because the entry has its own maker.
        m["BCOMBOEDIT"] = {"", comboEdit};
        m["PUSHBUTTON"] = {"", button};
        m["VERTICALSPINNER"] = {"VERTICALSPINNER", spin};
        return m;
    }();
    return r;
}

}  // namespace

void CellEditor::type_text(const QString& text) {
    // Only editors whose widget is a QLineEdit take the text; for others, an editable combo box
    // included, this does nothing.
    if (auto* le = qobject_cast<QLineEdit*>(widget())) le->setText(text);
}

void register_editor_class(const std::string& className, const std::string& family, EditorMaker maker) {
    // Registering a known symbol replaces its entry, built-in ones included. The maker may be
    // empty if the family has one.
    registry()[className] = {family, std::move(maker)};
}

std::string editor_family(const std::string& className) {
    auto it = registry().find(className);
    return it == registry().end() ? std::string() : it->second.family;
}

std::unique_ptr<CellEditor> make_editor(const EditorRequest& request) {
    auto it = registry().find(request.className);
    if (it == registry().end()) return nullptr;
    // Copied, so the running maker survives even if it registers its own class anew.
    EditorMaker maker = it->second.maker;
    if (!maker) {
        // Goes one step only: the family's entry must have a maker itself. The request is passed
        // on unchanged, so the editor still reports the symbol asked for, not its family.
        auto fam = registry().find(it->second.family);
        if (fam == registry().end() || !fam->second.maker) return nullptr;
        maker = fam->second.maker;
    }
    return maker(request);
}

}  // namespace grid
