#pragma once

// Compound index files on open tables: tags defined by a key expression, an
// optional FOR condition, descending and unique flags, kept current by every
// write to the table (append, field writes, delete and recall, pack, zap)
// and offered to work areas as orders.
//
// A table opened in a work area has an order list: its structural index
// (the table's name with ".CDX") first, then any index file added. Orders
// are numbered through that list from 1 (0 = natural order) and named by
// their tag names.
//
// Each open of a table has its own index objects and file descriptors, so
// two work areas on one table behave towards each other like two
// workstations: the index file lock and its version counter keep them in
// step.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tables/cdx_file.h"
#include "platform/tables/dbf.h"
#include "platform/tables/expr.h"
#include "platform/tables/workarea.h"

struct CdxOrderSpec {
    std::string tag;
    std::string key;
    std::string forCond;  // empty: every record
    bool descending = false;
    bool unique = false;
};

// Called every `step` records while keys are gathered: (records done, total).
using CdxProgress = std::function<void(uint32_t done, uint32_t total)>;
// Called on the caller's thread before each tag of a build is written (its place in
// the definitions), after the keys of every tag have been gathered.
using CdxTagStart = std::function<void(size_t tag)>;

class CdxOrder;
class CdxIndex;

// The keys of a new index's tags taken from a table's records as they are written, so
// that its build need not read the table back: every record of the table is given to
// add() once, in any order, as it stands in the table. CdxIndex::createFile(table, path,
// keys) then writes the file createFile(table, path, defs) would write over the table.
// The keys beyond `memory` (all the tags together) are sorted in runs on a work file
// in the index's folder. The records come in `parts`: each part given by one thread at a
// time, the parts by several threads at once (the memory shared by them). The keys of
// eight bytes (numeric, date) take least when each part's records come in ascending
// record numbers: a stretch of consecutive records with one key is then kept as one.
class CdxGivenKeys {
public:
    // Throws CdxError when a key or FOR expression does not compile against the table.
    CdxGivenKeys(const DbfTable& table, const std::string& indexPath, const std::vector<CdxOrderSpec>& orderDefs,
                 size_t memory, unsigned parts = 1);
    ~CdxGivenKeys();
    CdxGivenKeys(const CdxGivenKeys&) = delete;
    CdxGivenKeys& operator=(const CdxGivenKeys&) = delete;
    // Record `recno` of the table (its whole record, delete flag first): its key in
    // every tag that takes it.
    void add(uint32_t recno, const uint8_t* record);
    // The same for part `part` (below parts()).
    void add(unsigned part, uint32_t recno, const uint8_t* record);
    // Records first .. first+count-1, one after the other in `records` (the table's
    // record length each), for part `part`: as many add() calls, for less.
    void add(unsigned part, uint32_t first, const uint8_t* records, size_t count);
    unsigned parts() const;
    // The records given (not while parts are being given).
    uint64_t records() const;

private:
    friend class CdxIndex;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

class CdxIndex : public IndexHooks, public std::enable_shared_from_this<CdxIndex> {
public:
    // Opens an index file for a table and registers it to be kept current.
    // create: a missing file is created empty. Throws CdxError (cannot open,
    // a key or FOR expression that does not compile against the table) or
    // CdxDamaged.
    //
    // An index built for another generation of the table file (one a pack,
    // zap or create stopped before its index was rebuilt) or one whose change
    // mark says a writer died mid-change is out of step with its table. A
    // table open exclusively (and writable) gets the index built again here
    // (repairReason() says why); a shared open throws CdxDamaged for the
    // first, and for the second builds it again in place (repairInPlace) before
    // it uses it. When that cannot be done now (no room on the disk, its lock
    // held elsewhere past the wait bound, no right to write) it throws CdxRefused
    // naming why, and leaves the file as it is: a half-written index is never
    // erased or truncated under the workstations that have it open. Everything an
    // attach waits for other workstations' locks is one CdxLockWait.
    static std::shared_ptr<CdxIndex> attach(DbfTable& table, const std::string& path, bool create = false);
    // The index files attached to a table, in the order they were attached.
    static std::vector<std::shared_ptr<CdxIndex>> of(const DbfTable& table);
    // "D:\DATA\G_JURNAL.DU2" -> "D:\DATA\G_JURNAL.CDX" (the name up to its last dot).
    static std::string structuralPath(const std::string& tablePath);

    // Writes a new index file for a table from tag definitions (the old file
    // of that name is replaced only when the new one is complete). The table
    // must not have the file attached.
    static void createFile(DbfTable& table, const std::string& path, const std::vector<CdxOrderSpec>& orderDefs,
                           const CdxProgress& progress = {}, uint32_t step = 0, const CdxTagStart& tagStart = {});
    // The same from keys given as the table was written (every record given once:
    // else CdxError, and no file is written).
    static void createFile(DbfTable& table, const std::string& path, CdxGivenKeys& keys);
    // The memory a build gives the keys of all its tags together (96 MiB unless
    // set); the keys beyond it are sorted in runs on a work file beside the index
    // and merged. Answers the previous setting.
    static size_t setBuildMemory(size_t bytes);
    // The threads a build of a large table open exclusively gathers and sorts its
    // keys on (0, the default: as many as the processor has, at most 4). The index
    // file is the same whatever the number. Answers the previous setting.
    static int setBuildThreads(int threads);

    ~CdxIndex() override;

    DbfTable& table() { return table_; }
    CdxFile& file();  // throws CdxError once the table has closed
    const std::string& path() const { return path_; }
    std::vector<std::string> tagNames() { return file().tagNames(); }

    // Builds (or rebuilds) one tag from the table's records.
    CdxTag* createTag(const CdxOrderSpec& orderDef, const CdxProgress& progress = {}, uint32_t step = 0);
    bool deleteTag(std::string_view name);
    // Builds every tag again from the table into a fresh file that then
    // replaces the old one (same tags, same order).
    void rebuild(const CdxProgress& progress = {}, uint32_t step = 0);
    // Every tag's key count against the table's records (exact when the
    // table is held exclusively); throws CdxDamaged naming the tag.
    void verifyCounts();
    // The same for one tag, once per open of the file: the first selection of an
    // order checks the tag it reads and no other (the count walks the tag's leaves).
    void verifyCount(std::string_view tagName);
    // Why attach built the index again ("" when it did not).
    const std::string& repairReason() const { return repairReason_; }
    // A writer died mid-change and the index was not rebuilt: writes refused.
    bool interrupted() { return file().interrupted(); }
    // Builds an interrupted index again in place while the table is shared: under the
    // index's write lock (readers and writers of every other open wait for it; this
    // one waits for it what its CdxLockWait leaves of kIndexLockWaitMs) the table is
    // read into a fresh work
    // file that is then copied over the index, its mark cleared last. Done by itself
    // whenever a shared open meets the mark (reading, writing, attaching), so one
    // stopped program never keeps the others from a table. True when the index
    // matches its table again (built here or by another open meanwhile); when false
    // the file's repairFailure() says why (no room, held elsewhere, no right).
    bool repairInPlace();
    // How many times this open built its index again in place.
    int repairs() const { return repairs_; }
    // Called under the write lock of a repair, before the table is read: a domain
    // layer may finish there, straight in the table, what the dead writer's own
    // recovery record says it was doing (one hook for the process; empty: none).
    static std::function<void(DbfTable&)>& repairHook();

    // The order of a tag (null when the file has no such tag).
    std::shared_ptr<CdxOrder> order(std::string_view tagName);
    std::shared_ptr<CdxOrder> order(size_t index);  // 0-based within this file

    // IndexHooks
    std::string lockName() const override { return path_; }
    void beginChange(uint32_t recno, const uint8_t* before, const uint8_t* after) override;
    void endChange(bool inStep) override;
    void beginBatch() override;
    void endBatch(bool failed) override;
    void endBatchHeld(std::vector<tableio::SyncItem>& items) override;
    void finishHeld(const std::vector<tableio::SyncItem>& items) override;
    void markAhead(std::vector<tableio::SyncItem>& items) override;
    void markedAhead(const std::vector<tableio::SyncItem>& items) override;
    void recordAppended(uint32_t recno, const uint8_t* record) override;
    void recordChanged(uint32_t recno, const uint8_t* before, const uint8_t* after) override;
    void rebuildAll() override { rebuild(); }
    void flush(bool durable) override;
    void closing() override;

    // Key bytes of a record in a tag ("" and false when the FOR condition
    // leaves it out).
    bool keyOf(CdxTag* tag, uint32_t recno, const uint8_t* record, std::string& key);

private:
    friend class CdxOrder;
    friend bool cdx_set_order(WorkArea& area, std::string_view tagName);
    CdxIndex(DbfTable& table) : table_(table) {}
    struct Compiled {
        CdxTag* tag = nullptr;
        std::unique_ptr<CompiledExpr> key;
        std::unique_ptr<CompiledExpr> cond;
    };
    Compiled& compiled(CdxTag* tag);
    bool takesAnyKey(const uint8_t* record);
    void installRepair();
    static void purgeClosed();
    void compileAll();
    static void createFileFrom(DbfTable& table, const std::string& path, const std::vector<CdxOrderSpec>& orderDefs,
                               const CdxProgress& progress, uint32_t step, const CdxTagStart& tagStart,
                               CdxGivenKeys* given);
    static void buildInto(CdxFile& file, DbfTable& table, const std::vector<CdxOrderSpec>& orderDefs,
                          const CdxProgress& progress, uint32_t step, const CdxTagStart& tagStart = {});

    DbfTable& table_;
    std::unique_ptr<CdxFile> file_;
    std::string path_;
    uint64_t fileGeneration_ = 1;  // bumped when the file object is replaced
    std::set<std::string, std::less<>> verified_;  // tags whose count was checked
    bool changeOpen_ = false;
    std::string repairReason_;
    int repairs_ = 0;
    std::unique_ptr<DbfExprSchema> schema_;
    std::vector<Compiled> compiled_;
    std::vector<std::string> tagsKnown_;  // the tags this open keeps current (one gone: the file changed under it)
    bool closed_ = false;
};

// One tag as a work area's controlling order.
class CdxOrder : public TableOrder {
public:
    CdxOrder(std::shared_ptr<CdxIndex> index, std::string tagName)
        : index_(std::move(index)), name_(std::move(tagName)) {}
    std::string name() const override { return name_; }
    uint32_t first() override;
    uint32_t last() override;
    uint32_t next(uint32_t recno, const uint8_t* record) override;
    // The records after recno (record its image) in the order, up to max, appended to
    // out, as that many next() calls would give them; the count appended.
    size_t nextRecords(uint32_t recno, const uint8_t* record, size_t max, std::vector<uint32_t>& out);
    uint32_t prev(uint32_t recno, const uint8_t* record) override;
    SeekResult seek(const FieldValue& key, bool soft, bool last) override;
    FieldValue keyValue(uint32_t recno, const uint8_t* record) override;
    uint32_t keyCount() override;
    uint32_t keyNo(uint32_t recno, const uint8_t* record) override;
    std::shared_ptr<void> holdRead() override;

    CdxTag& tag();
    CdxIndex& index() { return *index_; }
    // The index file's path (for the damaged-index message).
    const std::string& indexPath() const { return index_->path(); }

private:
    bool position(uint32_t recno, const uint8_t* record);
    uint32_t move(uint32_t recno, const uint8_t* record, bool forward);

    std::shared_ptr<CdxIndex> index_;
    std::string name_;
    CdxTag* tag_ = nullptr;
    uint64_t gen_ = 0;
    CdxCursor cur_;
    std::string key_;
};

// Work-area side. The structural index of an area's table is opened when
// present (cdx_open_structural); further files join with cdx_add_index.
// cdx_set_order answers false for an unknown tag or number; 0 (or "")
// selects the natural order.
std::shared_ptr<CdxIndex> cdx_open_structural(WorkArea& area);
std::shared_ptr<CdxIndex> cdx_add_index(WorkArea& area, const std::string& path);
bool cdx_set_order(WorkArea& area, std::string_view tagName);
bool cdx_set_order(WorkArea& area, int number);
// Builds one order into an index file of the area's table (the file is
// created when missing and joins the area's order list); the tag is replaced
// when it exists. The controlling order is left as it was.
CdxTag* cdx_create_order(WorkArea& area, const std::string& path, const CdxOrderSpec& orderDef,
                         const CdxProgress& progress = {}, uint32_t step = 0);
// The tags of every index file of the area, in order-number order.
std::vector<std::string> cdx_order_names(WorkArea& area);

// The start-up check of one table's structural index. Work files nobody holds
// are removed from the table's folder first (and reported, see workfile.h).
// When the table can be had exclusively, an index out of step with it is
// built again (rebuilt, with the reason). When another user has the table, an
// index whose change mark a dead writer left is built again in place
// (CdxIndex::repairInPlace; rebuilt, with the reason); when that cannot be done
// it stays refusing reads and writes until it is built again (writesRefused, the
// reason saying why). Throws CdxDamaged when the
// index must be built again and cannot be now; nothing when there is no index.
struct CdxTableCheck {
    bool rebuilt = false;
    bool writesRefused = false;
    std::string reason;
    std::vector<std::string> removedWorkFiles;
};
CdxTableCheck cdx_check_table(const std::string& tablePath);
