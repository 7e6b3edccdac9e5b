// The payroll and tax documents as printed: a company with three employees (one
// without a tax number, one who left last month, one above the social-security wage
// caps) and a month of withholding slips of every kind, written by the program's own
// report writers and laid out from the shipped definitions. Each document's printed
// lines are compared with the lines expected of it; the tax figures must be the data
// set's, tax numbers in their pattern, each slip on a page of its own and list totals
// the sums of their rows. The first page of each document is kept as a picture.

#include "repdb_payroll_fixture.h"
#include "common/pdf_words.h"

#include <QDir>
#include <QImage>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <regex>

#include "db/schema/initdb_tables.h"
#include "payroll/basgajian.h"
#include "payroll/pay_entry_store.h"
#include "payroll/karyaw_report.h"
#include "payroll/pay_bpjs_forms.h"
#include "payroll/pay_report_runs.h"
#include "payroll/pay_tables.h"
#include "payroll/pay_window_reports.h"
#include "payroll/repdb_gajian.h"
#include "payroll/repdb_karyaw.h"
#include "payroll/repdb_tax.h"
#include "payroll/slip4_kinds.h"
#include "payroll/slip_kinds.h"
#include "pay_settings_fixture.h"
#include "platform/print/report_engine.h"
#include "platform/tables/dbf.h"
#include "reports/crpexi.h"
#include "reports/report_catalogue.h"
#include "util/globals.h"
#include "reports/repdb_stage.h"
#include "db/settings/period.h"
#include "platform/print/printer_system.h"
#include "reports/crpecetak.h"
#include "reports/winlaporan.h"
#include "reports/winlaporanset.h"
#include "util/folders.h"
#include "util/kvreg.h"
#include "util/paths.h"
#include "util/registry.h"

#include <QTemporaryDir>
#include <iostream>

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
    Printed print(const std::string& definition, const std::string& native, bool english = false,
                  const std::map<std::string, std::string>& values = {}) {
        print::ReportSource source;
        source.def = print::read_template(KV_SOURCE_DIR "/resources/DU2Rep/" + definition);
        for (print::TemplateParameter& p : source.def.parameters)
            if (auto it = values.find(p.name); it != values.end()) p.value = it->second;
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




const auto kNoStep = [](const std::string&) {};

// The last amount ("1.699.269", "1,699,269", "-45.000") of the first line of a page that
// starts with `head`: its last field, or what follows its last colon.
int64_t last_amount(const std::vector<std::string>& lines, const std::string& head) {
    for (const std::string& l : lines)
        if (l.rfind(head, 0) == 0) {
            const size_t bar = l.rfind(" | ");
            const std::string f = bar == std::string::npos ? l.substr(l.rfind(':') + 1) : l.substr(bar + 3);
            int64_t v = 0;
            for (char c : f)
                if (c >= '0' && c <= '9') v = v * 10 + (c - '0');
            return f.find('-') != std::string::npos ? -v : v;
        }
    ADD_FAILURE() << "no line starting with \"" << head << "\"";
    return 0;
}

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
    // In English (the folder written in an English run, as a report prints in the
    // language its data sets were written in): English headings, English words of the
    // same amount.
    LANGUAGESET(2);
    const std::string rep06en = folderOf("Rep_06 EN", [&](const std::string& f) {
        return payroll::PAYRUN_SSP23(owner_, f, kNoStep, nullptr);
    });
    LANGUAGESET(1);
    const Printed en = print("06 SSP PPH 23.rpt", rep06en, true);
    expectLines(en, 0, {"TAX PAYMENT SLIP", "Tax Account Code | : | 411124", "Amount Paid (Rp) | 550,000",
                        "Five hundred and fifty thousand rupiah"},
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
    // In English the count says one person, more persons.
    LANGUAGESET(2);
    const std::string f1bEnglish = run(payroll::BpjsForm::F1B, "F1B EN");
    const std::string f2aEnglish = run(payroll::BpjsForm::F2A, "F2A EN");
    LANGUAGESET(1);
    const Printed f1bEn = print("FORM JAMSOSTEK 1B.rpt", f1bEnglish, true);
    expectLines(f1bEn, 0, {"TOTAL 1 person | 6,000,000"}, "form 1b in English");
    for (const std::string& l : f1bEn.pages[0]) EXPECT_EQ(l.find("persons"), std::string::npos) << l;
    expectLines(print("FORM JAMSOSTEK 2A.rpt", f2aEnglish, true), 0, {"TOTAL 2 persons | 20,000,000"},
                "form 2a in English");
    // Form 2 pays the month's contributions (the total of its own rows, those of form 2a)
    // through the channel chosen by its name; the remark when one is typed.
    for (const char* definition : {"FORM JAMSOSTEK 2.rpt", "FORM JAMSOSTEK 2 (ADA JPK).rpt"}) {
        SCOPED_TRACE(definition);
        const Printed f2 = print(definition, run(payroll::BpjsForm::F2, "F2"), false,
                                 {{"Setoran", "1"}, {"SetoranText", "Setoran Maret"}});
        expectLines(f2, 0, {"Jumlah Pembayaran : 1.699.269", "Setor Melalui : Kantor Jamsostek",
                            "Catatan Setoran : Setoran Maret"},
                    definition);
        EXPECT_EQ(last_amount(f2.pages[0], "Jumlah Pembayaran"), last_amount(f2a.pages[0], "JUMLAH "));
        EXPECT_EQ(last_amount(f2.pages[0], "JUMLAH "), last_amount(f2a.pages[0], "JUMLAH "));
        LANGUAGESET(2);
        const std::string english = run(payroll::BpjsForm::F2, "F2 EN");
        LANGUAGESET(1);
        const Printed en = print(definition, english, true, {{"Setoran", "0"}});
        expectLines(en, 0, {"Amount Paid : 1,699,269", "Paid Through : Bank Bukopin"}, definition);
        for (const std::string& l : en.pages[0]) EXPECT_EQ(l.find("Payment Remarks"), std::string::npos) << l;
    }
    // The health form: 4 % and 1 % of the base capped at 12,000,000.
    const Printed kes = print("FORM BPJS.rpt", run(payroll::BpjsForm::KESEHATAN, "KES"));
    expectLines(kes, 0, {"Andi Wijaya | 15.000.000 | 12.000.000 | 480.000 | 120.000 | 600.000",
                         "Siti Rahma | 5.000.000 | 5.000.000 | 200.000 | 50.000 | 250.000",
                         "JUMLAH 2 orang | 20.000.000 | 17.000.000 | 680.000 | 170.000 | 850.000"},
                "health form");
}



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
            // The title the report list gives the print, in the report language.
            report->set_summary(print::SummaryText::ReportTitle,
                                NAMALAPORAN(LAPORANTITLE(name.substr(0, name.size() - 4)), english ? 2 : 1));
            report->export_pdf((to / (stem + ".pdf")).string(), english);
            look((to / (stem + ".pdf")).string(), stem);
            Printed p;
            auto layout = report->layout(english);
            for (int i = 0; i < layout->page_count(); ++i) p.pages.push_back(layout->page_lines(i));
            std::ofstream text(to / (stem + ".txt"));
            for (size_t i = 0; i < p.pages.size(); ++i) text << "--- page " << i + 1 << "\n" << p.dump(int(i));
            out[name] = std::move(p);
        }
        return out;
    }

    // A printed PDF read back as a reader sees it: words over each other and text squeezed
    // below its font are findings.
    void look(const std::string& pdf, const std::string& name) {
        if (!pdfwords::available()) return;
        for (const std::string& f : pdfwords::findings(pdf)) looks_.push_back(name + ": " + f);
    }
    std::vector<std::string> looks_;
};


TEST_F(PayrollDocumentsTest, EveryDocumentPrintsToPdf) {
    payroll::TablePayrollData data(folder(), seeded_pay_settings(3, 2024), 0);
    ASSERT_TRUE(data.ok());
    std::map<std::string, Printed> all, english;
    // Each document in the report language Indonesian and, as an English report run
    // prints it, in English.
    // The English folder is written in an English run, as the windows write it after the
    // report language is chosen.
    const auto take = [&](const std::string& name, const std::function<bool(const std::string&)>& write,
                          const std::vector<std::string>& prefixes) {
        auto id = pdfs(folderOf(name, write), prefixes);
        all.insert(id.begin(), id.end());
        LANGUAGESET(2);
        auto en = pdfs(folderOf(name + " EN", write), prefixes, true);
        LANGUAGESET(1);
        english.insert(en.begin(), en.end());
    };
    take("Rep_05", [&](const std::string& f) {
                  return payroll::PAYRUN_SSP21(owner_, f, kNoStep, nullptr, data);
              },
              {"05 "});
    take("Rep_06", [&](const std::string& f) { return payroll::PAYRUN_SSP23(owner_, f, kNoStep, nullptr); },
              {"06 "});
    take("Rep_09", [&](const std::string& f) { return payroll::PAYRUN_SSP4(owner_, f, kNoStep, nullptr); },
              {"09 ", "FORM BUKTI POTONG 4"});
    take("Rep_07", [&](const std::string& f) { return payroll::PAYRUN_SSP25(owner_, f, kNoStep, 1250000); },
              {"07 "});
    take("Rep_10", [&](const std::string& f) { return payroll::PAYRUN_SSP4FINAL(owner_, f, kNoStep, 45000); },
              {"10 "});
    for (int kind : {21, 23}) {
        area(kind == 21 ? "G_POTP21" : "G_POTP23").goTop();
        take("Slip" + std::to_string(kind),
                           [&](const std::string& f) { return payroll::PAYRUN_SLIP(owner_, f, kNoStep, kind, nullptr); },
                  {"FORM BUKTI POTONG " + std::to_string(kind)});
    }
    take("Rep_03", [&](const std::string& f) {
                  return payroll::GAJIANREPORTWRITE(owner_, f, kNoStep, nullptr, nullptr, data);
              },
              {"03 "});
    take("Rep_04", [&](const std::string& f) {
                  return payroll::THRREPORTWRITE(owner_, f, kNoStep, nullptr, nullptr, data);
              },
              {"04 "});
    take("Rep_02", [&](const std::string& f) {
                  return payroll::KARYAWREPORTWRITE(owner_, f, kNoStep, nullptr, nullptr);
              },
              {"02 "});
    take("Card", [&](const std::string& f) {
                  return payroll::KARYAWINFOWRITE(owner_, f, 1, kNoStep, nullptr, nullptr);
              },
              {"FORM INFO"});
    const PayrollSettings s = seeded_pay_settings(3, 2024);
    const struct {
        payroll::BpjsForm form;
        const char* prefix;
    } forms[] = {{payroll::BpjsForm::F1B, "FORM JAMSOSTEK 1B"},
                 {payroll::BpjsForm::F2, "FORM JAMSOSTEK 2"},
                 {payroll::BpjsForm::F2A, "FORM JAMSOSTEK 2A"},
                 {payroll::BpjsForm::KESEHATAN, "FORM BPJS"}};
    for (const auto& f : forms) {
        take(f.prefix, [&](const std::string& to) {
                      payroll::BPJSFORMOWNER owner(f.form, 202403, 202402);
                      return payroll::BPJSFORMWRITE(owner, to, {}, nullptr, nullptr, s);
                  },
                  {f.prefix});
    }
    EXPECT_GE(all.size(), 45u);
    for (const auto& [name, p] : all) EXPECT_GE(p.pages.size(), 1u) << name;
    // No label over its colon or value, no two words of a page over each other, no
    // heading squeezed below the body's font, in either language.
    EXPECT_TRUE(looks_.empty()) << testing::PrintToString(looks_);
    ASSERT_EQ(english.size(), all.size());
    // No caption of a form or list stays Indonesian in English (the words of this
    // check occur in no name or address of the fixture; "SPT Masa" and "BPJS Kesehatan"
    // are names of a form and an agency).
    const std::regex indonesian(
        R"(\b(Laporan|Daftar|Formulir|Jumlah|JUMLAH|Gaji|Tunjangan|Potongan|Bulan|Tanggal|Halaman|Nama|NAMA|Alamat|)"
        R"(Tahun|Maret|Pemotong|PEMOTONG|Penghasilan|PENGHASILAN|Karyawan|Terbilang|orang|Tidak|Perempuan|Upah|Iuran|)"
        R"(Lembur|Biaya|Dipotong|Pegawai|Bukti|Setoran|Pembayaran|Wajib|Dicetak|Keluar|Masuk|Lahir|dari|)"
        // the amounts in words
        R"([Ss]atu|[Ss]e(puluh|belas|ratus|ribu)|[Dd]ua|[Tt]iga|[Ee]mpat|[Ll]ima|[Ee]nam|[Tt]ujuh|[Dd]elapan|)"
        R"([Ss]embilan|[Bb]elas|[Pp]uluh|[Rr]atus|[Rr]ibu|[Jj]uta|[Mm]il[iy]ar|[Tt]riliun)\b)");
    for (const auto& [name, p] : english)
        for (size_t i = 0; i < p.pages.size(); ++i)
            for (const std::string& l : p.pages[i]) {
                std::smatch m;
                EXPECT_FALSE(std::regex_search(l, m, indonesian)) << name << " in English, page " << i + 1 << ": \""
                                                                  << m.str() << "\" in " << l;
            }
}


// The amount `back` fields from the end of a printed line ("K001 | ... | 1.500.000 | 0").
int64_t amount_from_end(const std::string& line, size_t back) {
    size_t end = line.size();
    for (size_t i = 0; i < back; ++i) {
        end = line.rfind(" | ", end - 1);
        if (end == std::string::npos) return 0;
    }
    const size_t begin = line.rfind(" | ", end - 1);
    const std::string f = line.substr(begin == std::string::npos ? 0 : begin + 3,
                                      end - (begin == std::string::npos ? 0 : begin + 3));
    int64_t v = 0;
    for (char c : f)
        if (c >= '0' && c <= '9') v = v * 10 + (c - '0');
    return f.find('-') != std::string::npos ? -v : v;
}

// A printed amount ("1.353.660", "-45.000") as a number.
int64_t printed_amount(const std::string& text) {
    int64_t v = 0;
    bool minus = false, any = false;
    for (char c : text) {
        if (c == '-') minus = true;
        if (c >= '0' && c <= '9') {
            v = v * 10 + (c - '0');
            any = true;
        }
    }
    EXPECT_TRUE(any) << text;
    return minus ? -v : v;
}

// The last field of the first line of the page that starts with `head` (the texts of a
// printed row are joined by " | ").
std::string last_field(const std::vector<std::string>& lines, const std::string& head) {
    for (const std::string& l : lines)
        if (l.rfind(head, 0) == 0) return l.substr(l.rfind(" | ") + 3);
    ADD_FAILURE() << "no line starting with \"" << head << "\"";
    return "0";
}


// The monthly PPh 21 return of March over the month's pay and slips: the permanent
// employees' PPh is the month's withholding of each (the effective rate of his category
// on the month's gross: Andi, K/1, category B, 6 % of 15,561,000 = 933,660; Siti,
// TK/0, category A, 0 % up to 5,400,000), the slip kinds are the slips' own tax
// (without a tax number 20 % above 5 %: 300,000 and 120,000); the return's withheld PPh
// is the sum of the attachment I list and the slip list, and the payment form pays it.
TEST_F(PayrollDocumentsTest, MonthlyReturn21IsTheSumOfTheMonthsWithholdings) {
    payroll::TablePayrollData data(folder(), seeded_pay_settings(3, 2024), 0);
    ASSERT_TRUE(data.ok());
    const std::string rep05 = folderOf("Rep_05", [&](const std::string& f) {
        return payroll::PAYRUN_SSP21(owner_, f, kNoStep, nullptr, data);
    });
    const Printed list1 = print("05 FORMULIR 1721 - I (2014).rpt", rep05);
    // The employees paid in March; the February leaver is not on it.
    expectLines(list1, 0, {"Masa Pajak : Maret 2024", "1 | 01.987.654.3-212.000 | 3174012345670001 | Andi Wijaya | K/1 | 15.561.000 | 933.660",
                           "2 | - | 2171015505900002 | Siti Rahma | TK/0 | 5.227.000 | 0",
                           "JUMLAH | 20.788.000 | 933.660"},
                "1721-I");
    for (const std::string& l : list1.pages[0]) EXPECT_EQ(l.find("Budi"), std::string::npos) << l;
    const Printed list2 = print("05 FORMULIR 1721 - II (2014).rpt", rep05);
    expectLines(list2, 0, {"BP21-001 | 05/03/2024 | - | Rudi Setiawan | 12.000.000 | 7.000.000 | 420.000",
                           "JUMLAH | 12.000.000 | 7.000.000 | 420.000"},
                "1721-II");
    const Printed spt = print("05 SPT MASA PPH 21.rpt", rep05);
    expectLines(spt, 0, {"A | 2 | 20.788.000 | 933.660", "05 | 1 | 10.000.000 | 300.000", "09 | 1 | 2.000.000 | 120.000",
                         "JUMLAH | 4 | 32.788.000 | 1.353.660", "Jumlah Bukti Pemotongan | 1",
                         "Satu juta tiga ratus lima puluh tiga ribu enam ratus enam puluh rupiah"},
                "SPT masa 21");
    const Printed ssp = print("05 SSP PPH 21.rpt", rep05);
    expectLines(ssp, 0, {"Kode Akun Pajak | : | 411121", "Kode Jenis Setoran | : | 100",
                         "Masa Pajak | : | Maret | Tahun Pajak | : | 2024", "Jumlah Pembayaran (Rp) | 1.353.660"},
                "SSP 21");
    const int64_t employees = printed_amount(last_field(list1.pages[0], "JUMLAH"));
    const int64_t slips = printed_amount(last_field(list2.pages[0], "JUMLAH"));
    const int64_t returned = printed_amount(last_field(spt.pages[0], "JUMLAH"));
    EXPECT_EQ(returned, employees + slips);
    EXPECT_EQ(printed_amount(last_field(ssp.pages[0], "Jumlah Pembayaran (Rp)")), returned);
    EXPECT_EQ(printed_amount(last_field(spt.pages[0], "A | ")), employees);
}

// A refund month: the year's settlement gives back more PPh 21 than the month withholds
// (December), so the month's sum is below zero. The payment slip pays nothing: it says
// there is nothing to pay for the month and how much is over, to be set against the
// following months, in either language, and never prints a negative payment or a
// "minus" in words.
TEST_F(PayrollDocumentsTest, PaymentSlipOfARefundMonthPaysNothingAndNamesTheAmountOver) {
    payroll::TablePayrollData data(folder(), seeded_pay_settings(3, 2024), 0);
    ASSERT_TRUE(data.ok());
    // The month's data set as the run writes it, its employees' withholding then made the
    // settlement's refund: the month's sum comes to -264,545.
    auto refund_folder = [&](const std::string& name) {
        const std::string rep = folderOf(name, [&](const std::string& f) {
            return payroll::PAYRUN_SSP21(owner_, f, kNoStep, nullptr, data);
        });
        auto t = DbfTable::open(rep + "/GLPPHP21.DBF");
        std::vector<uint8_t> before(size_t(t->recordLength())), after;
        t->readRecord(1, before.data());
        after = before;
        auto field = [&](const char* n) -> const DbfField& { return t->fields()[size_t(t->fieldIndex(n))]; };
        auto get = [&](const char* n) {
            const DbfField& f = field(n);
            return std::stoll(std::string(reinterpret_cast<const char*>(before.data()) + f.offset, size_t(f.length)));
        };
        auto put = [&](const char* n, const std::string& text) {
            const DbfField& f = field(n);
            std::string v = f.type == 'N' ? std::string(size_t(f.length) - text.size(), ' ') + text : text;
            v.resize(size_t(f.length), ' ');
            std::copy(v.begin(), v.end(), after.begin() + f.offset);
        };
        long long others = -get("PPH_SETOR") + get("PAJAK_B");
        for (int k = 1; k <= 12; ++k) others += get((k < 10 ? "PAJAK_0" + std::to_string(k) : "PAJAK_" + std::to_string(k)).c_str());
        put("PAJAK_A", std::to_string(-264545 - others));
        put("TERBILANG", "Minus dua ratus enam puluh empat ribu lima ratus empat puluh lima rupiah");
        t->writeRecord(1, before.data(), after.data());
        t->commit();
        return rep;
    };
    struct Case {
        uint16_t language;
        std::string paid, nothing, over, later;
    } cases[] = {
        {1, "Jumlah Pembayaran (Rp) | 0", "Nihil: tidak ada pajak yang harus disetor untuk masa ini",
         "lebih bayar Rp 264.545", "dikompensasikan ke masa pajak berikutnya."},
        {2, "Amount Paid (Rp) | 0", "Nil: no tax to pay for this period", "overpaid Rp 264,545",
         "to be set against the following tax periods."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language == 2 ? "English" : "Indonesian");
        LANGUAGESET(c.language);
        const std::string rep = refund_folder(c.language == 2 ? "Rep_05 refund EN" : "Rep_05 refund");
        LANGUAGESET(1);
        const Printed ssp = print("05 SSP PPH 21.rpt", rep, c.language == 2);
        ASSERT_EQ(ssp.pages.size(), 1u);
        expectLines(ssp, 0, {c.paid}, "SSP 21 of a refund month");
        std::string all;
        for (const std::string& l : ssp.pages[0]) all += l + " ";
        for (const std::string& part : {c.nothing, c.over, c.later})
            EXPECT_NE(all.find(part), std::string::npos) << part << "\n" << ssp.dump(0);
        for (const char* wrong : {"-264", "264.545-", "(264", "Minus", "minus"})
            EXPECT_EQ(all.find(wrong), std::string::npos) << wrong << "\n" << ssp.dump(0);
    }
    // A month with tax to pay prints its payment as before.
    const std::string rep05 = folderOf("Rep_05", [&](const std::string& f) {
        return payroll::PAYRUN_SSP21(owner_, f, kNoStep, nullptr, data);
    });
    const Printed paid = print("05 SSP PPH 21.rpt", rep05);
    expectLines(paid, 0, {"Jumlah Pembayaran (Rp) | 1.353.660", "Satu juta tiga ratus lima puluh tiga ribu enam ratus enam puluh rupiah"},
                "SSP 21");
    for (const std::string& l : paid.pages[0]) EXPECT_EQ(l.find("Nihil"), std::string::npos) << l;
}

// A month of no tax: each payment slip says "Nihil" as a refund month's does (and as the
// payment window's "---NIHIL---"), never "Nol rupiah", in either language.
TEST_F(PayrollDocumentsTest, PaymentSlipOfAMonthOfNoTaxSaysNihil) {
    struct Form {
        const char* definition;
        std::function<bool(const std::string&)> write;
    };
    DBKONTRO& k = DBKONTROGET();
    const int active = k.WAKTIFBULAN;
    k.WAKTIFBULAN = 4;  // April: no slips of PPh 23 or final tax
    const Form forms[] = {
        {"06 SSP PPH 23.rpt", [&](const std::string& f) { return payroll::PAYRUN_SSP23(owner_, f, kNoStep, nullptr); }},
        {"07 SSP PPH 25.rpt", [&](const std::string& f) { return payroll::PAYRUN_SSP25(owner_, f, kNoStep, 0); }},
        {"09 SSP PPH 4.rpt", [&](const std::string& f) { return payroll::PAYRUN_SSP4(owner_, f, kNoStep, nullptr); }},
        {"10 SSP PPH 4 FINAL.rpt", [&](const std::string& f) { return payroll::PAYRUN_SSP4FINAL(owner_, f, kNoStep, 0); }},
    };
    for (const bool english : {false, true}) {
        LANGUAGESET(english ? 2 : 1);
        for (const Form& f : forms) {
            SCOPED_TRACE(std::string(f.definition) + (english ? " EN" : ""));
            const std::string rep = folderOf(std::string("nil ") + f.definition + (english ? " EN" : ""), f.write);
            const Printed ssp = print(f.definition, rep, english);
            ASSERT_EQ(ssp.pages.size(), 1u);
            expectLines(ssp, 0, {english ? "Amount Paid (Rp) | 0" : "Jumlah Pembayaran (Rp) | 0",
                                 english ? "Nil: no tax to pay for this period." :
                                           "Nihil: tidak ada pajak yang harus disetor untuk masa ini."},
                        f.definition);
            for (const std::string& l : ssp.pages[0])
                for (const char* wrong : {"Nol", "Zero", "lebih bayar", "overpaid"})
                    EXPECT_EQ(l.find(wrong), std::string::npos) << l;
        }
    }
    LANGUAGESET(1);
    k.WAKTIFBULAN = active;
}

// The two lists' rows of the annual slip ("05 SPT 1721 A1", "05 FORMULIR 1721 - A1
// (2014)") print the same form, headed "FORMULIR 1721 - A1" in its code box: each is
// offered as a PDF under that printed title, in either language, not under the row's.
TEST_F(PayrollDocumentsTest, TheAnnualSlipIsOfferedUnderTheTitleItPrints) {
    payroll::TablePayrollData data(folder(), seeded_pay_settings(3, 2024), 0);
    ASSERT_TRUE(data.ok());
    for (const bool english : {false, true}) {
        LANGUAGESET(english ? 2 : 1);
        const std::string rep = folderOf(english ? "Rep_05 a1 EN" : "Rep_05 a1", [&](const std::string& f) {
            return payroll::PAYRUN_SSP21(owner_, f, kNoStep, nullptr, data);
        });
        LANGUAGESET(1);
        for (const char* name : {"05 SPT 1721 A1", "05 FORMULIR 1721 - A1 (2014)"}) {
            SCOPED_TRACE(std::string(name) + (english ? " EN" : ""));
            std::shared_ptr<print::Report> report =
                CRPEOPENREPORT(windows_path(KV_SOURCE_DIR "/resources/DU2Rep/" + std::string(name) + ".rpt"), false);
            ASSERT_TRUE(report);
            CRPESETDBLOCATION(*report, windows_path(rep) + "\\");
            report->set_summary(print::SummaryText::ReportTitle, NAMALAPORAN(LAPORANTITLE(name), english ? 2 : 1));
            report->language = english ? 2 : 1;
            const std::string title = english ? "FORM 1721 - A1" : "FORMULIR 1721 - A1";
            EXPECT_EQ(crpe_pdf_name(*report), title + ".pdf");
            // the code box prints the title's two parts
            const auto layout = report->layout(english);
            ASSERT_GE(layout->page_count(), 1);
            const std::vector<std::string> page = layout->page_lines(0);
            for (const std::string& part : {std::string(english ? "FORM" : "FORMULIR"), std::string("1721 - A1")})
                EXPECT_TRUE(std::any_of(page.begin(), page.end(), [&](const std::string& l) {
                    return (" " + l + " ").find(" " + part + " ") != std::string::npos;
                })) << part << "\n" << testing::PrintToString(page);
        }
    }
}

// A month without withholding slips: the slip form prints the heading the lists print
// (company, print date, its title and page) and says there is nothing to print, where
// it printed a wholly blank page.
TEST_F(PayrollDocumentsTest, SlipFormOfAMonthWithoutSlipsPrintsItsHeadingAndNoData) {
    // the month with its slip prints the slip, without the notice
    payroll::TablePayrollData march(folder(), seeded_pay_settings(3, 2024), 0);
    ASSERT_TRUE(march.ok());
    const std::string rep05m = folderOf("Rep_05_mar", [&](const std::string& f) {
        return payroll::PAYRUN_SSP21(owner_, f, kNoStep, nullptr, march);
    });
    const Printed slip = print("05 FORMULIR 1721 - VI (2014).rpt", rep05m);
    ASSERT_FALSE(slip.pages.empty());
    expectLines(slip, 0, {"1721 - VI", "3. NAMA | : | Rudi Setiawan"}, "1721-VI of March");
    for (const std::string& l : slip.pages[0]) EXPECT_EQ(l.find("tidak ada data"), std::string::npos) << l;
    // February has no slip (its picture is the one kept)
    payroll::TablePayrollData data(folder(), seeded_pay_settings(2, 2024), 0);
    ASSERT_TRUE(data.ok());
    const std::string rep05 = folderOf("Rep_05_feb", [&](const std::string& f) {
        return payroll::PAYRUN_SSP21(owner_, f, kNoStep, nullptr, data);
    });
    const Printed vi = print("05 FORMULIR 1721 - VI (2014).rpt", rep05);
    ASSERT_EQ(vi.pages.size(), 1u);
    EXPECT_EQ(vi.pages[0], (std::vector<std::string>{"PT. Sinar Kavrel | Tanggal cetak: 31 Maret 2024",
                                                     "FORMULIR 1721 - VI | Halaman 1 dari 1", "(tidak ada data)"}));
    // In English, as the report list starts it: the heading prints the form's English
    // title (the one its code box prints), the PDF file is offered under it.
    LANGUAGESET(2);
    const std::string rep05en = folderOf("Rep_05_feb EN", [&](const std::string& f) {
        return payroll::PAYRUN_SSP21(owner_, f, kNoStep, nullptr, data);
    });
    LANGUAGESET(1);
    print::ReportSource source;
    source.def = print::read_template(KV_SOURCE_DIR "/resources/DU2Rep/05 FORMULIR 1721 - VI (2014).rpt");
    const std::string title = PRINTEDTITLE(LAPORANTITLE("05 FORMULIR 1721 - VI (2014).rpt"), windows_path(rep05en), 1);
    EXPECT_EQ(title, "Form 1721 - VI (2014)");
    source.def.text(print::SummaryText::ReportTitle) = title;
    source.folder = rep05en;
    source.print_date = Date::fromYmd(2024, 3, 31);
    print::ReportLayout en(std::make_shared<print::ReportData>(print::load_report_data(source)),
                           print::PageSetup::of(source.def));
    ASSERT_EQ(en.page_count(), 1);
    EXPECT_EQ(en.page_lines(0), (std::vector<std::string>{"PT. Sinar Kavrel | Print date: 31 March 2024",
                                                         "FORM 1721 - VI | Page 1 of 1", "(no records)"}));
    EXPECT_EQ(en.printed_title(), "FORM 1721 - VI");
    EXPECT_EQ(crpe_pdf_file_name(en.printed_title(), "05 FORMULIR 1721 - VI (2014).rpt"), "FORM 1721 - VI.pdf");
}

// The annual slip 1721-A1 printed in March. Andi still works: the months January to
// March as paid (March with an allowance of 1,000,000 in money and one of 500,000 in
// kind), the year's net annualised, the tax owed the year's tax spread over the three
// months, the tax withheld that of the three months. Budi left in February: his two
// months as they were, nothing annualised, and his withholding settled to nothing.
// The figures are those of the income-tax law's rules, worked out by hand below.
TEST_F(PayrollDocumentsTest, AnnualSlipMidYearAndForALeaver) {
    DBKONTROGET().LTUNJ02NATURA = true;
    WorkArea& k = area("G_KARYAW");
    k.goTo(1);
    ASSERT_TRUE(k.lockRecord());
    payroll::money_put(k, "TUNJ_01", 1000000);
    payroll::money_put(k, "TUNJ_02", 500000);
    k.commit();
    k.unlockAll();
    PayrollSettings s = seeded_pay_settings(3, 2024);
    s.inKind[1] = true;
    payroll::TablePayrollData data(folder(), s, 0);
    ASSERT_TRUE(data.ok());
    const std::string rep05 = folderOf("Rep_05", [&](const std::string& f) {
        return payroll::PAYRUN_SSP21(owner_, f, kNoStep, nullptr, data);
    });
    const Printed a1 = print("05 FORMULIR 1721 - A1 (2014).rpt", rep05);
    ASSERT_EQ(a1.pages.size(), 3u);
    // Andi (K/1): January and February 15,000,000 + JKK 36,000 + JKM 45,000 + BPJS 480,000
    // = 15,561,000 each; March 17,061,000 with the allowances. JP 1 % of 9,559,600 before
    // March, of 10,042,300 from March.
    //  9: 5 % of 48,183,000 over the ceiling of 3 x 500,000         1,500,000
    // 10: JHT 3 x 300,000 + JP 95,596 + 95,596 + 100,423             1,191,615
    // 14: (48,183,000 - 1,191,615) x 12 / 3 - 6,000,000 (the year's ceiling) = 181,965,540
    // 16: 181,965,540 - 63,000,000 rounded down to thousands      118,965,000
    // 17: 5 % of 60,000,000 + 15 % of 58,965,000                  11,844,750
    // 19: 11,844,750 x 3 / 12                                       2,961,187
    // 20: 933,660 + 933,660 + 7 % (category B) of 17,061,000      3,061,590
    expectLines(a1, 0, {"MASA PEROLEHAN PENGHASILAN : 01 - 03 2024 | Masa Kerja : 3 bulan",
                        "3. NAMA | : | Andi Wijaya", "1 | GAJI/PENSIUN ATAU THT/JHT | 45.000.000",
                        "3 | TUNJANGAN LAINNYA, UANG LEMBUR DAN SEBAGAINYA | 1.000.000",
                        "5 | PREMI ASURANSI YANG DIBAYAR PEMBERI KERJA | 1.683.000",
                        "PEMOTONGAN PPh PASAL 21 | 500.000",
                        "7 | TANTIEM, BONUS, GRATIFIKASI, JASA PRODUKSI DAN THR | 0",
                        "8 | JUMLAH PENGHASILAN BRUTO (1 S.D. 7) | 48.183.000",
                        "9 | BIAYA JABATAN/BIAYA PENSIUN | 1.500.000",
                        "10 | IURAN PENSIUN ATAU IURAN THT/JHT | 1.191.615",
                        "11 | JUMLAH PENGURANGAN (9 S.D. 10) | 2.691.615",
                        "12 | JUMLAH PENGHASILAN NETO (8 - 11) | 45.491.385",
                        "(SETAHUN/DISETAHUNKAN) | 181.965.540", "15 | PENGHASILAN TIDAK KENA PAJAK (PTKP) | 63.000.000",
                        "(14 - 15) | 118.965.000", "17 | PPh PASAL 21 ATAS PENGHASILAN KENA PAJAK SETAHUN/DISETAHUNKAN | 11.844.750",
                        "19 | PPh PASAL 21 TERUTANG | 2.961.187",
                        "20 | PPh PASAL 21 DAN PPh PASAL 26 YANG TELAH DIPOTONG DAN DILUNASI | 3.061.590"},
                "1721-A1 Andi");
    // Budi (K/0) left on 29 February: 2 x 6,000,000; 9: 5 % = 600,000 (under 2 x 500,000);
    // 12 = 14 = 11,400,000 under the PTKP of 58,500,000: no tax; January's 45,000 (0.75 %,
    // category A) came back in February.
    expectLines(a1, 2, {"MASA PEROLEHAN PENGHASILAN : 01 - 02 2024 | Masa Kerja : 2 bulan", "3. NAMA | : | Budi Hartono",
                        "3 | TUNJANGAN LAINNYA, UANG LEMBUR DAN SEBAGAINYA | 0",
                        "8 | JUMLAH PENGHASILAN BRUTO (1 S.D. 7) | 12.000.000",
                        "9 | BIAYA JABATAN/BIAYA PENSIUN | 600.000", "12 | JUMLAH PENGHASILAN NETO (8 - 11) | 11.400.000",
                        "(SETAHUN/DISETAHUNKAN) | 11.400.000", "15 | PENGHASILAN TIDAK KENA PAJAK (PTKP) | 58.500.000",
                        "(14 - 15) | 0", "19 | PPh PASAL 21 TERUTANG | 0",
                        "20 | PPh PASAL 21 DAN PPh PASAL 26 YANG TELAH DIPOTONG DAN DILUNASI | 0"},
                "1721-A1 Budi");
}

// A month's group of the detailed PPh 21 list that runs onto the next page is named
// there under the headings, "Bulan : <month> (lanjutan)", as the ledgers name an
// account that goes on: no page starts with an employee's row under no month.
TEST_F(PayrollDocumentsTest, Pph21ListNamesTheMonthGoingOnOntoANewPage) {
    payroll::TablePayrollData data(folder(), seeded_pay_settings(3, 2024), 0);
    ASSERT_TRUE(data.ok());
    const std::string rep03 = folderOf("Rep_03 long", [&](const std::string& f) {
        return payroll::GAJIANREPORTWRITE(owner_, f, kNoStep, nullptr, nullptr, data);
    });
    {  // the months' rows forty times over, so that every month runs over a page
        auto t = DbfTable::open(rep03 + "/GLGAJTH2.DBF");
        const uint32_t n = t->recordCount();
        ASSERT_GT(n, 0u);
        std::vector<uint8_t> rec(size_t(t->recordLength()));
        for (int copy = 0; copy < 40; ++copy)
            for (uint32_t r = 1; r <= n; ++r) {
                t->readRecord(r, rec.data());
                t->appendRecord(rec.data());
            }
        t->commit();
    }
    const Printed list = print("03 LAPORAN PPH PASAL 21 RINCI TOTAL PER BULAN (TANPA LEMBUR).rpt", rep03);
    ASSERT_GE(list.pages.size(), 3u);
    static const std::regex month(R"(^Bulan : (\w+)( \(lanjutan\))?$)"), row(R"(^K\d{3} \| )");
    std::string open;  // the month whose rows are printing
    int continued = 0;
    for (size_t p = 0; p < list.pages.size(); ++p) {
        bool named = false;  // a month named on this page before its first row
        for (const std::string& l : list.pages[p]) {
            std::smatch m;
            if (std::regex_match(l, m, month)) {
                if (m[2].matched) {
                    EXPECT_EQ(m[1].str(), open) << "page " << p + 1 << ": " << l;
                    EXPECT_FALSE(named) << "page " << p + 1 << ": " << l;
                    ++continued;
                }
                open = m[1].str();
                named = true;
            } else if (std::regex_search(l, row) && !named) {
                ADD_FAILURE() << "page " << p + 1 << " starts with a row under no month:\n" << list.dump(int(p));
                named = true;
            }
        }
    }
    EXPECT_GE(continued, 2);
}

// The payroll's PPh 21 lists of March: the monthly one lists the month's pay of each
// employee under its period (not the year's months again), the one by effective rates
// each employee's category and rate, the detailed one each month by name with the
// February leaver's settlement (January's 45,000 back) in February, and the totals per
// month leave out a month an employee did not work.
TEST_F(PayrollDocumentsTest, Pph21ListsShowWhatTheirNamesPromise) {
    payroll::TablePayrollData data(folder(), seeded_pay_settings(3, 2024), 0);
    ASSERT_TRUE(data.ok());
    const std::string rep03 = folderOf("Rep_03", [&](const std::string& f) {
        return payroll::GAJIANREPORTWRITE(owner_, f, kNoStep, nullptr, nullptr, data);
    });
    const Printed month = print("03 LAPORAN PPH PASAL 21.rpt", rep03);
    expectLines(month, 0, {"Masa Pajak : Maret 2024",
                           "K001 | Andi Wijaya | 15.000.000 | 0 | 0 | 0 | 0 | 15.561.000 | 500.000 | 300.000 | 100.423 | "
                           "5.250.000 | 9.410.500 | 933.660 | 13.545.917",
                           "K002 | Siti Rahma | 5.000.000", "JUMLAH | 20.000.000 | 0 | 0 | 0 | 0 | 20.788.000"},
                "monthly");
    int lines = 0;
    for (const std::string& l : month.pages[0]) {
        EXPECT_EQ(l.find("Budi"), std::string::npos) << l;
        lines += l.rfind("K00", 0) == 0;
    }
    EXPECT_EQ(lines, 2);
    const Printed ter = print("03 LAPORAN PPH PASAL 21 (TER).rpt", rep03);
    expectLines(ter, 0, {"K001 | Andi Wijaya | K/1 | B | 15.000.000 | 0 | 0 | 0 | 0 | 15.561.000 | 6,00 | 933.660",
                         "K002 | Siti Rahma | TK/0 | A | 5.000.000 | 0 | 0 | 0 | 0 | 5.227.000 | 0,00 | 0",
                         "JUMLAH | 20.000.000 | 0 | 0 | 0 | 0 | 20.788.000 | 933.660"},
                "by effective rates");
    const Printed detail = print("03 LAPORAN PPH PASAL 21 RINCI PER BULAN.rpt", rep03);
    expectLines(detail, 0, {"Tahun Pajak 2024 : Januari - Maret", "K003 | Budi Hartono | Januari | 6.000.000",
                            "| 825.000 | 45.000 | 5.955.000", "K003 | Budi Hartono | Februari | 6.000.000",
                            "| 0 | -45.000 | 6.045.000"},
                "detailed per month");
    for (const std::string& l : detail.pages[0]) EXPECT_EQ(l.find("Budi Hartono | Maret"), std::string::npos) << l;
    const Printed totals = print("03 LAPORAN PPH PASAL 21 RINCI TOTAL PER BULAN.rpt", rep03);
    expectLines(totals, 0, {"K003 | Budi Hartono | Februari", "JUMLAH Februari | 26.000.000",
                            "JUMLAH Maret | 20.000.000 | 0 | 0 | 0 | 0 | 48.000 | 60.000 | 680.000 | 761.350 | 9.750.000"},
                "totals per month");
    for (const std::string& l : totals.pages[0]) EXPECT_EQ(l.find("Budi Hartono | Maret"), std::string::npos) << l;
    // Each month's taxable income in the totals per month is the sum of the employees'
    // taxable incomes of that month in the detailed list (the stored months' too).
    std::map<std::string, int64_t> pkpDetail, pkpTotals;
    const std::regex detailRow(R"(^K00\d \| [^|]+ \| (\w+) \| )");
    for (const auto& page : detail.pages)
        for (const std::string& l : page) {
            std::smatch m;
            // ... | PTKP | PKP | PPh 21 | Gaji Bersih
            if (std::regex_search(l, m, detailRow)) pkpDetail[m[1]] += amount_from_end(l, 2);
        }
    for (const auto& page : totals.pages)
        for (const std::string& l : page)
            if (l.rfind("JUMLAH ", 0) == 0 && l.rfind("JUMLAH | ", 0) != 0)
                pkpTotals[l.substr(7, l.find(" | ") - 7)] = amount_from_end(l, 1);  // ... | PKP | PPh 21 Dipotong
    EXPECT_EQ(pkpTotals, pkpDetail);
    EXPECT_EQ(pkpTotals.size(), 3u);
    EXPECT_GT(pkpTotals["Januari"], 0);
    // The year to date, one scale per column: the three months' income, gross,
    // occupational cost (5 % up to 3 x 500,000), contributions and net as they were; the
    // net annualised, the PTKP, the taxable income and the tax of the year; the tax owed
    // for the three months and the tax withheld in them. Andi: 3 x 15,561,000; JHT 3 x
    // 300,000 + JP 95,596 + 95,596 + 100,423; (46,683,000 - 1,191,615) x 12 / 3 less the
    // year's 6,000,000 = 175,965,540; less 63,000,000 (K/1) = 112,965,000 rounded down;
    // 5 % of 60,000,000 + 15 % of 52,965,000 = 10,944,750; x 3 / 12 = 2,736,187; withheld
    // 3 x 933,660. Withheld at the monthly rates, the months settle nothing in March: no
    // under- or over-withholding. Budi left in February: his year is settled.
    const Printed year = print("03 LAPORAN PPH PASAL 21 TAHUNAN.rpt", rep03);
    expectLines(year, 0, {"Tahun Pajak 2024 : Januari - Maret",
                          "K001 | Andi Wijaya | 01-03 | 45.000.000 | 0 | 0 | 0 | 0 | 1.683.000 | 46.683.000 | 1.500.000 | "
                          "1.191.615 | 43.991.385 | 175.965.540 | 63.000.000 | 112.965.000 | 10.944.750 | 2.736.187 | "
                          "2.800.980",
                          "K003 | Budi Hartono | 01-02 | 12.000.000"},
                "yearly");
    int rows = 0;
    for (const std::string& l : year.pages[0]) {
        if (l.rfind("K00", 0) != 0) continue;
        ++rows;
        // NIK | Nama | Masa | Gaji Pokok | Tunjangan | Lembur | Bonus | THR | Premi | Bruto |
        // Biaya Jabatan | Iuran | Neto | Neto Setahun | PTKP | PKP | PPh Setahun | Terutang |
        // Dipotong [| Kurang/Lebih]
        std::vector<int64_t> v;
        for (size_t at = 0, n = 0; at != std::string::npos; ++n) {
            const size_t next = l.find(" | ", at);
            if (n >= 3) v.push_back(amount_from_end(l.substr(at, next == std::string::npos ? std::string::npos : next - at), 0));
            at = next == std::string::npos ? next : next + 3;
        }
        ASSERT_GE(v.size(), 16u) << l;
        EXPECT_EQ(v[0] + v[1] + v[2] + v[3] + v[4] + v[5], v[6]) << "income and premiums are the gross: " << l;
        EXPECT_EQ(v[6] - v[7] - v[8], v[9]) << "gross less deductions is the net: " << l;
        EXPECT_EQ(std::max<int64_t>(0, (v[10] - v[11]) / 1000 * 1000), v[12]) << "annual net less PTKP is PKP: " << l;
        const bool settled = l.rfind("K003", 0) == 0;
        EXPECT_EQ(v.size(), settled ? 17u : 16u) << "under/over only where the year is settled: " << l;
        if (settled) {
            EXPECT_EQ(v[14] - v[15], v[16]) << l;
        }
    }
    EXPECT_EQ(rows, 3);
}

// The yearly PPh 21 list's total of the under- or over-withholding is the sum of the
// figures above it: with the February leaver settled it is his figure; in a month that
// settles no one's year every cell of the column is blank and so is its total (never a
// printed 0), in both languages.
TEST_F(PayrollDocumentsTest, YearListUnderOverTotalFollowsItsRows) {
    // NIK | Nama | Masa | 16 figures [| Kurang/Lebih]; the total: JUMLAH | 16 figures [| Kurang/Lebih]
    const auto fields = [](const std::string& l) {
        size_t n = 1;
        for (size_t at = l.find(" | "); at != std::string::npos; at = l.find(" | ", at + 3)) ++n;
        return n;
    };
    for (const bool leaverSettled : {true, false}) {
        SCOPED_TRACE(leaverSettled ? "the leaver settled" : "no year settled");
        if (!leaverSettled) {  // Budi leaves in June instead: in March no one's year is settled
            WorkArea& k = area("G_KARYAW");
            k.goTo(3);
            ASSERT_TRUE(k.lockRecord());
            k.fieldPut("TGL_KELUAR", ymd(2024, 6, 30));
            k.commit();
            k.unlockAll();
        }
        payroll::TablePayrollData data(folder(), seeded_pay_settings(3, 2024), 0);
        ASSERT_TRUE(data.ok());
        for (const bool english : {false, true}) {
            LANGUAGESET(english ? 2 : 1);
            const std::string rep = folderOf(std::string("Rep_03_") + (leaverSettled ? "s" : "n") + (english ? "_en" : ""),
                                             [&](const std::string& f) {
                                                 return payroll::GAJIANREPORTWRITE(owner_, f, kNoStep, nullptr, nullptr,
                                                                                   data);
                                             });
            LANGUAGESET(1);
            const Printed year = print("03 LAPORAN PPH PASAL 21 TAHUNAN.rpt", rep, english);
            int64_t rowsSum = 0;
            int withFigure = 0;
            std::string total;
            for (const std::string& l : year.pages.at(0)) {
                if (l.rfind("K00", 0) == 0) {
                    if (fields(l) == 20) {
                        ++withFigure;
                        rowsSum += amount_from_end(l, 0);
                    } else {
                        EXPECT_EQ(fields(l), 19u) << l;
                    }
                }
                if (l.rfind(english ? "TOTAL | " : "JUMLAH | ", 0) == 0) total = l;
            }
            ASSERT_FALSE(total.empty()) << year.dump(0);
            EXPECT_EQ(withFigure, leaverSettled ? 1 : 0) << year.dump(0);
            if (withFigure == 0) {
                EXPECT_EQ(fields(total), 17u) << "a blank column has a blank total: " << total;
            } else {
                EXPECT_EQ(fields(total), 18u) << total;
                EXPECT_EQ(amount_from_end(total, 0), rowsSum) << total;
            }
        }
    }
}

// The holiday-allowance list of a month: under its period, a line per allowance with its
// occupational cost, taxable income and tax, the total their sums; a month without
// allowances says so with no total above it.
TEST_F(PayrollDocumentsTest, HolidayAllowanceListWithAndWithoutAllowances) {
    {
        payroll::TablePayrollData data(folder(), seeded_pay_settings(3, 2024), 0);
        ASSERT_TRUE(data.ok());
        const Printed none = print("04 LAPORAN PPH PASAL 21 THR.rpt", folderOf("Rep_04 none", [&](const std::string& f) {
                                       return payroll::THRREPORTWRITE(owner_, f, kNoStep, nullptr, nullptr, data);
                                   }));
        expectLines(none, 0, {"Masa Pajak : Maret 2024", "(tidak ada data)"}, "no allowances");
        for (const std::string& l : none.pages[0]) EXPECT_EQ(l.find("JUMLAH"), std::string::npos) << l;
    }
    payroll::TablePayrollData data(folder(), seeded_pay_settings(3, 2024), 0);
    ASSERT_TRUE(data.ok());
    // Holiday allowances of 15,000,000 and 5,000,000 typed in March, as the allowance
    // window stores them.
    for (const auto& [id, amount] : {std::pair<int64_t, int64_t>{1, 15000000}, {2, 5000000}}) {
        payroll::PayIssue err;
        const uint32_t rec = data.ensureThrRecord(id, err);
        ASSERT_GT(rec, 0u) << err.english;
        payroll::store_thr_entries(data, nullptr, id, rec, amount, false, 0, payroll::TE_THR);
    }
    payroll::TablePayrollData fresh(folder(), seeded_pay_settings(3, 2024), 0);
    const Printed list = print("04 LAPORAN PPH PASAL 21 THR.rpt", folderOf("Rep_04", [&](const std::string& f) {
                                   return payroll::THRREPORTWRITE(owner_, f, kNoStep, nullptr, nullptr, fresh);
                               }));
    expectLines(list, 0, {"Masa Pajak : Maret 2024", "K001 | Andi Wijaya | Maret | 12 | 15.000.000",
                          "K002 | Siti Rahma | Maret | 12 | 5.000.000", "JUMLAH | 20.000.000"},
                "allowances");
    // The total of each column is the sum of its lines.
    std::vector<int64_t> sums(4, 0), total;
    for (const std::string& l : list.pages[0]) {
        std::vector<int64_t>* into = nullptr;
        if (l.rfind("K00", 0) == 0) into = &sums;
        else if (l.rfind("JUMLAH | ", 0) == 0) into = &total;
        else continue;
        // THR | Biaya Jabatan | PKP | PPh 21 after No. Karyawan, Nama, Bulan, Masa Kerja
        std::vector<std::string> f;
        for (size_t at = 0; at != std::string::npos;) {
            const size_t next = l.find(" | ", at);
            f.push_back(l.substr(at, next == std::string::npos ? std::string::npos : next - at));
            at = next == std::string::npos ? next : next + 3;
        }
        const size_t first = into == &sums ? 4 : 1;
        ASSERT_GE(f.size(), first + 4) << l;
        for (size_t i = 0; i < 4; ++i) {
            const int64_t v = amount_from_end(f[first + i], 0);
            if (into == &sums) sums[i] += v;
            else total.push_back(v);
        }
    }
    EXPECT_EQ(total, sums);
    EXPECT_GT(sums[3], 0) << "the allowances' tax";
}

// The report setting "Divisi": a division chosen lists its employees only, the company
// (0, the default) all of them.
TEST_F(PayrollDocumentsTest, Pph21ListsOfOneDivision) {
    WorkArea& k = area("G_KARYAW");
    k.goTo(2);
    ASSERT_TRUE(k.lockRecord());
    k.fieldPut("DIVISI_ID", 2.0);
    k.commit();
    k.unlockAll();
    payroll::TablePayrollData data(folder(), seeded_pay_settings(3, 2024), 0);
    ASSERT_TRUE(data.ok());
    const std::string rep03 = folderOf("Rep_03", [&](const std::string& f) {
        return payroll::GAJIANREPORTWRITE(owner_, f, kNoStep, nullptr, nullptr, data);
    });
    for (const char* definition : {"03 LAPORAN PPH PASAL 21.rpt", "03 LAPORAN PPH PASAL 21 RINCI PER BULAN.rpt",
                                   "03 LAPORAN PPH PASAL 21 RINCI TOTAL PER BULAN.rpt",
                                   "03 LAPORAN PPH PASAL 21 TAHUNAN.rpt"}) {
        SCOPED_TRACE(definition);
        const Printed one = print(definition, rep03, false, {{"Divisi", "2"}});
        expectLines(one, 0, {"K002 | Siti Rahma"}, definition);
        for (const std::string& l : one.pages[0]) EXPECT_EQ(l.find("Andi"), std::string::npos) << l;
        const Printed all = print(definition, rep03);
        expectLines(all, 0, {"K001 | Andi Wijaya", "K002 | Siti Rahma"}, definition);
    }
}


// The string literals of a Python list assigned to `name` in `text` (literals that only
// blanks part are one, as Python joins them), or the tuples' texts of a list of tuples.
std::vector<std::string> python_list_texts(const std::string& text, const std::string& name) {
    std::vector<std::string> out;
    const size_t at = text.find("\n" + name + " = [");
    if (at == std::string::npos) return out;
    bool joined = false;
    int depth = 0;
    for (size_t i = text.find('[', at); i < text.size(); ++i) {
        const char c = text[i];
        if (c == '[' || c == '(') ++depth;
        if (c == ']' || c == ')') {
            if (--depth == 0) break;
        }
        if (c == ',') joined = false;
        if (c != '"') continue;
        const size_t end = text.find('"', i + 1);
        const std::string literal = text.substr(i + 1, end - i - 1);
        if (joined) out.back() += literal;
        else out.push_back(literal);
        joined = true;
        i = end;
    }
    return out;
}


// The definitions' generator writes the income kinds of the slips and returns from its
// own lists; they must be the program's, row for row, or a printed slip would name a
// kind the entry form does not.
TEST(PayrollTemplateGenerator, IncomeKindsAreTheProgramsOwn) {
    std::ifstream in(KV_SOURCE_DIR "/scripts/make_payroll_templates.py", std::ios::binary);
    ASSERT_TRUE(in.good());
    const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto kinds21 = python_list_texts(script, "KINDS21");
    const auto program21 = payroll::slip_kind_texts(21);
    ASSERT_EQ(kinds21.size(), program21.size());
    for (size_t i = 0; i < kinds21.size(); ++i) EXPECT_EQ(kinds21[i], program21[i]) << "PPh 21 row " << i + 1;
    // PPh 23: the eight fixed kinds; rows 9 to 12 are the company's own names.
    const auto kinds23 = python_list_texts(script, "KINDS23");
    const auto program23 = payroll::slip_kind_texts(23);
    ASSERT_EQ(kinds23.size(), 8u);
    for (size_t i = 0; i < kinds23.size(); ++i) EXPECT_EQ(kinds23[i], program23[i]) << "PPh 23 row " << i + 1;
    // Final tax: each kind's heading and the income rows it owns.
    const std::regex group(R"re(\((\d+), "([^"]*)", (\d+), (\d+)\))re");
    const size_t from = script.find("\nKIND4_GROUPS = [");
    ASSERT_NE(from, std::string::npos);
    const std::string block = script.substr(from, script.find("\n\n", from) - from);
    size_t count = 0;
    for (std::sregex_iterator it(block.begin(), block.end(), group), end; it != end; ++it, ++count) {
        const payroll::Slip4Kind* k = payroll::slip4_kind(std::stoi((*it)[1]));
        ASSERT_NE(k, nullptr) << (*it)[0];
        EXPECT_EQ((*it)[2].str(), k->title) << "kind " << k->kind;
        EXPECT_EQ(std::stoi((*it)[3]), k->firstRow) << "kind " << k->kind;
        EXPECT_EQ(std::stoi((*it)[4]), k->lastRow) << "kind " << k->kind;
    }
    EXPECT_EQ(count, size_t(payroll::kSlip4Kinds));
    // The row captions of the final-tax kinds: one per fixed row (20; 21 to 23 are the
    // company's own names).
    EXPECT_EQ(python_list_texts(script, "KINDS4").size(), 20u);
}

namespace {

// A report list of one kind as the payroll and tax windows open it: the definitions whose
// names begin with its prefix, printed by the list's Cetak.
class PrefixList : public _WINPRINTLAPORAN {
public:
    PrefixList(const std::string& folder, std::string prefix)
        : _WINPRINTLAPORAN(nullptr, folder, false), prefix_(std::move(prefix)) {}
    std::string CLASSNAME() const override { return "WINLAPORANPREFIX"; }
    std::vector<DirEntry> LAPORANGETDIR(const std::string& f) override { return GETREPORTSFILES(f, prefix_); }

private:
    std::string prefix_;
};

// Every definition of every payroll and tax report list started as the list's Cetak
// starts it: the settings dialog with the values it proposes closed with OK, the print
// start, the preview, and its pages to the "PDF file" choice of a machine without any
// printer, in both languages. A report over a folder its run wrote must print rows.
class PayrollDialogPathTest : public PayrollDocumentsTest {
protected:
    void SetUp() override {
        PayrollDocumentsTest::SetUp();
        table(INITDB_PCOCTR());  // the profit/cost centres some lists' writers copy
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
        PayrollDocumentsTest::TearDown();
    }

    class NoPrinters : public print::PrinterSystem {
    public:
        std::vector<print::PrinterDesc> printers() override { return {}; }
        std::optional<print::PrinterDesc> default_printer() override { return std::nullopt; }
        print::DeviceMode device_mode(const print::PrinterDesc&) override { return {}; }
        bool setup_dialog(print::PrinterDesc&, print::DeviceMode&, QWidget*) override { return false; }
        bool page_setup(print::PageSetup&, QWidget*) override { return false; }
        void print(const print::ReportLayout&, const print::PrinterDesc&, const print::DeviceMode&, int) override {}
    };

    QTemporaryDir reg_;
    NoPrinters no_printers_;
    print::PrinterSystem* previous_printers_ = nullptr;
    std::vector<std::shared_ptr<print::Report>> previews_;
};

}  // namespace

TEST_F(PayrollDialogPathTest, EveryDefinitionOfTheReportListsPrintsFromCetak) {
    payroll::TablePayrollData data(folder(), seeded_pay_settings(3, 2024), 0);
    ASSERT_TRUE(data.ok());
    struct ListOf {
        const char* prefix;
        std::function<bool(const std::string&)> write;
    };
    const std::vector<ListOf> lists = {
        {"02", [&](const std::string& f) { return payroll::KARYAWREPORTWRITE(owner_, f, kNoStep, nullptr, nullptr); }},
        {"03", [&](const std::string& f) { return payroll::GAJIANREPORTWRITE(owner_, f, kNoStep, nullptr, nullptr, data); }},
        {"04", [&](const std::string& f) { return payroll::THRREPORTWRITE(owner_, f, kNoStep, nullptr, nullptr, data); }},
        {"05", [&](const std::string& f) { return payroll::PAYRUN_SSP21(owner_, f, kNoStep, nullptr, data); }},
        {"06", [&](const std::string& f) { return payroll::PAYRUN_SSP23(owner_, f, kNoStep, nullptr); }},
        {"07", [&](const std::string& f) { return payroll::PAYRUN_SSP25(owner_, f, kNoStep, 1250000); }},
        {"09", [&](const std::string& f) { return payroll::PAYRUN_SSP4(owner_, f, kNoStep, nullptr); }},
        {"10", [&](const std::string& f) { return payroll::PAYRUN_SSP4FINAL(owner_, f, kNoStep, 45000); }},
    };
    std::vector<std::string> failures;
    int printed = 0;
    const auto boxTexts = [this] {
        std::vector<std::string> t;
        for (const auto& b : boxes_.boxes) t.push_back(b.text);
        return t;
    };
    const std::filesystem::path to(KV_TEST_BINARY_DIR "/screenshots/dialog_path");
    std::filesystem::create_directories(to);
    for (const uint16_t language : {uint16_t(1), uint16_t(2)}) {
        const bool english = language == 2;
        for (const ListOf& l : lists) {
            LANGUAGESET(language);
            const std::string native = folderOf(std::string("Rep_") + l.prefix + (english ? " EN" : ""), l.write);
            auto listWindow = make_window<PrefixList>(windows_path(native) + "\\", std::string(l.prefix));
            PrefixList& list = *listWindow;
            const auto rows = list.ROWS();
            EXPECT_FALSE(rows.empty()) << l.prefix;
            for (const auto& [title, file] : rows) {
                ++printed;
                previews_.clear();
                boxes_.clear();
                EXPECT_TRUE(list.SELECTFILE(file)) << file;
                list.BUTTONCETAK();
                std::string finding;
                if (previews_.size() != 1) {
                    finding = "no preview: " + testing::PrintToString(boxTexts());
                } else {
                    std::vector<std::string> text;
                    try {
                        const auto layout = previews_[0]->layout(english);
                        for (int p = 0; p < layout->page_count(); ++p)
                            for (const std::string& s : layout->page_lines(p)) text.push_back(s);
                        const std::string pdf =
                            (to / (file.substr(0, file.size() - 4) + (english ? " EN" : "") + ".pdf")).string();
                        std::filesystem::remove(pdf);
                        boxes_.pick({pdf});
                        if (crpe_print_out(nullptr, *previews_[0], 1, english) != printto::PRINTED ||
                            !std::filesystem::exists(pdf))
                            finding = "no PDF written: " + testing::PrintToString(boxTexts());
                        else
                            look(pdf, std::string(english ? "EN " : "ID ") + file);
                    } catch (const print::PrintError& e) {
                        finding = std::string("print error: ") + e.what();
                    }
                    const std::string none = english ? "(no records)" : "(tidak ada data)";
                    // The PDF file offered is named by the title the page heading prints (a form
                    // prints that heading when it has nothing to print).
                    const print::TemplateDef& def = previews_[0]->definition();
                    const bool empty = std::find(text.begin(), text.end(), none) != text.end();
                    const bool headed = !def.report || (def.report->standard_header && !def.report->form) || empty;
                    if (finding.empty() && headed && text.size() > 1) {
                        const std::string title = text[1].substr(0, text[1].find(" | "));
                        if (title + ".pdf" != crpe_pdf_name(*previews_[0]))
                            failures.push_back(std::string(english ? "EN " : "ID ") + file + ": PDF offered as \"" +
                                               crpe_pdf_name(*previews_[0]) + "\" for the printed title \"" + title + "\"");
                    }
                    // A form names its file by a title it prints: every word of the name offered
                    // stands on its first page (a list's heading is checked above).
                    if (finding.empty() && !headed && !text.empty()) {
                        auto words_of = [](const std::string& t) {
                            std::set<std::string> out;
                            std::string w;
                            for (const char c : t + " ") {
                                if (std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '.') {
                                    w += char(std::toupper(static_cast<unsigned char>(c)));
                                } else if (!w.empty()) {
                                    out.insert(w);
                                    w.clear();
                                }
                            }
                            return out;
                        };
                        std::string page;
                        const auto first = previews_[0]->layout(english);
                        for (const std::string& l : first->page_lines(0)) page += l + " ";
                        const std::set<std::string> printed = words_of(page);
                        const std::string offered = crpe_pdf_name(*previews_[0]);
                        for (const std::string& w : words_of(offered.substr(0, offered.size() - 4)))
                            if (!printed.count(w))
                                failures.push_back(std::string(english ? "EN " : "ID ") + file + ": PDF offered as \"" +
                                                   offered + "\", its word \"" + w + "\" not printed on the form");
                    }
                    if (finding.empty() && empty) finding = none;
                    if (finding.empty() && text.size() < 4) finding = "empty body: " + testing::PrintToString(text);
                }
                std::cout << "[dialog path] " << (english ? "EN " : "ID ") << l.prefix << ": " << file << ": "
                          << (finding.empty() ? "prints its rows" : finding) << "\n";
                // no holiday allowance is paid in the fixture's March: its data set holds no rows
                const bool noRows = file == "04 LAPORAN PPH PASAL 21 THR.rpt" && finding == (english ? "(no records)" : "(tidak ada data)");
                if (!finding.empty() && !noRows)
                    failures.push_back(std::string(english ? "EN " : "ID ") + file + ": " + finding);
            }
        }
    }
    LANGUAGESET(1);
    EXPECT_GT(printed, 40);
    EXPECT_TRUE(failures.empty()) << testing::PrintToString(failures);
    EXPECT_TRUE(looks_.empty()) << testing::PrintToString(looks_);
}

}  // namespace
