#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Operating-system facts the system asks Windows for, answered from Linux.
namespace hostinfo {

// The host name (gethostname), cut at the first dot. Empty when unknown.
std::string computer_name();

// Kernel name, release and machine as uname(2) gives them, e.g.
// "Linux 6.1.0-18-amd64 x86_64". Empty when uname fails.
std::string os_version_text();

// Windows drive-type numbers, kept because callers compare with them.
enum DriveType : uint32_t {
    DRIVE_UNKNOWN = 0,
    DRIVE_NO_ROOT_DIR = 1,
    DRIVE_REMOVABLE = 2,
    DRIVE_FIXED = 3,
    DRIVE_REMOTE = 4,
    DRIVE_CDROM = 5,
    DRIVE_RAMDISK = 6,
};

// The drive type of the file system holding `native_path`, from statfs(2) and the
// block device's "removable" flag: network file systems (NFS, SMB/CIFS, Ceph, 9p,
// AFS, Coda) are remote, ISO 9660 and UDF are CD-ROM, tmpfs and ramfs are RAM
// disks, a block device that says it is removable is removable, anything else is
// fixed. A path that does not exist gives DRIVE_NO_ROOT_DIR.
DriveType drive_type(const std::string& native_path);
// Maps a statfs f_type magic number alone (no device test).
DriveType drive_type_of_fs_magic(int64_t magic);

// Bytes available to this user on the file system holding `native_path`
// (statvfs f_bavail * f_frsize); nullopt when it cannot be asked.
std::optional<uint64_t> free_bytes(const std::string& native_path);

// Milliseconds of a monotonic clock, wrapping like GetTickCount.
uint32_t tick_count();

}  // namespace hostinfo
