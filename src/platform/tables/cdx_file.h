#pragma once

// Compact compound index file (".CDX", FoxPro layout) over key bytes and
// record numbers.
//
// File: 512-byte pages. Offset 0 holds the bag header (1,024 bytes) whose
// tree is the tag directory: tag names (10 bytes, blank padded) with the
// offset of each tag's 1,024-byte header as their "record number". A tag
// header holds the root page, the free list, a version counter, the key
// length, the options (unique 1, FOR 8, compact 32, compound 64), the
// descending flag (502) and the expression pool at 512 (key expression,
// NUL, FOR expression, NUL; positions and lengths at 504..511).
// Tags are numbered in the order they were created (header offsets).
//
// Entries are ordered by key bytes, then record number; a descending tag
// keeps the same stored order and is walked backwards by its users.
//
// Sharing: in Shared mode every operation holds an OFD byte-range lock on
// the index file (shared to read, exclusive to write); every change bumps
// the version counters, and a process that finds the bag's counter moved
// drops its cached pages before it reads on. In Exclusive mode nothing is
// locked. Damage found on the way (out-of-order keys, counts a page cannot
// hold, bad pointers) throws CdxDamaged naming the file and the tag; nothing
// loops for ever on a damaged file.
//
// Two reserved bytes ranges of the bag header (other xBase programs leave
// them alone) keep the file honest about crashes:
//   0x10  the change mark: 1 from before the first page of a change is
//         written until the change is complete on disk. Shared mode sets and
//         clears it under the write lock, once per change (the clear rides on
//         the header write that ends every change); Exclusive mode sets it at
//         the first change and clears it at sync() or close. Whoever holds a
//         lock on the file and finds the mark set that it did not set itself
//         knows a writer died mid-change: interrupted() turns true, and every
//         later write is refused (CdxRefused) until the file is built anew.
//         A shared open with a repair installed (see setRepair) builds it anew
//         in place first, under the write lock; reads and writes that still
//         find it interrupted are refused.
//         With setDurable(true) the mark is synced to disk before the pages,
//         and the pages before it is cleared, so the same holds after a power
//         loss.
//   0x1C  the table stamp (LE u32): the generation of the table file the
//         index was built for (DbfTable::generation()).

#include <cstdint>
#include <cstring>
#include <exception>
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/tables/cdx_key.h"
#include "platform/tables/cdx_page.h"
#include "platform/tables/dbf_error.h"
#include "platform/tables/flush_together.h"

// "index damaged": the file must be rebuilt.
class CdxDamaged : public std::runtime_error {
public:
    CdxDamaged(std::string file, std::string tag, std::string detail);
    const std::string& file() const { return file_; }
    const std::string& tag() const { return tag_; }
    const std::string& detail() const { return detail_; }

private:
    std::string file_, tag_, detail_;
};

// Other failures: I/O, a tag that cannot be created, an unsupported collation.
class CdxError : public std::runtime_error {
public:
    explicit CdxError(const std::string& what) : std::runtime_error(what) {}
};

// The longest an opening or a save waits, in all, for index locks that other
// workstations hold (a workstation that hangs or is suspended in the middle of a
// change): past it the index is refused with a message saying so, never waited
// for without end. A wait outside any CdxLockWait scope gets the whole bound.
inline constexpr int kIndexLockWaitMs = 20000;

// One operation's wait for index locks (an opening of the data set, a save).
// Scopes nest on a thread: the outermost counts the time every lock wait inside
// it took, and each wait may take only what is left of the bound
// (kIndexLockWaitMs unless set).
class CdxLockWait {
public:
    // Total: every wait of the operation draws on one bound (a search, an opening).
    // UntilRefused: each wait has the whole bound until one is refused; every later
    // wait of the operation is refused at once (a long run, whose short waits for
    // other workstations' writes must not add up to a refusal).
    enum class Kind { Total, UntilRefused };
    explicit CdxLockWait(Kind kind = Kind::Total);
    ~CdxLockWait();
    CdxLockWait(const CdxLockWait&) = delete;
    CdxLockWait& operator=(const CdxLockWait&) = delete;
    // What the next wait may take (ms).
    static int leftMs();
    // A wait of this long (ms) ended.
    static void waited(int ms);
    // The user chose to wait again (a refused index tried once more): the
    // outermost scope's bound starts anew.
    static void renew();
    // Whether a lock of the operation did not come within its bound (its refusal was
    // thrown); false outside an operation's scope.
    static bool refused();
    // TRUE when a refusal of the operation is to be said now: the first of its scope
    // (and every one outside a scope); the operation's later refusals are not boxed
    // again.
    static bool sayRefusal();
    // The bound (ms); tests scale it down. Answers the previous one.
    static int setBound(int ms);
    static int bound();
};

// Inside its scope an index lock another open holds is not waited for: the write or
// read that needs it is refused at once (CdxRefused, the lock held elsewhere). For a
// caller that already holds another index's lock and has a way on without this one,
// so that it never waits for one index while it keeps another.
class CdxLockTry {
public:
    CdxLockTry();
    ~CdxLockTry();
    CdxLockTry(const CdxLockTry&) = delete;
    CdxLockTry& operator=(const CdxLockTry&) = delete;
};

// Test seam: when set, called on the waiting thread each time a lock wait begins
// (the lock is held elsewhere), with what the wait may take (ms). Null in the
// program.
using CdxLockWaitWatch = void (*)(int allowedMs);
inline std::atomic<CdxLockWaitWatch> cdxLockWaitWatch{nullptr};

// Why an index left half-written could not be built again now (or why a lock did
// not come in time).
struct CdxRepairFailure {
    enum class Cause { None, NoRoom, Held, NoRight, Other };
    Cause cause = Cause::None;
    uint64_t neededBytes = 0;  // NoRoom: about what building the index needs
    uint64_t freeBytes = 0;    // NoRoom: what the disk had free
    int waitedMs = 0;          // Held: how long this open waited for the lock
};

// A write refused because a writer died in the middle of a change: the index
// no longer matches its table until it is built again. Reads go on.
// reading: a read refused for the same reason (the index could not be built again).
// The message names why it could not be built again when that is known; with
// halfWritten false the index is sound but another workstation held its lock
// past the wait bound.
class CdxRefused : public DbfError {
public:
    explicit CdxRefused(const std::string& path, bool reading = false, CdxRepairFailure why = {},
                        bool halfWritten = true);
    const CdxRepairFailure& why() const { return why_; }
    bool halfWritten() const { return halfWritten_; }

private:
    CdxRepairFailure why_;
    bool halfWritten_ = true;
};

// A build of an index file (at an opening that finds it out of step with its table)
// that its disk would not take: full, or not to be written by this account or on this
// mount. The old file stays as it was; err() is the errno met.
class CdxBuildFailed : public DbfError {
public:
    CdxBuildFailed(const std::string& path, int err);
    int err() const { return err_; }

private:
    int err_;
};

// The errno a failed build met, when the failure's own text is of it (so an errno left
// over from an earlier call is never taken for the cause); 0 otherwise. `err` is errno
// as the failure left it.
int cdx_build_errno(const std::exception& e, int err);

struct CdxTagDef {
    std::string name;  // at most 10 characters; stored upper case
    std::string keyExpr;
    std::string forExpr;  // empty: no condition
    CdxKeyType keyType = CdxKeyType::Character;
    int keyLength = 10;  // 1..240 (8 for numeric and date keys, 1 for logical)
    bool descending = false;
    bool unique = false;
};

// An allocator that leaves new elements unset: a key list's bytes are written
// before they are read, so growing one need not clear it first.
template <class T>
struct CdxUnsetAlloc : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = CdxUnsetAlloc<U>;
    };
    CdxUnsetAlloc() = default;
    template <class U>
    CdxUnsetAlloc(const CdxUnsetAlloc<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};

// Keys gathered for a bulk build: fixed-width keys with their record numbers.
class CdxKeyList {
public:
    explicit CdxKeyList(int keyLength) : keyLength_(keyLength) {}
    void reserve(size_t n) {
        if (n * static_cast<size_t>(keyLength_) > data_.size()) data_.resize(n * static_cast<size_t>(keyLength_));
        recnos_.reserve(n);
    }
    // Room for one key of the key length, to be filled by the caller.
    char* add(uint32_t recno) {
        const size_t L = static_cast<size_t>(keyLength_);
        const size_t at = recnos_.size() * L;
        if (at + L > data_.size()) data_.resize(std::max(at + L, data_.size() * 2));
        recnos_.push_back(recno);
        return data_.data() + at;
    }
    void add(std::string_view key, uint32_t recno);  // cut or padded with zero bytes
    size_t size() const { return recnos_.size(); }
    int keyLength() const { return keyLength_; }
    const char* key(size_t i) const { return data_.data() + i * static_cast<size_t>(keyLength_); }
    uint32_t recno(size_t i) const { return recnos_[i]; }
    // Empties the list (its storage kept for the next keys).
    void clear() { recnos_.clear(); }
    // Empties the list and gives its storage back.
    void release() {
        std::vector<char, CdxUnsetAlloc<char>>().swap(data_);
        std::vector<uint32_t>().swap(recnos_);
    }
    // Bytes the list holds for keys and record numbers.
    size_t bytes() const { return data_.capacity() + recnos_.capacity() * sizeof(uint32_t); }

private:
    friend class CdxFile;  // a build sorts the list in place
    friend class CdxKeySorter;
    int keyLength_;
    std::vector<char, CdxUnsetAlloc<char>> data_;
    std::vector<uint32_t> recnos_;
};

// What a sort of key lists needs besides the lists, kept by a gatherer from one sort
// to the next so that its memory is taken once.
struct CdxSortScratch {
    struct Ent {
        uint64_t word;  // eight key bytes from the depth sorted on, big endian
        uint32_t rec;
        uint32_t idx;  // the key's place in the list
    };
    std::vector<Ent, CdxUnsetAlloc<Ent>> ents, other;
};

// Keys gathered for a bulk build from a table of any size, in bounded memory: up to
// `batchKeys` keys are held at once; each full batch is sorted and written as one run
// to a work file in `folder` (removed from the folder at once, gone when the sorter
// is), and the build merges the runs (an external sort). While the keys fit one
// batch nothing is written and the build sorts them in memory. The order of the
// merged keys is the in-memory build's (key bytes, then record number), so the tag
// written is the same either way, byte for byte.
//
// Several threads may gather keys for one sorter at once, each into a list of its
// own of at most batchKeys() keys, handed over with spill() when full and keep() at
// the end (both safe to call from several threads); the runs are merged in the same
// order whoever gathered which keys, so the tag is the same whatever the threads.
class CdxKeySorter {
public:
    CdxKeySorter(int keyLength, size_t batchKeys, std::string folder);
    ~CdxKeySorter();
    CdxKeySorter(const CdxKeySorter&) = delete;
    CdxKeySorter& operator=(const CdxKeySorter&) = delete;
    // Room for one key of the key length, as CdxKeyList::add.
    char* add(uint32_t recno) {
        if (batch_.size() >= batchKeys_) spill();
        ++total_;
        return batch_.add(recno);
    }
    size_t size() const { return total_; }
    // Room made at once for the keys expected (never more than one batch).
    void reserve(size_t keys) { batch_.reserve(std::min(keys, batchKeys_)); }
    int keyLength() const { return batch_.keyLength(); }
    size_t runs() const { return runs_.size(); }
    size_t batchKeys() const { return batchKeys_; }

    // A list of another gatherer, sorted and written as one run on the work file
    // (the list emptied, its storage kept), or sorted and kept in memory as a run
    // until the tag is written (the list's storage taken).
    void spill(CdxKeyList& keys, CdxSortScratch* scratch = nullptr);
    void keep(CdxKeyList& keys, CdxSortScratch* scratch = nullptr);

    // The batch size that keeps a sorter of that key length within `bytes`.
    static size_t batchFor(int keyLength, size_t bytes);
    // The read buffers of the runs on the work file while they are merged, all
    // together (8 MiB unless set).
    void setMergeMemory(size_t bytes) { mergeBytes_ = bytes; }

private:
    friend class CdxFile;
    void spill();
    void writeRun(CdxKeyList& keys, CdxSortScratch* scratch);  // sorted and written as one run, the list emptied
    CdxKeyList batch_;
    size_t batchKeys_;
    std::string folder_;
    std::mutex mutex_;  // the work file's end, the runs and the kept lists
    int fd_ = -1;
    uint64_t end_ = 0;
    std::vector<std::pair<uint64_t, uint64_t>> runs_;  // file offset, keys
    std::vector<CdxKeyList> kept_;                     // sorted runs held in memory
    size_t total_ = 0;
    size_t mergeBytes_ = size_t(8) << 20;
};

// Keys of eight bytes (numeric and date tags) as one number each: the key's bytes read
// big-endian, so that numbers compare as the keys' bytes do. A stretch of records of
// consecutive numbers with one key is one entry: the records `first` .. first+count-1.
struct CdxWordRun {
    uint64_t word;
    uint32_t first;
    uint32_t count;
};
using CdxWordRuns = std::vector<CdxWordRun, CdxUnsetAlloc<CdxWordRun>>;

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "word keys are read and written little endian");
inline uint64_t cdx_key_word(const char* key8) {
    uint64_t v;
    std::memcpy(&v, key8, 8);
    return __builtin_bswap64(v);
}

// One gatherer's keys of one such tag: a record that follows the last one given and
// has its key joins its entry.
class CdxWordList {
public:
    void add(uint64_t word, uint32_t recno) {
        if (!runs_.empty()) {
            CdxWordRun& b = runs_.back();
            if (b.word == word && uint64_t(b.first) + b.count == recno) {
                ++b.count;
                last_ = recno;
                return;
            }
            ascending_ = ascending_ && recno > last_;
        }
        runs_.push_back({word, recno, 1});
        last_ = recno;
    }
    size_t size() const { return runs_.size(); }
    void reserve(size_t n) { runs_.reserve(n); }

private:
    friend class CdxWordSorter;
    friend class CdxFile;
    CdxWordRuns runs_;
    uint32_t last_ = 0;
    bool ascending_ = true;  // every entry's records after the one before's
};

// The word keys of one tag gathered in bounded memory, as CdxKeySorter: each full list
// sorted (on the word, then the first record) and written as one run to a nameless work
// file in `folder`, the last ones kept in memory, and all merged when the tag is
// written. spill() and keep() may be called from several threads at once.
class CdxWordSorter {
public:
    explicit CdxWordSorter(std::string folder) : folder_(std::move(folder)) {}
    ~CdxWordSorter();
    CdxWordSorter(const CdxWordSorter&) = delete;
    CdxWordSorter& operator=(const CdxWordSorter&) = delete;
    // Sorted and written as one run (the list emptied, its storage kept), or sorted and
    // kept in memory until the tag is written (the list's storage taken). `scratch`:
    // the sort's room, kept by the gatherer from one sort to the next.
    void spill(CdxWordList& list, CdxWordRuns& scratch);
    void keep(CdxWordList& list, CdxWordRuns& scratch);
    // The read buffers of the runs on the work file while they are merged, together.
    void setMergeMemory(size_t bytes) { mergeBytes_ = bytes; }
    static void sort(CdxWordList& list, CdxWordRuns& scratch);

private:
    friend class CdxFile;
    std::string folder_;
    std::mutex mutex_;
    int fd_ = -1;
    uint64_t end_ = 0;
    std::vector<std::pair<uint64_t, uint64_t>> runs_;  // file offset, entries
    std::vector<CdxWordRuns> kept_;
    size_t mergeBytes_ = size_t(8) << 20;
};

// A tag's pages made by CdxFile::makePages: on a work file of their own, page
// offsets counted from the work file's start until CdxFile::addPages puts them in place.
class CdxTagPages {
public:
    ~CdxTagPages();
    CdxTagPages(const CdxTagPages&) = delete;
    CdxTagPages& operator=(const CdxTagPages&) = delete;

private:
    friend class CdxFile;
    CdxTagPages() = default;
    CdxTagDef def_;
    int fd_ = -1;
    uint64_t pages_ = 0;
    uint32_t root_ = 0;  // from the work file's start
    int64_t count_ = 0;
};

// A place in a tag. Cursors stay usable across changes: a cursor made
// before the tag changed is placed again by its key and record number.
struct CdxCursor {
    uint32_t leaf = kCdxNoPage;
    uint32_t index = 0;
    std::string key;
    uint32_t recno = 0;  // 0: no position (before the first or after the last key)
    uint64_t generation = 0;
    const CdxNode* node = nullptr;  // the leaf in the cache, while generation holds
    bool valid() const { return recno != 0; }
    void clear() { leaf = kCdxNoPage; index = 0; key.clear(); recno = 0; generation = 0; node = nullptr; }
};

struct CdxEntry {
    std::string key;
    uint32_t recno = 0;
    bool operator==(const CdxEntry&) const = default;
};

class CdxFile;

class CdxTag {
public:
    const std::string& name() const { return name_; }
    const std::string& keyExpr() const { return keyExpr_; }
    const std::string& forExpr() const { return forExpr_; }
    int keyLength() const { return keyLength_; }
    CdxKeyType keyType() const { return keyType_; }
    unsigned char fill() const { return cdx_fill_byte(keyType_); }
    bool descending() const { return descending_; }
    bool unique() const { return unique_; }
    uint32_t headerOffset() const { return header_; }
    CdxFile& file() const { return *file_; }
    // A tag read from a file without our type mark: set the key type from
    // the key expression before use.
    void setKeyType(CdxKeyType t);

    // Adds an entry; false when it is there already, or when the tag is
    // unique and holds the key under another record.
    bool insert(std::string_view key, uint32_t recno);
    // Removes an entry; false when it was not there.
    bool remove(std::string_view key, uint32_t recno);

    // Navigation in stored (ascending) order; false and a cleared cursor
    // when there is no such entry.
    bool first(CdxCursor& c);
    bool last(CdxCursor& c);
    bool next(CdxCursor& c);
    // Steps on up to max entries as next() would, appending their record numbers to
    // out, a leaf's entries taken at once; the cursor ends on the last one appended.
    // The count appended (fewer than max only at the end of the tag).
    size_t nextRecnos(CdxCursor& c, size_t max, std::vector<uint32_t>& out);
    // The same with the entries' keys, appended one after the other (keyLength()
    // bytes each) to `keys`.
    size_t nextEntries(CdxCursor& c, size_t max, std::string& keys, std::vector<uint32_t>& out);
    bool prev(CdxCursor& c);
    // First entry whose key, cut to the length of the value, is not below it.
    bool seekFirst(std::string_view value, CdxCursor& c);
    // Last entry whose key, cut to the length of the value, is not above it.
    bool seekLast(std::string_view value, CdxCursor& c);
    // The entry (key, recno) or the next one above it.
    bool find(std::string_view key, uint32_t recno, CdxCursor& c);

    uint64_t keyCount();
    // 1-based position of the cursor's entry in stored order; 0 without one.
    uint64_t keyNumber(const CdxCursor& c);
    // Every entry in order (tests and checks).
    std::vector<CdxEntry> entries();
    // Walks the whole tree checking every page and the links between them.
    void check();

    uint32_t version() const { return version_; }
    uint64_t generation() const { return generation_; }
    bool dropped() const { return dropped_; }

private:
    friend class CdxFile;
    CdxTag(CdxFile* f, uint32_t header) : file_(f), header_(header) {}

    struct Step { CdxNode* node; size_t index; };
    CdxNode& node(uint32_t offset);
    void markDirty(CdxNode& n);
    CdxNode& newNode(uint16_t attr);
    void freeNode(CdxNode& n);
    [[noreturn]] void damaged(const std::string& detail) const;
    template <class Less> bool lowerBound(const Less& less, CdxCursor& c);
    template <class Less> void descend(const Less& less, std::vector<Step>& path);
    void place(CdxCursor& c, CdxNode& leaf, size_t i);
    bool refresh(CdxCursor& c);
    void fixUpwards(std::vector<Step>& path, size_t level, bool appendAtEnd);
    void splitNode(std::vector<Step>& path, size_t level, bool appendAtEnd);
    void setParentKey(std::vector<Step>& path, size_t level);
    void removeFromParent(std::vector<Step>& path, size_t level);
    void dropCache();
    void buildLeafMap();
    void writeHeader(unsigned char* buf1024) const;
    void readHeader(const unsigned char* buf1024, bool directory);
    void freeAllPages();

    CdxFile* file_;
    uint32_t header_;
    std::string name_, keyExpr_, forExpr_;
    int keyLength_ = 10;
    CdxKeyType keyType_ = CdxKeyType::Character;
    bool keyTypeKnown_ = false;
    bool descending_ = false, unique_ = false, hasFor_ = false;
    bool directory_ = false;
    bool dropped_ = false;
    uint32_t root_ = kCdxNoPage;
    uint32_t version_ = 0;
    bool headerDirty_ = false;
    uint64_t generation_ = 1;
    std::unordered_map<uint32_t, std::unique_ptr<CdxNode>> cache_;
    std::vector<uint32_t> dirty_;
    // Cached key count and leaf positions, valid for countGeneration_.
    int64_t count_ = -1;
    uint64_t leafMapGeneration_ = 0;
    std::unordered_map<uint32_t, uint64_t> leafBefore_;
};

class CdxFile {
public:
    enum class Mode { Exclusive, Shared, ReadOnly };

    // A new, empty index file (an existing one is replaced) for a table of
    // that generation.
    static std::unique_ptr<CdxFile> create(const std::string& path, Mode mode = Mode::Exclusive,
                                           uint32_t tableStamp = 0);
    // Opens an index file; throws CdxError when it cannot be opened, CdxDamaged
    // when its headers or directory are broken.
    static std::unique_ptr<CdxFile> open(const std::string& path, Mode mode);
    ~CdxFile();
    CdxFile(const CdxFile&) = delete;
    CdxFile& operator=(const CdxFile&) = delete;

    const std::string& path() const { return path_; }
    Mode mode() const { return mode_; }

    size_t tagCount();
    CdxTag* tag(size_t index);  // 0-based, creation order; null when out of range
    CdxTag* tag(std::string_view name);  // case-insensitive; null when none
    std::vector<std::string> tagNames();

    // A new, empty tag (a tag of that name is replaced).
    CdxTag* addTag(const CdxTagDef& def);
    // Builds a tag from unsorted keys, writing the pages bottom-up; a tag of
    // that name is replaced in place (keeping its number). The list is used
    // up (sorted in place).
    CdxTag* buildTag(const CdxTagDef& def, CdxKeyList& keys);
    // The same from keys gathered in bounded memory (runs merged as they are read).
    CdxTag* buildTag(const CdxTagDef& def, CdxKeySorter& keys);
    // Sorts a key list in place by key bytes, then record number (the order of a
    // tag's entries), in place.
    static void sortKeyList(CdxKeyList& keys, CdxSortScratch* scratch = nullptr);
    // The order of a list's keys (key bytes, then record number), the list left as it is.
    static const CdxSortScratch::Ent* sortOrder(const CdxKeyList& keys, CdxSortScratch& scratch);
    // A tag's pages made from gathered keys apart from any file (several tags' at
    // once on several threads), then put into this file as buildTag would have
    // written them.
    static std::unique_ptr<CdxTagPages> makePages(const CdxTagDef& def, CdxKeySorter& keys);
    CdxTag* addPages(CdxTagPages& pages);
    // The same from word keys (a tag of eight-byte keys): the pages those keys give
    // through a CdxKeySorter, byte for byte.
    CdxTag* buildTag(const CdxTagDef& def, CdxWordSorter& keys);
    static std::unique_ptr<CdxTagPages> makePages(const CdxTagDef& def, CdxWordSorter& keys);
    // Writes a tag's pages from a sorted list.
    CdxTag* writeList(CdxTag* t, const CdxTagDef& def, const CdxKeyList& sorted);
    // Removes a tag and frees its pages; false when there is none.
    bool deleteTag(std::string_view name);
    // Checks every tag.
    void check();
    // Writes what this open keeps pending (Exclusive mode: clears its change
    // mark, after the pages) and asks the system to write the file to disk.
    void sync();
    // Clears this open's change mark when Exclusive mode keeps it set (the
    // table's commit); nothing else.
    void settle();

    // The table generation the file was built for (see the header comment).
    uint32_t tableStamp() const { return tableStamp_; }
    // A writer died in the middle of a change (seen under a lock).
    bool interrupted() const { return interrupted_; }
    // Orders the change mark against the pages with fdatasync (see above).
    void setDurable(bool on) { durable_ = on; }
    bool durable() const { return durable_; }
    // The files whose writes the mark covers besides the pages (the table the index
    // belongs to, and its memo file): `due` adds those written since their last flush,
    // which are then flushed together with the pages before the mark is cleared, and
    // `synced` takes the answers of that flush back (it throws the partner's own
    // failure: the mark then stays). A failed flush of the pages or of a partner's file
    // leaves the mark set and throws (DbfError), as a failed write does.
    void setSyncPartner(std::function<void(std::vector<tableio::SyncItem>&)> due,
                        std::function<void(const std::vector<tableio::SyncItem>&)> synced) {
        partnerDue_ = std::move(due);
        partnerSynced_ = std::move(synced);
    }
    // Inside a batch, before its first change: the mark set now and not flushed, its
    // descriptor added to `items` (when the file is durable) for the caller to flush
    // together with a file of its own (tableio::flush_together); markedAhead takes the
    // answers back. Until a flush of it succeeded the first change of the batch flushes
    // the mark itself, so no record of the batch reaches the table before it.
    void markAhead(std::vector<tableio::SyncItem>& items);
    void markedAhead(const std::vector<tableio::SyncItem>& items);
    // One change of the table (a record write with its index updates):
    // beginChange takes the write lock (throws CdxRefused on an interrupted
    // file), markChange sets the mark before the record reaches the table
    // (a change that touches no key skips it), and endChange ends both.
    // inStep false: the record was written but its index update failed; the
    // mark stays for the next process to find. A failing markChange ends the
    // change itself.
    void beginChange();
    void markChange();
    void endChange(bool inStep);
    // A batch of changes (a commit point of the caller): the write lock held
    // from beginBatch to endBatch, the mark set (and synced) once before the
    // first record of the batch reaches the table, the pages written and
    // synced once at the end, then the mark cleared. Readers and writers of
    // other opens wait for the end. A batch that failed (one of its changes,
    // or the end) leaves the mark set: the table may hold records the index
    // lacks. Batches of two files must not nest unless every writer takes
    // them in one order (the locks wait).
    void beginBatch() { beginWrite(); }
    void endBatch(bool failed) { endWrite(failed); }
    // The end of an outermost batch whose mark was set ahead, in two halves, so that
    // the pages of several batches (of different files, each holding its own lock) go
    // to disk in one flush: endBatchHeld writes the pages with the mark still set and
    // keeps the lock, adding the descriptors to flush (the pages', the partner's files
    // due) to `items`; finishHeld takes the answers of that flush and clears the mark
    // and lets the lock go, or, when a flush failed, leaves the mark set and throws as
    // a failed end does. Where the two halves do not apply (not shared and durable, no
    // mark set ahead, a change of the batch failed) endBatchHeld is the ordinary end
    // and adds nothing. A batch held stays held until finishHeld.
    void endBatchHeld(std::vector<tableio::SyncItem>& items);
    void finishHeld(const std::vector<tableio::SyncItem>& items);
    bool held() const { return held_; }

    // Building an interrupted file again while other opens share it. beginRepair
    // takes the write lock (trying while the wait allows it: readers and writers of other
    // opens finish first, then wait for the end) and reads the file afresh: true
    // when the dead writer's mark is still there (the caller builds a complete new
    // file from the table and hands it to replaceContents, or gives up with
    // endRepair), false when another open built it again meanwhile (the lock is let
    // go). replaceContents
    // copies the new file over this one in place (other opens keep their
    // descriptors), clears the mark last, and lets go of the lock; every open sees
    // the new file at its next lock.
    // The wait is what the caller's CdxLockWait leaves; a lock that does not come in
    // time throws CdxRefused (cause Held).
    bool beginRepair();
    void replaceContents(const std::string& freshPath);
    void endRepair();
    // The tag definitions as the file holds them (creation order).
    std::vector<CdxTagDef> tagDefs();
    // What a shared open does when it finds a dead writer's mark under its lock (the
    // index layer builds the file again from its table through beginRepair and
    // replaceContents on an open of its own). With a repair installed, a read or
    // write that still finds the file interrupted afterwards is refused
    // (CdxRefused); without one, reads go on as before.
    void setRepair(std::function<void()> repair) { repair_ = std::move(repair); }
    // Why the last repair of this file failed (named by the refusals that follow).
    void setRepairFailure(const CdxRepairFailure& why) { repairFailure_ = why; }
    const CdxRepairFailure& repairFailure() const { return repairFailure_; }

    // Scopes that hold the file lock (no-ops in Exclusive mode). Writes made
    // inside a WriteScope reach the file when the outermost scope ends.
    class ReadScope {
    public:
        explicit ReadScope(CdxFile& f) : f_(f) { f_.beginRead(); }
        ~ReadScope() { f_.endRead(); }
    private:
        CdxFile& f_;
    };
    class WriteScope {
    public:
        explicit WriteScope(CdxFile& f) : f_(f), uncaught_(std::uncaught_exceptions()) { f_.beginWrite(); }
        // An exception leaving the scope (not one already in flight when it
        // began, as in a destructor run while unwinding) drops its changes.
        ~WriteScope() noexcept(false) { f_.endWrite(std::uncaught_exceptions() > uncaught_); }
    private:
        CdxFile& f_;
        int uncaught_;
    };

    uint32_t version() const { return version_; }
    uint64_t fileSize() const { return fileSize_; }

private:
    friend class CdxTag;
    CdxFile() = default;
    void beginRead();
    void endRead();
    void repairIfInterrupted(bool write);
    void beginWrite();
    void endWrite(bool failed);
    void lock(bool write);
    void unlock();
    void syncWithDisk();
    void readBagExtras(const unsigned char* h);
    void setMark();
    void dataSync();
    void syncBeforeClear();
    void writeMark(unsigned char value);
    void loadDirectory();
    void readDirectory();
    void flush();
    void readAt(uint64_t off, void* buf, size_t n) const;
    // Reads up to n bytes from off, fewer where the file ends; answers how many.
    size_t readUpTo(uint64_t off, void* buf, size_t n) const;
    void writeAt(uint64_t off, const void* buf, size_t n);
    uint32_t allocPage();
    uint32_t allocHeader();
    void freePage(uint32_t off);
    void requireWritable() const;
    CdxTag* findTag(std::string_view upperName);
    // The two halves of a build: the tag made (or emptied) with the definition, and
    // its pages written from the keys in sorted order (`next` hands them over one by
    // one and answers false after the last).
    CdxTag* startBuild(const CdxTagDef& def);
    // Pages encoded from sorted keys for a tag whose pages begin at `base`, handed to
    // the sink a chunk at a time in page order.
    struct Encoded {
        uint64_t pages = 0;
        uint32_t root = 0;
        int64_t count = 0;
    };
    using PageSink = std::function<void(const unsigned char* pages, size_t count)>;
    static Encoded encodePages(const CdxTagDef& def, uint64_t base,
                               const std::function<bool(const char*& key, uint32_t& recno)>& next,
                               const PageSink& sink);
    static Encoded encodeSorted(const CdxTagDef& def, CdxKeySorter& keys, uint64_t base, const std::string& path,
                                const PageSink& sink);
    static Encoded encodeWords(const CdxTagDef& def, CdxWordSorter& keys, uint64_t base, const std::string& path,
                               const PageSink& sink);
    static std::unique_ptr<CdxTagPages> makePagesWith(
        const CdxTagDef& def, const std::string& folder,
        const std::function<Encoded(const std::string& dir, const PageSink& sink)>& encode);
    uint64_t pagesBase();  // the end of the file, at a page boundary: where a tag's pages go
    PageSink fileSink(uint64_t base);
    CdxTag* finishBuild(CdxTag* t, uint64_t base, const Encoded& e);
    CdxTag* writeSorted(CdxTag* t, const CdxTagDef& def,
                        const std::function<bool(const char*& key, uint32_t& recno)>& next);

    std::string path_;
    Mode mode_ = Mode::Exclusive;
    int fd_ = -1;
    uint64_t fileSize_ = 0;
    uint32_t version_ = 0;
    uint32_t freeList_ = kCdxNoPage;
    bool bagDirty_ = false;
    int readDepth_ = 0, writeDepth_ = 0;
    bool locked_ = false;
    // crash marks (see the header comment)
    unsigned char bagFixed_[4] = {10, 0, 0xE0, 1};  // bag header bytes 12..15 as read
    bool diskMark_ = false;    // the mark as last read from the file
    bool markOurs_ = false;    // this open set the mark and it is on disk
    bool markFlushDue_ = false;  // set ahead of a batch, its flush not known to be done
    bool holdClear_ = false;     // flush(): the bag header written with the mark still set
    bool held_ = false;          // endBatchHeld: the lock and the mark kept for finishHeld
    bool interrupted_ = false;
    bool durable_ = false;
    bool wrotePages_ = false;  // the current write scope has begun writing pages
    bool nestedFailed_ = false;  // a scope inside the current one failed
    bool changeMarked_ = false;  // the open change has set the mark
    int batchedChanges_ = 0;     // changes made inside the current outer scope
    bool unsynced_ = false;      // written since the last flush to disk (the cleared mark aside)
    uint32_t tableStamp_ = 0;
    std::function<void()> repair_;
    std::function<void(std::vector<tableio::SyncItem>&)> partnerDue_;
    std::function<void(const std::vector<tableio::SyncItem>&)> partnerSynced_;
    CdxRepairFailure repairFailure_;
    bool repairing_ = false;
    std::unique_ptr<CdxTag> dir_;
    std::vector<std::unique_ptr<CdxTag>> tags_;     // live tags by header offset
    std::vector<std::unique_ptr<CdxTag>> dropped_;  // kept alive for holders of pointers
    std::unordered_map<uint32_t, std::string> pendingRaw_;  // freed pages to write
};
