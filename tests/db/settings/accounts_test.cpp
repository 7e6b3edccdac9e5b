// Account codes, groups and levels; the account, sub-ledger and centre records.

#include "settings_fixture.h"

#include "db/settings/accounts_lookup.h"
#include "db/settings/currency_lookup.h"

namespace {

using AccountCodeTest = SettingsTest;

// Five characters get a point after the first, and a single character is filled up with zeros. The
// other lengths tried give an error text, which is one character shorter in the reverse direction.
TEST_F(AccountCodeTest, DisplayCodeAndItsReverse) {
    const std::pair<std::string, std::string> kode[] = {
        {"11100", "1.1100"}, {"1", "1.0000"}, {"111", "##ERR##"}, {"", "##ERR##"}, {"111000", "##ERR##"}};
    for (const auto& [code, shown] : kode) EXPECT_EQ(PERKIR_KODE(code), shown) << code;
    const std::pair<std::string, std::string> rev[] = {{"1.1100", "11100"}, {"11100", "##ERR#"}, {"", "##ERR#"}};
    for (const auto& [shown, code] : rev) EXPECT_EQ(PERKIR_KODE_REV(shown), code) << shown;
}

TEST_F(AccountCodeTest, GroupsOfTheSettings) {
    DBKONTRO& k = settings();
    // The first string holds one pair per group: the leading digit of its codes, then 1 for a
    // debit group or 2 for the others. The seventh pair is "82", so 81000 belongs to group 7 and
    // is not debit; no pair starts with 7, so 71000 has no group. Names are 30 characters wide,
    // which puts the name of group 7 after 30 * 6 blanks.
    k.BUILDGROUPS("1122324251618291", std::string(30 * 6, ' ') + "Beban Lain" + std::string(50, ' '),
                  std::string(30 * 6, ' ') + "Other Expense" + std::string(47, ' '));
    struct Case {
        const char* code;
        uint16_t group;
        bool neraca;
    };
    const Case cases[] = {{"81000", 7, false}, {"9.1000", 8, false}, {"71000", 0, false}, {"31000", 3, true},
                          {"41000", 4, false}, {"1.1100", 1, true},  {"", 0, false}};
    for (const Case& c : cases) {
        // Codes are accepted with or without the point, and an empty code gives group 0.
        EXPECT_EQ(PERKIR_GROUP(c.code), c.group) << c.code;
        EXPECT_EQ(PERKIR_NERACA(c.code), c.neraca) << c.code;
    }
    EXPECT_EQ(PERKIR_GROUPTEXT("71000"), "###");
    EXPECT_EQ(PERKIR_GROUPTEXT("81000"), "Beban Lain" + std::string(20, ' '));
    EXPECT_EQ(PERKIR_GROUPTEXTEX(0), "###");
    EXPECT_EQ(PERKIR_GROUPKODEEX(7), "8.0000");
    EXPECT_EQ(PERKIR_GROUPKODEEX(0), "###");
    EXPECT_TRUE(PERKIR_GROUPDEBETEX(8));
    EXPECT_FALSE(PERKIR_GROUPDEBETEX(7));
    EXPECT_FALSE(PERKIR_GROUPDEBETEX(0));
    // Runs past both ends on purpose: 0 and 9 are not groups and must give false.
    for (uint16_t g = 0; g <= 9; ++g) EXPECT_EQ(PERKIR_NERACAEX(g), g >= 1 && g <= 3) << g;
    // A reload is seen at the next call.
    k.BUILDGROUPS(std::string(16, ' '), "", "");
    EXPECT_EQ(PERKIR_GROUP("81000"), 0);
}

TEST_F(AccountCodeTest, Levels) {
    // The result is the length left once trailing zeros are dropped, and at least 1. "11100"
    // leaves "111", so 3; in "1.0000" the point stays, so 2.
    const std::pair<std::string, int> sig[] = {{"11000", 2}, {"11100", 3}, {"11101", 5}, {"10000", 1},
                                               {"00000", 1}, {"", 1},      {"1.0000", 2}};
    for (const auto& [code, len] : sig) EXPECT_EQ(PERKIR_LEVELACCEX(code), len) << code;

    LEVELLIST levels;
    EXPECT_TRUE(PERKIR_LEVELACCADD(levels, "1.0000", true, 0));
    EXPECT_TRUE(PERKIR_LEVELACCADD(levels, "11000", true, 0));
    // The call returns true even though nothing is added, so the result can't be used to tell
    // whether the list grew.
    EXPECT_TRUE(PERKIR_LEVELACCADD(levels, "11050", false, 1));  // not a header: not added
    EXPECT_EQ(levels.size(), 2u);
    // A header counts when its significant part begins the code. "11" from 11000 begins 11100, but
    // "1." from the display code does not, so the level is 1.
    EXPECT_EQ(PERKIR_LEVELACC("11100", levels), 1);
    PERKIR_LEVELACCADD(levels, "11100", true, 1);
    // Now both "11" and "111" begin the code. 11200 below matches just "11", and 12000 matches
    // neither.
    EXPECT_EQ(PERKIR_LEVELACC("11110", levels), 2);
    EXPECT_EQ(PERKIR_LEVELACC("11200", levels), 1);
    EXPECT_EQ(PERKIR_LEVELACC("12000", levels), 0);
    EXPECT_EQ(PERKIR_LEVELACC("1.5000", levels), 1);  // the display-code row matches "1."
    EXPECT_EQ(PERKIR_LEVELACC("11", LEVELLIST{}), 0);
}

class AccountRecordTest : public SettingsTest {
protected:
    void SetUp() override {
        // The base class sets up first, since the tables below are created through its helpers.
        SettingsTest::SetUp();
        settings();
        WorkArea& mu = table(INITDB_MAUANG());
        add(mu, {{"ID", 1.0}, {"KODE", std::string("IDR")}, {"MU_KALI", true}, {"DECIMAL", 2.0}});
        add(mu, {{"ID", 2.0}, {"KODE", std::string("USD")}, {"MU_KALI", true}, {"DECIMAL", 2.0}});
        WorkArea& per = table(INITDB_PERKIR());
        add(per, {{"ID", 10.0}, {"KODE", std::string("11100")}, {"NAMA", std::string("Kas")},
                  {"NAMA_ENG", std::string("Cash")}, {"MAUANG_ID", 1.0}, {"MULTI_CUR", true}, {"DEBET", true},
                  {"GOLONGAN", 4.0}, {"KOR_FISKAL", 12.5}});
        // MULTI_CUR is true although the currency is USD, which lets the snapshot test show that
        // the currency overrides the flag.
        add(per, {{"ID", 11.0}, {"KODE", std::string("11200")}, {"NAMA", std::string("Bank USD")},
                  {"NAMA_ENG", std::string("USD Bank")}, {"MAUANG_ID", 2.0}, {"MULTI_CUR", true}, {"GOLONGAN", 5.0}});
        add(per, {{"ID", 12.0}, {"KODE", std::string("41000")}, {"NAMA", std::string("Penjualan")},
                  {"MAUANG_ID", 1.0}, {"SUBLED", true}});
    }
};

TEST_F(AccountRecordTest, SnapshotOfAnAccount) {
    const DBPERKIR a = RETURN_PERKIR(10);
    EXPECT_EQ(a.DWID, 10u);
    EXPECT_EQ(a.CKODE, "1.1100");
    // Including one trailing blank in the comparison shows that the name ends there and padding
    // follows.
    EXPECT_EQ(a.CNAMA.substr(0, 4), "Kas ");
    EXPECT_EQ(a.CNAMA.size(), 50u);  // trailing blanks kept
    EXPECT_TRUE(a.LMULTICUR);
    EXPECT_FALSE(a.LPROFITCOST);
    EXPECT_TRUE(a.LDEBET);
    EXPECT_EQ(a.WGOLONGAN, 4);
    EXPECT_DOUBLE_EQ(a.FKORFISKAL, 12.5);
    // The star marks an account that is multi-currency.
    EXPECT_EQ(a.PERKIRMU(), "IDR *");
    // A foreign-currency account is never multi-currency.
    EXPECT_EQ(RETURN_PERKIR(11).PERKIRMU(), "USD");
    const DBPERKIR sales = RETURN_PERKIR(12);
    EXPECT_TRUE(sales.LPROFITCOST);
    EXPECT_TRUE(sales.LSUBLEDGER);
    LANGUAGESET(2);
    // The language is read when the record is built, so a new call is needed to see the English
    // name.
    EXPECT_EQ(RETURN_PERKIR(10).CNAMA.substr(0, 5), "Cash ");
}

TEST_F(AccountRecordTest, MissingAccountGivesTheEmptyRecord) {
    const DBPERKIR a = RETURN_PERKIR(99);
    // The record carries id 0, not the id that was asked for; callers can test DWID to detect a
    // missing account.
    EXPECT_EQ(a.DWID, 0u);
    EXPECT_EQ(a.CKODE, " .    ");
    EXPECT_EQ(a.WMU, 0);
    EXPECT_TRUE(a.LPROFITCOST);
    // The failed search moves the work area to the end of the table, so the earlier position is
    // lost.
    EXPECT_TRUE(kvset::need("G_PERKIR").eof());
    const DBPERKIR none;
    // A default record has the debit flag set, unlike a plain zeroed one.
    EXPECT_TRUE(none.LDEBET);
    EXPECT_EQ(none.DWID, 0u);
    EXPECT_FALSE(PERKIR_NERACA2(99));
    EXPECT_TRUE(PERKIR_NERACA2(10));
}

TEST_F(AccountRecordTest, TheAccountStoodOnIsNotSoughtAgain) {
    WorkArea& per = kvset::need("G_PERKIR");
    kvset::set_order(per, "NAMA_MU");
    per.goTop();
    // The shortcut applies only if the area already stands on account 11, so this has to hold
    // before the call below.
    ASSERT_EQ(kvset::num(per, "ID"), 11.0);  // "BANK USD" first by name
    const uint32_t rec = per.recno();
    EXPECT_EQ(RETURN_PERKIR(11).LIRECNO, static_cast<int32_t>(rec));
    // Order and position are both unchanged, which a search by ID would not leave so.
    EXPECT_EQ(per.orderName(), "NAMA_MU");
    EXPECT_EQ(per.recno(), rec);
    // Another ID: tag ID and the found record.
    RETURN_PERKIR(12);
    EXPECT_EQ(per.orderName(), "ID");
    EXPECT_EQ(kvset::num(per, "ID"), 12.0);
    EXPECT_TRUE(IS_PERS_PERIODIC() == false);
    EXPECT_EQ(per.orderName(), "ID");  // the count put the order back
}

TEST_F(AccountRecordTest, OpensTheChartWhenItIsClosed) {
    kvset::close("G_PERKIR");
    // The lookup opens the chart itself, and the checks below show that it stays open afterwards,
    // for reading only.
    EXPECT_EQ(RETURN_PERKIR(12).DWID, 12u);
    WorkArea* per = kvset::area("G_PERKIR");
    ASSERT_NE(per, nullptr);
    EXPECT_TRUE(per->table().readOnly());
}

TEST_F(AccountRecordTest, CurrencyCodes) {
    EXPECT_EQ(RETURN_MAUANG(2), "USD");
    // Unknown ids and id 0 give the same placeholder.
    EXPECT_EQ(RETURN_MAUANG(7), "###");
    EXPECT_EQ(RETURN_MAUANG(0), "###");
    WorkArea& mu = kvset::need("G_MAUANG");
    mu.goTo(1);
    // With false as the second argument the call does not search: the area stands on IDR, so it
    // answers "..." for USD and leaves the record where it was. This differs from "###", which
    // means that a search found nothing.
    EXPECT_EQ(RETURN_MAUANG2(2, false), "...");
    EXPECT_EQ(mu.recno(), 1u);
}

TEST_F(AccountRecordTest, SubLedgersAndCentres) {
    WorkArea& sl = table(INITDB_SUBLED());
    // PERKIR_ID ties the entry to account 12, the one set up with SUBLED true.
    add(sl, {{"ID", 5.0}, {"PERKIR_ID", 12.0}, {"KODE", std::string("C0001")}, {"NAMA", std::string("Toko A")},
             {"NAMA_ENG", std::string("Shop A")}});
    WorkArea& pc = table(INITDB_PCOCTR());
    add(pc, {{"ID", 3.0}, {"KODE", std::string("PC001")}, {"NAMA", std::string("Produksi")},
             {"NAMA_ENG", std::string("Production")}});
    const DBSUBLED s = RETURN_SUBLED(5);
    EXPECT_EQ(s.DWID, 5u);
    EXPECT_EQ(s.DWPERKIRID, 12u);
    EXPECT_EQ(s.CKODE, "C0001");
    EXPECT_EQ(s.CNAMA.substr(0, 6), "Toko A");
    // A missing sub-ledger is reported as a missing account is, by id 0.
    EXPECT_EQ(RETURN_SUBLED(6).DWID, 0u);
    LANGUAGESET(2);
    const DBPCOCTR p = RETURN_PCOCTR(3);
    EXPECT_EQ(p.CKODE, "PC001");
    EXPECT_EQ(p.CNAMA.substr(0, 10), "Production");
    // Holds for an empty code as well as for one made only of blanks.
    EXPECT_TRUE(RETURN_PCOCTR(4).CKODE.find_first_not_of(' ') == std::string::npos);
}

}  // namespace
