#pragma once

// Work files of the table engine: the new table a create, pack or zap writes,
// a new memo file, an index being built, a pack's copy of a table. Each is
// written beside its target (same folder, same file system) and renamed over
// it only when complete.
//
// Names: "~KV" + six random letters or digits + "_" + the name it stands for
// ("~KVq3ZxT0_G_JURNAL.DU2"). Files that belong together (a copy of a table
// with its memo and index file) share those first ten characters.
//
// A work file is created with O_EXCL and O_NOFOLLOW (never an existing file,
// never through a link planted under its name), with the mode 0666 less the
// process's umask, and its writer holds a write lock on one byte of it
// (kWorkHoldOffset) for as long as it works. A group of work files whose
// holds are all free belongs to a writer that died: removeStaleWorkFiles
// clears them away.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tableio {

// The hold byte: far beyond the FoxPro lock ranges and the table's use byte.
inline constexpr uint64_t kWorkHoldOffset = 0x7FFFFFFFFFFE0000ULL;

// "~KV" + six random characters + "_": a fresh group prefix.
std::string workPrefix();
// True for a name made by this scheme.
bool isWorkFileName(const std::string& fileName);

// Creates path (which must not exist) as a work file and holds it; the
// descriptor (read/write, close-on-exec) holds the lock until closed. -1 with
// errno set on failure (EEXIST when something is there, a link included).
int createWorkFileAt(const std::string& path);
// Creates a work file beside target, named for it, and holds it; the path
// made goes to workPath. -1 with errno set on failure.
int createWorkFile(const std::string& target, std::string& workPath);
// Takes the hold on an existing work file (one written by other means, such
// as a table created under a work name); the descriptor holds it until
// closed. -1 with errno set on failure.
int holdWorkFile(const std::string& path);

// Removes from a folder every group of work files nobody holds and returns
// the names removed. Files still held (by this process or another) stay.
std::vector<std::string> removeStaleWorkFiles(const std::string& folder);

// Where the engine says which leftovers it removed (on an exclusive open and
// in the start-up check): one line per file. Without a report installed the
// lines go to the process's standard error.
using WorkFileReport = std::function<void(const std::string& line)>;
void setWorkFileReport(WorkFileReport report);
void reportRemovedWorkFiles(const std::string& folder, const std::vector<std::string>& names);

}  // namespace tableio
