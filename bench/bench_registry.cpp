// Registry reads and writes through the INI stand-in, and Windows-path resolution:
// both run on every window open (remembered positions, column widths, control
// values) and every file operation.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "util/paths.h"
#include "util/registry.h"

namespace {

struct Fixture {
    QTemporaryDir dir;
    Fixture(int windows) {
        winreg::set_store_file(dir.filePath("Registry.ini").toStdString());
        CLASS_HKCU r;
        // A well-used registry: many windows, each with a few controls and values.
        for (int w = 0; w < windows; ++w) {
            const std::string win = "Software\\Kavrel\\NOLK\\WIN" + std::to_string(w);
            r.WRITEINT(win, "Left", w);
            r.WRITEINT(win, "Top", w);
            for (int c = 0; c < 4; ++c) r.WRITESTRING(win + "\\Edit" + std::to_string(c), "ValueStr", "value");
        }
    }
    ~Fixture() { winreg::set_store_file(""); }
};

void BM_RegistryGetString(benchmark::State& state) {
    Fixture f(int(state.range(0)));
    CLASS_HKCU r;
    for (auto _ : state) benchmark::DoNotOptimize(r.GETSTRING("Software\\Kavrel\\NOLK\\WIN7\\Edit2", "ValueStr"));
}
BENCHMARK(BM_RegistryGetString)->Arg(20)->Arg(200);

void BM_RegistryWriteInt(benchmark::State& state) {
    Fixture f(int(state.range(0)));
    CLASS_HKCU r;
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(r.WRITEINT("Software\\Kavrel\\NOLK\\WIN7", "Left", ++i));
}
BENCHMARK(BM_RegistryWriteInt)->Arg(20)->Arg(200);

void BM_NativePath(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    std::filesystem::create_directories(root + "/Acc/PT ABC/DU2DB");
    std::ofstream(root + "/Acc/PT ABC/DU2DB/G_JURNAL.DU2") << "x";
    kv::set_drive_root('D', root);
    const std::string path = state.range(0) ? "D:\\acc\\pt abc\\du2db\\g_jurnal.du2"   // other case
                                            : "D:\\Acc\\PT ABC\\DU2DB\\G_JURNAL.DU2";  // exact
    for (auto _ : state) benchmark::DoNotOptimize(native_path(path));
    kv::set_drive_root('D', "");
}
BENCHMARK(BM_NativePath)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
