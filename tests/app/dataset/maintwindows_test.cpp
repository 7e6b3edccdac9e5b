// The repair, backup and restore commands over a demo data set, with the shell's
// exclusive use and a second workstation in another process.

#include "kv_test_paths.h"
#include "common/test_scope.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTimer>
#include <fstream>
#include <sys/stat.h>

#include "app/datasetstart.h"
#include "app/maintwindows.h"
#include "app/opendataset.h"
#include "db/settings/period.h"
#include "shell/shellcommands.h"
#include "shell/shellhandlers.h"
#include "shell/shellwindow.h"
#include "shell/startmenu.h"
#include "dataset_fixture.h"
#include "db/maintenance/dbbackup.h"
#include "maintenance/winbackuprestore.h"
#include "platform/runtime/date.h"
#include "maintenance/winrepairdb.h"
#include "platform/tables/fieldcodec.h"
#include "util/folders.h"
#include "util/zipfiles.h"

namespace {

namespace fs = std::filesystem;

// Reads in binary so that comparisons are byte for byte; a file that cannot be opened gives an
// empty string.
std::string fileBytes(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Takes the shell through its real start on the demo data set, with login and data set choice
// answered by hooks, so each test begins with the data open for shared use. Commands are then run
// through the shell's handler table, or a window is made directly and its methods called.
class MaintWindowsTest : public DataSetTest {
protected:
    void SetUp() override {
        DataSetTest::SetUp();
        // Handlers and commands live as long as the process. They are emptied before the install
        // and register calls below, which would otherwise have their new entries removed again.
        for (const std::string& n : SHELLCOMMANDNAMES()) SHELLCOMMANDUNREGISTER(n);
        for (const SHELLHANDLER& r : SHELLHANDLERS()) SHELLWINDOWUNREGISTER(r.method);
        LANGUAGESET(2);
        DATASETSHELLHOOKSINSTALL();
        maintenance_windows_register();
        shell_hooks().LOGIN = [](STARTSHELLWINDOW&) { return true; };
        SELECTDATADIALOGSET([this](WINDOW*, bool&) {
            DIR_CURRENT_SET(data);
            return 1;
        });
        shell = make_window<STARTSHELLWINDOW>(nullptr, std::make_unique<STARTMENU>());
        ASSERT_TRUE(SYSTEMINITIALIZEDATASET(*shell));
        shell->LINSTARTUP = false;
        // Grants all 31 rights; tests about rights set their own string.
        USERRIGHTSSET(std::string(31, '1'));
        // Forgets the boxes of the start, so the tests count only their own.
        rec.clear();
    }
    void TearDown() override {
        // The shell goes first, while its handlers and the data set are still there; the base
        // TearDown closes the tables last.
        if (shell) {
            shell->LQUERYEXIT = false;
            if (shell->qwidget()) shell->qwidget()->close();
            shell.reset();
        }
        for (const std::string& n : SHELLCOMMANDNAMES()) SHELLCOMMANDUNREGISTER(n);
        for (const SHELLHANDLER& r : SHELLHANDLERS()) SHELLWINDOWUNREGISTER(r.method);
        WINBACKUPRESTORE::RESTORECORE() = {};
        shell_hooks() = SHELLHOOKS{};
        SELECTDATADIALOGSET({});
        USERRIGHTSSET("");
        DataSetTest::TearDown();
    }
    // Looks the command up as the shell does and returns when it is finished, which for a modal
    // window means after the window has ended. Anything that acts on the window must therefore be
    // arranged with onModal beforehand.
    void run(const std::string& method) {
        const SHELLHANDLER* row = SHELLHANDLERFIND(method);
        ASSERT_NE(row, nullptr) << method;
        SHELLHANDLERRUN(*shell, *row, method);
        QApplication::processEvents();
    }
    // Acts on the modal dialog of type T once it is up; a watchdog closes what stays.
    template <class T>
    void onModal(std::function<void(T&)> act, bool* seen) {
        // The timer fires in the event loop of the dialog that run opens. When the command opens
        // none, it fires in run's processEvents instead, finds no window and sets seen to false.
        // Both timers are tied to test_scope(), so Qt drops them if that object goes first.
        QTimer::singleShot(0, kvtest::test_scope(), [act, seen] {
            auto* w = dynamic_cast<T*>(WINDOW::from_widget(QApplication::activeModalWidget()));
            if (seen) *seen = w != nullptr;
            if (w) act(*w);
        });
        QTimer::singleShot(8000, kvtest::test_scope(), [] {
            while (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
    }
    // A table with a memo field in the tables folder.
    void makeNotes() {
        // The demo tables are joined by one with a memo, so that a backup has to carry a table and
        // its FPT file together.
        const std::string p = nativeDb("G_NOTES.DU2");
        DbfTable::create(p, {{"ID", 'N', 5, 0}, {"NOTE", 'M', 10, 0}});
        auto t = DbfTable::open(p, {OpenMode::Exclusive, false});
        std::vector<uint8_t> rec = t->blankRecord();
        // writeMemo comes first because the record stores the block number it returns, in the ten
        // bytes of the NOTE field; only then is the record appended.
        fieldcodec::putMemoBlock(rec.data() + t->fields()[1].offset, 10, t->writeMemo(0, "kept with its table"));
        t->appendRecord(rec.data(), false);
        t->commit(true);
    }
    // Overwrites the record count of a DBF header, four bytes from offset 4 with the lowest first:
    // 258 is written as 2, 1, 0, 0. Opening for both input and output keeps the rest of the file,
    // so the records stay and only the count is wrong. Close the table before calling this.
    void setHeaderCount(const std::string& native, uint32_t n) {
        std::fstream f(native, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(4);
        const char b[4] = {char(n), char(n >> 8), char(n >> 16), char(n >> 24)};
        f.write(b, 4);
    }
    // Saves a picture of the window under the build folder; a failed assertion leaves only this
    // function.
    static void shoot(WINDOW& w, const char* name) {
        QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
        ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
        QPixmap shot = w.qwidget()->grab();
        ASSERT_FALSE(shot.isNull());
        ASSERT_TRUE(shot.save(dir.filePath(QString::fromLatin1(name)), "PNG"));
    }
    // Searches every recorded box, since a command may show several.
    bool anyBoxHas(const std::string& part) const {
        for (const auto& b : rec.boxes)
            if (b.text.find(part) != std::string::npos) return true;
        return false;
    }

    std::unique_ptr<STARTSHELLWINDOW> shell;
};

TEST_F(MaintWindowsTest, BothCommandsOpenTheirWindows) {
    EXPECT_TRUE(SHELLWINDOWHAS("APLIKASI_PERBAIKIDATABASE"));
    EXPECT_TRUE(SHELLWINDOWHAS("APLIKASI_BACKUPRESTORE"));
    bool seen = false;
    // The window has to be ended here, or run would wait until the watchdog closes it.
    onModal<WINBACKUPRESTORE>([](WINBACKUPRESTORE& w) {
        shoot(w, "winbackuprestore.png");
        w.ENDDIALOG(0);
    }, &seen);
    run("APLIKASI_BACKUPRESTORE");
    EXPECT_TRUE(seen);
}

// Tells a file written anew from one left alone by its inode number; 0 means that the file is
// missing.
static ino_t inodeOf(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(MaintWindowsTest, RepairCommandRepairsThenBuildsTheIndexesAndOpensTheDataAgain) {
    // A power cut left the header of the divisions counting two records too many.
    auto t = DbfTable::open(nativeDb("G_DIVISI.DU2"), {OpenMode::Shared, true});
    // The true count is read before the damage, and the table is closed before its header is
    // edited from outside.
    const uint32_t rows = t->recordCount();
    t.reset();
    setHeaderCount(nativeDb("G_DIVISI.DU2"), rows + 2);
    const ino_t currencies = inodeOf(nativeDb("G_MAUANG.CDX"));
    ASSERT_NE(currencies, 0u);
    // The answers are queued in the order of the questions; the last one declines the rebuilding
    // of every index.
    rec.answer(mb::IDYES).answer(mb::IDOK).answer(mb::IDNO);
    bool seen = false;
    onModal<WINREPAIRDB>([](WINREPAIRDB& w) {
        EXPECT_EQ(w.TABLESFOLDER().back(), '\\');
        // The repair runs while the dialog is up. The test looks at the indexes and the reopened
        // tables after run has returned, when the whole command is finished.
        w.BUTTONREPAIR();
        w.ENDDIALOG(0);
    }, &seen);
    run("APLIKASI_PERBAIKIDATABASE");
    ASSERT_TRUE(seen);
    // Repaired, its index built again, the data set open for shared work again.
    auto again = DbfTable::open(nativeDb("G_DIVISI.DU2"), {OpenMode::Shared, true});
    // The header said rows + 2; the repaired table counts the real records again.
    EXPECT_EQ(again->recordCount(), rows);
    EXPECT_TRUE(fs::exists(nativeDb("G_DIVISI.CDX")));
    EXPECT_EQ(marker_hold(), MarkerHold::Shared);
    EXPECT_NE(WorkAreas::global().find("G_PERKIR"), nullptr);
    EXPECT_EQ(inodeOf(nativeDb("G_MAUANG.CDX")), currencies);  // only the missing index was built
    // The repair must leave something in the safety folder whose name begins with REPAIR_.
    bool kept = false;
    for (const auto& e : fs::directory_iterator(native_path(DATASETSAFETYBACKUPFOLDER())))
        kept = kept || e.path().filename().string().rfind("REPAIR_", 0) == 0;
    EXPECT_TRUE(kept);
}

TEST_F(MaintWindowsTest, RepairCommandRebuildsEveryIndexWhenAsked) {
    auto t = DbfTable::open(nativeDb("G_DIVISI.DU2"), {OpenMode::Shared, true});
    const uint32_t rows = t->recordCount();
    t.reset();
    setHeaderCount(nativeDb("G_DIVISI.DU2"), rows + 1);
    const ino_t currencies = inodeOf(nativeDb("G_MAUANG.CDX"));
    // A second name keeps the old index file's inode taken: the rebuild of every index
    // erases the files first, and the new file could otherwise be given the same number.
    fs::create_hard_link(nativeDb("G_MAUANG.CDX"), dir.filePath("G_MAUANG.CDX.old").toStdString());
    // The same questions as in the test before, but the last answer is yes, so the index of an
    // undamaged table must be replaced too.
    rec.answer(mb::IDYES).answer(mb::IDOK).answer(mb::IDYES);
    bool seen = false;
    onModal<WINREPAIRDB>([](WINREPAIRDB& w) {
        w.BUTTONREPAIR();
        EXPECT_TRUE(w.ISREBUILDALL());
        w.ENDDIALOG(0);
    }, &seen);
    run("APLIKASI_PERBAIKIDATABASE");
    ASSERT_TRUE(seen);
    EXPECT_TRUE(fs::exists(nativeDb("G_DIVISI.CDX")));
    EXPECT_TRUE(fs::exists(nativeDb("G_MAUANG.CDX")));
    EXPECT_NE(inodeOf(nativeDb("G_MAUANG.CDX")), currencies);
    EXPECT_EQ(marker_hold(), MarkerHold::Shared);
}

TEST_F(MaintWindowsTest, RepairCommandIsRefusedWhileAnotherWorkstationIsIn) {
    auto t = DbfTable::open(nativeDb("G_DIVISI.DU2"), {OpenMode::Shared, true});
    const uint32_t rows = t->recordCount();
    t.reset();
    setHeaderCount(nativeDb("G_DIVISI.DU2"), rows + 2);
    // The damaged bytes are kept to prove that the refused command did not touch the table.
    const std::string damaged = fileBytes(nativeDb("G_DIVISI.DU2"));
    auto other = otherHolds(ShareLock::Mode::Shared);
    ASSERT_TRUE(other->answer());
    bool seen = false;
    // Would end the dialog if it came up; seen stays false because the command is refused before
    // that.
    onModal<WINREPAIRDB>([](WINREPAIRDB& w) { w.ENDDIALOG(0); }, &seen);
    run("APLIKASI_PERBAIKIDATABASE");
    EXPECT_FALSE(seen);
    EXPECT_TRUE(anyBoxHas("Exclusive Mode"));
    EXPECT_EQ(fileBytes(nativeDb("G_DIVISI.DU2")), damaged);
}

TEST_F(MaintWindowsTest, BackupAndRestoreRoundTripWithAMemoTable) {
    makeNotes();
    // The bytes are taken before the backup and are what the restore must bring back exactly.
    const std::string notes = fileBytes(nativeDb("G_NOTES.DU2")), memo = fileBytes(nativeDb("G_NOTES.FPT"));
    const std::string divisions = fileBytes(nativeDb("G_DIVISI.DU2"));
    auto w = make_window<WINBACKUPRESTORE>(shell.get(), true);
    const std::string year = "_" + std::to_string(Date::today().year()) + "_";  // the demo data set's
    // The year with its underscores must start 18 characters before the end: six for itself and
    // twelve after it. In a name of 30 characters that is position 12.
    EXPECT_EQ(w->DEFAULTBACKUPNAME().rfind(year), w->DEFAULTBACKUPNAME().size() - 18) << w->DEFAULTBACKUPNAME();
    const std::string zip = windows_path(dir.filePath("backup.zip").toStdString());
    ASSERT_TRUE(w->BACKUPTO(zip)) << (rec.boxes.empty() ? "" : rec.boxes.back().text);
    // The backup needs exclusive use for a while; afterwards the shell must be back to shared use.
    EXPECT_EQ(marker_hold(), MarkerHold::Shared);
    std::vector<std::string> names;
    ASSERT_TRUE(kvzip::list(native_path(zip), names).ok);
    EXPECT_NE(std::find(names.begin(), names.end(), "G_NOTES.FPT"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "G_KONTRO.DU2"), names.end());

    // Work after the backup, then the restore puts the backup's tables back.
    setHeaderCount(nativeDb("G_NOTES.DU2"), 0);
    fs::remove(nativeDb("G_NOTES.FPT"));
    std::ofstream(nativeDb("G_NOTES.FPT")) << "lost";
    fs::remove(nativeDb("G_DIVISI.CDX"));
    rec.clear();
    rec.answer(mb::IDYES);  // overwrite the data in place
    EXPECT_TRUE(w->RESTOREFROM(zip)) << (rec.boxes.empty() ? "" : rec.boxes.back().text);
    // The zip comes from this same data set, so the question about a foreign one must not appear.
    EXPECT_FALSE(anyBoxHas("another data set"));
    EXPECT_EQ(fileBytes(nativeDb("G_NOTES.DU2")), notes);
    EXPECT_EQ(fileBytes(nativeDb("G_NOTES.FPT")), memo);
    EXPECT_EQ(fileBytes(nativeDb("G_DIVISI.DU2")), divisions);
    EXPECT_TRUE(fs::exists(nativeDb("G_DIVISI.CDX")));
    EXPECT_EQ(marker_hold(), MarkerHold::Shared);
    EXPECT_NE(WorkAreas::global().find("G_PERKIR"), nullptr);
}

// Backups hold the users' password hashes and the pay data: whatever the umask, and
// even over an older archive that others could read, they are written for their owner
// alone, from the backup window, the safety backup before an import and the packing
// the year end and the data check use.
TEST_F(MaintWindowsTest, BackupsAreReadableByTheirOwnerAlone) {
    // With the umask at 0 no permission bit is masked away, so a result of 0600 can only come from
    // the program's own choice. The umask belongs to the whole process; the destructor puts it
    // back even when an assertion leaves the test early.
    struct UmaskScope {
        mode_t previous = ::umask(0);
        ~UmaskScope() { ::umask(previous); }
    } umaskZero;
    // A missing file gives 07777, which can never pass for 0600.
    auto modeOf = [](const std::string& native) {
        struct stat st {};
        return ::stat(native.c_str(), &st) == 0 ? (st.st_mode & 07777) : 07777u;
    };
    auto w = make_window<WINBACKUPRESTORE>(shell.get(), true);
    const std::string zip = windows_path(dir.filePath("backup.zip").toStdString());
    // Writing into an existing file keeps its mode, so the older archive is given 0644 to show
    // that the backup does not inherit it.
    std::ofstream(native_path(zip)) << "an older archive";
    ::chmod(native_path(zip).c_str(), 0644);
    EXPECT_TRUE(w->BACKUPTO(zip)) << (rec.boxes.empty() ? "" : rec.boxes.back().text);
    EXPECT_EQ(modeOf(native_path(zip)), 0600u);

    const std::string safety = DATASETSAFETYBACKUP(nullptr, "JN");
    ASSERT_FALSE(safety.empty()) << (rec.boxes.empty() ? "" : rec.boxes.back().text);
    EXPECT_EQ(modeOf(native_path(safety)), 0600u);

    const std::string packed = windows_path(dir.filePath("B_202401.zip").toStdString());
    EXPECT_TRUE(ZIPCOMPRESS(nullptr, packed, LISTDBFILESGET(), RET_DIR_DB()));
    EXPECT_EQ(modeOf(native_path(packed)), 0600u);
}

TEST_F(MaintWindowsTest, TheButtonsFollowRightsFourAndFive) {
    struct Case {
        std::string rights;
        bool backup, restore;
    };
    // The fourth character allows the backup and the fifth the restore. The last case sets other
    // rights and neither of these two, so both buttons must be off. The 24 zeros added below fill
    // the string up to 31 characters.
    for (const Case& c : {Case{"0001000", true, false}, Case{"0000100", false, true}, Case{"0001100", true, true},
                          Case{"1110011", false, false}}) {
        USERRIGHTSSET(c.rights + std::string(24, '0'));
        auto w = make_window<WINBACKUPRESTORE>(shell.get(), true);
        EXPECT_EQ(w->OCCBACKUP->ISENABLE(), c.backup) << c.rights;
        EXPECT_EQ(w->OCCRESTORE->ISENABLE(), c.restore) << c.rights;
    }
    // The button itself tests its right again.
    USERRIGHTSSET(std::string(31, '0'));
    auto w = make_window<WINBACKUPRESTORE>(shell.get(), true);
    rec.clear();
    // Calling the methods directly goes past the disabled buttons. Each must refuse with one box
    // before a file picker opens.
    w->BUTTONBACKUP();
    w->BUTTONRESTORE();
    EXPECT_TRUE(rec.pickers.empty());
    EXPECT_EQ(rec.boxes.size(), 2u);
}

TEST_F(MaintWindowsTest, AZipOfAnotherDataSetIsRestoredOnlyAfterTheQuestion) {
    // A backup of another data set: the same tables with another stamp.
    const std::string other = dir.filePath("other").toStdString();
    fs::create_directories(other);
    // Only the tables are copied; index and memo files stay behind.
    for (const auto& e : fs::directory_iterator(nativeDb()))
        if (e.path().extension() == ".DU2") fs::copy_file(e.path(), other + "/" + e.path().filename().string());
    // The stamp of the control table is what makes this copy count as another data set.
    DbfTable::writeStamp(other + "/G_KONTRO.DU2", {9, 9, 9, 9});
    const std::string zip = dir.filePath("other.zip").toStdString();
    ASSERT_TRUE(DBBACKUPWRITE(other, zip).ok);
    const std::string control = fileBytes(nativeDb("G_KONTRO.DU2"));

    auto w = make_window<WINBACKUPRESTORE>(shell.get(), true);
    rec.clear();
    // The answer no must end the restore with the control table unchanged and the tables open.
    rec.answer(mb::IDNO);
    EXPECT_FALSE(w->RESTOREFROM(windows_path(zip)));
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_NE(rec.boxes[0].text.find("another data set"), std::string::npos);
    EXPECT_EQ(fileBytes(nativeDb("G_KONTRO.DU2")), control);
    EXPECT_NE(WorkAreas::global().find("G_PERKIR"), nullptr);

    // Not a backup at all.
    std::ofstream(dir.filePath("junk.zip").toStdString()) << "no zip";
    rec.clear();
    // A file that is no zip is refused with a single message, and no question is asked.
    EXPECT_FALSE(w->RESTOREFROM(windows_path(dir.filePath("junk.zip").toStdString())));
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_NE(rec.boxes[0].text.find("not a data backup"), std::string::npos);
}

TEST_F(MaintWindowsTest, ASecondWorkstationBlocksBackupAndRestore) {
    auto w = make_window<WINBACKUPRESTORE>(shell.get(), true);
    const std::string zip = windows_path(dir.filePath("first.zip").toStdString());
    // Made while nobody else is in, so that the restore below has a valid zip and can fail only
    // because of the other workstation.
    ASSERT_TRUE(w->BACKUPTO(zip));
    const std::string control = fileBytes(nativeDb("G_KONTRO.DU2"));

    auto other = otherHolds(ShareLock::Mode::Shared);
    ASSERT_TRUE(other->answer());
    rec.clear();
    // Yes leads to a second attempt, which fails as well and asks again; no ends it. That makes
    // two boxes.
    rec.answer(mb::IDYES).answer(mb::IDNO);  // try again once, then give up
    const std::string second = windows_path(dir.filePath("second.zip").toStdString());
    EXPECT_FALSE(w->BACKUPTO(second));
    // A refused backup must not leave a file behind.
    EXPECT_FALSE(fs::exists(native_path(second)));
    ASSERT_EQ(rec.boxes.size(), 2u);
    EXPECT_NE(rec.boxes[0].text.find("Try again"), std::string::npos);

    rec.clear();
    rec.answer(mb::IDNO);
    EXPECT_FALSE(w->RESTOREFROM(zip));
    EXPECT_EQ(fileBytes(nativeDb("G_KONTRO.DU2")), control);
    // After the refusal this workstation must still have its tables open and hold the marker in
    // shared mode.
    EXPECT_NE(WorkAreas::global().find("G_PERKIR"), nullptr);
    EXPECT_EQ(marker_hold(), MarkerHold::Shared);

    // Once the other workstation has gone, the backup runs.
    other->end();
    rec.clear();
    // The same window and target now succeed, so the earlier refusals left nothing behind that
    // blocks it.
    EXPECT_TRUE(w->BACKUPTO(second));
    EXPECT_TRUE(fs::exists(native_path(second)));
}

}  // namespace
