#pragma once

// The tree view: named items in a hierarchy.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/control.h"

class QTreeWidget;
class QTreeWidgetItem;

class TREEVIEWITEM : public OBJECT {
public:
    std::string NAMESYM;
    std::string TEXTVALUE;
    int IMAGEINDEX = 0;
    int SELECTEDIMAGEINDEX = 0;
    bool expanded = false;
    QTreeWidgetItem* node = nullptr;
};

class TREEVIEW : public CONTROL {
public:
    TREEVIEW(WINDOW* owner, int id, const QRect& geometry);
    std::string CLASSNAME() const override { return "TREEVIEW"; }
    // Adds an item under a parent item (none: at the top); answers it.
    TREEVIEWITEM* ADDITEM(TREEVIEWITEM* parent, const std::string& name, const std::string& text);
    TREEVIEWITEM* item_by_name(const std::string& name) const;
    void SETITEMATTRIBUTES(TREEVIEWITEM* item);
    void EXPAND(TREEVIEWITEM* item, bool expanded);
    QTreeWidget* tree() const;
    bool keeps_cursor_keys() const override { return true; }

private:
    std::vector<std::unique_ptr<TREEVIEWITEM>> items_;
};
