// The main window's actions, menus, tool bar and the commands behind them.

#include "client/agent_table.h"
#include "client/client_environment.h"
#include "client/local_agent_host.h"
#include "project/program_settings.h"
#include "project/project_controller.h"
#include "ui/shell/debug_page.h"
#include "ui/shell/main_window.h"
#include "ui/shell/page_stack.h"
#include "ui/shell/settings_page.h"
#include "ui/shell/shell_services.h"
#include "ui/shell/shortcuts_panel.h"
#include "ui/widgets/icons.h"
#include "util/reporter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLayout>
#include <QMenuBar>
#include <QToolBar>

namespace tessix {

// Builds the window-level actions. buildMenus later looks up "ActionProjectsList" and
// "Action_Settings" by object name, so they must exist by then. buildToolBar gathers the keys of
// every window action, so it must run after this too.
void MainWindow::buildActions() {
    // Each action is parented to the window and added to it, so its keys work from anywhere in the
    // window even if it sits in no menu. Qt::WindowShortcut keeps those keys from firing in other
    // top-level windows.
    auto action = [this](const char* objectName, QList<QKeySequence> keys, auto handler) {
        auto* created = new QAction(this);
        created->setObjectName(objectName);
        created->setShortcuts(keys);
        created->setShortcutContext(Qt::WindowShortcut);
        connect(created, &QAction::triggered, this, handler);
        addAction(created);
        return created;
    };
    // Either key sequence opens the project manager.
    action("ActionProjectsList", {QKeySequence("Ctrl+L"), QKeySequence("Ctrl+Shift+L")},
           &MainWindow::openProjectManager);
    // Always shows the local-agent Tools items and tells each page that debug mode is revealed. It
    // switches to the debug page only when no page is current or the current page's editor lacks
    // focus. For example, Ctrl+Shift+D typed inside an editor reveals the commands but stays on
    // that page.
    action("Action_Debug", {QKeySequence("Ctrl+Shift+D")}, [this] {
        showDebugActions();
        WorkspacePage* current = currentPage();
        if (!current || !current->editorHasFocus())
            m_pages->setCurrentWidget(m_debugPage);
    })->setText(tr("Debug page and developer commands"));
    // Escape goes first to the pages and to the shortcuts panel. The settings page closes only
    // when none of them used the key.
    action("ActionEscape", {Qt::Key_Escape}, [this] {
        if (!handleEscape())
            closeSettingsPage();
    })->setText(tr("Close the open panel"));
    action("Action_Settings", {QKeySequence("Ctrl+Shift+O")}, &MainWindow::showSettingsPage)
        ->setText(tr("Options"));
    // Finds the settings page's labs check box by its object name and flips it. The box's toggled
    // signal, connected in connectSettingsPage, then shows or hides the labs page buttons.
    action("ActionShowLabs", {QKeySequence("Ctrl+Shift+Alt+L")},
           [this] { m_settingsPage->findChild<QCheckBox*>(kShowLabsControl)->toggle(); })
        ->setText(tr("Show labs"));
    // Adding the pages' window actions to the window makes their keys window-wide. shortcutsText
    // leaves these out of the global list and lets each page describe them.
    m_registry.forEach([this](WorkspacePage& page) { addActions(page.windowActions()); });
}

void MainWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    // Starts hidden. A click does nothing unless a new-project dialog callback has been set.
    m_newProject = file->addAction(themeIcon("document-new"), tr("New project"), this, [this] {
        if (m_dialogs.newProject)
            m_dialogs.newProject();
    });
    m_newProject->setVisible(false);
    // The menu item is the action itself: a second action on Ctrl+L would make the key ambiguous.
    QAction* projectsList = findChild<QAction*>("ActionProjectsList");
    projectsList->setText(tr("Projects List"));
    projectsList->setIcon(themeIcon("folder-open", QStyle::SP_DirOpenIcon));
    file->addAction(projectsList);
    // After the current project closes, the project manager opens if no project is left active, so
    // the user can pick another.
    m_closeProject = file->addAction(tr("Close project"), this, [this] {
        m_projects->closeCurrentProject();
        if (!projectActive())
            openProjectManager();
    });
    m_closeProject->setObjectName("miCloseProject");
    file->addSeparator();
    m_registry.forEach([file](WorkspacePage& page) { file->addActions(page.fileMenuActions()); });
    file->addSeparator();
    // This item lives on the File menu, not in the window's own action list. That is why
    // buildToolBar adds its Ctrl+N by hand.
    QAction* spawn = file->addAction(tr("Spawn new session"), this, &MainWindow::spawnNewSession);
    spawn->setObjectName("miSpawnNewSession");
    spawn->setShortcut(QKeySequence("Ctrl+N"));
    file->addSeparator();
    file->addAction(themeIcon("application-exit"), tr("Exit"), this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    m_registry.forEach([edit](WorkspacePage& page) { edit->addActions(page.editMenuActions()); });

    QMenu* database = menuBar()->addMenu(tr("&Database"));
    m_registry.forEach([database](WorkspacePage& page) { database->addActions(page.databaseMenuActions()); });
    database->addSeparator();
    // Hidden, like "New project". It runs only when the dialog callback is set.
    m_executeHugeSql = database->addAction(tr("Execute Huge Sql"), this, [this] {
        if (m_dialogs.executeHugeSql)
            m_dialogs.executeHugeSql();
    });
    m_executeHugeSql->setObjectName("miExecuteHugeSql");
    m_executeHugeSql->setVisible(false);

    // Every page, also one without a key of its own, can be reached from the keyboard (Alt+V).
    QMenu* view = menuBar()->addMenu(tr("&View"));
    view->addActions(m_pageButtons);

    QMenu* tools = menuBar()->addMenu(tr("&Tools"));
    // Order matters: index 0 is start, 1 is test, 2 is stop. All three stay hidden until
    // showDebugActions reveals them.
    m_localAgentActions = {tools->addAction(tr("Start TessixService"), this, &MainWindow::startLocalAgent),
                           tools->addAction(tr("Test TessixService"), this, &MainWindow::testLocalAgent),
                           tools->addAction(tr("Stop TessixService"), this, &MainWindow::stopLocalAgent)};
    m_localAgentActions[0]->setObjectName("miStartTessixService");
    m_localAgentActions[1]->setObjectName("miTestTessixService");
    m_localAgentActions[2]->setObjectName("miStopTessixService");
    for (QAction* item : m_localAgentActions)
        item->setVisible(false);
    // The menu item is the action itself, as for "Projects List".
    tools->addAction(findChild<QAction*>("Action_Settings"));

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(tr("Shortcuts"), this, &MainWindow::showShortcuts)->setObjectName("miShortcuts");
    help->addAction(themeIcon("help-about"), tr("About"), this, &MainWindow::showAbout)
        ->setObjectName("miAbout");
}

void MainWindow::buildToolBar() {
    QToolBar* bar = addToolBar(tr("Main"));
    bar->setObjectName("ToolBarMainTop");
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Every page button fits at 1280 pixels: small icons, and no room between the buttons.
    bar->setIconSize(QSize(16, 16));
    bar->layout()->setSpacing(0);
    // Starts hidden and runs the same optional new-project callback as the File menu item.
    m_newProjectButton =
        bar->addAction(themeIcon("document-new", QStyle::SP_FileIcon), tr("New project"), this, [this] {
            if (m_dialogs.newProject)
                m_dialogs.newProject();
        });
    m_newProjectButton->setVisible(false);
    bar->addAction(themeIcon("folder-open", QStyle::SP_DirOpenIcon), tr("Open project"), this,
                   &MainWindow::openProjectManager)
        ->setObjectName("bOpenProject");
    m_registry.forEach([bar](WorkspacePage& page) { bar->addActions(page.toolBarActions()); });
    bar->addSeparator();
    bar->addActions(m_pageButtons);
    // The page buttons' keys work wherever the focus is in the window.
    addActions(m_pageButtons);
    // The editors give up the keys of the window's actions, so that the actions work while they have the
    // focus.
    QList<QKeySequence> keys;
    // actions() holds only the actions added to the window itself: the buildActions ones, the
    // pages' window actions and the page buttons added just above. Menu-only items are not
    // included.
    for (QAction* each : actions())
        keys << each->shortcuts();
    // The "Spawn new session" key comes from a menu item that is not in actions(), so it is listed
    // explicitly.
    keys << QKeySequence("Ctrl+N");
    m_registry.forEach([&keys](WorkspacePage& page) { page.yieldWindowKeys(keys); });
}

// The registry asks the current page first and then the others. Only if none used Escape does a
// visible shortcuts panel get hidden. False tells the caller that nothing used the key.
bool MainWindow::handleEscape() {
    if (m_registry.routeEscape(currentPage()))
        return true;
    if (m_shortcutsPanel->isVisible()) {
        m_shortcutsPanel->hide();
        return true;
    }
    return false;
}

void MainWindow::showDebugActions() {
    for (QAction* item : m_localAgentActions)
        item->setVisible(true);
    m_registry.forEach([](WorkspacePage& page) { page.debugRevealed(); });
}

// The application settings are saved before the second process starts.
void MainWindow::spawnNewSession() {
    m_projects->applicationSettings().saveProject();
    startNewSession();
}

// Extra arguments go in front of the command's own. For example, extra {"x"} together with the
// noinstall switch gives {"x", "noinstall"}. If the start fails, the reporter shows an error
// naming the program file.
void MainWindow::startNewSession(const QStringList& extraArguments) {
    ProgramCommand command = newSessionCommand(m_commandLine, QCoreApplication::applicationFilePath());
    command.arguments = extraArguments + command.arguments;
    if (!m_startProgram(command))
        m_reporter.showError("Could not start " + command.program.toStdString());
}

// ensureLocalAgent yields the port. The alert appears only for a positive port; zero or a negative
// value shows nothing here.
void MainWindow::startLocalAgent() {
    const int port = mainClient().ensureLocalAgent();
    if (port > 0)
        showAlert(tr("TessixService is running on port %1").arg(port));
}

// The probe is a separate AgentTable that takes the main client's settings. The URL opens only
// when useLocalAgent returns true.
void MainWindow::testLocalAgent() {
    AgentTable probe(m_reporter);
    probe.copySettingsFrom(mainClient());
    if (probe.useLocalAgent())
        shellOpen(probe.settings().mssqlApplicationUrl, {}, {}, m_reporter);
}

// The qualified name calls the namespace function. Unqualified, the name would resolve to this
// member function itself.
void MainWindow::stopLocalAgent() {
    tessix::stopLocalAgent(localAgentFolder());
}

} // namespace tessix
