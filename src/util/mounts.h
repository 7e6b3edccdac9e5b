#pragma once

// What kind of file system a data folder lies on, read from the mount table
// (/proc/self/mountinfo), and whether that kind keeps byte-range locks to one computer.
// Every guarantee between workstations (the journal lock, the readers' holds, the
// index locks, the use marker) rests on those locks reaching every computer that uses
// the folder; a desktop's mount of an SMB share (gvfs), sshfs, most FUSE file systems,
// CIFS mounted with "nobrl" and NFS with "nolock" or "local_lock=all|posix" keep them to
// the computer that takes them.

#include <string>
#include <vector>

namespace mounts {

// One line of the mount table.
struct Mount {
    std::string point;    // native mount point, unescaped
    std::string fstype;   // "ext4", "cifs", "nfs4", "fuse.sshfs", "fuse", ...
    std::string source;   // "//server/share", "server:/export", "/dev/sda1", ...
    std::string options;  // the mount's options, then the file system's own, comma-separated
};

// The lines of a mountinfo text (as /proc/self/mountinfo gives it); lines that do not
// parse are left out.
std::vector<Mount> parse_mountinfo(const std::string& text);

// The mount a native path lies on: the one with the longest mount point that holds the
// path (later lines win over earlier ones for the same point, as the kernel stacks
// them). Null when none holds it.
const Mount* mount_of(const std::vector<Mount>& table, const std::string& nativePath);

// Whether a mount carries byte-range locks between computers.
enum class Reach {
    Reaches,    // a local disk, or a share whose locks reach its server
    LocalOnly,  // locks stay on this computer
};
struct Judgement {
    Reach reach = Reach::Reaches;
    std::string kind;  // in words: "a desktop (gvfs) mount", "sshfs", "CIFS", "NFS", ...
    // For LocalOnly: what keeps the locks here, and what to change (in each language).
    std::string whyEnglish, whyIndonesian;
    std::string changeEnglish, changeIndonesian;
};
Judgement judge(const Mount& mount);

// The mount table of this process (tests name a file of their own; empty: the real one).
void set_mountinfo_file(const std::string& nativePath);
std::vector<Mount> read_table();

// The mount of a native folder from the mount table of this process; a mount with
// empty fields when none is found.
Mount mount_of_folder(const std::string& nativeFolder);

// The message (the opening shows it once per data folder) for a data folder on a
// mount that keeps its locks here
// (empty for one whose locks reach): what it is, why, what to change, and that a lone
// workstation may work there.
std::string local_locks_text(const std::string& nativeFolder, const Mount& mount, const Judgement& j, bool english);

// "cifs, options rw,nobrl,..." for a message: the kind, the type and the options.
std::string describe(const Mount& mount, const Judgement& j);

}  // namespace mounts
