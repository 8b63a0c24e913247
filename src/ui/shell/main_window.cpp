/*
 * Builds the main window in a fixed order. The pages register first, then each gets a button, then
 * the debug and settings pages, side panels, floating panels, status bar, actions, menus and tool
 * bar; only after those come the project window, project list and controller. Changes to the task
 * list show or hide the tasks panel. Cancel handlers come from the pages' owned task groups plus
 * the window's own "t5" schema refresh and "ti" generation groups. A 100 ms single-shot timer runs
 * the deferred start, and a one-second timer refreshes the modified marker.
 */
#include "ui/shell/main_window.h"

#include "client/agent_table.h"
#include "client/client_environment.h"
#include "client/local_agent_host.h"
#include "client/request_workers.h"
#include "project/file_times.h"
#include "project/named_lock.h"
#include "project/project_controller.h"
#include "project/project_list.h"
#include "project/settings_folder.h"
#include "ui/shell/debug_page.h"
#include "ui/shell/main_project_window.h"
#include "ui/shell/messages_panel.h"
#include "ui/shell/page_stack.h"
#include "ui/shell/please_wait_panel.h"
#include "ui/shell/project_picker.h"
#include "ui/shell/settings_page.h"
#include "ui/shell/shortcuts_panel.h"
#include "ui/shell/tasks_panel.h"
#include "ui/shell/widget_property_host.h"
#include "util/error.h"
#include "util/reporter.h"
#include "util/text_file.h"

#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

namespace tessix {

namespace {

// Minimum pixel widths of the three status fields; field 0 holds the status text and field 2, the
// only one that stretches, the project status.
constexpr int kStatusWidths[3] = {100, 50, 50};

} // namespace

MainWindow::MainWindow(const CommandLine& commandLine, Reporter& reporter, ProjectQuestions& questions,
                       RequestWorkers& workers, const PageRegistration& registerPages, QWidget* parent)
    : QMainWindow(parent), m_commandLine(commandLine), m_reporter(reporter), m_questions(questions),
      m_workers(workers) {
    setObjectName("FormMain");
    resize(1200, 800);
    m_host = std::make_unique<WidgetPropertyHost>(*this);
    m_pages = new PageStack(this);
    // Pages register before any button exists; an empty registry makes the constructor throw, so
    // the window always has a first page.
    registerPages(m_registry, PageContext{*this, *m_pages, *m_host, *this, m_registry});
    if (m_registry.empty())
        throw std::invalid_argument("the main window needs at least one page");
    // m_pageButtons gets one entry per page, in the registry's iteration order.
    m_registry.forEach([this](WorkspacePage& page) { m_pageButtons << m_pages->addPage(page); });
    QList<QAction*> debugCommands;
    m_registry.forEach([&debugCommands](WorkspacePage& page) { debugCommands << page.debugPageActions(); });
    // The debug page gets every page's developer commands. It and the settings page are added with
    // addWidget, so they have no entry in m_pageButtons.
    m_debugPage = new DebugPage(debugCommands, m_pages);
    m_pages->addWidget(m_debugPage);
    m_settingsPage = new SettingsPage(m_pages);
    m_pages->addWidget(m_settingsPage);
    setCentralWidget(withSidePanels(m_registry, m_pages));
    buildPanels();
    buildStatusBar();
    buildActions();
    buildMenus();
    buildToolBar();
    connectSettingsPage();

    m_projectWindow = std::make_unique<MainProjectWindow>(*this);
    m_projectList = std::make_unique<ProjectList>();
    m_projects =
        std::make_unique<ProjectController>(*m_projectList, *m_host, *m_projectWindow, reporter, workers);
    m_alerts.setSettingsFolder(getSettingsFolder());
    // Default dialogs; setDialogServiceFactory replaces them and also shows or hides the matching
    // menu items.
    m_dialogs = projectPickerDialogs(*this);

    // Each change refreshes the panel, then shows it while any task is in progress or hides it
    // once none is.
    m_tasks.onChanged = [this] {
        m_tasksPanel->refresh();
        if (m_tasks.tasksInProgress())
            showTasksPanel();
        else
            m_tasksPanel->hide();
    };
    m_registry.forEach([this](WorkspacePage& page) {
        for (OwnedTaskGroup& owned : page.ownedTasks()) {
            // Only groups flagged cancelledByMainPanel answer the main please-wait panel's Cancel,
            // but every owned group gets its handler, moved out of what ownedTasks() returned.
            if (owned.cancelledByMainPanel)
                m_mainPanelGroups.push_back(owned.groupId);
            m_tasks.setGroupCancelHandler(owned.groupId, std::move(owned.onCancel));
        }
    });
    // The AgentTable argument is ignored; these two cancel the controller's schema refresh and DDL
    // generation.
    m_tasks.setGroupCancelHandler("t5", [this](AgentTable*) { m_projects->schemaRefresh().cancel(); });
    m_tasks.setGroupCancelHandler("ti", [this](AgentTable*) { m_projects->ddlGeneration().cancel(); });
    connect(qApp, &QApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // Activation is ignored once closing has begun.
        if (state == Qt::ApplicationActive && !m_closing)
            applicationActivated();
    });

    m_timerInit = new QTimer(this);
    // Single shot: runDeferredStart runs once, 100 ms after each start of the timer.
    m_timerInit->setSingleShot(true);
    m_timerInit->setInterval(100);
    connect(m_timerInit, &QTimer::timeout, this, &MainWindow::runDeferredStart);
    m_timerIsModified = new QTimer(this);
    // Repeats every second, so the modified marker is polled rather than updated on each edit.
    m_timerIsModified->setInterval(1000);
    connect(m_timerIsModified, &QTimer::timeout, this, &MainWindow::refreshModifiedMarker);
    initialize();
}

MainWindow::~MainWindow() {
    // Closing has stopped them already, unless the window goes without closing.
    m_workers.stop();
    // The pages' widgets go before the page objects that their reactions refer to.
    delete m_pages;
}

void MainWindow::setDialogServiceFactory(const DialogServiceFactory& factory) {
    // The factory runs with the finished window. An empty newProject hides both its menu item and
    // its tool bar button, and an empty executeHugeSql hides its item.
    m_dialogs = factory(*this);
    m_newProject->setVisible(bool(m_dialogs.newProject));
    m_newProjectButton->setVisible(bool(m_dialogs.newProject));
    m_executeHugeSql->setVisible(bool(m_dialogs.executeHugeSql));
}

void MainWindow::buildPanels() {
    m_pleaseWaitMain =
        new PleaseWaitPanel("panelPleaseWaitMain", {}, tr("Processing request. Please wait..."), this);
    // Cancels only the groups the pages flagged for the main panel; the group handlers set in the
    // constructor do the actual cancelling.
    connect(m_pleaseWaitMain, &PleaseWaitPanel::cancelClicked, this, [this] {
        for (const std::string& group : m_mainPanelGroups)
            m_tasks.cancelTaskByGroupId(group);
    });
    m_pleaseWaitGeneric = new PleaseWaitPanel("panelPleaseWaitGeneric", {}, tr("Please wait..."), this);
    // The generic panel only raises a flag; the code running under it has to poll
    // genericCancelRequested.
    connect(m_pleaseWaitGeneric, &PleaseWaitPanel::cancelClicked, this, [this] { m_genericCancel = true; });
    m_tasksPanel = new TasksPanel(m_tasks, this);
    m_messagesPanel = new MessagesPanel(this);
    m_shortcutsPanel = new ShortcutsPanel(this);
}

void MainWindow::buildStatusBar() {
    statusBar()->setObjectName("StatusBar1");
    for (int i = 0; i < 3; ++i) {
        m_statusFields[i] = new QLabel(this);
        m_statusFields[i]->setObjectName(QString("StatusBar1Field%1").arg(i));
        m_statusFields[i]->setMinimumWidth(kStatusWidths[i]);
        // Stretch factor 1 on the last field lets it take the spare width.
        statusBar()->addWidget(m_statusFields[i], i == 2 ? 1 : 0);
    }
    setProjectStatus("<no project>");
}

void MainWindow::setMainPleaseWait(int state, const QString& message) {
    m_pleaseWaitMain->setState(state, message);
}

void MainWindow::setPleaseWait(PleaseWaitPanel* panel, int state, const QString& message) {
    // State 1 with an empty message shows "Please wait..."; with any other state the message
    // passes through unchanged.
    panel->setState(state, state == 1 && message.isEmpty() ? tr("Please wait...") : message);
}

void MainWindow::setGenericPleaseWait(int state, const QString& message) {
    // Showing the panel clears an earlier Cancel, so genericCancelRequested covers only the
    // current showing.
    if (state == 1)
        m_genericCancel = false;
    setPleaseWait(m_pleaseWaitGeneric, state, message);
}

void MainWindow::setStatusText(const QString& text) {
    m_statusFields[0]->setText(text);
}

void MainWindow::setProjectStatus(const QString& text) {
    m_statusFields[2]->setText(text);
}

QString MainWindow::statusText(int field) const {
    // `field` indexes the three status labels, so it must be 0 to 2.
    return m_statusFields[field]->text();
}

void MainWindow::showAlert(const QString& text) {
    m_alerts.showAlert(text);
}

void MainWindow::logMessage(const QString& text) {
    // The panel is placed near the lower right corner, 8 px from the right and 188 px above the
    // bottom, only when it appears; a visible panel keeps its position.
    if (!m_messagesPanel->isVisible()) {
        m_messagesPanel->move(width() - m_messagesPanel->width() - 8,
                              height() - m_messagesPanel->height() - 188);
        m_messagesPanel->show();
        m_messagesPanel->raise();
    }
    m_messagesPanel->addMessage(text);
}

void MainWindow::showTasksPanel() {
    if (!m_tasksPanel->isVisible()) {
        // Placed lower than the messages panel, 48 px above the bottom. It is raised and repainted
        // on every call; repaint paints at once instead of waiting for the event loop.
        m_tasksPanel->move(width() - m_tasksPanel->width() - 8, height() - m_tasksPanel->height() - 48);
        m_tasksPanel->show();
    }
    m_tasksPanel->raise();
    m_tasksPanel->repaint();
}

bool MainWindow::projectActive() const {
    return m_projects->currentDetails.active;
}

bool MainWindow::ensureProjectOpen() {
    // After the dialog, reports whether a project is now active; false when the user opened none
    // or the dialog did not run.
    if (!projectActive())
        openProjectManager();
    return projectActive();
}

AgentTable& MainWindow::mainClient() {
    return m_projects->mainClient();
}

std::shared_ptr<AgentTable> MainWindow::newRequestClient() {
    // Each call makes a new client that copies the main client's settings but keeps its settings
    // in the current project's folder.
    auto request = std::make_shared<AgentTable>(m_reporter);
    request->copySettingsFrom(mainClient());
    request->settings().settingsFolder = projectFolder(m_projects->currentDetails);
    return request;
}

ProjectList& MainWindow::projects() {
    return *m_projectList;
}

WorkspacePage* MainWindow::currentPage() const {
    return m_pages->currentPage();
}

void MainWindow::saveColumnSizes(const std::vector<std::string>& lines) {
    ProjectDetails& details = m_projects->currentDetails;
    // Without an active project nothing is written.
    if (!details.active)
        return;
    try {
        writeTextFileLines(details.columnSizesFile, lines);
        // The time is read only after a successful write; a failing write or time read is shown as
        // an error and leaves the old time in place.
        details.projectColumnsSizesDt = fileModificationTime(details.columnSizesFile);
    } catch (const Error& error) {
        m_reporter.showError(error.what());
    }
}

void MainWindow::setProjectMenusEnabled(bool enabled) {
    m_executeHugeSql->setEnabled(enabled);
}

SchemaGenerationPanel& MainWindow::schemaGenerationPanel() {
    return *m_projectWindow->generationPanel();
}

LocalDatabases& MainWindow::localDatabases() {
    // Throws unless setLocalDatabases gave a non-null list.
    if (!m_localDatabases)
        throw Error("This machine's databases cannot be listed here");
    return *m_localDatabases;
}

void MainWindow::openProjectManager() {
    std::unique_ptr<NamedLock> lock;
    try {
        // `lock` lives until the function returns, so it covers the modal dialog. A thrown Error
        // is shown, and a null lock means another holder already has it.
        lock = NamedLock::tryAcquire(lockNameOf("tessix_project_manager2"));
    } catch (const Error& error) {
        m_reporter.showError(error.what());
        return;
    }
    if (!lock) {
        m_reporter.showInfo("Project manager is already active in another Tessix StudioL instance");
        return;
    }
    // With an empty projectManager function nothing opens, even though the lock was taken.
    if (m_dialogs.projectManager)
        m_dialogs.projectManager();
}

} // namespace tessix
