#pragma once

// Packing and unpacking zip archives of table files, with the system's messages.
// Kept beside the other file helpers so that every layer above (the schema checks,
// the shell, data maintenance) reaches them.

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

class OBJECT;

// Packs the named files of `baseFolder` into `zipFile` (entries named as given,
// relative to the folder). A table file (".DU2", ".DBF") goes together with its memo
// file (".FPT") when one lies beside it, so a restore never pairs a table with a
// foreign memo. An archive of that name is replaced only once the new one is
// complete, and readable by its owner alone (every caller packs a backup of the data
// set, users and pay data included). FALSE after a message: an empty list ("No file to compress!"), a missing
// file, or an archive that cannot be written or replaced.
bool ZIPCOMPRESS(const OBJECT* owner, const std::string& zipFile, const std::vector<std::string>& names,
                 const std::string& baseFolder);

// Unpacks every entry of `zipFile` into `targetFolder`, replacing files there (each
// written beside its target and renamed over it). An archive holding an entry that
// would land outside the folder (absolute name, drive, "..", a link) is refused as a
// whole, naming the entry, before anything is written. FALSE after a message. The
// files are made with `fileMode` (owner-only unless asked otherwise).
bool ZIPUNCOMPRESSALL(const OBJECT* owner, const std::string& zipFile, const std::string& targetFolder,
                      unsigned fileMode = 0600);

// The entry names of the archive; empty (after a message) when it cannot be read.
std::vector<std::string> ZIPLISTENTRIES(const OBJECT* owner, const std::string& zipFile);

// The table files of the list followed, each, by its memo file when one exists in
// `folder` (the names as the list gives them, the memo with ".FPT").
std::vector<std::string> zip_names_with_memos(const std::vector<std::string>& names, const std::string& folder);

// Unpacks only the entries named in `names` (at the archive's root, matched without
// regard to case, each written under the list's spelling) into a fresh folder only
// this user can reach, made under the per-user data folder's "Temp\" folder; other
// entries are ignored. The whole archive is refused, with a message naming the entry
// and nothing written, when an entry would land outside the folder (absolute name,
// drive, ".."), is a link, repeats another entry's name without regard to case, or
// when the entries add up to more than `maxTotalBytes`. Returns the new folder in
// the system's form with a trailing backslash; empty after a message. `missing`
// (optional) receives the names the archive does not hold. The caller erases the
// folder with ZIPREMOVEFOLDER once done.
std::string ZIPUNCOMPRESSSELECTED(const OBJECT* owner, const std::string& zipFile,
                                  const std::vector<std::string>& names,
                                  std::vector<std::string>* missing = nullptr,
                                  uint64_t maxTotalBytes = uint64_t(1) << 30);
// Erases a folder made by ZIPUNCOMPRESSSELECTED with the files in it.
bool ZIPREMOVEFOLDER(const std::string& folder);

// The safety backup taken before an import changes the data set: every data file of
// the open data set's tables folder (RET_DIR_DB: the tables of LISTDBFILESGET with
// their memo files, and every other table, memo and index file lying there) zipped
// into the per-user data folder's "Backup\" folder as `prefix` + date and time
// ("PK20240307-142501.ZIP"; "-2", "-3", ... appended when that name is taken), so an
// earlier backup is never replaced. Returns the archive's path in the system's form;
// empty after a message. `now` 0 takes the clock.
std::string DATASETSAFETYBACKUP(const OBJECT* owner, const std::string& prefix, std::time_t now = 0);
// The folder of those backups, in the system's form, ending with a backslash.
std::string DATASETSAFETYBACKUPFOLDER();
