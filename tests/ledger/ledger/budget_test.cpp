// Budget entry: the sign rule of a stored month, the store of a typed cell (the first
// value appends one record, a 0 over a credit keeps the credit, negatives refused), a
// record held by another workstation, two workstations storing first values at once,
// and the window with its pages, cell edits, Enter and cursor keys, and a screenshot.
#include "kv_test_paths.h"
#include <QApplication>
#include <QDir>
#include <QPixmap>

#include "shell/shellcommands.h"
#include "balances_fixture.h"
#include "db/access/append_lock.h"
#include "db/access/child_process.h"
#include "db/settings/period.h"
#include "ledger/ledger/month_store.h"
#include "ledger/ledger/winbudgetentri.h"
#include "ledger/ledger/winsaldopersediaan.h"
#include "platform/gui/appkeys.h"
#include "util/globals.h"

namespace {

// Grabs the window after its pending events have run and stores it as PNG. The function returns
// nothing because the ASSERT macros leave through a plain return; a failure in here does not by
// itself end the calling test.
void balances_shot(WINDOW& w, const char* file) {
    QApplication::processEvents();
    QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    QPixmap p = w.qwidget()->grab();
    ASSERT_FALSE(p.isNull());
    ASSERT_TRUE(p.save(dir.filePath(QString::fromLatin1(file)), "PNG"));
}

// Sets up the shortcut keys and the user's rights before a window is made, and builds budget rows
// for the tests that store without one.
class BudgetTest : public BalancesTest {
protected:
    void SetUp() override {
        BalancesTest::SetUp();
        appkeys::install();
        USERRIGHTSSET(std::string(65, '1'));
    }
    // Lets the windows' queued events run before the base class tears down.
    void TearDown() override {
        QApplication::processEvents();
        BalancesTest::TearDown();
    }
    // A row without a record number in BUDGETREC, so the first value stored from it has to append
    // a record.
    BUDGETROW row(uint32_t account) {
        BUDGETROW r;
        r.PERKIR_ID = account;
        r.MUID = 1;
        return r;
    }
};

// A month is stored as one signed amount: positive is a debit, negative a credit. -700 gives debit
// 0 and credit 700, and BUDGETSTOREDVALUE turns the pair back into -700. Months count from 1 and
// the arrays from 0, so month 5 is index 4.
TEST(BudgetRules, SignOfAStoredMonth) {
    struct Case {
        const char* stored;
        const char* debit;
        const char* credit;
    };
    for (const Case& c : {Case{"1500.25", "1500.25", "0"}, Case{"-700", "0", "700"}, Case{"0", "0", "0"}}) {
        BUDGETROW r;
        // With 9 on both sides beforehand, a side that is not written shows up, also in the case
        // where both must become 0.
        r.DEBET[4] = rt::Decimal(9);  // whatever the row held before
        r.KREDIT[4] = rt::Decimal(9);
        BUDGETSETMONTH(r, 5, *rt::Decimal::parse(c.stored));
        EXPECT_EQ(r.DEBET[4], *rt::Decimal::parse(c.debit)) << c.stored;
        EXPECT_EQ(r.KREDIT[4], *rt::Decimal::parse(c.credit)) << c.stored;
        EXPECT_EQ(BUDGETSTOREDVALUE(r, 5), *rt::Decimal::parse(c.stored)) << c.stored;
    }
}

// The stored value is debit minus credit, and at most one side is filled. Typing 80 as credit over
// a debit of 500 leaves 0 and 80, stored as -80. A typed 0 clears its own side but leaves the
// opposite one: 0 as debit over a credit of 300 keeps 300, stored as -300.
TEST(BudgetRules, TypedCellAndWhatIsStored) {
    struct Case {
        const char* name;
        int debit, credit;  // the month before
        bool typedCredit;
        int typed;
        int debitAfter, creditAfter, stored;
    };
    const Case cases[] = {
        {"debit clears the credit", 0, 300, false, 200, 200, 0, 200},
        {"credit clears the debit", 500, 0, true, 80, 0, 80, -80},
        {"0 over a credit keeps the credit", 0, 300, false, 0, 0, 300, -300},
        {"0 over a debit keeps the debit", 400, 0, true, 0, 400, 0, 400},
        {"0 clears its own side", 400, 0, false, 0, 0, 0, 0},
        {"credit replaces a credit", 0, 300, true, 90, 0, 90, -90},
    };
    for (const Case& c : cases) {
        BUDGETROW r;
        r.DEBET[0] = rt::Decimal(c.debit);
        r.KREDIT[0] = rt::Decimal(c.credit);
        BUDGETTYPED(r, 1, c.typedCredit, rt::Decimal(c.typed));
        EXPECT_EQ(r.DEBET[0], rt::Decimal(c.debitAfter)) << c.name;
        EXPECT_EQ(r.KREDIT[0], rt::Decimal(c.creditAfter)) << c.name;
        EXPECT_EQ(BUDGETSTOREDVALUE(r, 1), rt::Decimal(c.stored)) << c.name;
    }
    // The result is the message for the user, so an empty text means that the amount is accepted.
    // Zero is accepted, as it is the way to clear a cell.
    EXPECT_FALSE(BUDGETCELLPROBLEM(rt::Decimal(-1)).empty());
    EXPECT_TRUE(BUDGETCELLPROBLEM(rt::Decimal()).empty());
    // Width 19 with 4 decimals and the point leaves 14 digits before it; this amount has 15.
    EXPECT_FALSE(BUDGETCELLPROBLEM(*rt::Decimal::parse("100000000000000")).empty());  // beyond N 19,4
}

TEST(BudgetRules, CellsAndTheLastEntryCell) {
    // Column names are read without regard to case and give month and side. A month beyond 12 or a
    // column that holds no amount gives no value, so callers have to test the result before using
    // it.
    ASSERT_TRUE(BUDGETCELLOF("kredit07").has_value());
    EXPECT_EQ(BUDGETCELLOF("kredit07")->month, 7);
    EXPECT_TRUE(BUDGETCELLOF("KREDIT07")->credit);
    EXPECT_FALSE(BUDGETCELLOF("DEBET13").has_value());
    EXPECT_FALSE(BUDGETCELLOF("NAMA").has_value());
    BUDGETROW r;
    // The cell after which entry moves on to the next row. With December empty it is KREDIT12;
    // once DEBET12 holds an amount its credit is passed over, and DEBET12 itself is the last one.
    EXPECT_TRUE(BUDGETISSKIPCOLUMN(r, "KREDIT12"));
    EXPECT_FALSE(BUDGETISSKIPCOLUMN(r, "DEBET12"));
    r.DEBET[11] = rt::Decimal(1);
    EXPECT_TRUE(BUDGETISSKIPCOLUMN(r, "DEBET12"));
    EXPECT_FALSE(BUDGETISSKIPCOLUMN(r, "KREDIT11"));
}

TEST_F(BudgetTest, FirstValueAppendsOneRecordAndLaterValuesGoToIt) {
    openMarch();
    // Set before the load further down, which makes one page for each division of this list.
    DBKONTROGET().ALISTDIVISI = {{"PT Maju", 0}, {"Cabang", 2}};
    const uint32_t account = static_cast<uint32_t>(plain[0]);
    BUDGETROW r = row(account);
    const size_t before = recordsByKey("O_BUDGET").size();
    MONTHSTORED s = BUDGETSTORECELL(nullptr, r, 2, 3, true, rt::Decimal(1250));
    ASSERT_EQ(s.status, MONTHSTATUS::STORED);
    // The store writes the new record's number back into the row. Later stores from the same row
    // go to that record instead of appending another.
    ASSERT_GT(r.BUDGETREC, 0u);
    EXPECT_EQ(r.KREDIT[2], rt::Decimal(1250));
    // User 1 was made active by openMarch; the change stamp in the row is filled by the store as
    // well.
    EXPECT_EQ(r.UBAH_OLEH, 1);
    EXPECT_FALSE(r.TGL_UBAH.empty());
    EXPECT_EQ(r.JAM_UBAH.size(), 8u);
    auto keys = recordsByKey("O_BUDGET");
    EXPECT_EQ(keys.size(), before + 1);
    // The extra parentheses are needed: the preprocessor would take the comma inside the braces as
    // the end of the macro's first argument.
    ASSERT_EQ((keys[{account, 2}].size()), 1u);
    const uint32_t rec = keys[std::make_pair(account, 2u)][0];
    EXPECT_EQ(monthOf("O_BUDGET", rec, "BLN_03"), rt::Decimal(-1250));
    // Months that were not typed must hold 0 in the appended record.
    for (const char* f : {"BLN_01", "BLN_02", "BLN_04", "BLN_12"}) EXPECT_TRUE(monthOf("O_BUDGET", rec, f).is_zero()) << f;

    // A debit of the same month clears the credit; another month goes to the record.
    EXPECT_EQ(BUDGETSTORECELL(nullptr, r, 2, 3, false, rt::Decimal(40)).status, MONTHSTATUS::STORED);
    EXPECT_EQ(BUDGETSTORECELL(nullptr, r, 2, 12, false, d("7.5")).status, MONTHSTATUS::STORED);
    EXPECT_EQ(r.DEBET[2], rt::Decimal(40));
    EXPECT_TRUE(r.KREDIT[2].is_zero());
    EXPECT_EQ((recordsByKey("O_BUDGET")[{account, 2}].size()), 1u);
    EXPECT_EQ(monthOf("O_BUDGET", rec, "BLN_03"), rt::Decimal(40));
    EXPECT_EQ(monthOf("O_BUDGET", rec, "BLN_12"), d("7.5"));

    // 0 typed over a credit: the credit stays, in the table and in the row.
    EXPECT_EQ(BUDGETSTORECELL(nullptr, r, 2, 5, true, rt::Decimal(60)).status, MONTHSTATUS::STORED);
    // The typed 0 counts as stored although the amount does not change: the credit of 60 stays, as
    // -60 in the table.
    EXPECT_EQ(BUDGETSTORECELL(nullptr, r, 2, 5, false, rt::Decimal()).status, MONTHSTATUS::STORED);
    EXPECT_EQ(r.KREDIT[4], rt::Decimal(60));
    EXPECT_EQ(monthOf("O_BUDGET", rec, "BLN_05"), rt::Decimal(-60));

    // Loading shows the signs: a debit, a credit, and empty months.
    const std::vector<BUDGETPAGE> pages = BUDGETLOAD("G_PERKIR");
    ASSERT_FALSE(pages.empty());
    ASSERT_EQ(pages.size(), 2u);
    // Pages follow the division list, so the second one is division 2, where the values above were
    // stored.
    const BUDGETPAGE* cabang = &pages[1];
    EXPECT_EQ(cabang->division, 2);
    {
        for (const BUDGETROW& x : cabang->rows) {
            if (x.PERKIR_ID != account) continue;
            EXPECT_EQ(x.BUDGETREC, rec);
            EXPECT_EQ(x.DEBET[2], rt::Decimal(40));
            EXPECT_EQ(x.KREDIT[4], rt::Decimal(60));
            EXPECT_TRUE(x.DEBET[0].is_zero() && x.KREDIT[0].is_zero());
        }
    }
}

// The check comes before the table is touched: no key is added, the row keeps its empty debit, and
// BUDGETREC stays 0, so a later valid amount would still be a first value.
TEST_F(BudgetTest, NegativeAmountIsRefusedAndNothingStored) {
    openMarch();
    BUDGETROW r = row(static_cast<uint32_t>(plain[1]));
    const size_t before = recordsByKey("O_BUDGET").size();
    EXPECT_NE(BUDGETSTORECELL(nullptr, r, 0, 1, false, rt::Decimal(-10)).status, MONTHSTATUS::STORED);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_NE(rec.boxes[0].text.find("negatif"), std::string::npos);
    EXPECT_EQ(recordsByKey("O_BUDGET").size(), before);
    EXPECT_TRUE(r.DEBET[0].is_zero());
    EXPECT_EQ(r.BUDGETREC, 0u);
}

// The other workstation: holds record KV_BUDGET_REC of the table KV_BUDGET_FILE until
// told to end.
TEST(BudgetChild, HoldRecord) {
    const char* file = childproc::role("KV_BUDGET_FILE");
    if (!file) KV_HELPER_SKIP("runs as the second workstation only");
    const std::string dir = childproc::role("KV_BUDGET_DIR");
    // This process has no fixture, so it brings its own recorder for message boxes; a real box
    // would wait for a user.
    kv::MsgBoxRecorder boxes;
    kv::MsgBoxRecorder::Scope use{boxes};
    // A different user from the parent's user 1, as on a second workstation.
    useractive_set(2);
    ASSERT_NE(kvset::open(file, "HOLDER", true, false), nullptr);
    {
        ALIASSELECT sel("HOLDER");
        // CHECKRLOCK names no table or record, so the area is selected and placed on the record
        // first.
        kvset::need("HOLDER").goTo(static_cast<uint32_t>(std::atoi(childproc::role("KV_BUDGET_REC"))));
        ASSERT_TRUE(CHECKRLOCK(nullptr, false));
    }
    childproc::touch(dir + "/ready");
    ASSERT_TRUE(childproc::wait_for_file(dir + "/go"));
    // Closing the tables ends the lock, after the parent has given the sign.
    WorkAreas::global().closeAll();
}

// The other workstation: stores month 2 of twenty new keys of KV_BUDGET_FILE.
TEST(BudgetChild, StoreFirstValues) {
    const char* file = childproc::role("KV_BUDGET_STORE");
    if (!file) KV_HELPER_SKIP("runs as the second workstation only");
    const std::string dir = childproc::role("KV_BUDGET_DIR");
    // Both tables go through the same MONTHSTORE; the description chosen here carries the alias
    // and the month fields.
    const MONTHTABLE& t = std::string(childproc::role("KV_BUDGET_KIND")) == "INV" ? PERINVTABLE() : BUDGETTABLE();
    kv::MsgBoxRecorder boxes;
    kv::MsgBoxRecorder::Scope use{boxes};
    useractive_set(2);
    // Opened under the alias of the description, the name by which the month store's table is
    // known.
    ASSERT_NE(kvset::open(file, t.alias, true, false), nullptr);
    // The two files form a starting line: the child reports that its table is open, then waits, so
    // that both processes begin to store at about the same time.
    childproc::touch(dir + "/ready");
    ASSERT_TRUE(childproc::wait_for_file(dir + "/go"));
    // Accounts 500001 to 500020 in division 0, with amounts 200 to 219 in month 2. The parent
    // stores month 1 of the same keys.
    for (uint32_t i = 0; i < 20; ++i)
        EXPECT_EQ(MONTHSTORE(nullptr, t, 500001 + i, 0, 0, 2, rt::Decimal(200 + i)).status, MONTHSTATUS::STORED) << i;
    WorkAreas::global().closeAll();
}

TEST_F(BudgetTest, RecordHeldElsewhereRestoresTheCellAndNamesTheHolder) {
    openMarch();
    BUDGETROW r = row(static_cast<uint32_t>(plain[2]));
    // Stored first, so that there is a record for the other workstation to hold and an old value
    // to come back.
    ASSERT_EQ(BUDGETSTORECELL(nullptr, r, 0, 4, false, rt::Decimal(300)).status, MONTHSTATUS::STORED);
    const std::string dir = nativeDb();
    const pid_t child = childproc::spawn("BudgetChild.HoldRecord", {{"KV_BUDGET_FILE", nativeDb("G_BUDGET.DU2")},
                                                                    {"KV_BUDGET_DIR", dir},
                                                                    {"KV_BUDGET_REC", std::to_string(r.BUDGETREC)}});
    ASSERT_GT(child, 0);
    ASSERT_TRUE(childproc::wait_for_file(dir + "/ready"));
    const MONTHSTORED s = BUDGETSTORECELL(nullptr, r, 0, 4, true, rt::Decimal(999));
    // Given before the result is checked, so that a failed check does not leave the child waiting.
    childproc::touch(dir + "/go");
    EXPECT_EQ(childproc::wait(child), 0);
    EXPECT_EQ(s.status, MONTHSTATUS::LOCKED);
    // the row shows the table again: the debit, no credit
    EXPECT_EQ(r.DEBET[3], rt::Decimal(300));
    EXPECT_TRUE(r.KREDIT[3].is_zero());
    EXPECT_EQ(monthOf("O_BUDGET", r.BUDGETREC, "BLN_04"), rt::Decimal(300));
    ASSERT_FALSE(rec.boxes.empty());
    EXPECT_NE(rec.boxes.back().text.find("dikunci oleh"), std::string::npos);
}

// Both processes look for the same new keys and may find them missing at the same moment. For key
// 500004 there must still be one record, with 103 in month 1 from here and 203 in month 2 from the
// child: no second append and no month overwritten.
TEST_F(BudgetTest, TwoWorkstationsStoringFirstValuesMakeOneRecordPerKey) {
    openMarch();
    for (const char* kind : {"BUDGET", "INV"}) {
        SCOPED_TRACE(kind);
        const bool inv = std::string(kind) == "INV";
        const MONTHTABLE& t = inv ? PERINVTABLE() : BUDGETTABLE();
        const std::string dir = nativeDb();
        // The flags of the first round are still in the folder. Left there, the second round would
        // not wait for its child to be ready, nor the child for the parent.
        std::remove((dir + "/ready").c_str());
        std::remove((dir + "/go").c_str());
        const pid_t child = childproc::spawn(
            "BudgetChild.StoreFirstValues",
            {{"KV_BUDGET_STORE", nativeDb(inv ? "G_PERINV.DU2" : "G_BUDGET.DU2")}, {"KV_BUDGET_DIR", dir},
             {"KV_BUDGET_KIND", kind}});
        ASSERT_GT(child, 0);
        ASSERT_TRUE(childproc::wait_for_file(dir + "/ready"));
        childproc::touch(dir + "/go");
        for (uint32_t i = 0; i < 20; ++i)
            EXPECT_EQ(MONTHSTORE(nullptr, t, 500001 + i, 0, 0, 1, rt::Decimal(100 + i)).status, MONTHSTATUS::STORED);
        EXPECT_EQ(childproc::wait(child), 0);
        // Read after the child has ended, when both processes have finished storing.
        auto keys = recordsByKey(t.alias);
        for (uint32_t i = 0; i < 20; ++i) {
            const auto& recs = keys[std::make_pair(500001 + i, 0u)];
            ASSERT_EQ(recs.size(), 1u) << i;
            EXPECT_EQ(monthOf(t.alias, recs[0], MONTHFIELD(t, 1)), rt::Decimal(100 + i));
            EXPECT_EQ(monthOf(t.alias, recs[0], MONTHFIELD(t, 2)), rt::Decimal(200 + i));
        }
    }
}

// Works through one window in an order that matters: the cells are blank before the first store,
// the credit stored in March is what the Enter checks meet later, and the reload at the end must
// bring it back.
TEST_F(BudgetTest, WindowPagesCellsAndKeys) {
    openMarch();
    DBKONTRO& k = DBKONTROGET();
    k.ALISTDIVISI = {{"PT Maju", 0}, {"Cabang", 2}};
    balances_register();
    EXPECT_TRUE(SHELLCOMMANDHAS("JURNAL_BUDGET"));
    // the rows: live accounts in code order without headers and the two profit accounts
    size_t expected = 0;
    {
        WorkArea& p = kvset::need("G_PERKIR");
        kvset::set_order(p, "KODE");
        for (p.goTop(); !p.eof(); p.skip(1)) {
            const uint32_t id = static_cast<uint32_t>(kvset::num(p, "ID"));
            if (!kvset::logical(p, "HEADER") && id != k.DWPERLABAJALAN && id != k.DWPERLABASBLM) ++expected;
        }
    }
    // The key checks below need a second row and a last row that is not the first.
    ASSERT_GT(expected, 2u);
    auto w = make_window<WINBUDGETENTRI>(nullptr);
    w->SHOW();
    EXPECT_EQ(budget_window(), w.get());
    ASSERT_EQ(w->ABUDGETENTRITAB.size(), 2u);
    WINBUDGETENTRITAB& page = *w->ABUDGETENTRITAB[1];
    EXPECT_EQ(page.DWDIVISI, 2);
    EXPECT_EQ(page.page.rows.size(), expected);
    EXPECT_EQ(w->ABUDGETENTRITAB[0]->page.rows.size(), expected);
    BUDGETGRID& g = *page.ODCBBROWSER1;
    BARRAYSERVER& s = *page.OBSERVER;
    ASSERT_EQ(s.LASTREC(), expected);
    // The cursor starts in the first column after the four frozen ones.
    EXPECT_EQ(g.CURRENTCOLUMN(), 5);
    EXPECT_EQ(g.FREEZE(), 4);
    // before anything is stored the amount cells are blank
    const grid::Column* d1 = g.GETCOLUMN("DEBET01");
    ASSERT_NE(d1, nullptr);
    EXPECT_EQ(rt::alltrim(d1->text(s, 1, 1)), "");

    // a credit typed in the grid is stored negated; the row shows its change stamp
    g.GOTOP();
    // The way of a typed cell: select it, open the editor, set the value, end the edit. Ending
    // with true stores the value; ending with false drops it.
    g.SELECTCELL("KREDIT03");
    ASSERT_TRUE(g.CELLEDITSTART());
    g.EDITOR()->set_value(grid::Value(rt::Decimal(150)));
    EXPECT_TRUE(g.CELLEDITEND(true));
    // A reference into the page's rows. It must not be used after the rows are cleared further
    // down.
    const BUDGETROW& first = page.page.rows[0];
    ASSERT_GT(first.BUDGETREC, 0u);
    EXPECT_EQ(monthOf("O_BUDGET", first.BUDGETREC, "BLN_03"), rt::Decimal(-150));
    // The grid shows the credit as a positive amount, while the table holds it negated.
    EXPECT_EQ(grid::num(s.value_at(1, s.FIELDPOS("KREDIT03"))), rt::Decimal(150));
    EXPECT_EQ(grid::num(s.value_at(1, s.FIELDPOS("BUDGETREC"))), rt::Decimal(first.BUDGETREC));
    EXPECT_NE(rt::alltrim(g.GETCOLUMN("UBAH_OLEH")->text(s, 1, 1)), "");
    // a negative amount is refused in the cell and the editor stays
    g.SELECTCELL("DEBET04");
    ASSERT_TRUE(g.CELLEDITSTART());
    g.EDITOR()->set_value(grid::Value(rt::Decimal(-5)));
    // A refused value returns false and leaves the editor open for correction, so the test has to
    // leave it with false before it can go on to other cells.
    EXPECT_FALSE(g.CELLEDITEND(true));
    EXPECT_TRUE(g.INEDIT());
    g.CELLEDITEND(false);
    EXPECT_TRUE(monthOf("O_BUDGET", first.BUDGETREC, "BLN_04").is_zero());

    // Enter: an empty debit goes to its credit, a credit holding an amount to the next
    // month's credit, KREDIT12 to the next row's first debit
    g.SELECTCELL("DEBET02");
    page.BROWSERGONEXTCELL();
    EXPECT_EQ(g.GETOPENCOLUMN(g.CURRENTCOLUMN())->field, "KREDIT02");
    // March holds the credit of 150 stored above, so Enter stays on the credit side and goes to
    // April's credit.
    g.SELECTCELL("KREDIT03");
    page.BROWSERGONEXTCELL();
    EXPECT_EQ(g.GETOPENCOLUMN(g.CURRENTCOLUMN())->field, "KREDIT04");
    g.SELECTCELL("KREDIT12");
    page.BROWSERGONEXTCELL();
    EXPECT_EQ(g.CURRENTRECNO(), 2u);
    EXPECT_EQ(g.GETOPENCOLUMN(g.CURRENTCOLUMN())->field, "DEBET01");
    // Up on the first row and Down on the last are dropped
    g.GOTOP();
    // 0 means that the key is dropped, 1 that the cursor may move. On the first row Up is dropped
    // and Down is allowed; on the last row Down is dropped.
    EXPECT_EQ(page.BROWSERCEKPREVRECORD(), 0);
    EXPECT_EQ(page.BROWSERCEKNEXTRECORD(), 1);
    g.GOBOTTOM();
    EXPECT_EQ(page.BROWSERCEKNEXTRECORD(), 0);
    balances_shot(*w, "budget_entry.png");

    // the menu command on the open window shows it again: each account once, as stored
    page.page.rows.clear();
    w->SHOW();
    EXPECT_EQ(page.page.rows.size(), expected);
    EXPECT_EQ(page.OBSERVER->LASTREC(), expected);
    EXPECT_EQ(page.page.rows[0].KREDIT[2], rt::Decimal(150));
    w->ENDWINDOW_M();
    QApplication::processEvents();
}

TEST_F(BudgetTest, ProtectedMonthLeavesTheGridReadOnly) {
    openMarch();
    // Set after openMarch, which turns the protection off, and before the window is made.
    DBKONTROGET().LPROTECT = true;
    auto w = make_window<WINBUDGETENTRI>(nullptr);
    w->SHOW();
    ASSERT_FALSE(w->ABUDGETENTRITAB.empty());
    BUDGETGRID& g = *w->ABUDGETENTRITAB[0]->ODCBBROWSER1;
    EXPECT_FALSE(g.EDITABLE());
    g.GOTOP();
    g.SELECTCELL("DEBET01");
    // The selected cell must refuse to open its editor, besides the grid reporting that it is not
    // editable.
    EXPECT_FALSE(g.CELLEDITSTART());
    w->ENDWINDOW_M();
    QApplication::processEvents();
}

}  // namespace

namespace {

// The window opens with the keys in the grid of its page: the first digits typed go
// into an amount cell.
TEST_F(BudgetTest, OpensWithTheKeysInTheGridOfItsPage) {
    openMarch();
    auto w = make_window<WINBUDGETENTRI>(nullptr);
    w->SHOW();
    QWidget* top = w->qwidget()->window();
    top->activateWindow();
    QApplication::setActiveWindow(top);
    // Activation and focus changes travel as events that can raise further ones, so a single round
    // might be too early to look.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    ASSERT_FALSE(w->ABUDGETENTRITAB.empty());
    // Asks the window for its own focus widget, which is known even if the desktop has not made
    // the window the active one.
    QWidget* focus = top->focusWidget();
    ASSERT_NE(focus, nullptr);
    QWidget* grid = w->ABUDGETENTRITAB[0]->ODCBBROWSER1->qwidget();
    // The keys may rest in the grid's widget or in one inside it; both count as being in the grid.
    EXPECT_TRUE(focus == grid || grid->isAncestorOf(focus)) << focus->metaObject()->className();
}

}  // namespace
