#pragma once

// FoxPro memo files (".FPT"): a 512-byte header (next free block, big-endian
// u32 at 0; block size, big-endian u16 at 6) and blocks of that size; a memo
// starts at a block with an 8-byte block header (type, big-endian u32: 1 =
// text, 0 = picture; length, big-endian u32) followed by the data. Any block
// size is read; new files use 64.
//
// A rewritten memo goes back into its old blocks when it fits them, else to
// the end of the file (the old blocks become unused until the table is
// rebuilt). Allocation at the end takes a lock on the memo file so that two
// writers never get the same block.
//
// dBase III memo files (".DBT", tables of version 0x83) are read and written
// too: 512-byte blocks, the next free block little-endian at 0, a memo runs
// from its block to the end mark 0x1A 0x1A; a rewrite always goes to the end.
//
// Nothing read from the file is trusted before use: a next-free-block pointer
// beyond the end of the file, a memo length longer than the file holds or than
// any memo of this program (kMaxMemoBytes) is the damaged-file error naming
// the file (and the record, when the caller gives it), before anything is
// allocated or written.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class FptFile {
public:
    static constexpr int kDefaultBlockSize = 64;
    static constexpr int kHeaderSize = 512;
    // The longest memo this program writes or reads: notes and remarks, far
    // below this; a longer length in a file is damage.
    static constexpr uint32_t kMaxMemoBytes = 16u << 20;

    // Opens an existing memo file (read-only: no write is ever made).
    static std::unique_ptr<FptFile> open(const std::string& path, bool readOnly, bool dbase3 = false);
    // Writes an empty memo file at path (replacing nothing: the caller renames).
    static void createEmpty(const std::string& path, int blockSize = kDefaultBlockSize, bool dbase3 = false);

    ~FptFile();
    FptFile(const FptFile&) = delete;
    FptFile& operator=(const FptFile&) = delete;

    const std::string& path() const { return path_; }
    int blockSize() const { return blockSize_; }
    bool dbase3() const { return dbase3_; }
    // recno (0 = not given) only names the record in error messages.
    std::string read(uint32_t block, uint32_t recno = 0) const;
    uint32_t write(uint32_t oldBlock, std::string_view text, uint32_t recno = 0);
    // Flushed to disk with its table (DbfTable::addDueSyncs): whether this open
    // wrote since its last flush, its descriptor, and the flush done.
    bool due() const { return unsynced_ && !readOnly_ && fd_ >= 0; }
    int fd() const { return fd_; }
    void synced() { unsynced_ = false; }

private:
    FptFile() = default;
    std::string path_;
    int fd_ = -1;
    bool readOnly_ = false;
    bool dbase3_ = false;
    // Written since the last flush. Set at the open: what an earlier open of this
    // process left unflushed goes with the first flush of this one.
    bool unsynced_ = true;
    std::string readDbase3(uint32_t block, uint32_t recno) const;
    uint32_t writeDbase3(std::string_view text, uint32_t recno);
    [[noreturn]] void damaged(uint32_t recno, const std::string& english, const std::string& indonesian) const;
    int blockSize_ = kDefaultBlockSize;
};
