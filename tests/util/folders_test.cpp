/*
 * Checks how paths are composed from the program-wide settings: a test stores texts with the
 * setters, then compares what the RET_ getters build from them. The settings outlive a test, so
 * the fixture resets both globals and folders before and after each one. Most results depend on
 * the current data folder, so tests that expect a path under it set it first.
 */
#include <gtest/gtest.h>

#include "util/folders.h"
#include "util/globals.h"

namespace {

class FoldersTest : public ::testing::Test {
protected:
    void SetUp() override { globals_reset_for_tests(); folders_reset_for_tests(); }
    void TearDown() override { globals_reset_for_tests(); folders_reset_for_tests(); }

    // The settings as the shell fills them when a data set opens.
    static void open_data_set(const std::string& data, const std::string& prog) {
        DIR_CURRENT_SET(data);
        // The first three characters are the drive root, so "C:\Prog\" gives "C:\" and the folder
        // becomes "C:\Temp_DU2".
        DIR_WORKSTATION_SET(prog.substr(0, 3) + "Temp_DU2");
        DIR_DBTEMP_SET(prog.substr(0, 3) + "Temp_DU2" + "\\DU2Temp");
        DIR_REPORT_SET(prog + "DU2Rep");
        ALIASSECURISET("G_SECURI");
        DIR_DB_SET(data + "DU2DB");
        DIR_BACK_SET(data + "DU2Back");
        // Reads the backup folder back, so it must come after DIR_CURRENT_SET and DIR_BACK_SET.
        // The stored text is then a full path with a colon.
        FILE_BACKUPTEMP_SET(RET_DIR_BACK() + "\\TEMP.zip");
        FILE_SYSTEMFAILED_SET(data + "FailedGL.sys");
    }
};

TEST_F(FoldersTest, LayoutOfAnOpenDataSet) {
    open_data_set("D:\\Acc\\PT ABC\\", "C:\\Prog\\");
    EXPECT_EQ(RET_DIR_DB(), "D:\\Acc\\PT ABC\\DU2DB");
    EXPECT_EQ(RET_DIR_BACK(), "D:\\Acc\\PT ABC\\DU2Back");
    EXPECT_EQ(RET_FILE_BACKUPTEMP(), "D:\\Acc\\PT ABC\\DU2Back\\TEMP.zip");
    EXPECT_EQ(RET_FILE_SYSTEMFAILED(), "D:\\Acc\\PT ABC\\FailedGL.sys");
    // Built from the workstation folder, not the data folder, and it ends in a backslash, unlike
    // the other folders here.
    EXPECT_EQ(RET_DIR_REPDB(), "C:\\Temp_DU2\\Rep_DB\\");
    EXPECT_EQ(RET_DIR_DBTEMP(), "C:\\Temp_DU2\\DU2Temp");
    EXPECT_EQ(RET_DIR_REPORT(), "C:\\Prog\\DU2Rep");
    EXPECT_EQ(RET_DIR_PHOTOS(), "D:\\Acc\\PT ABC\\Photos");
}

TEST_F(FoldersTest, ColonRule) {
    DIR_CURRENT_SET("D:\\Acc\\");
    // A text with a colon comes back as it is; other texts are put behind the current folder with
    // no separator added, so that folder must end in a backslash.
    struct Case { const char* path; const char* expected; } cases[] = {
        {"Rep_01", "D:\\Acc\\Rep_01"},
        {"E:\\X", "E:\\X"},
        {"", "D:\\Acc\\"},
        {"\\\\server\\share", "D:\\Acc\\\\\\server\\share"},  // no colon: relative
    };
    for (const auto& c : cases) EXPECT_EQ(RET_DIR(c.path), c.expected) << c.path;
    // A relative tables-folder setting gives the same as the absolute one.
    DIR_DB_SET("DU2DB");
    EXPECT_EQ(RET_DIR_DB(), "D:\\Acc\\DU2DB");
    FILE_BACKUPTEMP_SET("TEMP.zip");
    DIR_BACK_SET("DU2Back");
    // Two steps: the file has no colon and goes below the backup folder, which has none either and
    // goes below the current folder.
    EXPECT_EQ(RET_FILE_BACKUPTEMP(), "D:\\Acc\\DU2Back\\TEMP.zip");
}

TEST_F(FoldersTest, ResultsFollowTheCurrentDataFolder) {
    DIR_CURRENT_SET("D:\\A\\");
    EXPECT_EQ(RET_DIR_PHOTOS(), "D:\\A\\Photos");
    DIR_CURRENT_SET("D:\\B\\");
    // The getter composes at each call, so a changed data folder shows at once.
    EXPECT_EQ(RET_DIR_PHOTOS(), "D:\\B\\Photos");
    // Before anything is set, paths are composed from empty texts.
    DIR_CURRENT_SET("");
    EXPECT_EQ(RET_DIR_DB(), "");
    EXPECT_EQ(RET_DIR_REPDB(), "\\Rep_DB\\");
    EXPECT_EQ(RET_FILE_BACKUPTEMP(), "\\");
}

TEST_F(FoldersTest, BuildText) {
    APPLICATIONNAMESET("NOLK");
    APPRELEASESET("341 Build 2024.03.07");
    EXPECT_EQ(RET_BUILD(), "NOLK, Release : 341 Build 2024.03.07");
}

TEST_F(FoldersTest, ListsAreCopies) {
    std::vector<std::string> files{"G_JURNAL.DU2", "G_KONTRO.DU2"};
    EXPECT_EQ(LISTDBFILESSET(files), files);
    files.push_back("G_X.DU2");
    // The caller's list has three names by now, the stored one still two.
    EXPECT_EQ(LISTDBFILESGET().size(), 2u);
    EXPECT_TRUE(INDEXFILESGET().empty());
    INDEXFILESSET({"G_JURNAL"});
    EXPECT_EQ(INDEXFILESGET(), std::vector<std::string>{"G_JURNAL"});
}

}  // namespace
