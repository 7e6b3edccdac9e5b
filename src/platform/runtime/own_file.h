#pragma once

#include <string>

// The program's own lock, marker and work files in a data folder, opened without
// following a link. Anyone with write access to a shared folder can leave a link
// under such a name: nothing is ever written, made or read through one.
namespace ownfile {

// Opens the file (native path): `flags` as for open(2) (access, O_CREAT, O_EXCL,
// O_TRUNC), O_NOFOLLOW, O_NOCTTY and O_CLOEXEC added; `mode` for a file made new.
// Whatever stands there and is not a plain file (a link, dangling or not, a folder, a
// device, a pipe) is refused untouched: -1 with errno ELOOP, and refused() TRUE.
// Answers the descriptor (blocking, as a plain open's) or -1 with errno.
int open(const std::string& native_path, int flags, unsigned mode = 0666);
// TRUE for the errno of an open refused because no plain file stands there.
bool refused(int err);
// TRUE when nothing stands at the path or a plain file does (a link is neither).
bool plain_or_absent(const std::string& native_path);

}  // namespace ownfile
