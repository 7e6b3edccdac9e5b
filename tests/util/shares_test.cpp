// Network folders resolved to where the system or the desktop mounted their share,
// the user's own mapping, drive letters the program mapped, and the folder the data
// folder setting gives.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "platform/settings/registry.h"
#include "util/msgbox_recorder.h"
#include "util/paths.h"
#include "util/shares.h"
#include "util/system.h"

namespace fs = std::filesystem;

namespace {

// Puts everything the share lookup reads under one temporary root: registry store, program folder,
// mount table and desktop mounts. The results then depend on what a test writes there and not on
// the shares mounted on the computer running it.
class SharesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        root = tmp.path().toStdString();
        winreg::set_store_file(root + "/Registry.ini");
        kv::set_program_folder_native(root + "/prog");
        fs::create_directories(root + "/prog");
        fs::create_directories(root + "/gvfs");
        shares::set_mount_table_file(root + "/mounts");
        shares::set_gvfs_folder(root + "/gvfs");
        // Creates the table file with no entries, so a test has only the mounts it adds itself.
        mounts("");
    }
    // Drive letters, folder settings and the store file live outside the fixture object and would
    // carry over into the next test if they were not reset here.
    void TearDown() override {
        shares::forget_program_mappings();
        shares::set_mount_table_file("");
        shares::set_gvfs_folder("");
        kv::set_program_folder_native("");
        winreg::set_store_file("");
        net_state_reset_for_tests();
    }
    // Replaces the whole table, it does not append. The unnamed stream is closed at the end of the
    // statement, so the text is on disk before the next lookup reads it.
    void mounts(const std::string& text) { std::ofstream(root + "/mounts") << text; }

    QTemporaryDir tmp;
    std::string root;
    kv::MsgBoxRecorder boxes;
    // Refers to boxes and therefore has to be declared after it: members are built in this order
    // and destroyed in reverse.
    kv::MsgBoxRecorder::Scope use{boxes};
};

TEST(ShareParse, UncFolders) {
    struct Case {
        const char* folder;
        bool ok;
        const char* server;
        const char* share;
        const char* rest;
    };
    // Server and share come out upper-cased, while the rest keeps its case and loses its trailing
    // backslash. A folder with a server but no share is not ok, yet its server name is still
    // filled in.
    const Case cases[] = {
        {"\\\\srv\\data\\PT ABC\\", true, "SRV", "DATA", "PT ABC"},
        {"\\\\Srv\\Data", true, "SRV", "DATA", ""},
        {"\\\\srv\\data\\a\\b", true, "SRV", "DATA", "a\\b"},
        {"\\\\srv", false, "SRV", "", ""},
        {"\\\\srv\\", false, "SRV", "", ""},
        {"D:\\Acc", false, "", "", ""},
        {"\\single", false, "", "", ""},
    };
    for (const Case& c : cases) {
        const shares::UncFolder u = shares::parse_unc(c.folder);
        EXPECT_EQ(u.ok, c.ok) << c.folder;
        EXPECT_EQ(u.server, c.server) << c.folder;
        EXPECT_EQ(u.share, c.share) << c.folder;
        EXPECT_EQ(u.rest, c.rest) << c.folder;
    }
}

TEST_F(SharesTest, ResolvesThroughTheUsersMappingTheMountTableAndTheDesktop) {
    fs::create_directories(root + "/mnt/acc data");
    fs::create_directories(root + "/mine");
    // The second entry names the wanted share but has type nfs, and it is passed over for the cifs
    // one below. In that entry \040 is the table's octal code for a blank, so the mount point
    // reads "acc data".
    mounts("proc /proc proc rw 0 0\n"
           "//fileserver/Acc /elsewhere nfs rw 0 0\n"
           "//FileServer/acc " + root + "/mnt/acc\\040data cifs rw,vers=3.0 0 0\n"
           "//fileserver/other " + root + "/mnt/other smb3 rw 0 0\n");
    // The desktop's folder names carry server and share in percent form: %20 is a blank, so this
    // one answers to "Books PT" on "NAS". The mount point returned keeps the encoded name, as that
    // is what exists on disk.
    fs::create_directories(root + "/gvfs/smb-share:server=nas,share=books%20pt");

    shares::Resolution r = shares::resolve("fileserver", "ACC");
    EXPECT_EQ(r.found, shares::Found::Mounted);
    EXPECT_EQ(r.mountPoint, root + "/mnt/acc data");

    r = shares::resolve("NAS", "Books PT");
    EXPECT_EQ(r.found, shares::Found::Mounted);
    EXPECT_EQ(r.mountPoint, root + "/gvfs/smb-share:server=nas,share=books%20pt");

    // Other shares of fileserver are mounted, so the server counts as known although this share is
    // not there; "nobody" appears nowhere and gives Nothing.
    EXPECT_EQ(shares::resolve("fileserver", "missing").found, shares::Found::ServerOnly);
    EXPECT_EQ(shares::resolve("nobody", "acc").found, shares::Found::Nothing);

    // The user's own mapping comes first; a mapping to a folder that is gone is passed over.
    shares::set_user_mapping("\\\\fileserver\\acc", root + "/mine/");
    EXPECT_EQ(shares::resolve("FILESERVER", "acc").mountPoint, root + "/mine");
    // The different case addresses the same mapping, so this replaces the one set above.
    shares::set_user_mapping("\\\\FILESERVER\\ACC", root + "/gone");
    EXPECT_EQ(shares::resolve("fileserver", "acc").mountPoint, root + "/mnt/acc data");
    shares::set_user_mapping("\\\\FILESERVER\\ACC", "");
    EXPECT_EQ(shares::user_mapping("\\\\fileserver\\acc"), "");
}

TEST_F(SharesTest, LocalFolderGetsItsBackslashOnly) {
    // A local folder keeps its case and its own drive; the letter passed in is not used.
    EXPECT_EQ(CURRENTDIREX("D:\\Acc\\pt abc", "O:"), "D:\\Acc\\pt abc\\");
    EXPECT_EQ(CURRENTDIREX("D:\\Acc\\", "O:"), "D:\\Acc\\");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SharesTest, NetworkFolderBecomesTheDrive) {
    fs::create_directories(root + "/mnt/acc/PT Abc/DU2DB");
    mounts("//srv/acc " + root + "/mnt/acc cifs rw 0 0\n");
    // Upper-cased, " ON SRV" and trailing backslashes dropped; the components below the
    // mount are found without regard to case.
    EXPECT_EQ(CURRENTDIREX("\\\\srv\\acc\\pt abc on srv\\\\", "o:"), "O:\\");
    // The root takes the spelling found on disk, "PT Abc", and not the upper-cased form used for
    // comparing.
    EXPECT_EQ(kv::drive_root('O'), root + "/mnt/acc/PT Abc");
    EXPECT_TRUE(fs::is_directory(native_path("O:\\DU2DB")));
    EXPECT_TRUE(boxes.boxes.empty());
    // The same share again, through the same letter: still free for it.
    EXPECT_EQ(CURRENTDIREX("\\\\SRV\\ACC\\PT ABC", "O:"), "O:\\");
}

TEST_F(SharesTest, LetterInUseIsRefusedAndNothingOfItIsOpened) {
    fs::create_directories(root + "/mnt/acc");
    fs::create_directories(root + "/other company");
    // Both shares are mounted on the same folder, so telling them apart on one letter has to go by
    // server and share name and not by the mount point.
    mounts("//srv/acc " + root + "/mnt/acc cifs rw 0 0\n//srv/two " + root + "/mnt/acc cifs rw 0 0\n");
    // A letter mapped by someone else.
    kv::set_drive_root('P', root + "/other company");
    EXPECT_FALSE(shares::letter_free_for('P', "SRV", "ACC"));
    // On refusal the caller gets the upper-cased network folder back instead of the drive, so a
    // result that does not start with the letter means nothing was mapped.
    EXPECT_EQ(CURRENTDIREX("\\\\srv\\acc", "P:"), "\\\\SRV\\ACC\\");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, shares::drive_in_use_text("P:"));
    EXPECT_EQ(kv::drive_root('P'), root + "/other company");
    kv::set_drive_root('P', "");

    // A letter the program mapped to another share.
    EXPECT_EQ(CURRENTDIREX("\\\\srv\\acc", "Q:"), "Q:\\");
    EXPECT_FALSE(shares::letter_free_for('Q', "srv", "two"));
    EXPECT_TRUE(shares::letter_free_for('Q', "srv", "acc"));
    EXPECT_TRUE(shares::letter_free_for('R', "srv", "two"));
    boxes.clear();
    // The third argument suppresses the message box; the result is the same kind of network folder
    // as in the refusal above.
    EXPECT_EQ(CURRENTDIREX("\\\\srv\\two", "Q:", true), "\\\\SRV\\TWO\\");
    EXPECT_TRUE(boxes.boxes.empty());  // quiet
}

TEST_F(SharesTest, NoMountGivesTheNetworkMessages) {
    // This single entry makes srv a known server. That separates the first case, a bad address on
    // a known server, from the second, where the server itself is unknown.
    mounts("//srv/acc " + root + "/mnt/acc cifs rw 0 0\n");
    struct Case {
        const char* folder;
        const char* text;
    };
    const Case cases[] = {
        {"\\\\srv\\nothere\\x", "Bad Network address !\r\n\\\\SRV\\NOTHERE\\X"},
        {"\\\\nobody\\acc", "No Network Connection found !\r\n\\\\NOBODY\\ACC"},
        {"\\\\srv", "Bad Network address !\r\n\\\\SRV"},
    };
    for (const Case& c : cases) {
        // The recorder is shared by all cases, so it is emptied for the count of one box to hold
        // in each.
        boxes.clear();
        const std::string out = CURRENTDIREX(c.folder, "O:");
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.folder;
        EXPECT_EQ(boxes.boxes[0].text, c.text);
        EXPECT_EQ(boxes.boxes[0].kind, kv::BoxKind::Error);
        // The unresolved folder: no file operation finds anything below it.
        EXPECT_EQ(out.rfind("\\\\", 0), 0u);
        // A failed lookup must leave the letter unmapped, or paths on O: would lead somewhere.
        EXPECT_TRUE(kv::drive_root('O').empty());
    }
}

}  // namespace
