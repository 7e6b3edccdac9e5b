// A brand-new data set read back through the settings object and the lookups: the
// control record, the chart and the TER rows it was seeded with must give a usable
// set of books at once (role accounts found, groups right, inventory links protected,
// the readiness check passed once the foreign rate is entered).

#include "settings_fixture.h"

#include "../schema/scrambler_double.h"
#include "db/settings/accounts_lookup.h"
#include "db/seed/dbnew.h"
#include "db/settings/posting_ready.h"

namespace {

class SeededSettingsTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        scrambler_.install();
    }
    ScramblerDouble scrambler_;
    // A new data set in the tables folder, started in month 7 of 2024.
    DBKONTRO& create(uint16_t type, bool periodic) {
        NEWDATASETOPTIONS o;
        o.kontro.CNAMA = "PT Maju Jaya";
        o.kontro.WAKTBULAN = 7;
        o.kontro.WAKTTAHUN = 2024;
        o.kontro.WNOSECARA = 1;
        o.kontro.LPERSBULAN = true;
        o.currencies = {{"IDR", "Rupiah", true, 0}, {"USD", "US Dollar", true, 2}};
        o.jenisUsaha = type;
        o.periodic = periodic;
        o.kontro.LKOPERASI = type == JENISUSAHA_KOPERASI;
        EXPECT_TRUE(CREATENEWDATASET(folder() + "/", o));
        WorkAreas::global().closeAll();
        dbkontro_install(std::make_unique<DBKONTRO>());
        DBKONTRO& k = DBKONTROGET();
        k.LOADDATAPPHTER();
        return k;
    }
    std::string code(uint32_t id) { return RETURN_PERKIR(id).CKODE; }
};

TEST_F(SeededSettingsTest, NewDataSetGivesUsableSettings) {
    for (const uint16_t type : {JENISUSAHA_DAGANG, JENISUSAHA_PRODUKSI, JENISUSAHA_KOPERASI}) {
        for (const bool periodic : {true, false}) {
            SCOPED_TRACE(std::to_string(type) + (periodic ? " periodic" : " perpetual"));
            QTemporaryDir fresh;
            useFolder(fresh.path().toStdString());
            DBKONTRO& k = create(type, periodic);

            // The period the books start in.
            EXPECT_EQ(k.WSTARTBULAN, 7);
            EXPECT_EQ(k.WAKTIFBULAN, 7);
            EXPECT_EQ(k.WAKTIFTAHUN, 2024);
            EXPECT_FALSE(k.LPROTECT);
            EXPECT_EQ(AKTIFYYYYMM(), "202407");

            // The role accounts name the chart's system accounts.
            EXPECT_EQ(code(k.DWPERLABATAHAN), "3.2000");
            EXPECT_EQ(code(k.DWPERLABAJALAN), "3.4000");
            EXPECT_EQ(code(k.DWPERLABASBLM), "3.3000");
            EXPECT_EQ(code(k.DWPERSEKURS), "9.9999");
            EXPECT_EQ(code(k.DWPERBEBANAT), "9.2000");
            EXPECT_EQ(code(k.DWPERBEBANPPH), "6.6666");

            // Groups: equity is a balance-sheet credit group, expenses a P&L debit group.
            EXPECT_EQ(PERKIR_GROUP("32000"), 3);
            EXPECT_TRUE(PERKIR_NERACA("32000"));
            EXPECT_FALSE(PERKIR_GROUPDEBETEX(3));
            EXPECT_EQ(PERKIR_GROUP("66666"), 6);
            EXPECT_TRUE(PERKIR_GROUPDEBETEX(6));
            EXPECT_EQ(PERKIR_GROUPTEXT("99999"), std::string("BIAYA/BEBAN LAINNYA") + std::string(11, ' '));
            EXPECT_EQ(RETURN_PERKIR(k.DWPERLABATAHAN).LPROFITCOST, false);
            EXPECT_EQ(RETURN_PERKIR(k.DWPERBEBANPPH).LPROFITCOST, true);

            // Monthly inventory values are in use only when the chart has inventory
            // accounts (the periodic method's).
            EXPECT_EQ(k.LPERSBULANAN, periodic);
            PERKIR_CEK();
            const size_t links = periodic ? (type == JENISUSAHA_PRODUKSI ? 6u : 2u) : 0u;
            EXPECT_EQ(perkir_protect_list().size(), links);
            for (const auto& [id, golongan] : perkir_protect_list()) {
                EXPECT_TRUE(PERKIR_IN_PROTECT(id)) << id;
                EXPECT_EQ(code(id).substr(0, 1), "5") << id;
            }

            // The TER brackets of month 1 are in force in month 7.
            EXPECT_EQ(k.WTARIFTER_BLN, 1);
            EXPECT_EQ(k.HITUNGPPHTER(5400001, 5400001, 1), 13500);
            EXPECT_EQ(k.HITUNGPPHTER(6600001, 1000000, 5), 2500);

            // With the July dollar rate entered the books are ready for posting.
            {
                WorkArea& kurs = *kvset::open(folder() + "/G_KURSMA.DU2", "G_KURSMA", true, false);
                add(kurs, {{"MAUANG_ID", 2.0}, {"BULAN", 7.0}, {"KURS", 16000.0}});
            }
            ASSERT_NE(kvset::open(folder() + "/G_MAUANG.DU2", "G_MAUANG", true, true), nullptr);
            ASSERT_NE(kvset::area("G_PERKIR"), nullptr);
            boxes_.clear();
            EXPECT_TRUE(IS_SYSTEMENTRYOK(nullptr, 0));
            EXPECT_TRUE(boxes_.boxes.empty()) << (boxes_.boxes.empty() ? "" : boxes_.boxes.back().text);

            WorkAreas::global().closeAll();
            dbkontro_install(nullptr);
            perkir_protect_reset();
        }
    }
}

}  // namespace
