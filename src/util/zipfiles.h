#pragma once

// Packing and unpacking zip archives of table files, with the system's messages.
// Kept beside the other file helpers so that every layer above (the schema checks,
// the shell, data maintenance) reaches them.

#include <string>
#include <vector>

class OBJECT;

// Packs the named files of `baseFolder` into `zipFile` (entries named as given,
// relative to the folder). A table file (".DU2", ".DBF") goes together with its memo
// file (".FPT") when one lies beside it, so a restore never pairs a table with a
// foreign memo. An archive of that name is replaced only once the new one is
// complete. FALSE after a message: an empty list ("No file to compress!"), a missing
// file, or an archive that cannot be written or replaced.
bool ZIPCOMPRESS(const OBJECT* owner, const std::string& zipFile, const std::vector<std::string>& names,
                 const std::string& baseFolder);

// Unpacks every entry of `zipFile` into `targetFolder`, replacing files there (each
// written beside its target and renamed over it). An archive holding an entry that
// would land outside the folder (absolute name, drive, "..", a link) is refused as a
// whole, naming the entry, before anything is written. FALSE after a message.
bool ZIPUNCOMPRESSALL(const OBJECT* owner, const std::string& zipFile, const std::string& targetFolder);

// The entry names of the archive; empty (after a message) when it cannot be read.
std::vector<std::string> ZIPLISTENTRIES(const OBJECT* owner, const std::string& zipFile);

// The table files of the list followed, each, by its memo file when one exists in
// `folder` (the names as the list gives them, the memo with ".FPT").
std::vector<std::string> zip_names_with_memos(const std::vector<std::string>& names, const std::string& folder);
