#pragma once

#include <cstdint>
#include <string>

// The runtime's low-level file functions over POSIX descriptors: a handle is a
// descriptor (never 0 for an open file here: handle 0 means "none" to callers,
// so descriptor 0 is never handed out), FError keeps the code of the most recent
// file operation of the whole program (0 after a success, the errno otherwise).
namespace fileio {

enum class Access { Read, Write, ReadWrite };

// Opens an existing file (native path). Returns the handle or -1.
int open(const std::string& native_path, Access access);
// Creates or truncates a file (native path) for writing. Returns the handle or -1.
int create(const std::string& native_path);
bool close(int handle);
// Reads up to `count` bytes; returns the number read (0 at the end), -1 on error.
int64_t read(int handle, void* buffer, uint64_t count);
// Writes the bytes; returns the number written, -1 on error.
int64_t write(int handle, const void* buffer, uint64_t count);
// Writes the text and CR LF (FPutS).
bool put_line(int handle, const std::string& text);
// origin 0 start, 1 current, 2 end; returns the new offset or -1.
int64_t seek(int handle, int64_t offset, int origin);

int last_error();             // FError
void set_last_error(int code);

}  // namespace fileio
