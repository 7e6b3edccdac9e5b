/*
 * Shows a GridServer to Qt views: cells are read from the server when the view asks, and just the
 * row count is held here. The server's notices enter through on_notice, which turns them into
 * model signals or a full refresh. The held count changes only between a begin and an end call, as
 * Qt demands. Qt rows start at 0 and server rows at 1, so each crossing shifts by one.
 */
#include "platform/grid/gridmodel.h"

#include <QBrush>

#include "platform/gui/text_bridge.h"

namespace grid {

Model::Model(QObject* parent) : QAbstractTableModel(parent) {}

Model::~Model() {
    // The server may have been destroyed before the model; the lifetime pointer tells this without
    // touching server_.
    if (server_ && listener_ && !serverLifetime_.expired()) server_->remove_listener(listener_);
}

void Model::set_server(GridServer* server) {
    beginResetModel();
    // The old listener goes first, since its lambda holds this model. Listener ids start at 1, so
    // 0 stands for none.
    if (server_ && listener_ && !serverLifetime_.expired()) server_->remove_listener(listener_);
    server_ = server;
    serverLifetime_ = server_ ? server_->lifetime() : std::weak_ptr<void>();
    listener_ = server_ ? server_->add_listener([this](Notice n, const std::string& f) { on_notice(n, f); }) : 0;
    rows_ = server_ ? static_cast<int>(server_->ROWCOUNT()) : 0;
    endResetModel();
}

void Model::set_columns(std::vector<Column*> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    endResetModel();
}

Column* Model::column(int index) const {
    return index >= 0 && index < static_cast<int>(columns_.size()) ? columns_[static_cast<size_t>(index)] : nullptr;
}

void Model::refresh() {
    beginResetModel();
    rows_ = server_ ? static_cast<int>(server_->ROWCOUNT()) : 0;
    endResetModel();
    // ROWNO is 0 at the end of the file, which gives row -1. The signal follows endResetModel
    // because a reset makes views drop their current index.
    if (server_) emit currentRecordMoved(static_cast<int>(server_->ROWNO()) - 1);
}

void Model::on_notice(Notice n, const std::string& field) {
    (void)field;
    switch (n) {
    case Notice::FieldChange: {
        const int row = static_cast<int>(server_->ROWNO()) - 1;
        // The whole row is repainted and not just the named field, as expression columns may
        // depend on it.
        if (row >= 0 && row < rows_) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
        break;
    }
    case Notice::RecordChange:
        emit currentRecordMoved(static_cast<int>(server_->ROWNO()) - 1);
        break;
    case Notice::Append: {
        // Appended rows stand last in the natural order; other orders are re-read.
        const int now = static_cast<int>(server_->ROWCOUNT());
        // With 5 rows known and 6 now, row 5 is inserted without a reset. Another difference in
        // the count takes the full refresh.
        if (server_->ORDERNUMBER() == 0 && now == rows_ + 1) {
            beginInsertRows({}, rows_, rows_);
            rows_ = now;
            endInsertRows();
            emit currentRecordMoved(static_cast<int>(server_->ROWNO()) - 1);
        } else {
            refresh();
        }
        break;
    }
    case Notice::Delete:
    case Notice::Reorder:
    case Notice::Reset:
        refresh();
        break;
    }
}

int Model::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }
int Model::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

uint32_t Model::recno_of_row(int row) const {
    // The answer 0 means no record, since record numbers start at 1; data returns nothing for it.
    return server_ && row >= 0 && row < rows_ ? server_->ROWRECNO(static_cast<uint32_t>(row + 1)) : 0;
}

QVariant Model::data(const QModelIndex& index, int role) const {
    const Column* c = column(index.column());
    if (!c || !server_) return {};
    const uint32_t recno = recno_of_row(index.row());
    if (recno == 0) return {};
    switch (role) {
    case Qt::DisplayRole:
        // A check box column answers no text, which leaves the box of CheckStateRole alone in the
        // cell; with a display function it has both.
        if (c->valType == 'L' && !c->autoNumber && !c->display &&
            (c->viewValueAs == "CHECKBOX" || c->viewValueAs == "CHECK"))
            return {};
        return kvgui::qs(c->text(*server_, recno, static_cast<uint32_t>(index.row() + 1)));
    case Qt::EditRole: {
        // The editor gets the column's value and not its shown text; a number is written with the
        // column's decimals. A date or an empty value falls through to the shown text.
        const Value v = c->value(*server_, recno);
        if (auto d = std::get_if<rt::Decimal>(&v)) return QString::fromStdString(d->text(c->dec));
        if (auto s = std::get_if<std::string>(&v)) return kvgui::qs(*s);
        if (auto b = std::get_if<bool>(&v)) return *b;
        return kvgui::qs(c->text(*server_, recno, static_cast<uint32_t>(index.row() + 1)));
    }
    case Qt::CheckStateRole:
        if (c->valType == 'L' && (c->viewValueAs == "CHECKBOX" || c->viewValueAs == "CHECK"))
            return logic(c->value(*server_, recno)) ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole:
        return qt_alignment(c->alignment, c->valType);
    case Qt::ForegroundRole:
    case Qt::BackgroundRole: {
        // Column conditions first, then the grid's; the first that holds wins.
        auto pick = [&](const std::vector<ColorCondition>& list) -> QVariant {
            for (const ColorCondition& cc : list) {
                // The first condition that holds ends the search of its list even if it has no
                // colour for this role. A column condition with a foreground only thus leaves the
                // background to rowColors.
                if (!cc.holds || !cc.holds(*server_, recno)) continue;
                const auto& col = role == Qt::ForegroundRole ? cc.foreground : cc.background;
                if (col) return role == Qt::ForegroundRole ? QVariant(QBrush(*col)) : QVariant(QBrush(*col));
                return QVariant();
            }
            return QVariant();
        };
        QVariant v = pick(c->colors);
        if (!v.isValid()) v = pick(rowColors);
        return v;
    }
    default:
        return {};
    }
}

QVariant Model::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal) return {};
    const Column* c = column(section);
    if (!c) return {};
    if (role == Qt::DisplayRole) return kvgui::qs(c->caption);
    if (role == Qt::TextAlignmentRole && c->captionAlignment) return qt_alignment(*c->captionAlignment, 'C');
    return {};
}

Qt::ItemFlags Model::flags(const QModelIndex& index) const {
    const Column* c = column(index.column());
    if (!c || !server_) return Qt::NoItemFlags;
    // A cell that cannot be entered is not enabled: the view's cursor passes it by.
    Qt::ItemFlags f = Qt::NoItemFlags;
    const uint32_t recno = recno_of_row(index.row());
    if (c->enterable(*server_, recno)) {
        f |= Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // A position above 0 is demanded because a column without a server field has nothing to
        // write to.
        if (editable && c->editable && (c->fieldPos > 0)) f |= Qt::ItemIsEditable;
    }
    return f;
}

bool Model::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Values are stored by the grid's edit path (it positions the server first).
    (void)index;
    (void)value;
    (void)role;
    return false;
}

}  // namespace grid
