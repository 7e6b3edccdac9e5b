#pragma once

// A grid column: what it shows of its server (a field, an expression of the record,
// or the running number), how (caption, width, alignment, picture, value list, view
// mode) and which of its cells may be entered and edited.

#include <QColor>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/grid/gridserver.h"

namespace grid {

// The kit's alignment codes: low byte horizontal (1 left, 2 right, 3 centre, 0 not
// given), high byte vertical (0x200 bottom, 0x300 middle); captions 771, cells 768.
int qt_alignment(int code, char valType);

// A colour condition: when it holds for a record, the cell takes its colours.
struct ColorCondition {
    std::function<bool(GridServer&, uint32_t recno)> holds;
    std::optional<QColor> foreground;
    std::optional<QColor> background;
    std::optional<QColor> selectedForeground{};
    std::optional<QColor> selectedBackground{};
};

class Column {
public:
    std::string name;     // the name symbol (upper case)
    std::string caption;
    std::string field;    // the server field shown; empty for an expression column
    int fieldPos = 0;     // resolved by the grid
    bool autoNumber = false;
    // An expression column's value, per record.
    std::function<Value(GridServer&, uint32_t recno)> expression;
    char valType = 'C';
    int len = 10;
    int dec = 0;
    int width = 80;
    int alignment = 0x300;
    std::optional<int> captionAlignment;  // own caption style (else the grid's)
    bool editable = true;
    bool selectable = true;
    bool footerVisible = false;
    std::string footer;  // the footer row's text of the column
    std::string picture;
    std::vector<std::pair<std::string, Value>> valueList;  // ValueTransformList
    std::string viewValueAs;   // COMBOBOX, CHECKBOX, CHECK, COMBOEDIT, PUSHBUTTON
    std::string editClass;     // EDITCLASS
    bool variableHeight = false;
    bool rtf = false;
    int options = 0;           // option bits of the data area
    // Display transform: the shown text of a record (replaces picture and list).
    std::function<std::string(GridServer&, uint32_t recno)> display;
    // Select condition: TRUE makes the record's cell not enterable.
    std::function<bool(GridServer&, uint32_t recno)> notSelectable;
    std::vector<ColorCondition> colors;
    // Caption-click sorting: "" none, "5" ascending, "6" descending.
    std::string sortMarker;
    bool sortCaption = false;  // the caption carries a sort marker

    Value value(GridServer& s, uint32_t recno) const;
    // The text shown for a record.
    std::string text(GridServer& s, uint32_t recno, uint32_t row) const;
    bool enterable(GridServer& s, uint32_t recno) const;
};

}  // namespace grid
