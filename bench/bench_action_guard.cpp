// What the window-action guard costs a key press on a large list: before each event
// that can start an action, the program's application object takes the state of the
// windows the event belongs to (every control of the program and the work areas), so
// that an action the tables refuse part-way can be put back.
//
// The window holds a grid over an array server of 100,000 journals with the journal
// list's fields (as its search fills it) and a list view of 100,000 rows. Measured:
//   - the state alone, taken and dropped (ActionState::take + AreaPositions::take);
//   - a key press and its release (Down, then Up) on the grid and on the list view,
//     delivered by the program's application object (ErrorGuardApplication), that
//     is with the guard, and delivered past the guard as a plain QApplication does;
//   - the state of a window of one drop-down box of 100 / 1,000 / 10,000 items.
//
//   ./bench/bench_action_guard          (offscreen; set QT_QPA_PLATFORM to override)
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTreeView>

#include <memory>
#include <string>

#include "platform/grid/arrayserver.h"
#include "platform/grid/bbrowser.h"
#include "platform/gui/action_state.h"
#include "platform/gui/controls.h"
#include "platform/gui/dialogwindow.h"
#include "platform/gui/listview.h"
#include "platform/tables/area_positions.h"
#include "platform/tables/workarea.h"
#include "util/errorlog.h"

namespace {

constexpr int kRows = 100000;

class WINBENCHLIST : public DIALOGWINDOW {
    KV_WINDOW_CLASS(WINBENCHLIST)
public:
    WINBENCHLIST() : DIALOGWINDOW(nullptr, "WinBenchList", false) {}
    void INIT() override {
        DIALOGWINDOW::INIT();
        SIZE(dlu(0, 0, 460, 300).size());
        ODCCARI = new SINGLELINEEDIT(this, 101, dlu(5, 5, 100, 12));
        OCCCARI = new PUSHBUTTON(this, 102, dlu(110, 5, 50, 14), "Cari");
        ODCGRID = new BBROWSER(this, 103, dlu(5, 25, 450, 130));
        ODCLIST = new LISTVIEW(this, 104, dlu(5, 160, 450, 130));
    }
    SINGLELINEEDIT* ODCCARI = nullptr;
    PUSHBUTTON* OCCCARI = nullptr;
    BBROWSER* ODCGRID = nullptr;
    LISTVIEW* ODCLIST = nullptr;
};

// The journal list's server as its search fills it.
std::unique_ptr<BARRAYSERVER> journal_list(int rows) {
    auto s = std::make_unique<BARRAYSERVER>(std::vector<grid::FieldInfo>{
        {"ID", 'N', 15, 0},
        {"DIVISI_ID", 'N', 3, 0},
        {"NO", 'C', 10, 0},
        {"TANGGAL", 'D', 8, 0},
        {"CATATAN", 'M', 1500, 0},
        {"TOT_DEB3", 'N', 19, 4},
        {"TOT_KRD3", 'N', 19, 4},
        {"INPUT_OLEH", 'N', 3, 0},
        {"TGL_INPUT", 'D', 8, 0},
        {"JAM_INPUT", 'C', 8, 0},
        {"UBAH_OLEH", 'N', 3, 0},
        {"TGL_UBAH", 'D', 8, 0},
        {"JAM_UBAH", 'C', 8, 0},
        {"RECORD", 'N', 14, 0},
        {"SAMA_NO", 'L', 1, 0},
    });
    s->reserve(static_cast<uint32_t>(rows));
    s->SUSPENDNOTIFICATION();
    grid::GridServer& g = *s;
    for (int i = 1; i <= rows; ++i) {
        const Date date = Date::fromYmd(2024, 3, 1 + (i - 1) * 31 / rows);
        const grid::Value amount = rt::Decimal::from_units((1000 + int64_t(i)) * 10000);
        g.APPEND();
        g.FIELDPUT("ID", rt::Decimal(i));
        g.FIELDPUT("DIVISI_ID", rt::Decimal(0));
        g.FIELDPUT("NO", "JV" + std::to_string(100000 + i));
        g.FIELDPUT("TANGGAL", date);
        g.FIELDPUT("CATATAN", "Penjualan tunai " + std::to_string(i));
        g.FIELDPUT("TOT_DEB3", amount);
        g.FIELDPUT("TOT_KRD3", amount);
        g.FIELDPUT("INPUT_OLEH", rt::Decimal(1));
        g.FIELDPUT("TGL_INPUT", date);
        g.FIELDPUT("JAM_INPUT", std::string("08:15:00"));
        g.FIELDPUT("UBAH_OLEH", rt::Decimal(0));
        g.FIELDPUT("RECORD", rt::Decimal(i));
        g.FIELDPUT("SAMA_NO", false);
    }
    s->RESETNOTIFICATION();
    s->GOTOP();
    return s;
}

struct Bench {
    std::unique_ptr<BARRAYSERVER> server = journal_list(kRows);
    std::unique_ptr<WINBENCHLIST> w = make_window<WINBENCHLIST>();
    Bench() {
        w->ODCGRID->USE(server.get(), {"NO", "TANGGAL", "CATATAN", "TOT_DEB3", "TOT_KRD3"});
        for (const char* c : {"KODE", "NAMA", "JUMLAH", "TANGGAL", "RECNO"}) w->ODCLIST->ADDCOLUMN(LISTVIEWCOLUMN(c, c));
        std::vector<LvStoredRow> rows;
        rows.reserve(kRows);
        LvStore& store = w->ODCLIST->store();
        for (int i = 1; i <= kRows; ++i) {
            LISTVIEWITEM it;
            it.SETVALUE("KODE", Value("K" + std::to_string(10000000 + i)));
            it.SETVALUE("NAMA", Value("Nama pelanggan " + std::to_string(i % 5000)));
            it.SETVALUE("JUMLAH", Value(double(i % 100000) / 100.0));
            it.SETVALUE("TANGGAL", Value(Date::fromYmd(2024, 1 + i % 12, 1 + i % 28)));
            it.SETVALUE("RECNO", Value(double(i)));
            LvStoredRow r = store.make_row(it);
            r.order = i;
            rows.push_back(std::move(r));
        }
        store.replace_rows(std::move(rows));
        w->ODCLIST->rows_reset();
        w->SHOW();
        QApplication::processEvents();
    }
};

std::unique_ptr<Bench> g_bench;
Bench& bench() {
    if (!g_bench) g_bench = std::make_unique<Bench>();
    return *g_bench;
}

QWidget* grid_view(Bench& b) { return b.w->ODCGRID->qwidget()->focusProxy() ? b.w->ODCGRID->qwidget()->focusProxy() : b.w->ODCGRID->qwidget(); }
QWidget* list_view(Bench& b) { return b.w->ODCLIST->view(); }

// The state the guard takes before an event, and drops after it.
void BM_GuardStateTaken(benchmark::State& state) {
    Bench& b = bench();
    QWidget* target = state.range(0) == 0 ? grid_view(b) : list_view(b);
    size_t kept = 0;
    for (auto _ : state) {
        kvgui::ActionState windows = kvgui::ActionState::take(target);
        AreaPositions areas = AreaPositions::take(WorkAreas::global());
        kept = windows.size();
        benchmark::DoNotOptimize(areas);
    }
    state.counters["controls"] = double(kept);
    state.SetLabel("the whole window: both lists");
}
BENCHMARK(BM_GuardStateTaken)->Arg(0)->Unit(benchmark::kMicrosecond);

// A key pressed and let go on the list (Down, then Up the next time), through the
// program's application object (guarded: 1) or past it (0).
void BM_KeyPress(benchmark::State& state) {
    Bench& b = bench();
    const bool onGrid = state.range(0) == 0;
    const bool guarded = state.range(1) == 1;
    QWidget* target = onGrid ? grid_view(b) : list_view(b);
    target->setFocus();
    QApplication* app = qApp;
    bool down = true;
    for (auto _ : state) {
        const Qt::Key key = down ? Qt::Key_Down : Qt::Key_Up;
        down = !down;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        if (guarded) {
            QApplication::sendEvent(target, &press);
            QApplication::sendEvent(target, &release);
        } else {
            app->QApplication::notify(target, &press);
            app->QApplication::notify(target, &release);
        }
    }
    state.SetLabel(std::string(onGrid ? "grid of 100,000 journals" : "list view of 100,000 rows") +
                   (guarded ? ", guarded" : ", past the guard"));
}
BENCHMARK(BM_KeyPress)->Args({0, 1})->Args({0, 0})->Args({1, 1})->Args({1, 0})->Unit(benchmark::kMicrosecond);

// A window of one drop-down box of N items (an account picker of a large chart): its
// items are still kept one by one, read through the box.
class WINBENCHCOMBO : public DIALOGWINDOW {
    KV_WINDOW_CLASS(WINBENCHCOMBO)
public:
    WINBENCHCOMBO() : DIALOGWINDOW(nullptr, "WinBenchCombo", false) {}
    void INIT() override {
        DIALOGWINDOW::INIT();
        ODCPERKIRAAN = new COMBOBOX(this, 101, dlu(5, 5, 200, 12));
    }
    COMBOBOX* ODCPERKIRAAN = nullptr;
};

void BM_GuardStateTakenComboBox(benchmark::State& state) {
    auto w = make_window<WINBENCHCOMBO>();
    for (int i = 1; i <= state.range(0); ++i)
        w->ODCPERKIRAAN->ADDITEM("1." + std::to_string(100000 + i) + " Perkiraan " + std::to_string(i), std::to_string(i));
    w->SHOW();
    QApplication::processEvents();
    for (auto _ : state) {
        kvgui::ActionState windows = kvgui::ActionState::take(w->ODCPERKIRAAN->qwidget());
        benchmark::DoNotOptimize(windows);
    }
    w->ENDWINDOW();
}
BENCHMARK(BM_GuardStateTakenComboBox)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    ErrorGuardApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_bench.reset();
    return 0;
}
