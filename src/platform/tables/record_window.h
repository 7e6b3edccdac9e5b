#pragma once

// Reading many records of a table in any order without copying them. The images lie
// in a read-only mapping of the table file that the window keeps, and the typed reads
// below work on such an image. Meant for readers that need a few fields of each of
// many records (the lines of a ledger and their journal headers), where a work area's
// copy of every whole record into its buffer would cost more than the fields.
//
// The mapping shows the file as it is: a write of any process is seen at once, as a
// work area's next read of the record would see it. It is made on the first read and
// made again, larger, when the file has grown. A record the file does not hold (one
// this open appended in exclusive mode and has not written yet) is read through the
// table into the window's own buffer. A window reads the file its table had open when
// it was made: let it go before the table is packed or zapped.
//
// Also here: the keys of an index order read from the index alone, and the index's
// change counter, for readers that keep what they learnt from the keys for a while.

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"
#include "platform/tables/dbf.h"

class TableOrder;

class DbfRecordWindow {
public:
    explicit DbfRecordWindow(DbfTable& table) : table_(table) {}
    ~DbfRecordWindow();
    DbfRecordWindow(const DbfRecordWindow&) = delete;
    DbfRecordWindow& operator=(const DbfRecordWindow&) = delete;

    DbfTable& table() { return table_; }
    // The image of record recno (the table's record length; byte 0 the delete flag),
    // valid until the next call on this window. Throws DbfError for a record the table
    // does not have, as DbfTable::readRecord does.
    const uint8_t* record(uint32_t recno);
    // The image of record recno where the mapping as it stands already holds it, else
    // null. Changes nothing: while no other call is made on the window, several
    // threads may read through it at once.
    const uint8_t* mapped(uint32_t recno) const;

private:
    void remap(uint64_t needed);
    void unmap();
    DbfTable& table_;
    uint8_t* map_ = nullptr;
    uint64_t mapLen_ = 0;  // bytes mapped (may exceed the file)
    uint64_t valid_ = 0;   // bytes of the file known to exist
    std::vector<uint8_t> own_;
};

// Typed reads of a field in a record image, as a work area reads them from its buffer.
// The caller has checked the field's type: numbers N F I B Y, dates D T, logical L.
namespace dbfimage {
inline std::string_view raw(const DbfField& f, const uint8_t* rec) {
    return {reinterpret_cast<const char*>(rec) + f.offset, size_t(f.length)};
}
double number(const DbfField& f, const uint8_t* rec);
// An N or F field's decimal text read digit for digit (past four decimals rounded half
// away from zero), I and Y exactly, B through from_double. Throws rt::DecimalError for
// a value beyond the amount range.
rt::Decimal decimal(const DbfField& f, const uint8_t* rec);
Date date(const DbfField& f, const uint8_t* rec);
bool logical(const DbfField& f, const uint8_t* rec);
bool isNumber(const DbfField& f);
bool isDate(const DbfField& f);
}  // namespace dbfimage

// Hands every key of an index order to fn in the index's stored order with its record
// number (fn returns false to stop), reading the index alone: no record is read. Call
// it while holding the order for reading (WorkArea::holdOrderRead) for one state of
// the index; without, each leaf's entries are read under a read hold of their own
// and writers go on in between. False, and fn not called, when the order has no index
// file (the natural order).
bool order_walk_keys(TableOrder& order, const std::function<bool(std::string_view key, uint32_t recno)>& fn);
// Appends to out the record numbers that follow recno (record: its image) in the
// order, up to max, as that many TableOrder::next calls would give them, an index
// leaf's entries at a time; the count appended (fewer only at the order's end).
size_t order_next_records(TableOrder& order, uint32_t recno, const uint8_t* record, size_t max,
                          std::vector<uint32_t>& out);
// A counter of the order's index file that moves with every change to the file by any
// open (as seen at the start of the latest read hold); 0 for an order without an index.
uint64_t order_change_count(TableOrder& order);
