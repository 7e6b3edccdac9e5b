#pragma once

#include <string>

// The system writes its file and folder names as Windows paths ("D:\Acc\PT ABC\DU2DB",
// "C:\Temp_DU2\DU2Temp"). These helpers turn them into native paths:
//
// - Drive letters map to native roots. "Z:" is "/" (so every native folder has a
//   Windows form "Z:\home\..."); further letters can be mapped to mount points (the
//   network-drive stand-in). A letter without a mapping also stands for "/".
// - Backslashes become slashes; a trailing backslash stays a trailing slash.
// - Each existing component is matched without regard to case, so "g_jurnal.du2"
//   finds "G_JURNAL.DU2"; components that do not exist yet keep the system's spelling,
//   so files are created as the system names them.
// - The per-workstation folder "Temp_DU2" at the root of a drive lives in the user's
//   cache folder (<cache>/Kavrel/Temp_DU2).
// - The files the program keeps beside itself ("NOLK.DIR", "NOLKMAP.DIR",
//   "VOError.log", "NETREM.KVS", "Temp\", "SaveJPG\", "DIC\") live in the per-user data folder
//   (<data>/Kavrel) when the program folder is not writable.
//
// Path texts are the system's Windows-1252 bytes; native paths are UTF-8.

// The native path of a system path. An empty text gives an empty text; a relative
// path stays relative; a path already starting with "/" is taken as native.
std::string native_path(const std::string& winPath);

// The Windows form of a native path: the mapped drive with the longest matching root,
// else "Z:"; never a share name, since the system tells absolute paths by their colon.
// Characters outside Windows-1252 become '?'.
std::string windows_path(const std::string& nativePath);

// The program folder in Windows form, ending with a backslash (the runtime's WorkDir).
std::string WorkDir();

namespace kv {

// Maps a drive letter to a native root folder; an empty root removes the mapping.
void set_drive_root(char letter, const std::string& nativeRoot);
// The native root of a drive letter, empty when unmapped ("Z:" is always "/").
std::string drive_root(char letter);

// Native folders behind the paths above.
std::string program_folder_native();     // the executable's folder, no trailing slash
std::string user_data_folder();          // <data>/Kavrel
std::string user_cache_folder();         // <cache>/Kavrel
bool program_folder_writable();

// Overrides for tests and for the application's start-up (empty = the default).
void set_program_folder_native(const std::string& folder);
void set_user_folders(const std::string& dataFolder, const std::string& cacheFolder);
// Overrides the writable test of the program folder (-1 = test the folder, 0/1 = fixed).
void set_program_folder_writable_override(int writable);

// Maps a network share ("\\server\share", Windows-1252) to a native mount point; an
// empty root removes the mapping. Paths below an unmapped share stay unresolved
// ("\\server\share\x" becomes "//server/share/x", which no file operation finds).
void set_share_root(const std::string& share, const std::string& nativeRoot);

// Finds an existing entry of a native folder whose name equals `name` without regard
// to case (the exact spelling first); empty when there is none.
std::string find_entry_nocase(const std::string& nativeFolder, const std::string& name);

}  // namespace kv
