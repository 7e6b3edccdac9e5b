#include "platform/gui/listview.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "platform/gui/bridge_p.h"
#include "platform/runtime/cp1252.h"

using kvgui::bs;
using kvgui::qs;

// ---------------------------------------------------------------- list view

std::string LISTVIEWITEM::GETVALUE(const std::string& column) const {
    auto it = values.find(column);
    return it == values.end() ? std::string() : it->second;
}

long long LISTVIEWITEM::number(const std::string& column, long long fallback) const {
    auto it = values.find(column);
    if (it == values.end() || it->second.empty()) return fallback;
    try {
        return std::stoll(it->second);
    } catch (...) {
        return fallback;
    }
}

LISTVIEW::LISTVIEW(WINDOW* owner, int id, const QRect& geometry) : CONTROL(owner, id, geometry) {
    auto* t = new QTreeWidget(owner ? owner->client_widget() : nullptr);
    t->setRootIsDecorated(false);
    t->setUniformRowHeights(true);
    t->setColumnCount(0);
    t->setContextMenuPolicy(Qt::CustomContextMenu);
    set_widget(t, geometry);
    QObject::connect(t, &QTreeWidget::currentItemChanged, t,
                     [this, t](QTreeWidgetItem* cur, QTreeWidgetItem*) {
                         if (!owner_) return;
                         ControlEvent ce;
                         ce.item = cur ? t->indexOfTopLevelItem(cur) + 1 : 0;
                         owner_->control_notify(this, nc::LVN_ITEMCHANGED, ce);
                     });
    QObject::connect(t->header(), &QHeaderView::sectionClicked, t, [this](int section) {
        if (!owner_ || section < 0 || section >= static_cast<int>(columns_.size())) return;
        ControlEvent ce;
        ce.column = columns_[section].name;
        owner_->control_notify(this, nc::LVN_COLUMNCLICK, ce);
    });
    QObject::connect(t, &QTreeWidget::customContextMenuRequested, t, [this, t](const QPoint& p) {
        if (!owner_) return;
        ControlEvent ce;
        QTreeWidgetItem* it = t->itemAt(p);
        ce.item = it ? t->indexOfTopLevelItem(it) + 1 : 0;
        owner_->control_notify(this, nc::NM_RCLICK, ce);
    });
}

QTreeWidget* LISTVIEW::tree() const { return static_cast<QTreeWidget*>(widget_.data()); }

int LISTVIEW::column_index(const std::string& name) const {
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].name == name) return static_cast<int>(i);
    return -1;
}

void LISTVIEW::ADDCOLUMN(const LISTVIEWCOLUMN& column, int position) {
    int pos = (position >= 1 && position <= static_cast<int>(columns_.size()))
                  ? position - 1 : static_cast<int>(columns_.size());
    columns_.insert(columns_.begin() + pos, column);
    QTreeWidget* t = tree();
    t->setColumnCount(static_cast<int>(columns_.size()));
    QStringList headers;
    for (const auto& c : columns_) headers << qs(c.caption);
    t->setHeaderLabels(headers);
    QFontMetrics fm(t->font());
    for (size_t i = 0; i < columns_.size(); ++i) {
        const auto& c = columns_[i];
        // Width in characters of the list's font, plus the room the style keeps
        // either side of a cell's text, so a text of that many characters shows whole.
        const int margin = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1);
        t->setColumnWidth(static_cast<int>(i), c.width > 0 ? c.width * fm.averageCharWidth() + margin : 0);
        t->header()->setSectionHidden(static_cast<int>(i), c.width == 0);
        Qt::Alignment a = c.alignment == 1 ? Qt::AlignLeft : c.alignment == 2 ? Qt::AlignHCenter
                                                                              : Qt::AlignRight;
        t->headerItem()->setTextAlignment(static_cast<int>(i), a | Qt::AlignVCenter);
    }
    // Rows keep their values by name; refresh the shown texts.
    for (int r = 1; r <= ITEMCOUNT(); ++r)
        if (auto v = GETITEMATTRIBUTES(r)) SETITEMATTRIBUTES(*v);
}

void LISTVIEW::paint_row(QTreeWidgetItem* it, const LISTVIEWITEM& item) {
    QVariantMap map;
    for (const auto& [k, v] : item.values) map.insert(QString::fromStdString(k), qs(v));
    it->setData(0, Qt::UserRole, map);
    it->setData(0, Qt::UserRole + 1, item.IMAGEINDEX);
    long long fg = item.number("LVITEMTEXTCOLOR");
    long long bg = item.number("LVITEMBKCOLOR");
    for (size_t i = 0; i < columns_.size(); ++i) {
        const auto& c = columns_[i];
        int col = static_cast<int>(i);
        it->setText(col, qs(item.GETVALUE(c.name)));
        it->setTextAlignment(col, (c.alignment == 1 ? Qt::AlignLeft
                                   : c.alignment == 2 ? Qt::AlignHCenter : Qt::AlignRight) |
                                      Qt::AlignVCenter);
        it->setForeground(col, fg >= 0 ? QBrush(COLOR::from_colorref(static_cast<uint32_t>(fg)).qcolor())
                                       : QBrush());
        it->setBackground(col, bg >= 0 ? QBrush(COLOR::from_colorref(static_cast<uint32_t>(bg)).qcolor())
                                       : QBrush());
    }
}

int LISTVIEW::ADDITEM(const LISTVIEWITEM& item) {
    auto* it = new QTreeWidgetItem();
    tree()->addTopLevelItem(it);
    LISTVIEWITEM copy = item;
    copy.ITEMINDEX = tree()->topLevelItemCount();
    paint_row(it, copy);
    return copy.ITEMINDEX;
}

void LISTVIEW::DELETEITEM(int row) {
    if (row >= 1 && row <= ITEMCOUNT()) delete tree()->takeTopLevelItem(row - 1);
}

void LISTVIEW::DELETEALL() { tree()->clear(); }
int LISTVIEW::ITEMCOUNT() const { return tree() ? tree()->topLevelItemCount() : 0; }

int LISTVIEW::ITEMSPERPAGE() const {
    if (items_per_page_override_ > 0) return items_per_page_override_;
    QTreeWidget* t = tree();
    int rowh = t->fontMetrics().height() + 4;
    if (t->topLevelItemCount() > 0) {
        int h = t->visualItemRect(t->topLevelItem(0)).height();
        if (h > 0) rowh = h;
    }
    return std::max(1, t->viewport()->height() / rowh);
}

void LISTVIEW::ENSUREVISIBLE(int row, bool) {
    if (row < 1 || row > ITEMCOUNT()) return;
    tree()->scrollToItem(tree()->topLevelItem(row - 1), QAbstractItemView::EnsureVisible);
}

std::optional<LISTVIEWITEM> LISTVIEW::GETITEMATTRIBUTES(int row) const {
    if (row < 1 || row > ITEMCOUNT()) return std::nullopt;
    QTreeWidgetItem* it = tree()->topLevelItem(row - 1);
    LISTVIEWITEM item;
    item.ITEMINDEX = row;
    item.IMAGEINDEX = it->data(0, Qt::UserRole + 1).toInt();
    QVariantMap map = it->data(0, Qt::UserRole).toMap();
    for (auto i = map.begin(); i != map.end(); ++i) item.values[i.key().toStdString()] = bs(i.value().toString());
    return item;
}

void LISTVIEW::SETITEMATTRIBUTES(const LISTVIEWITEM& item) {
    if (item.ITEMINDEX < 1 || item.ITEMINDEX > ITEMCOUNT()) return;
    paint_row(tree()->topLevelItem(item.ITEMINDEX - 1), item);
}

int LISTVIEW::SELECTEDCOUNT() const { return static_cast<int>(tree()->selectedItems().size()); }

int LISTVIEW::FIRSTSELECTED() const {
    for (int r = 0; r < ITEMCOUNT(); ++r)
        if (tree()->topLevelItem(r)->isSelected()) return r + 1;
    return 0;
}

void LISTVIEW::SELECTITEM(int row, bool on) {
    if (row < 1 || row > ITEMCOUNT()) return;
    QTreeWidgetItem* it = tree()->topLevelItem(row - 1);
    it->setSelected(on);
    if (on) tree()->setCurrentItem(it);
}

void LISTVIEW::FULLROWSELECT(bool on) {
    tree()->setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}
