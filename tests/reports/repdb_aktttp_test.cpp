// The fixed-asset report data sets: structure and tags, assets in purchase-date order
// with their schedules, the month texts in both languages, life 0, a sale in the
// purchase month, rows left out, and a value too wide for the report field refused.

#include "reports/repdb_aktttp.h"
#include "reports/repdb_fixture.h"

namespace {

// Runs REPDB_AKTTTP over small assets placed in G_AKTTTP and reads its two tables back from the
// report folder. GLAKTTTP gets one row per accepted asset, and GLAKTRIN the month rows tied to it
// by AKTTTP_ID. SetUp adds account 50, which asset() uses as PERKIR_1, so it has to run before any
// asset is added.
class RepAssetTest : public RepDbTest {
protected:
    void SetUp() override {
        RepDbTest::SetUp();
        account(50, "13100", "Kendaraan");
    }
    // life counts in years: 4 becomes 48 month rows. extra is applied last, so it can add a field
    // such as TGL_JUAL or replace a default.
    void asset(const std::string& kode, Date bought, double value, int method, int life, Row extra = {}) {
        Row r = {{"KODE", kode}, {"NAMA", std::string("Aset ") + kode}, {"TGL_BELI", bought}, {"PERKIR_1", 50.0},
                 {"NILAI_BELI", value}, {"MTD_SUSUT", double(method)}, {"NIL_SUSUT", 100.0},
                 {"USIA_SUSUT", double(life)}};
        for (auto& [k, v] : extra) r[k] = v;
        add(area("G_AKTTTP"), r);
    }
};

TEST_F(RepAssetTest, StructureAndEmptyRegister)
{
    ASSERT_TRUE(REPDB_AKTTTP(owner_, rep(), nullptr, nullptr));
    EXPECT_FALSE(ISOPENED("GLAKTTTP"));
    EXPECT_FALSE(ISOPENED("GLAKTRIN"));
    expectStructure("GLAKTTTP",
                    "TGL_BELI D 8 0,TGL_JUAL D 8 0,TGL_OUT D 8 0,DIVISI_ID N 3 0,PERKIR_1 N 6 0,PERKIR_2 N 6 0,"
                    "KODE C 20 0,NAMA C 80 0,BELI_DARI C 80 0,JUAL_KPD C 80 0,OUT_KET C 80 0,NILAI_BELI N 19 4,"
                    "MTD_SUSUT N 1 0,NIL_SUSUT N 6 2,USIA_SUSUT N 3 0,CATATAN C 100 0,ID N 10 0,AKH_SUSUT D 8 0,"
                    "AKH_SUSUT2 D 8 0",
                    {"ID"});
    expectStructure("GLAKTRIN",
                    "AKTTTP_ID N 10 0,PERIODE C 6 0,PERIODE_EX C 20 0,NILAI N 15 2,AKUMPENY N 15 2,SUSUT N 15 2",
                    {"AKTTTP_ID"});
    EXPECT_TRUE(read("GLAKTTTP").rows.empty());
}

TEST_F(RepAssetTest, AssetsInPurchaseOrderWithTheirSchedules)
{
    asset("B", Date::fromYmd(2020, 3, 15), 12000000, 0, 4);
    asset("A", Date::fromYmd(2019, 8, 1), 1000, 0, 0);  // life 0: no rows
    asset("C", Date::fromYmd(2021, 5, 2), 600, 4, 1, {{"TGL_JUAL", Date::fromYmd(2021, 5, 20)}});
    asset("D", Date(), 500, 0, 1);  // no purchase date
    asset("E", Date::fromYmd(2018, 1, 1), 500, 0, 1, {{"TGL_HAPUS", Date::fromYmd(2022, 1, 1)}});  // deleted
    LANGUAGESET(1);
    ASSERT_TRUE(REPDB_AKTTTP(owner_, rep(), nullptr, nullptr));
    const RepTable a = read("GLAKTTTP");
    ASSERT_EQ(a.rows.size(), 3u);
    EXPECT_EQ(a.row(0).at("KODE"), "A");
    // ID is the row's place in the output: A was added second but is the oldest accepted asset, so
    // it gets 1.
    EXPECT_EQ(a.row(0).at("ID"), "1");
    EXPECT_EQ(a.row(1).at("KODE"), "B");
    EXPECT_EQ(a.row(1).at("ID"), "2");
    // 48 months from March 2020 end in February 2024, a leap year, hence the 29th.
    EXPECT_EQ(a.row(1).at("AKH_SUSUT"), "20240229");
    EXPECT_EQ(a.row(1).at("AKH_SUSUT2"), "20240229");
    EXPECT_EQ(a.row(2).at("TGL_JUAL"), "20210520");
    // A sale ends depreciation with the month before it: sold on 20 May 2021 gives 30 April, even
    // though that lies before the purchase.
    EXPECT_EQ(a.row(2).at("AKH_SUSUT2"), "20210430");
    const RepTable r = read("GLAKTRIN");
    ASSERT_EQ(r.rows.size(), 48u + 12u);
    EXPECT_EQ(r.row(0).at("AKTTTP_ID"), "2");
    EXPECT_EQ(r.row(0).at("PERIODE"), "202003");
    EXPECT_EQ(r.row(0).at("PERIODE_EX"), "Mar 2020");
    // August is checked because its short name differs between the languages; Mar reads the same
    // in both.
    EXPECT_EQ(r.row(5).at("PERIODE_EX"), "Agt 2020");
    // 12,000,000 spread over 48 months is 250,000 a month.
    EXPECT_EQ(r.row(0).at("SUSUT"), "250000.00");
    EXPECT_EQ(r.row(47).at("PERIODE"), "202402");
    EXPECT_EQ(r.row(47).at("AKUMPENY"), "12000000.00");
    EXPECT_EQ(r.row(47).at("NILAI"), "12000000.00");
    // Sold in its purchase month: twelve rows, nothing depreciated.
    for (size_t k = 48; k < 60; ++k) {
        EXPECT_EQ(r.row(k).at("AKTTTP_ID"), "3");
        EXPECT_EQ(r.row(k).at("SUSUT"), "0.00");
        EXPECT_EQ(r.row(k).at("AKUMPENY"), "0.00");
    }
    // The index, built after the rows, finds an asset's first month.
    ASSERT_TRUE(VOOPEN("GLAKTRIN.DBF", "CHK", {}, rep(), true));
    {
        ALIASSELECT sel("CHK");
        VOSETORDER("AKTTTP_ID");
        ASSERT_TRUE(VOSEEK(FieldValue(3.0)));
        // Record numbers start at 1, so asset 3 begins at 49, after the 48 rows of asset 2; asset
        // 1 has none.
        EXPECT_EQ(CURRENTAREA()->recno(), 49u);
        EXPECT_EQ(VOORDERKEYCOUNT("AKTTTP_ID"), 60u);
    }
    // CHK must let go of the file before the second run, which replaces GLAKTRIN.DBF.
    VOCLOSEAREA("CHK");
    LANGUAGESET(2);
    ASSERT_TRUE(REPDB_AKTTTP(owner_, rep(), nullptr, nullptr));
    EXPECT_EQ(read("GLAKTRIN").row(5).at("PERIODE_EX"), "Aug 2020");
}

TEST_F(RepAssetTest, ValueTooWideForTheReportFieldIsRefused)
{
    LANGUAGESET(2);
    // NILAI is N 15 2, which leaves 12 integer digits beside the point and two decimals.
    // NILAI_BELI, N 19 4, has room for 14, so the refusal comes from the schedule.
    asset("BIG", Date::fromYmd(2020, 1, 1), 5000000000000.0, 0, 1);  // 13 integer digits
    EXPECT_FALSE(REPDB_AKTTTP(owner_, rep(), nullptr, nullptr));
    const auto texts = boxTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("GLAKTRIN"), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find("NILAI"), std::string::npos);
    EXPECT_NE(texts[0].find("BIG"), std::string::npos);
    EXPECT_FALSE(ISOPENED("GLAKTRIN"));
}

struct RepAssetCaption : DBTEXTVIEW {
    std::vector<std::string> texts;
    void CAPTION(const std::string& t) override { texts.push_back(t); }
};

TEST_F(RepAssetTest, CancelStopsBeforeTheNextAsset)
{
    asset("A", Date::fromYmd(2020, 1, 1), 1200, 0, 1);
    asset("B", Date::fromYmd(2020, 2, 1), 1200, 0, 1);
    struct Owner : REPDBFLAGOWNER {
        int calls = 0;
        // The first call leaves flag true and the second clears it, so the run ends with one of
        // the two assets written.
        void PROCESSPENDING() override { flag = ++calls < 2; }
    } o;
    RepAssetCaption caption;
    EXPECT_FALSE(REPDB_AKTTTP(o, rep(), &caption, nullptr));
    EXPECT_EQ(caption.texts, (std::vector<std::string>{"1 / 2   ( 50% )"}));
    EXPECT_EQ(read("GLAKTTTP").rows.size(), 1u);
    // Life 1 gives 12 months: the asset written before the cancel keeps its whole schedule.
    EXPECT_EQ(read("GLAKTRIN").rows.size(), 12u);
}

}  // namespace
