// The object browser over a large schema cache (20,000 objects, 500,000 columns) in a shown main window: a
// keystroke in the tree's filter and in the objects panel's filter, each up to the model reset done, and
// opening the objects panel (F8) up to its first paint. Each is timed once per repetition; the median of
// 100 repetitions is the figure. Run with QT_QPA_PLATFORM=offscreen.

#include "client/request_workers.h"
#include "project/project_controller.h"
#include "project/settings_folder.h"
#include "ui/browser/browser_workspace_page.h"
#include "ui/browser/object_tree_panel.h"
#include "ui/browser/objects_panel.h"
#include "ui/built_in_pages.h"
#include "ui/shell/gui_dispatcher.h"
#include "ui/shell/gui_reporter.h"
#include "ui/shell/main_window.h"
#include "util/strings.h"
#include "workspace/shell/command_line.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kObjects = 20000;
constexpr int kColumnsPerObject = 25; // 500,000 columns in all
constexpr int kRepetitions = 100;

// Names as schemas are written: an owner, a prefix by type, a business word, a suffix and a number.
std::string objectName(int i, int type) {
    const char* prefixes[] = {"", "", "", "vw_", "usp_", "trg_", "fn_"};
    const char* owners[] = {"dbo.", "sales.", "hr.", "archive."};
    const char* words[] = {"Customer", "Order",   "OrderLine", "Invoice", "Product", "Supplier",
                           "Employee", "Payment", "Shipment",  "Account", "Ledger",  "Warehouse"};
    const char* suffixes[] = {"", "s", "_tmp", "_History", "Details", "_Audit"};
    return std::string(owners[i % 4]) + prefixes[type] + words[(i / 7) % 12] + suffixes[(i / 84) % 6] + "_" +
           std::to_string(i);
}

void fillLargeCache(tessix::SchemaCache& cache) {
    const char* types[] = {"T", "T", "T", "V", "SP", "TR", "FN"};
    for (int i = 0; i < kObjects; ++i)
        cache.addObject({types[i % 7], objectName(i, i % 7)});
    for (int i = 0; i < kObjects; ++i)
        for (int c = 0; c < kColumnsPerObject; ++c)
            cache.addField(
                {tessix::toLowerAscii(objectName(i, i % 7)), "Column_" + std::to_string(c), "int"});
}

// A main window of the desktop's pages with no project and no dialogs, shown, its start-up done, and the
// large cache in its project controller.
class BrowserBench {
public:
    BrowserBench() {
        tessix::setSettingsFolderOverride(m_settings.path().toStdString());
        window = std::make_unique<tessix::MainWindow>(tessix::CommandLine(), m_reporter, m_questions,
                                                      m_workers, tessix::registerBuiltInPages);
        window->setDialogServiceFactory([](tessix::MainWindow&) { return tessix::DialogService{}; });
        bool initialized = false;
        QObject::connect(window.get(), &tessix::MainWindow::initialized,
                         [&initialized] { initialized = true; });
        window->resize(1400, 900);
        window->show();
        while (!initialized)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        fillLargeCache(window->projectController().schemaCache());
        browser = window->pages().find<tessix::BrowserWorkspacePage>();
    }
    ~BrowserBench() {
        window.reset();
        tessix::setSettingsFolderOverride("");
    }

    std::unique_ptr<tessix::MainWindow> window;
    tessix::BrowserWorkspacePage* browser = nullptr;

private:
    QTemporaryDir m_settings;
    tessix::SilentReporter m_reporter;
    tessix::GuiQuestions m_questions;
    tessix::GuiDispatcher m_dispatcher{qApp};
    tessix::RequestWorkers m_workers{m_dispatcher};
};

std::unique_ptr<BrowserBench> sharedBench;

// Made on first use; goes while the application object still exists.
BrowserBench& bench() {
    if (!sharedBench) {
        sharedBench = std::make_unique<BrowserBench>();
        qAddPostRoutine([] { sharedBench.reset(); });
    }
    return *sharedBench;
}

// One keystroke: the filter alternates between a word and the word one letter shorter, so each call
// changes what passes (a repetition is one call).
const char* keystroke() {
    static int64_t count = 0;
    return count++ % 2 == 0 ? "order" : "orde";
}

void BM_TreeFilterKeystroke(benchmark::State& state) {
    tessix::ObjectTreePanel& tree = bench().browser->tree();
    for (auto _ : state)
        tree.filterEdit()->setText(keystroke()); // the tree is rebuilt before setText returns
    state.counters["tables"] = double(tree.tree()->model()->rowCount(tree.tree()->model()->index(0, 0)));
}

void BM_ObjectsListFilterKeystroke(benchmark::State& state) {
    tessix::ObjectsPanel& panel = bench().browser->objectsPanel();
    for (auto _ : state) {
        panel.setFilterText(keystroke());
        panel.rebuildNow();
    }
    state.counters["rows"] = double(panel.objectsView()->model()->rowCount());
}

void BM_OpenObjectsPanel(benchmark::State& state) {
    tessix::ObjectsPanel& panel = bench().browser->objectsPanel();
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
