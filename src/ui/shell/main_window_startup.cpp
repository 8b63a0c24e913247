// The main window's life: creation, first showing, the deferred start-up, activation and closing.

#include "client/client_environment.h"
#include "client/local_agent_host.h"
#include "demo/demo_project.h"
#include "project/file_times.h"
#include "project/named_lock.h"
#include "project/project_controller.h"
#include "project/project_list.h"
#include "project/settings_folder.h"
#include "project/workstation_id.h"
#include "ui/query/query_page.h"
#include "ui/query/sql_editor.h"
#include "ui/results/result_views.h"
#include "ui/shell/debug_page.h"
#include "ui/shell/main_window.h"
#include "ui/shell/widget_property_host.h"
#include "util/error.h"
#include "util/reporter.h"
#include "util/text_file.h"
#include "workspace/query/query_pages.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTimer>
#include <filesystem>

namespace tessix {

namespace fs = std::filesystem;

namespace {

constexpr const char* kModifiedMarker = " (*)";

} // namespace

void MainWindow::FormCreate() {
    ClientEnvironment environment = clientEnvironment();
    environment.settingsFolder = GetSettingsFolder();
    environment.debug = m_commandLine.HasSwitch("debug");
    setClientEnvironment(environment);
    m_startedOk = RefreshLocalAgentFolder(agentResourcesPath(), localAgentFolder(), m_reporter);
    SessionInstanceId();
    moveOldProjectListFile();
    m_firstTitle = "Tessix Studio [build]";
    m_firstTitle.replace("[build]", "1.0");
    setWindowTitle(m_firstTitle);
    setProjectMenusEnabled(false);
    m_closeProject->setVisible(false);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    FormShow();
}

void MainWindow::FormShow() {
    m_projects->ApplicationSettings().formShown();
    const std::string lastSelected = m_host->text("edLastSelectedProject");
    m_projects->CloseCurrentProject();
    m_host->setText("edLastSelectedProject", lastSelected);
    try {
        m_projects->loadProjects();
        GenerateWorkStationId(m_projects->ApplicationSettings());
    } catch (const Error& error) {
        m_reporter.showError(error.what());
    }
    m_timerIsModified->start();
    m_timerInit->start();
}

void MainWindow::TimerInitTimer() {
    m_timerInit->stop();
    if (!fs::exists(GetSettingsFile(std::string(kProjectsFolderName)))) {
        SetStatus0("Upgrading projects");
        for (int i = 0; i < projects().size(); ++i) {
            try {
                GetProjectDetails(projects().at(i));
            } catch (const Error& error) {
                m_reporter.showError(error.what());
            }
        }
        SetStatus0({});
    }
    openStartProject();
    m_pages->setCurrentWidget(m_queryPage);
    if (projectActive())
        showQueryPage();
    const double splitter = m_host->number("edSplitterHeight");
    if (splitter > 0)
        m_queryPage->setEditorHeight(int(splitter));
    if (!projectActive())
        ActionProjectsListExecute();
    emit initialized();
}

void MainWindow::openStartProject() {
    if (m_commandLine.HasSwitch("demo")) {
        openDemoProject();
        return;
    }
    std::string named = m_commandLine.SwitchValue("project");
    if (named.empty() && projects().FindProject(m_commandLine.firstArgument()) >= 0)
        named = m_commandLine.firstArgument();
    if (!named.empty()) {
        openProjectReporting(projects().FindProject(named));
        return;
    }
    const std::string last = m_host->text("edLastSelectedProject");
    const int index = projects().FindProject(last);
    if (!last.empty() && index >= 0)
        openProjectReporting(index);
}

bool MainWindow::openProjectReporting(int index) {
    if (index < 0 || index >= projects().size())
        return false;
    try {
        return m_projects->OpenProject(index);
    } catch (const std::exception& error) {
        m_reporter.showError(error.what());
        return false;
    }
}

void MainWindow::openDemoProject() {
    int index = -1;
    try {
        index = ensureDemoProject(projects());
    } catch (const Error& error) {
        m_reporter.showError(error.what());
        return;
    }
    if (!m_projects->CloseCurrentProject())
        return;
    // The project opens on the page that holds the editor's text, so the demo query becomes its page.
    SqlEditor* editor = m_queryPage->editor();
    editor->setText(QString::fromUtf8(kDemoFirstQuery.data(), qsizetype(kDemoFirstQuery.size())));
    editor->setModified(false);
    if (!openProjectReporting(index))
        return;
    showQueryPage();
    editor->selectOffsets(0, 0);
    m_queryPage->bExecuteSqlClick();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

bool MainWindow::FormCloseQuery() {
    if (!m_projects->ApplicationSettings().formCloseQuery())
        return false;
    m_closing = true;
    m_timerIsModified->stop();
    QueryPages& pages = m_queryPage->pages();
    pages.AutoSaveCurrentEditor();
    pages.ReleaseEditorMutex();
    m_host->setText("edLastSQL", m_queryPage->editor()->text().toStdString());
    if (projectActive()) {
        try {
            m_projects->ProjectSettings().SaveProject();
        } catch (const Error& error) {
            m_reporter.showError(error.what());
        }
    }
    return true;
}

void MainWindow::applicationActivated() {
    m_queryPage->pages().reloadKeepingSelection();
    ProjectDetails& details = m_projects->CurrentDetails;
    if (!details.Active || !IsFileChangedSince(details.ColumnSizesFile, details.ProjectColumnsSizesDt))
        return;
    try {
        m_host->setLines("edColumnSizes", readTextFileLines(details.ColumnSizesFile));
        details.ProjectColumnsSizesDt = fileModificationTime(details.ColumnSizesFile);
    } catch (const Error& error) {
        m_reporter.showError(error.what());
    }
}

void MainWindow::saveColumnSizes(const std::vector<std::string>& lines) {
    ProjectDetails& details = m_projects->CurrentDetails;
    if (!details.Active)
        return;
    try {
        writeTextFileLines(details.ColumnSizesFile, lines);
        details.ProjectColumnsSizesDt = fileModificationTime(details.ColumnSizesFile);
    } catch (const Error& error) {
        m_reporter.showError(error.what());
    }
}

void MainWindow::TimerIsModifiedTimer() {
    if (m_closing)
        return;
    QString title = windowTitle();
    const bool marked = title.endsWith(kModifiedMarker);
    const bool modified = m_queryPage->editor()->isModified();
    if (modified && !marked)
        setWindowTitle(title + kModifiedMarker);
    else if (!modified && marked)
        setWindowTitle(title.chopped(int(qstrlen(kModifiedMarker))));
    m_debugPage->setCurrentEditorFileName(
        QString::fromStdString(fs::path(m_queryPage->pages().currentPath()).filename().string()));
}

} // namespace tessix
