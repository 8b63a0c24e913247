// tessix: the desktop program.

#include "backup/volume_lines.h"
#include "cli/project_import.h"
#include "import/import_task_request.h"
#include "local_databases/in_process_local_databases.h"
#include "project/ddl_generation.h"
#include "project/project_controller.h"
#include "project/project_details.h"
#include "project/settings_folder.h"
#include "tessix_version.h"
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
#include "workspace/shell/desktop_usage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <iostream>
#include <memory>
#include <thread>

using namespace tessix;

namespace {

// The unattended runs whose features this version does not have yet.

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

// Ends an unattended run once no schema refresh is under way: `message` (if any) on standard error, the
// program's exit status `status`.
void endUnattended(MainWindow& window, DesktopApplication& application, int status, const QString& message) {
    if (!message.isEmpty())
        std::cerr << "tessix: " << message.toStdString() << '\n';
    const auto end = [&window, &application, status] {
        application.requestWorkers().stop();
        window.close();
        QApplication::exit(status);
    };
    QTimer::singleShot(0, &window, [&window, end] { whenSchemaRefreshEnded(window, end); });
}

// "get_db_schema": once the project named on the command line is open, generates its database text, waits
// for the generation (and a schema refresh under way) to end and ends the program: 0 when the text was
// written, 1 otherwise.
void generateDdlUnattended(MainWindow& window, DesktopApplication& application) {
    auto finish = [&window, &application](int status, const QString& message) {
        endUnattended(window, application, status, message);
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

// An import task run without a window: its import and the thread that runs it.
struct UnattendedImport {
    explicit UnattendedImport(Reporter& reporter) : import(reporter) {}
    ProjectImport import;
    std::thread worker;
};

// "sample_import=TASK": once the project named on the command line is open, runs its saved import task on a
// thread of its own and ends the program: 0 with "N rows imported" on standard output, 1 with the message.
void importUnattended(MainWindow& window, DesktopApplication& application, const std::string& taskName) {
    auto finish = [&window, &application](int status, const QString& message) {
        endUnattended(window, application, status, message);
    };
    QObject::connect(&window, &MainWindow::initialized, &window, [&window, finish, taskName] {
        if (!window.projectActive()) {
            finish(1, "sample_import needs a project named on the command line");
            return;
        }
        const ProjectDetails details = window.projectController().currentDetails;
        auto run = std::make_shared<UnattendedImport>(window.reporter());
        TaskImport task;
        try {
            task = loadImportTask(projectFolder(details), taskName, window.reporter(), nowLocal());
        } catch (const std::exception& error) {
            finish(1, QString::fromStdString(error.what()));
            return;
        }
        run->import.client().copySettingsFrom(window.mainClient());
        run->worker = std::thread([&window, finish, run, details, task]() mutable {
            int status = 1;
            QString message;
            try {
                ImportRunSettings settings;
                settings.volumeSection = readVolumeSection;
                const ImportOutcome outcome = run->import.run(details, task.request, settings, task.taskFile);
                if (outcome.status == ImportStatus::Done) {
                    status = 0;
                    std::cout << outcome.rows << " rows imported" << std::endl;
                }
                message = QString::fromStdString(outcome.message);
            } catch (const std::exception& error) {
                message = QString::fromStdString(error.what());
            }
            QMetaObject::invokeMethod(&window, [finish, run, status, message] {
                run->worker.join();
                finish(status, message);
            });
        });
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
                         endUnattended(window, application, status, message);
                     });
    QObject::connect(&window, &MainWindow::initialized, page,
                     [&window, page] { whenSchemaRefreshEnded(window, [page] { page->runUnattended(); }); });
}

} // namespace

int main(int argc, char** argv) {
    QElapsedTimer sinceStart;
    sinceStart.start();
    const CommandLine commandLine(std::vector<std::string>(argv + 1, argv + argc));
    // Before the application object: printing the help or the version needs no display.
    if (commandLine.hasSwitch("--help") || commandLine.hasSwitch("-h")) {
        std::cout << desktopUsage();
        return 0;
    }
    if (commandLine.arguments() == std::vector<std::string>{"--version"}) {
        std::cout << "tessix " << kTessixVersion << '\n';
        return 0;
    }
    setNoInstall(commandLine.hasSwitch("noinstall"));

    DesktopApplication application(argc, argv);
    QApplication::setStyle("Fusion");
    QApplication::setApplicationName("Tessix Studio");
    // No display name: the window system would append it to a title that already starts with the product.
    QApplication::setWindowIcon(QIcon::fromTheme("tessix", QIcon::fromTheme("applications-development")));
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
    if (const std::string task = commandLine.switchValue("sample_import"); !task.empty())
        importUnattended(window, application, task);
    if (commandLine.hasSwitch("incremental_backup"))
        incrementalBackupUnattended(window, application);
    window.show();
    return application.exec();
}
