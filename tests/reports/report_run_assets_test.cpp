// Step 9 of the report run with the report writers: the fixed-asset sets equal the
// register's own sets but for the run's cut-off (an asset bought after the period
// is left out, a sale after it is blank), and the sale of the period is journalled
// in the report copy.

#include "ledger/period/report_run.h"
#include "reports/repdb_aktttp.h"
#include "reports/repdb_fixture.h"
#include "reports/report_run_writers.h"

namespace {

class RunAssetsTest : public RepDbTest {
protected:
    void SetUp() override {
        RepDbTest::SetUp();
        DBKONTRO& k = DBKONTROGET();
        k.WAKTIFBULAN = 3;
        k.WAKTIFTAHUN = 2024;
        k.WSTARTBULAN = 1;
        k.DWPERLABAJALAN = 30;
        k.DWPERLABASBLM = 30;
        table(INITDB_DIVISI());
        table(INITDB_KURSMA());
        table(INITDB_PCOCTR());
        table(INITDB_JURNAL());
        table(INITDB_JURREK());
        account(10, "11100", "Kas");
        account(30, "31100", "Laba Berjalan", {{"DEBET", false}});
        account(60, "13000", "Kendaraan", {{"GOLONGAN", 3.0}, {"PERKIR_1", 61.0}, {"PERKIR_2", 62.0}});
        account(61, "13900", "Akumulasi");
        account(62, "71000", "Beban Penyusutan");
        account(70, "72000", "Laba Rugi Aktiva");
        asset("A", Date::fromYmd(2020, 3, 1), Date::fromYmd(2024, 3, 10));  // sold in the period
        asset("B", Date::fromYmd(2024, 5, 1), Date());                      // bought after it
        asset("C", Date::fromYmd(2021, 1, 1), Date::fromYmd(2024, 6, 1));   // sold after it
        period::REPORTWRITERSINSTALL(REPORTRUN_WRITERS());
    }
    void TearDown() override {
        period::REPORTWRITERSINSTALL(nullptr);
        REPDB_CLOSEALL();
        RepDbTest::TearDown();
    }
    void asset(const std::string& code, Date bought, Date sold) {
        add(area("G_AKTTTP"), {{"TGL_BELI", bought}, {"TGL_JUAL", sold}, {"DIVISI_ID", 0.0}, {"PERKIR_1", 60.0},
                               {"PERKIR_2", 70.0}, {"PERKIR_3", 10.0}, {"KODE", code}, {"NAMA", "Mobil " + code},
                               {"JUAL_KPD", std::string("Budi")}, {"NILAI_BELI", 12000000.0}, {"MTD_SUSUT", 0.0},
                               {"NIL_SUSUT", 100.0}, {"USIA_SUSUT", 5.0}, {"MAUANG_ID", 1.0},
                               {"NILAI", 3000000.0}, {"NILAI_3", 3000000.0}, {"INPUT", std::string("202001")}});
    }
};

TEST_F(RunAssetsTest, TheRunsAssetSetsAreTheRegistersButForTheCutOff)
{
    ASSERT_TRUE(REPDB_AKTTTP(owner_, rep(), nullptr, nullptr));
    const RepTable registerSet = read("GLAKTTTP");
    const RepTable registerRows = read("GLAKTRIN");
    ASSERT_EQ(registerSet.rows.size(), 3u);

    period::ReportRun run(0, rep());
    run.input.option = period::PeriodOption::OneMonth;
    run.input.month1 = 3;
    run.input.year1 = 2024;
    run.run();
    ASSERT_TRUE(run.LCONTINUEPROCESS) << testing::PrintToString(boxTexts());
    const RepTable runSet = read("GLAKTTTP");
    const RepTable runRows = read("GLAKTRIN");
    EXPECT_EQ(runSet.fields, registerSet.fields);
    EXPECT_EQ(runSet.tags, registerSet.tags);
    ASSERT_EQ(runSet.rows.size(), 2u);
    // In purchase-date order A, C, B: A is the same row; C's sale after the period
    // is blank and its account 0, its schedule still ends before the stored sale.
    EXPECT_EQ(runSet.row(0), registerSet.row(0));
    auto c = registerSet.row(1);
    ASSERT_EQ(c.at("KODE"), "C");
    c["TGL_JUAL"] = "";
    c["PERKIR_2"] = "0";
    EXPECT_EQ(runSet.row(1), c);
    EXPECT_EQ(runSet.row(1).at("AKH_SUSUT2"), "20240531");
    // The schedules of A and C, row for row; none of B.
    std::vector<std::map<std::string, std::string>> expected;
    for (const auto& r : registerRows.rows)
        if (r.at("AKTTTP_ID") != "3") expected.push_back(r);
    EXPECT_EQ(runRows.rows, expected);
    // The sale of the period is journalled in the copy; C's is not.
    std::vector<std::string> numbers;
    for (const auto& r : read("GLJURNAL").rows) numbers.push_back(r.at("NO"));
    EXPECT_EQ(numbers, (std::vector<std::string>{"#FA01", "#DEPR01"}));
    EXPECT_FALSE(run.OBSERVER[8].PROSES.empty());
}

}  // namespace
