// The object browser over a large schema cache (20,000 objects, 500,000 columns) in a shown main window: a
// keystroke in the tree's filter and in the objects panel's filter, each up to the model reset done, and
// opening the objects panel (F8) up to its first paint. Each is timed once per repetition; the median of
// 100 repetitions is the figure. Run with QT_QPA_PLATFORM=offscreen.

#include "bench_window.h"
#include "ui/browser/browser_workspace_page.h"
#include "ui/browser/object_tree_panel.h"
#include "ui/browser/objects_panel.h"

#include <QLineEdit>
#include <QTableView>
#include <QTreeView>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRepetitions = 100;

tessix::BrowserWorkspacePage& browser() {
    return *bench::sharedBench<bench::BenchWindow>().window->pages().find<tessix::BrowserWorkspacePage>();
}

// One keystroke: the filter alternates between a word and the word one letter shorter, so each call
// changes what passes (a repetition is one call).
const char* keystroke() {
    static int64_t count = 0;
    return count++ % 2 == 0 ? "order" : "orde";
}

void BM_TreeFilterKeystroke(benchmark::State& state) {
    tessix::ObjectTreePanel& tree = browser().tree();
    for (auto _ : state)
        tree.filterEdit()->setText(keystroke()); // the tree is rebuilt before setText returns
    state.counters["tables"] = double(tree.tree()->model()->rowCount(tree.tree()->model()->index(0, 0)));
}

void BM_ObjectsListFilterKeystroke(benchmark::State& state) {
    tessix::ObjectsPanel& panel = browser().objectsPanel();
    for (auto _ : state) {
        panel.setFilterText(keystroke());
        panel.rebuildNow();
    }
    state.counters["rows"] = double(panel.objectsView()->model()->rowCount());
}

void BM_OpenObjectsPanel(benchmark::State& state) {
    tessix::ObjectsPanel& panel = browser().objectsPanel();
    panel.setFilterText({});
    for (auto _ : state) {
        state.PauseTiming();
        panel.hide();
        QApplication::processEvents();
        state.ResumeTiming();
        // What "Browse (F8)" does, then the panel's first paint.
        panel.rebuildNow();
        panel.open();
        panel.repaint();
    }
    state.counters["rows"] = double(panel.objectsView()->model()->rowCount());
}

void medianOfRepetitions(benchmark::internal::Benchmark* benchmark) {
    benchmark->Iterations(1)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_TreeFilterKeystroke)->Apply(medianOfRepetitions);
BENCHMARK(BM_ObjectsListFilterKeystroke)->Apply(medianOfRepetitions);
BENCHMARK(BM_OpenObjectsPanel)->Apply(medianOfRepetitions);

} // namespace
