#pragma once

// Work areas: open tables under aliases, with a record pointer each.
//
// WorkAreas is the registry of open tables (one per process is used by the
// system: WorkAreas::global()); each WorkArea holds one DbfTable, its alias,
// its area number, its position (record number, BOF, EOF, found flag), the
// current record buffer and its controlling order.
//
// Navigation goes through the controlling order, a TableOrder object. With
// none set the natural order (record numbers) is used. The index layer
// supplies its own TableOrder objects (one per tag) and makes one the
// controlling order with setOrder(); goTop, goBottom, skip and seek then ask
// it, and the work area adds the hiding of deleted records when the global
// switch is on. The order decides nothing about deleted records itself.
//
// Record buffer: fields are read from and written into the current record's
// buffer. A changed buffer is written back (and the index hooks told) when
// the pointer moves, on flush(), commit(), unlock, append and close, like the
// xBase drivers do.
//
// Global switches (per registry): deleted records hidden (the shell turns it
// on), soft seek (default for seek when the caller gives none), exclusive
// (every shared open becomes exclusive).

#include <cstdint>
#include <map>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"
#include "platform/tables/dbf.h"
#include "platform/tables/expr.h"

// A field value: nothing (phantom record / unknown), text (C, M: bytes as
// stored, C padded to its width), number (N F I B Y), logical (L), date (D T).
using FieldValue = std::variant<std::monostate, std::string, double, bool, Date>;

class WorkArea;

// A table's fields as the expression compiler sees them (field order and
// offsets of the record buffer; alias empty = any alias prefix accepted).
class DbfExprSchema : public ExprSchema {
public:
    explicit DbfExprSchema(const DbfTable& table, std::string alias = {});
    int fieldCount() const override { return static_cast<int>(fields_.size()); }
    const ExprField& field(int i) const override { return fields_[static_cast<size_t>(i)]; }
    std::string alias() const override { return alias_; }

private:
    std::vector<ExprField> fields_;
    std::string alias_;
};

// Result of a seek in an order.
struct SeekResult {
    uint32_t recno = 0;  // record to stand on; 0 = end of file
    bool found = false;
};

// A controlling order. Record numbers are 1-based; 0 means "none" (end of
// the order). The record images passed are the current record buffer of the
// work area (byte 0 delete flag), so an index order can compute the current
// key without reading the file again.
class TableOrder {
public:
    virtual ~TableOrder() = default;
    virtual std::string name() const = 0;  // tag name; "" for the natural order
    virtual uint32_t first() = 0;
    virtual uint32_t last() = 0;
    virtual uint32_t next(uint32_t recno, const uint8_t* record) = 0;
    virtual uint32_t prev(uint32_t recno, const uint8_t* record) = 0;
    // Seek a key. soft: when not found, stand on the next greater key (end
    // of file when none). last: the last of equal keys. The natural order
    // cannot seek (throws DbfError).
    virtual SeekResult seek(const FieldValue& key, bool soft, bool last);
    // The key of a record in this order (for the check of a found key);
    // monostate for the natural order.
    virtual FieldValue keyValue(uint32_t recno, const uint8_t* record);
    // Number of keys, and the position of a record among them (1-based; 0
    // when the record is not in the order).
    virtual uint32_t keyCount() = 0;
    virtual uint32_t keyNo(uint32_t recno, const uint8_t* record) = 0;
    // Holds the order's index file for reading until the answer is dropped: the moves
    // and seeks inside take no lock of their own and read the index as it was when
    // the hold began (other writers wait). Nothing may be written to that index while
    // it is held. None for an order without an index file.
    virtual std::shared_ptr<void> holdRead() { return nullptr; }
};

// Record-number order of a table.
class NaturalOrder : public TableOrder {
public:
    explicit NaturalOrder(DbfTable& table) : table_(table) {}
    std::string name() const override { return {}; }
    uint32_t first() override;
    uint32_t last() override;
    uint32_t next(uint32_t recno, const uint8_t* record) override;
    uint32_t prev(uint32_t recno, const uint8_t* record) override;
    uint32_t keyCount() override;
    uint32_t keyNo(uint32_t recno, const uint8_t* record) override;

private:
    DbfTable& table_;
};

class WorkAreas;

class WorkArea {
public:
    WorkArea(WorkAreas& owner, int number, std::string alias, std::unique_ptr<DbfTable> table);
    ~WorkArea();
    WorkArea(const WorkArea&) = delete;
    WorkArea& operator=(const WorkArea&) = delete;

    const std::string& alias() const { return alias_; }
    int number() const { return number_; }
    DbfTable& table() { return *table_; }
    const DbfTable& table() const { return *table_; }
    WorkAreas& owner() { return owner_; }

    // ---- position
    uint32_t recno() const { return recno_; }
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    bool found() const { return found_; }
    void setFound(bool f) { found_ = f; }
    uint32_t lastRec() { return table_->recordCount(); }
    void goTop();
    void goBottom();
    // Moves n records in the controlling order (negative: back). Past the
    // end: EOF on the phantom record; before the start: BOF on the first.
    void skip(long n = 1);
    // Goes to a record number; a number outside 1..lastRec() goes to the
    // phantom record (EOF). Re-reads the record from the file.
    void goTo(uint32_t recno);
    // Seek in the controlling order; soft defaults to the global soft-seek
    // switch. Sets found(); not found and not soft: EOF.
    bool seek(const FieldValue& key, std::optional<bool> soft = std::nullopt, bool last = false);

    // ---- order
    // The controlling order; null = natural order.
    void setOrder(std::shared_ptr<TableOrder> order);
    TableOrder& order();  // the controlling one (natural when none set)
    bool hasOrder() const { return order_ != nullptr; }
    // The controlling order's read hold (TableOrder::holdRead); none without an order.
    std::shared_ptr<void> holdOrderRead() { return order_ ? order_->holdRead() : nullptr; }
    std::string orderName() const { return order_ ? order_->name() : std::string(); }
    std::shared_ptr<TableOrder> controllingOrder() const { return order_; }

    // ---- fields (positions are 1-based as in xBase; 0 = no such field)
    int fieldCount() const { return table_->fieldCount(); }
    int fieldPos(std::string_view name) const { return table_->fieldIndex(name) + 1; }
    const DbfField& field(int pos) const;  // throws DbfError for a bad position
    FieldValue fieldGet(int pos);
    FieldValue fieldGet(std::string_view name);
    void fieldPut(int pos, const FieldValue& value);
    void fieldPut(std::string_view name, const FieldValue& value);
    // Typed access (a value of another type is converted where the xBase
    // drivers did: none; a mismatch throws DbfError).
    std::string getString(int pos);        // C as stored (padded), M the memo text
    double getNumber(int pos);             // N F I B Y
    // N F I B Y as an exact amount: an N field's decimal text is read digit for
    // digit (past four decimals rounded half away from zero); B through from_double.
    rt::Decimal getDecimal(int pos);
    Date getDate(int pos);                 // D T
    bool getLogical(int pos);              // L
    void putString(int pos, std::string_view text);   // C (truncated / padded), M
    void putNumber(int pos, double value);            // refused when it does not fit
    // An exact amount: an N field gets the amount's text at the field's decimals
    // (exact for N 19.4; fewer decimals round half away from zero), Y its count of
    // ten-thousandths; refused when it does not fit.
    void putDecimal(int pos, const rt::Decimal& value);
    void putDate(int pos, const Date& value);
    void putLogical(int pos, bool value);
    // Raw bytes of a field in the buffer (as stored).
    std::string_view rawField(int pos) const;
    // The current record buffer (byte 0 = delete flag).
    const uint8_t* record() const { return buf_.data(); }

    // ---- records
    bool deleted() const { return !eof_ && buf_[0] == '*'; }
    // TRUE while the buffer holds a change not yet written (flush writes it).
    bool changePending() const { return dirty_; }
    void deleteRecord();
    void recall();
    // Appends a blank record and stands on it. releaseLocks: the locks of
    // this area are released first. The new record is locked (shared mode).
    // Returns its number.
    uint32_t append(bool releaseLocks = true);
    // Writes a changed buffer back (no-op when unchanged).
    void flush();
    // Drops a change of the buffer not written yet (one an index refused, kept for a
    // later write): the record is read again from the file.
    void discard();
    // flush() and the table's commit.
    void commit(bool durable = false);
    // The record writes of this area inside the scope committed as one
    // (DbfTable::beginBatch): the pending record is written before the end.
    // Whether the indexes took every change is theirs to know, so an
    // exception from the caller's own code ends the batch like a normal end
    // (the pending record then stays pending). See DbfTable::beginBatch for
    // the locks a batch may not wait for.
    // end() ends it and throws what failed there (the batch is over all the same).
    // The destructor never throws: a batch it ends whose end fails (the pending
    // record refused, an index found damaged) leaves that failure with the area, and
    // the area's next commit, or a batch begun on it, throws it.
    class Batch {
    public:
        explicit Batch(WorkArea& area);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        void end();
        // The end in two halves (DbfTable::endBatchHeld): the pending record and the
        // table's header written, the indexes' pages written with their marks still
        // set and what must reach the disk added to `items`; the caller flushes them
        // (tableio::flush_together), with other batches' held the same way, and hands
        // the answers to the table's finishHeld. The batch is over for this object.
        void endHeld(std::vector<tableio::SyncItem>& items);

    private:
        WorkArea& area_;
        int uncaught_;
        bool ended_ = false;
    };
    // Throws (once) the failure a batch's end left with the area, if any.
    void throwBatchFailure();

    // ---- locks
    bool lockRecord();                 // the current record; re-reads it when locked
    bool lockRecord(uint32_t recno);
    bool unlockRecord(uint32_t recno); // flushes first
    void unlockAll();                  // flushes first
    bool lockFile();
    bool recordLocked(uint32_t recno) const { return table_->recordLocked(recno); }
    bool recordLockedByOther(uint32_t recno) const { return table_->recordLockedByOther(recno); }
    bool fileLocked() const { return table_->fileLocked(); }
    const std::vector<uint32_t>& lockList() const { return table_->lockList(); }

    // The table's fields as an expression schema under this area's alias,
    // and the current record as an expression sees it.
    const ExprSchema& exprSchema();
    ExprRecord exprRecord() const { return {reinterpret_cast<const char*>(buf_.data()), recno_}; }

    // ---- whole table (exclusive use)
    void pack();
    void zap();

    // Flushes and closes the table (the area stays registered until the
    // registry removes it).
    void close();

private:
    friend class WorkAreas;
    void load(uint32_t recno, bool ahead = false);  // read record into buffer
    void setPhantom();
    bool visible(uint32_t recno, bool ahead);  // reads the record; applies the deleted switch
    uint32_t skipHidden(uint32_t recno, bool forward);
    void markDirty();
    int checkPos(int pos) const;

    WorkAreas& owner_;
    int number_;
    std::string alias_;
    std::unique_ptr<DbfTable> table_;
    std::shared_ptr<TableOrder> order_;
    std::unique_ptr<NaturalOrder> natural_;
    std::unique_ptr<DbfExprSchema> schema_;
    uint32_t recno_ = 0;
    bool bof_ = false;
    bool eof_ = true;
    bool found_ = false;
    bool dirty_ = false;
    std::vector<uint8_t> buf_;
    std::vector<uint8_t> before_;  // the image as read, kept while dirty
    std::exception_ptr batchFailure_;  // a batch's end failed in its destructor
};

class WorkAreas {
public:
    WorkAreas() = default;
    ~WorkAreas();
    WorkAreas(const WorkAreas&) = delete;
    WorkAreas& operator=(const WorkAreas&) = delete;

    // The registry the program uses.
    static WorkAreas& global();

    // Opens a table in a new work area under an alias (upper-cased; an alias
    // already in use is refused) and makes it current. With the exclusive
    // switch on, a shared open becomes exclusive. Throws DbfError.
    WorkArea& open(const std::string& path, const std::string& alias, OpenOptions options = {});
    // Closes the area of an alias; false when none is open under it.
    bool close(std::string_view alias);
    void closeAll();
    WorkArea* find(std::string_view alias);       // exact alias (stored upper case)
    WorkArea* area(int number);                   // by area number
    WorkArea* current() { return current_; }
    // Selects an area; false (and no change) when the alias is not open.
    bool select(std::string_view alias);
    void select(WorkArea* area) { current_ = area; }
    std::vector<std::string> aliases() const;     // in area-number order

    bool deletedHidden() const { return deletedHidden_; }
    void setDeletedHidden(bool on) { deletedHidden_ = on; }
    bool softSeek() const { return softSeek_; }
    void setSoftSeek(bool on) { softSeek_ = on; }
    bool exclusive() const { return exclusive_; }
    void setExclusive(bool on) { exclusive_ = on; }

private:
    std::map<int, std::unique_ptr<WorkArea>> areas_;
    WorkArea* current_ = nullptr;
    bool deletedHidden_ = false;
    bool softSeek_ = false;
    bool exclusive_ = false;
};
