// The start checks and the utility windows.

#include "kv_test_paths.h"
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QProgressBar>

#include "app/appstart.h"
#include "shell/menurights.h"
#include "shell/utilwindows.h"
#include "db/maintenance/dbprogress.h"
#include "platform/sys/hostinfo.h"
#include "platform/tables/dbf.h"
#include "platform/tables/workarea.h"
#include "shell_fixture.h"
#include "util/paths.h"

// The hooks these tests set (driver list, drive probe, folder text, program folder, print engine
// version) belong to the whole process, so TearDown puts each one back before the base fixture
// goes. A leftover would change the answers of the next test.
class StartTest : public ShellTest {
protected:
    void TearDown() override {
        STARTDRIVERFILES().clear();
        appstart_testing::set_drive_type_probe(nullptr);
        appstart_testing::set_program_folder_text(nullptr);
        kv::set_program_folder_native("");
        PRINTENGINEVERSIONSET(nullptr);
        ShellTest::TearDown();
    }
};

TEST_F(StartTest, EmptyDriverListPassesAndEachMissingFileGetsItsBox) {
    kv::set_program_folder_native(tmp.path().toStdString());
    EXPECT_TRUE(STARTEXCHECK());
    EXPECT_TRUE(rec.boxes.empty());
    QFile present(tmp.filePath("DbfCdx.rdd"));
    ASSERT_TRUE(present.open(QIODevice::WriteOnly));
    present.close();
    // DbfCdx.rdd, created above, stands between two names without a file. Two boxes in list order
    // therefore prove that the check goes on after the first miss and stays silent about the file
    // it finds.
    STARTDRIVERFILES() = {"_DbfCdx.rdd", "DbfCdx.rdd", "Dbf.rdd"};
    EXPECT_FALSE(STARTEXCHECK());
    ASSERT_EQ(rec.boxes.size(), 2u);
    EXPECT_EQ(rec.boxes[0].text, "Missing file : " + WorkDir() + "_DbfCdx.rdd");
    EXPECT_EQ(rec.boxes[1].text, "Missing file : " + WorkDir() + "Dbf.rdd");
}

TEST_F(StartTest, NetworkProgramFolderIsRefused) {
    struct Case {
        const char* folder;
        uint32_t type;
        bool ok;
    } cases[] = {
        {"C:\\NOLK\\", hostinfo::DRIVE_FIXED, true},
        {"C:\\NOLK\\", hostinfo::DRIVE_REMOTE, false},           // NFS, SMB, CIFS, 9p
        {"\\\\server\\apps\\NOLK\\", hostinfo::DRIVE_FIXED, false},  // a share path
    };
    // The first two cases share a folder and differ in drive type. The third has a fixed drive
    // type and is refused for its path alone, so the two conditions are tested apart.
    for (const Case& c : cases) {
        rec.clear();
        const std::string folder = c.folder;
        // The hook gets a pointer, so folder has to be alive while APPSTARTINIT runs. As a local
        // of the loop body it is.
        appstart_testing::set_program_folder_text(&folder);
        const uint32_t type = c.type;
        appstart_testing::set_drive_type_probe([type](const std::string&) { return type; });
        EXPECT_EQ(APPSTARTINIT(nullptr), c.ok) << c.folder;
        if (c.ok) {
            EXPECT_TRUE(rec.boxes.empty());
        } else {
            ASSERT_EQ(rec.boxes.size(), 1u);
            EXPECT_EQ(rec.boxes[0].text, startinit_network_text());
        }
    }
    // With start position 0, rfind can match at the very beginning and nowhere else, so a result
    // of 0 is a prefix test.
    EXPECT_EQ(startinit_network_text().rfind("Aplikasi ini tidak boleh dijalankan langsung melalui Network,\r\n", 0),
              0u);
}

TEST_F(StartTest, PrintEngineVersionCheck) {
    LANGUAGESET(1);
    EXPECT_TRUE(APPSTARTPRESET(nullptr));  // the default engine answers 8.5
    PRINTENGINEVERSIONSET([] { return uint16_t(0x0850); });
    EXPECT_TRUE(APPSTARTPRESET(nullptr));
    EXPECT_TRUE(rec.boxes.empty());
    // One less than the accepted 0x0850: the limit itself passes and the value right below it ends
    // the program. The box is recorded before ProgramEnd is thrown, so it can be read afterwards.
    PRINTENGINEVERSIONSET([] { return uint16_t(0x084F); });
    EXPECT_THROW(APPSTARTPRESET(nullptr), ProgramEnd);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text.rfind("[Diperlukan versi 8.5]", 0), 0u);
}

TEST_F(StartTest, ProgressWindowShowsCancelOnlyWhenAskedAndCancelStopsTheLoop) {
    auto w = make_window<WINPROCESS>(nullptr);
    w->SHOW();
    settle();
    EXPECT_FALSE(w->SHOWBUTTONBATAL());
    w->SHOWBUTTONBATAL(true);
    EXPECT_TRUE(w->SHOWBUTTONBATAL());
    EXPECT_TRUE(w->LCONTINUEPROCESS);
    // The click is expected to clear LCONTINUEPROCESS, the flag for a running loop to read. The
    // test still closes the window itself below.
    w->OCCBATAL->CLICK();
    settle();
    EXPECT_FALSE(w->LCONTINUEPROCESS);
    w->ENDDIALOG(0);
}

TEST_F(StartTest, TableLayerProgressBoxIsTheProgressWindowOnceInstalled) {
    install_utility_windows();
    auto box = DBPROCESSBOXCREATE(nullptr);
    ASSERT_EQ(dynamic_cast<DBSILENTPROCESSBOX*>(box.get()), nullptr);
    box->SHOW();
    box->INFO1().CAPTION("Membuat index...");
    box->PROGRESSBAR().POSITION(40);
    WINPROCESS* shown = nullptr;
    // The test holds just the box, so it looks for the window among Qt's top-level widgets. The
    // CLASSNAME comparison must come before the static_cast, which checks nothing at run time.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (WINDOW* win = WINDOW::from_widget(w); win && win->CLASSNAME() == "WINPROCESS" && w->isVisible())
            shown = static_cast<WINPROCESS*>(win);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->ODCINFO1->CAPTION(), "Membuat index...");
    EXPECT_EQ(shown->ODCPROGRESSBAR->POSITION(), 40);
    box->ENDDIALOG();
    settle();
    // Without an argument ENDDIALOG is a query. It answers true here because ending the box ended
    // the window behind it.
    EXPECT_TRUE(shown->ENDDIALOG());
    // StartTest::TearDown does not touch this factory, so the test takes it out itself.
    DBPROCESSBOXFACTORYSET(nullptr);
}

TEST_F(StartTest, OpenTablesWindowListsAreaAliasAndFile) {
    const std::string path = tmp.filePath("T1.DBF").toStdString();
    DbfTable::create(path, {FieldSpec{"NAMA", 'C', 10, 0}});
    WorkAreas::global().open(path, "TESTAREA");
    auto rows = WINDBINFOROWS();
    bool found = false;
    for (const auto& r : rows)
        if (r[1] == "TESTAREA") {
            found = true;
            // The row columns are area number, alias and file. The name is searched for inside its
            // column, so the folder and the path style do not matter.
            EXPECT_NE(r[2].find("T1.DBF"), std::string::npos) << r[2];
            EXPECT_NE(std::stoi(r[0]), 0);
        }
    EXPECT_TRUE(found);
    auto w = make_window<WINDBINFO>(nullptr);
    w->SHOW();
    EXPECT_EQ(w->ODCLISTAREA->ITEMCOUNT(), static_cast<int>(rows.size()));
    QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    dir.mkpath(QStringLiteral("."));
    EXPECT_TRUE(w->qwidget()->grab().save(dir.filePath(QStringLiteral("windbinfo.png")), "PNG"));
    w->ENDDIALOG(0);
    WorkAreas::global().close("TESTAREA");
}

TEST_F(StartTest, WaitBoxAndProgressWindowScreenshots) {
    LANGUAGESET(1);
    auto t = make_window<WINTUNGGU>(nullptr);
    t->SHOW();
    EXPECT_EQ(t->ODCINFO->CAPTION(), "MOHON TUNGGU SEBENTAR, LAGI PROSES...");
    auto p = make_window<WINPROCESS>(nullptr);
    p->SHOW();
    p->ODCINFO1->CAPTION("Membuat Kode Perkiraan...");
    p->ODCINFO2->CAPTION("1101 Kas");
    p->ODCPROGRESSBAR->POSITION(60);
    p->SHOWBUTTONBATAL(true);
    settle();
    QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    dir.mkpath(QStringLiteral("."));
    EXPECT_TRUE(t->qwidget()->grab().save(dir.filePath(QStringLiteral("wintunggu.png")), "PNG"));
    EXPECT_TRUE(p->qwidget()->grab().save(dir.filePath(QStringLiteral("winprocess.png")), "PNG"));
    t->ENDDIALOG(0);
    p->ENDDIALOG(0);
}

TEST_F(StartTest, ErrorCollectorShowsEverythingOnceAndNamesTheFirstControl) {
    auto dlg = make_window<WINPROCESS>(nullptr);
    dlg->SHOW();
    ERRORMESS none(dlg.get());
    // The second argument is the condition: false drops the message. With nothing collected,
    // SHOWMESSAGE returns an empty string and opens no box.
    none.ADDMESSAGE("never", false);
    EXPECT_EQ(none.SHOWMESSAGE(), "");
    EXPECT_TRUE(rec.boxes.empty());

    ERRORMESS m(dlg.get());
    m.ADDMESSAGE("Kode kosong", true, dlg->ODCPROGRESSBAR);
    m.ADDMESSAGE("not this", false, dlg->OCCBATAL);
    m.ADDMESSAGE("Nama kosong", true, dlg->OCCBATAL);
    // The dropped middle message leaves no trace in the text, and the returned name is that of the
    // control passed with the first accepted message.
    EXPECT_EQ(m.SHOWMESSAGE(), "ODCPROGRESSBAR");
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, "Kode kosong\r\nNama kosong");
    EXPECT_EQ(rec.boxes[0].caption, "NOLK");
    dlg->ENDDIALOG(0);
}

#include "db/schema/dbindex.h"
#include "db/schema/initdb_tables.h"
#include "db/schema/initdbtable.h"

TEST_F(StartTest, IndexWindowBuildsTheAddedTableAndClosesWhenDone) {
    LANGUAGESET(2);
    const std::string native = QDir(tmp.path()).absolutePath().toStdString();
    // File calls take the native form of the folder, the index window and INDEXFILEMAKE the
    // Windows form of the same folder.
    const std::string folder = windows_path(native);
    auto def = INITDB_CREATE("G_DIVISI");
    DbfTable::create(native + "/G_DIVISI.DU2", INITDBFIELDSPECS(def->TABLESTRUCT()));
    auto w = make_window<WININDEXES>(nullptr, false);
    w->DIRDB(folder);
    auto entry = INDEXFILEMAKE("G_DIVISI", folder, DBINDEX());
    ASSERT_TRUE(entry.has_value());
    ASSERT_TRUE(w->ADDINDEX(*entry));
    w->SHOW();
    QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    dir.mkpath(QStringLiteral("."));
    EXPECT_TRUE(w->qwidget()->grab().save(dir.filePath(QStringLiteral("winindexes.png")), "PNG"));
    w->BUTTONSTART();
    settle();
    // The window has ended by itself after BUTTONSTART; the test gives no ENDDIALOG value of its
    // own.
    EXPECT_TRUE(w->ENDDIALOG());
    EXPECT_TRUE(w->ENGINE().SUCCEEDED());
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(native + "/G_DIVISI.CDX")));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(native + "/" + FILEIDXNAME)));
    EXPECT_NE(w->ODCFILE->CAPTION().find("G_DIVISI"), std::string::npos) << w->ODCFILE->CAPTION();
    EXPECT_TRUE(rec.boxes.empty());
}

TEST_F(StartTest, HelpItemFollowsTheHelpPageAndShowsTopic888) {
    kv::set_program_folder_native(tmp.path().toStdString());
    std::vector<std::string> shown;
    htmlhelp_viewer_for_tests([&](const std::string& page) {
        shown.push_back(page);
        return true;
    });
    STARTSHELLWINDOW& s = open_shell();
    s.LOADSECLEVEL();
    EXPECT_FALSE(s.MENU()->ISENABLED(30341));
    QDir(tmp.path()).mkdir(QStringLiteral("Help"));
    for (const char* page : {"Help/index.html", "Help/888.html"}) {
        QFile f(tmp.filePath(QString::fromLatin1(page)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // LOADSECLEVEL has to run again once the pages exist, as the item's state is taken from it.
    // Empty files are enough.
    s.LOADSECLEVEL();
    EXPECT_TRUE(s.MENU()->ISENABLED(30341));
    s.COMMANDFROMEVENT(30341);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], tmp.path().toStdString() + "/Help/888.html");
    // The viewer lambda refers to the local vector shown, so it has to be removed before the test
    // returns.
    htmlhelp_viewer_for_tests(nullptr);
}
