/*
 * Opens, reads, changes, locks and rebuilds dBASE and FoxPro table files that several processes
 * may share. Opening locks a use byte, checks the header, opens the memo file and picks the byte
 * positions for record locks. Single reads come from records still in memory (tail_), then from
 * the mapping, then from plain reads. Changes run through the index hooks: begin, write the table,
 * tell the hooks, end. Records reach the file before the header counts them, so in shared use
 * count_ follows the file size. commit and close write what is still held back; errors carry an
 * English and an Indonesian text.
 */
#include "platform/tables/dbf.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <cctype>
#include <map>
#include <mutex>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/runtime/date.h"
#include "platform/runtime/invariant.h"
#include "platform/runtime/own_file.h"
#include "platform/runtime/wait_text.h"
#include "platform/tables/cdx_file.h"
#include "platform/tables/fpt.h"
#include "platform/tables/posix_io.h"
#include "platform/tables/workfile.h"
#include "platform/runtime/text_case.h"

namespace {

// Byte that every open locks: shared by shared opens, exclusively by an
// exclusive one. Far beyond the FoxPro lock ranges.
constexpr off_t kUseLockOffset = 0x7FFFFFFFFFFF0000LL;

// Bases and lengths of the lock ranges for tables with a structural index and for plain ones;
// computeLockScheme() picks a set. Programs that share a table must agree on these numbers, since
// a lock at another position is not noticed by the others.
constexpr uint64_t kLockBaseCdx = 0x7FFFFFFEull;
constexpr size_t kGenerationOffset = 16;
constexpr uint64_t kFileLockLenCdx = 0x07FFFFFFull;
constexpr uint64_t kLockBasePlain = 0x40000000ull;
constexpr uint64_t kFileLockLenPlain = 0x3FFFFFFDull;
// The lock-owner marks of records: one byte a record, beyond 4 GiB.
constexpr uint64_t kLockOwnerMarkBase = 0x100000000ull;

uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
void putLe16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void putLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

using tableio::preadAll;
using tableio::pwriteAll;
using tableio::sysText;

bool knownVersion(uint8_t v) { return v == 0x03 || v == 0x30 || v == 0x31 || v == 0x83 || v == 0xF5; }

std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string fileOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// path with its extension replaced (the part after the last dot of the file name)
std::string withExtension(const std::string& path, const std::string& ext) {
    // A dot before the last slash belongs to a folder: "/a.b/STOK" becomes "/a.b/STOK.FPT" and not
    // "/a.FPT".
    auto slash = path.find_last_of('/');
    auto dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ext;
    return path.substr(0, dot) + ext;
}

// The memo file beside a table, matched without regard to case; "" when none.
std::string findMemoFile(const std::string& tablePath, const char* ext = ".FPT") {
    std::string want = withExtension(tablePath, ext);
    struct stat st {};
    // The exact name costs one stat; only when that misses is the folder listed and compared in
    // upper case. The path answered then carries the spelling found on disk.
    if (::stat(want.c_str(), &st) == 0) return want;
    std::string folder = folderOf(tablePath);
    std::string name = rt::ascii_upper(fileOf(want));
    std::vector<std::string> names;
    ownfile::list(folder, names);
    for (const std::string& n : names)
        if (rt::ascii_upper(n) == name) return (folder == "/" ? std::string("/") : folder + "/") + n;
    return {};
}

void syncFolder(const std::string& folder) {
    // A rename is sure to last through a power loss only once the folder itself is synced. A
    // folder that cannot be opened or synced is passed over, since the rename has already taken
    // effect.
    int dfd = ownfile::open_folder(folder);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

// A work file beside the target, in the same folder (same file system, so
// rename() replaces the target atomically), held while its descriptor is open.
int makeTempBeside(const std::string& target, std::string& tempPath) {
    return tableio::createWorkFile(target, tempPath);
}

// A table generation (header bytes 16..19) for a new file: random, never 0
// and never the one it replaces.
uint32_t freshGeneration(uint32_t old) {
    // Up to four tries at the system's random numbers; after that, or when getrandom fails, a mix
    // of time, process and a counter. The counter rises with each mix, so the loop moves on from a
    // value that was 0 or the old one.
    static std::atomic<uint32_t> counter{0};
    for (int attempt = 0;; ++attempt) {
        uint32_t v = 0;
        if (attempt > 3 || ::getrandom(&v, sizeof v, 0) != ssize_t(sizeof v))
            v = uint32_t(std::time(nullptr)) * 2654435761u ^ uint32_t(::getpid()) * 40503u ^ ++counter * 97u;
        if (v != 0 && v != old) return v;
    }
}

bool tryUseLock(int fd, bool exclusive) {
    // Busy and Failed both answer false; open() tells them apart by errno, which must therefore
    // reach it unchanged.
    return tableio::lockRange(fd, kUseLockOffset, 1, exclusive) == tableio::RangeLock::Taken;
}

std::string str(long long v) { return std::to_string(v); }

// Creates a table file at path (which must not be the live table) with the
// given raw header and no records; returns the open descriptor.
void writeAllOrThrow(int fd, const void* data, size_t len, off_t off, const std::string& path) {
    if (!pwriteAll(fd, data, len, off))
        throw DbfError(path, "Cannot write the table file: " + sysText(),
                       "Tidak dapat menulis file tabel: " + sysText());
}

}  // namespace

// ------------------------------------------------------------------ held locks

// The record locks of one open in the order they were taken, with each number's
// place in that order so that "held?" and a release cost the same with 40,000
// locks as with one. A release leaves a hole (0: no record has that number) that
// the next look at the whole list, or a list more than half holes, closes up.
class HeldRecordLocks {
public:
    bool holds(uint32_t recno) const { return at_.count(recno) != 0; }
    bool empty() const { return at_.empty(); }
    void add(uint32_t recno) {
        // The place is the list's size before the push. A number already held is not added twice,
        // so each number has one place and one release frees it.
        if (at_.emplace(recno, uint32_t(order_.size())).second) order_.push_back(recno);
    }
    // With 7, 9, 4 held, releasing 9 leaves 7, 0, 4: one hole in three. Releasing 7 leaves 0, 0,
    // 4, and two holes in three are more than half, so the list closes up to 4 alone. This spreads
    // the cost of closing over many releases.
    bool remove(uint32_t recno) {
        auto it = at_.find(recno);
        if (it == at_.end()) return false;
        order_[it->second] = 0;
        at_.erase(it);
        ++holes_;
        if (at_.empty())
            clear();
        else if (holes_ * 2 > order_.size())
            closeHoles();
        return true;
    }
    void clear() {
        order_.clear();
        at_.clear();
        holes_ = 0;
    }
    // Every held number in the order taken.
    const std::vector<uint32_t>& list() {
        if (holes_) closeHoles();
        return order_;
    }

private:
    void closeHoles() {
        // Packs in place: the write position never passes the read position, and each number's
        // place in at_ is set to its new one. A reference from list() sees the numbers move, so
        // nobody may walk the list while releasing.
        size_t n = 0;
        for (uint32_t r : order_) {
            if (!r) continue;
            at_[r] = uint32_t(n);
            order_[n++] = r;
        }
        order_.resize(n);
        holes_ = 0;
    }
    std::vector<uint32_t> order_;
    std::unordered_map<uint32_t, uint32_t> at_;
    size_t holes_ = 0;
};

void DbfTable::noteLock(uint32_t recno) {
    if (!locks_) locks_ = std::make_unique<HeldRecordLocks>();
    locks_->add(recno);
}

// Lets go of every record lock of this open (the file lock stays as it is).
void DbfTable::releaseRecordLocks() {
    if (!locks_) return;
    // Once the descriptor is closed the system has dropped the locks already, so only the list is
    // emptied. The owner mark is let go along with each record lock, whether or not one was set.
    if (fd_ >= 0)
        for (uint32_t r : locks_->list()) {
            unlockRange(recordLockOffset(r), 1);
            unlockRange(kLockOwnerMarkBase + r, 1);
        }
    locks_->clear();
}

const std::vector<uint32_t>& DbfTable::lockList() const {
    static const std::vector<uint32_t> none;
    return locks_ ? locks_->list() : none;
}

// ------------------------------------------------------------------ open

void DbfTable::joinWriteCounter() {
    // One write counter per file for the whole process, found by device and inode, so that two
    // opens of one table share it even under different path names. readRecordAhead() compares it
    // to learn that a buffered block may be old. The map holds weak pointers: a counter lives as
    // long as an open uses it.
    static std::mutex mutex;
    static std::map<std::pair<dev_t, ino_t>, std::weak_ptr<std::atomic<uint64_t>>> counters;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        writes_ = std::make_shared<std::atomic<uint64_t>>(0);
        return;
    }
    std::lock_guard<std::mutex> lock(mutex);
    auto& slot = counters[{st.st_dev, st.st_ino}];
    writes_ = slot.lock();
    if (!writes_) {
        writes_ = std::make_shared<std::atomic<uint64_t>>(0);
        slot = writes_;
    }
    for (auto it = counters.begin(); it != counters.end();)
        it = it->second.expired() ? counters.erase(it) : std::next(it);
}

std::unique_ptr<DbfTable> DbfTable::open(const std::string& path, OpenOptions options) {
    std::unique_ptr<DbfTable> t(new DbfTable);
    t->path_ = path;
    t->mode_ = options.mode;
    t->readOnly_ = options.readOnly;
    const bool exclusive = options.mode == OpenMode::Exclusive;

    for (int attempt = 0;; ++attempt) {
        int fd = ownfile::open(path, O_RDWR);
        // Falls back to a read-only descriptor only when the caller asked for read-only and
        // permissions or the file system forbid writing; otherwise a table opened read-only still
        // gets a writable descriptor, which exclusive locks need.
        if (fd < 0 && options.readOnly && (errno == EACCES || errno == EROFS || errno == EPERM))
            fd = ownfile::open(path, O_RDONLY);
        if (fd < 0) {
            if (errno == ENOENT)
                throw DbfError(path, "Table file not found", "File tabel tidak ditemukan");
            throwIfGateRefused(path, errno);
            throw DbfError(path, "Cannot open the table file: " + sysText(),
                           "Tidak dapat membuka file tabel: " + sysText());
        }
        int accmode = ::fcntl(fd, F_GETFL) & O_ACCMODE;
        t->writableFd_ = accmode != O_RDONLY;
        // A read-only descriptor can take only shared locks.
        bool wantExclusive = exclusive && accmode != O_RDONLY;
        if (!tryUseLock(fd, wantExclusive)) {
            int e = errno;
            ::close(fd);
            if (e == EAGAIN || e == EACCES) {
                if (exclusive)
                    throw DbfError(path, "The table is in use by another user; exclusive use is not possible",
                                   "Tabel sedang dipakai pengguna lain; pemakaian eksklusif tidak bisa");
                throw DbfError(path, "The table is in exclusive use by another user",
                               "Tabel sedang dipakai eksklusif oleh pengguna lain");
            }
            errno = e;
            throw DbfError(path, "Cannot lock the table file: " + sysText(),
                           "Tidak dapat mengunci file tabel: " + sysText());
        }
        // The file may have been replaced (pack, zap) between open and lock.
        struct stat a {}, b {};
        // A rename gives the path a new inode, and a lock on the old one guards a file that later
        // opens will not reach. Inode and device are compared and the open is repeated, up to five
        // times.
        if (::fstat(fd, &a) == 0 && ::stat(path.c_str(), &b) == 0 && (a.st_ino != b.st_ino || a.st_dev != b.st_dev) &&
            attempt < 5) {
            ::close(fd);
            continue;
        }
        t->fd_ = fd;
        break;
    }
    if (exclusive && t->writableFd_) {
        // Work files of a pack or rebuild that died with its program.
        const std::string folder = folderOf(path);
        tableio::reportRemovedWorkFiles(folder, tableio::removeStaleWorkFiles(folder));
    }

    // The header is read before the size is taken: a writer adds its records
    // before it raises the header count, so the size seen afterwards always
    // holds the records the header counts.
    std::vector<uint8_t> head(32);
    // Reads the fixed 32 bytes first to learn the header length, then the whole header in one go.
    // When the file ends early the buffer shrinks to what came, and parseHeader() finds the length
    // larger than the buffer.
    ssize_t got = ::pread(t->fd_, head.data(), 32, 0);
    if (got == 32) {
        uint16_t hlen = le16(head.data() + 8);
        if (hlen > 32) {
            head.resize(hlen);
            got = ::pread(t->fd_, head.data(), hlen, 0);
            if (got >= 32) head.resize(size_t(got));
        }
    }
    struct stat st {};
    if (got < 0 || ::fstat(t->fd_, &st) != 0)
        throw DbfError(path, "Cannot read the table file: " + sysText(),
                       "Tidak dapat membaca file tabel: " + sysText());
    uint64_t size = uint64_t(st.st_size);
    if (got < 32)
        throw DbfError(path, "The table file is damaged: only " + str((long long)size) + " bytes, shorter than a header",
                       "File tabel rusak: hanya " + str((long long)size) + " byte, lebih pendek dari header");
    t->parseHeader(head, size);

    // A table with a memo field does not open without its memo file. Version 0x83 has a .DBT
    // beside it, the others a .FPT.
    if (std::any_of(t->fields_.begin(), t->fields_.end(), [](const DbfField& f) { return f.type == 'M'; })) {
        const bool dbase3 = t->version() == 0x83;
        std::string memo = findMemoFile(path, dbase3 ? ".DBT" : ".FPT");
        if (memo.empty())
            throw DbfError(path, std::string("The memo file (") + (dbase3 ? ".DBT" : ".FPT") + ") of the table is missing",
                           std::string("File memo (") + (dbase3 ? ".DBT" : ".FPT") + ") tabel tidak ditemukan");
        t->memo_ = FptFile::open(memo, options.readOnly, dbase3);
    }
    // The order matters: the lock positions follow from the header just parsed, and counter and
    // mapping need fd_.
    t->computeLockScheme();
    t->joinWriteCounter();
    t->mapFile(size);
    return t;
}

// Checks the whole header against the file size and against itself, and sets members only after
// the last check. Whatever reads a field later relies on this: each offset and width lies inside
// the record, and each record counted lies inside the file.
void DbfTable::parseHeader(const std::vector<uint8_t>& head, uint64_t fileSize) {
    const std::string& p = path_;
    uint8_t version = head[0];
    if (!knownVersion(version)) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "0x%02X", version);
        throw DbfError(p, std::string("Not a table file this program reads: version byte ") + buf,
                       std::string("Bukan file tabel yang dapat dibaca program ini: byte versi ") + buf);
    }
    uint32_t hcount = le32(head.data() + 4);
    int hlen = le16(head.data() + 8);
    int rlen = le16(head.data() + 10);
    // 65 bytes is the least a header can have: 32 fixed, 32 for one field and the 0x0D that ends
    // the list.
    if (hlen < 32 + 32 + 1 || uint64_t(hlen) > fileSize || size_t(hlen) > head.size())
        throw DbfError(p, "The table file is damaged: header length " + str(hlen) + " disagrees with the file size " +
                              str((long long)fileSize),
                       "File tabel rusak: panjang header " + str(hlen) + " tidak sesuai dengan ukuran file " +
                           str((long long)fileSize));
    if (rlen < 2)
        throw DbfError(p, "The table file is damaged: record length " + str(rlen),
                       "File tabel rusak: panjang record " + str(rlen));

    std::vector<DbfField> fields;
    int pos = 32;
    // Field data starts at 1, since byte 0 of a record is its deletion mark. Widths 10 and 8 give
    // offsets 1 and 11 and end at 19, which must equal the record length checked after the loop.
    int offset = 1;
    bool terminated = false;
    while (pos + 1 <= hlen) {
        if (head[size_t(pos)] == 0x0D) {
            terminated = true;
            break;
        }
        // Less than a descriptor is left and no end mark came: the test after the loop refuses
        // this, while a list that fills the header exactly to its end passes without a mark.
        if (pos + 32 > hlen) break;
        const uint8_t* d = head.data() + pos;
        // Stops at 11 so that a name without a closing zero is seen as too long instead of running
        // into the type byte.
        int nameLen = 0;
        while (nameLen < 11 && d[nameLen] != 0) ++nameLen;
        std::string rawName(reinterpret_cast<const char*>(d), size_t(nameLen));
        if (nameLen > 10)
            throw DbfError(p, "The table file is damaged: field name '" + rawName + "' is longer than 10 characters",
                           "File tabel rusak: nama field '" + rawName + "' lebih dari 10 karakter");
        if (nameLen == 0)
            throw DbfError(p, "The table file is damaged: field " + str(long(fields.size() + 1)) + " has no name",
                           "File tabel rusak: field " + str(long(fields.size() + 1)) + " tanpa nama");
        for (char c : rawName)
            if (static_cast<unsigned char>(c) <= 0x20 || static_cast<unsigned char>(c) == 0x7F)
                throw DbfError(p, "The table file is damaged: field " + str(long(fields.size() + 1)) +
                                      " has an invalid name",
                               "File tabel rusak: nama field " + str(long(fields.size() + 1)) + " tidak sah");
        DbfField f;
        f.name = rt::ascii_upper(rawName);
        f.type = char(d[11]);
        f.length = d[16];
        f.decimals = d[17];
        f.flags = d[18];
        const std::string tn(1, f.type);
        switch (f.type) {
        case 'C':
            // Long character fields keep the high byte of their width where others keep decimals:
            // 44 and 1 give 44 + 256 = 300.
            f.length += f.decimals * 256;
            f.decimals = 0;
            break;
        case 'N':
        case 'F':
            // A width of 0 serves as the sign for a bad field throughout this switch; the test
            // after it refuses it and shows the bytes as they stand in the file.
            if (f.length > 32 || f.decimals >= std::max(f.length, 1))
                f.length = 0;  // refused below
            break;
        case 'D': if (f.length != 8) f.length = 0; break;
        case 'L': if (f.length != 1) f.length = 0; break;
        case 'M': if (f.length != 10 && f.length != 4) f.length = 0; break;
        case 'I': if (f.length != 4) f.length = 0; break;
        case 'B':
        case 'T':
        case 'Y': if (f.length != 8) f.length = 0; break;
        // Accepted at any width above 0; structure() leaves such a field out and makeBlank() fills
        // it with zero bytes.
        case '0': break;
        default:
            throw DbfError(p, "The table file has field " + f.name + " of unknown type '" + tn + "'",
                           "File tabel memiliki field " + f.name + " dengan tipe tidak dikenal '" + tn + "'");
        }
        if (f.length <= 0)
            throw DbfError(p, "The table file is damaged: field " + f.name + " (type " + tn + ") has width " +
                                  str(d[16]) + "." + str(d[17]),
                           "File tabel rusak: field " + f.name + " (tipe " + tn + ") lebarnya " + str(d[16]) + "." +
                               str(d[17]));
        f.offset = offset;
        offset += f.length;
        fields.push_back(std::move(f));
        pos += 32;
    }
    if (!terminated && pos != hlen)
        throw DbfError(p, "The table file is damaged: the field list does not end inside the header",
                       "File tabel rusak: daftar field tidak berakhir di dalam header");
    if (fields.empty())
        throw DbfError(p, "The table file is damaged: no fields", "File tabel rusak: tidak ada field");
    if (offset != rlen)
        throw DbfError(p, "The table file is damaged: record length " + str(rlen) +
                              " does not match the fields (" + str(offset) + ")",
                       "File tabel rusak: panjang record " + str(rlen) + " tidak sesuai dengan field (" +
                           str(offset) + ")");
    // Whole records that fit behind the header; the division drops the end mark or a half-written
    // record. Header 65, record 20 and size 166 give 101 / 20 = 5.
    uint64_t whole = (fileSize - uint64_t(hlen)) / uint64_t(rlen);
    // A header that counts fewer records than the file holds is accepted, as a writer may have
    // stopped before raising the count; one that counts more speaks of records the file does not
    // have.
    if (uint64_t(hcount) > whole)
        throw DbfError(p, "The table file is damaged: the header counts " + str((long long)hcount) +
                              " records, the file holds " + str((long long)whole),
                       "File tabel rusak: header mencatat " + str((long long)hcount) + " record, file berisi " +
                           str((long long)whole));
    if (whole > 0xFFFFFFFEull) whole = 0xFFFFFFFEull;

    std::copy(head.begin(), head.begin() + 32, header_.begin());
    rawHeader_.assign(head.begin(), head.begin() + hlen);
    headerLength_ = hlen;
    recordLength_ = rlen;
    fields_ = std::move(fields);
    buildNameSlots();
    count_ = uint32_t(std::max<uint64_t>(hcount, whole));
    headerDirty_ = false;
    makeBlank();
}

void DbfTable::computeLockScheme() {
    // With an index, record r is locked at 0x7FFFFFFE - r, so record 5 takes 0x7FFFFFF9, and the
    // file lock covers the bytes just below the base. Without one, a record is locked at
    // 0x40000000 plus its offset in the file, and the file lock starts one byte above the base.
    // The base byte itself belongs to neither range: it is the lock for appends and header writes.
    if (hasStructuralIndex()) {
        lockBase_ = kLockBaseCdx;
        lockDir_ = -1;
        fileLockStart_ = kLockBaseCdx - kFileLockLenCdx;
        fileLockLen_ = kFileLockLenCdx;
    } else {
        lockBase_ = kLockBasePlain;
        lockDir_ = 2;
        fileLockStart_ = kLockBasePlain + 1;
        fileLockLen_ = kFileLockLenPlain;
    }
}

// ------------------------------------------------------------------ mapping

void DbfTable::mapFile(uint64_t needed) {
    // Keeps a mapping larger than the file so that growth seldom needs a new one: 10 MiB maps
    // max(20, 74) = 74 MiB, 100 MiB maps max(200, 164) = 200 MiB. Touching a page past the file's
    // end raises SIGBUS, so readers go by mapValid_, the file size last seen, and not by mapLen_.
    if (needed <= mapValid_) return;
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return;
    uint64_t size = uint64_t(st.st_size);
    if (size > mapLen_) {
        uint64_t page = uint64_t(::sysconf(_SC_PAGESIZE));
        uint64_t want = std::max<uint64_t>(size * 2, size + (64ull << 20));
        want = (want + page - 1) / page * page;
        void* m = ::mmap(nullptr, want, PROT_READ, MAP_SHARED, fd_, 0);
        // No mapping is no error: with mapValid_ at 0, readRecord() falls back to plain reads.
        if (m == MAP_FAILED) {
            unmap();
            mapValid_ = 0;
            return;
        }
        unmap();
        map_ = static_cast<uint8_t*>(m);
        mapLen_ = want;
    }
    mapValid_ = size;
}

void DbfTable::unmap() {
    if (map_) ::munmap(map_, mapLen_);
    map_ = nullptr;
    mapLen_ = 0;
    mapValid_ = 0;
}

// ------------------------------------------------------------------ life

DbfTable::~DbfTable() {
    // A destructor must not throw, so a failed last write goes unreported here; whoever needs to
    // know of it calls close() first.
    try {
        close();
    } catch (...) {
    }
}

void DbfTable::close() {
    if (fd_ < 0) return;
    // The hooks close while table and descriptor are still usable, then the records and header
    // held back are written. A failure in either step does not stop the rest: the descriptor is
    // closed all the same and the first error is thrown at the end. A second call does nothing.
    std::exception_ptr failure;
    try {
        for (IndexHooks* h : hooks_) h->closing();
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        if (!readOnly_) writeHeaderCount(false);
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    unmap();
    ::close(fd_);  // drops every lock of this open
    fd_ = -1;
    memo_.reset();
    if (locks_) locks_->clear();
    fileLocked_ = false;
    hooks_.clear();
    if (failure) std::rethrow_exception(failure);
}

const std::string& DbfTable::memoPath() const {
    static const std::string none;
    return memo_ ? memo_->path() : none;
}

namespace {
// One gate for all tables of the process. It is asked at each change and not at open, so setting
// it also affects tables already open.
std::atomic<TableWriteGate> g_writeGate{nullptr};
}  // namespace

void set_table_write_gate(TableWriteGate gate) { g_writeGate = gate; }

void DbfTable::requireWritable(const char* what) const {
    if (TableWriteGate gate = g_writeGate.load(std::memory_order_relaxed)) {
        std::string english, indonesian;
        if (gate(path_, english, indonesian)) throw DbfError(path_, english, indonesian);
    }
    if (fd_ < 0)
        throw DbfError(path_, std::string("The table is closed: cannot ") + what,
                       std::string("Tabel sudah ditutup: tidak dapat ") + what);
    if (readOnly_)
        throw DbfError(path_, std::string("The table is open read-only: cannot ") + what,
                       std::string("Tabel dibuka hanya-baca: tidak dapat ") + what);
}

void DbfTable::requireExclusive(const char* what) const {
    requireWritable(what);
    if (mode_ != OpenMode::Exclusive)
        throw DbfError(path_, std::string("The table must be open exclusively to ") + what,
                       std::string("Tabel harus dibuka eksklusif untuk ") + what);
}

// ------------------------------------------------------------------ header

Date DbfTable::lastUpdate() const {
    return Date::fromYmd(1900 + header_[1], header_[2], header_[3]);
}

uint32_t DbfTable::generation() const { return le32(header_.data() + kGenerationOffset); }

std::array<uint8_t, 4> DbfTable::stamp() const {
    return {header_[24], header_[25], header_[26], header_[27]};
}

void DbfTable::setStamp(const std::array<uint8_t, 4>& s) {
    requireWritable("write the header");
    // unsynced_ is raised before the write, since even a failed one may have left bytes in the
    // file. The two copies in memory change only after it worked; rebuild() starts the new file's
    // header from rawHeader_, so both must stay alike.
    unsynced_ = true;
    writeAllOrThrow(fd_, s.data(), 4, 24, path_);
    std::copy(s.begin(), s.end(), header_.begin() + 24);
    std::copy(s.begin(), s.end(), rawHeader_.begin() + 24);
}

void DbfTable::setStructuralIndex(bool on) {
    requireWritable("write the header");
    // The flag decides where lock bytes lie. A lock taken under the old positions would later be
    // released at the new ones and stay held, so the change is refused while one is held.
    if ((locks_ && !locks_->empty()) || fileLocked_)
        throw DbfError(path_, "The index flag cannot change while records are locked",
                       "Tanda indeks tidak dapat diubah selagi record terkunci");
    uint8_t flags = uint8_t(on ? (header_[28] | 0x01) : (header_[28] & ~0x01));
    unsynced_ = true;
    writeAllOrThrow(fd_, &flags, 1, 28, path_);
    header_[28] = flags;
    rawHeader_[28] = flags;
    computeLockScheme();
}

std::array<uint8_t, 4> DbfTable::readStamp(const std::string& path) {
    int fd = ownfile::open(path, O_RDONLY);
    if (fd < 0) throwIfGateRefused(path, errno);
    if (fd < 0)
        throw DbfError(path, "Cannot open the file: " + sysText(), "Gagal membuka file: " + sysText());
    std::array<uint8_t, 4> s{};
    bool ok = preadAll(fd, s.data(), 4, 24);
    ::close(fd);
    if (!ok)
        throw DbfError(path, "The file is too short to hold a table header", "File terlalu pendek untuk header tabel");
    return s;
}

void DbfTable::writeStamp(const std::string& path, const std::array<uint8_t, 4>& s) {
    int fd = ownfile::open(path, O_RDWR);
    if (fd < 0) throwIfGateRefused(path, errno);
    if (fd < 0)
        throw DbfError(path, "Cannot open the file: " + sysText(), "Gagal membuka file: " + sysText());
    struct stat st {};
    // The length test keeps the write from stretching a file that has no full header. An open
    // DbfTable on the same path keeps its own copy of these bytes and does not learn of the
    // change.
    bool ok = ::fstat(fd, &st) == 0 && st.st_size >= 32;
    if (ok) ok = pwriteAll(fd, s.data(), 4, 24) && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok)
        throw DbfError(path, "Cannot write the table header", "Gagal menulis header tabel");
}

uint32_t DbfTable::countFromFile() {
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        throw DbfError(path_, "Cannot read the table file: " + sysText(),
                       "Tidak dapat membaca file tabel: " + sysText());
    uint64_t size = uint64_t(st.st_size);
    // The size tells the count, since shared writers add a record before they raise the header.
    // count_ is only ever raised here, which also keeps records that still wait in tail_ counted.
    uint64_t whole = size > uint64_t(headerLength_) ? (size - uint64_t(headerLength_)) / uint64_t(recordLength_) : 0;
    KV_INVARIANT(!tail_.empty() || mode_ == OpenMode::Shared || whole >= count_ || fd_ < 0,
                 "an exclusive open's records are all in the file once its tail is written");
    if (whole > count_) count_ = uint32_t(std::min<uint64_t>(whole, 0xFFFFFFFEull));
    if (size <= mapLen_) mapValid_ = size;
    return count_;
}

uint32_t DbfTable::recordCount() {
    if (fd_ < 0) return count_;
    // In exclusive use nobody else can add records, so the count in memory is right and no system
    // call is spent.
    if (mode_ == OpenMode::Shared) countFromFile();
    return count_;
}

void DbfTable::writeHeaderCount(bool force) {
    flushTail();
    if (!headerDirty_ && !force) return;
    std::time_t now = std::time(nullptr);
    std::tm tmv {};
    ::localtime_r(&now, &tmv);
    // Changed records alone leave the count as it is: when the header already carries
    // today's date and the count this table knows there is nothing to write (a batch of
    // updates costs no header lock). A header behind the records is still brought up.
    if (!force && !countDirty_ && le32(header_.data() + 4) == count_ && header_[1] == uint8_t(tmv.tm_year) &&
        header_[2] == uint8_t(tmv.tm_mon + 1) && header_[3] == uint8_t(tmv.tm_mday)) {
        headerDirty_ = false;
        return;
    }
    bool locked = false;
    // In shared use the append lock is held while the file is counted and the header written, so
    // an append by another process cannot fall in between and have its count overwritten by a
    // lower one.
    if (mode_ == OpenMode::Shared) {
        locked = lockRange(lockBase_, 1, true);
        countFromFile();
    }
    uint8_t part[7];
    part[0] = uint8_t(tmv.tm_year);  // years since 1900
    part[1] = uint8_t(tmv.tm_mon + 1);
    part[2] = uint8_t(tmv.tm_mday);
    uint32_t n = count_;
    // Takes the higher of the two counts, so the header is not turned back.
    if (mode_ == OpenMode::Shared) {
        uint8_t disk[4];
        if (preadAll(fd_, disk, 4, 4)) n = std::max(n, le32(disk));
    }
    putLe32(part + 3, n);
    KV_INVARIANT(tail_.empty(), "the header never counts records that are not in the file yet");
    KV_INVARIANT(mode_ == OpenMode::Shared || n == count_, "an exclusive open's header count is its own count");
    unsynced_ = true;
    bool ok = pwriteAll(fd_, part, 7, 1);
    if (locked) unlockRange(lockBase_, 1);
    if (!ok)
        throw DbfError(path_, "Cannot write the table header: " + sysText(),
                       "Tidak dapat menulis header tabel: " + sysText());
    std::copy(part, part + 7, header_.begin() + 1);
    std::copy(part, part + 7, rawHeader_.begin() + 1);
    headerDirty_ = false;
    countDirty_ = false;
}

// ------------------------------------------------------------------ fields

namespace {

inline char dbf_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// FNV-1a over the upper-case bytes of a field name.
inline uint32_t dbf_name_hash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<uint8_t>(dbf_upper(c))) * 16777619u;
    return h;
}

}  // namespace

void DbfTable::buildNameSlots() {
    // An open-addressed table whose size is a power of two, at least twice the number of fields:
    // 20 fields give 64 slots. At most half are taken, so probing always meets an empty slot, and
    // that is what ends the loops here and in fieldIndex().
    size_t size = 16;
    while (size < fields_.size() * 2) size *= 2;
    nameSlots_.assign(size, int16_t{-1});
    const size_t mask = size - 1;
    for (size_t i = 0; i < fields_.size() && i < 32767; ++i) {
        size_t at = dbf_name_hash(fields_[i].name) & mask;
        while (nameSlots_[at] >= 0) at = (at + 1) & mask;
        nameSlots_[at] = static_cast<int16_t>(i);
    }
}

int DbfTable::fieldIndex(std::string_view name) const {
    // Equal names are found in field order: they share a hash and were placed in order.
    if (nameSlots_.empty()) return -1;
    const size_t mask = nameSlots_.size() - 1;
    // Starts at the name's slot and steps on past other names until it matches or finds an empty
    // slot. Stored names are upper case already, so only the name asked for is folded.
    for (size_t at = dbf_name_hash(name) & mask;; at = (at + 1) & mask) {
        const int16_t i = nameSlots_[at];
        if (i < 0) return -1;
        const std::string& f = fields_[static_cast<size_t>(i)].name;
        if (f.size() != name.size()) continue;
        bool eq = true;
        for (size_t k = 0; k < f.size() && eq; ++k) eq = f[k] == dbf_upper(name[k]);
        if (eq) return i;
    }
}

std::vector<FieldSpec> DbfTable::structure(const std::vector<std::string>& leaveOut) const {
    std::vector<FieldSpec> out;
    for (const DbfField& f : fields_) {
        if (f.type == '0') continue;
        bool skip = std::any_of(leaveOut.begin(), leaveOut.end(),
                                [&](const std::string& n) { return rt::ascii_upper(n) == f.name; });
        if (!skip) out.push_back({f.name, f.type, f.length, f.decimals});
    }
    return out;
}

void DbfTable::copyStructure(const std::string& target, const std::vector<std::string>& leaveOut) const {
    // create() accepts only the types C, N, D, L and M. A table with others must have those fields
    // in leaveOut, apart from '0', which structure() drops itself; otherwise this throws and no
    // file is made. No records are copied.
    create(target, structure(leaveOut));
}

void DbfTable::makeBlank() {
    std::vector<uint8_t>& r = blank_;
    // Blanks mean empty in text fields, and in byte 0 they mean not deleted. Binary fields need
    // zeros, since four blanks would read as the number 538976288.
    r.assign(size_t(recordLength_), ' ');
    for (const DbfField& f : fields_) {
        bool binary = f.type == 'I' || f.type == 'B' || f.type == 'T' || f.type == 'Y' || f.type == '0' ||
                      (f.type == 'M' && f.length == 4);
        if (binary) std::fill_n(r.begin() + f.offset, f.length, uint8_t(0));
    }
}

// ------------------------------------------------------------------ records

void DbfTable::readRecord(uint32_t recno, uint8_t* buf) {
    if (fd_ < 0)
        throw DbfError(path_, "The table is closed", "Tabel sudah ditutup");
    // A number past the known count may belong to a record another user has just added, so the
    // file is counted again before the call fails.
    if (recno == 0 || recno > count_) {
        if (recno != 0 && mode_ == OpenMode::Shared) countFromFile();
        if (recno == 0 || recno > count_)
            throw DbfError(path_, "Record " + str(recno) + " does not exist (" + str(count_) + " records)",
                           "Record " + str(recno) + " tidak ada (" + str(count_) + " record)");
    }
    // Exclusive appends not yet in the file are read from memory: with tailFirst_ 101, record 103
    // lies two records into tail_.
    if (!tail_.empty() && recno >= tailFirst_) {
        std::memcpy(buf, tail_.data() + size_t(recno - tailFirst_) * size_t(recordLength_), size_t(recordLength_));
        return;
    }
    uint64_t off = recordOffset(recno);
    uint64_t end = off + uint64_t(recordLength_);
    if (end > mapValid_) mapFile(end);
    if (end <= mapValid_ && map_) {
        std::memcpy(buf, map_ + off, size_t(recordLength_));
        return;
    }
    if (!preadAll(fd_, buf, size_t(recordLength_), off_t(off)))
        throw DbfError(path_, "Cannot read record " + str(recno) + ": " + sysText(),
                       "Tidak dapat membaca record " + str(recno) + ": " + sysText());
}

void DbfTable::readRecordAhead(uint32_t recno, uint8_t* buf) {
    if (fd_ < 0 || (!tail_.empty() && recno >= tailFirst_)) return readRecord(recno, buf);
    const size_t len = size_t(recordLength_);
    // The block serves only while the process's write counter stands as it did at the read. Writes
    // of other processes do not move that counter; a caller who must see them takes a lock first,
    // and a newly taken lock throws the block away.
    if (aheadCount_ > 0 && recno >= aheadFirst_ && recno - aheadFirst_ < aheadCount_ &&
        aheadGeneration_ == writes_->load(std::memory_order_acquire)) {
        std::memcpy(buf, ahead_.data() + size_t(recno - aheadFirst_) * len, len);
        return;
    }
    aheadCount_ = 0;
    if (recno == 0 || recno > count_) {
        if (recno != 0 && mode_ == OpenMode::Shared) countFromFile();
        if (recno == 0 || recno > count_) return readRecord(recno, buf);  // reports the error
    }
    // 64 KiB worth of records and at least one: length 200 gives 327. The block stops before the
    // records still in memory.
    uint32_t want = uint32_t(std::max<size_t>(1, (64u << 10) / len));
    uint32_t last = count_;
    if (!tail_.empty()) last = tailFirst_ - 1;
    if (want > last - recno + 1) want = last - recno + 1;
    // Taken before the read: a write that lands during it leaves the counter higher than noted, so
    // the block is read again instead of reused.
    aheadGeneration_ = writes_->load(std::memory_order_acquire);
    ahead_.resize(size_t(want) * len);
    ssize_t got;
    do {
        got = ::pread(fd_, ahead_.data(), ahead_.size(), off_t(recordOffset(recno)));
    } while (got < 0 && errno == EINTR);
    if (got < ssize_t(len)) return readRecord(recno, buf);
    aheadFirst_ = recno;
    aheadCount_ = uint32_t(size_t(got) / len);
    std::memcpy(buf, ahead_.data(), len);
}

namespace {
// How scanRecords reaches the file: blocks read into a buffer kept for the thread's
// scans, or (KV_SCAN_ACCESS=mapped in the environment, for measuring) windows of the
// file mapped. A mapping's speed depends on how the pages entered the page cache
// (pages read back from a disk map in large pieces, pages just written or on tmpfs
// one by one, each then a fault and a TLB entry); reads cost the same either way and
// measured faster in every state (bench_trial_balance).
bool dbf_scan_reads() {
    static const bool reads = [] {
        const char* e = std::getenv("KV_SCAN_ACCESS");
        return !(e && std::string(e) == "mapped");
    }();
    return reads;
}
// The block of a scan by reads: small enough to stay in the processor's cache
// between the read and the walk over it.
constexpr size_t kScanReadBlock = size_t(1) << 20;
}  // namespace

// Hands the records first to last to fn in ascending order, a block at a time: number of the first
// record, the bytes, how many. The bytes are valid only during the call. A false from fn ends the
// scan and is passed on; a read failure throws. The range is cut to the records that exist, and a
// start of 0 means 1.
bool DbfTable::scanRecords(uint32_t first, uint32_t last,
                           const std::function<bool(uint32_t, const uint8_t*, uint32_t)>& fn, size_t window) {
    if (fd_ < 0)
        throw DbfError(path_, "The table is closed", "Tabel sudah ditutup");
    if (first == 0) first = 1;
    const uint32_t count = recordCount();
    if (last > count) last = count;
    const size_t len = size_t(recordLength_);
    const uint32_t onFile = tail_.empty() ? last : std::min(last, tailFirst_ - 1);
    const uint64_t page = uint64_t(::sysconf(_SC_PAGESIZE));
    std::vector<uint8_t> fallback;
    if (dbf_scan_reads()) {
        // Blocks of records read into a buffer of this thread's scans (kept, so its
        // pages are faulted in once); a scan started inside another uses its own.
        thread_local std::vector<uint8_t> kept;
        thread_local bool busy = false;
        // A scan started from within fn must not overwrite the block its outer scan is still
        // walking, so only the outermost uses the kept buffer. Release clears the mark on each way
        // out, exceptions included, and only for the scan that set it.
        const bool mine = !busy;
        std::vector<uint8_t>& buf = mine ? kept : fallback;
        busy = true;
        struct Release {
            bool mine;
            ~Release() {
                if (mine) busy = false;
            }
        } release{mine};
        const uint32_t perBlock = uint32_t(std::max<size_t>(1, std::min(window, kScanReadBlock) / len));
        if (buf.size() < size_t(perBlock) * len) buf.resize(size_t(perBlock) * len);
        for (uint32_t r = first; r <= onFile;) {
            const uint32_t n = std::min<uint32_t>(perBlock, onFile - r + 1);
            if (!preadAll(fd_, buf.data(), size_t(n) * len, off_t(recordOffset(r))))
                throw DbfError(path_, "Cannot read record " + str(r) + ": " + sysText(),
                               "Tidak dapat membaca record " + str(r) + ": " + sysText());
            if (!fn(r, buf.data(), n)) return false;
            r += n;
        }
    }
    const uint32_t perWindow = uint32_t(std::max<size_t>(1, window / len));
    for (uint32_t r = dbf_scan_reads() ? onFile + 1 : first; r <= onFile;) {
        const uint32_t n = std::min<uint32_t>(perWindow, onFile - r + 1);
        const uint64_t off = recordOffset(r);
        // mmap wants an offset on a page boundary, so the window starts earlier and the pointer is
        // moved up: offset 10000 with 4096-byte pages maps from 8192 and skips 1808 bytes.
        const uint64_t start = off / page * page;
        const uint64_t mapLen = off - start + uint64_t(n) * len;
        void* m = ::mmap(nullptr, mapLen, PROT_READ, MAP_SHARED | MAP_POPULATE, fd_, off_t(start));
        bool go;
        if (m != MAP_FAILED) {
            struct Unmap {
                void* m;
                size_t len;
                ~Unmap() { ::munmap(m, len); }
            } unmap{m, size_t(mapLen)};
            go = fn(r, static_cast<const uint8_t*>(m) + (off - start), n);
        } else {
            fallback.resize(size_t(n) * len);
            if (!preadAll(fd_, fallback.data(), fallback.size(), off_t(off)))
                throw DbfError(path_, "Cannot read record " + str(r) + ": " + sysText(),
                               "Tidak dapat membaca record " + str(r) + ": " + sysText());
            go = fn(r, fallback.data(), n);
        }
        if (!go) return false;
        r += n;
    }
    // Records not yet written come last, straight from tail_, in one call. fn must not append to
    // the table, as that may move those bytes.
    if (!tail_.empty() && last >= tailFirst_) {
        const uint32_t from = std::max(first, tailFirst_);
        if (from <= last && !fn(from, tail_.data() + size_t(from - tailFirst_) * len, last - from + 1)) return false;
    }
    return true;
}

namespace {
// The block each part of a scan in parts reads at once: small enough that the block
// stays in the processor's own cache between the read and the walk over it (measured
// faster than 1 MiB blocks with four readers at once).
constexpr size_t kPartReadBlock = size_t(256) << 10;
// The window each part maps at once when the scan maps (KV_SCAN_ACCESS=mapped).
constexpr size_t kPartMapWindow = size_t(16) << 20;
#ifndef MADV_POPULATE_READ
constexpr int kMadvPopulateRead = 22;
#else
constexpr int kMadvPopulateRead = MADV_POPULATE_READ;
#endif
}  // namespace

unsigned DbfTable::scanPartsFor(uint64_t records, unsigned parts) {
    if (parts == 0) parts = 1;
    if (records < parts) parts = unsigned(std::max<uint64_t>(1, records));
    return parts;
}

uint32_t DbfTable::scanPartFirst(uint32_t first, uint32_t last, unsigned parts, unsigned part) {
    if (first == 0) first = 1;
    if (last < first) return first;
    // Even shares by integer division in 64 bits: records 1 to 10 in 3 parts start at 1, 4 and 7.
    // Part number 3 would give 11, one past the end.
    const uint64_t n = uint64_t(last) - first + 1;
    return first + uint32_t(n * part / scanPartsFor(n, parts));
}

unsigned DbfTable::scanThreads() {
    cpu_set_t set;
    CPU_ZERO(&set);
    unsigned n = 0;
    // Goes by the processors this process may run on, which can be fewer than the machine has; the
    // result stays between 1 and 4.
    if (::sched_getaffinity(0, sizeof set, &set) == 0) n = unsigned(CPU_COUNT(&set));
    if (n == 0) n = std::thread::hardware_concurrency();
    return std::clamp(n, 1u, 4u);
}

bool DbfTable::scanRecordsInParts(uint32_t first, uint32_t last, unsigned parts,
                                  const std::function<bool(unsigned, uint32_t, const uint8_t*, uint32_t)>& fn,
                                  const std::function<bool(uint64_t)>& progress) {
    return scanRecordsThreaded(first, last, parts, 0, fn, progress);
}

bool DbfTable::scanRecordsInPieces(uint32_t first, uint32_t last, unsigned threads,
                                   const std::function<bool(unsigned, uint32_t, const uint8_t*, uint32_t)>& fn,
                                   const std::function<bool(uint64_t)>& progress) {
    // Pieces of about 4 MiB: a few dozen per thread on a large table, so a thread
    // the system runs less often takes fewer of them.
    const uint32_t piece = uint32_t(std::max<size_t>(kPartReadBlock / size_t(recordLength_), 1) * 16);
    return scanRecordsThreaded(first, last, threads, piece, fn, progress);
}

// Starts up to parts - 1 threads and works as part 0 itself. fn runs at the same time in several
// threads, but not twice at once for one part number, so results kept per part need no lock;
// progress is called in the calling thread alone. The scan ends early when fn or progress answers
// false or either throws, and exceptions come out only after the threads have ended.
bool DbfTable::scanRecordsThreaded(uint32_t first, uint32_t last, unsigned parts, uint32_t piece,
                                   const std::function<bool(unsigned, uint32_t, const uint8_t*, uint32_t)>& fn,
                                   const std::function<bool(uint64_t)>& progress) {
    if (fd_ < 0)
        throw DbfError(path_, "The table is closed", "Tabel sudah ditutup");
    if (first == 0) first = 1;
    const uint32_t count = recordCount();
    if (last > count) last = count;
    if (first > last) return true;
    parts = scanPartsFor(uint64_t(last) - first + 1, parts);
    const size_t len = size_t(recordLength_);
    // Records from tailFirst_ on are still in memory (exclusive appends not written).
    const uint32_t onFile = tail_.empty() ? last : std::min(last, tailFirst_ - 1);
    const uint64_t page = uint64_t(::sysconf(_SC_PAGESIZE));
    const bool reads = dbf_scan_reads();
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> done{0};
    // One slot per part, each written by one thread only and read after the join, so no lock is
    // needed.
    std::vector<std::exception_ptr> errors(parts);

    // One part: records a..b, in blocks; false when it or another part stopped.
    auto runPart = [&](unsigned part, uint32_t a, uint32_t b, bool caller, std::vector<uint8_t>& buf) {
        try {
            auto give = [&](uint32_t r, const uint8_t* image, uint32_t n) {
                // stop is looked at before each block is handed out, so after a cancel the other
                // threads still finish the block in hand.
                if (stop.load(std::memory_order_relaxed)) return false;
                if (!fn(part, r, image, n)) {
                    stop.store(true);
                    return false;
                }
                const uint64_t d = done.fetch_add(n, std::memory_order_relaxed) + n;
                if (caller && progress && !progress(d)) {
                    stop.store(true);
                    return false;
                }
                return true;
            };
            const uint32_t fileEnd = std::min(b, onFile);
            if (reads) {
                const uint32_t perBlock = uint32_t(std::max<size_t>(1, kPartReadBlock / len));
                for (uint32_t r = a; r <= fileEnd;) {
                    const uint32_t n = std::min<uint32_t>(perBlock, fileEnd - r + 1);
                    if (buf.size() < size_t(n) * len) buf.resize(size_t(perBlock) * len);
                    if (!preadAll(fd_, buf.data(), size_t(n) * len, off_t(recordOffset(r))))
                        throw DbfError(path_, "Cannot read record " + str(r) + ": " + sysText(),
                                       "Tidak dapat membaca record " + str(r) + ": " + sysText());
                    if (!give(r, buf.data(), n)) return;
                    r += n;
                }
            } else {
                const uint32_t perWindow = uint32_t(std::max<size_t>(1, kPartMapWindow / len));
                for (uint32_t r = a; r <= fileEnd;) {
                    const uint32_t n = std::min<uint32_t>(perWindow, fileEnd - r + 1);
                    const uint64_t off = recordOffset(r);
                    const uint64_t start = off / page * page;
                    const size_t mapLen = size_t(off - start + uint64_t(n) * len);
                    void* m = ::mmap(nullptr, mapLen, PROT_READ, MAP_SHARED, fd_, off_t(start));
                    if (m == MAP_FAILED)
                        throw DbfError(path_, "Cannot read record " + str(r) + ": " + sysText(),
                                       "Tidak dapat membaca record " + str(r) + ": " + sysText());
                    struct Unmap {
                        void* m;
                        size_t len;
                        ~Unmap() { ::munmap(m, len); }
                    } unmap{m, mapLen};
                    ::madvise(m, mapLen, kMadvPopulateRead);
                    if (!give(r, static_cast<const uint8_t*>(m) + (off - start), n)) return;
                    r += n;
                }
            }
            if (!tail_.empty() && b >= tailFirst_) {
                const uint32_t from = std::max(a, tailFirst_);
                if (from <= b) give(from, tail_.data() + size_t(from - tailFirst_) * len, b - from + 1);
            }
        } catch (...) {
            // An exception leaving a thread's function would end the program, so it is kept here
            // and thrown again by the calling thread.
            errors[part] = std::current_exception();
            stop.store(true);
        }
    };

    // Pieces handed out: each thread takes the next piece not yet taken, until none is
    // left or the scan stopped.
    std::atomic<uint64_t> nextPiece{first};
    // Thread p's share: its run of consecutive records, or pieces as they come (read
    // through one buffer of the thread's).
    auto runThread = [&](unsigned p, bool caller) {
        std::vector<uint8_t> buf;
        if (!piece) {
            const uint32_t a = p == 0 ? first : scanPartFirst(first, last, parts, p);
            // Each part ends one before the next begins, and the last ends at last, so no record
            // is read twice or missed.
            const uint32_t b = p + 1 < parts ? scanPartFirst(first, last, parts, p + 1) - 1 : last;
            runPart(p, a, b, caller, buf);
            return;
        }
        for (;;) {
            // fetch_add gives each piece to one thread. The counter has 64 bits, so threads that
            // step past the end near 4 billion records do not wrap it back to the start.
            const uint64_t a = nextPiece.fetch_add(piece);
            if (a > last || stop.load()) return;
            runPart(p, uint32_t(a), uint32_t(std::min<uint64_t>(last, a + piece - 1)), caller, buf);
        }
    };

    std::mutex m;
    std::condition_variable finished;
    unsigned running = parts - 1;
    std::vector<std::thread> threads;
    threads.reserve(parts - 1);
    for (unsigned p = 1; p < parts; ++p) {
        try {
            threads.emplace_back([&, p] {
                runThread(p, false);
                std::lock_guard<std::mutex> hold(m);
                --running;
                finished.notify_one();
            });
        } catch (const std::system_error&) {
            // No thread to be had: the calling thread reads this part as well.
            {
                std::lock_guard<std::mutex> hold(m);
                --running;
            }
            runThread(p, true);
        }
    }
    runThread(0, true);
    std::exception_ptr progressError;
    {
        // Waits in steps of 5 ms so that progress keeps being asked while the other threads
        // finish. The mutex is let go during that call, or a finishing thread would have to wait
        // for it.
        std::unique_lock<std::mutex> hold(m);
        while (running > 0) {
            if (finished.wait_for(hold, std::chrono::milliseconds(5), [&] { return running == 0; })) break;
            if (progress && !stop.load()) {
                hold.unlock();
                try {
                    if (!progress(done.load(std::memory_order_relaxed))) stop.store(true);
                } catch (...) {
                    progressError = std::current_exception();
                    stop.store(true);
                }
                hold.lock();
            }
        }
    }
    // The threads use locals of this function by reference, so all are joined before anything is
    // thrown or returned.
    for (std::thread& t : threads) t.join();
    for (const std::exception_ptr& e : errors)
        if (e) std::rethrow_exception(e);
    if (progressError) std::rethrow_exception(progressError);
    // The last word: every record done (or a cancel at the very end).
    if (!stop.load() && progress && !progress(done.load())) return false;
    return !stop.load();
}

void DbfTable::writeRecord(uint32_t recno, const uint8_t* before, const uint8_t* after) {
    // Replaces one record in place. before is the record as it was and goes to the index hooks
    // together with the new bytes; when the caller has none it is read here, but only if there are
    // hooks. No record lock is checked: holding one is the caller's duty.
    requireWritable("write a record");
    if (recno == 0 || recno > count_) {
        if (recno != 0 && mode_ == OpenMode::Shared) countFromFile();
        if (recno == 0 || recno > count_)
            throw DbfError(path_, "Record " + str(recno) + " does not exist", "Record " + str(recno) + " tidak ada");
    }
    std::vector<uint8_t> old;
    if (!before && !hooks_.empty()) {
        old.resize(size_t(recordLength_));
        readRecord(recno, old.data());
        before = old.data();
    }
    // The hooks may refuse before a byte is written, so nothing has to be taken back then.
    const size_t begun = beginChanges(recno, before, after);
    unsynced_ = true;
    if (!tail_.empty() && recno >= tailFirst_) {
        std::memcpy(tail_.data() + size_t(recno - tailFirst_) * size_t(recordLength_), after, size_t(recordLength_));
    } else if (!pwriteAll(fd_, after, size_t(recordLength_), off_t(recordOffset(recno)))) {
        int e = errno;
        // The hooks have not been told of a finished change, so they end in step; errno is kept
        // over their work for the message.
        endChanges(begun, true);
        errno = e;
        throw DbfError(path_, "Cannot write record " + str(recno) + ": " + sysText(),
                       "Tidak dapat menulis record " + str(recno) + ": " + sysText());
    }
    headerDirty_ = true;
    // Moves the shared counter after the bytes are in place, so a block read ahead by any open of
    // this table in the process is given up.
    writes_->fetch_add(1, std::memory_order_acq_rel);
    try {
        for (IndexHooks* h : hooks_) h->recordChanged(recno, before, after);
    } catch (...) {
        // The record is written but an index did not follow, so the change ends out of step
        // (false). An error from ending it is dropped: the first cause is the one the caller gets.
        try {
            endChanges(begun, false);
        } catch (...) {
        }
        throw;
    }
    endChanges(begun, true);
}

uint32_t DbfTable::appendRecord(const uint8_t* record, bool lockNew) {
    requireWritable("append a record");
    bool shared = mode_ == OpenMode::Shared;
    if (!shared) {
        // Exclusive use: records gather in memory and go to the file in large
        // writes (at the latest on commit and close).
        if (count_ >= 0xFFFFFFFEu)
            throw DbfError(path_, "The table is full", "Tabel penuh");
        const size_t begun = beginChanges(count_ + 1, nullptr, record);
        uint32_t recno = 0;
        try {
            // tail_ holds the records tailFirst_ to count_ without a gap; flushTail() checks this,
            // so count_ goes up right after the bytes are added.
            if (tail_.empty()) tailFirst_ = count_ + 1;
            tail_.insert(tail_.end(), record, record + recordLength_);
            recno = ++count_;
            headerDirty_ = true;
            countDirty_ = true;
            // From 1 MiB on the gathered records are written out, which bounds the memory: at
            // length 200 that is after 5243 records.
            if (tail_.size() >= (1u << 20)) flushTail();
        } catch (...) {
            endChanges(begun, true);
            throw;
        }
        try {
            for (IndexHooks* h : hooks_) h->recordAppended(recno, record);
        } catch (...) {
            try {
                endChanges(begun, false);
            } catch (...) {
            }
            throw;
        }
        endChanges(begun, true);
        return recno;
    }
    // The index changes begin first: index locks are always taken before the
    // append lock.
    const size_t begun = beginChanges(0, nullptr, record);
    try {
        // Each shared append takes this one byte, so only one at a time works out the next number
        // and writes there. The wait is bounded; when it runs out this throws and the hooks are
        // ended, with nothing written.
        lockRange(lockBase_, 1, true);
    } catch (...) {
        endChanges(begun, true);
        throw;
    }
    uint32_t recno = 0;
    try {
        if (shared) countFromFile();
        if (count_ >= 0xFFFFFFFEu)
            throw DbfError(path_, "The table is full", "Tabel penuh");
        recno = count_ + 1;
        uint64_t off = recordOffset(recno);
        // the record and the end mark in one write
        uint8_t stackBuf[1024];
        std::vector<uint8_t> heapBuf;
        uint8_t* w = stackBuf;
        if (size_t(recordLength_) + 1 > sizeof stackBuf) {
            heapBuf.resize(size_t(recordLength_) + 1);
            w = heapBuf.data();
        }
        std::memcpy(w, record, size_t(recordLength_));
        // The mark lies where the next record will begin, so the next append overwrites it: a
        // record of 200 bytes writes 201 and raises the size by 200.
        w[recordLength_] = 0x1A;
        unsynced_ = true;
        if (!pwriteAll(fd_, w, size_t(recordLength_) + 1, off_t(off)))
            throw DbfError(path_, "Cannot append a record: " + sysText(),
                           "Tidak dapat menambah record: " + sysText());
        count_ = recno;
        uint64_t size = off + uint64_t(recordLength_) + 1;
        if (size <= mapLen_ && size > mapValid_) mapValid_ = size;
        headerDirty_ = true;
        countDirty_ = true;
        // Locked while the append lock is still held, so no other append or waiting user comes in
        // between. The lock is not waited for; if it is refused the record stays appended, only
        // unlocked, and the caller can ask recordLocked().
        if (shared && lockNew && !fileLocked_) {
            if (lockRange(recordLockOffset(recno), 1, false)) noteLock(recno);
        }
    } catch (...) {
        unlockRange(lockBase_, 1);
        endChanges(begun, true);
        throw;
    }
    // The hooks learn of the record after the append lock is gone, so slow index work does not
    // hold up other appenders.
    unlockRange(lockBase_, 1);
    try {
        for (IndexHooks* h : hooks_) h->recordAppended(recno, record);
    } catch (...) {
        try {
            endChanges(begun, false);
        } catch (...) {
        }
        throw;
    }
    endChanges(begun, true);
    return recno;
}

std::string DbfTable::readMemo(uint32_t block, uint32_t recno) {
    // Block 0 is the sign for an empty memo, so it needs no memo file.
    if (block == 0) return {};
    if (!memo_)
        throw DbfError(path_, "The table has no memo file", "Tabel tidak memiliki file memo");
    return memo_->read(block, recno);
}

uint32_t DbfTable::writeMemo(uint32_t oldBlock, std::string_view text, uint32_t recno) {
    requireWritable("write a memo");
    if (!memo_)
        throw DbfError(path_, "The table has no memo file", "Tabel tidak memiliki file memo");
    // The record itself is not touched here: the caller puts the number answered into the memo
    // field and writes the record.
    return memo_->write(oldBlock, text, recno);
}

uint32_t DbfTable::appendReserved(uint32_t count) {
    requireWritable("append records");
    KV_INVARIANT(mode_ != OpenMode::Shared && hooks_.empty(),
                 "records are reserved only in a table of its own, unindexed");
    if (uint64_t(count_) + count >= 0xFFFFFFFEull) throw DbfError(path_, "The table is full", "Tabel penuh");
    flushTail();
    const uint32_t first = count_ + 1;
    if (count == 0) return first;
    // Makes room for count records by writing only the end mark behind them; until writeReserved()
    // fills them they read as zero bytes. With 10 records and 5 reserved, the mark goes to where
    // record 16 would start and the call answers 11.
    const uint8_t end = 0x1A;
    const uint64_t off = recordOffset(first + count);
    unsynced_ = true;
    if (!pwriteAll(fd_, &end, 1, off_t(off)))
        throw DbfError(path_, "Cannot append records: " + sysText(), "Tidak dapat menambah record: " + sysText());
    count_ += count;
    headerDirty_ = true;
    countDirty_ = true;
    if (off + 1 <= mapLen_ && off + 1 > mapValid_) mapValid_ = off + 1;
    return first;
}

void DbfTable::writeReserved(uint32_t first, const uint8_t* records, uint32_t n) const {
    // Changes no member, so separate runs may be written in any order; only the range is checked,
    // not whether a run was written before.
    KV_INVARIANT(first >= 1 && uint64_t(first) + n - 1 <= count_, "the records written were reserved");
    if (n && !pwriteAll(fd_, records, size_t(n) * size_t(recordLength_), off_t(recordOffset(first))))
        throw DbfError(path_, "Cannot append records: " + sysText(), "Tidak dapat menambah record: " + sysText());
}

void DbfTable::flushTail() {
    if (tail_.empty()) return;
    KV_INVARIANT(tail_.size() % size_t(recordLength_) == 0 &&
                     tailFirst_ + tail_.size() / size_t(recordLength_) - 1 == count_,
                 "the records not yet written are the last ones counted");
    // The mark is added for one write and taken off again whatever the outcome. After a failure
    // the records stay in tail_, so a later flush writes them again at the same place.
    tail_.push_back(0x1A);
    uint64_t off = recordOffset(tailFirst_);
    unsynced_ = true;
    bool ok = pwriteAll(fd_, tail_.data(), tail_.size(), off_t(off));
    tail_.pop_back();
    if (!ok)
        throw DbfError(path_, "Cannot append records: " + sysText(), "Tidak dapat menambah record: " + sysText());
    uint64_t size = off + tail_.size() + 1;
    if (size <= mapLen_ && size > mapValid_) mapValid_ = size;
    tail_.clear();
}

void DbfTable::commit(bool durable) {
    if (fd_ < 0) return;
    // The held-back records and the header are written before the indexes flush. Without durable
    // the table's bytes are left with the operating system, which outlasts a crash of this program
    // but not a power loss.
    if (!readOnly_) writeHeaderCount(false);
    for (IndexHooks* h : hooks_) h->flush(durable);
    if (durable && !readOnly_) {
        // The records and the length of the file, with the memo file; their times need
        // not reach the disk. What an index flushed with its pages and nothing wrote
        // since is not due.
        std::vector<tableio::SyncItem> due;
        addDueSyncs(due);
        tableio::flush_together(due);
        syncedWith(due);
    }
}

void DbfTable::addDueSyncs(std::vector<tableio::SyncItem>& items) const {
    if (fd_ < 0 || readOnly_) return;
    // Only gathers what is due; the caller flushes the list, perhaps with other tables' files in
    // it, and hands it back to syncedWith(), which clears the flags.
    if (unsynced_) items.push_back({fd_, 0});
    if (memo_ && memo_->due()) items.push_back({memo_->fd(), 0});
}

void DbfTable::syncedWith(const std::vector<tableio::SyncItem>& items) {
    const tableio::SyncItem* failed = nullptr;
    for (const tableio::SyncItem& i : items) {
        // Picks out its own files by descriptor, as the list may hold others. A table file that
        // failed stays marked as due, so the next durable commit tries it again, and the error is
        // thrown after the good ones are cleared.
        const bool table = i.fd == fd_ && fd_ >= 0, memo = memo_ && i.fd == memo_->fd();
        if (!table && !memo) continue;
        if (i.error != 0) {
            if (!failed) failed = &i;
            continue;
        }
        if (table)
            unsynced_ = false;
        else
            memo_->synced();
    }
    if (!failed) return;
    errno = failed->error;
    if (failed->fd == fd_)
        throw DbfError(path_, "Cannot write the table to disk: " + sysText(),
                       "Tidak dapat menulis tabel ke disk: " + sysText());
    throw DbfError(memo_->path(), "Cannot write the memo file to disk: " + sysText(),
                   "Tidak dapat menulis file memo ke disk: " + sysText());
}

void DbfTable::beginBatch() {
    size_t begun = 0;
    try {
        for (; begun < hooks_.size(); ++begun) hooks_[begun]->beginBatch();
    } catch (...) {
        // All hooks begin or none: those already in the batch are ended without the failed mark,
        // as no change was made yet.
        for (size_t i = 0; i < begun; ++i) {
            try {
                hooks_[i]->endBatch(false);
            } catch (...) {
            }
        }
        throw;
    }
}

void DbfTable::endBatch(bool failed) {
    // Each hook is ended even when an earlier one throws, since one left in its batch would stay
    // there; the first error is passed on.
    std::exception_ptr failure;
    for (IndexHooks* h : hooks_) {
        try {
            h->endBatch(failed);
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
}

void DbfTable::endBatchHeld(std::vector<tableio::SyncItem>& items) {
    std::exception_ptr failure;
    for (IndexHooks* h : hooks_) {
        try {
            h->endBatchHeld(items);
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
}

void DbfTable::finishHeld(const std::vector<tableio::SyncItem>& items) {
    std::exception_ptr failure;
    for (IndexHooks* h : hooks_) {
        try {
            h->finishHeld(items);
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
}

void DbfTable::markBatchAhead(std::vector<tableio::SyncItem>& items) {
    for (IndexHooks* h : hooks_) h->markAhead(items);
}

void DbfTable::batchMarksFlushed(const std::vector<tableio::SyncItem>& items) {
    for (IndexHooks* h : hooks_) h->markedAhead(items);
}

// ------------------------------------------------------------------ locks

DbfError heldTableError(const std::string& path, int waitedMs) {
    const std::string secs = rt::waited_seconds(waitedMs);
    return DbfError(path,
                    "Another workstation holds the lock of this table without letting go of it (waited " + secs +
                        " seconds); nothing was written. Try again later, or close the program on that "
                        "workstation",
                    "Workstation lain memegang kunci tabel ini tanpa melepaskannya (sudah ditunggu " + secs +
                        " detik); tidak ada yang ditulis. Coba lagi nanti, atau tutup program di workstation "
                        "itu")
        .markHeldElsewhere();
}

// Without wait a busy range answers false; with wait it is tried until the operation's time is
// used up, and then heldTableError is thrown. So a caller that waits gets true or an exception. A
// descriptor open for reading alone takes shared locks, as the system refuses it exclusive ones.
bool DbfTable::lockRange(uint64_t start, uint64_t len, bool wait) {
    if (wait && tableRefusalDue()) throw heldTableError(path_, CdxLockWait::bound());
    tableio::RangeLock r = tableio::lockRange(fd_, start, len, writableFd_);
    if (r == tableio::RangeLock::Busy && wait) {
        // Held elsewhere for an append or a header write, or under a file lock: waited
        // for within the operation's bound (CdxLockWait), then refused, never endless.
        int waitedMs = 0;
        r = tableio::lockRangeWithin(fd_, start, len, writableFd_, CdxLockWait::leftMs(), waitedMs);
        // The time is booked before the throw, so further waits of the same operation get only
        // what is left.
        CdxLockWait::waited(waitedMs);
        if (r == tableio::RangeLock::Busy) throw heldTableError(path_, waitedMs);
    }
    switch (r) {
    case tableio::RangeLock::Taken: return true;
    case tableio::RangeLock::Busy: return false;
    case tableio::RangeLock::Failed: break;
    }
    throw DbfError(path_, "Cannot lock the table file: " + sysText(),
                   "Tidak dapat mengunci file tabel: " + sysText());
}

void DbfTable::unlockRange(uint64_t start, uint64_t len) { tableio::unlockRange(fd_, start, len); }

uint64_t DbfTable::recordLockOffset(uint32_t recno) const {
    if (lockDir_ < 0) return lockBase_ - recno;
    return lockBase_ + recordOffset(recno);
}

bool DbfTable::lockRecord(uint32_t recno) {
    if (fd_ < 0 || recno == 0) return false;
    // Needs no byte in exclusive use or under the file lock; such a record is not put on the list,
    // so unlockRecord() later answers false for it. A busy record answers false at once, without
    // waiting.
    if (mode_ == OpenMode::Exclusive || fileLocked_) return true;
    if (recordLocked(recno)) return true;
    if (!lockRange(recordLockOffset(recno), 1, false)) return false;
    noteLock(recno);
    aheadCount_ = 0;  // read ahead before the lock: another process may have changed the record since
    return true;
}

bool DbfTable::unlockRecord(uint32_t recno) {
    if (!locks_ || !locks_->holds(recno)) return false;
    unlockRange(recordLockOffset(recno), 1);
    unlockRange(kLockOwnerMarkBase + recno, 1);
    locks_->remove(recno);
    return true;
}

void DbfTable::unlockAll() {
    releaseRecordLocks();
    unlockFile();
}

bool DbfTable::lockFile() {
    if (fd_ < 0) return false;
    if (fileLocked_) return true;
    // The use lock already keeps everyone else out, so only the flag is set, and unlockFile()
    // releases no range.
    if (mode_ == OpenMode::Exclusive) {
        fileLocked_ = true;
        return true;
    }
    // A file lock replaces the record locks of this open.
    releaseRecordLocks();
    // Not waited for. On false the record locks of this open are already gone, so the caller must
    // take those it still needs again.
    if (!lockRange(fileLockStart_, fileLockLen_, false)) return false;
    fileLocked_ = true;
    aheadCount_ = 0;  // read ahead before the lock: another process may have changed records since
    return true;
}

void DbfTable::unlockFile() {
    if (!fileLocked_) return;
    if (fd_ >= 0 && mode_ == OpenMode::Shared) unlockRange(fileLockStart_, fileLockLen_);
    fileLocked_ = false;
}

bool DbfTable::recordLocked(uint32_t recno) const {
    if (fileLocked_) return true;
    return locks_ && locks_->holds(recno);
}

bool DbfTable::recordLockedByOther(uint32_t recno) const {
    // Asks the system without taking the lock, so the answer may be out of date when it is used;
    // only lockRecord() settles it.
    if (fd_ < 0 || mode_ == OpenMode::Exclusive || recno == 0) return false;
    bool held = false;
    if (!tableio::rangeHeldByOther(fd_, recordLockOffset(recno), 1, true, held))
        throw DbfError(path_, "Cannot test a record lock: " + sysText(),
                       "Tidak dapat memeriksa kunci record: " + sysText());
    return held;
}

bool DbfTable::fileLockedByOther() const {
    if (fd_ < 0 || mode_ == OpenMode::Exclusive || fileLocked_) return false;
    // The first byte of the file lock's range is no record's lock byte.
    bool held = false;
    if (!tableio::rangeHeldByOther(fd_, fileLockStart_, 1, true, held))
        throw DbfError(path_, "Cannot test the table's lock: " + sysText(),
                       "Tidak dapat memeriksa kunci tabel: " + sysText());
    return held;
}

void DbfTable::markLockOwner(uint32_t recno) {
    // A mark only goes on a record this open has locked. Its result is ignored: the mark informs
    // others, while the record lock does the guarding.
    if (fd_ < 0 || mode_ == OpenMode::Exclusive || recno == 0 || !recordLocked(recno)) return;
    (void)tableio::lockRange(fd_, kLockOwnerMarkBase + recno, 1, writableFd_);
}

bool DbfTable::lockOwnerMarkedByOther(uint32_t recno) const {
    if (fd_ < 0 || mode_ == OpenMode::Exclusive || recno == 0) return false;
    bool held = false;
    return tableio::rangeHeldByOther(fd_, kLockOwnerMarkBase + recno, 1, true, held) && held;
}

void DbfTable::addHooks(IndexHooks* hooks) {
    if (!hooks || std::find(hooks_.begin(), hooks_.end(), hooks) != hooks_.end()) return;
    // Hooks are kept in order of their lock names, and beginChanges() goes through them in that
    // order. Programs that sort alike take index locks in the same sequence, so two of them do not
    // each wait for a lock the other holds.
    const std::string name = hooks->lockName();
    auto at = std::find_if(hooks_.begin(), hooks_.end(), [&](IndexHooks* h) { return name < h->lockName(); });
    hooks_.insert(at, hooks);
}

// Begins a change with every hook; a refusal ends those already begun and
// goes to the caller (nothing was written). Answers how many began.
size_t DbfTable::beginChanges(uint32_t recno, const uint8_t* before, const uint8_t* after) {
    size_t begun = 0;
    try {
        for (; begun < hooks_.size(); ++begun) hooks_[begun]->beginChange(recno, before, after);
    } catch (...) {
        endChanges(begun, true);
        throw;
    }
    return begun;
}

void DbfTable::endChanges(size_t begun, bool inStep) {
    std::exception_ptr failure;
    // Ends the first begun hooks, each one even after a failure. The test against the size covers
    // a hook taken off in the meantime.
    for (size_t i = 0; i < begun && i < hooks_.size(); ++i) {
        try {
            hooks_[i]->endChange(inStep);
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    if (failure) std::rethrow_exception(failure);
}

void DbfTable::removeHooks(IndexHooks* hooks) {
    // The table only borrows the pointers, so a hook must be taken off here before it is destroyed
    // while the table is open.
    hooks_.erase(std::remove(hooks_.begin(), hooks_.end(), hooks), hooks_.end());
}

// ------------------------------------------------------------------ pack, zap

void DbfTable::pack() { rebuild(true, false); }
void DbfTable::zap() { rebuild(false, true); }

// Builds the new table in a work file and renames it over the old one, so until the rename a
// failure leaves the rows as they were. pack leaves out rows marked deleted and keeps the memo
// file; zap keeps no rows and puts an empty memo file in place. Record numbers change, so the
// hooks rebuild at the end.
void DbfTable::rebuild(bool dropDeleted, bool emptyTable) {
    requireExclusive(emptyTable ? "zap it" : "pack it");
    writeHeaderCount(false);
    std::string temp;
    int nfd = makeTempBeside(path_, temp);
    if (nfd < 0)
        throw DbfError(path_, "Cannot create a work file beside the table: " + sysText(),
                       "Tidak dapat membuat file kerja di samping tabel: " + sysText());
    std::string memoTemp;
    int mfd = -1;
    auto fail = [&](const std::string& en, const std::string& id) {
        // Keeps the cause in errno while the work files are closed and removed. A name is cleared
        // once its file was renamed, so the live table is not removed here.
        int e = errno;
        ::close(nfd);
        if (!temp.empty()) ownfile::remove(temp);
        if (mfd >= 0) ::close(mfd);
        if (!memoTemp.empty()) ownfile::remove(memoTemp);
        errno = e;
        throw DbfError(path_, en, id);
    };
    try {
        uint32_t kept = 0;
        // Starts from the old header bytes, so field list, flags and stamp carry over; only date,
        // count and generation are set anew.
        std::vector<uint8_t> head = rawHeader_;
        std::vector<uint8_t> out;
        const size_t chunk = 4u << 20;
        out.reserve(chunk + size_t(recordLength_));
        uint64_t writeAt = uint64_t(headerLength_);
        if (!emptyTable) {
            // The records stream through windows of the file (never the whole table
            // in the process at once) into chunks of the new file.
            const size_t len = static_cast<size_t>(recordLength_);
            scanRecords(1, count_, [&](uint32_t, const uint8_t* block, uint32_t n) {
                for (uint32_t k = 0; k < n; ++k, block += len) {
                    if (dropDeleted && block[0] == '*') continue;
                    out.insert(out.end(), block, block + len);
                    ++kept;
                    if (out.size() >= chunk) {
                        if (!pwriteAll(nfd, out.data(), out.size(), off_t(writeAt)))
                            fail("Cannot write the packed table: " + sysText(),
                                 "Tidak dapat menulis tabel hasil pack: " + sysText());
                        writeAt += out.size();
                        out.clear();
                    }
                }
                return true;
            });
        }
        out.push_back(0x1A);
        if (!pwriteAll(nfd, out.data(), out.size(), off_t(writeAt)))
            fail("Cannot write the packed table: " + sysText(), "Tidak dapat menulis tabel hasil pack: " + sysText());
        std::time_t now = std::time(nullptr);
        std::tm tmv {};
        ::localtime_r(&now, &tmv);
        head[1] = uint8_t(tmv.tm_year);
        head[2] = uint8_t(tmv.tm_mon + 1);
        head[3] = uint8_t(tmv.tm_mday);
        putLe32(head.data() + 4, kept);
        // A new generation: an index file of the old rows never passes for one of these.
        putLe32(head.data() + kGenerationOffset, freshGeneration(generation()));
        // The header goes in after the records and is synced with them before the rename, so the
        // table's name does not come to stand for a file with data missing.
        if (!pwriteAll(nfd, head.data(), head.size(), 0))
            fail("Cannot write the packed table: " + sysText(), "Tidak dapat menulis tabel hasil pack: " + sysText());
        if (::fsync(nfd) != 0)
            fail("Cannot write the packed table to disk: " + sysText(),
                 "Tidak dapat menulis tabel hasil pack ke disk: " + sysText());
        struct stat os {};
        if (::fstat(fd_, &os) == 0) ::fchmod(nfd, os.st_mode & 07777);
        // The new file is locked before it gets the table's name, so nobody can start using it
        // between the rename and the switch below.
        if (!tryUseLock(nfd, true))
            fail("Cannot lock the packed table: " + sysText(), "Tidak dapat mengunci tabel hasil pack: " + sysText());
        if (emptyTable && memo_) {
            mfd = makeTempBeside(memo_->path(), memoTemp);
            if (mfd < 0)
                fail("Cannot create a work file beside the memo file: " + sysText(),
                     "Tidak dapat membuat file kerja di samping file memo: " + sysText());
            FptFile::createEmpty(memoTemp, memo_->blockSize(), memo_->dbase3());
            struct stat ms {};
            if (::stat(memo_->path().c_str(), &ms) == 0) ownfile::set_mode(memoTemp, ms.st_mode & 07777);
        }
        // Replace: the table first, so a stop in between leaves a usable pair
        // (an emptied table beside its old memo file).
        tableio::aboutToWrite("replace");
        if (!ownfile::rename(temp, path_))
            fail("Cannot replace the table file: " + sysText(), "Tidak dapat mengganti file tabel: " + sysText());
        temp.clear();
        std::string memoPathNow = memo_ ? memo_->path() : std::string();
        tableio::unlockRange(nfd, tableio::kWorkHoldOffset, 1);  // the work file is the table now
        if (!memoTemp.empty()) {
            tableio::aboutToWrite("replace");
            // A memo file that cannot be replaced is no failure: the empty table refers to nothing
            // in the old one, which simply stays.
            if (!ownfile::rename(memoTemp, memoPathNow)) ownfile::remove(memoTemp);
            memoTemp.clear();
            ::close(mfd);
            mfd = -1;
        }
        syncFolder(folderOf(path_));
        // switch to the new file
        unmap();
        ::close(fd_);
        // From here on the members describe the new file, whose use lock nfd already holds;
        // closing the old descriptor let go only of the old file's locks.
        fd_ = nfd;
        unsynced_ = true;
        header_[1] = head[1];
        header_[2] = head[2];
        header_[3] = head[3];
        putLe32(header_.data() + 4, kept);
        std::copy(head.begin() + kGenerationOffset, head.begin() + kGenerationOffset + 4,
                  header_.begin() + kGenerationOffset);
        rawHeader_ = head;
        count_ = kept;
        headerDirty_ = false;
        if (memo_ && emptyTable) memo_ = FptFile::open(memoPathNow, false, memo_->dbase3());
        aheadCount_ = 0;
        // The new file has another inode, so it gets another counter, and the block read ahead
        // from the old rows was dropped just before.
        joinWriteCounter();
        mapFile(uint64_t(headerLength_) + uint64_t(kept) * uint64_t(recordLength_) + 1);
    } catch (DbfError&) {
        throw;
    }
    // Comes last, when the table is complete in its new form, so a hook that reads records finds
    // them under their new numbers.
    for (IndexHooks* h : hooks_) h->rebuildAll();
}

// ------------------------------------------------------------------ create

void DbfTable::validateStructure(const std::string& path, const std::vector<FieldSpec>& s) {
    // Stricter than parseHeader(): tables made here use only C, N, D, L and M, numbers up to 20
    // wide and text up to 2000, while reading also accepts wider fields and further types. Names
    // are compared in upper case, so "kode" and "KODE" are duplicates.
    if (s.empty())
        throw DbfError(path, "Invalid structure: no fields", "Struktur tidak sah: tidak ada field");
    int recLen = 1;
    std::vector<std::string> seen;
    for (size_t i = 0; i < s.size(); ++i) {
        const FieldSpec& f = s[i];
        std::string name = rt::ascii_upper(f.name);
        const std::string no = str(long(i + 1));
        if (name.empty() || name.size() > 10)
            throw DbfError(path, "Invalid field name '" + f.name + "' (field " + no + ")",
                           "Nama field tidak sah '" + f.name + "' (field " + no + ")");
        bool okName = std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_';
        for (char c : name) okName = okName && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
        if (!okName)
            throw DbfError(path, "Invalid field name '" + f.name + "' (field " + no + ")",
                           "Nama field tidak sah '" + f.name + "' (field " + no + ")");
        char type = rt::ascii_upper_char(f.type);
        const std::string tn(1, f.type);
        bool widthOk = true;
        switch (type) {
        case 'C': widthOk = f.length >= 1 && f.length <= 2000; break;
        case 'N': widthOk = f.length >= 1 && f.length <= 20; break;
        case 'D': widthOk = f.length == 8; break;
        case 'L': widthOk = f.length == 1; break;
        case 'M': break;
        default:
            throw DbfError(path, "Field " + name + ": invalid type '" + tn + "'",
                           "Field " + name + ": tipe tidak sah '" + tn + "'");
        }
        if (!widthOk)
            throw DbfError(path, "Field " + name + " (type " + tn + "): invalid width " + str(f.length),
                           "Field " + name + " (tipe " + tn + "): lebar tidak sah " + str(f.length));
        // Decimals must leave at least one place of the width: N 5 with 4 decimals passes, with 5
        // it does not.
        bool decOk = type == 'N' ? (f.decimals >= 0 && f.decimals <= 15 && (f.decimals == 0 || f.decimals < f.length))
                                 : f.decimals == 0;
        if (!decOk)
            throw DbfError(path, "Field " + name + " (type " + tn + "): invalid decimals " + str(f.decimals),
                           "Field " + name + " (tipe " + tn + "): desimal tidak sah " + str(f.decimals));
        if (std::find(seen.begin(), seen.end(), name) != seen.end())
            throw DbfError(path, "Duplicate field name '" + name + "'", "Nama field ganda '" + name + "'");
        seen.push_back(name);
        // The sum starts from 1 for the deletion mark; a memo field takes 10 bytes whatever width
        // was given. The limit is what the 16-bit record length in the header can hold.
        recLen += type == 'M' ? 10 : f.length;
    }
    if (recLen > 65535)
        throw DbfError(path, "Invalid structure: record longer than 65535 bytes",
                       "Struktur tidak sah: record lebih dari 65535 byte");
}

void DbfTable::create(const std::string& path, const std::vector<FieldSpec>& s) {
    validateStructure(path, s);
    struct stat st {};
    std::string folder = folderOf(path);
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw DbfError(path, "The folder of the table does not exist", "Folder tabel tidak ada");

    bool memo = false;
    size_t n = s.size();
    // Fixed part, one descriptor a field and the list's end mark: three fields give 129. The
    // buffer has one byte more for the file's end mark, so an empty table is written whole in one
    // go.
    int hlen = int(32 + 32 * n + 1);
    std::vector<uint8_t> head(size_t(hlen) + 1, 0);
    int offset = 1;
    for (size_t i = 0; i < n; ++i) {
        const FieldSpec& f = s[i];
        char type = rt::ascii_upper_char(f.type);
        int len = type == 'M' ? 10 : f.length;
        uint8_t* d = head.data() + 32 + 32 * i;
        std::string name = rt::ascii_upper(f.name);
        std::memcpy(d, name.data(), name.size());
        d[11] = uint8_t(type);
        putLe32(d + 12, uint32_t(offset));
        if (type == 'C') {
            d[16] = uint8_t(len & 0xFF);
            d[17] = uint8_t(len >> 8);
        } else {
            d[16] = uint8_t(len);
            d[17] = uint8_t(type == 'N' ? f.decimals : 0);
        }
        memo = memo || type == 'M';
        offset += len;
    }
    std::time_t now = std::time(nullptr);
    std::tm tmv {};
    ::localtime_r(&now, &tmv);
    head[0] = memo ? 0xF5 : 0x03;
    head[1] = uint8_t(tmv.tm_year);
    head[2] = uint8_t(tmv.tm_mon + 1);
    head[3] = uint8_t(tmv.tm_mday);
    putLe32(head.data() + 4, 0);
    putLe16(head.data() + 8, uint16_t(hlen));
    putLe16(head.data() + 10, uint16_t(offset));
    head[29] = 0x03;  // Windows-1252
    putLe32(head.data() + kGenerationOffset, freshGeneration(0));
    head[size_t(hlen) - 1] = 0x0D;
    head[size_t(hlen)] = 0x1A;

    std::string temp;
    int fd = makeTempBeside(path, temp);
    if (fd < 0) {
        // No plain folder (or file) there: the gate's refusal, naming what stands there.
        if (ownfile::why(errno) == ownfile::Why::NOT_PLAIN) throwIfGateRefused(path, errno);
        throw DbfError(path, "Cannot create the table file: " + sysText(),
                       "Tidak dapat membuat file tabel: " + sysText());
    }
    // The work files are created with the mode 0666 less the umask and held
    // (their descriptors stay open) until they have replaced their targets.
    int mfd = -1;
    std::string memoTemp;
    auto dropWork = [&] {
        int e = errno;
        ::close(fd);
        ownfile::remove(temp);
        if (mfd >= 0) {
            ::close(mfd);
            ownfile::remove(memoTemp);
        }
        errno = e;
    };
    // Synced under the work name first, so the final name does not come to stand for a file only
    // partly on disk.
    if (!pwriteAll(fd, head.data(), head.size(), 0) || ::fsync(fd) != 0) {
        dropWork();
        throw DbfError(path, "Cannot write the table file: " + sysText(),
                       "Tidak dapat menulis file tabel: " + sysText());
    }
    std::string memoTarget;
    if (memo) {
        // A memo file already there under another spelling keeps its name and is replaced;
        // otherwise a second one differing only in case would stand beside it.
        memoTarget = findMemoFile(path);
        if (memoTarget.empty()) memoTarget = withExtension(path, ".FPT");
        mfd = makeTempBeside(memoTarget, memoTemp);
        if (mfd < 0) {
            dropWork();
            throw DbfError(path, "Cannot create the memo file: " + sysText(),
                           "Tidak dapat membuat file memo: " + sysText());
        }
        try {
            FptFile::createEmpty(memoTemp);
        } catch (...) {
            dropWork();
            throw;
        }
    }
    tableio::aboutToWrite("replace");
    // Table and memo file are both finished before the first of the two renames, so an error in
    // making either leaves the target names untouched.
    if (!ownfile::rename(temp, path)) {
        dropWork();
        if (ownfile::why(errno) == ownfile::Why::NOT_PLAIN) throwIfGateRefused(path, errno);
        throw DbfError(path, "Cannot create the table file: " + sysText(),
                       "Tidak dapat membuat file tabel: " + sysText());
    }
    ::close(fd);
    if (mfd >= 0) {
        tableio::aboutToWrite("replace");
        if (!ownfile::rename(memoTemp, memoTarget)) {
            int e = errno;
            ::close(mfd);
            ownfile::remove(memoTemp);
            errno = e;
            throw DbfError(path, "Cannot create the memo file: " + sysText(),
                           "Tidak dapat membuat file memo: " + sysText());
        }
        ::close(mfd);
    }
    syncFolder(folder);
}
