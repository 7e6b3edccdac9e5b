// The bank reconciliation window offscreen: the opener's refusal, one tab per bank
// account with its caption, the tab and division reloads, the grid's edits, F2, Delete
// and Insert, the previous month's copy, the protected month, a line held by another
// workstation, and the screenshot.

#include "common/child_workstation.h"
#include "kv_test_paths.h"
#include "bank_fixture.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QDir>
#include <QFontMetrics>
#include <QPixmap>
#include <QScrollBar>

#include <sys/wait.h>
#include <unistd.h>

#include "shell/shellcommands.h"
#include "db/access/append_lock.h"
#include "db/access/seek.h"
#include "db/settings/rights_check.h"
#include "gui/button/fixedtext.h"
#include "gui/button/tabcontrol.h"
#include "gui/list/domain_combos.h"
#include "ledger/bank/bank_print.h"
#include "ledger/bank/winbankrekonsiliasi.h"
#include "platform/gui/appkeys.h"
#include "platform/gui/menu.h"
#include "platform/gui/winconst.h"
#include "util/registry.h"

using namespace bankrec;

namespace {

class BankWindowTest : public BankTest {
protected:
    void SetUp() override {
        BankTest::SetUp();
        winreg::set_store_file(dir_.filePath("Registry.ini").toStdString());
        APPLICATIONNAMESET("NOLK");
        registry_objects_create();
        appkeys::install();
        table(INITDB_KONTRO());
        USERRIGHTSSET(std::string(65, '1'));
        LANGUAGESET(2);
        DBKONTROGET().ALISTDIVISI2 = DBKONTROGET().ALISTDIVISI;
    }
    void TearDown() override {
        if (WINBANKREKONSILIASI* w = BANKREKONSILIASIWINDOW()) w->ENDWINDOW_M();
        QApplication::processEvents();
        BANKFORMHOOKS() = {};
        registry_objects_destroy();
        winreg::set_store_file("");
        BankTest::TearDown();
    }
    static void shot(WINDOW& w, const char* file) {
        QApplication::processEvents();
        QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
        ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
        QPixmap p = w.qwidget()->grab();
        ASSERT_FALSE(p.isNull());
        ASSERT_TRUE(p.save(dir.filePath(QString::fromLatin1(file)), "PNG"));
    }
    WINBANKREKONSILIASI* open() {
        WINBANKREKONSILIASI* w = BANKREKONSILIASIOPEN(nullptr);
        QApplication::processEvents();
        return w;
    }
    // The window on division 0 with the standard book, on the tab of account 501.
    WINBANKREKONSILIASITAB& standardTab() {
        standardBook();
        WINBANKREKONSILIASI* w = open();
        EXPECT_NE(w, nullptr);
        w->ODCDIVISI->VALUE(Value(0.0));
        w->SELECTTAB(1);
        return *w->OWINBANKREKONSILIASIAKTIF;
    }
    // Stands the upper grid on the row of a source record and on a column.
    static uint32_t standOn(BBROWSERREKONSILIASI& g, uint32_t recJurnex, uint32_t recBanrek,
                            const std::string& column = "BANK_TGL") {
        BARRAYSERVER& s = *g.OBBANKREKONSILIASI;
        for (uint32_t r = 1; r <= s.LASTREC(); ++r) {
            const BankRow row = row_at(s, r);
            if ((recJurnex && row.recJurnex == recJurnex) || (recBanrek && row.recBanrek == recBanrek)) {
                g.REFRESH();
                for (uint32_t q = 1; q <= s.ROWCOUNT(); ++q)
                    if (s.record_of_row(q) == r) {
                        g.GOTOP();
                        if (q > 1) g.SKIP(static_cast<long>(q - 1));
                        g.SETCURRENTCOLUMN(g.GETOPENCOLUMNNO(column));
                    }
                EXPECT_EQ(s.RECNO(), r);
                return r;
            }
        }
        ADD_FAILURE() << "no row";
        return 0;
    }
    // Types a value into the current cell; TRUE when the edit closed with the value.
    static bool type(BBROWSERREKONSILIASI& g, const grid::Value& v) {
        if (!g.CELLEDITSTART()) return false;
        g.EDITOR()->set_value(v);
        return g.CELLEDITEND(true);
    }
    Date rowBank(WINBANKREKONSILIASITAB& t, uint32_t recno) {
        return row_at(*t.ODCBBROWSER1->OBBANKREKONSILIASI, recno).bank;
    }
    Date lineBank(uint32_t recno) {
        WorkArea& a = kvset::need("G_JURNEX");
        a.goTo(recno);
        return kvset::date(a, "BANK_REKON");
    }
};

TEST_F(BankWindowTest, RefusedWithoutABankAccount) {
    bankrec_register();
    EXPECT_TRUE(SHELLCOMMANDHAS("JURNAL_BANKREKONSILIASI"));
    WorkArea& per = kvset::need("G_PERKIR");
    for (per.goTop(); !per.eof(); per.skip(1)) {
        ASSERT_TRUE(per.lockRecord());
        per.fieldPut("GOLONGAN", 4.0);
        per.commit();
    }
    per.unlockAll();
    boxes_.clear();
    EXPECT_EQ(BANKREKONSILIASIOPEN(nullptr), nullptr);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "You does not have any Bank Chart Of Accounts !");
    USERRIGHTSSET(std::string(65, '0'));
    boxes_.clear();
    EXPECT_EQ(BANKREKONSILIASIOPEN(nullptr), nullptr);
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_NE(boxes_.boxes[0].text.find("not authorized"), std::string::npos);
}

TEST_F(BankWindowTest, TabsPerBankAccountInBothLanguages) {
    standardBook();
    for (int language : {2, 1}) {
        LANGUAGESET(language);
        WINBANKREKONSILIASI* w = open();
        ASSERT_NE(w, nullptr);
        if (language == 2) {
            EXPECT_EQ(w->CAPTIONS, (std::vector<std::string>{"BCA Bank (IDR )", "Mandiri Bank (IDR *)"}));
            EXPECT_EQ(w->CAPTION(), "Bank Reconciliation");
        } else {
            EXPECT_EQ(w->CAPTIONS, (std::vector<std::string>{"Bank BCA (IDR )", "Bank Mandiri (IDR *)"}));
            EXPECT_EQ(w->CAPTION(), "Bank Rekonsiliasi");
        }
        // The opener brings the open window to the front instead of a second one.
        EXPECT_EQ(BANKREKONSILIASIOPEN(nullptr), w);
        w->ENDWINDOW_M();
        QApplication::processEvents();
    }
}

TEST_F(BankWindowTest, BalancesDivisionsAndTabSwitchReload) {
    WINBANKREKONSILIASITAB& t = standardTab();
    WINBANKREKONSILIASI& w = *t.OWNERWINDOW();
    EXPECT_EQ(t.FSALDOBUKU, rt::Decimal(1245));
    EXPECT_EQ(t.ODCINFORMASI->CAPTION(), "ACCOUNT BALANCE : IDR  1.245      BANK BALANCE : IDR  902");
    EXPECT_EQ(t.ODCBBROWSER1->OBBANKREKONSILIASI->LASTREC(), 6u);
    EXPECT_EQ(t.ODCBBROWSER2->OBBANKREKONSILIASI->LASTREC(), 1u);
    shot(w, "bank_reconciliation.png");
    // The amount columns take thirteen digits with separators whole.
    for (const char* field : {"DEBET", "KREDIT"}) {
        const grid::Column* c = t.ODCBBROWSER1->GETCOLUMN(field);
        ASSERT_NE(c, nullptr) << field;
        EXPECT_GT(c->width, t.ODCBBROWSER1->view()->fontMetrics().horizontalAdvance(
                                QStringLiteral("9.999.999.999.999,99"))) << field;
    }
    // Scrolled sideways to the credit column, both amounts read whole.
    QAbstractItemView* grid = t.ODCBBROWSER1->view();
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (grid->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("CREDIT"))
            grid->scrollTo(grid->model()->index(0, c));
    shot(w, "bank_reconciliation_amounts.png");
    t.ODCBBROWSER1->view()->horizontalScrollBar()->setValue(0);
    // All divisions: the division box's change reloads the active tab.
    w.ODCDIVISI->VALUE(Value(static_cast<double>(kAllDivisions)));
    w.EVENT_COMBOBOX(w.ODCDIVISI->CONTROLID());
    EXPECT_EQ(t.FSALDOBUKU, rt::Decimal(1815));
    // Another workstation's bank date is seen after switching away and back.
    w.ODCDIVISI->VALUE(Value(0.0));
    ASSERT_EQ(UPDATEJURNEX(nullptr, 501, jMarch, ymd(2024, 3, 9)), Write::Written);
    w.SELECTTAB(2);
    EXPECT_EQ(w.OWINBANKREKONSILIASIAKTIF, w.AWINBANKREKONSILIASI[1].get());
    w.SELECTTAB(1);
    EXPECT_EQ(t.ODCINFORMASI->CAPTION(), "ACCOUNT BALANCE : IDR  1.245      BANK BALANCE : IDR  1.002");
    LANGUAGESET(1);
    t.TAMPILSALDO();
    EXPECT_EQ(t.ODCINFORMASI->CAPTION(), "SALDO PEMBUKUAN : IDR  1.245      SALDO BANK : IDR  1.002");
}

// A bank date up to the month's last day is stored with the balance; the next day is
// refused with the month message and nothing changes.
TEST_F(BankWindowTest, BankDateCellWithinTheMonth) {
    WINBANKREKONSILIASITAB& t = standardTab();
    BBROWSERREKONSILIASI& g = *t.ODCBBROWSER1;
    const uint32_t r = standOn(g, jMarch, 0);
    boxes_.clear();
    EXPECT_FALSE(type(g, grid::Value(ymd(2024, 4, 1))));
    ASSERT_FALSE(boxes_.boxes.empty());
    EXPECT_EQ(boxes_.boxes.back().text.rfind("Invalid entry, must below ", 0), 0u);
    g.CELLEDITEND(false);
    EXPECT_TRUE(lineBank(jMarch).empty());
    EXPECT_TRUE(rowBank(t, r).empty());
    EXPECT_TRUE(type(g, grid::Value(ymd(2024, 3, 31))));
    EXPECT_EQ(lineBank(jMarch), ymd(2024, 3, 31));
    EXPECT_EQ(t.ODCINFORMASI->CAPTION(), "ACCOUNT BALANCE : IDR  1.245      BANK BALANCE : IDR  1.002");
    // Remarks of a journal row take no input: the cursor cannot stand on them (it keeps
    // its column, the bank date).
    standOn(g, jMarch, 0, "CATATAN");
    EXPECT_EQ(g.GETOPENCOLUMN(g.CURRENTCOLUMN())->field, "BANK_TGL");
}

TEST_F(BankWindowTest, F2DeleteAndInsert) {
    WINBANKREKONSILIASITAB& t = standardTab();
    BBROWSERREKONSILIASI& g = *t.ODCBBROWSER1;
    // F2 gives the journal's date as bank date.
    const uint32_t r = standOn(g, jMarch, 0);
    g.BROWSERKOREKSI();
    EXPECT_EQ(lineBank(jMarch), ymd(2024, 3, 5));
    EXPECT_EQ(rowBank(t, r), ymd(2024, 3, 5));
    // Delete on that row asks, clears the bank date and keeps the row.
    boxes_.clear();
    boxes_.answer(mb::IDYES);
    g.BROWSERHAPUS();
    EXPECT_TRUE(lineBank(jMarch).empty());
    EXPECT_TRUE(rowBank(t, r).empty());
    EXPECT_EQ(g.OBBANKREKONSILIASI->LASTREC(), 6u);
    // A carried item (month 0) is refused with the month message.
    standOn(g, 0, bCarriedOpen);
    boxes_.clear();
    g.BROWSERHAPUS();
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "Sorry, this is not on current month bank reconciliation record !");
    // A bank item of the month goes, from the table and the grid.
    standOn(g, 0, bMarch);
    boxes_.clear();
    boxes_.answer(mb::IDYES);
    g.BROWSERHAPUS();
    EXPECT_EQ(g.OBBANKREKONSILIASI->LASTREC(), 5u);
    EXPECT_EQ(STOREDBANREK(501, bMarch).ok, false);
    // Insert: an empty item of the month; its credit typed is stored as a credit.
    const uint32_t before = kvset::need("G_BANREK").lastRec();
    g.BROWSERTAMBAH();
    ASSERT_EQ(g.OBBANKREKONSILIASI->LASTREC(), 6u);
    const uint32_t fresh = kvset::need("G_BANREK").lastRec();
    EXPECT_EQ(fresh, before + 1);
    standOn(g, 0, fresh, "KREDIT");
    EXPECT_TRUE(type(g, grid::Value(rt::Decimal(25))));
    const StoredItem it = STOREDBANREK(501, fresh);
    EXPECT_EQ(it.kredit, rt::Decimal(25));
    EXPECT_EQ(it.month, 3);
    // The debit cell of that row now takes no input: the cursor stays on the credit.
    standOn(g, 0, fresh, "DEBET");
    EXPECT_EQ(g.GETOPENCOLUMN(g.CURRENTCOLUMN())->field, "KREDIT");
}

TEST_F(BankWindowTest, AllDivisionsChangeNothingButClearsJournalDates) {
    WINBANKREKONSILIASITAB& t = standardTab();
    WINBANKREKONSILIASI& w = *t.OWNERWINDOW();
    w.ODCDIVISI->VALUE(Value(static_cast<double>(kAllDivisions)));
    w.EVENT_COMBOBOX(w.ODCDIVISI->CONTROLID());
    BBROWSERREKONSILIASI& g = *t.ODCBBROWSER1;
    standOn(g, jMarch, 0);
    EXPECT_FALSE(g.CELLEDITSTART());
    const uint32_t rows = g.OBBANKREKONSILIASI->LASTREC();
    g.BROWSERTAMBAH();
    EXPECT_EQ(g.OBBANKREKONSILIASI->LASTREC(), rows);
    // Delete leaves a bank item alone but clears a journal row's bank date.
    standOn(g, 0, bMarch);
    boxes_.clear();
    g.BROWSERHAPUS();
    EXPECT_TRUE(boxes_.boxes.empty());
    EXPECT_TRUE(STOREDBANREK(501, bMarch).ok);
    standOn(g, jMarchCleared, 0);
    boxes_.answer(mb::IDYES);
    g.BROWSERHAPUS();
    EXPECT_TRUE(lineBank(jMarchCleared).empty());
    // The copy of the previous month's item is disabled and does nothing.
    BBROWSERREKONLAMA& lower = *t.ODCBBROWSER2;
    lower.MENUSTATE();
    MENU* m = lower.GETCONTEXTMENU(2);
    ASSERT_NE(m, nullptr);
    EXPECT_NE(m->GETSUBMENU(0)->item_state(12757) & mf::GRAYED, 0u);
    lower.OBBANKREKONSILIASI->GOTOP();
    lower.REFRESH();
    t.REKONLAMACOPY();
    EXPECT_EQ(g.OBBANKREKONSILIASI->LASTREC(), rows);
}

// The previous month's charge of 15 copied twice: two new items of March with its
// bank date, side and remarks; the bank balance falls by 15 each time.
TEST_F(BankWindowTest, CopyFromThePreviousMonth) {
    WINBANKREKONSILIASITAB& t = standardTab();
    BBROWSERREKONLAMA& lower = *t.ODCBBROWSER2;
    lower.MENUSTATE();
    EXPECT_EQ(lower.GETCONTEXTMENU(2)->GETSUBMENU(0)->item_state(12757) & mf::GRAYED, 0u);
    lower.OBBANKREKONSILIASI->GOTOP();
    lower.REFRESH();
    lower.GOTOP();
    const uint32_t before = kvset::need("G_BANREK").lastRec();
    lower.CELLDOUBLECLICK();
    lower.CELLDOUBLECLICK();
    EXPECT_EQ(kvset::need("G_BANREK").lastRec(), before + 2);
    const StoredItem it = STOREDBANREK(501, before + 1);
    EXPECT_EQ(it.month, 3);
    EXPECT_EQ(it.bank, ymd(2024, 2, 27));
    EXPECT_EQ(it.kredit, rt::Decimal(15));
    EXPECT_EQ(it.catatan, "admin");
    EXPECT_TRUE(it.acc.empty());
    EXPECT_EQ(t.ODCBBROWSER1->OBBANKREKONSILIASI->LASTREC(), 8u);
    EXPECT_EQ(t.ODCINFORMASI->CAPTION(), "ACCOUNT BALANCE : IDR  1.245      BANK BALANCE : IDR  872");
    // The context menu's item does the same; the list itself takes no input.
    EXPECT_FALSE(lower.EDITABLE());
    const int choose = 12757;
    MENU::set_track_answer_for_tests(&choose);
    lower.show_context_menu(2, QPoint(0, 0));
    MENU::set_track_answer_for_tests(nullptr);
    EXPECT_EQ(kvset::need("G_BANREK").lastRec(), before + 3);
}

// The month protected after the window was built: a user without the right is refused
// before the row changes; one with the right who confirms gets the value stored. The
// row and the table never differ.
TEST_F(BankWindowTest, ProtectedMonthRefusesOrStoresAfterConfirmation) {
    WINBANKREKONSILIASITAB& t = standardTab();
    BBROWSERREKONSILIASI& g = *t.ODCBBROWSER1;
    DBKONTROGET().LPROTECT = true;
    USERRIGHTSSET(std::string(65, '1').replace(15, 1, "0"));
    const uint32_t r = standOn(g, jMarch, 0);
    boxes_.clear();
    EXPECT_FALSE(type(g, grid::Value(ymd(2024, 3, 10))));
    g.BROWSERKOREKSI();
    EXPECT_TRUE(rowBank(t, r).empty());
    EXPECT_TRUE(lineBank(jMarch).empty());
    ASSERT_FALSE(boxes_.boxes.empty());
    EXPECT_NE(boxes_.boxes[0].text.find("System Protected"), std::string::npos);
    // With the right: asked; Yes stores.
    USERRIGHTSSET(std::string(65, '1'));
    boxes_.clear();
    boxes_.answer(mb::IDYES);
    g.BROWSERKOREKSI();
    EXPECT_EQ(lineBank(jMarch), ymd(2024, 3, 5));
    EXPECT_EQ(rowBank(t, r), ymd(2024, 3, 5));
    // No: nothing changes.
    boxes_.answer(mb::IDNO);
    EXPECT_FALSE(type(g, grid::Value(ymd(2024, 3, 12))));
    EXPECT_EQ(rowBank(t, r), ymd(2024, 3, 5));
    EXPECT_EQ(lineBank(jMarch), ymd(2024, 3, 5));
}

// A journal line held by another workstation: the edit is refused with the holder's
// name and the row shows the stored value again.
TEST_F(BankWindowTest, LineHeldElsewhereKeepsTheStoredValue) {
    WINBANKREKONSILIASITAB& t = standardTab();
    BBROWSERREKONSILIASI& g = *t.ODCBBROWSER1;
    const uint32_t r = standOn(g, jMarch, 0);
    const std::string path = folder() + "/G_JURNEX.DU2";
    const uint32_t rec = jMarch;
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        WorkAreas::global().closeAll();
        kvset::open(path, "G_JURNEX", true, false);
        ALIASSELECT sel("G_JURNEX");
        VOGOTO(rec, false);
        useractive_set(7);
        const bool locked = CHECKRLOCK(nullptr, false);
        (void)!::write(ready[1], locked ? "1" : "0", 1);
        char c = 0;
        (void)!::read(done[0], &c, 1);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, '1');
    boxes_.clear();
    EXPECT_TRUE(type(g, grid::Value(ymd(2024, 3, 10))));
    (void)!::write(done[1], "x", 1);
    int status = 0;
    childws::reap(pid, &status);
    EXPECT_TRUE(rowBank(t, r).empty());
    EXPECT_TRUE(lineBank(jMarch).empty());
    ASSERT_GE(boxes_.boxes.size(), 2u);
    // The journal lines keep no holder field: the refusal says the record is locked.
    EXPECT_NE(boxes_.boxes[0].text.find("record locked"), std::string::npos) << boxes_.boxes[0].text;
    EXPECT_EQ(boxes_.boxes.back().text, lock_kept_text());
    EXPECT_EQ(t.ODCINFORMASI->CAPTION(), "ACCOUNT BALANCE : IDR  1.245      BANK BALANCE : IDR  902");
}

// Print hands the report layer the tab's account, its loaded rows, book balance and
// division filter; without the report layer it says the facility is missing.
TEST_F(BankWindowTest, PrintHandsOverTheLoadedTab) {
    WINBANKREKONSILIASITAB& t = standardTab();
    WINBANKREKONSILIASI& w = *t.OWNERWINDOW();
    boxes_.clear();
    w.BUTTONCETAK();
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].text, "This facility is not available yet !");
    std::vector<std::tuple<uint32_t, rt::Decimal, long long, uint32_t>> jobs;
    BANKFORMHOOKS().print = [&](WINDOW*, const BANKPRINTJOB& job) {
        jobs.emplace_back(job.account.DWID, job.book, job.division, job.rows ? job.rows->LASTREC() : 0);
        return true;
    };
    w.BUTTONCETAK();
    w.ODCDIVISI->VALUE(Value(static_cast<double>(kAllDivisions)));
    w.EVENT_COMBOBOX(w.ODCDIVISI->CONTROLID());
    w.BUTTONCETAK();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0], std::make_tuple(501u, rt::Decimal(1245), 0LL, 6u));
    EXPECT_EQ(jobs[1], std::make_tuple(501u, rt::Decimal(1815), kAllDivisions, 8u));
}

// The row's line was moved to another account behind the grid: the edit is refused
// with the message and the tab reloads without it; nothing is written to the line.
TEST_F(BankWindowTest, RecordChangedElsewhereReloads) {
    WINBANKREKONSILIASITAB& t = standardTab();
    BBROWSERREKONSILIASI& g = *t.ODCBBROWSER1;
    standOn(g, jMarch, 0);
    WorkArea& l = kvset::need("G_JURNEX");
    l.goTo(jMarch);
    ASSERT_TRUE(l.lockRecord());
    l.fieldPut("PERKIR_ID", kKas);
    l.commit();
    l.unlockAll();
    boxes_.clear();
    EXPECT_TRUE(type(g, grid::Value(ymd(2024, 3, 12))));
    ASSERT_FALSE(boxes_.boxes.empty());
    EXPECT_EQ(boxes_.boxes[0].text, changed_text());
    QApplication::processEvents();
    EXPECT_EQ(g.OBBANKREKONSILIASI->LASTREC(), 5u);
    EXPECT_TRUE(lineBank(jMarch).empty());
    EXPECT_EQ(t.FSALDOBUKU, rt::Decimal(1145));
}

}  // namespace

namespace {

// The window opens with the keys in its grid: a digit typed at once goes into the grid,
// and Return never presses Cetak.
TEST_F(BankWindowTest, OpensWithTheKeysInItsGrid) {
    standardBook();
    WINBANKREKONSILIASI* w = open();
    ASSERT_NE(w, nullptr);
    QWidget* top = w->qwidget()->window();
    top->activateWindow();
    QApplication::setActiveWindow(top);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    QWidget* focus = top->focusWidget();
    ASSERT_NE(focus, nullptr);
    QWidget* grid = w->OWINBANKREKONSILIASIAKTIF->ODCBBROWSER1->qwidget();
    EXPECT_TRUE(focus == grid || grid->isAncestorOf(focus)) << focus->metaObject()->className();
    w->ENDWINDOW_M();
    QApplication::processEvents();
}

}  // namespace
