// The data upgrade's file helpers: a table's name that a link, a dangling link, a pipe
// or a device stands under is never copied from, made through or written through.
#include "util/datafiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Follows links, and gives an empty string for a file that cannot be opened.
std::string bytes_of(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

struct UpgradeFolder {
    QTemporaryDir dir;
    // Members are initialised in the order they are declared, so dir must stay before root, and
    // root before the two paths built from it. The tree is removed when dir is destroyed.
    std::string root = dir.path().toStdString();
    std::string db = root + "/DU2DB";
    std::string outside = root + "/outside";
    UpgradeFolder() {
        std::filesystem::create_directories(db);
        std::filesystem::create_directories(outside);
        std::ofstream(db + "/G_KONTRO.DU2", std::ios::binary) << "the books";
        std::ofstream(outside + "/secret", std::ios::binary) << "outside";
    }
};

TEST(DataFiles, APlantUnderEitherNameIsRefusedAndNothingOutsideIsTouched) {
    struct Case {
        const char* what;
        bool atSource;  // the plant stands at the copied file's name, else at the target's
        // A plain function pointer, so the lambdas cannot capture anything; the outside folder and
        // the place for the plant come in as arguments.
        void (*plant)(const std::string& outside, const std::string& at);
    };
    const Case cases[] = {
        {"a link to an outside file as the source", true,
         [](const std::string& o, const std::string& at) { ASSERT_EQ(::symlink((o + "/secret").c_str(), at.c_str()), 0); }},
        {"a pipe as the source", true, [](const std::string&, const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
        {"a device as the source", true,
         [](const std::string&, const std::string& at) { ASSERT_EQ(::symlink("/dev/zero", at.c_str()), 0); }},
        {"a dangling link as the target", false,
         [](const std::string& o, const std::string& at) { ASSERT_EQ(::symlink((o + "/made").c_str(), at.c_str()), 0); }},
        {"a link to an outside file as the target", false,
         [](const std::string& o, const std::string& at) { ASSERT_EQ(::symlink((o + "/secret").c_str(), at.c_str()), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so no plant or copy of an earlier one is left behind.
        UpgradeFolder f;
        const std::string source = f.db + "/G_OLD.DU2", target = f.db + "/G_NEW.DU2";
        // With the plant at the target, the source must be a good file; otherwise its absence
        // alone could explain the refusal.
        if (!c.atSource) std::ofstream(source, std::ios::binary) << "old table";
        c.plant(f.outside, c.atSource ? source : target);
        // The refusal has to come before any reading: opening the pipe would wait for a writer,
        // and /dev/zero never ends.
        EXPECT_FALSE(kv::data_file_copy(f.db, "G_OLD.DU2", "G_NEW.DU2"));
        EXPECT_FALSE(kv::data_file_rename(f.db, "G_OLD.DU2", "G_NEW.DU2"));
        // A write through a link would change this file, and one through the dangling link would
        // create "made" in the same folder.
        EXPECT_EQ(bytes_of(f.outside + "/secret"), "outside");
        EXPECT_FALSE(std::filesystem::exists(f.outside + "/made"));
        EXPECT_EQ(bytes_of(f.db + "/G_KONTRO.DU2"), "the books");
        struct stat st {};
        // lstat looks at the name itself. stat would follow a link to the outside file and report
        // a regular file, so the check below could not tell whether the plant is still there.
        EXPECT_EQ(::lstat((c.atSource ? source : target).c_str(), &st), 0) << "the plant went";
        EXPECT_FALSE(S_ISREG(st.st_mode));
    }
    // The erase removes a plain file and refuses anything else, untouched.
    UpgradeFolder f;
    ASSERT_EQ(::symlink((f.outside + "/secret").c_str(), (f.db + "/G_LINK.DU2").c_str()), 0);
    EXPECT_FALSE(kv::data_file_erase(f.db, "G_LINK.DU2"));
    EXPECT_EQ(bytes_of(f.outside + "/secret"), "outside");
    EXPECT_TRUE(kv::data_file_erase(f.db, "G_KONTRO.DU2"));
    // A file that is not there counts as erased, so false means that something still stands under
    // the name.
    EXPECT_TRUE(kv::data_file_erase(f.db, "G_NONE.DU2"));
    EXPECT_FALSE(std::filesystem::exists(f.db + "/G_KONTRO.DU2"));
}

TEST(DataFiles, PlainFilesAreCopiedRenamedAndErased) {
    UpgradeFolder f;
    ASSERT_TRUE(kv::data_file_copy(f.db, "G_KONTRO.DU2", "G_COPY.DU2"));
    // Compares the content, as an empty file under the new name would also exist.
    EXPECT_EQ(bytes_of(f.db + "/G_COPY.DU2"), "the books");
    ASSERT_TRUE(kv::data_file_rename(f.db, "G_COPY.DU2", "G_MOVED.DU2"));
    // Unlike the copy, the rename must leave nothing under the old name.
    EXPECT_FALSE(std::filesystem::exists(f.db + "/G_COPY.DU2"));
    EXPECT_EQ(bytes_of(f.db + "/G_MOVED.DU2"), "the books");
    EXPECT_TRUE(kv::data_file_erase(f.db, "G_MOVED.DU2"));
    EXPECT_FALSE(std::filesystem::exists(f.db + "/G_MOVED.DU2"));
}

}  // namespace
