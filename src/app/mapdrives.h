#pragma once

// The network-drive list "NOLKMAP.DIR" of the program folder and the connection of its
// drives whenever the select-data-folder dialog opens. There are no drive letters or
// connect calls here: "connecting" a share finds its folder through the share resolver
// (the user's own mapping, the system's mount table, the desktop's mounts) and maps
// the letter to it for this process. Nothing is mounted, so nothing is unmounted, and
// no share password is ever needed or kept.

#include <string>
#include <vector>

class OBJECT;

inline constexpr const char* NOLKMAPFILE = "NOLKMAP.DIR";

// The list file in system form (beside the program, or in the per-user data folder).
std::string NOLKMAPPATH();

// What a connection came to.
enum class MAPOUTCOME {
    SKIPPED,        // not a network path: nothing done, no message
    CONNECTED,      // the letter now stands for the share's folder
    ALREADY,        // the letter already stood for this share: no message
    BADADDRESS,     // no share part, or the share is nowhere mounted
    NOCONNECTION,   // the share's folder is gone
    ACCESSDENIED,   // the folder cannot be read
    BADDEVICE,      // no usable drive letter
    LETTERINUSE,    // the letter stands for another share: kept as it is
};

// The path as the connection uses it: upper case, trailing backslashes removed,
// " ON server" removed, trimmed.
std::string MAPPINGCLEANPATH(const std::string& path);

// Connects one share to a drive letter; every outcome but SKIPPED, CONNECTED and
// ALREADY shows its error box (title line, text, the cleaned path).
MAPOUTCOME _MAPPINGDRIVE(const OBJECT* owner, const std::string& path, const std::string& drive);

// One listed drive.
struct MAPROW {
    std::string path, drive, user;
};
// The visible rows of the list in file order (empty when there is none; a list of 0
// bytes is erased).
std::vector<MAPROW> MAPDRIVELIST();
// Connects every listed share once (a path listed again is skipped, whatever its
// letter). Returns the outcomes in list order.
std::vector<MAPOUTCOME> MAPDRIVEALL(const OBJECT* owner);

// The drive letters H: to Z:.
std::vector<std::string> MAPDRIVELETTERS();
// The lowest letter none of the used ones holds (compared trimmed, upper case); empty
// when every letter is used.
std::string MAPFREELETTER(const std::vector<std::string>& used);
// The network-path check of the list editor: FALSE after its error box for an empty
// text or one that does not begin with two backslashes (nor "//" or "smb://").
bool VALIDASINETWORKPATH(const OBJECT* owner, const std::string& text);
// The stored form of a typed network path: "//server/share" and "smb://server/share"
// become "\\server\share", others stay as typed.
std::string MAPSTOREDPATH(const std::string& text);
