#pragma once

// The program's own controls as cell editors of the grids: the typed single-line edit,
// the date entry, the drop-down edit and the multi-line edit (and any edit built on
// them, such as the code-entry fields), the rich-text edit, check boxes, combo boxes,
// the spinner, push buttons and the date-time picker are hosted over a cell. The edit is created on
// the grid's window, leaves that window's control list (the window's keys and tab
// order do not see it) and lives on the grid's viewport until the edit ends. While it
// edits a cell it keeps Enter, the cursor keys and Esc away from the window's key
// handling: the grid decides what they do.

#include <memory>
#include <string>
#include <type_traits>

#include "gui/edit/comboedit.h"
#include "platform/grid/celleditor.h"

class _MULTILINEEDIT;
class CHECKBOX;
class COMBOBOX;
class DATETIMEPICKER;
class PUSHBUTTON;
class RICHEDIT;
class SPINNER;

namespace gridedit {

// A program control hosted as a cell editor; it owns the control.
class ControlCellEditor : public grid::CellEditor {
public:
    ControlCellEditor(CONTROL* control, std::string className);
    ~ControlCellEditor() override;
    CONTROL* control() const { return control_; }
    QWidget* widget() const override;
    std::string class_name() const override { return cls_; }
    grid::Value value() const override;
    void set_value(const grid::Value& v) override;
    void set_picture(const std::string& picture) override;
    std::string picture() const override;
    bool has_text_limit() const override { return sle_ != nullptr || mle_ != nullptr || rich_ != nullptr; }
    bool accepts_font() const override { return !check_ && !spin_; }
    bool accepts_background() const override { return true; }
    void set_background(const QColor& color) override;
    void set_items(const std::vector<std::pair<std::string, grid::Value>>& items) override;
    int text_limit() const override;
    void set_text_limit(int limit) override;
    void type_text(const QString& text) override;
    void closing() override;
    bool owns_widget() const override { return true; }
    bool popup_open() const override;
    // The hosted edit refuses what it shows (its message given, its earlier value back).
    bool refused() override;
    // The grid the drop-down edits hand their results to (ComboEditHost).
    void set_host(ComboEditHost* host);

private:
    CONTROL* control_;
    std::string cls_;
    class _SINGLELINEEDIT* sle_ = nullptr;
    _MULTILINEEDIT* mle_ = nullptr;
    _BCOMBOEDIT* combo_ = nullptr;
    RICHEDIT* rich_ = nullptr;
    CHECKBOX* check_ = nullptr;
    COMBOBOX* list_ = nullptr;
    SPINNER* spin_ = nullptr;
    DATETIMEPICKER* picker_ = nullptr;
    PUSHBUTTON* button_ = nullptr;
    std::vector<std::pair<std::string, grid::Value>> items_;  // of a combo box
    grid::Value buttonValue_;
    int mleLimit_ = 0;
    int sleLimit_ = 0;
};

// A control class as it edits a cell: it keeps Enter, the cursor keys and Esc (the
// grid handles them) and forgets its window when it goes (the window may be gone).
template <class T>
class Hosted : public T {
public:
    using T::T;
    ~Hosted() override { this->owner_ = nullptr; }
    bool keeps_enter_key() const override { return true; }
    bool keeps_cursor_keys() const override { return true; }
    bool keeps_escape() const override { return true; }
};

// Creates a control of class T (constructor: window, id, rectangle, style) as a cell
// editor on the request's window and parent.
template <class T>
std::unique_ptr<grid::CellEditor> make_control_editor(const grid::EditorRequest& r);

// Registers a control class under a class symbol and family.
template <class T>
void register_control_editor(const std::string& className, const std::string& family) {
    grid::register_editor_class(className, family, &make_control_editor<T>);
}

// The program's controls as the grids' editors of their classes (once; later calls do
// nothing): "_SINGLELINEEDIT", "_SLEDATEENTRY", "_BCOMBOEDIT", "_MULTILINEEDIT", the
// kit's drop-down edit "BCOMBOEDIT", "RICHEDIT", "CHECKBOX" and "BCHECKBOX" (a check
// box with the request's caption, three states by its style), "COMBOBOX" and
// "COMBOLOGIC" (drop-down lists), "VERTICALSPINNER", "PUSHBUTTON" (captioned with the
// request's extra) and "DATETIMEPICKER".
void register_program_editors();

// ---- implementation of the template

// The control's widget moved onto the parent, the control out of its window's list.
std::unique_ptr<grid::CellEditor> adopt_control(CONTROL* control, const grid::EditorRequest& r);

template <class T>
std::unique_ptr<grid::CellEditor> make_control_editor(const grid::EditorRequest& r) {
    // Every editor is a child control with the identifier 8001.
    CONTROL* c = nullptr;
    if constexpr (std::is_constructible_v<T, WINDOW*, int, QRect, uint32_t>) {
        c = new Hosted<T>(r.owner, 8001, QRect(), r.style);
    } else {
        c = new Hosted<T>(r.owner, 8001, QRect());
    }
    return adopt_control(c, r);
}

}  // namespace gridedit
