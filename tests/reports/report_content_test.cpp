// What the ledger reports print: every definition of the report lists laid out
// over one small set of books that report processing turned into report data
// sets (accounts in every group, journals in February and March and in two
// currencies, a sub ledger, a profit/cost centre), read back as text in
// reading order and compared with the lines an accountant expects, with the
// cross-checks between the reports: equal trial-balance totals, a balance sheet
// that balances with the profit and loss's net profit as its profit line, ledger
// closings equal to the trial balance, month columns equal to the single months.
// The first page of every report is drawn to a picture in the tests' folder.

#include "kv_test_paths.h"
#include "common/pdf_words.h"

#include <QDir>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>

#include "ledger/bank/bank_print.h"
#include "ledger/bank/bank_rekon.h"
#include "ledger/period/report_run.h"
#include "platform/print/printer_system.h"
#include "platform/print/report_data.h"
#include "platform/print/report_engine.h"
#include "platform/print/report_layout.h"
#include "platform/print/template_def.h"
#include "platform/runtime/text_case.h"
#include "platform/tables/held_field.h"
#include "reports/bank_forms.h"
#include "reports/repdb_fixture.h"
#include "reports/report_run_writers.h"
#include "print_fixture.h"
#include "db/settings/period.h"
#include "reports/crpecetak.h"
#include "reports/crpexi.h"
#include "reports/winlaporan.h"
#include "reports/winlaporanset.h"
#include "util/kvreg.h"
#include "util/registry.h"

#include <QTemporaryDir>
#include <iostream>
#include <set>

namespace {

using Lines = std::vector<std::string>;


// A printed line's cells (the layout's text joins them with " | ").
std::vector<std::string> cells(const std::string& line) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t k = line.find(" | ", start);
        out.push_back(line.substr(start, k == std::string::npos ? std::string::npos : k - start));
        if (k == std::string::npos) break;
        start = k + 3;
    }
    return out;
}

class ReportContentTest : public RepDbTest {
protected:
    void SetUp() override {
        RepDbTest::SetUp();
        DBKONTRO& k = DBKONTROGET();
        k.CNAMA = "PT Contoh Jaya";
        k.WAKTIFBULAN = 3;
        k.WAKTIFTAHUN = 2024;
        k.WSTARTBULAN = 1;
        auto names = [](std::initializer_list<const char*> list) {
            std::string out;
            for (const char* n : list) {
                std::string s = n;
                s.resize(30, ' ');
                out += s;
            }
            return out;
        };
        k.BUILDGROUPS("1122324251618291",
                      names({"AKTIVA", "KEWAJIBAN", "EKUITAS", "PENDAPATAN", "HARGA POKOK", "BIAYA",
                             "PENDAPATAN LAIN", "BIAYA LAIN"}),
                      names({"ASSETS", "LIABILITIES", "EQUITY", "REVENUE", "COST OF GOODS", "EXPENSES",
                             "OTHER INCOME", "OTHER EXPENSES"}));
        k.DWPERLABATAHAN = 10;
        k.DWPERLABASBLM = 11;
        k.DWPERLABAJALAN = 12;
        add(table(INITDB_DIVISI()), {});
        WorkArea& kurs = table(INITDB_KURSMA());
        add(kurs, {{"MAUANG_ID", 2.0}, {"BULAN", 2.0}, {"KURS", 15000.0}});
        add(kurs, {{"MAUANG_ID", 2.0}, {"BULAN", 3.0}, {"KURS", 15000.0}});
        add(table(INITDB_PCOCTR()),
            {{"ID", 1.0}, {"KODE", std::string("PC1")}, {"NAMA", std::string("Kantor Pusat")},
             {"NAMA_ENG", std::string("Head Office")}});
        table(INITDB_JURNAL());

        const Row credit = {{"DEBET", false}};
        account(1, "11000", "AKTIVA LANCAR", {{"HEADER", true}});
        account(2, "11100", "Kas", {{"GOLONGAN", 4.0}});
        account(3, "11200", "Bank BCA", {{"GOLONGAN", 5.0}});
        account(4, "11300", "Piutang Usaha", {{"SUBLED", true}, {"GOLONGAN", 2.0}});
        subledger(1, 4, "C0001", "Toko Maju");
        account(5, "11400", "Kas USD", {{"GOLONGAN", 4.0}, {"MAUANG_ID", 2.0}});
        account(6, "12000", "AKTIVA TETAP", {{"HEADER", true}});
        account(7, "12100", "Kendaraan", {{"GOLONGAN", 3.0}});
        account(8, "21100", "Hutang Usaha", credit);
        account(9, "31100", "Modal Disetor", credit);
        account(10, "31200", "Laba Ditahan", credit);
        account(11, "31300", "Laba Tahun Berjalan", credit);
        account(12, "31400", "Laba Bulan Berjalan", credit);
        account(13, "41100", "Penjualan", credit);
        account(14, "51100", "Harga Pokok Penjualan");
        account(15, "61100", "Biaya Sewa");
        account(16, "81100", "Pendapatan Bunga", {{"DEBET", false}, {"KOR_FISKAL", 100.0}});  // final-taxed
        account(17, "91100", "Biaya Administrasi Bank");
        balance(2, 0, 0, 10000000, 10000000);
        balance(3, 0, 0, 20000000, 20000000);
        balance(7, 0, 0, 50000000, 50000000);
        balance(8, 0, 0, -5000000, -5000000);
        balance(9, 0, 0, -70000000, -70000000);
        balance(10, 0, 0, -5000000, -5000000);

        journal(1, "JV/02/001", Date::fromYmd(2024, 2, 10), "Penjualan tunai Februari",
                {{2, true, "3000000"}, {13, false, "3000000"}});
        journal(2, "JV/02/002", Date::fromYmd(2024, 2, 15), "Sewa kantor Februari",
                {{15, true, "1000000", nullptr, 0, 1}, {3, false, "1000000"}});
        journal(3, "JV/03/001", Date::fromYmd(2024, 3, 5), "Penjualan kredit Toko Maju",
                {{4, true, "4000000", nullptr, 1}, {13, false, "4000000"}});
        journal(4, "JV/03/002", Date::fromYmd(2024, 3, 6), "Harga pokok penjualan Maret",
                {{14, true, "2500000"}, {8, false, "2500000"}});
        journal(5, "JV/03/003", Date::fromYmd(2024, 3, 10), "Setoran ke kas dolar",
                {{5, true, "100", "1500000", 0, 0, 2}, {3, false, "1500000"}});
        journal(6, "JV/03/004", Date::fromYmd(2024, 3, 20), "Bunga dan biaya bank Maret",
                {{3, true, "50000"}, {16, false, "50000"}, {17, true, "15000"}, {3, false, "15000"}});
        journal(7, "JV/03/005", Date::fromYmd(2024, 3, 25), "Sewa kantor Maret",
                {{15, true, "1000000", nullptr, 0, 1}, {2, false, "1000000"}});
        period::REPORTWRITERSINSTALL(REPORTRUN_WRITERS());
        march_ = run(3, "Rep_01");
    }
    void TearDown() override {
        period::REPORTWRITERSINSTALL(nullptr);
        REPDB_CLOSEALL();
        RepDbTest::TearDown();
    }

    struct L {
        double account;
        bool debit;
        const char* amount;
        const char* amount3 = nullptr;
        double subledger = 0;
        double pcoctr = 0;
        double currency = 1;
    };
    void journal(double id, const std::string& no, const Date& date, const std::string& note, const std::vector<L>& lines,
                 double division = 0) {
        add(area("G_JURNAL"), {{"ID", id}, {"DIVISI_ID", division}, {"NO", no}, {"TANGGAL", date}, {"CATATAN", note},
                               {"DBF_VLD", std::string(DBF_VLD_MARK)}});
        for (const L& l : lines) {
            WorkArea& x = area("G_JURNEX");
            add(x, {{"JURNAL_ID", id}, {"PERKIR_ID", l.account}, {"SUBLED_ID", l.subledger}, {"PCOCTR_ID", l.pcoctr},
                    {"MAUANG_ID", l.currency}, {"DEBET", l.debit}, {"CATATAN", std::string()},
                    {"NILAI", std::stod(l.amount)}, {"NILAI_3", std::stod(l.amount3 ? l.amount3 : l.amount)},
                    {"DBF_VLD", std::string(DBF_VLD_MARK)}});
        }
    }

    // Report processing of a month into a folder under the tables folder; the folder's native path.
    std::string run(int month, const std::string& sub, uint16_t language = 1, bool holdNotes = true,
                    period::PeriodOption option = period::PeriodOption::OneMonth) {
        const std::string native = folder() + "/" + sub;
        std::filesystem::create_directories(native);
        auto r = std::make_unique<period::ReportRun>(0, windows_path(native) + "\\");
        r->reportLanguage = language;
        r->holdNotes = holdNotes;
        r->input.option = option;
        r->input.month1 = r->input.month2 = uint16_t(month);
        r->input.year1 = r->input.year2 = 2024;
        r->fillSteps();
        r->run();
        EXPECT_TRUE(r->LCONTINUEPROCESS) << testing::PrintToString(boxTexts());
        REPDB_CLOSEALL();
        return native;
    }

    // A shipped definition laid out over a report folder: the lines of every page.
    std::shared_ptr<print::ReportLayout> layout(const std::string& file, const std::string& folder,
                                                const std::map<std::string, std::string>& params = {},
                                                bool english = false, const std::string& selection = {}) {
        print::TemplateDef def = print::read_template(std::string(KV_SOURCE_DIR) + "/resources/DU2Rep/" + file);
        for (const auto& [name, value] : params) {
            print::TemplateParameter* p = def.parameter(name);
            EXPECT_NE(p, nullptr) << file << ": " << name;
            if (p) p->value = value;
        }
        return layout_of(def, file, folder, english, selection);
    }
    // A definition (a shipped one changed, say) laid out over a report folder; file names
    // its picture.
    std::shared_ptr<print::ReportLayout> layout_of(print::TemplateDef def, const std::string& file,
                                                   const std::string& folder, bool english = false,
                                                   const std::string& selection = {}) {
        if (print::TemplateParameter* p = def.parameter("Hide Printed")) p->value = "T";
        print::ReportSource src;
        src.def = def;
        src.folder = folder;
        src.english = english;
        src.selection = selection;
        src.print_date = Date::fromYmd(2024, 4, 2);
        src.print_time = "12:34:56";
        auto data = std::make_shared<print::ReportData>(print::load_report_data(src));
        auto l = std::make_shared<print::ReportLayout>(data, print::PageSetup::of(def));
        QDir shots(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots/reports"));
        shots.mkpath(QStringLiteral("."));
        QString name = QString::fromStdString(file);
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        l->render_page(0, 60).save(shots.filePath(name + (english ? "_en" : "") + QStringLiteral(".png")));
        return l;
    }
    Lines lines(const std::string& file, const std::string& folder, const std::map<std::string, std::string>& params = {},
                bool english = false, const std::string& selection = {}) {
        return page_lines(layout(file, folder, params, english, selection));
    }
    static Lines page_lines(const std::shared_ptr<print::ReportLayout>& l) {
        Lines out;
        for (int p = 0; p < l->page_count(); ++p) {
            Lines page = l->page_lines(p);
            // the page header (company and print date, title and page) is checked once
            out.insert(out.end(), page.begin() + (p == 0 ? 0 : 2), page.end());
        }
        return out;
    }

    // The report printed through the program's print path to the "PDF file" choice, kept
    // in the tests' folder to be looked at; the file's path.
    std::string pdf(const std::string& file, const std::string& folder,
                    const std::map<std::string, std::string>& params = {}) {
        print::TemplateDef def = print::read_template(std::string(KV_SOURCE_DIR) + "/resources/DU2Rep/" + file);
        for (const auto& [name, value] : params)
            if (print::TemplateParameter* p = def.parameter(name)) p->value = value;
        print::Report report(def, file);
        for (int i = 1; i <= report.table_count(); ++i) {
            std::string loc = report.table_location(i);
            loc = loc.substr(loc.find_last_of("\\/") + 1);
            report.set_table_location(i, folder + "/" + loc);
        }
        QDir shots(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots/reports"));
        shots.mkpath(QStringLiteral("."));
        const std::string out = shots.filePath(QString::fromStdString(file).replace(' ', '_') + ".pdf").toStdString();
        std::filesystem::remove(out);
        const print::PrinterDesc choice = print::pdf_file_printer(out);
        report.select_printer(choice.driver, choice.name, choice.port);
        report.print_out(1, false);
        EXPECT_TRUE(std::filesystem::exists(out)) << file;
        return out;
    }

    // Compares line by line; a difference names the report and the line.
    static void expect_lines(const std::string& report, const Lines& got, const Lines& want) {
        for (size_t k = 0; k < std::max(got.size(), want.size()); ++k) {
            const std::string g = k < got.size() ? got[k] : "(no line)";
            const std::string w = k < want.size() ? want[k] : "(no line)";
            EXPECT_EQ(g, w) << report << ", line " << (k + 1);
            if (g != w) {
                ADD_FAILURE() << report << ": all lines:\n" << testing::PrintToString(got);
                return;
            }
        }
    }

    static const std::string* find(const Lines& lines, const std::string& start) {
        for (const std::string& l : lines)
            if (l.rfind(start, 0) == 0) return &l;
        return nullptr;
    }

    std::string march_;
};

// A printed amount ("-1.234.567,50") in hundredths; nullopt when the cell is no amount.
std::optional<long long> cents(const std::string& cell) {
    std::string digits;
    bool neg = false;
    for (char c : cell) {
        if (c == '-' || c == '(') neg = true;
        else if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
        else if (c != '.' && c != ',' && c != ')') return std::nullopt;
    }
    if (digits.size() < 3 || cell.find(',') != cell.size() - 3) return std::nullopt;
    const long long v = std::stoll(digits);
    return neg ? -v : v;
}

// The last amount of the first line starting with `start`, in hundredths.
long long last_amount(const std::string& report, const Lines& lines, const std::string& start, size_t back = 0) {
    for (const std::string& l : lines)
        if (l.rfind(start, 0) == 0) {
            const std::vector<std::string> c = cells(l);
            if (c.size() <= back) break;
            if (const auto v = cents(c[c.size() - 1 - back])) return *v;
            ADD_FAILURE() << report << ": no amount in \"" << l << "\"";
            return 0;
        }
    ADD_FAILURE() << report << ": no line starting \"" << start << "\"";
    return 0;
}

// What each report prints over the books of the fixture for March (the page header
// with company, print date, title and page is checked in full on the first page).
struct Case {
    const char* file;
    std::map<std::string, std::string> params;
    bool english;
    Lines want;
};

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"01 LAPORAN NERACA SALDO.rpt", {}, false,
         {"PT Contoh Jaya | Tanggal cetak: 2 April 2024", "LAPORAN NERACA SALDO | Halaman 1 dari 1", "Bulan : Maret 2024",
          "Divisi: PT Contoh Jaya", "Kode | Nama Perkiraan | Saldo Awal | Debet | Kredit | Saldo Akhir", "AKTIVA",
          "1.1100 | Kas | 13.000.000,00 | 0,00 | 1.000.000,00 | 12.000.000,00",
          "1.1200 | Bank BCA | 19.000.000,00 | 50.000,00 | 1.515.000,00 | 17.535.000,00",
          "1.1300 | Piutang Usaha | 0,00 | 4.000.000,00 | 0,00 | 4.000.000,00",
          "1.1400 | Kas USD | 0,00 | 1.500.000,00 | 0,00 | 1.500.000,00",
          "1.2100 | Kendaraan | 50.000.000,00 | 0,00 | 0,00 | 50.000.000,00",
          "Jumlah AKTIVA | 82.000.000,00 | 5.550.000,00 | 2.515.000,00 | 85.035.000,00", "KEWAJIBAN",
          "2.1100 | Hutang Usaha | -5.000.000,00 | 0,00 | 2.500.000,00 | -7.500.000,00",
          "Jumlah KEWAJIBAN | -5.000.000,00 | 0,00 | 2.500.000,00 | -7.500.000,00", "EKUITAS",
          "3.1100 | Modal Disetor | -70.000.000,00 | 0,00 | 0,00 | -70.000.000,00",
          "3.1200 | Laba Ditahan | -5.000.000,00 | 0,00 | 0,00 | -5.000.000,00",
          "Jumlah EKUITAS | -75.000.000,00 | 0,00 | 0,00 | -75.000.000,00", "PENDAPATAN",
          "4.1100 | Penjualan | -3.000.000,00 | 0,00 | 4.000.000,00 | -7.000.000,00",
          "Jumlah PENDAPATAN | -3.000.000,00 | 0,00 | 4.000.000,00 | -7.000.000,00", "HARGA POKOK",
          "5.1100 | Harga Pokok Penjualan | 0,00 | 2.500.000,00 | 0,00 | 2.500.000,00",
          "Jumlah HARGA POKOK | 0,00 | 2.500.000,00 | 0,00 | 2.500.000,00", "BIAYA",
          "6.1100 | Biaya Sewa | 1.000.000,00 | 1.000.000,00 | 0,00 | 2.000.000,00",
          "Jumlah BIAYA | 1.000.000,00 | 1.000.000,00 | 0,00 | 2.000.000,00", "PENDAPATAN LAIN",
          "8.1100 | Pendapatan Bunga | 0,00 | 0,00 | 50.000,00 | -50.000,00",
          "Jumlah PENDAPATAN LAIN | 0,00 | 0,00 | 50.000,00 | -50.000,00", "BIAYA LAIN",
          "9.1100 | Biaya Administrasi Bank | 0,00 | 15.000,00 | 0,00 | 15.000,00",
          "Jumlah BIAYA LAIN | 0,00 | 15.000,00 | 0,00 | 15.000,00",
          "JUMLAH | 0,00 | 9.065.000,00 | 9.065.000,00 | 0,00"}},
        {"01 LAPORAN NERACA.rpt", {}, false,
         {"PT Contoh Jaya | Tanggal cetak: 2 April 2024", "LAPORAN NERACA | Halaman 1 dari 1", "Bulan : Maret 2024",
          "AKTIVA", "1.1000 | AKTIVA LANCAR", "1.1100 | Kas | 12.000.000,00", "1.1200 | Bank BCA | 17.535.000,00",
          "1.1300 | Piutang Usaha | 4.000.000,00", "1.1400 | Kas USD | 1.500.000,00",
          "Jumlah AKTIVA LANCAR | 35.035.000,00", "1.2000 | AKTIVA TETAP", "1.2100 | Kendaraan | 50.000.000,00",
          "Jumlah AKTIVA TETAP | 50.000.000,00", "JUMLAH AKTIVA | 85.035.000,00", "KEWAJIBAN",
          "2.1100 | Hutang Usaha | 7.500.000,00", "JUMLAH KEWAJIBAN | 7.500.000,00", "EKUITAS",
          "3.1100 | Modal Disetor | 70.000.000,00", "3.1200 | Laba Ditahan | 5.000.000,00",
          "3.1300 | Laba Tahun Berjalan | 2.000.000,00", "3.1400 | Laba Bulan Berjalan | 535.000,00",
          "JUMLAH EKUITAS | 77.535.000,00", "JUMLAH KEWAJIBAN DAN EKUITAS | 85.035.000,00"}},
        {"01 LAPORAN LABA RUGI.rpt", {}, false,
         {"PT Contoh Jaya | Tanggal cetak: 2 April 2024", "LAPORAN LABA RUGI | Halaman 1 dari 1", "Bulan : Maret 2024",
          "Kode | Perkiraan | Periode Ini | S/D Periode Ini", "PENDAPATAN",
          "4.1100 | Penjualan | 4.000.000,00 | 7.000.000,00", "JUMLAH PENDAPATAN | 4.000.000,00 | 7.000.000,00",
          "HARGA POKOK", "5.1100 | Harga Pokok Penjualan | 2.500.000,00 | 2.500.000,00",
          "JUMLAH HARGA POKOK | 2.500.000,00 | 2.500.000,00", "LABA (RUGI) KOTOR | 1.500.000,00 | 4.500.000,00",
          "BIAYA", "6.1100 | Biaya Sewa | 1.000.000,00 | 2.000.000,00", "JUMLAH BIAYA | 1.000.000,00 | 2.000.000,00",
          "LABA (RUGI) USAHA | 500.000,00 | 2.500.000,00", "PENDAPATAN LAIN",
          "8.1100 | Pendapatan Bunga | 50.000,00 | 50.000,00", "JUMLAH PENDAPATAN LAIN | 50.000,00 | 50.000,00",
          "BIAYA LAIN", "9.1100 | Biaya Administrasi Bank | 15.000,00 | 15.000,00",
          "JUMLAH BIAYA LAIN | 15.000,00 | 15.000,00", "LABA (RUGI) BERSIH | 535.000,00 | 2.535.000,00"}},
        {"01 LAPORAN SUB LEDGER.rpt", {}, false,
         {"PT Contoh Jaya | Tanggal cetak: 2 April 2024", "LAPORAN SUB LEDGER | Halaman 1 dari 1", "Bulan : Maret 2024",
          "Tanggal | No. Jurnal | Keterangan | Debet | Kredit | Saldo", "1.1300  Piutang Usaha", "C0001  Toko Maju",
          "Saldo awal | 0,00", "05/03/2024 | JV/03/001 | Penjualan kredit Toko Maju | 4.000.000,00 | 4.000.000,00",
          "Saldo akhir | 4.000.000,00 | 4.000.000,00"}},
        {"01 LAPORAN JURNAL PER PROFIT COST CENTRE.rpt", {}, false,
         {"PT Contoh Jaya | Tanggal cetak: 2 April 2024", "LAPORAN JURNAL PER PROFIT COST CENTRE | Halaman 1 dari 1",
          "Bulan : Maret 2024", "Kode | Nama Perkiraan | Keterangan | Debet | Kredit",
          "Profit/Cost Centre: PC1  Kantor Pusat", "Tanggal 25/03/2024   No. JV/03/005", "Sewa kantor Maret",
          "6.1100 | Biaya Sewa | 1.000.000,00", "Jumlah jurnal JV/03/005 | 1.000.000,00", "Jumlah PC1 | 1.000.000,00",
          "JUMLAH | 1.000.000,00"}},
        {"01 LAPORAN KURS MATA UANG.rpt", {}, false,
         {"PT Contoh Jaya | Tanggal cetak: 2 April 2024", "LAPORAN KURS MATA UANG | Halaman 1 dari 1",
          "Bulan : Maret 2024", "Bulan | Kurs | Perhitungan", "USD  (desimal 2)",
          "Februari 2024 | 15.000,0000 | 1 USD = 15.000,0000 IDR", "Maret 2024 | 15.000,0000 | 1 USD = 15.000,0000 IDR"}},
        {"DAFTAR SALDO AWAL PERKIRAAN.rpt", {}, false,
         {"PT Contoh Jaya | Tanggal cetak: 2 April 2024", "DAFTAR SALDO AWAL PERKIRAAN | Halaman 1 dari 1",
          "Saldo Awal", "Kode | Nama Perkiraan | MU | Saldo Awal | (MU Dasar)", "AKTIVA",
          "1.1100 | Kas | IDR | 10.000.000,00 | 10.000.000,00", "1.1200 | Bank BCA | IDR | 20.000.000,00 | 20.000.000,00",
          "1.2100 | Kendaraan | IDR | 50.000.000,00 | 50.000.000,00", "Jumlah AKTIVA | 80.000.000,00", "KEWAJIBAN",
          "2.1100 | Hutang Usaha | IDR | -5.000.000,00 | -5.000.000,00", "Jumlah KEWAJIBAN | -5.000.000,00", "EKUITAS",
          "3.1100 | Modal Disetor | IDR | -70.000.000,00 | -70.000.000,00",
          "3.1200 | Laba Ditahan | IDR | -5.000.000,00 | -5.000.000,00", "Jumlah EKUITAS | -75.000.000,00",
          "JUMLAH | 0,00"}},
        {"01 LAPORAN NERACA SELURUH DIVISI.rpt", {{"Divisi ke-2", "999999999"}, {"Divisi ke-3", "999999999"}}, false,
         {"PT Contoh Jaya | Tanggal cetak: 2 April 2024", "LAPORAN NERACA SELURUH DIVISI | Halaman 1 dari 1",
          "Bulan : Maret 2024", "Kode | Perkiraan | PT Contoh Jaya | Jumlah", "AKTIVA", "1.1000 | AKTIVA LANCAR",
          "1.1100 | Kas | 12.000.000,00 | 12.000.000,00", "1.1200 | Bank BCA | 17.535.000,00 | 17.535.000,00",
          "1.1300 | Piutang Usaha | 4.000.000,00 | 4.000.000,00", "1.1400 | Kas USD | 1.500.000,00 | 1.500.000,00",
          "Jumlah AKTIVA LANCAR | 35.035.000,00 | 35.035.000,00", "1.2000 | AKTIVA TETAP",
          "1.2100 | Kendaraan | 50.000.000,00 | 50.000.000,00", "Jumlah AKTIVA TETAP | 50.000.000,00 | 50.000.000,00",
          "JUMLAH AKTIVA | 85.035.000,00 | 85.035.000,00", "KEWAJIBAN",
          "2.1100 | Hutang Usaha | 7.500.000,00 | 7.500.000,00", "JUMLAH KEWAJIBAN | 7.500.000,00 | 7.500.000,00",
          "EKUITAS", "3.1100 | Modal Disetor | 70.000.000,00 | 70.000.000,00",
          "3.1200 | Laba Ditahan | 5.000.000,00 | 5.000.000,00",
          "3.1300 | Laba Tahun Berjalan | 2.000.000,00 | 2.000.000,00",
          "3.1400 | Laba Bulan Berjalan | 535.000,00 | 535.000,00", "JUMLAH EKUITAS | 77.535.000,00 | 77.535.000,00",
          "JUMLAH KEWAJIBAN DAN EKUITAS | 85.035.000,00 | 85.035.000,00"}},
        {"01 LAPORAN LABA RUGI II.rpt", {}, false,
         {"PT Contoh Jaya | Tanggal cetak: 2 April 2024", "LAPORAN LABA RUGI II | Halaman 1 dari 1",
          "Bulan : Maret 2024", "Kode | Perkiraan | S/D Periode Lalu | Periode Ini | S/D Periode Ini", "PENDAPATAN",
          "4.1100 | Penjualan | 3.000.000,00 | 4.000.000,00 | 7.000.000,00",
          "JUMLAH PENDAPATAN | 3.000.000,00 | 4.000.000,00 | 7.000.000,00", "HARGA POKOK",
          "5.1100 | Harga Pokok Penjualan | 0,00 | 2.500.000,00 | 2.500.000,00",
          "JUMLAH HARGA POKOK | 0,00 | 2.500.000,00 | 2.500.000,00",
          "LABA (RUGI) KOTOR | 3.000.000,00 | 1.500.000,00 | 4.500.000,00", "BIAYA",
          "6.1100 | Biaya Sewa | 1.000.000,00 | 1.000.000,00 | 2.000.000,00",
          "JUMLAH BIAYA | 1.000.000,00 | 1.000.000,00 | 2.000.000,00",
          "LABA (RUGI) USAHA | 2.000.000,00 | 500.000,00 | 2.500.000,00", "PENDAPATAN LAIN",
          "8.1100 | Pendapatan Bunga | 0,00 | 50.000,00 | 50.000,00",
          "JUMLAH PENDAPATAN LAIN | 0,00 | 50.000,00 | 50.000,00", "BIAYA LAIN",
          "9.1100 | Biaya Administrasi Bank | 0,00 | 15.000,00 | 15.000,00",
          "JUMLAH BIAYA LAIN | 0,00 | 15.000,00 | 15.000,00",
          "LABA (RUGI) BERSIH | 2.000.000,00 | 535.000,00 | 2.535.000,00"}},
        {"01 LAPORAN LABA RUGI FISKAL.rpt", {}, false,
         {"PT Contoh Jaya | Tanggal cetak: 2 April 2024", "LAPORAN LABA RUGI FISKAL | Halaman 1 dari 1",
          "Bulan : Maret 2024", "Kode | Perkiraan | Komersial | Koreksi % | Koreksi Fiskal | Fiskal", "PENDAPATAN",
          "4.1100 | Penjualan | 7.000.000,00 | 0,00 | 7.000.000,00",
          "JUMLAH PENDAPATAN | 7.000.000,00 | 0,00 | 7.000.000,00", "HARGA POKOK",
          "5.1100 | Harga Pokok Penjualan | 2.500.000,00 | 0,00 | 2.500.000,00",
          "JUMLAH HARGA POKOK | 2.500.000,00 | 0,00 | 2.500.000,00",
          "LABA (RUGI) KOTOR | 4.500.000,00 | 0,00 | 4.500.000,00", "BIAYA",
          "6.1100 | Biaya Sewa | 2.000.000,00 | 0,00 | 2.000.000,00",
          "JUMLAH BIAYA | 2.000.000,00 | 0,00 | 2.000.000,00",
          "LABA (RUGI) USAHA | 2.500.000,00 | 0,00 | 2.500.000,00", "PENDAPATAN LAIN",
          "8.1100 | Pendapatan Bunga | 50.000,00 | 100,00 | 50.000,00 | 0,00",
          "JUMLAH PENDAPATAN LAIN | 50.000,00 | 50.000,00 | 0,00", "BIAYA LAIN",
          "9.1100 | Biaya Administrasi Bank | 15.000,00 | 0,00 | 15.000,00",
          "JUMLAH BIAYA LAIN | 15.000,00 | 0,00 | 15.000,00",
          "LABA (RUGI) BERSIH / PENGHASILAN KENA PAJAK | 2.535.000,00 | 50.000,00 | 2.485.000,00"}},
        {"01 LAPORAN LABA RUGI FISKAL (FINAL).rpt", {}, false,
         {"PT Contoh Jaya | Tanggal cetak: 2 April 2024", "LAPORAN LABA RUGI FISKAL (FINAL) | Halaman 1 dari 1",
          "Bulan : Maret 2024", "Fiskal Periode | Fiskal S/D", "Kode | Perkiraan | Ini | Periode Ini", "PENDAPATAN",
          "4.1100 | Penjualan | 4.000.000,00 | 7.000.000,00", "JUMLAH PENDAPATAN | 4.000.000,00 | 7.000.000,00",
          "HARGA POKOK", "5.1100 | Harga Pokok Penjualan | 2.500.000,00 | 2.500.000,00",
          "JUMLAH HARGA POKOK | 2.500.000,00 | 2.500.000,00", "LABA (RUGI) KOTOR | 1.500.000,00 | 4.500.000,00",
          "BIAYA", "6.1100 | Biaya Sewa | 1.000.000,00 | 2.000.000,00", "JUMLAH BIAYA | 1.000.000,00 | 2.000.000,00",
          "LABA (RUGI) USAHA | 500.000,00 | 2.500.000,00", "PENDAPATAN LAIN",
          "8.1100 | Pendapatan Bunga | 0,00 | 0,00", "JUMLAH PENDAPATAN LAIN | 0,00 | 0,00", "BIAYA LAIN",
          "9.1100 | Biaya Administrasi Bank | 15.000,00 | 15.000,00", "JUMLAH BIAYA LAIN | 15.000,00 | 15.000,00",
          "PENGHASILAN KENA PAJAK | 485.000,00 | 2.485.000,00"}},
        {"01 LAPORAN NERACA II.rpt", {}, false,
         {"PT Contoh Jaya | Tanggal cetak: 2 April 2024", "LAPORAN NERACA II | Halaman 1 dari 1", "Bulan : Maret 2024",
          "Kode | Perkiraan | Periode Lalu | Periode Ini", "AKTIVA", "1.1000 | AKTIVA LANCAR",
          "1.1100 | Kas | 13.000.000,00 | 12.000.000,00", "1.1200 | Bank BCA | 19.000.000,00 | 17.535.000,00",
          "1.1300 | Piutang Usaha | 0,00 | 4.000.000,00", "1.1400 | Kas USD | 0,00 | 1.500.000,00",
          "Jumlah AKTIVA LANCAR | 32.000.000,00 | 35.035.000,00", "1.2000 | AKTIVA TETAP",
          "1.2100 | Kendaraan | 50.000.000,00 | 50.000.000,00", "Jumlah AKTIVA TETAP | 50.000.000,00 | 50.000.000,00",
          "JUMLAH AKTIVA | 82.000.000,00 | 85.035.000,00", "KEWAJIBAN",
          "2.1100 | Hutang Usaha | 5.000.000,00 | 7.500.000,00", "JUMLAH KEWAJIBAN | 5.000.000,00 | 7.500.000,00",
          "EKUITAS", "3.1100 | Modal Disetor | 70.000.000,00 | 70.000.000,00",
          "3.1200 | Laba Ditahan | 5.000.000,00 | 5.000.000,00",
          "3.1300 | Laba Tahun Berjalan | 2.000.000,00 | 2.000.000,00",
          "3.1400 | Laba Bulan Berjalan | 0,00 | 535.000,00", "JUMLAH EKUITAS | 77.000.000,00 | 77.535.000,00",
          "JUMLAH KEWAJIBAN DAN EKUITAS | 82.000.000,00 | 85.035.000,00"}},
        {"01 LAPORAN NERACA (INCLUDE SUB LEDGER).rpt", {}, false,
         {"PT Contoh Jaya | Tanggal cetak: 2 April 2024", "LAPORAN NERACA (INCLUDE SUB LEDGER) | Halaman 1 dari 1",
          "Bulan : Maret 2024", "AKTIVA", "1.1000 | AKTIVA LANCAR", "1.1100 | Kas | 12.000.000,00",
          "1.1200 | Bank BCA | 17.535.000,00", "1.1300 | Piutang Usaha | 4.000.000,00",
          "C0001  Toko Maju | 4.000.000,00", "1.1400 | Kas USD | 1.500.000,00",
          "Jumlah AKTIVA LANCAR | 35.035.000,00", "1.2000 | AKTIVA TETAP", "1.2100 | Kendaraan | 50.000.000,00",
          "Jumlah AKTIVA TETAP | 50.000.000,00", "JUMLAH AKTIVA | 85.035.000,00", "KEWAJIBAN",
          "2.1100 | Hutang Usaha | 7.500.000,00", "JUMLAH KEWAJIBAN | 7.500.000,00", "EKUITAS",
          "3.1100 | Modal Disetor | 70.000.000,00", "3.1200 | Laba Ditahan | 5.000.000,00",
          "3.1300 | Laba Tahun Berjalan | 2.000.000,00", "3.1400 | Laba Bulan Berjalan | 535.000,00",
          "JUMLAH EKUITAS | 77.535.000,00", "JUMLAH KEWAJIBAN DAN EKUITAS | 85.035.000,00"}},
        {"01 LAPORAN LABA RUGI SELURUH DIVISI.rpt", {{"Divisi ke-2", "999999999"}, {"Divisi ke-3", "999999999"}}, false,
         {"PT Contoh Jaya | Tanggal cetak: 2 April 2024", "LAPORAN LABA RUGI SELURUH DIVISI | Halaman 1 dari 1",
          "Bulan : Maret 2024", "Kode | Perkiraan | PT Contoh Jaya | Jumlah", "PENDAPATAN",
          "4.1100 | Penjualan | 4.000.000,00 | 4.000.000,00", "JUMLAH PENDAPATAN | 4.000.000,00 | 4.000.000,00",
          "HARGA POKOK", "5.1100 | Harga Pokok Penjualan | 2.500.000,00 | 2.500.000,00",
          "JUMLAH HARGA POKOK | 2.500.000,00 | 2.500.000,00", "LABA (RUGI) KOTOR | 1.500.000,00 | 1.500.000,00",
          "BIAYA", "6.1100 | Biaya Sewa | 1.000.000,00 | 1.000.000,00", "JUMLAH BIAYA | 1.000.000,00 | 1.000.000,00",
          "LABA (RUGI) USAHA | 500.000,00 | 500.000,00", "PENDAPATAN LAIN",
          "8.1100 | Pendapatan Bunga | 50.000,00 | 50.000,00", "JUMLAH PENDAPATAN LAIN | 50.000,00 | 50.000,00",
          "BIAYA LAIN", "9.1100 | Biaya Administrasi Bank | 15.000,00 | 15.000,00",
          "JUMLAH BIAYA LAIN | 15.000,00 | 15.000,00", "LABA (RUGI) BERSIH | 535.000,00 | 535.000,00"}},
        {"01 LAPORAN PROFIT COST CENTRE.rpt", {}, false,
         {"PT Contoh Jaya | Tanggal cetak: 2 April 2024", "LAPORAN PROFIT COST CENTRE | Halaman 1 dari 1",
          "Bulan : Maret 2024", "Kode | Perkiraan | Periode Ini | S/D Periode Ini",
          "Profit/Cost Centre: PC1  Kantor Pusat", "BIAYA", "6.1100 | Biaya Sewa | 1.000.000,00 | 2.000.000,00",
          "JUMLAH BIAYA | 1.000.000,00 | 2.000.000,00", "LABA (RUGI) USAHA | -1.000.000,00 | -2.000.000,00",
          "LABA (RUGI) PC1 | -1.000.000,00 | -2.000.000,00",
          "JUMLAH LABA (RUGI) SEMUA CENTRE | -1.000.000,00 | -2.000.000,00"}},
        {"01 LAPORAN PROFIT COST CENTRE II.rpt", {}, false,
         {"PT Contoh Jaya | Tanggal cetak: 2 April 2024", "LAPORAN PROFIT COST CENTRE II | Halaman 1 dari 1",
          "Bulan : Maret 2024", "Kode | Perkiraan / Profit Cost Centre | Periode Ini | S/D Periode Ini", "BIAYA",
          "6.1100 | Biaya Sewa", "PC1  Kantor Pusat | 1.000.000,00 | 2.000.000,00",
          "Jumlah Biaya Sewa | 1.000.000,00 | 2.000.000,00", "JUMLAH BIAYA | 1.000.000,00 | 2.000.000,00",
          "LABA (RUGI) USAHA | -1.000.000,00 | -2.000.000,00",
          "LABA (RUGI) BERSIH PROFIT/COST CENTRE | -1.000.000,00 | -2.000.000,00"}},
        {"01 LAPORAN PROFIT COST CENTRE PER BULAN.rpt", {}, false,
         {"PT Contoh Jaya | Tanggal cetak: 2 April 2024", "LAPORAN PROFIT COST CENTRE PER BULAN | Halaman 1 dari 1",
          "Bulan : Maret 2024", "Kode | Perkiraan | Jan | Feb | Mar | Jumlah",
          "Profit/Cost Centre: PC1  Kantor Pusat", "BIAYA",
          "6.1100 | Biaya Sewa | 0 | 1.000.000 | 1.000.000 | 2.000.000",
          "JUMLAH BIAYA | 0 | 1.000.000 | 1.000.000 | 2.000.000",
          "LABA (RUGI) USAHA | 0 | -1.000.000 | -1.000.000 | -2.000.000",
          "LABA (RUGI) PC1 | 0 | -1.000.000 | -1.000.000 | -2.000.000"}},
    };
    return all;
}

TEST_F(ReportContentTest, EachReportPrintsItsLines) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.file);
        expect_lines(c.file, lines(c.file, march_, c.params, c.english), c.want);
    }
}

// Every banded definition of the ledger report lists loads over the report folder
// its run writes and lays out on pages, its columns within the page.
TEST_F(ReportContentTest, EveryLedgerDefinitionPrints) {
    const std::string dir = std::string(KV_SOURCE_DIR) + "/resources/DU2Rep";
    int banded = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        const print::TemplateDef def = print::read_template(e.path().string());
        if (!def.banded() || (name.rfind("01 ", 0) != 0 && name.rfind("DAFTAR ", 0) != 0)) continue;
        ++banded;
        SCOPED_TRACE(name);
        std::shared_ptr<print::ReportLayout> l;
        try {
            l = layout(name, march_);
        } catch (const print::PrintError& err) {
            ADD_FAILURE() << name << ": " << err.message(true);
            continue;
        }
        ASSERT_GE(l->page_count(), 1);
        EXPECT_GT(l->page_lines(0).size(), 3u) << name;
    }
    EXPECT_EQ(banded, 36);
}

// The chart and opening-balance lists printed to PDF in both languages and read back as
// a reader sees them: an account's "Jenis" wraps within its column ("Golongan" over
// "Piutang/Hutang"), the base-currency opening's heading wraps between words ("Saldo
// Awal" over "(MU Dasar)"), and no word is squeezed below its font or printed over another.
TEST_F(ReportContentTest, ChartListsWrapTheirLongTextsInTheBodysFont) {
    if (!pdfwords::available()) GTEST_SKIP() << "pdftotext missing";
    const std::string english = run(3, "Rep_EN", 2);
    for (const std::string* folder : std::vector<const std::string*>{&march_, &english}) {
        const bool en = folder == &english;
        SCOPED_TRACE(en ? "English" : "Indonesian");
        for (const char* file : {"DAFTAR PERKIRAAN.rpt", "DAFTAR SALDO AWAL PERKIRAAN.rpt",
                                 "DAFTAR SALDO AWAL SUB LEDGER.rpt"}) {
            const std::vector<pdfwords::Word> words = pdfwords::read(pdf(file, *folder));
            ASSERT_FALSE(words.empty()) << file;
            EXPECT_EQ(pdfwords::overlaps(words), std::vector<std::string>{}) << file;
            EXPECT_EQ(pdfwords::narrowed(words), std::vector<std::string>{}) << file;
            const std::vector<std::string> page = pdfwords::page_lines(words, 1);
            const auto after = [&](const std::string& start) -> std::string {
                for (size_t k = 0; k + 1 < page.size(); ++k)
                    if (page[k].rfind(start, 0) == 0) return page[k + 1];
                return "(no line " + start + ")";
            };
            if (std::string(file) == "DAFTAR PERKIRAAN.rpt") {
                EXPECT_EQ(after(en ? "1.2100 Kendaraan EN" : "1.1300 Piutang Usaha"),
                          en ? "COA" : "Piutang/Hutang")
                    << testing::PrintToString(page);
            } else if (std::string(file) == "DAFTAR SALDO AWAL PERKIRAAN.rpt") {
                const std::string head = en ? "Code Account Name Cur. Opening Opening (Base)"
                                            : "Kode Nama Perkiraan MU Saldo Awal (MU Dasar)";
                EXPECT_NE(std::find(page.begin(), page.end(), head), page.end()) << testing::PrintToString(page);
                if (!en) {
                    EXPECT_EQ(after("Saldo Awal"), head) << testing::PrintToString(page);
                }
            }
        }
    }
}

// A table's records as bytes, one string each (the header left out).
std::vector<std::string> raw_rows(const std::string& path) {
    auto t = DbfTable::open(path, {OpenMode::Shared, true});
    std::vector<std::string> out;
    std::string rec(size_t(t->recordLength()), ' ');
    for (uint32_t r = 1; r <= t->recordCount(); ++r) {
        t->readRecord(r, reinterpret_cast<uint8_t*>(rec.data()));
        out.push_back(rec);
    }
    return out;
}

// Report processing writes the journal copies without their notes (the notes beside
// them) and fills the notes in when a report that prints them is chosen: every ledger
// definition prints the same lines as over copies written whole; a report that prints
// no notes leaves the copies as they are; a report of the period fills the period's
// rows, row for row what the whole copies hold, and the earlier rows stay blank; once
// filled for every date the copies and their tags are the whole copies, byte for byte.
TEST_F(ReportContentTest, NotesHeldApartPrintAsCopiesWrittenWhole) {
    // Notes on the lines too, in February and in March, some with blanks inside.
    WorkArea& x = area("G_JURNEX");
    for (uint32_t r = 1; r <= x.lastRec(); ++r) {
        x.goTo(r);
        ASSERT_TRUE(x.lockRecord());
        x.fieldPut("CATATAN", FieldValue("Baris " + std::to_string(r) + (r % 2 ? "  dengan  spasi" : "")));
        x.flush();
    }
    x.unlockAll();
    const std::string whole = run(3, "Rep_whole", 1, false);
    const std::string held = run(3, "Rep_held");
    auto hasNotes = [&](const std::string& table) {
        auto t = DbfTable::open(held + "/" + table + ".DBF", {OpenMode::Shared, true});
        return t->fieldIndex("CATATAN") >= 0;
    };
    EXPECT_FALSE(hasNotes("GLJURNEX"));
    EXPECT_FALSE(hasNotes("GLJURNAL"));
    EXPECT_TRUE(std::filesystem::exists(held + "/GLJURNEX.HLD"));
    EXPECT_TRUE(std::filesystem::exists(held + "/GLJURNAL.HLD"));
    EXPECT_FALSE(std::filesystem::exists(whole + "/GLJURNEX.HLD"));

    // Reports that print no notes: the same lines, the copies untouched.
    for (const char* file : {"01 LAPORAN NERACA SALDO.rpt", "01 LAPORAN PROFIT COST CENTRE.rpt",
                             "01 LAPORAN LABA RUGI.rpt"}) {
        SCOPED_TRACE(file);
        expect_lines(file, lines(file, held), lines(file, whole));
    }
    EXPECT_FALSE(hasNotes("GLJURNEX"));
    EXPECT_FALSE(hasNotes("GLJURNAL"));

    // The journal report of the period: the period's notes filled, the earlier blank.
    expect_lines("journal", lines("01 LAPORAN JURNAL.rpt", held), lines("01 LAPORAN JURNAL.rpt", whole));
    ASSERT_TRUE(hasNotes("GLJURNEX"));
    ASSERT_TRUE(hasNotes("GLJURNAL"));
    {
        auto wh = DbfTable::open(whole + "/GLJURNAL.DBF", {OpenMode::Shared, true});
        auto wl = DbfTable::open(whole + "/GLJURNEX.DBF", {OpenMode::Shared, true});
        const DbfField hn = wh->fields()[size_t(wh->fieldIndex("CATATAN"))];
        const DbfField ln = wl->fields()[size_t(wl->fieldIndex("CATATAN"))];
        const DbfField hid = wh->fields()[size_t(wh->fieldIndex("ID"))];
        const DbfField hdate = wh->fields()[size_t(wh->fieldIndex("TANGGAL"))];
        const DbfField lj = wl->fields()[size_t(wl->fieldIndex("JURNAL_ID"))];
        const std::vector<std::string> wholeHeads = raw_rows(whole + "/GLJURNAL.DBF");
        const std::vector<std::string> wholeLines = raw_rows(whole + "/GLJURNEX.DBF");
        const std::vector<std::string> heldHeads = raw_rows(held + "/GLJURNAL.DBF");
        const std::vector<std::string> heldLines = raw_rows(held + "/GLJURNEX.DBF");
        ASSERT_EQ(heldHeads.size(), wholeHeads.size());
        ASSERT_EQ(heldLines.size(), wholeLines.size());
        std::map<std::string, bool> inMarch;  // journal ID -> dated in March
        size_t blanked = 0, filled = 0;
        for (size_t r = 0; r < wholeHeads.size(); ++r) {
            const bool march = wholeHeads[r].substr(size_t(hdate.offset), 6) == "202403";
            inMarch[rt::alltrim(wholeHeads[r].substr(size_t(hid.offset), size_t(hid.length)))] = march;
            std::string want = wholeHeads[r];
            if (!march) want.replace(size_t(hn.offset), size_t(hn.length), size_t(hn.length), ' ');
            EXPECT_EQ(heldHeads[r], want) << "header row " << (r + 1);
        }
        for (size_t r = 0; r < wholeLines.size(); ++r) {
            const bool march = inMarch[rt::alltrim(wholeLines[r].substr(size_t(lj.offset), size_t(lj.length)))];
            std::string want = wholeLines[r];
            if (!march) want.replace(size_t(ln.offset), size_t(ln.length), size_t(ln.length), ' ');
            (march ? filled : blanked) += 1;
            EXPECT_EQ(heldLines[r], want) << "line row " << (r + 1);
        }
        EXPECT_GT(blanked, 0u);
        EXPECT_GT(filled, 0u);
    }

    // The ledger keeps the period's lines or the rows without a journal (its openings):
    // it prints as over the whole copies and fills no more than the period.
    for (const char* file : {"01 LAPORAN BUKU BESAR.rpt", "01 LAPORAN SUB LEDGER (SUB CATATAN).rpt"}) {
        SCOPED_TRACE(file);
        expect_lines(file, lines(file, held), lines(file, whole));
        for (const char* t : {"GLJURNAL", "GLJURNEX"}) {
            const std::optional<heldfield::Info> info = heldfield::read(held + "/" + t + ".DBF");
            ASSERT_TRUE(info) << t;
            EXPECT_EQ(info->filledFrom, 20240301) << t;
            EXPECT_EQ(info->filledTo, 20240331) << t;
        }
    }

    // Every ledger definition prints the same lines from both folders.
    const std::string dir = std::string(KV_SOURCE_DIR) + "/resources/DU2Rep";
    int compared = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("01 ", 0) != 0) continue;
        SCOPED_TRACE(name);
        Lines a, b;
        std::string errA, errB;
        try {
            a = lines(name, held);
        } catch (const print::PrintError& err) {
            errA = err.message(true);
        }
        try {
            b = lines(name, whole);
        } catch (const print::PrintError& err) {
            errB = err.message(true);
        }
        EXPECT_EQ(errA, errB);
        expect_lines(name, a, b);
        ++compared;
    }
    EXPECT_GE(compared, 30);

    // Filled for every date: every table of the folders alike, row for row.
    heldfield::fill(held + "/GLJURNAL.DBF", heldfield::kAllFrom, heldfield::kAllTo);
    heldfield::fill(held + "/GLJURNEX.DBF", heldfield::kAllFrom, heldfield::kAllTo);
    int tables = 0;
    for (const auto& e : std::filesystem::directory_iterator(whole)) {
        const std::string name = e.path().filename().string();
        // GLKONTRO holds the clock time of its run.
        if (e.path().extension() != ".DBF" || name == "GLKONTRO.DBF") continue;
        SCOPED_TRACE(name);
        ++tables;
        EXPECT_EQ(raw_rows(held + "/" + name), raw_rows(whole + "/" + name));
        auto a = DbfTable::open(held + "/" + name, {OpenMode::Shared, true});
        auto b = DbfTable::open(whole + "/" + name, {OpenMode::Shared, true});
        auto text = [](const std::vector<FieldSpec>& fs) {
            std::string out;
            for (const FieldSpec& f : fs)
                out += f.name + " " + f.type + std::to_string(f.length) + "." + std::to_string(f.decimals) + ", ";
            return out;
        };
        EXPECT_EQ(text(a->structure()), text(b->structure()));
    }
    EXPECT_GE(tables, 10);
    for (const char* t : {"GLJURNAL", "GLJURNEX"}) {
        WorkAreas own;
        WorkArea& a = own.open(held + "/" + t + ".DBF", "HA", {OpenMode::Shared, true});
        WorkArea& b = own.open(whole + "/" + t + ".DBF", "HB", {OpenMode::Shared, true});
        auto ia = CdxIndex::attach(a.table(), held + "/" + t + ".CDX");
        auto ib = CdxIndex::attach(b.table(), whole + "/" + t + ".CDX");
        EXPECT_EQ(ia->tagNames(), ib->tagNames()) << t;
        ia->verifyCounts();
    }
}

// A report fills the notes of the tables whose notes it prints, no others: the ledger
// prints the journals' notes (GLJURNAL.CATATAN) and leaves the lines' copy without its
// notes, though it names a column CATATAN; a definition that prints the lines' own notes
// in any way the engine reads them gets them, and prints as over the copies written
// whole.
TEST_F(ReportContentTest, NotesFilledForTheTablesWhoseNotesAReportPrints) {
    WorkArea& x = area("G_JURNEX");
    for (uint32_t r = 1; r <= x.lastRec(); ++r) {
        x.goTo(r);
        ASSERT_TRUE(x.lockRecord());
        x.fieldPut("CATATAN", FieldValue("Baris " + std::to_string(r)));
        x.flush();
    }
    x.unlockAll();
    const std::string whole = run(3, "Rep_whole", 1, false);
    const std::string pristine = run(3, "Rep_held");
    auto hasNotes = [](const std::string& folder, const char* table) {
        auto t = DbfTable::open(folder + "/" + table + ".DBF", {OpenMode::Shared, true});
        return t->fieldIndex("CATATAN") >= 0;
    };
    auto lineNotes = [](const Lines& ls) {
        return std::count_if(ls.begin(), ls.end(), [](const std::string& l) { return l.find("Baris ") != std::string::npos; });
    };
    const std::string ledger = "01 LAPORAN BUKU BESAR.rpt";
    const print::TemplateDef shipped = print::read_template(std::string(KV_SOURCE_DIR) + "/resources/DU2Rep/" + ledger);
    // The detail band's note cell and the note column's value set to `note`.
    auto withNote = [&](const std::string& note, bool columnValue = true) {
        print::TemplateDef def = shipped;
        for (print::BandColumn& c : def.columns)
            if (c.name == "CATATAN") c.value = columnValue ? note : std::string();
        for (print::Band& b : def.bands)
            if (b.kind == print::BandKind::Detail)
                for (print::BandEntry& e : b.entries)
                    for (auto& [column, expr] : e.cells)
                        if (column == "CATATAN") expr = note;
        return def;
    };
    // The account's heading printed from `text`.
    auto inHeader = [&](const std::string& text) {
        print::TemplateDef def = shipped;
        for (print::Band& b : def.bands)
            if (b.kind == print::BandKind::GroupHeader) b.entries.front().text = text;
        return def;
    };
    // The ledger completed from TABLE's FIELDS matched against the lines' KEYS.
    auto completed = [](print::TemplateDef def, const char* table, const char* fields, const char* keys) {
        def.report->complete = {table, fields, keys};
        return def;
    };
    struct Case {
        const char* what;
        print::TemplateDef def;
        bool lines, journals;  // the lines' and the journals' copies get their notes
        bool printsLines;      // the lines' notes are printed
    };
    const Case cases[] = {
        {"shipped ledger", shipped, false, true, false},
        {"a text naming the field", withNote("'CATATAN: ' + {GLJURNAL.CATATAN}"), false, true, false},
        {"the source's field", withNote("{CATATAN}"), true, false, true},
        {"the source's field by its table's name", withNote("{ gljurnex . Catatan }"), true, false, true},
        {"either note", withNote("if(empty({CATATAN}), {GLJURNAL.CATATAN}, {CATATAN})"), true, true, true},
        {"in a template", inHeader("{=code({GLPERKIR.KODE}) + ' ' + {gljurnex.catatan}}"), true, true, true},
        // the column's value is read though the band's cell prints the journal's note
        {"a column without a value", withNote("{GLJURNAL.CATATAN}", false), true, true, false},
        // a completion reads its table's fields and the lines' keys
        {"a completion keyed by the lines' notes", completed(shipped, "GLJURNAL", "NO", "CATATAN"), true, true, false},
        {"a completion from the journals' notes", completed(withNote("{CATATAN}"), "GLJURNAL", "CATATAN", "JURNAL_ID"),
         true, true, true},
        {"shipped ledger with sub notes",
         print::read_template(std::string(KV_SOURCE_DIR) + "/resources/DU2Rep/01 LAPORAN BUKU BESAR (SUB CATATAN).rpt"),
         true, true, true},
    };
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string held = folder() + "/Rep_case" + std::to_string(++k);
        std::filesystem::copy(pristine, held, std::filesystem::copy_options::recursive);
        const Lines printed = page_lines(layout_of(c.def, ledger, held));
        EXPECT_EQ(hasNotes(held, "GLJURNEX"), c.lines);
        EXPECT_EQ(hasNotes(held, "GLJURNAL"), c.journals);
        expect_lines(c.what, printed, page_lines(layout_of(c.def, ledger, whole)));
        // the notes the definition prints are there
        if (c.printsLines) EXPECT_GT(lineNotes(printed), 0);
        else EXPECT_EQ(lineNotes(printed), 0);
    }
}

// The figures that must agree between the reports.
TEST_F(ReportContentTest, ReportsAgreeWithEachOther) {
    const Lines tb = lines("01 LAPORAN NERACA SALDO.rpt", march_);
    // the trial balance's totals: debits equal credits, openings and closings net to zero
    EXPECT_EQ(last_amount("trial balance", tb, "JUMLAH |", 1), last_amount("trial balance", tb, "JUMLAH |", 2));
    EXPECT_EQ(last_amount("trial balance", tb, "JUMLAH |", 0), 0);
    EXPECT_EQ(last_amount("trial balance", tb, "JUMLAH |", 3), 0);

    // the balance sheet balances, and its profit lines are the profit and loss's net profit
    const Lines bs = lines("01 LAPORAN NERACA.rpt", march_);
    EXPECT_EQ(last_amount("balance sheet", bs, "JUMLAH AKTIVA"),
              last_amount("balance sheet", bs, "JUMLAH KEWAJIBAN DAN EKUITAS"));
    const Lines pl = lines("01 LAPORAN LABA RUGI.rpt", march_);
    EXPECT_EQ(last_amount("balance sheet", bs, "3.1300 |") + last_amount("balance sheet", bs, "3.1400 |"),
              last_amount("profit and loss", pl, "LABA (RUGI) BERSIH"));
    EXPECT_EQ(last_amount("balance sheet", bs, "3.1400 |"), last_amount("profit and loss", pl, "LABA (RUGI) BERSIH", 1));

    // each account's ledger closing is its trial-balance closing (both ledgers, with and without sub notes)
    for (const char* ledger : {"01 LAPORAN BUKU BESAR.rpt", "01 LAPORAN BUKU BESAR (SUB CATATAN).rpt"}) {
        const Lines gl = lines(ledger, march_);
        int accounts = 0;
        for (size_t k = 0; k < gl.size(); ++k) {
            const std::regex head(R"(^(\d\.\d{4})  (.*)$)");
            std::smatch m;
            if (!std::regex_match(gl[k], m, head)) continue;
            ++accounts;
            const std::string code = m[1];
            size_t e = k + 1;
            while (e < gl.size() && gl[e].rfind("Saldo akhir", 0) != 0) ++e;
            ASSERT_LT(e, gl.size()) << ledger << ": " << code;
            EXPECT_EQ(last_amount(ledger, {gl[e]}, "Saldo akhir"), last_amount("trial balance", tb, code + " |"))
                << ledger << ": " << code;
        }
        EXPECT_EQ(accounts, 13) << ledger;  // every account with a line in March or an opening balance
    }
    // the sub ledger's closing is the sub-ledger trial balance's
    const Lines sl = lines("01 LAPORAN SUB LEDGER.rpt", march_);
    const Lines stb = lines("01 LAPORAN NERACA SALDO (SUB LEDGER).rpt", march_);
    EXPECT_EQ(last_amount("sub ledger", sl, "Saldo akhir"), last_amount("sub-ledger trial balance", stb, "1.1300 |"));
    EXPECT_EQ(last_amount("sub-ledger trial balance", stb, "JUMLAH |", 1),
              last_amount("sub-ledger trial balance", stb, "JUMLAH |", 2));

    // the journal's totals: each journal and the month balance, and equal the trial balance's movements
    const Lines jl = lines("01 LAPORAN JURNAL.rpt", march_);
    int journals = 0;
    for (const std::string& l : jl)
        if (l.rfind("Jumlah jurnal", 0) == 0) {
            ++journals;
            EXPECT_EQ(last_amount("journal", {l}, "Jumlah"), last_amount("journal", {l}, "Jumlah", 1)) << l;
        }
    EXPECT_EQ(journals, 5);
    EXPECT_EQ(last_amount("journal", jl, "JUMLAH |"), last_amount("trial balance", tb, "JUMLAH |", 1));
    EXPECT_EQ(last_amount("journal", jl, "JUMLAH |", 1), last_amount("trial balance", tb, "JUMLAH |", 2));
}

// A report prints in the language its run wrote the data sets in: the captions, the totals'
// names, the figures' separators and the accounts' names, whatever the session's language.
TEST_F(ReportContentTest, ReportsPrintInTheLanguageOfTheirRun) {
    const std::string english = run(3, "Rep_EN", 2);
    for (bool session_english : {false, true}) {
        SCOPED_TRACE(session_english);
        const Lines pl = lines("01 LAPORAN LABA RUGI.rpt", english, {}, session_english);
        ASSERT_GE(pl.size(), 6u);
        EXPECT_EQ(pl[1], "LAPORAN LABA RUGI | Page 1 of 1");
        EXPECT_NE(std::find(pl.begin(), pl.end(), "4.1100 | Penjualan EN | 4,000,000.00 | 7,000,000.00"), pl.end())
            << testing::PrintToString(pl);
        EXPECT_EQ(pl.back(), "NET PROFIT (LOSS) | 535,000.00 | 2,535,000.00");
        // and the Indonesian run in Indonesian
        const Lines id = lines("01 LAPORAN LABA RUGI.rpt", march_, {}, session_english);
        EXPECT_EQ(id[1], "LAPORAN LABA RUGI | Halaman 1 dari 1");
        EXPECT_EQ(id.back(), "LABA (RUGI) BERSIH | 535.000,00 | 2.535.000,00");
    }
}

// The ledger lists an account that has an opening balance but no line in the period:
// its opening is its closing. An account with neither prints nothing.
TEST_F(ReportContentTest, LedgerListsAccountsWithOnlyAnOpeningBalance) {
    for (const char* ledger : {"01 LAPORAN BUKU BESAR.rpt", "01 LAPORAN BUKU BESAR II.rpt"}) {
        SCOPED_TRACE(ledger);
        const Lines gl = lines(ledger, march_);
        auto starting = [&](const std::string& start) {
            return std::find_if(gl.begin(), gl.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
        };
        const auto head = starting("1.2100  Kendaraan");
        ASSERT_NE(head, gl.end()) << testing::PrintToString(gl);
        ASSERT_GE(gl.end() - head, 4);
        EXPECT_EQ(head[1], "Saldo awal | 50.000.000,00");
        EXPECT_EQ(head[2], "Saldo akhir | 50.000.000,00");
        EXPECT_EQ(starting("3.1300  Laba Tahun Berjalan"), gl.end());
        // an account with lines keeps them
        const auto kas = starting("1.1100  Kas");
        ASSERT_NE(kas, gl.end());
        EXPECT_EQ(kas[2], "25/03/2024 | JV/03/005 | Sewa kantor Maret | 1.000.000,00 | 12.000.000,00");
    }
}

// Only accounts with a balance when the settings ask for it; the division's own rows.
TEST_F(ReportContentTest, SettingsChangeWhatPrints) {
    const Lines all = lines("01 LAPORAN NERACA.rpt", march_, {{"TampilSaldo", "F"}});
    const Lines some = lines("01 LAPORAN NERACA.rpt", march_, {{"TampilSaldo", "T"}});
    EXPECT_LE(some.size(), all.size());
    // a division without books prints no account
    const Lines other = lines("01 LAPORAN NERACA SALDO.rpt", march_, {{"Divisi", "1"}});
    EXPECT_EQ(std::find_if(other.begin(), other.end(), [](const std::string& l) { return l.rfind("1.1100", 0) == 0; }),
              other.end());
}

// A printed amount in whole units ("-1.234.567" or "-1.234.567,00"); nullopt when no amount.
std::optional<long long> whole(const std::string& cell) {
    std::string t = cell;
    const size_t comma = t.find(',');
    if (comma != std::string::npos) {
        if (t.size() - comma != 3 || t.compare(comma + 1, 2, "00") != 0) return std::nullopt;
        t.resize(comma);
    }
    std::string digits;
    bool neg = false;
    for (char c : t) {
        if (c == '-') neg = true;
        else if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
        else if (c != '.') return std::nullopt;
    }
    if (digits.empty()) return std::nullopt;
    return neg ? -std::stoll(digits) : std::stoll(digits);
}

// The amount `back` cells from the end of the first line starting with `start`, whole.
long long whole_at(const std::string& report, const Lines& lines, const std::string& start, size_t back) {
    for (const std::string& l : lines)
        if (l.rfind(start, 0) == 0) {
            const std::vector<std::string> c = cells(l);
            if (c.size() > back)
                if (const auto v = whole(c[c.size() - 1 - back])) return *v;
            ADD_FAILURE() << report << ": no amount " << back << " from the end in \"" << l << "\"";
            return 0;
        }
    ADD_FAILURE() << report << ": no line starting \"" << start << "\"";
    return 0;
}

// Comparisons: the month columns are the single months' figures. The months are run one
// by one and copied into the comparison folder as the comparison command does.
TEST_F(ReportContentTest, ComparisonColumnsAreTheMonths) {
    std::vector<std::string> month(13);
    for (int m = 1; m <= 12; ++m) month[size_t(m)] = m == 3 ? march_ : run(m, "Rep_m" + std::to_string(m));
    auto compare = [&](const std::string& name, int first, int count) {
        const std::string cmp = folder() + "/" + name;
        std::filesystem::create_directories(cmp);
        for (int i = 1; i <= count; ++i) {
            const std::string nn = (i < 10 ? "0" : "") + std::to_string(i);
            std::filesystem::copy_file(month[size_t(first + i - 1)] + "/GLKONTRO.DBF", cmp + "/GLKONT" + nn + ".DBF");
            std::filesystem::copy_file(month[size_t(first + i - 1)] + "/GLPERSAL.DBF", cmp + "/GLPERS" + nn + ".DBF");
        }
        for (const char* f : {"GLKONTRO.DBF", "GLMAUANG.DBF", "GLDIVISI.DBF", "GLPCOCTR.DBF", "GLPERKIR.DBF",
                              "GLGRPPER.DBF", "GLGRPPE2.DBF", "GLGRPPE3.DBF", "GLGRPPE4.DBF", "GLGRPPE5.DBF"})
            std::filesystem::copy_file(month[size_t(first + count - 1)] + "/" + f, cmp + "/" + f);
        return cmp;
    };
    struct Comparison {
        const char* pl;
        const char* bs;
        int first, count;
    };
    for (const Comparison& c : {Comparison{"12 LAPORAN LABA RUGI 2 BULAN.rpt", "12 LAPORAN NERACA 2 BULAN.rpt", 2, 2},
                                Comparison{"13 LAPORAN LABA RUGI 3 BULAN.rpt", "13 LAPORAN NERACA 3 BULAN.rpt", 1, 3},
                                Comparison{"14 LAPORAN LABA RUGI 6 BULAN.rpt", "14 LAPORAN NERACA 6 BULAN.rpt", 1, 6},
                                Comparison{"15 LAPORAN LABA RUGI 12 BULAN.rpt", "15 LAPORAN NERACA 12 BULAN.rpt", 1, 12}}) {
        SCOPED_TRACE(c.pl);
        const std::string cmp = compare("Rep_c" + std::to_string(c.count), c.first, c.count);
        const Lines pl = lines(c.pl, cmp);
        const Lines bs = lines(c.bs, cmp);
        pdf(c.pl, cmp);
        pdf(c.bs, cmp);
        long long total = 0;
        for (int i = 1; i <= c.count; ++i) {
            const int m = c.first + i - 1;
            SCOPED_TRACE(m);
            const Lines single = lines("01 LAPORAN LABA RUGI.rpt", month[size_t(m)]);
            const Lines single_bs = lines("01 LAPORAN NERACA.rpt", month[size_t(m)]);
            // the P&L's columns: the months, then their total
            for (const char* row : {"4.1100 |", "6.1100 |", "LABA (RUGI) BERSIH"}) {
                const bool none = find(single, row) == nullptr;  // a month without the account
                EXPECT_EQ(whole_at(c.pl, pl, row, size_t(c.count - i + 1)), none ? 0 : whole_at("month", single, row, 1))
                    << row;
            }
            total += whole_at("month", single, "LABA (RUGI) BERSIH", 1);
            // the balance sheet's columns: each month's closing
            for (const char* row : {"1.1100 |", "1.1200 |", "2.1100 |", "3.1400 |"})
                EXPECT_EQ(whole_at(c.bs, bs, row, size_t(c.count - i)), whole_at("month", single_bs, row, 0)) << row;
        }
        EXPECT_EQ(whole_at(c.pl, pl, "LABA (RUGI) BERSIH", 0), total);
        // the assets group's total is the assets side's: one line says so, as on the single month
        EXPECT_EQ(std::count_if(bs.begin(), bs.end(), [](const std::string& l) { return l.rfind("JUMLAH AKTIVA", 0) == 0; }),
                  1)
            << testing::PrintToString(bs);
        EXPECT_EQ(std::count_if(bs.begin(), bs.end(),
                                [](const std::string& l) { return l.rfind("JUMLAH KEWAJIBAN DAN EKUITAS", 0) == 0; }),
                  1);
    }

    // the balance sheet II's previous period is February's balance sheet
    const Lines bs2 = lines("01 LAPORAN NERACA II.rpt", march_);
    const Lines feb = lines("01 LAPORAN NERACA.rpt", month[2]);
    for (const char* row : {"1.1100 |", "1.1200 |", "2.1100 |", "3.1100 |", "JUMLAH AKTIVA", "JUMLAH KEWAJIBAN DAN"})
        EXPECT_EQ(whole_at("balance sheet II", bs2, row, 1), whole_at("February", feb, row, 0)) << row;
    EXPECT_EQ(whole_at("balance sheet II", bs2, "3.1300 |", 1) + whole_at("balance sheet II", bs2, "3.1400 |", 1),
              whole_at("February", feb, "3.1300 |", 0) + whole_at("February", feb, "3.1400 |", 0));
}

// The comparisons print the chart's header levels as the one-month statements do: every
// sub-group's heading and its subtotal, in the same order, each month's subtotal that
// month's. The chart gets headers below its first level: "KAS DAN BANK" under current
// assets, "AT - KENDARAAN" with "KENDARAAN BERAT" below it under fixed assets, "BIAYA
// UTILITAS" under "BIAYA KANTOR" among the expenses.
TEST_F(ReportContentTest, ComparisonsPrintTheSubGroupsOfTheOneMonthStatements) {
    const Row header = {{"HEADER", true}};
    account(20, "11500", "KAS DAN BANK", header);
    account(21, "11510", "Kas Kecil", {{"GOLONGAN", 4.0}});
    account(22, "11520", "Bank Mandiri", {{"GOLONGAN", 5.0}});
    account(23, "12200", "AT - KENDARAAN", header);
    account(24, "12210", "KENDARAAN BERAT", header);
    account(25, "12211", "Truk", {{"GOLONGAN", 3.0}});
    account(26, "21200", "Hutang Bank", {{"DEBET", false}});
    account(27, "62000", "BIAYA KANTOR", header);
    account(28, "62100", "BIAYA UTILITAS", header);
    account(29, "62110", "Biaya Listrik");
    balance(21, 0, 0, 2000000, 2000000);
    balance(22, 0, 0, 3000000, 3000000);
    balance(25, 0, 0, 5000000, 5000000);
    balance(26, 0, 0, -10000000, -10000000);
    journal(8, "JV/02/003", Date::fromYmd(2024, 2, 20), "Listrik Februari", {{29, true, "250000"}, {21, false, "250000"}});
    journal(9, "JV/03/006", Date::fromYmd(2024, 3, 12), "Setoran kas kecil", {{22, true, "500000"}, {21, false, "500000"}});
    journal(10, "JV/03/007", Date::fromYmd(2024, 3, 21), "Listrik Maret", {{29, true, "300000"}, {22, false, "300000"}});
    std::vector<std::string> month(4);
    for (int m = 1; m <= 3; ++m) month[size_t(m)] = run(m, "Rep_deep" + std::to_string(m));
    const std::string cmp = folder() + "/Rep_deep13";
    std::filesystem::create_directories(cmp);
    for (int i = 1; i <= 3; ++i) {
        std::filesystem::copy_file(month[size_t(i)] + "/GLKONTRO.DBF", cmp + "/GLKONT0" + std::to_string(i) + ".DBF");
        std::filesystem::copy_file(month[size_t(i)] + "/GLPERSAL.DBF", cmp + "/GLPERS0" + std::to_string(i) + ".DBF");
    }
    for (const char* f : {"GLKONTRO.DBF", "GLMAUANG.DBF", "GLDIVISI.DBF", "GLPCOCTR.DBF", "GLPERKIR.DBF", "GLGRPPER.DBF",
                          "GLGRPPE2.DBF", "GLGRPPE3.DBF", "GLGRPPE4.DBF", "GLGRPPE5.DBF"})
        std::filesystem::copy_file(month[3] + "/" + f, cmp + "/" + f);

    // A header's line (its code and name, no figure) or a subtotal's ("Jumlah" and the
    // header's name): the name, trimmed, in print order.
    auto structure = [](const Lines& lines) {
        std::vector<std::string> out;
        for (const std::string& l : lines) {
            const std::vector<std::string> c = cells(l);
            if (c.size() == 2 && std::regex_match(c[0], std::regex(R"(\d\.\d{4})"))) out.push_back(rt::alltrim(c[1]));
            for (const std::string& cell : c)
                if (rt::alltrim(cell).rfind("Jumlah ", 0) == 0) out.push_back(rt::alltrim(cell));
        }
        return out;
    };
    auto subtotal = [](const std::string& report, const Lines& lines, const std::string& name, size_t back) {
        for (const std::string& l : lines)
            for (const std::string& cell : cells(l))
                if (rt::alltrim(cell) == name) return whole_at(report, {l}, l.substr(0, 12), back);
        ADD_FAILURE() << report << ": no line \"" << name << "\"\n" << testing::PrintToString(lines);
        return 0LL;
    };
    struct Statement {
        const char* single;
        const char* comparison;
        std::vector<std::string> subtotals;
        size_t back;  // the month's column from the end: the balance sheet's last, the profit and loss's before the total
    };
    for (const Statement& st :
         {Statement{"01 LAPORAN NERACA.rpt", "13 LAPORAN NERACA 3 BULAN.rpt",
                    {"Jumlah KAS DAN BANK", "Jumlah KENDARAAN BERAT", "Jumlah AT - KENDARAAN", "Jumlah AKTIVA LANCAR",
                     "Jumlah AKTIVA TETAP"},
                    0},
          Statement{"01 LAPORAN LABA RUGI.rpt", "13 LAPORAN LABA RUGI 3 BULAN.rpt",
                    {"Jumlah BIAYA UTILITAS", "Jumlah BIAYA KANTOR"}, 1}}) {
        SCOPED_TRACE(st.comparison);
        const Lines multi = lines(st.comparison, cmp);
        const Lines single = lines(st.single, month[3]);
        const std::vector<std::string> levels = structure(single);
        for (const std::string& name : st.subtotals)
            EXPECT_NE(std::find(levels.begin(), levels.end(), name), levels.end()) << name << ": " << testing::PrintToString(single);
        EXPECT_EQ(structure(multi), levels) << testing::PrintToString(multi);
        for (int m = 1; m <= 3; ++m) {
            SCOPED_TRACE(m);
            const Lines one = m == 3 ? single : lines(st.single, month[size_t(m)]);
            const size_t back = st.back + size_t(3 - m);
            const size_t oneBack = std::string(st.single).find("LABA") != std::string::npos ? 1 : 0;  // the month's column
            for (const std::string& name : st.subtotals)
                EXPECT_EQ(subtotal(st.comparison, multi, name, back), subtotal("month", one, name, oneBack)) << name;
        }
    }
    // the sub-groups' figures: the fixed assets' heavy vehicles in every month, the office
    // costs of March alone
    const Lines bs = lines("13 LAPORAN NERACA 3 BULAN.rpt", cmp);
    EXPECT_EQ(subtotal("comparison", bs, "Jumlah KENDARAAN BERAT", 0), 5000000);
    EXPECT_EQ(subtotal("comparison", bs, "Jumlah KAS DAN BANK", 0), 5000000 - 250000 - 300000);
    const Lines pl = lines("13 LAPORAN LABA RUGI 3 BULAN.rpt", cmp);
    EXPECT_EQ(subtotal("comparison", pl, "Jumlah BIAYA UTILITAS", 1), 300000);
    EXPECT_EQ(subtotal("comparison", pl, "Jumlah BIAYA UTILITAS", 0), 550000);
    pdf("13 LAPORAN NERACA 3 BULAN.rpt", cmp);
}

// The "PDF file" choice of the print dialog: printing writes the preview's pages to the
// file. The PDFs of the main reports are kept in the tests' folder to be looked at.
TEST_F(ReportContentTest, PrintingToThePdfFileChoiceWritesThePreviewsPages) {
    QDir shots(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots/reports"));
    shots.mkpath(QStringLiteral("."));
    for (const char* file : {"01 LAPORAN NERACA SALDO.rpt", "01 LAPORAN NERACA.rpt", "01 LAPORAN LABA RUGI.rpt",
                             "01 LAPORAN BUKU BESAR.rpt", "01 LAPORAN JURNAL.rpt"}) {
        SCOPED_TRACE(file);
        print::TemplateDef def = print::read_template(std::string(KV_SOURCE_DIR) + "/resources/DU2Rep/" + file);
        print::Report report(def, file);
        // the tables where the report run wrote them, as the print start points them
        for (int i = 1; i <= report.table_count(); ++i) {
            std::string loc = report.table_location(i);
            loc = loc.substr(loc.find_last_of("\\/") + 1);
            report.set_table_location(i, march_ + "/" + loc);
        }
        const std::string pdf = shots.filePath(QString::fromStdString(file).replace(' ', '_') + ".pdf").toStdString();
        std::filesystem::remove(pdf);
        const print::PrinterDesc choice = print::pdf_file_printer(pdf);
        EXPECT_TRUE(print::printer_system().valid(choice));
        report.select_printer(choice.driver, choice.name, choice.port);
        report.print_out(1, false);
        ASSERT_TRUE(std::filesystem::exists(pdf));
        std::ifstream in(pdf, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        size_t pages = 0;
        for (size_t k = bytes.find("/Type /Page"); k != std::string::npos; k = bytes.find("/Type /Page", k + 1))
            if (bytes.compare(k, 12, "/Type /Pages") != 0) ++pages;
        EXPECT_EQ(int(pages), report.layout(false)->page_count());
    }
    // a PDF choice without a file is no printer
    EXPECT_FALSE(print::printer_system().valid(print::pdf_file_printer("")));
    // the other reports of the lists, to be looked at
    const std::map<std::string, std::string> divisions = {
        {"Divisi ke-2", "999999999"}, {"Divisi ke-3", "999999999"}, {"Divisi ke-4", "999999999"}};
    for (const char* file : {"01 LAPORAN LABA RUGI II.rpt", "01 LAPORAN LABA RUGI FISKAL.rpt",
                             "01 LAPORAN LABA RUGI FISKAL (FINAL).rpt", "01 LAPORAN NERACA II.rpt",
                             "01 LAPORAN NERACA (INCLUDE SUB LEDGER).rpt", "01 LAPORAN LABA RUGI SELURUH DIVISI.rpt",
                             "01 LAPORAN LABA RUGI SELURUH DIVISI LANDSCAPE.rpt", "01 LAPORAN NERACA SELURUH DIVISI.rpt",
                             "01 LAPORAN NERACA SELURUH DIVISI LANDSCAPE.rpt", "01 LAPORAN PROFIT COST CENTRE.rpt",
                             "01 LAPORAN PROFIT COST CENTRE II.rpt", "01 LAPORAN PROFIT COST CENTRE PER BULAN.rpt",
                             "01 LAPORAN BUKU BESAR II.rpt", "01 LAPORAN SUB LEDGER.rpt"})
        pdf(file, march_, divisions);
}



// The fixed-asset register, from the depreciation schedule the run writes: per asset
// account, each asset with its cost, the depreciation accumulated to the period's end and
// that of the period, and the book value; an asset without a schedule (land) at its cost;
// a sale in the period named and filtered by the settings' choice.
TEST_F(ReportContentTest, FixedAssetRegisterFromTheSchedule) {
    account(18, "12200", "Peralatan Kantor", {{"GOLONGAN", 3.0}});
    account(19, "12300", "Tanah", {{"GOLONGAN", 3.0}});
    auto asset = [&](const char* kode, const char* nama, Date bought, double account, double value, int life,
                     Row extra = {}) {
        Row r = {{"KODE", std::string(kode)}, {"NAMA", std::string(nama)}, {"TGL_BELI", bought},
                 {"PERKIR_1", account}, {"NILAI_BELI", value}, {"MTD_SUSUT", 0.0}, {"NIL_SUSUT", 100.0},
                 {"USIA_SUSUT", double(life)}};
        for (auto& [k, v] : extra) r[k] = v;
        add(area("G_AKTTTP"), r);
    };
    asset("TNH-01", "Tanah kantor Bekasi", Date::fromYmd(2022, 1, 10), 19, 100000000, 0);
    asset("KOMP-01", "Komputer kantor", Date::fromYmd(2023, 7, 15), 18, 24000000, 4);
    asset("KOMP-02", "Printer", Date::fromYmd(2023, 1, 5), 18, 12000000, 1, {{"TGL_JUAL", Date::fromYmd(2024, 3, 15)}});
    const std::string f = run(3, "Rep_03");
    const std::string komp2 =
        "KOMP-02 | Printer | 05/01/2023 | 1 | 12.000.000,00 | 12.000.000,00 | 0,00 | 0,00 | Dijual 15/03/2024";
    const std::string komp1 =
        "KOMP-01 | Komputer kantor | 15/07/2023 | 4 | 24.000.000,00 | 4.500.000,00 | 500.000,00 | 19.500.000,00";
    const std::string land = "TNH-01 | Tanah kantor Bekasi | 10/01/2022 | 0 | 100.000.000,00 | 0,00 | 0,00 | 100.000.000,00";
    expect_lines("fixed assets", lines("01 LAPORAN AKTIVA TETAP.rpt", f, {{"Tampil Khusus", "1"}}),
                 {"PT Contoh Jaya | Tanggal cetak: 2 April 2024", "LAPORAN AKTIVA TETAP | Halaman 1 dari 1",
                  "Bulan : Maret 2024", "Tgl | Akumulasi | Penyusutan",
                  "Kode | Nama Aktiva | Perolehan | Umur (Th) | Harga Perolehan | Penyusutan | Periode Ini | Nilai Buku | "
                  "Keterangan",
                  "1.2200  Peralatan Kantor", komp2, komp1,
                  // the printer sold in the period is listed, as sold, and not in the totals of the assets held
                  "Jumlah Peralatan Kantor | 24.000.000,00 | 4.500.000,00 | 500.000,00 | 19.500.000,00", "1.2300  Tanah",
                  land, "Jumlah Tanah | 100.000.000,00 | 0,00 | 0,00 | 100.000.000,00",
                  "JUMLAH AKTIVA TETAP | 124.000.000,00 | 4.500.000,00 | 500.000,00 | 119.500.000,00",
                  "Dijual / rusak / hilang | 12.000.000,00 | 12.000.000,00 | 0,00 | 0,00",
                  "Aktiva yang dijual atau rusak/hilang dalam periode ini (lihat Keterangan) sudah keluar dari buku dan "
                  "tidak termasuk dalam jumlah aktiva tetap di atas."});
    // the settings' choice of assets: still held, sold in the period
    const Lines held = lines("01 LAPORAN AKTIVA TETAP.rpt", f, {{"Tampil Khusus", "3"}});
    EXPECT_EQ(std::count(held.begin(), held.end(), komp2), 0);
    EXPECT_EQ(std::count(held.begin(), held.end(), komp1), 1);
    EXPECT_EQ(std::count(held.begin(), held.end(), land), 1);
    const Lines sold = lines("01 LAPORAN AKTIVA TETAP.rpt", f, {{"Tampil Khusus", "2"}});
    EXPECT_EQ(std::count(sold.begin(), sold.end(), komp2), 1);
    EXPECT_EQ(std::count(sold.begin(), sold.end(), komp1), 0);
    EXPECT_EQ(std::count(sold.begin(), sold.end(), land), 0);
    // the register window's report lists every asset alike
    pdf("01 LAPORAN AKTIVA TETAP.rpt", f, {{"Tampil Khusus", "1"}});
    const Lines reg = lines("08 LAPORAN AKTIVA TETAP.rpt", f);
    for (const std::string& l : {komp1, komp2, land}) EXPECT_EQ(std::count(reg.begin(), reg.end(), l), 1) << l;
}

// The bank reconciliation form of one bank account: the book balance, the items not yet at
// the bank and the bank's items not yet in the books under their headings, the bank
// balance they make, the matched items apart; as the window's print writes the data sets.
TEST_F(ReportContentTest, BankReconciliationFromBookToBankBalance) {
    auto rows = bankrec::BASBANKREKONSILIASI();
    auto row = [&](Date acc, Date bank, const char* note, long long d, long long k) {
        rows->APPEND();
        rows->FIELDPUT("ACC_TGL", grid::Value(acc));
        rows->FIELDPUT("BANK_TGL", grid::Value(bank));
        rows->FIELDPUT("CATATAN", grid::Value(std::string(note)));
        rows->FIELDPUT("DEBET", grid::Value(rt::Decimal(d)));
        rows->FIELDPUT("KREDIT", grid::Value(rt::Decimal(k)));
    };
    row(Date::fromYmd(2024, 3, 10), Date::fromYmd(2024, 3, 11), "Setoran ke kas dolar", 0, 1500000);
    row(Date::fromYmd(2024, 3, 5), Date(), "Setoran tunai 5 Maret", 100000, 0);
    row(Date::fromYmd(2024, 3, 20), Date(), "Cek BCA 123456", 0, 250000);
    row(Date(), Date::fromYmd(2024, 3, 28), "Biaya administrasi bank", 0, 15000);
    row(Date(), Date::fromYmd(2024, 3, 31), "Jasa giro", 5000, 0);
    BANKPRINTJOB job;
    job.account = RETURN_PERKIR(3);
    job.rows = rows.get();
    job.book = rt::Decimal(17535000);
    job.division = 0;
    const std::string f = folder() + "/Rep_bank";
    std::filesystem::create_directories(f);
    ASSERT_TRUE(BANKPRINTWRITE(owner_, windows_path(f) + "\\", job, {}, nullptr, nullptr));
    REPDB_CLOSEALL();
    pdf("Form Bank Rekonsiliasi.rpt", f);
    Lines got = lines("Form Bank Rekonsiliasi.rpt", f);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().rfind("Dicetak oleh ", 0), 0u) << got.back();  // who printed it, when
    // When: the printing's date and time, as the page head's print date (not the time
    // the report's data sets were written).
    EXPECT_EQ(got.back().substr(got.back().find(", ") + 2), "2 April 2024 12:34:56") << got.back();
    got.pop_back();
    expect_lines("bank reconciliation", got,
                 {"PT Contoh Jaya | Tanggal cetak: 2 April 2024", "REKONSILIASI BANK | Halaman 1 dari 1",
                  "Rekening bank : 1.1200  Bank BCA  (IDR)", "Periode : Maret 2024",
                  "Tgl Buku | Tgl Bank | Keterangan | Jumlah | Saldo", "SALDO MENURUT BUKU | 17.535.000,00",
                  "Ditambah: cek/giro keluar yang belum dicairkan bank", "20/03/2024 | Cek BCA 123456 | 250.000,00",
                  "Jumlah | 250.000,00 | 250.000,00", "Dikurangi: setoran yang belum diterima bank",
                  "05/03/2024 | Setoran tunai 5 Maret | 100.000,00", "Jumlah | 100.000,00 | -100.000,00",
                  "Ditambah: penerimaan bank yang belum dibukukan", "31/03/2024 | Jasa giro | 5.000,00",
                  "Jumlah | 5.000,00 | 5.000,00", "Dikurangi: pembebanan bank yang belum dibukukan",
                  "28/03/2024 | Biaya administrasi bank | 15.000,00", "Jumlah | 15.000,00 | -15.000,00",
                  "Transaksi yang sudah cocok dengan bank (tidak mengubah saldo)",
                  "10/03/2024 | 11/03/2024 | Setoran ke kas dolar | 1.500.000,00",
                  "SALDO MENURUT BANK | 17.675.000,00", "Dibuat oleh, | Diperiksa oleh, | Disetujui oleh,"});
}

// All divisions: each division's column is that division's own report, the total their sum.
TEST_F(ReportContentTest, DivisionColumnsAreTheDivisions) {
    add(area("G_DIVISI"), {{"ID", 1.0}, {"NAMA", std::string("Cabang Surabaya")}});
    DBKONTRO& k = DBKONTROGET();
    k.ALISTDIVISI = {{k.CNAMA, 0}, {"Cabang Surabaya", 1}};
    k.ALISTDIVISI2 = {{"---", -1}, {k.CNAMA, 0}, {"Cabang Surabaya", 1}};
    journal(8, "JV/03/101", Date::fromYmd(2024, 3, 12), "Penjualan tunai cabang",
            {{2, true, "500000"}, {13, false, "500000"}, {15, true, "200000"}, {2, false, "200000"}}, 1);
    const std::string f = run(3, "Rep_div");
    std::map<std::string, std::string> two = {{"Divisi ke-1", "0"}, {"Divisi ke-2", "1"}, {"Divisi ke-3", "999999999"}};
    const Lines bs = lines("01 LAPORAN NERACA SELURUH DIVISI.rpt", f, two);
    two["Divisi ke-4"] = "999999999";
    const Lines pl = lines("01 LAPORAN LABA RUGI SELURUH DIVISI LANDSCAPE.rpt", f, two);
    EXPECT_NE(std::find(bs.begin(), bs.end(), "Kode | Perkiraan | PT Contoh Jaya | Cabang Surabaya | Jumlah"), bs.end())
        << testing::PrintToString(bs);
    long long assets = 0, profit = 0;
    for (int d = 0; d <= 1; ++d) {
        SCOPED_TRACE(d);
        const Lines one_bs = lines("01 LAPORAN NERACA.rpt", f, {{"Divisi", std::to_string(d)}});
        const Lines one_pl = lines("01 LAPORAN LABA RUGI.rpt", f, {{"Divisi", std::to_string(d)}});
        const size_t back = size_t(2 - d);
        for (const char* row : {"1.1100 |", "3.1400 |", "JUMLAH AKTIVA", "JUMLAH KEWAJIBAN DAN"})
            EXPECT_EQ(whole_at("all divisions", bs, row, back), whole_at("division", one_bs, row, 0)) << row;
        for (const char* row : {"4.1100 |", "6.1100 |", "LABA (RUGI) BERSIH"})
            EXPECT_EQ(whole_at("all divisions", pl, row, back), whole_at("division", one_pl, row, 1)) << row;
        assets += whole_at("division", one_bs, "JUMLAH AKTIVA", 0);
        profit += whole_at("division", one_pl, "LABA (RUGI) BERSIH", 1);
    }
    EXPECT_EQ(whole_at("all divisions", bs, "JUMLAH AKTIVA", 0), assets);
    EXPECT_EQ(whole_at("all divisions", pl, "LABA (RUGI) BERSIH", 0), profit);
    EXPECT_EQ(whole_at("all divisions", bs, "JUMLAH KEWAJIBAN DAN", 0), assets);
}


// The budget realisation over a budget of sales (a credit), cost of sales and rent: budget
// and actual of each account signed alike (revenue and expenses both as amounts above
// zero), the budget of the same months as the actual (March alone, or January to March in
// a run up to March), the difference actual less budget, the share of the year's budget
// reached, each group's total and the net profit of budget and actual.
TEST_F(ReportContentTest, BudgetRealisationSignsAndPeriods) {
    WorkArea& b = area("G_BUDGET");
    const struct {
        double account;
        double months[3];
    } budget[] = {{13, {-2000000, -3500000, -5000000}}, {14, {0, 0, 2000000}}, {15, {900000, 900000, 900000}}};
    for (const auto& r : budget)
        add(b, {{"PERKIR_ID", r.account}, {"DIVISI_ID", 0.0}, {"BLN_01", r.months[0]}, {"BLN_02", r.months[1]},
                {"BLN_03", r.months[2]}});
    b.unlockAll();
    const std::string month = run(3, "Rep_B1");
    const std::string year = run(3, "Rep_B2", 1, true, period::PeriodOption::ToMonth);
    const auto row = [](const std::string& report, const Lines& ls, const std::string& start) {
        const std::string* l = find(ls, start);
        if (!l) {
            ADD_FAILURE() << report << ": no line starting \"" << start << "\"\n" << testing::PrintToString(ls);
            return std::vector<std::string>{};
        }
        std::vector<std::string> c = cells(*l);
        return std::vector<std::string>(c.end() - std::min<ptrdiff_t>(7, ptrdiff_t(c.size())), c.end());
    };
    struct Want {
        const char* start;
        std::vector<std::string> month, year;  // budget, actual, difference, then to date with the percentage
    } wants[] = {
        {"4.1100 |",
         {"5.000.000,00", "4.000.000,00", "-1.000.000,00", "10.500.000,00", "7.000.000,00", "-3.500.000,00", "66,7%"},
         {"10.500.000,00", "7.000.000,00", "-3.500.000,00", "10.500.000,00", "7.000.000,00", "-3.500.000,00", "66,7%"}},
        {"Jumlah PENDAPATAN |",
         {"5.000.000,00", "4.000.000,00", "-1.000.000,00", "10.500.000,00", "7.000.000,00", "-3.500.000,00", "66,7%"},
         {"10.500.000,00", "7.000.000,00", "-3.500.000,00", "10.500.000,00", "7.000.000,00", "-3.500.000,00", "66,7%"}},
        {"5.1100 |",
         {"2.000.000,00", "2.500.000,00", "500.000,00", "2.000.000,00", "2.500.000,00", "500.000,00", "125,0%"},
         {"2.000.000,00", "2.500.000,00", "500.000,00", "2.000.000,00", "2.500.000,00", "500.000,00", "125,0%"}},
        {"6.1100 |",
         {"900.000,00", "1.000.000,00", "100.000,00", "2.700.000,00", "2.000.000,00", "-700.000,00", "74,1%"},
         {"2.700.000,00", "2.000.000,00", "-700.000,00", "2.700.000,00", "2.000.000,00", "-700.000,00", "74,1%"}},
        // 5,000,000 - 2,000,000 - 900,000 budgeted in March against 4,000,000 - 2,500,000 -
        // 1,000,000 + 50,000 - 15,000 earned; 10,500,000 - 2,000,000 - 2,700,000 against
        // 7,000,000 - 2,500,000 - 2,000,000 + 50,000 - 15,000 to date.
        {"LABA (RUGI) BERSIH |",
         {"2.100.000,00", "535.000,00", "-1.565.000,00", "5.800.000,00", "2.535.000,00", "-3.265.000,00", "43,7%"},
         {"5.800.000,00", "2.535.000,00", "-3.265.000,00", "5.800.000,00", "2.535.000,00", "-3.265.000,00", "43,7%"}},
    };
    const Lines m = lines("01 LAPORAN REALISASI BUDGET.rpt", month);
    const Lines y = lines("01 LAPORAN REALISASI BUDGET.rpt", year);
    for (const Want& w : wants) {
        EXPECT_EQ(row("March", m, w.start), w.month) << w.start << "\n" << testing::PrintToString(m);
        EXPECT_EQ(row("to March", y, w.start), w.year) << w.start << "\n" << testing::PrintToString(y);
    }
    // Every row's difference is its actual less its budget, in both runs.
    for (const Lines* ls : {&m, &y})
        for (const std::string& l : *ls) {
            const std::vector<std::string> c = cells(l);
            if (c.size() < 7) continue;
            const size_t n = c.size() - 1;  // the percentage
            const auto bud = cents(c[n - 6]), act = cents(c[n - 5]), dif = cents(c[n - 4]);
            const auto bsd = cents(c[n - 3]), asd = cents(c[n - 2]), dsd = cents(c[n - 1]);
            if (!bud || !act || !dif || !bsd || !asd || !dsd) continue;
            EXPECT_EQ(*dif, *act - *bud) << l;
            EXPECT_EQ(*dsd, *asd - *bsd) << l;
        }
}

// ---------------------------------------------------------------- the user's path


// Every shipped definition of every ledger report list started as the list's Cetak
// starts it: the settings dialog with the values it proposes closed with OK, the print
// start, the preview, and its pages printed to the "PDF file" choice, in both
// languages. A report whose data sets hold rows for the period must print them: no
// "(tidak ada data)" and no page without a body.
class DialogPathTest : public ReportContentTest {
protected:
    void SetUp() override {
        ReportContentTest::SetUp();
        ASSERT_TRUE(reg_.isValid());
        winreg::set_store_file(reg_.filePath("Registry.ini").toStdString());
        APPLICATIONNAMESET("NOLK");
        registry_objects_create();
        USERRIGHTSSET(std::string(60, '1'));
        const std::string work = folder() + "/Temp_DU2";
        std::filesystem::create_directories(work);
        DIR_WORKSTATION_SET(windows_path(work));
        DIR_REPORT_SET(windows_path(KV_SOURCE_DIR "/resources/DU2Rep"));
        previous_printers_ = print::set_printer_system(&no_printers_);
        set_laporanset_runner([](WINDOW* owner, const _CRPECETAK& r, const std::string& file,
                                 const std::string& key) -> std::optional<LAPORANSETOUTPUT> {
            // the program's dialog with what it proposes, closed with OK
            auto d = laporanset_dialog(owner, r, file, key, false);
            d->BUTTONOK();
            if (d->RESULT() != 1) return std::nullopt;
            return LAPORANSETOUTPUT{d->PARAMETERVALUES(), d->CSETPARAMETER, d->CSELFORMULA};
        });
        set_crpe_preview_runner([this](WINDOW*, std::shared_ptr<print::Report> r, const std::string&, bool, bool,
                                       bool) { previews_.push_back(r); });
    }
    void TearDown() override {
        set_crpe_preview_runner(nullptr);
        set_laporanset_runner(nullptr);
        print::set_printer_system(previous_printers_);
        registry_objects_destroy();
        winreg::set_store_file("");
        ReportContentTest::TearDown();
    }

    // A folder of comparison months as the comparison command copies it.
    std::string comparison(const std::vector<std::string>& months, const std::string& name) {
        const std::string cmp = folder() + "/" + name;
        std::filesystem::create_directories(cmp);
        for (size_t i = 0; i < months.size(); ++i) {
            const std::string nn = (i + 1 < 10 ? "0" : "") + std::to_string(i + 1);
            std::filesystem::copy_file(months[i] + "/GLKONTRO.DBF", cmp + "/GLKONT" + nn + ".DBF");
            std::filesystem::copy_file(months[i] + "/GLPERSAL.DBF", cmp + "/GLPERS" + nn + ".DBF");
        }
        for (const char* f : {"GLKONTRO.DBF", "GLMAUANG.DBF", "GLDIVISI.DBF", "GLPCOCTR.DBF", "GLPERKIR.DBF",
                              "GLGRPPER.DBF", "GLGRPPE2.DBF", "GLGRPPE3.DBF", "GLGRPPE4.DBF", "GLGRPPE5.DBF"})
            std::filesystem::copy_file(months.back() + "/" + f, cmp + "/" + f);
        return cmp;
    }

    // Each row of a list printed from its Cetak; a finding per definition ("" when it printed).
    std::vector<std::pair<std::string, std::string>> printEvery(_WINPRINTLAPORAN& list, bool english) {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& [title, file] : list.ROWS()) {
            previews_.clear();
            boxes_.clear();
            EXPECT_TRUE(list.SELECTFILE(file)) << file;
            list.BUTTONCETAK();
            std::string finding;
            if (previews_.size() != 1) {
                finding = "no preview: " + testing::PrintToString(boxTexts());
            } else {
                print::Report& r = *previews_[0];
                // the preview's pages, then the same pages to the PDF file choice
                std::vector<std::string> text;
                try {
                    const auto l = r.layout(english);
                    for (int p = 0; p < l->page_count(); ++p)
                        for (const std::string& s : l->page_lines(p)) text.push_back(s);
                    QDir shots(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots/dialog_path"));
                    shots.mkpath(QStringLiteral("."));
                    const std::string pdf =
                        shots.filePath(QString::fromStdString(file).replace(' ', '_') + (english ? "_en" : "") + ".pdf")
                            .toStdString();
                    std::filesystem::remove(pdf);
                    // the preview's Cetak on a machine without any printer: the PDF file choice
                    boxes_.pick({pdf});
                    if (crpe_print_out(nullptr, r, 1, english) != printto::PRINTED || !std::filesystem::exists(pdf))
                        finding = "no PDF written: " + testing::PrintToString(boxTexts());
                    else
                        read_back(file, english, pdf);
                } catch (const print::PrintError& e) {
                    finding = std::string("print error: ") + e.what();
                }
                const std::string none = english ? "(no records)" : "(tidak ada data)";
                if (finding.empty() && std::find(text.begin(), text.end(), none) != text.end()) finding = none;
                // the PDF file offered is named by the title the pages print
                const print::TemplateDef& def = r.definition();
                const bool headed = !def.report || (def.report->standard_header && !def.report->form);
                if (finding.empty() && headed && text.size() > 1 &&
                    cells(text[1]).front() + ".pdf" != crpe_pdf_name(r))
                    finding = "PDF offered as \"" + crpe_pdf_name(r) + "\" for the printed title \"" + cells(text[1]).front() + "\"";
                // the page header (company, title) and at least one line of body
                if (finding.empty() && text.size() < 4) finding = "empty body: " + testing::PrintToString(text);
            }
            out.emplace_back(file, finding);
        }
        return out;
    }

    // The printed PDF read back as a reader sees it: its pages' words, and what is wrong
    // with them (words over each other, text squeezed below its font) as findings.
    void read_back(const std::string& file, bool english, const std::string& pdf) {
        const std::string name = (english ? "EN " : "ID ") + file;
        std::vector<std::string>& pages = pdf_pages_[name];
        pages.clear();
        if (!pdfwords::available()) return;
        const std::vector<pdfwords::Word> words = pdfwords::read(pdf);
        const int count = words.empty() ? 0 : words.back().page;
        for (int p = 1; p <= count; ++p) {
            std::string text;
            for (const std::string& l : pdfwords::page_lines(words, p)) text += l + "\n";
            pages.push_back(std::move(text));
        }
        if (words.empty()) looks_.push_back(name + ": no words read back");
        for (const std::string& f : pdfwords::overlaps(words)) looks_.push_back(name + ": " + f);
        for (const std::string& f : pdfwords::narrowed(words)) looks_.push_back(name + ": " + f);
    }

    QTemporaryDir reg_;
    std::map<std::string, std::vector<std::string>> pdf_pages_;  // "ID file" / "EN file": each page's words
    std::vector<std::string> looks_;                              // what the printed pages show wrong
    printtest::FakePrinters no_printers_;  // a machine without any printer
    print::PrinterSystem* previous_printers_ = nullptr;
    std::vector<std::shared_ptr<print::Report>> previews_;
};

// A report prints wholly in one language, the language of the run that wrote its data
// sets (the processing window offers the last run's language again), whatever the
// session's: the journal run in the other language, chosen in the list and printed from
// its Cetak to a PDF file, read back word by word. Title, page header and footer,
// captions and figures are of that language, none of the other's; the PDF file offered
// is named by the printed title.
TEST_F(DialogPathTest, AReportPrintsWhollyInTheLanguageOfItsRunWhateverTheSessions) {
    if (!pdfwords::available()) GTEST_SKIP() << "pdftotext is not installed";
    struct Language {
        uint16_t code;
        const char* pdf;                   // the file name offered
        std::vector<std::string> phrases;  // on the first page
        std::set<std::string> other;       // words of the other language, on no page
    };
    const Language id{1,
                      "LAPORAN JURNAL.pdf",
                      {"LAPORAN JURNAL", "Tanggal cetak:", "Halaman 1 dari", "4.000.000,00", "Debet", "Kredit"},
                      {"Journal", "Report", "Print", "Printed", "Page", "of", "Total", "TOTAL", "Debit", "Credit",
                       "Date", "Period", "4,000,000.00"}};
    const Language en{2,
                      "Journal Report.pdf",
                      {"Journal Report", "Print date:", "Page 1 of", "4,000,000.00", "Debit", "Credit"},
                      {"LAPORAN", "JURNAL", "Tanggal", "cetak:", "Halaman", "dari", "Dicetak", "Jumlah", "JUMLAH",
                       "Debet", "Kredit", "Periode", "4.000.000,00"}};
    QDir shots(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots/dialog_path"));
    shots.mkpath(QStringLiteral("."));
    for (const auto& [session, report] : {std::pair{&en, &id}, std::pair{&id, &en}}) {
        SCOPED_TRACE(session->code == 2 ? "English session, Indonesian run" : "Indonesian session, English run");
        LANGUAGESET(session->code);
        const std::string data = run(3, "Rep_lang" + std::to_string(report->code), report->code);
        auto list = make_window<WINLAPORANGL>(nullptr, windows_path(data) + "\\", false);
        list->DTGLDARI = Date::fromYmd(2024, 3, 1);
        list->DTGLAKHIR = Date::fromYmd(2024, 3, 31);
        ASSERT_TRUE(list->SELECTFILE("01 LAPORAN JURNAL.rpt"));
        previews_.clear();
        boxes_.clear();
        list->BUTTONCETAK();
        ASSERT_EQ(previews_.size(), 1u) << testing::PrintToString(boxTexts());
        const std::string pdf =
            shots.filePath(QStringLiteral("language_%1_run_%2.pdf").arg(session->code).arg(report->code)).toStdString();
        std::filesystem::remove(pdf);
        boxes_.pick({pdf});
        ASSERT_EQ(crpe_print_out(nullptr, *previews_[0], 1, session->code == 2), printto::PRINTED);
        ASSERT_EQ(boxes_.pickers.size(), 1u);
        EXPECT_EQ(boxes_.pickers[0].file, report->pdf);
        const std::vector<pdfwords::Word> words = pdfwords::read(pdf);
        ASSERT_FALSE(words.empty());
        std::string first;
        for (const std::string& l : pdfwords::page_lines(words, 1)) first += l + "\n";
        for (const std::string& phrase : report->phrases)
            EXPECT_NE(first.find(phrase), std::string::npos) << phrase << "\n" << first;
        for (const pdfwords::Word& w : words)
            EXPECT_EQ(report->other.count(w.text.toStdString()), 0u) << pdfwords::describe(w) << "\n" << first;
    }
}

TEST_F(DialogPathTest, EveryDefinitionOfTheReportListsPrintsFromCetak) {
    // data sets of the steps a bare report run leaves out: these print their captions alone
    const std::set<std::string> noDataSet = {"01 LAPORAN ARUS KAS.rpt", "01 LAPORAN AKTIVA TETAP.rpt",
                                             "01 LAPORAN REALISASI BUDGET.rpt"};
    std::vector<std::string> failures;
    int printed = 0;
    for (const uint16_t language : {uint16_t(1), uint16_t(2)}) {
        const bool english = language == 2;
        LANGUAGESET(language);
        SCOPED_TRACE(english ? "English" : "Indonesian");
        std::vector<std::string> month(13);
        for (int m = 1; m <= 12; ++m) month[size_t(m)] = run(m, "Rep_" + std::to_string(language) + "_" + std::to_string(m), language);
        auto check = [&](_WINPRINTLAPORAN& list, const std::string& name) {
            const auto rows = list.ROWS();
            EXPECT_FALSE(rows.empty()) << name;
            for (const auto& [file, finding] : printEvery(list, english)) {
                ++printed;
                std::cout << "[dialog path] " << (english ? "EN " : "ID ") << name << ": " << file << ": "
                          << (finding.empty() ? "prints its rows" : finding) << "\n";
                if (!finding.empty() && !noDataSet.count(file)) failures.push_back(name + " " + file + ": " + finding);
            }
        };
        {
            auto gl = make_window<WINLAPORANGL>(nullptr, windows_path(month[3]) + "\\", false);
            gl->DTGLDARI = Date::fromYmd(2024, 3, 1);
            gl->DTGLAKHIR = Date::fromYmd(2024, 3, 31);
            check(*gl, english ? "EN 01" : "ID 01");
        }
        struct Cmp {
            const char* code;
            int first, count;
        };
        for (const Cmp& c : {Cmp{"12", 2, 2}, Cmp{"13", 1, 3}, Cmp{"14", 1, 6}, Cmp{"15", 1, 12}}) {
            std::vector<std::string> months;
            for (int m = c.first; m < c.first + c.count; ++m) months.push_back(month[size_t(m)]);
            const std::string cmp = comparison(months, "Rep_" + std::to_string(language) + "_cmp" + std::string("_") + c.code + "/Rep_" + c.code);
            auto list = make_window<WINLAPORANGLMULTIBULAN>(nullptr, windows_path(cmp) + "\\", false);
            check(*list, std::string(english ? "EN " : "ID ") + c.code);
            if (!pdfwords::available()) continue;
            // Like the one-month statements: the months under the title, who printed it at
            // the foot of every page, and the profit and loss's operating result.
            static const char* const id[] = {"Januari", "Februari", "Maret", "April", "Mei", "Juni",
                                             "Juli", "Agustus", "September", "Oktober", "November", "Desember"};
            static const char* const en[] = {"January", "February", "March", "April", "May", "June",
                                             "July", "August", "September", "October", "November", "December"};
            const char* const* names = english ? en : id;
            const std::string period = std::string(english ? "On : " : "Bulan : ") + names[c.first - 1] + " 2024 " +
                                       (english ? "to " : "s/d ") + names[c.first + c.count - 2] + " 2024";
            for (const char* kind : {"LABA RUGI", "NERACA"}) {
                const std::string file = std::string(c.code) + " LAPORAN " + kind + " " +
                                         std::to_string(c.count) + " BULAN.rpt";
                const std::vector<std::string>& pages = pdf_pages_[(english ? "EN " : "ID ") + file];
                ASSERT_FALSE(pages.empty()) << file;
                for (size_t p = 0; p < pages.size(); ++p) {
                    EXPECT_NE(pages[p].find(period), std::string::npos) << file << " page " << p + 1 << ": " << pages[p];
                    EXPECT_NE(pages[p].find(english ? "Printed by " : "Dicetak oleh "), std::string::npos)
                        << file << " page " << p + 1 << ": " << pages[p];
                }
                std::string all;
                for (const std::string& p : pages) all += p + "\n";
                if (std::string(kind) == "LABA RUGI") {
                    EXPECT_NE(all.find(english ? "OPERATING PROFIT (LOSS)" : "LABA (RUGI) USAHA"), std::string::npos)
                        << file << ": " << all;
                    // the chart's names on one line
                    EXPECT_NE(all.find("9.1100 Biaya Administrasi Bank"),
                              std::string::npos)
                        << file << ": " << all;
                }
            }
        }
    }
    EXPECT_GT(printed, 60);
    EXPECT_TRUE(failures.empty()) << testing::PrintToString(failures);
    // No two words of a printed page over each other; no text, a heading least of all,
    // squeezed below the body's font.
    EXPECT_TRUE(looks_.empty()) << testing::PrintToString(looks_);
}

}  // namespace
