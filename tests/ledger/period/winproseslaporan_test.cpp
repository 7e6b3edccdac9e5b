// The report processing window offscreen: its defaults, the choice restored from the
// previous run's head table, the enabling by option, the input check's messages and
// focus, the month-close form, and its picture.
#include "kv_test_paths.h"
#include "../journal/journal_fixture.h"

#include <QApplication>
#include <QDir>

#include "gui/button/checkbox.h"
#include "gui/button/pushbutton.h"
#include "gui/edit/dateedit.h"
#include "gui/edit/singlelineedit.h"
#include "gui/list/domain_combos.h"
#include "ledger/period/winproseslaporan.h"
#include "platform/grid/arrayserver.h"
#include "platform/tables/cdx_file.h"
#include "util/globals.h"

namespace {

// Fixture that puts the report window over an open journal with December 2024 as the active month
// and its own workstation folder. A test calls make() for a shown window, sets its inputs, then
// ends it with ENDDIALOG and a last processEvents. A test that needs an earlier choice calls
// previousHead() before make(), because the window must already show that choice when make()
// returns.
class ReportWindowTest : public JournalTest {
protected:
    void SetUp() override {
        JournalTest::SetUp();
        open();
        // The setting is global and wants a Windows-style path, while the folder itself is made
        // with the native one. Rep_01 below it is where previousHead() writes and where
        // DIRLAPORAN() is expected to point.
        DIR_WORKSTATION_SET(windows_path(dir.filePath("ws").toStdString()));
        QDir().mkpath(dir.filePath("ws/Rep_01"));
        // A reference to the shared control record, so these values are in place before any window
        // is made; the expected months and dates in the tests follow from them.
        DBKONTRO& k = DBKONTROGET();
        // December: the month lists hold every month of the year.
        k.WAKTIFBULAN = 12;
        k.WAKTIFTAHUN = 2024;
        k.WSTARTBULAN = 1;
    }
    void TearDown() override {
        // Cleared because the setting outlives the fixture and would leave the next test with this
        // test's folder.
        DIR_WORKSTATION_SET("");
        JournalTest::TearDown();
    }
    // SHOW has to return at once here, since the tests work on the window afterwards. Running the
    // queued events first lets the effects of showing settle before anything is checked. The
    // caller owns the window.
    std::unique_ptr<WINPROSESLAPORAN> make(uint16_t mode = 0) {
        auto w = make_window<WINPROSESLAPORAN>(nullptr, mode, false);
        w->SHOW();
        QApplication::processEvents();
        return w;
    }
    // Writes the head table of an earlier run with one record: the kind of period, its two dates
    // and language 2.
    void previousHead(int kind, const Date& first, const Date& last) {
        const std::string path = dir.filePath("ws/Rep_01/GLKONTRO.DBF").toStdString();
        DbfTable::create(path, {{"KONTRO", 'N', 1, 0}, {"UTK_LAP", 'N', 2, 0}, {"UTK_TGL_1", 'D', 8, 0},
                                {"UTK_TGL_2", 'D', 8, 0}, {"BAHASA", 'N', 1, 0}});
        // A local set of areas, separate from WorkAreas::global(). It ends with this function, so
        // the helper no longer holds the table when the window reads it.
        WorkAreas w;
        WorkArea& a = w.open(path, "GLKONTRO");
        a.append();
        a.fieldPut("UTK_LAP", FieldValue(double(kind)));
        a.fieldPut("UTK_TGL_1", FieldValue(first));
        a.fieldPut("UTK_TGL_2", FieldValue(last));
        a.fieldPut("BAHASA", FieldValue(2.0));
        a.commit();
    }
};

TEST_F(ReportWindowTest, FirstUseOpensOnTheActiveMonthWithTheStepList) {
    // No head table was written, so what the window shows are its own defaults.
    auto w = make();
    EXPECT_TRUE(w->RBBULAN->PRESSED());
    EXPECT_EQ(int(w->BULAN1->VALUE().number()), 12);
    EXPECT_TRUE(w->BULAN1->ISENABLE());
    EXPECT_FALSE(w->TANGGAL->ISENABLE());
    EXPECT_FALSE(w->BULAN3->ISENABLE());
    EXPECT_FALSE(w->BUTTONBATAL_->ISENABLE());
    // The name with the trailing underscore is the button control; BUTTONPROSES without it is the
    // action that a later test calls.
    EXPECT_TRUE(w->BUTTONPROSES_->ISENABLE());
    EXPECT_EQ(w->OBSERVER->LASTREC(), 17u);
    // The date inputs follow the active month although they are disabled: month 12 of 2024 gives 1
    // to 31 December.
    EXPECT_EQ(w->TANGGAL1->VALUE().date(), Date::fromYmd(2024, 12, 1));
    EXPECT_EQ(w->TANGGAL2->VALUE().date(), Date::fromYmd(2024, 12, 31));
    // Another option moves the enabling.
    w->RBMULTIBULAN->PRESSED(true);
    // Called by hand after the option is set from code, so the check on enabling does not depend
    // on a click.
    w->CHECKSTATE();
    EXPECT_TRUE(w->BULAN3->ISENABLE());
    EXPECT_FALSE(w->BULAN1->ISENABLE());
    QDir shots(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    ASSERT_TRUE(shots.mkpath(QStringLiteral(".")));
    ASSERT_TRUE(w->qwidget()->grab().save(shots.filePath(QStringLiteral("report_processing.png")), "PNG"));
    // The events after ENDDIALOG let the closing finish before the window object is destroyed at
    // the end of the test.
    w->ENDDIALOG(0);
    QApplication::processEvents();
}

TEST_F(ReportWindowTest, PreviousChoiceIsRestored) {
    // The kinds fill different inputs, so each case brings its own check. Kind 5 is judged by its
    // last month (31 December gives 12), kind 4 by both months (1 March to 31 May gives 3 and 5),
    // kind 6 by the date itself.
    struct Case {
        int kind;
        Date first, last;
        std::function<bool(WINPROSESLAPORAN&)> holds;
    } cases[] = {
        {5, Date::fromYmd(2024, 1, 1), Date::fromYmd(2024, 12, 31),
         [](WINPROSESLAPORAN& w) { return w.RBSDBULAN->PRESSED() && int(w.BULAN2->VALUE().number()) == 12; }},
        {4, Date::fromYmd(2024, 3, 1), Date::fromYmd(2024, 5, 31),
         [](WINPROSESLAPORAN& w) {
             return w.RBMULTIBULAN->PRESSED() && int(w.BULAN3->VALUE().number()) == 3 &&
                    int(w.BULAN4->VALUE().number()) == 5;
         }},
        {6, Date::fromYmd(2024, 3, 2), Date::fromYmd(2024, 3, 9),
         [](WINPROSESLAPORAN& w) {
             return w.RBCUSTOM->PRESSED() && w.TANGGAL1->VALUE().date() == Date::fromYmd(2024, 3, 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        previousHead(c.kind, c.first, c.last);
        auto w = make();
        EXPECT_TRUE(c.holds(*w));
        // The 2 is the BAHASA value that previousHead() stored.
        EXPECT_EQ(int(w->BAHASA->VALUE().number()), 2);
        w->ENDDIALOG(0);
        QApplication::processEvents();
    }
}

TEST_F(ReportWindowTest, InputCheckShowsItsMessageAndFocus) {
    auto w = make();
    w->RBMULTIBULAN->PRESSED(true);
    // Enables BULAN3 before the check, as a disabled widget cannot take the focus that is tested
    // below.
    w->CHECKSTATE();
    // Month 5 to month 3 runs backwards and must be refused; 2 to 4 further down is in order and
    // must pass.
    w->BULAN3->VALUE(Value(5));
    w->BULAN4->VALUE(Value(3));
    EXPECT_FALSE(w->CHECKINPUT());
    // Stops the test here if no box came, because back() on an empty list is undefined.
    ASSERT_FALSE(rec.boxes.empty());
    EXPECT_EQ(rec.boxes.back().text, "Pengisian Periode Laporan Salah !");
    QApplication::processEvents();
    // Offscreen there may be no active window and so no focus widget at all. That is accepted, but
    // focus on some other widget is not.
    EXPECT_TRUE(w->BULAN3->qwidget()->hasFocus() || !QApplication::focusWidget());
    w->BULAN3->VALUE(Value(2));
    w->BULAN4->VALUE(Value(4));
    EXPECT_TRUE(w->CHECKINPUT());
    w->ENDDIALOG(0);
    QApplication::processEvents();
}

TEST_F(ReportWindowTest, MonthCloseFormFixesTheMonth) {
    // Set before the window is made, and without a head table, so the 2 checked below can come
    // only from the program language.
    LANGUAGESET(2);
    auto w = make(1);
    EXPECT_TRUE(w->RBBULAN->PRESSED());
    EXPECT_FALSE(w->RBTANGGAL->ISENABLE());
    EXPECT_FALSE(w->RBMULTIBULAN->ISENABLE());
    EXPECT_EQ(int(w->BAHASA->VALUE().number()), 2);  // the program language
    w->ENDDIALOG(0);
    QApplication::processEvents();
}

// The closings' run windows: shown without a modal loop (SHOW returns with the window
// up), the active month fixed, the program language, and their pictures.
TEST_F(ReportWindowTest, ClosingRunWindowsFixTheMonthAndDoNotWait) {
    LANGUAGESET(2);
    // Two different window classes held through their common base. The index ties them together:
    // window i must report WTUTUP i + 1 and is saved under name i.
    std::unique_ptr<WINPROSESLAPORAN> windows[] = {make_window<WINTUTUPBULAN>(nullptr),
                                                   make_window<WINTUTUPTAHUN>(nullptr)};
    const char* shotsOf[] = {"month_close_run.png", "year_close_run.png"};
    for (int i = 0; i < 2; ++i) {
        WINPROSESLAPORAN& w = *windows[i];
        SCOPED_TRACE(shotsOf[i]);
        w.SHOW();
        EXPECT_TRUE(w.ISVISIBLE());
        EXPECT_EQ(w.WTUTUP, i + 1);
        EXPECT_TRUE(w.RBBULAN->PRESSED());
        EXPECT_EQ(int(w.BULAN1->VALUE().number()), 12);
        // The month stays enabled for reading but cannot be changed, while the other period option
        // is switched off.
        EXPECT_TRUE(w.BULAN1->READONLY());
        EXPECT_FALSE(w.RBSDBULAN->ISENABLE());
        EXPECT_EQ(int(w.BAHASA->VALUE().number()), 2);
        // The report folder comes back in Windows form and ends with a backslash.
        EXPECT_EQ(w.DIRLAPORAN(), windows_path(dir.filePath("ws").toStdString()) + "\\Rep_01\\");
        QDir shots(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
        ASSERT_TRUE(shots.mkpath(QStringLiteral(".")));
        ASSERT_TRUE(w.qwidget()->grab().save(shots.filePath(QString::fromLatin1(shotsOf[i])), "PNG"));
        w.ENDDIALOG(0);
        QApplication::processEvents();
    }
    // The language is global, so it is put back for the tests that follow.
    LANGUAGESET(1);
}

// A run that ends in an exception from the tables (an index refused) gives the window
// back: Process and Close on, Cancel off, the period inputs writable again.
TEST_F(ReportWindowTest, ARunThatThrowsGivesTheWindowBack) {
    // A rate for every foreign currency in the month: nothing to enter before a run.
    WorkArea& mu = *WorkAreas::global().find("G_MAUANG");
    WorkArea& rates = *WorkAreas::global().find("G_KURSMA");
    // Record numbers start at 1 and include lastRec().
    for (uint32_t r = 1; r <= mu.lastRec(); ++r) {
        mu.goTo(r);
        const double id = mu.getNumber(mu.fieldPos("ID"));
        // Deleted records need no rate, nor does ID 1, the one currency that is not foreign.
        if (mu.deleted() || id == 1) continue;
        rates.append();
        rates.fieldPut("MAUANG_ID", FieldValue(id));
        // Month 12 matches the active month set in SetUp; a rate for another month would not serve
        // this run.
        rates.fieldPut("BULAN", FieldValue(12.0));
        rates.fieldPut("KURS", FieldValue(15000.0));
        rates.commit();
        // Releases the locks after each record so that the run does not meet one held by the test.
        rates.unlockAll();
    }
    auto w = make();
    int steps = 0;
    // The hook runs inside the engine, so throwing from it ends the run from within. Steps of zero
    // or less are passed over, and the first real step is counted and then refused.
    w->engine().stepChanged = [&steps](int step) {
        if (step <= 0) return;
        ++steps;
        throw CdxRefused("G_JURNEX.CDX", true, {}, false);
    };
    // The exception still reaches the caller, so the window has to restore its controls while it
    // passes through.
    EXPECT_THROW(w->BUTTONPROSES(), CdxRefused);
    // A count of 0 means the run never began. The checks below would then pass without proving
    // anything, so the test stops and prints the first box as the likely reason.
    ASSERT_EQ(steps, 1) << "the run did not start: " << (rec.boxes.empty() ? "" : rec.boxes[0].text);
    EXPECT_TRUE(w->BUTTONPROSES_->ISENABLE());
    EXPECT_TRUE(w->BUTTONTUTUP_->ISENABLE());
    EXPECT_FALSE(w->BUTTONBATAL_->ISENABLE());
    EXPECT_FALSE(w->BULAN1->READONLY());
    EXPECT_FALSE(w->RBBULAN->READONLY());
    w->ENDDIALOG(0);
    QApplication::processEvents();
}

}  // namespace
