/*
 * Shows the records of a server as a table with captions, optional frozen columns, a footer row
 * and cell editing. Cursor moves travel both ways: a move in the view goes through current_changed
 * to the server, a move of the server comes back through sync_view_to_server, and syncing_ keeps
 * one from setting off the other. Frozen columns are a second view on the same model and
 * selection, laid over the left edge; apply_layout_parts brings it and the footer into line after
 * changes of columns, heights or freezing. Painting widens columns that would cut a value, then
 * draws plain cells as glyph runs and leaves the rest to the style. An edit runs from
 * CELLEDITSTART to CELLEDITEND, and its editor, cell and record number stay in members between the
 * two.
 */
#include "platform/grid/bbrowser.h"

#include <algorithm>
#include <array>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QItemSelectionModel>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHeaderView>
#include <QStyle>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRawFont>
#include <QScrollBar>
#include <QTimer>

#include "platform/grid/bbrowser_p.h"
#include "platform/gui/cell_fit.h"
#include "platform/gui/menu.h"
#include "platform/gui/text_bridge.h"

namespace {
// Declared ahead because the view's paintEvent calls it well before its definition, which reopens
// this unnamed namespace.
void fit_cells(QTableView* v);
}  // namespace

namespace grid {

// ---- the view

View::View(BBROWSER* g, QWidget* parent, bool isOverlay) : QTableView(parent), grid(g), overlay(isOverlay) {}

// Drag state and scroll bars belong to one view, the grid's own. The cast holds because
// apply_layout_parts creates the overlay with that view as its direct parent; an overlay put under
// another widget would break it.
View* View::host() {
    if (!overlay) return this;
    return static_cast<View*>(parentWidget());
}

// The grid sees each key first, and Qt's table navigation runs just for keys it leaves unhandled.
// The destructor of the grid sets the pointer to null, so a view that lives longer still works as
// a plain table.
void View::keyPressEvent(QKeyEvent* e) {
    bool handled = false;
    if (grid) grid->view_key(e, handled);
    if (!handled) QTableView::keyPressEvent(e);
}

void View::mousePressEvent(QMouseEvent* e) {
    // A press in the data area arms drag-to-scroll (the caption is another widget).
    if (e->button() == Qt::LeftButton) {
        host()->mouseDown = true;
        // Screen coordinates, because the frozen view and the grid's own view have different
        // origins and share this point.
        host()->mouse = e->globalPosition().toPoint();
    }
    QTableView::mousePressEvent(e);
}

void View::mouseMoveEvent(QMouseEvent* e) {
    View* h = host();
    // The test of the pressed buttons drops a drag whose release went elsewhere. While a drag is
    // on, the base class is not called, so dragging scrolls the rows and does not move the
    // selection.
    if (!h->mouseDown || !grid || grid->INEDIT() || !(e->buttons() & Qt::LeftButton)) {
        QTableView::mouseMoveEvent(e);
        return;
    }
    const QPoint p = e->globalPosition().toPoint();
    const QRect area(viewport()->mapToGlobal(QPoint(0, 0)), viewport()->size());
    // The extra pixel on the right and at the bottom still counts as inside.
    if (!area.adjusted(0, 0, 1, 1).contains(p)) return;  // outside: no scrolling until it comes back
    // The grid's own view scrolls (the frozen view follows it).
    if (p.y() != h->mouse.y()) {
        // Positive when the pointer went up, which moves the content up with it. With rows 20
        // high, 21 pixels upwards give dy = 21 and one step down the scroll bar; 20 pixels do
        // nothing yet.
        const int dy = h->mouse.y() - p.y();
        // rowAt gives -1 when no row lies at the top edge, and row 0 then serves as the measure.
        const int rh = h->rowHeight(std::max(0, h->rowAt(0)));
        if (dy > rh || dy < -rh) {
            h->verticalScrollBar()->setValue(h->verticalScrollBar()->value() + (dy > 0 ? 1 : -1));
            // The starting point moves on just when a step is made, so small movements add up
            // until they reach a row's height.
            h->mouse.setY(p.y());
        }
    }
    if (p.x() != h->mouse.x()) {
        const int dx = h->mouse.x() - p.x();
        // Sideways the threshold is fixed: from 16 pixels on, the bar moves by one single step,
        // whatever the column widths are.
        if (dx > 15 || dx < -15) {
            h->horizontalScrollBar()->setValue(h->horizontalScrollBar()->value() +
                                               (dx > 0 ? 1 : -1) * h->horizontalScrollBar()->singleStep());
            h->mouse.setX(p.x());
        }
    }
}

void View::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) host()->mouseDown = false;
    QTableView::mouseReleaseEvent(e);
    // Reported after Qt's own handling, and just for the left button released over a cell; a
    // release on the empty area below the rows is no click.
    if (e->button() == Qt::LeftButton && grid && indexAt(e->position().toPoint()).isValid()) grid->CELLCLICK();
}

void View::mouseDoubleClickEvent(QMouseEvent* e) {
    QTableView::mouseDoubleClickEvent(e);
    const QModelIndex at = indexAt(e->position().toPoint());
    // Compared with the current cell because a cell that cannot be entered does not become current
    // on the first press; a double click on it then starts no edit for its neighbour.
    if (grid && at.isValid() && at == currentIndex()) grid->CELLEDITSTART();
}

void View::focusInEvent(QFocusEvent* e) {
    QTableView::focusInEvent(e);
    // Focus passing between the grid and its own editor stays within the control, so the owner is
    // told nothing while an edit is open.
    if (grid && !grid->INEDIT()) grid->FOCUSCHANGE(true);
}

void View::focusOutEvent(QFocusEvent* e) {
    QTableView::focusOutEvent(e);
    // The release of the button may go to another widget once the focus is lost, so the drag ends
    // here.
    host()->mouseDown = false;
    if (grid && !grid->INEDIT()) grid->FOCUSCHANGE(false);
}

void View::contextMenuEvent(QContextMenuEvent* e) {
    if (!grid) return;
    const QModelIndex at = indexAt(e->pos());
    // Area 2 stands for a click on a cell and area 3 for one on the space without cells; the
    // numbers pick the menu in show_context_menu.
    grid->show_context_menu(at.isValid() ? 2 : 3, e->globalPos());
}

void View::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // Both views share one selection model and both hear of the move. Just the grid's own view
    // passes it on, so the server is moved once.
    if (grid && !overlay) grid->current_changed(current);
}

void View::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    // The editor is a widget placed from its cell's rectangle, so it has to be placed again
    // whenever that rectangle moves.
    if (grid && grid->INEDIT()) grid->place_editor();
}

bool View::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // The grid runs its own edits; Qt's editing stays off.
    (void)index;
    (void)trigger;
    (void)event;
    return false;
}

bool View::focusNextPrevChild(bool next) { return QTableView::focusNextPrevChild(next); }

// Adds up the frozen columns that are not hidden, and is zero when there is no overlay. Three
// frozen columns of 80, 50 and 120 with the second hidden give 200. The footer's clipping, the
// overlay's width and scrollTo all build on this number.
int View::frozen_width() const {
    if (!frozen || frozenColumns <= 0) return 0;
    int w = 0;
    for (int c = 0; c < frozenColumns && c < horizontalHeader()->count(); ++c)
        if (!isColumnHidden(c)) w += columnWidth(c);
    return w;
}

// Qt calls this whenever the layout may have changed. The footer's margin comes first, since it
// changes the viewport's rectangle that place_parts reads next. An overlay is placed by its host
// and does neither.
void View::updateGeometries() {
    QTableView::updateGeometries();
    if (overlay) return;
    keep_footer_room();
    place_parts();
}

void View::keep_footer_room() {
    // Qt lays the captions out and leaves no room below the data; the footer row takes
    // its height there.
    const QMargins m = viewportMargins();
    // Written just when it differs, because setting the margins starts another layout of the view.
    if (m.bottom() != footerHeight) setViewportMargins(m.left(), m.top(), m.right(), footerHeight);
}

void View::place_parts() {
    if (overlay) return;
    const QRect vg = viewport()->geometry();
    if (footer) {
        footer->setVisible(footerHeight > 0);
        if (footerHeight > 0) {
            // The bottom of a QRect is its last pixel, hence the one added: a viewport at 24 with
            // a height of 200 has its bottom at 223, and the footer begins at 224, in the margin
            // kept free for it.
            footer->setGeometry(vg.left(), vg.bottom() + 1, vg.width(), footerHeight);
            footer->update();
        }
    }
    if (frozen) {
        const bool on = frozenColumns > 0;
        frozen->setVisible(on);
        if (on) {
            QHeaderView* mine = horizontalHeader();
            QHeaderView* theirs = frozen->horizontalHeader();
            // The overlay covers the captions as well as the cells, so its heading must be exactly
            // as high as the grid's or its rows would sit beside the wrong ones. Hidden captions
            // count as zero.
            const int captionHeight = mine->isHidden() ? 0 : mine->height();
            theirs->setVisible(!mine->isHidden());
            if (theirs->height() != captionHeight || theirs->minimumHeight() != captionHeight)
                theirs->setFixedHeight(captionHeight);
            if (theirs->font() != mine->font()) theirs->setFont(mine->font());
            if (frozen->verticalHeader()->defaultSectionSize() != verticalHeader()->defaultSectionSize())
                frozen->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
            // With the viewport at 24, 200 high, and captions of 24, the overlay goes from 0 with
            // a height of 224. Its width is capped at the viewport's, so wide frozen columns do
            // not reach over the scroll bar.
            frozen->setGeometry(vg.left(), vg.top() - captionHeight, std::min(frozen_width(), vg.width()),
                                vg.height() + captionHeight);
            // Copied after the geometry is set, because the range of the bar depends on the
            // overlay's height.
            frozen->verticalScrollBar()->setValue(verticalScrollBar()->value());
        }
    }
}

void View::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (overlay) {
        // Only rows move here; the frozen columns never scroll sideways.
        QTableView::scrollTo(index, hint);
        // Qt may move sideways to bring the cell into view, which would push the frozen columns
        // out of their place over the host.
        horizontalScrollBar()->setValue(0);
        return;
    }
    if (!frozen || frozenColumns <= 0 || !index.isValid()) {
        QTableView::scrollTo(index, hint);
        return;
    }
    // Remembered because Qt knows nothing of the overlay: for a frozen column that has scrolled
    // away underneath it, the base call would scroll back to the left for no use.
    const int sideways = horizontalScrollBar()->value();
    QTableView::scrollTo(index, hint);
    if (index.column() < frozenColumns) {
        // A frozen cell is always in sight: only the rows follow it.
        horizontalScrollBar()->setValue(sideways);
        return;
    }
    // A scrolled cell half under the frozen columns comes out beside them.
    const int covered = frozen_width() - columnViewportPosition(index.column());
    // With 200 pixels frozen and the column at 150, 50 pixels are covered and the bar goes back by
    // 50, which puts the column at 200. This needs the bar to count pixels, which
    // apply_layout_parts sees to while columns are frozen.
    if (covered > 0) horizontalScrollBar()->setValue(horizontalScrollBar()->value() - covered);
}

// A child of the view itself and not of its viewport, so it can lie in the margin below the rows
// and does not scroll with them.
FooterRow::FooterRow(BBROWSER* g, View* v) : QWidget(v), grid(g), view(v) {}

void FooterRow::paintEvent(QPaintEvent* e) {
    (void)e;
    if (!grid || !view) return;
    const FooterLook& look = grid->footerLook_;
    QPainter p(this);
    // Each part of the look that is not set falls back to the palette's button colours or to the
    // view's font.
    p.fillRect(rect(), look.background.value_or(palette().color(QPalette::Button)));
    p.setFont(look.font.value_or(view->font()));
    p.setPen(look.foreground.value_or(palette().color(QPalette::ButtonText)));
    const int frozenWidth = view->frozen_width();
    auto paint_cell = [&](int section) {
        const Column* c = grid->model_->column(section);
        const QRect cell = cell_rect(section);
        if (!c || cell.isNull()) return;
        // Lines come before the test for a text, so columns without a footer still get their
        // borders.
        if (look.gridLines) {
            p.save();
            p.setPen(look.gridColor);
            p.drawLine(cell.topRight(), cell.bottomRight());
            p.drawLine(cell.topLeft(), cell.topRight());
            p.restore();
        }
        if (!c->footerVisible || c->footer.empty()) return;
        // An alignment in the footer's look goes before the column's own, which also depends on
        // the type of its values.
        Qt::Alignment align(look.alignment ? qt_alignment(look.alignment, 'C') : qt_alignment(c->alignment, c->valType));
        if (!(align & Qt::AlignVertical_Mask)) align |= Qt::AlignVCenter;
        p.drawText(cell.adjusted(3, 0, -4, 0), align, kvgui::qs(c->footer));
    };
    // The scrolled columns first, clipped beside the frozen ones, then the frozen ones.
    const int count = view->horizontalHeader()->count();
    const int frozenCount = std::min(view->frozen ? view->frozenColumns : 0, count);
    p.save();
    p.setClipRect(QRect(frozenWidth, 0, width() - frozenWidth, height()));
    for (int s = frozenCount; s < count; ++s) paint_cell(s);
    p.restore();
    for (int s = 0; s < frozenCount; ++s) paint_cell(s);
}

// Works in the footer's own coordinates and takes a section counted from 0; hidden or unknown
// sections give a null rectangle. A frozen section keeps its plain position, while others move
// with the scrolling: a column at 300 with the bar at 50 lies at 250.
QRect FooterRow::cell_rect(int section) const {
    QHeaderView* h = view->horizontalHeader();
    if (section < 0 || section >= h->count() || view->isColumnHidden(section)) return {};
    const bool frozen = view->frozen && section < view->frozenColumns;
    const int x = frozen ? h->sectionPosition(section) : h->sectionViewportPosition(section);
    return QRect(x, 0, h->sectionSize(section), height());
}

void CellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // Cells that cannot be entered have no enabled flag in the model. They are still data to be
    // read, so the state is put back to keep the style from greying them out.
    option->state |= QStyle::State_Enabled;
}

// Named, not anonymous: a class with linkage below holds some of these types.
namespace glyph_parts {

// The glyphs and advances of the Latin-1 characters of one font. A cell's text of
// those characters is placed from them and drawn as one glyph run: no shaping, no
// text layout per cell (a grid cell holds one short line of table text).
struct CellGlyphFont {
    QFont font;
    QRawFont raw;
    // Indexed by character code. A zero means the font has no glyph for it, or the code lies below
    // 32; place_cell_glyphs then gives the text up.
    std::array<quint32, 256> glyph{};
    std::array<qreal, 256> advance{};
    qreal ascent = 0, height = 0;
};

// Held by pointer so that an entry keeps its address when the vector grows, since callers keep the
// pointers they were given while they paint. The function's static is built at first use.
std::vector<std::unique_ptr<CellGlyphFont>>& cell_glyph_fonts() {
    static std::vector<std::unique_ptr<CellGlyphFont>> fonts;
    return fonts;
}

// Looks the font up among the kept ones and builds its table on a miss. A font without a usable
// raw font is kept too, so the failed attempt is not repeated for each cell; callers get null for
// it.
const CellGlyphFont* cell_glyph_font(const QFont& font) {
    auto& fonts = cell_glyph_fonts();
    // The raw fonts go with the application's font engines.
    static const bool cleared = [] {
        // Runs while the application object is being taken down, and is registered once, by the
        // static above.
        qAddPostRoutine([] { cell_glyph_fonts().clear(); });
        return true;
    }();
    (void)cleared;
    for (const auto& f : fonts)
        if (f->font == font) return f->raw.isValid() ? f.get() : nullptr;
    // Eight fonts are kept and the oldest gives way. A returned pointer is therefore good just
    // until a later call drops its entry, and must not be stored beyond the painting at hand.
    if (fonts.size() >= 8) fonts.erase(fonts.begin());
    auto f = std::make_unique<CellGlyphFont>();
    f->font = font;
    f->raw = QRawFont::fromFont(font);
    if (f->raw.isValid()) {
        QString chars;
        for (int c = 32; c < 256; ++c) chars.append(QChar(c));
        const QList<quint32> glyphs = f->raw.glyphIndexesForString(chars);
        const QList<QPointF> advances = f->raw.advancesForGlyphIndexes(glyphs);
        // Entry i belongs to character 32 + i, so the letter A, code 65, comes from i = 33. Both
        // lengths are checked because the two lists come from separate calls.
        for (int i = 0; i < glyphs.size() && i < advances.size(); ++i) {
            f->glyph[static_cast<size_t>(32 + i)] = glyphs[i];
            f->advance[static_cast<size_t>(32 + i)] = advances[i].x();
        }
        const QFontMetricsF m(font);
        f->ascent = m.ascent();
        f->height = m.height();
    }
    fonts.push_back(std::move(f));
    return fonts.back()->raw.isValid() ? fonts.back().get() : nullptr;
}

// Places a one-line text within the rectangle by the font's glyph table: the glyphs
// and their positions (relative to the returned origin). FALSE when a character is not
// in the table or the text does not fit.
bool place_cell_glyphs(const CellGlyphFont* f, const QRect& r, Qt::Alignment align, const QString& text,
                       QList<quint32>& glyphs, QList<QPointF>& positions, QPointF& origin) {
    // Long texts are left to the ordinary drawing. The lists are emptied with resize, which keeps
    // their storage for the next cell.
    if (!f || text.size() > 512) return false;
    glyphs.resize(0);
    positions.resize(0);
    glyphs.reserve(text.size());
    positions.reserve(text.size());
    qreal x = 0;
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        // Tabs and line breaks end here too, being below 32. The lists may be half filled by then,
        // so they mean nothing after a false result.
        if (c < 32 || c > 255 || f->glyph[c] == 0) return false;
        glyphs.append(f->glyph[c]);
        positions.append(QPointF(x, 0));
        x += f->advance[c];
    }
    // Too wide a text goes back to the caller, which knows how to cut it with an ellipsis.
    if (x > r.width()) return false;
    qreal left = r.left();
    // In a rectangle at 10, 100 wide, a text of 40 starts at 70 when aligned right and at 40 when
    // centred; otherwise it starts at 10.
    if (align & Qt::AlignRight) left = r.left() + r.width() - x;
    else if (align & Qt::AlignHCenter) left = r.left() + (r.width() - x) / 2;
    qreal top = r.top();
    // Without a top or bottom flag the text is centred vertically. A font higher than the cell
    // gives a negative offset, so the text then begins above the cell.
    if (align & Qt::AlignBottom) top = r.top() + r.height() - f->height;
    else if (!(align & Qt::AlignTop)) top = r.top() + (r.height() - f->height) / 2;
    // The origin is on the baseline and on whole pixels. For a cell at 40, 19 high, with a font of
    // height 15 and ascent 12, the top is 42 and the baseline 54.
    origin = QPointF(qRound(left), qRound(top + f->ascent));
    return true;
}

}  // namespace glyph_parts

using namespace glyph_parts;

// The texts of plain cells gathered per colour while the view paints its cells, drawn
// as one glyph run each once the cells are done; the focus frame goes over them.
struct GlyphBatch {
    // Has to be set before any cell is added, since one flush draws all runs with this font.
    const CellGlyphFont* font = nullptr;
    struct Ink {
        QRgb color;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    // One entry per colour, found by a plain search because a grid shows few colours at a time.
    // Entries stay after a flush, emptied, for the next dirty rectangle.
    std::vector<Ink> inks;
    QList<quint32> glyphs;  // the cell being placed
    QList<QPointF> positions;
    // At most one cell has the focus, so one frame is enough.
    std::optional<QStyleOptionFocusRect> focus;
    int margin = 0;  // of the text inside the cell

    // Takes the cell just placed in the two scratch lists. Its positions are relative to the
    // origin and are stored here in the viewport's coordinates, which is why flush draws the runs
    // at (0, 0).
    void add(QRgb color, const QPointF& origin) {
        Ink* ink = nullptr;
        for (Ink& i : inks)
            if (i.color == color) ink = &i;
        if (!ink) {
            inks.push_back({color, {}, {}});
            // Fetched after the insertion, which may have moved the vector's entries.
            ink = &inks.back();
        }
        ink->glyphs.append(glyphs);
        for (const QPointF& p : positions) ink->positions.append(p + origin);
    }
    // Texts first and the focus frame last, then both are emptied, so the same batch can serve the
    // next dirty rectangle without drawing anything twice.
    void flush(QPainter* painter, const QStyle* style, const QWidget* w) {
        for (Ink& i : inks) {
            if (i.glyphs.isEmpty()) continue;
            QGlyphRun run;
            run.setRawFont(font->raw);
            run.setGlyphIndexes(i.glyphs);
            run.setPositions(i.positions);
            painter->setPen(QColor::fromRgba(i.color));
            painter->drawGlyphRun(QPointF(0, 0), run);
            i.glyphs.resize(0);
            i.positions.resize(0);
        }
        if (focus) style->drawPrimitive(QStyle::PE_FrameFocusRect, &*focus, painter, w);
        focus.reset();
    }
};

void CellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // A false result comes before anything has been drawn, so the full item drawing starts on an
    // untouched cell.
    if (paint_plain(painter, option, index, nullptr)) return;
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    QStyledItemDelegate::paint(painter, o, index);
}

// With a batch, the text and the focus frame are collected for a later flush and the background is
// filled at once; without one, everything is drawn here. A true result means the cell is dealt
// with, a false one that the caller must draw it.
bool CellDelegate::paint_plain(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                               GlyphBatch* batch) const {
    // A plain text cell is drawn from the five things it has (text, alignment, colours)
    // asked of the model at once; check boxes, pictures, fonts of their own and wrapped
    // text go through the style's item drawing.
    std::array<QModelRoleData, 7> roles{QModelRoleData(Qt::DisplayRole),    QModelRoleData(Qt::TextAlignmentRole),
                                        QModelRoleData(Qt::ForegroundRole), QModelRoleData(Qt::BackgroundRole),
                                        QModelRoleData(Qt::CheckStateRole), QModelRoleData(Qt::DecorationRole),
                                        QModelRoleData(Qt::FontRole)};
    // One call fills all the roles, which spares the model a separate lookup of the same cell for
    // each.
    index.multiData(roles);
    const QVariant& display = roles[0].data();
    // A value that is not a string needs the delegate's formatting, and a cell with a font of its
    // own would not match the glyph table. An invalid value is simply an empty cell.
    if ((option.features & QStyleOptionViewItem::WrapText) || roles[4].data().isValid() ||
        roles[5].data().isValid() || roles[6].data().isValid() ||
        (display.isValid() && display.metaType().id() != QMetaType::QString))
        return false;
    const QWidget* w = option.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    const QStyle::State state = option.state | QStyle::State_Enabled;
    const QPalette::ColorGroup group = (state & QStyle::State_Active) ? QPalette::Normal : QPalette::Inactive;
    const bool selected = state & QStyle::State_Selected;
    // The selection hides the cell's own background, and further down its text colour as well, so
    // the marked cell stays readable.
    if (selected) {
        painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
    } else if (roles[3].data().isValid()) {
        const QBrush ground = qvariant_cast<QBrush>(roles[3].data());
        if (ground.style() != Qt::NoBrush) painter->fillRect(option.rect, ground);
    }
    const QString text = display.toString();
    if (!text.isEmpty()) {
        // The batch carries this margin ready made, since asking the style for each cell costs
        // time and the answer does not change within one painting.
        const int margin = batch ? batch->margin : style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
        const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
        Qt::Alignment align = option.displayAlignment;
        // The model's alignment replaces the option's as a whole, vertical flags included.
        if (roles[1].data().isValid()) align = Qt::Alignment(roles[1].data().toInt());
        QColor ink = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
        if (!selected && roles[2].data().isValid()) ink = qvariant_cast<QBrush>(roles[2].data()).color();
        const CellGlyphFont* f = batch ? batch->font : cell_glyph_font(option.font);
        // Scratch lists for drawing without a batch, kept between calls to save an allocation per
        // cell.
        thread_local QList<quint32> ownGlyphs;
        thread_local QList<QPointF> ownPositions;
        QList<quint32>& glyphs = batch ? batch->glyphs : ownGlyphs;
        QList<QPointF>& positions = batch ? batch->positions : ownPositions;
        QPointF origin;
        if (place_cell_glyphs(f, textRect, align, text, glyphs, positions, origin)) {
            // A text that stays inside its cell waits for the batch; one that reaches
            // over the cell's edge is drawn now, under the cells painted after it.
            if (batch && origin.y() - f->ascent >= option.rect.top() &&
                origin.y() - f->ascent + f->height <= option.rect.bottom() + 1) {
                // For a cell from 40 to 58, a text from 42 with height 15 ends at 57 and waits.
                // With a font 25 high the text would begin at 37, above the cell, and is drawn at
                // once.
                batch->add(ink.rgba(), origin);
            } else {
                QGlyphRun run;
                run.setRawFont(f->raw);
                run.setGlyphIndexes(glyphs);
                run.setPositions(positions);
                painter->setPen(ink);
                painter->drawGlyphRun(origin, run);
            }
        } else {
            // Reached when the font has no table, a character is not in it, or the text is too
            // wide. The painter is saved because its font and pen change here.
            painter->save();
            painter->setFont(option.font);
            painter->setPen(ink);
            QString shown = text;
            // Measured only when it might not fit: most cells are far wider than their text.
            const QFontMetrics& m = option.fontMetrics;
            // The widest glyph times the length is an upper limit: 6 characters at 20 pixels make
            // 120 at most, so in a cell 200 wide nothing is measured.
            if (static_cast<qsizetype>(m.maxWidth()) * shown.size() > textRect.width() &&
                m.horizontalAdvance(shown) > textRect.width()) {
                // A field's trailing blanks are no text: a name that fits shows whole,
                // without the ellipsis its padding would bring.
                qsizetype end = shown.size();
                while (end > 0 && shown.at(end - 1) == u' ') --end;
                // Blanks go just when the padded text is too wide, so a text that fits keeps them,
                // which matters when it is aligned right.
                shown.truncate(end);
                if (m.horizontalAdvance(shown) > textRect.width())
                    shown = m.elidedText(shown, option.textElideMode, textRect.width());
            }
            painter->drawText(textRect, int(align) | Qt::TextSingleLine, shown);
            painter->restore();
        }
    }
    if (state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect fr;
        // Takes over just the general part of the option, such as rectangle and palette, because
        // the focus frame has its own option type.
        fr.QStyleOption::operator=(option);
        fr.state = state | QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        fr.backgroundColor = option.palette.color(group, selected ? QPalette::Highlight : QPalette::Window);
        // Held back until the texts are drawn, or the batch would paint over the frame.
        if (batch) batch->focus = fr;
        else style->drawPrimitive(QStyle::PE_FrameFocusRect, &fr, painter, w);
    }
    return true;
}

// Shared by all views: when it is false, each of them paints through QTableView.
bool View::ownPainting = true;

void View::paintEvent(QPaintEvent* e) {
    // The rows about to be painted, read as painting reads them: a column that would cut
    // a date, a time, an amount or a code of theirs widens first (the frozen view follows).
    if (!overlay) fit_cells(this);
    auto* cells = dynamic_cast<CellDelegate*>(itemDelegate());
    // The drawing below knows just a plain table: left to right, solid lines, no alternating
    // colours, no drag and drop. Anything else goes to Qt as a whole, as does a font without a
    // glyph table.
    if (!ownPainting || !cells || !model() || isRightToLeft() || alternatingRowColors() ||
        gridStyle() != Qt::SolidLine || dragDropMode() != QAbstractItemView::NoDragDrop || columnSpan(0, 0) != 1 ||
        !cell_glyph_font(font())) {
        QTableView::paintEvent(e);
        return;
    }
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QStyle* st = style();
    // Hides the member of the same name for the rest of this method; here it says whether lines
    // are drawn.
    const bool grid = showGrid();
    const int gridSize = grid ? 1 : 0;
    const QColor gridColor = QColor::fromRgba(static_cast<QRgb>(st->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    QHeaderView* rows = verticalHeader();
    QHeaderView* cols = horizontalHeader();
    QPainter painter(viewport());
    if (cols->count() == 0 || rows->count() == 0) return;
    const QAbstractItemModel* m = model();
    const QModelIndex root = rootIndex();
    const QModelIndex current = currentIndex();
    // Either the view or its viewport may hold the focus, and without a current cell there is no
    // frame to draw.
    const bool focused = (hasFocus() || viewport()->hasFocus()) && current.isValid();
    QItemSelectionModel* selection = selectionModel();
    // The last pixel that belongs to a column: columns of 500 in total, scrolled by 120, end at
    // 379. Beyond that the background stays as it is.
    const int lastX = cols->length() - cols->offset() - 1;
    const int lastY = rows->length() - rows->offset() - 1;
    GlyphBatch batch;
    batch.font = cell_glyph_font(option.font);
    batch.margin = st->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    QStyleOptionViewItem cell = option;
    const QStyle::State base = option.state;
    // A cell drawn in each dirty rectangle that covers it, once.
    std::vector<std::pair<int, int>> drawn;
    // Rectangles of one region can cut through the same cell. A second drawing would lay its
    // smooth-edged text over itself and make it look bolder, so drawn cells are remembered; with a
    // single rectangle the search is spared.
    const bool several = e->region().rectCount() > 1;
    auto fill_line = [&](const QRect& r) {
        // An opaque line is a plain filled strip. A translucent one is drawn with a pen through
        // the middle of the pixels, hence the shift by a half.
        if (gridColor.alpha() == 255) painter.fillRect(r, gridColor);
        else {
            painter.setPen(QPen(gridColor, 1, Qt::SolidLine));
            painter.drawLine(QLineF(r.left(), r.top(), r.right(), r.bottom()).translated(0.5, 0.5));
        }
    };
    for (QRect dirty : e->region()) {
        // Cut off at the last row and column. A rectangle that lies wholly beyond them becomes
        // invalid and is passed over.
        dirty.setBottom(std::min(dirty.bottom(), lastY));
        dirty.setRight(std::min(dirty.right(), lastX));
        if (!dirty.isValid()) continue;
        int left = cols->visualIndexAt(dirty.left());
        int right = cols->visualIndexAt(dirty.right());
        // No section at an edge means the range is open there, so it runs from the first or to the
        // last column.
        if (left == -1) left = 0;
        if (right == -1) right = cols->count() - 1;
        int bottom = rows->visualIndexAt(dirty.bottom());
        if (bottom == -1) bottom = rows->count() - 1;
        const int top = rows->visualIndexAt(dirty.top());
        if (top == -1 || top > bottom) continue;
        for (int vr = top; vr <= bottom; ++vr) {
            // Loops run over the visual order, while the model and the sizes go by logical
            // numbers; moved columns need the translation.
            const int row = rows->logicalIndex(vr);
            if (rows->isSectionHidden(row)) continue;
            const int rowY = rowViewportPosition(row);
            const int rowH = rowHeight(row) - gridSize;
            for (int vc = left; vc <= right; ++vc) {
                const int col = cols->logicalIndex(vc);
                if (cols->isSectionHidden(col)) continue;
                if (several) {
                    const std::pair<int, int> key(row, col);
                    if (std::find(drawn.begin(), drawn.end(), key) != drawn.end()) continue;
                    drawn.push_back(key);
                }
                const QModelIndex index = m->index(row, col, root);
                if (!index.isValid()) continue;
                // Less the grid line, so a background does not fill the pixel where the line will
                // be.
                cell.rect = QRect(columnViewportPosition(col), rowY, columnWidth(col) - gridSize, rowH);
                // The option is used again for each cell, so the marks of the previous one have to
                // be cleared first.
                cell.state = base;
                if (selection && selection->isSelected(index)) cell.state |= QStyle::State_Selected;
                if (focused && index == current) cell.state |= QStyle::State_HasFocus;
                QAbstractItemDelegate* d = itemDelegateForIndex(index);
                // A row or column may have a delegate of its own, and that one must do its own
                // drawing.
                if (d == cells && cells->paint_plain(&painter, cell, index, &batch)) continue;
                // What QTableView does for the cells the style draws.
                QStyleOptionViewItem o = cell;
                if (o.state & QStyle::State_Enabled) {
                    // For the delegate's drawing the palette group follows the model's flags, as
                    // opposed to plain cells, which count as enabled throughout.
                    if (!(m->flags(index) & Qt::ItemIsEnabled)) {
                        o.state &= ~QStyle::State_Enabled;
                        o.palette.setCurrentColorGroup(QPalette::Disabled);
                    } else {
                        o.palette.setCurrentColorGroup(QPalette::Normal);
                    }
                }
                if (o.rect.contains(viewport()->mapFromGlobal(QCursor::pos())) && underMouse())
                    o.state |= QStyle::State_MouseOver;
                st->drawPrimitive(QStyle::PE_PanelItemViewRow, &o, &painter, this);
                d->paint(&painter, o, index);
            }
        }
        // Before the grid lines, so that a text cannot run over them.
        batch.flush(&painter, st, this);
        if (grid) {
            int last = bottom;
            while (last >= top && rows->isSectionHidden(rows->logicalIndex(last))) --last;
            for (int vr = top; vr <= last; ++vr) {
                const int row = rows->logicalIndex(vr);
                if (rows->isSectionHidden(row)) continue;
                // The line takes the last pixel of the row: a row at 40 with a height of 20 has it
                // at 59.
                const int y = rowViewportPosition(row) + rowHeight(row) - gridSize;
                fill_line(QRect(QPoint(dirty.left(), y), QPoint(dirty.right(), y)));
            }
            for (int vc = left; vc <= right; ++vc) {
                const int col = cols->logicalIndex(vc);
                if (cols->isSectionHidden(col)) continue;
                const int x = columnViewportPosition(col) + columnWidth(col) - gridSize;
                fill_line(QRect(QPoint(x, dirty.top()), QPoint(x, dirty.bottom())));
            }
            // Some styles also want a line at the top and left edge. It is needed just where no
            // captions or row headings close the table off, and just when the first cell begins
            // exactly at the edge.
            if (st->styleHint(QStyle::SH_Table_AlwaysDrawLeftTopGridLines, &option, this)) {
                if (cols->isHidden()) {
                    const int row = rows->logicalIndex(top);
                    if (!rows->isSectionHidden(row) && rowViewportPosition(row) == dirty.top())
                        fill_line(QRect(QPoint(dirty.left(), dirty.top()), QPoint(dirty.right(), dirty.top())));
                }
                if (rows->isHidden()) {
                    const int col = cols->logicalIndex(left);
                    if (!cols->isSectionHidden(col) && columnViewportPosition(col) == dirty.left())
                        fill_line(QRect(QPoint(dirty.left(), dirty.top()), QPoint(dirty.left(), dirty.bottom())));
                }
            }
        }
    }
}

// An ended editor that owns its widget, deleted once Qt is done with the widget's events.
class RetiredEditor : public QObject {
public:
    // Goes with its holder, which CELLEDITEND hands to deleteLater, so the editor outlives the
    // event that ended it.
    std::unique_ptr<CellEditor> editor;
};

// Key events of the open editor.
class EditorFilter : public QObject {
public:
    // Has no parent; the grid makes one for its whole life and deletes it. It is installed on each
    // editor in turn, together with the editor's child widgets.
    EditorFilter(BBROWSER* g) : grid(g) {}
    BBROWSER* grid;
    bool eventFilter(QObject* watched, QEvent* event) override { return grid->editor_event(watched, event); }
};

}  // namespace grid

// ---- the grid

BBROWSER::BBROWSER(WINDOW* owner, int id, const QRect& geometry)
    : CONTROL(owner, id, geometry), model_(std::make_unique<grid::Model>()) {
    auto* v = new grid::View(this, owner ? owner->client_widget() : nullptr);
    // The view does not own the model. The grid does, which is why the destructor takes it off the
    // view.
    v->setModel(model_.get());
    v->setItemDelegate(new grid::CellDelegate(v));
    v->setSelectionBehavior(QAbstractItemView::SelectItems);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab is meant to leave the grid and not to walk through the cells.
    v->setTabKeyNavigation(false);
    v->verticalHeader()->hide();
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->verticalHeader()->setDefaultSectionSize(20);
    v->horizontalHeader()->setHighlightSections(false);
    v->horizontalHeader()->setSectionsClickable(true);
    v->setWordWrap(false);
    editorFilter_ = new grid::EditorFilter(this);
    set_widget(v, geometry);
    QObject::connect(v->horizontalHeader(), &QHeaderView::sectionClicked, v, [this](int section) {
        if (grid::Column* c = model_->column(section)) CAPTIONCLICK(c);
    });
    // The server's own moves arrive here, for example those made by other users of the same
    // server, and carry the cursor along.
    QObject::connect(model_.get(), &grid::Model::currentRecordMoved, v, [this](int) { sync_view_to_server(); });
    // A reset of the model (the rows re-read after a stored value changed other lines)
    // leaves the cursor in its column: the view itself forgets its current cell.
    QObject::connect(model_.get(), &QAbstractItemModel::modelAboutToBeReset, v, [this, v] {
        // An invalid cell does not overwrite the remembered column, so two resets in a row still
        // lead back to it.
        if (v->currentIndex().isValid()) columnBeforeReset_ = v->currentIndex().column();
    });
    // The footer row and the frozen view follow the columns' widths and the scrolls.
    v->footer = new grid::FooterRow(this, v);
    v->footer->hide();
    // Passes a changed width on to the overlay. Comparing first ends the exchange, because the
    // overlay reports its own changes back to this view.
    QObject::connect(v->horizontalHeader(), &QHeaderView::sectionResized, v, [v](int section, int, int size) {
        if (v->frozen && section < v->frozenColumns && v->frozen->columnWidth(section) != size)
            v->frozen->setColumnWidth(section, size);
        v->place_parts();
    });
    // The footer is no part of the scrolled viewport and has to be repainted at the new offset.
    QObject::connect(v->horizontalScrollBar(), &QScrollBar::valueChanged, v->footer, [v] { v->footer->update(); });
    // Typing starts an edit: the model answers rows only as the view asks.
}

BBROWSER::~BBROWSER() {
    // An expired lifetime means the server has already been destroyed, and then its pointer must
    // not be used.
    if (server_ && listener_ && !serverLifetime_.expired()) server_->remove_listener(listener_);
    editor_.reset();
    if (QTableView* v = view()) {
        // The widget can live longer than the grid. It must neither call back into it nor keep the
        // model, which is destroyed with the grid.
        static_cast<grid::View*>(v)->grid = nullptr;
        v->setModel(nullptr);
    }
    delete editorFilter_;
}

// Can be null once the widget is gone, which is why the callers test it. The constructor puts a
// grid::View there, and the casts to that type rest on this.
QTableView* BBROWSER::view() const { return static_cast<QTableView*>(widget_.data()); }

// ---- server and columns

void BBROWSER::USE(grid::GridServer* server, const std::vector<std::string>& fields,
                   const std::vector<std::string>& captions) {
    // The listener at the old server goes first, since it captures this grid and would go on
    // reporting changes of a table no longer shown.
    if (server_ && listener_ && !serverLifetime_.expired()) server_->remove_listener(listener_);
    server_ = server;
    serverLifetime_ = server_ ? server_->lifetime() : std::weak_ptr<void>();
    // The kit's notifications: a field write (-1 with its name), a move (3), a reread (7).
    listener_ = server_ ? server_->add_listener([this](grid::Notice n, const std::string& field) {
        switch (n) {
        case grid::Notice::FieldChange: NOTIFY(bnotify::FieldChange, field); break;
        case grid::Notice::RecordChange: NOTIFY(bnotify::RecordChange, {}); break;
        default: NOTIFY(bnotify::Refresh, {}); break;
        }
    }) : 0;
    for (size_t i = 0; i < fields.size(); ++i) {
        auto c = std::make_unique<grid::Column>();
        c->name = fields[i];
        c->field = fields[i];
        // Fewer captions than fields are allowed; the rest take the field's name.
        c->caption = i < captions.size() ? captions[i] : fields[i];
        OPENCOLUMN(ADDCOLUMN(std::move(c)));
    }
    // Covers all columns and not just the new ones: those added before a server was there get
    // their position, type and lengths now. Position 0 means that the column has no field in this
    // server.
    for (auto& c : columns_) {
        c->fieldPos = server_ && !c->field.empty() ? server_->FIELDPOS(c->field) : 0;
        if (c->fieldPos > 0) {
            const grid::FieldInfo& f = server_->FIELDINFO(c->fieldPos);
            c->valType = f.type;
            c->len = f.len;
            c->dec = f.dec;
        }
    }
    model_->set_server(server);
    rebuild_open_columns();
    // At the end of the file there is no row to put the cursor on, so the view starts at the top.
    if (server_ && server_->EOF_()) server_->GOTOP();
    sync_view_to_server();
}

// The grid owns the column from here on, and the returned pointer stays good while the column is
// in the list. It does not show until OPENCOLUMN adds it to the open ones.
grid::Column* BBROWSER::ADDCOLUMN(std::unique_ptr<grid::Column> column) {
    grid::Column* c = column.get();
    if (server_ && !c->field.empty()) {
        c->fieldPos = server_->FIELDPOS(c->field);
        if (c->fieldPos > 0) {
            const grid::FieldInfo& f = server_->FIELDINFO(c->fieldPos);
            c->valType = f.type;
            c->len = f.len;
            c->dec = f.dec;
        }
    }
    columns_.push_back(std::move(column));
    return c;
}

// Positions count from 1; zero or less appends. With three columns open, position 2 puts the new
// one between the first and the second, and position 9 puts it at the end. Null and columns
// already open are refused, so no column appears twice.
bool BBROWSER::OPENCOLUMN(grid::Column* column, int position) {
    if (!column || GETOPENCOLUMNNO(column) > 0) return false;
    const size_t at = position <= 0 ? open_.size() : std::min(open_.size(), static_cast<size_t>(position - 1));
    open_.insert(open_.begin() + static_cast<long>(at), column);
    rebuild_open_columns();
    return true;
}

// Takes the column off the display but leaves it in the grid's list, so it can be opened again
// later.
void BBROWSER::CLOSECOLUMN(grid::Column* column) {
    std::erase(open_, column);
    rebuild_open_columns();
}

namespace {
// A column's width on screen: its own, widened where its heading would be cut with the
// captions' font in use (the widest line of the heading and the heading's margins). The
// user may still narrow it by hand.
int shown_width(QTableView* v, const grid::Column& c) {
    // A column with no width stays that way, or a heading would bring it back to view.
    if (c.width <= 0 || c.caption.empty()) return c.width;
    QHeaderView* h = v->horizontalHeader();
    const QFontMetrics fm(h->font());
    int widest = 0;
    for (const QString& line : kvgui::qs(c.caption).split(u'\n')) widest = std::max(widest, fm.horizontalAdvance(line));
    const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    // With a width of 60, a widest line of 70 and a margin of 4, the column shows at 78. The
    // column's own width is left as it is.
    return std::max(c.width, widest + 2 * margin);
}

// The rows a grid measures its cells on: those on screen, or the first ones before it is
// laid out (never the whole table behind it).
constexpr int kRowsMeasured = 60;

// Widens the grid's columns where a date, a time, an amount or a code of the rows on
// screen would be cut: to the widest value of its shape in the font in use, with the
// room the grid paints beside it.
void fit_cells(QTableView* v) {
    QAbstractItemModel* m = v->model();
    if (!m || m->rowCount() == 0) return;
    // Nothing at the top edge counts as starting from the first row.
    int first = v->rowAt(0);
    if (first < 0) first = 0;
    int last = v->rowAt(v->viewport()->height() - 1);
    // Happens when the rows end above the bottom edge or the view has no size yet. With 210 rows
    // and the first at 200, the last is 209; with 1000 rows it is 259.
    if (last < 0) last = std::min(m->rowCount(), first + kRowsMeasured) - 1;
    last = std::min(last, first + kRowsMeasured - 1);
    QStyleOptionViewItem option;
    option.initFrom(v);
    option.font = v->font();
    const int gridLine = v->showGrid() ? 1 : 0;
    for (int c = 0; c < m->columnCount(); ++c) {
        // Hidden and closed-up columns stay so, whatever they hold.
        if (v->isColumnHidden(c) || v->columnWidth(c) <= 0) continue;
        for (int r = first; r <= last; ++r) {
            const QModelIndex ix = m->index(r, c);
            const QString text = ix.data(Qt::DisplayRole).toString();
            const QVariant cellFont = ix.data(Qt::FontRole);
            const QFontMetrics fm(cellFont.isValid() ? cellFont.value<QFont>() : v->font());
            const int shape = kvgui::whole_cell_width(fm, text);
            // Texts that need not be shown whole ask for no room and may be cut with an ellipsis.
            if (shape <= 0) continue;
            // A cell is painted inside its column less the grid line at its right edge.
            const int need = v->itemDelegateForIndex(ix)->sizeHint(option, ix).width() + shape -
                             fm.horizontalAdvance(text) + gridLine;
            // The hint holds the text plus its margins, so the text's width is exchanged for the
            // shape's: a hint of 58, a text of 50 and a shape of 64 need 58 + 64 - 50 + 1 = 73
            // with grid lines. Columns just grow here, so once they are wide enough a repaint
            // changes nothing more.
            if (v->columnWidth(c) < need) v->setColumnWidth(c, need);
        }
    }
}
}  // namespace

// Has to run after each change to the open columns. The model comes first because the view needs
// its sections before they can be given widths, and the layout comes last because the overlay
// copies those widths.
void BBROWSER::rebuild_open_columns() {
    model_->set_columns(open_);
    if (QTableView* v = view()) {
        for (int i = 0; i < static_cast<int>(open_.size()); ++i)
            v->setColumnWidth(i, shown_width(v, *open_[static_cast<size_t>(i)]));
    }
    REDRAWCAPTIONS();
    apply_layout_parts();
}

// Counts from 1, and gives null for any number outside the open columns.
grid::Column* BBROWSER::GETOPENCOLUMN(int n) const {
    return n >= 1 && n <= COLUMNOPENCOUNT() ? open_[static_cast<size_t>(n - 1)] : nullptr;
}

// Searches closed columns too; of several with one name, the first is found.
grid::Column* BBROWSER::GETCOLUMN(const std::string& name) const {
    for (const auto& c : columns_)
        if (c->name == name) return c.get();
    return nullptr;
}

// Gives 0 for a column that is not open. Null also ends at 0, so an unknown name can be passed
// straight through.
int BBROWSER::GETOPENCOLUMNNO(const grid::Column* column) const {
    for (size_t i = 0; i < open_.size(); ++i)
        if (open_[i] == column) return static_cast<int>(i) + 1;
    return 0;
}

int BBROWSER::GETOPENCOLUMNNO(const std::string& name) const { return GETOPENCOLUMNNO(GETCOLUMN(name)); }

// Set on both headings, since the overlay has its own. One created later copies the alignment from
// the grid's view.
void BBROWSER::CAPTIONALIGNMENT(int code) {
    captionAlignment_ = code;
    if (QTableView* v = view()) {
        v->horizontalHeader()->setDefaultAlignment(Qt::Alignment(grid::qt_alignment(code, 'C')));
        if (auto* f = static_cast<grid::View*>(v)->frozen)
            f->horizontalHeader()->setDefaultAlignment(Qt::Alignment(grid::qt_alignment(code, 'C')));
    }
}

void BBROWSER::ROWHEIGHT(int pixels) {
    if (QTableView* v = view()) v->verticalHeader()->setDefaultSectionSize(pixels);
    // A footer without a height of its own takes the row's height, and the overlay must have rows
    // as high as the grid's; both follow from here.
    apply_layout_parts();
}
int BBROWSER::ROWHEIGHT() const { return view() ? view()->verticalHeader()->defaultSectionSize() : 0; }

void BBROWSER::CAPTIONHEIGHT(int pixels) {
    if (QTableView* v = view()) v->horizontalHeader()->setFixedHeight(pixels);
    apply_layout_parts();
}

void BBROWSER::ENABLEROWHEIGHTVARIABLE(bool on) {
    if (QTableView* v = view())
        v->verticalHeader()->setSectionResizeMode(on ? QHeaderView::Interactive : QHeaderView::Fixed);
}

// Takes a column counted from 1 and answers in the view's coordinates. A null rectangle means that
// the footer or the column is not visible.
QRect BBROWSER::footer_cell_rect(int column) const {
    auto* v = static_cast<grid::View*>(view());
    if (!v || !v->footer || !v->footer->isVisible()) return {};
    const QRect r = static_cast<grid::FooterRow*>(v->footer)->cell_rect(column - 1);
    return r.isNull() ? r : r.translated(v->footer->pos());
}

grid::CellAtPoint BBROWSER::GETCELLTOPOINT(const QPoint& clientPos) const {
    auto* v = static_cast<grid::View*>(view());
    if (!v) return {};
    QTableView* t = v;
    // The frozen view lies over the left edge: a point there is one of its cells.
    if (v->frozen && v->frozen->isVisible() && v->frozen->geometry().contains(clientPos)) t = v->frozen;
    const QPoint at = t->viewport()->mapFrom(v, clientPos);
    // Captions, footer and scroll bars lie outside the viewport and give an empty answer, with row
    // and column left at their defaults.
    if (!t->viewport()->rect().contains(at)) return {};
    const QModelIndex cell = t->indexAt(at);
    if (!cell.isValid()) return {};
    return {cell.row() + 1, cell.column() + 1, model_->recno_of_row(cell.row())};
}

// Rows count from 1, and zero or less brings back the standard height. The overlay follows by way
// of the heading's resize signal.
void BBROWSER::SETROWHEIGHT(int row, int pixels) {
    QTableView* v = view();
    if (!v || row < 1) return;
    v->setRowHeight(row - 1, pixels > 0 ? pixels : v->verticalHeader()->defaultSectionSize());
}

// Reads the rows again through the model, in contrast to REDRAW, which just paints what is there.
void BBROWSER::REFRESH() {
    model_->refresh();
    REDRAWCAPTIONS();
    apply_layout_parts();
}

void BBROWSER::REDRAW() {
    if (QTableView* v = view()) {
        v->viewport()->update();
        auto* gv = static_cast<grid::View*>(v);
        if (gv->frozen) gv->frozen->viewport()->update();
        if (gv->footer) gv->footer->update();
    }
}

// Takes the widths from the columns afresh, measured with the captions' present font.
void BBROWSER::RECALCULATE() {
    rebuild_open_columns();
    REDRAW();
}

// ---- frozen columns and footer row

void BBROWSER::FREEZE(int n) {
    // Kept as asked for and limited to the open columns only in apply_layout_parts: after
    // FREEZE(3) with two columns open, two are frozen, and a third one opened later joins them.
    frozen_ = std::max(0, n);
    apply_layout_parts();
}

void BBROWSER::FOOTERHEIGHT(int pixels) {
    // Zero stands for no height of its own, and FOOTERHEIGHT() then answers with the row height.
    footerHeightGiven_ = std::max(0, pixels);
    apply_layout_parts();
}

int BBROWSER::FOOTERHEIGHT() const { return footerHeightGiven_ > 0 ? footerHeightGiven_ : ROWHEIGHT(); }

void BBROWSER::FOOTERVIEW(const grid::FooterLook& look) {
    footerLook_ = look;
    REDRAW();
}

// One open column with a visible footer is enough to give the whole row its place.
bool BBROWSER::FOOTERSHOWN() const {
    for (const grid::Column* c : open_)
        if (c->footerVisible) return true;
    return false;
}

// Can be called at any time and as often as needed, since it works out the state from the members.
// The overlay is created at the first freeze and afterwards just hidden when nothing is frozen, so
// its signals are connected once.
void BBROWSER::apply_layout_parts() {
    auto* v = static_cast<grid::View*>(view());
    if (!v) return;
    const int frozen = std::min(frozen_, COLUMNOPENCOUNT());
    if (frozen > 0 && !v->frozen) {
        // The frozen view: the same model, selection and cell drawing, over the left edge.
        auto* f = new grid::View(this, v, true);
        f->setModel(model_.get());
        // After setModel, which gives a view a new selection model of its own. Sharing it makes
        // both views show one cursor and one selection.
        f->setSelectionModel(v->selectionModel());
        f->setItemDelegate(v->itemDelegate());
        f->setSelectionBehavior(v->selectionBehavior());
        f->setSelectionMode(v->selectionMode());
        f->setEditTriggers(QAbstractItemView::NoEditTriggers);
        f->setWordWrap(false);
        f->setFrameShape(QFrame::NoFrame);
        f->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        f->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        f->verticalHeader()->hide();
        f->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        // Rows given a height of their own before the freeze keep it beside the frozen
        // cells too (later changes follow through sectionResized below).
        QHeaderView* rows = v->verticalHeader();
        // Read from the grid's heading so that just the rows that differ from it need a call of
        // their own.
        const int standard = rows->defaultSectionSize();
        f->verticalHeader()->setDefaultSectionSize(standard);
        for (int r = 0, n = rows->count(); r < n; ++r) {
            if (rows->isSectionHidden(r)) f->setRowHidden(r, true);
            else if (rows->sectionSize(r) != standard) f->setRowHeight(r, rows->sectionSize(r));
        }
        f->horizontalHeader()->setHighlightSections(false);
        f->horizontalHeader()->setSectionsClickable(true);
        f->horizontalHeader()->setDefaultAlignment(v->horizontalHeader()->defaultAlignment());
        // A click gives the focus to the grid's own view; the tab chain passes it by.
        f->setFocusPolicy(Qt::ClickFocus);
        // Keys then arrive at the grid's own view, whichever of the two was clicked.
        f->setFocusProxy(v);
        // Keeps the overlay above the viewport; otherwise the scrolled cells would cover it.
        v->viewport()->stackUnder(f);
        QObject::connect(f->horizontalHeader(), &QHeaderView::sectionClicked, f, [this](int section) {
            if (grid::Column* c = model_->column(section)) CAPTIONCLICK(c);
        });
        // A frozen column resized on the frozen view's captions (its hidden columns are
        // none of the grid's business).
        QObject::connect(f->horizontalHeader(), &QHeaderView::sectionResized, f, [v, f](int section, int, int size) {
            // Hiding a column reports a size of 0, and passing that on would close up the column
            // in the grid. The flag holds back reports that come from copying the widths below.
            if (!v->layingOut && section < v->frozenColumns && !f->isColumnHidden(section) && size > 0 &&
                v->columnWidth(section) != size)
                v->setColumnWidth(section, size);
        });
        // The two vertical bars drive each other. This comes to rest by itself, as setting a bar
        // to the value it has sends no signal.
        QObject::connect(v->verticalScrollBar(), &QScrollBar::valueChanged, f, [f](int value) {
            f->verticalScrollBar()->setValue(value);
        });
        QObject::connect(f->verticalScrollBar(), &QScrollBar::valueChanged, v, [v](int value) {
            v->verticalScrollBar()->setValue(value);
        });
        QObject::connect(v->verticalHeader(), &QHeaderView::sectionResized, f, [f](int row, int, int size) {
            f->setRowHeight(row, size);
        });
        // After a reset the overlay's sections are built anew, and which of them are hidden and
        // how wide they are has to be set again.
        QObject::connect(model_.get(), &QAbstractItemModel::modelReset, f, [this] { apply_layout_parts(); });
        v->frozen = f;
    }
    v->frozenColumns = frozen;
    if (v->frozen) {
        grid::View* f = v->frozen;
        f->setShowGrid(v->showGrid());
        f->setGridStyle(v->gridStyle());
        // The grid's own widths win over what the frozen view's captions remember.
        v->layingOut = true;
        for (int c = 0; c < model_->columnCount(); ++c) {
            // The overlay hides the columns that are not frozen. The grid's own view keeps them
            // all, with the frozen ones lying beneath the overlay.
            f->setColumnHidden(c, c >= frozen);
            if (c < frozen && f->columnWidth(c) != v->columnWidth(c)) f->setColumnWidth(c, v->columnWidth(c));
        }
        v->layingOut = false;
        QHeaderView* h = v->horizontalHeader();
        f->horizontalHeader()->setSortIndicatorShown(h->isSortIndicatorShown());
        f->horizontalHeader()->setSortIndicator(h->sortIndicatorSection(), h->sortIndicatorOrder());
        // Sideways scrolling by pixels: a column scrolls out from under the frozen ones.
        v->setHorizontalScrollMode(frozen > 0 ? QAbstractItemView::ScrollPerPixel : QAbstractItemView::ScrollPerItem);
    }
    // Zero hides the footer and gives its room back to the rows.
    v->footerHeight = FOOTERSHOWN() ? FOOTERHEIGHT() : 0;
    // First the margin, then the parts, as in updateGeometries, because their places depend on the
    // viewport's size.
    v->keep_footer_room();
    v->place_parts();
    REDRAW();
}

// A heading can show one sort arrow, so the first open column with a marker gets it. The marker
// "6" means descending and any other text ascending; with no marker the arrow is switched off.
void BBROWSER::REDRAWCAPTIONS() {
    QTableView* v = view();
    if (!v) return;
    QHeaderView* h = v->horizontalHeader();
    int section = -1;
    bool descending = false;
    for (size_t i = 0; i < open_.size(); ++i) {
        if (!open_[i]->sortMarker.empty()) {
            section = static_cast<int>(i);
            descending = open_[i]->sortMarker == "6";
            break;
        }
    }
    h->setSortIndicatorShown(section >= 0);
    h->setSortIndicator(section, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    if (auto* f = static_cast<grid::View*>(v)->frozen) {
        f->horizontalHeader()->setSortIndicatorShown(section >= 0);
        f->horizontalHeader()->setSortIndicator(section, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        f->horizontalHeader()->viewport()->update();
    }
    emit model_->headerDataChanged(Qt::Horizontal, 0, std::max(0, COLUMNOPENCOUNT() - 1));
    h->viewport()->update();
}

// ---- cursor

int BBROWSER::CURRENTCOLUMN() const {
    QTableView* v = view();
    return v && v->currentIndex().isValid() ? v->currentIndex().column() + 1 : 0;
}

void BBROWSER::SETCURRENTCOLUMN(int n) {
    QTableView* v = view();
    if (!v || n < 1 || n > COLUMNOPENCOUNT()) return;
    // The row comes from the server and not from the view, so the cursor lands on the current
    // record even if the view has yet to follow.
    const int row = server_ ? static_cast<int>(server_->ROWNO()) - 1 : -1;
    if (row < 0) return;
    // A cell that cannot be entered cannot become the current one.
    if (!GETOPENCOLUMN(n)->enterable(*server_, server_->RECNO())) return;
    v->setCurrentIndex(model_->index(row, n - 1));
}

// Row and record number use 0 for none; the record number is also 0 at the end of the file.
int BBROWSER::CURRENTROW() const { return server_ ? static_cast<int>(server_->ROWNO()) : 0; }
uint32_t BBROWSER::CURRENTRECNO() const { return server_ && !server_->EOF_() ? server_->RECNO() : 0; }

// Looks for a column that can be entered for the record of the given row, and gives 0 if there is
// none. With four columns, the cursor in 2 and 3 closed to entry, the next is 4; from 4 there is
// no next, as the search does not go on in another row.
int BBROWSER::GETNEWSELECTABLECOLUMN(Cell which, int row) const {
    if (!server_ || row < 1) return 0;
    const uint32_t recno = server_->ROWRECNO(static_cast<uint32_t>(row));
    if (recno == 0) return 0;
    auto ok = [&](int n) { return GETOPENCOLUMN(n)->enterable(*server_, recno); };
    if (which == Cell::Last) {
        for (int n = COLUMNOPENCOUNT(); n >= 1; --n)
            if (ok(n)) return n;
        return 0;
    }
    const int from = which == Cell::First ? 1 : CURRENTCOLUMN() + 1;
    for (int n = from; n <= COLUMNOPENCOUNT(); ++n)
        if (ok(n)) return n;
    return 0;
}

// True says that a target was found and the cursor sent there.
bool BBROWSER::SKIPTOCELL(Cell which) {
    const int n = GETNEWSELECTABLECOLUMN(which, CURRENTROW());
    if (n == 0) return false;
    SETCURRENTCOLUMN(n);
    return true;
}

bool BBROWSER::SKIP(long n) {
    if (!server_) return false;
    const bool r = server_->SKIP(n);
    // Past the last record there is no row to stand on, so the server goes back to the last one.
    // The result is still that of the skip itself.
    if (server_->EOF_()) server_->GOBOTTOM();
    sync_view_to_server();
    return r;
}

bool BBROWSER::GOTOP() {
    if (!server_) return false;
    const bool r = server_->GOTOP();
    sync_view_to_server();
    return r;
}

bool BBROWSER::GOBOTTOM() {
    if (!server_) return false;
    const bool r = server_->GOBOTTOM();
    sync_view_to_server();
    return r;
}

// Puts the view's cursor on the server's row. The column is the present one, else the one
// remembered from before a reset if it can be entered in this row, else the first that can be
// entered, else the first of all.
void BBROWSER::sync_view_to_server() {
    QTableView* v = view();
    if (!v || !server_ || syncing_) return;
    const int row = static_cast<int>(server_->ROWNO()) - 1;
    // The server may stand on no row at all, or on one the model does not hold at this moment; the
    // cursor then stays put.
    if (row < 0 || row >= model_->rowCount()) return;
    int col = v->currentIndex().isValid() ? v->currentIndex().column() : -1;
    if (col < 0 && columnBeforeReset_ >= 0 && columnBeforeReset_ < model_->columnCount() &&
        (model_->flags(model_->index(row, columnBeforeReset_)) & Qt::ItemIsEnabled))
        col = columnBeforeReset_;
    // Good for one use; a later call must not jump back to an old column.
    columnBeforeReset_ = -1;
    if (col < 0) col = std::max(0, GETNEWSELECTABLECOLUMN(Cell::First, row + 1) - 1);
    const QModelIndex at = model_->index(row, col);
    if (v->currentIndex() == at) return;
    // current_changed looks at this flag. Without it the view's move would be sent on to the
    // server that caused it.
    syncing_ = true;
    v->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
    v->scrollTo(at);
    syncing_ = false;
}

// The way back from the view to the server. The view counts rows from 0 and the server from 1, so
// row 4 becomes GOROW(5). A move within the same row leaves the server alone, and the flag keeps
// its notice from returning to the view.
void BBROWSER::current_changed(const QModelIndex& now) {
    if (syncing_ || !server_ || !now.isValid()) return;
    if (static_cast<int>(server_->ROWNO()) != now.row() + 1) {
        syncing_ = true;
        server_->GOROW(static_cast<uint32_t>(now.row() + 1));
        syncing_ = false;
    }
}

// ---- key commands

void BBROWSER::ADDKEYCOMMAND(BKEYCOMMAND command) { keys_.push_back(std::move(command)); }

bool BBROWSER::run_key_command(int key, Qt::KeyboardModifiers modifiers) {
    // Other flags, such as the one for the number pad, would keep a command from matching.
    modifiers &= (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    for (const BKEYCOMMAND& k : keys_) {
        if (k.key != key || k.modifiers != modifiers || !k.action) continue;
        // The first matching command with an action decides. A result of 0 means the key is used
        // up; anything else lets the grid go on with it, and further commands for the same key are
        // not tried.
        return k.action() == 0;
    }
    return false;
}

void BBROWSER::view_key(QKeyEvent* e, bool& handled) {
    if (editor_) {
        // Keys that reach the grid while an editor is open belong to the editor; a key
        // the editor passes back to its parents stops here.
        handled = true;
        // A key the editor ignores climbs back up to this view. The flag stops it, or it would be
        // sent to the editor again without end.
        if (forwarding_) return;
        forwarding_ = true;
        QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->text(), e->isAutoRepeat(), e->count());
        QCoreApplication::sendEvent(editor_->widget(), &copy);
        forwarding_ = false;
        return;
    }
    int key = e->key();
    // One command for Return serves the Enter key of the number pad as well.
    if (key == Qt::Key_Enter) key = Qt::Key_Return;
    if (run_key_command(key, e->modifiers())) {
        handled = true;
        return;
    }
    // Typing in a cell starts an edit with the typed text; F2 starts one as it is.
    const QString text = e->text();
    const bool printable = !text.isEmpty() && text.at(0).isPrint() &&
                           !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (printable || key == Qt::Key_F2) {
        // A typed character is used up even if no edit can start, so Qt does not take it for a
        // search in the table. F2 goes on to Qt in that case.
        handled = CELLEDITSTART(printable ? text : QString()) || printable;
        return;
    }
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) handled = false;
    // Up and Down go to the row above or below even when the cursor's column cannot be
    // entered there (the view alone would stay where it is).
    if ((key == Qt::Key_Down || key == Qt::Key_Up) && !(e->modifiers() & ~Qt::KeypadModifier))
        handled = move_row(key == Qt::Key_Down ? 1 : -1);
}

// Walks row by row until one has a cell to enter, passing over hidden rows. From column 2 of five,
// the order is 2, 3, 1, 4, 0. False at either end of the table leaves the key to Qt.
bool BBROWSER::move_row(int delta) {
    QTableView* v = view();
    if (!v || !server_ || !v->currentIndex().isValid()) return false;
    const int col = v->currentIndex().column();
    const int columns = model_->columnCount();
    const auto enabled = [&](int r, int c) { return bool(model_->flags(model_->index(r, c)) & Qt::ItemIsEnabled); };
    for (int r = v->currentIndex().row() + delta; r >= 0 && r < model_->rowCount(); r += delta) {
        if (v->isRowHidden(r)) continue;
        // The same column, else the nearest one that can be entered (the right first).
        for (int d = 0; d < columns; ++d) {
            for (int c : {col + d, col - d}) {
                if (c < 0 || c >= columns || v->isColumnHidden(c) || !enabled(r, c)) continue;
                const QModelIndex at = model_->index(r, c);
                // Done without syncing_ set, so that current_changed takes the server along to the
                // new row.
                v->selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect);
                v->scrollTo(at);
                return true;
            }
        }
    }
    return false;
}

// ---- cell edit

std::unique_ptr<grid::CellEditor> BBROWSER::EDITCREATE(int column, int row, uint32_t recno, std::string& editClass,
                                                       std::optional<uint32_t> style, const std::string& extra) {
    (void)row;
    (void)recno;
    grid::Column* c = GETOPENCOLUMN(column);
    if (!c) return nullptr;
    // Written back through the reference, so the caller learns which class was used.
    if (editClass.empty()) editClass = "SINGLELINEEDIT";
    grid::EditorRequest r;
    // The grid's own viewport at first; place_editor moves the widget over to the overlay for a
    // frozen cell.
    r.parent = view() ? view()->viewport() : nullptr;
    r.className = editClass;
    r.valType = c->valType;
    // A style passed in goes first; otherwise the default depends on whether the column holds
    // numbers.
    r.style = style.value_or(c->valType == 'N' ? 0x40010082u : 0x40010080u);
    r.extra = extra;
    r.owner = owner_;
    auto e = grid::make_editor(r);
    if (e) e->style = r.style;
    return e;
}

// Called at each stage of an edit: 1 before the editor exists, 2 before it gets its value, 5 once
// it has it, 3 before storing, 7 after storing, 6 before closing and 81 when the editor is gone.
// The result counts for 1 and 3, where false stops the start or the end.
bool BBROWSER::CELLEDIT(int mode) {
    (void)mode;
    return true;
}

// Needs a server, a model open to editing and an editable current cell, with no other edit under
// way. A false result leaves no editor behind; a true one leaves it shown, filled and with the
// focus.
bool BBROWSER::CELLEDITSTART(const QString& typed) {
    QTableView* v = view();
    if (!v || !server_ || INEDIT() || !model_->editable) return false;
    const QModelIndex at = v->currentIndex();
    if (!at.isValid() || !(model_->flags(at) & Qt::ItemIsEditable)) return false;
    // Cell and record are noted now, because the cursor may move while the edit is open and the
    // value must still go to this record.
    editColumn_ = at.column() + 1;
    editRow_ = at.row() + 1;
    editRecno_ = model_->recno_of_row(at.row());
    server_->GOTO(editRecno_);
    // Cleared before the first stage, so that an editor found there afterwards was put there by
    // that stage. Such an editor is used in place of the one from EDITCREATE.
    pendingEditor_.reset();
    if (!CELLEDIT(1)) {
        pendingEditor_.reset();
        editColumn_ = 0;
        return false;
    }
    std::string cls;
    std::unique_ptr<grid::CellEditor> e = pendingEditor_ ? std::move(pendingEditor_)
                                                         : EDITCREATE(editColumn_, editRow_, editRecno_, cls);
    if (!e) {
        editColumn_ = 0;
        return false;
    }
    grid::Column* c = GETOPENCOLUMN(editColumn_);
    // An editor that brings its own field description keeps it; others get the server's.
    if (e->fieldSpec.name.empty() && c->fieldPos > 0) e->fieldSpec = server_->FIELDINFO(c->fieldPos);
    editor_ = std::move(e);
    CELLEDIT(2);
    // The value as it stood, for CELLEDITEND to tell whether anything was changed.
    editStart_ = c->value(*server_, editRecno_);
    editor_->set_value(editStart_);
    CELLEDIT(5);
    place_editor();
    editor_->widget()->installEventFilter(editorFilter_);
    // Key and focus events go to the child that has the focus, so an editor made of several
    // widgets needs the filter on each.
    for (QWidget* child : editor_->widget()->findChildren<QWidget*>()) child->installEventFilter(editorFilter_);
    editor_->widget()->show();
    editor_->widget()->setFocus();
    // The typed key replaces the value, as in any spreadsheet.
    if (!typed.isEmpty() && editor_) editor_->type_text(typed);
    return true;
}

// Works out the editor's place from the cell as it lies now, so it serves the start of an edit as
// well as each scroll.
void BBROWSER::place_editor() {
    auto* gv = static_cast<grid::View*>(view());
    if (!gv || !editor_) return;
    // A frozen cell is edited on the frozen view, which lies over the grid's own.
    QTableView* v = gv;
    if (gv->frozen && gv->frozen->isVisible() && editColumn_ - 1 < gv->frozenColumns) v = gv->frozen;
    const QRect r = v->visualRect(model_->index(editRow_ - 1, editColumn_ - 1));
    QWidget* w = editor_->widget();
    if (w->parentWidget() != v->viewport()) {
        // Qt hides a widget when it gets a new parent, so one that was visible must be shown
        // again.
        const bool shown = w->isVisible();
        w->setParent(v->viewport());
        if (shown) w->show();
    }
    switch (editor_->placing) {
    case grid::CellEditor::Placing::Square: {
        // A square of the given side at the cell's edge or centre.
        const int side = std::min({editor_->squareSide > 0 ? editor_->squareSide : r.height(), r.width(), r.height()});
        const Qt::Alignment a = editor_->squareAlign;
        int x = r.left(), y = r.top();
        if (a & Qt::AlignRight) x = r.right() + 1 - side;
        else if (a & Qt::AlignHCenter) x = r.left() + (r.width() - side + 1) / 2;
        if (a & Qt::AlignBottom) y = r.bottom() + 1 - side;
        else if (a & Qt::AlignVCenter) y = r.top() + (r.height() - side + 1) / 2;
        w->setGeometry(x, y, side, side);
        break;
    }
    case grid::CellEditor::Placing::OverLines: {
        // Over the grid lines beside and above the cell; a drop-down list is at least
        // as high as it needs to be.
        const int line = v->showGrid() ? 1 : 0;
        // One pixel more to the left, above and to the right when lines are shown; the lower edge
        // stays where it is.
        const QRect over = r.adjusted(-line, -line, line, 0);
        w->setGeometry(over.x(), over.y(), over.width(), std::max(over.height(), w->sizeHint().height()));
        break;
    }
    // Fills the cell. A combo box, known by its class name, may reach below it, as it needs a
    // certain height to be readable.
    default:
        if (qobject_cast<QCheckBox*>(w) == nullptr && w->inherits("QComboBox"))
            w->setGeometry(r.x(), r.y(), r.width(), std::max(r.height(), w->sizeHint().height()));
        else
            w->setGeometry(r);
    }
}

// With store set, the value is checked, written and then the editor removed; without it the value
// is dropped. False means that the edit goes on, that none was open, or that one is just being
// ended.
bool BBROWSER::CELLEDITEND(bool store) {
    // Hooks, hiding and focus changes below can lead back in here. The flag keeps a second run
    // from closing the same editor again.
    if (!editor_ || ending_) return false;
    ending_ = true;
    grid::Column* c = GETOPENCOLUMN(editColumn_);
    if (store && c && server_) {
        // A refused value keeps the editor open and gives it the focus back, so the user can
        // correct it.
        if (editor_->refused() || !CELLEDIT(3)) {
            ending_ = false;
            editor_->widget()->setFocus();
            return false;
        }
        // The server may have moved to another record since the edit began.
        server_->GOTO(editRecno_);
        // A cell left as it was (a refused entry puts the earlier value back) is not
        // written: its record keeps its edit stamps.
        const grid::Value now = editor_->value();
        if (c->fieldPos > 0 && !(now == editStart_)) server_->FIELDPUT(c->fieldPos, now);
        CELLEDIT(7);
    }
    CELLEDIT(6);
    // The member is empty from here on, so late events of the widget find no open edit in
    // editor_event.
    std::unique_ptr<grid::CellEditor> gone = std::move(editor_);
    gone->closing();
    gone->widget()->removeEventFilter(editorFilter_);
    for (QWidget* child : gone->widget()->findChildren<QWidget*>()) child->removeEventFilter(editorFilter_);
    gone->widget()->hide();
    // The keyboard goes back to the grid, so the cursor keys work straight after the edit.
    if (QTableView* v = view()) v->setFocus();
    if (gone->owns_widget()) {
        // The editor deletes its widget: it waits until Qt is done with the widget's
        // events, its widget taken off the viewport so that it never goes first.
        gone->widget()->setParent(nullptr);
        auto* holder = new grid::RetiredEditor;
        holder->editor = std::move(gone);
        holder->deleteLater();
    } else {
        // The editor object goes with its widget, once Qt is done with the widget's events.
        QWidget* w = gone->widget();
        grid::CellEditor* raw = gone.release();
        // The widget's end takes the editor along; deleting the editor any sooner would leave the
        // widget's pending events without it.
        QObject::connect(w, &QObject::destroyed, [raw] { delete raw; });
        w->deleteLater();
    }
    // The editor is gone for this stage, yet the column's number can still be read.
    CELLEDIT(81);
    editColumn_ = 0;
    ending_ = false;
    return true;
}

bool BBROWSER::EDITEVENTHANDLER(QKeyEvent* event) {
    (void)event;
    // False makes editor_event swallow the key before any of its own rules apply.
    return !LINPROCESS;
}

// True uses the event up, and false lets the editor have it. Return, Tab and the arrows of a
// single-line editor store the value; Escape drops it.
bool BBROWSER::editor_event(QObject* watched, QEvent* event) {
    (void)watched;
    if (!editor_) return false;
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (!EDITEVENTHANDLER(k)) return true;
        const int key = k->key();
        const bool plain = !(k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
        // An editor that wants Return for itself, such as one with several lines, gets the plain
        // key; with Shift or Ctrl it still ends the edit.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(editor_->wants_return() && plain)) {
            // Noted first, because CELLEDITEND sets the column back to 0.
            const int column = editColumn_;
            const int row = editRow_;
            const bool last = GETNEWSELECTABLECOLUMN(Cell::Last, row) == column;
            // Return goes on to the next cell of the row. From the last one that can be entered,
            // or with Shift or Ctrl held, the cursor stays where it is.
            if (CELLEDITEND(true) && !last && plain) SKIPTOCELL(Cell::Next);
            return true;
        }
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            // The key is used up whether or not the value was accepted, so Tab cannot leave a
            // refused entry behind.
            CELLEDITEND(true);
            return true;
        }
        if (key == Qt::Key_Escape) {
            CELLEDITEND(false);
            return true;
        }
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && qobject_cast<QLineEdit*>(editor_->widget())) {
            // The arrows leave a single-line editor: store, then the grid's own key.
            if (CELLEDITEND(true)) {
                // The editor is closed by now, so view_key treats this key as the grid's own and
                // moves a row.
                QKeyEvent again(QEvent::KeyPress, key, k->modifiers());
                QCoreApplication::sendEvent(view(), &again);
            }
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Leaving the editor for another control stores the value.
        QPointer<QObject> alive = watched;
        // Put off until the event loop comes round, when the new owner of the focus is known. The
        // edit may have ended by then, hence the tests for the editor and for the watched widget.
        QTimer::singleShot(0, view(), [this, alive] {
            if (!editor_ || !alive) return;
            QWidget* f = QApplication::focusWidget();
            // The focus merely moved from one part of the editor to another.
            if (f && (f == editor_->widget() || editor_->widget()->isAncestorOf(f))) return;
            if (f == nullptr) return;  // the window lost the focus: the edit stays
            if (editor_->popup_open()) return;  // the editor's own pop-up has it
            CELLEDITEND(true);
        });
    }
    return false;
}

// ---- notifications and focus

bool BBROWSER::NOTIFY(int code, const std::string& description) {
    (void)code;
    (void)description;
    return true;
}

void BBROWSER::FOCUSCHANGE(bool gotFocus) {
    // An owner without these hooks, or none at all, is simply not told.
    if (auto* hooks = dynamic_cast<GridOwnerHooks*>(owner_)) hooks->BROWSERFOCUSCHANGE(id_, gotFocus);
}

// Put off until the events at hand are done, so the caller can finish closing an edit first. The
// call is dropped if the view is gone by then.
void BBROWSER::post_go_next_cell() {
    QPointer<QWidget> alive = view();
    QTimer::singleShot(0, view(), [this, alive] {
        if (alive) GONEXTCELLMESSAGE();
    });
}

void BBROWSER::GONEXTCELLMESSAGE() {}

// ---- menus

void BBROWSER::SETCONTEXTMENU(int area, std::unique_ptr<MENU> menu) {
    // Areas count from 1 to 5. A menu for any other number is destroyed with the parameter, and
    // null takes an area's menu away.
    if (area >= 1 && area <= 5) areaMenus_[area - 1] = std::move(menu);
}

void BBROWSER::CONTEXTMENU(std::unique_ptr<MENU> menu) { contextMenu_ = std::move(menu); }

MENU* BBROWSER::GETCONTEXTMENU(int area) const {
    return area >= 1 && area <= 5 ? areaMenus_[area - 1].get() : nullptr;
}

// The area's own menu goes before the general one. Gives the chosen id, or 0 when there is no menu
// or nothing was picked.
int BBROWSER::show_context_menu(int area, const QPoint& globalPos) {
    MENU* m = GETCONTEXTMENU(area);
    if (!m) m = contextMenu_.get();
    if (!m) return 0;
    const int id = m->track(globalPos);
    if (!id) return 0;
    std::string name;
    if (const ::HYPERLABEL* label = m->HYPERLABEL(id)) name = label->name;
    // The name is looked for in the menu itself and then one level down, in its direct submenus.
    if (name.empty())
        for (int i = 0; m->GETSUBMENU(i); ++i)
            if (const ::HYPERLABEL* label = m->GETSUBMENU(i)->HYPERLABEL(id)) name = label->name;
    // The grid gets the command first, and the owner hears of it just when the grid has not used
    // it.
    if (!name.empty() && RUNCOMMAND(name)) return id;
    if (owner_) {
        // Handling the command may close the owner's window, and the name must not be sent to it
        // after that.
        QPointer<QWidget> alive = owner_->qwidget();
        // The message carries the low 16 bits: an id of 70000 arrives as 4464, although the full
        // id is returned.
        owner_->deliver(wm::COMMAND, static_cast<uintptr_t>(id) & 0xFFFF, 0);
        if (!name.empty() && alive) owner_->SEND(name);
    }
    return id;
}

bool BBROWSER::RUNCOMMAND(const std::string& name) {
    (void)name;
    // Not used here, so show_context_menu passes the choice on to the owner.
    return false;
}

bool BBROWSER::CAPTIONCLICK(grid::Column* column) {
    (void)column;
    return captionClick_;
}

bool BBROWSER::CELLCLICK() { return true; }

// Takes down the server's position and the current column, and returns a function that puts them
// back. It is empty when the base class has nothing to restore. The function refers to this grid,
// so it must be run while the grid exists.
std::function<void()> BBROWSER::keep_state() {
    std::function<void()> base = CONTROL::keep_state();
    if (!base) return {};
    grid::GridServer* server = serverLifetime_.expired() ? nullptr : server_;
    std::function<void()> serverBack = server ? server->keep_state() : nullptr;
    const int column = CURRENTCOLUMN();
    return [this, base, server, serverBack, column] {
        base();
        // The grid may have been given another server in the meantime, or lost it; the old
        // position would then mean nothing.
        if (serverBack && server_ == server && !serverLifetime_.expired()) {
            serverBack();
            REFRESH();
            sync_view_to_server();
        }
        // Last of all, since matching the view to the server can settle on a different column.
        if (column > 0 && CURRENTCOLUMN() != column) SETCURRENTCOLUMN(column);
    };
}
