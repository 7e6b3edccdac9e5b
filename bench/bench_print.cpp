// The generic report layout over a report folder of 100,000 rows and 8 columns:
// loading and pagination (the page count a preview shows at once), the first
// page drawn as the preview shows it, and the whole report written to PDF.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include <QGuiApplication>

#include "platform/print/report_data.h"
#include "platform/print/report_layout.h"
#include "platform/runtime/runtime_settings.h"
#include "platform/tables/workarea.h"

namespace {

constexpr int kRows = 100000;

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
