/*
 * Lays out and paints list rows that carry an icon and tabbed columns, and gives several list and
 * combo boxes a shared way to fill themselves and open their data. An icon row keeps its icon and
 * font numbers packed in the item data of the row. The delegate unpacks them at paint time and
 * asks row_layout for the positions, so a changed tab, icon or font needs only a repaint. The
 * self-filling boxes store their none-row switch at once but call FILLITEMS only while visible.
 * The EDIT variants catch up in SHOW, which goes through REFRESH.
 */
#include "gui/list/listboxicon.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

#include <functional>

#include "gui/button/pictures.h"
#include "platform/runtime/cp1252.h"
#include "platform/runtime/text_case.h"
#include "util/callstack.h"
#include "util/msgbox.h"
#include "util/system.h"

// ---------------------------------------------------------------- row layout

std::vector<std::string> iconlist_columns(const std::string& text) {
    std::vector<std::string> out;
    std::string rest = text;
    // The blank test runs before each cut, so trailing blanks after the last tab add no column:
    // "A", tab, tab, "B", tab, space gives "A", "" and "B".
    while (!rt::alltrim(rest).empty()) {
        const size_t tab = rest.find('\t');
        if (tab == std::string::npos) {
            out.push_back(rest);
            break;
        }
        out.push_back(rest.substr(0, tab));
        rest.erase(0, tab + 1);
    }
    return out;
}

IconRowLayout iconlist_layout(const std::string& text, const QRect& row, bool hasIcon, int iconWidth,
                              int iconHeight, const std::vector<int>& tabs, int fontHeight) {
    IconRowLayout l;
    if (hasIcon) l.icon = QRect(row.left() + 2, row.top() + 2, iconWidth, iconHeight);
    // QRect::bottom() is top + height - 1, hence the + 1. A row with top 20 and height 20 has
    // bottom 39, and a font 14 high gives (20 + 39 + 1 - 14) / 2 = 23.
    l.y = (row.top() + row.bottom() + 1 - fontHeight) / 2;
    const std::vector<std::string> columns = iconlist_columns(text);
    for (size_t i = 0; i < columns.size(); ++i) {
        int x;
        // The first column has no tab of its own, so tabs[0] belongs to the second. With an icon
        // width of 16 the first column starts at 25; a third column without a tab falls to 3 x 25
        // = 75.
        if (i == 0) x = iconWidth > 0 ? iconWidth + 9 : 3;
        else if (i - 1 < tabs.size()) x = tabs[i - 1];
        else x = static_cast<int>(i + 1) * 25;
        l.texts.emplace_back(x, columns[i]);
    }
    return l;
}

// ---------------------------------------------------------------- icon list box

namespace {

// Row texts are held as cp1252 bytes while QString::fromStdString reads UTF-8, so accented letters
// would come out wrong without the conversion.
QString iconlist_qtext(const std::string& s) { return QString::fromStdString(cp1252::to_utf8(s)); }

// Draws each row of an icon list box from its layout.
class IconRowDelegate : public QStyledItemDelegate {
public:
    IconRowDelegate(const _LISTBOXICON* box, QObject* parent) : QStyledItemDelegate(parent), box_(box) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int item = index.row() + 1;
        const bool selected = option.state & QStyle::State_Selected;
        const bool focused = option.state & QStyle::State_HasFocus;
        const QPalette& pal = option.palette;
        p->save();
        p->fillRect(option.rect, (selected || focused) ? pal.highlight() : pal.base());
        p->setPen(pal.color((selected || focused) ? QPalette::HighlightedText : QPalette::Text));
        QFont font = option.font;
        // Font numbers count from 1. Number 0, or one beyond AFONTS, leaves the font of the view
        // in place.
        if (const int f = box_->row_font(item); f > 0 && static_cast<size_t>(f) <= box_->AFONTS.size())
            font = box_->AFONTS[static_cast<size_t>(f - 1)];
        p->setFont(font);
        const IconRowLayout l = box_->row_layout(item, option.rect);
        // The rectangle is present only when IMAGEHANDLE gave a picture for this row, so icon
        // number 0 draws nothing.
        if (l.icon) box_->IMAGEHANDLE(box_->row_icon(item)).paint(p, *l.icon);
        const int h = QFontMetrics(font).height();
        for (const auto& [x, text] : l.texts)
            p->drawText(QRect(x, l.y, std::max(0, option.rect.right() - x), h), Qt::AlignLeft | Qt::AlignTop,
                        iconlist_qtext(text));
        // A focused row and a selected row get the same highlight fill. The frame tells the row
        // that merely has the focus from the one that is selected.
        if (focused && !selected) {
            QStyleOptionFocusRect fr;
            fr.rect = option.rect;
            fr.state = option.state;
            fr.palette = pal;
            const QWidget* w = option.widget;
            (w ? w->style() : QApplication::style())->drawPrimitive(QStyle::PE_FrameFocusRect, &fr, p, w);
        }
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // A height set on the box wins. Otherwise the row must hold the icon plus 2 pixels above
        // and below, so an icon height of 16 gives at least 20.
        if (box_->item_height() > 0) s.setHeight(box_->item_height());
        else s.setHeight(std::max(s.height(), box_->ICONHEIGHT + 4));
        if (box_->HORIZONTALEXTENT() > 0) s.setWidth(box_->HORIZONTALEXTENT());
        return s;
    }

private:
    const _LISTBOXICON* box_;
};

}  // namespace

_LISTBOXICON::_LISTBOXICON(WINDOW* owner, int id, const QRect& geometry, const std::string& name)
    : _LISTBOX(owner, id, geometry, name) {
    // The order of these lines defines the icon numbers: the first is number 1, which plain rows
    // get, and the last is number 9. An insertion in the middle would renumber the icons that
    // callers pass to ADDITEM.
    icons_.push_back(std::make_unique<ICON_BOOK>());
    icons_.push_back(std::make_unique<ICON_BOOKDISABLED>());
    icons_.push_back(std::make_unique<ICON_BOOKRED>());
    icons_.push_back(std::make_unique<ICON_CANCEL>());
    icons_.push_back(std::make_unique<ICON_BOOKOPEN>());
    icons_.push_back(std::make_unique<ICON_CONFIRM>());
    icons_.push_back(std::make_unique<ICON_BLANK>());
    icons_.push_back(std::make_unique<ICON_REPORT>());
    icons_.push_back(std::make_unique<ICON_SKIP>());
    QListWidget* l = list();
    l->setItemDelegate(new IconRowDelegate(this, l));
    l->setUniformItemSizes(true);
    // Up and Down move the focused row only; the selection stays.
    auto keys = [this, l](QEvent* e) {
        // Answering false hands the key on to the list's own handling. That covers read-only
        // boxes, arrows with Ctrl, Shift or Alt, and the arrows at the first and last row.
        if (e->type() != QEvent::KeyPress || READONLY()) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) return false;
        const int caret = l->currentRow();
        if (k->key() == Qt::Key_Down && caret + 1 < l->count()) {
            // NoUpdate moves the current row without touching the selection; setCurrentRow without
            // it would select the row as well.
            l->setCurrentRow(caret + 1, QItemSelectionModel::NoUpdate);
            return true;
        }
        if (k->key() == Qt::Key_Up && caret > 0) {
            l->setCurrentRow(caret - 1, QItemSelectionModel::NoUpdate);
            return true;
        }
        return false;
    };
    install_function_filter(l, keys);
}

_LISTBOXICON::~_LISTBOXICON() = default;

int _LISTBOXICON::ADDITEM(const std::string& text, const Value& value, int icon, const QFont* font) {
    // The qualified call skips virtual dispatch. A virtual call would land in this class's
    // two-argument override, which calls back here without end.
    const int n = _LISTBOX::ADDITEM(text, value);
    const int iconNumber = noicon_ ? 0 : icon;
    int fontNumber = 0;
    if (font) {
        AFONTS.push_back(*font);
        // The size after the push is the 1-based number of the new font. Each row given a font
        // adds its own entry, even when an equal font is already there.
        fontNumber = static_cast<int>(AFONTS.size());
    }
    // The low 16 bits hold the icon and the high 16 bits the font, as row_icon and row_font read
    // them. Icon 3 with the second font is stored as 0x00020003.
    rows().SETITEMDATA(n, static_cast<uint32_t>(iconNumber & 0xFFFF) | (static_cast<uint32_t>(fontNumber) << 16));
    list()->viewport()->update();
    return n;
}

void _LISTBOXICON::FILLUSINGEX(const ListRows& rows) {
    CLEAR();
    for (const ListRow& r : rows) ADDITEM(r.text, r.value, 1);
}

void _LISTBOXICON::FILLUSING(const ListRows& rows, const ValueList::FillArgs& args) {
    AFONTS.clear();
    _LISTBOX::FILLUSING(rows, args);
    // The base filling decides which rows exist, so the item data is written afterwards over the
    // final rows. The parameter hides the method of the same name, hence this->rows().
    for (int i = 1; i <= this->rows().ITEMCOUNT(); ++i) this->rows().SETITEMDATA(i, noicon_ ? 0 : 1);
    list()->viewport()->update();
}

void _LISTBOXICON::CLEAR() {
    // Rows refer to AFONTS by number, so fonts and rows have to go together.
    AFONTS.clear();
    DELETEALL();
}

QIcon _LISTBOXICON::IMAGEHANDLE(int imageIndex) const {
    if (imageIndex == 0) return QIcon();
    if (imageIndex >= 1 && static_cast<size_t>(imageIndex) <= icons_.size())
        return icons_[static_cast<size_t>(imageIndex - 1)]->HANDLE();
    BOXERROR(owner_, "ListBoxIcon: " + NAMESYM() + "\r\n" + "Invalid data input 'nImageIndex'='" +
                         std::to_string(imageIndex) + "' IN _ListBoxIcon:ImageHandle()" + CALLSTACK(1));
    VOQUIT();
}

void _LISTBOXICON::REPLACEICON(int imageIndex, std::unique_ptr<ICON> icon) {
    if (!icon || imageIndex < 1 || static_cast<size_t>(imageIndex) > icons_.size()) return;
    // Rows store only the number, so those already showing this icon change with the repaint. The
    // list owns the new icon from here on, and the old one is destroyed.
    icons_[static_cast<size_t>(imageIndex - 1)] = std::move(icon);
    list()->viewport()->update();
}

void _LISTBOXICON::HORIZONTALEXTENT(int pixels) {
    hextent_ = std::max(0, pixels);
    QListWidget* l = list();
    if (hextent_ > 0) l->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A new layout pass makes the delegate's sizeHint run again, which is where the extent becomes
    // the row width.
    l->doItemsLayout();
}

void _LISTBOXICON::NOICON(bool on) {
    // With a width of 0 iconlist_layout starts the first column at x 3 instead of leaving room for
    // an icon.
    ICONWIDTH = 0;
    ICONHEIGHT = 0;
    noicon_ = on;
}

const std::vector<int>& _LISTBOXICON::SETTABS(const std::vector<int>& tabs) {
    ASETCOLUMNTABS = tabs;
    list()->viewport()->update();
    return ASETCOLUMNTABS;
}

void _LISTBOXICON::AUTOSETTABS(int start, int step, int count) {
    ASETCOLUMNTABS.clear();
    const int n = count <= 1 ? 1 : count;
    // Start 50, step 40 and count 3 give 50, 90 and 130.
    for (int i = 0; i < n; ++i) ASETCOLUMNTABS.push_back(start + i * step);
    list()->viewport()->update();
}

void _LISTBOXICON::SHOWTABS(int columns) {
    std::string ruler = "T";
    // Only the last digit is shown, so columns 9, 10 and 11 read 9, 0 and 1. Digit i stands at
    // ASETCOLUMNTABS[i - 1], because "T" takes the first column.
    for (int i = 1; i <= columns; ++i) ruler += "\t" + std::to_string(i % 10);
    ADDITEM(ruler, Value(0), 1);
}

IconRowLayout _LISTBOXICON::row_layout(int item, const QRect& row) const {
    const int icon = row_icon(item);
    const int f = row_font(item);
    const QFont font = f > 0 && static_cast<size_t>(f) <= AFONTS.size() ? AFONTS[static_cast<size_t>(f - 1)]
                                                                        : list()->font();
    return iconlist_layout(GETITEMTEXTVALUE(item), row, !IMAGEHANDLE(icon).isNull(), ICONWIDTH, ICONHEIGHT,
                           ASETCOLUMNTABS, QFontMetrics(font).height());
}

void _LISTBOXICON::sync_widget() {
    _LISTBOX::sync_widget();
    // The delegate paints from the box and not from the Qt items, so the view has to be told to
    // repaint.
    list()->viewport()->update();
}

Hook _LBGROUPING::MEVENT_SELCHANGE() {
    if (LVGROUPINGLB) {
        const Value v = VALUE();
        // A value that is not a number, such as none at all, selects group 0.
        LVGROUPINGLB->LBGROUPSELECT(v.is_number() ? static_cast<int>(v.number()) : 0);
    }
    return _LISTBOXICON::MEVENT_SELCHANGE();
}

// ---------------------------------------------------------------- self-filling lists

namespace {

// F12 without Ctrl and Shift on a writable, visible control opens its data.
bool iconlist_pure_f12(QEvent* e) {
    if (e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    // Alt is not tested, so Alt+F12 counts as well.
    return k->key() == Qt::Key_F12 && !(k->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
}

template <class Box>
void install_f12(Box* box, QWidget* w) {
    // The conditions are read at each key press, not at installation. SHOWDATA is virtual, so the
    // subclass's version runs although a base constructor installed the filter. A handled key goes
    // no further.
    install_function_filter(w, [box](QEvent* e) {
        if (!iconlist_pure_f12(e) || box->READONLY() || !box->ISVISIBLE()) return false;
        box->SHOWDATA();
        return true;
    });
}

}  // namespace

_LISTBOXEDIT::_LISTBOXEDIT(WINDOW* owner, int id, const QRect& geometry, const std::string& name)
    : _LISTBOX(owner, id, geometry, name) {
    install_f12(this, list());
}

void _LISTBOXEDIT::PUTNONE(bool on) {
    putnone_ = on;
    // While hidden only the switch is stored; the refill in SHOW then honours it.
    if (ISVISIBLE()) FILLITEMS();
}

void _LISTBOXEDIT::REFRESH() {
    if (!ISVISIBLE()) return;
    CHECKNAMESYM();
    FILLITEMS();
}

void _LISTBOXEDIT::SHOW() {
    // The control must be visible before REFRESH, which returns at once for a hidden one.
    CONTROL::SHOW();
    REFRESH();
}

_LISTBOXICONEDIT::_LISTBOXICONEDIT(WINDOW* owner, int id, const QRect& geometry, const std::string& name)
    : _LISTBOXICON(owner, id, geometry, name) {
    install_f12(this, list());
}

void _LISTBOXICONEDIT::PUTNONE(bool on) {
    putnone_ = on;
    if (ISVISIBLE()) FILLITEMS();
}

void _LISTBOXICONEDIT::REFRESH() {
    if (!ISVISIBLE()) return;
    CHECKNAMESYM();
    FILLITEMS();
}

void _LISTBOXICONEDIT::SHOW() {
    CONTROL::SHOW();
    REFRESH();
}

_COMBOBOXEDIT::_COMBOBOXEDIT(WINDOW* owner, int id, const QRect& geometry, const std::string& name, bool editable)
    : _COMBOBOX(owner, id, geometry, name, editable) {
    install_f12(this, combo());
}

void _COMBOBOXEDIT::EDITFUNCTIONKEY(int key, bool pureF12) {
    (void)key;
    // The same conditions as in install_f12 apply to keys that arrive through this hook; the key
    // code itself plays no part.
    if (pureF12 && !READONLY() && ISVISIBLE()) SHOWDATA();
}

void _COMBOBOXEDIT::PUTNONE(bool on) {
    putnone_ = on;
    if (ISVISIBLE()) FILLITEMS();
}

void _COMBOBOXEDIT::REFRESH() {
    if (!ISVISIBLE()) return;
    CHECKNAMESYM();
    FILLITEMS();
}

void _COMBOBOXEDIT::SHOW() {
    CONTROL::SHOW();
    REFRESH();
}

_COMBOBOXLISTDB::_COMBOBOXLISTDB(WINDOW* owner, int id, const QRect& geometry, const std::string& name)
    : _COMBOBOX(owner, id, geometry, name) {}

void _COMBOBOXLISTDB::PUTNONE(bool on) {
    putnone_ = on;
    // Nothing is filled while hidden, since VALUE answers 0 then anyway.
    if (ISVISIBLE()) FILLITEMS();
}

void _LISTBOXLISTDB::PUTNONE(bool on) {
    putnone_ = on;
    if (ISVISIBLE()) FILLITEMS();
}
