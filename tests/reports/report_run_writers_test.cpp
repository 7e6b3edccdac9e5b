// The report run with the report writers installed: its head tables and chart reach
// the report folder, the chart's balance rows carry the run's sums, the step list
// shows each writer's progress, and a cancelled run leaves the later sets unwritten.

#include "ledger/period/report_run.h"
#include "reports/repdb_fixture.h"
#include "reports/report_run_writers.h"

namespace {

class RunWritersTest : public RepDbTest {
protected:
    void SetUp() override {
        RepDbTest::SetUp();
        DBKONTRO& k = DBKONTROGET();
        k.CNAMA = "PT Contoh";
        k.WAKTIFBULAN = 3;
        k.WAKTIFTAHUN = 2024;
        k.WSTARTBULAN = 1;
        k.DWPERLABAJALAN = 30;
        k.DWPERLABASBLM = 30;
        add(table(INITDB_DIVISI()), {{"ID", 1.0}, {"NAMA", std::string("Cabang")}});
        add(table(INITDB_KURSMA()), {{"MAUANG_ID", 2.0}, {"BULAN", 3.0}, {"KURS", 15000.0}});
        add(table(INITDB_PCOCTR()), {{"ID", 1.0}, {"KODE", std::string("PC1")}, {"NAMA", std::string("Pusat")}});
        table(INITDB_JURNAL());
        account(10, "11100", "Kas", {{"DEBET", true}});
        account(20, "21100", "Hutang", {{"DEBET", false}});
        account(30, "31100", "Laba Berjalan", {{"DEBET", false}});
        balance(10, 1, 0, 500, 500);
        balance(20, 1, 0, -500, -500);
        period::REPORTWRITERSINSTALL(REPORTRUN_WRITERS());
    }
    void TearDown() override {
        period::REPORTWRITERSINSTALL(nullptr);
        REPDB_CLOSEALL();
        RepDbTest::TearDown();
    }
    std::unique_ptr<period::ReportRun> make() {
        auto r = std::make_unique<period::ReportRun>(0, rep());
        r->input.option = period::PeriodOption::OneMonth;
        r->input.month1 = 3;
        r->input.year1 = 2024;
        r->fillSteps();
        return r;
    }
};

TEST_F(RunWritersTest, HeadTablesAndChartReachTheFolderWithTheOpeningBalances)
{
    auto run = make();
    run->run();
    ASSERT_TRUE(run->LCONTINUEPROCESS) << testing::PrintToString(boxTexts());
    for (const char* f : {"GLKONTRO.DBF", "GLDIVISI.DBF", "GLMAUANG.DBF", "GLKURSMA.DBF", "GLGRPPER.DBF",
                          "GLPERKIR.DBF", "GLSUBLED.DBF", "GLPCOCTR.DBF", "GLPERSAL.DBF", "GLJURNAL.DBF"})
        EXPECT_TRUE(exists(f)) << f;
    // The run closed what the writers left open.
    for (const char* a : {"KONTRO", "GLPERKIR", "GLSUBLED", "GLPERSAL"}) EXPECT_FALSE(ISOPENED(a)) << a;
    // The period reached the company row; the accounts reached the chart set.
    const RepTable kontro = read("GLKONTRO");
    ASSERT_EQ(kontro.rows.size(), 1u);
    const RepTable chart = read("GLPERKIR");
    std::set<std::string> codes;
    for (const auto& r : chart.rows) codes.insert(r.at("KODE"));
    EXPECT_EQ(codes, (std::set<std::string>{"11100", "21100", "31100"}));
    // The chart step's balance rows hold the openings, and no row had to be added.
    EXPECT_TRUE(run->notes.empty()) << testing::PrintToString(run->notes);
    std::map<std::string, std::string> opening;
    for (const auto& r : read("GLPERSAL").rows)
        if (r.at("DIVISI_ID") == "1") opening[r.at("PERKIR_ID")] = r.at("SAL_AWAL");
    EXPECT_EQ(opening["10"], "500.0000");
    EXPECT_EQ(opening["20"], "-500.0000");
    // Every writer's step row shows its progress.
    for (int s = 1; s <= 7; ++s) EXPECT_FALSE(run->OBSERVER[size_t(s - 1)].PROSES.empty()) << s;
}

TEST_F(RunWritersTest, CancelDuringTheHeadTablesWritesNoChart)
{
    auto run = make();
    // The second writer's first progress call cancels, as the window's Cancel button would.
    int calls = 0;
    run->stepChanged = [&](int step) {
        if (step == 2 && ++calls == 1) run->cancel();
    };
    run->run();
    EXPECT_FALSE(run->LCONTINUEPROCESS);
    EXPECT_TRUE(exists("GLKONTRO.DBF"));
    for (const char* f : {"GLGRPPER.DBF", "GLPERKIR.DBF", "GLPERSAL.DBF", "GLJURNAL.DBF"}) EXPECT_FALSE(exists(f)) << f;
}

}  // namespace
