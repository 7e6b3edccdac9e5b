// The generic report layout over a report folder of 100,000 rows and 8 columns:
// loading and pagination (the page count a preview shows at once), the first
// page drawn as the preview shows it, and the whole report written to PDF.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <QGuiApplication>

#include "platform/print/report_data.h"
#include "platform/print/report_layout.h"
#include "platform/print/template_def.h"
#include "platform/runtime/runtime_settings.h"
#include "platform/tables/workarea.h"

namespace {

constexpr int kRows = 100000;

// A line of /proc/self/status in KiB ("VmRSS", "VmHWM").
long status_kb(const std::string& key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key + ":", 0) == 0) return std::atol(line.c_str() + key.size() + 1);
    return 0;
}

// The peak resident memory starts again from the current one.
void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct PrintFolder {
    std::string path;
    print::TemplateDef def;
    PrintFolder() {
        path = (std::filesystem::temp_directory_path() / "kvbench-print").string();
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        const std::string table = path + "/GLJURNEX.DBF";
        DbfTable::create(table, {{"NO", 'C', 10, 0}, {"TANGGAL", 'D', 8, 0}, {"KODE", 'C', 5, 0},
                                 {"NAMA", 'C', 30, 0}, {"CATATAN", 'C', 40, 0}, {"DEBET", 'N', 19, 4},
                                 {"KREDIT", 'N', 19, 4}, {"PERKIR_ID", 'N', 10, 0}});
        WorkAreas areas;
        WorkArea& wa = areas.open(table, "GLJURNEX", OpenOptions{OpenMode::Exclusive, false});
        for (int r = 0; r < kRows; ++r) {
            wa.append();
            wa.putString(1, "J" + std::to_string(r));
            wa.putDate(2, Date::fromYmd(2024, 1 + r % 12, 1 + r % 28));
            wa.putString(3, std::to_string(11100 + r % 500));
            wa.putString(4, "Akun nomor " + std::to_string(r % 500));
            wa.putString(5, "Catatan jurnal baris " + std::to_string(r));
            wa.putDecimal(6, rt::Decimal::from_units(int64_t(r) * 12345 + 1));
            wa.putDecimal(7, rt::Decimal::from_units(int64_t(r % 7) * 99999));
            wa.putNumber(8, r % 500);
        }
        wa.commit();
        def.text(print::SummaryText::ReportTitle) = "Buku Besar";
        def.tables = {print::TemplateTable{"GLJURNEX", "", {{"NO", "No", false}, {"TANGGAL", "Tanggal", false},
                                                             {"KODE", "Kode", false}, {"NAMA", "Nama", false},
                                                             {"CATATAN", "Catatan", false}, {"DEBET", "Debet", true},
                                                             {"KREDIT", "Kredit", true}, {"PERKIR_ID", "ID", false}}}};
        def.orientation = print::Orientation::Landscape;
        def.top_margin = def.bottom_margin = def.left_margin = def.right_margin = 72;
    }
    ~PrintFolder() { std::filesystem::remove_all(path); }
    std::shared_ptr<const print::ReportData> load() const {
        print::ReportSource src;
        src.def = def;
        src.folder = path;
        return std::make_shared<print::ReportData>(print::load_report_data(src));
    }
};

PrintFolder& folder() {
    static PrintFolder f;
    return f;
}

void BM_LoadAndPaginate(benchmark::State& state) {
    for (auto _ : state) {
        print::ReportLayout layout(folder().load(), print::PageSetup::of(folder().def));
        benchmark::DoNotOptimize(layout.page_count());
        state.counters["pages"] = layout.page_count();
    }
}
BENCHMARK(BM_LoadAndPaginate)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FirstPreviewPage(benchmark::State& state) {
    for (auto _ : state) {
        print::ReportLayout layout(folder().load(), print::PageSetup::of(folder().def));
        const QImage img = layout.render_page(0, 96);
        benchmark::DoNotOptimize(img.width());
    }
}
BENCHMARK(BM_FirstPreviewPage)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PdfOfEveryPage(benchmark::State& state) {
    const std::string out = folder().path + "/out.pdf";
    for (auto _ : state) {
        print::ReportLayout layout(folder().load(), print::PageSetup::of(folder().def));
        print::write_pdf(layout, QString::fromStdString(out), "Buku Besar");
        state.counters["MB"] = double(std::filesystem::file_size(out)) / 1e6;
    }
}
BENCHMARK(BM_PdfOfEveryPage)->Unit(benchmark::kMillisecond)->Iterations(1);

// A banded ledger of one account over the same 100,000 lines (the rows grouped by
// account, a running balance, the group's closing): its definition, and the folder
// of the lines all under one account.
print::TemplateDef banded_ledger(std::string& one) {
    const std::string text =
        "KAVREL REPORT DEFINITION 1\r\n[Summary]\r\nReportTitle=Buku Besar\r\n[Page]\r\nOrientation=Portrait\r\n"
        "TopMargin=72\r\nLeftMargin=72\r\nRightMargin=72\r\nBottomMargin=72\r\n"
        "[Table GLJURNEX]\r\nLocation=GLJURNEX.DBF\r\n"
        "[Report]\r\nSource=GLJURNEX\r\nSort={TANGGAL}\r\nSort={NO}\r\nFontPoints=7.5\r\n"
        "[Column TGL]\r\nCaption=Tanggal\r\nValue={TANGGAL}\r\nKind=Date\r\n"
        "[Column NO]\r\nCaption=No. Jurnal\r\nValue={NO}\r\nWidth=10\r\n"
        "[Column CATATAN]\r\nCaption=Keterangan\r\nValue={CATATAN}\r\nWidth=38\r\nWrap=Yes\r\n"
        "[Column DEBET]\r\nCaption=Debet\r\nValue={DEBET}\r\nKind=Amount\r\nWidth=16\r\nDecimals=0\r\n"
        "[Column KREDIT]\r\nCaption=Kredit\r\nValue={KREDIT}\r\nKind=Amount\r\nWidth=16\r\nDecimals=0\r\n"
        "[Column SALDO]\r\nCaption=Saldo\r\nValue=0\r\nKind=Amount\r\nWidth=16\r\nDecimals=0\r\n"
        "[Group AKUN]\r\nBy={KODE}\r\n"
        "[Band GroupHeader AKUN]\r\nText=Bold|{=code({KODE}) + '  ' + trim({NAMA})}\r\n"
        "[Band Detail]\r\nCells=|TGL={TANGGAL}|NO={NO}|CATATAN={CATATAN}|DEBET={DEBET}|KREDIT={KREDIT}"
        "|SALDO=sum({DEBET} - {KREDIT})\r\n"
        "[Band GroupFooter AKUN]\r\nCells=Bold RuleAbove|CATATAN='Saldo akhir'|DEBET=sum({DEBET})|KREDIT=sum({KREDIT})"
        "|SALDO=sum({DEBET} - {KREDIT})\r\n";
    // one account: every line under the same code
    one = folder().path + "/one";
    std::filesystem::create_directories(one);
    const std::string table = one + "/GLJURNEX.DBF";
    if (!std::filesystem::exists(table)) {
        std::filesystem::copy_file(folder().path + "/GLJURNEX.DBF", table);
        WorkAreas areas;
        WorkArea& wa = areas.open(table, "ONE", OpenOptions{OpenMode::Exclusive, false});
        for (uint32_t r = 1; r <= wa.lastRec(); ++r) {
            wa.goTo(r);
            wa.putString(3, "11100");
            wa.putString(4, "Kas");
        }
        wa.commit();
    }
    return print::parse_template(text, one + "/ledger.rpt");
}

// The banded ledger's data read from its folder and laid out in pages.
print::ReportLayout ledger_layout(const print::TemplateDef& def, const std::string& one,
                                  print::ReportLayout::Pages pages) {
    print::ReportSource src;
    src.def = def;
    src.folder = one;
    return print::ReportLayout(std::make_shared<print::ReportData>(print::load_report_data(src)),
                               print::PageSetup::of(def), pages);
}

// The banded ledger, every page written to PDF.
void BM_BandedLedgerPdf(benchmark::State& state) {
    std::string one;
    const print::TemplateDef def = banded_ledger(one);
    const std::string out = one + "/ledger.pdf";
    for (auto _ : state) {
        // the memory the printing takes beyond what the process holds before it
        reset_peak();
        const long before = status_kb("VmRSS");
        // as the program writes a PDF: the pages laid out again as they are written
        print::ReportLayout layout = ledger_layout(def, one, print::ReportLayout::Pages::Streamed);
        print::write_pdf(layout, QString::fromStdString(out), "Buku Besar");
        state.counters["pages"] = layout.page_count();
        state.counters["MB"] = double(std::filesystem::file_size(out)) / 1e6;
        state.counters["peak_growth_MiB"] = double(status_kb("VmHWM") - before) / 1024.0;
    }
}
BENCHMARK(BM_BandedLedgerPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

// The banded ledger as a preview shows it: every page laid out and kept, the first
// and the last page drawn, and the memory the kept pages take.
void BM_BandedLedgerPreview(benchmark::State& state) {
    std::string one;
    const print::TemplateDef def = banded_ledger(one);
    for (auto _ : state) {
        reset_peak();
        const long before = status_kb("VmRSS");
        print::ReportLayout layout = ledger_layout(def, one, print::ReportLayout::Pages::Kept);
        benchmark::DoNotOptimize(layout.render_page(0, 96));
        benchmark::DoNotOptimize(layout.render_page(layout.page_count() - 1, 96));
        state.counters["pages"] = layout.page_count();
        state.counters["peak_growth_MiB"] = double(status_kb("VmHWM") - before) / 1024.0;
        state.counters["held_MiB"] = double(status_kb("VmRSS") - before) / 1024.0;
    }
}
BENCHMARK(BM_BandedLedgerPreview)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    rt::apply_shell_defaults();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
