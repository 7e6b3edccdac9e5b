/*
 * Builds specialised list views on _LISTVIEW: one remembers the record numbers of deleted rows,
 * one files rows by group and shows one group at a time, one gives way to a message, one asks its
 * owner for a new row when it gets the focus while empty, and one keeps running figures. Where
 * they override inserting, deleting or focus handling, they do their own bookkeeping around the
 * call to the base, and its place before or after that call matters. Flags such as LNOTRACKING,
 * filing_ and LRESPONDING mark calls the list causes itself, so that these are not taken for the
 * user's actions.
 */
#include "gui/list/lvkinds.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QTreeView>
#include <algorithm>

#include "gui/button/animatedtext.h"
#include "gui/list/combobox.h"
#include "gui/list/lvfigures.h"
#include "platform/gui/color.h"
#include "platform/gui/statics.h"
#include "platform/runtime/text_case.h"
#include "util/numbers.h"

namespace {

// The text form of a cell, as the list shows it.
std::string kinds_cell_text(const Value& v) {
    if (v.is_text()) return v.text();
    // A throwaway item with a single column lets GETTEXT do the formatting.
    LISTVIEWITEM tmp;
    tmp.SETVALUE("X", v);
    return tmp.GETTEXT("X");
}

}  // namespace

// ---------------------------------------------------------------- child list

_LVCHILD::_LVCHILD(WINDOW* owner, int id, const QRect& geometry, uint32_t style)
    : _LISTVIEW(owner, id, geometry, style) {}

// Rows count from 1 here and from 0 in the store. The answer 0 stands for "no record": a row out
// of range, no RECNO column or slot, or a value that is not above 0.
long _LVCHILD::GETRECNO(int row) const {
    if (WRECNOCOLUMN() == 0 || row < 1 || row > ITEMCOUNT()) return 0;
    const auto slot = store().find_slot("RECNO");
    if (!slot) return 0;
    const Value& v = store().value_at(row - 1, *slot);
    double n = 0;
    if (v.is_number()) n = v.number();
    else if (v.is_text()) n = VOVAL(v.text());
    return n > 0 ? static_cast<long>(n) : 0;
}

void _LVCHILD::INSERTITEM(LISTVIEWITEM item, std::optional<int> position, double id, std::optional<long long> order,
                          long long textColor, long long bkColor, std::shared_ptr<const QFont> font,
                          std::vector<LvStoredRow>* rowsCopy, bool insertItem) {
    const Value v = item.GETVALUE("RECNO");
    // A row without a record number gets 0, which GETRECNO reports as no record, so deleting such
    // a row later leaves nothing in ADELETEDRECNO.
    if (v.is_nil() || (v.is_text() && rt::alltrim(v.text()).empty())) item.SETVALUE("RECNO", Value(0));
    _LISTVIEW::INSERTITEM(std::move(item), position, id, order, textColor, bkColor, std::move(font), rowsCopy,
                          insertItem);
}

void _LVCHILD::DELETEITEM(int row) {
    // A move inserts the row anew and deletes the old one: nothing leaves the list.
    if (!LNOTRACKING && !LONMOVINGITEM && !deleting_all_) {
        // The number has to be read before the base removes the row; afterwards the same index
        // would mean another row or none.
        const long recno = GETRECNO(row);
        if (recno > 0) ADELETEDRECNO.push_back(recno);
    }
    _LISTVIEW::DELETEITEM(row);
}

void _LVCHILD::DELETEALL(bool clearSortImage) {
    // The numbers are gathered in one pass while the rows still exist. deleting_all_ then keeps
    // DELETEITEM from recording them a second time, should the base clear the list row by row.
    if (!LNOTRACKING)
        for (int r = 1; r <= ITEMCOUNT(); ++r)
            if (const long recno = GETRECNO(r); recno > 0) ADELETEDRECNO.push_back(recno);
    deleting_all_ = true;
    _LISTVIEW::DELETEALL(clearSortImage);
    deleting_all_ = false;
}

void _LVCHILD::MOVINGITEMUP() {
    LNOTRACKING = true;
    _LISTVIEW::MOVINGITEMUP();
    LNOTRACKING = false;
}

void _LVCHILD::MOVINGITEMDOWN() {
    LNOTRACKING = true;
    _LISTVIEW::MOVINGITEMDOWN();
    LNOTRACKING = false;
}

void _LVCHILD::SORTING(const std::string& column, std::optional<int> sortType) {
    // Sorting only rearranges rows, so a deletion made on the way must not enter ADELETEDRECNO.
    LNOTRACKING = true;
    _LISTVIEW::SORTING(column, sortType);
    LNOTRACKING = false;
}

void _LVCHILD::CLEARDELETED() {
    // DELETEALL itself records the rows it removes, so the record is emptied after it, not before.
    DELETEALL();
    ADELETEDRECNO.clear();
}

// Answers the recorded numbers in order of first deletion, without repeats and without those that
// are in the list again. With 5, 7, 5 recorded and a row for record 7 back in the list, the result
// is just 5.
std::vector<long> _LVCHILD::TOBEDELETED() const {
    std::vector<long> out;
    const auto slot = store().find_slot("RECNO");
    std::set<long> inList;
    if (slot)
        for (int r = 1; r <= ITEMCOUNT(); ++r) inList.insert(GETRECNO(r));
    for (long n : ADELETEDRECNO) {
        if (std::find(out.begin(), out.end(), n) != out.end()) continue;
        if (inList.count(n)) continue;
        out.push_back(n);
    }
    return out;
}

// ---------------------------------------------------------------- grouping list

_LVGROUPINGLB::_LVGROUPINGLB(WINDOW* owner, int id, const QRect& geometry, uint32_t style)
    : _LISTVIEW(owner, id, geometry, style), OGROUPFONT(QStringLiteral("Tahoma"), 8, QFont::Bold) {}

_LVGROUPINGLB::~_LVGROUPINGLB() {
    // The list box points back at this list, so the link is cut before the list goes. It is left
    // alone when the box has meanwhile been tied to another list.
    if (OLBGROUP && OLBGROUP->LVGROUPINGLB == this) OLBGROUP->LVGROUPINGLB = nullptr;
}

// Ignored while rows are on show. Otherwise the groups filed so far are dropped, because they were
// sorted out by the former column.
void _LVGROUPINGLB::GROUP(const std::string& column) {
    if (ITEMCOUNT() > 0) return;
    AGROUP.clear();
    WCURRENTGROUP = 0;
    SYMGROUP = column;
}

void _LVGROUPINGLB::LBGROUP(_LBGROUPING* listBox) {
    // The former box is released first, so that it no longer points at this list. Passing null
    // just detaches, and INSERTITEM then files nothing and puts rows straight into the list.
    if (OLBGROUP && OLBGROUP->LVGROUPINGLB == this) OLBGROUP->LVGROUPINGLB = nullptr;
    OLBGROUP = listBox;
    if (listBox) listBox->LVGROUPINGLB = this;
}

void _LVGROUPINGLB::mark_group_column(const std::string& name, bool group) {
    // The first column flagged as the group column wins; a later flag finds SYMGROUP filled and
    // changes nothing.
    if (group && ITEMCOUNT() == 0 && SYMGROUP.empty()) SYMGROUP = name;
}

ArrayRef _LVGROUPINGLB::NEWLVCOLUMN(const std::string& name, const std::string& caption, int width, int alignment,
                                    bool group) {
    return NEWLVCOLUMNEX(name, caption, width, alignment, std::nullopt, group);
}

ArrayRef _LVGROUPINGLB::NEWLVCOLUMNEX(const std::string& name, const std::string& caption, int width, int alignment,
                                      std::optional<int> position, bool group) {
    mark_group_column(name, group);
    return _LISTVIEW::NEWLVCOLUMNEX(name, caption, width, alignment, position);
}

void _LVGROUPINGLB::INSERTITEM(LISTVIEWITEM item, std::optional<int> position, double id,
                               std::optional<long long> order, long long textColor, long long bkColor,
                               std::shared_ptr<const QFont> font, std::vector<LvStoredRow>* rowsCopy,
                               bool insertItem) {
    // Decides where a row goes. Without a group value or a list box it is inserted directly;
    // otherwise it is filed under its group and appears only if that group is the one on show.
    const Value v = SYMGROUP.empty() ? Value() : item.GETVALUE(SYMGROUP);
    const bool empty = v.is_nil() || (v.is_text() && rt::alltrim(v.text()).empty());
    if (empty || !OLBGROUP) {
        _LISTVIEW::INSERTITEM(std::move(item), position, id, order, textColor, bkColor, std::move(font), rowsCopy,
                              insertItem);
        return;
    }
    // Groups are told apart by value, not by shown text. They stay in order of first appearance,
    // so position g belongs to group number g + 1, which is also the value given to the list box
    // entry.
    size_t g = 0;
    while (g < AGROUP.size() && !(AGROUP[g].value == v)) ++g;
    if (g == AGROUP.size()) {
        AGROUP.push_back({v, {}});
        OLBGROUP->ADDITEM(kinds_cell_text(v), Value(static_cast<double>(AGROUP.size())), 1, &OGROUPFONT);
        if (AGROUP.size() == 1) {
            // Choosing the entry is not the user's choice: no group comes on show.
            filing_ = true;
            OLBGROUP->CURRENTITEMNO(1);
            filing_ = false;
        }
    }
    // WCURRENTGROUP is 0 until a group is chosen, so up to then filed rows go only into their
    // group's copy.
    const bool shown = static_cast<int>(g) + 1 == WCURRENTGROUP;
    _LISTVIEW::INSERTITEM(std::move(item), position, id, order, textColor, bkColor, std::move(font),
                          &AGROUP[g].rows, shown);
    // A row shown goes into the list's own rows too; the group's copy is taken again
    // from those when another group is chosen.
}

// Swaps the group on show. Going from group 1 to group 2, the rows now in the store are saved to
// AGROUP[0], the list is emptied and the rows of AGROUP[1] are put in. Saving has to come first,
// since edits live only in the store.
void _LVGROUPINGLB::LBGROUPSELECT(int group) {
    // Set while INSERTITEM selects the first entry of the list box; without this test, that
    // selection would bring up the group.
    if (filing_) return;
    if (group < 1 || group > static_cast<int>(AGROUP.size())) return;
    if (WCURRENTGROUP >= 1 && WCURRENTGROUP <= static_cast<int>(AGROUP.size())) {
        // The rows on show, edits included, go back to their group; rows without a
        // group value belong to none and are not kept.
        std::vector<LvStoredRow> rows;
        const auto slot = store().find_slot(SYMGROUP);
        for (const LvStoredRow& r : store().rows()) {
            // The conditional yields a temporary copy, which the reference keeps alive to the end
            // of the loop body.
            const Value& v = slot && *slot < r.values.size() ? r.values[*slot] : Value();
            const bool empty = v.is_nil() || (v.is_text() && rt::alltrim(v.text()).empty());
            if (!empty) rows.push_back(r);
        }
        AGROUP[static_cast<size_t>(WCURRENTGROUP - 1)].rows = std::move(rows);
    }
    // The base version is named on purpose: this class's own DELETEALL can also drop the groups,
    // which are still needed here.
    _LISTVIEW::DELETEALL(true);
    WCURRENTGROUP = group;
    // The rows enter the store without passing through INSERTITEM, so the view and the enabled
    // state are brought up to date by the two calls that follow.
    store().replace_rows(AGROUP[static_cast<size_t>(group - 1)].rows);
    rows_reset();
    DISABLEIFNOLVI(LDISABLEIFNOLVI);
}

void _LVGROUPINGLB::DELETEALL(bool clearSortImage, bool groupReset) {
    // Without groupReset only the rows on show go, and the groups and the list box stay.
    // WCURRENTGROUP stays too, so the next LBGROUPSELECT saves the emptied list as that group's
    // rows.
    if (groupReset) {
        AGROUP.clear();
        WCURRENTGROUP = 0;
        if (OLBGROUP) OLBGROUP->CLEAR();
    }
    _LISTVIEW::DELETEALL(clearSortImage);
}

// ---------------------------------------------------------------- information overlay

_LVINFO::_LVINFO(WINDOW* owner, int id, const QRect& geometry, uint32_t style)
    : _LISTVIEW(owner, id, geometry, style), OINFOFONT(QStringLiteral("Tahoma"), 8, QFont::Bold) {
    // The frame is the label's own: the self-painted frame of a fixed text draws one
    // line only, and the message has several, centred by the blank lines above it.
    OINFOTEXT = new FIXEDTEXTBLINKING(owner, 19999, geometry, "...");
    OINFOTEXT->label()->setFrameStyle(QFrame::Box | QFrame::Plain);
    OINFOTEXT->label()->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    OINFOTEXT->label()->setFont(OINFOFONT);
    OINFOTEXT->BACKGROUND(BRUSH(COLOR::from_colorref(ground_)));
    OINFOTEXT->HIDE();
    info_widget_ = OINFOTEXT->qwidget();
    const int lineHeight = QFontMetrics(qwidget() ? qwidget()->font() : QFont()).height();
    // The number of text lines that fit the list's height, used to centre messages: a height of
    // 200 with lines of 16 gives 12. A line height of 0 must not be divided by.
    WINFOLINES = lineHeight > 0 ? geometry.height() / lineHeight : 0;
    DISABLEIFNOLVI(true);
}

_LVINFO::~_LVINFO() {
    // The message and its blinking go with the list (unless the window took them first).
    if (info_widget_) delete OINFOTEXT;
    OINFOTEXT = nullptr;
}

// Replaces the list with a message. The text and ground are set even while LHIDING is on;
// HIDING(false) then brings the message up, because LINFOSHOWED remembers it.
void _LVINFO::SHOWLVINFO(const std::string& text, std::optional<int> colour) {
    int lines = 1;
    // The step of 2 passes over the "\r\n" just found. "A\r\nB" counts as 2 lines, and a lone "\n"
    // does not count.
    for (size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p + 2)) ++lines;
    if (!info_widget_) return;
    HIDE();
    LINFOSHOWED = true;
    // With 12 lines of room and a message of 2, 5 blank lines go above it. A message longer than
    // the room starts at the top.
    const int blank = std::max(0, (WINFOLINES - lines) / 2);
    std::string caption;
    for (int i = 0; i < blank; ++i) caption += "\r\n";
    OINFOTEXT->CAPTION(caption + text);
    const int c = colour.value_or(1);
    // A colour outside 1 to 3 leaves the ground as the last message had it, whereas no colour at
    // all means 1, red.
    if (c == 1 || c == 2 || c == 3) {
        ground_ = c == 1 ? kRed : c == 2 ? kYellow : kGreen;
        OINFOTEXT->BACKGROUND(BRUSH(COLOR::from_colorref(ground_)));
    }
    SHOWLVINFOEX();
}

void _LVINFO::SHOWLVINFOEX() {
    if (!LHIDING && info_widget_) OINFOTEXT->SHOW();
}

void _LVINFO::HIDEINFO() {
    // The flag is cleared first, so a later HIDING(false) brings back the list and not the
    // message.
    LINFOSHOWED = false;
    if (info_widget_) OINFOTEXT->HIDE();
    HIDEINFOEX();
}

void _LVINFO::HIDEINFOEX() {
    if (!LHIDING) SHOW();
}

// Turning it on only blocks later shows. Turning it off shows the message or the list, whichever
// LINFOSHOWED selects.
void _LVINFO::HIDING(bool on) {
    LHIDING = on;
    if (LINFOSHOWED) SHOWLVINFOEX();
    else HIDEINFO();
}

_LVINFONOCOLUMNHEADER::_LVINFONOCOLUMNHEADER(WINDOW* owner, int id, const QRect& geometry, uint32_t style)
    : _LVINFO(owner, id, geometry, style | 0xC000u) {
    if (QTreeView* v = view()) v->setHeaderHidden(true);
}

// ---------------------------------------------------------------- auto-add list

_LVAUTORESPONSE::_LVAUTORESPONSE(WINDOW* owner, int id, const QRect& geometry, uint32_t style)
    : _LISTVIEW(owner, id, geometry, style | ws::TABSTOP) {
    if (QWidget* w = qwidget()) w->setFocusPolicy(Qt::StrongFocus);
}

void _LVAUTORESPONSE::FOCUSCHANGE(bool gained) {
    // The base's handling or the owner's reaction may destroy this list. The shared flag outlives
    // it and is tested before members are touched again.
    std::shared_ptr<bool> alive = alive_flag();
    _LISTVIEW::FOCUSCHANGE(gained);
    if (!*alive || !gained) return;
    // The focus coming back after a request uses up the flag and asks nothing. Otherwise a user
    // who adds no row would be asked again as soon as the focus returned to the still empty list.
    if (LRESPONDING) {
        LRESPONDING = false;
        return;
    }
    if (ITEMCOUNT() > 0) return;
    WINDOW* owner = OWNER();
    if (!owner) return;
    // Set before the request, because the focus may leave and return while the owner is still
    // handling it.
    LRESPONDING = true;
    QPointer<QWidget> ownerAlive = owner->qwidget();
    // One request, by name, as every add request of the window bases goes.
    if (owner->HASMETHOD("BUTTONTAMBAH")) owner->SEND("BUTTONTAMBAH");
    else if (owner->HASMETHOD("BTNTAMBAH")) owner->SEND("BTNTAMBAH");
    // Both the list and its owner's widget must have survived the request before the focus is
    // taken back.
    if (!*alive || !ownerAlive) return;
    SETFOCUS();
    // A focus that the owner's reaction took away and gave back has come and gone by
    // now; one that arrives later is a new one.
    if (HASFOCUS()) LRESPONDING = false;
}

// ---------------------------------------------------------------- running totals

namespace {

// Makes " sum " and "SUM" the same operation.
std::string kinds_op(const std::string& op) { return rt::ascii_upper(rt::alltrim(op)); }

rt::Decimal kinds_value(const LISTVIEWITEM* row, const std::string& column) {
    if (!row) return rt::Decimal();
    // An amount out of range counts as 0, so one such cell does not stop the totals. Adding and
    // removing the row both read it as 0 and cancel out.
    try {
        return lvfig::cell_number_or_zero(row->GETVALUE(column));
    } catch (const rt::DecimalError&) {
        return rt::Decimal();
    }
}

std::string kinds_key(const LISTVIEWITEM* row, const std::string& column) {
    return row ? kinds_cell_text(row->GETVALUE(column)) : std::string();
}

void kinds_remove(std::multiset<rt::Decimal>& values, rt::Decimal v) {
    // Erasing by iterator takes out one entry, while erasing by value would take out all equal
    // ones: {5, 5, 8} without one 5 must stay {5, 8} for the maximum and minimum to hold.
    if (auto it = values.find(v); it != values.end()) values.erase(it);
}

}  // namespace

_LVTEXTINFO::_LVTEXTINFO(WINDOW* owner, int id, const QRect& geometry, uint32_t style)
    : _LISTVIEW(owner, id, geometry, style) {}

void _LVTEXTINFO::LVTEXTADD(const std::string& operation, const std::string& column, const std::string& label,
                            const std::string& picture, const std::string& groupColumn) {
    // The three vectors run in parallel, with index i meaning the same definition in each, so they
    // must grow together. Rows already in the list count only after LVTEXTREFRESHALL.
    ALVTEXTDEF.push_back({operation, column, label, picture, groupColumn});
    ALVTEXTFIG.emplace_back();
    ALVTEXTGROUP.emplace_back();
}

// Takes an index from 1, ignores one out of range and changes only the parts given. Nothing is
// recomputed: after a change of column LVTEXTREFRESHALL is needed, since the kept sums come from
// the old column.
void _LVTEXTINFO::LVTEXTMODIFY(int index, std::optional<std::string> operation, std::optional<std::string> column,
                               std::optional<std::string> label, std::optional<std::string> picture) {
    if (index < 1 || index > static_cast<int>(ALVTEXTDEF.size())) return;
    Definition& d = ALVTEXTDEF[static_cast<size_t>(index - 1)];
    if (operation) d.operation = *operation;
    if (column) d.column = *column;
    if (label) d.label = *label;
    if (picture) d.picture = *picture;
}

void _LVTEXTINFO::LVTEXT(FIXEDTEXT* text) {
    OLVTEXT = text;
    // Figures are not kept up while there is no target, so a new target needs the full count.
    LVTEXTREFRESHALL();
}

_LISTBOX* _LVTEXTINFO::LVTEXTLB(_LISTBOX* listBox, int tabStop, int tabCount) {
    OLVTEXTLB = listBox;
    if (listBox) {
        listBox->SETSTYLE(ws::TABSTOP, false);
        listBox->LOSTFOCUSNOSELECTION(true);
        listBox->SETTABS(tabStop, tabCount);
    }
    LVTEXTREFRESHALL();
    return listBox;
}

std::vector<rt::Decimal> _LVTEXTINFO::LVTEXTVALUE() const {
    std::vector<rt::Decimal> out;
    // Gives the sums whatever operation a definition names, in the order of the definitions.
    for (const Figures& f : ALVTEXTFIG) out.push_back(f.sum);
    return out;
}

void _LVTEXTINFO::LVTEXTREFRESHALL() {
    // The reset comes before the target test, so without a target the figures stand at zero
    // instead of at old values.
    for (size_t i = 0; i < ALVTEXTDEF.size(); ++i) {
        ALVTEXTFIG[i] = Figures();
        ALVTEXTGROUP[i].clear();
    }
    if (!has_target()) return;
    // The figures are taken over every row at once and the target written once.
    for (int r = 1; r <= ITEMCOUNT(); ++r) {
        const auto row = GETITEMATTRIBUTES(r);
        for (size_t i = 0; i < ALVTEXTDEF.size(); ++i) {
            const Definition& d = ALVTEXTDEF[i];
            const rt::Decimal v = kinds_value(&*row, d.column);
            Figures& f = ALVTEXTFIG[i];
            ++f.count;
            f.sum += v;
            f.values.insert(v);
            if (d.groupColumn.empty()) continue;
            const std::string key = kinds_key(&*row, d.groupColumn);
            auto& groups = ALVTEXTGROUP[i];
            // Groups are matched by shown text and kept in order of first appearance, which is
            // also the order of their lines in the target.
            auto g = std::find_if(groups.begin(), groups.end(), [&](const Figures& x) { return x.key == key; });
            if (g == groups.end()) {
                groups.emplace_back();
                g = std::prev(groups.end());
                g->key = key;
            }
            ++g->count;
            g->sum += v;
            g->values.insert(v);
        }
    }
    write_target();
}

// Adjusts the figures by a difference instead of reading the rows again. A new row comes as added
// alone, an edited one as both: changing 30 to 45 takes a sum of 100 to 70 and then to 115.
void _LVTEXTINFO::LVTEXTREFRESH(const LISTVIEWITEM* added, const LISTVIEWITEM* removed) {
    if (!has_target()) return;
    for (size_t i = 0; i < ALVTEXTDEF.size(); ++i) {
        const Definition& d = ALVTEXTDEF[i];
        Figures& f = ALVTEXTFIG[i];
        if (removed) {
            const rt::Decimal v = kinds_value(removed, d.column);
            --f.count;
            f.sum -= v;
            kinds_remove(f.values, v);
        }
        if (added) {
            const rt::Decimal v = kinds_value(added, d.column);
            ++f.count;
            f.sum += v;
            f.values.insert(v);
        }
        if (d.groupColumn.empty()) continue;
        auto& groups = ALVTEXTGROUP[i];
        if (removed) {
            const std::string key = kinds_key(removed, d.groupColumn);
            // A group left without rows stays with a count of 0 and keeps its line until the next
            // LVTEXTREFRESHALL.
            for (Figures& g : groups)
                if (g.key == key) {
                    const rt::Decimal v = kinds_value(removed, d.column);
                    --g.count;
                    g.sum -= v;
                    kinds_remove(g.values, v);
                    break;
                }
        }
        if (added) {
            // The key is read from the new row, so an edit of the group column moves the amount
            // from the old group to the new one.
            const std::string key = kinds_key(added, d.groupColumn);
            auto g = std::find_if(groups.begin(), groups.end(), [&](const Figures& x) { return x.key == key; });
            if (g == groups.end()) {
                groups.emplace_back();
                g = std::prev(groups.end());
                g->key = key;
            }
            const rt::Decimal v = kinds_value(added, d.column);
            ++g->count;
            g->sum += v;
            g->values.insert(v);
        }
    }
    write_target();
}

rt::Decimal _LVTEXTINFO::figure(size_t i) const {
    const std::string op = kinds_op(ALVTEXTDEF[i].operation);
    const Figures& f = ALVTEXTFIG[i];
    // The rows come from the list itself here, whereas group_figure uses the group's own count.
    // The average is taken to 4 decimals: a sum of 10 over 3 rows gives 3.3333.
    const long long rows = ITEMCOUNT();
    if (op == "COUNT") return rt::Decimal(rows);
    if (op == "SUM") return f.sum;
    if (op == "AVERAGE") return rows == 0 ? rt::Decimal() : rt::Decimal::div(f.sum, rt::Decimal(rows), 4);
    if (op == "MAXIMUM") return f.max();
    if (op == "MINIMUM") return f.min();
    return rt::Decimal();
}

rt::Decimal _LVTEXTINFO::group_figure(size_t i, size_t j) const {
    const std::string op = kinds_op(ALVTEXTDEF[i].operation);
    const Figures& g = ALVTEXTGROUP[i][j];
    if (op == "COUNT") return rt::Decimal(g.count);
    if (op == "SUM") return g.sum;
    // The count can be 0, because LVTEXTREFRESH keeps a group whose last row has gone.
    if (op == "AVERAGE") return g.count == 0 ? rt::Decimal() : rt::Decimal::div(g.sum, rt::Decimal(g.count), 4);
    if (op == "MAXIMUM") return g.max();
    if (op == "MINIMUM") return g.min();
    return rt::Decimal();
}

void _LVTEXTINFO::add_line(const std::string& label, const std::string& value, bool indented) {
    if (OLVTEXT) {
        // The text target takes the lines one after another in a single caption and ignores
        // indented.
        OLVTEXT->CAPTION(OLVTEXT->CAPTION() + rt::rtrim(label) + " " + rt::rtrim(value));
    } else if (OLVTEXTLB) {
        // Both forms have two tabs before the colon, one of them ahead of the label when indented,
        // so the values line up as long as the labels fit their tab stops.
        OLVTEXTLB->ADDITEM(indented ? "\t" + label + "\t:  " + value + "\t" : label + "\t\t:  " + value + "\t",
                           Value());
    }
}

// Empties the target and writes it anew. When both targets are set, the text wins over the list
// box, here as in add_line.
void _LVTEXTINFO::write_target() {
    if (OLVTEXT) OLVTEXT->CAPTION(std::string());
    else if (OLVTEXTLB) OLVTEXTLB->DELETEALL();
    else return;
    static const std::set<std::string> known = {"COUNT", "SUM", "AVERAGE", "MAXIMUM", "MINIMUM"};
    for (size_t i = 0; i < ALVTEXTDEF.size(); ++i) {
        const Definition& d = ALVTEXTDEF[i];
        // An unknown operation writes no line, nor any for its groups.
        if (!known.count(kinds_op(d.operation))) continue;
        add_line(d.label, VOTRANSFORM(figure(i).to_double(), d.picture), false);
        if (d.groupColumn.empty()) continue;
        for (size_t j = 0; j < ALVTEXTGROUP[i].size(); ++j)
            add_line(ALVTEXTGROUP[i][j].key, VOTRANSFORM(group_figure(i, j).to_double(), d.picture), true);
    }
    // The owner is told last, when the target is complete, and only if it has the method.
    if (!SYMLVTEXTMETHOD.empty() && OWNER() && OWNER()->HASMETHOD(SYMLVTEXTMETHOD)) OWNER()->SEND(SYMLVTEXTMETHOD);
}

void _LVTEXTINFO::INSERTITEM(LISTVIEWITEM item, std::optional<int> position, double id,
                             std::optional<long long> order, long long textColor, long long bkColor,
                             std::shared_ptr<const QFont> font, std::vector<LvStoredRow>* rowsCopy, bool insertItem) {
    // The copy is taken before item is moved into the base call; afterwards its values could no
    // longer be relied on.
    const LISTVIEWITEM added = item;
    const int before = ITEMCOUNT();
    _LISTVIEW::INSERTITEM(std::move(item), position, id, order, textColor, bkColor, std::move(font), rowsCopy,
                          insertItem);
    // The count tells whether a row really entered the list; if none did, the figures must not
    // change.
    if (ITEMCOUNT() > before) LVTEXTREFRESH(&added, nullptr);
}

bool _LVTEXTINFO::SETITEMATTRIBUTES(const LISTVIEWITEM& item, std::optional<long long> textColor,
                                    std::optional<long long> bkColor, std::shared_ptr<const QFont> font) {
    // The old row must be read before the base overwrites it, since its amounts are what
    // LVTEXTREFRESH subtracts.
    const auto old = GETITEMATTRIBUTES(item.ITEMINDEX);
    const bool ok = _LISTVIEW::SETITEMATTRIBUTES(item, textColor, bkColor, std::move(font));
    if (ok && old) {
        // The stored row is read back so that the amounts added are those the list now holds; item
        // serves only if that gives nothing.
        const auto now = GETITEMATTRIBUTES(item.ITEMINDEX);
        LVTEXTREFRESH(now ? &*now : &item, &*old);
    }
    return ok;
}

void _LVTEXTINFO::DELETEITEM(int row) {
    _LISTVIEW::DELETEITEM(row);
    // Counting anew from the remaining rows also drops groups that have become empty.
    LVTEXTREFRESHALL();
}

void _LVTEXTINFO::DELETEALL(bool clearSortImage) {
    _LISTVIEW::DELETEALL(clearSortImage);
    LVTEXTREFRESHALL();
}
