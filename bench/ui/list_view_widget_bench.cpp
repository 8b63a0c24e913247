// The list view on screen with a result of 100,000 rows: a new result shown (copied, columns built, rows
// filled, painted), a click on a text header and on a number header, and a filter chosen from the header's
// menu. Run with QT_QPA_PLATFORM=offscreen.

#include "../list_view_sample.h"
#include "ui/listview/data_list_view.h"
#include "util/reporter.h"

#include <QAction>
#include <QMenu>
#include <benchmark/benchmark.h>

namespace {

struct ShownList {
    tessix::SilentReporter reporter;
    tessix::DataListView view{reporter};

    ShownList() {
        view.resize(1200, 700);
        view.show();
        view.reload(tessix::bench::listViewSample(), "AutoRowId");
    }
    void paint() { view.viewport()->repaint(); }
};

void BM_ListViewShowsAResult(benchmark::State& state) {
    ShownList list;
    for (auto _ : state) {
        list.view.reload(tessix::bench::listViewSample(), "AutoRowId");
        list.paint();
    }
    if (list.view.model()->rowCount() != tessix::bench::kListRows)
        state.SkipWithError("the result did not reach the list whole");
}

// Every click reverses the order of the column, so each round sorts all rows.
void clickHeader(benchmark::State& state, int column) {
    ShownList list;
    for (auto _ : state) {
        list.view.columnClicked(column);
        list.paint();
    }
}
void BM_ListViewSortsByTextHeader(benchmark::State& state) {
    clickHeader(state, 2);
}
void BM_ListViewSortsByNumberHeader(benchmark::State& state) {
    clickHeader(state, 5);
}

void BM_ListViewFiltersFromTheMenu(benchmark::State& state) {
    ShownList list;
    for (auto _ : state) {
        list.view.showFilterMenu(7);
        list.view.filterMenu()->actions().front()->trigger();
        list.view.filterMenu()->close();
        list.paint();
    }
}

BENCHMARK(BM_ListViewShowsAResult)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListViewSortsByTextHeader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListViewSortsByNumberHeader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListViewFiltersFromTheMenu)->Unit(benchmark::kMillisecond);

} // namespace
