/*
 * Shows a tree of named items over QTreeWidget. Each TREEVIEWITEM is owned by items_ and points to
 * its Qt node, and signals from the widget are traced back from node to item by a linear search
 * before the owner is notified. Changing an item's fields alone does not alter the display;
 * SETITEMATTRIBUTES copies them to the node.
 */
#include "platform/gui/treeview.h"

#include <QHeaderView>
#include <QPointer>
#include <QTreeWidget>

#include "platform/gui/bridge_p.h"
#include "platform/gui/menu.h"
#include "platform/runtime/cp1252.h"

using kvgui::bs;
using kvgui::qs;

// ---------------------------------------------------------------- tree view

TREEVIEW::TREEVIEW(WINDOW* owner, int id, const QRect& geometry) : CONTROL(owner, id, geometry) {
    auto* t = new QTreeWidget(owner ? owner->client_widget() : nullptr);
    t->setHeaderHidden(true);
    t->setColumnCount(1);
    set_widget(t, geometry);
    auto report = [this](QTreeWidgetItem* node, bool expanded) {
        if (!owner_) return;
        for (auto& it : items_) {
            if (it->node == node) {
                // The flag is set before the owner is told, so a handler already reads the new
                // state from the item.
                it->expanded = expanded;
                ControlEvent ce;
                ce.object = it.get();
                ce.expanded = expanded;
                owner_->control_notify(this, nc::TVN_ITEMEXPANDED, ce);
                // Leaving right after the notification means the loop does not go on over items_,
                // which a handler may have changed by adding items.
                return;
            }
        }
    };
    auto find = [this](QTreeWidgetItem* node) -> TREEVIEWITEM* {
        for (auto& it : items_)
            if (it->node == node) return it.get();
        return nullptr;
    };
    QObject::connect(t, &QTreeWidget::itemDoubleClicked, t, [this, find](QTreeWidgetItem* n, int) {
        if (!owner_) return;
        ControlEvent ce;
        ce.object = find(n);
        if (ce.object) owner_->control_notify(this, nc::NM_DBLCLK, ce);
    });
    t->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(t, &QTreeWidget::customContextMenuRequested, t, [this, t, find](const QPoint& p) {
        if (!owner_) return;
        ControlEvent ce;
        // A click on empty space has no node, so the owner gets NM_RCLICK with a null object; a
        // double click is reported only for an item.
        ce.object = find(t->itemAt(p));
        QPointer<QTreeWidget> alive = t;
        owner_->control_notify(this, nc::NM_RCLICK, ce);
        // The handler may have destroyed the tree, so the guard is tested before any member is
        // touched.
        if (alive && context_menu_ && owner_)
            context_menu_->SHOWASPOPUP(owner_, t->viewport()->mapToGlobal(p), this);
    });
    QObject::connect(t, &QTreeWidget::itemExpanded, t, [report](QTreeWidgetItem* n) { report(n, true); });
    QObject::connect(t, &QTreeWidget::itemCollapsed, t, [report](QTreeWidgetItem* n) { report(n, false); });
}

TREEVIEW::~TREEVIEW() = default;

void TREEVIEW::CONTEXTMENU(std::unique_ptr<MENU> menu) { context_menu_ = std::move(menu); }

QTreeWidget* TREEVIEW::tree() const { return static_cast<QTreeWidget*>(widget_.data()); }

TREEVIEWITEM* TREEVIEW::ADDITEM(TREEVIEWITEM* parent, const std::string& name, const std::string& text) {
    auto item = std::make_unique<TREEVIEWITEM>();
    item->NAMESYM = name;
    item->TEXTVALUE = text;
    // Without a parent, or with one that has no node, the item goes to the top level.
    item->node = parent && parent->node ? new QTreeWidgetItem(parent->node) : new QTreeWidgetItem(tree());
    item->node->setText(0, qs(text));
    show_image(*item);
    items_.push_back(std::move(item));
    // The item lives on the heap, so this pointer stays good when items_ grows.
    return items_.back().get();
}

TREEVIEWITEM* TREEVIEW::item_by_name(const std::string& name) const {
    // When names repeat, the item added first is found.
    for (const auto& it : items_)
        if (it->NAMESYM == name) return it.get();
    return nullptr;
}

void TREEVIEW::SETITEMATTRIBUTES(TREEVIEWITEM* item) {
    if (!item || !item->node) return;
    item->node->setText(0, qs(item->TEXTVALUE));
    item->node->setData(0, Qt::UserRole, item->IMAGEINDEX);
    item->node->setData(0, Qt::UserRole + 1, item->SELECTEDIMAGEINDEX);
    show_image(*item);
}

void TREEVIEW::IMAGELIST(std::function<QIcon(int)> images) {
    images_ = std::move(images);
    for (auto& it : items_) show_image(*it);
}

void TREEVIEW::show_image(TREEVIEWITEM& item) const {
    if (!item.node) return;
    // The icon comes from IMAGEINDEX alone, and an index of 0 or less clears it.
    item.node->setIcon(0, images_ && item.IMAGEINDEX > 0 ? images_(item.IMAGEINDEX) : QIcon());
}

void TREEVIEW::EXPAND(TREEVIEWITEM* item, bool expanded) {
    // A change of state made here also fires itemExpanded or itemCollapsed, so the owner hears of
    // it as it does when the user opens a node.
    if (item && item->node) item->node->setExpanded(expanded);
}
