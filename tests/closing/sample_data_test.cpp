// The sample data set as a new user meets it: made in the year folder the year-end
// closing expects, with a bank account, rates, journals, employees and their pay, so
// that report processing, the bank reconciliation, the payroll and a month close (and
// its return) run on it without a refusal.

#include "closing_fixture.h"

#include <QApplication>

#include "app/sample/sample_data.h"
#include "app/sampledata.h"
#include "db/schema/initdbtable.h"
#include "ledger/bank/bank_rekon.h"
#include "ledger/bank/winbankrekonsiliasi.h"
#include "ledger/period/close/year_end.h"
#include "ledger/period/report_run.h"
#include "payroll/basgajian.h"
#include "payroll/money_codec.h"
#include "payroll/pay_tables.h"
#include "payroll/pph21_rules.h"
#include "util/files.h"

namespace {

using closing::PeriodChangeAsk;

PeriodChangeAsk yes() {
    PeriodChangeAsk a;
    a.proceed = [] { return true; };
    a.restore = [] { return false; };
    return a;
}

class SampleDataTest : public ClosingTest {
protected:
    void SetUp() override {
        ClosingTest::SetUp();
        SAMPLEDATAFILLSET(&sample::SAMPLEDATAFILL);
        const Date today = Date::today();
        SAMPLEDATAPERIOD(today.year(), today.month(), year, month);
        sampleFolder = SAMPLEDATAFOLDER(nullptr);
        ASSERT_FALSE(sampleFolder.empty()) << testing::PrintToString(boxTexts());
        ASSERT_TRUE(rec.boxes.empty()) << testing::PrintToString(boxTexts());
        db = native_path(sampleFolder + "DU2DB");
        data = sampleFolder;
    }
    void TearDown() override {
        if (WINBANKREKONSILIASI* w = BANKREKONSILIASIWINDOW()) w->ENDWINDOW_M();
        QApplication::processEvents();
        SAMPLEDATAFILLSET({});
        ClosingTest::TearDown();
    }
    std::string sampleKontro(const char* field) { return kontro(field, db); }
    // The live rows of a table of the sample.
    std::vector<std::string> sampleRows(const std::string& table) { return rows(table, db); }
    template <class F>
    void each(const std::string& table, F f) {
        WorkAreas areas;
        WorkArea& a = areas.open(db + "/" + table + ".DU2", "EACH", {OpenMode::Shared, true});
        for (a.goTop(); !a.eof(); a.skip())
            if (!a.deleted() && kvset::date(a, "TGL_HAPUS").empty()) f(a);
    }

    int year = 0, month = 0;
    std::string sampleFolder, db;
};

}  // namespace

TEST(SamplePeriod, TheMonthBeforeTodaySoAMonthCloseCanBeTried) {
    const int cases[][4] = {{2026, 12, 2026, 11}, {2026, 6, 2026, 5}, {2027, 2, 2027, 1}, {2027, 1, 2027, 1}};
    for (const auto& c : cases) {
        int y = 0, m = 0;
        SAMPLEDATAPERIOD(c[0], c[1], y, m);
        EXPECT_EQ(y, c[2]) << c[0] << "/" << c[1];
        EXPECT_EQ(m, c[3]) << c[0] << "/" << c[1];
    }
}

TEST_F(SampleDataTest, HoldsItsPeriodBankRatesJournalsAndPay) {
    // The company folder "GLSample" with the year folder: the year-end closing finds
    // the next year's folder beside it.
    const std::string company = windows_path(dir.filePath("prog").toStdString()) + "\\GLSample\\";
    EXPECT_EQ(sampleFolder, company + std::to_string(year) + "\\");
    EXPECT_TRUE(DATAFOLDERISEXIST(company));
    EXPECT_EQ(closing::YEARENDNEXTFOLDER(sampleFolder, year), company + std::to_string(year + 1) + "\\");
    // Made once: asked again, the same folder and nothing new.
    const auto journalsBefore = sampleRows("G_JURNAL").size();
    EXPECT_EQ(SAMPLEDATAFOLDER(nullptr), sampleFolder);
    EXPECT_EQ(sampleRows("G_JURNAL").size(), journalsBefore);

    EXPECT_EQ(sampleKontro("AKT_TAHUN"), std::to_string(year));
    EXPECT_EQ(sampleKontro("AKT_BULAN"), std::to_string(month));
    EXPECT_EQ(sampleKontro("PPH_TER"), "T");
    // The first user sees every employee.
    each("G_SECURI", [](WorkArea& a) {
        if (kvset::num(a, "ID") == 1) EXPECT_EQ(DBPASSDECRYPT(kvset::str(a, "SECURI")).substr(14 + 28, 2), "00");
    });

    int banks = 0;
    each("G_PERKIR", [&](WorkArea& a) { banks += kvset::num(a, "GOLONGAN") == 5; });
    EXPECT_EQ(banks, 1);
    // The US dollar has a rate in each month.
    std::set<int> rated;
    each("G_KURSMA", [&](WorkArea& a) {
        if (kvset::num(a, "MAUANG_ID") == 2 && kvset::num(a, "KURS") > 0) rated.insert(int(kvset::num(a, "BULAN")));
    });
    EXPECT_EQ(rated.size(), 12u);

    // Balanced journals of the active month, among them US dollar lines.
    std::map<double, rt::Decimal> balance;
    int journals = 0, usdLines = 0;
    each("G_JURNAL", [&](WorkArea& a) {
        ++journals;
        EXPECT_EQ(kvset::date(a, "TANGGAL").month(), month);
        EXPECT_LE(kvset::trimmed(a, "NO").size(), 10u);
    });
    each("G_JURNEX", [&](WorkArea& a) {
        const rt::Decimal v = kvset::dec(a, "NILAI_3");
        balance[kvset::num(a, "JURNAL_ID")] += kvset::logical(a, "DEBET") ? v : -v;
        usdLines += kvset::num(a, "MAUANG_ID") == 2;
    });
    EXPECT_GE(journals, 10);
    EXPECT_GE(usdLines, 4);
    for (const auto& [id, b] : balance) EXPECT_TRUE(b.is_zero()) << id;

    // Three employees, one without NPWP, their pay of the active month stored.
    int employees = 0, withoutNpwp = 0;
    each("G_KARYAW", [&](WorkArea& a) {
        ++employees;
        withoutNpwp += kvset::trimmed(a, "NPWP").empty();
    });
    EXPECT_EQ(employees, 3);
    EXPECT_EQ(withoutNpwp, 1);
    int paid = 0;
    each("G_GAJIAN", [&](WorkArea& a) {
        if (kvset::num(a, "BULAN") != month) return;
        ++paid;
        EXPECT_GT(payroll::GAJIANVALDECRYPT(kvset::str(a, "GAJI_POKOK")), 0);
        EXPECT_GT(payroll::GAJIANVALDECRYPT(kvset::str(a, "PPH_21")), 0);
    });
    EXPECT_EQ(paid, 3);
}

TEST_F(SampleDataTest, MainPathsRunWithoutARefusal) {
    openShared();
    // Report processing over the active month.
    {
        period::ReportRun run(0, windows_path(dir.filePath("ws").toStdString()) + "\\Rep_00\\");
        QDir().mkpath(dir.filePath("ws/Rep_00"));
        run.input.option = period::PeriodOption::OneMonth;
        run.input.month1 = month;
        run.input.year1 = year;
        std::vector<std::string> errors;
        run.showError = [&](const std::string& t) { errors.push_back(t); };
        run.run();
        // Report mode ends by opening the report list: the flag stays up, no error.
        EXPECT_TRUE(run.LCONTINUEPROCESS) << testing::PrintToString(boxTexts());
        EXPECT_TRUE(errors.empty()) << testing::PrintToString(errors);
        for (const char* f : {"GLJURNEX.DBF", "GLPERSAL.DBF", "GLARSKAS.DBF"})
            EXPECT_TRUE(QFile::exists(dir.filePath("ws/Rep_00/") + f)) << f;
    }
    // The bank reconciliation opens on the bank account with the month's lines.
    {
        rec.clear();
        WINBANKREKONSILIASI* w = BANKREKONSILIASIOPEN(nullptr);
        QApplication::processEvents();
        ASSERT_NE(w, nullptr) << testing::PrintToString(boxTexts());
        w->SELECTTAB(1);
        ASSERT_NE(w->OWINBANKREKONSILIASIAKTIF, nullptr);
        EXPECT_GE(w->OWINBANKREKONSILIASIAKTIF->ODCBBROWSER1->OBBANKREKONSILIASI->LASTREC(), 8u);
        w->ENDWINDOW_M();
        QApplication::processEvents();
    }
    // The payroll computes every row; the employee without NPWP carries the surcharge.
    {
        using namespace payroll;
        TablePayrollData pd(native_path(RET_DIR_DB()), payroll_settings_from(DBKONTROGET()), USERLEVEL());
        ASSERT_TRUE(pd.ok());
        BASGAJIAN pay(pd);
        pay.LOADYEAR();
        for (const PayEmployee& e : pd.employees()) EXPECT_TRUE(pay.ADDRECORD(e, false, false, false));
        ASSERT_EQ(pay.LASTREC(), 3u);
        EXPECT_FALSE(pay.HASERRORS());
        int withoutNpwp = 0;
        for (uint32_t r = 1; r <= pay.LASTREC(); ++r) {
            const PayRow row = pay.ROW(r);
            EXPECT_GT(row.f.pph21, 0) << row.nama;
            withoutNpwp += row.npwp.find_first_not_of(" ") == std::string::npos;
        }
        EXPECT_EQ(withoutNpwp, 1);
    }
    // A month close, and back again.
    if (month < 12) {
        rec.clear();
        ASSERT_TRUE(closing::TUTUPBUKU(nullptr, false, month + 1, yes())) << testing::PrintToString(boxTexts());
        EXPECT_EQ(sampleKontro("AKT_BULAN"), std::to_string(month + 1));
        rec.clear();
        ASSERT_TRUE(closing::TUTUPBUKU(nullptr, false, month, yes())) << testing::PrintToString(boxTexts());
        EXPECT_EQ(sampleKontro("AKT_BULAN"), std::to_string(month));
    }
}
