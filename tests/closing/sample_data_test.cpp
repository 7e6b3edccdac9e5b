// The sample data set as a new user meets it: made in the year folder the year-end
// closing expects, with a bank account, rates, journals, employees and their pay, so
// that report processing, the bank reconciliation, the payroll and a month close (and
// its return) run on it without a refusal.

#include "kv_test_paths.h"
#include "closing_fixture.h"
#include "common/pdf_words.h"

#include <filesystem>
#include <regex>

#include <QApplication>

#include "app/sample/sample_data.h"
#include "app/sampledata.h"
#include "db/schema/initdbtable.h"
#include "db/settings/settings_tables.h"
#include "gui/grid/bdbserver.h"
#include "ledger/bank/bank_rekon.h"
#include "ledger/bank/winbankrekonsiliasi.h"
#include "ledger/period/close/year_end.h"
#include "ledger/period/report_run.h"
#include "ledger/period/system_journals.h"
#include "ledger/period/winproseslaporan.h"
#include "gui/button/checkbox.h"
#include "gui/list/domain_combos.h"
#include "ledger/period/close/period_change.h"
#include "platform/grid/gridserver.h"
#include "platform/runtime/text_case.h"
#include "payroll/basgajian.h"
#include "payroll/money_codec.h"
#include "payroll/pay_tables.h"
#include "payroll/pay_report_runs.h"
#include "payroll/pph21_rules.h"
#include "payroll/slip_search.h"
#include "payroll/slip_totals.h"
#include "platform/print/report_data.h"
#include "platform/print/report_layout.h"
#include "platform/print/template_def.h"
#include "reports/repdb_common.h"
#include "reports/repdb_stage.h"
#include "util/datafiles.h"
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
        const Date today = sampleDay();
        SAMPLEDATATODAYSET(today);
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
        SAMPLEDATATODAYSET({});
        ClosingTest::TearDown();
    }
    // Prints a shipped layout over the data sets of `folder` (native) to a PDF kept
    // under the build folder ("sample/<name>.pdf"); the text of its pages.
    QString print(const std::string& layout, const std::string& folder) {
        print::ReportSource source;
        source.def = print::read_template(KV_SOURCE_DIR "/resources/DU2Rep/" + layout + ".rpt");
        source.folder = folder;
        auto data = std::make_shared<print::ReportData>(print::load_report_data(source));
        print::ReportLayout pages(data, print::PageSetup::of(source.def));
        EXPECT_GE(pages.page_count(), 1) << layout;
        QDir().mkpath(QStringLiteral(KV_TEST_BINARY_DIR "/sample"));
        const std::string pdf = std::string(KV_TEST_BINARY_DIR "/sample/") + layout + ".pdf";
        print::write_pdf(pages, QString::fromStdString(pdf), QString::fromStdString(layout));
        EXPECT_GT(std::filesystem::file_size(pdf), 1000u) << layout;
        QString text;
        for (int page = 0; page < pages.page_count(); ++page) text += pages.page_text(page) + QStringLiteral("\n");
        return text;
    }
    // The day the sample is made on.
    virtual Date sampleDay() const { return Date::today(); }
    std::string sampleKontro(const char* field) { return kontro(field, db); }
    std::map<std::string, uint32_t> accountIds() {
        std::map<std::string, uint32_t> ids;
        each("G_PERKIR", [&](WorkArea& a) { ids[kvset::trimmed(a, "KODE")] = uint32_t(kvset::num(a, "ID")); });
        return ids;
    }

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

// Made in January: the previous year's books up to December.
class SampleDataInJanuary : public SampleDataTest {
protected:
    Date sampleDay() const override { return Date::fromYmd(2027, 1, 15); }
};

TEST(SamplePeriod, TheMonthBeforeTodayWithAtLeastThreeMonthsOnTheBooks) {
    // Today's year and month -> the sample's year and active month.
    const int cases[][4] = {{2026, 12, 2026, 11}, {2026, 6, 2026, 5}, {2026, 4, 2026, 3},
                            {2027, 3, 2026, 12}, {2027, 2, 2026, 12}, {2027, 1, 2026, 12}};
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
        if (kvset::num(a, "ID") == 1) {
            EXPECT_EQ(DBPASSDECRYPT(kvset::str(a, "SECURI")).substr(14 + 28, 2), "00");
        }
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

    // Balanced journals in every month from January to the active one, among them US
    // dollar lines; the closed months carry the system journals of their close
    // (depreciation of the fixed assets among them).
    std::map<double, rt::Decimal> balance;
    std::map<int, int> journalsIn;
    std::map<double, std::string> numbers;
    int usdLines = 0;
    each("G_JURNAL", [&](WorkArea& a) {
        const Date d = kvset::date(a, "TANGGAL");
        EXPECT_EQ(d.year(), year);
        ++journalsIn[d.month()];
        numbers[kvset::num(a, "ID")] = kvset::trimmed(a, "NO");
        EXPECT_LE(kvset::trimmed(a, "NO").size(), 10u);
    });
    const std::map<std::string, uint32_t> ids = accountIds();
    std::map<double, int> monthOf;
    each("G_JURNAL", [&](WorkArea& a) { monthOf[kvset::num(a, "ID")] = kvset::date(a, "TANGGAL").month(); });
    std::map<int, rt::Decimal> depreciation;
    each("G_JURNEX", [&](WorkArea& a) {
        const rt::Decimal v = kvset::dec(a, "NILAI_3");
        balance[kvset::num(a, "JURNAL_ID")] += kvset::logical(a, "DEBET") ? v : -v;
        usdLines += kvset::num(a, "MAUANG_ID") == 2;
        if (kvset::num(a, "PERKIR_ID") == ids.at("62010") || kvset::num(a, "PERKIR_ID") == ids.at("62020"))
            depreciation[monthOf[kvset::num(a, "JURNAL_ID")]] += v;
    });
    EXPECT_GE(month, 3);
    for (int m = 1; m <= month; ++m) EXPECT_GE(journalsIn[m], 14) << "month " << m;
    EXPECT_EQ(journalsIn.size(), size_t(month));
    EXPECT_GE(usdLines, 4 * month);
    for (const auto& [id, b] : balance) EXPECT_TRUE(b.is_zero()) << numbers[id];
    // Office equipment 36,000,000 over 4 years: 750,000 a month from January; the car
    // 245,000,000 over 8 years from February.
    EXPECT_EQ(depreciation[1], rt::Decimal(750000));
    for (int m = 2; m < month; ++m) {
        EXPECT_GT(depreciation[m], rt::Decimal(750000 + 2552000)) << m;
        EXPECT_LT(depreciation[m], rt::Decimal(750000 + 2553000)) << m;
    }
    EXPECT_TRUE(depreciation[month].is_zero()) << "the active month's are booked at its close";

    // Three employees, one without NPWP, their pay of the active month stored; two men
    // and a woman, in the sex field's values (0 male, 1 female).
    int employees = 0, withoutNpwp = 0;
    std::map<int, int> sexes;
    each("G_KARYAW", [&](WorkArea& a) {
        ++employees;
        withoutNpwp += kvset::trimmed(a, "NPWP").empty();
        ++sexes[int(kvset::num(a, "JENIS_KEL"))];
    });
    EXPECT_EQ(employees, 3);
    EXPECT_EQ(withoutNpwp, 1);
    EXPECT_EQ(sexes, (std::map<int, int>{{0, 2}, {1, 1}}));
    std::map<int, int> paid;
    each("G_GAJIAN", [&](WorkArea& a) {
        const int m = int(kvset::num(a, "BULAN"));
        ++paid[m];
        EXPECT_GT(payroll::GAJIANVALDECRYPT(kvset::str(a, "GAJI_POKOK")), 0) << m;
        EXPECT_GT(payroll::GAJIANVALDECRYPT(kvset::str(a, "PPH_21")), 0) << m;
    });
    for (int m = 1; m <= month; ++m) EXPECT_EQ(paid[m], 3) << "month " << m;

    // Opening balances that balance.
    rt::Decimal debit, credit;
    int opening = 0;
    each("G_PERSAL", [&](WorkArea& a) {
        const rt::Decimal v = kvset::dec(a, "SAL_AWAL_3");
        if (v.is_zero()) return;
        ++opening;
        (v.sign() > 0 ? debit : credit) += v.abs();
    });
    EXPECT_GE(opening, 8);
    EXPECT_EQ(debit, credit);
    EXPECT_GT(debit, rt::Decimal(500000000));
    // Two fixed assets; a budget over the twelve months.
    EXPECT_EQ(sampleRows("G_AKTTTP").size(), 2u);
    int budgeted = 0;
    each("G_BUDGET", [&](WorkArea& a) {
        ++budgeted;
        for (int m = 1; m <= 12; ++m)
            EXPECT_FALSE(kvset::dec(a, (m < 10 ? "BLN_0" : "BLN_") + std::to_string(m)).is_zero()) << m;
    });
    EXPECT_GE(budgeted, 8);
    // The withholding slips of each kind: rent (4(2)) and consultant (23) every month,
    // the designer (21) every other month.
    std::map<std::string, std::set<int>> slipMonths;
    for (const char* t : {"G_POTP21", "G_POTP23", "G_POTP04"})
        each(t, [&](WorkArea& a) { slipMonths[t].insert(kvset::date(a, "TANGGAL").month()); });
    EXPECT_EQ(slipMonths["G_POTP04"].size(), size_t(month));
    EXPECT_EQ(slipMonths["G_POTP23"].size(), size_t(month));
    EXPECT_EQ(slipMonths["G_POTP21"].size(), size_t((month + 1) / 2));
}

TEST_F(SampleDataTest, MainPathsRunWithoutARefusal) {
    openShared();
    // Report processing over the active month, and over the year up to it: the
    // journal copy holds journals of every month.
    for (const period::PeriodOption option : {period::PeriodOption::OneMonth, period::PeriodOption::ToMonth}) {
        QDir(dir.filePath("ws/Rep_00")).removeRecursively();
        QDir().mkpath(dir.filePath("ws/Rep_00"));
        period::ReportRun run(0, windows_path(dir.filePath("ws").toStdString()) + "\\Rep_00\\");
        run.input.option = option;
        run.input.month1 = month;
        run.input.year1 = year;
        run.input.month2 = month;
        run.input.year2 = year;
        std::vector<std::string> errors;
        run.showError = [&](const std::string& t) { errors.push_back(t); };
        run.run();
        // Report mode ends by opening the report list: the flag stays up, no error.
        EXPECT_TRUE(run.LCONTINUEPROCESS) << testing::PrintToString(boxTexts());
        EXPECT_TRUE(errors.empty()) << testing::PrintToString(errors);
        for (const char* f : {"GLJURNEX.DBF", "GLPERSAL.DBF", "GLARSKAS.DBF"})
            EXPECT_TRUE(QFile::exists(dir.filePath("ws/Rep_00/") + f)) << f;
        std::set<int> months;
        {
            WorkAreas areas;
            WorkArea& j = areas.open(dir.filePath("ws/Rep_00/GLJURNAL.DBF").toStdString(), "RJ", {OpenMode::Shared, true});
            for (j.goTop(); !j.eof(); j.skip()) months.insert(kvset::date(j, "TANGGAL").month());
        }
        for (int m = 1; m <= month; ++m) EXPECT_TRUE(months.count(m)) << m;
    }
    // The year's ledger reports print with the sample's figures: the balance sheet with
    // the bank and the fixed assets, the income statement with the sales, the budget
    // realisation, the fixed-asset list and the ledger.
    {
        const std::string rep = dir.filePath("ws/Rep_00").toStdString();
        const struct {
            const char* layout;
            const char* shows;
        } reports[] = {{"01 LAPORAN NERACA", "Bank BCA"},          {"01 LAPORAN LABA RUGI", "Penjualan IDR"},
                       {"01 LAPORAN REALISASI BUDGET", "Beban Sewa"}, {"01 LAPORAN AKTIVA TETAP", "Toyota Avanza"},
                       {"01 LAPORAN BUKU BESAR", "JU01-001"},      {"01 LAPORAN NERACA SALDO", "Hutang PPh ps. 23"}};
        for (const auto& r : reports) EXPECT_TRUE(print(r.layout, rep).contains(QString::fromUtf8(r.shows))) << r.layout;
    }
    // The slip lists' totals, and the PPh 23 and final-tax returns with their slips
    // printed.
    {
        for (const int kind : {21, 23}) {
            _BDBSERVER slips(DBNATIVEFILE(kvset::tables_folder(), std::string(payroll::slip_table_alias(kind)) + ".DU2"),
                             true, false);
            ASSERT_TRUE(slips.table().USED());
            int64_t tax = 0;
            for (bool ok = slips.GOTOP(); ok && !slips.EOF_(); ok = slips.SKIP(1))
                tax += POTONGTOTALPAJAKEX(slips, uint16_t(kind));
            // PPh 23: 2 % of 10,000,000 each month; PPh 21: 5 % of half of 6,000,000
            // every other month.
            EXPECT_EQ(tax, kind == 23 ? 200000 * month : 150000 * ((month + 1) / 2)) << kind;
        }
        REPDBFLAGOWNER owner;
        const auto step = [](const std::string&) {};
        const struct {
            const char* folder;
            std::function<bool(const std::string&)> write;
            const char* form;
            const char* list;
            const char* shows;
        } runs[] = {
            {"Rep_06", [&](const std::string& f) { return payroll::PAYRUN_SSP23(owner, f, step, nullptr); },
             "FORM BUKTI POTONG 23", "06 DAFTAR BUKTI POTONG PPH 23", "CV Mitra Konsultindo"},
            {"Rep_09", [&](const std::string& f) { return payroll::PAYRUN_SSP4(owner, f, step, nullptr); },
             "FORM BUKTI POTONG 4", "09 DAFTAR BUKTI POTONG PPH 4", "PT Graha Nagoya Properti"},
        };
        for (const auto& r : runs) {
            const std::string native = dir.filePath("ws").toStdString() + "/" + r.folder;
            std::filesystem::create_directories(native);
            {
                REPDBSTAGE stage(windows_path(native) + "\\");
                ASSERT_TRUE(stage.OPEN());
                ASSERT_TRUE(r.write(stage.FOLDER())) << r.folder;
                ASSERT_TRUE(stage.COMMIT());
            }
            EXPECT_TRUE(print(r.form, native).contains(QString::fromUtf8(r.shows))) << r.form;
            EXPECT_TRUE(print(r.list, native).contains(QString::fromUtf8(r.shows))) << r.list;
        }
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
    // A month close, and back again (in December: a month back, and closed again).
    const int other = month < 12 ? month + 1 : month - 1;
    rec.clear();
    ASSERT_TRUE(closing::TUTUPBUKU(nullptr, false, other, yes())) << testing::PrintToString(boxTexts());
    EXPECT_EQ(sampleKontro("AKT_BULAN"), std::to_string(other));
    rec.clear();
    ASSERT_TRUE(closing::TUTUPBUKU(nullptr, false, month, yes())) << testing::PrintToString(boxTexts());
    EXPECT_EQ(sampleKontro("AKT_BULAN"), std::to_string(month));
}

// The sample's year of books printed as the ledger and the journal report, in either
// language, to PDF and read back as a reader sees the pages: no page starts with an
// account's closing line, a journal's total or the report's total; none ends with an
// account's or a journal's heading (or the heading and the opening balance) alone; a page
// that goes on with an account or a journal names it at its top, "(lanjutan)" /
// "(continued)".
TEST_F(SampleDataTest, LongLedgerAndJournalReportKeepHeadingsAndTotalsWithTheirLines) {
    if (!pdfwords::available()) GTEST_SKIP() << "pdftotext is not installed";
    openShared();
    static const std::regex date(R"(^\d\d/\d\d/\d{4} )");
    static const std::regex account(R"(^\d\.\d{4} )");
    int continued = 0, pages_read = 0;
    for (const uint16_t language : {uint16_t(1), uint16_t(2)}) {
        const bool en = language == 2;
        SCOPED_TRACE(en ? "English" : "Indonesian");
        const QString sub = QStringLiteral("ws/Rep_year%1").arg(language);
        QDir(dir.filePath(sub)).removeRecursively();
        QDir().mkpath(dir.filePath(sub));
        {
            period::ReportRun run(0, windows_path(dir.filePath(sub).toStdString()) + "\\");
            run.reportLanguage = language;
            run.input.option = period::PeriodOption::ToMonth;
            run.input.month1 = run.input.month2 = uint16_t(month);
            run.input.year1 = run.input.year2 = uint16_t(year);
            run.run();
            ASSERT_TRUE(run.LCONTINUEPROCESS) << testing::PrintToString(boxTexts());
            REPDB_CLOSEALL();
        }
        struct Report {
            const char* layout;
            std::string captions, closing, opening, continued;
            std::regex heading;
        } reports[] = {
            {"01 LAPORAN BUKU BESAR", en ? "Date No. Description" : "Tanggal No. Jurnal", en ? "Closing balance" : "Saldo akhir",
             en ? "Opening balance" : "Saldo awal", en ? " (continued)" : " (lanjutan)", account},
            {"01 LAPORAN JURNAL", en ? "Code Account" : "Kode Nama", en ? "Journal total" : "Jumlah jurnal",
             "", en ? " (continued)" : " (lanjutan)",
             std::regex(en ? R"(^Date \d\d/\d\d/\d{4} No\. )" : R"(^Tanggal \d\d/\d\d/\d{4} No\. )")},
        };
        for (const Report& r : reports) {
            print::ReportSource source;
            source.def = print::read_template(std::string(KV_SOURCE_DIR "/resources/DU2Rep/") + r.layout + ".rpt");
            source.folder = dir.filePath(sub).toStdString();
            auto data = std::make_shared<print::ReportData>(print::load_report_data(source));
            print::ReportLayout pages(data, print::PageSetup::of(source.def));
            ASSERT_GT(pages.page_count(), 3) << r.layout;
            const std::string pdf = dir.filePath(sub).toStdString() + "/" + r.layout + ".pdf";
            print::write_pdf(pages, QString::fromStdString(pdf), QString::fromStdString(r.layout));
            const std::vector<pdfwords::Word> words = pdfwords::read(pdf);
            ASSERT_FALSE(words.empty());
            ASSERT_EQ(words.back().page, pages.page_count());
            const std::string total = en ? "TOTAL" : "JUMLAH";
            for (int p = 1; p <= pages.page_count(); ++p) {
                const std::vector<std::string> lines = pdfwords::page_lines(words, p);
                auto caps = std::find_if(lines.begin(), lines.end(),
                                         [&](const std::string& l) { return l.rfind(r.captions, 0) == 0; });
                ASSERT_NE(caps, lines.end()) << r.layout << " page " << p << ": " << testing::PrintToString(lines);
                auto foot = std::find_if(caps, lines.end(), [&](const std::string& l) {
                    return l.rfind(en ? "Printed by " : "Dicetak oleh ", 0) == 0;
                });
                const std::vector<std::string> body(caps + 1, foot);
                ASSERT_FALSE(body.empty()) << r.layout << " page " << p;
                ++pages_read;
                const std::string where = std::string(r.layout) + " page " + std::to_string(p) + ": " +
                                          testing::PrintToString(body);
                const std::string& top = body.front();
                EXPECT_NE(top.rfind(r.closing, 0), 0u) << where;
                EXPECT_NE(top.rfind(total + " ", 0), 0u) << where;
                const bool goes_on = top.size() > r.continued.size() &&
                                     top.compare(top.size() - r.continued.size(), r.continued.size(), r.continued) == 0;
                if (goes_on) ++continued;
                // a page opens with a heading, or names the account or journal it goes on with
                EXPECT_TRUE(p == 1 || goes_on || std::regex_search(top, r.heading)) << where;
                const std::string& end = body.back();
                EXPECT_FALSE(std::regex_search(end, r.heading) && !std::regex_search(end, date)) << where;
                if (!r.opening.empty()) {
                    EXPECT_NE(end.rfind(r.opening, 0), 0u) << where;
                }
            }
        }
    }
    EXPECT_GT(pages_read, 20);
    EXPECT_GT(continued, 5);
}

// Inventory over several months, as the sample's periodic inventory books it (a journal
// each month moves the month's opening and closing values through the cost accounts):
// the income statement's year-to-date column, and the total of a three-month comparison,
// print the first month's opening as "Persediaan Awal" and the last month's closing as
// "Persediaan Akhir", never the sum of every month's.
TEST_F(SampleDataTest, InventoryOverSeveralMonthsIsTheFirstOpeningAndTheLastClosing) {
    ASSERT_GE(month, 3);
    openShared();
    auto process = [&](int m) {
        const QString sub = QStringLiteral("ws/Rep_m%1").arg(m);
        QDir(dir.filePath(sub)).removeRecursively();
        QDir().mkpath(dir.filePath(sub));
        period::ReportRun run(0, windows_path(dir.filePath(sub).toStdString()) + "\\");
        run.input.option = period::PeriodOption::OneMonth;
        run.input.month1 = run.input.month2 = uint16_t(m);
        run.input.year1 = run.input.year2 = uint16_t(year);
        std::vector<std::string> errors;
        run.showError = [&](const std::string& t) { errors.push_back(t); };
        run.run();
        EXPECT_TRUE(run.LCONTINUEPROCESS) << testing::PrintToString(boxTexts());
        EXPECT_TRUE(errors.empty()) << testing::PrintToString(errors);
        REPDB_CLOSEALL();
        return dir.filePath(sub).toStdString();
    };
    // The amounts of an account's line: its last cells (month and year to date, or the
    // months and their total).
    auto amounts = [&](const std::string& layout, const std::string& folder, const std::string& name) {
        print::ReportSource source;
        source.def = print::read_template(KV_SOURCE_DIR "/resources/DU2Rep/" + layout + ".rpt");
        source.folder = folder;
        auto data = std::make_shared<print::ReportData>(print::load_report_data(source));
        print::ReportLayout pages(data, print::PageSetup::of(source.def));
        std::vector<std::string> found;
        for (int p = 0; p < pages.page_count(); ++p)
            for (const std::string& l : pages.page_lines(p, "|")) {
                std::vector<std::string> cells;
                size_t at = 0;
                for (size_t k; (k = l.find('|', at)) != std::string::npos; at = k + 1) cells.push_back(rt::alltrim(l.substr(at, k - at)));
                cells.push_back(rt::alltrim(l.substr(at)));
                const auto hit = std::find(cells.begin(), cells.end(), name);
                if (hit != cells.end() && hit - cells.begin() <= 1) found.assign(hit + 1, cells.end());
            }
        EXPECT_FALSE(found.empty()) << layout << ": no line of " << name;
        return found;
    };
    const std::string first = process(1);
    std::vector<std::string> last3;
    for (int m = month - 2; m <= month; ++m) last3.push_back(process(m));
    const std::vector<std::string> january = amounts("01 LAPORAN LABA RUGI", first, "Persediaan Awal");
    const std::vector<std::string> opening = amounts("01 LAPORAN LABA RUGI", last3.back(), "Persediaan Awal");
    const std::vector<std::string> closing = amounts("01 LAPORAN LABA RUGI", last3.back(), "Persediaan Akhir");
    ASSERT_EQ(january.size(), 2u);
    ASSERT_EQ(opening.size(), 2u);
    ASSERT_EQ(closing.size(), 2u);
    // the year to date: January's opening, and this month's closing
    EXPECT_EQ(opening[1], january[0]);
    EXPECT_EQ(closing[1], closing[0]);
    EXPECT_NE(opening[0], "0");
    // with the months before this one beside it: up to last month, January's opening and last
    // month's closing
    const std::vector<std::string> before = amounts("01 LAPORAN LABA RUGI", last3[1], "Persediaan Akhir");
    const std::vector<std::string> opening2 = amounts("01 LAPORAN LABA RUGI II", last3.back(), "Persediaan Awal");
    const std::vector<std::string> closing2 = amounts("01 LAPORAN LABA RUGI II", last3.back(), "Persediaan Akhir");
    ASSERT_EQ(before.size(), 2u);
    ASSERT_EQ(opening2.size(), 3u);
    ASSERT_EQ(closing2.size(), 3u);
    EXPECT_EQ(opening2, (std::vector<std::string>{january[0], opening[0], january[0]}));
    EXPECT_EQ(closing2, (std::vector<std::string>{before[0], closing[0], closing[0]}));
    // the three months' total: the first month's opening, the last month's closing
    const std::string cmp = dir.filePath("ws/Rep_cmp3").toStdString();
    std::filesystem::remove_all(cmp);
    std::filesystem::create_directories(cmp);
    for (size_t i = 0; i < last3.size(); ++i) {
        const std::string nn = "0" + std::to_string(i + 1);
        std::filesystem::copy_file(last3[i] + "/GLKONTRO.DBF", cmp + "/GLKONT" + nn + ".DBF");
        std::filesystem::copy_file(last3[i] + "/GLPERSAL.DBF", cmp + "/GLPERS" + nn + ".DBF");
    }
    for (const char* f : {"GLKONTRO.DBF", "GLMAUANG.DBF", "GLDIVISI.DBF", "GLPCOCTR.DBF", "GLPERKIR.DBF", "GLGRPPER.DBF",
                          "GLGRPPE2.DBF", "GLGRPPE3.DBF", "GLGRPPE4.DBF", "GLGRPPE5.DBF"})
        std::filesystem::copy_file(last3.back() + "/" + f, cmp + "/" + f);
    const std::vector<std::string> awal3 = amounts("13 LAPORAN LABA RUGI 3 BULAN", cmp, "Persediaan Awal");
    const std::vector<std::string> akhir3 = amounts("13 LAPORAN LABA RUGI 3 BULAN", cmp, "Persediaan Akhir");
    ASSERT_EQ(awal3.size(), 4u);
    ASSERT_EQ(akhir3.size(), 4u);
    EXPECT_EQ(awal3[3], awal3[0]);
    EXPECT_EQ(akhir3[3], akhir3[2]);
    EXPECT_NE(awal3[0], awal3[1]) << "the months' openings differ in the sample";
    // the cost of goods sold stays right: the three months' gross profit is the sum of the months'
    auto value = [](std::string t) {
        t.erase(std::remove(t.begin(), t.end(), '.'), t.end());
        return std::stoll(t);
    };
    const std::vector<std::string> gross = amounts("13 LAPORAN LABA RUGI 3 BULAN", cmp, "LABA (RUGI) KOTOR");
    ASSERT_EQ(gross.size(), 4u);
    EXPECT_EQ(value(gross[3]), value(gross[0]) + value(gross[1]) + value(gross[2]));
    // the statements say on the page why their inventory lines are not the ledger's booked sums
    const QString note = QStringLiteral("Persediaan Awal dan Persediaan Akhir: nilai persediaan pada awal periode");
    EXPECT_TRUE(print("01 LAPORAN LABA RUGI", last3.back()).contains(note));
    EXPECT_TRUE(print("13 LAPORAN LABA RUGI 3 BULAN", cmp).contains(note));
    // The fiscal statements' year to date (the commercial figure, and the fiscal one after
    // the account's correction of 0 %): January's opening, this month's closing.
    struct YearToDate {
        const char* layout;
        size_t cell;  // of the year to date, after the account's name
    };
    for (const YearToDate& f : {YearToDate{"01 LAPORAN LABA RUGI FISKAL", 0},
                                YearToDate{"01 LAPORAN LABA RUGI FISKAL (FINAL)", 1}}) {
        SCOPED_TRACE(f.layout);
        const std::vector<std::string> awal = amounts(f.layout, last3.back(), "Persediaan Awal");
        const std::vector<std::string> akhir = amounts(f.layout, last3.back(), "Persediaan Akhir");
        ASSERT_GT(awal.size(), f.cell);
        ASSERT_GT(akhir.size(), f.cell);
        EXPECT_EQ(awal[f.cell], january[0]);
        EXPECT_EQ(akhir[f.cell], closing[0]);
    }
    // Every comparison of months: its total is the first month's opening and the last
    // month's closing, never the sum of the months' (which differs: each month has an
    // opening of its own). The months compared are the three processed ones in turn: the
    // formulas read the month tables by their place, whatever month each holds. Where
    // they follow one another (two and three months), the gross profit is the sum of the
    // months' (a month's closing is the next one's opening only there).
    for (const int months : {2, 3, 6, 12}) {
        const std::string layout = std::to_string(months == 2 ? 12 : months == 3 ? 13 : months == 6 ? 14 : 15) +
                                   " LAPORAN LABA RUGI " + std::to_string(months) + " BULAN";
        SCOPED_TRACE(layout);
        const std::string folder = dir.filePath(QStringLiteral("ws/Rep_cmp%1x").arg(months)).toStdString();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        for (int i = 0; i < months; ++i) {
            const std::string nn = (i + 1 < 10 ? "0" : "") + std::to_string(i + 1);
            std::filesystem::copy_file(last3[size_t(i) % 3] + "/GLKONTRO.DBF", folder + "/GLKONT" + nn + ".DBF");
            std::filesystem::copy_file(last3[size_t(i) % 3] + "/GLPERSAL.DBF", folder + "/GLPERS" + nn + ".DBF");
        }
        for (const char* t : {"GLKONTRO.DBF", "GLMAUANG.DBF", "GLDIVISI.DBF", "GLPCOCTR.DBF", "GLPERKIR.DBF",
                              "GLGRPPER.DBF", "GLGRPPE2.DBF", "GLGRPPE3.DBF", "GLGRPPE4.DBF", "GLGRPPE5.DBF"})
            std::filesystem::copy_file(last3[size_t(months - 1) % 3] + "/" + t, folder + "/" + t);
        const std::vector<std::string> awal = amounts(layout, folder, "Persediaan Awal");
        const std::vector<std::string> akhir = amounts(layout, folder, "Persediaan Akhir");
        const std::vector<std::string> kotor = amounts(layout, folder, "LABA (RUGI) KOTOR");
        const size_t total = size_t(months);
        ASSERT_EQ(awal.size(), total + 1);
        ASSERT_EQ(akhir.size(), total + 1);
        ASSERT_EQ(kotor.size(), total + 1);
        long long openings = 0, closings = 0, profits = 0;
        for (size_t i = 0; i < total; ++i) {
            openings += value(awal[i]);
            closings += value(akhir[i]);
            profits += value(kotor[i]);
        }
        EXPECT_EQ(awal[total], awal[0]);
        EXPECT_EQ(akhir[total], akhir[total - 1]);
        EXPECT_NE(openings, value(awal[0])) << "the sum of the months' openings must differ from the first's";
        EXPECT_NE(closings, value(akhir[total - 1]));
        if (months <= 3) {
            EXPECT_EQ(value(kotor[total]), profits);
        }
    }
}

// The sample's month closes ran report processing; a new user's first processing
// proposes the active month all the same, not the last month closed.
TEST_F(SampleDataTest, TheFirstReportProcessingProposesTheActiveMonth) {
    openShared();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(native_path(closing::MONTHCLOSEFOLDER()) + "/GLKONTRO.DBF")));
    auto w = make_window<WINPROSESLAPORAN>(nullptr, 0, false);
    w->SHOW();
    QApplication::processEvents();
    EXPECT_TRUE(w->RBBULAN->PRESSED());
    EXPECT_EQ(int(w->BULAN1->VALUE().number()), month);
    w.reset();
    QApplication::processEvents();
}

// A month closed without its month-end inventory value takes the whole inventory out
// of the books: the closing asks first (default No) and, refused, changes nothing.
TEST_F(SampleDataTest, AMonthWithoutItsInventoryValueIsAskedBeforeTheCloseWritesItOff) {
    openShared();
    // The sample values its inventory every month: nothing is written off.
    EXPECT_TRUE(period::INVENTORYWRITEOFF(month).is_zero());
    EXPECT_EQ(closing::PERIODCHANGEINVENTORYQUESTION(month, month), "");
    // The active month's value taken away: the whole value of the month before goes.
    rt::Decimal before;
    {
        WorkArea& inv = kvset::need("G_PERINV");
        char field[32];  // room for any int
        std::snprintf(field, sizeof field, "S_AKH_%02d", month);
        char previous[32];
        std::snprintf(previous, sizeof previous, "S_AKH_%02d", month - 1);
        for (inv.goTop(); !inv.eof(); inv.skip()) {
            if (inv.deleted()) continue;
            before += rt::Decimal::from_double(kvset::num(inv, previous));
            ASSERT_TRUE(inv.lockRecord());
            inv.fieldPut(field, 0.0);
        }
        inv.commit(true);
        inv.unlockAll();
    }
    ASSERT_FALSE(before.is_zero());
    EXPECT_EQ(period::INVENTORYWRITEOFF(month), before);
    const std::string question = closing::PERIODCHANGEINVENTORYQUESTION(month, month);
    EXPECT_NE(question.find(rt::alltrim(grid::transform(before, "999,999,999,999,999"))), std::string::npos) << question;
    // The month after starts from nothing: it has nothing to take out.
    if (month < 12) {
        EXPECT_EQ(closing::PERIODCHANGEINVENTORYQUESTION(month + 1, month + 1), "");
    }
    // Refused: the month stays; the question came once, before the exclusive use.
    const int next = month < 12 ? month + 1 : month;
    if (month < 12) {
        closing::PeriodChangeAsk ask = yes();
        std::vector<std::string> asked;
        ask.inventory = [&](const std::string& text) {
            asked.push_back(text);
            return false;
        };
        rec.clear();
        EXPECT_FALSE(closing::TUTUPBUKU(nullptr, false, next, ask));
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], question);
        EXPECT_EQ(sampleKontro("AKT_BULAN"), std::to_string(month));
        // Agreed: the month closes.
        ask.inventory = [](const std::string&) { return true; };
        ASSERT_TRUE(closing::TUTUPBUKU(nullptr, false, next, ask)) << testing::PrintToString(boxTexts());
        EXPECT_EQ(sampleKontro("AKT_BULAN"), std::to_string(next));
    }
}

TEST_F(SampleDataInJanuary, HoldsThePreviousYearUpToDecemberWhichCanBeReopenedAndClosed) {
    EXPECT_EQ(year, 2026);
    EXPECT_EQ(month, 12);
    EXPECT_EQ(sampleKontro("AKT_TAHUN"), "2026");
    EXPECT_EQ(sampleKontro("AKT_BULAN"), "12");
    // The year-end closing, December's close, finds the next year's folder.
    const std::string company = windows_path(dir.filePath("prog").toStdString()) + "\\GLSample\\";
    EXPECT_EQ(closing::YEARENDNEXTFOLDER(sampleFolder, year), company + "2027\\");
    std::set<int> months;
    each("G_JURNAL", [&](WorkArea& a) { months.insert(kvset::date(a, "TANGGAL").month()); });
    EXPECT_EQ(months.size(), 12u);
    std::set<int> paid;
    each("G_GAJIAN", [&](WorkArea& a) { paid.insert(int(kvset::num(a, "BULAN"))); });
    EXPECT_EQ(paid.size(), 12u);
    // November again, and December closed once more.
    openShared();
    rec.clear();
    ASSERT_TRUE(closing::TUTUPBUKU(nullptr, false, 11, yes())) << testing::PrintToString(boxTexts());
    EXPECT_EQ(sampleKontro("AKT_BULAN"), "11");
    rec.clear();
    ASSERT_TRUE(closing::TUTUPBUKU(nullptr, false, 12, yes())) << testing::PrintToString(boxTexts());
    EXPECT_EQ(sampleKontro("AKT_BULAN"), "12");
}

}  // namespace
