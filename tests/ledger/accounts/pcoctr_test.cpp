// Profit and cost centres: the code and name checks, the cell write with the second
// name, the deletion refused while a journal line, a template line, an account or a
// fixed asset names the centre, a row held by another workstation (a second process)
// left alone with its holder named, and the window offscreen with its screenshot.

#include "kv_test_paths.h"
#include "chart_fixture.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include "shell/shellcommands.h"
#include "db/access/append_lock.h"
#include "db/access/child_process.h"
#include "db/access/dbserver.h"
#include "ledger/accounts/pcoctr_rules.h"
#include "ledger/accounts/winprofitcostcentre.h"
#include "platform/gui/appkeys.h"
#include "util/datafiles.h"
#include "util/registry.h"

namespace {

class CentreTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        LANGUAGESET(2);
        WorkArea& c = table(INITDB_PCOCTR());
        add(c, {{"ID", 1.0}, {"KODE", std::string("JKT01")}, {"NAMA", std::string("Jakarta")},
                {"NAMA_ENG", std::string("Jakarta City")}});
        add(c, {{"ID", 2.0}, {"KODE", std::string("BDG01")}, {"NAMA", std::string("Bandung")},
                {"NAMA_ENG", std::string("Bandung City")}});
        add(c, {{"ID", 3.0}});  // appended empty, never typed into
    }
    std::string field(uint32_t recno, const char* name) {
        WorkArea& a = area("G_PCOCTR");
        a.flush();
        dbaccess::FreshRecord r(a, recno);
        return rt::alltrim(r.text(name));
    }
    std::vector<std::string> boxTexts() {
        std::vector<std::string> t;
        for (const auto& b : boxes_.boxes) t.push_back(b.text);
        return t;
    }
};

const std::string kDefault = "Code 00000 cannot be used, it's a Default Code Profit/Cost Centre !";

TEST_F(CentreTest, CodeAndNameChecks) {
    struct Case {
        const char* field;
        std::string typed;
        uint32_t own;
        std::string expected;
    } cases[] = {
        {"KODE", "", 3, "Code must be filled !"},
        {"KODE", "   ", 3, "Code must be filled !"},
        {"KODE", "00000", 3, kDefault},
        {"KODE", "JKT1", 3, "Code must be filled fully !"},
        {"KODE", "jkt01", 3, "This Code already exist !"},  // case does not count
        {"KODE", "JKT01", 1, ""},                           // its own code
        {"KODE", "SBY01", 3, ""},
        {"NAMA", "", 3, "Name must be filled !"},
        {"NAMA", "JAKARTA   ", 3, "This name already exist !"},  // case and trailing blanks
        {"NAMA", "Jakarta", 1, ""},
        {"NAMA", "Jakarta City", 3, ""},  // another row's English name may be this row's Indonesian one
        {"NAMA_ENG", "bandung city", 3, "This name already exist !"},
        {"NAMA_ENG", "Surabaya", 3, ""},
    };
    for (const Case& c : cases) {
        const std::string got = std::string(c.field) == "KODE" ? PCOCTRKODEPROBLEM("G_PCOCTR", c.typed, c.own)
                                                                : PCOCTRNAMAPROBLEM("G_PCOCTR", c.field, c.typed, c.own);
        EXPECT_EQ(got, c.expected) << c.field << " '" << c.typed << "'";
    }
    LANGUAGESET(1);
    EXPECT_EQ(PCOCTRKODEPROBLEM("G_PCOCTR", "JKT1", 3), "Kode belum diisi lengkap !");
}

TEST_F(CentreTest, CellWriteStoresCapitalsAndCopiesTheFirstName) {
    DBSERVER s(folder() + "/G_PCOCTR.DU2", true, false, "PCSERVER");
    EXPECT_EQ(PCOCTRSAVECELL(nullptr, s, 3, "KODE", "sby01"), PCOCTRSAVE::SAVED);
    EXPECT_EQ(field(3, "KODE"), "SBY01");
    EXPECT_EQ(PCOCTRSAVECELL(nullptr, s, 3, "NAMA", "Surabaya"), PCOCTRSAVE::SAVED);
    EXPECT_EQ(field(3, "NAMA_ENG"), "Surabaya");  // the first name fills the other
    EXPECT_EQ(PCOCTRSAVECELL(nullptr, s, 3, "NAMA_ENG", "Surabaya City"), PCOCTRSAVE::SAVED);
    EXPECT_EQ(field(3, "NAMA"), "Surabaya");  // a name typed later leaves the other alone
    EXPECT_EQ(field(3, "UBAH_OLEH"), "1");
    // The copy is left out when it would repeat another row's name.
    WorkArea& c = area("G_PCOCTR");
    add(c, {{"ID", 4.0}, {"KODE", std::string("MDN01")}});
    EXPECT_EQ(PCOCTRSAVECELL(nullptr, s, 4, "NAMA", "Jakarta City"), PCOCTRSAVE::SAVED);
    EXPECT_EQ(field(4, "NAMA_ENG"), "");
    // A duplicate is refused under the write lock too, and nothing is written.
    EXPECT_EQ(PCOCTRSAVECELL(nullptr, s, 4, "KODE", "JKT01"), PCOCTRSAVE::REFUSED);
    EXPECT_EQ(field(4, "KODE"), "MDN01");
    EXPECT_EQ(boxTexts(), (std::vector<std::string>{"This Code already exist !"}));
    EXPECT_FALSE(c.table().recordLockedByOther(4));
}

TEST_F(CentreTest, DeletionRefusedWhileAnythingNamesTheCentre) {
    DBSERVER s(folder() + "/G_PCOCTR.DU2", true, false, "PCSERVER");
    const std::string journalText =
        "This Profit/Cost Centre already in Journal, cannot be deleted !\r\nDelete all related journal first, if you "
        "want to delete this Profit/Cost Centre !";
    struct Use {
        const char* alias;
        Row row;
        std::string expected;
    } uses[] = {
        {"G_JURNEX", {{"JURNAL_ID", 7.0}, {"PERKIR_ID", 3.0}, {"PCOCTR_ID", 1.0}, {"DBF_VLD", std::string(DBF_VLD_MARK)}},
         journalText},
        {"G_JURREX", {{"JURREK_ID", 7.0}, {"PERKIR_ID", 3.0}, {"PCOCTR_ID", 1.0}}, journalText},
        {"G_PERKIR", {{"ID", 9.0}, {"KODE", std::string("11300")}, {"NAMA", std::string("PERSEDIAAN")}, {"PCOCTR_ID", 1.0}},
         "This Profit/Cost Centre is used by the account #1.1300, cannot be deleted !"},
        {"G_AKTTTP", {{"KODE", std::string("MOBIL-1")}, {"PCOCTR_ID", 1.0}},
         "This Profit/Cost Centre is used by the fixed asset MOBIL-1, cannot be deleted !"},
    };
    for (const Use& u : uses) {
        WorkArea& a = area(u.alias);
        add(a, u.row);
        boxes_.boxes.clear();
        EXPECT_FALSE(PCOCTRHAPUS(nullptr, s, 1)) << u.alias;
        EXPECT_EQ(boxTexts(), std::vector<std::string>{u.expected}) << u.alias;
        EXPECT_EQ(liveRows("G_PCOCTR", "ID", 1), 1);
        // The use goes: the next kind is tested alone.
        a.goTo(a.lastRec());
        a.lockRecord();
        a.fieldPut("TGL_HAPUS", FieldValue(Date::fromYmd(2024, 3, 1)));
        a.commit();
        a.unlockAll();
    }
    boxes_.boxes.clear();
    EXPECT_TRUE(PCOCTRHAPUS(nullptr, s, 1));
    EXPECT_TRUE(boxes_.boxes.empty());
    EXPECT_EQ(liveRows("G_PCOCTR", "ID", 1), 0);
    EXPECT_EQ(field(1, "HAPUS_OLEH"), "1");
}

// The other workstation: holds row 1 of the centres locked until told to let go.
TEST(CentreChild, HoldRow) {
    const char* dir = childproc::role("KV_PCOCTR_DIR");
    if (!dir) KV_HELPER_SKIP("runs as the second workstation only");
    const std::string native = dir;
    WorkAreas::global().setDeletedHidden(true);
    DBSERVER s(native + "/G_PCOCTR.DU2", true, false, "HOLDER");
    useractive_set(2);
    ASSERT_TRUE(s.GOTO(1));
    ASSERT_TRUE(s.CHECKRLOCK(nullptr, false));
    childproc::touch(native + "/held");
    ASSERT_TRUE(childproc::wait_for_file(native + "/release"));
    s.UNLOCK(1);
    WorkAreas::global().closeAll();
}

TEST_F(CentreTest, RowHeldByAnotherWorkstationIsNotWrittenAndTheCellShowsTheTable) {
    auto server = std::make_unique<BDBSERVERPCCENTRE>(folder() + "/G_PCOCTR.DU2", true, false, "PCSERVER");
    BDBSERVERPCCENTRE* s = server.get();
    auto w = make_window<WINPROFITCOSTCENTRE>(nullptr, std::move(server));
    w->SHOW();
    QApplication::processEvents();

    const pid_t child = childproc::spawn("CentreChild.HoldRow", {{"KV_PCOCTR_DIR", folder()}});
    ASSERT_GT(child, 0);
    ASSERT_TRUE(childproc::wait_for_file(folder() + "/held"));

    PCOCTRGRID* g = w->ODCBBROWSER1;
    g->GOTOP();
    g->SETCURRENTCOLUMN(g->GETOPENCOLUMNNO("NAMA_ENG"));  // English: the first name column
    ASSERT_TRUE(g->CELLEDITSTART(QStringLiteral("Jakarta Raya")));
    EXPECT_TRUE(g->CELLEDITEND(true));
    EXPECT_EQ(s->LASTSAVE(), PCOCTRSAVE::LOCKED);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_NE(boxes_.boxes[0].text.find("record locked by"), std::string::npos) << boxes_.boxes[0].text;
    EXPECT_EQ(field(1, "NAMA_ENG"), "Jakarta City");
    s->GOTO(1);
    EXPECT_EQ(grid::str(s->FIELDGET("NAMA_ENG")).substr(0, 12), "Jakarta City");

    childproc::touch(folder() + "/release");
    EXPECT_EQ(childproc::wait(child), 0);
    // Once let go the same edit is stored.
    boxes_.boxes.clear();
    g->GOTOP();
    g->SETCURRENTCOLUMN(g->GETOPENCOLUMNNO("NAMA_ENG"));
    ASSERT_TRUE(g->CELLEDITSTART(QStringLiteral("Jakarta Raya")));
    EXPECT_TRUE(g->CELLEDITEND(true));
    EXPECT_TRUE(boxes_.boxes.empty()) << (boxes_.boxes.empty() ? "" : boxes_.boxes[0].text);
    EXPECT_EQ(field(1, "NAMA_ENG"), "Jakarta Raya");
    w->ENDWINDOW_M();
    QApplication::processEvents();
}

TEST_F(CentreTest, WindowAddsDeletesAndIsReachedFromTheMenu) {
    winreg::set_store_file(dir_.filePath("Registry.ini").toStdString());
    USERRIGHTSSET(std::string(65, '1'));
    pcoctr_register();
    EXPECT_TRUE(SHELLCOMMANDHAS("SISTEMSETUP_PROFITCOSTCENTRE"));
    auto server = std::make_unique<BDBSERVERPCCENTRE>(folder() + "/G_PCOCTR.DU2", true, false, "PCSERVER");
    BDBSERVERPCCENTRE* s = server.get();
    auto w = make_window<WINPROFITCOSTCENTRE>(nullptr, std::move(server));
    w->SHOW();
    QApplication::processEvents();
    EXPECT_EQ(s->ORDERNAME(s->ORDERNUMBER()), "ID");
    // Down from an incomplete row stays; from a complete one the grid moves.
    w->ODCBBROWSER1->GOBOTTOM();
    EXPECT_TRUE(w->ODCBBROWSER1->run_key_command(Qt::Key_Down, Qt::NoModifier));  // kept by the window
    w->ODCBBROWSER1->GOTOP();
    EXPECT_FALSE(w->ODCBBROWSER1->run_key_command(Qt::Key_Down, Qt::NoModifier));  // the grid's own move
    // Insert on an incomplete last row appends nothing.
    const uint32_t before = s->LASTREC();
    EXPECT_TRUE(w->ODCBBROWSER1->run_key_command(Qt::Key_Insert, Qt::NoModifier));
    EXPECT_EQ(s->LASTREC(), before);
    EXPECT_EQ(w->ODCBBROWSER1->CURRENTRECNO(), 3u);
    // Complete it through the grid: the code in capitals, the name into both.
    PCOCTRGRID* g = w->ODCBBROWSER1;
    g->SETCURRENTCOLUMN(g->GETOPENCOLUMNNO("KODE"));
    ASSERT_TRUE(g->CELLEDITSTART(QStringLiteral("00000")));
    EXPECT_FALSE(g->CELLEDITEND(true));  // refused, the editor stays open
    EXPECT_EQ(boxTexts(), std::vector<std::string>{kDefault});
    g->CELLEDITEND(false);
    ASSERT_TRUE(g->CELLEDITSTART(QStringLiteral("sby01")));
    EXPECT_TRUE(g->CELLEDITEND(true));
    g->SETCURRENTCOLUMN(g->GETOPENCOLUMNNO("NAMA_ENG"));
    ASSERT_TRUE(g->CELLEDITSTART(QStringLiteral("Surabaya")));
    EXPECT_TRUE(g->CELLEDITEND(true));
    EXPECT_EQ(field(3, "KODE"), "SBY01");
    EXPECT_EQ(field(3, "NAMA"), "Surabaya");
    // Now a new row is appended, stored at once with its ID.
    w->BROWSERTAMBAH();
    EXPECT_EQ(s->LASTREC(), before + 1);
    EXPECT_EQ(field(before + 1, "ID"), "4");
    EXPECT_FALSE(field(before + 1, "TGL_INPUT").empty());
    QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    QApplication::processEvents();
    ASSERT_TRUE(w->qwidget()->grab().save(dir.filePath(QStringLiteral("profit_cost_centre.png")), "PNG"));
    // Delete the new row (asked first).
    boxes_.boxes.clear();
    boxes_.answer(6);  // Yes
    g->GOBOTTOM();
    w->BROWSERHAPUS();
    EXPECT_EQ(liveRows("G_PCOCTR", "ID", 4), 0);
    w->ENDWINDOW_M();
    QApplication::processEvents();
    winreg::set_store_file("");
}

// Insert, a code typed, Return, Esc, Esc: the typing given up and the window closed
// leave no row without its code and names in the table, at the next opening neither.
TEST_F(CentreTest, ANewRowGivenUpIsNotLeftInTheTableWhenTheWindowCloses) {
    const bool keys = appkeys::installed();
    if (!keys) appkeys::install();
    {
        // The fixture's empty row completed first: Insert then appends a new one.
        WorkArea& a = area("G_PCOCTR");
        a.goTo(3);
        ASSERT_TRUE(a.lockRecord(3));
        a.fieldPut("KODE", std::string("SBY01"));
        a.fieldPut("NAMA", std::string("Surabaya"));
        a.fieldPut("NAMA_ENG", std::string("Surabaya City"));
        a.unlockRecord(3);
        a.flush();
    }
    const auto open = [&] {
        auto server = std::make_unique<BDBSERVERPCCENTRE>(folder() + "/G_PCOCTR.DU2", true, false, "PCSERVER");
        auto w = make_window<WINPROFITCOSTCENTRE>(nullptr, std::move(server));
        w->SHOW();
        QApplication::setActiveWindow(w->qwidget());
        w->ODCBBROWSER1->SETFOCUS();
        QApplication::processEvents();
        return w;
    };
    const auto key = [](Qt::Key k) {
        QWidget* f = QApplication::focusWidget();
        ASSERT_NE(f, nullptr);
        QTest::keyClick(f, k);
        QApplication::processEvents();
    };
    auto w = open();
    const uint32_t before = w->OBSERVER->LASTREC();
    key(Qt::Key_Insert);
    ASSERT_EQ(w->OBSERVER->LASTREC(), before + 1) << "Insert appended no row";
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("mdn01"));
    QApplication::processEvents();
    key(Qt::Key_Return);
    key(Qt::Key_Escape);
    if (w->qwidget()->isVisible()) key(Qt::Key_Escape);
    if (w->qwidget()->isVisible()) w->qwidget()->close();
    QApplication::processEvents();
    EXPECT_FALSE(w->qwidget()->isVisible());
    w.reset();
    QApplication::processEvents();
    // Whatever was stored of it: no live row lacks its code or a name.
    WorkArea& a = area("G_PCOCTR");
    a.flush();
    for (uint32_t r = 1; r <= a.lastRec(); ++r) {
        dbaccess::FreshRecord row(a, r);
        if (!row.valid() || !row.date("TGL_HAPUS").empty()) continue;
        EXPECT_TRUE(PCOCTRROWCOMPLETE("G_PCOCTR", r)) << "row " << r << " is stored incomplete: KODE '"
                                                     << rt::alltrim(row.text("KODE")) << "'";
    }
    // A row completed after Insert stays.
    w = open();
    key(Qt::Key_Insert);
    PCOCTRGRID* g = w->ODCBBROWSER1;
    if (g->INEDIT()) g->CELLEDITEND(false);
    const uint32_t added = w->OBSERVER->RECNO();
    g->SETCURRENTCOLUMN(g->GETOPENCOLUMNNO("KODE"));
    ASSERT_TRUE(g->CELLEDITSTART(QStringLiteral("MDN01")));
    EXPECT_TRUE(g->CELLEDITEND(true));
    g->SETCURRENTCOLUMN(g->GETOPENCOLUMNNO("NAMA_ENG"));
    ASSERT_TRUE(g->CELLEDITSTART(QStringLiteral("Medan")));
    EXPECT_TRUE(g->CELLEDITEND(true));
    w->qwidget()->close();
    QApplication::processEvents();
    w.reset();
    EXPECT_EQ(field(added, "KODE"), "MDN01");
    EXPECT_TRUE(PCOCTRROWCOMPLETE("G_PCOCTR", added));
    if (!keys) appkeys::uninstall();
}

}  // namespace
