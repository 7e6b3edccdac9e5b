// The data set's folders held: nothing below a held folder is ever read, written, made,
// renamed or removed through what stands under a folder's name, when it was held or at
// any moment later.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "platform/runtime/own_file.h"

namespace {

namespace fs = std::filesystem;

std::string whole(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

void put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Everything under a folder, as names, kinds and bytes: equal before and after when
// nothing was touched there.
std::map<std::string, std::string> snapshot(const std::string& folder) {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); it != fs::recursive_directory_iterator(); ++it) {
        const auto st = it->symlink_status(ec);
        const std::string rel = fs::relative(it->path(), folder, ec).string();
        if (fs::is_regular_file(st)) out[rel] = "file:" + whole(it->path().string());
        else if (fs::is_directory(st)) out[rel] = "folder";
        else out[rel] = "other";
    }
    return out;
}

// A company folder with a year folder and its tables folder, another company's data set
// and an outside folder beside it.
struct DataSet {
    QTemporaryDir dir;
    std::string root = dir.path().toStdString();
    std::string company = root + "/PT Satu";
    std::string year = company + "/2027";
    std::string tables = year + "/DU2DB";
    std::string other = root + "/PT Lain/2027/DU2DB";
    std::string outside = root + "/outside";
    DataSet() {
        fs::create_directories(tables);
        fs::create_directories(other);
        fs::create_directories(outside);
        put(tables + "/G_JURNAL.DU2", "the books");
        put(other + "/G_JURNAL.DU2", "the other company's books");
        put(outside + "/G_JURNAL.DU2", "outside");
    }
};

// What may stand under a held folder's name after it was held.
struct Planted {
    const char* what;
    std::function<void(const DataSet&, const std::string& at)> plant;
};

const Planted kPlanted[] = {
    {"a link to a folder outside", [](const DataSet& d, const std::string& at) { fs::create_directory_symlink(d.outside, at); }},
    {"a link into another company's data set",
     [](const DataSet& d, const std::string& at) { fs::create_directory_symlink(d.other, at); }},
    {"a dangling link", [](const DataSet& d, const std::string& at) { fs::create_symlink(d.root + "/none", at); }},
    {"a pipe", [](const DataSet&, const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
    {"a file", [](const DataSet&, const std::string& at) { put(at, "a file"); }},
    {"a link to a device", [](const DataSet&, const std::string& at) { fs::create_symlink("/dev/null", at); }},
};

// Every kind of operation of the gate on a path below `folder`; each must fail without
// touching anything outside (the caller compares).
void every_operation(const std::string& folder) {
    const std::string f = folder + "/G_JURNAL.DU2";
    const int fd = ownfile::open(f, O_RDWR);
    EXPECT_LT(fd, 0);
    if (fd >= 0) ::close(fd);
    const int made = ownfile::open(folder + "/JURNAL.LCK", O_CREAT | O_WRONLY);
    EXPECT_LT(made, 0);
    if (made >= 0) ::close(made);
    std::string bytes;
    EXPECT_FALSE(ownfile::read_all(f, bytes));
    std::vector<std::string> names;
    EXPECT_FALSE(ownfile::list(folder, names));
    EXPECT_FALSE(ownfile::copy_file(f, folder + "/COPY.DU2"));
    EXPECT_FALSE(ownfile::rename(f, folder + "/G_JURNAL.OLD"));
    EXPECT_FALSE(ownfile::remove(f));
    EXPECT_FALSE(ownfile::make_folder(folder + "/Photos"));
    EXPECT_FALSE(ownfile::remove_tree(folder + "/Photos"));
    EXPECT_FALSE(ownfile::set_mode(f, 0600));
    EXPECT_LT(ownfile::open_unnamed(folder, ".kvsort-"), 0);
    EXPECT_TRUE(ownfile::make_temp_folder(folder, "~X-").empty());
}

TEST(HeldFolder, WhatStandsUnderAHeldFolderNameLaterIsNeverGoneThrough) {
    for (const char* level : {"company", "year", "tables"}) {
        for (const Planted& p : kPlanted) {
            SCOPED_TRACE(std::string(level) + ": " + p.what);
            DataSet d;
            ownfile::HeldFolder company(d.company), year(d.year), tables(d.tables);
            ASSERT_TRUE(company.held() && year.held() && tables.held());
            const std::string& at = std::string(level) == "company" ? d.company
                                    : std::string(level) == "year" ? d.year
                                                                   : d.tables;
            fs::rename(at, at + ".away");
            p.plant(d, at);
            const auto outside = snapshot(d.outside), other = snapshot(d.root + "/PT Lain");
            every_operation(d.tables);
            EXPECT_EQ(snapshot(d.outside), outside);
            EXPECT_EQ(snapshot(d.root + "/PT Lain"), other);
            // Put back, the folder is what it was.
            fs::remove(at);
            fs::rename(at + ".away", at);
            std::string bytes;
            EXPECT_TRUE(ownfile::read_all(d.tables + "/G_JURNAL.DU2", bytes));
            EXPECT_EQ(bytes, "the books");
        }
    }
}

TEST(HeldFolder, AFolderThatIsNoPlainFolderIsRefusedByName) {
    for (const Planted& p : kPlanted) {
        SCOPED_TRACE(p.what);
        DataSet d;
        fs::rename(d.year, d.year + ".away");
        p.plant(d, d.year);
        ownfile::HeldFolder company(d.company);
        ASSERT_TRUE(company.held());
        ownfile::HeldFolder year(d.year);
        EXPECT_FALSE(year.held());
        EXPECT_EQ(year.error(), ELOOP);
        const std::string text = ownfile::not_plain_folder_text(d.year, true);
        EXPECT_NE(text.find(d.year), std::string::npos);
        EXPECT_NE(ownfile::not_plain_folder_text(d.year, false).find("bukan folder biasa"), std::string::npos);
    }
    DataSet d;
    ownfile::HeldFolder none(d.root + "/PT Tidak Ada");
    EXPECT_FALSE(none.held());
    EXPECT_EQ(none.error(), ENOENT);
}

TEST(HeldFolder, AFolderRemovedAndMadeAgainIsHeldAgain) {
    DataSet d;
    ownfile::HeldFolder company(d.company), year(d.year), tables(d.tables);
    fs::remove_all(d.year);
    fs::create_directories(d.tables);
    const int fd = ownfile::open(d.tables + "/G_KONTRO.DU2", O_CREAT | O_WRONLY);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_TRUE(fs::exists(d.tables + "/G_KONTRO.DU2"));
    // The program's own exchange of two folders: the name's new folder is the one used.
    const std::string fresh = d.year + "/~DU2DB-new";
    fs::create_directories(fresh);
    put(fresh + "/G_JURNAL.DU2", "restored");
    ASSERT_TRUE(ownfile::exchange_folders(fresh, d.tables));
    std::string bytes;
    EXPECT_TRUE(ownfile::read_all(d.tables + "/G_JURNAL.DU2", bytes));
    EXPECT_EQ(bytes, "restored");
}

// The tables folder exchanged for a link to an outside copy, again and again, while
// files of it are made, written, read, renamed and removed: nothing outside is ever read
// or written, and every operation either did its work in the tables folder or failed.
TEST(HeldFolder, AFolderExchangedForALinkWhileItIsUsedIsNeverFollowed) {
    DataSet d;
    fs::copy(d.tables, d.outside + "/DU2DB");
    put(d.outside + "/DU2DB/G_JURNAL.DU2", "outside copy");
    const std::string swap = d.year + "/DU2DB.swap";
    fs::create_directory_symlink(d.outside + "/DU2DB", swap);
    const auto before = snapshot(d.outside);
    ownfile::HeldFolder company(d.company), year(d.year), tables(d.tables);
    std::atomic<bool> stop{false};
    std::atomic<int> exchanges{0};
    std::thread swapper([&] {
        while (!stop.load()) {
            if (::renameat2(AT_FDCWD, d.tables.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE) == 0) ++exchanges;
            std::this_thread::yield();
        }
    });
    int done = 0, refused = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::string name = d.tables + "/W" + std::to_string(i % 7) + ".DU2";
        std::string bytes;
        if (ownfile::read_all(d.tables + "/G_JURNAL.DU2", bytes)) {
            EXPECT_EQ(bytes, "the books");
        }
        const int fd = ownfile::open(name, O_CREAT | O_WRONLY | O_TRUNC);
        if (fd < 0) {
            ++refused;
            continue;
        }
        EXPECT_EQ(::write(fd, "saved", 5), 5);
        ::close(fd);
        if (ownfile::rename(name, name + ".OLD")) ownfile::remove(name + ".OLD");
        ++done;
    }
    stop = true;
    swapper.join();
    // Back in its place if the last exchange left the link there.
    struct stat st {};
    if (::lstat(d.tables.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        ASSERT_EQ(::renameat2(AT_FDCWD, d.tables.c_str(), AT_FDCWD, swap.c_str(), RENAME_EXCHANGE), 0);
    }
    EXPECT_EQ(snapshot(d.outside), before);
    EXPECT_GT(exchanges.load(), 0);
    EXPECT_GT(done, 0);
    EXPECT_EQ(whole(d.tables + "/G_JURNAL.DU2"), "the books");
    std::printf("%d exchanges; %d rounds done in the tables folder, %d refused\n", exchanges.load(), done, refused);
}

}  // namespace
