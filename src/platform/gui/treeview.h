#pragma once

// The tree view: named items in a hierarchy.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QIcon>

#include "platform/gui/control.h"

class QTreeWidget;
class QTreeWidgetItem;
class MENU;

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
    ~TREEVIEW() override;
    std::string CLASSNAME() const override { return "TREEVIEW"; }
    // Adds an item under a parent item (none: at the top); answers it.
    TREEVIEWITEM* ADDITEM(TREEVIEWITEM* parent, const std::string& name, const std::string& text);
    TREEVIEWITEM* item_by_name(const std::string& name) const;
    void SETITEMATTRIBUTES(TREEVIEWITEM* item);
    void EXPAND(TREEVIEWITEM* item, bool expanded);
    QTreeWidget* tree() const;
    // The image list: the icon of an image number (from 1); each item shows its
    // IMAGEINDEX (0 none).
    void IMAGELIST(std::function<QIcon(int)> images);
    const std::function<QIcon(int)>& IMAGELIST() const { return images_; }
    bool keeps_cursor_keys() const override { return true; }
    // The menu a right click opens after the owner window heard of the click (its
    // TREEVIEWMOUSEBUTTONDOWN, which may grey items); the window hears the chosen
    // command with this tree as the menu's owner. The tree keeps the menu.
    MENU* CONTEXTMENU() const { return context_menu_.get(); }
    void CONTEXTMENU(std::unique_ptr<MENU> menu);

private:
    void show_image(TREEVIEWITEM& item) const;
    std::vector<std::unique_ptr<TREEVIEWITEM>> items_;
    std::function<QIcon(int)> images_;
    std::unique_ptr<MENU> context_menu_;
};
