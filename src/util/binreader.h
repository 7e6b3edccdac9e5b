#pragma once

#include <cstdint>
#include <string>

class OBJECT;

// A small read-only reader over one file: texts, bytes, little-endian words and
// double words and raw blocks from the current position, with positioning. The
// zip directory reader walks zip headers with it.
class FILEOPEN {
public:
    // Open mode 64 (the default): read-only, no sharing restriction.
    static constexpr int kReadShared = 64;

    // Opens the file; on failure shows "Error opening file " + name (owner as
    // given) and stays closed.
    FILEOPEN(const OBJECT* owner, const std::string& fileName, int openMode = kReadShared);
    ~FILEOPEN();
    FILEOPEN(const FILEOPEN&) = delete;
    FILEOPEN& operator=(const FILEOPEN&) = delete;

    void CLOSE();
    bool ISOPEN() const { return handle_ != 0; }
    bool ISEOF();
    // Exactly `count` bytes: what was read, blanks where the end of the file cut off.
    // Empty when closed.
    std::string READSTR(uint32_t count);
    int READBYTE();         // 0..255, -1 when no byte could be read
    int32_t READLONG();     // 4 bytes, little-endian, signed
    uint16_t READWORD();    // 2 bytes, little-endian, unsigned
    bool ISERROR() const;   // the code of the program's last file operation is not 0
    uint32_t READBLOCK(void* buffer, uint32_t count);
    int64_t POSITION();                 // -1 when closed
    int64_t POSITION(int64_t offset);   // moves; returns the offset given
    int32_t SIZE() const { return size_; }
    int32_t SEEK(int32_t offset, uint32_t origin);  // 0 when closed
    int32_t GOTO(int32_t offset) { return SEEK(offset, 0); }

    const std::string& fileName() const { return fileName_; }

private:
    const OBJECT* owner_ = nullptr;
    int handle_ = 0;
    std::string fileName_;
    int32_t size_ = 0;
};
