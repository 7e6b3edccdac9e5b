/*
 * Shows a store of rows and columns in a QTreeView: LvModel answers Qt from the store, LvSelection
 * keeps disabled rows out of the selection, and LISTVIEW carries the program's calls to both.
 * Inserting and deleting change the store between the model's begin and end calls, while a change
 * inside a row is written first and announced afterwards. User actions come back to the owner as
 * notifications with a ControlEvent. Row numbers in events and items start at 1, with 0 for none,
 * but the store, the model and Qt count from 0.
 */
#include "platform/gui/listview.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTreeView>

#include "platform/gui/bridge_p.h"
#include "platform/gui/cell_fit.h"
#include "platform/gui/lvmodel_p.h"
#include "platform/gui/menu.h"
#include "platform/runtime/cp1252.h"

using kvgui::bs;
using kvgui::qs;

namespace {
constexpr uint32_t LVS_SINGLESEL = 0x0004;
constexpr uint32_t LVS_NOCOLUMNHEADER = 0x4000;

Qt::Alignment alignment_of(int code) {
    return (code == 1 ? Qt::AlignLeft : code == 2 ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignVCenter;
}

// No separator first, last or twice in a row.
QColor qcolor_of(long long rgb) { return COLOR::from_colorref(static_cast<uint32_t>(rgb)).qcolor(); }
}  // namespace

// ---------------------------------------------------------------- model

namespace kvgui {

// Rows have no children: a valid parent answers 0, which keeps the tree view flat.
int LvModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : store_.row_count(); }
int LvModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : store_.column_count();
}

QVariant LvModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= store_.row_count() || index.column() >= store_.column_count())
        return {};
    const int r = index.row();
    const LISTVIEWCOLUMN& c = store_.column(index.column());
    const LvStoredRow& row = store_.row(r);
    switch (role) {
    case Qt::DisplayRole: {
        // The text is found by column name, not by position, so a column whose name has no slot
        // shows an empty cell.
        auto s = store_.find_slot(c.name);
        return s ? qs(store_.text_at(r, *s)) : QVariant();
    }
    case Qt::TextAlignmentRole: return QVariant::fromValue(alignment_of(c.alignment));
    case Qt::ForegroundRole:
        if (!custom_colours) return {};
        // A column's colour beats the row's, and a negative number means none, so 0 still counts
        // as a colour. The background and the font follow the same order.
        if (c.textColor >= 0) return QBrush(qcolor_of(c.textColor));
        if (row.textColor >= 0) return QBrush(qcolor_of(row.textColor));
        return {};
    case Qt::BackgroundRole:
        if (!custom_colours) return {};
        if (c.bkColor >= 0) return QBrush(qcolor_of(c.bkColor));
        if (row.bkColor >= 0) return QBrush(qcolor_of(row.bkColor));
        return {};
    case Qt::FontRole:
        if (!custom_colours) return {};
        if (c.font) return *c.font;
        if (row.font) return *row.font;
        return {};
    case Qt::CheckStateRole:
        if (!checkboxes || index.column() != 0) return {};
        return row.state == 2 ? Qt::Checked : Qt::Unchecked;
    case Qt::DecorationRole:
        if (index.column() != 0 || !small_images || row.image <= 0) return {};
        return small_images(row.image);
    default: return {};
    }
}

QVariant LvModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= store_.column_count()) return {};
    const LISTVIEWCOLUMN& c = store_.column(section);
    switch (role) {
    case Qt::DisplayRole: return qs(c.caption);
    case Qt::TextAlignmentRole: return QVariant::fromValue(alignment_of(c.alignment));
    case Qt::DecorationRole:
        // The style draws this decoration beside the caption, so it serves images on the left;
        // those on the right go through the extra role to LvHeader::paintSection.
        if (c.headerImage > 0 && c.headerImageLeft && header_images && *header_images)
            return (*header_images)(c.headerImage);
        return {};
    case Qt::UserRole + 1:  // the image right of the caption
        return c.headerImage > 0 && !c.headerImageLeft ? c.headerImage : 0;
    default: return {};
    }
}

Qt::ItemFlags LvModel::flags(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= store_.row_count()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    // A disabled row stays enabled for Qt and loses just the right to be selected or ticked,
    // unless disabled_selectable is set.
    const bool refused = store_.row(index.row()).disabled && !disabled_selectable;
    if (!refused) {
        f |= Qt::ItemIsSelectable;
        if (checkboxes && index.column() == 0) f |= Qt::ItemIsUserCheckable;
    }
    return f;
}

bool LvModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !checkboxes || !index.isValid() || index.row() >= store_.row_count())
        return false;
    if (!(flags(index) & Qt::ItemIsUserCheckable)) return false;
    const int state = value.toInt() == Qt::Checked ? 2 : 1;
    // The state is stored before the view and on_check hear of it, so a handler that calls
    // ISCHECKED reads the new one. on_check also runs when the row already had this state.
    store_.row_to_change(index.row()).state = state;
    row_changed(index.row());
    if (on_check) on_check(index.row(), state);
    return true;
}

// Takes a 0-based row. Without a column there is no index to report, and LISTVIEW::row_changed(0)
// arrives as -1 and is dropped.
void LvModel::row_changed(int row) {
    if (row < 0 || row >= store_.row_count() || store_.column_count() == 0) return;
    emit dataChanged(index(row, 0), index(row, store_.column_count() - 1));
}

void LvModel::all_changed() {
    if (store_.row_count() == 0 || store_.column_count() == 0) return;
    emit dataChanged(index(0, 0), index(store_.row_count() - 1, store_.column_count() - 1));
}

bool LvSelection::refused(int row) const {
    auto* m = lv_model_;
    return m && !m->disabled_selectable && row >= 0 && row < m->rowCount() &&
           !(m->flags(m->index(row, 0)) & Qt::ItemIsSelectable);
}

// Cuts each range into runs of allowed rows: rows 0 to 4 with row 2 refused become 0 to 1 and 3 to
// 4.
QItemSelection LvSelection::without_refused(const QItemSelection& selection) const {
    QItemSelection out;
    for (const QItemSelectionRange& range : selection) {
        int start = -1;
        // The loop runs one row past the range, where ok is false, so that a run reaching the last
        // row is closed too.
        for (int r = range.top(); r <= range.bottom() + 1; ++r) {
            const bool ok = r <= range.bottom() && !refused(r);
            if (ok && start < 0) start = r;
            if (!ok && start >= 0) {
                out.select(model()->index(start, range.left()), model()->index(r - 1, range.right()));
                start = -1;
            }
        }
    }
    return out;
}

void LvSelection::select(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) {
    select(QItemSelection(index, index), command);
}

// Filtering here puts mouse, keyboard and program under the same rule. With Clear in the command,
// choosing a disabled row adds nothing but still clears the old selection.
void LvSelection::select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) {
    // Taking a selection away is always allowed; adding one leaves disabled rows out.
    if (command & (QItemSelectionModel::Select | QItemSelectionModel::Toggle))
        QItemSelectionModel::select(without_refused(selection), command);
    else
        QItemSelectionModel::select(selection, command);
}

void LvSelection::setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) {
    // An invalid index has to pass, since DESELECTALL uses one to leave no current row. For a
    // refused row the current row stays where it was.
    if (index.isValid() && refused(index.row())) return;
    QItemSelectionModel::setCurrentIndex(index, command);
}

void LvHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();  // the style leaves its own clip behind
    if (!lv_model || !lv_model->header_images || !*lv_model->header_images) return;
    // An image right of the caption: drawn over the section's right end.
    if (logicalIndex < 0 || logicalIndex >= lv_model->columnCount()) return;
    const QVariant right = model()->headerData(logicalIndex, Qt::Horizontal, Qt::UserRole + 1);
    if (!right.isValid() || right.toInt() <= 0) return;
    const QIcon icon = (*lv_model->header_images)(right.toInt());
    // The image leaves 2 pixels above and below and is at most 16 wide: a header 20 high gives 16,
    // one 14 high gives 10. A section too narrow for it and 4 more pixels shows none.
    const int side = std::min(16, rect.height() - 4);
    if (side <= 0 || rect.width() < side + 4) return;
    painter->save();
    painter->setClipRect(rect);
    icon.paint(painter, QRect(rect.right() - side - 4, rect.top() + (rect.height() - side) / 2, side, side));
    painter->restore();
}

}  // namespace kvgui

// ---------------------------------------------------------------- list view

LvImageList HEADER_SETIMAGELIST(LISTVIEW& listView, LvImageList images) {
    // The old list is handed back to the caller. The model holds a pointer to header_images_
    // itself, so a new list needs no relinking, just a repaint.
    LvImageList before = std::move(listView.header_images_);
    listView.header_images_ = std::move(images);
    if (listView.view()) listView.view()->header()->viewport()->update();
    return before;
}

// Returns a reference to the one shared factory, so assigning to it changes the default menu built
// from then on. A replacement must supply a submenu at position 0, because the MENUCONTEXT calls
// work inside that one.
std::function<std::unique_ptr<MENU>()>& LISTVIEW::empty_menu_factory() {
    static std::function<std::unique_ptr<MENU>()> f = [] {
        auto m = std::make_unique<MENU>();
        m->APPENDSUBMENU("ListView", std::make_unique<MENU>());
        return m;
    };
    return f;
}

LISTVIEW::LISTVIEW(WINDOW* owner, int id, const QRect& geometry)
    : CONTROL(owner, id, geometry), model_(std::make_unique<kvgui::LvModel>(store_)) {
    auto* t = new QTreeView(owner ? owner->client_widget() : nullptr);
    auto* header = new kvgui::LvHeader(t);
    header->lv_model = model_.get();
    t->setHeader(header);
    header->setSectionsClickable(true);
    header->setStretchLastSection(false);
    t->setRootIsDecorated(false);
    t->setItemsExpandable(false);
    t->setUniformRowHeights(true);
    t->setAllColumnsShowFocus(true);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::ExtendedSelection);
    t->setContextMenuPolicy(Qt::CustomContextMenu);
    t->setModel(model_.get());
    // setModel gives the view a plain selection model, so LvSelection goes in after it and before
    // the currentChanged connection below, which would otherwise listen to the replaced one.
    t->setSelectionModel(new kvgui::LvSelection(model_.get()));
    model_->header_images = &header_images_;
    model_->on_check = [this](int row, int state) { check_state_changed(row + 1, state); };
    set_widget(t, geometry);
    QObject::connect(t->selectionModel(), &QItemSelectionModel::currentChanged, t,
                     [this](const QModelIndex& cur, const QModelIndex&) {
                         if (!owner_) return;
                         ControlEvent ce;
                         // Follows the current row, not the selection; 0 tells the owner that no
                         // row is current.
                         ce.item = cur.isValid() ? cur.row() + 1 : 0;
                         owner_->control_notify(this, nc::LVN_ITEMCHANGED, ce);
                     });
    QObject::connect(header, &QHeaderView::sectionClicked, t, [this](int section) {
        if (!owner_ || section < 0 || section >= COLUMNCOUNT()) return;
        ControlEvent ce;
        ce.column = columns()[static_cast<size_t>(section)].name;
        owner_->control_notify(this, nc::LVN_COLUMNCLICK, ce);
    });
    QObject::connect(t, &QTreeView::doubleClicked, t, [this](const QModelIndex& at) {
        if (!owner_ || !at.isValid()) return;
        ControlEvent ce;
        ce.item = at.row() + 1;
        owner_->control_notify(this, nc::NM_DBLCLK, ce);
    });
    QObject::connect(t, &QTreeView::customContextMenuRequested, t, [this, t](const QPoint& p) {
        if (!owner_) return;
        ControlEvent ce;
        QModelIndex at = t->indexAt(p);
        ce.item = at.isValid() ? at.row() + 1 : 0;
        // The notification can run code that destroys the view; QPointer then turns null, where
        // the captured t would dangle.
        QPointer<QTreeView> alive = t;
        owner_->control_notify(this, nc::NM_RCLICK, ce);
        // The owner may have closed the list meanwhile.
        if (alive) show_context_menu(t->viewport()->mapToGlobal(p), ce.item > 0);
    });
}

LISTVIEW::~LISTVIEW() {
    // The view may outlive this object for a moment; it must not keep the model.
    if (QTreeView* t = view()) {
        // Fetched first, because setModel puts another selection model in the view and this one
        // could not be reached through it any more.
        QItemSelectionModel* sel = t->selectionModel();
        t->setModel(nullptr);
        delete sel;
    }
}

// Copies the present label and writes it back with a new name, so its other fields survive. The
// leading :: picks the type, as the member function of that name hides it.
void LISTVIEW::NAMESYM(const std::string& name) {
    ::HYPERLABEL label = HYPERLABEL();
    label.name = name;
    HYPERLABEL(label);
}

// Compares the sort column's texts as text, so "10" comes before "9". Equal texts, or an owner
// that is no LvSortOwner, give 0. For "A" against "B" c is negative: ascending gives -1,
// descending gives 1.
int LISTVIEW::LISTVIEWSORT(const LISTVIEWITEM& first, const LISTVIEWITEM& second) const {
    const auto* sorter = dynamic_cast<const LvSortOwner*>(OWNER());
    if (!sorter) return 0;
    const std::string column = sorter->CSORTCOLUMN();
    const int c = first.GETTEXT(column).compare(second.GETTEXT(column));
    if (c == 0) return 0;
    const bool ascending = sorter->LASCEN();
    return (c > 0) == ascending ? 1 : -1;
}

QTreeView* LISTVIEW::view() const { return static_cast<QTreeView*>(widget_.data()); }

// ---- columns

int LISTVIEW::chars_to_pixels(int characters) const {
    if (characters <= 0) return 0;
    QTreeView* t = view();
    QFontMetrics fm(t ? t->font() : QApplication::font());
    // Width in characters of the list's font, plus the room the style keeps either
    // side of a cell's text, so a text of that many characters shows whole.
    const int margin = t ? 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1) : 4;
    // For example 10 characters of 7 pixels on average with a style margin of 2 make 70 + 2 * 3 =
    // 76.
    return characters * fm.averageCharWidth() + margin;
}

void LISTVIEW::apply_column(int index) {
    QTreeView* t = view();
    if (!t || index < 0 || index >= COLUMNCOUNT()) return;
    const LISTVIEWCOLUMN& c = store_.column(index);
    int extra = 0;
    // The text margin cancels out here, which leaves the room of the check box and the image, so
    // the first column still shows the characters asked for.
    if (index == 0 && c.width > 0) extra = cell_room(0) - cell_room(1);
    int width = chars_to_pixels(c.width) + extra;
    if (c.width > 0 && !c.caption.empty()) {
        // Never narrower than its heading with the heading's font and margins.
        QHeaderView* h = t->header();
        const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        width = std::max(width, QFontMetrics(h->font()).horizontalAdvance(qs(c.caption)) + 2 * margin);
    }
    t->setColumnWidth(index, width);
    // The section must be shown before fit_cells runs, since that skips hidden ones.
    t->header()->setSectionHidden(index, c.width <= 0);
    if (c.width > 0) fit_cells(0, ITEMCOUNT() - 1, index);
}

int LISTVIEW::cell_room(int index) const {
    QTreeView* t = view();
    if (!t) return 0;
    // The style's margin either side of a cell's text.
    int room = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1);
    if (index == 0) {
        // With a style margin of 2 the text needs 6 pixels; a check box 13 wide adds 17, so the
        // first column gets 23.
        if (model_->checkboxes) room += t->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, t) + 4;
        if (model_->small_images) room += t->iconSize().isValid() ? t->iconSize().width() + 4 : 20;
    }
    return room;
}

// Widens columns so that the cells of rows first to last show whole, and does not narrow one. A
// negative `only` means all columns. An empty list passes last as -1 and returns at once.
void LISTVIEW::fit_cells(int first, int last, int only) {
    QTreeView* t = view();
    if (!t || first < 0 || last >= ITEMCOUNT() || first > last) return;
    const QFontMetrics listMetrics(t->font());
    QStyleOptionViewItem option;
    option.initFrom(t);
    option.font = t->font();
    for (int i = only < 0 ? 0 : only; i < (only < 0 ? COLUMNCOUNT() : only + 1); ++i) {
        if (t->header()->isSectionHidden(i)) continue;
        const LISTVIEWCOLUMN& c = store_.column(i);
        const auto slot = store_.find_slot(c.name);
        if (!slot) continue;
        const int room = cell_room(i);
        for (int r = first; r <= last; ++r) {
            const LvStoredRow& row = store_.row(r);
            const QString text = qs(store_.text_at(r, *slot));
            const std::shared_ptr<const QFont>& font = c.font ? c.font : row.font;
            const QFontMetrics fm = font ? QFontMetrics(*font) : listMetrics;
            const int shape = kvgui::whole_cell_width(fm, text);
            if (shape <= 0) continue;
            // Well inside the column: no need to ask the view how it paints the cell.
            const int have = t->columnWidth(i);
            // The width is read anew for each row, since an earlier row may have widened the
            // column. The 4 spare pixels decide whether the slower size hint is worth asking for.
            if (shape + room + 4 <= have) continue;
            // The cell as the view paints it (margins, check box, image), with the room
            // the widest value of the text's shape takes over the text itself.
            const QModelIndex ix = model_->index(r, i);
            // With a shape of 50, a room of 6, a text 44 wide and a hint of 60, the cell needs
            // max(56, 60 + 50 - 44) = 66.
            const int need = std::max(shape + room, t->itemDelegateForIndex(ix)->sizeHint(option, ix).width() +
                                                        shape - fm.horizontalAdvance(text));
            if (have < need) t->setColumnWidth(i, need);
        }
    }
}

bool LISTVIEW::insert_column(const LISTVIEWCOLUMN& column, int index) {
    // An index out of range appends, so callers pass -1 for the end.
    if (index < 0 || index > COLUMNCOUNT()) index = COLUMNCOUNT();
    model_->begin_insert_columns(index, index);
    store_.insert_column(index, column);
    model_->end_insert_columns();
    // Comes after end_insert_columns because the header has no section to size until then.
    apply_column(index);
    return true;
}

void LISTVIEW::ADDCOLUMN(const LISTVIEWCOLUMN& column, int position) {
    // Positions count from 1 here: 2 becomes index 1, while 0 or a number beyond the last column
    // appends.
    insert_column(column, position >= 1 && position <= COLUMNCOUNT() ? position - 1 : -1);
}

bool LISTVIEW::delete_column(const std::string& name) {
    const int i = column_index(name);
    if (i < 0) return false;
    model_->begin_remove_columns(i, i);
    store_.remove_column(i);
    model_->end_remove_columns();
    return true;
}

// The pointer leads into the store, so it holds until the columns are next changed; an unknown
// name gives null.
const LISTVIEWCOLUMN* LISTVIEW::GETCOLUMN(const std::string& name) const {
    const int i = column_index(name);
    return i < 0 ? nullptr : &store_.column(i);
}

ArrayRef LISTVIEW::NEWLVCOLUMNEX(const std::string& name, const std::string& caption, int width, int alignment,
                                 std::optional<int> position) {
    LISTVIEWCOLUMN c;
    c.name = name;
    c.caption = caption;
    c.width = width;
    c.alignment = alignment;
    // Unlike in ADDCOLUMN, the position goes on as a 0-based index.
    insert_column(c, position ? *position : -1);
    return make_array({Value(name), Value(caption), Value(width), Value(alignment)});
}

void LISTVIEW::SETCOLUMNWIDTH(const std::string& name, int characters) {
    const int i = column_index(name);
    if (i < 0) return;
    // The characters are stored, not the pixels, so a later font change can work the width out
    // again; 0 hides the column.
    store_.column(i).width = characters;
    apply_column(i);
}

void LISTVIEW::SETCOLUMNCAPTION(const std::string& name, const std::string& caption) {
    const int i = column_index(name);
    if (i < 0) return;
    store_.column(i).caption = caption;
    model_->header_changed(i);
}

int LISTVIEW::WIDTHPIXEL(const std::string& name) const {
    const int i = column_index(name);
    if (i < 0 || !view()) return 0;
    return view()->header()->isSectionHidden(i) ? 0 : view()->columnWidth(i);
}

void LISTVIEW::WIDTHPIXEL(const std::string& name, int pixels) {
    const int i = column_index(name);
    if (i < 0 || !view()) return;
    // Just the low 16 bits count: 65636 means 100 pixels, and 65536 means 0 and hides the column.
    const int px = pixels & 0xFFFF;
    view()->header()->setSectionHidden(i, px == 0);
    if (px > 0) {
        // The section is shown by now, so fit_cells can widen it further. The stored character
        // width stays as it was, and the next apply_column goes back to it.
        view()->setColumnWidth(i, px);
        fit_cells(0, ITEMCOUNT() - 1, i);
    }
}

int LISTVIEW::MAXLVCOLUMNWIDTH() const {
    QTreeView* t = view();
    if (!t) return 0;
    const int m = QFontMetrics(t->font()).horizontalAdvance(QLatin1Char('M'));
    // Rounds up: 500 pixels with an M of 11 give 510 / 11 = 46 characters.
    return m <= 0 ? 0 : (t->width() + m - 1) / m;
}

void LISTVIEW::autosize_column(const std::string& name) {
    const int i = column_index(name);
    QTreeView* t = view();
    if (i < 0 || !t) return;
    t->header()->setSectionHidden(i, false);
    // The view's own rule: the larger of the widest shown cell and the header.
    t->resizeColumnToContents(i);
    const int header = t->header()->sectionSizeHint(i);
    if (t->columnWidth(i) < header) t->setColumnWidth(i, header);
}

void LISTVIEW::AUTOSIZE() {
    for (const auto& c : std::vector<LISTVIEWCOLUMN>(columns()))
        if (c.name != "RECNO") autosize_column(c.name);
}

void LISTVIEW::DELETEALLCOLUMN() {
    while (COLUMNCOUNT() > 0) delete_column(columns().back().name);
}

void LISTVIEW::DELENTRYCOLUMN() {
    for (const char* n : {"ENTRYDATE", "ENTRYTIME", "ENTRYBY"}) DELETECOLUMNEX(n);
}
void LISTVIEW::DELEDITCOLUMN() {
    for (const char* n : {"LTEDITDATE", "LTEDITTIME", "LTEDITBY"}) DELETECOLUMNEX(n);
}
void LISTVIEW::DELDELETECOLUMN() {
    for (const char* n : {"DELETEDATE", "DELETETIME", "DELETEBY"}) DELETECOLUMNEX(n);
}

void LISTVIEW::COPYALLCOLUMNS(const LISTVIEW& source) {
    // The copy of the list keeps the loop finite when source is this same list view. Fonts,
    // colours and header images are not taken over.
    for (const auto& c : std::vector<LISTVIEWCOLUMN>(source.columns())) {
        LISTVIEWCOLUMN copy;
        copy.name = c.name;
        copy.caption = c.caption;
        copy.width = c.width;
        copy.alignment = c.alignment;
        insert_column(copy, -1);
    }
}

void LISTVIEW::set_header_image(int column, int image, bool left) {
    if (column < 1 || column > COLUMNCOUNT()) return;
    store_.column(column - 1).headerImage = image;
    store_.column(column - 1).headerImageLeft = left;
    model_->header_changed(column - 1);
    if (view()) view()->header()->viewport()->update();
}

void LISTVIEW::SMALLIMAGELIST(LvImageList images) {
    model_->small_images = std::move(images);
    model_->all_changed();
    apply_column(0);
}

// ---- rows

void LISTVIEW::colours_from_values(LvStoredRow& row, const LISTVIEWITEM& item) const {
    // Columns with these two names carry colours as cell values, with -1 as the fallback.
    // insert_row calls this after setting the colours from its fields, so the cell values win.
    if (column_index("LVITEMTEXTCOLOR") >= 0) row.textColor = item.number("LVITEMTEXTCOLOR", -1);
    if (column_index("LVITEMBKCOLOR") >= 0) row.bkColor = item.number("LVITEMBKCOLOR", -1);
}

int LISTVIEW::insert_row(int index, const LISTVIEWITEM& item, const LvRowFields& fields) {
    if (index < 0 || index > ITEMCOUNT()) index = ITEMCOUNT();
    LvStoredRow row = store_.make_row(item);
    row.id = fields.id;
    // Without an order given, the number is worked out before the insertion: the fourth row gets 4
    // even when it goes to the front.
    row.order = fields.order ? *fields.order : store_.row_count() + 1;
    row.textColor = fields.textColor;
    row.bkColor = fields.bkColor;
    row.font = fields.font;
    colours_from_values(row, item);
    model_->begin_insert_rows(index, index);
    store_.insert_row(index, std::move(row));
    model_->end_insert_rows();
    fit_cells(index, index);
    // Selection and focus wait until the row is in the model, since no index exists for it before.
    // FOCUSED uses NoUpdate, which moves the current row and leaves the selection alone.
    if (item.SELECTED || item.FOCUSED) {
        LISTVIEWITEM state = item;
        state.ITEMINDEX = index + 1;
        if (item.SELECTED) SELECTITEM(index + 1, true);
        if (item.FOCUSED && view())
            view()->selectionModel()->setCurrentIndex(model_->index(index, 0), QItemSelectionModel::NoUpdate);
    }
    return index + 1;
}

int LISTVIEW::ADDITEM(const LISTVIEWITEM& item) { return insert_row(-1, item); }

void LISTVIEW::DELETEITEM(int row) {
    if (row < 1 || row > ITEMCOUNT()) return;
    model_->begin_remove_rows(row - 1, row - 1);
    store_.remove_row(row - 1);
    model_->end_remove_rows();
}

void LISTVIEW::DELETEALL() {
    // A reset also drops the selection and the current row, which would point at rows that are
    // gone.
    model_->begin_reset();
    store_.clear_rows();
    model_->end_reset();
}

int LISTVIEW::ITEMSPERPAGE() const {
    if (items_per_page_override_ > 0) return items_per_page_override_;
    QTreeView* t = view();
    int rowh = t->fontMetrics().height() + 4;
    if (ITEMCOUNT() > 0) {
        int h = t->sizeHintForRow(0);
        if (h > 0) rowh = h;
    }
    // Counts whole rows, and at least 1: a viewport 200 high with rows of 18 gives 11.
    return std::max(1, t->viewport()->height() / rowh);
}

void LISTVIEW::ENSUREVISIBLE(int row, bool) {
    if (row < 1 || row > ITEMCOUNT() || !view()) return;
    view()->scrollTo(model_->index(row - 1, 0), QAbstractItemView::EnsureVisible);
}

std::optional<LISTVIEWITEM> LISTVIEW::GETITEMATTRIBUTES(int row) const {
    if (row < 1 || row > ITEMCOUNT()) return std::nullopt;
    LISTVIEWITEM item = store_.item(row - 1);
    if (QTreeView* t = view()) {
        item.SELECTED = t->selectionModel()->isRowSelected(row - 1, {});
        item.FOCUSED = t->selectionModel()->currentIndex().row() == row - 1;
    }
    return item;
}

std::optional<LISTVIEWITEM> LISTVIEW::GETITEMATTRIBUTESEX(int row) const {
    if (row < 1 || row > ITEMCOUNT()) return std::nullopt;
    LISTVIEWITEM item = store_.item_with_texts(row - 1);
    if (auto plain = GETITEMATTRIBUTES(row)) {
        item.SELECTED = plain->SELECTED;
        item.FOCUSED = plain->FOCUSED;
    }
    return item;
}

// Writes a whole item back to its row. Start from GETITEMATTRIBUTES: an item with SELECTED false
// takes the row out of the selection, while FOCUSED false leaves the current row where it is.
bool LISTVIEW::SETITEMATTRIBUTES(const LISTVIEWITEM& item) {
    if (item.ITEMINDEX < 1 || item.ITEMINDEX > ITEMCOUNT()) return false;
    const int r = item.ITEMINDEX - 1;
    store_.write_item(r, item);
    colours_from_values(store_.row_to_change(r), item);
    model_->row_changed(r);
    fit_cells(r, r);
    if (QTreeView* t = view()) {
        const bool selected = t->selectionModel()->isRowSelected(r, {});
        if (item.SELECTED != selected) SELECTITEM(item.ITEMINDEX, item.SELECTED);
        if (item.FOCUSED && t->selectionModel()->currentIndex().row() != r)
            t->selectionModel()->setCurrentIndex(model_->index(r, 0), QItemSelectionModel::NoUpdate);
    }
    return true;
}

void LISTVIEW::row_changed(int row) { model_->row_changed(row - 1); }
void LISTVIEW::rows_reset() {
    model_->begin_reset();
    model_->end_reset();
    fit_cells(0, ITEMCOUNT() - 1);
}

// ---- selection and focus

std::vector<int> LISTVIEW::selected_rows() const {
    std::vector<int> rows;
    QTreeView* t = view();
    if (!t) return rows;
    for (const QItemSelectionRange& range : t->selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r) rows.push_back(r + 1);
    // Ranges come in no fixed order and may overlap: 0-based ranges 6 to 7 and then 2 to 3 give 3,
    // 4, 7, 8.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int LISTVIEW::SELECTEDCOUNT() const { return static_cast<int>(selected_rows().size()); }

int LISTVIEW::FIRSTSELECTED() const {
    auto rows = selected_rows();
    return rows.empty() ? 0 : rows.front();
}

int LISTVIEW::FOCUSEDITEM() const {
    QTreeView* t = view();
    if (!t) return 0;
    QModelIndex cur = t->selectionModel()->currentIndex();
    return cur.isValid() ? cur.row() + 1 : 0;
}

std::optional<LISTVIEWITEM> LISTVIEW::GETSELECTEDITEM() const {
    const int r = FIRSTSELECTED();
    return r ? GETITEMATTRIBUTES(r) : std::nullopt;
}

void LISTVIEW::SELECTITEM(int row, bool on) {
    QTreeView* t = view();
    if (row < 1 || row > ITEMCOUNT() || !t) return;
    QModelIndex idx = model_->index(row - 1, 0);
    t->selectionModel()->select(idx, (on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                          QItemSelectionModel::Rows);
    // Moving the current row makes the owner hear LVN_ITEMCHANGED. For a refused row LvSelection
    // ignores both calls.
    if (on) t->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::NoUpdate);
}

void LISTVIEW::SETFOCUSONITEM(std::optional<LISTVIEWITEM> item) {
    SETFOCUS();
    if (!item) return;
    item->FOCUSED = true;
    item->SELECTED = true;
    ENSUREVISIBLE(item->ITEMINDEX, false);
    SETITEMATTRIBUTES(*item);
}

void LISTVIEW::SETFOCUSONFIRSTITEM() {
    if (ITEMCOUNT() > 0) SETFOCUSONITEM(GETITEMATTRIBUTES(1));
}

void LISTVIEW::SETFOCUSONSELECTEDITEM() {
    int r = FIRSTSELECTED();
    if (!r) r = FOCUSEDITEM();
    if (r) SETFOCUSONITEM(GETITEMATTRIBUTES(r));
    else SETFOCUSONFIRSTITEM();
}

void LISTVIEW::DESELECTALL() {
    QTreeView* t = view();
    if (!t) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    t->selectionModel()->clearSelection();
    // Clearing the selection leaves the current row in place, so it is reset as well, which tells
    // the owner item 0.
    t->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    QApplication::restoreOverrideCursor();
}

void LISTVIEW::NEWSELECTION(const std::optional<LISTVIEWITEM>& removed) {
    if (!removed) return;  // the program's list view reports it
    const int count = ITEMCOUNT();
    if (count == 0) return;
    // The item after the removed one has moved up into its number. If the last of 5 rows went, 4
    // remain, so number 5 steps back to 4.
    const int r = removed->ITEMINDEX <= count ? removed->ITEMINDEX : removed->ITEMINDEX - 1;
    auto item = GETITEMATTRIBUTES(r);
    if (!item) return;
    item->SELECTED = true;
    SETITEMATTRIBUTES(*item);
}

// ---- check boxes, disabled rows

bool LISTVIEW::CHECKBOXES() const { return model_->checkboxes; }

void LISTVIEW::CHECKBOXES(bool on) {
    if (model_->checkboxes == on) return;
    model_->checkboxes = on;
    // A row without a state gets the unchecked box, as the control gives every row.
    if (on)
        for (auto& r : store_.rows_to_change())
            if (r.state == 0) r.state = 1;
    model_->all_changed();
    // The check box takes room in the first column. Switching it off leaves the states in the
    // rows, and ISCHECKED goes on answering from them.
    apply_column(0);
}

bool LISTVIEW::ISCHECKED(int row) const {
    return row >= 1 && row <= ITEMCOUNT() && store_.row(row - 1).state == 2;
}

void LISTVIEW::set_check_state(int row, int state) {
    if (row < 1 || row > ITEMCOUNT()) return;
    // Goes through setData, so on_check runs as for a click, and nothing happens without check
    // boxes or on a row that refuses ticking.
    model_->setData(model_->index(row - 1, 0), state == 2 ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

void LISTVIEW::disabled_rows_selectable(bool on) {
    model_->disabled_selectable = on;
    model_->all_changed();
}
bool LISTVIEW::disabled_rows_selectable() const { return model_->disabled_selectable; }

// ---- context menu

void LISTVIEW::CONTEXTMENU(std::unique_ptr<MENU> menu) {
    own_menu_ = std::move(menu);
    // The two pointers must change together, or context_menu_ would point at the menu just
    // destroyed. A null menu leaves the list without one until MENUCONTEXTADD builds the default.
    context_menu_ = own_menu_.get();
}

void LISTVIEW::show_context_menu(const QPoint& globalPos, bool onRow) {
    (void)onRow;
    if (context_menu_ && owner_) context_menu_->SHOWASPOPUP(owner_, globalPos, this);
}

void LISTVIEW::ensure_context_menu() {
    if (context_menu_) return;
    own_menu_ = empty_menu_factory()();
    context_menu_ = own_menu_.get();
}

void LISTVIEW::MENUCONTEXTADD(bool separator, int id, const std::string& caption) {
    ensure_context_menu();
    MENU* sub = context_menu_ ? context_menu_->GETSUBMENU(0) : nullptr;
    if (!sub) return;
    if (separator) sub->APPENDSEPARATOR();
    sub->APPENDITEM(id, caption);
    MENU::RESTRUCTURE(sub->qmenu());
}

void LISTVIEW::MENUCONTEXTENABLE(int id) {
    if (MENU* sub = context_menu_ ? context_menu_->GETSUBMENU(0) : nullptr) sub->ENABLEITEM(id);
}

void LISTVIEW::MENUCONTEXTDISABLE(int id) {
    if (MENU* sub = context_menu_ ? context_menu_->GETSUBMENU(0) : nullptr) sub->DISABLEITEM(id);
}

void LISTVIEW::MENUCONTEXTDELETE(int id) {
    MENU* sub = context_menu_ ? context_menu_->GETSUBMENU(0) : nullptr;
    if (!sub) return;
    sub->DELETEITEM(id);
    MENU::RESTRUCTURE(sub->qmenu());
}

// ---- appearance

void LISTVIEW::ENABLE() {
    CONTROL::ENABLE();
    model_->custom_colours = true;
    model_->all_changed();
}

void LISTVIEW::DISABLE() {
    CONTROL::DISABLE();
    // With the custom colours off, LvModel::data gives no colours or fonts, so the view's own
    // palette and font apply to the cells.
    model_->custom_colours = false;
    model_->all_changed();
}

void LISTVIEW::SETSTYLE(uint32_t mask, bool on) {
    CONTROL::SETSTYLE(mask, on);
    if (mask & ws::DISABLED) {
        model_->custom_colours = !on;
        model_->all_changed();
    }
    QTreeView* t = view();
    if (!t) return;
    // A bit missing from mask keeps its setting; 0x4004 with `on` true gives single selection and
    // hides the heading.
    if (mask & LVS_SINGLESEL)
        t->setSelectionMode(on ? QAbstractItemView::SingleSelection : QAbstractItemView::ExtendedSelection);
    if (mask & LVS_NOCOLUMNHEADER) t->setHeaderHidden(on);
}

void LISTVIEW::FONT(const QFont& font) {
    if (QTreeView* t = view()) {
        t->setFont(font);
        // Widths are kept in characters, so each column is worked out again for the new font;
        // pixel widths set by WIDTHPIXEL are lost.
        for (int i = 0; i < COLUMNCOUNT(); ++i) apply_column(i);
    }
}

QFont LISTVIEW::FONT() const { return view() ? view()->font() : QApplication::font(); }

void LISTVIEW::BACKGROUNDCOLOR(std::optional<uint32_t> rgb) {
    background_rgb_ = rgb;
    QTreeView* t = view();
    if (!t) return;
    QPalette pal = t->palette();
    // Without a colour the application's palette supplies the standard one. Cells with a
    // background of their own still win over this base.
    pal.setColor(QPalette::Base, rgb ? COLOR::from_colorref(*rgb).qcolor()
                                     : QApplication::palette(t).color(QPalette::Base));
    t->setPalette(pal);
}

void LISTVIEW::TEXTCOLOR(std::optional<uint32_t> rgb) {
    QTreeView* t = view();
    if (!t) return;
    QPalette pal = t->palette();
    pal.setColor(QPalette::Text, rgb ? COLOR::from_colorref(*rgb).qcolor()
                                     : QApplication::palette(t).color(QPalette::Text));
    t->setPalette(pal);
}
