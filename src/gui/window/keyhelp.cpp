/*
 * Builds the rows of a key list dialog, checks the types of a pair of bounds, and moves a coloured
 * mark through the rows of a list view. The navigation functions keep no position themselves: each
 * takes the caller's current row, works out a target counted from 1, and answers the row marked
 * afterwards, which the caller passes in on the next call. The colours change in LVRECORDSELECT
 * alone, so one row loses the mark as another gains it. An empty list gives the current row back
 * untouched.
 */
#include "gui/window/keyhelp.h"

#include <algorithm>

#include "util/msgbox.h"
#include "util/system.h"

void KEYHELP::INIT() {
    _DIALOGWINDOW::INIT();
    SIZE(QSize(dlu(0, 0, 298, 114).width(), dlu(0, 0, 298, 114).height()));
    LVHELP = new LISTVIEW(this, 100, dlu(5, 2, 288, 89));
    LVHELP->NAMESYM("LVHELP");
    BUTTONTUTUP_ = new PUSHBUTTON(this, 101, dlu(5, 93, 288, 17), "&Tutup");
    BUTTONTUTUP_->NAMESYM("BUTTONTUTUP");
    CAPTION("Key List");
    NAMESYM("KEYHELP");
    ICONSM("ICON_SETUP");
}

// Row values are matched to columns by the names given to ADDCOLUMN, so the two sets of names must
// agree. The pair {"F2", "Edit"} becomes the row "Key F2", "=", "Edit".
void KEYHELP::POSTINIT() {
    LVHELP->FULLROWSELECT(true);
    LVHELP->ADDCOLUMN(LISTVIEWCOLUMN{"KUNCI", "Key", 7, 1});
    LVHELP->ADDCOLUMN(LISTVIEWCOLUMN{"SAMADENGAN", "", 2, 2});
    LVHELP->ADDCOLUMN(LISTVIEWCOLUMN{"KETERANGAN", "Description", 39, 1});
    _DIALOGWINDOW::POSTINIT();
    for (const auto& [key, description] : keys_) {
        LISTVIEWITEM row;
        row.SETVALUE("KUNCI", "Key " + key);
        row.SETVALUE("SAMADENGAN", "=");
        row.SETVALUE("KETERANGAN", description);
        LVHELP->ADDITEM(row);
    }
}

// ---------------------------------------------------------------- _RANGE

namespace {
void check_bound(const Value& v, const char* which) {
    if (v.is_date() || v.is_number()) return;
    BOXERROR(nullptr, std::string("Value _Range:") + which + " must be DATE/NUMERIC !");
    VOQUIT();
}
}  // namespace

// Both bounds go through the checking setters, Min first, so with two bad values the message names
// Min.
_RANGE::_RANGE(const Value& min, const Value& max) {
    MIN(min);
    MAX(max);
}

const Value& _RANGE::MIN(const Value& v) {
    check_bound(v, "Min");
    min_ = v;
    return min_;
}

const Value& _RANGE::MAX(const Value& v) {
    check_bound(v, "Max");
    max_ = v;
    return max_;
}

// ---------------------------------------------------------------- list-view navigation

LvRow LVRECORDSELECT(LISTVIEW& lv, const LvRow& newRow, const LvRow& current) {
    // No target, as when stepping past either end, leaves the present mark where it is.
    if (!newRow) return current;
    if (current) {
        LISTVIEWITEM old = *current;
        // The row as it stands now, with the default colours back.
        if (auto fresh = lv.GETITEMATTRIBUTES(old.ITEMINDEX)) old = *fresh;
        old.SETVALUE("LVITEMTEXTCOLOR", -1);
        old.SETVALUE("LVITEMBKCOLOR", -1);
        lv.SETITEMATTRIBUTES(old);
    }
    // The old row is reset before this one is marked. When both are the same row, as with Home on
    // row 1, the opposite order would wipe out the new mark.
    LISTVIEWITEM mark = *newRow;
    mark.SETVALUE("LVITEMTEXTCOLOR", kLvMarkText);
    mark.SETVALUE("LVITEMBKCOLOR", kLvMarkBack);
    lv.SETITEMATTRIBUTES(mark);
    lv.ENSUREVISIBLE(mark.ITEMINDEX, false);
    return mark;
}

namespace {
LvRow move_to(LISTVIEW& lv, int row, const LvRow& current) {
    return LVRECORDSELECT(lv, lv.GETITEMATTRIBUTES(row), current);
}
}  // namespace

LvRow LVNEXTRECORD(LISTVIEW& lv, const LvRow& current) {
    int count = lv.ITEMCOUNT();
    if (count == 0) return current;
    if (!current) return move_to(lv, 1, current);
    if (current->ITEMINDEX >= count) return LVRECORDSELECT(lv, std::nullopt, current);
    return move_to(lv, current->ITEMINDEX + 1, current);
}

LvRow LVPREVIOUSRECORD(LISTVIEW& lv, const LvRow& current) {
    int count = lv.ITEMCOUNT();
    if (count == 0) return current;
    if (!current) return move_to(lv, count, current);
    if (current->ITEMINDEX <= 1) return LVRECORDSELECT(lv, std::nullopt, current);
    return move_to(lv, current->ITEMINDEX - 1, current);
}

LvRow LVHOMERECORD(LISTVIEW& lv, const LvRow& current) {
    if (lv.ITEMCOUNT() == 0) return current;
    return move_to(lv, 1, current);
}

LvRow LVENDRECORD(LISTVIEW& lv, const LvRow& current) {
    if (lv.ITEMCOUNT() == 0) return current;
    return move_to(lv, lv.ITEMCOUNT(), current);
}

LvRow LVSCROLLUPRECORD(LISTVIEW& lv, const LvRow& current) {
    int count = lv.ITEMCOUNT();
    if (count == 0) return current;
    // Without a current row the page is counted back from the last one: 50 rows at 10 per page
    // give row 40, while from row 4 the result -6 is raised to 1.
    int base = current ? current->ITEMINDEX : count;
    return move_to(lv, std::max(1, base - lv.ITEMSPERPAGE()), current);
}

LvRow LVSCROLLDOWNRECORD(LISTVIEW& lv, const LvRow& current) {
    int count = lv.ITEMCOUNT();
    if (count == 0) return current;
    // Without a current row this lands on the last row of the first page. With 50 rows at 10 per
    // page, row 45 gives 55, which is cut to 50.
    int target = current ? current->ITEMINDEX + lv.ITEMSPERPAGE() : lv.ITEMSPERPAGE();
    return move_to(lv, std::min(count, target), current);
}
