// The windows that read the books while another workstation's correction is stopped
// (or killed) inside its apply, holding the journal line index: the ledger window asks
// whether to wait after the readers' bound, without a wait on the index, and is usable
// and closes cleanly afterwards; a run that ends in an exception from the tables leaves
// the ledger and the cash flow windows usable and closable too.
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/child_workstation.h"
#include "db/access/child_process.h"
#include "db/access/journal_readhold.h"
#include "db/settings/dbkontro.h"
#include "db/settings/accounts_lookup.h"
#include "db/settings/period.h"
#include "gui/button/pushbutton.h"
#include "ledger/journal/journal_fixture.h"
#include "ledger/ledger/cashflow_compute.h"
#include "ledger/ledger/winaruskas.h"
#include "ledger/ledger/winbukubesar.h"
#include "gui/edit/singlelineedit.h"
#include "platform/grid/arrayserver.h"
#include "platform/gui/appkeys.h"
#include "platform/tables/cdx_file.h"
#include "shell/menurights.h"
#include "util/globals.h"
#include "util/msgbox.h"
#include "util/system.h"

namespace {

// Index lock waits begun in this process while the watch is set.
std::atomic<int> g_indexWaits{0};
void count_index_wait(int) { ++g_indexWaits; }

class ReaderWindowsShared : public JournalTest {
protected:
    void SetUp() override {
        JournalTest::SetUp();
        appkeys::install();
        USERRIGHTSSET(std::string(65, '1'));
        ALLOWEDACCOUNTSSET({});
        LEDGERSETSYSTEMJOURNALS({});
    }
    void TearDown() override {
        cdxLockWaitWatch.store(nullptr);
        QApplication::processEvents();
        LEDGERSETSYSTEMJOURNALS(&LEDGERPERIODSYSTEMJOURNALS);
        CASHFLOWSETSYSTEMJOURNALS({});
        JournalTest::TearDown();
    }
    void openMarch() {
        open();
        DBKONTRO& k = DBKONTROGET();
        k.WAKTIFBULAN = 3;
        k.WAKTIFTAHUN = 2024;
        k.WSTARTBULAN = 1;
        k.ALISTDIVISI = {{"Pusat", 1}, {"Cabang", 2}};  // the journals' division among them
        useractive_set(1);
    }
    // The chart code of an account as its edit takes it.
    std::string codeOf(double account) {
        WorkArea& p = *WorkAreas::global().find("G_PERKIR");
        for (uint32_t r = 1; r <= p.lastRec(); ++r) {
            p.goTo(r);
            if (!p.deleted() && p.getNumber(p.fieldPos("ID")) == account)
                return PERKIR_KODE(rt::rtrim(p.getString(p.fieldPos("KODE"))));
        }
        return {};
    }
    std::unique_ptr<WINBUKUBESAR> ledgerOf(double account) {
        auto w = make_window<WINBUKUBESAR>(nullptr);
        w->SHOW();
        w->ODCPERKIRAANKODE->VALUE(sle::SleValue(codeOf(account)));
        return w;
    }
    // The debit of the ledger's row of journal `no`, or what the run found instead.
    static std::string debitOf(WINBUKUBESAR& w, const std::string& no) {
        std::string seen;
        for (const LEDGERROW& row : w.RESULT().rows) {
            if (row.no == no) return row.debet.text();
            seen += " " + row.no;
        }
        return "no row of " + no + " among " + std::to_string(w.RESULT().rows.size()) + ":" + seen;
    }
    static void press(_PUSHBUTTON* button) {
        QTest::mouseClick(button->qwidget(), Qt::LeftButton);
        QApplication::processEvents();
    }
    // The window closes as the user closes it (its close request answered).
    static bool closes(WINDOW& w) {
        const bool closed = w.qwidget()->close();
        QApplication::processEvents();
        return closed;
    }
};

// A correction stopped inside its apply holds the journal line index. Process in the
// ledger window meets it in the readers' bounded wait, not on the index: the question
// names the workstation, no index lock is waited for, and No leaves the window without
// figures but usable: Process on again, the figures there once the correction has gone
// on, and the window closes. Killed there instead, the correction is carried out
// before the ledger reads, without a question.
TEST_F(ReaderWindowsShared, LedgerWindowMeetsAStoppedCorrectionInItsBoundedWaitAndStaysUsable) {
    openMarch();
    // The readers' bound scaled down from the program's 20 seconds, the index bound
    // above it; the program's bound and more rounds as a soak (KV_LEDGER_WAIT_MS,
    // KV_LEDGER_ROUNDS).
    const char* waitSet = std::getenv("KV_LEDGER_WAIT_MS");
    const char* roundsSet = std::getenv("KV_LEDGER_ROUNDS");
    const int wait = waitSet ? std::max(100, std::atoi(waitSet)) : 300;
    const int rounds = roundsSet ? std::max(1, std::atoi(roundsSet)) : 1;
    const int keepWait = JOURNALREADWAITSET(wait);
    const int keepBound = CdxLockWait::setBound(std::max(3000, wait * 2));
    const std::string workstation = rt::alltrim(VOGETCOMPUTERNAME());
    struct Case {
        const char* name;
        bool kill;
    };
    std::vector<Case> cases;
    for (int k = 0; k < rounds; ++k)
        for (const Case& c : {Case{"stopped", false}, Case{"killed", true}}) cases.push_back(c);
    int n = 0, asked = 0;
    double longest = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        const std::string no = "FIX-" + std::to_string(n);
        const std::string flag = dir.path().toStdString() + "/stopped-" + std::to_string(n);
        const pid_t child = startCorrection(n, "W2", flag);
        ASSERT_GT(child, 0);
        childproc::Reaper reap{child};
        int status = 0;
        ASSERT_EQ(childproc::wait_stopped(child, status), 1) << "the correcting workstation did not stop";
        ASSERT_TRUE(std::filesystem::exists(flag));
        if (c.kill) {
            ::kill(child, SIGKILL);
            ASSERT_EQ(childws::reap(child, &status, childws::kEndMs), child);
            reap.pid = -1;
        }
        auto w = ledgerOf(plain[0]);
        rec.clear();
        rec.answer(mb::IDNO);
        g_indexWaits = 0;
        cdxLockWaitWatch.store(&count_index_wait);
        const auto began = std::chrono::steady_clock::now();
        press(w->OCCBUTTONPROSES);
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        cdxLockWaitWatch.store(nullptr);
        EXPECT_EQ(g_indexWaits.load(), 0) << "the ledger waited on an index lock";
        EXPECT_FALSE(w->BUSY());
        EXPECT_TRUE(w->OCCBUTTONPROSES->ISENABLE());
        if (c.kill) {
            // Nothing to wait for: the killed correction carried out, then read whole.
            EXPECT_TRUE(rec.boxes.empty()) << rec.boxes[0].text;
            EXPECT_EQ(debitOf(*w, no), rt::Decimal(1500).text());
        } else {
            ASSERT_EQ(rec.boxes.size(), 1u);
            EXPECT_EQ(rec.boxes[0].kind, kv::BoxKind::Question);
            EXPECT_NE(rec.boxes[0].text.find(workstation), std::string::npos) << rec.boxes[0].text;
            EXPECT_TRUE(w->RESULT().cancelled);
            ++asked;
            longest = std::max(longest, took);
            EXPECT_EQ(w->OBSERVER->LASTREC(), 0u);
            // The correction goes on and ends; Process again shows it.
            ::kill(child, SIGCONT);
            reap.pid = -1;
            ASSERT_EQ(childproc::wait(child), 0);
            rec.clear();
            press(w->OCCBUTTONPROSES);
            EXPECT_TRUE(rec.boxes.empty());
            EXPECT_EQ(debitOf(*w, no), rt::Decimal(1500).text());
            EXPECT_TRUE(w->OCCBUTTONPROSES->ISENABLE());
        }
        EXPECT_TRUE(closes(*w));
        w.reset();
    }
    std::printf("[ ledger ] %zu runs beside a stopped or killed correction, %d asked (after at most %.2f s, "
                "bound %.1f s), 0 index waits\n",
                cases.size(), asked, longest, wait / 1000.0);
    CdxLockWait::setBound(keepBound);
    JOURNALREADWAITSET(keepWait);
}

// A run that ends in an exception from the tables (an index refused): each window puts
// its state back (not busy, Process on) and then closes as the user closes it.
TEST_F(ReaderWindowsShared, AWindowWhoseRunThrowsIsUsableAndClosesCleanly) {
    openMarch();
    const std::string index = nativeDb("G_JURNEX.CDX");
    auto refused = [index]() { throw CdxRefused(index, true, {}, false); };
    struct Case {
        const char* name;
        std::function<void()> throwing;  // makes the next run throw
        std::function<std::unique_ptr<WINDOW>()> open;
        std::function<void(WINDOW&)> process;
        std::function<bool(WINDOW&)> busy;
        std::function<_PUSHBUTTON*(WINDOW&)> button;
    };
    const Case cases[] = {
        {"ledger",
         [&] {
             LEDGERSETSYSTEMJOURNALS([refused](const Date&) -> std::vector<LEDGERGENLINE> {
                 refused();
                 return {};
             });
         },
         [this]() -> std::unique_ptr<WINDOW> { return ledgerOf(plain[0]); },
         [](WINDOW& w) { static_cast<WINBUKUBESAR&>(w).BUTTONPROSES(); },
         [](WINDOW& w) { return static_cast<WINBUKUBESAR&>(w).BUSY(); },
         [](WINDOW& w) { return static_cast<WINBUKUBESAR&>(w).OCCBUTTONPROSES; }},
        {"cash flow",
         [&] {
             CASHFLOWSETSYSTEMJOURNALS([refused](const Date&) -> std::vector<CASHFLOWSYSJOURNAL> {
                 refused();
                 return {};
             });
         },
         []() -> std::unique_ptr<WINDOW> {
             auto w = make_window<WINARUSKAS>(nullptr);
             w->SHOW();
             return w;
         },
         [](WINDOW& w) { static_cast<WINARUSKAS&>(w).BUTTONPROSES(); },
         [](WINDOW& w) { return static_cast<WINARUSKAS&>(w).BUSY(); },
         [](WINDOW& w) { return static_cast<WINARUSKAS&>(w).OCCBUTTONPROSES; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<WINDOW> w = c.open();
        c.throwing();
        EXPECT_THROW(c.process(*w), CdxRefused);
        EXPECT_FALSE(c.busy(*w));
        EXPECT_TRUE(c.button(*w)->ISENABLE());
        // No progress window is left on the screen.
        for (QWidget* top : QApplication::topLevelWidgets())
            EXPECT_FALSE(top->isVisible() && top != w->qwidget()) << top->windowTitle().toStdString();
        EXPECT_TRUE(closes(*w));
        w.reset();
        LEDGERSETSYSTEMJOURNALS({});
        CASHFLOWSETSYSTEMJOURNALS({});
    }
}

}  // namespace
