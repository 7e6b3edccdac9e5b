/*
 * Checks what happens when a data set is left and when the shell starts on one. Leaving may offer
 * a backup, which is written to two folders and followed by thinning of the old daily zips; the
 * fixture opens the demo data set and sets the offer flag, and child processes play the other
 * workstations. Starting runs the shell's hooks in order: choice of the data set, information
 * window, login, and then the offer flag that the exit later reads. Two small groups without a
 * data set cover the check for windows still open and the period text.
 */
#include "dataset_fixture.h"

#include <QDirIterator>
#include <QFile>
#include <fstream>

#include "shell/datacheck.h"
#include "app/datasetstart.h"
#include "app/opendataset.h"
#include "shell/shellhandlers.h"
#include "shell/shellwindow.h"
#include "shell/startmenu.h"
#include "platform/runtime/date.h"
#include "platform/zip/ziparchive.h"
#include "util/msgbox.h"
#include "gui/window/dialogwindow.h"

namespace {

// Starts each test with the demo data set open and the backup offer switched on, as a start with a
// login leaves it.
class ExitBackupTest : public DataSetTest {
protected:
    void SetUp() override {
        DataSetTest::SetUp();
        ASSERT_TRUE(OPENDATASETFOLDER(nullptr, data, false));
        LASKFORBACKUPSET(true);
        // Boxes shown while opening are dropped, so the counts in the tests begin at zero.
        rec.clear();
        LANGUAGESET(2);
    }
    void TearDown() override {
        LASKFORBACKUPSET(false);
        DataSetTest::TearDown();
    }
    std::string backNative() const { return nativeData() + "/DU2Back"; }
    std::string today() const { return Date::today().dtos() + ".Zip"; }
    // The folder of the second copies depends on the id of the open data set; 0 is used when none
    // is open.
    std::string copiesNative() const {
        return native_path(AUTOBACKUPCOPYFOLDER(dbkontro_current() ? dbkontro_current()->DWDATAID : 0));
    }
    // Only names beginning with 2 are listed, so TEMP.zip is not counted. Sorting by name puts
    // dated names in date order.
    static QStringList zips(const std::string& folder) {
        QStringList l = QDir(QString::fromStdString(folder)).entryList({"2*.zip", "2*.Zip"}, QDir::Files);
        l.removeDuplicates();
        l.sort();
        return l;
    }
    // The content is no real archive; these tests need only the names.
    static void put(const std::string& folder, const std::string& name) {
        QDir().mkpath(QString::fromStdString(folder));
        std::ofstream(folder + "/" + name) << "old";
    }
};

TEST_F(ExitBackupTest, NoQuestionAfterAStartWithoutLogin) {
    // Undoes the fixture's setting: without the offer flag the exit asks nothing but still closes
    // the tables.
    LASKFORBACKUPSET(false);
    QUERYCLOSEEXDATASET(nullptr);
    EXPECT_TRUE(rec.boxes.empty());
    EXPECT_EQ(WorkAreas::global().find("G_JURNAL"), nullptr) << "tables closed";
}

TEST_F(ExitBackupTest, BackupIsOfferedOnlyToTheLastWorkstationToLeave) {
    {
        // The child shares the use marker, so this workstation is not the last one; it goes at the
        // end of the block.
        auto other = otherHolds(ShareLock::Mode::Shared);
        ASSERT_TRUE(other->answer());
        QUERYCLOSEEXDATASET(nullptr);
        EXPECT_TRUE(rec.boxes.empty());
    }
    {
        // Another workstation holds the turn file: no question either.
        const std::string turn = nativeData() + "/KVBackup.sta";
        ::close(::open(turn.c_str(), O_CREAT | O_WRONLY, 0666));
        OtherCopy exiting([turn] {
            // Static, so that the lock outlives this call and stays held until the child process
            // ends.
            static ShareLock l;
            return l.acquire(turn, ShareLock::Mode::Exclusive);
        });
        ASSERT_TRUE(exiting.answer());
        // Exclusive use is granted here, which shows that only the held turn file keeps the
        // question away.
        ASSERT_TRUE(CHECKEXCLUSIVEMODE(false));
        QUERYCLOSEEXDATASET(nullptr);
        EXPECT_TRUE(rec.boxes.empty());
    }
    ASSERT_TRUE(CHECKEXCLUSIVEMODE(false));
    rec.answer(mb::IDYES);
    QUERYCLOSEEXDATASET(nullptr);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].caption, "Backup");
    EXPECT_EQ(rec.boxes[0].text, "Backup your data ?");
    const std::string zip = backNative() + "/" + today();
    std::vector<std::string> entries;
    ASSERT_TRUE(kvzip::list(zip, entries).ok);
    // Each listed table file must be in the zip, and so must each memo file found on disk.
    for (const auto& f : LISTDBFILESGET()) EXPECT_NE(std::find(entries.begin(), entries.end(), f), entries.end()) << f;
    for (const QString& memo : QDir(QString::fromStdString(nativeDb())).entryList({"*.FPT"}, QDir::Files))
        EXPECT_NE(std::find(entries.begin(), entries.end(), memo.toStdString()), entries.end()) << "memo " << memo.toStdString();
    EXPECT_TRUE(QFile::exists(QString::fromStdString(copiesNative() + "/" + today())));
}

TEST_F(ExitBackupTest, OldDailyZipsAreThinnedInBothPlaces) {
    // Gives 20231001 to 20231050. Not all are real dates, but eight digits are enough here.
    for (int d = 1; d <= 50; ++d) put(backNative(), "2023" + std::to_string(1000 + d) + ".zip");
    EXPECT_EQ(zips(backNative()).size(), 50);
    const std::string copies = copiesNative();
    for (int d = 1; d <= 30; ++d) put(copies, "2022" + std::to_string(1000 + d) + ".zip");
    put(copies, "TEMP.zip");

    rec.answer(mb::IDYES);  // the deletion question
    // Today's zip makes 51, of which the 20 oldest go: 20231001 to 20231020, leaving 30 old ones
    // and today's. In the copies 30 and today's make 31, and ten go. The single box shows that the
    // copies are thinned without a question.
    AUTOBACKUP(nullptr);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].caption, "Delete Backup ?");
    QStringList left = zips(backNative());
    EXPECT_EQ(left.size(), 31);
    EXPECT_TRUE(left.contains(QString::fromStdString(today())));
    EXPECT_FALSE(left.contains("20231020.zip"));
    EXPECT_TRUE(left.contains("20231021.zip"));
    QStringList copied = zips(copies);
    EXPECT_EQ(copied.size(), 21);
    EXPECT_FALSE(copied.contains("20221001.zip"));
    EXPECT_TRUE(copied.contains("20221030.zip"));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(copies + "/TEMP.zip")));

    // The same day again replaces today's zip; a name without eight digits stays.
    put(backNative(), "2023-before-audit.zip");
    // 31 kept, the audit zip and these 19 make 51. Today's is replaced rather than added, and 20
    // dated ones go, so 31 are left again.
    for (int d = 0; d < 19; ++d) put(backNative(), "2024" + std::to_string(1000 + d) + ".zip");
    EXPECT_EQ(zips(backNative()).size(), 51);
    rec.clear();
    rec.answer(mb::IDYES);
    AUTOBACKUP(nullptr);
    left = zips(backNative());
    EXPECT_TRUE(left.contains("2023-before-audit.zip"));
    EXPECT_TRUE(left.contains(QString::fromStdString(today())));
    EXPECT_EQ(left.size(), 31);
}

TEST_F(ExitBackupTest, FortyNineZipsAskNothing) {
    // With today's zip there are 50, one fewer than in the test above, and nothing is asked or
    // deleted.
    for (int d = 0; d < 49; ++d) put(backNative(), "2023" + std::to_string(1000 + d) + ".zip");
    AUTOBACKUP(nullptr);
    EXPECT_TRUE(rec.boxes.empty());
    EXPECT_EQ(zips(backNative()).size(), 50);
}

// ---------------------------------------------------------------- open-window check

class KeptWindow : public _DIALOGWINDOW {
    KV_WINDOW_CLASS(KeptWindow)
public:
    KeptWindow(const std::string& caption) : _DIALOGWINDOW(nullptr, "Kept", false), caption_(caption) {}
    // The constructor only stores the caption; it is applied here, after the base class has done
    // its own INIT.
    void INIT() override {
        _DIALOGWINDOW::INIT();
        CAPTION(caption_);
    }
    std::string caption_;
};

TEST(OpenWindowCheck, TheFirstOpenKeptWindowIsNamed) {
    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope use(rec);
    LANGUAGESET(2);
    // Null entries stand for windows that were never created and are skipped.
    EXPECT_FALSE(ISOPENEDWINDOWS(nullptr, {nullptr, nullptr}));
    auto journal = make_window<KeptWindow>("Journal Entry");
    auto ledger = make_window<KeptWindow>("General Ledger");
    journal->SHOW();
    ledger->SHOW();
    // Both windows are open, but one box comes, for the first in the order of the list.
    EXPECT_TRUE(ISOPENEDWINDOWS(nullptr, {nullptr, journal.get(), ledger.get()}));
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, "There is still window in active/opened !\r\nWindow: Journal Entry");
    // A window that has ended no longer counts.
    journal->ENDDIALOG(0);
    rec.clear();
    EXPECT_TRUE(ISOPENEDWINDOWS(nullptr, {journal.get(), ledger.get()}));
    EXPECT_EQ(rec.boxes[0].text, "There is still window in active/opened !\r\nWindow: General Ledger");
    ledger->ENDDIALOG(0);
    rec.clear();
    EXPECT_FALSE(ISOPENEDWINDOWS(nullptr, {journal.get(), ledger.get()}));
    EXPECT_TRUE(rec.boxes.empty());
    // There is no fixture here to put the language back.
    LANGUAGESET(1);
}

// ---------------------------------------------------------------- the shell's start

class ShellStartTest : public DataSetTest {
protected:
    // The shell is closed before the data set under it. The hooks are then emptied because they
    // hold lambdas that refer to locals of the finished test.
    void TearDown() override {
        if (shell) {
            shell->LQUERYEXIT = false;
            if (shell->qwidget()) shell->qwidget()->close();
            shell.reset();
        }
        shell_hooks() = SHELLHOOKS{};
        CHECKSISTEMKONFIGURASISET({});
        SELECTDATADIALOGSET({});
        LASKFORBACKUPSET(false);
        DataSetTest::TearDown();
    }
    std::unique_ptr<STARTSHELLWINDOW> shell;
};

TEST_F(ShellStartTest, TheShellOpensTheChosenDataSetAndAsksForTheLogin) {
    DATASETSHELLHOOKSINSTALL();
    int logins = 0, infos = 0, infosAtLogin = -1;
    bool loginAnswer = true;
    // Set after the install, so that the test's own login is the one in force. It notes how many
    // information windows had come by then; -1 would mean that no login was asked for.
    shell_hooks().LOGIN = [&](STARTSHELLWINDOW&) {
        ++logins;
        infosAtLogin = infos;
        return loginAnswer;
    };
    // The start-up information window comes once the data set is open, before the login.
    STARTINFOWINDOWSET([&](STARTSHELLWINDOW&) {
        EXPECT_NE(WorkAreas::global().find("G_JURNAL"), nullptr);
        ++infos;
    });
    // Stands in for the selection dialog: it sets the current folder and returns 1 as a choice
    // made.
    SELECTDATADIALOGSET([&](WINDOW*, bool&) {
        DIR_CURRENT_SET(data);
        return 1;
    });
    shell = make_window<STARTSHELLWINDOW>(nullptr, std::make_unique<STARTMENU>());
    ASSERT_TRUE(SYSTEMINITIALIZEDATASET(*shell));
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(infosAtLogin, 1);
    EXPECT_TRUE(LASKFORBACKUPGET());
    EXPECT_NE(shell->MENU(), nullptr);
    EXPECT_NE(WorkAreas::global().find("G_JURNAL"), nullptr);
    EXPECT_EQ(marker_hold(), MarkerHold::Shared);
    const DBKONTRO& k = *dbkontro_current();
    EXPECT_EQ(shell->CPERIODINFO, PERIODINFOTEXT(k.WAKTIFBULAN, k.WAKTIFTAHUN, k.WSTARTBULAN));

    // A cancelled login fails the start and leaves no backup offer.
    LASKFORBACKUPSET(false);
    loginAnswer = false;
    EXPECT_FALSE(SYSTEMINITIALIZEDATASET(*shell));
    // The flag was cleared before this second start because the first had set it; here it shows
    // that a failed login does not set it again.
    EXPECT_FALSE(LASKFORBACKUPGET());
    // TearDown does not reset this hook, and its lambda refers to locals of this test.
    STARTINFOWINDOWSET(nullptr);
}

TEST(PeriodInfo, ActiveMonthYearAndFirstMonthOfTheBookYear) {
    LANGUAGESET(2);
    EXPECT_EQ(PERIODINFOTEXT(3, 2024, 1), "March 2024  (Jan)");
    LANGUAGESET(1);
    // Only the beginning is compared, up to the bracket before the short month name.
    EXPECT_EQ(PERIODINFOTEXT(3, 2024, 1).rfind("Maret 2024  (", 0), 0u);
}

}  // namespace
