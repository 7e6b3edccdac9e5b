#pragma once

#include <string>

// The files of a data folder, by folder and file name. A folder is given in the
// system's form or natively, with or without a trailing separator; file names are
// matched without regard to case (a data folder copied from Windows may spell them in
// any case), and a file the program creates keeps the system's spelling.

// Folder plus a file name, in the system's form:
// "D:\PT\DU2DB" + "G_KONTRO.DU2" = "D:\PT\DU2DB\G_KONTRO.DU2".
std::string DBFOLDERFILE(const std::string& folder, const std::string& file);
// The native path of a file of a folder.
std::string DBNATIVEFILE(const std::string& folder, const std::string& file);
// TRUE when folder + file names an existing file.
bool DBFILEEXISTS(const std::string& folder, const std::string& file);

// The companion file of a table path: the file name's extension (after its last dot;
// dots in folder names do not count) replaced by `ext`, or `ext` appended when the
// file name has none. COMPANIONPATH("D:\PT. Maju\G_A.DU2", "CDX") is
// "D:\PT. Maju\G_A.CDX".
std::string COMPANIONPATH(const std::string& path, const std::string& ext);

namespace kv {

// Erases a file of the folder when it exists; FALSE when it is still there.
bool data_file_erase(const std::string& folder, const std::string& name);
// Renames a file within the folder, replacing an existing target (of any spelling,
// so the folder never holds two spellings of one name); the source must exist.
bool data_file_rename(const std::string& folder, const std::string& from, const std::string& to);
// Copies a file within the folder over an existing target.
bool data_file_copy(const std::string& folder, const std::string& from, const std::string& to);
// Erases a native path when it exists; FALSE, with the system's reason in `error`,
// when it exists and cannot be erased.
bool erase_if_exists(const std::string& nativePath, std::string& error);

}  // namespace kv
