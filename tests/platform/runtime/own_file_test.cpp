// The opening of the program's own lock, marker and work files in a data folder:
// never through a link, never anything but a plain file, and nothing outside touched.
#include "platform/runtime/own_file.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

std::string read_all(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST(OwnFile, RefusesWhatIsNotAPlainFileAndTouchesNothingBehindIt) {
    QTemporaryDir dir;
    const std::string d = dir.path().toStdString();
    const std::string outside = d + "/outside.txt";
    std::ofstream(outside) << "not yours";
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;  // what stands at the path
        int flags;
        bool opens;
    };
    const Case cases[] = {
        {"missing, made new", [](const std::string&) {}, O_CREAT | O_RDWR, true},
        {"plain file", [](const std::string& p) { std::ofstream(p) << "x"; }, O_RDWR, true},
        {"plain file, made new exclusively", [](const std::string& p) { std::ofstream(p) << "x"; },
         O_CREAT | O_EXCL | O_RDWR, false},
        {"link to a file", [&](const std::string& p) { ASSERT_EQ(::symlink(outside.c_str(), p.c_str()), 0); },
         O_CREAT | O_RDWR | O_TRUNC, false},
        {"link to a file, read", [&](const std::string& p) { ASSERT_EQ(::symlink(outside.c_str(), p.c_str()), 0); },
         O_RDONLY, false},
        {"dangling link", [&](const std::string& p) { ASSERT_EQ(::symlink((d + "/made-outside").c_str(), p.c_str()), 0); },
         O_CREAT | O_WRONLY, false},
        {"link to a file, made new", [&](const std::string& p) { ASSERT_EQ(::symlink(outside.c_str(), p.c_str()), 0); },
         O_CREAT | O_EXCL | O_WRONLY, false},
        {"dangling link, made new",
         [&](const std::string& p) { ASSERT_EQ(::symlink((d + "/made-outside").c_str(), p.c_str()), 0); },
         O_CREAT | O_EXCL | O_WRONLY, false},
        {"folder", [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0700), 0); }, O_RDONLY, false},
        {"folder, written", [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0700), 0); }, O_CREAT | O_RDWR, false},
        {"pipe (no reader: never waited for)", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         O_RDONLY, false},
        {"pipe, written", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, O_WRONLY, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string p = d + "/OWN" + std::to_string(n++) + ".LCK";
        c.make(p);
        errno = 0;
        const int fd = ownfile::open(p, c.flags, 0600);
        EXPECT_EQ(fd >= 0, c.opens);
        if (fd >= 0) {
            // A blocking descriptor, as a plain open gives.
            EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
            struct stat st {};
            ASSERT_EQ(::fstat(fd, &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            ::close(fd);
        } else if (std::string(c.name).find("exclusively") == std::string::npos) {
            EXPECT_TRUE(ownfile::refused(errno)) << errno;
            EXPECT_FALSE(ownfile::plain_or_absent(p));
        } else {
            EXPECT_EQ(errno, EEXIST);
        }
    }
    EXPECT_EQ(read_all(outside), "not yours");
    EXPECT_FALSE(std::filesystem::exists(d + "/made-outside"));
    EXPECT_TRUE(ownfile::plain_or_absent(d + "/nothing-here"));
    EXPECT_TRUE(ownfile::plain_or_absent(outside));
}

// What the gate makes takes the data set's modes, whatever the umask: the folder's own
// read and write bits, narrowed by the mode asked for, never write for others.
TEST(OwnFile, WhatIsMadeTakesTheFoldersModes) {
    QTemporaryDir dir;
    const std::string d = dir.path().toStdString();
    struct Case {
        unsigned folder, asked, file, sub;
    };
    const Case cases[] = {
        {0750, 0666, 0640, 0750},
        {0750, 0600, 0600, 0750},
        {0755, 0666, 0644, 0755},
        {0700, 0666, 0600, 0700},
        {0777, 0666, 0664, 0775},   // never writable by every account
        {02770, 0666, 0660, 02770}, // a group's share keeps its set-group bit on folders
    };
    const mode_t before = ::umask(077);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        const std::string f = d + "/set" + std::to_string(n++);
        ASSERT_EQ(::mkdir(f.c_str(), 0700), 0);
        ASSERT_EQ(::chmod(f.c_str(), c.folder), 0);
        for (int flags : {O_CREAT | O_EXCL | O_WRONLY, O_CREAT | O_RDWR}) {
            const std::string p = f + "/JURNAL" + std::to_string(flags & O_EXCL ? 1 : 2) + ".LCK";
            const int fd = ownfile::open(p, flags, c.asked);
            ASSERT_GE(fd, 0);
            struct stat st {};
            ASSERT_EQ(::fstat(fd, &st), 0);
            EXPECT_EQ(st.st_mode & 07777, c.file);
            ::close(fd);
        }
        // An existing file keeps its own mode.
        const std::string kept = f + "/G_KONTRO.DU2";
        std::ofstream(kept) << "x";
        ASSERT_EQ(::chmod(kept.c_str(), 0604), 0);
        const int fd = ownfile::open(kept, O_CREAT | O_RDWR);
        ASSERT_GE(fd, 0);
        ::close(fd);
        struct stat st {};
        ASSERT_EQ(::stat(kept.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0604u);
        ASSERT_TRUE(ownfile::make_folder(f + "/Photos"));
        ASSERT_EQ(::stat((f + "/Photos").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.sub);
        std::FILE* s = ownfile::fopen(f + "/KVBackup.sta", "wxb", c.asked);
        ASSERT_NE(s, nullptr);
        std::fclose(s);
        ASSERT_EQ(::stat((f + "/KVBackup.sta").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.file);
    }
    ::umask(before);
}

// A second hard link to a file is refused for writing (the other name may lie outside
// the data set) and left alone; reading through a read-only open stays possible.
TEST(OwnFile, ASecondHardLinkIsRefusedForWritingAndKeptWhole) {
    QTemporaryDir dir;
    const std::string d = dir.path().toStdString();
    const std::string outside = d + "/outside.txt";
    std::ofstream(outside) << "not yours";
    const std::string p = d + "/FILEIDX.LCK";
    ASSERT_EQ(::link(outside.c_str(), p.c_str()), 0);
    for (int flags : {O_RDWR, O_WRONLY | O_TRUNC, O_CREAT | O_RDWR | O_TRUNC, O_WRONLY | O_APPEND}) {
        errno = 0;
        EXPECT_LT(ownfile::open(p, flags), 0) << flags;
        EXPECT_TRUE(ownfile::refused(errno));
    }
    EXPECT_EQ(ownfile::fopen(p, "wb"), nullptr);
    EXPECT_FALSE(ownfile::plain_or_absent(p));
    EXPECT_EQ(read_all(outside), "not yours");
    const int fd = ownfile::open(p, O_RDONLY);
    EXPECT_GE(fd, 0);
    if (fd >= 0) ::close(fd);
}

// Rename and removal act on plain files only: a link, a folder or a pipe at either
// name is left where it stands, and what lies behind a link is untouched.
TEST(OwnFile, RenameAndRemoveTouchOnlyPlainFiles) {
    QTemporaryDir dir;
    const std::string d = dir.path().toStdString();
    const std::string outside = d + "/outside.txt";
    std::ofstream(outside) << "not yours";
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        bool removed;
    };
    const Case cases[] = {
        {"nothing", [](const std::string&) {}, true},
        {"plain file", [](const std::string& p) { std::ofstream(p) << "x"; }, true},
        {"link to a file", [&](const std::string& p) { ASSERT_EQ(::symlink(outside.c_str(), p.c_str()), 0); }, false},
        {"dangling link", [&](const std::string& p) { ASSERT_EQ(::symlink((d + "/none").c_str(), p.c_str()), 0); },
         false},
        {"folder", [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0700), 0); }, false},
        {"pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string p = d + "/G_JURNAL" + std::to_string(n++) + ".CDX";
        c.make(p);
        struct stat before {};
        const bool stood = ::lstat(p.c_str(), &before) == 0;
        // Renamed over: only where nothing or a plain file stands.
        const std::string work = p + ".IDXTMP";
        std::ofstream(work) << "fresh";
        EXPECT_EQ(ownfile::rename(work, p), c.removed);
        if (!c.removed) {
            EXPECT_TRUE(ownfile::refused(errno));
            struct stat after {};
            ASSERT_EQ(::lstat(p.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino);
            EXPECT_TRUE(ownfile::remove(work));
        }
        EXPECT_EQ(ownfile::remove(p), c.removed);
        EXPECT_EQ(::lstat(p.c_str(), &before) == 0, stood && !c.removed);
    }
    EXPECT_EQ(read_all(outside), "not yours");
    // A folder is taken only as a folder, never through a link to one.
    const std::string link = d + "/DU2DB";
    ASSERT_EQ(::symlink(d.c_str(), link.c_str()), 0);
    EXPECT_FALSE(ownfile::is_folder(link));
    EXPECT_TRUE(ownfile::refused(errno));
    EXPECT_LT(ownfile::open_folder(link), 0);
    EXPECT_FALSE(ownfile::make_folder(link));
    EXPECT_FALSE(ownfile::remove_folder(link));
    EXPECT_TRUE(ownfile::is_folder(d));
}

// The texts say what happened: a full disk, a read-only account or mount, a link.
TEST(OwnFile, EveryFailureIsNamedForWhatItIs) {
    QTemporaryDir dir;
    const std::string p = dir.path().toStdString() + "/JURNAL.LCK";
    struct Case {
        int err;
        ownfile::Why why;
        const char* english;
        const char* indonesian;
    };
    const Case cases[] = {
        {ENOSPC, ownfile::Why::FULL, "is full", "penuh"},
        {EDQUOT, ownfile::Why::FULL, "is full", "penuh"},
        {EACCES, ownfile::Why::READ_ONLY, "read-only", "read-only"},
        {EROFS, ownfile::Why::READ_ONLY, "read-only", "read-only"},
        {EPERM, ownfile::Why::READ_ONLY, "read-only", "read-only"},
        {ELOOP, ownfile::Why::NOT_PLAIN, "not a plain file", "bukan file biasa"},
        {EISDIR, ownfile::Why::NOT_PLAIN, "not a plain file", "bukan file biasa"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        EXPECT_EQ(ownfile::why(c.err), c.why);
        const std::string en = ownfile::failure_text(p, c.err, true);
        const std::string id = ownfile::failure_text(p, c.err, false);
        EXPECT_NE(en.find(c.english), std::string::npos) << en;
        EXPECT_NE(id.find(c.indonesian), std::string::npos) << id;
        EXPECT_NE(en.find(p), std::string::npos);
    }
    EXPECT_TRUE(ownfile::failure_text(p, EIO, true).empty());
    // Found afterwards from the file and its folder.
    static int planted = 0;
    ownfile::set_fail_watch([](const char*, const std::string&) { return planted; });
    planted = ENOSPC;
    EXPECT_EQ(ownfile::open(p, O_CREAT | O_RDWR), -1);
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(ownfile::diagnose(p), ownfile::Why::FULL);
    planted = 0;
    ownfile::set_fail_watch(nullptr);
    EXPECT_EQ(ownfile::diagnose(p), ownfile::Why::OTHER);
    ASSERT_EQ(::symlink("/dev/null", p.c_str()), 0);
    EXPECT_EQ(ownfile::diagnose(p), ownfile::Why::NOT_PLAIN);
}

}  // namespace
