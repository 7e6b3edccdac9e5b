// The currency window offscreen: both tabs by the rights, a code typed into the grid
// stored in capitals, a rate typed into the month grid stored and stamped, a rate held
// by another workstation refused with the table's value shown again, the command in
// the shell's table, and its screenshot.

#include "kv_test_paths.h"
#include "accounts/chart_fixture.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include "shell/shellcommands.h"
#include "db/access/child_process.h"
#include "db/access/dbserver.h"
#include "db/settings/period.h"
#include "gui/button/tabcontrol.h"
#include "gui/list/domain_combos.h"
#include "ledger/currency/winsslist.h"
#include "util/globals.h"
#include "util/registry.h"

namespace {

// Opens the currency window on real tables and works its two tabs the way a user does, by typing
// into grid cells and switching tabs. Each page has an OBSERVER that its grid shows, and what was
// typed is checked in the table itself through the fixture's shared areas, not only in the grid.
// One test starts CurrencyWindowChild.HoldRate as a second process, which holds a rate record
// while this one tries to save it. Windows are ended and the event queue run before the tables go
// away.
class CurrencyWindowTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        LANGUAGESET(2);
        table(INITDB_KURSMA());
        // Keeps the registry values in the test's folder; TearDown unsets the file before the
        // fixture goes.
        winreg::set_store_file(dir_.filePath("Registry.ini").toStdString());
        USERRIGHTSSET(std::string(65, '1'));
    }
    void TearDown() override {
        winreg::set_store_file("");
        ChartTest::TearDown();
    }
    // A server left null stands for a missing right, and the window then has no such tab.
    // Ownership of both servers passes to the window, so they close with it.
    std::unique_ptr<WINSSLIST> open(bool currencies, bool rates) {
        std::unique_ptr<BDBSERVERMAUANG> mu;
        std::unique_ptr<BASKURSMA> kurs;
        if (currencies) mu = std::make_unique<BDBSERVERMAUANG>(folder() + "/G_MAUANG.DU2", true, false, "MUSERVER");
        if (rates)
            kurs = std::make_unique<BASKURSMA>(
                std::make_unique<DBSERVER>(folder() + "/G_KURSMA.DU2", true, false, "KSSERVER"));
        auto w = make_window<WINSSLIST>(nullptr, std::move(mu), std::move(kurs));
        w->SHOW();
        QApplication::processEvents();
        return w;
    }
    // Reads the stored value by table record number, after writing out what the shared area still
    // holds. The text comes back trimmed, so an empty field gives an empty string.
    std::string field(const char* alias, uint32_t recno, const char* name) {
        WorkArea& a = area(alias);
        a.flush();
        dbaccess::FreshRecord r(a, recno);
        return rt::alltrim(r.text(name));
    }
};

TEST_F(CurrencyWindowTest, TabsFollowTheRights) {
    {
        auto w = open(true, false);
        EXPECT_TRUE(w->OTPWINSSLISTMATAUANG);
        EXPECT_FALSE(w->OTPWINSSLISTKURS);
        w->ENDWINDOW_M();
        // Lets the first window finish its closing before the second opens the tables again.
        QApplication::processEvents();
    }
    auto w = open(false, true);
    EXPECT_FALSE(w->OTPWINSSLISTMATAUANG);
    ASSERT_TRUE(w->OTPWINSSLISTKURS);
    // With the currency tab absent the rate tab is the selected one from the start.
    EXPECT_EQ(w->ODCTABCONTROL1->SELECTEDTAB(), "WINSSLISTKURS");
    // The rate page made the first foreign currency's twelve months at once.
    EXPECT_NE(w->OTPWINSSLISTKURS->MATAUANGID(), 1);
    EXPECT_EQ(w->OTPWINSSLISTKURS->OBSERVER->LASTREC(), 12u);
    EXPECT_EQ(liveRows("G_KURSMA", "MAUANG_ID", w->OTPWINSSLISTKURS->MATAUANGID()), 12);
    QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    ASSERT_TRUE(w->qwidget()->grab().save(dir.filePath(QStringLiteral("currency_rates.png")), "PNG"));
    w->ENDWINDOW_M();
    QApplication::processEvents();
}

TEST_F(CurrencyWindowTest, CodeAndRateTypedIntoTheGrids) {
    auto w = open(true, true);
    MAUANGGRID* g = w->OTPWINSSLISTMATAUANG->ODCBBROWSER1;
    g->GOTOP();
    // Two steps from the top reach the third currency, which is record 3 in the check below.
    g->SKIP(2);  // JPY
    g->SETCURRENTCOLUMN(g->GETOPENCOLUMNNO("KODE"));
    // Typed in small letters on purpose, as capitals are expected in the table.
    ASSERT_TRUE(g->CELLEDITSTART(QStringLiteral("sgd")));
    EXPECT_TRUE(g->CELLEDITEND(true));
    EXPECT_EQ(field("G_MAUANG", 3, "KODE"), "SGD");

    WINSSLISTKURS* page = w->OTPWINSSLISTKURS.get();
    KURSGRID* k = page->ODCBBROWSER1;
    k->GOTOP();
    k->SKIP(2);  // March
    k->SETCURRENTCOLUMN(k->GETOPENCOLUMNNO("KURS"));
    ASSERT_TRUE(k->CELLEDITSTART(QStringLiteral("15250")));
    EXPECT_TRUE(k->CELLEDITEND(true));
    EXPECT_EQ(page->OBSERVER->LASTSAVE(), KURSMASAVE::SAVED);
    // A row's place in the grid is not its record number in G_KURSMA; RECKURSMA carries the latter
    // and is needed to look into the table.
    const auto recno = static_cast<uint32_t>(grid::num(page->OBSERVER->FIELDGET("RECKURSMA")).to_double());
    EXPECT_EQ(field("G_KURSMA", recno, "KURS"), "15250.0000");
    // Confirms that the rate went to March's record and not to a neighbour's.
    EXPECT_EQ(field("G_KURSMA", recno, "BULAN"), "3");
    EXPECT_EQ(field("G_KURSMA", recno, "UBAH_OLEH"), "1");
    EXPECT_EQ(grid::num(page->OBSERVER->FIELDGET("UBAH_OLEH")), rt::Decimal(1));  // the row read again

    QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    QApplication::processEvents();
    ASSERT_TRUE(w->qwidget()->grab().save(dir.filePath(QStringLiteral("currencies.png")), "PNG"));
    w->ENDWINDOW_M();
    QApplication::processEvents();
}

// A currency row added and given up before its code is typed goes when the window
// closes; one whose code was typed stays.
TEST_F(CurrencyWindowTest, ANewCurrencyRowWithoutItsCodeGoesWhenTheWindowCloses) {
    // Counts live records whose code is blank, whatever made them, so the test compares with the
    // number found at the start instead of assuming zero.
    const auto blank_rows = [&] {
        WorkArea& a = area("G_MAUANG");
        a.flush();
        int n = 0;
        for (uint32_t r = 1; r <= a.lastRec(); ++r) {
            dbaccess::FreshRecord row(a, r);
            if (row.valid() && row.date("TGL_HAPUS").empty() && rt::alltrim(row.text("KODE")).empty()) ++n;
        }
        return n;
    };
    const int before = blank_rows();
    // Both passes use the same table; the first must clean up its row for the second to find the
    // same count.
    for (bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "code typed" : "given up");
        auto w = open(true, false);
        WINSSLISTMATAUANG* page = w->OTPWINSSLISTMATAUANG.get();
        const uint32_t rows = page->OBSERVER->LASTREC();
        page->BROWSERTAMBAH();
        ASSERT_EQ(page->OBSERVER->LASTREC(), rows + 1);
        // Remembered now, since the page is gone by the time the record is checked.
        const uint32_t added = page->OBSERVER->RECNO();
        MAUANGGRID* g = page->ODCBBROWSER1;
        // If adding the row has opened a cell editor, it is ended without storing, which leaves
        // the code blank.
        if (g->INEDIT()) g->CELLEDITEND(false);
        if (typed) {
            g->SETCURRENTCOLUMN(g->GETOPENCOLUMNNO("KODE"));
            ASSERT_TRUE(g->CELLEDITSTART(QStringLiteral("sgd")));
            EXPECT_TRUE(g->CELLEDITEND(true));
        }
        // Closes the Qt widget itself instead of calling ENDWINDOW_M, so the clean-up has to work
        // on that path too.
        w->qwidget()->close();
        QApplication::processEvents();
        w.reset();
        QApplication::processEvents();
        // Holds in both passes: the row given up was removed, and the typed one is no longer
        // blank.
        EXPECT_EQ(blank_rows(), before);
        if (typed) {
            EXPECT_EQ(field("G_MAUANG", added, "KODE"), "SGD");
        }
    }
}

// The other workstation: holds one rate record until told to let go.
TEST(CurrencyWindowChild, HoldRate) {
    const char* dir = childproc::role("KV_KURSWIN_DIR");
    if (!dir) KV_HELPER_SKIP("runs as the second workstation only");
    const std::string native = dir;
    // The parent picks the record and passes its number, so this process needs to know nothing of
    // the grid.
    const auto recno = static_cast<uint32_t>(std::atoi(std::getenv("KV_KURSWIN_REC")));
    WorkAreas::global().setDeletedHidden(true);
    DBSERVER s(native + "/G_KURSMA.DU2", true, false, "HOLDER");
    useractive_set(2);
    ASSERT_TRUE(s.GOTO(recno));
    ASSERT_TRUE(s.CHECKRLOCK(nullptr, false));
    // Only now is the record held; the parent waits for this file before it types.
    childproc::touch(native + "/held");
    ASSERT_TRUE(childproc::wait_for_file(native + "/release"));
    // Let go only when told, so the lock outlasts the parent's attempt to save.
    s.UNLOCK(recno);
    WorkAreas::global().closeAll();
}

TEST_F(CurrencyWindowTest, HeldRateIsRefusedAndTheCellRestored) {
    auto w = open(false, true);
    WINSSLISTKURS* page = w->OTPWINSSLISTKURS.get();
    KURSGRID* k = page->ODCBBROWSER1;
    k->GOTOP();
    // Opening the rate page has already made the months, so the first row has a record to hold.
    const auto recno = static_cast<uint32_t>(grid::num(page->OBSERVER->FIELDGET("RECKURSMA")).to_double());
    // The other process must find that record in the file when it goes to it.
    area("G_KURSMA").flush();
    const pid_t child = childproc::spawn("CurrencyWindowChild.HoldRate",
                                         {{"KV_KURSWIN_DIR", folder()}, {"KV_KURSWIN_REC", std::to_string(recno)}});
    ASSERT_GT(child, 0);
    ASSERT_TRUE(childproc::wait_for_file(folder() + "/held"));
    k->GOTOP();
    k->SETCURRENTCOLUMN(k->GETOPENCOLUMNNO("KURS"));
    ASSERT_TRUE(k->CELLEDITSTART(QStringLiteral("14000")));
    k->CELLEDITEND(true);
    // The edit's own return value is left unchecked; the outcome of the save is read here.
    EXPECT_EQ(page->OBSERVER->LASTSAVE(), KURSMASAVE::LOCKED);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_NE(boxes_.boxes[0].text.find("record locked by"), std::string::npos) << boxes_.boxes[0].text;
    // Goes to the row again so that the value checked is the one the grid would show, not the
    // 14000 just typed.
    page->OBSERVER->GOTO(1);
    EXPECT_TRUE(grid::num(page->OBSERVER->FIELDGET("KURS")).is_zero());  // the cell shows the table again
    childproc::touch(folder() + "/release");
    EXPECT_EQ(childproc::wait(child), 0);
    EXPECT_EQ(dbaccess::FreshRecord(area("G_KURSMA"), recno).number("KURS"), 0.0);
    // No user number was stamped, so the refused save did not touch the record at all.
    EXPECT_EQ(field("G_KURSMA", recno, "UBAH_OLEH"), "");
    w->ENDWINDOW_M();
    QApplication::processEvents();
}

TEST_F(CurrencyWindowTest, ReachedFromTheMenu) {
    currency_register();
    EXPECT_TRUE(SHELLCOMMANDHAS("SISTEMSETUP_MATAUANGKURS"));
}

TEST_F(CurrencyWindowTest, BaseDirectionBlankRatesInIdOrderAndRefreshedOnTheirTab) {
    auto w = open(true, true);
    MAUANGGRID* g = w->OTPWINSSLISTMATAUANG->ODCBBROWSER1;
    grid::Column* kali = g->GETCOLUMN("MU_KALI");
    ASSERT_NE(kali, nullptr);
    BDBSERVERMAUANG& mu = *w->OTPWINSSLISTMATAUANG->OBSERVER;
    mu.GOTOP();  // the base currency (ID order)
    // The base currency has no direction to choose, so its cell is blank and cannot be entered.
    EXPECT_EQ(kali->text(mu, mu.RECNO(), 1), "");
    EXPECT_FALSE(kali->enterable(mu, mu.RECNO()));
    mu.SKIP(1);  // USD
    // USD is a currency that multiplies, so its amount times the rate gives the base amount.
    EXPECT_EQ(kali->text(mu, mu.RECNO(), 2), "CUR x Rate = Based CUR");
    EXPECT_TRUE(kali->enterable(mu, mu.RECNO()));

    // The rate page offers the foreign currencies in ID order: USD (2) before JPY (3).
    WINSSLISTKURS* page = w->OTPWINSSLISTKURS.get();
    page->SHOWDATA();
    // Two of the three currencies, as the base is left out; items are counted from 1.
    ASSERT_EQ(page->ODCMATAUANG->ITEMCOUNT(), 2);
    EXPECT_EQ(page->ODCMATAUANG->GETITEMTEXTVALUE(1), "USD");
    EXPECT_EQ(page->ODCMATAUANG->GETITEMTEXTVALUE(2), "JPY");

    // A currency added while the currency tab is shown is offered once the rate tab is
    // selected, and the rate page lies where its tab puts it.
    add(area("G_MAUANG"), {{"ID", 4.0}, {"KODE", std::string("AUD")}, {"MU_KALI", true}, {"DECIMAL", 2.0}});
    area("G_MAUANG").flush();
    // Selecting the tab is what fills the list again, now with the third foreign currency at its
    // end because its ID is the highest.
    w->ODCTABCONTROL1->SELECTTAB("WINSSLISTKURS");
    QApplication::processEvents();
    EXPECT_EQ(page->ODCMATAUANG->ITEMCOUNT(), 3);
    EXPECT_EQ(page->ODCMATAUANG->GETITEMTEXTVALUE(3), "AUD");
    // The position is relative to the parent widget, so zero means the page sits at its corner.
    EXPECT_EQ(page->qwidget()->pos(), QPoint(0, 0));
    w->ODCTABCONTROL1->SELECTTAB("WINSSLISTMATAUANG");
    QApplication::processEvents();
    EXPECT_EQ(w->OTPWINSSLISTMATAUANG->qwidget()->pos(), QPoint(0, 0));
    w->ENDWINDOW_M();
    QApplication::processEvents();
}

}  // namespace
