#pragma once

// The table model of a grid: the open columns over the rows of a server's current
// order. It keeps no item per row: every answer is read from the server for the rows
// the view asks for.

#include <QAbstractTableModel>
#include <memory>
#include <vector>

#include "platform/grid/gridcolumn.h"

namespace grid {

class Model : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit Model(QObject* parent = nullptr);
    ~Model() override;

    void set_server(GridServer* server);
    GridServer* server() const { return server_; }
    // The open columns, in display order (owned by the grid's column list).
    void set_columns(std::vector<Column*> columns);
    const std::vector<Column*>& columns() const { return columns_; }
    Column* column(int index) const;  // 0-based; null outside
    // Colour conditions of the whole grid.
    std::vector<ColorCondition> rowColors;
    // Colours of the selection while the grid has no focus (the view draws them).
    std::optional<QColor> inactiveForeground;
    std::optional<QColor> inactiveBackground;
    // The grid is editable at all.
    bool editable = true;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    uint32_t recno_of_row(int row) const;  // 0-based row
    // Reads the server again (after a change the server did not tell).
    void refresh();
    // Emitted when the server's current record moved (row 0-based, -1 at the end).
    Q_SIGNAL void currentRecordMoved(int row);

private:
    void on_notice(Notice n, const std::string& field);
    GridServer* server_ = nullptr;
    std::weak_ptr<void> serverLifetime_;
    int listener_ = 0;
    std::vector<Column*> columns_;
    int rows_ = 0;
};

}  // namespace grid
