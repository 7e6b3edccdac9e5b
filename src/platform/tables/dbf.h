#pragma once

// DBF table files with FPT memos: the file layer of the table engine.
//
// One DbfTable is one open of one table file (each work area opens its own,
// as the xBase drivers do: two opens of one file in one process behave like
// two workstations towards each other's locks).
//
// File layout written and read here
//   header    32 bytes: version, date of last update (YY-1900, MM, DD), record
//             count (LE u32), header length (LE u16), record length (LE u16),
//             bytes 12..15 reserved, 16..19 the table's generation (LE u32,
//             see generation()), 20..23 reserved, 24..27 the data-set stamp (kept as read,
//             readable and writable), 28 table flags (0x01 structural CDX,
//             0x02 memo, 0x04 database container), 29 code page, 30..31 reserved
//   fields    32-byte descriptors: name (11 bytes, NUL padded), type, field
//             offset (LE u32, FoxPro), length, decimals, flags, ...
//   0x0D      terminator; Visual FoxPro (0x30, 0x31) keeps a 263-byte backlink
//             after it, inside the header length
//   records   delete flag ('*' deleted, ' ' live) and the fields; 0x1A after
//             the last record
// Versions read: 0x03, 0x30, 0x31, 0x83, 0xF5. Written by create: 0x03
// without memo, 0xF5 with memo (an existing table keeps its version).
// Memo files: ".FPT" beside the table (".DBT" for version 0x83), see fpt.h.
// Field types read: C N F D L M I B T Y (and the Visual FoxPro _NullFlags
// field '0' as raw bytes); written by create: C N D L M. A character field
// wider than 255 bytes keeps the high byte of its width in the decimals byte
// (1500 = length 220, decimals 5); descriptors here always give the width whole.
// Text is bytes in the table's code page (Windows-1252); nothing re-encodes it.
//
// Record count: the header count can lag behind the records when a writer
// stopped between writing a record and updating the header. The count used
// is the larger of the header count and the number of whole records the file
// size holds, so a committed record is never hidden. A file shorter than its
// header count is damaged and refused at open.
//
// Locks (byte-range locks, Linux open-file-description locks, F_OFD_SETLK,
// so closing another descriptor of the same file does not drop them), at the
// FoxPro offsets chosen by the structural-index flag of the header:
//   with structural CDX: base 0x7FFFFFFE; record n at base - n (1 byte);
//       file lock [base - 0x07FFFFFF, base); append/header lock at base
//   without:             base 0x40000000; record n at base + header length +
//       (n - 1) * record length (1 byte); file lock [base + 1, base +
//       0x3FFFFFFE); append/header lock at base
// Exclusive use: every open takes a shared lock on one byte far beyond the
// FoxPro ranges; an exclusive open takes it exclusively, so an exclusive open
// is refused while anyone else has the table, and a shared open while it is
// held exclusively. Tables opened exclusively take no record or file locks
// (every lock call succeeds at once).
//
// Failures throw DbfError naming the file. Bad files (truncated, header
// lengths disagreeing with the file size, record length not matching the
// descriptors, a field name too long, an unknown type) are refused at open
// without writing anything.
//
// Index maintenance: an index layer registers IndexHooks on an open table and
// is told of every appended record, every record rewritten (field writes,
// delete and recall: before and after images), every commit and every
// rebuild of the file (pack, zap). See IndexHooks below.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tables/dbf_error.h"
#include "platform/tables/flush_together.h"

class Date;

// One field of an open table.
struct DbfField {
    std::string name;       // upper case, as stored (at most 10 characters)
    char type = 'C';        // C N F D L M I B T Y, or '0' (_NullFlags)
    int length = 0;         // whole width in bytes (wide C decoded)
    int decimals = 0;       // 0 for a wide C field
    int offset = 0;         // offset in the record buffer (the first field is at 1)
    uint8_t flags = 0;      // Visual FoxPro field flags (0x01 system field)
};

// One element of a structure array: name, type, width, decimals.
struct FieldSpec {
    std::string name;
    char type = 'C';
    int length = 0;
    int decimals = 0;
};

// Index maintenance hooks. An index layer (the compound index files) creates
// one object per open table and registers it with DbfTable::addHooks. The
// table calls it:
//   recordAppended  after a new record has been written at recno (the image
//                   given is what was written: byte 0 delete flag, then the
//                   fields at their offsets);
//   recordChanged   after a changed record has been written back (field
//                   writes, delete and recall all arrive here; before is the
//                   image as it was read, after as written);
//   rebuildAll      after pack or zap replaced the table file: every index
//                   must be built again from the table (the table is open
//                   exclusively then);
//   flush           on commit (durable: the caller asked for fsync);
//   closing         before the table's file is closed.
// Around every record write (append, field writes, delete and recall) the
// table calls beginChange before the record reaches the file (before is
// null for an append) and endChange after recordAppended/recordChanged ran:
// inStep false when the record was written but a hook failed, so the index no
// longer matches the table. A hook that cannot take the change throws from
// beginChange, and the record is then not written. Hooks are called in the
// order of their lockName(), so that processes take index locks in one order.
// Hooks run on the thread that changed the table; an exception thrown by a
// hook propagates to the caller of the change (the record is on disk then,
// unless beginChange threw).
// beginBatch/endBatch enclose many record writes that the caller commits
// as one (DbfTable::beginBatch): an index may hold its lock and put its
// pages out once for all of them. markAhead/markedAhead: inside a batch,
// before its first change, the index marks itself as changing now and leaves
// the flush of that mark to the caller (DbfTable::markBatchAhead).
class IndexHooks {
public:
    virtual ~IndexHooks() = default;
    virtual std::string lockName() const { return {}; }
    virtual void beginChange(uint32_t /*recno*/, const uint8_t* /*before*/, const uint8_t* /*after*/) {}
    virtual void endChange(bool /*inStep*/) {}
    virtual void beginBatch() {}
    virtual void endBatch(bool /*failed*/) {}
    virtual void markAhead(std::vector<tableio::SyncItem>& /*items*/) {}
    virtual void markedAhead(const std::vector<tableio::SyncItem>& /*items*/) {}
    // The end of a batch in two halves (DbfTable::endBatchHeld): the pages written
    // and what to flush added to `items`, then, after that flush, the mark cleared.
    // An index without them ends the batch at once.
    virtual void endBatchHeld(std::vector<tableio::SyncItem>& /*items*/) { endBatch(false); }
    virtual void finishHeld(const std::vector<tableio::SyncItem>& /*items*/) {}
    virtual void recordAppended(uint32_t recno, const uint8_t* record) = 0;
    virtual void recordChanged(uint32_t recno, const uint8_t* before, const uint8_t* after) = 0;
    virtual void rebuildAll() = 0;
    virtual void flush(bool /*durable*/) {}
    virtual void closing() {}
};

enum class OpenMode { Shared, Exclusive };

struct OpenOptions {
    OpenMode mode = OpenMode::Shared;
    bool readOnly = false;
};

class FptFile;
class HeldRecordLocks;

// Asked before every write to a table (records, memos, headers): TRUE refuses the
// write with the texts it fills in (the program's proof that this workstation may
// write the books of a data folder, util/presence.h). None installed: every write goes.
using TableWriteGate = bool (*)(const std::string& path, std::string& english, std::string& indonesian);
void set_table_write_gate(TableWriteGate gate);

class DbfTable {
public:
    // Opens an existing table (and its memo file when the table has memo
    // fields: the same path with the extension ".FPT", any case). Throws
    // DbfError when the file is missing, damaged, or held exclusively by
    // another open (or, for an exclusive open, open anywhere else).
    static std::unique_ptr<DbfTable> open(const std::string& path, OpenOptions options = {});

    // Creates a table from a structure array (types C N D L M). The structure
    // is validated before anything on disk changes; a bad one throws DbfError
    // naming the file and the field. The new file is written beside the
    // target and renamed over it, so an existing table of that name is
    // replaced whole or not at all; with a memo field an empty ".FPT" (block
    // size 64) is created the same way (an old memo file is replaced; an old
    // one is left alone when the new table has no memo).
    static void create(const std::string& path, const std::vector<FieldSpec>& structure);
    // The structure check alone (same rules and messages as create).
    static void validateStructure(const std::string& path, const std::vector<FieldSpec>& structure);

    // Header bytes 24..27 of a closed table file (the data-set stamp).
    static std::array<uint8_t, 4> readStamp(const std::string& path);
    static void writeStamp(const std::string& path, const std::array<uint8_t, 4>& stamp);

    ~DbfTable();
    DbfTable(const DbfTable&) = delete;
    DbfTable& operator=(const DbfTable&) = delete;

    // Writes a lagging header, tells the hooks and closes the files. Called
    // by the destructor (which swallows errors).
    void close();

    const std::string& path() const { return path_; }
    const std::string& memoPath() const;  // "" without memo file
    bool shared() const { return mode_ == OpenMode::Shared; }
    bool readOnly() const { return readOnly_; }
    uint8_t version() const { return header_[0]; }
    uint8_t codePage() const { return header_[29]; }
    uint8_t tableFlags() const { return header_[28]; }
    bool hasStructuralIndex() const { return (header_[28] & 0x01) != 0; }
    // Sets or clears the structural-index flag (header byte 28, bit 0x01);
    // the lock offsets follow it. Refused while locks are held.
    void setStructuralIndex(bool on);
    // Date of the last update from the header (empty when not a valid date).
    Date lastUpdate() const;
    std::array<uint8_t, 4> stamp() const;
    // The table's generation: a random number, never 0, new whenever a new
    // file takes the table's name (create, pack, zap); 0 in files other
    // programs wrote. The index files record the generation they were built
    // for, so an index of an earlier file is never taken for this one's.
    uint32_t generation() const;
    void setStamp(const std::array<uint8_t, 4>& stamp);
    int headerLength() const { return headerLength_; }
    int recordLength() const { return recordLength_; }

    const std::vector<DbfField>& fields() const { return fields_; }
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    // 0-based index of a field by name (case-insensitive), -1 when none.
    int fieldIndex(std::string_view name) const;
    // The structure array of the table (wide C widths whole), optionally
    // leaving out the names listed (compared without regard to case).
    std::vector<FieldSpec> structure(const std::vector<std::string>& leaveOut = {}) const;
    // Creates a new table file with this table's structure (see create).
    void copyStructure(const std::string& target, const std::vector<std::string>& leaveOut = {}) const;
    bool hasMemo() const { return memo_ != nullptr; }

    // Number of records, deleted ones included. In shared mode this looks at
    // the file size again (other workstations append).
    uint32_t recordCount();
    // The count last seen, without asking the file.
    uint32_t knownRecordCount() const { return count_; }

    // Reads record recno (1..recordCount()) into buf (recordLength() bytes).
    void readRecord(uint32_t recno, uint8_t* buf);
    // The same for a forward scan: the record comes from a read-ahead buffer
    // of the records after it, filled with one read of the file. The buffer
    // is dropped when any open of this table in this process writes a record;
    // changes made by other processes since the buffer was filled may not be
    // seen (as if the record had been read a moment earlier). Whoever needs
    // the current state locks the record, which reads it again.
    void readRecordAhead(uint32_t recno, uint8_t* buf);
    // Hands the records first..last (clipped to the table) to fn in blocks straight
    // from a read-only mapping of the file made for this walk alone: fn(first record
    // number of the block, its image, records in the block; each image recordLength()
    // bytes, byte 0 the delete flag) returns false to stop the walk. At most about
    // `window` bytes of the file are mapped at once and each window is let go before
    // the next, so a walk over a table of any size keeps at most one window of its
    // pages in the process. For readers that need a few fields of every record: the
    // records are not copied. Returns false when fn stopped it.
    bool scanRecords(uint32_t first, uint32_t last,
                     const std::function<bool(uint32_t, const uint8_t*, uint32_t)>& fn,
                     size_t window = size_t(16) << 20);
    // The records first..last (clipped to the table) read by up to `parts` threads at
    // once: the range is cut into that many runs of consecutive records (fewer when
    // the range holds fewer records), part 0 the first. fn(part, first record number
    // of the block, its image, records in the block) is called on the part's own
    // thread, for that part's blocks in record order; each thread reads blocks of
    // records into a buffer of its own (the calling thread reads part 0). fn must not
    // touch this table or anything another part's fn writes. progress(records done by
    // every part), when given, is called on the calling thread only: after each block
    // of part 0, every few milliseconds while the other parts finish, and once at the
    // end with every record done. false from
    // fn or from progress stops every part after the block in hand. A failed read, or
    // what fn threw, is thrown on the calling thread once, after every part stopped
    // (the earliest part's when several failed). Returns false when stopped.
    bool scanRecordsInParts(uint32_t first, uint32_t last, unsigned parts,
                            const std::function<bool(unsigned, uint32_t, const uint8_t*, uint32_t)>& fn,
                            const std::function<bool(uint64_t)>& progress = {});
    // The same read by up to `threads` threads that each take the next piece of
    // consecutive records not yet taken (a few MiB) until none is left: a thread the
    // system runs less often reads less. fn(thread, first record number of the block,
    // its image, records in the block) is called for a thread's blocks in record
    // order (its pieces come in increasing order), any order across threads;
    // everything else as scanRecordsInParts.
    bool scanRecordsInPieces(uint32_t first, uint32_t last, unsigned threads,
                             const std::function<bool(unsigned, uint32_t, const uint8_t*, uint32_t)>& fn,
                             const std::function<bool(uint64_t)>& progress = {});
    // The parts scanRecordsInParts cuts `records` records into when asked for `parts`.
    static unsigned scanPartsFor(uint64_t records, unsigned parts);
    // The first record of part `part` of `parts` over first..last (scanPartsFor's count).
    static uint32_t scanPartFirst(uint32_t first, uint32_t last, unsigned parts, unsigned part);
    // Threads worth asking a scan in parts for: the processors this process may run
    // on, at most four.
    static unsigned scanThreads();
    // Writes a changed record back and tells the hooks (before = the image as
    // read, for the index layer; may be null when unknown).
    void writeRecord(uint32_t recno, const uint8_t* before, const uint8_t* after);
    // Appends a record under the append lock and returns its number; in
    // shared mode the new record is also locked when lockNew is set (a failed
    // lock is not an error: the record is appended either way).
    uint32_t appendRecord(const uint8_t* record, bool lockNew = true);
    // An exclusive open without indexes attached: `count` records appended at once,
    // counted now and written by the caller through writeReserved (from any threads),
    // each exactly once before the table is read, changed or closed; the end mark goes
    // after them here. Returns the first one's number.
    uint32_t appendReserved(uint32_t count);
    // Records first..first+n-1 of those appendReserved counted, from `records` (n
    // images). Several threads may write records of their own at once.
    void writeReserved(uint32_t first, const uint8_t* records, uint32_t n) const;
    // A record of blanks (live, every field blank) of this table.
    const std::vector<uint8_t>& blankRecord() const { return blank_; }

    // Memo text of a block number (0 = empty memo). recno only names the
    // record in the damaged-file message (0 = not given).
    std::string readMemo(uint32_t block, uint32_t recno = 0);
    // Writes a memo and returns its block: in place when it fits the old
    // block's space, else at the end of the memo file. Empty text gives 0.
    uint32_t writeMemo(uint32_t oldBlock, std::string_view text, uint32_t recno = 0);

    // Flushes: writes a lagging header count and date, tells the hooks;
    // with durable asks the system to write the files to disk (fdatasync) where
    // this open wrote to them since their last flush (an index may have flushed
    // them with its pages already, see addDueSyncs).
    void commit(bool durable = false);
    // The table's files this open wrote to since their last flush to disk (the
    // table's own, its memo file), added to `items`: an index flushes them together
    // with its pages before it clears its change mark, so that the mark goes only
    // once the records it covers are on disk too. syncedWith takes the answers of
    // that flush (tableio::flush_together) back: the files flushed are not due any
    // more; a failed one stays due, and its failure is thrown as the table's own.
    void addDueSyncs(std::vector<tableio::SyncItem>& items) const;
    void syncedWith(const std::vector<tableio::SyncItem>& items);
    // A batch of record writes that become durable together: the indexes
    // keep their locks from beginBatch to endBatch (other opens wait for the
    // end) and write their pages once, at the end (see CdxFile::beginBatch).
    // Batches nest; only the outermost end writes. endBatch(true) after a
    // failed write leaves the indexes marked as interrupted when records of
    // the batch reached the table. A batch holds index locks that other
    // processes wait for: never wait inside it for a lock another process
    // may hold while it waits for one of this table's indexes (take only
    // record locks, which never wait, and no batch of another table).
    void beginBatch();
    void endBatch(bool failed);
    // Inside a batch, before its first record write: the indexes' change marks set
    // now and their flushes left to the caller, to go together with a file of its
    // own whose flush has no order against them: their descriptors are added to
    // `items` (tableio::flush_together), and batchMarksFlushed takes the answers
    // back. A mark whose flush failed (or was not asked for) is flushed by the
    // batch's first change itself, so no record of the batch reaches the table
    // before its mark is on disk. A batch that ends without a change clears them.
    void markBatchAhead(std::vector<tableio::SyncItem>& items);
    void batchMarksFlushed(const std::vector<tableio::SyncItem>& items);
    // The outermost batch ended in two halves, so that the batches of several tables
    // (each index holding its own lock, their marks set ahead) reach the disk in one
    // flush: endBatchHeld writes the indexes' pages with their marks still set, keeps
    // their locks, and adds what must be on disk before a mark is cleared (the pages,
    // the table's files written since their last flush) to `items`; after the caller's
    // flush_together of them, finishHeld takes the answers, clears the marks and lets
    // the locks go (a failed flush: the mark stays, the failure is thrown, as a failed
    // end does). Where an index cannot hold its end (no mark set ahead, not durable)
    // it ends at once in endBatchHeld, as endBatch does.
    void endBatchHeld(std::vector<tableio::SyncItem>& items);
    void finishHeld(const std::vector<tableio::SyncItem>& items);

    // Locks. All return false when another open holds the lock (never wait),
    // true at once when the table is open exclusively.
    bool lockRecord(uint32_t recno);
    bool unlockRecord(uint32_t recno);  // false when this open did not hold it
    void unlockAll();                    // record locks and file lock
    bool lockFile();
    void unlockFile();
    bool fileLocked() const { return fileLocked_; }
    bool recordLocked(uint32_t recno) const;  // held by this open
    // True when another open (any process) holds record recno or the file
    // lock; takes nothing. False for exclusive opens.
    bool recordLockedByOther(uint32_t recno) const;
    // True when another open holds the lock of the whole table (a file lock), which
    // keeps every record lock and every write of a record out; takes nothing.
    bool fileLockedByOther() const;
    // The mark of a record lock whose holder wrote itself into the record (the lock-
    // owner fields): taken by the holder after writing them, let go with the record's
    // lock. A workstation kept out reads the owner fields as the holder's only while
    // another open holds this mark; a lock taken without writing them names nobody.
    // Outside every range the FoxPro lock schemes use.
    void markLockOwner(uint32_t recno);
    bool lockOwnerMarkedByOther(uint32_t recno) const;
    // The record locks this open holds, in the order taken.
    const std::vector<uint32_t>& lockList() const;

    // Removes the deleted records / all records. Exclusive use only. The new
    // file is built beside the old one and renamed over it (the old file is
    // never deleted first); the memo file of a pack keeps its blocks (the
    // records kept point at the same blocks), zap starts a new empty one.
    // Hooks rebuild afterwards. Both keep version, flags, code page and stamp.
    void pack();
    void zap();

    void addHooks(IndexHooks* hooks);
    void removeHooks(IndexHooks* hooks);

    // Raw file descriptor of the table (for the index layer's own checks).
    int fd() const { return fd_; }

private:
    // The threaded scans: piece 0 cuts the range into one run per thread, else each
    // thread takes pieces of that many records.
    bool scanRecordsThreaded(uint32_t first, uint32_t last, unsigned parts, uint32_t piece,
                             const std::function<bool(unsigned, uint32_t, const uint8_t*, uint32_t)>& fn,
                             const std::function<bool(uint64_t)>& progress);
    DbfTable() = default;
    void parseHeader(const std::vector<uint8_t>& head, uint64_t fileSize);
    void computeLockScheme();
    uint64_t recordOffset(uint32_t recno) const {
        return static_cast<uint64_t>(headerLength_) + static_cast<uint64_t>(recno - 1) * recordLength_;
    }
    uint32_t countFromFile();
    void writeHeaderCount(bool force);
    void requireWritable(const char* what) const;
    void requireExclusive(const char* what) const;
    void rebuild(bool keepDeletedOut, bool emptyTable);
    size_t beginChanges(uint32_t recno, const uint8_t* before, const uint8_t* after);
    void endChanges(size_t begun, bool inStep);
    bool lockRange(uint64_t start, uint64_t len, bool wait);
    void unlockRange(uint64_t start, uint64_t len);
    uint64_t recordLockOffset(uint32_t recno) const;
    void mapFile(uint64_t needed);
    void unmap();

    std::string path_;
    OpenMode mode_ = OpenMode::Shared;
    bool readOnly_ = false;
    int fd_ = -1;
    std::array<uint8_t, 32> header_{};
    std::vector<uint8_t> rawHeader_;  // the whole header as on disk (descriptors, backlink)
    int headerLength_ = 0;
    int recordLength_ = 0;
    std::vector<DbfField> fields_;
    // Open-addressed table of field positions by name (hash of the upper-case name),
    // so that a lookup by name costs one or two comparisons on wide tables.
    std::vector<int16_t> nameSlots_;
    void buildNameSlots();
    uint32_t count_ = 0;
    bool headerDirty_ = false;
    bool countDirty_ = false;  // records appended since the header count was last written
    // Written since the last flush to disk. Set at the open: what an earlier open of
    // this process left unflushed goes with the first durable commit of this one.
    bool unsynced_ = true;
    std::unique_ptr<FptFile> memo_;
    // lock scheme
    uint64_t lockBase_ = 0;
    int lockDir_ = -1;  // -1 record n at base - n; 2 at base + record offset
    uint64_t fileLockStart_ = 0, fileLockLen_ = 0;
    bool fileLocked_ = false;
    // Record locks held (order taken, and found by number at once: a run may hold
    // tens of thousands); made at the first lock.
    std::unique_ptr<HeldRecordLocks> locks_;
    void noteLock(uint32_t recno);
    void releaseRecordLocks();
    std::vector<IndexHooks*> hooks_;
    // read mapping of the file (shared, read-only view)
    uint8_t* map_ = nullptr;
    uint64_t mapLen_ = 0;      // bytes mapped (may exceed the file)
    uint64_t mapValid_ = 0;    // bytes of the file known to exist
    bool writableFd_ = false;  // descriptor open for writing (write locks possible)
    std::vector<uint8_t> blank_;
    // Exclusive use: appended records not yet written (records tailFirst_..count_).
    std::vector<uint8_t> tail_;
    uint32_t tailFirst_ = 0;
    void flushTail();
    void makeBlank();
    void joinWriteCounter();
    // read-ahead of forward scans
    std::vector<uint8_t> ahead_;
    uint32_t aheadFirst_ = 0;
    uint32_t aheadCount_ = 0;
    uint64_t aheadGeneration_ = 0;
    // counts record writes to this file by every open in this process
    std::shared_ptr<std::atomic<uint64_t>> writes_;
};
