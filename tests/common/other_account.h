#pragma once

// Another account's files: a process that is not their owner, so the kernel's rights
// refuse it what they refuse a user (the tests run as root, and root reads a 0000 file).
// The files are handed to the test's account and some given back to root with narrow
// rights; a child process drops to the account `nobody` (groups, group, then user) and
// runs the operation there.

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace otheraccount {

struct Account {
    uid_t uid = 0;
    gid_t gid = 0;
    std::string refused;  // why no other account can be taken here ("" when it can)
};

// The account a child may drop to: `nobody`, when this process may become it.
inline Account nobody() {
    Account a;
    if (::geteuid() != 0) {
        a.refused = "the tests do not run as root: no file of another owner can be made";
        return a;
    }
    const passwd* pw = ::getpwnam("nobody");
    if (pw == nullptr) {
        a.refused = "there is no account nobody here";
        return a;
    }
    a.uid = pw->pw_uid;
    a.gid = pw->pw_gid;
    // The tests' data sets lie below the temporary folder: another account must be able
    // to pass through every folder above them, or each case would fail for that alone.
    std::error_code ec;
    for (std::filesystem::path p = std::filesystem::temp_directory_path(ec); !ec && !p.empty();
         p = p.parent_path()) {
        struct stat st {};
        if (::stat(p.c_str(), &st) == 0 && (st.st_mode & S_IXOTH) == 0) {
            a.refused = "another account cannot pass through the temporary folder " + p.string();
            return a;
        }
        if (p == p.parent_path()) break;
    }
    return a;
}

// Drops this (child) process to the account for good: FALSE when it could not.
inline bool become(const Account& a) {
    return ::setgroups(0, nullptr) == 0 && ::setgid(a.gid) == 0 && ::setuid(a.uid) == 0 && ::geteuid() == a.uid;
}

// Gives everything under `root` (and `root` itself) to the account, as its own.
inline void hand_over(const std::string& root, const Account& a) {
    namespace fs = std::filesystem;
    EXPECT_EQ(::lchown(root.c_str(), a.uid, a.gid), 0) << root;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); ++it)
        EXPECT_EQ(::lchown(it->path().c_str(), a.uid, a.gid), 0) << it->path();
}

// Makes a file or folder another account's (root's) with the mode.
inline void make_foreign(const std::string& path, unsigned mode) {
    EXPECT_EQ(::lchown(path.c_str(), 0, 0), 0) << path;
    EXPECT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// Owner and mode, for a before-and-after comparison.
inline std::string owner_and_mode(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "absent";
    return std::to_string(st.st_uid) + ":" + std::to_string(st.st_mode & 07777);
}

}  // namespace otheraccount
