// The main menu's command table run on a shell over a demo data set: rights, the
// preparations and their failures, kept windows and the commands that take the data
// set alone.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include "shell/datacheck.h"
#include "app/datasetstart.h"
#include "app/opendataset.h"
#include "app/periodcommands.h"
#include "db/settings/settings_tables.h"
#include "shell/shellcommands.h"
#include "shell/shellhandlers.h"
#include "shell/shellwindow.h"
#include "shell/startmenu.h"
#include "dataset_fixture.h"
#include "db/access/workareas.h"
#include "db/settings/period.h"
#include "gui/window/datawindow.h"

namespace {

// The smallest window the shell can keep: it adds only a fixed caption, which the open-window
// messages in the tests below are compared with word for word.
class KEPTTESTWINDOW : public _DATAWINDOW {
    KV_WINDOW_CLASS(KEPTTESTWINDOW)
public:
    explicit KEPTTESTWINDOW(WINDOW* owner) : _DATAWINDOW(owner) {}
    void INIT() override {
        _DATAWINDOW::INIT();
        CAPTION("Kept test window");
    }
};

// Gives each test a started shell over the demo data with every right held and no command or
// window registered. The registries, hooks, dialog and rights are global, so whatever SetUp or a
// test puts there is taken out again in TearDown.
class ShellCommandTest : public DataSetTest {
protected:
    void SetUp() override {
        DataSetTest::SetUp();
        // A handler left by an earlier test would answer in this one, so both registries are
        // emptied before the shell is made.
        for (const std::string& n : SHELLCOMMANDNAMES()) SHELLCOMMANDUNREGISTER(n);
        for (const SHELLHANDLER& r : SHELLHANDLERS()) SHELLWINDOWUNREGISTER(r.method);
        LANGUAGESET(2);
        DATASETSHELLHOOKSINSTALL();
        // Replaced after the data set hooks are installed, so this one stands and start-up goes on
        // without asking for a user.
        shell_hooks().LOGIN = [](STARTSHELLWINDOW&) { return true; };
        // Stands in for the folder dialog: it makes the fixture's data folder current and returns
        // 1, so nothing waits for a click.
        SELECTDATADIALOGSET([this](WINDOW*, bool&) {
            DIR_CURRENT_SET(data);
            return 1;
        });
        shell = make_window<STARTSHELLWINDOW>(nullptr, std::make_unique<STARTMENU>());
        // When this fails, gtest skips the test body but still runs TearDown, which therefore has
        // to cope with a shell that did not start.
        ASSERT_TRUE(SYSTEMINITIALIZEDATASET(*shell));
        shell->LINSTARTUP = false;
        USERRIGHTSSET(std::string(31, '1'));
        // Boxes shown during start-up are dropped, because the tests count boxes and look at the
        // first one.
        rec.clear();
    }
    void TearDown() override {
        // The kept windows have the shell as owner, so they are destroyed before it.
        kept.clear();
        if (shell) {
            shell->LQUERYEXIT = false;
            if (shell->qwidget()) shell->qwidget()->close();
            shell.reset();
        }
        for (const std::string& n : SHELLCOMMANDNAMES()) SHELLCOMMANDUNREGISTER(n);
        for (const SHELLHANDLER& r : SHELLHANDLERS()) SHELLWINDOWUNREGISTER(r.method);
        shell_hooks() = SHELLHOOKS{};
        CHECKSISTEMKONFIGURASISET({});
        // The dialog function installed in SetUp captures this fixture object, which is gone after
        // the test; the empty function drops that reference.
        SELECTDATADIALOGSET({});
        LASKFORBACKUPSET(false);
        USERRIGHTSSET("");
        DataSetTest::TearDown();
    }

    // A factory counting its calls; kept windows are made modeless in the shell.
    void registerWindow(const std::string& method, bool keptWindow = true) {
        // With keptWindow false the factory only counts the call and returns null, so no window
        // stays behind and the same command can be run again from the start. With true the window
        // lives in kept, and the shell gets a plain pointer that does not own it.
        SHELLWINDOWREGISTER(method, [this, keptWindow](STARTSHELLWINDOW& s) -> WINDOW* {
            ++made;
            if (!keptWindow) return nullptr;
            auto w = make_window<KEPTTESTWINDOW>(&s);
            w->SHOW();
            // Taken before the move, since w is null afterwards.
            WINDOW* raw = w.get();
            kept.push_back(std::move(w));
            return raw;
        });
    }
    // Runs a command through its row of the table, as the menu would, then handles the events it
    // posted so that the checks see the settled state. The assertion leaves only this helper, not
    // the calling test.
    void run(const std::string& method) {
        const SHELLHANDLER* row = SHELLHANDLERFIND(method);
        ASSERT_NE(row, nullptr) << method;
        SHELLHANDLERRUN(*shell, *row, method);
        QApplication::processEvents();
    }
    // Builds a rights string of 31 characters with the given rights off. Rights count from 1, so
    // right 18 is the character at index 17. The level takes characters 29 and 30 and is written
    // last, so it overrides an off entry for those two; it must be two characters long to keep the
    // length at 31.
    static std::string rightsWithout(std::initializer_list<int> off, const std::string& level = "00") {
        std::string r(31, '1');
        for (int n : off) r[n - 1] = '0';
        r.replace(28, 2, level);
        return r;
    }

    std::unique_ptr<STARTSHELLWINDOW> shell;
    // Owns the windows made by the factories; clearing it is how a test closes them. Declared
    // after shell, so it is also destroyed before it.
    std::vector<std::unique_ptr<WINDOW>> kept;
    // Counts factory calls, including those that return no window.
    int made = 0;
};

// Compared exactly, including the blank before the exclamation mark.
const char* kNoRight = "You are not authorized to access this item !";


// Ties the command table to the menu layout by name, so an item renamed or renumbered on one side
// only fails here. Rows with menu id 0 have no menu item to compare with.
TEST_F(ShellCommandTest, EveryMenuCommandOfTheTableIsAMenuItemWithItsId) {
    std::map<std::string, int> ids;
    // A std::function held by reference, because the lambda has to call itself to go down into the
    // submenus.
    std::function<void(const std::vector<MENUENTRY>&)> walk = [&](const std::vector<MENUENTRY>& es) {
        for (const MENUENTRY& e : es) {
            if (!e.separator()) ids[e.name] = e.id;
            walk(e.entries);
        }
    };
    walk(STARTMENULAYOUT());
    int keptRows = 0;
    for (const SHELLHANDLER& r : SHELLHANDLERS()) {
        // Counted before the menu id test, so that a kept row without a menu item still counts
        // towards the slots.
        if (r.slot != SHELLSLOT::NONE) ++keptRows;
        if (r.menuId == 0) continue;
        ASSERT_TRUE(ids.count(r.method)) << r.method;
        EXPECT_EQ(ids[r.method], r.menuId) << r.method;
    }
    EXPECT_EQ(keptRows, static_cast<int>(SHELLSLOT::COUNT));
}

// Each case runs one command under one rights string and checks two things: which box appeared, if
// any, and whether the command got as far as its window factory.
TEST_F(ShellCommandTest, RightsAndPreparationsStopTheCommandWithTheirMessage) {
    struct Case {
        const char* method;
        std::string rights;
        // Spoils one precondition just before the run; empty when rights alone decide the case.
        std::function<void()> before;
        std::string message;  // "" = no box
        // Whether the factory was called, even though in this test it returns no window.
        bool windowMade;
    };
    const std::string all = rightsWithout({});
    std::vector<Case> cases = {
        {"JURNAL_JURNAL", rightsWithout({18}), {}, kNoRight, false},
        {"JURNAL_JURNAL", all, {}, "", true},
        // The currency command is silent without both of its rights, and one is enough.
        {"SISTEMSETUP_MATAUANGKURS", rightsWithout({8, 9}), {}, "", false},
        {"SISTEMSETUP_MATAUANGKURS", rightsWithout({8}), {}, "", true},
        {"APLIKASI_BACKUPRESTORE", rightsWithout({4}), {}, "", true},
        {"APLIKASI_BACKUPRESTORE", rightsWithout({4, 5}), {}, kNoRight, false},
        // Temporary status is refused before the right is looked at.
        {"APLIKASI_BACKUPRESTORE", rightsWithout({4, 5}), [] { DIR_DB_SET(DIR_DB_GET() + "TEMP\\"); },
         "You cannot access this module in TEMPORALY System Status !", false},
        {"PAJAK_BPJS", rightsWithout({}, "01"), {},
         "Limited User Level, cannot access this module !\r\nOnly User Level ** All User ** can access this module !",
         false},
        {"PAJAK_JAMSOSTEK2", rightsWithout({26}), {}, kNoRight, false},
        {"PAJAK_JAMSOSTEK2", all, {}, "", true},
        {"JURNAL_BANKREKONSILIASI", all, [] { VOCLOSEAREA("G_PERKIR"); },
         "You does not have any Bank Chart Of Accounts !", false},
        {"JURNAL_SALDOPERSEDIAAN", all, [] { VOCLOSEAREA("G_PERKIR"); },
         "You does not have any Inventory Chart Of Accounts !", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.rights);
        // One case points the database folder at a TEMP subfolder; the value saved here is put
        // back right after the run, before any check.
        const std::string dbFolder = DIR_DB_GET();
        // The cases without G_PERKIR close that area, so it is opened again for the next one;
        // otherwise a later case could be refused for the wrong reason.
        if (!kvset::area("G_PERKIR")) {
            ASSERT_TRUE(DBSHAREDOPEN(nullptr, true));
        }
        registerWindow(c.method, false);
        USERRIGHTSSET(c.rights);
        if (c.before) c.before();
        // Cleared after the preparation, so only boxes shown by the command itself are counted.
        rec.clear();
        made = 0;
        run(c.method);
        DIR_DB_SET(dbFolder);
        EXPECT_EQ(made, c.windowMade ? 1 : 0);
        if (c.message.empty()) {
            EXPECT_TRUE(rec.boxes.empty()) << (rec.boxes.empty() ? "" : rec.boxes[0].text);
        } else {
            ASSERT_EQ(rec.boxes.size(), 1u);
            EXPECT_EQ(rec.boxes[0].text, c.message);
        }
        // The journal command opens these tables and no window is there to close them, so the next
        // case would otherwise find them open.
        VOCLOSEAREA("O_JURNAL");
        VOCLOSEAREA("O_JURNEX");
    }
}

TEST_F(ShellCommandTest, ATableThatWillNotOpenLeavesNoAreaBehind) {
    // The journal's second table, and the recurring journals' lines table (which once
    // ended the program): a message, no window, nothing left open, the program goes on.
    struct Case {
        const char* method;
        // The table whose file is moved out of the way; the message must contain this name.
        const char* missing;
        // The areas that must be closed afterwards. For the journal this includes O_JURNAL, which
        // has to be given up again when the second table fails.
        std::vector<const char*> aliases;
    } cases[] = {
        {"JURNAL_JURNAL", "G_JURNEX", {"O_JURNAL", "O_JURNEX"}},
        {"SISTEMSETUP_JURNALREKURENSI", "G_JURREX", {"O_JURREX"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        registerWindow(c.method);
        made = 0;
        rec.clear();
        const QString file = QString::fromStdString(nativeDb(std::string(c.missing) + ".DU2"));
        const QString aside = file + ".aside";
        // An open table would hold on to its file and the rename could fail, so every area is
        // closed first.
        WorkAreas::global().closeAll();
        ASSERT_TRUE(QFile::rename(file, aside));
        run(c.method);
        EXPECT_EQ(made, 0);
        for (const char* a : c.aliases) EXPECT_FALSE(ISOPENED(a)) << a;
        ASSERT_FALSE(rec.boxes.empty());
        EXPECT_NE(rec.boxes[0].text.find(c.missing), std::string::npos) << rec.boxes[0].text;
        // The file goes back and the shared tables are reopened, because the next case and its
        // command count on them.
        ASSERT_TRUE(QFile::rename(aside, file));
        ASSERT_TRUE(DBSHAREDOPEN(nullptr, true));
    }
}

// Only right 1 differs between the two runs, so the refusal can come from nothing else.
TEST_F(ShellCommandTest, UserProfileAlwaysNeedsRightOne) {
    registerWindow("APLIKASI_USERPROFILE", false);
    USERRIGHTSSET(rightsWithout({1}));
    run("APLIKASI_USERPROFILE");
    EXPECT_EQ(made, 0);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, kNoRight);
    USERRIGHTSSET(rightsWithout({}));
    rec.clear();
    run("APLIKASI_USERPROFILE");
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(rec.boxes.empty());
}

// SetUp leaves the window registry empty, so the row is found but has no factory. The missing
// window must be noticed before the table is opened, or O_BUDGET would stay open without an owner.
TEST_F(ShellCommandTest, ACommandWithoutItsWindowSaysSoAndOpensNothing) {
    run("JURNAL_BUDGET");
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_NE(rec.boxes[0].text.find("JURNAL_BUDGET"), std::string::npos);
    EXPECT_FALSE(ISOPENED("O_BUDGET"));
}

// Follows one slot through its life: filled by the first run, reused while the window is open,
// emptied when the window goes, and filled again only after the right and the tables have been
// checked anew.
TEST_F(ShellCommandTest, KeptWindowComesForwardWithoutRightOrTablesAndIsMadeAgainAfterClosing) {
    registerWindow("JURNAL_JURNAL");
    run("JURNAL_JURNAL");
    ASSERT_EQ(made, 1);
    EXPECT_TRUE(ISOPENED("O_JURNAL"));
    WINDOW* first = SHELLSLOTWINDOW(SHELLSLOT::JOURNALS);
    ASSERT_NE(first, nullptr);
    // Open: no right test, no second window, the tables are not opened again.
    USERRIGHTSSET(rightsWithout({18}));
    // A probe: if the second run prepared the tables again, this area would be open afterwards.
    VOCLOSEAREA("O_JURNEX");
    run("JURNAL_JURNAL");
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(rec.boxes.empty());
    EXPECT_FALSE(ISOPENED("O_JURNEX"));
    EXPECT_EQ(SHELLSLOTWINDOW(SHELLSLOT::JOURNALS), first);
    // The open-window check names it.
    EXPECT_TRUE(SHELLISOPENED(shell.get()));
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_NE(rec.boxes[0].text.find("Kept test window"), std::string::npos);
    // Closed (log-off closes every window): the tables go with it; the user without the
    // right is now refused.
    kept.clear();
    QApplication::processEvents();
    EXPECT_EQ(SHELLSLOTWINDOW(SHELLSLOT::JOURNALS), nullptr);
    EXPECT_FALSE(ISOPENED("O_JURNAL"));
    rec.clear();
    run("JURNAL_JURNAL");
    EXPECT_EQ(made, 1);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, kNoRight);
    // With the right it is made again with its tables.
    USERRIGHTSSET(rightsWithout({}));
    run("JURNAL_JURNAL");
    EXPECT_EQ(made, 2);
    EXPECT_TRUE(ISOPENED("O_JURNAL"));
    EXPECT_TRUE(ISOPENED("O_JURNEX"));
}

// A command handler returns nothing, unlike a window factory, so the shell has to find the new
// window by itself. The second run must then bring that window forward instead of calling the
// handler again, which leaves made at 1.
TEST_F(ShellCommandTest, AHandlerRegisteredByNameFillsItsSlot) {
    SHELLCOMMANDREGISTER("JURNAL_BUKUBESAR", [this](STARTSHELLWINDOW& s) {
        ++made;
        auto w = make_window<KEPTTESTWINDOW>(&s);
        w->SHOW();
        kept.push_back(std::move(w));
    });
    run("JURNAL_BUKUBESAR");
    run("JURNAL_BUKUBESAR");
    EXPECT_EQ(made, 1);
    EXPECT_EQ(SHELLSLOTWINDOW(SHELLSLOT::LEDGER), kept.at(0).get());
}

// The data folder's marker is held shared in normal work and alone during an exclusive command.
// The test checks the refusal, the hold while the command runs, and the return to shared
// afterwards.
TEST_F(ShellCommandTest, ExclusiveCommandsAreRefusedWhileAnotherWorkstationUsesTheData) {
    int ran = 0;
    MarkerHold during = MarkerHold::None;
    SHELLCOMMANDREGISTER("APLIKASI_CREATEINDEXES", [&](STARTSHELLWINDOW&) {
        ++ran;
        // Read inside the handler, since the hold is back to shared by the time run returns.
        during = marker_hold();
        // Nobody else can enter meanwhile.
        auto other = otherHolds(ShareLock::Mode::Shared);
        EXPECT_FALSE(other->answer());
    });
    {
        // Lives only in this block, so its shared hold is gone before the second run, which must
        // succeed.
        auto other = otherHolds(ShareLock::Mode::Shared);
        ASSERT_TRUE(other->answer());
        run("APLIKASI_CREATEINDEXES");
        EXPECT_EQ(ran, 0);
        ASSERT_EQ(rec.boxes.size(), 1u);
        EXPECT_NE(rec.boxes[0].text.find("System failed enter to Exclusive Mode!"), std::string::npos);
        EXPECT_EQ(marker_hold(), MarkerHold::Shared);
    }
    rec.clear();
    run("APLIKASI_CREATEINDEXES");
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(during, MarkerHold::Exclusive);
    EXPECT_EQ(marker_hold(), MarkerHold::Shared);
    // The users table and the shared set are open again.
    EXPECT_NE(WorkAreas::global().find("G_JURNAL"), nullptr);
    auto other = otherHolds(ShareLock::Mode::Shared);
    EXPECT_TRUE(other->answer());
}

// Here no other workstation is involved: the open window alone stops the command, and the hold
// never leaves shared.
TEST_F(ShellCommandTest, ExclusiveCommandIsRefusedWhileAKeptWindowIsOpen) {
    registerWindow("JURNAL_JURNAL");
    int ran = 0;
    SHELLCOMMANDREGISTER("APLIKASI_CREATEINDEXES", [&](STARTSHELLWINDOW&) { ++ran; });
    run("JURNAL_JURNAL");
    rec.clear();
    run("APLIKASI_CREATEINDEXES");
    EXPECT_EQ(ran, 0);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, "There is still window in active/opened !\r\nWindow: Kept test window");
    EXPECT_EQ(marker_hold(), MarkerHold::Shared);
}

// The folder is made only once the right has been passed, so the refused run must leave no trace
// on disk.
TEST_F(ShellCommandTest, MonthlyReportCommandMakesItsFolder) {
    registerWindow("JURNAL_LAPORANBULAN", false);
    const std::string folder = dir_workstation() + "\\Rep_01";
    ASSERT_FALSE(DIREXIST(folder));
    USERRIGHTSSET(rightsWithout({23}));
    run("JURNAL_LAPORANBULAN");
    EXPECT_EQ(made, 0);
    EXPECT_FALSE(DIREXIST(folder));
    USERRIGHTSSET(rightsWithout({}));
    run("JURNAL_LAPORANBULAN");
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(DIREXIST(folder));
}

// ---------------------------------------------------------------- period commands

TEST(PeriodCommandTexts, ProtectionSetsOnlyTheActiveMonthsCharacter) {
    const std::string field = "010101010101";
    for (int m = 1; m <= 12; ++m) {
        SCOPED_TRACE(m);
        for (bool on : {true, false}) {
            const std::string out = SISTEMPROTEKSITEXT(field, m, on);
            ASSERT_EQ(out.size(), 12u);
            for (int i = 1; i <= 12; ++i)
                EXPECT_EQ(out[i - 1], i == m ? (on ? '1' : '0') : field[i - 1]) << i;
            // Two toggles give the field back.
            const bool was = field[m - 1] == '1';
            EXPECT_EQ(SISTEMPROTEKSITEXT(SISTEMPROTEKSITEXT(field, m, !was), m, was), field);
        }
    }
    // A short (blank-trimmed) field is filled with open months first.
    EXPECT_EQ(SISTEMPROTEKSITEXT("", 3, true), "001");
}

// The year must be the whole last folder name: "12024" does not count as 2024, and a year folder
// with nothing above it gives an empty result. A missing final backslash is accepted, but the
// result always ends in one.
TEST(PeriodCommandTexts, PreviousYearReplacesOnlyTheYearFolder) {
    struct Case {
        const char* folder;
        int year;
        const char* expected;
    } cases[] = {
        {"C:\\KVDATA\\PT Maju\\2024\\", 2024, "C:\\KVDATA\\PT Maju\\2023\\"},
        // A company whose name holds the year keeps its name.
        {"C:\\KVDATA\\PT 2024 Maju 2024\\2024\\", 2024, "C:\\KVDATA\\PT 2024 Maju 2024\\2023\\"},
        {"C:\\KVDATA\\2024\\2024", 2024, "C:\\KVDATA\\2024\\2023\\"},
        // No folder of the active year at the end: nothing to go back to.
        {"C:\\KVDATA\\PT Maju 2024\\", 2024, ""},
        {"C:\\KVDATA\\PT Maju\\2023\\", 2024, ""},
        {"C:\\KVDATA\\PT Maju\\12024\\", 2024, ""},
        {"2024\\", 2024, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(PREVIOUSYEARFOLDER(c.folder, c.year), c.expected) << c.folder;
}

// A month command passes false with its month number, the new year command passes true with month
// 0, and each calls the installed function once.
TEST_F(ShellCommandTest, MonthAndYearCommandsHandOverToThePeriodClose) {
    shell_handlers_register();
    period_commands_register();
    // Without the period close installed: the command says so.
    run("SISTEMSETUP_MASUKMARET");
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, "The period close is not available in this build.");
    std::vector<std::pair<bool, int>> calls;
    TUTUPBUKUSET([&](STARTSHELLWINDOW& s, bool newYear, int month) {
        EXPECT_EQ(&s, shell.get());
        calls.emplace_back(newYear, month);
    });
    run("SISTEMSETUP_MASUKJANUARI");
    run("SISTEMSETUP_MASUKMARET");
    run("SISTEMSETUP_MASUKDESEMBER");
    run("SISTEMSETUP_MASUKTAHUNBARU");
    // The installed function refers to the local list of calls, so it is removed before that list
    // goes out of scope.
    TUTUPBUKUSET({});
    EXPECT_EQ(calls, (std::vector<std::pair<bool, int>>{{false, 1}, {false, 3}, {false, 12}, {true, 0}}));
}

TEST_F(ShellCommandTest, ProtectionToggleFlipsTheActiveMonthAndRefreshesTheMenu) {
    shell_handlers_register();
    period_commands_register();
    const DBKONTRO& k = *dbkontro_current();
    const int month = k.WAKTIFBULAN;
    // Reads the field from the table itself, not from the values in memory, and closes the table
    // again so that it is not left open when the command runs.
    auto stored = [&] {
        DBKONTROOPEN(true);
        std::string v = kvset::str(*kvset::area("G_KONTRO"), "PROTEKSI");
        DBKONTROCLOSE();
        return v;
    };
    const std::string before = stored();
    // Copied now, because the command changes the current settings that k refers to.
    const bool was = k.LPROTECT;
    run("SISTEMSETUP_SISTEMPROTEKSI");
    EXPECT_TRUE(rec.boxes.empty()) << (rec.boxes.empty() ? "" : rec.boxes[0].text);
    const std::string after = stored();
    EXPECT_EQ(after, SISTEMPROTEKSITEXT(before, month, !was));
    EXPECT_EQ(dbkontro_current()->LPROTECT, !was);
    EXPECT_EQ(shell->MENU()->ISCHECKED(30300), !was);
    EXPECT_EQ(marker_hold(), MarkerHold::Shared);
    run("SISTEMSETUP_SISTEMPROTEKSI");
    // Back to the state before (a blank month, open, is now written as "0").
    const std::string back = stored();
    // Compared with the computed text and not with before. For an empty field in month 3,
    // switching on gives "001" and switching off gives "000", which is not the empty field it
    // began with.
    EXPECT_EQ(back, SISTEMPROTEKSITEXT(before, month, was));
    EXPECT_EQ(dbkontro_current()->LPROTECT, was);
    EXPECT_EQ(shell->MENU()->ISCHECKED(30300), was);
    // Without right 16 nothing changes.
    USERRIGHTSSET(rightsWithout({16}));
    rec.clear();
    run("SISTEMSETUP_SISTEMPROTEKSI");
    EXPECT_EQ(stored(), back);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, kNoRight);
}


TEST_F(ShellCommandTest, PreviousYearOpensExactlyLastYearsFolderAndLetsTheOldOneGo) {
    shell_handlers_register();
    period_commands_register();
    const int year = dbkontro_current()->WAKTIFTAHUN;
    const std::string y = std::to_string(year), py = std::to_string(year - 1);
    // The fixture's data folder is not a folder of the active year: refused, nothing closed.
    rec.answer(mb::IDYES);
    run("SISTEMSETUP_MASUKTAHUNSEBELUM");
    // The question and then the refusal, so the answer Yes was used and the folder was looked at
    // only after it.
    ASSERT_EQ(rec.boxes.size(), 2u);
    EXPECT_EQ(rec.boxes[1].text.rfind("There is no previous year data !", 0), 0u);
    EXPECT_EQ(DIR_CURRENT_GET(), data);
    EXPECT_NE(WorkAreas::global().find("G_JURNAL"), nullptr);

    // The company name holds the year on purpose: replacing the year anywhere but in the last
    // folder would lead to a path that does not exist. The same place is written twice, in Windows
    // form for the program and in native form for file operations.
    const std::string root = windows_path(dir.path().toStdString()) + "\\KVDATA\\PT " + y + " Maju\\";
    const std::string nroot = dir.filePath(QString::fromStdString("KVDATA/PT " + y + " Maju/")).toStdString();
    ASSERT_TRUE(copyTables(nroot + y));
    ASSERT_TRUE(copyTables(nroot + py));
    ASSERT_TRUE(CREATEMARKDATAFOLDER(nullptr, root));
    // The fixture's own data set is let go before the shell is moved to the new company folder.
    CLOSEALLDB();
    ASSERT_TRUE(SELECTFOLDERDATA(shell.get(), root + y + "\\"));
    // No answers No.
    rec.clear();
    run("SISTEMSETUP_MASUKTAHUNSEBELUM");
    EXPECT_EQ(DIR_CURRENT_GET(), root + y + "\\");
    rec.clear();
    rec.answer(mb::IDYES);
    run("SISTEMSETUP_MASUKTAHUNSEBELUM");
    EXPECT_EQ(DIR_CURRENT_GET(), root + py + "\\");
    ASSERT_EQ(rec.boxes.size(), 2u);
    EXPECT_EQ(rec.boxes[1].text, "Successfully back to previous year data.");
    EXPECT_NE(WorkAreas::global().find("G_JURNAL"), nullptr);
    // The active year's folder is free for another workstation to take alone.
    const std::string marker = nroot + y + "/CopyQrn.rgt";
    OtherCopy other([marker] {
        // Static, so the lock is still held after the function has returned its answer.
        static ShareLock lock;
        return lock.acquire(marker, ShareLock::Mode::Exclusive);
    });
    EXPECT_TRUE(other.answer());
}

// The old year is already left when the new one fails to open, so the command has to go back:
// folder, shared tables and the hold on the marker must all be as before.
TEST_F(ShellCommandTest, PreviousYearThatWillNotOpenReturnsToTheActiveYearWithItsHold) {
    shell_handlers_register();
    period_commands_register();
    const int year = dbkontro_current()->WAKTIFTAHUN;
    const std::string y = std::to_string(year), py = std::to_string(year - 1);
    const std::string root = windows_path(dir.path().toStdString()) + "\\KVDATA\\PT " + y + " Maju\\";
    const std::string nroot = dir.filePath(QString::fromStdString("KVDATA/PT " + y + " Maju/")).toStdString();
    ASSERT_TRUE(copyTables(nroot + y));
    // Last year's folder holds no tables.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(nroot + py + "/DU2DB")));
    ASSERT_TRUE(CREATEMARKDATAFOLDER(nullptr, root));
    CLOSEALLDB();
    ASSERT_TRUE(SELECTFOLDERDATA(shell.get(), root + y + "\\"));
    rec.clear();
    rec.answer(mb::IDYES);
    run("SISTEMSETUP_MASUKTAHUNSEBELUM");
    EXPECT_EQ(DIR_CURRENT_GET(), root + y + "\\");
    ASSERT_FALSE(rec.boxes.empty());
    // The last box is checked, since failed opens may show messages of their own before it.
    EXPECT_EQ(rec.boxes.back().text, "The previous year data could not be opened; back to the active year data.");
    EXPECT_NE(WorkAreas::global().find("G_JURNAL"), nullptr);
    EXPECT_EQ(marker_hold(), MarkerHold::Shared);
    // Held again: another workstation cannot take it alone.
    const std::string marker = nroot + y + "/CopyQrn.rgt";
    OtherCopy other([marker] {
        static ShareLock lock;
        return lock.acquire(marker, ShareLock::Mode::Exclusive);
    });
    // An exclusive lock is refused only while someone else holds the marker, so this shows that
    // the shared hold was really taken again.
    EXPECT_FALSE(other.answer());
}

}  // namespace
