#pragma once

// The list view: rows of named columns over a QTreeWidget.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/control.h"

class QTreeWidget;
class QTreeWidgetItem;

// A row of a list view: its 1-based number and its values by column name.
class LISTVIEWITEM : public OBJECT {
public:
    int ITEMINDEX = 0;
    int IMAGEINDEX = 0;
    std::map<std::string, std::string> values;
    std::string GETVALUE(const std::string& column) const;
    void SETVALUE(const std::string& column, const std::string& value) { values[column] = value; }
    // Colour values (RGB; -1 the default colour).
    long long number(const std::string& column, long long fallback = -1) const;
};

struct LISTVIEWCOLUMN {
    std::string name;     // NAMESYM
    std::string caption;
    int width = 10;       // in characters
    int alignment = 1;    // 1 left, 2 centred, other right
};

// A report-style list view. Rows are 1-based. The two colour columns
// LVITEMTEXTCOLOR and LVITEMBKCOLOR (hidden, -1 the default) colour a row.
class LISTVIEW : public CONTROL {
public:
    LISTVIEW(WINDOW* owner, int id, const QRect& geometry);
    std::string CLASSNAME() const override { return "LISTVIEW"; }
    QTreeWidget* tree() const;

    void ADDCOLUMN(const LISTVIEWCOLUMN& column, int position = 0);
    const std::vector<LISTVIEWCOLUMN>& columns() const { return columns_; }
    int column_index(const std::string& name) const;  // -1 when missing
    int ADDITEM(const LISTVIEWITEM& item);             // answers the new row's number
    void DELETEITEM(int row);
    void DELETEALL();
    int ITEMCOUNT() const;
    int ITEMSPERPAGE() const;
    // ENSUREVISIBLE: scrolls so that the row is visible (partly visible accepted when
    // the flag is TRUE).
    void ENSUREVISIBLE(int row, bool partialOk = false);
    // The row's values (none for a number out of range) / written back, repainted.
    std::optional<LISTVIEWITEM> GETITEMATTRIBUTES(int row) const;
    void SETITEMATTRIBUTES(const LISTVIEWITEM& item);
    int SELECTEDCOUNT() const;
    int FIRSTSELECTED() const;  // 1-based, 0 none
    void SELECTITEM(int row, bool on = true);
    void FULLROWSELECT(bool on);
    void ITEMSPERPAGE_for_tests(int rows) { items_per_page_override_ = rows; }
    bool keeps_cursor_keys() const override { return true; }

private:
    void paint_row(QTreeWidgetItem* item, const LISTVIEWITEM& values);
    std::vector<LISTVIEWCOLUMN> columns_;
    int items_per_page_override_ = 0;
};
