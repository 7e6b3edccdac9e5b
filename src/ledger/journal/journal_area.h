#pragma once

// Small helpers of the journal folder's walks over a table area.

#include <cstdint>
#include <memory>
#include <string>

class ALIASSELECT;
class WorkArea;

// The order and record of an area, put back when it ends (a record beyond the end
// of the table, or none, is left as it is then).
class JOURNALAREAKEEP {
public:
    explicit JOURNALAREAKEEP(WorkArea& a);
    ~JOURNALAREAKEEP();
    JOURNALAREAKEEP(const JOURNALAREAKEEP&) = delete;
    JOURNALAREAKEEP& operator=(const JOURNALAREAKEEP&) = delete;

private:
    WorkArea& a_;
    std::string order_;
    uint32_t rec_;
};

// The area selected, its order and record kept for the time of a reading: the order
// and the record put back when it ends, then the area selected before.
class JOURNALAREAHOLD {
public:
    explicit JOURNALAREAHOLD(WorkArea& a);
    ~JOURNALAREAHOLD();
    JOURNALAREAHOLD(const JOURNALAREAHOLD&) = delete;
    JOURNALAREAHOLD& operator=(const JOURNALAREAHOLD&) = delete;

private:
    WorkArea& a_;
    uint32_t recno_;
    std::unique_ptr<ALIASSELECT> sel_;
    std::string order_;
};

// The area stands on a row that is neither flagged deleted nor soft-deleted
// (TGL_HAPUS empty where the table has it).
bool JOURNALROWLIVE(WorkArea& a);
