/*
 * Reads one file through a descriptor that the object opens in its constructor and owns until
 * CLOSE or destruction. Handle 0 stands for closed, and the reading and positioning methods test
 * it, directly or through READSTR, before touching the file. The number readers assemble their
 * bytes by hand, so the result does not depend on the machine's byte order. Reads share one file
 * position, so their order matters.
 */
#include "util/binreader.h"

#include "platform/sys/fileio.h"
#include "util/msgbox.h"
#include "util/paths.h"

FILEOPEN::FILEOPEN(const OBJECT* owner, const std::string& fileName, int openMode)
    : owner_(owner), fileName_(fileName) {
    // The only mode the system uses is read-only without sharing restriction; any
    // other mode with a write bit opens for reading and writing.
    const auto access = (openMode & 0x3) ? fileio::Access::ReadWrite : fileio::Access::Read;
    int h = fileio::open(native_path(fileName), access);
    if (h < 0) {
        handle_ = 0;
        size_ = 0;
        BOXERROR(owner_, "Error opening file " + fileName);
        return;
    }
    handle_ = h;
    // The size is measured once by seeking to the end, and stays the same if the file grows later;
    // the next seek goes back to the start for the first read.
    size_ = static_cast<int32_t>(fileio::seek(handle_, 0, 2));
    fileio::seek(handle_, 0, 0);
}

FILEOPEN::~FILEOPEN() {
    // The system closes the reader itself; this only keeps a forgotten one from
    // leaking its descriptor.
    if (handle_ != 0) fileio::close(handle_);
}

void FILEOPEN::CLOSE() {
    if (handle_ != 0) {
        fileio::close(handle_);
        // Zeroing the handle keeps a second CLOSE or the destructor from closing the descriptor
        // again.
        handle_ = 0;
    }
}

bool FILEOPEN::ISEOF() {
    if (handle_ == 0) return true;
    // Finds the current end by moving there, then restores the position so the next read is
    // undisturbed.
    int64_t pos = fileio::seek(handle_, 0, 1);
    int64_t end = fileio::seek(handle_, 0, 2);
    fileio::seek(handle_, pos, 0);
    return pos >= end;
}

std::string FILEOPEN::READSTR(uint32_t count) {
    if (handle_ == 0) return {};
    std::string s(count, ' ');
    if (count) fileio::read(handle_, s.data(), count);  // unread places keep their blanks
    return s;
}

int FILEOPEN::READBYTE() {
    if (handle_ == 0) return -1;
    unsigned char b = 0;
    return fileio::read(handle_, &b, 1) == 1 ? b : -1;
}

int32_t FILEOPEN::READLONG() {
    std::string s = READSTR(4);
    s.resize(4, '\0');
    uint32_t v = 0;
    // Starts at the last byte, the highest one: 10 02 00 00 in hex gives 0x210 = 528.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[i]);
    return static_cast<int32_t>(v);
}

uint16_t FILEOPEN::READWORD() {
    std::string s = READSTR(2);
    s.resize(2, '\0');
    return static_cast<uint16_t>(static_cast<unsigned char>(s[0]) |
                                 (static_cast<unsigned char>(s[1]) << 8));
}

// The code is not kept per reader, so ask before another file operation replaces it.
bool FILEOPEN::ISERROR() const { return fileio::last_error() != 0; }

uint32_t FILEOPEN::READBLOCK(void* buffer, uint32_t count) {
    if (handle_ == 0 || count == 0) return 0;
    int64_t n = fileio::read(handle_, buffer, count);
    // A failed read gives 0, just as the end of the file does.
    return n < 0 ? 0 : static_cast<uint32_t>(n);
}

int64_t FILEOPEN::POSITION() {
    if (handle_ == 0) return -1;
    return fileio::seek(handle_, 0, 1);
}

int64_t FILEOPEN::POSITION(int64_t offset) {
    if (handle_ != 0) fileio::seek(handle_, offset, 0);
    return offset;
}

int32_t FILEOPEN::SEEK(int32_t offset, uint32_t origin) {
    if (handle_ == 0) return 0;
    return static_cast<int32_t>(fileio::seek(handle_, offset, static_cast<int>(origin)));
}
