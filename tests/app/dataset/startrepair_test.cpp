// A data set damaged the way power cuts damage it, opened at start: the damage is
// named, the repair is offered before the login to a user with the right to repair,
// and the data set opens afterwards.

#include "kv_test_paths.h"
#include "common/test_scope.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "app/datasetstart.h"
#include "app/maintwindows.h"
#include "app/opendataset.h"
#include "shell/shellcommands.h"
#include "shell/shellhandlers.h"
#include "shell/shellwindow.h"
#include "shell/startmenu.h"
#include "app/startrepair.h"
#include "app/users/login.h"
#include "app/users/rightslogin.h"
#include "dataset_fixture.h"
#include "db/seed/seed_records.h"
#include "platform/runtime/date.h"
#include "gui/edit/singlelineedit.h"
#include "maintenance/winrepairdb.h"
#include "db/settings/period.h"
#include "platform/runtime/text_case.h"
#include "util/errorlog.h"
#include "util/system.h"
#include "util/shown_path.h"

namespace {

namespace fs = std::filesystem;

// Runs the program's real start sequence over the fixture's data set, with message boxes recorded
// in `rec` and windows driven by timers. Hooks, command lists, rights, throttle and backup folder
// are shared by the whole process, so SetUp puts them in a known state and TearDown undoes them
// before the base class takes the data set away.
class StartRepairTest : public DataSetTest {
protected:
    void SetUp() override {
        DataSetTest::SetUp();
        // Both shell lists are emptied before the install calls below, so a test does not depend
        // on what an earlier one registered.
        for (const std::string& n : SHELLCOMMANDNAMES()) SHELLCOMMANDUNREGISTER(n);
        for (const SHELLHANDLER& r : SHELLHANDLERS()) SHELLWINDOWUNREGISTER(r.method);
        LANGUAGESET(2);
        DATASETSHELLHOOKSINSTALL();
        maintenance_windows_register();
        RIGHTSLOGININSTALL();
        LOGINTHROTTLE::global().SUCCEEDED();
        // Copies kept by the repair go below the fixture's own directory. The override is a shared
        // value, which is why TearDown clears it.
        WINREPAIRDB::BACKUPFOLDEROVERRIDE() = dir.filePath("kept").toStdString();
        // The ordinary login is answered with true and shows no dialog. The login for the repair
        // right is a separate window, WINRIGHTSLOGIN, which the tests do drive.
        shell_hooks().LOGIN = [](STARTSHELLWINDOW&) { return true; };
        // Stands in for the data folder dialog: it makes `data` the current folder and returns 1.
        // The lambda holds `this`, so TearDown must replace it before the fixture object goes.
        SELECTDATADIALOGSET([this](WINDOW*, bool&) {
            DIR_CURRENT_SET(data);
            return 1;
        });
        shell = make_window<STARTSHELLWINDOW>(nullptr, std::make_unique<STARTMENU>());
        rec.clear();
    }
    void TearDown() override {
        if (shell) {
            shell->LQUERYEXIT = false;
            if (shell->qwidget()) shell->qwidget()->close();
            shell.reset();
        }
        for (const std::string& n : SHELLCOMMANDNAMES()) SHELLCOMMANDUNREGISTER(n);
        for (const SHELLHANDLER& r : SHELLHANDLERS()) SHELLWINDOWUNREGISTER(r.method);
        WINBACKUPRESTORE_reset();
        RESTOREAUTHORIZESET_reset();
        STARTREPAIRAUTHORIZESET({});
        WINREPAIRDB::BACKUPFOLDEROVERRIDE().clear();
        shell_hooks() = SHELLHOOKS{};
        SELECTDATADIALOGSET({});
        USERRIGHTSSET("");
        LOGINTHROTTLE::global().SUCCEEDED();
        DataSetTest::TearDown();
    }
    // Only declared here, because the bodies need the two headers that are included further down.
    static void WINBACKUPRESTORE_reset();
    static void RESTOREAUTHORIZESET_reset();
    // Runs `act` on the modal dialog of type T as soon as it is the active one
    // (looked for every 20 ms, for at most 10 s); a watchdog closes what stays.
    template <class T>
    static void whenModal(std::function<void(T&)> act, bool* seen) {
        // Both are held by shared pointers because the timers fire after whenModal has returned.
        // The function captures its own pointer so that it can schedule itself again.
        auto tries = std::make_shared<int>(0);
        auto poll = std::make_shared<std::function<void()>>();
        *poll = [act, seen, tries, poll] {
            // A modal window of another type gives a null cast, so the polling goes on past
            // message windows and earlier dialogs until a T is on top.
            auto* w = dynamic_cast<T*>(WINDOW::from_widget(QApplication::activeModalWidget()));
            if (w) {
                // Set before `act`, which may end the dialog or run further windows before it
                // returns.
                if (seen) *seen = true;
                act(*w);
                return;
            }
            // The count is raised before the test: the first look gives 1 < 500 and goes on, the
            // 500th gives 500 < 500 and stops. That is 499 waits of 20 ms, or about 9,980 ms.
            if (++*tries < 500) QTimer::singleShot(20, kvtest::test_scope(), *poll);
        };
        QTimer::singleShot(0, kvtest::test_scope(), *poll);
        // Each pass closes the modal widget on top, so nested dialogs are closed from the inside
        // out. Without it a dialog nobody answers would keep the test in its modal loop.
        QTimer::singleShot(20000, kvtest::test_scope(), [] {
            while (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
    }
    // The user with the right to repair logs in; the repair window then repairs.
    void loginAndRepair(bool* loginSeen, bool* repairSeen, std::vector<DBJOURNALPROBLEM>* journals = nullptr) {
        // Only arms the timers and returns. It has to be called before SYSTEMINITIALIZEDATASET,
        // which does not come back while its dialogs are open.
        whenModal<WINRIGHTSLOGIN>(
            [this, repairSeen, journals](WINRIGHTSLOGIN& d) {
                d.ODCNAMAUSER->TEXTVALUE("Admin");
                d.ODCPASSWORD->TEXTVALUE(NEWDATADEFAULTPASSWORD());
                shoot(d, "winrightslogin_repair.png");
                // Armed before BUTTONOK, so the second poll is already waiting when the accepted
                // login leads on to the repair window.
                whenModal<WINREPAIRDB>(
                    [this, journals](WINREPAIRDB& r) {
                        shoot(r, "winrepairdb_start.png");
                        // Queued just before BUTTONREPAIR, so that this Yes answers the question
                        // the repair asks and not an earlier box.
                        rec.answer(mb::IDYES);
                        r.BUTTONREPAIR();
                        shoot(r, "winrepairdb_start_repaired.png");
                        // Copied while the window still exists; `r` is not to be used once its
                        // dialog has ended.
                        if (journals) *journals = r.JOURNALPROBLEMS();
                        r.ENDDIALOG(0);
                    },
                    repairSeen);
                d.BUTTONOK();
            },
            loginSeen);
    }
    static void shoot(WINDOW& w, const char* name) {
        QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
        dir.mkpath(QStringLiteral("."));
        w.qwidget()->grab().save(dir.filePath(QString::fromLatin1(name)), "PNG");
    }
    static uint32_t count(const std::string& file) {
        auto t = DbfTable::open(file, {OpenMode::Shared, true});
        return t->recordCount();
    }
    static void setHeaderCount(const std::string& file, uint32_t n) {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        // In a DBF header the record count is a 32-bit number at offset 4, lowest byte first. For
        // n = 300 the bytes are 2C 01 00 00. The records themselves are not touched, so the header
        // and the file length then disagree.
        f.seekp(4);
        const char b[4] = {char(n), char(n >> 8), char(n >> 16), char(n >> 24)};
        f.write(b, 4);
    }
    // Gives the first box with this caption, or null when there was none. The pointer leads into
    // the recorder's own list, so it must not be kept across rec.clear() or further boxes.
    const kv::BoxRequest* box(const std::string& caption) const {
        for (const auto& b : rec.boxes)
            if (b.caption == caption) return &b;
        return nullptr;
    }

    std::unique_ptr<STARTSHELLWINDOW> shell;
};

}  // namespace

#include "app/restorebackup.h"
#include "maintenance/winbackuprestore.h"

namespace {

void StartRepairTest::WINBACKUPRESTORE_reset() { WINBACKUPRESTORE::RESTORECORE() = {}; }
void StartRepairTest::RESTOREAUTHORIZESET_reset() { RESTOREAUTHORIZESET({}); }

// Follows one damage from end to end: two balanced journals are written, the file is cut inside
// the last line, and the start must name the table, repair it after the login and report the
// journal that no longer balances.
TEST_F(StartRepairTest, TornLastJournalLineReachesTheRepairAndListsTheJournalItLeftUnbalanced) {
    const std::string lines = nativeDb("G_JURNEX.DU2");
    // Two journals of three lines each; the last line of the second is being written
    // when the power goes.
    {
        WorkAreas areas;
        WorkArea& h = areas.open(nativeDb("G_JURNAL.DU2"), "H", {OpenMode::Exclusive, false});
        WorkArea& l = areas.open(lines, "L", {OpenMode::Exclusive, false});
        for (int j = 1; j <= 2; ++j) {
            h.append();
            h.fieldPut("ID", double(900 + j));
            h.fieldPut("NO", std::string("ME-000") + std::to_string(j));
            h.putDate(h.fieldPos("TANGGAL"), Date::fromYmd(2024, 1, 31));
            h.fieldPut("DBF_VLD", std::string("KVOK"));
            // The first value is the debit flag, the second the amount. Debit 1000 stands against
            // credit 400 + 600, so each journal balances. Without its last line the second has
            // 1000 against 400 and is 600 out, which the repair must notice.
            const double amounts[3][2] = {{1, 1000}, {0, 400}, {0, 600}};
            for (const auto& a : amounts) {
                l.append();
                l.fieldPut("JURNAL_ID", double(900 + j));
                l.fieldPut("PERKIR_ID", 1.0);
                l.putLogical(l.fieldPos("DEBET"), a[0] != 0);
                l.fieldPut("NILAI", a[1]);
                l.fieldPut("DBF_VLD", std::string("KVOK"));
            }
        }
        // Both tables are written out and closed before the file is counted and cut, since they
        // were opened for exclusive use.
        h.commit(true);
        l.commit(true);
        areas.closeAll();
    }
    const uint32_t before = count(lines);
    ASSERT_GT(before, 2u);
    // The journal of the last line: it will lose that line.
    std::string journalNo;
    {
        WorkAreas areas;
        WorkArea& l = areas.open(lines, "L", {OpenMode::Shared, true});
        // Record numbers start at 1, so the count is also the number of the last record.
        l.goTo(before);
        const double id = l.getNumber(l.fieldPos("JURNAL_ID"));
        WorkArea& h = areas.open(nativeDb("G_JURNAL.DU2"), "H", {OpenMode::Shared, true});
        for (h.goTop(); !h.eof(); h.skip())
            if (h.getNumber(h.fieldPos("ID")) == id) journalNo = rt::alltrim(h.getString(h.fieldPos("NO")));
        areas.closeAll();
    }
    // An empty number would make the later search in the warning text succeed whatever the text
    // said, as find("") returns 0.
    ASSERT_FALSE(journalNo.empty());
    // A power cut in the middle of writing the last line.
    fs::resize_file(lines, fs::file_size(lines) - 9);

    bool loginSeen = false, repairSeen = false;
    std::vector<DBJOURNALPROBLEM> journals;
    // No reply is queued for the "Damaged data" question; the recorder's default answer carries
    // the start on to the login.
    loginAndRepair(&loginSeen, &repairSeen, &journals);
    ASSERT_TRUE(SYSTEMINITIALIZEDATASET(*shell));
    EXPECT_TRUE(loginSeen);
    EXPECT_TRUE(repairSeen);
    // What the user was told: which table and why.
    const kv::BoxRequest* damaged = box("Damaged data");
    ASSERT_NE(damaged, nullptr);
    EXPECT_NE(damaged->text.find("G_JURNEX.DU2: "), std::string::npos) << damaged->text;
    EXPECT_NE(damaged->text.find("torn"), std::string::npos) << damaged->text;
    EXPECT_NE(damaged->text.find(shown_path(RET_DIR_DB())), std::string::npos) << damaged->text;
    // The whole lines kept, the journal that lost one named in the report.
    EXPECT_EQ(count(lines), before - 1);
    bool named = false;
    // The report may list other journals too, so one match on the number is enough.
    for (const auto& j : journals) named = named || j.no == journalNo;
    EXPECT_TRUE(named) << journalNo;
    const kv::BoxRequest* warning = box("Unbalanced journals");
    ASSERT_NE(warning, nullptr);
    EXPECT_NE(warning->text.find(journalNo), std::string::npos) << warning->text;
    // The data set is open and shared again.
    EXPECT_EQ(marker_hold(), MarkerHold::Shared);
    EXPECT_EQ(box("Open failed"), nullptr);
}

// Two different kinds of damage in one start: a header that counts too many records and a table
// that is gone. Both have to appear in the same message and be put right in the same repair.
TEST_F(StartRepairTest, OverCountedHeaderAndMissingTableAreRepairedAtStart) {
    const std::string divisions = nativeDb("G_DIVISI.DU2");
    const uint32_t rows = count(divisions);
    // The file keeps its length while the header claims 223 records more. With 5 rows it would say
    // 228, and the repair has to come back to 5.
    setHeaderCount(divisions, rows + 223);
    fs::remove(nativeDb("G_PERSAL.DU2"));
    bool loginSeen = false, repairSeen = false;
    loginAndRepair(&loginSeen, &repairSeen);
    ASSERT_TRUE(SYSTEMINITIALIZEDATASET(*shell));
    EXPECT_TRUE(loginSeen && repairSeen);
    const kv::BoxRequest* damaged = box("Damaged data");
    ASSERT_NE(damaged, nullptr);
    EXPECT_NE(damaged->text.find("G_DIVISI.DU2: "), std::string::npos) << damaged->text;
    EXPECT_NE(damaged->text.find("G_PERSAL.DU2: the table file is missing"), std::string::npos) << damaged->text;
    // The missing table was offered its making from its structure (Yes by default).
    const kv::BoxRequest* missing = box("Missing table");
    ASSERT_NE(missing, nullptr);
    EXPECT_NE(missing->text.find("G_PERSAL.DU2 is not in the folder"), std::string::npos) << missing->text;
    EXPECT_EQ(count(divisions), rows);
    // The table is made anew from its structure, so it exists again but holds no rows.
    EXPECT_EQ(count(nativeDb("G_PERSAL.DU2")), 0u);
    EXPECT_EQ(marker_hold(), MarkerHold::Shared);
    EXPECT_EQ(box("Open failed"), nullptr);
}

// The counterpart of the two tests above: the user agrees to the repair but fails the login, so
// the table must stay as it is and the start must end with a message giving the reason.
TEST_F(StartRepairTest, RepairRefusedWithoutTheRightAndTheOpenFailureSaysWhy) {
    const std::string divisions = nativeDb("G_DIVISI.DU2");
    const uint32_t rows = count(divisions);
    setHeaderCount(divisions, rows + 2);
    // Reads the whole file on each call, so the comparison at the end also notices a change that
    // leaves the record count alone.
    const auto bytes = [&] {
        std::ifstream f(divisions, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    };
    const std::string damagedBytes = bytes();
    bool loginSeen = false;
    whenModal<WINRIGHTSLOGIN>(
        [](WINRIGHTSLOGIN& d) {
            d.ODCNAMAUSER->TEXTVALUE("Admin");
            d.ODCPASSWORD->TEXTVALUE("not-the-password");
            // The wrong password does not get the user through, so the dialog is then ended with
            // 0, as if the user gave up.
            d.BUTTONOK();
            d.ENDDIALOG(0);
        },
        &loginSeen);
    // Yes to the repair, then (the login refused) No to "try again ?".
    rec.answer(mb::IDYES).answer(mb::IDOK).answer(mb::IDNO);
    // The No to the last question ends the program, which shows here as an exception. The state
    // this leaves is reset on the next line, so that later tests can run.
    EXPECT_THROW(SYSTEMINITIALIZEDATASET(*shell), ProgramEnd);
    program_end_reset_for_tests();
    EXPECT_TRUE(loginSeen);
    ASSERT_NE(box("Open failed"), nullptr);
    const std::string& text = box("Open failed")->text;
    // With 5 rows the header was set to 7, and the text must say "the header counts 7 records":
    // the number claimed, not the number found.
    EXPECT_NE(text.find("the header counts " + std::to_string(rows + 2) + " records"), std::string::npos) << text;
    EXPECT_EQ(text.find("DOS Error"), std::string::npos) << text;
    // Nothing was repaired without the right.
    EXPECT_EQ(bytes(), damagedBytes);
}

}  // namespace
