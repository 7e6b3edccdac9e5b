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
#include <ctime>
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

// Who may read an archive once written: as the process's umask allows, or its owner
// alone (backups: they hold the users' password hashes and the pay data).
enum class Access { Default, OwnerOnly };

// Packs the files into the archive `zipNative`, replacing an archive of that name
// only once the new one is complete.
Result compress(const std::string& zipNative, const std::vector<Source>& files,
                const Progress& progress = {}, Access access = Access::Default);

// The entry names of the archive, in archive order.
Result list(const std::string& zipNative, std::vector<std::string>& names);

// The newest modification time the entries of the archive record (0 when none does).
Result newest_time(const std::string& zipNative, std::time_t& newest);

// Unpacks every entry into `targetNative` (an existing folder), replacing files of
// the same names; folders named by entries are made. Entry names are taken as they
// are stored ("\" counts as a separator too). Each file has the mode `fileMode`
// from its first byte on (a backup holds the users' password hashes: owner-only
// unless the caller asks for another). Refused before anything is written: an entry
// stating more than kExtractEntryCap ("entry too large"), all of them more than
// kExtractAllCap ("archive too large") or more than the target's free space less
// room to spare ("not enough disk space", naming the largest entry). A disk that
// fills while unpacking (or comes within kKeepFreeBytes of it) fails as "disk full";
// every failure before the renames leaves the files in place as they were.
Result extract_all(const std::string& zipNative, const std::string& targetNative,
                   const Progress& progress = {}, unsigned fileMode = 0600);

// Packs like `compress` but never replaces: when an archive of that name exists (or
// appears while packing, from another process) the call fails with "archive exists"
// and the other archive stays as it was.
Result compress_new(const std::string& zipNative, const std::vector<Source>& files,
                    Access access = Access::Default);

// The default ceiling of `extract_selected` on the summed unpacked size of an archive.
constexpr uint64_t kDefaultExtractCap = uint64_t(1) << 30;  // 1 GiB
// The ceilings of an unpack: no entry may state more than a table, index or memo file
// can hold (2 GiB, the most a dBase/FoxPro reader opens), no archive more than a whole
// data set of such files ever comes to.
constexpr uint64_t kExtractEntryCap = uint64_t(2) << 30;
constexpr uint64_t kExtractAllCap = uint64_t(64) << 30;
// The free space an unpack always leaves on the target's disk (and at least a tenth
// of what it unpacks beyond it, checked before anything is written).
constexpr uint64_t kKeepFreeBytes = uint64_t(64) << 20;

// Unpacks only the entries at the archive's root whose names equal one of `wanted`
// without regard to case, into `targetNative` (an existing folder), each file named
// as `wanted` spells it; every other entry is ignored. The whole archive is refused
// before anything is written when any entry (wanted or not) has an unsafe name (see
// entry_name_is_safe: "entry outside the target folder"), is a link ("entry is a
// link"), shares its name with another entry without regard to case ("duplicate
// entry"), states more than kExtractEntryCap ("entry too large"), or when the entries'
// stated sizes add up to more than `maxTotalBytes` ("archive too large") or leave no
// room to spare on the target's disk ("not enough disk space"); an entry that unpacks to more than its stated size fails as
// damaged and its file is not left behind. `found` receives the wanted names that
// were unpacked, in the order of `wanted`. The files are owner-only (0600) from the start.
Result extract_selected(const std::string& zipNative, const std::string& targetNative,
                        const std::vector<std::string>& wanted, uint64_t maxTotalBytes,
                        std::vector<std::string>* found = nullptr);

// Replaces how the free space of a target folder is read (tests: a nearly full disk).
// Empty: the file system's own figure.
void set_free_space_probe(std::function<uint64_t(const std::string& folderNative)> probe);

// Makes a fresh folder only this user can reach (mode 0700) under `parentNative`
// (made when missing), named `prefix` plus a unique tail. Empty on failure, with the
// system's reason in `error`.
std::string make_private_folder(const std::string& parentNative, const std::string& prefix, std::string& error);

// Erases the plain files directly inside `folderNative` and then the folder itself
// (for the folders made by make_private_folder); FALSE when something stays.
bool remove_flat_folder(const std::string& folderNative);
// remove_flat_folder, then the parent folder too when nothing else is left in it (a
// work area shared by the copies of the program, such as one below the temporary
// folder, is not left behind empty).
bool remove_private_folder(const std::string& folderNative);

// TRUE when the entry name stays inside the folder it is unpacked to: not empty,
// not absolute, no drive or share prefix, no "." or ".." level.
bool entry_name_is_safe(const std::string& name);

// Gives the folder the mode, never through a link standing under its name (a link
// there is left as it is: FALSE).
bool set_folder_mode(const std::string& folderNative, unsigned mode);
// Flushes the folder's entries (after a create, rename or erase) to disk, never
// opening a link standing under its name.
bool sync_folder(const std::string& folderNative);
// Flushes a file's content to disk (a plain file only).
bool sync_file(const std::string& fileNative);

}  // namespace kvzip
