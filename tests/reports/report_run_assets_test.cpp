// Step 9 of the report run with the report writers: the fixed-asset sets equal the
// register's own sets but for the run's cut-off (an asset bought after the period
// is left out, a sale after it is blank), and the sale of the period is journalled
// in the report copy.

#include <memory>

#include "ledger/period/report_run.h"
#include "platform/print/report_data.h"
#include "platform/print/report_layout.h"
#include "platform/print/template_def.h"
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
    // The report run over March 2024, run through.
    std::unique_ptr<period::ReportRun> runMarch() {
        auto run = std::make_unique<period::ReportRun>(0, rep());
        run->input.option = period::PeriodOption::OneMonth;
        run->input.month1 = 3;
        run->input.year1 = 2024;
        run->run();
        return run;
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

    const auto run = runMarch();
    ASSERT_TRUE(run->LCONTINUEPROCESS) << testing::PrintToString(boxTexts());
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
    EXPECT_FALSE(run->OBSERVER[8].PROSES.empty());
}

// The register of the month of a sale, printed over the run's sets: the asset sold
// shows, as sold, beside its figures, and is not in the totals of the assets held;
// those totals are what the ledger's asset account and its accumulated depreciation
// hold after the run's journals of the month (the sale's #FA, the depreciation).
TEST_F(RunAssetsTest, TheRegistersTotalsAreTheLedgersAssetAccountsAfterASale) {
    // The books at the month's start: A and C at cost, and their depreciation up to
    // February as the register's own schedule has it.
    ASSERT_TRUE(REPDB_AKTTTP(owner_, rep(), nullptr, nullptr));
    double accumulated = 0;
    for (const auto& r : read("GLAKTRIN").rows)
        if (r.at("AKTTTP_ID") != "3" && r.at("PERIODE") <= "202402") accumulated += std::stod(r.at("SUSUT"));
    ASSERT_GT(accumulated, 0);
    balance(60, 0, 0, 24000000, 24000000);
    balance(61, 0, 0, -accumulated, -accumulated);
    REPDB_CLOSEALL();

    const auto run = runMarch();
    ASSERT_TRUE(run->LCONTINUEPROCESS) << testing::PrintToString(boxTexts());
    REPDB_CLOSEALL();
    // the ledger's balances at the month's end
    auto ledger = [&](const char* account) {
        double v = 0;
        for (const auto& r : read("GLPERSAL").rows)
            if (r.at("PERKIR_ID") == account && r.at("DIVISI_ID") == "0" && r.at("SUBLED_ID") == "0")
                v += std::stod(r.at("SAL_AWAL")) + std::stod(r.at("TOT_DEB")) - std::stod(r.at("TOT_KRD")) +
                     std::stod(r.at("TAMBAH"));
        return v;
    };
    const double cost = ledger("60"), depreciation = -ledger("61");
    EXPECT_EQ(cost, 12000000);  // A's cost has left the books

    {
        // (the register prints in the language the run wrote its sets in)
        const bool english = false;
        print::ReportSource source;
        source.def = print::read_template(KV_SOURCE_DIR "/resources/DU2Rep/08 LAPORAN AKTIVA TETAP.rpt");
        source.folder = repFile("");
        source.english = english;
        auto data = std::make_shared<print::ReportData>(print::load_report_data(source));
        print::ReportLayout layout(data, print::PageSetup::of(source.def));
        std::vector<std::string> lines;
        for (int p = 0; p < layout.page_count(); ++p)
            for (const std::string& l : layout.page_lines(p)) lines.push_back(l);
        auto cells = [](const std::string& l) {
            std::vector<std::string> out;
            size_t at = 0;
            for (size_t k; (k = l.find(" | ", at)) != std::string::npos; at = k + 3) out.push_back(l.substr(at, k - at));
            out.push_back(l.substr(at));
            return out;
        };
        auto figure = [&](const std::string& t) {
            std::string d;
            for (char c : t)
                if (std::isdigit(static_cast<unsigned char>(c)) || c == '-') d += c;
                else if (c == (english ? '.' : ',')) d += '.';
            return std::stod(d);
        };
        auto line_of = [&](const std::string& start) {
            for (const std::string& l : lines)
                if (l.rfind(start, 0) == 0) return cells(l);
            ADD_FAILURE() << "no line \"" << start << "\": " << testing::PrintToString(lines);
            return std::vector<std::string>(5, "0");
        };
        // A sold in the month: listed, as sold; C held; B not yet bought
        const std::vector<std::string> a = line_of("A | Mobil A");
        EXPECT_EQ(a.back(), english ? "Sold 10/03/2024" : "Dijual 10/03/2024");
        line_of("C | Mobil C");
        for (const std::string& l : lines) EXPECT_NE(l.rfind("B | ", 0), 0u) << l;
        // totals of the assets held (cost, accumulated, this month, book value) tie to the ledger
        for (const std::string& total : {std::string(english ? "Total Kendaraan" : "Jumlah Kendaraan"),
                                         std::string(english ? "TOTAL FIXED ASSETS" : "JUMLAH AKTIVA TETAP")}) {
            const std::vector<std::string> t = line_of(total);
            ASSERT_EQ(t.size(), 5u) << total;
            EXPECT_EQ(figure(t[1]), cost) << total;
            EXPECT_EQ(figure(t[2]), depreciation) << total;
            EXPECT_EQ(figure(t[4]), cost - depreciation) << total;
        }
        // what left the books is named apart
        const std::vector<std::string> gone = line_of(english ? "Sold / written off" : "Dijual / rusak / hilang");
        ASSERT_EQ(gone.size(), 5u);
        EXPECT_EQ(figure(gone[1]), 12000000);
        EXPECT_EQ(figure(gone[1]) - figure(gone[2]), figure(gone[4]));
    }
}

}  // namespace
