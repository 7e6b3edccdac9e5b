// The grid over large servers: binding and the first page, caption-click sorts,
// the journal totals, scrolling page by page, and a table server's jump to its last
// row; the item-per-cell QStandardItemModel loaded and sorted as the reference.
//
//   ./bench/bench_grid                 (offscreen; set QT_QPA_PLATFORM to override)

#include <array>
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <cstdio>
#include <fstream>
#include <memory>

#include "gui/journalgrid/journal_grid.h"

namespace {

rt::Decimal dec_units(int64_t units) { return rt::Decimal::from_units(units); }

// Constant answers without any lookup, so the timings show the grid's own work. Ids 1 to 3 are the
// ones make_lines hands out.
class BenchFacts : public journal::CurrencyFacts {
public:
    bool multiply(uint16_t) const override { return true; }
    int decimals(uint16_t id) const override { return id == 3 ? 0 : 2; }
    rt::Decimal monthly_rate(uint16_t) const override { return rt::Decimal(1); }
    std::string code(uint16_t) const override { return "IDR"; }
};

JournalGridSettings bench_settings() {
    JournalGridSettings s;
    s.multiCurrency = true;
    s.notes = true;
    s.currencies = {{"IDR", rt::Decimal(1)}, {"USD", rt::Decimal(2)}, {"JPY", rt::Decimal(3)}};
    return s;
}

// Journal lines in three currencies, one in 50 marked for deletion.
std::unique_ptr<journal::JournalLineServer> make_lines(int n) {
    using S = journal::JournalLineServer;
    auto s = std::make_unique<S>();
    s->reserve(static_cast<uint32_t>(n));
    // Held over all the appends and released after the loop, so the two calls must stay paired
    // around it.
    s->SUSPENDNOTIFICATION();
    // A xorshift generator with a fixed seed: each run gets the same lines, which keeps timings
    // comparable. The seed must not be zero, as the state would then stay zero.
    uint64_t x = 88172645463325252ull;
    for (int i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        s->APPEND();
        const int cur = 1 + static_cast<int>(x % 3);
        const int64_t amount = static_cast<int64_t>(x % 100000000) * 100;
        s->put(S::PERKIR_ID, 1 + static_cast<int>(x % 500));
        char code[8];
        // At most six characters and the terminator, such as "9.9999", so the eight bytes suffice.
        std::snprintf(code, sizeof code, "%d.%04d", 1 + static_cast<int>(x % 9), static_cast<int>((x >> 8) % 10000));
        s->FIELDPUT(S::PERKIR_KD, std::string(code));
        s->FIELDPUT(S::PERKIR_NM, std::string("Account ") + code);
        s->put(S::MAUANG_ID, cur);
        // One bit of the state picks the side, and only that side's two amount fields are written
        // on a line.
        const bool debit = (x >> 20) & 1;
        s->put(debit ? S::DEBET : S::KREDIT, dec_units(amount));
        // Has to agree with KURS below: currency 1 keeps its amount, the others are multiplied by
        // 15, so 2000 units become 30000.
        s->put(debit ? S::DEBET_3 : S::KREDIT_3, dec_units(amount * (cur == 1 ? 1 : 15)));
        s->put(S::KURS, cur == 1 ? rt::Decimal(1) : rt::Decimal(15));
        s->FIELDPUT(S::HAPUS, i % 50 == 0);
        s->put(S::RECORD, i + 1);
    }
    s->RESETNOTIFICATION();
    // Appending leaves the server on its newest record; a grid bound afterwards should start from
    // the first.
    s->GOTOP();
    return s;
}

// The second number in statm is the resident size in pages; the factor 4 turns it into KiB for
// pages of 4 KiB. If the file can't be read the answer is 0.
long rss_kib() {
    std::ifstream f("/proc/self/statm");
    long pages = 0, resident = 0;
    f >> pages >> resident;
    return resident * 4;
}

// The grid is given a pointer to the server, so `lines` must outlive the result. The callers
// declare the server first, which destroys the grid before it.
std::unique_ptr<BBROWSERJURNALRINCIAN> bind(journal::JournalLineServer& lines) {
    auto g = std::make_unique<BBROWSERJURNALRINCIAN>(nullptr, 1, QRect(0, 0, 1000, 600), bench_settings(),
                                                     std::make_shared<BenchFacts>());
    g->SERVERJURNALRINCIAN(&lines);
    // A fixed size keeps the number of painted rows the same from run to run, as the widget is
    // never shown.
    g->view()->resize(1000, 600);
    return g;
}

void BM_BindAndFirstPage(benchmark::State& state) {
    auto lines = make_lines(static_cast<int>(state.range(0)));
    // Read once the lines exist, so the growth leaves out the server's own rows and covers the
    // grid and the page image.
    const long before = rss_kib();
    long grown = 0;
    for (auto _ : state) {
        auto g = bind(*lines);
        // Grabbing forces a real paint into an image; without it the loop would time the binding
        // alone.
        QImage page = g->view()->viewport()->grab().toImage();
        benchmark::DoNotOptimize(page.bits());
        // Overwritten in each iteration, so the counter reports the last one, measured while its
        // grid and image are still alive.
        grown = rss_kib() - before;
    }
    state.counters["rss_growth_KiB"] = static_cast<double>(grown);
}
BENCHMARK(BM_BindAndFirstPage)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_CaptionSort(benchmark::State& state) {
    auto lines = make_lines(static_cast<int>(state.range(0)));
    auto g = bind(*lines);
    // The second argument picks the kind of sort key: 0 sorts by an amount, 1 by a text code.
    const char* field = state.range(1) == 0 ? "DEBET" : "PERKIR_KD";
    grid::Column* c = g->GETCOLUMN(field);
    // The sort order carries over from one iteration to the next, so the mean mixes both
    // directions.
    for (auto _ : state) {
        g->CAPTIONCLICK(c);  // alternately ascending and descending
        QImage page = g->view()->viewport()->grab().toImage();
        benchmark::DoNotOptimize(page.bits());
    }
    state.SetLabel(field);
}
BENCHMARK(BM_CaptionSort)->Args({100000, 0})->Args({100000, 1})->Args({1000000, 0})->Args({1000000, 1})
    ->Unit(benchmark::kMillisecond);

void BM_TotalsAndShow(benchmark::State& state) {
    auto lines = make_lines(static_cast<int>(state.range(0)));
    auto g = bind(*lines);
    for (auto _ : state) {
        std::string text = g->totals_text();  // what SHOWTOTAL writes: the totals and their line
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_TotalsAndShow)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_ScrollPageByPage(benchmark::State& state) {
    auto lines = make_lines(static_cast<int>(state.range(0)));
    auto g = bind(*lines);
    QScrollBar* bar = g->view()->verticalScrollBar();
    int64_t pages = 0;
    for (auto _ : state) {
        // At the bottom the bar goes back to 0 and then steps on at once, so each iteration still
        // paints exactly one page. setValue clamps to the maximum, which makes the last step
        // shorter.
        if (bar->value() >= bar->maximum()) bar->setValue(0);
        bar->setValue(bar->value() + bar->pageStep());
        QImage page = g->view()->viewport()->grab().toImage();
        benchmark::DoNotOptimize(page.bits());
        ++pages;
    }
    state.SetItemsProcessed(pages);
}
BENCHMARK(BM_ScrollPageByPage)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// Pages of the model's cells asked one after another, as a scroll asks them, each cell
// asked by `ask(model, index)`.
template <class Ask>
void scroll_model_pages(benchmark::State& state, Ask ask) {
    auto lines = make_lines(static_cast<int>(state.range(0)));
    auto g = bind(*lines);
    QAbstractItemModel* m = g->view()->model();
    // The extra row stands for the one cut off at the lower edge: a height of 570 with rows of 20
    // gives 28 + 1 = 29.
    const int perPage = g->view()->viewport()->height() / g->ROWHEIGHT() + 1;
    int top = 0;
    int64_t pages = 0;
    for (auto _ : state) {
        // Wraps before a block could run past the end, so every index below is valid. With 100000
        // rows and 29 a page, the block at 99963 is asked, then 99992 + 29 is too far and top
        // returns to 0.
        if (top + perPage >= m->rowCount()) top = 0;
        for (int r = top; r < top + perPage; ++r)
            for (int c = 0; c < m->columnCount(); ++c) ask(*m, m->index(r, c));
        top += perPage;
        ++pages;
    }
    state.SetItemsProcessed(pages);
}

// The model's share of a page: every role of every cell of the rows in view, as the
// view asks for them when it paints, without the painting itself.
void BM_ScrollPageModelOnly(benchmark::State& state) {
    // Five separate calls for each cell, each returning its own QVariant. The multiData benchmark
    // asks two roles more, decoration and font, which matters when the two are compared.
    scroll_model_pages(state, [](QAbstractItemModel& m, const QModelIndex& i) {
        for (int role : {int(Qt::DisplayRole), int(Qt::TextAlignmentRole), int(Qt::ForegroundRole),
                         int(Qt::BackgroundRole), int(Qt::CheckStateRole)}) {
            QVariant v = m.data(i, role);
            benchmark::DoNotOptimize(v);
        }
    });
}
BENCHMARK(BM_ScrollPageModelOnly)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The same share asked as the cell painting asks it: the seven roles of a cell in one
// multiData call.
void BM_ScrollPageModelMultiData(benchmark::State& state) {
    scroll_model_pages(state, [](QAbstractItemModel& m, const QModelIndex& i) {
        // Built afresh for each cell because multiData writes its answers into these entries;
        // their construction is part of the time.
        std::array<QModelRoleData, 7> roles{
            QModelRoleData(Qt::DisplayRole),    QModelRoleData(Qt::TextAlignmentRole),
            QModelRoleData(Qt::ForegroundRole), QModelRoleData(Qt::BackgroundRole),
            QModelRoleData(Qt::CheckStateRole), QModelRoleData(Qt::DecorationRole),
            QModelRoleData(Qt::FontRole)};
        m.multiData(i, roles);
        benchmark::DoNotOptimize(roles);
    });
}
BENCHMARK(BM_ScrollPageModelMultiData)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// The reference: one item per cell, loaded and sorted by Qt.
void BM_StandardItemModelLoadAndSort(benchmark::State& state) {
    auto lines = make_lines(static_cast<int>(state.range(0)));
    long grown = 0;
    for (auto _ : state) {
        // Read inside the loop, so each round measures its own model, built and sorted.
        const long before = rss_kib();
        QStandardItemModel m(static_cast<int>(lines->LASTREC()), 6);
        for (uint32_t r = 1; r <= lines->LASTREC(); ++r) {
            // Server records count from 1, model rows from 0.
            const int row = static_cast<int>(r - 1);
            // setItem hands the item to the model, which deletes it; nothing here has to free it.
            m.setItem(row, 0, new QStandardItem(QString::fromStdString(grid::str(lines->value_at(r, 3)))));
            m.setItem(row, 1, new QStandardItem(QString::fromStdString(grid::str(lines->value_at(r, 4)))));
            for (int f : {17, 18, 19, 20}) {
                auto* item = new QStandardItem();
                // Stored as a double, not as text, so that the sort compares numbers: as text "9"
                // would come after "10".
                item->setData(lines->num_at(r, f).to_double(), Qt::DisplayRole);
                // Fields 17 to 20 land in columns 2 to 5, after the two text columns.
                m.setItem(row, f - 15, item);
            }
        }
        // Column 2 holds field 17; the order is ascending by default.
        m.sort(2);
        grown = rss_kib() - before;
        benchmark::DoNotOptimize(m.rowCount());
    }
    state.counters["rss_growth_KiB"] = static_cast<double>(grown);
}
BENCHMARK(BM_StandardItemModelLoadAndSort)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    // Must come before the QApplication, which picks its platform plugin while being constructed.
    // A value already set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Widgets need this object, so it has to exist before any benchmark runs. It also takes Qt's
    // own options out of argc and argv before the benchmark library parses the rest.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
