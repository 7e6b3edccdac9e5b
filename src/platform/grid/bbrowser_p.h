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
    View(BBROWSER* grid, QWidget* parent, bool overlay = false);
    BBROWSER* grid = nullptr;
    // The frozen columns' view lies over the left edge of the grid's own view: it shares
    // the model and the selection, shows only the frozen columns and never scrolls
    // sideways. The grid's own view knows it and the count of frozen columns.
    const bool overlay;
    View* frozen = nullptr;
    int frozenColumns = 0;
    bool layingOut = false;  // the grid brings the frozen view in line
    // The footer row below the data area (its height 0: none).
    QWidget* footer = nullptr;
    int footerHeight = 0;
    // The width the frozen columns cover (0 without frozen columns).
    int frozen_width() const;
    // Lays the frozen view and the footer row over the areas they cover.
    void place_parts();
    void keep_footer_room();
    // The grid's own view (the overlay's host, or this view).
    View* host();
    // The focus to the window's previous control.
    void focus_previous() { focusNextPrevChild(false); }
    // Drag-to-scroll state.
    bool mouseDown = false;
    QPoint mouse;  // global position at the last step
    // FALSE: the cells are painted by QTableView's own loop (to compare the two).
    static bool ownPainting;

protected:
    // The cells, the grid lines and the focus frame in one pass over the dirty rows and
    // columns: plain text cells are drawn without a style option per cell and their
    // texts as one glyph run per colour; lines are filled as one-pixel rectangles.
    // Grids with spans, alternating colours, right-to-left or another line style get
    // QTableView's painting.
    void paintEvent(QPaintEvent* e) override;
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
    void updateGeometries() override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
};

// The footer row: each open column's footer text over the column, the frozen columns in
// place, the others following the sideways scroll.
class FooterRow : public QWidget {
public:
    FooterRow(BBROWSER* grid, View* view);
    BBROWSER* grid;
    View* view;
    // The footer cell of a column (0-based section) in the row's co-ordinates: a frozen
    // column where its caption stands, the others moved by the sideways scroll.
    QRect cell_rect(int section) const;

protected:
    void paintEvent(QPaintEvent* e) override;
};

// Cells that cannot be entered are drawn like the others.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Plain text cells are drawn here (background, selection, one line of text, focus
    // frame); cells with a check box or an icon go to the style.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A plain text cell drawn with its selection, ground, text and focus frame; FALSE
    // (nothing drawn) for cells the style draws. With `batch` the text is added to it
    // when it stays inside the cell (the view draws the batch after the cells).
    bool paint_plain(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                     struct GlyphBatch* batch) const;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

}  // namespace grid
