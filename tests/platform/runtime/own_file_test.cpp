// The opening of the program's own lock, marker and work files in a data folder:
// never through a link, never anything but a plain file, and nothing outside touched.
#include "platform/runtime/own_file.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

TEST(OwnFile, AFileMadeNewHasTheModeAskedLessTheUmask) {
    QTemporaryDir dir;
    const std::string p = dir.path().toStdString() + "/DU2DB.SWP.NEW";
    const mode_t before = ::umask(022);
    const int fd = ownfile::open(p, O_CREAT | O_EXCL | O_WRONLY, 0640);
    ::umask(before);
    ASSERT_GE(fd, 0);
    struct stat st {};
    ASSERT_EQ(::fstat(fd, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ::close(fd);
}

}  // namespace
