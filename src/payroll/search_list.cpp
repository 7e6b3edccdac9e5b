/*
 * Adds or refreshes one row of a list view, using the record number kept in RECNO as the row's
 * key.
 */
#include "payroll/search_list.h"

#include "gui/list/listview.h"

namespace payroll {

void pay_list_put(_LISTVIEW& lv, uint32_t recno, const std::function<void(LISTVIEWITEM&)>& fill,
                  bool ensureVisible) {
    const int existing = lv.FINDVALUEEX(Value(static_cast<double>(recno)), "RECNO", false);
    LISTVIEWITEM row;
    if (existing > 0) {
        if (auto found = lv.GETITEMATTRIBUTES(existing)) row = *found;
    } else {
        row.STATEIMAGEINDEX = 1;
    }
    fill(row);
    // Set after fill, so that the callback cannot change the key by which the next call finds this
    // row.
    row.SETVALUE("RECNO", Value(static_cast<double>(recno)));
    row.IMAGEINDEX = 1;
    if (existing > 0) {
        lv.SETITEMATTRIBUTES(row);
        if (ensureVisible) lv.ENSUREVISIBLE(existing);
    } else {
        lv.ADDITEM(row, 0);
        if (ensureVisible) lv.ENSUREVISIBLE(lv.ITEMCOUNT());
    }
}

}  // namespace payroll
