#pragma once

// The check-box column of the grids: a column in front of the data with which the
// user marks records (click, the owner's key or double click, Select All and Unselect
// All). The marks are record numbers kept as ranges, so marking every row of a large
// table costs a few ranges, not a mark per record. What the owner reads is the
// marked records the grid shows at the time of reading: a record that left the grid's
// order, filter or table meanwhile is never taken, and the count and the list agree.

#include <cstdint>
#include <map>
#include <vector>

#include "platform/grid/gridcolumn.h"

class _BBROWSER;

namespace grid {

// A set of record numbers kept as ranges {first, last}, in ascending order.
class RecordRanges {
public:
    bool contains(uint32_t recno) const;
    void insert(uint32_t recno);
    void erase(uint32_t recno);
    // Record `recno` left a server that renumbers the later records (an array server):
    // its mark goes and every later mark moves down by one, staying with its record.
    void remove_shift(uint32_t recno);
    // Adds every number whose flag is set (index = record number).
    void insert_all(const std::vector<bool>& flags);
    void clear() { ranges_.clear(); }
    bool empty() const { return ranges_.empty(); }
    uint64_t count() const;
    // The ranges in ascending order (the kit's RecordList).
    std::vector<std::pair<uint32_t, uint32_t>> list() const;
    size_t range_count() const { return ranges_.size(); }

private:
    std::map<uint32_t, uint32_t> ranges_;  // first -> last
};

// The records a server's current order shows: flag per record number (index 0 unused).
// A table server's are the records its work area walks to (deleted ones hidden when
// the program hides them), whatever order; other servers' are their rows.
std::vector<bool> shown_records(GridServer& server);

}  // namespace grid

class _BCHECKCOLUMN : public grid::Column {
public:
    explicit _BCHECKCOLUMN(_BBROWSER* owner);
    ~_BCHECKCOLUMN();
    // Follows the records of a server that renumbers on deletion (none: stops).
    void watch(grid::GridServer* server);

    // The kit's editable switch of the check column: toggling needs it.
    bool EDITABLE = true;
    grid::RecordRanges MARKS;

    bool Checked(uint32_t recno) const { return MARKS.contains(recno); }
    // The current record of the grid's server marked or cleared; every record the grid
    // shows marked; every mark cleared. Each tells the grid once (CHECKCOLUMNSTATE).
    bool CHECK();
    bool UNCHECK();
    bool CHECKALL();
    bool UNCHECKALL();
    // The marked records the grid shows now, in range order, each once.
    std::vector<uint32_t> shown_marked() const;
    uint32_t shown_marked_count() const;

private:
    _BBROWSER* grid_;
    grid::GridServer* watched_ = nullptr;
    int listener_ = 0;
    uint32_t current_ = 0;  // the server's current record as last told
};
