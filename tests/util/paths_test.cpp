#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "util/paths.h"
#include "util/shown_path.h"

namespace fs = std::filesystem;

namespace {

class PathsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        root = tmp.path().toStdString();
        kv::set_drive_root('D', root + "/d");
        kv::set_user_folders(root + "/data/Kavrel", root + "/cache/Kavrel");
        kv::set_program_folder_native(root + "/prog");
        fs::create_directories(root + "/d");
        fs::create_directories(root + "/prog");
    }
    void TearDown() override {
        kv::set_drive_root('D', "");
        kv::set_drive_root('N', "");
        kv::set_share_root("\\\\srv\\data", "");
        kv::set_user_folders("", "");
        kv::set_program_folder_native("");
        kv::set_program_folder_writable_override(-1);
    }
    static void touch(const std::string& p) {
        fs::create_directories(fs::path(p).parent_path());
        std::ofstream(p) << "x";
    }
    QTemporaryDir tmp;
    std::string root;
};

TEST_F(PathsTest, DriveMappingAndSeparators) {
    EXPECT_EQ(native_path("D:\\Acc\\PT ABC\\"), root + "/d/Acc/PT ABC/");
    EXPECT_EQ(native_path("d:\\x"), root + "/d/x");
    EXPECT_EQ(native_path("Z:\\"), "/");
    EXPECT_EQ(native_path("Z:\\tmp"), "/tmp");
    EXPECT_EQ(native_path(""), "");
    EXPECT_EQ(native_path("Rep_01"), "Rep_01");  // relative stays relative
}

TEST_F(PathsTest, ExistingNamesMatchWithoutRegardToCase) {
    touch(root + "/d/Acc/DU2DB/G_JURNAL.DU2");
    EXPECT_EQ(native_path("D:\\acc\\du2db\\g_jurnal.du2"), root + "/d/Acc/DU2DB/G_JURNAL.DU2");
    // A missing file keeps the system's spelling, under the folder as it exists.
    EXPECT_EQ(native_path("D:\\ACC\\DU2DB\\G_Kontro.DU2"), root + "/d/Acc/DU2DB/G_Kontro.DU2");
    // Below a missing folder nothing is matched.
    EXPECT_EQ(native_path("D:\\Acc\\New\\Sub"), root + "/d/Acc/New/Sub");
}

TEST_F(PathsTest, ExactSpellingWinsOverOtherCases) {
    touch(root + "/d/a.txt");
    touch(root + "/d/A.txt");
    EXPECT_EQ(native_path("D:\\A.txt"), root + "/d/A.txt");
    EXPECT_EQ(native_path("D:\\a.TXT"), root + "/d/A.txt");  // first in sorted order
}

TEST_F(PathsTest, Windows1252NamesBecomeUtf8) {
    touch(root + "/d/Caf\xC3\xA9.txt");
    EXPECT_EQ(native_path("D:\\CAF\xC9.TXT"), root + "/d/Caf\xC3\xA9.txt");
    EXPECT_EQ(windows_path(root + "/d/Caf\xC3\xA9.txt"), "D:\\Caf\xE9.txt");
}

TEST_F(PathsTest, WorkstationFolderLivesInCache) {
    EXPECT_EQ(native_path("C:\\Temp_DU2\\DU2Temp"), root + "/cache/Kavrel/Temp_DU2/DU2Temp");
    EXPECT_EQ(native_path("Z:\\TEMP_DU2\\Rep_DB\\"), root + "/cache/Kavrel/Temp_DU2/Rep_DB/");
    EXPECT_EQ(native_path("C:\\Temp_DU2"), root + "/cache/Kavrel/Temp_DU2");
}

TEST_F(PathsTest, ProgramFilesMoveWhenProgramFolderIsReadOnly) {
    const std::string work = WorkDir();
    EXPECT_EQ(work, windows_path(root + "/prog") + "\\");
    kv::set_program_folder_writable_override(1);
    EXPECT_EQ(native_path(work + "VOError.log"), root + "/prog/VOError.log");
    kv::set_program_folder_writable_override(0);
    struct Case { const char* name; const char* expected; } cases[] = {
        {"VOError.log", "/data/Kavrel/VOError.log"},
        {"NOLK.DIR", "/data/Kavrel/NOLK.DIR"},
        {"NOLKMAP.DIR", "/data/Kavrel/NOLKMAP.DIR"},
        {"NETREM.KVS", "/data/Kavrel/NETREM.KVS"},
        {"Temp\\", "/data/Kavrel/Temp/"},
        {"temp\\G_JURNAL.DU2", "/data/Kavrel/temp/G_JURNAL.DU2"},
        {"DU2Rep\\lap.rpt", "/prog/DU2Rep/lap.rpt"},  // shipped files stay
    };
    for (const auto& c : cases) EXPECT_EQ(native_path(work + c.name), root + c.expected) << c.name;
}

// What the user reads is the place on this computer, never the program's drive-letter
// spelling; what the user types or was shown comes back to the program's own form.
TEST_F(PathsTest, ShownAndTypedPathsAreTheNativeOnes) {
    touch(root + "/d/Caf\xC3\xA9/DU2DB/G_JURNAL.DU2");
    const std::string win = windows_path(root + "/d/Caf\xC3\xA9") + "\\DU2DB";
    EXPECT_EQ(win, "D:\\Caf\xE9\\DU2DB");
    // Windows-1252 text of the native path, the folder spelled as it exists.
    EXPECT_EQ(shown_path("d:\\caf\xC9\\du2db"), root + "/d/Caf\xE9/DU2DB");
    EXPECT_EQ(shown_path("Z:\\usr\\lib\\"), "/usr/lib/");
    // The workstation folder is where it really lies, in the user's cache.
    EXPECT_EQ(shown_path("Z:\\Temp_DU2\\RP3REP03.DIC"), root + "/cache/Kavrel/Temp_DU2/RP3REP03.DIC");
    EXPECT_EQ(shown_path(""), "");
    struct Case {
        std::string typed, program;
    } cases[] = {
        {shown_path(win), win},
        {root + "/d/New Co/", "D:\\New Co\\"},
        {"D:\\Kept\\", "D:\\Kept\\"},  // the program's own form stays
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(typed_path(c.typed), c.program) << c.typed;
        EXPECT_EQ(native_path(typed_path(c.typed)), native_path(c.program)) << c.typed;
    }
}

TEST_F(PathsTest, WindowsFormUsesLongestMappedRoot) {
    fs::create_directories(root + "/d/share");
    kv::set_drive_root('N', root + "/d/share");
    EXPECT_EQ(windows_path(root + "/d/share/x/y"), "N:\\x\\y");
    EXPECT_EQ(windows_path(root + "/d/q"), "D:\\q");
    EXPECT_EQ(windows_path("/usr/lib"), "Z:\\usr\\lib");
    EXPECT_EQ(windows_path(root + "/d"), "D:\\");
    // Round trip.
    EXPECT_EQ(native_path(windows_path(root + "/d/share/x")), root + "/d/share/x");
}

TEST_F(PathsTest, NetworkSharesMapToMountPoints) {
    touch(root + "/mnt/Acc/DU2DB/G_JURNAL.DU2");
    EXPECT_EQ(native_path("\\\\srv\\data\\x"), "//srv/data/x");  // unmapped: unresolved
    kv::set_share_root("\\\\SRV\\Data", root + "/mnt/");
    EXPECT_EQ(native_path("\\\\srv\\data\\acc\\du2db\\g_jurnal.du2"), root + "/mnt/Acc/DU2DB/G_JURNAL.DU2");
    EXPECT_EQ(native_path("\\\\srv\\data\\Acc\\"), root + "/mnt/Acc/");
    EXPECT_EQ(native_path("\\\\srv\\data"), root + "/mnt");
    // The Windows form of a folder on the mount keeps a drive (the colon rule needs one).
    EXPECT_EQ(windows_path(root + "/mnt/Acc").substr(0, 3), "Z:\\");
}

}  // namespace
