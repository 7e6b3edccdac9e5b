// Opening balances per division and sub ledger; protected accounts.

#include "settings_fixture.h"

#include "db/settings/accounts_lookup.h"

namespace {

class OpeningBalanceTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        DBKONTRO& k = settings();
        k.ALISTDIVISI = {{"PT Contoh", 0}, {"Pusat", 1}, {"Cabang", 2}};
        WorkArea& s = table(INITDB_PERSAL());
        // Subledger 0 is the balance held on the account itself, other numbers are its sub
        // ledgers. SAL_AWAL_3 is ten times SAL_AWAL in these rows, so a mix-up of the two fields
        // shows at once.
        auto row = [&](double acc, double div, double sl, double v, double v3) {
            add(s, {{"PERKIR_ID", acc}, {"DIVISI_ID", div}, {"SUBLED_ID", sl}, {"SAL_AWAL", v}, {"SAL_AWAL_3", v3}});
        };
        row(41, 1, 5, 100, 1000);
        row(41, 1, 9, 250, 2500);
        row(41, 1, 0, 10, 100);
        row(41, 0, 0, 1.1, 11);
        row(41, 2, 0, 2.2, 22);
        row(41, 3, 0, 7, 70);   // a division no longer in the list
        row(42, 1, 0, -50, -500);
        row(4, 1, 0, 99, 990);  // an account whose padded ID is a prefix of others
        add(s, {{"PERKIR_ID", 41.0}, {"DIVISI_ID", 1.0}, {"SUBLED_ID", 7.0}, {"SAL_AWAL", 1000.0},
                {"TGL_HAPUS", Date::fromYmd(2024, 1, 1)}});  // soft-deleted
    }
};

// For subledger 0 the flag adds the sub ledgers: 10 + 100 + 250 = 360, without the 1000 of the
// soft-deleted row. Without the flag it is the 10 alone. For a named subledger the flag changes
// nothing, and one without a row gives 0.
TEST_F(OpeningBalanceTest, OneDivision) {
    struct Case {
        uint32_t subledger;
        bool sum;
        double value, value3;
    };
    const Case cases[] = {{0, true, 360, 3600}, {0, false, 10, 100}, {9, true, 250, 2500}, {9, false, 250, 2500},
                          {6, false, 0, 0}};
    for (const Case& c : cases) {
        const DBPERKIRAWAL b = PERKIR_GETSALDOAWAL(1, c.subledger, 41, c.sum);
        EXPECT_EQ(b.DWPERKIRID, 41u);
        EXPECT_DOUBLE_EQ(b.FSALDOAWAL, c.value) << c.subledger << c.sum;
        EXPECT_DOUBLE_EQ(b.FSALDOAWAL3, c.value3) << c.subledger << c.sum;
    }
    EXPECT_DOUBLE_EQ(PERKIR_GETSALDOAWAL(1, 0, 42, false).FSALDOAWAL, -50);
    // Account 4 gets its own 99 and nothing from accounts 41 and 42, whose IDs begin with the same
    // digit.
    EXPECT_DOUBLE_EQ(PERKIR_GETSALDOAWAL(1, 0, 4, true).FSALDOAWAL, 99);
    EXPECT_DOUBLE_EQ(PERKIR_GETSALDOAWAL(1, 0, 43, true).FSALDOAWAL, 0);
    EXPECT_EQ(kvset::need("G_PERSAL").orderName(), "PER_DIV_SL");
}

TEST_F(OpeningBalanceTest, AllDivisionsOfTheList) {
    // Two values ask for all divisions: -1 and 99999999, which has eight nines. The value with
    // nine nines further down is a different one.
    for (long long all : {-1LL, 99999999LL}) {
        const DBPERKIRAWAL b = PERKIR_GETSALDOAWAL(all, 0, 41, false);
        EXPECT_DOUBLE_EQ(b.FSALDOAWAL, 1.1 + 10 + 2.2) << all;  // division 3 is not in the list
        EXPECT_DOUBLE_EQ(b.FSALDOAWAL3, 11 + 100 + 22) << all;
        // Division 1 is the one with sub ledgers, so its share grows from 10 to 360 and the others
        // stay the same.
        EXPECT_DOUBLE_EQ(PERKIR_GETSALDOAWAL(all, 0, 41, true).FSALDOAWAL, 1.1 + 360 + 2.2) << all;
    }
    // A deleted division still counts for its own ID; "no division" is an ordinary ID.
    EXPECT_DOUBLE_EQ(PERKIR_GETSALDOAWAL(3, 0, 41, false).FSALDOAWAL, 7);
    // This is nine nines, the ID of the empty choice in the division list. It is looked up like
    // any other division, has no rows and gives 0, not the total.
    EXPECT_DOUBLE_EQ(PERKIR_GETSALDOAWAL(999999999, 0, 41, true).FSALDOAWAL, 0);
}

// Account 40 is an inventory account (GOLONGAN 1) linked to 41 and 42. Account 50 has the same
// kind of links but is a fixed asset (GOLONGAN 3), which shows that the group decides.
class ProtectTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        settings();
        WorkArea& per = table(INITDB_PERKIR());
        add(per, {{"ID", 40.0}, {"KODE", std::string("11500")}, {"NAMA", std::string("Persediaan")},
                  {"GOLONGAN", 1.0}, {"PERKIR_1", 41.0}, {"PERKIR_2", 42.0}});
        add(per, {{"ID", 41.0}, {"KODE", std::string("51100")}, {"NAMA", std::string("HPP Awal")}});
        add(per, {{"ID", 42.0}, {"KODE", std::string("51200")}, {"NAMA", std::string("HPP Akhir")}});
        add(per, {{"ID", 50.0}, {"KODE", std::string("13000")}, {"NAMA", std::string("Aktiva")}, {"GOLONGAN", 3.0},
                  {"PERKIR_1", 51.0}, {"PERKIR_2", 52.0}});
    }
};

TEST_F(ProtectTest, LinkedCostingAccountsWhileMonthlyInventoryIsOn) {
    EXPECT_FALSE(PERKIR_IN_PROTECT(41));  // before the first build
    EXPECT_TRUE(PERKIR_CEK());
    EXPECT_EQ(perkir_protect_list().size(), 2u);  // fixed assets are not collected
    // Building the list walks the chart in this order up to its end and does not restore the
    // position. A caller that needs its old record must go back to it.
    EXPECT_EQ(kvset::need("G_PERKIR").orderName(), "NAMA_MU_PS");
    EXPECT_TRUE(kvset::need("G_PERKIR").eof());

    // The switch is read at each query. Turning it off hides the collected accounts, and turning
    // it on again brings them back without another PERKIR_CEK.
    DBKONTROGET().LPERSBULANAN = false;
    for (uint32_t id : {40u, 41u, 42u, 51u}) EXPECT_FALSE(PERKIR_IN_PROTECT(id)) << id;
    DBKONTROGET().LPERSBULANAN = true;
    EXPECT_TRUE(PERKIR_IN_PROTECT(41));
    EXPECT_TRUE(PERKIR_IN_PROTECT(42));
    // The inventory account itself is not protected, just the two accounts it links to.
    for (uint32_t id : {40u, 50u, 51u, 52u}) EXPECT_FALSE(PERKIR_IN_PROTECT(id)) << id;
}

}  // namespace
