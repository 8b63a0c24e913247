// The main window's life: creation, first showing, the deferred start-up, activation and closing.

#include "client/client_environment.h"
#include "client/local_agent_host.h"
#include "client/request_workers.h"
#include "demo/demo_project.h"
#include "project/file_times.h"
#include "project/named_lock.h"
#include "project/project_controller.h"
#include "project/project_list.h"
#include "project/project_operations.h"
#include "project/settings_folder.h"
#include "project/workstation_id.h"
#include "ui/shell/main_window.h"
#include "ui/shell/page_stack.h"
#include "ui/shell/widget_property_host.h"
#include "util/error.h"
#include "util/reporter.h"
#include "util/text_file.h"

#include <QCloseEvent>
#include <QTimer>
#include <filesystem>

namespace tessix {

namespace fs = std::filesystem;

namespace {

// Appended to the title while any page is modified. refreshModifiedMarker removes exactly its
// length, four characters.
constexpr const char* kModifiedMarker = " (*)";
constexpr const char* kCloseWhileRunning = "Requests are still running. Cancel them and close Tessix Studio?";

} // namespace

// The client environment, with the settings folder and the debug switch, is set before the agent
// folder is refreshed. m_startedOk records whether that refresh succeeded.
void MainWindow::initialize() {
    ClientEnvironment environment = clientEnvironment();
    environment.settingsFolder = getSettingsFolder();
    environment.debug = m_commandLine.hasSwitch("debug");
    setClientEnvironment(environment);
    m_startedOk = refreshLocalAgentFolder(agentResourcesPath(), localAgentFolder(), m_reporter);
    sessionInstanceId();
    moveOldProjectListFile();
    // The placeholder is replaced in place, giving "Tessix Studio 1.0".
    m_firstTitle = "Tessix Studio [build]";
    m_firstTitle.replace("[build]", "1.0");
    setWindowTitle(m_firstTitle);
    // Project menus stay disabled and "Close project" stays hidden until a project opens.
    setProjectMenusEnabled(false);
    m_closeProject->setVisible(false);
}

// The base class handles the event first. m_shown makes onFirstShow run only on the first show.
void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    onFirstShow();
}

void MainWindow::onFirstShow() {
    m_projects->applicationSettings().formShown();
    applyAnsiCodePage();
    // The last-selected project name is read before closeCurrentProject and written back after it.
    // openStartProject therefore still sees the value from before that call.
    const std::string lastSelected = m_host->text("edLastSelectedProject");
    m_projects->closeCurrentProject();
    m_host->setText("edLastSelectedProject", lastSelected);
    // A failure loading projects or the workstation id is reported, not thrown. The timers below
    // start either way.
    try {
        m_projects->loadProjects();
        generateWorkStationId(m_projects->applicationSettings());
    } catch (const Error& error) {
        m_reporter.showError(error.what());
    }
    m_timerIsModified->start();
    m_timerInit->start();
}

void MainWindow::runDeferredStart() {
    // Stopping the init timer first means one start of the timer runs this body once.
    m_timerInit->stop();
    // When the projects settings file is missing, each listed project's details are loaded once. A
    // failing project is reported and the loop goes on to the next.
    if (!fs::exists(getSettingsFile(std::string(kProjectsFolderName)))) {
        setStatusText("Upgrading projects");
        for (int i = 0; i < projects().size(); ++i) {
            try {
                getProjectDetails(projects().at(i));
            } catch (const Error& error) {
                m_reporter.showError(error.what());
            }
        }
        setStatusText({});
    }
    openStartProject();
    // The start page is the first registered page. Only with an active project is it shown through
    // showPage, which also checks its button and activates it; otherwise its widget is just made
    // current.
    WorkspacePage& start = *m_registry.pages().front();
    m_pages->setCurrentWidget(start.widget());
    if (projectActive())
        m_pages->showPage(start);
    m_registry.forEach([this](WorkspacePage& page) { page.restoreSession(*m_host); });
    // With no project open and no unattended run, the user is sent to the project manager.
    if (!projectActive() && !m_commandLine.unattended())
        openProjectManager();
    emit initialized();
}

// Chooses the project in this order: the demo switch, then the "project" switch, then the first
// argument if it names a listed project, then the last-selected name. A "project" switch naming no
// listed project opens nothing and does not fall back to the last-selected one.
void MainWindow::openStartProject() {
    if (m_commandLine.hasSwitch("demo")) {
        openDemoProject();
        return;
    }
    std::string named = m_commandLine.switchValue("project");
    if (named.empty() && projects().findProject(m_commandLine.firstArgument()) >= 0)
        named = m_commandLine.firstArgument();
    if (!named.empty()) {
        openProjectReporting(projects().findProject(named));
        return;
    }
    const std::string last = m_host->text("edLastSelectedProject");
    const int index = projects().findProject(last);
    if (!last.empty() && index >= 0)
        openProjectReporting(index);
}

// Out-of-range indexes, including -1 from a failed lookup, return false. Any std::exception from
// opening is reported and also gives false.
bool MainWindow::openProjectReporting(int index) {
    if (index < 0 || index >= projects().size())
        return false;
    try {
        return m_projects->openProject(index);
    } catch (const std::exception& error) {
        m_reporter.showError(error.what());
        return false;
    }
}

// Any error while ensuring the demo project stops here. If the current project refuses to close,
// nothing opens. Pages receive the first demo query before the open and are told the open
// succeeded only afterwards.
void MainWindow::openDemoProject() {
    int index = -1;
    try {
        index = ensureDemoProject(projects());
    } catch (const Error& error) {
        m_reporter.showError(error.what());
        return;
    }
    if (!m_projects->closeCurrentProject())
        return;
    const QString firstQuery = QString::fromUtf8(kDemoFirstQuery.data(), qsizetype(kDemoFirstQuery.size()));
    m_registry.forEach([&firstQuery](WorkspacePage& page) { page.demoProjectOpening(firstQuery); });
    if (!openProjectReporting(index))
        return;
    m_registry.forEach([](WorkspacePage& page) { page.demoProjectOpened(); });
}

// A refused confirmation keeps the window open by ignoring the event.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (!confirmClose()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

// The questions come in order: running requests, the pages' questions, then the application
// settings' close query. Only after all of them pass does shutdown begin. m_closing turns
// refreshModifiedMarker into a no-op. A failed project save is reported, but the window still
// closes.
bool MainWindow::confirmClose() {
    if (m_workers.busy() && !m_questions.confirm(kCloseWhileRunning))
        return false;
    if (!pagesAllowClose() || !m_projects->applicationSettings().formCloseQuery())
        return false;
    m_closing = true;
    m_workers.stop();
    m_timerIsModified->stop();
    m_registry.forEach([this](WorkspacePage& page) { page.saveSession(*m_host); });
    if (projectActive()) {
        try {
            m_projects->projectSettings().saveProject();
        } catch (const Error& error) {
            m_reporter.showError(error.what());
        }
    }
    return true;
}

// The first question answered "no" stops the close, and later questions are not asked.
bool MainWindow::pagesAllowClose() {
    for (const std::string& question : m_registry.closeQuestions())
        if (!m_questions.confirm(question))
            return false;
    return true;
}

void MainWindow::applicationActivated() {
    m_registry.forEach([](WorkspacePage& page) { page.applicationActivated(); });
    ProjectDetails& details = m_projects->currentDetails;
    // Column sizes reload only with an active project whose column-sizes file changed since the
    // recorded time. Storing the new time after the read makes the next activation skip an
    // unchanged file.
    if (!details.active || !isFileChangedSince(details.columnSizesFile, details.projectColumnsSizesDt))
        return;
    try {
        m_host->setLines("edColumnSizes", readTextFileLines(details.columnSizesFile));
        details.projectColumnsSizesDt = fileModificationTime(details.columnSizesFile);
    } catch (const Error& error) {
        m_reporter.showError(error.what());
    }
}

// Example: "Tessix Studio 1.0" becomes "Tessix Studio 1.0 (*)" while a page is modified, and loses
// the last four characters again once nothing is. Checking the current ending keeps the marker
// from being added twice.
void MainWindow::refreshModifiedMarker() {
    if (m_closing)
        return;
    QString title = windowTitle();
    const bool marked = title.endsWith(kModifiedMarker);
    const bool modified = m_registry.anyModified();
    if (modified && !marked)
        setWindowTitle(title + kModifiedMarker);
    else if (!modified && marked)
        setWindowTitle(title.chopped(int(qstrlen(kModifiedMarker))));
}

} // namespace tessix
