// The bank reconciliation's print: the four data sets with the tab's rows, all
// divisions as -1 with the combination row, no print after a cancelled or failed step,
// the report language used for the texts and put back afterwards.

#include "reports/report_lists_fixture.h"

#include "ledger/bank/bank_print.h"
#include "ledger/bank/bank_rekon.h"
#include "reports/bank_forms.h"

namespace {

class BankFormsTest : public ReportListTest {
protected:
    void SetUp() override {
        ReportListTest::SetUp();
        // The report data folder is the fixture's report folder.
        DIR_WORKSTATION_SET(windows_path(folder()));
        table(INITDB_DIVISI());
        account(20, "11200", "Bank BCA", {{"GOLONGAN", 5.0}});
        templateFile(kBankForm);
        rows_ = bankrec::BASBANKREKONSILIASI();
        addRow(Date::fromYmd(2024, 3, 5), Date(), "setoran", 100, 0);
        addRow(Date(), Date::fromYmd(2024, 3, 20), "biaya", 0, 7);
        job_.account = RETURN_PERKIR(20);
        job_.rows = rows_.get();
        job_.book = rt::Decimal(1245);
    }
    void TearDown() override {
        BANKPRINTLANGUAGE() = {};
        ReportListTest::TearDown();
    }
    void addRow(Date acc, Date bank, const std::string& note, long long d, long long k) {
        rows_->APPEND();
        rows_->FIELDPUT("ACC_TGL", grid::Value(acc));
        rows_->FIELDPUT("BANK_TGL", grid::Value(bank));
        rows_->FIELDPUT("CATATAN", grid::Value(note));
        rows_->FIELDPUT("DEBET", grid::Value(rt::Decimal(d)));
        rows_->FIELDPUT("KREDIT", grid::Value(rt::Decimal(k)));
    }
    std::unique_ptr<BARRAYSERVER> rows_;
    BANKPRINTJOB job_;
};

TEST_F(BankFormsTest, FourDataSetsWithTheRowsAndOneDivision) {
    job_.division = 0;
    std::vector<std::string> steps;
    ASSERT_TRUE(BANKPRINTWRITE(owner_, rep(), job_, [&](const std::string& t) { steps.push_back(t); }, nullptr,
                               nullptr));
    EXPECT_EQ(steps, (std::vector<std::string>{"Profile Perusahaan & Sistem Konfigurasi", "Tabel Divisi",
                                               "Tabel Mata uang", "Tabel Bank Rekonsiliasi"}));
    EXPECT_FALSE(ISOPENED("KONTRO"));
    const RepTable p = read("GLPERBAN");
    ASSERT_EQ(p.rows.size(), 1u);
    EXPECT_EQ(p.row(0).at("DIVISI_ID"), "0");
    EXPECT_EQ(p.row(0).at("SAL_AKHIR"), "1245.0000");
    const RepTable r = read("GLBANREK");
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.row(0).at("DEBET"), "100.0000");
    EXPECT_EQ(r.row(1).at("KREDIT"), "7.0000");
    EXPECT_EQ(r.row(1).at("BANK_TGL"), "20240320");
    EXPECT_EQ(read("GLDIVISI").row(0).at("ID"), "0");
    EXPECT_TRUE(exists("GLKONTRO.DBF"));
    EXPECT_TRUE(exists("GLMAUANG.DBF"));
}

// All divisions: -1 in the three-digit field, and the combination row that names it.
TEST_F(BankFormsTest, AllDivisionsWriteMinusOneAndTheCombinationRow) {
    for (long long all : {bankrec::kAllDivisions, -1LL}) {
        job_.division = all;
        ASSERT_TRUE(BANKPRINTWRITE(owner_, rep(), job_, {}, nullptr, nullptr));
        EXPECT_EQ(read("GLPERBAN").row(0).at("DIVISI_ID"), "-1");
        const RepTable d = read("GLDIVISI");
        ASSERT_FALSE(d.rows.empty());
        EXPECT_EQ(d.row(0).at("ID"), "-1");
        EXPECT_EQ(d.row(0).at("NAMA"), "GABUNGAN");
    }
}

// Cancel during any step: the later steps write nothing and the result is FALSE, so
// the form is not printed with stale data sets.
TEST_F(BankFormsTest, CancelledStepStopsEverything) {
    for (size_t cancelAt : {0u, 2u, 3u}) {
        SCOPED_TRACE(cancelAt);
        for (const char* f : {"GLDIVISI.DBF", "GLMAUANG.DBF", "GLPERBAN.DBF"}) std::filesystem::remove(repFile(f));
        REPDBFLAGOWNER owner;
        size_t n = 0;
        const bool ok = BANKPRINTWRITE(owner, rep(), job_, [&](const std::string&) {
            if (n++ == cancelAt) owner.flag = false;
        }, nullptr, nullptr);
        EXPECT_FALSE(ok);
        EXPECT_FALSE(exists("GLPERBAN.DBF"));
        EXPECT_EQ(exists("GLDIVISI.DBF"), cancelAt > 1);
        EXPECT_FALSE(ISOPENED("KONTRO"));
    }
}

// English chosen while the program runs in Indonesian: English texts and names, the
// form handed to the print layer, Indonesian again afterwards. A cancelled language
// question writes and prints nothing.
TEST_F(BankFormsTest, PrintInTheChosenLanguage) {
    LANGUAGESET(1);
    BANKPRINTLANGUAGE() = [](WINDOW*) -> uint16_t { return 2; };
    ASSERT_TRUE(BANKPRINT(nullptr, job_));
    EXPECT_EQ(LANGUAGEGET(), 1);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].title, "Bank Reconciliation");
    EXPECT_NE(starts[0].report_file.find("Form Bank Rekonsiliasi.rpt"), std::string::npos);
    EXPECT_EQ(read("GLPERBAN").row(0).at("NAMA"), "Bank BCA EN");
    std::filesystem::remove(repFile("GLPERBAN.DBF"));
    BANKPRINTLANGUAGE() = [](WINDOW*) -> uint16_t { return 0; };
    EXPECT_FALSE(BANKPRINT(nullptr, job_));
    EXPECT_EQ(starts.size(), 1u);
    EXPECT_FALSE(exists("GLPERBAN.DBF"));
    EXPECT_EQ(LANGUAGEGET(), 1);
}

}  // namespace
