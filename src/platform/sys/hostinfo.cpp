/*
 * Answers questions about the host from system calls and sysfs, keeping no state between calls.
 * The drive type is settled in two steps: the file system's magic number decides first, and just
 * when that yields the default DRIVE_FIXED is the block device asked whether it is removable.
 * Failures come back as an empty string, DRIVE_NO_ROOT_DIR or nullopt.
 */
#include "platform/sys/hostinfo.h"

#include <chrono>
#include <fstream>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace hostinfo {

std::string computer_name() {
    char buf[256] = {};
    // The last byte is held back and stays zero, so the name is terminated even if it was cut
    // short.
    if (::gethostname(buf, sizeof buf - 1) != 0) return {};
    std::string name(buf);
    auto dot = name.find('.');
    if (dot != std::string::npos) name.resize(dot);
    return name;
}

std::string os_version_text() {
    struct utsname u{};
    if (::uname(&u) != 0) return {};
    return std::string(u.sysname) + " " + u.release + " " + u.machine;
}

DriveType drive_type_of_fs_magic(int64_t magic) {
    // Narrowing to 32 bits lets a sign-extended magic match: -11317950 becomes 0xFF534D42.
    switch (static_cast<uint32_t>(magic)) {
        case 0x6969u:      // NFS
        case 0x517Bu:      // SMB
        case 0xFF534D42u:  // CIFS
        case 0xFE534D42u:  // SMB2
        case 0x00C36400u:  // Ceph
        case 0x01021997u:  // 9p
        case 0x5346414Fu:  // AFS
        case 0x6B414653u:  // kAFS
        case 0x73757245u:  // Coda
        case 0x564C:       // NCP
            return DRIVE_REMOTE;
        case 0x9660u:      // ISO 9660
        case 0x15013346u:  // UDF
            return DRIVE_CDROM;
        case 0x01021994u:  // tmpfs
        case 0x858458F6u:  // ramfs
            return DRIVE_RAMDISK;
        default:
            return DRIVE_FIXED;
    }
}

namespace {

bool read_flag(const std::string& file) {
    std::ifstream in(file);
    int v = 0;
    return in && (in >> v) && v == 1;
}

bool device_is_removable(dev_t dev) {
    if (major(dev) == 0) return false;  // virtual file system
    const std::string base = "/sys/dev/block/" + std::to_string(major(dev)) + ":" +
                             std::to_string(minor(dev));
    std::ifstream probe(base + "/removable");
    if (probe) return read_flag(base + "/removable");
    // The entry under /sys/dev/block is a link into the device tree, so ".." is resolved from its
    // target: for 8:1 leading to .../sda/sda1, this reads sda's flag.
    return read_flag(base + "/../removable");  // a partition: ask its disk
}

}  // namespace

DriveType drive_type(const std::string& native_path) {
    struct statfs sf{};
    if (::statfs(native_path.c_str(), &sf) != 0) return DRIVE_NO_ROOT_DIR;
    DriveType t = drive_type_of_fs_magic(static_cast<int64_t>(sf.f_type));
    if (t != DRIVE_FIXED) return t;
    struct stat st{};
    if (::stat(native_path.c_str(), &st) == 0 && device_is_removable(st.st_dev))
        return DRIVE_REMOVABLE;
    return DRIVE_FIXED;
}

std::optional<uint64_t> free_bytes(const std::string& native_path) {
    struct statvfs sv{};
    if (::statvfs(native_path.c_str(), &sv) != 0) return std::nullopt;
    // f_bavail counts blocks in f_frsize units; both are widened first so the product is formed in
    // 64 bits.
    return static_cast<uint64_t>(sv.f_bavail) * static_cast<uint64_t>(sv.f_frsize);
}

uint32_t tick_count() {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    // Keeps the low 32 bits, so the count returns to 0 after about 49.7 days; unsigned subtraction
    // still gives the right interval across one wrap.
    return static_cast<uint32_t>(ms);
}

}  // namespace hostinfo
