// The rate validation window offscreen: a search lists the out-of-range lines of the
// chosen currency with their account, amounts and rate and counts every examined line;
// wrong criteria are refused with their message and keep the rows shown; a correction
// opens the editor while the journal is held under the correction aliases and a saved
// correction refreshes its row; Up and Down stop at the ends; the shell's command; and
// its screenshot.

#include "kv_test_paths.h"
#include "accounts/chart_fixture.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>

#include "shell/shellcommands.h"
#include "db/settings/period.h"
#include "gui/edit/amountgroup.h"
#include "gui/edit/dateedit.h"
#include "gui/list/domain_combos.h"
#include "ledger/currency/winvalidasikurs.h"
#include "platform/grid/arrayserver.h"
#include "util/globals.h"
#include "util/registry.h"

namespace {

// Runs a rate search over a few stored journals, reads the resulting rows back and corrects one of
// them. The fixture stores the journals, criteria fills the window's controls, BUTTONCARI
// searches, and text and number read the record OBSERVER stands on, so a GOTO comes first.
// Messages gather in boxes_, cleared before a step whose message is counted. The hook
// KOREKSIEDITOR belongs to the class, not to one window, so it is emptied before and after each
// test.
class RateWindowTest : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        LANGUAGESET(2);
        table(INITDB_JURNAL());
        winreg::set_store_file(dir_.filePath("Registry.ini").toStdString());
        USERRIGHTSSET(std::string(65, '1'));
        // The active month gives the window its opening dates: with 3 and 2024 the first test
        // finds 1 March and 31 March before it enters anything, so this must be set before open().
        settings().WAKTIFBULAN = 3;
        settings().WAKTIFTAHUN = 2024;
        account(9, "11100", "Kas USD", {{"MAUANG_ID", 2.0}});
        header(1, Date::fromYmd(2024, 3, 1));
        header(2, Date::fromYmd(2024, 3, 31));
        header(3, Date::fromYmd(2024, 4, 2));
        line(1, 2, 100, 1500000);  // 15000: inside
        line(1, 2, 100, 1400000);  // 14000: listed
        line(2, 2, 10, 0);         // one amount zero: 0, listed
        line(3, 2, 100, 1);        // outside the dates
        // At 100 / 1500000 the rate is far below 15000, so this line would be listed if the search
        // did not keep to the chosen currency.
        line(1, 3, 1500000, 100);  // JPY
        WINVALIDASIKURS::KOREKSIEDITOR() = {};
    }
    void TearDown() override {
        WINVALIDASIKURS::KOREKSIEDITOR() = {};
        winreg::set_store_file("");
        ChartTest::TearDown();
    }
    void header(double id, const Date& d) {
        add(area("G_JURNAL"), {{"ID", id}, {"TANGGAL", d}, {"NO", std::string("J") + dbaccess::id_text(id)},
                               {"CATATAN", std::string("Penjualan ekspor")}, {"INPUT_OLEH", 1.0},
                               {"DBF_VLD", std::string(DBF_VLD_MARK)}});
    }
    // The rate follows from the two amounts as nilai3 / nilai: 1400000 / 100 = 14000. Each line is
    // a debit on account 9, which is why the rows show DEBET and DEBET_3 and a zero KREDIT.
    uint32_t line(double journal, double currency, double nilai, double nilai3) {
        WorkArea& a = area("G_JURNEX");
        add(a, {{"JURNAL_ID", journal}, {"PERKIR_ID", 9.0}, {"MAUANG_ID", currency}, {"NILAI", nilai},
                {"NILAI_3", nilai3}, {"DEBET", true}, {"DBF_VLD", std::string(DBF_VLD_MARK)}});
        return a.recno();
    }
    std::unique_ptr<WINVALIDASIKURS> open() {
        auto w = make_window<WINVALIDASIKURS>(nullptr);
        w->SHOW();
        QApplication::processEvents();
        return w;
    }
    // The dates stay fixed at March 2024, which leaves the journal of 2 April out. min and max
    // must be valid decimal text, as the parsed result is dereferenced at once.
    static void criteria(WINVALIDASIKURS& w, double currency, const char* min, const char* max) {
        w.ODCMATAUANG->VALUE(Value(currency));
        w.ODCTANGGAL1->VALUE(Date::fromYmd(2024, 3, 1));
        w.ODCTANGGAL2->VALUE(Date::fromYmd(2024, 3, 31));
        w.ODCRATEOK1->VALUE(sle::SleValue(*rt::Decimal::parse(min)));
        w.ODCRATEOK2->VALUE(sle::SleValue(*rt::Decimal::parse(max)));
    }
    static std::string text(WINVALIDASIKURS& w, const char* field) {
        return rt::alltrim(grid::str(w.OBSERVER->FIELDGET(std::string_view(field))));
    }
    static rt::Decimal number(WINVALIDASIKURS& w, const char* field) {
        return grid::num(w.OBSERVER->FIELDGET(std::string_view(field)));
    }
    static void close(std::unique_ptr<WINVALIDASIKURS>& w) {
        w->ENDWINDOW_M();
        QApplication::processEvents();
        w.reset();
    }
};

TEST_F(RateWindowTest, SearchListsOutOfRangeLinesWithTheirAccount) {
    auto w = open();
    EXPECT_EQ(w->ODCTANGGAL1->VALUE().date(), Date::fromYmd(2024, 3, 1));
    EXPECT_EQ(w->ODCTANGGAL2->VALUE().date(), Date::fromYmd(2024, 3, 31));
    // Equal bounds let a single rate through, and the bounds belong to the range: 15000 is not
    // listed, while 14000 and 0 are.
    criteria(*w, 2, "15000", "15000");
    w->BUTTONCARI();
    EXPECT_TRUE(boxes_.boxes.empty());
    // The line of 2 April counts too, though its date keeps it out of the rows; the JPY line does
    // not.
    EXPECT_EQ(w->FOUND(), 4u);  // every USD line examined, listed or not
    ASSERT_EQ(w->OBSERVER->LASTREC(), 2u);
    w->OBSERVER->GOTO(1);
    EXPECT_EQ(text(*w, "NO"), "J1");
    EXPECT_EQ(text(*w, "PERKIR_KD"), "1.1100");
    EXPECT_EQ(text(*w, "PERKIR_NM"), "Kas USD EN");
    EXPECT_EQ(text(*w, "PERKIR_MU"), "USD");
    EXPECT_EQ(number(*w, "KURS"), rt::Decimal(14000));
    EXPECT_EQ(number(*w, "DEBET"), rt::Decimal(100));
    EXPECT_EQ(number(*w, "DEBET_3"), rt::Decimal(1400000));
    EXPECT_TRUE(number(*w, "KREDIT").is_zero());
    w->OBSERVER->GOTO(2);
    EXPECT_EQ(grid::date(w->OBSERVER->FIELDGET(std::string_view("TANGGAL"))), Date::fromYmd(2024, 3, 31));
    EXPECT_TRUE(number(*w, "KURS").is_zero());

    QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    QApplication::processEvents();
    ASSERT_TRUE(w->qwidget()->grab().save(dir.filePath(QStringLiteral("rate_validation.png")), "PNG"));

    // Wrong criteria: the message, and the rows stay.
    struct Case {
        // Each case breaks one rule: 9 March after 1 March with sound rates, then sound dates with
        // a minimum of 0, then a minimum of 3 above a maximum of 2.
        Date first, last;
        const char *min, *max, *message;
    } cases[] = {
        {Date::fromYmd(2024, 3, 9), Date::fromYmd(2024, 3, 1), "1", "2", "Invalid Date Entry !"},
        {Date::fromYmd(2024, 3, 1), Date::fromYmd(2024, 3, 9), "0", "2", "Invalid Acceptable Rate Entry !"},
        {Date::fromYmd(2024, 3, 1), Date::fromYmd(2024, 3, 9), "3", "2", "Invalid Acceptable Rate Entry !"},
    };
    for (const Case& c : cases) {
        boxes_.boxes.clear();
        w->ODCTANGGAL1->VALUE(c.first);
        w->ODCTANGGAL2->VALUE(c.last);
        w->ODCRATEOK1->VALUE(sle::SleValue(*rt::Decimal::parse(c.min)));
        w->ODCRATEOK2->VALUE(sle::SleValue(*rt::Decimal::parse(c.max)));
        w->BUTTONCARI();
        ASSERT_EQ(boxes_.boxes.size(), 1u) << c.message;
        EXPECT_EQ(boxes_.boxes[0].text, c.message);
        EXPECT_EQ(w->OBSERVER->LASTREC(), 2u);
    }
    close(w);
}

TEST_F(RateWindowTest, UpAndDownStopAtTheEnds) {
    auto w = open();
    criteria(*w, 2, "15000", "15000");
    w->BUTTONCARI();
    ASSERT_EQ(w->OBSERVER->LASTREC(), 2u);
    w->OBSERVER->GOTO(1);
    // 1 says there is a row to move to, 0 that there is none.
    EXPECT_EQ(w->BROWSERCEKPREVRECORD(), 0);
    EXPECT_EQ(w->BROWSERCEKNEXTRECORD(), 1);
    w->OBSERVER->GOTO(2);
    EXPECT_EQ(w->BROWSERCEKPREVRECORD(), 1);
    EXPECT_EQ(w->BROWSERCEKNEXTRECORD(), 0);
    close(w);
}

TEST_F(RateWindowTest, CorrectionHoldsTheJournalAndRefreshesItsRow) {
    auto w = open();
    criteria(*w, 2, "15000", "15000");
    w->BUTTONCARI();
    ASSERT_EQ(w->OBSERVER->LASTREC(), 2u);
    w->ODCBBROWSER1->GOTOP();
    ASSERT_EQ(w->ODCBBROWSER1->CURRENTRECNO(), 1u);
    const uint32_t lineRec = w->ROWS()[0].recJurnex;
    int calls = 0;
    // Takes the editor's place and captures the test's locals by reference, so it must not be
    // called after the test; TearDown empties the hook. A failing ASSERT_TRUE in it leaves the
    // lambda, not the test.
    WINVALIDASIKURS::KOREKSIEDITOR() = [&](WINDOW*, const std::string& jurnal, const std::string& jurnex,
                                           std::function<void()> saved) {
        ++calls;
        EXPECT_EQ(jurnal, "KSJURNAL");
        EXPECT_EQ(jurnex, "KSJURNEX");
        WorkArea* h = kvset::area(jurnal);
        WorkArea* l = kvset::area(jurnex);
        ASSERT_TRUE(h && l);
        EXPECT_EQ(h->recno(), w->ROWS()[0].recJurnal);  // the editor finds the journal under its alias
        // The editor stores the corrected base amount and tells the window.
        l->goTo(lineRec);
        // 1500000 / 100 = 15000 replaces 14000. The change is flushed before saved() is called,
        // since that call has the window refresh the row.
        l->fieldPut("NILAI_3", FieldValue(1500000.0));
        l->flush();
        saved();
    };
    w->BROWSERKOREKSI();
    EXPECT_EQ(calls, 1);
    // The correction's tables are gone with their locks.
    EXPECT_EQ(kvset::area("KSJURNAL"), nullptr);
    EXPECT_EQ(kvset::area("KSJURNEX"), nullptr);
    w->OBSERVER->GOTO(1);
    EXPECT_EQ(number(*w, "KURS"), rt::Decimal(15000));  // shown though now inside the range
    EXPECT_EQ(number(*w, "DEBET_3"), rt::Decimal(1500000));
    EXPECT_EQ(w->OBSERVER->LASTREC(), 2u);

    // Without the journal right the editor is never opened.
    USERRIGHTSSET(std::string(17, '1') + "0" + std::string(47, '1'));
    // 17 + 1 + 47 keeps the 65 characters of SetUp, with just the eighteenth right off. The hook
    // is still installed, so an opened editor would raise calls to 2; with the boxes cleared, the
    // one counted below is the refusal's.
    boxes_.boxes.clear();
    w->BROWSERKOREKSI();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(boxes_.boxes.size(), 1u);
    close(w);
}

TEST_F(RateWindowTest, ReachedFromTheMenu) {
    // The command is looked up by name, not run, so no window opens here.
    ratevalidation_register();
    EXPECT_TRUE(SHELLCOMMANDHAS("JURNAL_VALIDASIKURS"));
}

}  // namespace
