#pragma once

// A shown main window of the desktop's pages with no project and no dialogs, its start-up done, and a large
// schema cache (20,000 objects, 500,000 columns) in its project controller. Run with
// QT_QPA_PLATFORM=offscreen.

#include "client/request_workers.h"
#include "project/project_controller.h"
#include "project/settings_folder.h"
#include "ui/built_in_pages.h"
#include "ui/shell/gui_dispatcher.h"
#include "ui/shell/gui_reporter.h"
#include "ui/shell/main_window.h"
#include "util/strings.h"
#include "workspace/shell/command_line.h"

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

namespace bench {

inline constexpr int kObjects = 20000;
inline constexpr int kColumnsPerObject = 25; // 500,000 columns in all

// Names as schemas are written: an owner, a prefix by type, a business word, a suffix and a number.
inline std::string objectName(int i, int type) {
    const char* prefixes[] = {"", "", "", "vw_", "usp_", "trg_", "fn_"};
    const char* owners[] = {"dbo.", "sales.", "hr.", "archive."};
    const char* words[] = {"Customer", "Order",   "OrderLine", "Invoice", "Product", "Supplier",
                           "Employee", "Payment", "Shipment",  "Account", "Ledger",  "Warehouse"};
    const char* suffixes[] = {"", "s", "_tmp", "_History", "Details", "_Audit"};
    return std::string(owners[i % 4]) + prefixes[type] + words[(i / 7) % 12] + suffixes[(i / 84) % 6] + "_" +
           std::to_string(i);
}

inline void fillLargeCache(tessix::SchemaCache& cache) {
    const char* types[] = {"T", "T", "T", "V", "SP", "TR", "FN"};
    for (int i = 0; i < kObjects; ++i)
        cache.addObject({types[i % 7], objectName(i, i % 7)});
    for (int i = 0; i < kObjects; ++i)
        for (int c = 0; c < kColumnsPerObject; ++c)
            cache.addField(
                {tessix::toLowerAscii(objectName(i, i % 7)), "Column_" + std::to_string(c), "int"});
}

class BenchWindow {
public:
    BenchWindow() {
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
    }
    ~BenchWindow() {
        window.reset();
        tessix::setSettingsFolderOverride("");
    }

    std::unique_ptr<tessix::MainWindow> window;

private:
    QTemporaryDir m_settings;
    tessix::SilentReporter m_reporter;
    tessix::GuiQuestions m_questions;
    tessix::GuiDispatcher m_dispatcher{qApp};
    tessix::RequestWorkers m_workers{m_dispatcher};
};

// Made on first use; goes while the application object still exists.
template <class Bench> Bench& sharedBench() {
    static std::unique_ptr<Bench> shared;
    if (!shared) {
        shared = std::make_unique<Bench>();
        qAddPostRoutine([] { shared.reset(); });
    }
    return *shared;
}

} // namespace bench
