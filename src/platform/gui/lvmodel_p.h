#pragma once

// Private to the list view: the table model over the row store, the selection model
// that keeps disabled rows out, and the header that draws an image left or right of a
// caption.

#include <functional>

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QItemSelectionModel>

#include "platform/gui/listview.h"

namespace kvgui {

class LvModel : public QAbstractTableModel {
public:
    explicit LvModel(LvStore& store) : store_(store) {}
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // Row and column changes of the store, told to the views.
    void begin_insert_rows(int first, int last) { beginInsertRows({}, first, last); }
    void end_insert_rows() { endInsertRows(); }
    void begin_remove_rows(int first, int last) { beginRemoveRows({}, first, last); }
    void end_remove_rows() { endRemoveRows(); }
    void begin_insert_columns(int first, int last) { beginInsertColumns({}, first, last); }
    void end_insert_columns() { endInsertColumns(); }
    void begin_remove_columns(int first, int last) { beginRemoveColumns({}, first, last); }
    void end_remove_columns() { endRemoveColumns(); }
    void begin_reset() { beginResetModel(); }
    void end_reset() { endResetModel(); }
    void row_changed(int row);
    void header_changed(int column) { emit headerDataChanged(Qt::Horizontal, column, column); }
    void all_changed();

    bool checkboxes = false;
    bool custom_colours = true;        // FALSE while the list is disabled
    bool disabled_selectable = false;  // DISABLEITEMFOCUS
    LvImageList small_images;
    LvImageList* header_images = nullptr;
    std::function<void(int row, int state)> on_check;  // row from 0

private:
    LvStore& store_;
};

// Refuses selection and focus of disabled rows unless the model lets them.
class LvSelection : public QItemSelectionModel {
public:
    explicit LvSelection(LvModel* model) : QItemSelectionModel(model, model), lv_model_(model) {}
    void select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;
    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override;
    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;

private:
    bool refused(int row) const;
    QItemSelection without_refused(const QItemSelection& selection) const;
    LvModel* lv_model_;
};

class LvHeader : public QHeaderView {
public:
    explicit LvHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}
    LvModel* lv_model = nullptr;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};

}  // namespace kvgui
