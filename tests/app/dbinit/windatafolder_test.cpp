// The data folder kept in a list table beside the program: CURRENTDIR with a missing
// list, a local folder and a missing sub-folder (Yes and No); the dialog's state rules;
// Save with a local and a network folder (mount point, letter in use), writing no
// account and the empty-password form; the restart notice in both languages.

#include "kv_test_paths.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTimer>

#include <filesystem>
#include <fstream>

#include "../../db/schema/scrambler_double.h"
#include "app/windatafolder.h"
#include "app/winpilihdatafolder.h"
#include "db/access/workareas.h"
#include "db/schema/initdb_tables.h"
#include "db/upgrade/dbfolderhold.h"
#include "gui/button/checkbox.h"
#include "gui/edit/singlelineedit.h"
#include "gui/list/combobox.h"
#include "platform/gui/appkeys.h"
#include "platform/runtime/text_case.h"
#include "platform/settings/registry.h"
#include "platform/tables/dbf.h"
#include "platform/tables/workarea.h"
#include "util/folders.h"
#include "util/globals.h"
#include "util/msgbox_recorder.h"
#include "util/paths.h"
#include "util/registry.h"
#include "util/shares.h"
#include "util/system.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a private copy of the surroundings the dialog depends on: registry file, program
// folder, mount table and data folders all lie below one temporary directory. These settings are
// global, so TearDown takes back each redirection before the directory is removed.
class DataFolderDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        root = tmp.path().toStdString();
        // The registry is pointed at a file of this test before the registry objects are created,
        // so that they do not work on the user's own settings.
        winreg::set_store_file(root + "/Registry.ini");
        APPLICATIONNAMESET("NOLK");
        registry_objects_create();
        appkeys::install();
        LANGUAGESET(2);
        fs::create_directories(root + "/prog");
        kv::set_program_folder_native(root + "/prog");
        kv::set_program_folder_writable_override(1);
        fs::create_directories(root + "/gvfs");
        shares::set_mount_table_file(root + "/mounts");
        shares::set_gvfs_folder(root + "/gvfs");
        // An empty mount table means that no share is mounted. A network folder can then be found
        // only through a mount point that the test gives.
        std::ofstream(root + "/mounts") << "";
        fs::create_directories(root + "/local/DU2DB");
        // Laid out as the inside of a share: with \\srv\data standing for `share`, the folder
        // \\srv\data\Acc\PT is share/Acc/PT, and it has the DU2DB sub-folder the checks look for.
        fs::create_directories(root + "/share/Acc/PT/DU2DB");
        scrambler.install();
    }
    void TearDown() override {
        WorkAreas::global().closeAll();
        DBFOLDERHOLD::global().RELEASE();
        shares::forget_program_mappings();
        shares::set_mount_table_file("");
        shares::set_gvfs_folder("");
        kv::set_program_folder_native("");
        kv::set_program_folder_writable_override(-1);
        registry_objects_destroy();
        winreg::set_store_file("");
        globals_reset_for_tests();
        program_end_reset_for_tests();
        net_state_reset_for_tests();
        // Lets events still waiting from the closed dialogs run before the next test starts.
        QApplication::processEvents();
    }
    std::string win(const std::string& native) const { return windows_path(native); }
    std::string list_file() const { return root + "/prog/NOLKMAP.DIR"; }
    // Writes the list file with one row (the old layout with an account and a
    // scrambled password when given).
    void write_list(const std::string& folder, const std::string& drive, const std::string& user = {},
                    const std::string& password = {}) {
        DbfTable::create(list_file(), {{"CUR_DIR", 'C', 150, 0}, {"MAP_DRV", 'C', 2, 0}, {"USER_NAME", 'C', 20, 0},
                                       {"PASSWORD", 'C', 21, 0}});
        WorkAreas areas;
        WorkArea& a = areas.open(list_file(), "W", {OpenMode::Exclusive, false});
        a.append();
        a.fieldPut("CUR_DIR", folder);
        a.fieldPut("MAP_DRV", drive);
        a.fieldPut("USER_NAME", user);
        // With no password the field stays blank and the scrambler is not called.
        a.fieldPut("PASSWORD", password.empty() ? std::string() : DBPASSENCRYPT(password));
        a.commit(true);
        areas.closeAll();
    }
    struct Row {
        std::string folder, drive, user, password;
    };
    Row read_list() {
        WorkAreas areas;
        WorkArea& a = areas.open(list_file(), "R", {OpenMode::Shared, true});
        a.goTop();
        Row r;
        r.folder = rt::rtrim(std::get<std::string>(a.fieldGet("CUR_DIR")));
        r.drive = rt::rtrim(std::get<std::string>(a.fieldGet("MAP_DRV")));
        r.user = rt::rtrim(std::get<std::string>(a.fieldGet("USER_NAME")));
        // The password is not trimmed like the other fields: blanks at the end may belong to the
        // scrambled text, which is compared and decrypted at full length.
        r.password = std::get<std::string>(a.fieldGet("PASSWORD"));
        areas.closeAll();
        return r;
    }
    // The dialog over the opened list table, as CURRENTDIRSETTING shows it.
    std::unique_ptr<WINDATAFOLDER> dialog() {
        // The dialog works on the table open under the alias MTDIR, so this must come before
        // make_window. A test that reads the file afterwards first drops the dialog and then
        // closes the area. EXPECT is used because ASSERT needs a function without a return value.
        EXPECT_TRUE(VOOPEN("NOLKMAP.DIR", "MTDIR", {}, WorkDir(), false));
        auto dlg = make_window<WINDATAFOLDER>(nullptr, std::string("DU2DB"));
        // Keeps the restart notice from adding a box, so that tests can count the boxes of the
        // save itself.
        dlg->EFFECTAFTERRESTART(false);
        return dlg;
    }

    QTemporaryDir tmp;
    std::string root;
    ScramblerDouble scrambler;
    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope use{rec};
};

TEST_F(DataFolderDialogTest, CurrentDirWithoutListLocalFolderAndMissingSubFolder) {
    // No list file: the program folder, no question.
    EXPECT_FALSE(CURRENTDIR("NOLKMAP.DIR", "DU2DB", false, false));
    EXPECT_EQ(DIR_CURRENT_GET(), WorkDir());
    EXPECT_TRUE(rec.boxes.empty());

    // The drive letter plays no part for a local folder: the current folder becomes the path
    // itself, not "O:\".
    write_list(win(root + "/local"), "O:");
    EXPECT_FALSE(CURRENTDIR("NOLKMAP.DIR", "DU2DB", false, false));
    EXPECT_EQ(DIR_CURRENT_GET(), win(root + "/local") + "\\");
    EXPECT_TRUE(rec.boxes.empty());
    // With true as the third argument the result tells whether the stored folder can be used: true
    // here, false below for the folder that does not exist.
    EXPECT_TRUE(CURRENTDIR("NOLKMAP.DIR", "DU2DB", true));

    // A folder without its sub-folder: the message, then the question; No ends the program.
    write_list(win(root + "/nothing"), "O:");
    EXPECT_FALSE(CURRENTDIR("NOLKMAP.DIR", "DU2DB", true));
    rec.clear();
    rec.answer(mb::IDOK).answer(mb::IDNO);
    EXPECT_THROW(CURRENTDIR("NOLKMAP.DIR", "DU2DB"), ProgramEnd);
    ASSERT_EQ(rec.boxes.size(), 2u);
    // The list holds the folder in its Windows form, while the message shows it as a path of this
    // computer with a closing slash.
    EXPECT_EQ(rec.boxes[0].text, "Missing Data Folder ! ( " + root + "/nothing/ )");
    EXPECT_EQ(rec.boxes[1].text, "Do you want to set new location for Data Folder ?");
    EXPECT_EQ(rec.boxes[1].caption, "Set Data Folder");
}

TEST_F(DataFolderDialogTest, MissingSubFolderAnsweredYesSetsANewFolderAndReadsItAgain) {
    write_list(win(root + "/nothing"), "O:");
    rec.answer(mb::IDOK).answer(mb::IDYES);
    bool ran = false;
    // Acts once the dialog's modal loop runs (the list check comes first).
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dlg = dynamic_cast<WINDATAFOLDER*>(WINDOW::from_widget(QApplication::activeModalWidget()));
        // The timer goes on ticking, also while the dialog is being saved and closed; `ran` makes
        // it act just once.
        if (!dlg || ran) return;
        ran = true;
        EXPECT_EQ(dlg->CAPTION(), RET_BUILD());
        dlg->ODCDATAFOLDER->TEXTVALUE(win(root + "/local"));
        dlg->CHECKSTATE();
        dlg->BUTTONSET();  // no restart notice when called from the start
    });
    poll.start();
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        while (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    // Were the dialog never saved, CURRENTDIR would not return; after five seconds whatever is
    // still modal is closed and the checks below fail instead.
    watchdog.start(5000);
    // False is not a failure here. With false as the third argument the result is the same as for
    // a plain start, and success shows in the current folder.
    EXPECT_FALSE(CURRENTDIR("NOLKMAP.DIR", "DU2DB", false, false));
    EXPECT_TRUE(ran);
    EXPECT_EQ(DIR_CURRENT_GET(), win(root + "/local") + "\\");
    EXPECT_EQ(rec.boxes.size(), 2u);  // the message and the question, no notice
    EXPECT_EQ(read_list().folder, win(root + "/local"));
}

// Pins down which controls are usable for each kind of folder. A ticked current folder locks the
// other inputs but can be saved, a network path opens the drive and the mount point, a local path
// needs neither, and a blank path cannot be saved.
TEST_F(DataFolderDialogTest, StateRulesAsATable) {
    write_list("", "");
    auto dlg = dialog();
    // An empty stored folder ticks the current folder; an empty drive shows "O:".
    EXPECT_TRUE(dlg->CURRENTFOLDER->CHECKED());
    EXPECT_EQ(dlg->ODCDATAFOLDER->TEXTVALUE(), WorkDir());
    EXPECT_EQ(dlg->DRIVEMAPPING->TEXTVALUE(), "O:");
    struct Case {
        bool current;
        const char* folder;
        bool folderOn, driveOn, mountOn, setOn;
    };
    const Case cases[] = {
        {true, "", false, false, false, true},  // the program folder comes in
        {false, "\\\\srv\\data\\Acc", true, true, true, true},
        {false, "D:\\Acc", true, false, false, true},
        {false, "   ", true, false, false, false},
    };
    for (const Case& c : cases) {
        dlg->CURRENTFOLDER->CHECKED(c.current);
        // With the box ticked no text is given, because CHECKCHECKBOXSTATE brings in the program
        // folder itself. This is why the first row can be saved although its folder is empty.
        if (!c.current) dlg->ODCDATAFOLDER->TEXTVALUE(c.folder);
        dlg->CHECKCHECKBOXSTATE();
        EXPECT_EQ(dlg->ODCDATAFOLDER->ISENABLE(), c.folderOn) << c.folder;
        EXPECT_EQ(dlg->DRIVEMAPPING->ISENABLE(), c.driveOn) << c.folder;
        EXPECT_EQ(dlg->MOUNTPOINT->ISENABLE(), c.mountOn) << c.folder;
        EXPECT_EQ(dlg->OBUTTONSET->ISENABLE(), c.setOn) << c.folder;
    }
    // The drive list holds H: to Z:.
    EXPECT_EQ(dlg->DRIVEMAPPING->ITEMCOUNT(), 19);
}

TEST_F(DataFolderDialogTest, SaveWritesNoAccountAndTheEmptyPassword) {
    // An older list with an account and a password: neither is read or kept.
    write_list(win(root + "/nothing"), "P:", "budi", "rahasia");
    // Taken after the list is written and before the dialog opens, so the comparison covers just
    // what the dialog does with the stored password.
    const int decrypts = scrambler.decryptCalls;
    auto dlg = dialog();
    EXPECT_EQ(scrambler.decryptCalls, decrypts);
    EXPECT_FALSE(dlg->CURRENTFOLDER->CHECKED());
    EXPECT_EQ(dlg->DRIVEMAPPING->TEXTVALUE(), "P:");

    // A folder without its sub-folder is refused and nothing is written.
    dlg->BUTTONSET();
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, "Missing Data Folder ! ( " + win(root + "/nothing") + " )");
    // A result of 0 shows that the refused save did not end the dialog, so the same window can be
    // used for the second try.
    EXPECT_EQ(dlg->RESULT(), 0);

    dlg->ODCDATAFOLDER->TEXTVALUE(win(root + "/local"));
    dlg->CHECKSTATE();
    dlg->BUTTONSET();
    EXPECT_EQ(dlg->RESULT(), 1);
    dlg.reset();
    // The area is closed after the dialog that uses it and before read_list opens the same file.
    VOCLOSEAREA("MTDIR");
    const Row r = read_list();
    EXPECT_EQ(r.folder, win(root + "/local"));
    EXPECT_EQ(r.user, "");
    EXPECT_EQ(r.password, DATAFOLDEREMPTYPASSWORD());
    // The stored form stands for 20 blanks, not for a text of length zero, so a reader that
    // decrypts it gets an empty password once the blanks are trimmed.
    EXPECT_EQ(DBPASSDECRYPT(r.password), std::string(20, ' '));
}

// Three saves on one dialog: without a mount point the folder is not found, with a letter taken by
// another share it is refused, and with a free letter it is written. Each refusal must leave the
// dialog open for the next try.
TEST_F(DataFolderDialogTest, NetworkFolderThroughTheMountPointAndALetterInUse) {
    write_list("\\\\srv\\data\\Acc\\PT", "O:");
    auto dlg = dialog();
    EXPECT_TRUE(dlg->network_folder());
    // Not mounted anywhere and no mount point given: the folder cannot be found.
    dlg->BUTTONSET();
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, "Missing Data Folder ! ( \\\\srv\\data\\Acc\\PT )");

    // The letter is the program's for another share: refused, nothing written.
    shares::map_letter('O', "OTHER", "BOOKS", root + "/local");
    // The folder can now be found below the mount point, so the letter is the one remaining reason
    // for the refusal.
    dlg->MOUNTPOINT->TEXTVALUE(win(root + "/share"));
    rec.clear();
    dlg->BUTTONSET();
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, shares::drive_in_use_text("O:"));
    EXPECT_EQ(dlg->RESULT(), 0);
    // The mapping is looked up under the share's name in capitals. It is still empty, so the
    // refused save did not remember the mount point either.
    EXPECT_EQ(shares::user_mapping("\\\\SRV\\DATA"), "");

    dlg->DRIVEMAPPING->VALUE(Value(std::string("Q:")));
    rec.clear();
    dlg->BUTTONSET();
    EXPECT_TRUE(rec.boxes.empty());
    EXPECT_EQ(dlg->RESULT(), 1);
    dlg.reset();
    VOCLOSEAREA("MTDIR");
    EXPECT_EQ(read_list().drive, "Q:");
    // The mapping belongs to the share and not to the full folder, so Acc\PT is not part of it.
    EXPECT_EQ(shares::user_mapping("\\\\SRV\\DATA"), root + "/share");
    // At the next start the folder is found through the mapping.
    EXPECT_TRUE(CURRENTDIR("NOLKMAP.DIR", "DU2DB", true));
    // For a network folder the program works through the letter: Q: stands for the whole stored
    // folder, and the current folder is just its root.
    EXPECT_EQ(DIR_CURRENT_GET(), "Q:\\");
}

// The part " ON srv" repeats the server and must not count as part of the share's name. The folder
// is then \\srv\data with Acc\PT below it, found at share/Acc/PT, and the mapping is kept under
// \\SRV\DATA.
TEST_F(DataFolderDialogTest, NetworkFolderWithTheServerRepeatedIsFoundBelowItsShare) {
    write_list("\\\\srv\\data ON srv\\Acc\\PT", "R:");
    auto dlg = dialog();
    dlg->MOUNTPOINT->TEXTVALUE(root + "/share");  // a native path is taken as it is
    dlg->BUTTONSET();
    EXPECT_TRUE(rec.boxes.empty());
    EXPECT_EQ(dlg->RESULT(), 1);
    EXPECT_EQ(shares::user_mapping("\\\\SRV\\DATA"), root + "/share");
}

// Pinning a location also updates a list with an older layout: CUR_DIR grows from 100 to 150
// characters and the field OLD goes, while the first row takes the new location.
TEST_F(DataFolderDialogTest, PinnedLocationListIsBroughtToItsStructureKeepingItsRow) {
    const std::string file = root + "/prog/NOLK.DIR";
    DbfTable::create(file, {{"CUR_DIR", 'C', 100, 0}, {"OLD", 'C', 5, 0}});
    {
        WorkAreas areas;
        WorkArea& a = areas.open(file, "W", {OpenMode::Exclusive, false});
        a.append();
        a.fieldPut("CUR_DIR", std::string("D:\\OLD\\"));
        a.commit(true);
        areas.closeAll();
    }
    ASSERT_TRUE(NOLKDIRPIN(nullptr, "D:\\NEW\\"));
    auto t = DbfTable::open(file, {OpenMode::Shared, true});
    ASSERT_EQ(t->fields().size(), 1u);
    EXPECT_EQ(t->fields()[0].name, "CUR_DIR");
    EXPECT_EQ(t->fields()[0].length, 150);
    // The table is let go before the same file is opened again through a work area.
    t.reset();
    WorkAreas areas;
    WorkArea& a = areas.open(file, "R", {OpenMode::Shared, true});
    a.goTop();
    EXPECT_EQ(rt::rtrim(std::get<std::string>(a.fieldGet("CUR_DIR"))), "D:\\NEW\\");
    areas.closeAll();
}

TEST_F(DataFolderDialogTest, RestartNoticeInBothLanguages) {
    for (int lang : {2, 1}) {
        // The language is set before the dialog is made, so its texts and the notice belong to the
        // same language.
        LANGUAGESET(static_cast<uint16_t>(lang));
        write_list(win(root + "/local"), "O:");
        auto dlg = dialog();
        // Overrides the false set by dialog(), since the notice is what this test is about.
        dlg->EFFECTAFTERRESTART(true);
        rec.clear();
        dlg->BUTTONSET();
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_EQ(rec.boxes[0].caption, "Data Folder");
        EXPECT_EQ(rec.boxes[0].text, lang == 2
                                         ? "Any changes you made, only valid after you restart this application !"
                                         : "Perubahan ini berlaku setelah anda restart aplikasi ini !");
        dlg.reset();
        // Without this the second pass would write the list file while the first pass still had it
        // open.
        VOCLOSEAREA("MTDIR");
    }
}

TEST_F(DataFolderDialogTest, ShellSettingChecksTheListAndEndsTheProgramAfterASave) {
    // No list yet: the list check makes it, the dialog saves, the program ends.
    bool ran = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dlg = dynamic_cast<WINDATAFOLDER*>(WINDOW::from_widget(QApplication::activeModalWidget()));
        if (!dlg || ran) return;
        ran = true;
        // A newly made list has no folder, and an empty one ticks this box. It must be unticked
        // first, or the state check would put the program folder back over the path given here.
        dlg->CURRENTFOLDER->CHECKED(false);
        dlg->ODCDATAFOLDER->TEXTVALUE(win(root + "/local"));
        dlg->CHECKCHECKBOXSTATE();
        dlg->BUTTONSET();
    });
    poll.start();
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        while (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    watchdog.start(5000);
    EXPECT_THROW(CURRENTDIRSETTING(nullptr, "NOLKMAP.DIR", "DU2DB", true), ProgramEnd);
    EXPECT_TRUE(ran);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].caption, "Data Folder");
    // The exception leaves before this test could close the list, so all areas are closed before
    // the file is read.
    WorkAreas::global().closeAll();
    const Row r = read_list();
    EXPECT_EQ(r.folder, win(root + "/local"));
    EXPECT_EQ(r.password, DATAFOLDEREMPTYPASSWORD());
}

TEST_F(DataFolderDialogTest, ScreenshotOfTheDataFolderDialog) {
    write_list("\\\\srv\\data\\Acc\\PT", "Q:");
    // Stored before the dialog is made, which looks up the mount point for the share of the listed
    // folder and shows it in its Windows form.
    shares::set_user_mapping("\\\\SRV\\DATA", root + "/share");
    auto dlg = dialog();
    EXPECT_EQ(dlg->MOUNTPOINT->TEXTVALUE(), win(root + "/share"));
    QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    ASSERT_TRUE(dlg->qwidget()->grab().save(dir.filePath(QStringLiteral("data_folder_dialog.png")), "PNG"));
}

}  // namespace
