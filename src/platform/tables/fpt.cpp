/*
 * Stores memo texts in a file of fixed-size blocks and fetches them by block number, where 0
 * stands for no memo. The number that write returns is what a later read needs, and it changes
 * whenever a text has to move to the end of the file. The layout chosen at open decides which path
 * read and write take. Every append holds MemoLock while it reads the next-free pointer, writes
 * the blocks and then moves the pointer, in that order. Failures are thrown as DbfError.
 */
#include "platform/tables/fpt.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/runtime/own_file.h"
#include "platform/runtime/wait_text.h"
#include "platform/tables/cdx_file.h"
#include "platform/tables/dbf_error.h"
#include "platform/tables/posix_io.h"

namespace {

// Each byte is widened to 32 unsigned bits before the shift; a plain int would overflow for a
// first byte of 0x80 or more.
uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
void putBe32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// Lock byte of the memo header while a block is allocated at the end.
constexpr off_t kMemoLockOffset = 0x7FFFFFFE;

using tableio::preadAll;
using tableio::pwriteAll;
using tableio::sysText;

// Scoped lock on one byte, held from construction to the end of the enclosing block, so a throw in
// the middle of an append releases it too. If the constructor itself throws, the destructor does
// not run and nothing is unlocked.
class MemoLock {
public:
    MemoLock(int fd, const std::string& path) : fd_(fd) {
        // Held elsewhere while a block is allocated: waited for within the
        // operation's bound (CdxLockWait), then refused, never endless.
        int waitedMs = 0;
        const tableio::RangeLock r =
            tableio::lockRangeWithin(fd_, kMemoLockOffset, 1, true, CdxLockWait::leftMs(), waitedMs);
        // Reported before the result is examined, so the time spent on a lock that was refused is
        // passed on as well.
        CdxLockWait::waited(waitedMs);
        if (r == tableio::RangeLock::Busy) {
            const std::string secs = rt::waited_seconds(waitedMs);
            throw DbfError(path,
                           "Another workstation holds the lock of this memo file without letting go of it (waited " +
                               secs + " seconds); nothing was written. Try again later",
                           "Workstation lain memegang kunci file memo ini tanpa melepaskannya (sudah ditunggu " + secs +
                               " detik); tidak ada yang ditulis. Coba lagi nanti");
        }
        if (r != tableio::RangeLock::Taken)
            throw DbfError(path, "Cannot lock the memo file: " + sysText(),
                           "Tidak dapat mengunci file memo: " + sysText());
    }
    ~MemoLock() { tableio::unlockRange(fd_, kMemoLockOffset, 1); }

private:
    int fd_;
};

// The header's next-free-block field (its 4 bytes as stored) and the file's size,
// read under the memo lock before a block is allocated at the end.
void readNextFree(int fd, const std::string& path, uint8_t (&head)[4], struct stat& st) {
    // The bytes are left undecoded because the callers differ: writeDbase3 reads them
    // little-endian, write big-endian. Without the lock two writers could see the same pointer and
    // choose the same block.
    if (!preadAll(fd, head, 4, 0) || ::fstat(fd, &st) != 0)
        throw DbfError(path, "Cannot read the memo file: " + sysText(),
                       "Tidak dapat membaca file memo: " + sysText());
}

}  // namespace

std::unique_ptr<FptFile> FptFile::open(const std::string& path, bool readOnly, bool dbase3) {
    int fd = ownfile::open(path, readOnly ? O_RDONLY : O_RDWR);
    if (fd < 0) throwIfGateRefused(path, errno);
    if (fd < 0)
        throw DbfError(path, "Cannot open the memo file: " + sysText(),
                       "Tidak dapat membuka file memo: " + sysText());
    // From here the object owns the descriptor, so the throws below close it through the
    // destructor.
    std::unique_ptr<FptFile> f(new FptFile);
    f->fd_ = fd;
    f->path_ = path;
    f->readOnly_ = readOnly;
    f->dbase3_ = dbase3;
    // This layout returns before the size and header checks below; a file too short for its memos
    // is noticed only when a block is read or written.
    if (dbase3) {
        f->blockSize_ = 512;
        return f;
    }
    uint8_t head[8];
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size < kHeaderSize || !preadAll(fd, head, 8, 0))
        throw DbfError(path, "The memo file is damaged: shorter than its 512-byte header",
                       "File memo rusak: lebih pendek dari header 512 byte");
    // Big-endian, so bytes 0x00 0x40 give 64, and the largest possible size is 65535. A size of 0
    // must be stopped here, since write divides by it.
    int bs = (head[6] << 8) | head[7];
    if (bs <= 0)
        throw DbfError(path, "The memo file is damaged: block size 0",
                       "File memo rusak: ukuran blok 0");
    f->blockSize_ = bs;
    return f;
}

void FptFile::createEmpty(const std::string& path, int blockSize, bool dbase3) {
    int fd = ownfile::open(path, O_RDWR | O_CREAT | O_TRUNC);
    if (fd < 0) throwIfGateRefused(path, errno);
    if (fd < 0)
        throw DbfError(path, "Cannot create the memo file: " + sysText(),
                       "Tidak dapat membuat file memo: " + sysText());
    std::vector<uint8_t> head(kHeaderSize, 0);
    if (dbase3) blockSize = 512;
    // Header length in blocks, rounded up: size 64 gives block 8, size 512 gives block 1, size
    // 1000 also gives block 1. blockSize must lie between 1 and 65535, because it is a divisor
    // here and only its low 16 bits are stored below.
    uint32_t firstFree = uint32_t((kHeaderSize + blockSize - 1) / blockSize);
    if (dbase3) {
        // One byte is enough: with 512-byte blocks firstFree is 1, and the vector already holds
        // zeros for the other three.
        head[0] = uint8_t(firstFree);  // little-endian in dBase III
        head[16] = 0x03;
    } else {
        putBe32(head.data(), firstFree);
        head[6] = uint8_t(blockSize >> 8);
        head[7] = uint8_t(blockSize);
    }
    bool ok = pwriteAll(fd, head.data(), head.size(), 0);
    // pad to the first free block so the file size agrees with the header
    off_t end = off_t(firstFree) * blockSize;
    // Needed only when the header does not end on a block boundary: with size 1000 the first free
    // block starts at byte 1000, so the file grows from 512 to 1000 bytes.
    if (ok && end > kHeaderSize) ok = ::ftruncate(fd, end) == 0;
    if (ok) ok = ::fsync(fd) == 0;
    ::close(fd);
    if (!ok)
        throw DbfError(path, "Cannot write the memo file: " + sysText(),
                       "Tidak dapat menulis file memo: " + sysText());
}

FptFile::~FptFile() {
    if (fd_ >= 0) ::close(fd_);
}

// Does not return. A recno of 0 leaves the record out of the message; 12 appends ", record 12".
void FptFile::damaged(uint32_t recno, const std::string& english, const std::string& indonesian) const {
    const std::string rec = recno ? ", record " + std::to_string(recno) : std::string();
    throw DbfError(path_, "The memo file is damaged: " + english + rec, "File memo rusak: " + indonesian + rec);
}

// Collects the text in 512-byte steps up to the first 0x1A; a single mark is enough, although
// writeDbase3 puts two.
std::string FptFile::readDbase3(uint32_t block, uint32_t recno) const {
    std::string out;
    uint64_t off = uint64_t(block) * 512;
    std::vector<char> buf(512);
    for (;;) {
        ssize_t n = ::pread(fd_, buf.data(), buf.size(), off_t(off));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A block that starts at or past the end of the file gives nothing on the very first
            // read, when off has not moved yet. This tells it apart from a text that simply ran
            // out.
            if (out.empty() && off == uint64_t(block) * 512)
                throw DbfError(path_, "Memo block " + std::to_string(block) + " lies outside the memo file",
                               "Blok memo " + std::to_string(block) + " berada di luar file memo");
            return out;  // no end mark: the text runs to the end of the file
        }
        for (ssize_t i = 0; i < n; ++i) {
            if (buf[size_t(i)] == 0x1A) return out;
            out.push_back(buf[size_t(i)]);
        }
        // Advances by what was really read, so a short read continues at the next byte instead of
        // skipping some.
        off += uint64_t(n);
        // Tested after each step, so out passes the limit by at most 512 bytes before the search
        // is given up.
        if (out.size() > kMaxMemoBytes)
            damaged(recno, "memo block " + std::to_string(block) + " has no end mark",
                    "blok memo " + std::to_string(block) + " tanpa tanda akhir");
    }
}

// Has no oldBlock to reuse: a memo in this layout carries no stored length, and each text gets new
// blocks.
uint32_t FptFile::writeDbase3(std::string_view text, uint32_t recno) {
    MemoLock lock(fd_, path_);
    uint8_t head[4];
    struct stat st {};
    readNextFree(fd_, path_, head, st);
    uint64_t next = uint64_t(head[0]) | (uint64_t(head[1]) << 8) | (uint64_t(head[2]) << 16) | (uint64_t(head[3]) << 24);
    // Rounded up so that a partly filled last block counts as used: 1030 bytes make 3 blocks, and
    // the next memo starts at byte 1536.
    uint64_t bySize = (uint64_t(st.st_size) + 511) / 512;
    if (next > bySize)
        damaged(recno, "its next free block " + std::to_string(next) + " lies beyond the end of the file (" +
                           std::to_string(bySize) + " blocks)",
                "blok bebas berikutnya " + std::to_string(next) + " berada di luar akhir file (" +
                    std::to_string(bySize) + " blok)");
    if (next < bySize) next = bySize;
    // Block 0 is the header, and as a return value it would mean no memo.
    if (next < 1) next = 1;
    // Both end marks count towards the size: 510 bytes of text fill one block exactly, 511 need
    // two.
    std::vector<uint8_t> data((text.size() + 2 + 511) / 512 * 512, 0);
    std::memcpy(data.data(), text.data(), text.size());
    data[text.size()] = 0x1A;
    data[text.size() + 1] = 0x1A;
    uint64_t after = next + data.size() / 512;
    if (after > 0xFFFFFFFFull) throw DbfError(path_, "The memo file is full", "File memo penuh");
    // The text goes out before the pointer. If this write fails, the header still holds its old
    // value, and the next append starts behind whatever reached the file, because bySize counts
    // it.
    if (!pwriteAll(fd_, data.data(), data.size(), off_t(next * 512)))
        throw DbfError(path_, "Cannot write the memo file: " + sysText(),
                       "Tidak dapat menulis file memo: " + sysText());
    for (int i = 0; i < 4; ++i) head[i] = uint8_t(after >> (8 * i));
    if (!pwriteAll(fd_, head, 4, 0))
        throw DbfError(path_, "Cannot write the memo file: " + sysText(),
                       "Tidak dapat menulis file memo: " + sysText());
    return uint32_t(next);
}

std::string FptFile::read(uint32_t block, uint32_t recno) const {
    if (block == 0) return {};
    if (dbase3_) return readDbase3(block, recno);
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        throw DbfError(path_, "Cannot read the memo file: " + sysText(),
                       "Tidak dapat membaca file memo: " + sysText());
    // Multiplied in 64 bits, as a large block number times the block size does not fit in 32.
    uint64_t off = uint64_t(block) * uint64_t(blockSize_);
    uint8_t bh[8];
    // Offsets inside the header are refused too: with 64-byte blocks, block 7 starts at 448 and
    // fails, block 8 at 512 is the first allowed.
    if (off < uint64_t(kHeaderSize) || off + 8 > uint64_t(st.st_size) || !preadAll(fd_, bh, 8, off_t(off)))
        throw DbfError(path_, "Memo block " + std::to_string(block) + " lies outside the memo file",
                       "Blok memo " + std::to_string(block) + " berada di luar file memo");
    // The type in the first four bytes is not examined, so a picture block is returned as its raw
    // bytes.
    uint64_t len = be32(bh + 4);
    if (off + 8 + len > uint64_t(st.st_size))
        damaged(recno, "memo block " + std::to_string(block) + " runs past the end of the file",
                "blok memo " + std::to_string(block) + " melewati akhir file");
    if (len > kMaxMemoBytes)
        damaged(recno, "memo block " + std::to_string(block) + " claims " + std::to_string(len) +
                           " bytes, more than any memo holds",
                "blok memo " + std::to_string(block) + " mengaku " + std::to_string(len) +
                    " byte, lebih dari isi memo mana pun");
    std::string out(size_t(len), '\0');
    if (len > 0 && !preadAll(fd_, out.data(), size_t(len), off_t(off + 8)))
        throw DbfError(path_, "Cannot read the memo file: " + sysText(),
                       "Tidak dapat membaca file memo: " + sysText());
    return out;
}

// The caller must keep the returned number, which equals oldBlock only when the text was rewritten
// in place. Empty text returns 0 and leaves the old blocks untouched in the file.
uint32_t FptFile::write(uint32_t oldBlock, std::string_view text, uint32_t recno) {
    if (readOnly_)
        throw DbfError(path_, "The memo file is open read-only", "File memo dibuka hanya-baca");
    if (text.empty()) return 0;
    // Set before any byte is written, so that a write failing halfway still leaves the file due
    // for a flush.
    unsynced_ = true;
    if (text.size() > kMaxMemoBytes)
        throw DbfError(path_, "Memo text too long (more than " + std::to_string(kMaxMemoBytes) + " bytes)",
                       "Teks memo terlalu panjang (lebih dari " + std::to_string(kMaxMemoBytes) + " byte)");
    if (dbase3_) return writeDbase3(text, recno);
    const uint64_t bs = uint64_t(blockSize_);
    const uint64_t need = 8 + text.size();
    // Whole blocks including the 8-byte block header, with zeros after the text: 100 bytes at
    // block size 64 need 108 and take 128.
    std::vector<uint8_t> data(size_t((need + bs - 1) / bs * bs), 0);
    putBe32(data.data(), 1);
    putBe32(data.data() + 4, uint32_t(text.size()));
    std::memcpy(data.data() + 8, text.data(), text.size());

    if (oldBlock != 0) {
        struct stat st {};
        uint8_t bh[8];
        uint64_t off = uint64_t(oldBlock) * bs;
        // A failed test here is no error: an oldBlock that cannot be read sends the text to the
        // end of the file.
        if (::fstat(fd_, &st) == 0 && off >= uint64_t(kHeaderSize) && off + 8 <= uint64_t(st.st_size) &&
            preadAll(fd_, bh, 8, off_t(off))) {
            const uint64_t oldLen = be32(bh + 4);
            // What the old blocks can hold, not just the old text: a memo of 50 bytes at block
            // size 64 occupies 64, so up to 56 bytes fit in place and 57 are appended.
            const uint64_t oldCap = (8 + oldLen + bs - 1) / bs * bs;
            // Only a sound old memo gives its blocks back (a damaged length
            // would let the text run over other memos): else to the end.
            if (need <= oldCap && oldLen <= kMaxMemoBytes && off + 8 + oldLen <= uint64_t(st.st_size)) {
                // Writes need bytes, without the padding. Remains of a longer old text may follow,
                // but the new length keeps read from returning them.
                if (!pwriteAll(fd_, data.data(), size_t(need), off_t(off)))
                    throw DbfError(path_, "Cannot write the memo file: " + sysText(),
                                   "Tidak dapat menulis file memo: " + sysText());
                return oldBlock;
            }
        }
    }

    // Held until the function returns, so no other writer taking this lock can allocate between
    // reading the pointer and storing the new one.
    MemoLock lock(fd_, path_);
    uint8_t head[4];
    struct stat st {};
    readNextFree(fd_, path_, head, st);
    uint64_t next = be32(head);
    uint64_t bySize = (uint64_t(st.st_size) + bs - 1) / bs;  // never write over existing bytes
    uint64_t minBlock = (uint64_t(kHeaderSize) + bs - 1) / bs;
    // A writer raises the pointer only after its blocks are written: a pointer
    // beyond the end of the file was never written by one.
    if (next > std::max(bySize, minBlock))
        damaged(recno, "its next free block " + std::to_string(next) + " lies beyond the end of the file (" +
                           std::to_string(bySize) + " blocks)",
                "blok bebas berikutnya " + std::to_string(next) + " berada di luar akhir file (" +
                    std::to_string(bySize) + " blok)");
    // A pointer short of the file's end is moved up, for example when an earlier append wrote its
    // blocks but not the pointer; those blocks are skipped.
    if (next < bySize) next = bySize;
    if (next < minBlock) next = minBlock;
    // Divides evenly, since data was rounded up to whole blocks. The sum must still fit the
    // header's 4-byte field, which is tested before anything is written.
    uint64_t after = next + data.size() / bs;
    if (after > 0xFFFFFFFFull)
        throw DbfError(path_, "The memo file is full", "File memo penuh");
    if (!pwriteAll(fd_, data.data(), data.size(), off_t(next * bs)))
        throw DbfError(path_, "Cannot write the memo file: " + sysText(),
                       "Tidak dapat menulis file memo: " + sysText());
    putBe32(head, uint32_t(after));
    if (!pwriteAll(fd_, head, 4, 0))
        throw DbfError(path_, "Cannot write the memo file: " + sysText(),
                       "Tidak dapat menulis file memo: " + sysText());
    return uint32_t(next);
}

