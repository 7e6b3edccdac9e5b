#pragma once

// Zip archives over libzip: packing a list of files and unpacking a whole archive.
// Paths are native (UTF-8); entry names are the names inside the archive, with "/"
// between folder levels.
//
// Both directions leave nothing half-written behind:
// - an archive is written under a temporary name beside its target, flushed to disk
//   and renamed over the target, and the folder is flushed, so a stop at any point
//   leaves either the old archive or the complete new one;
// - every file unpacked is written under a temporary name beside its target, flushed
//   and renamed over it, so a stop leaves each file either as it was or complete.
//
// Unpacking refuses an archive with an entry that would land outside the target
// folder (an absolute name, a drive letter, a ".." level, a symbolic link): every
// entry is checked before the first file is written.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kvzip {

// One file to pack: its name inside the archive and the native file it is read from.
struct Source {
    std::string entryName;
    std::string nativePath;
};

// Called after each file packed or unpacked with (done, total).
using Progress = std::function<void(size_t done, size_t total)>;

struct Result {
    bool ok = false;
    std::string error;  // English detail, for the caller's message
    std::string entry;  // the entry or file the failure concerns, when there is one
};

// Packs the files into the archive `zipNative`, replacing an archive of that name
// only once the new one is complete.
Result compress(const std::string& zipNative, const std::vector<Source>& files,
                const Progress& progress = {});

// The entry names of the archive, in archive order.
Result list(const std::string& zipNative, std::vector<std::string>& names);

// Unpacks every entry into `targetNative` (an existing folder), replacing files of
// the same names; folders named by entries are made. Entry names are taken as they
// are stored ("\" counts as a separator too).
Result extract_all(const std::string& zipNative, const std::string& targetNative,
                   const Progress& progress = {});

// TRUE when the entry name stays inside the folder it is unpacked to: not empty,
// not absolute, no drive or share prefix, no "." or ".." level.
bool entry_name_is_safe(const std::string& name);

// Flushes the folder's entries (after a create, rename or erase) to disk.
bool sync_folder(const std::string& folderNative);
// Flushes a file's content to disk.
bool sync_file(const std::string& fileNative);

}  // namespace kvzip
