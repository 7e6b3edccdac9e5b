/*
 * Keeps one character field of a table in a side file and puts it back on request. Writer gathers
 * a head and the entries in a temporary file, and finish stamps the table's generation and renames
 * it into place; append later adds single entries. read decodes the head, and fill compares its
 * generations with those of the open table to choose between writing into a table that has the
 * field and building a new table from the slim one. EntryReader streams the entries for both ways.
 * The head carries the state between runs, so the order of head writes and renames decides what a
 * stopped run leaves behind.
 */
#include "platform/tables/held_field.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/tables/cdx_index.h"
#include "platform/tables/dbf_error.h"
#include "platform/tables/posix_io.h"

namespace heldfield {

namespace {

// The first form's head ends at kHeadSize1; the second adds the key field.
constexpr char kMagic1[8] = {'K', 'V', 'H', 'E', 'L', 'D', '0', '1'};
constexpr char kMagic[8] = {'K', 'V', 'H', 'E', 'L', 'D', '0', '2'};
// Byte offsets in the head, which files on disk already follow. kKeyFieldAt equals kHeadSize1, so
// in a file of the first form that place holds the first entry; code must know the form before it
// touches the key field. 86 + 11 bytes of key field gives 97.
constexpr size_t kNameAt = 8, kTypeAt = 19, kLengthAt = 20, kDecimalsAt = 22, kAfterAt = 23, kKeyAt = 34,
                 kFlagsAt = 66, kSlimAt = 70, kWholeAt = 74, kFromAt = 78, kToAt = 82, kHeadSize1 = 86,
                 kKeyFieldAt = 86, kHeadSize = 97;

// Low byte first whatever the machine: 0x01020304 is stored as 04 03 02 01.
void hf_put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
uint32_t hf_get32(const uint8_t* p) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}
// Text longer than width is cut without notice and shorter text is padded, so neighbouring head
// fields are never overrun.
void hf_text(uint8_t* p, const std::string& s, size_t width) {
    std::memset(p, ' ', width);
    std::memcpy(p, s.data(), std::min(s.size(), width));
}
std::string hf_text(const uint8_t* p, size_t width) {
    std::string s(reinterpret_cast<const char*>(p), width);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

[[noreturn]] void hf_fail(const std::string& path, const std::string& what) {
    throw DbfError(path, "The held field file cannot be written: " + what,
                   "File kolom yang disimpan terpisah tidak dapat ditulis: " + what);
}

// Generations and filled range stay zero here: the table's generation is known only at finish, and
// zeros in the range mean nothing has been filled.
std::vector<uint8_t> hf_head(const Layout& l) {
    std::vector<uint8_t> h(kHeadSize, 0);
    std::memcpy(h.data(), kMagic, sizeof kMagic);
    hf_text(h.data() + kNameAt, l.field.name, 11);
    h[kTypeAt] = uint8_t(l.field.type);
    h[kLengthAt] = uint8_t(l.field.length & 0xFF);
    h[kLengthAt + 1] = uint8_t((l.field.length >> 8) & 0xFF);
    h[kDecimalsAt] = uint8_t(l.field.decimals);
    hf_text(h.data() + kAfterAt, l.after, 11);
    hf_text(h.data() + kKeyAt, l.dateKey, 32);
    hf_put32(h.data() + kFlagsAt, l.datesChoose ? 1u : 0u);
    hf_text(h.data() + kKeyFieldAt, l.keyField, 11);
    return h;
}

// The entries of a file, read in order through a buffer.
class EntryReader {
public:
    // The descriptor is borrowed, not closed. size is fixed at the start, so entries appended
    // while reading are not seen.
    EntryReader(int fd, uint64_t size, uint64_t headSize) : fd_(fd), size_(size), at_(headSize) {}
    // False at the end (or at a torn last entry).
    bool next(uint32_t& recno, int32_t& date, std::string_view& value) {
        // Ten bytes are the fixed part of an entry: record number 4, date 4, length 2. value
        // points into the reader's own buffer and holds only until the following call.
        if (!ensure(10)) return false;
        const uint8_t* p = buf_.data() + pos_;
        recno = hf_get32(p);
        date = int32_t(hf_get32(p + 4));
        const size_t len = size_t(p[8]) | (size_t(p[9]) << 8);
        if (!ensure(10 + len)) return false;
        // Taken again because the second ensure may have moved the bytes or reallocated the
        // buffer.
        p = buf_.data() + pos_;
        value = std::string_view(reinterpret_cast<const char*>(p + 10), len);
        pos_ += 10 + len;
        return true;
    }

private:
    // Makes n unread bytes available from pos_ on. What is left of the last block moves to the
    // front and the file fills the space behind it, so an entry split between two blocks becomes
    // contiguous.
    bool ensure(size_t n) {
        if (end_ - pos_ >= n) return true;
        std::memmove(buf_.data(), buf_.data() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
        // One MiB beyond the request keeps small entries from costing a read each. The largest
        // entry is 10 + 65,535 bytes, so the buffer stays at or below 1,114,121 bytes.
        if (buf_.size() < n + (size_t(1) << 20)) buf_.resize(n + (size_t(1) << 20));
        while (end_ < n && at_ < size_) {
            const size_t want = std::min<uint64_t>(buf_.size() - end_, size_ - at_);
            const ssize_t got = ::pread(fd_, buf_.data() + end_, want, off_t(at_));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            end_ += size_t(got);
            at_ += uint64_t(got);
        }
        return end_ - pos_ >= n;
    }
    int fd_;
    uint64_t size_, at_;
    std::vector<uint8_t> buf_;
    size_t pos_ = 0, end_ = 0;
};

// Closes the descriptor on every way out, including a throw from hf_fail. It has one owner: a copy
// would close the same descriptor twice.
struct FileHandle {
    int fd = -1;
    ~FileHandle() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::string sidePath(const std::string& tablePath) {
    const size_t slash = tablePath.find_last_of("/\\");
    const size_t dot = tablePath.find_last_of('.');
    // A dot before the last slash belongs to a folder, not to an extension: "data.v1/GL" becomes
    // "data.v1/GL.HLD", while "data/GL.X.DBF" becomes "data/GL.X.HLD".
    const std::string stem = dot == std::string::npos || (slash != std::string::npos && dot < slash)
                                 ? tablePath
                                 : tablePath.substr(0, dot);
    return stem + ".HLD";
}

void remove(const std::string& tablePath) {
    ownfile::remove(sidePath(tablePath));
}

// Each stage stops at the first block that is not all blank and leaves the rest to a finer one;
// the byte loop alone settles the exact length. For 1,500 bytes with 5 in use, the wide steps come
// down to 28 and the byte loop takes the last 23. An all-blank value gives 0.
size_t trimmedLength(const char* value, size_t length) {
#if defined(__SSE2__)
    // Sixty-four bytes from the end at a time while they are all blanks (a wide field
    // is mostly blank): four 16-byte compares.
    const __m128i blanks = _mm_set1_epi8(' ');
    while (length >= 64) {
        const char* p = value + length - 64;
        const __m128i a = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), blanks);
        const __m128i b = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)), blanks);
        const __m128i c = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 32)), blanks);
        const __m128i d = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 48)), blanks);
        // The mask has one bit per byte position, set only when that byte is blank in all four
        // compares; 0xFFFF therefore means all 64 bytes are blank.
        if (_mm_movemask_epi8(_mm_and_si128(_mm_and_si128(a, b), _mm_and_si128(c, d))) != 0xFFFF) break;
        length -= 64;
    }
#endif
    // Words of eight blanks from the end, four at a time.
    constexpr uint64_t kBlank8 = 0x2020202020202020ull;
    while (length >= 32) {
        uint64_t w[4];
        // Copied rather than read through a cast, since the address may not be aligned for 64-bit
        // words. Byte order does not matter, as all eight bytes of kBlank8 are the same.
        std::memcpy(w, value + length - 32, 32);
        if (((w[0] ^ kBlank8) | (w[1] ^ kBlank8) | (w[2] ^ kBlank8) | (w[3] ^ kBlank8)) != 0) break;
        length -= 32;
    }
    while (length > 0 && value[length - 1] == ' ') --length;
    return length;
}

// ---- Writer ----

Writer::Writer(const std::string& tablePath, Layout layout)
    : path_(sidePath(tablePath)), temp_(sidePath(tablePath) + ".new"), layout_(std::move(layout)) {
    // Opening with "wb" empties a temporary file left by a stopped run. When it fails the
    // constructor throws, so the destructor does not run and nothing is removed.
    file_ = ownfile::fopen(temp_, "wb");
    if (!file_) hf_fail(temp_, tableio::sysText());
    const std::vector<uint8_t> head = hf_head(layout_);
    // The head is put in the buffer first, ahead of any entry, and goes out with the first flush.
    // finish relies on this to patch it in memory when no flush has happened yet.
    buffer_.assign(reinterpret_cast<const char*>(head.data()), head.size());
    headSize_ = head.size();
}

Writer::~Writer() {
    // file_ is null once finish has closed it, so only an unfinished writer removes its temporary
    // file here.
    if (file_) {
        std::fclose(file_);
        ownfile::remove(temp_);
    }
}

void Writer::flushBuffer() {
    if (buffer_.empty()) return;
    tableio::aboutToWrite("write");
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) hf_fail(temp_, tableio::sysText());
    buffer_.clear();
}

// The caller must have trimmed the value, kept it to 65,535 bytes and reserved entrySize(length)
// bytes at `to`. The return value equals entrySize, so places computed beforehand from it match
// what is written.
size_t Writer::putEntry(char* to, uint32_t recno, int32_t date, const char* value, size_t length) {
    if (length == 0) return 0;
    uint8_t* e = reinterpret_cast<uint8_t*>(to);
    hf_put32(e, recno);
    hf_put32(e + 4, uint32_t(date));
    e[8] = uint8_t(length & 0xFF);
    e[9] = uint8_t(length >> 8);
    std::memcpy(to + 10, value, length);
    return 10 + length;
}

void Writer::add(uint32_t recno, int32_t date, const char* value, size_t length) {
    // Trimmed before it is capped, so trailing blanks do not use up the two-byte length. "AB" in a
    // 1,500-byte field becomes an entry of 12 bytes.
    length = std::min(trimmedLength(value, length), size_t(0xFFFF));
    if (length == 0) return;
    const size_t at = buffer_.size();
    buffer_.resize(at + entrySize(length));
    putEntry(buffer_.data() + at, recno, date, value, length);
    if (buffer_.size() >= (size_t(1) << 20)) flushBuffer();
}

// Positioned writes leave the stream's own position at the start of the file, so the buffered head
// still lands in its place at finish. They share no position either, which lets several threads
// write at once.
void Writer::placeEntries(uint64_t at, const char* bytes, size_t n) const {
    tableio::aboutToWrite("write");
    if (n && !tableio::pwriteAll(::fileno(file_), bytes, n, off_t(headSize_ + at)))
        hf_fail(temp_, tableio::sysText());
}

void Writer::finish(uint32_t generation) {
    // Taken from layout_ again because setDatesChoose may have changed it after the head was
    // built.
    const uint32_t flags = layout_.datesChoose ? 1u : 0u;
    uint8_t key[11];
    hf_text(key, layout_.keyField, sizeof key);
    // The magic at the front of the buffer shows that the head has not been flushed, so it can be
    // patched in memory.
    if (buffer_.size() >= kHeadSize && std::memcmp(buffer_.data(), kMagic, sizeof kMagic) == 0) {
        hf_put32(reinterpret_cast<uint8_t*>(buffer_.data()) + kSlimAt, generation);
        hf_put32(reinterpret_cast<uint8_t*>(buffer_.data()) + kFlagsAt, flags);
        std::memcpy(buffer_.data() + kKeyFieldAt, key, sizeof key);
    } else {
        // The head went out with the first block: its flags, key field and generation
        // are written in place.
        flushBuffer();
        uint8_t g[4];
        hf_put32(g, generation);
        uint8_t f[4];
        hf_put32(f, flags);
        if (std::fseek(file_, long(kSlimAt), SEEK_SET) != 0 || std::fwrite(g, 1, 4, file_) != 4 ||
            std::fseek(file_, long(kFlagsAt), SEEK_SET) != 0 || std::fwrite(f, 1, 4, file_) != 4 ||
            std::fseek(file_, long(kKeyFieldAt), SEEK_SET) != 0 || std::fwrite(key, 1, sizeof key, file_) != sizeof key)
            hf_fail(temp_, tableio::sysText());
        std::fseek(file_, 0, SEEK_END);
    }
    flushBuffer();
    // Bytes still held by the stream are pushed out before the rename, so that a full disk is
    // noticed while the earlier file is still in place.
    const bool ok = std::fflush(file_) == 0;
    std::fclose(file_);
    file_ = nullptr;
    if (!ok) {
        ownfile::remove(temp_);
        hf_fail(temp_, tableio::sysText());
    }
    tableio::aboutToWrite("replace");
    if (!ownfile::rename(temp_, path_)) {
        // The error text is saved first, because removing the temporary file may change errno.
        const std::string why = tableio::sysText();
        ownfile::remove(temp_);
        hf_fail(path_, why);
    }
}

void append(const std::string& tablePath, uint32_t recno, int32_t date, std::string_view value, bool keyNonzero) {
    const size_t length = std::min(trimmedLength(value.data(), value.size()), size_t(0xFFFF));
    // A blank value leaves the file as it is, key field included: the key field speaks only of
    // records that have a value here.
    if (length == 0) return;
    const std::string path = sidePath(tablePath);
    if (!keyNonzero) {
        // The key field no longer tells rows without a held value: it is named no more.
        FileHandle k;
        // A descriptor of its own, without O_APPEND: on Linux a positioned write through an
        // appending descriptor goes to the end of the file, not to the offset. The name is blanked
        // before the entry is added, so a stop in between leaves the head promising less than is
        // true, never more.
        k.fd = ownfile::open(path, O_RDWR);
        if (k.fd < 0) {
            if (errno == ENOENT) return;
            hf_fail(path, tableio::sysText());
        }
        uint8_t magic[sizeof kMagic];
        // A file of the first form is left alone, since an entry may lie at this offset.
        if (tableio::preadAll(k.fd, magic, sizeof magic, 0) && std::memcmp(magic, kMagic, sizeof kMagic) == 0) {
            uint8_t blank[11];
            std::memset(blank, ' ', sizeof blank);
            if (!tableio::pwriteAll(k.fd, blank, sizeof blank, off_t(kKeyFieldAt))) hf_fail(path, tableio::sysText());
        }
    }
    FileHandle f;
    f.fd = ownfile::open(path, O_WRONLY | O_APPEND);
    if (f.fd < 0) {
        if (errno == ENOENT) return;
        hf_fail(path, tableio::sysText());
    }
    std::vector<uint8_t> e(10 + length);
    hf_put32(e.data(), recno);
    hf_put32(e.data() + 4, uint32_t(date));
    e[8] = uint8_t(length & 0xFF);
    e[9] = uint8_t(length >> 8);
    std::memcpy(e.data() + 10, value.data(), length);
    tableio::aboutToWrite("write");
    // The whole entry goes out in one appending write; a short count is treated as a failure.
    if (::write(f.fd, e.data(), e.size()) != ssize_t(e.size())) hf_fail(path, tableio::sysText());
}

std::optional<Info> read(const std::string& tablePath) {
    FileHandle f;
    f.fd = ownfile::open(sidePath(tablePath), O_RDONLY);
    if (f.fd < 0) return std::nullopt;
    uint8_t h[kHeadSize];
    // Only the 86 bytes common to both forms are asked for, as a first-form file without entries
    // ends there. The other 11 are read once the magic shows the second form; otherwise keyField
    // stays empty.
    if (!tableio::preadAll(f.fd, h, kHeadSize1, 0)) return std::nullopt;
    Info i;
    if (std::memcmp(h, kMagic, sizeof kMagic) == 0) {
        if (!tableio::preadAll(f.fd, h + kHeadSize1, kHeadSize - kHeadSize1, off_t(kHeadSize1))) return std::nullopt;
        i.layout.keyField = hf_text(h + kKeyFieldAt, 11);
        i.headSize = kHeadSize;
    } else if (std::memcmp(h, kMagic1, sizeof kMagic1) == 0) {
        i.headSize = kHeadSize1;
    } else {
        return std::nullopt;
    }
    i.layout.field.name = hf_text(h + kNameAt, 11);
    i.layout.field.type = char(h[kTypeAt]);
    i.layout.field.length = int(h[kLengthAt]) | (int(h[kLengthAt + 1]) << 8);
    i.layout.field.decimals = h[kDecimalsAt];
    i.layout.after = hf_text(h + kAfterAt, 11);
    i.layout.dateKey = hf_text(h + kKeyAt, 32);
    i.layout.datesChoose = (hf_get32(h + kFlagsAt) & 1u) != 0;
    i.slimGeneration = hf_get32(h + kSlimAt);
    i.wholeGeneration = hf_get32(h + kWholeAt);
    i.filledFrom = int32_t(hf_get32(h + kFromAt));
    i.filledTo = int32_t(hf_get32(h + kToAt));
    if (i.layout.field.name.empty() || i.layout.field.length <= 0) return std::nullopt;
    return i;
}

namespace {

// Writes the head fields that change as the table is filled.
void hf_set_state(int fd, const std::string& path, uint32_t whole, int32_t from, int32_t to) {
    uint8_t s[12];
    hf_put32(s, whole);
    hf_put32(s + 4, uint32_t(from));
    hf_put32(s + 8, uint32_t(to));
    if (!tableio::pwriteAll(fd, s, sizeof s, off_t(kWholeAt))) hf_fail(path, tableio::sysText());
}

bool hf_same_name(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    // The cast matters: toupper on a negative char is undefined.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// Both ends are included. 0 and 0 stand for an empty range, which no date falls in.
bool hf_filled(const Info& i, int32_t date) {
    const bool any = !(i.filledFrom == 0 && i.filledTo == 0);
    return any && date >= i.filledFrom && date <= i.filledTo;
}

}  // namespace

void fill(const std::string& tablePath, int32_t from, int32_t to) {
    std::optional<Info> info = read(tablePath);
    if (!info) return;
    // When dates cannot choose the records, a partial range would leave needed values blank, so
    // the request is widened to everything.
    if (!info->layout.datesChoose) {
        from = kAllFrom;
        to = kAllTo;
    }
    const std::string side = sidePath(tablePath);
    FileHandle f;
    f.fd = ownfile::open(side, O_RDWR);
    if (f.fd < 0) return;
    const off_t size = ::lseek(f.fd, 0, SEEK_END);
    if (size < off_t(info->headSize)) return;

    std::unique_ptr<DbfTable> t = DbfTable::open(tablePath, {OpenMode::Exclusive, false});
    const int fi = t->fieldIndex(info->layout.field.name);
    const bool anyFilled = !(info->filledFrom == 0 && info->filledTo == 0);
    // The range filled once this is done: what was filled and what is asked, with the
    // dates between them (a range never has holes).
    const int32_t newFrom = anyFilled ? std::min(from, info->filledFrom) : from;
    const int32_t newTo = anyFilled ? std::max(to, info->filledTo) : to;

    if (fi >= 0) {
        // The table holds the field: fill the records not filled yet, in place.
        if (t->generation() != info->wholeGeneration) return;  // another table of that name
        const std::string cdxPath = CdxIndex::structuralPath(tablePath);
        std::error_code cdxErr;
        if (anyFilled && from >= info->filledFrom && to <= info->filledTo) {
            if (std::filesystem::exists(cdxPath, cdxErr)) (void)CdxIndex::attach(*t, cdxPath);
            return;
        }
        const DbfField& fd = t->fields()[size_t(fi)];
        const uint32_t count = t->recordCount();
        EntryReader entries(f.fd, uint64_t(size), info->headSize);
        uint32_t recno = 0;
        int32_t date = 0;
        std::string_view value;
        while (entries.next(recno, date, value)) {
            // Records of dates already filled are passed over, so whatever the table holds there
            // now is kept. The record number is checked because it becomes a file offset below.
            if (date < newFrom || date > newTo || hf_filled(*info, date) || recno == 0 || recno > count) continue;
            // Record numbers start at 1. With a header of 100 bytes, records of 50 and the field
            // at offset 11, record 3 is written at 100 + 2 * 50 + 11 = 211.
            const uint64_t off = uint64_t(t->headerLength()) + uint64_t(recno - 1) * uint64_t(t->recordLength()) +
                                 uint64_t(fd.offset);
            // Only the value's own bytes are written; the rest of the field is already blank,
            // because the rewrite below blanks it in each record.
            if (!tableio::pwriteAll(t->fd(), value.data(), std::min(value.size(), size_t(fd.length)), off_t(off)))
                throw DbfError(tablePath, "The table cannot be written: " + tableio::sysText(),
                               "Tabel tidak dapat ditulis: " + tableio::sysText());
        }
        t->commit();
        // The index file is the table's (built again here if a fill stopped before it was).
        const std::string cdx = CdxIndex::structuralPath(tablePath);
        std::error_code ec;
        if (std::filesystem::exists(cdx, ec)) (void)CdxIndex::attach(*t, cdx);
        // Recorded last: a run stopped earlier leaves the old range in the head, and the next
        // request writes the same values again.
        hf_set_state(f.fd, side, info->wholeGeneration, newFrom, newTo);
        return;
    }

    // The table lacks the field: written again beside it with the field in its place.
    if (t->generation() != info->slimGeneration) return;
    std::vector<FieldSpec> structure = t->structure();
    // An empty `after` puts the field first, and a name that is not found puts it last. With
    // fields A, B, C and `after` "b", the place is 2, between B and C.
    size_t at = 0;
    if (!info->layout.after.empty()) {
        at = structure.size();
        for (size_t k = 0; k < structure.size(); ++k)
            if (hf_same_name(structure[k].name, info->layout.after)) at = k + 1;
    }
    structure.insert(structure.begin() + long(at), info->layout.field);
    const std::string temp = tablePath + ".new";
    DbfTable::create(temp, structure);
    // Removes the half-built table when anything below throws. keep is set only after the rename,
    // when the temporary name no longer exists.
    struct TempGone {
        std::string path;
        bool keep = false;
        ~TempGone() {
            if (!keep) {
                ownfile::remove(path);
            }
        }
    } tempGone{temp};
    uint32_t wholeGeneration = 0;
    {
        std::unique_ptr<DbfTable> w = DbfTable::open(temp, {OpenMode::Exclusive, false});
        wholeGeneration = w->generation();
        const DbfField& nf = w->fields()[at];
        // Bytes of a slim record before the field's place and after it.
        const size_t before = size_t(nf.offset), slimLength = size_t(t->recordLength());
        const size_t after = slimLength - before, width = size_t(nf.length);
        std::vector<uint8_t> rec(size_t(w->recordLength()));
        EntryReader entries(f.fd, uint64_t(size), info->headSize);
        uint32_t erec = 0;
        int32_t edate = 0;
        std::string_view evalue;
        // The reader stays one entry ahead of the scan, so both files are passed through once,
        // side by side.
        bool more = entries.next(erec, edate, evalue);
        std::vector<std::pair<uint32_t, std::string>> late;  // entries out of record order
        t->scanRecords(1, t->recordCount(), [&](uint32_t first, const uint8_t* src, uint32_t n) {
            for (uint32_t k = 0; k < n; ++k, src += slimLength) {
                const uint32_t r = first + k;
                // The slim record is split around the new field. With 30 bytes, the field at 12
                // and a width of 8, bytes 0-11 stay, 12-19 become blank and the old 12-29 move to
                // 20-37.
                std::memcpy(rec.data(), src, before);
                std::memset(rec.data() + before, ' ', width);
                std::memcpy(rec.data() + before + width, src + before, after);
                // Takes up every entry at or below the current record. For entries 2, 5, 3, record
                // 2 takes the first, 5 waits until record 5, and 3 then turns up behind the scan
                // and goes to `late`.
                while (more && erec <= r) {
                    // Tested against the range asked for, not the joined one: a table without the
                    // field has nothing filled, even when the head names a range from a run
                    // stopped before its rename.
                    const bool wanted = edate >= from && edate <= to;
                    if (wanted && erec == r)
                        std::memcpy(rec.data() + before, evalue.data(), std::min(evalue.size(), width));
                    else if (wanted && erec != 0)
                        late.emplace_back(erec, std::string(evalue));  // a record already written
                    more = entries.next(erec, edate, evalue);
                }
                w->appendRecord(rec.data(), false);
            }
            return true;
        });
        w->commit();
        for (const auto& [r, v] : late) {
            if (r == 0 || r > w->recordCount()) continue;
            std::vector<uint8_t> cur(size_t(w->recordLength()));
            w->readRecord(r, cur.data());
            std::vector<uint8_t> changed = cur;
            // Blanked first so that a shorter value leaves no tail of an earlier one. Late entries
            // are applied in file order, so the last one for a record wins.
            std::memset(changed.data() + before, ' ', width);
            std::memcpy(changed.data() + before, v.data(), std::min(v.size(), width));
            w->writeRecord(r, cur.data(), changed.data());
        }
        w->commit();
        w->close();
    }
    t->close();
    t.reset();
    // The file names the whole table before the table takes its name: stopped in
    // between, the slim table is still there and is written again next time.
    hf_set_state(f.fd, side, wholeGeneration, from, to);
    tableio::aboutToWrite("replace");
    if (!ownfile::rename(temp, tablePath))
        throw DbfError(tablePath, "The table cannot be replaced: " + tableio::sysText(),
                       "Tabel tidak dapat diganti: " + tableio::sysText());
    tempGone.keep = true;
    // Its index file, built for the slim table, is built again for this one.
    const std::string cdx = CdxIndex::structuralPath(tablePath);
    std::error_code ec;
    if (std::filesystem::exists(cdx, ec)) {
        // Opened by name after the rename, so this is the new table; the slim one was closed
        // before.
        std::unique_ptr<DbfTable> n = DbfTable::open(tablePath, {OpenMode::Exclusive, false});
        auto ix = CdxIndex::attach(*n, cdx);
        (void)ix;
        n->close();
    }
}

}  // namespace heldfield
