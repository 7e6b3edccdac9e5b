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

// Opens a lock, marker or work file of the program's own in a data folder (native
// path) without following a link: `flags` as for open(2) (access, O_CREAT, O_EXCL,
// O_TRUNC), O_NOFOLLOW, O_NOCTTY and O_CLOEXEC added; `mode` for a file made new.
// Whatever stands there and is not a plain file (a link, dangling or not, a folder, a
// device, a pipe) is refused untouched: -1 with errno ELOOP, and own_file_refused()
// TRUE. Answers the descriptor (blocking, as a plain open's) or -1 with errno. Does not
// touch FError.
int open_own(const std::string& native_path, int flags, unsigned mode = 0666);
// TRUE for the errno of an open_own refused because no plain file stands there.
bool own_file_refused(int err);
// TRUE when nothing stands at the path or a plain file does (a link is neither).
bool plain_or_absent(const std::string& native_path);

}  // namespace fileio
