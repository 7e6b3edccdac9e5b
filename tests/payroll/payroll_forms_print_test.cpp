// The payroll and tax documents as printed: a company with three employees (one
// without a tax number, one who left last month, one above the social-security wage
// caps) and a month of withholding slips of every kind, written by the program's own
// report writers and laid out from the shipped definitions. Each document's printed
// lines are compared with the lines expected of it; the tax figures must be the data
// set's, tax numbers in their pattern, each slip on a page of its own and list totals
// the sums of their rows. The first page of each document is kept as a picture.

#include "repdb_payroll_fixture.h"

#include <QDir>
#include <QImage>

#include <algorithm>
#include <fstream>
#include <map>

#include "db/schema/initdb_tables.h"
#include "payroll/basgajian.h"
#include "payroll/karyaw_report.h"
#include "payroll/pay_bpjs_forms.h"
#include "payroll/pay_report_runs.h"
#include "payroll/pay_tables.h"
#include "payroll/pay_window_reports.h"
#include "payroll/repdb_gajian.h"
#include "payroll/repdb_karyaw.h"
#include "payroll/repdb_tax.h"
#include "pay_settings_fixture.h"
#include "platform/print/report_engine.h"
#include "reports/crpexi.h"
#include "reports/repdb_stage.h"

namespace {

using payroll::PayrollSettings;

class PayrollFormsPrintTest : public RepPayTest {
protected:
    void SetUp() override {
        RepPayTest::SetUp();
        table(INITDB_KONTRO());
        table(INITDB_DIVISI());
        table(INITDB_MAUANG());
        table(INITDB_KURSMA());
        table(INITDB_PPHTER());
        table(INITDB_POTP21());
        table(INITDB_POTP23());
        table(INITDB_POTP04());
        DBKONTRO& k = DBKONTROGET();
        k.CNAMA = "PT. Sinar Kavrel";
        k.CNPWP = "012345678901000";
        k.CALAMAT = "Jl. Raja Ali Haji 12, Batam";
        k.CNPP = "NN012345";
        k.CTTDNAMA = "Hendra Gunawan";
        k.CTTDJABATAN = "Direktur";
        k.CTTDDAERAH = "Batam";
        k.FPPH21NONNPWP = 20;
        k.FPPH23NONNPWP = 100;
        // Above the caps: JP base 15,000,000 (cap 10,042,300), health base 15,000,000 (cap 12,000,000).
        employee(1, "K001", {{"NAMA", std::string("Andi Wijaya")}, {"NPWP", std::string("019876543212000")},
                             {"NOKTP", std::string("3174012345670001")}, {"NOKPJ", std::string("KPJ-0001")},
                             {"STS_PAJAK", 3.0}, {"JABATAN", std::string("Manajer")}},
                 15000000);
        // No tax number.
        employee(2, "K002", {{"NAMA", std::string("Siti Rahma")}, {"NOKTP", std::string("2171015505900002")},
                             {"NOKPJ", std::string("KPJ-0002")}, {"STS_PAJAK", 1.0}, {"JENIS_KEL", 1.0}},
                 5000000);
        // Left at the end of February.
        employee(3, "K003", {{"NAMA", std::string("Budi Hartono")}, {"NPWP", std::string("09.876.543.2-109.000")},
                             {"NOKTP", std::string("2171010101850003")}, {"NOKPJ", std::string("KPJ-0003")},
                             {"TGL_KELUAR", ymd(2024, 2, 29)}, {"ALS_KELUAR", std::string("Mengundurkan diri")},
                             {"STS_PAJAK", 2.0}},
                 6000000);
        WorkArea& a = area("G_KARYAW");
        const struct {
            int64_t ast, astp, jp, bpj;
        } bases[] = {{15000000, 15000000, 15000000, 15000000}, {5000000, 5000000, 5000000, 5000000},
                     {0, 6000000, 0, 0}};
        for (uint32_t r = 1; r <= 3; ++r) {
            a.goTo(r);
            ASSERT_TRUE(a.lockRecord());
            payroll::money_put(a, "BASIC_AST", bases[r - 1].ast);
            a.fieldPut("BASIC_ASTP", payroll::GAJIANVALENCRYPT(bases[r - 1].astp, 10, "BASIC_AST"));
            payroll::money_put(a, "BASIC_JP", bases[r - 1].jp);
            payroll::money_put(a, "BASIC_BPJ", bases[r - 1].bpj);
            a.commit();
            a.unlockAll();
        }
        // The slips of March: PPh 21 to a payee without a tax number (two kinds), PPh 23
        // with one (two kinds), final tax of kinds 01 and 06.
        slip("G_POTP21", {{"NO", std::string("BP21-001")}, {"TANGGAL", ymd(2024, 3, 5)},
                          {"NOKTP", std::string("3201020304050006")}, {"NAMA", std::string("Rudi Setiawan")},
                          {"ALAMAT", std::string("Jl. Sudirman 5, Batam")}, {"BRUTO_05", 10000000.0},
                          {"HASIL_05", 5000000.0}, {"TARIF_05", 5.0}, {"BRUTO_09", 2000000.0}, {"HASIL_09", 2000000.0},
                          {"TARIF_09", 5.0}});
        slip("G_POTP23", {{"NO", std::string("BP23-001")}, {"TANGGAL", ymd(2024, 3, 6)},
                          {"NPWP", std::string("011112223334000")}, {"NAMA", std::string("PT. Teknik Andal")},
                          {"ALAMAT", std::string("Jl. Batu Ampar 7, Batam")}, {"HASIL_06", 20000000.0},
                          {"TARIF_06", 2.0}, {"HASIL_03", 1000000.0}, {"TARIF_03", 15.0}});
        slip("G_POTP04", {{"NO", std::string("BP4-001")}, {"TANGGAL", ymd(2024, 3, 7)},
                          {"NPWP", std::string("022223334445000")}, {"NAMA", std::string("Bank Niaga Batam")},
                          {"HASIL_01", 50000000.0}, {"TARIF_01", 20.0}, {"PAJAK_01", 10000000.0}});
        slip("G_POTP04", {{"NO", std::string("BP4-002")}, {"TANGGAL", ymd(2024, 3, 8)},
                          {"NPWP", std::string("033334445556000")}, {"NAMA", std::string("CV Bangun Jaya")},
                          {"HASIL_13", 100000000.0}, {"TARIF_13", 3.0}, {"PAJAK_13", 3000000.0}});
    }
    void TearDown() override {
        payroll::PAYRUN_CLOSE();
        payroll::REPDB_CLOSETAX();
        RepPayTest::TearDown();
    }
    void slip(const char* alias, Row r) {
        WorkArea& a = area(alias);
        add(a, r);
        a.unlockAll();
    }

    // A folder written by `write` through the program's staging of report folders.
    std::string folderOf(const std::string& name, const std::function<bool(const std::string&)>& write) {
        const std::string native = folder() + "/" + name;
        std::filesystem::create_directories(native);
        REPDBSTAGE stage(windows_path(native) + "\\");
        EXPECT_TRUE(stage.OPEN());
        EXPECT_TRUE(write(stage.FOLDER()));
        EXPECT_TRUE(stage.COMMIT());
        return native;
    }

    struct Printed {
        std::vector<std::vector<std::string>> pages;  // the lines of each page
        std::string dump(int page) const {
            std::string out;
            for (const std::string& l : pages.at(size_t(page))) out += l + "\n";
            return out;
        }
    };

    // The shipped definition printed over a folder, its first page kept as a picture.
    Printed print(const std::string& definition, const std::string& native, bool english = false) {
        print::ReportSource source;
        source.def = print::read_template(KV_SOURCE_DIR "/resources/DU2Rep/" + definition);
        source.folder = native;
        source.english = english;
        source.print_date = Date::fromYmd(2024, 3, 31);
        auto data = std::make_shared<print::ReportData>(print::load_report_data(source));
        print::ReportLayout layout(data, print::PageSetup::of(source.def));
        Printed out;
        for (int p = 0; p < layout.page_count(); ++p) out.pages.push_back(layout.page_lines(p));
        QDir shots(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots/forms"));
        shots.mkpath(QStringLiteral("."));
        std::string file = definition.substr(0, definition.rfind('.')) + (english ? " EN" : "") + ".png";
        layout.render_page(0, 60).save(shots.filePath(QString::fromStdString(file)), "PNG");
        return out;
    }
    // Each expected text is on one printed line of the page (a line holds the texts of one
    // row of the form, joined by " | ").
    static void expectLines(const Printed& p, int page, const std::vector<std::string>& lines,
                            const std::string& what) {
        ASSERT_LT(page, int(p.pages.size())) << what;
        for (const std::string& l : lines) {
            const auto& ls = p.pages[size_t(page)];
            const bool found = std::any_of(ls.begin(), ls.end(), [&](const std::string& x) {
                return x.find(l) != std::string::npos;
            });
            EXPECT_TRUE(found) << what << " page " << page + 1 << ": no line with \"" << l << "\"\n" << p.dump(page);
        }
    }
};

}  // namespace


namespace {

const auto kNoStep = [](const std::string&) {};

// The withholding slips printed one by one, as the slip lists print them: each on one
// page, the withholder's and the payee's tax numbers in their pattern (a payee without
// one shows a dash and the higher rate's note), the tax of each income kind as the data
// set holds it, the total and its words.
TEST_F(PayrollFormsPrintTest, WithholdingSlipsOnePageEachWithTheDataSetsTax) {
    struct Case {
        const char* definition;
        int kind;
        const char* alias;
        std::vector<std::string> lines;
    } cases[] = {
        {"FORM BUKTI POTONG 21.rpt", 21, "G_POTP21",
         {"BUKTI PEMOTONGAN PPh PASAL 21 (TIDAK FINAL) ATAU PPh PASAL 26", "1721 - VI",
          "NOMOR : BP21-001 | TANGGAL : 5 Maret 2024", "1. NPWP | : | -", "2. NIK/NO. PASPOR | : | 3201020304050006",
          "3. NAMA | : | Rudi Setiawan", "4. ALAMAT | : | Jl. Sudirman 5, Batam",
          "Upah Pegawai Tidak Tetap atau Tenaga Kerja Lepas",
          "5 | 10.000.000 | 5.000.000 | 5,00 | 300.000", "Imbalan Kepada Tenaga Ahli",
          "9 | 2.000.000 | 2.000.000 | 5,00 | 120.000", "Imbalan kepada Peserta Kegiatan",
          "JUMLAH | 12.000.000 | 7.000.000 | 420.000",
          "tidak memiliki NPWP: PPh dipotong dengan tarif lebih tinggi 20%",
          "Empat ratus dua puluh ribu rupiah", "C. IDENTITAS PEMOTONG",
          "1. NPWP | : | 01.234.567.8-901.000", "Batam, 5 Maret 2024", "2. Nama | : | PT. Sinar Kavrel",
          "( Hendra Gunawan )", "Direktur"}},
        {"FORM BUKTI POTONG 23.rpt", 23, "G_POTP23",
         {"BUKTI PEMOTONGAN PPh PASAL 23", "NOMOR : BP23-001 | TANGGAL : 6 Maret 2024",
          "1. NPWP | : | 01.111.222.3-334.000", "2. NAMA | : | PT. Teknik Andal",
          "3 | 1.000.000 | 15,00 | 150.000", "6 | 20.000.000 | 2,00 | 400.000", "Jasa Teknik",
          "JUMLAH | 21.000.000 | 550.000", "Lima ratus lima puluh ribu rupiah",
          "1. NPWP | : | 01.234.567.8-901.000", "Batam, 6 Maret 2024"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definition);
        WorkArea& src = area(c.alias);
        src.goTop();
        const std::string native = folderOf("Slip" + std::to_string(c.kind), [&](const std::string& f) {
            return payroll::PAYRUN_SLIP(owner_, f, kNoStep, c.kind, nullptr);
        });
        const Printed p = print(c.definition, native);
        ASSERT_EQ(p.pages.size(), 1u) << p.dump(0);
        expectLines(p, 0, c.lines, c.definition);
    }
}

// The final-tax slips of the month, one page each, each with the heading and rows of its
// own income kind and none of another's.
TEST_F(PayrollFormsPrintTest, FinalTaxSlipsShowTheirOwnIncomeKind) {
    const std::string native = folderOf("Rep_09", [&](const std::string& f) {
        return payroll::PAYRUN_SSP4(owner_, f, kNoStep, nullptr);
    });
    const Printed p = print("FORM BUKTI POTONG 4.rpt", native);
    ASSERT_EQ(p.pages.size(), 2u);
    expectLines(p, 0, {"BUKTI PEMOTONGAN/PEMUNGUTAN PPh FINAL PASAL 4 AYAT (2)", "NOMOR : BP4-001",
                       "1. NPWP | : | 02.222.333.4-445.000", "01 | Bunga Deposito/Tabungan, Diskonto SBI dan Jasa Giro",
                       "Bunga Deposito/Tabungan Dalam Negeri", "50.000.000 | 20,00 | 10.000.000",
                       "JUMLAH | 50.000.000 | 10.000.000", "Sepuluh juta rupiah"},
                "slip 1");
    expectLines(p, 1, {"NOMOR : BP4-002", "06 | Jasa Konstruksi",
                       "Jasa Konstruksi - Pelaksana Konstruksi", "100.000.000 | 3,00 | 3.000.000",
                       "JUMLAH | 100.000.000 | 3.000.000", "Tiga juta rupiah"},
                "slip 2");
    for (const std::string& l : p.pages[1]) EXPECT_EQ(l.find("Bunga Deposito"), std::string::npos) << l;
    // The slip list: a line per slip and the totals of their columns.
    const Printed list = print("09 DAFTAR BUKTI POTONG PPH 4.rpt", native);
    expectLines(list, 0, {"BP4-001 | 07/03/2024 | 02.222.333.4-445.000 | Bank Niaga Batam | 50.000.000 | 10.000.000",
                          "BP4-002 | 08/03/2024 | 03.333.444.5-556.000 | CV Bangun Jaya | 100.000.000 | 3.000.000",
                          "JUMLAH | 150.000.000 | 13.000.000"},
                "slip list");
}

// The monthly returns and payment forms: the return's lines per income kind with the
// count of payees, the gross and the tax of the month's slips, the totals their sums; the
// payment form the amount due with its words.
TEST_F(PayrollFormsPrintTest, MonthlyReturnsAndPaymentForms) {
    const std::string rep06 = folderOf("Rep_06", [&](const std::string& f) {
        return payroll::PAYRUN_SSP23(owner_, f, kNoStep, nullptr);
    });
    const std::string rep09 = folderOf("Rep_09", [&](const std::string& f) {
        return payroll::PAYRUN_SSP4(owner_, f, kNoStep, nullptr);
    });
    const std::string rep07 = folderOf("Rep_07", [&](const std::string& f) {
        return payroll::PAYRUN_SSP25(owner_, f, kNoStep, 1250000);
    });
    const std::string rep10 = folderOf("Rep_10", [&](const std::string& f) {
        return payroll::PAYRUN_SSP4FINAL(owner_, f, kNoStep, 45000);
    });
    struct Case {
        const char* definition;
        const std::string* folder;
        std::vector<std::string> lines;
    } cases[] = {
        {"06 SPT MASA PPH 23.rpt", &rep06,
         {"SURAT PEMBERITAHUAN (SPT) MASA", "Masa Pajak : Maret 2024 | NPWP : 01.234.567.8-901.000",
          "03 | 1 | 1.000.000 | 150.000", "06 | 1 | 20.000.000 | 400.000", "Jasa Teknik",
          "JUMLAH | 2 | 21.000.000 | 550.000", "Jumlah Bukti Pemotongan | 1",
          "Lima ratus lima puluh ribu rupiah"}},
        {"06 SSP PPH 23.rpt", &rep06,
         {"SURAT SETORAN PAJAK", "NPWP | : | 01.234.567.8-901.000", "Kode Akun Pajak | : | 411124",
          "Masa Pajak | : | Maret | Tahun Pajak | : | 2024", "Jumlah Pembayaran (Rp) | 550.000",
          "Lima ratus lima puluh ribu rupiah"}},
        {"09 SPT MASA PPH 4.rpt", &rep09,
         {"01 | 1 | 50.000.000 | 10.000.000", "Bunga Deposito/Tabungan Dalam Negeri",
          "13 | 1 | 100.000.000 | 3.000.000",
          "JUMLAH | 2 | 150.000.000 | 13.000.000", "Jumlah Bukti Pemotongan | 2"}},
        {"09 SSP PPH 4.rpt", &rep09,
         {"Kode Akun Pajak | : | 411128", "Jumlah Pembayaran (Rp) | 13.000.000", "Tiga belas juta rupiah"}},
        {"07 SSP PPH 25.rpt", &rep07,
         {"Kode Akun Pajak | : | 411125", "Jumlah Pembayaran (Rp) | 1.250.000",
          "Satu juta dua ratus lima puluh ribu rupiah", "Batam, 31 Maret 2024"}},
        {"10 SSP PPH 4 FINAL.rpt", &rep10,
         {"Kode Jenis Setoran | : | 420", "Jumlah Pembayaran (Rp) | 45.000", "Empat puluh lima ribu rupiah"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definition);
        const Printed p = print(c.definition, *c.folder);
        ASSERT_EQ(p.pages.size(), 1u) << p.dump(0);
        expectLines(p, 0, c.lines, c.definition);
    }
    // In English: English headings, English words of the same amount.
    const Printed en = print("06 SSP PPH 23.rpt", rep06, true);
    expectLines(en, 0, {"TAX PAYMENT SLIP", "Tax Account Code | : | 411124", "Amount Paid (Rp) | 550,000",
                        "five hundred fifty thousand rupiah"},
                "SSP 23 in English");
}

// Form 1b lists the employee who left last month with the wage he last had; the employees
// still working are on form 2a with their contributions, the one above the JP cap with
// the capped base.
TEST_F(PayrollFormsPrintTest, SocialSecurityFormsListTheirEmployees) {
    const PayrollSettings s = seeded_pay_settings(3, 2024);
    const auto run = [&](payroll::BpjsForm form, const char* name) {
        return folderOf(name, [&](const std::string& f) {
            payroll::BPJSFORMOWNER owner(form, 202403, 202402);
            return payroll::BPJSFORMWRITE(owner, f, {}, nullptr, nullptr, s);
        });
    };
    const Printed f1b = print("FORM JAMSOSTEK 1B.rpt", run(payroll::BpjsForm::F1B, "F1B"));
    ASSERT_EQ(f1b.pages.size(), 1u);
    expectLines(f1b, 0, {"FORMULIR 1b - LAPORAN TENAGA KERJA YANG KELUAR (BPJS KETENAGAKERJAAN)",
                         "Nama Perusahaan | : PT. Sinar Kavrel", "KPJ-0003 | K003 | Budi Hartono",
                         "29/02/2024 | Mengundurkan diri | 6.000.000", "JUMLAH 1 orang | 6.000.000"},
                "form 1b");
    for (const std::string& l : f1b.pages[0]) EXPECT_EQ(l.find("Andi"), std::string::npos) << l;
    const Printed f2a = print("FORM JAMSOSTEK 2A.rpt", run(payroll::BpjsForm::F2A, "F2A"));
    // The contributions are the bases times the company's rates, cut to whole rupiah as
    // the payroll cuts them: JKK 0.24 %, JKM 0.30 %, JHT 3.7 % + 2 %, JP 2 % + 1 % of the
    // JP base capped at 10,042,300.
    expectLines(f2a, 0, {"KPJ-0001 | K001 | Andi Wijaya | 15.000.000 | 36.000 | 45.000 | 855.000 | 10.042.300 | 301.269 | 1.237.269",
                         "KPJ-0002 | K002 | Siti Rahma | 5.000.000 | 12.000 | 15.000 | 285.000 | 5.000.000 | 150.000 | 462.000",
                         "JUMLAH 2 orang | 20.000.000 | 48.000 | 60.000 | 1.140.000 | 15.042.300 | 451.269 | 1.699.269"},
                "form 2a");
    // The health form: 4 % and 1 % of the base capped at 12,000,000.
    const Printed kes = print("FORM BPJS.rpt", run(payroll::BpjsForm::KESEHATAN, "KES"));
    expectLines(kes, 0, {"Andi Wijaya | 15.000.000 | 12.000.000 | 480.000 | 120.000 | 600.000",
                         "Siti Rahma | 5.000.000 | 5.000.000 | 200.000 | 50.000 | 250.000",
                         "JUMLAH 2 orang | 20.000.000 | 17.000.000 | 680.000 | 170.000 | 850.000"},
                "health form");
}

}  // namespace

namespace {

// The forms and lists of the payroll and tax windows printed by the program's own path
// (the definition opened and pointed at the folder as the print start does, then
// exported as the preview's Export button does) over folders written by the windows'
// own runs, after two months of stored pay: each document a PDF beside the tests'
// pictures, for a reader to look at.
class PayrollDocumentsTest : public PayrollFormsPrintTest {
protected:
    void SetUp() override {
        PayrollFormsPrintTest::SetUp();
        table(INITDB_GAJTHR());
        // The company's rates as the settings hold them (the report heads print them and
        // the forms compute the contributions from them), those the pay is computed with.
        DBKONTRO& k = DBKONTROGET();
        k.FJKK = 0.24;
        k.FJKM = 0.30;
        k.FJHT1 = 3.7;
        k.FJHT2 = 2;
        k.FJP1 = 2;
        k.FJP2 = 1;
        k.FBPJS1 = 4;
        k.FBPJS2 = 1;
        // January and February stored as their month closes keep them.
        for (int m : {1, 2}) {
            payroll::TablePayrollData d(folder(), seeded_pay_settings(m, 2024), 0);
            ASSERT_TRUE(d.ok());
            payroll::BASGAJIAN pay(d);
            pay.LOADYEAR();
            for (const payroll::PayEmployee& e : d.employees()) pay.ADDRECORD(e, false, false, false, true);
            for (uint32_t r = 1; r <= pay.LASTREC(); ++r) {
                payroll::PayIssue err;
                ASSERT_TRUE(d.storeMonthFigures(pay.ROW(r), err)) << err.english;
            }
        }
    }

    // Every shipped definition whose name begins with one of `prefixes`, printed over the
    // folder into "<definition>.pdf"; the printed text of each.
    std::map<std::string, Printed> pdfs(const std::string& native, const std::vector<std::string>& prefixes,
                                        bool english = false) {
        std::map<std::string, Printed> out;
        const std::filesystem::path shipped(KV_SOURCE_DIR "/resources/DU2Rep");
        const std::filesystem::path to(KV_TEST_BINARY_DIR "/screenshots/forms/pdf");
        std::filesystem::create_directories(to);
        for (const auto& e : std::filesystem::directory_iterator(shipped)) {
            const std::string name = e.path().filename().string();
            if (e.path().extension() != ".rpt") continue;
            if (std::none_of(prefixes.begin(), prefixes.end(), [&](const std::string& p) { return name.rfind(p, 0) == 0; }))
                continue;
            const std::string stem = name.substr(0, name.size() - 4) + (english ? " EN" : "");
            std::shared_ptr<print::Report> report = CRPEOPENREPORT(windows_path(e.path().string()), false);
            CRPESETDBLOCATION(*report, windows_path(native) + "\\");
            report->export_pdf((to / (stem + ".pdf")).string(), english);
            Printed p;
            auto layout = report->layout(english);
            for (int i = 0; i < layout->page_count(); ++i) p.pages.push_back(layout->page_lines(i));
            std::ofstream text(to / (stem + ".txt"));
            for (size_t i = 0; i < p.pages.size(); ++i) text << "--- page " << i + 1 << "\n" << p.dump(int(i));
            out[name] = std::move(p);
        }
        return out;
    }
};

}  // namespace

TEST_F(PayrollDocumentsTest, EveryDocumentPrintsToPdf) {
    payroll::TablePayrollData data(folder(), seeded_pay_settings(3, 2024), 0);
    ASSERT_TRUE(data.ok());
    std::map<std::string, Printed> all;
    const auto take = [&](std::map<std::string, Printed> m) { all.insert(m.begin(), m.end()); };
    take(pdfs(folderOf("Rep_05", [&](const std::string& f) {
                  return payroll::PAYRUN_SSP21(owner_, f, kNoStep, nullptr, data);
              }),
              {"05 "}));
    take(pdfs(folderOf("Rep_06", [&](const std::string& f) { return payroll::PAYRUN_SSP23(owner_, f, kNoStep, nullptr); }),
              {"06 "}));
    take(pdfs(folderOf("Rep_09", [&](const std::string& f) { return payroll::PAYRUN_SSP4(owner_, f, kNoStep, nullptr); }),
              {"09 ", "FORM BUKTI POTONG 4"}));
    take(pdfs(folderOf("Rep_07", [&](const std::string& f) { return payroll::PAYRUN_SSP25(owner_, f, kNoStep, 1250000); }),
              {"07 "}));
    take(pdfs(folderOf("Rep_10", [&](const std::string& f) { return payroll::PAYRUN_SSP4FINAL(owner_, f, kNoStep, 45000); }),
              {"10 "}));
    for (int kind : {21, 23}) {
        area(kind == 21 ? "G_POTP21" : "G_POTP23").goTop();
        take(pdfs(folderOf("Slip" + std::to_string(kind),
                           [&](const std::string& f) { return payroll::PAYRUN_SLIP(owner_, f, kNoStep, kind, nullptr); }),
                  {"FORM BUKTI POTONG " + std::to_string(kind)}));
    }
    take(pdfs(folderOf("Rep_03", [&](const std::string& f) {
                  return payroll::GAJIANREPORTWRITE(owner_, f, kNoStep, nullptr, nullptr, data);
              }),
              {"03 "}));
    take(pdfs(folderOf("Rep_04", [&](const std::string& f) {
                  return payroll::THRREPORTWRITE(owner_, f, kNoStep, nullptr, nullptr, data);
              }),
              {"04 "}));
    take(pdfs(folderOf("Rep_02", [&](const std::string& f) {
                  return payroll::KARYAWREPORTWRITE(owner_, f, kNoStep, nullptr, nullptr);
              }),
              {"02 "}));
    take(pdfs(folderOf("Card", [&](const std::string& f) {
                  return payroll::KARYAWINFOWRITE(owner_, f, 1, kNoStep, nullptr, nullptr);
              }),
              {"FORM INFO"}));
    const PayrollSettings s = seeded_pay_settings(3, 2024);
    const struct {
        payroll::BpjsForm form;
        const char* prefix;
    } forms[] = {{payroll::BpjsForm::F1B, "FORM JAMSOSTEK 1B"},
                 {payroll::BpjsForm::F2, "FORM JAMSOSTEK 2"},
                 {payroll::BpjsForm::F2A, "FORM JAMSOSTEK 2A"},
                 {payroll::BpjsForm::KESEHATAN, "FORM BPJS"}};
    for (const auto& f : forms) {
        take(pdfs(folderOf(f.prefix, [&](const std::string& to) {
                      payroll::BPJSFORMOWNER owner(f.form, 202403, 202402);
                      return payroll::BPJSFORMWRITE(owner, to, {}, nullptr, nullptr, s);
                  }),
                  {f.prefix}));
    }
    EXPECT_GE(all.size(), 45u);
    for (const auto& [name, p] : all) EXPECT_GE(p.pages.size(), 1u) << name;
}
