#pragma once

// Sorting and finding over a list view's row store, without any window.
//
// Values compare by type: numbers by size, dates by time, logicals FALSE before TRUE,
// texts case-folded with the runtime's Windows-1252 upper case first and by their bytes
// only to break ties ("apple" beside "Apple", both before "Zebra"). Values of different
// types order by type (nil first). Finding upper-cases by the same rule.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/lvstore.h"
#include "platform/runtime/value.h"

// -1, 0 or 1.
int lv_compare(const Value& a, const Value& b);

// The rows sorted by the values under one name (ascending or descending), or with the
// column's own comparison when it has one for that direction. Equal values keep no
// promised order.
void lv_sort_rows(LvStore& store, const LISTVIEWCOLUMN& column, bool ascending);
// The rows back in insertion order.
void lv_sort_by_order(LvStore& store);

// The sort direction of a column click: the list's memory of the last sort and the
// rule that toggles it.
struct LvSortState {
    std::string oldColumn;   // SYMOLDSORTCOLUMN
    int oldType = 0;         // WOLDSORTTYPE: 1 ascending, 2 descending, 0 none
    int order = 1;           // WORDER: the direction of a column's first sort
};
// The direction for a click on column `name` (forced: 1 or 2 given by the caller);
// 0 sorts nothing. Updates the state as the sort does.
int lv_sort_direction(LvSortState& state, const std::string& name, std::optional<int> forced);

// FINDVALUEEX over the store.
struct LvFindRequest {
    Value value;                                     // ignored when `test` is set
    std::function<bool(const LvStore&, int row)> test;  // row from 0
    std::string column;                              // by name
    bool partial = false;
    bool ignoreCase = false;
    int start = 1;                                   // from 1
    int match = 1;                                   // 1 whole, 2 at a position, 3 at the end
    int position = 0;                                // for match 2, from 1
};
// The first row from the start (from 1) that matches; 0 when none (no wrap-around).
int lv_find(const LvStore& store, const LvFindRequest& request);
// The text test alone: does `cell` match `wanted` under the request's rules?
bool lv_text_matches(const std::string& cell, const std::string& wanted, const LvFindRequest& request);
