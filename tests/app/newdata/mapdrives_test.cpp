// The network-drive list: connecting its shares through the share resolver (a fake
// mount table and test folders) and the list editor's rules.
#include "kv_test_paths.h"
#include <gtest/gtest.h>

#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

#include "../../db/schema/scrambler_double.h"
#include "app/mapdrives.h"
#include "app/winautomapping.h"
#include "db/schema/initdb_tables.h"
#include "db/upgrade/initdatabase.h"
#include "platform/runtime/text_case.h"
#include "platform/settings/registry.h"
#include "platform/tables/dbf.h"
#include "platform/tables/workarea.h"
#include "util/globals.h"
#include "util/msgbox_recorder.h"
#include "util/paths.h"
#include "util/registry.h"
#include "util/shares.h"
#include "util/system.h"

namespace fs = std::filesystem;

namespace {

// Checks drive mapping and its list editor without a real network: SetUp points the settings
// store, the program and user folders, the mount table and the gvfs folder into one temporary
// folder. Tests write the list file with writeList, run the mapping calls or the editor on it and
// read it back with column, so they see what was stored and not just what a window holds. Messages
// are caught by the recorder, which also supplies the answers and folder picks queued beforehand.
// The redirections outlive a single test object, so TearDown has to undo them.
class MapDrivesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        root = tmp.path().toStdString();
        // The store is redirected before the registry objects are created, and TearDown destroys
        // them before resetting it, so they exist only over the temporary file.
        winreg::set_store_file(root + "/Registry.ini");
        registry_objects_create();
        scrambler.install();
        kv::set_program_folder_native(root + "/prog");
        kv::set_user_folders(root + "/user", root + "/cache");
        fs::create_directories(root + "/prog");
        fs::create_directories(root + "/gvfs");
        fs::create_directories(root + "/mnt/acc/PT ABC");
        fs::create_directories(root + "/mnt/two");
        shares::set_mount_table_file(root + "/mounts");
        shares::set_gvfs_folder(root + "/gvfs");
        // Three shares are listed, but no folder is made for mnt/gone; that gap is what produces
        // NOCONNECTION later. The names are in lower case here while tests also ask for
        // \\FS1\DATA, so matching has to ignore case.
        std::ofstream(root + "/mounts") << "//fs1/data " + root + "/mnt/acc cifs rw 0 0\n//fs1/two " + root +
                                               "/mnt/two cifs rw 0 0\n//fs1/gone " + root + "/mnt/gone cifs rw 0 0\n";
        // The message texts expected below are the ones of this language setting.
        LANGUAGESET(2);
    }
    void TearDown() override {
        WorkAreas::global().closeAll();
        // A letter connected by one test would otherwise still be taken in the next and turn
        // CONNECTED into LETTERINUSE.
        shares::forget_program_mappings();
        shares::set_mount_table_file("");
        shares::set_gvfs_folder("");
        kv::set_program_folder_native("");
        kv::set_user_folders("", "");
        registry_objects_destroy();
        winreg::set_store_file("");
        LANGUAGESET(1);
    }
    // The list with rows {path, drive, password field}.
    void writeList(const std::vector<std::array<std::string, 3>>& rows) {
        const std::string file = native_path(NOLKMAPPATH());
        DbfTable::create(file, {{"CUR_DIR", 'C', 150, 0}, {"MAP_DRV", 'C', 2, 0}, {"USER_NAME", 'C', 20, 0},
                                {"PASSWORD", 'C', 21, 0}});
        WorkAreas areas;
        WorkArea& a = areas.open(file, "W", {OpenMode::Exclusive, false});
        for (const auto& r : rows) {
            // USER_NAME is not filled, as no test looks at it.
            a.append();
            a.fieldPut("CUR_DIR", r[0]);
            a.fieldPut("MAP_DRV", r[1]);
            a.fieldPut("PASSWORD", r[2]);
        }
        a.commit(true);
        // The exclusive open must end here, because the code under test opens the same file next.
        areas.closeAll();
    }
    // Opens the file afresh and shared, so it can be called while the editor has the list open.
    // Values come in record order without deleted rows, and trailing blanks are cut: a blank field
    // gives an empty string and "H:" compares directly.
    std::vector<std::string> column(const char* field) {
        std::vector<std::string> out;
        WorkAreas areas;
        WorkArea& a = areas.open(native_path(NOLKMAPPATH()), "R", {OpenMode::Shared, true});
        for (a.goTop(); !a.eof(); a.skip())
            if (!a.deleted()) out.push_back(rt::rtrim(std::get<std::string>(a.fieldGet(field))));
        areas.closeAll();
        return out;
    }

    QTemporaryDir tmp;
    std::string root;
    ScramblerDouble scrambler;
    kv::MsgBoxRecorder rec;
    // Must follow rec, which it refers to and which has to outlive it.
    kv::MsgBoxRecorder::Scope use{rec};
};

TEST_F(MapDrivesTest, PathsAreCleanedBeforeConnecting) {
    // Cleaning trims outer blanks, drops trailing backslashes and an "on server" ending in either
    // case, and turns the rest to upper case. In the last row the blanks, the final backslash and
    // " ON FS1" go, while the blank inside PT ABC stays.
    const std::pair<const char*, const char*> cases[] = {
        {"\\\\fs1\\data", "\\\\FS1\\DATA"},
        {"\\\\FS1\\DATA\\\\\\", "\\\\FS1\\DATA"},
        {"\\\\fs1\\data on fs1", "\\\\FS1\\DATA"},
        {"  \\\\fs1\\data\\PT ABC ON FS1\\ ", "\\\\FS1\\DATA\\PT ABC"},
    };
    for (const auto& [typed, clean] : cases) EXPECT_EQ(MAPPINGCLEANPATH(typed), clean) << typed;
    // The stored form changes only the notation: slashes become backslashes and the smb: prefix
    // goes, but lower case is kept, unlike in the cleaned form. A local path passes through
    // unchanged.
    EXPECT_EQ(MAPSTOREDPATH("//srv/acc/x"), "\\\\srv\\acc\\x");
    EXPECT_EQ(MAPSTOREDPATH("smb://srv/acc"), "\\\\srv\\acc");
    EXPECT_EQ(MAPSTOREDPATH("D:\\data"), "D:\\data");
}

TEST_F(MapDrivesTest, EachOutcomeShowsItsMessage) {
    fs::create_directories(root + "/mnt/two/locked");
    fs::permissions(root + "/mnt/two/locked", fs::perms::none);
    // The superuser can read the folder in spite of its permission bits, so the expected outcome
    // of the last case depends on who runs the test.
    const bool rootUser = ::access((root + "/mnt/two/locked").c_str(), R_OK) == 0;
    struct Case {
        std::string path, drive;
        MAPOUTCOME outcome;
        std::string text;  // the middle line of the box
    };
    // The order matters, since the cases share one set of letters. The failing cases on H: must
    // leave it free; then "h:" takes it for \\fs1\data, the same share with other spelling is
    // ALREADY, and a different share on H: is LETTERINUSE.
    const std::vector<Case> cases = {
        {"D:\\local", "H:", MAPOUTCOME::SKIPPED, ""},
        {"\\\\fs1", "H:", MAPOUTCOME::BADADDRESS, "Bad Network address !"},
        {"\\\\fs1\\other", "H:", MAPOUTCOME::BADADDRESS, "Bad Network address !"},
        {"\\\\fs9\\data", "H:", MAPOUTCOME::BADADDRESS, "Bad Network address !"},
        {"\\\\fs1\\gone", "H:", MAPOUTCOME::NOCONNECTION, "No Network Connection found !"},
        {"\\\\fs1\\data", "", MAPOUTCOME::BADDEVICE, "Error Mapping Network Drive - ERROR_BAD_DEVICE !"},
        {"\\\\fs1\\data", "h:", MAPOUTCOME::CONNECTED, ""},
        {"\\\\FS1\\DATA\\", "H:", MAPOUTCOME::ALREADY, ""},
        {"\\\\fs1\\two", "H:", MAPOUTCOME::LETTERINUSE, shares::drive_in_use_text("H:")},
        {"\\\\fs1\\two\\locked", "K:", rootUser ? MAPOUTCOME::CONNECTED : MAPOUTCOME::ACCESSDENIED,
         rootUser ? "" : "Error Mapping Network Drive - ERROR_ACCESS_DENIED !"},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so that the count of one box belongs to this path alone.
        rec.clear();
        EXPECT_EQ(_MAPPINGDRIVE(nullptr, c.path, c.drive), c.outcome) << c.path;
        if (c.text.empty()) {
            EXPECT_TRUE(rec.boxes.empty()) << c.path;
        } else {
            ASSERT_EQ(rec.boxes.size(), 1u) << c.path;
            // The last line of the box shows the cleaned path, not the typed one: \\fs1\gone
            // appears as \\FS1\GONE.
            EXPECT_EQ(rec.boxes[0].text,
                      "Automatic Mapping Network Drive: \r\n" + c.text + "\r\n" + MAPPINGCLEANPATH(c.path));
        }
    }
    // Access is given back so that the temporary folder can be removed at the end.
    fs::permissions(root + "/mnt/two/locked", fs::perms::owner_all);
    // The letter reaches the paths the program opens; the letter in use kept its share.
    EXPECT_EQ(native_path("H:\\PT ABC\\x.DU2"), root + "/mnt/acc/PT ABC/x.DU2");
}

TEST_F(MapDrivesTest, ListConnectsEachPathOnceAndUnmountsNothing) {
    writeList({{"\\\\FS1\\DATA", "H:", ""},
               {"\\\\FS1\\DATA\\PT ABC\\", "K:", ""},
               {"\\\\FS1\\DATA", "M:", ""},
               {"D:\\LOCAL", "N:", ""},
               {"", "O:", ""}});
    const std::vector<MAPOUTCOME> got = MAPDRIVEALL(nullptr);
    // Five rows give three results: the repeated \\FS1\DATA and the empty path are left out
    // altogether, while the local path is reported as SKIPPED.
    EXPECT_EQ(got, (std::vector<MAPOUTCOME>{MAPOUTCOME::CONNECTED, MAPOUTCOME::CONNECTED, MAPOUTCOME::SKIPPED}));
    EXPECT_TRUE(rec.boxes.empty());
    EXPECT_EQ(kv::drive_root('H'), root + "/mnt/acc");
    // A path below a share is mapped to the subfolder itself, not to the share's root.
    EXPECT_EQ(kv::drive_root('K'), root + "/mnt/acc/PT ABC");
    // M: stood on the repeated path, so it never received a folder.
    EXPECT_EQ(kv::drive_root('M'), "");
    // The program's end releases its own letters only; the shares stay mounted and no
    // drive-in-use marker was made.
    VONETCANCELCONNECTION();
    EXPECT_TRUE(fs::is_directory(root + "/mnt/acc/PT ABC"));
    EXPECT_FALSE(fs::exists(native_path(WorkDir() + "NETREM.KVS")));
    // A list of 0 bytes is erased and counts as none.
    std::ofstream(native_path(NOLKMAPPATH()), std::ios::trunc).close();
    EXPECT_TRUE(MAPDRIVEALL(nullptr).empty());
    EXPECT_FALSE(fs::exists(native_path(NOLKMAPPATH())));
}

TEST_F(MapDrivesTest, FreeLettersAndNetworkPathChecks) {
    EXPECT_EQ(MAPFREELETTER({}), "H:");
    EXPECT_EQ(MAPFREELETTER({"h:", " I: ", "K:"}), "J:");
    EXPECT_EQ(MAPFREELETTER(MAPDRIVELETTERS()), "");
    // 19 is the count from H: to Z:, 26 letters less the 7 from A to G.
    EXPECT_EQ(MAPDRIVELETTERS().size(), 19u);
    const std::pair<const char*, const char*> cases[] = {
        {"  ", "Network Path must be filled !"},
        {"D:\\DATA", "It is not a valid Network Path !"},
        {"\\\\srv\\acc", ""},
        {"//srv/acc", ""},
        {"smb://srv/acc", ""},
    };
    for (const auto& [text, message] : cases) {
        rec.clear();
        EXPECT_EQ(VALIDASINETWORKPATH(nullptr, text), std::string(message).empty()) << text;
        if (*message) {
            ASSERT_EQ(rec.boxes.size(), 1u);
            EXPECT_EQ(rec.boxes[0].text, message);
        }
    }
}

TEST_F(MapDrivesTest, EditorKeepsLettersUniqueAndPasswordsUntouched) {
    // A list from an older program with a scrambled password.
    const std::string scrambled = DBPASSENCRYPT("secret              ");
    // I: stands before H: so that the next letter shows the rule: J: is the lowest one free,
    // whereas counting on from the last row would give I: again.
    writeList({{"\\\\FS1\\DATA", "I:", scrambled}, {"\\\\FS1\\TWO", "H:", ""}});
    // The window keeps a pointer to this server, so the server is declared first and destroyed
    // last.
    BDBMAPPING server(NOLKMAPPATH(), nullptr);
    auto win = make_window<WINAUTOMAPPING>(nullptr, &server);
    QDir shots(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    ASSERT_TRUE(shots.mkpath(QStringLiteral(".")));
    // The picture is compared with nothing; the test only requires that the window can be drawn
    // and saved.
    ASSERT_TRUE(win->qwidget()->grab().save(shots.filePath(QStringLiteral("winautomapping.png")), "PNG"));

    // Insert: the lowest free letter, a blank password.
    win->BROWSERTAMBAH();
    // Read from the file, which shows that the insert is already stored and not just held by the
    // editor.
    EXPECT_EQ(column("MAP_DRV"), (std::vector<std::string>{"I:", "H:", "J:"}));
    // The new row lacks its path: Insert and Down stay on it.
    EXPECT_FALSE(win->ISVALIDRECORD());
    EXPECT_EQ(win->BROWSERCEKNEXTRECORD(), 0);
    win->BROWSERTAMBAH();
    EXPECT_EQ(column("MAP_DRV").size(), 3u);
    // Duplicate letters are refused, the row's own accepted.
    rec.clear();
    // The current row holds J:. After trimming and raising to upper case, " i: " equals the letter
    // of the first row and is refused.
    EXPECT_FALSE(win->VALIDASIMAPDRIVE(" i: "));
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, "This Map Drive Assign already exist !");
    EXPECT_TRUE(win->VALIDASIMAPDRIVE("J:"));
    EXPECT_TRUE(win->VALIDASIMAPDRIVE("K:"));
    // Paths are stored in the backslash form; the row becomes valid.
    ASSERT_TRUE(server.FIELDPUT("CUR_DIR", grid::Value(std::string("//fs1/new"))));
    EXPECT_EQ(column("CUR_DIR").back(), "\\\\fs1\\new");
    EXPECT_TRUE(win->ISVALIDRECORD());
    // Down below the valid last row adds the next row.
    EXPECT_EQ(win->BROWSERCEKNEXTRECORD(), 0);
    EXPECT_EQ(column("MAP_DRV"), (std::vector<std::string>{"I:", "H:", "J:", "K:"}));
    server.GOTO(1);
    // From the first row there is a next record to move to: the result is 1 and no row is added.
    EXPECT_EQ(win->BROWSERCEKNEXTRECORD(), 1);
    server.GOTO(4);
    // Row 4 gets a path because an incomplete row would keep later inserts from adding anything,
    // as seen above.
    ASSERT_TRUE(server.FIELDPUT("CUR_DIR", grid::Value(std::string("\\\\fs1\\four"))));
    // The password cell takes nothing.
    rec.clear();
    EXPECT_FALSE(win->PASSWORDREFUSED());
    EXPECT_EQ(rec.boxes.size(), 1u);
    // The server refuses the field by itself, so the rule holds even for a write that does not
    // come through the grid cell.
    EXPECT_FALSE(server.FIELDPUT("PASSWORD", grid::Value(std::string("x"))));
    // The scrambled text is trimmed for the comparison because column trims what it reads.
    EXPECT_EQ(column("PASSWORD"), (std::vector<std::string>{rt::rtrim(scrambled), "", "", ""}));
    // The stored password is carried along in its scrambled form; nothing in the editor had to
    // unscramble it.
    EXPECT_EQ(scrambler.decryptCalls, 0);

    // Delete asks; No keeps the row, Yes deletes it and frees its letter.
    server.GOTO(1);
    rec.clear();
    // The answer is queued before the call, since the question is asked and answered inside
    // BROWSERHAPUS.
    rec.answer(mb::IDNO);
    win->BROWSERHAPUS();
    EXPECT_EQ(column("MAP_DRV").size(), 4u);
    server.GOTO(1);
    rec.answer(mb::IDYES);
    win->BROWSERHAPUS();
    EXPECT_EQ(column("MAP_DRV"), (std::vector<std::string>{"H:", "J:", "K:"}));
    win->BROWSERTAMBAH();
    // The freed I: is again the lowest letter, but its row goes to the end: the list keeps record
    // order and is not sorted by letter.
    EXPECT_EQ(column("MAP_DRV"), (std::vector<std::string>{"H:", "J:", "K:", "I:"}));
}

TEST_F(MapDrivesTest, PickerGivesTheNetworkPathOfAMountedFolder) {
    // The picked folder lies below the mount point mnt/acc, which the mount table ties to
    // //fs1/data; that part is replaced by the share's name and PT ABC is appended.
    rec.pick({root + "/mnt/acc/PT ABC"});
    EXPECT_EQ(_SLENETWORKPATH::TAMPILLIST(nullptr, ""), "\\\\FS1\\DATA\\PT ABC");
    // The slash at the end of the picked folder must not show up in the result.
    rec.pick({root + "/mnt/two/"});
    EXPECT_EQ(_SLENETWORKPATH::TAMPILLIST(nullptr, ""), "\\\\FS1\\TWO");
    EXPECT_TRUE(rec.boxes.empty());
    // A local folder is no network path; cancelling changes nothing.
    rec.pick({root + "/prog"});
    EXPECT_EQ(_SLENETWORKPATH::TAMPILLIST(nullptr, ""), "");
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, "It is not a valid Network Path !");
    // An empty pick stands for cancelling. The box count stays at 1, so cancelling brings no
    // message of its own.
    rec.pick({});
    EXPECT_EQ(_SLENETWORKPATH::TAMPILLIST(nullptr, ""), "");
    EXPECT_EQ(rec.boxes.size(), 1u);
}

TEST_F(MapDrivesTest, TypedCellsAreCheckedWhenStored) {
    writeList({{"\\\\FS1\\DATA", "H:", ""}});
    BDBMAPPING server(NOLKMAPPATH(), nullptr);
    auto win = make_window<WINAUTOMAPPING>(nullptr, &server);
    BBROWSERMAPPING* g = win->BBROWSER1;
    g->GOTOP();
    g->SELECTCELL("CUR_DIR");
    ASSERT_TRUE(g->CELLEDITSTART("D:\\local"));
    // Ending with true tries to store the typed text and returns false when it is refused; ending
    // with false then drops the edit so that the next one can start.
    EXPECT_FALSE(g->CELLEDITEND(true));
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, "It is not a valid Network Path !");
    g->CELLEDITEND(false);
    ASSERT_TRUE(g->CELLEDITSTART("//fs1/baru"));
    EXPECT_TRUE(g->CELLEDITEND(true));
    // Stored with backslashes but still in lower case, so a typed cell gets the stored form and
    // not the cleaned one.
    EXPECT_EQ(column("CUR_DIR"), std::vector<std::string>{"\\\\fs1\\baru"});
    rec.clear();
    g->SELECTCELL("PASSWORD");
    ASSERT_TRUE(g->CELLEDITSTART("rahasia"));
    EXPECT_FALSE(g->CELLEDITEND(true));
    g->CELLEDITEND(false);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, "No password is kept here: the credentials of a share belong to the system's mount.");
    // The typed text never reached the file: the field is as blank as writeList left it.
    EXPECT_EQ(column("PASSWORD"), std::vector<std::string>{""});
}

TEST_F(MapDrivesTest, NoLetterLeftRefusesTheNewRow) {
    std::vector<std::array<std::string, 3>> rows;
    // One row for each letter uses them all up; the repeated path does no harm, as nothing is
    // connected here.
    for (const std::string& l : MAPDRIVELETTERS()) rows.push_back({"\\\\FS1\\DATA", l, ""});
    writeList(rows);
    BDBMAPPING server(NOLKMAPPATH(), nullptr);
    EXPECT_FALSE(server.APPEND());
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, "No more drive letter could be assigned !");
    // The refusal comes without a half-made row: the list still has its 19 records.
    EXPECT_EQ(column("MAP_DRV").size(), 19u);
}

}  // namespace
