#pragma once

// The kit grid's QTableView: key commands first, cell edits of the grid's own, drag
// to scroll, focus and context-menu events to the grid.

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>

class BBROWSER;

namespace grid {

class View : public QTableView {
    Q_OBJECT
public:
    View(BBROWSER* grid, QWidget* parent);
    BBROWSER* grid = nullptr;
    // The focus to the window's previous control.
    void focus_previous() { focusNextPrevChild(false); }
    // Drag-to-scroll state.
    bool mouseDown = false;
    QPoint mouse;  // global position at the last step

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void scrollContentsBy(int dx, int dy) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
};

// Cells that cannot be entered are drawn like the others.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace grid
