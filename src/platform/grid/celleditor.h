#pragma once

// A cell editor as the grids host it: a widget over the cell and the typed value it
// edits. The grid creates one per edit (the factory of its class family) and drives
// it through the cell-edit modes. Editor classes of other parts of the program (the
// drop-down edit, the code-entry fields) join by registering a maker under their
// class symbol with the family they belong to.

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "platform/grid/gridserver.h"

class WINDOW;

namespace grid {

class CellEditor {
public:
    virtual ~CellEditor() = default;
    virtual QWidget* widget() const = 0;
    // The class symbol it was made as.
    virtual std::string class_name() const = 0;
    virtual Value value() const = 0;
    virtual void set_value(const Value& v) = 0;
    // Settings the factory gives (editors without one ignore them).
    virtual void set_picture(const std::string& picture) { picture_ = picture; }
    virtual std::string picture() const { return picture_; }
    virtual bool has_text_limit() const { return false; }
    virtual int text_limit() const { return 0; }
    virtual void set_text_limit(int limit) { (void)limit; }
    virtual bool accepts_font() const { return true; }
    // Window style bits (ws::/es:: values); ES_WANTRETURN keeps Enter in the editor.
    uint32_t style = 0;
    bool wants_return() const { return (style & 0x1000) != 0; }
    // The list items of drop-down editors ({text, value}).
    virtual void set_items(const std::vector<std::pair<std::string, Value>>& items) { (void)items; }
    // The editor refuses what it shows (no value of the cell's kind, or outside its
    // range): it has said so where it can and shows the cell's earlier value again.
    // The grid writes nothing then and keeps the edit open.
    virtual bool refused() { return false; }
    // Plain Enter in the editor (the editor's PROSESENTER); FALSE: it has none.
    virtual bool PROSESENTER() { return false; }
    // The text typed on the cell that started the edit: it replaces the value (a line
    // edit's text by default; the program's edits take it as typed keys).
    virtual void type_text(const QString& text);
    // The edit is ending: called before the widget is hidden (the editor lets go of
    // the grid it edits for).
    virtual void closing() {}
    // TRUE: the editor owns its widget and deletes it itself; the grid deletes such an
    // editor once Qt is done with the widget's events. FALSE: the widget is the
    // viewport's child and the editor goes with it.
    virtual bool owns_widget() const { return false; }
    // TRUE while the editor shows a pop-up of its own (a calendar, a pick list): the
    // focus going there does not end the edit.
    virtual bool popup_open() const { return false; }
    // The editor takes a ground colour (the grid gives it the window colour).
    virtual bool accepts_background() const { return false; }
    virtual void set_background(const QColor& color) { (void)color; }
    // Where the editor stands over its cell: the whole cell; a square of `squareSide`
    // pixels placed in the cell by `squareAlign` (check boxes); the cell widened over
    // the grid lines to the left, right and top (drop-down lists).
    enum class Placing { Cell, Square, OverLines };
    Placing placing = Placing::Cell;
    int squareSide = 0;
    Qt::Alignment squareAlign = Qt::AlignLeft | Qt::AlignTop;
    // The field description copied from the column (type, length, decimals).
    FieldInfo fieldSpec;
    std::string hyperLabel;

protected:
    std::string picture_;
};

// The information a maker gets.
struct EditorRequest {
    QWidget* parent = nullptr;
    std::string className;
    char valType = 'C';
    uint32_t style = 0;
    std::string extra;  // caption of a check box, combo type, ...
    WINDOW* owner = nullptr;  // the grid's window (editors that are program controls)
};
using EditorMaker = std::function<std::unique_ptr<CellEditor>(const EditorRequest&)>;

// The families of 9 classes the factory knows; a registered class names its family.
void register_editor_class(const std::string& className, const std::string& family, EditorMaker maker);
// The family of a class symbol ("" when unknown); a family is its own family.
std::string editor_family(const std::string& className);
// Makes an editor of the class (its own maker, else its family's); null for an
// unknown class.
std::unique_ptr<CellEditor> make_editor(const EditorRequest& request);

}  // namespace grid
