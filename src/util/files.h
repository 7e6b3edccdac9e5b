#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/date.h"

class OBJECT;

// File and folder helpers over the system's Windows-style path texts. Every path
// reaches the operating system through native_path() (util/paths.h): drive letters
// map to native roots and existing names are matched without regard to case.
// Messages are English only and end with the call-stack text.

// Windows attribute bits, as directory entries carry them.
namespace fattr {
constexpr uint32_t READONLY = 0x1;
constexpr uint32_t HIDDEN = 0x2;
constexpr uint32_t SYSTEM = 0x4;
constexpr uint32_t DIRECTORY = 0x10;
constexpr uint32_t ARCHIVE = 0x20;
constexpr uint32_t NORMAL = 0x80;
constexpr uint32_t TEMPORARY = 0x100;
constexpr uint32_t REPARSE = 0x400;
constexpr uint32_t COMPRESSED = 0x800;
}  // namespace fattr

// A lock, marker or work file of the program's own in a data folder (native path)
// that is not a plain file (a link, a folder, a device): the bilingual message that
// refuses it, naming it and saying that nothing was changed through it.
std::string OWNFILENOTPLAINTEXT(const std::string& nativePath);
// A file of a data folder (native path) that could not be made or written because its
// disk is full, or because this account or the mount may not write there: the bilingual
// message saying so, naming the file.
std::string OWNFILEFULLTEXT(const std::string& nativePath);
std::string OWNFILEREADONLYTEXT(const std::string& nativePath);
// What stands in the way of the file for the user: OWNFILENOTPLAINTEXT, the full-disk
// or the read-only text after the errno of the failure (0: found from the file and its
// folder, for a caller that kept none), else `otherwise`.
std::string OWNFILEFAILTEXT(const std::string& nativePath, int err, const std::string& otherwise);
// The refusal of a hold on such a file: OWNFILENOTPLAINTEXT when it is not a plain
// file, the full-disk or read-only text when it could not be made or opened for that,
// else `busy` (another workstation holds it).
std::string OWNFILEREFUSAL(const std::string& nativePath, const std::string& busy);
// The refusal of a table or file that could not be opened for what stands at `path`:
// the not-a-plain-file text when something else than a plain file stands there (a
// device, a pipe, a link, a folder), else "Missing file : " with its native path.
std::string MISSINGFILETEXT(const std::string& path);
// A name read from a file of a data folder (a workstation, a user) as it may be
// shown: control characters dropped, the ends trimmed.
std::string OUTSIDENAME(const std::string& raw);

// Existence and size
bool VOFILE(const std::string& path);          // an existing entry that is not a folder
bool DIREXIST(const std::string& path);        // a folder that can be entered
uint64_t VOFILESIZE(const std::string& fileMask);  // first match (normal and hidden); 0 when none

// Folder creation: every missing level; TRUE when the whole path exists at the
// end. With `retry` a failed level asks "Try again ?" and No gives up with FALSE.
bool VODIRMAKE(const OBJECT* owner, const std::string& path, bool retry);
bool DIRMAKE_NOEXIST(const OBJECT* owner, const std::string& path, bool retry);

// A directory entry (columns 1 to 11 of the system's entry array).
struct DirEntry {
    std::string name;        // 1
    uint64_t size = 0;       // 2
    Date writeDate;          // 3
    std::string writeTime;   // 4 "hh:mm:ss"
    std::string attributes;  // 5 letters
    Date accessDate;         // 6
    std::string accessTime;  // 7
    Date createDate;         // 8
    std::string createTime;  // 9
    std::string shortName;   // 10 (the long name: no short names here)
    uint32_t attributeBits = 0;  // 11
};

// Entries of the folder of `pathWithMask` whose names match its mask (Windows
// wildcards, without regard to case; "." and ".." included), filtered by the
// allowed attribute bits; in the order the file system gives them.
std::vector<DirEntry> VODIR(const std::string& pathWithMask, uint32_t allowedBits);
// One column (1..11) of every plain file VODIR lists with the allowed bits 128,
// as text (the size and the bits in decimal, dates as "YYYYMMDD").
std::vector<std::string> VODIRLIST(const std::string& pathWithMask, int column = 1);
std::string VODIRATTRIBUTE2STRING(uint32_t bits);
bool VODIRISVALIDFILEATTRIB(uint32_t allowedBits, uint32_t entryBits);
// The Windows attribute bits of a native entry: folder, symbolic link (reparse
// point), hidden (a name starting with a dot), read-only (not writable for us),
// system (devices, sockets, pipes), archive (every regular file).
uint32_t native_attribute_bits(const std::string& nativePath, const std::string& name);
// Windows wildcard match ("*.*" matches every name, also one without a dot).
bool wildcard_match(const std::string& mask, const std::string& name);

// Path texts (nothing is looked up on disk). Both "\" and "/" separate levels.
std::string VORETFILENAME(const std::string& path);
std::string VORETFILEDIR(const std::string& path);
std::string VORETFULLPATH(const std::string& folder);
std::string VOCHANGEEXTFILE(const std::string& fileName, const std::string& ext);

// Display names: here the names on disk (no hidden extensions), so an existing
// entry's display name is its own name; empty for a missing one (then the
// extension rule still applies).
std::string VOFILEDISPLAYNAME(const std::string& path);
std::string VODIRDISPLAYNAME(const std::string& path);
// The platform's folder dialog; the chosen folder in the system's path form, or
// an empty text when the user cancels.
std::string VODIRECTORYPICKER(const OBJECT* owner, const std::string& caption,
                              const std::string& startFolder);

// Drives
uint32_t VOGETDRIVETYPE(const OBJECT* owner, const std::string& drive);
// TRUE when the drive's root can be reached; otherwise asks "Try again ?" (No
// gives FALSE).
bool VOISDRIVEREADY(const OBJECT* owner, const std::string& drive);
// The Windows folder has no equivalent: the system configuration folder "/etc"
// in the system's path form.
std::string VOGETWINDOWSDIR();
