// tessix: the desktop program.

#include "local_databases/in_process_local_databases.h"
#include "project/ddl_generation.h"
#include "project/project_controller.h"
#include "project/settings_folder.h"
#include "ui/backup/backup_workspace_page.h"
#include "ui/built_in_pages.h"
#include "ui/dialogs/project_dialogs.h"
#include "ui/shell/desktop_application.h"
#include "ui/shell/gui_reporter.h"
#include "ui/shell/main_window.h"
#include "ui/shell/shell_services.h"
#include "util/reporter.h"
#include "workspace/shell/command_line.h"
#include "workspace/shell/crash_handler.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <iostream>

using namespace tessix;

namespace {

// The unattended runs whose features this version does not have yet.
constexpr const char* kUnavailableSwitches[] = {"sample_import"};

void offerCrashReport(Reporter& reporter) {
    std::optional<std::filesystem::path> report = takeCrashReport(getSettingsFolder());
    if (!report)
        return;
    const QString path = QString::fromStdString(report->string());
    if (QMessageBox::question(
            nullptr, "Tessix Studio",
            QObject::tr("Tessix Studio ended unexpectedly last time. A report was saved as\n%1\n\n"
                        "Open it now?")
                .arg(path)) == QMessageBox::Yes)
        shellOpen(report->string(), {}, {}, reporter);
}

// Calls `then` once no schema refresh of the open project is under way (one still running writes the schema
// cache when it ends).
void whenSchemaRefreshEnded(MainWindow& window, const std::function<void()>& then) {
    if (!window.projectController().schemaRefresh().running()) {
        then();
        return;
    }
    QTimer::singleShot(50, &window, [&window, then] { whenSchemaRefreshEnded(window, then); });
}

// "get_db_schema": once the project named on the command line is open, generates its database text, waits
// for the generation (and a schema refresh under way) to end and ends the program: 0 when the text was
// written, 1 otherwise.
void generateDdlUnattended(MainWindow& window, DesktopApplication& application) {
    auto finish = [&window, &application](int status, const QString& message) {
        if (!message.isEmpty())
            std::cerr << "tessix: " << message.toStdString() << '\n';
        const auto end = [&window, &application, status] {
            application.requestWorkers().stop();
            window.close();
            QApplication::exit(status);
        };
        QTimer::singleShot(0, &window, [&window, end] { whenSchemaRefreshEnded(window, end); });
    };
    QObject::connect(
        &window, &MainWindow::ddlGenerationFinished, &window, [finish](bool written, const QString& message) {
            finish(written ? 0 : 1, written ? QString() : message.isEmpty() ? "no database text" : message);
        });
    QObject::connect(&window, &MainWindow::initialized, &window, [&window, finish] {
        if (!window.projectActive()) {
            finish(1, "get_db_schema needs a project named on the command line");
            return;
        }
        // Opening a project without its database text has started a generation already.
        if (!window.projectController().ddlGeneration().running() &&
            !window.projectController().generateDdl())
            finish(1, "the database text could not be generated");
    });
}

// "incremental_backup": once the project named on the command line is open, runs its incremental backup
// without questions on the backup page and ends the program: 0 once the run completed (and the files page's
// download after it ended), 1 with the message otherwise.
void incrementalBackupUnattended(MainWindow& window, DesktopApplication& application) {
    BackupWorkspacePage* page = window.pages().find<BackupWorkspacePage>();
    if (!page)
        return;
    QObject::connect(page, &BackupWorkspacePage::unattendedEnded, &window,
                     [&window, &application](int status, const QString& message) {
                         if (!message.isEmpty())
                             std::cerr << "tessix: " << message.toStdString() << '\n';
                         QTimer::singleShot(0, &window, [&window, &application, status] {
                             application.requestWorkers().stop();
                             window.close();
                             QApplication::exit(status);
                         });
                     });
    QObject::connect(&window, &MainWindow::initialized, page,
                     [&window, page] { whenSchemaRefreshEnded(window, [page] { page->runUnattended(); }); });
}

} // namespace

int main(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    const CommandLine commandLine(std::vector<std::string>(argv + 1, argv + argc));
    for (const char* name : kUnavailableSwitches)
        if (commandLine.hasSwitch(name)) {
            std::cerr << "tessix: \"" << name << "\" is not available in this version of Tessix Studio.\n";
            return 2;
        }
    setNoInstall(commandLine.hasSwitch("noinstall"));

    DesktopApplication application(argc, argv);
    QApplication::setStyle("Fusion");
    QApplication::setApplicationName("Tessix Studio");
    // No display name: the window system would append it to a title that already starts with the product.
    QApplication::setWindowIcon(QIcon::fromTheme("applications-development"));
    installCrashHandler(getSettingsFolder());
    // An unattended run writes its messages to standard error: a message box would wait for nobody.
    GuiReporter guiReporter;
    StderrReporter stderrReporter;
    Reporter& reporter = commandLine.unattended() ? static_cast<Reporter&>(stderrReporter) : guiReporter;
    GuiQuestions questions;
    if (!commandLine.unattended())
        offerCrashReport(reporter);

    InProcessLocalDatabases localDatabases;
    MainWindow window(commandLine, reporter, questions, application.requestWorkers(), registerBuiltInPages);
    window.setLocalDatabases(&localDatabases);
    window.setDialogServiceFactory(
        [&localDatabases](MainWindow& shown) { return projectDialogs(shown, localDatabases); });
    guiReporter.setNoticeHandler(
        [&window](const std::string& text) { window.showAlert(QString::fromStdString(text)); });
    if (!window.startedOk())
        return 1;
    if (commandLine.hasSwitch("exit_when_shown")) {
        // For the start-up benchmark: report when the window is up and ready, then end without asking about
        // the requests still running (the demo's first query).
        QObject::connect(&window, &MainWindow::initialized, &application, [&] {
            std::cout << "tessix: main window shown after " << sinceStart.elapsed() << " ms" << std::endl;
            QTimer::singleShot(0, &window, [&] {
                application.requestWorkers().stop();
                window.close();
            });
        });
    }
    if (commandLine.hasSwitch("get_db_schema"))
        generateDdlUnattended(window, application);
    if (commandLine.hasSwitch("incremental_backup"))
        incrementalBackupUnattended(window, application);
    window.show();
    return application.exec();
}
