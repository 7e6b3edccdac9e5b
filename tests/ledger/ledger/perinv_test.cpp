// Month-end inventory values: the order of the month columns, the store of the active
// month's value (first value appends one record, negatives refused), and the window
// with its rows per account and division, the one editable column, the reload, and a
// screenshot.
#include "kv_test_paths.h"
#include <QApplication>
#include <QDir>
#include <QPixmap>

#include "shell/shellcommands.h"
#include "balances_fixture.h"
#include "db/settings/period.h"
#include "ledger/ledger/winsaldopersediaan.h"
#include "platform/gui/appkeys.h"
#include "util/globals.h"

namespace {

// Each test on this fixture calls openMarch() as its first step, because the windows and stores
// work on the tables it leaves open.
class PerinvTest : public BalancesTest {
protected:
    void SetUp() override {
        BalancesTest::SetUp();
        appkeys::install();
        // The parentheses matter: they give a string of 65 characters '1', while braces would give
        // the two characters "A1".
        USERRIGHTSSET(std::string(65, '1'));
    }
    void TearDown() override {
        // Queued window events are handled here, while the base fixture's set-up still stands, and
        // not after it is torn down.
        QApplication::processEvents();
        BalancesTest::TearDown();
    }
    // The ASSERT macros return from this function only, so a failed screenshot fails the test but
    // the caller carries on with its next step.
    static void shot(WINDOW& w, const char* file) {
        QApplication::processEvents();
        QDir dir(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
        // The path "." makes the folder itself with any missing parents, and also succeeds when it
        // already exists.
        ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
        QPixmap p = w.qwidget()->grab();
        ASSERT_FALSE(p.isNull());
        ASSERT_TRUE(p.save(dir.filePath(QString::fromLatin1(file)), "PNG"));
    }
    // Inventory accounts of the demo chart.
    size_t inventoryAccounts() { return kvset::key_count(kvset::need("G_PERKIR"), "NAMA_MU_PS"); }
};

TEST(PerinvRules, MonthColumnsFromTheActiveMonth) {
    struct Case {
        int active;
        std::vector<int> months;
    };
    // The order counts down from the active month to January, then up from the month after it: 3
    // gives 3, 2, 1, then 4 to 12. Month 1 has no falling tail and month 12 no rising one.
    const Case cases[] = {
        {1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {3, {3, 2, 1, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {12, {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
    };
    for (const Case& c : cases) EXPECT_EQ(PERINVMONTHORDER(c.active), c.months) << c.active;
    // An empty text means the value is accepted; zero is the lowest accepted value.
    EXPECT_FALSE(PERINVCELLPROBLEM(rt::Decimal(-1)).empty());
    EXPECT_TRUE(PERINVCELLPROBLEM(rt::Decimal(0)).empty());
}

// The same row object goes through all the stores. The first accepted one fills r.RECORD, and the
// later ones must find that record through it instead of appending another.
TEST_F(PerinvTest, StoreAndReloadAndNegativeRefused) {
    openMarch();
    PERINVROW r;
    r.PERKIR_ID = static_cast<uint32_t>(plain[0]);
    r.DIVISI_ID = 0;
    r.MUID = 1;
    const size_t before = recordsByKey("O_PERINV").size();
    EXPECT_NE(PERINVSTORECELL(nullptr, r, 3, rt::Decimal(-4)).status, MONTHSTATUS::STORED);
    EXPECT_EQ(recordsByKey("O_PERINV").size(), before);
    ASSERT_EQ(rec.boxes.size(), 1u);
    ASSERT_EQ(PERINVSTORECELL(nullptr, r, 3, d("12500.5")).status, MONTHSTATUS::STORED);
    ASSERT_GT(r.RECORD, 0u);
    // S_AKH counts from 0, so month 3 is at index 2, while the field name S_AKH_03 counts from 1.
    EXPECT_EQ(r.S_AKH[2], d("12500.5"));
    EXPECT_EQ(r.UBAH_OLEH, 1);
    // a value of 0 in the existing record is stored as 0
    ASSERT_EQ(PERINVSTORECELL(nullptr, r, 3, rt::Decimal()).status, MONTHSTATUS::STORED);
    EXPECT_TRUE(monthOf("O_PERINV", r.RECORD, "S_AKH_03").is_zero());
    ASSERT_EQ(PERINVSTORECELL(nullptr, r, 3, rt::Decimal(77)).status, MONTHSTATUS::STORED);
    auto keys = recordsByKey("O_PERINV");
    // The map has one entry per account and division, so this also requires that the account had
    // no record for division 0 at the start.
    EXPECT_EQ(keys.size(), before + 1);
    ASSERT_EQ((keys[std::make_pair(r.PERKIR_ID, 0u)].size()), 1u);
    const uint32_t recno = keys[std::make_pair(r.PERKIR_ID, 0u)][0];
    EXPECT_EQ(monthOf("O_PERINV", recno, "S_AKH_03"), rt::Decimal(77));
    for (const char* f : {"S_AKH_01", "S_AKH_02", "S_AKH_04"}) EXPECT_TRUE(monthOf("O_PERINV", recno, f).is_zero());
}

TEST_F(PerinvTest, WindowColumnsRowsAndStore) {
    openMarch();
    DBKONTROGET().ALISTDIVISI = {{"PT Maju", 0}, {"Cabang", 2}, {"Gudang", 3}};
    // The data set is not reopened between passes, so from the second pass on the second row can
    // already have the record stored earlier, with another month's value in it.
    for (int active : {1, 3, 12}) {
        SCOPED_TRACE(active);
        DBKONTROGET().WAKTIFBULAN = static_cast<uint16_t>(active);
        // With no accounts the row count check would pass as 0 = 0 and ROWS[0] would then read
        // past the end.
        ASSERT_GT(inventoryAccounts(), 0u);
        auto w = make_window<WINSALDOPERSEDIAAN>(nullptr);
        w->SHOW();
        EXPECT_EQ(inventory_window(), w.get());
        PERINVGRID& g = *w->ODCBBROWSER1;
        BARRAYSERVER& s = *w->OBSERVER;
        // three rows per account, the company first
        ASSERT_EQ(w->ROWS.size(), inventoryAccounts() * 3);
        EXPECT_EQ(w->ROWS[0].DIVISI_ID, 0);
        EXPECT_EQ(w->ROWS[1].DIVISI_ID, 2);
        EXPECT_EQ(w->ROWS[2].DIVISI_ID, 3);
        EXPECT_EQ(g.GETCOLUMN("DIVISI_ID")->text(s, 2, 2), "Cabang");
        EXPECT_EQ(g.FREEZE(), 5);
        // the month columns from the active month, only that one selectable
        const std::vector<int> order = PERINVMONTHORDER(active);
        // Grid positions count from 1 and the five frozen columns come first, so order[n] sits at
        // 6 + n. With month 3 active, position 6 is month 3, 7 is month 2 and 17 is month 12.
        for (size_t n = 0; n < order.size(); ++n) {
            const grid::Column* c = g.GETOPENCOLUMN(static_cast<int>(6 + n));
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->field, MONTHFIELD(PERINVTABLE(), order[n]));
            EXPECT_EQ(c->selectable, order[n] == active) << c->field;
        }
        EXPECT_EQ(g.CURRENTCOLUMN(), 6);
        // a value typed in the active month's cell of the second row is stored
        g.GOTOP();
        // One step from the top is grid record 2, which is ROWS[1], the first account's row for
        // division 2.
        g.SKIP(1);
        g.SETCURRENTCOLUMN(6);
        ASSERT_TRUE(g.CELLEDITSTART());
        g.EDITOR()->set_value(grid::Value(rt::Decimal(2500)));
        EXPECT_TRUE(g.CELLEDITEND(true));
        // This reference is valid only until ROWS is cleared below; the checks after the reload
        // index ROWS again.
        const PERINVROW& row = w->ROWS[1];
        ASSERT_GT(row.RECORD, 0u);
        EXPECT_EQ(monthOf("O_PERINV", row.RECORD, MONTHFIELD(PERINVTABLE(), active)), rt::Decimal(2500));
        EXPECT_NE(rt::alltrim(g.GETCOLUMN("UBAH_OLEH")->text(s, 2, 2)), "");
        EXPECT_EQ(rt::alltrim(g.GETCOLUMN("UBAH_OLEH")->text(s, 3, 3)), "");  // a row without a record
        // negative refused in the cell
        ASSERT_TRUE(g.CELLEDITSTART());
        g.EDITOR()->set_value(grid::Value(rt::Decimal(-1)));
        EXPECT_FALSE(g.CELLEDITEND(true));
        // The refused value is given up with false before the walk to the next cell.
        g.CELLEDITEND(false);
        // Enter walks down the active month
        w->BROWSERGONEXTCELL();
        EXPECT_EQ(g.CURRENTRECNO(), 3u);
        EXPECT_EQ(g.CURRENTCOLUMN(), 6);
        if (active == 3) shot(*w, "inventory_balances.png");
        // shown again: the same rows, the stored value loaded
        w->ROWS.clear();
        // ROWS was emptied first, so the count and the 2500 can only come from what SHOW loads.
        w->SHOW();
        EXPECT_EQ(w->ROWS.size(), inventoryAccounts() * 3);
        EXPECT_EQ(w->ROWS[1].S_AKH[size_t(active - 1)], rt::Decimal(2500));
        w->ENDWINDOW_M();
        QApplication::processEvents();
        // The messages of this pass, such as one for the refused value, must not carry over into
        // the next.
        rec.boxes.clear();
    }
}

TEST_F(PerinvTest, ShellCommandWithoutDivisions) {
    openMarch(12);
    DBKONTROGET().ALISTDIVISI = {{"PT Maju", 0}};
    VOCLOSEAREA("O_PERINV");
    balances_register();
    EXPECT_TRUE(SHELLCOMMANDHAS("JURNAL_SALDOPERSEDIAAN"));
    auto w = make_window<WINSALDOPERSEDIAAN>(nullptr);
    w->SHOW();  // without its table the window stays empty
    EXPECT_TRUE(w->ROWS.empty());
    w->ENDWINDOW_M();
    QApplication::processEvents();
    // The table is opened again under the same alias, O_PERINV, so that the second window finds
    // it.
    ASSERT_TRUE(VOOPEN2("G_PERINV.DU2", "O_PERINV", {}, kvset::tables_folder(), true, false));
    auto v = make_window<WINSALDOPERSEDIAAN>(nullptr);
    v->SHOW();
    EXPECT_EQ(v->ROWS.size(), inventoryAccounts());
    // With the company as the only division there is no division column, so everything moves one
    // place left: four frozen columns, and the active month at 5 instead of 6.
    EXPECT_EQ(v->ODCBBROWSER1->GETCOLUMN("DIVISI_ID"), nullptr);
    EXPECT_EQ(v->ODCBBROWSER1->FREEZE(), 4);
    EXPECT_EQ(v->ODCBBROWSER1->CURRENTCOLUMN(), 5);
    EXPECT_EQ(v->ODCBBROWSER1->GETOPENCOLUMN(5)->field, "S_AKH_12");
    // From month 12 the order runs downwards, so November follows December.
    EXPECT_EQ(v->ODCBBROWSER1->GETOPENCOLUMN(6)->caption, "NOPEMBER");
    v->ENDWINDOW_M();
    QApplication::processEvents();
}

}  // namespace
