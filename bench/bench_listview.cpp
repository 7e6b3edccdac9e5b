// The list view's row store, sort, find and the view over many rows.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTreeView>

#include <random>

#include "gui/list/listview.h"
#include "gui/list/lvsort.h"
#include "platform/gui/lvstore.h"

namespace {

// QApplication keeps a reference to argc and uses argv for its whole life, so both are static. The
// platform name is set before the constructor runs, because Qt reads it there. Later calls return
// the same instance, which is never deleted.
QApplication* app() {
    static int argc = 1;
    static char name[] = "bench_listview";
    static char* argv[] = {name, nullptr};
    static QApplication* a = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return a;
}

// Each item takes two draws from rng, first for KODE and then for JUMLAH, so the same seed gives
// the same rows only while that order stands.
LISTVIEWITEM item_of(int i, std::mt19937& rng) {
    LISTVIEWITEM it;
    char code[16];
    // The width of 8 is a minimum: the largest draw, 4294967295, has ten digits and takes 12 bytes
    // with the K and the terminator.
    std::snprintf(code, sizeof code, "K%08u", static_cast<unsigned>(rng()));
    it.SETVALUE("KODE", std::string(code));
    it.SETVALUE("NAMA", "Nama pelanggan " + std::to_string(i % 5000));
    it.SETVALUE("JUMLAH", static_cast<double>(rng() % 1000000) / 100.0);
    // The day stops at 28, so the date exists in every month; i = 13 gives 14 February.
    it.SETVALUE("TANGGAL", Date::fromYmd(2024, 1 + i % 12, 1 + i % 28));
    it.SETVALUE("RECNO", i);
    return it;
}

const char* kColumns[] = {"KODE", "NAMA", "JUMLAH", "TANGGAL", "RECNO"};

// Rows count from 1, so RECNO and order both equal i and the last row's RECNO equals rows.
void fill_store(LvStore& s, int rows) {
    for (const char* c : kColumns) s.insert_column(-1, LISTVIEWCOLUMN(c, c));
    std::mt19937 rng(7);
    for (int i = 1; i <= rows; ++i) {
        LvStoredRow r = s.make_row(item_of(i, rng));
        r.order = i;
        s.insert_row(-1, std::move(r));
    }
}

void BM_StoreAppend(benchmark::State& state) {
    for (auto _ : state) {
        // The store is made, filled and destroyed inside the loop, so the time includes building
        // the items.
        LvStore s;
        fill_store(s, static_cast<int>(state.range(0)));
        benchmark::DoNotOptimize(s.row_count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StoreAppend)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SortText(benchmark::State& state) {
    LvStore s;
    fill_store(s, static_cast<int>(state.range(0)));
    bool asc = true;
    for (auto _ : state) {
        lv_sort_rows(s, s.column(0), asc);
        // The direction flips so that the next pass does not ask for the order just made.
        asc = !asc;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SortText)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SortNumber(benchmark::State& state) {
    LvStore s;
    fill_store(s, static_cast<int>(state.range(0)));
    bool asc = true;
    for (auto _ : state) {
        // The index follows the order of kColumns, where 2 is JUMLAH.
        lv_sort_rows(s, s.column(2), asc);
        asc = !asc;
    }
}
BENCHMARK(BM_SortNumber)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_FindLastRow(benchmark::State& state) {
    LvStore s;
    fill_store(s, static_cast<int>(state.range(0)));
    LvFindRequest r;
    r.column = "RECNO";
    // RECNO is unique and ends at the row count, so with 1000000 rows only the last one filled
    // holds this value.
    r.value = Value(static_cast<double>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(lv_find(s, r));
}
BENCHMARK(BM_FindLastRow)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Rows added one by one to a shown list view (ADDITEM, as the row fillers do).
void BM_ListViewAddItem(benchmark::State& state) {
    app();
    for (auto _ : state) {
        _LISTVIEW lv(nullptr, 1, QRect(0, 0, 600, 400));
        for (const char* c : kColumns) lv.NEWLVCOLUMN(c, c, 10, 1);
        lv.view()->show();
        // Seeding inside the loop gives every pass the same rows.
        std::mt19937 rng(7);
        for (int i = 1; i <= state.range(0); ++i) lv.ADDITEM(item_of(i, rng));
        QApplication::processEvents();
        benchmark::DoNotOptimize(lv.ITEMCOUNT());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListViewAddItem)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A sort by a header click on a shown list of many rows (sort, refresh, repaint).
void BM_ListViewSorting(benchmark::State& state) {
    app();
    _LISTVIEW lv(nullptr, 1, QRect(0, 0, 600, 400));
    for (const char* c : kColumns) lv.NEWLVCOLUMN(c, c, 10, 1);
    lv.view()->show();
    std::mt19937 rng(7);
    for (int i = 1; i <= state.range(0); ++i) lv.ADDITEM(item_of(i, rng));
    // Events left from showing and filling the list are handled here, outside the timing of the
    // sorts.
    QApplication::processEvents();
    for (auto _ : state) {
        lv.SORTING("KODE");
        // Pending events are handled within the pass, so the repaint counts too.
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ListViewSorting)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
