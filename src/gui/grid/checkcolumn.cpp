/*
 * Keeps a grid's marked rows as ranges of record numbers and connects them to the check-box column
 * and the browser that shows it. The range set at the top does the arithmetic; the column changes
 * it for the server's current record or for all shown records, and its cells are answered straight
 * from it. A click goes from the browser to the column, which changes the marks and calls the
 * browser back to repaint and tell its owner. Reading the selection compares the marks with the
 * records shown at that moment, so marks on hidden records stay stored but are not reported.
 */
#include "gui/grid/checkcolumn.h"

#include <algorithm>

#include "gui/grid/bdbserver.h"
#include "gui/grid/grid_base.h"
#include "platform/grid/arrayserver.h"
#include "platform/tables/workarea.h"
#include "util/globals.h"

namespace grid {

// Ranges never overlap, so only the last one starting at or before the number can hold it. With
// 3..7 and 10..12, asking for 8 finds 10 as the next start, steps back to 3..7 and fails because 8
// is past 7.
bool RecordRanges::contains(uint32_t recno) const {
    auto it = ranges_.upper_bound(recno);
    if (it == ranges_.begin()) return false;
    --it;
    return recno <= it->second;
}

// Keeps neighbouring numbers in one range: with 1..3 and 5..9 stored, inserting 4 removes both and
// stores 1..9. Record 0 is no record and is ignored.
void RecordRanges::insert(uint32_t recno) {
    if (recno == 0 || contains(recno)) return;
    uint32_t first = recno, last = recno;
    // Joins the range ending just before and the one starting just after.
    auto after = ranges_.find(recno + 1);
    if (after != ranges_.end()) {
        last = after->second;
        ranges_.erase(after);
    }
    // The number is in no range here, so the entry before this position starts below it and is the
    // only one that can end right before it.
    auto it = ranges_.lower_bound(recno);
    if (it != ranges_.begin()) {
        auto before = std::prev(it);
        if (before->second + 1 == recno) {
            first = before->first;
            ranges_.erase(before);
        }
    }
    ranges_[first] = last;
}

// Removing a number from the middle splits its range: 3..9 without 5 becomes 3..4 and 6..9. At
// either end only one piece is put back, and a range of one number disappears.
void RecordRanges::erase(uint32_t recno) {
    auto it = ranges_.upper_bound(recno);
    if (it == ranges_.begin()) return;
    --it;
    if (recno > it->second) return;
    // Both ends are copied first because erasing the entry invalidates the iterator.
    const uint32_t first = it->first, last = it->second;
    ranges_.erase(it);
    if (first < recno) ranges_[first] = recno - 1;
    if (recno < last) ranges_[recno + 1] = last;
}

// Joins flags and existing ranges by painting both into one flag vector and building the ranges
// anew. Time and memory grow with the highest record number, not with the number of marks.
void RecordRanges::insert_all(const std::vector<bool>& flags) {
    std::vector<bool> all = flags;
    for (const auto& [first, last] : ranges_) {
        if (all.size() <= last) all.resize(static_cast<size_t>(last) + 1, false);
        std::fill(all.begin() + first, all.begin() + last + 1, true);
    }
    ranges_.clear();
    for (size_t r = 1; r < all.size(); ++r) {
        if (!all[r]) continue;
        size_t end = r;
        while (end + 1 < all.size() && all[end + 1]) ++end;
        ranges_.emplace_hint(ranges_.end(), static_cast<uint32_t>(r), static_cast<uint32_t>(end));
        // The number after the run is known to be unset, so the loop's own increment may step over
        // it.
        r = end;
    }
}

// With 2..4 and 6..8 marked, removing 5 moves the second range to 5..7, which now touches the
// first, and the result is 2..7.
void RecordRanges::remove_shift(uint32_t recno) {
    if (recno == 0) return;
    // Must come before the shift: once the number is in no range, each range lies wholly below it
    // or wholly above it and can be moved as a whole.
    erase(recno);
    std::map<uint32_t, uint32_t> moved;
    for (const auto& range : ranges_) {
        uint32_t first = range.first, last = range.second;
        if (first > recno) {
            --first;
            --last;
        }
        // Ranges that now touch become one.
        if (!moved.empty() && std::prev(moved.end())->second + 1 >= first) {
            auto& tail = std::prev(moved.end())->second;
            tail = std::max(tail, last);
        } else {
            moved.emplace_hint(moved.end(), first, last);
        }
    }
    ranges_ = std::move(moved);
}

uint64_t RecordRanges::count() const {
    uint64_t n = 0;
    for (const auto& [first, last] : ranges_) n += uint64_t(last) - first + 1;
    return n;
}

std::vector<std::pair<uint32_t, uint32_t>> RecordRanges::list() const {
    return {ranges_.begin(), ranges_.end()};
}

namespace {

// A table's rows as its work area walks them: the order's condition and the hiding of
// deleted records apply, in natural order too. The area is put back where it stood.
bool table_shown_records(_BDBSERVER& server, std::vector<bool>& shown) {
    // Position and end-of-file state are both read before the first move, since the walk below
    // ends at end of file.
    WorkArea& a = server.table().AREA();
    const uint32_t keep = a.recno();
    const bool wasEof = a.eof();
    try {
        for (a.goTop(); !a.eof(); a.skip(1)) {
            const uint32_t recno = a.recno();
            if (recno >= shown.size()) shown.resize(static_cast<size_t>(recno) + 1, false);
            shown[recno] = true;
        }
        a.goTo(wasEof ? 0 : keep);
        return true;
    } catch (const std::exception&) {
        a.goTo(wasEof ? 0 : keep);
        // A walk that broke off leaves half-set flags; they are wiped so that the caller can start
        // again by rows.
        std::fill(shown.begin(), shown.end(), false);
        return false;
    }
}

}  // namespace

// A table is walked in its work area; any other server, or a table whose walk threw, is asked row
// by row.
std::vector<bool> shown_records(GridServer& server) {
    std::vector<bool> shown(static_cast<size_t>(server.LASTREC()) + 1, false);
    if (auto* table = dynamic_cast<_BDBSERVER*>(&server); table && table_shown_records(*table, shown)) return shown;
    const uint32_t rows = server.ROWCOUNT();
    for (uint32_t row = 1; row <= rows; ++row) {
        const uint32_t recno = server.ROWRECNO(row);
        if (recno == 0) continue;  // a row the order counts but the walk does not show
        // The vector was sized by the last record number asked at the start; a higher record
        // number makes it grow instead of writing past its end.
        if (recno >= shown.size()) shown.resize(static_cast<size_t>(recno) + 1, false);
        shown[recno] = true;
    }
    return shown;
}

}  // namespace grid

// ---------------------------------------------------------------- the column

_BCHECKCOLUMN::_BCHECKCOLUMN(_BBROWSER* owner) : grid_(owner) {
    name = "CHECK";
    caption = " ";
    valType = 'L';
    viewValueAs = "CHECKBOX";
    width = 24;
    alignment = 0x303;
    // The cell toggles by the grid's click rule, never through a cell editor.
    editable = false;
    // The cell's value is looked up by record number at each asking, so a changed mark needs only
    // a repaint.
    expression = [this](grid::GridServer&, uint32_t recno) -> grid::Value { return MARKS.contains(recno); };
}

// The listener holds a pointer to this column and must leave the server before the column goes. A
// watched server therefore has to outlive the column or be released earlier by another call of
// watch.
_BCHECKCOLUMN::~_BCHECKCOLUMN() { watch(nullptr); }

void _BCHECKCOLUMN::watch(grid::GridServer* server) {
    if (watched_ && listener_) watched_->remove_listener(listener_);
    watched_ = nullptr;
    listener_ = 0;
    // Only a server that renumbers its records on deletion needs following; a table
    // keeps a deleted record's number.
    if (!dynamic_cast<BARRAYSERVER*>(server)) return;
    watched_ = server;
    current_ = server->EOF_() ? 0 : server->RECNO();
    listener_ = server->add_listener([this](grid::Notice n, const std::string&) {
        // The mark is moved by the record number remembered from the previous notice, before that
        // number is refreshed. With 4..6 marked and 5 current, a deletion leaves 4..5: the old
        // record 6 keeps its mark under its new number.
        if (n == grid::Notice::Delete && current_ > 0) MARKS.remove_shift(current_);
        // Zero means that no record is known, and a deletion told in that state shifts nothing.
        current_ = n == grid::Notice::Reset || watched_->EOF_() ? 0 : watched_->RECNO();
    });
}

// Without a server or a current record it answers false and the grid is not told. Marking a record
// already marked still counts as done and is told.
bool _BCHECKCOLUMN::CHECK() {
    grid::GridServer* s = grid_ ? grid_->SERVER() : nullptr;
    if (!s || s->EOF_() || s->RECNO() == 0) return false;
    MARKS.insert(s->RECNO());
    if (grid_) grid_->CHECKCOLUMNSTATE();
    return true;
}

bool _BCHECKCOLUMN::UNCHECK() {
    grid::GridServer* s = grid_ ? grid_->SERVER() : nullptr;
    if (!s || s->EOF_() || s->RECNO() == 0) return false;
    MARKS.erase(s->RECNO());
    if (grid_) grid_->CHECKCOLUMNSTATE();
    return true;
}

bool _BCHECKCOLUMN::CHECKALL() {
    grid::GridServer* s = grid_ ? grid_->SERVER() : nullptr;
    if (!s) return false;
    // Adds to the marks already there; marks on records not shown now are kept.
    MARKS.insert_all(grid::shown_records(*s));
    if (grid_) grid_->CHECKCOLUMNSTATE();
    return true;
}

bool _BCHECKCOLUMN::UNCHECKALL() {
    // Clears the marks of records the grid does not show now as well.
    MARKS.clear();
    if (grid_) grid_->CHECKCOLUMNSTATE();
    return true;
}

std::vector<uint32_t> _BCHECKCOLUMN::shown_marked() const {
    std::vector<uint32_t> out;
    grid::GridServer* s = grid_ ? grid_->SERVER() : nullptr;
    // With no marks the walk over the whole server is spared.
    if (!s || MARKS.empty()) return out;
    const std::vector<bool> shown = grid::shown_records(*s);
    // Marks 2..5 with records 1, 3 and 5 shown give 3 and 5. The 64-bit counter cannot wrap round
    // when a range ends at the highest 32-bit number.
    for (const auto& [first, last] : MARKS.list())
        for (uint64_t r = first; r <= last && r < shown.size(); ++r)
            if (shown[static_cast<size_t>(r)]) out.push_back(static_cast<uint32_t>(r));
    return out;
}

uint32_t _BCHECKCOLUMN::shown_marked_count() const {
    grid::GridServer* s = grid_ ? grid_->SERVER() : nullptr;
    if (!s || MARKS.empty()) return 0;
    const std::vector<bool> shown = grid::shown_records(*s);
    uint32_t n = 0;
    for (const auto& [first, last] : MARKS.list())
        for (uint64_t r = first; r <= last && r < shown.size(); ++r) n += shown[static_cast<size_t>(r)];
    return n;
}

// ---------------------------------------------------------------- the grid's side

void _BBROWSER::SETCHECKBOXES(bool on, int position, std::optional<QColor> foreground,
                              std::optional<QColor> background) {
    // A call that does not change the state does nothing at all, so its position and colours are
    // not taken either.
    if (on == LCHECKBOXES) return;
    LCHECKBOXES = on;
    if (on) {
        // The column is made once and only closed when the boxes are switched off, so its marks
        // are still there when they are switched on again.
        if (!OCHECKCOLUMN) {
            auto c = std::make_unique<_BCHECKCOLUMN>(this);
            OCHECKCOLUMN = c.get();
            ADDCOLUMN(std::move(c));
            OCHECKCOLUMN->watch(SERVER());
        }
        OPENCOLUMN(OCHECKCOLUMN, position);
        // The check column counts as one more frozen column; switching off takes that one back,
        // but never below zero.
        FREEZE(FREEZE() + 1);
        const int lang = LANGUAGEGET();
        if (lang == 1 || lang == 2) {
            MENUCONTEXTADD(true, 15152,
                           ::HYPERLABEL{"BROWSER_PILIH_SEMUA", lang == 2 ? "Select &All" : "&Pilih Semua", "", ""}, 2);
            MENUCONTEXTADD(false, 15153,
                           ::HYPERLABEL{"BROWSER_TIDAK_PILIH_SEMUA",
                                        lang == 2 ? "&Unselect All" : "&Tidak Pilih Semua", "", ""},
                           2);
        }
        if (foreground || background) {
            // One condition for the marked rows, whatever the number of showings; a new
            // colour replaces the one given before.
            _BCHECKCOLUMN* col = OCHECKCOLUMN;
            grid::ColorCondition cc;
            cc.holds = [col](grid::GridServer&, uint32_t recno) { return col->Checked(recno); };
            cc.foreground = foreground;
            cc.background = background;
            auto& list = model().rowColors;
            // The remembered place is used only while it still lies inside the list; otherwise the
            // condition is appended and its new place remembered.
            if (checkColorIndex_ >= 0 && checkColorIndex_ < static_cast<int>(list.size())) {
                list[static_cast<size_t>(checkColorIndex_)] = std::move(cc);
            } else {
                checkColorIndex_ = static_cast<int>(list.size());
                list.push_back(std::move(cc));
            }
        }
    } else {
        CLOSECOLUMN(OCHECKCOLUMN);
        FREEZE(std::max(0, FREEZE() - 1));
        MENUCONTEXTDELETE(15152, 2);
        MENUCONTEXTDELETE(15153, 2);
    }
    repaint_marks();
}

uint32_t _BBROWSER::CHECKBOXESSELECTEDCOUNT() {
    if (!LCHECKBOXES || !OCHECKCOLUMN) return 0;
    return OCHECKCOLUMN->shown_marked_count();
}

std::vector<uint32_t> _BBROWSER::CHECKBOXESSELECTEDRECORD() {
    // Before the column exists nothing is marked.
    return OCHECKCOLUMN ? OCHECKCOLUMN->shown_marked() : std::vector<uint32_t>{};
}

void _BBROWSER::CHECKALL() {
    if (LCHECKBOXES && OCHECKCOLUMN) OCHECKCOLUMN->CHECKALL();
}

void _BBROWSER::UNCHECKALL() {
    if (LCHECKBOXES && OCHECKCOLUMN) OCHECKCOLUMN->UNCHECKALL();
}

// Answers 0 when the click was taken as a toggle and 1 when the boxes are off, locked by EDITABLE
// or without a server.
int _BBROWSER::BROWSERCHECKCOLUMN() {
    if (!LCHECKBOXES || !OCHECKCOLUMN || !OCHECKCOLUMN->EDITABLE || !SERVER()) return 1;
    if (OCHECKCOLUMN->Checked(SERVER()->RECNO())) OCHECKCOLUMN->UNCHECK();
    else OCHECKCOLUMN->CHECK();
    return 0;
}

void _BBROWSER::repaint_marks() {
    // An empty model has no last cell to name, so nothing is emitted for it.
    grid::Model& m = model();
    if (m.rowCount() > 0 && m.columnCount() > 0)
        emit m.dataChanged(m.index(0, 0), m.index(m.rowCount() - 1, m.columnCount() - 1));
}

void _BBROWSER::CHECKCOLUMNSTATE() {
    repaint_marks();
    // An owner that does not implement the hooks is simply not told.
    if (auto* hooks = dynamic_cast<GridOwnerHooks*>(OWNER())) hooks->BROWSERCHECKCOLUMNEVENT(CONTROLID());
}

bool _BBROWSER::CELLCLICK() {
    // The toggle comes first, so the mark is already changed when the ordinary click handling
    // runs, which it does for every column.
    if (LCHECKBOXES && OCHECKCOLUMN && GETOPENCOLUMN(CURRENTCOLUMN()) == OCHECKCOLUMN) BROWSERCHECKCOLUMN();
    return BBROWSER::CELLCLICK();
}
