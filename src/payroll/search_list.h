#pragma once

// The match lists of the payroll search windows: a match goes into the list once, by
// its record number.

#include <cstdint>
#include <functional>

class _LISTVIEW;
class LISTVIEWITEM;

namespace payroll {

// Puts the record `recno` into the list: its row is updated when listed already, else
// a new row (ticked) goes first; `fill` sets the row's values. With `ensureVisible`
// the row is scrolled into view.
void pay_list_put(_LISTVIEW& list, uint32_t recno, const std::function<void(LISTVIEWITEM&)>& fill,
                  bool ensureVisible);

}  // namespace payroll
