#pragma once

// Network folders ("\\server\share\rest") on a computer without drive letters or an
// SMB client of the program's own. A share is found where the desktop or the system
// mounted it, in this order:
//   1. the user's own mapping, set in the data-folder dialog (per-user registry value);
//   2. a mounted CIFS/SMB file system whose source names the share (the mount table);
//   3. a desktop (gvfs) mount of the share.
// The program never mounts or unmounts anything. A drive letter stands for a found
// share through kv::set_drive_root; the program remembers the letters it mapped itself
// and only those count as its own.

#include <string>

namespace shares {

// The parts of a UNC folder; server and share upper case, rest with backslashes and
// without a leading one. ok is false for a folder not beginning with "\\".
struct UncFolder {
    bool ok = false;
    std::string server;
    std::string share;
    std::string rest;
};
UncFolder parse_unc(const std::string& folder);

// The user's mapping of a share ("\\SERVER\SHARE", any case) to a native folder;
// empty when none. An empty folder removes the mapping.
std::string user_mapping(const std::string& share);
void set_user_mapping(const std::string& share, const std::string& nativeFolder);

// Where the mount table and the desktop mounts are read (tests inject their own;
// an empty text restores /proc/self/mounts and $XDG_RUNTIME_DIR/gvfs).
void set_mount_table_file(const std::string& nativePath);
void set_gvfs_folder(const std::string& nativeFolder);

// How a share was looked for.
enum class Found { Mounted, ServerOnly, Nothing };
struct Resolution {
    Found found = Found::Nothing;
    std::string mountPoint;  // native, without a trailing slash, when Mounted
};
// The mount point of a share. ServerOnly: the server has mounts, but not this share.
Resolution resolve(const std::string& server, const std::string& share);

// The UNC folder ("\\SERVER\SHARE\rest") of a native folder that lies on a mounted share
// (mount table or desktop mount, the deepest mount point wins); empty when it lies on none.
std::string unc_of_native(const std::string& nativeFolder);

// The native folder of the rest of a UNC folder below a mount point (components
// found without regard to case; those not there keep the given spelling).
std::string native_below(const std::string& mountPoint, const std::string& rest);

// ---- drive letters the program mapped (H: to Z: in the dialog; "O:" by default)

// The letter of a drive text ("o:", "O:\"), upper case; 0 when none.
char drive_letter(const std::string& drive);
// A letter is free for a share when it is unmapped, or mapped by the program to
// that same share.
bool letter_free_for(char letter, const std::string& server, const std::string& share);
// Maps the letter to a native folder for the share and remembers it as the program's.
void map_letter(char letter, const std::string& server, const std::string& share, const std::string& nativeRoot);
// Forgets every mapping the program made and removes it (for tests and the end).
void forget_program_mappings();

// The message of a letter in use.
std::string drive_in_use_text(const std::string& drive);

}  // namespace shares

// The folder the program uses for a data folder: a local folder as it is, with a
// trailing backslash; a UNC folder through its share's mount point mapped to the
// drive letter ("O:\"), or, when that fails, the UNC folder itself (which no file
// operation finds, so the existence test that follows offers a new setting). Each
// failure is shown in an error box unless quiet.
std::string CURRENTDIREX(const std::string& folder, const std::string& drive, bool quiet = false);
