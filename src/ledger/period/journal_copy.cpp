#include "ledger/period/journal_copy.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "db/access/dbcommon.h"
#include "db/access/journal_live.h"
#include "db/access/journal_readhold.h"
#include "platform/runtime/own_file.h"
#include "shell/journal_readers.h"
#include "platform/tables/cdx_index.h"
#include "platform/tables/dbf.h"
#include "platform/tables/held_field.h"
#include "platform/tables/posix_io.h"
#include "util/calendar.h"

namespace period {

namespace {

struct JcField {
    int offset = -1;
    int length = 0;
};

JcField jc_field(const DbfTable& t, const char* name) {
    const int i = t.fieldIndex(name);
    if (i < 0) return {};
    const DbfField& f = t.fields()[size_t(i)];
    return {f.offset, f.length};
}

uint64_t jc_whole(const uint8_t* p, int len) {
    int i = 0;
    while (i < len && p[i] == ' ') ++i;
    uint64_t v = 0;
    for (; i < len && p[i] >= '0' && p[i] <= '9'; ++i) v = v * 10 + uint64_t(p[i] - '0');
    return v;
}

int64_t jc_signed(const uint8_t* p, int len) {
    int i = 0;
    while (i < len && p[i] == ' ') ++i;
    const bool neg = i < len && p[i] == '-';
    if (neg) ++i;
    const int64_t v = int64_t(jc_whole(p + i, len - i));
    return neg ? -v : v;
}

// An amount field in ten-thousandths. Its plain form (leading blanks, a minus, at most
// fourteen whole digits, a point and at most four decimals, nothing after) is read
// here; any other as the decimal type reads it (0 when it is no number).
int64_t jc_units(const uint8_t* p, int len) {
    int i = 0;
    while (i < len && p[i] == ' ') ++i;
    const bool neg = i < len && p[i] == '-';
    if (neg) ++i;
    int64_t v = 0;
    int whole = 0, decimals = 0;
    for (; i < len && p[i] >= '0' && p[i] <= '9'; ++i, ++whole) v = v * 10 + (p[i] - '0');
    if (i < len && p[i] == '.')
        for (++i; i < len && p[i] >= '0' && p[i] <= '9' && decimals < 4; ++i, ++decimals) v = v * 10 + (p[i] - '0');
    if (i == len && whole + decimals > 0 && whole <= 14) {
        static constexpr int64_t kScaleOf[] = {10000, 1000, 100, 10, 1};
        v *= kScaleOf[decimals];
        return neg ? -v : v;
    }
    const auto d = rt::Decimal::parse(std::string_view(reinterpret_cast<const char*>(p), size_t(len)));
    return d ? d->units() : 0;
}

int32_t jc_date(const uint8_t* p) {
    int32_t v = 0;
    for (int i = 0; i < 8; ++i) {
        if (p[i] < '0' || p[i] > '9') return 0;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

bool jc_true(uint8_t c) { return c == 'T' || c == 't' || c == 'Y' || c == 'y'; }

// The fields copied from the books, with the source and target offsets.
struct JcCopy {
    JcField from, to;
};

std::vector<FieldSpec> jc_structure(const DbfTable& source, const std::vector<const char*>& names, const FieldSpec& extra) {
    std::vector<FieldSpec> out;
    for (const char* n : names) {
        const int i = source.fieldIndex(n);
        if (i < 0) continue;
        const DbfField& f = source.fields()[size_t(i)];
        out.push_back({f.name, f.type, f.length, f.decimals});
    }
    out.push_back(extra);
    return out;
}

// Takes the field out of the structure and answers how it is held apart (nullopt
// when the structure has no such field). `key`: the journal's ID in the table, never
// zero in a copied row (a header without an ID is not copied, and lines go only to
// copied headers).
std::optional<heldfield::Layout> jc_hold(std::vector<FieldSpec>& structure, const char* name, const char* key) {
    for (size_t k = 0; k < structure.size(); ++k) {
        if (structure[k].name != name) continue;
        heldfield::Layout l;
        l.field = structure[k];
        l.after = k == 0 ? std::string() : structure[k - 1].name;
        l.dateKey = "GLJURNAL.TANGGAL";
        l.keyField = key;
        structure.erase(structure.begin() + long(k));
        return l;
    }
    return std::nullopt;
}

std::vector<JcCopy> jc_copies(const DbfTable& from, const DbfTable& to) {
    std::vector<JcCopy> out;
    for (const DbfField& f : to.fields()) {
        const JcField s = jc_field(from, f.name.c_str());
        if (s.offset >= 0) out.push_back({s, {f.offset, std::min(f.length, s.length)}});
    }
    return out;
}

void jc_copy(const std::vector<JcCopy>& copies, const uint8_t* src, uint8_t* dst) {
    for (const JcCopy& c : copies) std::memcpy(dst + c.to.offset, src + c.from.offset, size_t(c.to.length));
}

// The threads that read the books and the memory of the rows kept (settable for
// tests and measurements). Beyond the rows' memory they are sorted in runs and merged
// at about the same speed: a larger share only makes the run's memory grow.
std::atomic<int> g_copyThreads{0};
std::atomic<size_t> g_copyMemory{0};  // 0: kCopyMemoryOne or kCopyMemoryMany
// The rows' memory by default: on one thread the headers' kept rows are let go before
// the lines are read; on several they are written beside the lines' reading, so each
// kept set takes less (spilling more costs a little on one processor, nothing
// measurable on four).
constexpr size_t kCopyMemoryOne = size_t(24) << 20, kCopyMemoryMany = size_t(8) << 20;
std::atomic<size_t> g_tagMemory{size_t(16) << 20};

unsigned jc_threads() {
    if (tableio::writeWatch.load()) return 1;  // writes watched: one order of them
    const int n = g_copyThreads.load();
    if (n > 0) return unsigned(n);
    return DbfTable::scanThreads();  // the processors this process may run on, at most 4
}

// A buffer of anonymous memory in large pages where the system has them: filled once
// from end to end, it costs a fault per 2 MiB rather than per 4 KiB.
class JcBuffer {
public:
    JcBuffer() = default;
    JcBuffer(const JcBuffer&) = delete;
    JcBuffer& operator=(const JcBuffer&) = delete;
    JcBuffer(JcBuffer&& o) noexcept : p_(std::exchange(o.p_, nullptr)), size_(std::exchange(o.size_, 0)) {}
    ~JcBuffer() { release(); }
    explicit operator bool() const { return p_ != nullptr; }
    uint8_t* get() const { return p_; }
    void reset(size_t size) {
        release();
        constexpr size_t kLarge = size_t(2) << 20;
        size_ = (size + kLarge - 1) / kLarge * kLarge;
        void* m = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED) throw std::bad_alloc();
        ::madvise(m, size_, MADV_HUGEPAGE);
        p_ = static_cast<uint8_t*>(m);
    }

private:
    void release() {
        if (p_) ::munmap(p_, size_);
        p_ = nullptr;
    }
    uint8_t* p_ = nullptr;
    size_t size_ = 0;
};

// An allocator of whole mappings, for the copy's tables that grow with the journals:
// given back to the system as soon as each is freed, never left resident in the heap
// where later allocations would not fill it.
template <class T>
struct JcMapAlloc {
    using value_type = T;
    JcMapAlloc() = default;
    template <class U>
    JcMapAlloc(const JcMapAlloc<U>&) noexcept {}
    T* allocate(size_t n) {
        void* m = ::mmap(nullptr, n * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (m == MAP_FAILED) throw std::bad_alloc();
        return static_cast<T*>(m);
    }
    void deallocate(T* p, size_t n) noexcept { ::munmap(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const JcMapAlloc<U>&) const noexcept { return true; }
};
template <class T>
using JcMapVector = std::vector<T, JcMapAlloc<T>>;

// Rows kept between reading the books and writing the copy, handed back in the order
// of (key, record number): a fixed part of `width` bytes and a note of up to 64 KiB
// each. Each reading thread fills a part of its own; a part that reaches its share of
// the memory is sorted and written as a run to a nameless work file in the report
// folder, and the parts and runs are merged at the end. Whatever the number of parts,
// the rows come back in the same order (a record number is never kept twice).
class JcRows {
public:
    static constexpr size_t kHead = 4 + 4 + 2;  // key, record number, note length
    static constexpr size_t kRunWindow = size_t(128) << 10, kRunWindows = size_t(2) << 20;
    // A run's rows are marked (key and place) about every this many bytes, so that a
    // merge of a range of keys starts near the range's first row.
    static constexpr uint64_t kMarkEvery = uint64_t(32) << 10;

    // longest: the longest note kept (the note field's length).
    JcRows(std::string folder, size_t width, size_t longest, unsigned parts, size_t memory)
        : folder_(std::move(folder)), width_(width), longest_(std::min<size_t>(longest, 0xFFFF)), parts_(parts) {
        share_ = std::max(memory / std::max(1u, parts), kHead + width_ + longest_);
    }
    ~JcRows() {
        if (fd_ >= 0) ::close(fd_);
    }

    // A reading thread's rows.
    struct Part {
        JcBuffer bytes;  // the rows, `used` of them filled
        size_t used = 0;
        struct Entry {
            uint32_t key, recno;
            size_t at;
        };
        std::vector<Entry> entries;
    };
    Part& part(unsigned i) { return parts_[i]; }
    // The work file, for the caller to close (-1: none); the rows are not read after.
    int takeWorkFile() { return std::exchange(fd_, -1); }
    size_t width() const { return width_; }

    // Keeps a row: its fixed part (width bytes) is written into the returned place.
    uint8_t* add(Part& p, uint32_t key, uint32_t recno, const char* note, uint16_t noteLen) {
        const size_t need = kHead + width_ + noteLen;
        if (!p.bytes) p.bytes.reset(share_);
        if (p.used + need > share_) spill(p);
        const size_t at = p.used;
        p.used += need;
        uint8_t* r = p.bytes.get() + at;
        std::memcpy(r, &key, 4);
        std::memcpy(r + 4, &recno, 4);
        std::memcpy(r + 8, &noteLen, 2);
        if (noteLen) std::memcpy(r + kHead + width_, note, noteLen);
        p.entries.push_back({key, recno, at});
        return r + kHead;
    }

    // A kept row as handed back by next().
    struct Row {
        uint32_t key = 0;
        uint32_t recno = 0;
        const uint8_t* fixed = nullptr;
        std::string_view note;
    };

    // After every part is filled: the parts sorted, for merges of their rows.
    void sort() {
        for (Part& p : parts_) jr_sort(p);
    }
    // After every part is filled: the merge of every row starts.
    void finish() {
        sort();
        restart();
    }
    // After finish(): the merge again from its first row (the runs read anew).
    void restart() {
        all_.reset();
        all_ = std::make_unique<Merge>(*this, 0, UINT32_MAX, kRunWindows);
    }
    // The next row in (key, record number) order; false at the end. The row stays
    // valid until the next call.
    bool next(Row& row) { return all_->next(row); }

    // The rows whose keys lie in [from, to), in (key, record number) order, after sort():
    // several merges of their own ranges may go on at once, on threads of their own,
    // each reading the runs through windows of `windows` bytes together.
    class Merge {
    public:
        Merge(const JcRows& rows, uint32_t from, uint32_t to, size_t windows) : rows_(rows), to_(to) {
            for (const Part& p : rows_.parts_) {
                if (p.entries.empty()) continue;
                auto first = std::lower_bound(p.entries.begin(), p.entries.end(), from,
                                              [](const Part::Entry& e, uint32_t k) { return e.key < k; });
                cursors_.push_back(Cursor{&p, size_t(first - p.entries.begin()), {}, 0, 0, 0});
            }
            if (!rows_.runs_.empty()) {
                // A small window a run: the runs grow with the books, and each one's window
                // is held through the whole merge, so the windows together take at most
                // `windows` however many runs there are (a window holds a row at least).
                const size_t window = std::max(rows_.kHead + rows_.width_ + rows_.longest_,
                                               std::min(kRunWindow, windows / rows_.runs_.size()));
                for (const Run& r : rows_.runs_) {
                    // From the last mark before the range: every row before it comes before the range.
                    uint64_t skip = 0;
                    for (const auto& [key, at] : r.marks) {
                        if (key >= from) break;
                        skip = at;
                    }
                    Cursor c;
                    c.runAt = r.at + skip;
                    c.runLeft = r.bytes - skip;
                    c.window.reserve(window);
                    cursors_.push_back(std::move(c));
                }
            }
            for (size_t i = 0; i < cursors_.size(); ++i) {
                Cursor& c = cursors_[i];
                bool have = load(c);
                while (have && c.key < from) {
                    advance(c);
                    have = load(c);
                }
                if (have) heap_.push_back(headOf(i));
            }
            std::make_heap(heap_.begin(), heap_.end(), later);
        }

        bool next(Row& row) {
            if (pending_ != SIZE_MAX) {
                // The cursor handed out last time moves on now (its row was in use until now).
                // While its next row comes before every other cursor's it is handed out
                // again without going through the heap (a journal's lines mostly lie
                // together in one part or run).
                Cursor& c = cursors_[pending_];
                advance(c);
                if (load(c)) {
                    if (heap_.empty() || later(heap_.front(), headOf(pending_))) return handOut(row);
                    heap_.push_back(headOf(pending_));
                    std::push_heap(heap_.begin(), heap_.end(), later);
                }
                pending_ = SIZE_MAX;
            }
            if (heap_.empty()) return false;
            std::pop_heap(heap_.begin(), heap_.end(), later);
            pending_ = heap_.back().cursor;
            heap_.pop_back();
            return handOut(row);
        }

    private:
        // A part in memory (its entries sorted) or a run of the work file read through a window.
        struct Cursor {
            const Part* part = nullptr;
            size_t index = 0;
            std::vector<uint8_t> window;
            size_t windowAt = 0;  // the current row's place in the window
            uint64_t runAt = 0, runLeft = 0;  // the run's bytes not yet in the window
            const uint8_t* row = nullptr;
            uint32_t key = 0, recno = 0;
        };
        // A cursor in the merge's heap by its current row's order, kept beside it so that
        // the heap is ordered without reaching into the cursors.
        struct Head {
            uint32_t key, recno;
            size_t cursor;
        };
        Head headOf(size_t i) const { return {cursors_[i].key, cursors_[i].recno, i}; }
        static bool later(const Head& a, const Head& b) {
            return a.key != b.key ? a.key > b.key : a.recno > b.recno;
        }

        // The pending cursor's row into `row`.
        bool handOut(Row& row) const {
            const Cursor& c = cursors_[pending_];
            row.key = c.key;
            row.recno = c.recno;
            row.fixed = c.row + kHead;
            uint16_t n;
            std::memcpy(&n, c.row + 8, 2);
            row.note = std::string_view(reinterpret_cast<const char*>(c.row + kHead + rows_.width_), n);
            return true;
        }
        // Sets the cursor's current row; false when it has none left in the range.
        bool load(Cursor& c) {
            if (c.part) {
                if (c.index >= c.part->entries.size()) return false;
                const Part::Entry& e = c.part->entries[c.index];
                if (e.key >= to_) return false;
                c.row = c.part->bytes.get() + e.at;
                c.key = e.key;
                c.recno = e.recno;
                return true;
            }
            // The window holds whole rows from windowAt on, or is topped up from the run.
            auto have = [&](size_t n) { return c.window.size() - c.windowAt >= n; };
            if (!have(kHead) || !have(rows_.rowSize(c.window.data() + c.windowAt))) {
                if (c.runLeft == 0 && c.window.size() == c.windowAt) return false;
                c.window.erase(c.window.begin(), c.window.begin() + long(c.windowAt));
                c.windowAt = 0;
                const size_t room = c.window.capacity() - c.window.size();
                const size_t take = size_t(std::min<uint64_t>(room, c.runLeft));
                const size_t old = c.window.size();
                c.window.resize(old + take);
                if (take && !tableio::preadAll(rows_.fd_, c.window.data() + old, take, off_t(c.runAt)))
                    throw DbfError(rows_.folder_, "The work file of the journal copy cannot be read: " + tableio::sysText(),
                                   "File kerja salinan jurnal tidak dapat dibaca: " + tableio::sysText());
                c.runAt += take;
                c.runLeft -= take;
                if (c.window.empty()) return false;
            }
            c.row = c.window.data() + c.windowAt;
            std::memcpy(&c.key, c.row, 4);
            std::memcpy(&c.recno, c.row + 4, 4);
            return c.key < to_;
        }
        void advance(Cursor& c) {
            if (c.part)
                ++c.index;
            else
                c.windowAt += rows_.rowSize(c.row);
        }

        const JcRows& rows_;
        const uint32_t to_;
        std::vector<Cursor> cursors_;
        std::vector<Head> heap_;
        size_t pending_ = SIZE_MAX;
    };

private:
    struct Run {
        uint64_t at, bytes;
        std::vector<std::pair<uint32_t, uint64_t>> marks;  // a row's key and its place in the run
    };

    // A part's rows in (key, record number) order. A part is filled from the start of
    // the books to their end, so its rows come in the order of their record numbers
    // and a stable sort by key alone gives that order: a radix sort, 16 bits a pass.
    // Rows in any other order are sorted by both.
    static void jr_sort(Part& p) {
        std::vector<Part::Entry>& e = p.entries;
        const bool byRecno = std::is_sorted(e.begin(), e.end(), [](const Part::Entry& a, const Part::Entry& b) {
            return a.recno < b.recno;
        });
        if (!byRecno || e.size() < 1024) {
            std::sort(e.begin(), e.end(), [](const Part::Entry& a, const Part::Entry& b) {
                return a.key != b.key ? a.key < b.key : a.recno < b.recno;
            });
            return;
        }
        uint32_t top = 0;
        for (const Part::Entry& x : e) top = std::max(top, x.key);
        std::vector<Part::Entry> other(e.size());
        std::vector<size_t> count(size_t(1) << 16);
        for (unsigned shift = 0; shift < 32 && (shift == 0 || (top >> shift) != 0); shift += 16) {
            std::fill(count.begin(), count.end(), 0);
            for (const Part::Entry& x : e) ++count[(x.key >> shift) & 0xFFFF];
            size_t at = 0;
            for (size_t& c : count) at += std::exchange(c, at);
            for (const Part::Entry& x : e) other[count[(x.key >> shift) & 0xFFFF]++] = x;
            e.swap(other);
        }
    }
    size_t rowSize(const uint8_t* r) const {
        uint16_t n;
        std::memcpy(&n, r + 8, 2);
        return kHead + width_ + n;
    }

    // A full part sorted and written as a run (called by the part's own thread).
    void spill(Part& p) {
        jr_sort(p);
        size_t bytes = 0;
        for (const Part::Entry& e : p.entries) bytes += rowSize(p.bytes.get() + e.at);
        uint64_t at;
        size_t run;
        {
            std::lock_guard<std::mutex> hold(mutex_);
            if (fd_ < 0) open();
            at = end_;
            end_ += bytes;
            runs_.push_back({at, bytes, {}});
            run = runs_.size() - 1;
        }
        // The rows copied in their order into blocks of 1 MiB, each written at once (a
        // write of the rows where they lie, a thousand pieces a call, costs the system
        // more than the copy).
        std::vector<std::pair<uint32_t, uint64_t>> marks;
        marks.reserve(bytes / kMarkEvery + 1);
        std::vector<uint8_t> out;
        out.reserve(std::min(bytes, size_t(1) << 20) + kHead + width_ + longest_);
        auto write = [&] {
            if (!tableio::pwriteAll(fd_, out.data(), out.size(), off_t(at)))
                throw DbfError(folder_, "The work file of the journal copy cannot be written: " + tableio::sysText(),
                               "File kerja salinan jurnal tidak dapat ditulis: " + tableio::sysText());
            at += out.size();
            out.clear();
        };
        uint64_t placed = 0, nextMark = 0;
        for (const Part::Entry& e : p.entries) {
            const uint8_t* r = p.bytes.get() + e.at;
            if (placed >= nextMark) {
                marks.push_back({e.key, placed});
                nextMark = placed + kMarkEvery;
            }
            const size_t n = rowSize(r);
            out.insert(out.end(), r, r + n);
            placed += n;
            if (out.size() >= (size_t(1) << 20)) write();
        }
        if (!out.empty()) write();
        {
            std::lock_guard<std::mutex> hold(mutex_);
            runs_[run].marks = std::move(marks);
        }
        p.used = 0;
        p.entries.clear();
    }
    void open() {
        fd_ = ownfile::open_unnamed(folder_, "~KVROWS");
        if (fd_ < 0)
            throw DbfError(folder_, "The work file of the journal copy cannot be made: " + tableio::sysText(),
                           "File kerja salinan jurnal tidak dapat dibuat: " + tableio::sysText());
    }

    std::string folder_;
    size_t width_, longest_;
    std::vector<Part> parts_;
    size_t share_ = 0;
    std::mutex mutex_;
    int fd_ = -1;
    uint64_t end_ = 0;
    std::vector<Run> runs_;
    std::unique_ptr<Merge> all_;  // the merge of every row
};

// What a class that hands blocks to or from a thread of its own shares: the thread, the
// lock and signal of the hand-over, and the word to stop. stop() is called by the
// owner's destructor, while what the thread uses still stands.
class JcHandOver {
protected:
    void stop() {
        if (!thread_.joinable()) return;
        {
            std::lock_guard<std::mutex> hold(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    std::thread thread_;
};

// The rows of a JcRows handed on in its order by a thread of its own, which merges
// them ahead of the caller into blocks of copied rows (a few blocks of 512 KiB at a
// time), so that the merge and what the caller does with each row go on side by
// side. Without the thread (`threaded` false) the rows come straight from the merge.
class JcRowFeed : JcHandOver {
public:
    JcRowFeed(JcRows& rows, bool threaded) : rows_(rows), threaded_(threaded) {
        if (!threaded_) return;
        for (Block& b : blocks_) free_.push_back(&b);
        thread_ = std::thread([this] { work(); });
    }
    ~JcRowFeed() { stop(); }
    JcRowFeed(const JcRowFeed&) = delete;
    JcRowFeed& operator=(const JcRowFeed&) = delete;

    // As JcRows::next: the row stays valid until the next call. Throws what the merge threw.
    bool next(JcRows::Row& row) {
        if (!threaded_) return rows_.next(row);
        while (!reading_ || at_ == reading_->rows.size()) {
            if (reading_ && reading_->last) {
                if (reading_->error) std::rethrow_exception(reading_->error);
                return false;
            }
            std::unique_lock<std::mutex> hold(mutex_);
            if (reading_) {
                reading_->clear();
                free_.push_back(reading_);
                reading_ = nullptr;
                changed_.notify_all();
            }
            changed_.wait(hold, [&] { return !full_.empty(); });
            reading_ = full_.front();
            full_.erase(full_.begin());
            at_ = 0;
        }
        const Block::Row& r = reading_->rows[at_++];
        row.key = r.key;
        row.recno = r.recno;
        row.fixed = reading_->bytes.get() + r.at;
        row.note = std::string_view(reinterpret_cast<const char*>(row.fixed) + rows_.width(), r.noteLen);
        return true;
    }

private:
    struct Block {
        std::unique_ptr<uint8_t[]> bytes;  // each row's fixed part, then its note
        size_t used = 0;
        struct Row {
            uint32_t key, recno;
            size_t at;
            uint16_t noteLen;
        };
        std::vector<Row> rows;
        bool last = false;  // no rows after this block's
        std::exception_ptr error;  // the merge failed after this block's rows
        void clear() {
            used = 0;
            rows.clear();
        }
    };
    static constexpr size_t kBlock = size_t(512) << 10;

    void work() {
        for (;;) {
            Block* b;
            {
                std::unique_lock<std::mutex> hold(mutex_);
                changed_.wait(hold, [&] { return !free_.empty() || done_; });
                if (done_) return;
                b = free_.back();
                free_.pop_back();
            }
            try {
                JcRows::Row row;
                // Room for a block and one row beyond it (a note is at most 64 KiB).
                if (!b->bytes) b->bytes.reset(new uint8_t[kBlock + rows_.width() + 0xFFFF]);
                while (b->used < kBlock) {
                    if (!rows_.next(row)) {
                        b->last = true;
                        break;
                    }
                    const size_t at = b->used;
                    std::memcpy(b->bytes.get() + at, row.fixed, rows_.width());
                    if (!row.note.empty()) std::memcpy(b->bytes.get() + at + rows_.width(), row.note.data(), row.note.size());
                    b->used += rows_.width() + row.note.size();
                    b->rows.push_back({row.key, row.recno, at, uint16_t(row.note.size())});
                }
            } catch (...) {
                b->error = std::current_exception();
                b->last = true;
            }
            const bool last = b->last;
            {
                std::lock_guard<std::mutex> hold(mutex_);
                full_.push_back(b);
            }
            changed_.notify_all();
            if (last) return;
        }
    }

    JcRows& rows_;
    const bool threaded_;
    Block blocks_[3];
    std::vector<Block*> free_, full_;
    Block* reading_ = nullptr;
    size_t at_ = 0;
};

// Appends the rows of a copy and their notes to its notes' file (when it has one), and
// their keys to the keys of its index's tags (when given), on a thread of its own, a
// block of rows at a time, while the caller makes the next rows (the keys on a second
// thread, a block behind, so that sorting them never holds up the rows); in the
// caller's thread while writes are being watched (their order then stays one). The
// rows go in in the order given, whatever the thread.
class JcAppender : JcHandOver {
public:
    JcAppender(DbfTable& table, heldfield::Writer* notes, CdxGivenKeys* keys = nullptr)
        : table_(table), notes_(notes), keys_(keys), length_(size_t(table.recordLength())) {
        threaded_ = !tableio::writeWatch.load();
        for (Block& b : blocks_) free_.push_back(&b);
        filling_ = take();
        if (threaded_) {
            if (keys_) keysThread_ = std::thread([this] { giveKeys(); });
            thread_ = std::thread([this] { work(); });
        }
    }
    ~JcAppender() {
        stop();
        stopKeys();
    }

    // A row (the table's record) and its note, dated.
    void add(const uint8_t* rec, int32_t date, std::string_view note) { std::memcpy(place(date, note), rec, length_); }
    // The place of the next row's record, which the caller fills before the next place,
    // add or finish; its note, dated.
    uint8_t* place(int32_t date, std::string_view note) {
        if (filling_->recs.size() >= kBlock) hand();
        Block& b = *filling_;
        const size_t at = b.recs.size();
        b.recs.resize(at + length_);
        b.notes.append(note.data(), note.size());
        b.rows.push_back({date, uint32_t(note.size())});
        return b.recs.data() + at;
    }
    // Every row written; throws the writing's failure.
    void finish() {
        hand();
        stop();
        stopKeys();
        if (error_) std::rethrow_exception(error_);
    }

private:
    struct Block {
        std::vector<uint8_t> recs;
        std::string notes;
        struct Row {
            int32_t date;
            uint32_t noteLen;
        };
        std::vector<Row> rows;
        uint32_t first = 0;  // the record number of its first row, once written
        void clear() {
            recs.clear();
            notes.clear();
            rows.clear();
        }
    };
    static constexpr size_t kBlock = size_t(512) << 10;

    // The block's rows appended (and their notes); the block is left as it is.
    void write(Block& b) {
        const uint8_t* rec = b.recs.data();
        const char* note = b.notes.data();
        for (const Block::Row& r : b.rows) {
            const uint32_t recno = table_.appendRecord(rec, false);
            if (rec == b.recs.data()) b.first = recno;
            if (notes_) notes_->add(recno, r.date, note, r.noteLen);
            rec += length_;
            note += r.noteLen;
        }
    }
    // The keys of a written block's rows (appended one after the other).
    void keysOf(const Block& b) {
        if (!b.rows.empty()) keys_->add(0, b.first, b.recs.data(), b.rows.size());
    }
    Block* take() {
        std::unique_lock<std::mutex> hold(mutex_);
        changed_.wait(hold, [&] { return !free_.empty(); });
        Block* b = free_.back();
        free_.pop_back();
        return b;
    }
    // The block being filled goes to be written; a failure of the writing so far is thrown.
    void hand() {
        if (filling_->rows.empty()) return;
        if (!threaded_) {
            write(*filling_);
            if (keys_) keysOf(*filling_);
            filling_->clear();
            return;
        }
        {
            std::lock_guard<std::mutex> hold(mutex_);
            if (error_) std::rethrow_exception(error_);
            full_.push_back(filling_);
        }
        changed_.notify_all();
        filling_ = take();
    }
    void work() {
        for (;;) {
            Block* b;
            {
                std::unique_lock<std::mutex> hold(mutex_);
                changed_.wait(hold, [&] { return !full_.empty() || done_; });
                if (full_.empty()) return;
                b = full_.front();
                full_.erase(full_.begin());
            }
            bool written = false;
            try {
                if (!error_) {
                    write(*b);
                    written = true;
                }
            } catch (...) {
                std::lock_guard<std::mutex> hold(mutex_);
                error_ = std::current_exception();
            }
            if (!written || !keys_) b->clear();
            {
                std::lock_guard<std::mutex> hold(mutex_);
                (written && keys_ ? keyed_ : free_).push_back(b);
            }
            changed_.notify_all();
        }
    }
    // The keys' thread: each written block's keys, then the block back to be filled;
    // it ends once the writing has and no block is left.
    void giveKeys() {
        for (;;) {
            Block* b;
            {
                std::unique_lock<std::mutex> hold(mutex_);
                changed_.wait(hold, [&] { return !keyed_.empty() || keysDone_; });
                if (keyed_.empty()) return;
                b = keyed_.front();
                keyed_.erase(keyed_.begin());
            }
            try {
                if (!error_) keysOf(*b);
            } catch (...) {
                std::lock_guard<std::mutex> hold(mutex_);
                error_ = std::current_exception();
            }
            b->clear();
            {
                std::lock_guard<std::mutex> hold(mutex_);
                free_.push_back(b);
            }
            changed_.notify_all();
        }
    }
    // After the writing's thread has stopped: the keys' thread gives what is left and stops.
    void stopKeys() {
        if (!keysThread_.joinable()) return;
        {
            std::lock_guard<std::mutex> hold(mutex_);
            keysDone_ = true;
        }
        changed_.notify_all();
        keysThread_.join();
    }

    DbfTable& table_;
    heldfield::Writer* notes_;
    CdxGivenKeys* keys_;
    size_t length_;
    bool threaded_ = false;
    Block blocks_[4];
    Block* filling_ = nullptr;
    std::vector<Block*> free_, full_, keyed_;
    std::exception_ptr error_;
    std::thread keysThread_;
    bool keysDone_ = false;
};

// The rows of one range of a copy written where they belong: its records from
// record `first` on (reserved in the table beforehand) and its notes' entries from
// byte `noteAt` of the notes' entries on, a block at a time, with their keys given
// to the keys' part `part` (the writing thread's).
class JcPlaced {
public:
    JcPlaced(const DbfTable& table, const heldfield::Writer* notes, CdxGivenKeys& keys, unsigned part, uint32_t first,
             uint64_t noteAt)
        : table_(table), notes_(notes), keys_(keys), part_(part), length_(size_t(table.recordLength())), first_(first),
          noteAt_(noteAt) {
        recs_.reserve(kBlock + length_);
    }

    // The place of the next row's record, which the caller fills before the next place,
    // add or finish; its note, dated (the note's entry goes to the notes' file).
    uint8_t* place(int32_t date, std::string_view note) {
        if (recs_.size() >= kBlock) write();
        const size_t at = recs_.size();
        if (notes_ && !note.empty()) {
            const size_t n = notesOut_.size();
            notesOut_.resize(n + heldfield::Writer::entrySize(note.size()));
            heldfield::Writer::putEntry(notesOut_.data() + n, first_ + uint32_t(at / length_), date, note.data(),
                                        note.size());
        }
        recs_.resize(at + length_);
        return recs_.data() + at;
    }
    void add(const uint8_t* rec, int32_t date, std::string_view note) { std::memcpy(place(date, note), rec, length_); }
    // The last block written; answers the record after the range's last.
    uint32_t finish() {
        write();
        return first_;
    }

private:
    static constexpr size_t kBlock = size_t(512) << 10;
    void write() {
        if (recs_.empty()) return;
        const uint32_t n = uint32_t(recs_.size() / length_);
        table_.writeReserved(first_, recs_.data(), n);
        if (!notesOut_.empty()) {
            notes_->placeEntries(noteAt_, notesOut_.data(), notesOut_.size());
            noteAt_ += notesOut_.size();
            notesOut_.clear();
        }
        keys_.add(part_, first_, recs_.data(), n);
        recs_.clear();
        first_ += n;
    }

    const DbfTable& table_;
    const heldfield::Writer* notes_;
    CdxGivenKeys& keys_;
    const unsigned part_;
    const size_t length_;
    uint32_t first_;
    uint64_t noteAt_;
    std::vector<uint8_t> recs_;
    std::string notesOut_;
};

// Reads records 1..count of a table by up to `threads` threads, each taking the next
// piece of consecutive records as it comes free (the table engine's scan in pieces):
// a thread the system runs less often reads less of the table. fn(thread, first record
// number, records, count). The first failure of any thread is thrown once all have
// stopped.
void jc_read(DbfTable& t, uint32_t count, unsigned threads,
             const std::function<void(unsigned, uint32_t, const uint8_t*, uint32_t)>& fn) {
    // A small table is read by one thread unless the number is set.
    const uint32_t most = g_copyThreads.load() > 0 ? count : count / 1024;
    threads = std::max(1u, std::min<unsigned>(threads, std::max<uint32_t>(1, most)));
    t.scanRecordsInPieces(1, count, threads, [&](unsigned piece, uint32_t first, const uint8_t* rec, uint32_t n) {
        fn(piece, first, rec, n);
        return true;
    });
}

// A copied row as kept between reading the books and writing the copy: the copy's
// record without its note (the delete flag and every other field in the copy's
// layout, the note's bytes taken out); the note is kept apart, without its blanks.
struct JcSlim {
    size_t length = 0;               // bytes of an image
    size_t noteAt = 0, noteLen = 0;  // the note's place in the copy's record (length 0: none)
    std::vector<JcCopy> copies;      // source -> image
    std::vector<uint8_t> blank;      // an image of blanks
    // A field of the copy in the image.
    JcField field(const DbfTable& copy, const char* name) const {
        JcField f = jc_field(copy, name);
        if (noteLen && f.offset > int(noteAt)) f.offset -= int(noteLen);
        return f;
    }
    // The copy's record from an image and its note.
    void record(const uint8_t* image, std::string_view note, uint8_t* rec) const {
        if (!noteLen) {
            std::memcpy(rec, image, length);
            return;
        }
        std::memcpy(rec, image, noteAt);
        std::memcpy(rec + noteAt, note.data(), std::min(note.size(), noteLen));
        if (note.size() < noteLen) std::memset(rec + noteAt + note.size(), ' ', noteLen - note.size());
        std::memcpy(rec + noteAt + noteLen, image + noteAt, length - noteAt);
    }
};

JcSlim jc_slim(const DbfTable& source, const DbfTable& copy) {
    JcSlim s;
    const int ni = copy.fieldIndex("CATATAN");
    if (ni >= 0) {
        s.noteAt = size_t(copy.fields()[size_t(ni)].offset);
        s.noteLen = size_t(copy.fields()[size_t(ni)].length);
    }
    s.length = size_t(copy.recordLength()) - s.noteLen;
    for (JcCopy c : jc_copies(source, copy)) {
        if (s.noteLen && c.to.offset == int(s.noteAt)) continue;
        if (s.noteLen && c.to.offset > int(s.noteAt)) c.to.offset -= int(s.noteLen);
        s.copies.push_back(c);
    }
    const std::vector<uint8_t>& b = copy.blankRecord();
    s.blank.assign(b.begin(), b.begin() + long(s.noteAt));
    s.blank.insert(s.blank.end(), b.begin() + long(s.noteAt + s.noteLen), b.end());
    return s;
}

// What the copy keeps of a header besides its image (the fixed part of its row).
struct JcHeadFix {
    uint64_t id;
    int32_t division;
};

// What the copy keeps of a line besides its image: its fields as the posting reads them.
struct __attribute__((packed)) JcLineFix {
    int64_t units, units3;  // NILAI, NILAI_3 in ten-thousandths
    uint32_t account, subledger, pcoctr;
    uint8_t debit;
};

// A journal of the copy, by its place in date order.
struct JcJournal {
    uint64_t id;
    int32_t date;
    int32_t division;
};

}  // namespace

int setCopyThreads(int threads) { return g_copyThreads.exchange(std::max(0, threads)); }
size_t setCopyMemory(size_t bytes) { return g_copyMemory.exchange(bytes); }
size_t setCopyTagMemory(size_t bytes) { return g_tagMemory.exchange(bytes); }

std::string refusalMessage(const CopyRefusal& r, bool english) {
    const std::string date = RETDATESTRING(r.date, 12);
    if (english)
        return "#Acc Profit (Loss) Previous Period or Profit (Loss) Current Period cannot be used manually !\n"
               "Journal No: " + r.number + "  Date: " + date;
    return "Perkiraan Laba (Rugi) Periode Sebelumnya or Laba (Rugi) Periode Berjalan tidak boleh dipakai secara manual !\n"
           "No Jurnal : " + r.number + "  Tanggal : " + date;
}

namespace {

// A note field of a row as the copy keeps it: its text without the trailing blanks
// (nullptr and 0 when the table has none).
const char* jc_note_of(const uint8_t* rec, JcField note, uint16_t& len) {
    len = 0;
    if (note.offset < 0) return nullptr;
    const char* p = reinterpret_cast<const char*>(rec + note.offset);
    len = uint16_t(std::min<size_t>(heldfield::trimmedLength(p, size_t(note.length)), 0xFFFF));
    return p;
}

// The copy proper (the tables made), in its steps: the headers read and written in
// date order, the lines read, the books let go, the lines written journal by journal
// and posted, the indexes built. Each step is one method; run() calls them in order.
// Throws DbfError and the like on failures.
class JcCopyRun {
public:
    JcCopyRun(const JournalCopyInput& in, DbfTable& H, DbfTable& L, DbfTable& gh, DbfTable& gl,
              const std::string& headPath, const std::string& linePath, std::optional<heldfield::Layout>& headHeld,
              std::optional<heldfield::Layout>& lineHeld, TrialBalance& tb, std::vector<InventoryEntry>& openingList,
              std::vector<InventoryEntry>& closingList, const CopyProgress& progress, JournalCopyResult& res)
        : in_(in), H_(H), L_(L), gh_(gh), gl_(gl), headPath_(headPath), linePath_(linePath), headHeld_(headHeld),
          lineHeld_(lineHeld), tb_(tb), openingList_(openingList), closingList_(closingList), progress_(progress),
          res_(res), headSlim_(jc_slim(H, gh)), lineSlim_(jc_slim(L, gl)), hNote_(jc_field(H, "CATATAN")),
          lNote_(jc_field(L, "CATATAN")), threads_(jc_threads()),
          memory_(g_copyMemory.load() ? g_copyMemory.load() : threads_ > 1 ? kCopyMemoryMany : kCopyMemoryOne) {
        // The cash, bank and inventory accounts by ID, straight from a table when the
        // IDs are small (a chart's are), else looked up in the accounts.
        uint32_t top = 0;
        for (const auto& [id, a] : in_.accounts)
            if (a.cash || a.inventory) top = std::max(top, id);
        if (top < (1u << 20)) {
            kindById_.assign(size_t(top) + 1, 0);
            for (const auto& [id, a] : in_.accounts) {
                if (a.cash) kindById_[id] |= kCash;
                if (a.inventory) kindById_[id] |= kInventory;
            }
        }
    }

    // `readers`: the hold on the books, let go as soon as they are read.
    void run(std::optional<JOURNALREADHOLD>& readers) {
        const bool show = std::getenv("KV_COPY_PHASES") != nullptr;
        auto t0 = std::chrono::steady_clock::now();
        auto mark = [&](const char* what) {
            if (!show) return;
            const auto t = std::chrono::steady_clock::now();
            // With the process's peak memory so far (VmHWM, kB).
            long peak = 0;
            if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
                char text[256];
                while (std::fgets(text, sizeof text, f))
                    if (std::sscanf(text, "VmHWM: %ld", &peak) == 1) break;
                std::fclose(f);
            }
            std::fprintf(stderr, "  %-14s %.3f  %ld kB\n", what, std::chrono::duration<double>(t - t0).count(), peak);
            t0 = t;
        };
        copyHeaders();
        mark("headers");
        readLines();
        mark("readLines");
        readers.reset();
        closeHeaders();
        mark("closeHeaders");
        writeLines();
        mark("writeLines");
        buildIndexes();
        mark("indexes");
        nameRefusals();
        finishNotes();
        mark("finish");
    }

private:
    // The books are read once, by several threads: each header and line the copy takes
    // is kept as the copy's record without its note and its note apart without its
    // blanks, in bounded memory (JcRows), and handed back in the order of the copy.

    // 1. The live headers from the bookkeeping start to the period end, by date (the
    // books' order among those of one date), and 2. the headers of the copy written in
    // that order; each journal ID to its first place in date order.
    // With processors to spare the journals are taken from a first merge of the kept
    // headers alone, and the headers are written on a thread of their own from a second
    // one while the lines are read.
    void copyHeaders() {
        heads_ = std::make_unique<JcRows>(in_.folder, sizeof(JcHeadFix) + headSlim_.length,
                                          size_t(std::max(0, hNote_.length)), threads_, memory_);
        readHeaders(*heads_);
        heads_->finish();
        const bool beside = threads_ > 1 && !tableio::writeWatch.load();
        if (beside) {
            JcRows::Row row;
            while (heads_->next(row)) {
                JcHeadFix f;
                std::memcpy(&f, row.fixed, sizeof f);
                journals_.push_back({f.id, int32_t(row.key), f.division});
            }
            res_.journals = journals_.size();
            heads_->restart();
            try {
                headWrite_.thread = std::thread([this] {
                    try {
                        writeHeaders(*heads_, false);
                        heads_.reset();
                    } catch (...) {
                        headWrite_.error = std::current_exception();
                    }
                });
            } catch (const std::system_error&) {
                writeHeaders(*heads_, false);  // no thread to be had
                heads_.reset();
            }
        } else {
            writeHeaders(*heads_, true);
            heads_.reset();
        }
        // The places once the kept headers' memory is back (unless they are being
        // written): the two never add up.
        placeJournals();
    }

    void readHeaders(JcRows& heads) {
        const JcField hId = jc_field(H_, "ID"), hDiv = jc_field(H_, "DIVISI_ID"), hDate = jc_field(H_, "TANGGAL");
        const JOURNALLIVE live(H_, JOURNALROW::HEADER);
        const size_t len = size_t(H_.recordLength());
        journals_.reserve(H_.recordCount());
        jc_read(H_, H_.recordCount(), threads_, [&](unsigned piece, uint32_t first, const uint8_t* rec, uint32_t n) {
            JcRows::Part& part = heads.part(piece);
            for (uint32_t k = 0; k < n; ++k, rec += len) {
                if (!live(rec)) continue;
                const uint64_t id = jc_whole(rec + hId.offset, hId.length);
                const int32_t date = jc_date(rec + hDate.offset);
                if (id == 0 || date == 0 || date < tb_.start() || date > tb_.to()) continue;
                uint16_t noteLen;
                const char* note = jc_note_of(rec, hNote_, noteLen);
                uint8_t* fixed = heads.add(part, uint32_t(date), first + k, note, noteLen);
                const JcHeadFix f{id, int32_t(jc_signed(rec + hDiv.offset, hDiv.length))};
                std::memcpy(fixed, &f, sizeof f);
                uint8_t* img = fixed + sizeof f;
                std::memcpy(img, headSlim_.blank.data(), headSlim_.length);
                jc_copy(headSlim_.copies, rec, img);
            }
        });
    }

    // `journals`: the journals taken from the merge here (else they are already).
    void writeHeaders(JcRows& heads, bool journals) {
        const JcField gKontro = jc_field(gh_, "KONTRO");
        std::vector<uint8_t> headRec = gh_.blankRecord();
        JcRows::Row row;
        // Whether the dates choose the rows a report needs (only while a journal's ID
        // names one journal of the copy) is known once every ID is seen: the file's head
        // takes it at finish.
        if (headHeld_ && hNote_.offset >= 0) headNotes_ = std::make_unique<heldfield::Writer>(headPath_, *headHeld_);
        gh_.beginBatch();
        // The headers' rows are still being written while the lines are read.
        // Its keys are held while the lines are read, when the copy takes the most
        // memory: a quarter of the lines' budget, so that they do not grow with the books.
        headKeys_ =
            std::make_unique<CdxGivenKeys>(gh_, CdxIndex::structuralPath(headPath_), headTags_, tagMemory_ / 4);
        headOut_ = std::make_unique<JcAppender>(gh_, headNotes_.get(), headKeys_.get());
        JcRowFeed feed(heads, threads_ > 1 && !tableio::writeWatch.load());
        while (feed.next(row)) {
            JcHeadFix f;
            std::memcpy(&f, row.fixed, sizeof f);
            if (journals) journals_.push_back({f.id, int32_t(row.key), f.division});
            headSlim_.record(row.fixed + sizeof f, row.note, headRec.data());
            headRec[size_t(gKontro.offset)] = '1';
            headOut_->add(headRec.data(), int32_t(row.key), row.note);
        }
        if (journals) res_.journals = journals_.size();
    }

    // Each ID to its first place in date order (later journals of that ID get no
    // lines): straight in a table by ID when the IDs lie close together, else sorted
    // by ID and found by halving.
    void placeJournals() {
        if (journals_.empty()) return;
        uint64_t lo = UINT64_MAX, hi = 0;
        for (const JcJournal& h : journals_) {
            lo = std::min(lo, h.id);
            hi = std::max(hi, h.id);
        }
        res_.maxId = hi;
        if (hi - lo < 4 * uint64_t(journals_.size()) + 1024) {
            firstId_ = lo;
            direct_.assign(size_t(hi - lo + 1), UINT32_MAX);
            for (size_t j = 0; j < journals_.size(); ++j) {
                uint32_t& at = direct_[size_t(journals_[j].id - lo)];
                if (at != UINT32_MAX)
                    res_.uniqueIds = false;
                else
                    at = uint32_t(j);
            }
            return;
        }
        places_.reserve(journals_.size());
        for (size_t j = 0; j < journals_.size(); ++j) places_.push_back({journals_[j].id, uint32_t(j)});
        std::sort(places_.begin(), places_.end());
        size_t kept = 0;
        for (size_t i = 0; i < places_.size(); ++i) {
            if (kept > 0 && places_[kept - 1].first == places_[i].first) {
                res_.uniqueIds = false;
                continue;
            }
            places_[kept++] = places_[i];
        }
        places_.resize(kept);
    }

    uint32_t placeOf(uint64_t id) const {
        if (!direct_.empty())
            return id < firstId_ || id - firstId_ >= direct_.size() ? UINT32_MAX : direct_[size_t(id - firstId_)];
        auto it = std::lower_bound(places_.begin(), places_.end(), std::make_pair(id, uint32_t(0)));
        return it != places_.end() && it->first == id ? it->second : UINT32_MAX;
    }

    // 3. The live lines of those journals, by the journal's place and record number.
    void readLines() {
        const JcField lJur = jc_field(L_, "JURNAL_ID");
        const JOURNALLIVE live(L_, JOURNALROW::LINE);
        const JcField sAcc = jc_field(L_, "PERKIR_ID"), sSl = jc_field(L_, "SUBLED_ID"), sPc = jc_field(L_, "PCOCTR_ID");
        const JcField sDeb = jc_field(L_, "DEBET"), sVal = jc_field(L_, "NILAI"), sVal3 = jc_field(L_, "NILAI_3");
        lines_ = std::make_unique<JcRows>(in_.folder, sizeof(JcLineFix) + lineSlim_.length,
                                          size_t(std::max(0, lNote_.length)), threads_, memory_);
        const size_t len = size_t(L_.recordLength());
        auto whole = [](const uint8_t* rec, JcField f) { return f.offset < 0 ? 0 : uint32_t(jc_whole(rec + f.offset, f.length)); };
        auto units = [](const uint8_t* rec, JcField f) { return f.offset < 0 ? 0 : jc_units(rec + f.offset, f.length); };
        // On several threads the lines are written at places worked out from what each
        // block of journals holds: its lines and the bytes of their notes' entries.
        // (KV_COPY_IN_ORDER=1: one writer whatever the threads, for measuring.)
        ranged_ = threads_ > 1 && !tableio::writeWatch.load() && !journals_.empty() &&
                  !std::getenv("KV_COPY_IN_ORDER");
        const bool notesApart = lineHeld_ && lNote_.offset >= 0;
        if (ranged_) {
            while ((journals_.size() >> blockShift_) >= kMostBlocks) ++blockShift_;
            blocks_ = ((journals_.size() - 1) >> blockShift_) + 1;
            blockLines_ = std::make_unique<std::atomic<uint64_t>[]>(blocks_);
            blockNotes_ = std::make_unique<std::atomic<uint64_t>[]>(blocks_);
        }
        // Counted now, after the headers: every line of a journal whose header was taken
        // was marked before that header, whenever it was appended.
        jc_read(L_, L_.recordCount(), threads_, [&](unsigned piece, uint32_t first, const uint8_t* rec, uint32_t n) {
            JcRows::Part& part = lines_->part(piece);
            // A block's lines come mostly together: added up here, then to the block.
            size_t block = SIZE_MAX;
            uint64_t blockLines = 0, blockNotes = 0;
            auto count = [&] {
                if (block == SIZE_MAX) return;
                blockLines_[block].fetch_add(blockLines, std::memory_order_relaxed);
                blockNotes_[block].fetch_add(blockNotes, std::memory_order_relaxed);
            };
            for (uint32_t k = 0; k < n; ++k, rec += len) {
                if (!live(rec)) continue;
                const uint32_t place = placeOf(jc_whole(rec + lJur.offset, lJur.length));
                if (place == UINT32_MAX) continue;
                uint16_t noteLen;
                const char* note = jc_note_of(rec, lNote_, noteLen);
                uint8_t* fixed = lines_->add(part, place, first + k, note, noteLen);
                JcLineFix f{};
                f.account = whole(rec, sAcc);
                f.subledger = whole(rec, sSl);
                f.pcoctr = whole(rec, sPc);
                f.debit = sDeb.offset >= 0 && jc_true(rec[sDeb.offset]);
                f.units = units(rec, sVal);
                f.units3 = units(rec, sVal3);
                std::memcpy(fixed, &f, sizeof f);
                uint8_t* img = fixed + sizeof f;
                std::memcpy(img, lineSlim_.blank.data(), lineSlim_.length);
                jc_copy(lineSlim_.copies, rec, img);
                if (ranged_ && f.account != in_.profitCurrent && f.account != in_.profitPrevious) {
                    if (place >> blockShift_ != block) {
                        count();
                        block = place >> blockShift_;
                        blockLines = blockNotes = 0;
                    }
                    ++blockLines;
                    if (notesApart) blockNotes += heldfield::Writer::entrySize(noteLen);
                }
            }
            count();
        });
    }

    // The books read: the places go, and the headers' copy is written out and committed.
    void closeHeaders() {
        decltype(places_)().swap(places_);
        decltype(direct_)().swap(direct_);
        if (ranged_)
            lines_->sort();  // each range merges its own
        else
            lines_->finish();
        headWrite_.join();
        if (headWrite_.error) std::rethrow_exception(headWrite_.error);
        headOut_->finish();
        headOut_.reset();
        gh_.endBatch(false);
        gh_.commit();
        if (headNotes_) headNotes_->setDatesChoose(res_.uniqueIds);
    }

    // The headers' indexes are built on a thread of their own while the lines' are
    // (another table), unless writes are being watched: their order then stays one.
    // Not while the lines are written, whose kept rows would add up with them.
    void startHeaderIndex() {
        if (tableio::writeWatch.load()) return;
        headIndex_.thread = std::thread([this] {
            try {
                CdxIndex::createFile(gh_, CdxIndex::structuralPath(headPath_), *headKeys_);
            } catch (...) {
                headIndex_.error = std::current_exception();
            }
        });
    }

    // One journal's lines as the copy writes them (buffers reused journal to journal).
    struct Collected {
        uint32_t account, pcoctr;
        bool debit;
        rt::Decimal amount, amount3;
        long buffered;  // index of the copied row in this journal's rows, -1 when refused
    };
    struct JournalLines {
        std::vector<std::vector<uint8_t>> recs;  // the rows
        std::vector<std::string> notes;          // and their notes
        size_t rows = 0;
        std::vector<CashLine> cash;
        bool cashJournal = false;
        // With a periodic inventory: every line, and the inventory accounts met with
        // their opening and closing candidates.
        std::vector<Collected> collected;
        std::vector<uint32_t> met;
        std::vector<InventoryEntry> openCand, closeCand;
        void clear() {
            rows = 0;
            cash.clear();
            cashJournal = false;
            collected.clear();
            met.clear();
            openCand.clear();
            closeCand.clear();
        }
    };

    // 4. The lines of the copy, journal by journal in date order, posted.
    void writeLines() {
        gEx_ = jc_field(gl_, "PCOCTR_EX");
        if (lineHeld_ && lNote_.offset >= 0) {
            lineHeld_->datesChoose = res_.uniqueIds;
            lineNotes_ = std::make_unique<heldfield::Writer>(linePath_, *lineHeld_);
        }
        if (ranged_)
            writeRanges();
        else
            writeInOrder();
        // Its memory back before the indexes are built; the pages of its work file are
        // freed beside the index build (unless writes are watched).
        const int work = tableio::writeWatch.load() ? -1 : lines_->takeWorkFile();
        lines_.reset();
        if (work >= 0) {
            try {
                release_.thread = std::thread([work] { ::close(work); });
            } catch (const std::system_error&) {
                ::close(work);  // no thread to be had
            }
        }
    }

    // The lines appended journal by journal in date order by one writer.
    void writeInOrder() {
        JournalLines jl;
        uint32_t nextRecno = 1;
        JcRows::Row row;
        // The merge of the kept lines goes on beside the posting when there are
        // processors to spare (on one the hand-over would only cost).
        feed_ = std::make_unique<JcRowFeed>(*lines_, threads_ > 1 && !tableio::writeWatch.load());
        bool have = feed_->next(row);
        gl_.beginBatch();
        lineKeys_ = std::make_unique<CdxGivenKeys>(gl_, CdxIndex::structuralPath(linePath_), lineTags_, tagMemory_);
        JcAppender lineOut(gl_, lineNotes_.get(), lineKeys_.get());
        auto next = [&](JcRows::Row& r) { return feed_->next(r); };
        auto post = [&](const TbLine& line) {
            if (tb_.post(line) || !tb_.failed()) return true;
            ok_ = false;
            res_.errorEnglish = tb_.errorEnglish();
            res_.errorIndonesian = tb_.errorIndonesian();
            return false;
        };
        for (size_t j = 0; j < journals_.size() && ok_; ++j) {
            const JcJournal& h = journals_[j];
            if (progress_ && (j % 256 == 0) && !askProgress(j)) {
                res_.cancelled = true;
                ok_ = false;
                break;
            }
            jl.clear();
            tb_.setJournal(h.id);
            // Rows not marked for the inventory go straight to the copy; marked ones are
            // kept until the journal's last line is seen.
            const bool marking = in_.periodicInventory && h.date >= tb_.from();
            if (!takeLines(j, h, jl, row, have, next, post, marking ? nullptr : &lineOut, refused_)) break;
            if (marking) {
                noteInventory(jl, nextRecno, openingList_, closingList_);
                for (size_t r = 0; r < jl.rows; ++r) lineOut.add(jl.recs[r].data(), h.date, jl.notes[r]);
            }
            nextRecno += uint32_t(jl.rows);
            res_.lines += jl.rows;
            if (jl.cashJournal && in_.cashFlow) in_.cashFlow->addJournal(h.division, jl.cash, h.id);
        }
        lineOut.finish();
        gl_.endBatch(false);
        gl_.commit();
        feed_.reset();
    }

    bool askProgress(size_t j) const {
        const JcJournal& h = journals_[j];
        return progress_(j, journals_.size(), Date::fromYmd(h.date / 10000, h.date / 100 % 100, h.date % 100), h.id);
    }

    // What a range of journals gives besides its rows, added to the copy's in the order
    // of the ranges once every range is written.
    struct RangeOut {
        std::vector<std::pair<uint32_t, uint32_t>> refused;  // journal's place, account
        std::vector<InventoryEntry> opening, closing;
        uint64_t lines = 0;
    };

    // The lines written by several threads, each taking the next range of journals (a
    // few ranges a thread, so that a thread the system runs less takes fewer): the
    // place of each range's first record and first note is known from the blocks'
    // counts, each range merges its own kept rows, sums its own postings, and the
    // ranges' postings, refusals and inventory entries are added in their order,
    // which gives the copy and the balance one writer gives.
    void writeRanges() {
        // Each block's first record (from 0) and first byte of its notes' entries.
        std::vector<uint64_t> recAt(blocks_ + 1), noteAt(blocks_ + 1);
        for (size_t b = 0; b < blocks_; ++b) {
            recAt[b + 1] = recAt[b] + blockLines_[b].load();
            noteAt[b + 1] = noteAt[b] + blockNotes_[b].load();
        }
        blockLines_.reset();
        blockNotes_.reset();
        const uint64_t total = recAt[blocks_];
        // The ranges: cut at blocks, about as many lines each.
        const size_t want = std::min<size_t>(blocks_, size_t(threads_) * 4);
        std::vector<size_t> cut{0};
        for (size_t b = 1; b < blocks_ && cut.size() < want; ++b)
            if (recAt[b] * want >= total * cut.size() && recAt[b] > recAt[cut.back()]) cut.push_back(b);
        cut.push_back(blocks_);
        const size_t ranges = cut.size() - 1;

        gl_.beginBatch();
        if (total >= 0xFFFFFFFEull) throw DbfError(linePath_, "The table is full", "Tabel penuh");
        const uint32_t first = gl_.appendReserved(uint32_t(total));
        // The keys of each writing thread's ranges (taken in increasing order) come
        // in increasing record numbers: one part of the keys a thread.
        lineKeys_ = std::make_unique<CdxGivenKeys>(gl_, CdxIndex::structuralPath(linePath_), lineTags_, tagMemory_,
                                                   threads_);
        TbParts parts(tb_, ranges);
        std::vector<RangeOut> outs(ranges);
        std::mutex mutex;  // the cash flow, the first failure, the end
        std::condition_variable ended;
        std::exception_ptr failed;
        std::atomic<size_t> nextRange{0};
        std::atomic<uint64_t> done{0};  // journals written
        std::atomic<bool> stop{false};
        unsigned running = 0;  // threads of the team not yet ended

        auto range = [&](size_t r, unsigned part) {
            const size_t j0 = cut[r] << blockShift_, j1 = std::min(journals_.size(), cut[r + 1] << blockShift_);
            JcRows::Merge merge(*lines_, uint32_t(j0), uint32_t(j1), JcRows::kRunWindows);
            JcPlaced out(gl_, lineNotes_.get(), *lineKeys_, part, first + uint32_t(recAt[cut[r]]), noteAt[cut[r]]);
            RangeOut& o = outs[r];
            JournalLines jl;
            JcRows::Row row;
            bool have = merge.next(row);
            uint32_t nextRecno = first + uint32_t(recAt[cut[r]]);
            auto next = [&](JcRows::Row& x) { return merge.next(x); };
            for (size_t j = j0; j < j1; ++j) {
                if (stop.load(std::memory_order_relaxed)) return;
                const JcJournal& h = journals_[j];
                auto post = [&](const TbLine& line) {
                    parts.post(r, h.id, line);
                    return true;
                };
                jl.clear();
                const bool marking = in_.periodicInventory && h.date >= tb_.from();
                takeLines(j, h, jl, row, have, next, post, marking ? nullptr : &out, o.refused);
                if (marking) {
                    noteInventory(jl, nextRecno, o.opening, o.closing);
                    for (size_t k = 0; k < jl.rows; ++k) out.add(jl.recs[k].data(), h.date, jl.notes[k]);
                }
                nextRecno += uint32_t(jl.rows);
                o.lines += jl.rows;
                if (jl.cashJournal && in_.cashFlow) {
                    std::lock_guard<std::mutex> hold(mutex);
                    in_.cashFlow->addJournal(h.division, jl.cash, h.id);
                }
                done.fetch_add(1, std::memory_order_relaxed);
            }
            // The rows met are the rows counted (the places hold only then).
            if (out.finish() != first + uint32_t(recAt[cut[r + 1]]) || nextRecno != first + uint32_t(recAt[cut[r + 1]]))
                throw DbfError(linePath_, "The journal copy's lines are not the lines counted",
                               "Baris salinan jurnal tidak sama dengan baris yang dihitung");
        };
        auto work = [&](unsigned part) {
            for (size_t r; !stop.load() && (r = nextRange.fetch_add(1)) < ranges;) {
                try {
                    range(r, part);
                } catch (...) {
                    std::lock_guard<std::mutex> hold(mutex);
                    if (!failed) failed = std::current_exception();
                    stop = true;
                }
            }
            std::lock_guard<std::mutex> hold(mutex);
            --running;
            ended.notify_all();
        };
        std::vector<std::thread> team;
        for (unsigned t = 0; t < threads_; ++t) {
            {
                std::lock_guard<std::mutex> hold(mutex);
                ++running;
            }
            try {
                team.emplace_back(work, t);
            } catch (const std::system_error&) {
                std::lock_guard<std::mutex> hold(mutex);
                --running;  // the threads to be had do it all
                break;
            }
        }
        if (team.empty()) {
            running = 1;  // no thread to be had: this one writes every range
            work(0);
        }
        // The progress on this thread, asked at the journals one writer would ask at.
        size_t asked = 0;
        {
            std::unique_lock<std::mutex> hold(mutex);
            for (;;) {
                const bool over = running == 0;
                if (progress_ && !res_.cancelled) {
                    const uint64_t d = over ? journals_.size() : done.load();
                    hold.unlock();
                    for (; asked < journals_.size() && asked <= d; asked += 256)
                        if (!askProgress(asked)) {
                            res_.cancelled = true;
                            ok_ = false;
                            stop = true;
                            break;
                        }
                    hold.lock();
                }
                if (over) break;
                ended.wait_for(hold, std::chrono::milliseconds(20));
            }
        }
        for (std::thread& t : team) t.join();
        if (failed) std::rethrow_exception(failed);
        if (res_.cancelled) {
            for (const RangeOut& o : outs) res_.lines += o.lines;  // the journals written whole
            return;
        }
        for (RangeOut& o : outs) {
            refused_.insert(refused_.end(), o.refused.begin(), o.refused.end());
            addInventory(o.opening, o.closing, openingList_, closingList_);
            res_.lines += o.lines;
        }
        gl_.endBatch(false);
        gl_.commit();
        // A sum that may have left its field somewhere: every line posted again in
        // order, which stops at the very line.
        if (!parts.addTo(tb_)) postInOrder();
    }

    // Every copied line posted in the copy's order; stops at a sum that leaves its field.
    void postInOrder() {
        lines_->restart();
        JcRows::Row row;
        bool have = lines_->next(row);
        for (size_t j = 0; j < journals_.size() && ok_; ++j) {
            const JcJournal& h = journals_[j];
            tb_.setJournal(h.id);
            for (; have && row.key == j; have = lines_->next(row)) {
                JcLineFix f;
                std::memcpy(&f, row.fixed, sizeof f);
                if (f.account == in_.profitCurrent || f.account == in_.profitPrevious) continue;
                if (!tb_.post(tbLine(h, f)) && tb_.failed()) {
                    ok_ = false;
                    res_.errorEnglish = tb_.errorEnglish();
                    res_.errorIndonesian = tb_.errorIndonesian();
                    return;
                }
            }
        }
    }

    static TbLine tbLine(const JcJournal& h, const JcLineFix& f) {
        TbLine line;
        line.account = f.account;
        line.division = h.division;
        line.subledger = f.subledger;
        line.date = h.date;
        line.debit = f.debit != 0;
        line.units = f.units;
        line.units3 = f.units3;
        return line;
    }

    // The lines of journal `j` (its place) into `jl`, each posted (post: false when the
    // posting failed); a line on a profit account is refused (named later, from
    // `refused`). The rows go to `direct` when given (nothing is marked in the
    // journal), else are kept in `jl`. `next` hands the kept rows on. FALSE when the
    // posting failed.
    template <class Next, class Post, class Out>
    bool takeLines(size_t j, const JcJournal& h, JournalLines& jl, JcRows::Row& row, bool& have, Next& next,
                   Post& post, Out* direct, std::vector<std::pair<uint32_t, uint32_t>>& refused) {
        const bool inPeriod = h.date >= tb_.from();
        const bool marking = in_.periodicInventory && inPeriod;
        const std::vector<uint8_t>& lineBlank = gl_.blankRecord();
        for (; have && row.key == j; have = next(row)) {
            JcLineFix f;
            std::memcpy(&f, row.fixed, sizeof f);
            const uint32_t account = f.account;
            const bool debit = f.debit != 0;
            if (marking) {
                const CopyAccount* a = is(account, kInventory) ? accountOf(account) : nullptr;
                if (a && a->inventory && std::find(jl.met.begin(), jl.met.end(), account) == jl.met.end()) {
                    jl.met.push_back(account);
                    jl.openCand.push_back({h.division, a->openingCost, 0, true, {}, {}, 0});
                    jl.closeCand.push_back({h.division, a->closingCost, 0, false, {}, {}, 0});
                }
                jl.collected.push_back({account, f.pcoctr, debit, rt::Decimal::from_units(f.units),
                                        rt::Decimal::from_units(f.units3), -1});
            }
            if (account == in_.profitCurrent || account == in_.profitPrevious) {
                refused.push_back({uint32_t(j), account});
                continue;
            }
            uint8_t* rec;
            if (direct) {
                rec = direct->place(h.date, row.note);
            } else {
                if (jl.rows == jl.recs.size()) {
                    jl.recs.push_back(lineBlank);
                    jl.notes.emplace_back();
                }
                rec = jl.recs[jl.rows].data();
                jl.notes[jl.rows].assign(row.note);
            }
            lineSlim_.record(row.fixed + sizeof f, lineSlim_.noteLen ? row.note : std::string_view(), rec);
            rec[size_t(gEx_.offset)] = jl.collected.empty() ? 'T' : 'F';
            if (!jl.collected.empty()) jl.collected.back().buffered = long(jl.rows);
            ++jl.rows;
            if (inPeriod) {
                jl.cashJournal = jl.cashJournal || is(account, kCash);
                jl.cash.push_back({account, debit, rt::Decimal::from_units(f.units), rt::Decimal::from_units(f.units3)});
            }
            if (!post(tbLine(h, f))) return false;
        }
        return true;
    }

    // Whether an account is of a kind (kCash, kInventory).
    bool is(uint32_t account, uint8_t kind) const {
        if (!kindById_.empty()) return account < kindById_.size() && (kindById_[account] & kind);
        const CopyAccount* a = accountOf(account);
        return a && (kind == kCash ? a->cash : a->inventory);
    }
    // The chart's entry of an account; null when the chart has none.
    const CopyAccount* accountOf(uint32_t account) const {
        auto a = in_.accounts.find(account);
        return a == in_.accounts.end() ? nullptr : &a->second;
    }

    // A periodic inventory: the journal's lines on the inventory's cost accounts become
    // the opening and closing entries (the first of each division, cost account and
    // cost centre opens, the last closes); every other line is kept (PCOCTR_EX true).
    void noteInventory(JournalLines& jl, uint32_t nextRecno, std::vector<InventoryEntry>& opening,
                       std::vector<InventoryEntry>& closing) const {
        auto setKept = [&](long b) {
            if (b >= 0) jl.recs[size_t(b)][size_t(gEx_.offset)] = 'T';
        };
        for (const Collected& c : jl.collected) {
            if (jl.met.empty()) {
                setKept(c.buffered);
                continue;
            }
            if (c.buffered < 0) continue;  // refused: no row
            auto fill = [&](std::vector<InventoryEntry>& cands) {
                for (InventoryEntry& e : cands)
                    if (e.costAccount == c.account) {
                        e.pcoctr = c.pcoctr;
                        e.debit = c.debit;
                        e.amount = c.amount;
                        e.amount3 = c.amount3;
                        e.lineRecno = nextRecno + uint32_t(c.buffered);
                        return true;
                    }
                return false;
            };
            if (!fill(jl.openCand) && !fill(jl.closeCand)) setKept(c.buffered);
        }
        addInventory(jl.openCand, jl.closeCand, opening, closing);
    }

    // Opening and closing entries added to the lists: an opening entry only when the
    // list has none of its division, cost account and cost centre, a closing one
    // replaces the list's (so the first opening and the last closing stay).
    static void addInventory(const std::vector<InventoryEntry>& open, const std::vector<InventoryEntry>& close,
                             std::vector<InventoryEntry>& openingList, std::vector<InventoryEntry>& closingList) {
        auto same = [](const InventoryEntry& a, const InventoryEntry& b) {
            return a.division == b.division && a.costAccount == b.costAccount && a.pcoctr == b.pcoctr;
        };
        for (const InventoryEntry& e : open)
            if (std::none_of(openingList.begin(), openingList.end(), [&](const InventoryEntry& x) { return same(x, e); }))
                openingList.push_back(e);
        for (const InventoryEntry& e : close) {
            auto it = std::find_if(closingList.begin(), closingList.end(),
                                   [&](const InventoryEntry& x) { return same(x, e); });
            if (it == closingList.end()) {
                closingList.push_back(e);
            } else {
                it->debit = e.debit;
                it->amount = e.amount;
                it->amount3 = e.amount3;
                it->lineRecno = e.lineRecno;
            }
        }
    }

    // 5. The indexes of the copy from the keys given as the rows were written: the
    // headers' on their thread beside the lines', or first.
    void buildIndexes() {
        if (res_.cancelled) return;  // a stopped copy is not opened
        startHeaderIndex();
        if (!headIndex_.thread.joinable()) CdxIndex::createFile(gh_, CdxIndex::structuralPath(headPath_), *headKeys_);
        std::exception_ptr linesFailed;
        try {
            CdxIndex::createFile(gl_, CdxIndex::structuralPath(linePath_), *lineKeys_);
        } catch (...) {
            linesFailed = std::current_exception();
        }
        lineKeys_.reset();
        headIndex_.join();
        headKeys_.reset();
        if (headIndex_.error) std::rethrow_exception(headIndex_.error);
        if (linesFailed) std::rethrow_exception(linesFailed);
    }

    // The refused lines named by their journal's number, from the copy.
    void nameRefusals() {
        if (!refused_.empty()) {
            const JcField gNo = jc_field(gh_, "NO");
            std::vector<uint8_t> rec(size_t(gh_.recordLength()));
            for (const auto& [place, account] : refused_) {
                gh_.readRecord(place + 1, rec.data());
                std::string no(reinterpret_cast<const char*>(rec.data() + gNo.offset), size_t(gNo.length));
                while (!no.empty() && no.back() == ' ') no.pop_back();
                while (!no.empty() && no.front() == ' ') no.erase(no.begin());
                const int32_t d = journals_[place].date;
                res_.refusals.push_back({no, Date::fromYmd(d / 10000, d / 100 % 100, d % 100), account});
            }
        }
    }

    // The notes' files once the copies are complete (a run stopped before leaves none).
    void finishNotes() {
        if (ok_ && headNotes_) headNotes_->finish(gh_.generation());
        if (ok_ && lineNotes_) lineNotes_->finish(gl_.generation());
        gh_.close();
        gl_.close();
        res_.ok = ok_;
    }

    const JournalCopyInput& in_;
    DbfTable &H_, &L_, &gh_, &gl_;
    const std::string &headPath_, &linePath_;
    std::optional<heldfield::Layout>&headHeld_, &lineHeld_;
    TrialBalance& tb_;
    std::vector<InventoryEntry>&openingList_, &closingList_;
    const CopyProgress& progress_;
    JournalCopyResult& res_;

    const JcSlim headSlim_, lineSlim_;
    const JcField hNote_, lNote_;
    const unsigned threads_;
    const size_t memory_;
    JcField gEx_{};

    JcMapVector<JcJournal> journals_;                    // the copy's journals in date order
    JcMapVector<std::pair<uint64_t, uint32_t>> places_;  // journal ID, its place in date order
    JcMapVector<uint32_t> direct_;                       // the places by ID - firstId_, when close
    static constexpr uint8_t kCash = 1, kInventory = 2;
    std::vector<uint8_t> kindById_;                      // kCash | kInventory by ID (empty: look up)
    uint64_t firstId_ = 0;
    std::unique_ptr<heldfield::Writer> headNotes_, lineNotes_;
    std::unique_ptr<CdxGivenKeys> headKeys_, lineKeys_;  // before the writer that gives them
    std::unique_ptr<JcAppender> headOut_;
    std::unique_ptr<JcRows> heads_;  // the kept headers, until they are written
    std::unique_ptr<JcRows> lines_;
    std::unique_ptr<JcRowFeed> feed_;  // the lines' rows in order, after lines_ (gone first)
    std::vector<std::pair<uint32_t, uint32_t>> refused_;  // journal's place, account
    bool ok_ = true;
    // The lines written by several threads at places worked out ahead (writeRanges):
    // what each block of 1 << blockShift_ journals holds, lines and notes' bytes.
    static constexpr size_t kMostBlocks = size_t(1) << 16;
    bool ranged_ = false;
    unsigned blockShift_ = 0;
    size_t blocks_ = 0;
    std::unique_ptr<std::atomic<uint64_t>[]> blockLines_, blockNotes_;

    const std::vector<CdxOrderSpec> headTags_ = {{"ID", "ID", {}}, {"TANGGAL", "TANGGAL", {}}};
    const std::vector<CdxOrderSpec> lineTags_ = {{"JURNAL_ID", "JURNAL_ID", {}}, {"PERKIR_ID", "PERKIR_ID", {}},
                                                 {"SUBLED_ID", "SUBLED_ID", {}}, {"PCOCTR_ID", "PCOCTR_ID", {}}};
    // The copies' tags' keys, taken from the rows as they are written (the memory of
    // the lines' copy's keys before they go to a work file; the headers' take a quarter).
    const size_t tagMemory_ = g_tagMemory.load();
    struct Beside {
        std::thread thread;
        std::exception_ptr error;
        void join() {
            if (thread.joinable()) thread.join();
        }
        ~Beside() { join(); }
    } headIndex_;  // after what its thread uses, so it is joined first
    Beside headWrite_;  // the headers written beside the lines' reading
    Beside release_;  // the lines' kept rows freed
};

// The last run's copies let go of off the run's way: a large file's pages are given
// back to the system when its last name and descriptor go, which for the copies of a
// million lines takes longer than reading a tenth of the books. Each old copy is opened
// before its name is removed or replaced (as it always is), so that the name goes at
// once and the pages go when a thread of its own closes the descriptors.
class JcOldCopies {
public:
    explicit JcOldCopies(const std::vector<std::string>& paths) {
        for (const std::string& p : paths) {
            const int fd = ownfile::open(p, O_RDONLY);
            if (fd >= 0) fds_.push_back(fd);
        }
    }
    ~JcOldCopies() {
        if (closer_.joinable()) closer_.join();
        closeAll();
    }
    JcOldCopies(const JcOldCopies&) = delete;
    JcOldCopies& operator=(const JcOldCopies&) = delete;
    // Once the names are gone: the pages given back beside the copy.
    void letGo() {
        if (fds_.empty() || closer_.joinable()) return;
        try {
            closer_ = std::thread([this] { closeAll(); });
        } catch (const std::system_error&) {
            closeAll();  // no thread to be had
        }
    }

private:
    void closeAll() {
        for (const int fd : fds_) ::close(fd);
        fds_.clear();
    }
    std::vector<int> fds_;
    std::thread closer_;
};

// The copy proper (the tables made): the books read, the rows written in date order,
// the lines posted, the indexes built. Throws DbfError and the like on failures.
void copyRows(const JournalCopyInput& in, DbfTable& H, DbfTable& L, DbfTable& gh, DbfTable& gl,
              const std::string& headPath, const std::string& linePath, std::optional<heldfield::Layout>& headHeld,
              std::optional<heldfield::Layout>& lineHeld, TrialBalance& tb, std::vector<InventoryEntry>& openingList,
              std::vector<InventoryEntry>& closingList, const CopyProgress& progress, JournalCopyResult& res,
              std::optional<JOURNALREADHOLD>& readers) {
    JcCopyRun(in, H, L, gh, gl, headPath, linePath, headHeld, lineHeld, tb, openingList, closingList, progress, res)
        .run(readers);
}

}  // namespace

JournalCopyResult copyJournals(const JournalCopyInput& in, TrialBalance& tb, std::vector<InventoryEntry>& openingList,
                               std::vector<InventoryEntry>& closingList, const CopyProgress& progress) {
    JournalCopyResult res;
    DbfTable& H = *in.headers;
    DbfTable& L = *in.lines;
    // Other workstations may save and delete journals meanwhile: the books are read as
    // one reader that takes every header before any line (see journal_readhold.h),
    // from here until the lines are read. Without the hold nothing is copied.
    std::optional<JOURNALREADHOLD> readers;
    readers.emplace();
    if (!JOURNALREADBEGIN(nullptr, *readers, JOURNALREADKIND::ORDERED, H, JOURNALREADER::REPORTRUN)) {
        res.cancelled = true;
        return res;
    }
    const std::string headPath = in.folder + "GLJURNAL.DBF", linePath = in.folder + "GLJURNEX.DBF";
    const std::vector<const char*> headNames = {"ID", "DIVISI_ID", "NO", "TANGGAL", "CATATAN", "SISTEM"};
    const std::vector<const char*> lineNames = {"JURNAL_ID", "PERKIR_ID", "SUBLED_ID", "PCOCTR_ID", "DEBET",
                                                "MAUANG_ID", "NILAI", "NILAI_3", "CATATAN"};
    std::unique_ptr<DbfTable> gh, gl;
    // Held notes: the layout of each copy's note field (its place in the whole copy).
    std::optional<heldfield::Layout> headHeld, lineHeld;
    const auto tc0 = std::chrono::steady_clock::now();
    JcOldCopies old({headPath, linePath, heldfield::sidePath(headPath), heldfield::sidePath(linePath)});
    try {
        heldfield::remove(headPath);
        heldfield::remove(linePath);
        std::vector<FieldSpec> hs = jc_structure(H, headNames, {"KONTRO", 'N', 1, 0});
        std::vector<FieldSpec> ls = jc_structure(L, lineNames, {"PCOCTR_EX", 'L', 1, 0});
        if (in.holdNotes) {
            headHeld = jc_hold(hs, "CATATAN", "ID");
            lineHeld = jc_hold(ls, "CATATAN", "JURNAL_ID");
        }
        DbfTable::create(headPath, hs);
        DbfTable::create(linePath, ls);
        gh = DbfTable::open(headPath, {OpenMode::Exclusive, false});
        gl = DbfTable::open(linePath, {OpenMode::Exclusive, false});
        old.letGo();
    } catch (const DbfError& e) {
        res.errorEnglish = e.what();
        res.errorIndonesian = e.what();
        return res;
    }

    if (std::getenv("KV_COPY_PHASES"))
        std::fprintf(stderr, "  create         %.3f\n", std::chrono::duration<double>(std::chrono::steady_clock::now() - tc0).count());
    try {
        copyRows(in, H, L, *gh, *gl, headPath, linePath, headHeld, lineHeld, tb, openingList, closingList, progress, res,
                 readers);
    } catch (const DbfError& e) {
        res.ok = false;
        res.errorEnglish = e.english();
        res.errorIndonesian = e.indonesian();
    } catch (const std::exception& e) {
        res.ok = false;
        res.errorEnglish = e.what();
        res.errorIndonesian = e.what();
    }
    return res;
}

}  // namespace period
