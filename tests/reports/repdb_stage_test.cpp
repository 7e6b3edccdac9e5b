// The report run's fresh folder: swapped in after a complete run, dropped after a
// cancelled or failed one, owner-only, a leftover of an interrupted run cleared.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "reports/repdb_stage.h"
#include "util/msgbox_recorder.h"
#include "util/paths.h"

namespace {

namespace fs = std::filesystem;

// A stage opens a fresh folder beside the target, the run writes there, and COMMIT puts it in the
// target's place. Each test starts with a target holding two old sets and checks the disk after a
// commit or after the stage goes out of scope without one. The names ending in .new~ and .old~ are
// the working folders that must be gone afterwards.
class RepStageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        target_ = dir_.path().toStdString() + "/Rep_05";
        fs::create_directories(target_);
        write(target_ + "/GLPPHP21.DBF", "old");
        write(target_ + "/GLPOTP21.DBF", "old");
    }
    static void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    static std::string read(const std::string& path) {
        std::ifstream in(path);
        std::string s;
        std::getline(in, s);
        return s;
    }
    // The Windows form with a closing backslash. The cancel test passes the path without it, so
    // both spellings are covered.
    std::string folder() const { return windows_path(target_) + "\\"; }

    QTemporaryDir dir_;
    std::string target_;
    kv::MsgBoxRecorder boxes_;
    // Declared after boxes_, which it refers to: members are built in this order and destroyed in
    // reverse, so the recorder outlives its scope.
    kv::MsgBoxRecorder::Scope useBoxes_{boxes_};
};

TEST_F(RepStageTest, CompleteRunReplacesTheWholeFolder) {
    REPDBSTAGE stage(folder());
    ASSERT_TRUE(stage.OPEN());
    EXPECT_EQ(stage.TARGET(), folder());
    // The fresh folder's path ends in a separator, so file names are appended directly.
    const std::string fresh = native_path(stage.FOLDER());
    write(fresh + "GLPOTP21.DBF", "new");
    // The old folder is untouched while the run writes.
    EXPECT_EQ(read(target_ + "/GLPOTP21.DBF"), "old");
    ASSERT_TRUE(stage.COMMIT());
    EXPECT_EQ(read(target_ + "/GLPOTP21.DBF"), "new");
    // No set of the earlier run stays beside the new one.
    EXPECT_FALSE(fs::exists(target_ + "/GLPPHP21.DBF"));
    EXPECT_FALSE(fs::exists(target_ + ".new~"));
    EXPECT_FALSE(fs::exists(target_ + ".old~"));
    struct stat st {};
    ASSERT_EQ(::stat(target_.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: all rights for the owner, none
    // for group and others.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(RepStageTest, CancelledRunLeavesThePreviousFolder) {
    {
        // The inner block ends without COMMIT, so leaving it destroys the stage and must drop the
        // half-written folder.
        REPDBSTAGE stage(windows_path(target_));  // without the backslash
        ASSERT_TRUE(stage.OPEN());
        write(native_path(stage.FOLDER()) + "GLPOTP21.DBF", "half");
        struct stat st {};
        ASSERT_EQ(::stat(native_path(stage.FOLDER()).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
    EXPECT_EQ(read(target_ + "/GLPOTP21.DBF"), "old");
    EXPECT_EQ(read(target_ + "/GLPPHP21.DBF"), "old");
    EXPECT_FALSE(fs::exists(target_ + ".new~"));
}

TEST_F(RepStageTest, LeftoverClearedAndFirstRunMakesTheFolder) {
    fs::create_directories(target_ + ".new~");
    write(target_ + ".new~/GLGAJIAN.DBF", "stale");
    // With the target gone as well, this run is both the first one and one that follows an
    // interrupted run.
    fs::remove_all(target_);
    REPDBSTAGE stage(folder());
    ASSERT_TRUE(stage.OPEN());
    EXPECT_FALSE(fs::exists(target_ + ".new~/GLGAJIAN.DBF"));
    ASSERT_TRUE(stage.COMMIT());
    EXPECT_TRUE(fs::is_directory(target_));
    // Nothing was written to the stage, so a file here could only be the stale one carried over.
    EXPECT_TRUE(fs::is_empty(target_));
}

}  // namespace
