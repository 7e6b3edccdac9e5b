// Banded report definitions: the format read and written, and what the band
// engine prints from a small folder (groups, running balances, sums, filters,
// suppression of zero rows, formats, the too-wide rule and forms).

#include "kv_test_paths.h"
#include <gtest/gtest.h>
#include <map>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <regex>

#include "platform/print/band_expr.h"
#include "platform/print/band_report.h"
#include "platform/print/report_data.h"
#include "platform/print/report_layout.h"
#include "platform/print/template_def.h"
#include "platform/runtime/runtime_settings.h"
#include "report_fixture.h"

using namespace print;

namespace {

const char* kLedger = R"(KAVREL REPORT DEFINITION 1
[Summary]
ReportTitle=BUKU BESAR
[Page]
Orientation=Portrait
TopMargin=72
LeftMargin=72
RightMargin=72
BottomMargin=72
[Table GLLINES]
Location=GLLINES.DBF
Join=GLPERKIR|PERKIR_ID|ID
Join=GLGRP|GLPERKIR.GRP+GLPERKIR.KONTRO|ID+KONTRO
[Parameters]
Parameter=Dari|D|
Parameter=Nol|L|F
[Report]
Source=GLLINES
Filter=empty({?Dari}) or {TANGGAL} >= {?Dari}
Sort={TANGGAL}
SuppressZero={?Nol}
[Column TGL]
Caption=Tanggal|Date
Value={TANGGAL}
Kind=Date
[Column NOTE]
Caption=Catatan|Note
Value={CATATAN}
Width=12
Wrap=Yes
[Column DEB]
Caption=Debet|Debit
Value=if({DEBET}, {NILAI}, 0)
Kind=Amount
[Column KRD]
Caption=Kredit|Credit
Value=if({DEBET}, 0, {NILAI})
Kind=Amount
[Column SALDO]
Caption=Saldo|Balance
Value={GLPERKIR.AWAL} + sum(if({DEBET}, {NILAI}, 0 - {NILAI}))
Kind=Amount
[Group AKUN]
By={GLPERKIR.KODE}
[Band GroupHeader AKUN]
Text=Bold|{=code({GLPERKIR.KODE})} {GLPERKIR.NAMA} ({GLGRP.NAMA})
Cells=|NOTE=lang('Saldo awal', 'Opening')|SALDO={GLPERKIR.AWAL}
[Band GroupFooter AKUN]
Cells=Bold RuleAbove|NOTE=lang('Saldo akhir', 'Closing')|DEB=sum({NILAI} * if({DEBET}, 1, 0))|KRD=sum(if({DEBET}, 0, {NILAI}))|SALDO={GLPERKIR.AWAL} + sum(if({DEBET}, {NILAI}, 0 - {NILAI}))
[Band ReportFooter]
Cells=Bold DoubleBelow|NOTE='Jumlah'|DEB=sum(if({DEBET}, {NILAI}, 0))|KRD=sum(if({DEBET}, 0, {NILAI}))
Text=|{=count()} baris, {=words(1250000)}
)";

class BandReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::apply_shell_defaults();
        printfix::make_table(dir_.file("GLKONTRO.DBF"),
                             {{"KONTRO", 'N', 1, 0}, {"ATASNAMA", 'C', 40, 0}, {"MU_DASAR_D", 'N', 1, 0}},
                             {printfix::Row{{Value(1), Value("PT Contoh"), Value(0)}}});
        printfix::make_table(dir_.file("GLGRP.DBF"), {{"ID", 'N', 2, 0}, {"KONTRO", 'N', 1, 0}, {"NAMA", 'C', 20, 0}},
                             {printfix::Row{{Value(1), Value(1), Value("Aktiva")}}});
        printfix::make_table(dir_.file("GLPERKIR.DBF"),
                             {{"ID", 'N', 6, 0}, {"KODE", 'C', 5, 0}, {"NAMA", 'C', 20, 0}, {"GRP", 'N', 2, 0},
                              {"KONTRO", 'N', 1, 0}, {"AWAL", 'N', 19, 4}},
                             {printfix::Row{{Value(1), Value("11100"), Value("Kas"), Value(1), Value(1), Value("1000")}},
                              printfix::Row{{Value(2), Value("11200"), Value("Bank"), Value(1), Value(1), Value("0")}}});
        printfix::make_table(
            dir_.file("GLLINES.DBF"),
            {{"PERKIR_ID", 'N', 6, 0}, {"TANGGAL", 'D', 8, 0}, {"CATATAN", 'C', 40, 0}, {"DEBET", 'L', 1, 0},
             {"NILAI", 'N', 19, 4}},
            {printfix::Row{{Value(2), Value(Date::fromYmd(2025, 1, 5)), Value("Setoran"), Value(true), Value("500000")}},
             printfix::Row{{Value(1), Value(Date::fromYmd(2025, 1, 3)), Value("Penjualan tunai toko pusat"), Value(true),
                            Value("1250000.5")}},
             printfix::Row{{Value(1), Value(Date::fromYmd(2025, 1, 4)), Value("Biaya"), Value(false), Value("250000")}},
             printfix::Row{{Value(1), Value(Date::fromYmd(2025, 1, 6)), Value("Nol"), Value(false), Value("0")}},
             printfix::Row{{Value(1), Value(Date::fromYmd(2025, 1, 2)), Value("Dihapus"), Value(true), Value("7")},
                           true}});
    }

    std::shared_ptr<ReportLayout> lay_out(const TemplateDef& def, bool english = false) {
        ReportSource src;
        src.def = def;
        src.folder = dir_.path();
        src.english = english;
        src.print_date = Date::fromYmd(2025, 2, 1);
        auto data = std::make_shared<ReportData>(load_report_data(src));
        return std::make_shared<ReportLayout>(data, PageSetup::of(def));
    }

    rt::SettingsScope settings_;
    printfix::TempDir dir_;
};

TEST_F(BandReportTest, DefinitionReadsAndWritesBackUnchanged) {
    const TemplateDef def = parse_template(kLedger, "ledger.rpt");
    ASSERT_TRUE(def.banded());
    EXPECT_EQ(def.report->source, "GLLINES");
    ASSERT_EQ(def.columns.size(), 5u);
    EXPECT_EQ(def.columns[1].caption_english, "Note");
    EXPECT_TRUE(def.columns[1].wrap);
    ASSERT_EQ(def.groups.size(), 1u);
    ASSERT_EQ(def.bands.size(), 3u);
    EXPECT_EQ(def.bands[1].entries[0].cells.size(), 4u);
    EXPECT_EQ(def.tables[0].joins[1].field, "GLPERKIR.GRP+GLPERKIR.KONTRO");
    const TemplateDef again = parse_template(template_text(def), "again.rpt");
    EXPECT_EQ(again, def);
}

TEST_F(BandReportTest, FaultsAreRefusedWithTheirLine) {
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"[Column A]\nKind=Money\n", "unknown column kind"},
        {"[Report]\nSource=GLX\n", "the source is no [Table]"},
        {"[Table GLX]\n[Report]\nSource=GLX\n[Band GroupHeader G]\n", "band of an unknown group G"},
        {"[Table GLX]\n[Report]\nSource=GLX\n[Band Detail]\nCells=|Z=1\n", "cell of an unknown column Z"},
        {"[Table GLX]\n[Report]\nSource=GLX\n[Band Detail]\nCells=Blink|\n", "unknown flag Blink"},
        {"[Table GLX]\n[Report]\nSource=GLX\n[Band Detail X]\n", "band with a group it cannot have"},
        {"[Table GLX]\n[Report]\nSource=GLX\n[Band Detail]\nItem=1|2|x|4||t\n", "position is not millimetres"},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("KAVREL REPORT DEFINITION 1\n") + c.text;
        try {
            parse_template(text, "bad.rpt");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const PrintError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

TEST_F(BandReportTest, LedgerGroupsRunsAndTotals) {
    TemplateDef def = parse_template(kLedger, "ledger.rpt");
    const auto layout = lay_out(def);
    ASSERT_EQ(layout->page_count(), 1);
    const std::vector<std::string> lines = layout->page_lines(0);
    const std::vector<std::string> expected = {
        "PT Contoh | Tanggal cetak: 1 Februari 2025",
        "BUKU BESAR | Halaman 1 dari 1",
        "Tanggal | Catatan | Debet | Kredit | Saldo",
        "1.1100 Kas (Aktiva)",
        "Saldo awal | 1.000",
        "03/01/2025 | Penjualan | 1.250.001 | 0 | 1.251.001",
        "tunai toko",
        "pusat",
        "04/01/2025 | Biaya | 0 | 250.000 | 1.001.001",
        "06/01/2025 | Nol | 0 | 0 | 1.001.001",
        "Saldo akhir | 1.250.001 | 250.000 | 1.001.001",
        "1.1200 Bank (Aktiva)",
        "Saldo awal | 0",
        "05/01/2025 | Setoran | 500.000 | 0 | 500.000",
        "Saldo akhir | 500.000 | 0 | 500.000",
        "Jumlah | 1.750.001 | 250.000",
        "4 baris, Satu juta dua ratus lima puluh ribu",
    };
    EXPECT_EQ(lines, expected);
    QDir shots(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    shots.mkpath(QStringLiteral("."));
    EXPECT_TRUE(layout->render_page(0, 100).save(shots.filePath(QStringLiteral("band_ledger.png"))));
}

TEST_F(BandReportTest, SuppressZeroLeavesOutRowsWithoutFigures) {
    TemplateDef def = parse_template(kLedger, "ledger.rpt");
    def.parameter("Nol")->value = "T";
    def.columns[4].show = "false";  // the running balance is a figure of every row
    const std::vector<std::string> lines = lay_out(def)->page_lines(0);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("| Nol |") != std::string::npos; }), 0);
    EXPECT_EQ(lines.back(), "3 baris, Satu juta dua ratus lima puluh ribu");
}

TEST_F(BandReportTest, ParametersFilterAndKeepZeroRows) {
    TemplateDef def = parse_template(kLedger, "ledger.rpt");
    def.parameter("Dari")->value = "20250104";
    const std::vector<std::string> lines = lay_out(def, true)->page_lines(0);
    // from the 4th on; the zero row stays; English captions and separators
    EXPECT_NE(std::find(lines.begin(), lines.end(), "06/01/2025 | Nol | 0 | 0 | -249,000"), lines.end())
        << ::testing::PrintToString(lines);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Date | Note | Debit | Credit | Balance"), lines.end());
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("03/01") == 0; }), 0);
}

TEST_F(BandReportTest, TooWideColumnsWrapNarrowThenTurnThePage) {
    TemplateDef def = parse_template(kLedger, "ledger.rpt");
    // portrait A4 at 8 points holds about 145 characters
    def.columns[1].width = 100;  // the note column wraps down to fit
    auto layout = lay_out(def);
    EXPECT_EQ(layout->setup().orientation, Orientation::Portrait);
    for (BandColumn& c : def.columns) c.wrap = false;
    def.columns[1].width = 100;
    def.report->min_font_points = "7";
    layout = lay_out(def);  // 100 + 10 + 3 * 17 + 8 gaps: too wide even at 7 points
    EXPECT_EQ(layout->setup().orientation, Orientation::Landscape);
    def.columns[1].width = 300;
    layout = lay_out(def);  // too wide everywhere: narrower than the floor, never split
    EXPECT_EQ(layout->setup().orientation, Orientation::Landscape);
    EXPECT_EQ(layout->page_count(), 1);
}

// Column headings keep the body's font: a heading wider than its column wraps at word
// boundaries onto as many lines as it needs (a part in parentheses kept whole), a word
// longer than its column widens the column, and no heading is narrowed to fit.
TEST_F(BandReportTest, HeadingsWrapAtWordsInTheBodysFont) {
    TemplateDef def = parse_template(kLedger, "ledger.rpt");
    def.columns[2].caption = "Saldo Awal (MU Dasar)";    // 17 characters wide
    def.columns[3].caption = "Kredit Penghasilan Lain";  // "Penghasilan" is wider than 8
    def.columns[3].width = 8;
    const auto layout = lay_out(def);
    const std::vector<std::string> lines = layout->page_lines(0);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.begin() + 5),
              (std::vector<std::string>{"Kredit", "Saldo Awal | Penghasilan",
                                        "Tanggal | Catatan | (MU Dasar) | Lain | Saldo"}))
        << ::testing::PrintToString(lines);
    int headings = 0;
    for (const PageItem& it : layout->page_items(0)) {
        if (!it.bold || it.rule != PageItem::Rule::Below) continue;  // a heading's last line stands on the rule
        ++headings;
        EXPECT_DOUBLE_EQ(it.points, 8) << it.text;
        EXPECT_LE(double(it.text.size()) * 0.6 * it.points, it.rect.width() + 1e-6) << it.text;
    }
    EXPECT_EQ(headings, 5);
}

// Many rows over many pages, grouped, with page-footer sums and a new page per
// group: a layout made for output (each page laid out again as it is written)
// gives every page exactly as the preview's layout keeps it, and the PDF holds
// every page's text.
TEST_F(BandReportTest, StreamedPagesEqualTheKeptPagesAndReachThePdf) {
    std::vector<printfix::Row> rows;
    for (int r = 0; r < 700; ++r)
        rows.push_back(printfix::Row{{Value(1 + r % 3), Value(Date::fromYmd(2025, 1 + r % 12, 1 + r % 28)),
                                      Value("Baris " + std::to_string(r)),
                                      Value(r % 2 == 0), Value(std::to_string(r * 1000 + 1))},
                                     r % 97 == 5});
    printfix::make_table(dir_.file("GLLINES.DBF"),
                         {{"PERKIR_ID", 'N', 6, 0}, {"TANGGAL", 'D', 8, 0}, {"CATATAN", 'C', 40, 0},
                          {"DEBET", 'L', 1, 0}, {"NILAI", 'N', 19, 4}},
                         rows);
    printfix::make_table(dir_.file("GLPERKIR.DBF"),
                         {{"ID", 'N', 6, 0}, {"KODE", 'C', 5, 0}, {"NAMA", 'C', 20, 0}, {"GRP", 'N', 2, 0},
                          {"KONTRO", 'N', 1, 0}, {"AWAL", 'N', 19, 4}},
                         {printfix::Row{{Value(1), Value("11100"), Value("Kas"), Value(1), Value(1), Value("1000")}},
                          printfix::Row{{Value(2), Value("11200"), Value("Bank"), Value(1), Value(1), Value("0")}},
                          printfix::Row{{Value(3), Value("11300"), Value("Giro (caf\xe9) \\ 2"), Value(1), Value(1), Value("5")}}});
    std::string text = kLedger;
    text.replace(text.find("Sort={TANGGAL}"), 14, "Sort={TANGGAL}|Desc\nSort={CATATAN}");
    text += "[Band PageFooter]\nCells=|NOTE='Halaman ini'|DEB=sum(if({DEBET}, {NILAI}, 0))\n";
    TemplateDef def = parse_template(text, "ledger.rpt");
    def.groups[0].new_page = "true";
    ReportSource src;
    src.def = def;
    src.folder = dir_.path();
    src.print_date = Date::fromYmd(2025, 2, 1);
    auto data = std::make_shared<ReportData>(load_report_data(src));
    const ReportLayout kept(data, PageSetup::of(def));
    const ReportLayout streamed(data, PageSetup::of(def), ReportLayout::Pages::Streamed);
    ASSERT_GT(kept.page_count(), 6);
    ASSERT_EQ(streamed.page_count(), kept.page_count());
    int seen = 0;
    streamed.for_each_page([&](int p, const std::vector<PageItem>& items) {
        ASSERT_EQ(p, seen++);
        const std::vector<PageItem> want = kept.page_items(p);
        ASSERT_EQ(items.size(), want.size()) << "page " << p + 1;
        for (size_t k = 0; k < items.size(); ++k) {
            EXPECT_EQ(items[k].text, want[k].text) << "page " << p + 1 << " item " << k;
            EXPECT_EQ(items[k].rect, want[k].rect) << "page " << p + 1 << " item " << k;
            EXPECT_EQ(items[k].rule, want[k].rule);
        }
    });
    EXPECT_EQ(seen, kept.page_count());
    EXPECT_EQ(streamed.page_lines(3), kept.page_lines(3));
    // Kept pages past the preview's memory go to its work file and come back whole,
    // in any order.
    ReportLayout::set_kept_pages_memory(1);
    const ReportLayout filed(data, PageSetup::of(def));
    ReportLayout::set_kept_pages_memory(0);
    ASSERT_EQ(filed.page_count(), kept.page_count());
    for (int p = filed.page_count() - 1; p >= 0; --p) {
        const std::vector<PageItem> got = filed.page_items(p), want = kept.page_items(p);
        ASSERT_EQ(got.size(), want.size()) << "page " << p + 1;
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].text, want[k].text) << "page " << p + 1 << " item " << k;
            EXPECT_EQ(got[k].rect, want[k].rect);
            EXPECT_EQ(got[k].rule, want[k].rule);
            EXPECT_EQ(got[k].align, want[k].align);
            EXPECT_EQ(got[k].bold, want[k].bold);
            EXPECT_EQ(got[k].points, want[k].points);
        }
    }
    EXPECT_EQ(filed.render_page(2, 40), kept.render_page(2, 40));
    // the rows in their order: dates descending, notes ascending within a date
    const std::vector<std::string> first = kept.page_lines(0);
    ASSERT_GE(first.size(), 6u);
    EXPECT_EQ(first[3], "1.1100 Kas (Aktiva)");
    EXPECT_EQ(first[5].substr(0, 24), "26/10/2025 | Baris 165 |") << first[5];

    const QString pdf = QString::fromStdString(dir_.file("out.pdf"));
    write_pdf(streamed, pdf, "Buku Besar");
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext missing";
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(out.count(QChar(u'\f')), kept.page_count());
    EXPECT_TRUE(out.contains(QStringLiteral("Halaman %1 dari %1").arg(kept.page_count()))) << out.left(400).toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("1.1300 Giro (caf\u00e9) \\ 2 (Aktiva)"))) << out.left(2000).toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("Halaman ini"))) << out.left(2000).toStdString();
}

// The rows are kept as they were selected: a source made again with another layout
// before the pages are laid out changes nothing of the report.
TEST_F(BandReportTest, RowsPrintAsSelectedWhenTheSourceChangesAfterwards) {
    const TemplateDef def = parse_template(kLedger, "ledger.rpt");
    ReportSource src;
    src.def = def;
    src.folder = dir_.path();
    auto data = std::make_shared<ReportData>(load_report_data(src));
    const std::vector<std::string> before = ReportLayout(data, PageSetup::of(def)).page_lines(0);
    printfix::make_table(dir_.file("GLLINES.DBF"), {{"PERKIR_ID", 'N', 8, 0}, {"TANGGAL", 'D', 8, 0}}, {});
    const ReportLayout after(data, PageSetup::of(def), ReportLayout::Pages::Streamed);
    EXPECT_EQ(after.page_lines(0), before);
    bool row = false;
    for (const std::string& l : before) row = row || l.find("Penjualan") != std::string::npos;
    EXPECT_TRUE(row);
}

TEST_F(BandReportTest, FormsTwoPerPage) {
    const std::string text = std::string(R"(KAVREL REPORT DEFINITION 1
[Summary]
ReportTitle=SLIP
[Page]
TopMargin=72
LeftMargin=72
RightMargin=72
BottomMargin=72
FormsPerPage=2
[Table GLLINES]
Location=GLLINES.DBF
[Report]
Source=GLLINES
Form=Yes
Sort={TANGGAL}
[Band Detail]
Item=0|0|80|8|Box Bold|{CATATAN}
Item=100|0|60|8|Right|{=amount({NILAI}, 2)}
Item=0|20|180|6|Wrap|{=words({NILAI}, 2)} rupiah
)");
    const TemplateDef def = parse_template(text, "slip.rpt");
    const auto layout = lay_out(def);
    ASSERT_EQ(layout->page_count(), 2);  // four live records, two to a page
    const std::vector<std::string> first = layout->page_lines(0);
    ASSERT_GE(first.size(), 4u);
    EXPECT_EQ(first[0], "Penjualan tunai toko pusat | 1.250.000,50");
    EXPECT_EQ(first[1], "Satu juta dua ratus lima puluh ribu 50/100 rupiah");  // the words of the figure
    EXPECT_EQ(first[2], "Biaya | 250.000,00");
    const auto items = layout->page_items(0);
    const auto box = std::find_if(items.begin(), items.end(), [](const PageItem& i) { return i.rule == PageItem::Rule::Box; });
    ASSERT_NE(box, items.end());
    EXPECT_NEAR(box->rect.width(), 80 * 72 / 25.4, 0.01);
    QDir shots(QStringLiteral(KV_TEST_BINARY_DIR "/screenshots"));
    shots.mkpath(QStringLiteral("."));
    EXPECT_TRUE(layout->render_page(0, 60).save(shots.filePath(QStringLiteral("band_forms.png"))));
}

// A form of groups that runs over its page (or form slot) goes on under its head again:
// the page it leaves carries the sum of its lines so far, the next brings it forward,
// and each of its pages says "Halaman x dari y" with y its own count; the forms beside
// it, which fit, are laid out as before, without a page line.
TEST_F(BandReportTest, AFormOverPagesRepeatsItsHeadAndCarriesItsSum) {
    std::vector<printfix::Row> rows;
    const int lines_of[] = {3, 80, 2};
    for (int f = 0; f < 3; ++f)
        for (int k = 1; k <= lines_of[f]; ++k)
            rows.push_back(printfix::Row{{Value(f + 1), Value("L" + std::to_string(f + 1) + "-" + std::to_string(k)),
                                          Value(std::to_string(100 * k))}});
    printfix::make_table(dir_.file("GLVOUCH.DBF"), {{"JURNAL_ID", 'N', 4, 0}, {"CATATAN", 'C', 20, 0}, {"NILAI", 'N', 12, 0}},
                         rows);
    for (const char* per_page : {"1", "2"}) {
        SCOPED_TRACE(std::string("forms per page ") + per_page);
        const TemplateDef def = parse_template(std::string(R"(KAVREL REPORT DEFINITION 1
[Summary]
ReportTitle=VOUCHER
[Page]
TopMargin=72
LeftMargin=72
RightMargin=72
BottomMargin=72
FormsPerPage=)") + per_page + R"(
[Table GLVOUCH]
Location=GLVOUCH.DBF
[Report]
Source=GLVOUCH
Form=Yes
[Column NOTE]
Value={CATATAN}
Width=20
[Column AMT]
Value={NILAI}
Kind=Amount
Decimals=0
[Group V]
By={JURNAL_ID}
[Band GroupHeader V]
Text=Bold|VOUCHER {=str({JURNAL_ID})}
Cells=Bold|NOTE='Keterangan'|AMT='Nilai'
[Band Detail]
Cells=|NOTE={CATATAN}|AMT={NILAI}
[Band GroupFooter V]
Cells=Bold RuleAbove|NOTE='Jumlah'|AMT=sum({NILAI})
)",
                                            "vouchers.rpt");
        const auto layout = lay_out(def);
        int form = 0;
        long long sum = 0;
        std::map<int, std::vector<std::string>> page_lines;  // form: its "Halaman" lines
        std::map<std::string, int> printed;
        std::map<int, int> heads;
        for (int p = 0; p < layout->page_count(); ++p)
            for (const std::string& l : layout->page_lines(p)) {
                std::smatch m;
                static const std::regex head(R"(^VOUCHER (\d+)$)"), line(R"(^(L(\d)-\d+) \| ([\d.]+)$)"),
                    carried(R"(^Jumlah dipindahkan \| ([\d.]+)$)"), brought(R"(^Jumlah pindahan \| ([\d.]+)$)"),
                    page(R"(^Halaman \d+ dari \d+$)"), total(R"(^Jumlah \| ([\d.]+)$)");
                auto value = [](std::string t) {
                    t.erase(std::remove(t.begin(), t.end(), '.'), t.end());
                    return std::stoll(t);
                };
                if (std::regex_match(l, m, head)) {
                    const int f = std::stoi(m[1].str());
                    if (f != form) sum = 0;
                    form = f;
                    ++heads[f];
                } else if (std::regex_match(l, m, line)) {
                    EXPECT_EQ(std::stoi(m[2].str()), form) << l << ": a line under another form's head";
                    ++printed[m[1].str()];
                    sum += value(m[3].str());
                } else if (std::regex_match(l, m, carried) || std::regex_match(l, m, brought)) {
                    EXPECT_EQ(value(m[1].str()), sum) << l;
                } else if (std::regex_match(l, m, total)) {
                    EXPECT_EQ(value(m[1].str()), sum) << l;
                } else if (std::regex_match(l, page)) {
                    page_lines[form].push_back(l);
                }
            }
        EXPECT_EQ(printed.size(), 85u);
        for (const auto& [l, n] : printed) EXPECT_EQ(n, 1) << l;
        EXPECT_EQ(heads[1], 1);
        EXPECT_EQ(heads[3], 1);
        // the long form: its head on each of its pages, numbered among its own pages
        const int parts = heads[2];
        ASSERT_GE(parts, 2);
        std::vector<std::string> want;
        for (int x = 1; x <= parts; ++x) want.push_back("Halaman " + std::to_string(x) + " dari " + std::to_string(parts));
        EXPECT_EQ(page_lines[2], want);
        EXPECT_TRUE(page_lines[1].empty());
        EXPECT_TRUE(page_lines[3].empty());
    }
}

TEST(BandExprTest, ValuesAndFormats) {
    struct Case {
        const char* expr;
        const char* shown;
    };
    const Case cases[] = {
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"10 / 4", "2.5"},
        {"1 / 0", "0"},
        {"'a' + \"b\"", "ab"},
        {"if(2 > 1 and not false, 'y', 'n')", "y"},
        {"left('abcdef', 3) + mid('abcdef', 5, 9)", "abcef"},
        {"code('11100')", "1.1100"},
        {"code('1.1100')", "1.1100"},
        {"amount(-1234567.5, 2)", "-1.234.567,50"},
        {"longdate(Date(2025, 3, 9))", "9 Maret 2025"},
        {"words(2011)", "Dua ribu sebelas"},
        {"words(1000)", "Seribu"},
        {"words(115)", "Seratus lima belas"},
        {"Date(2025, 1, 31) + 1 = Date(2025, 2, 1)", "Ya"},
        {"month(Date(2025, 12, 1))", "12"},
        {"round(2.345, 2)", "2.35"},
        {"'abc  ' = 'abc'", "Ya"},
    };
    class NoEnv : public ExprEnv {
        BValue field(int) const override { return {}; }
        BValue parameter(int) const override { return {}; }
        BValue aggregate(int) const override { return {}; }
    } env;
    for (const Case& c : cases) {
        const BandExpr e = BandExpr::parse(c.expr);
        EXPECT_EQ(value_text(e.eval(env), false), c.shown) << c.expr;
    }
    EXPECT_EQ(format_amount(rt::Decimal(-1500), 0, true, true), "(1,500)");
    EXPECT_EQ(amount_words(rt::Decimal(1200000), true), "One million two hundred thousand");
    for (const char* bad : {"1 +", "foo(1)", "'open", "{A.}", "(1", "sum(1, 2)", "Date(2025, 2, 30)"})
        EXPECT_THROW(BandExpr::parse(bad), PrintError) << bad;
}

// The words of an amount name the sum its figure shows: both are rounded once, half away
// from zero, to the figure's decimals (a voucher of 999.999.999.999,99 in whole rupiah
// shows 1.000.000.000.000 and says one trillion; with two decimals it says the cents).
TEST(BandExprTest, WordsAndFiguresOfOneAmountAgree) {
    struct Case {
        const char* amount;
        int decimals;
        const char* figure;
        const char* words;
    } cases[] = {
        {"999999999999.99", 0, "1.000.000.000.000", "Satu trilyar"},
        {"999999999999.99", 2, "999.999.999.999,99",
         "Sembilan ratus sembilan puluh sembilan milyar sembilan ratus sembilan puluh sembilan juta sembilan ratus "
         "sembilan puluh sembilan ribu sembilan ratus sembilan puluh sembilan 99/100"},
        {"1250.5", 0, "1.251", "Seribu dua ratus lima puluh satu"},
        {"1250.49", 0, "1.250", "Seribu dua ratus lima puluh"},
        {"1250.05", 2, "1.250,05", "Seribu dua ratus lima puluh 5/100"},
        {"1250.005", 2, "1.250,01", "Seribu dua ratus lima puluh 1/100"},
        {"1250.5", 4, "1.250,5000", "Seribu dua ratus lima puluh 50/100"},
        {"-1500.5", 0, "-1.501", "Minus seribu lima ratus satu"},
        {"0.4", 0, "0", "Nol"},
    };
    for (const Case& c : cases) {
        const rt::Decimal v = *rt::Decimal::parse(c.amount);
        EXPECT_EQ(format_amount(v, c.decimals, false, false), c.figure) << c.amount << " " << c.decimals;
        EXPECT_EQ(amount_words(v, false, c.decimals), c.words) << c.amount << " " << c.decimals;
    }
    // the same through the definitions' words(n, d) beside amount(n, d)
    class NoEnv : public ExprEnv {
        BValue field(int) const override { return {}; }
        BValue parameter(int) const override { return {}; }
        BValue aggregate(int) const override { return {}; }
    } env;
    EXPECT_EQ(BandExpr::parse("words(999999999999.99)").eval(env).text, "Satu trilyar");
    EXPECT_EQ(BandExpr::parse("words(2.5, 2)").eval(env).text, "Dua 50/100");
    EXPECT_THROW(BandExpr::parse("words(1, 2, 3)"), PrintError);
}

// Chains of one operator as long as a definition's line may make them are evaluated
// without a stack frame per operator: a 100,000-term sum prints its total.
TEST(BandExprTest, LongChainsEvaluateWithoutDeepRecursion) {
    class NoEnv : public ExprEnv {
        BValue field(int) const override { return {}; }
        BValue parameter(int) const override { return {}; }
        BValue aggregate(int) const override { return {}; }
    } env;
    auto chain = [](const char* first, const char* op, const char* term, int n) {
        std::string s = first;
        for (int i = 1; i < n; ++i) (s += op) += term;
        return s;
    };
    struct Case {
        std::string expr;
        const char* shown;
    };
    const Case cases[] = {
        {chain("1", " + ", "1", 100000), "100000"},
        {chain("40000", "-", "1", 40000), "1"},
        {chain("1", "*", "1", 40000), "1"},
        {chain("1", " + 2 * ", "3", 40000) + " - 1", "239994"},
        {chain("true", " and ", "true", 40000), "Ya"},
        {chain("false", " or ", "false", 40000) + " or 1 = 1", "Ya"},
        {chain("'a'", " + ", "'b'", 40000).substr(0, 15) + " + 'c'", "abbc"},
        {"(" + chain("1", "+", "1", 40000) + ") * 2 = 80000 and 3 > 2", "Ya"},
    };
    for (const Case& c : cases) {
        const BandExpr e = BandExpr::parse(c.expr);
        EXPECT_EQ(value_text(e.eval(env), false), c.shown) << c.expr.substr(0, 60);
    }
    // Texts joined in their order, for chains about as long as the operators kept apart
    // from a vector (16): each letter once, from 'a' on.
    for (int terms : {2, 16, 17, 18, 40}) {
        std::string expr = "'a'", shown = "a";
        for (int i = 1; i < terms; ++i) {
            const char letter = char('a' + i % 26);
            expr += std::string(" + '") + letter + "'";
            shown += letter;
        }
        EXPECT_EQ(value_text(BandExpr::parse(expr).eval(env), false), shown) << terms << " terms";
    }
    // An error deep inside a chain still names its place.
    try {
        BandExpr::parse(chain("1", "+", "1", 40000) + "+'x'").eval(env);
        ADD_FAILURE() << "a number joined with a text was accepted";
    } catch (const PrintError& e) {
        EXPECT_NE(std::string(e.what()).find("joins a text"), std::string::npos);
    }
}

TEST_F(BandReportTest, ADefinitionWithAChainOfAHundredThousandTermsPrints) {
    std::string terms = "{NILAI}";
    for (int i = 1; i < 100000; ++i) terms += "+1";
    std::string text = kLedger;
    const std::string from = "Value=if({DEBET}, {NILAI}, 0)";
    text.replace(text.find(from), from.size(), "Value=" + terms);
    const auto layout = lay_out(parse_template(text, "chain.rpt"));
    std::string all;
    for (int p = 0; p < layout->page_count(); ++p)
        for (const std::string& line : layout->page_lines(p)) all += line + "\n";
    EXPECT_NE(all.find("05/01/2025 | Setoran | 599.999 |"), std::string::npos) << all;  // 500,000 + 99,999
}

TEST_F(BandReportTest, SumsOutsideFootersAndUnknownFieldsAreRefused) {
    TemplateDef def = parse_template(kLedger, "ledger.rpt");
    def.bands[0].entries[0].text = "{=sum({NILAI})}";  // a sum in a group header
    EXPECT_THROW(lay_out(def), PrintError);
    def = parse_template(kLedger, "ledger.rpt");
    def.columns[0].value = "{GLPERKIR.NOPE}";
    try {
        lay_out(def);
        ADD_FAILURE();
    } catch (const PrintError& e) {
        EXPECT_NE(std::string(e.what()).find("[Column TGL] Value: no field GLPERKIR.NOPE"), std::string::npos) << e.what();
    }
}

// Complete=: a key of another table that no kept row holds adds one row holding only that
// key (an account with an opening balance and no lines gets its group); kept keys add none.
// The entry reads and writes back.
TEST_F(BandReportTest, CompleteAddsARowForEveryKeyWithoutRows) {
    printfix::make_table(dir_.file("GLPERKIR.DBF"),
                         {{"ID", 'N', 6, 0}, {"KODE", 'C', 5, 0}, {"NAMA", 'C', 20, 0}, {"GRP", 'N', 2, 0},
                          {"KONTRO", 'N', 1, 0}, {"AWAL", 'N', 19, 4}},
                         {printfix::Row{{Value(1), Value("11100"), Value("Kas"), Value(1), Value(1), Value("1000")}},
                          printfix::Row{{Value(2), Value("11200"), Value("Bank"), Value(1), Value(1), Value("0")}},
                          printfix::Row{{Value(3), Value("11300"), Value("Piutang"), Value(1), Value(1), Value("700")}}});
    TemplateDef def = parse_template(kLedger, "ledger.rpt");
    def.report->complete = {"GLPERKIR", "ID", "PERKIR_ID"};
    const TemplateDef back = parse_template(template_text(def), "ledger.rpt");
    ASSERT_EQ(back.report->complete, def.report->complete);
    const std::vector<std::string> lines = lay_out(back)->page_lines(0);
    auto count = [&](const std::string& start) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    };
    EXPECT_EQ(count("1.1300 Piutang"), 1) << ::testing::PrintToString(lines);
    EXPECT_EQ(count("1.1100 Kas"), 1);
    EXPECT_EQ(count("1.1200 Bank"), 1);
    // the added row's closing is its opening
    const auto head = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("1.1300", 0) == 0; });
    ASSERT_NE(head, lines.end());
    EXPECT_EQ(std::count(head, lines.end(), "Saldo akhir | 0 | 0 | 700"), 1) << ::testing::PrintToString(lines);
    // a filter that drops the added rows leaves the report as it was
    def.report->filter = "{PERKIR_ID} <> 3 and (empty({?Dari}) or {TANGGAL} >= {?Dari})";
    const std::vector<std::string> without = lay_out(def)->page_lines(0);
    EXPECT_EQ(std::count_if(without.begin(), without.end(), [](const std::string& l) { return l.rfind("1.1300", 0) == 0; }), 0);
    // a table the entry names that is not there is refused with its name
    def.report->complete = {"GLNONE", "ID", "PERKIR_ID"};
    EXPECT_THROW(lay_out(def), PrintError);
}

// A ledger of a few thousand lines printed in bounded memory (the sort keys in
// runs on a work file, the joined journal headers read as rows are needed, the
// preview's pages past a few bytes in its work file) gives every page exactly as
// the print that holds everything in memory.
TEST_F(BandReportTest, BoundedMemoryPrintsThePagesOfAnUnboundedPrint) {
    std::vector<printfix::Row> heads, lines;
    // journal headers: a deleted first copy of journal 7 and a second live copy of
    // journal 9 (the first live row of a key is the one joined)
    heads.push_back(printfix::Row{{Value(7), Value(Date::fromYmd(2025, 1, 1)), Value("DEL"), Value("Dihapus")}, true});
    for (int j = 1; j <= 900; ++j)
        heads.push_back(printfix::Row{{Value(j), Value(Date::fromYmd(2025, 1 + j % 12, 1 + j * 7 % 28)),
                                       Value("JV" + std::to_string(100000 + j * 37 % 900)),
                                       Value("Jurnal nomor " + std::to_string(j) + (j % 5 == 0 ? " dengan catatan yang cukup panjang untuk dilipat" : ""))}});
    heads.push_back(printfix::Row{{Value(9), Value(Date::fromYmd(2024, 1, 1)), Value("DUA"), Value("Salinan kedua")}});
    for (int r = 0; r < 3600; ++r)
        lines.push_back(printfix::Row{{Value(1 + r % 3), Value(r % 1000 == 999 ? 5000 : 1 + r * 13 % 900),
                                       Value(r % 2 == 0), Value(std::to_string((r * 7919) % 100000 + 1))},
                                      r % 211 == 3});
    printfix::make_table(dir_.file("GLHEAD.DBF"),
                         {{"ID", 'N', 8, 0}, {"TANGGAL", 'D', 8, 0}, {"NO", 'C', 12, 0}, {"CATATAN", 'C', 120, 0}}, heads);
    printfix::make_table(dir_.file("GLLINES.DBF"),
                         {{"PERKIR_ID", 'N', 6, 0}, {"JURNAL_ID", 'N', 8, 0}, {"DEBET", 'L', 1, 0}, {"NILAI", 'N', 19, 4}},
                         lines);
    std::string text = kLedger;
    text.replace(text.find("Join=GLPERKIR"), 0, "Join=GLHEAD|JURNAL_ID|ID\n");
    text.replace(text.find("Filter="), text.find("\nSort=") - text.find("Filter="),
                 "Filter=empty({?Dari}) or {GLHEAD.TANGGAL} >= {?Dari}");
    text.replace(text.find("Sort={TANGGAL}"), 14, "Sort={GLHEAD.TANGGAL}\nSort={GLHEAD.NO}|Desc");
    text.replace(text.find("Value={TANGGAL}"), 15, "Value={GLHEAD.TANGGAL}");
    text.replace(text.find("Value={CATATAN}"), 15, "Value={GLHEAD.CATATAN}");
    const TemplateDef def = parse_template(text, "ledger.rpt");
    auto load = [&]() {
        ReportSource src;
        src.def = def;
        src.folder = dir_.path();
        src.print_date = Date::fromYmd(2025, 2, 1);
        return std::make_shared<ReportData>(load_report_data(src));
    };
    const auto whole = load();
    const ReportLayout unbounded(whole, PageSetup::of(def));
    ASSERT_GT(unbounded.page_count(), 40);
    set_band_memory(4096, 1);
    ReportLayout::set_kept_pages_memory(1);
    std::shared_ptr<ReportData> bounded_data;
    std::unique_ptr<ReportLayout> preview, streamed;
    try {
        bounded_data = load();
        preview = std::make_unique<ReportLayout>(bounded_data, PageSetup::of(def));
        streamed = std::make_unique<ReportLayout>(bounded_data, PageSetup::of(def), ReportLayout::Pages::Streamed);
    } catch (...) {
        set_band_memory(0, 0);
        ReportLayout::set_kept_pages_memory(0);
        throw;
    }
    set_band_memory(0, 0);
    ReportLayout::set_kept_pages_memory(0);
    auto same = [&](const std::vector<PageItem>& got, const std::vector<PageItem>& want, int p) {
        ASSERT_EQ(got.size(), want.size()) << "page " << p + 1;
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].text, want[k].text) << "page " << p + 1 << " item " << k;
            EXPECT_EQ(got[k].rect, want[k].rect) << "page " << p + 1 << " item " << k;
            EXPECT_EQ(got[k].rule, want[k].rule);
            EXPECT_EQ(got[k].align, want[k].align);
            EXPECT_EQ(got[k].bold, want[k].bold);
            EXPECT_EQ(got[k].points, want[k].points);
        }
    };
    ASSERT_EQ(preview->page_count(), unbounded.page_count());
    ASSERT_EQ(streamed->page_count(), unbounded.page_count());
    // the preview pages back from the last page
    for (int p = preview->page_count() - 1; p >= 0; --p) same(preview->page_items(p), unbounded.page_items(p), p);
    int seen = 0;
    streamed->for_each_page([&](int p, const std::vector<PageItem>& items) {
        ++seen;
        same(items, unbounded.page_items(p), p);
    });
    EXPECT_EQ(seen, unbounded.page_count());
    // the joined header is the first live row of its key; a key without a row joins blanks
    bool second_copy = false, deleted = false, folded = false;
    for (int p = 0; p < unbounded.page_count(); ++p)
        for (const std::string& l : unbounded.page_lines(p)) {
            second_copy = second_copy || l.find("Salinan kedua") != std::string::npos;
            deleted = deleted || l.find("Dihapus") != std::string::npos;
            folded = folded || l.find("dilipat") != std::string::npos;
        }
    EXPECT_FALSE(second_copy);
    EXPECT_FALSE(deleted);
    EXPECT_TRUE(folded);
}

// A report whose rows are all filtered away says so, without a bold totals line that
// has no figures.
TEST_F(BandReportTest, AnEmptyReportSaysSoWithoutATotalsLine) {
    for (const bool english : {false, true}) {
        TemplateDef def = parse_template(kLedger, "ledger.rpt");
        def.parameter("Dari")->value = "20300101";
        const auto layout = lay_out(def, english);
        ASSERT_EQ(layout->page_count(), 1);
        const std::vector<std::string> lines = layout->page_lines(0);
        EXPECT_NE(std::find(lines.begin(), lines.end(), english ? "(no records)" : "(tidak ada data)"), lines.end())
            << testing::PrintToString(lines);
        for (const std::string& l : lines) EXPECT_EQ(l.find("Jumlah"), std::string::npos) << l;
    }
}

// An empty date the print start hands (the first day of 1900, the engine's "no date")
// is an empty date parameter: empty({?Dari}) holds and no row is filtered away.
TEST_F(BandReportTest, TheEmptyDateStandInIsAnEmptyParameter) {
    TemplateDef def = parse_template(kLedger, "ledger.rpt");
    def.parameter("Dari")->value = "19000101";
    const auto blank = lay_out(def);
    def.parameter("Dari")->value = "        ";
    const auto spaces = lay_out(def);
    EXPECT_EQ(blank->page_lines(0), spaces->page_lines(0));
    const std::vector<std::string> lines = blank->page_lines(0);
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "(tidak ada data)"), lines.end()) << testing::PrintToString(lines);
    for (const std::string& l : lines) EXPECT_EQ(l.find("1900"), std::string::npos) << l;
    EXPECT_EQ(parameter_date("19000101"), Date());
    EXPECT_EQ(parameter_date("19000102"), Date::fromYmd(1900, 1, 2));
}

// Page breaks keep a group together where an accountant reads it: no page ends with an
// account's heading and opening balance alone, no page starts with an account's
// closing line or the report's total, and an account that goes on onto a new page is
// named at the top of that page. Page heights from a table put the breaks at every
// place of the groups (between heading and first line, inside a wrapped line, before
// the closing line, before the report's total).
TEST_F(BandReportTest, PageBreaksKeepHeadingsAndTotalsWithTheirLines) {
    std::vector<printfix::Row> accounts, lines;
    for (int a = 1; a <= 24; ++a) {
        accounts.push_back(printfix::Row{{Value(a), Value(std::to_string(11000 + a)), Value("Akun " + std::to_string(a)),
                                          Value(1), Value(1), Value(std::to_string(a * 100))}});
        const int n = 1 + (a * 5) % 7;
        for (int k = 0; k < n; ++k)
            lines.push_back(printfix::Row{{Value(a), Value(Date::fromYmd(2025, 1, 1 + k)),
                                           Value(k % 3 == 1 ? "Penjualan tunai toko pusat" : "Baris"),
                                           Value(k % 2 == 0), Value(std::to_string(1000 * (k + 1)))}});
    }
    printfix::make_table(dir_.file("GLPERKIR.DBF"),
                         {{"ID", 'N', 6, 0}, {"KODE", 'C', 5, 0}, {"NAMA", 'C', 20, 0}, {"GRP", 'N', 2, 0},
                          {"KONTRO", 'N', 1, 0}, {"AWAL", 'N', 19, 4}},
                         accounts);
    printfix::make_table(dir_.file("GLLINES.DBF"),
                         {{"PERKIR_ID", 'N', 6, 0}, {"TANGGAL", 'D', 8, 0}, {"CATATAN", 'C', 40, 0},
                          {"DEBET", 'L', 1, 0}, {"NILAI", 'N', 19, 4}},
                         lines);
    std::string text = kLedger;
    text.replace(text.find("[Band GroupHeader AKUN]"), 0,
                 "Continued={=code({GLPERKIR.KODE})} {GLPERKIR.NAMA} {=lang('(lanjutan)', '(continued)')}\n");
    const TemplateDef base = parse_template(text, "ledger.rpt");
    EXPECT_EQ(parse_template(template_text(base), "ledger.rpt"), base);
    static const std::regex heading(R"(^1\.10\d\d Akun \d+ \(Aktiva\)$)");
    static const std::regex continued(R"(^(1\.10\d\d Akun \d+) \((lanjutan|continued)\)$)");
    int continued_pages = 0, pages_seen = 0;
    for (const bool english : {false, true})
        for (int step = 0; step < 14; ++step) {
            TemplateDef def = base;
            def.bottom_margin = uint16_t(1000 + step * 14);  // about 7 points a step, under one line
            const auto layout = lay_out(def, english);
            const std::string closing = english ? "Closing" : "Saldo akhir";
            const std::string opening = english ? "Opening" : "Saldo awal";
            ASSERT_GT(layout->page_count(), 4);
            std::string last_heading;  // the account whose lines the page before ended in
            for (int p = 0; p < layout->page_count(); ++p) {
                const std::vector<std::string> all = layout->page_lines(p);
                const auto caps = std::find_if(all.begin(), all.end(),
                                               [](const std::string& l) { return l.rfind("Tanggal |", 0) == 0 || l.rfind("Date |", 0) == 0; });
                ASSERT_NE(caps, all.end()) << "page " << p + 1;
                const std::vector<std::string> body(caps + 1, all.end());
                ASSERT_FALSE(body.empty()) << "page " << p + 1;
                const std::string where = "step " + std::to_string(step) + " page " + std::to_string(p + 1) + ": " +
                                          ::testing::PrintToString(body);
                ++pages_seen;
                EXPECT_NE(body.front().rfind(closing, 0), 0u) << where;
                EXPECT_NE(body.front().rfind("Jumlah", 0), 0u) << where;
                std::smatch m;
                if (p > 0 && !std::regex_match(body.front(), heading)) {
                    // the page goes on with the account the page before ended in, and says so
                    ASSERT_TRUE(std::regex_match(body.front(), m, continued)) << where;
                    EXPECT_EQ(m[1].str() + " (Aktiva)", last_heading) << where;
                    EXPECT_EQ(m[2].str(), english ? "continued" : "lanjutan");
                    ++continued_pages;
                }
                // a heading, or a heading and its opening balance, never ends a page
                const std::string& end = body.back();
                EXPECT_FALSE(std::regex_match(end, heading)) << where;
                EXPECT_NE(end.rfind(opening, 0), 0u) << where;
                for (const std::string& l : body)
                    if (std::regex_match(l, heading)) last_heading = l;
            }
            // every line of the report printed once: the pages hold what one page would
            int printed = 0;
            for (int p = 0; p < layout->page_count(); ++p)
                for (const std::string& l : layout->page_lines(p)) printed += l.find("/01/2025 |") != std::string::npos;
            EXPECT_EQ(printed, int(lines.size()));
        }
    EXPECT_GT(continued_pages, 10);
    EXPECT_GT(pages_seen, 100);
}

}  // namespace
