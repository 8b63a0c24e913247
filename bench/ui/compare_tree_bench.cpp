// The comparison's tree and panes over two DDL files of 20,000 objects (tables, views, procedures, functions,
// triggers; a tenth of them changed, a twentieth on one side only): filling the tree from a run up to its
// first paint (target: under 100 ms), and a keystroke in the tree filter, which re-runs the comparison of
// every object before the tree is filled again. Each is timed once per repetition; the median of the
// repetitions is the figure. Run with QT_QPA_PLATFORM=offscreen.

#include "ui/compare_results/comparison_controller.h"
#include "ui/compare_results/comparison_tree_panel.h"
#include "ui/compare_results/comparison_view.h"
#include "util/reporter.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kObjects = 20000;
constexpr int kRepetitions = 30;

std::string block(int i, bool right) {
    static const char* const kinds[] = {"Table", "View", "Stored Procedure", "Function", "TR"};
    const std::string name = (i % 3 ? "Order" : "Customer") + std::to_string(i);
    std::string text = i % 5 == 0 ? "Id int NOT NULL\r\nName nvarchar(50) NULL\r\nPRIMARY KEY: Id\r\n"
                                  : "create view " + name + " as select Id, Name from Customers\r\n";
    if (right && i % 10 == 3)
        text += "-- changed\r\nwhere Id > 0\r\n";
    return std::string(60, '+') + "\r\nOBJECT: " + name + " TYPE: " + kinds[i % 5] + " OWNER: dbo\r\n" +
           std::string(60, '=') + "\r\n" + text + "\r\n";
}

void writeDdl(const QString& path, bool right) {
    std::string text;
    for (int i = 0; i < kObjects; ++i)
        if (i % 20 != (right ? 1 : 2)) // each side lacks a twentieth of the objects
            text += block(i, right);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text.data(), qint64(text.size()));
}

// The panel, the page content and the controller in a shown window, the two files compared once.
struct CompareBench {
    QTemporaryDir folder;
    tessix::SilentReporter reporter;
    QWidget window;
    tessix::ComparisonTreePanel* tree = new tessix::ComparisonTreePanel(&window);
    tessix::ComparisonView* view = new tessix::ComparisonView(&window);
    tessix::ComparisonController controller{*tree, *view, reporter};

    CompareBench() {
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(tree);
        layout->addWidget(view, 1);
        window.resize(1400, 900);
        window.show();
        writeDdl(folder.filePath("left.sql"), false);
        writeDdl(folder.filePath("right.sql"), true);
        controller.compare(folder.filePath("left.sql"), folder.filePath("right.sql"), false,
                           tessix::ScriptDialect::SqlServer);
        QApplication::processEvents();
    }
};

CompareBench& bench() {
    static std::unique_ptr<CompareBench> shared;
    if (!shared) {
        shared = std::make_unique<CompareBench>();
        qAddPostRoutine([] { shared.reset(); });
    }
    return *shared;
}

void BM_FillTreeFromRun(benchmark::State& state) {
    CompareBench& b = bench();
    for (auto _ : state) {
        b.tree->showObjects(b.controller.run());
        b.tree->tree()->repaint();
    }
    state.counters["objects"] = double(b.controller.run().size());
}

// A keystroke: the filter alternates between a word and the word one letter shorter.
void BM_TreeFilterKeystroke(benchmark::State& state) {
    CompareBench& b = bench();
    int64_t count = 0;
    for (auto _ : state) {
        b.tree->filterEdit()->setText(count++ % 2 == 0 ? "order"
                                                       : "orde"); // the run is done before it returns
        b.tree->tree()->repaint();
    }
    state.counters["objects"] = double(b.controller.run().size());
    b.tree->filterEdit()->clear();
}

void medianOfRepetitions(benchmark::internal::Benchmark* benchmark) {
    benchmark->Iterations(1)
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_FillTreeFromRun)->Apply(medianOfRepetitions);
BENCHMARK(BM_TreeFilterKeystroke)->Apply(medianOfRepetitions);

} // namespace
