// The cash flow's print end to end: the form looked for in the report folder, the three
// report data sets written with their fields (amounts N 19,4), the form previewed with
// its tables pointed at the report data folder and rendered offscreen, a PDF written;
// a cancel or a missing form shows nothing.
#include "kv_test_paths.h"
#include <QApplication>
#include <QDir>
#include <filesystem>
#include <fstream>

#include "ledger/ledger/cashflow_print.h"
#include "platform/print/template_def.h"
#include "repdb_fixture.h"
#include "reports/cashflow_forms.h"
#include "reports/crpexi.h"
#include "util/globals.h"
#include "util/msgbox_recorder.h"

namespace {

class CashFlowPrintTest : public RepDbTest {
protected:
    void SetUp() override {
        RepDbTest::SetUp();
        workstation_ = folder() + "/ws";
        forms_ = folder() + "/Report";
        std::filesystem::create_directories(workstation_ + "/Rep_DB");
        std::filesystem::create_directories(forms_);
        DIR_WORKSTATION_SET(windows_path(workstation_));
        DIR_REPORT_SET(windows_path(forms_));
        set_crpe_preview_runner([this](WINDOW*, std::shared_ptr<print::Report> r, const std::string& title, bool,
                                       bool, bool) { previews.push_back({r, title}); });
        CASHFLOWFORMS_INSTALL();
    }
    void TearDown() override {
        set_crpe_preview_runner(nullptr);
        CASHFLOWFORMHOOKS() = {};
        DIR_WORKSTATION_SET("");
        DIR_REPORT_SET("");
        RepDbTest::TearDown();
    }
    void makeForm(const std::string& name = "Form Arus Kas.rp3") {
        print::TemplateDef def;
        def.text(print::SummaryText::ReportTitle) = "Form Arus Kas";
        def.top_margin = def.left_margin = def.right_margin = def.bottom_margin = 72;
        def.sections = {
            print::FormSection{1, "GLARSKAS", {{"GLARSKAS", "", "C:\\Lama\\GLARSKAS.DBF", "C:\\Lama\\GLARSKAS.CDX"}}},
            print::FormSection{2, "GLAKPERK", {{"GLAKPERK", "", "C:\\Lama\\GLAKPERK.DBF", ""}}},
            print::FormSection{3, "GLKONTRO", {{"GLKONTRO", "", "C:\\Lama\\GLKONTRO.DBF", ""}}},
        };
        print::write_template(forms_ + "/" + name, def);
    }
    static CASHFLOWPRINTJOB job() {
        CASHFLOWPRINTJOB j;
        j.from = Date::fromYmd(2024, 3, 1);
        j.to = Date::fromYmd(2024, 3, 31);
        j.period = "Maret 2024";
        j.division = "--- Semua Divisi ---";
        j.accounts = {{21, "1.1300", "Kas", 1, false}, {20, "1.1200", "Bank BCA", 1, false}};
        CASHFLOWROW open;
        open.PERKIR_KD = "-----";
        open.PERKIR_NM = "SALDO AWAL";
        open.SALDO = rt::Decimal(1000);
        CASHFLOWROW sales;
        sales.PERKIR_ID = 40;
        sales.PERKIR_KD = "4.1000";
        sales.PERKIR_NM = "Penjualan";
        // beyond N 15,2: a year of receipts of a large company
        sales.DEBET = *rt::Decimal::parse("1234567890123.45");
        sales.SALDO = sales.DEBET + open.SALDO;
        j.rows = {open, sales};
        return j;
    }
    struct Preview {
        std::shared_ptr<print::Report> report;
        std::string title;
    };
    std::vector<Preview> previews;
    std::string workstation_, forms_;
};

// The print loads "<report folder>\\Form Arus Kas.rp3": a lone ".rpt" of the name does not
// count (the window would offer a print that shows nothing), and a form that does not
// load is said instead of a silent nothing.
TEST_F(CashFlowPrintTest, OnlyTheFormThePrintLoadsCounts) {
    kv::MsgBoxRecorder rec;
    kv::MsgBoxRecorder::Scope use{rec};
    EXPECT_FALSE(CASHFLOWFORMEXISTS("Form Arus Kas"));
    std::ofstream(forms_ + "/Form Arus Kas.rpt") << "x";
    EXPECT_FALSE(CASHFLOWFORMEXISTS("Form Arus Kas"));
    EXPECT_FALSE(CASHFLOWFORMHOOKS().exists("Form Arus Kas"));
    makeForm();
    EXPECT_TRUE(CASHFLOWFORMEXISTS("Form Arus Kas"));
    EXPECT_FALSE(CASHFLOWFORMEXISTS("Form Jurnal"));
    // a damaged form: the data sets are written, nothing is shown, the user is told
    std::ofstream(forms_ + "/Form Arus Kas.rp3", std::ios::trunc) << "not a form";
    const uint16_t language = LANGUAGEGET();
    LANGUAGESET(2);
    EXPECT_FALSE(CASHFLOWPRINT(nullptr, job()));
    LANGUAGESET(language);
    EXPECT_TRUE(previews.empty());
    EXPECT_TRUE(std::filesystem::exists(workstation_ + "/Rep_DB/GLARSKAS.DBF"));
    ASSERT_FALSE(rec.boxes.empty());
    EXPECT_EQ(rec.boxes.back().text.rfind("The report form cannot be opened : ", 0), 0u) << rec.boxes.back().text;
}

TEST_F(CashFlowPrintTest, DataSetsPreviewAndPdf) {
    makeForm();
    ASSERT_TRUE(CASHFLOWFORMEXISTS("Form Arus Kas"));
    ASSERT_TRUE(CASHFLOWFORMHOOKS().print(nullptr, job()));
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews[0].title, "Arus Kas");
    // the three data sets in the report data folder
    report_ = workstation_ + "/Rep_DB";
    expectStructure("GLARSKAS",
                    "PERKIR_ID N 6 0,PERKIR_KD C 6 0,PERKIR_NM C 50 0,DEBET N 19 4,KREDIT N 19 4,SALDO N 19 4,"
                    "KONTRO N 1 0",
                    {"PERKIR_ID"});
    const RepTable flow = read("GLARSKAS");
    ASSERT_EQ(flow.rows.size(), 2u);
    EXPECT_EQ(flow.row(0).at("PERKIR_KD"), "-----");
    EXPECT_EQ(flow.row(1).at("DEBET"), "1234567890123.4500");
    EXPECT_EQ(flow.row(1).at("SALDO"), "1234567891123.4500");
    const RepTable acc = read("GLAKPERK");
    ASSERT_EQ(acc.rows.size(), 2u);
    EXPECT_EQ(acc.row(0).at("PERKIR_ID"), "21");
    EXPECT_EQ(acc.row(1).at("PERKIR_NM"), "Bank BCA");
    const RepTable head = read("GLKONTRO");
    ASSERT_EQ(head.rows.size(), 1u);
    EXPECT_EQ(head.row(0).at("UTK_LAP_C"), "Maret 2024");
    EXPECT_EQ(head.row(0).at("UTK_STR_1"), "--- Semua Divisi ---");
    // the preview reads the sets, renders offscreen, and a PDF is written
    const auto layout = previews[0].report->layout(false);
    ASSERT_TRUE(layout);
    EXPECT_GE(layout->find_page("GLARSKAS", 0), 0);
    const std::string pdf = folder() + "/arus_kas.pdf";
    previews[0].report->export_pdf(pdf, false);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_GT(std::filesystem::file_size(pdf), 500u);
}

TEST_F(CashFlowPrintTest, FailedWriterStopsTheChainAndShowsNothing) {
    makeForm();
    CASHFLOWPRINTJOB j = job();
    // a writer that fails stops the chain: a data folder that cannot be written
    std::filesystem::remove_all(workstation_ + "/Rep_DB");
    std::ofstream(workstation_ + "/Rep_DB") << "not a folder";
    EXPECT_FALSE(CASHFLOWPRINT(nullptr, j));
    EXPECT_TRUE(previews.empty());
}

// The shipped form lays the window's figures out as a cash flow: opening cash, cash in by
// source and cash out by use per counter account with the running balance, the totals,
// the net change and the closing cash, equal to the window's, in both languages.
TEST_F(CashFlowPrintTest, TheShippedFormShowsTheWindowsFigures) {
    std::filesystem::copy_file(KV_SOURCE_DIR "/resources/DU2Rep/Form Arus Kas.rp3", forms_ + "/Form Arus Kas.rp3");
    CASHFLOWPRINTJOB j = job();
    auto row = [](uint32_t id, const char* code, const char* name, const char* in, const char* out) {
        CASHFLOWROW r;
        r.PERKIR_ID = id;
        r.PERKIR_KD = code;
        r.PERKIR_NM = name;
        r.DEBET = *rt::Decimal::parse(in);
        r.KREDIT = *rt::Decimal::parse(out);
        return r;
    };
    // as the window computes them: the opening row, then the counter accounts by code
    // with their running balance
    std::vector<CASHFLOWROW> rows = {row(0, "-----", "SALDO AWAL", "0", "0"),
                                     row(30, "2.1100", "Hutang Usaha", "0", "2500000"),
                                     row(40, "4.1100", "Penjualan", "3000000", "0"),
                                     row(60, "6.1100", "Biaya Sewa", "0", "1000000"),
                                     row(80, "8.1100", "Pendapatan Bunga", "50000", "15000")};
    rows[0].SALDO = rt::Decimal(10000000);
    for (size_t k = 1; k < rows.size(); ++k) rows[k].SALDO = rows[k - 1].SALDO + rows[k].DEBET - rows[k].KREDIT;
    j.rows = rows;
    const std::string closing = "9.535.000,00";  // the window's closing: the last running balance
    ASSERT_EQ(rows.back().SALDO, rt::Decimal(9535000));
    for (const uint16_t language : {uint16_t(1), uint16_t(2)}) {
        SCOPED_TRACE(language);
        const uint16_t previous = LANGUAGEGET();
        LANGUAGESET(language);
        previews.clear();
        ASSERT_TRUE(CASHFLOWPRINT(nullptr, j));
        LANGUAGESET(previous);
        ASSERT_EQ(previews.size(), 1u);
        const bool en = language == 2;
        const auto layout = previews[0].report->layout(en);
        ASSERT_EQ(layout->page_count(), 1);
        std::vector<std::string> lines = layout->page_lines(0);
        // amounts as the report's language writes them ("1.000,00" / "1,000.00")
        const auto has = [&](const std::string& want) {
            std::string l;
            size_t start = 0;
            for (;;) {
                const size_t k = want.find(" | ", start);
                std::string cell = want.substr(start, k == std::string::npos ? std::string::npos : k - start);
                if (en && cell.find(',') != std::string::npos)
                    for (char& c : cell)
                        if (c == '.' || c == ',') c = c == '.' ? ',' : '.';
                l += cell;
                if (k == std::string::npos) break;
                l += " | ";
                start = k + 3;
            }
            return std::find(lines.begin(), lines.end(), l) != lines.end();
        };
        EXPECT_TRUE(has(en ? "Code | Counter Account | Cash In | Cash Out | Balance"
                           : "Kode | Perkiraan Lawan | Kas Masuk | Kas Keluar | Saldo"))
            << testing::PrintToString(lines);
        EXPECT_TRUE(has((en ? "OPENING CASH" : "SALDO KAS AWAL") + std::string(" | 10.000.000,00")))
            << testing::PrintToString(lines);
        EXPECT_TRUE(has("2.1100 | Hutang Usaha | 2.500.000,00 | 7.500.000,00"));
        EXPECT_TRUE(has("4.1100 | Penjualan | 3.000.000,00 | 10.500.000,00"));
        EXPECT_TRUE(has("8.1100 | Pendapatan Bunga | 50.000,00 | 15.000,00 | 9.535.000,00"));
        EXPECT_TRUE(has((en ? "Total cash in and out" : "Jumlah kas masuk dan keluar") +
                        std::string(" | 3.050.000,00 | 3.515.000,00")));
        EXPECT_TRUE(has((en ? "NET INCREASE (DECREASE) IN CASH" : "KENAIKAN (PENURUNAN) KAS BERSIH") +
                        std::string(" | -465.000,00")));
        EXPECT_TRUE(has((en ? "CLOSING CASH" : "SALDO KAS AKHIR") + std::string(" | ") + closing));
        // the opening row is no counter account
        for (const std::string& l : lines) EXPECT_EQ(l.find("-----"), std::string::npos) << l;
        QDir shots(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
        shots.mkpath(QStringLiteral("."));
        const std::string pdf = shots.filePath(en ? QStringLiteral("form_arus_kas_en.pdf") : QStringLiteral("form_arus_kas.pdf"))
                                    .toStdString();
        previews[0].report->export_pdf(pdf, en);
        EXPECT_TRUE(std::filesystem::exists(pdf));
    }
}

}  // namespace
