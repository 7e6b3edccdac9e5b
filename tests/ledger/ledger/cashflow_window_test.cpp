// The cash-flow window: blank cells and Print disabled before a run, the refusals of
// Process, a run with its rows, footers and currency, the incomplete state of a
// cancelled run, the note about other users' journals, the keys of the grids, and a
// screenshot.
#include "kv_test_paths.h"
#include <QApplication>
#include <QDir>
#include <QPixmap>

#include "../journal/journal_fixture.h"
#include "shell/shellcommands.h"
#include "db/settings/dbkontro.h"
#include "db/settings/period.h"
#include "gui/button/pushbutton.h"
#include "gui/edit/dateedit.h"
#include "ledger/ledger/cashflow_print.h"
#include "ledger/ledger/winaruskas.h"
#include "platform/gui/appkeys.h"
#include "platform/gui/statics.h"
#include "util/globals.h"

namespace {

class CashFlowWindowTest : public JournalTest {
protected:
    void SetUp() override {
        JournalTest::SetUp();
        appkeys::install();
        USERRIGHTSSET(std::string(65, '1'));
    }
    void TearDown() override {
        CASHFLOWFORMHOOKS() = {};
        QApplication::processEvents();
        JournalTest::TearDown();
    }
    void openMarch() {
        open();
        DBKONTRO& k = DBKONTROGET();
        k.WAKTIFBULAN = 3;
        k.WAKTIFTAHUN = 2024;
        k.WSTARTBULAN = 1;
        useractive_set(1);
    }
    // Ticks only the base-currency accounts of the account grid; their IDs.
    std::vector<uint32_t> tickBaseCurrency(BARUSKASPERKIRAAN& g) {
        std::vector<uint32_t> ids;
        g.UNCHECKALL();
        g.GOTOP();
        for (size_t i = 0; i < g.ADBPERKIR.size(); ++i) {
            if (g.ADBPERKIR[i].currency == 1 && !g.ADBPERKIR[i].subledger && ids.size() < 2) {
                EXPECT_EQ(g.BROWSERCHECKCOLUMN(), 0);
                ids.push_back(g.ADBPERKIR[i].id);
            }
            g.SKIP(1);
        }
        return ids;
    }
    static void shot(WINDOW& w, const char* file) {
        QApplication::processEvents();
        QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
        ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
        QPixmap p = w.qwidget()->grab();
        ASSERT_FALSE(p.isNull());
        ASSERT_TRUE(p.save(dir.filePath(QString::fromLatin1(file)), "PNG"));
    }
};

TEST_F(CashFlowWindowTest, ProcessShowsTheFlowAndPrintFollowsTheRun) {
    openMarch();
    std::vector<std::string> printed;
    CASHFLOWFORMHOOKS().exists = [](const std::string& form) { return form == "Form Arus Kas"; };
    CASHFLOWFORMHOOKS().setup = [](WINDOW*) { return true; };
    CASHFLOWFORMHOOKS().print = [&](WINDOW*, const CASHFLOWPRINTJOB& job) {
        printed.push_back(job.period + "|" + std::to_string(job.rows.size()) + "|" + std::to_string(job.accounts.size()));
        return true;
    };
    cashflow_register();
    EXPECT_TRUE(SHELLCOMMANDHAS("JURNAL_ARUSKAS"));
    auto w = make_window<WINARUSKAS>(nullptr);
    w->SHOW();
    EXPECT_EQ(cashflow_window(), w.get());
    // before a run: nothing to show or print, the form's setup available
    EXPECT_EQ(w->ODCBBROWSER1->OBSERVER->LASTREC(), 0u);
    EXPECT_EQ(w->ODCINFOMU->CAPTION(), "");
    EXPECT_FALSE(w->OCCBUTTONCETAK->ISENABLE());
    EXPECT_TRUE(w->OCCBUTTONCETAKSETUP->ISENABLE());
    EXPECT_EQ(w->ODCTANGGAL1->VALUE().date(), AKTIFBOM());
    EXPECT_EQ(w->ODCTANGGAL2->VALUE().date(), AKTIFEOM());
    BARUSKASPERKIRAAN& accounts = *w->ODCBPERKIRAAN;
    ASSERT_GE(accounts.ADBPERKIR.size(), 2u);
    // The chart holds cash accounts of more than one currency; those of the base
    // currency are ticked, the others not.
    size_t base = 0;
    bool mixed = false;
    for (const CASHFLOWACCOUNT& a : accounts.ADBPERKIR) {
        base += a.currency == 1 ? 1 : 0;
        mixed = mixed || a.currency != accounts.ADBPERKIR[0].currency;
    }
    ASSERT_TRUE(mixed);
    ASSERT_GT(base, 0u);
    EXPECT_EQ(accounts.CHECKBOXESSELECTEDCOUNT(), base);
    for (const CASHFLOWACCOUNT& a : accounts.GETSELECTEDPERKIRDB()) EXPECT_EQ(a.currency, 1) << a.code;

    // several currencies ticked: refused, no run
    accounts.CHECKALL();
    w->BUTTONPROSES();
    ASSERT_FALSE(rec.boxes.empty());
    EXPECT_EQ(rec.boxes.back().text, "Semua perkiraan terpilih mesti sama mata uang !");
    EXPECT_FALSE(w->LHASRESULT);
    // reversed dates: refused
    rec.boxes.clear();
    w->ODCTANGGAL1->VALUE(Date::fromYmd(2024, 3, 20));
    w->ODCTANGGAL2->VALUE(Date::fromYmd(2024, 3, 10));
    w->BUTTONPROSES();
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, "Pengisian Tanggal Salah !");

    // a run over two base-currency accounts
    const std::vector<uint32_t> ids = tickBaseCurrency(accounts);
    ASSERT_EQ(ids.size(), 2u);
    double counterAccount = 0;
    for (double id : plain)
        if (std::find(ids.begin(), ids.end(), static_cast<uint32_t>(id)) == ids.end()) counterAccount = id;
    JOURNALDRAFT d = draft("KM-1", 5, 3);
    d.divisi = 0;  // the company alone: the division box stands on it
    ASSERT_EQ(save(d, {{double(ids[0]), 250, 0}, {counterAccount, 0, 250}}), JOURNALSAVERESULT::SAVED);
    w->ODCTANGGAL1->VALUE(AKTIFBOM());
    w->ODCTANGGAL2->VALUE(AKTIFEOM());
    rec.boxes.clear();
    w->BUTTONPROSES();
    EXPECT_TRUE(rec.boxes.empty());
    ASSERT_TRUE(w->LHASRESULT);
    EXPECT_TRUE(w->RESULT.complete());
    BARUSKAS& g = *w->ODCBBROWSER1;
    BARRAYSERVER& s = *g.OBSERVER;
    ASSERT_EQ(s.LASTREC(), 2u);
    EXPECT_EQ(grid::str(s.value_at(1, s.FIELDPOS("PERKIR_KD"))), "-----");
    EXPECT_EQ(grid::num(s.value_at(2, s.FIELDPOS("DEBET"))), rt::Decimal(250));
    EXPECT_EQ(g.CBNILAIMU("DEBET", 2).rfind("250", 0), 0u);
    EXPECT_EQ(g.CBNILAIMU("KREDIT", 2), " ");
    EXPECT_EQ(g.GETCOLUMN("DEBET")->footer, g.CBNILAIMU("DEBET", 2));
    EXPECT_EQ(w->ODCINFOMU->CAPTION(), g.CMU);
    EXPECT_FALSE(g.CMU.empty());
    EXPECT_TRUE(w->OCCBUTTONCETAK->ISENABLE());
    // Up on the first row and Down on the last are dropped
    g.GOTOP();
    EXPECT_EQ(g.BROWSERCEKPREVRECORD(), 0);
    EXPECT_EQ(g.BROWSERCEKNEXTRECORD(), 1);
    g.GOBOTTOM();
    EXPECT_EQ(g.BROWSERCEKNEXTRECORD(), 0);
    shot(*w, "cash_flow.png");
    // Print hands the run over: the period, the rows and the chosen accounts
    w->BUTTONCETAK();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0], "Maret 2024|2|2");

    // a cancelled run is shown as incomplete and cannot be printed
    CASHFLOWRESULT partial = w->RESULT;
    partial.status = CASHFLOWSTATUS::CANCELLED;
    w->SHOWRESULT(partial);
    EXPECT_FALSE(w->OCCBUTTONCETAK->ISENABLE());
    EXPECT_NE(w->ODCTOTALINFO->CAPTION().find("belum lengkap"), std::string::npos);
    w->BUTTONCETAK();
    EXPECT_EQ(printed.size(), 1u);

    // without right 28 the window says other users' journals are left out
    std::string rights(65, '1');
    rights[27] = '0';
    USERRIGHTSSET(rights);
    w->BUTTONPROSES();
    EXPECT_TRUE(w->RESULT.restricted);
    EXPECT_NE(w->ODCTOTALINFO->CAPTION().find("28"), std::string::npos);
    w->ENDWINDOW_M();
    QApplication::processEvents();
}

// The window as it opens runs at once: the ticked accounts share one currency.
TEST_F(CashFlowWindowTest, FirstRunWithTheAccountsAsTickedIsNotRefused) {
    openMarch();
    auto w = make_window<WINARUSKAS>(nullptr);
    w->SHOW();
    rec.boxes.clear();
    w->BUTTONPROSES();
    EXPECT_TRUE(rec.boxes.empty()) << (rec.boxes.empty() ? "" : rec.boxes[0].text);
    EXPECT_TRUE(w->LHASRESULT);
    w->ENDWINDOW_M();
}

TEST_F(CashFlowWindowTest, WithoutTheFormPrintStaysDisabled) {
    openMarch();
    auto w = make_window<WINARUSKAS>(nullptr);
    w->SHOW();
    EXPECT_FALSE(w->OCCBUTTONCETAKSETUP->ISENABLE());
    w->ODCBPERKIRAAN->UNCHECKALL();
    w->BUTTONPROSES();  // nothing chosen: the opening row alone, blank amounts
    ASSERT_EQ(w->ODCBBROWSER1->OBSERVER->LASTREC(), 1u);
    EXPECT_EQ(w->ODCBBROWSER1->WMU, 0);
    EXPECT_EQ(w->ODCBBROWSER1->CBNILAIMU("SALDO", 1), " ");
    EXPECT_FALSE(w->OCCBUTTONCETAK->ISENABLE());
    w->ENDWINDOW_M();
    QApplication::processEvents();
}


// Closing the window while its run goes on asks the run to stop instead: the window
// stays until the run has returned (it is not taken away under it), then closes.
TEST_F(CashFlowWindowTest, ClosingDuringARunStopsItAndTheWindowClosesAfterIt) {
    openMarch();
    auto w = make_window<WINARUSKAS>(nullptr);
    w->SHOW();
    WINARUSKAS* win = w.get();
    bool busyInRun = false, closedInRun = true;
    CASHFLOWSETSYSTEMJOURNALS([&](const Date&) {
        busyInRun = win->BUSY();
        closedInRun = win->qwidget()->close();
        return std::vector<CASHFLOWSYSJOURNAL>{};
    });
    w->BUTTONPROSES();
    CASHFLOWSETSYSTEMJOURNALS({});
    EXPECT_TRUE(busyInRun);
    EXPECT_FALSE(closedInRun);
    EXPECT_FALSE(w->BUSY());
    EXPECT_TRUE(w->OCCBUTTONPROSES->ISENABLE());
    EXPECT_TRUE(w->qwidget()->close());
}

}  // namespace
