// The main window's actions, menus, tool bar and the commands behind them.

#include "client/agent_table.h"
#include "client/client_environment.h"
#include "client/local_agent_host.h"
#include "project/project_controller.h"
#include "ui/query/query_page.h"
#include "ui/query/query_pages.h"
#include "ui/query/query_search_panel.h"
#include "ui/query/sql_editor.h"
#include "ui/results/result_views.h"
#include "ui/shell/debug_page.h"
#include "ui/shell/main_window.h"
#include "ui/shell/shell_services.h"
#include "ui/shell/shortcuts_panel.h"
#include "ui/widgets/icons.h"
#include "util/reporter.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QStackedWidget>
#include <QToolBar>

namespace tessix {

namespace {

SqlEditor* focusedEditor() {
    return qobject_cast<SqlEditor*>(QApplication::focusWidget());
}

} // namespace

void MainWindow::buildActions() {
    auto action = [this](const char* objectName, QList<QKeySequence> keys, auto handler) {
        auto* created = new QAction(this);
        created->setObjectName(objectName);
        created->setShortcuts(keys);
        created->setShortcutContext(Qt::WindowShortcut);
        connect(created, &QAction::triggered, this, handler);
        addAction(created);
        return created;
    };
    action("ActionExecuteSql", {Qt::Key_F5}, [this] {
        QWidget* focus = QApplication::focusWidget();
        if (currentPage() != m_queryPage ||
            focus == static_cast<QWidget*>(m_queryPage->searchPanel()->searchEdit()))
            return;
        if (focusedEditor() == m_queryPage->searchPanel()->preview()) {
            const QString selected = m_queryPage->searchPanel()->preview()->selectedText();
            if (!selected.trimmed().isEmpty())
                m_queryPage->AppendStatementAndExecute(selected);
            return;
        }
        if (ensureProjectOpen())
            m_queryPage->bExecuteSqlClick();
    });
    action("ActionProjectsList", {QKeySequence("Ctrl+L"), QKeySequence("Ctrl+Shift+L")},
           &MainWindow::ActionProjectsListExecute);
    action("ActionFocusSql", {QKeySequence("Ctrl+Tab")}, [this] {
        if (projectActive())
            showQueryPage();
    });
    action("ActionShowTab_QueryView", {QKeySequence("Ctrl+Q")}, [this] {
        if (!projectActive())
            return;
        m_queryPage->results()->showGridView();
        m_queryPage->editor()->setFocus();
    });
    action("ActionShowTab_HTMLView", {QKeySequence("Ctrl+W")}, [this] {
        if (projectActive())
            m_queryPage->results()->showHtmlView();
    });
    action("ActionResizeUp", {QKeySequence("Ctrl+Up")}, [this] {
        if (projectActive())
            m_queryPage->resizeEditor(-1);
    });
    action("ActionResizeDown", {QKeySequence("Ctrl+Down")}, [this] {
        if (projectActive())
            m_queryPage->resizeEditor(1);
    });
    auto onFocusedEditor = [this](auto command) {
        return [this, command] {
            if (SqlEditor* editor = focusedEditor(); editor && projectActive())
                command(*editor);
        };
    };
    action("Action_Search", {QKeySequence("Ctrl+F")},
           onFocusedEditor([this](SqlEditor& editor) { m_queryPage->searchDialog(editor, false); }));
    action("Action_Find_Next", {Qt::Key_F3},
           onFocusedEditor([this](SqlEditor& editor) { m_queryPage->searchAgain(editor, false); }));
    action("Action_Find_Prev", {QKeySequence("Shift+F3")},
           onFocusedEditor([this](SqlEditor& editor) { m_queryPage->searchAgain(editor, true); }));
    action("Action_Replace", {QKeySequence("Ctrl+R"), QKeySequence("Ctrl+H")},
           onFocusedEditor([this](SqlEditor& editor) { m_queryPage->searchDialog(editor, true); }));
    action("Action_Debug", {QKeySequence("Ctrl+Shift+D")}, [this] {
        showDebugActions();
        if (focusedEditor() != m_queryPage->editor())
            m_pages->setCurrentWidget(m_debugPage);
    });
    action("ActionEscape", {Qt::Key_Escape}, [this] { handleEscape(); });
    action("ActionPreviousEditor", {QKeySequence("Alt+Left")}, [this] {
        if (currentPage() == m_queryPage)
            m_queryPage->pages().PreviousPage();
    });
    action("ActionNextEditor", {QKeySequence("Alt+Right")}, [this] {
        if (currentPage() == m_queryPage)
            m_queryPage->pages().NextPage();
    });
    action("ActionDeletePage", {QKeySequence("Ctrl+Del")}, [this] {
        if (focusedEditor() == m_queryPage->editor())
            m_queryPage->pages().DeletePage(m_queryPage->pages().currentPath());
    });
    action("ActionFindQuery", {QKeySequence("Ctrl+Shift+F")}, [this] {
        if (currentPage() == m_queryPage && projectActive())
            m_queryPage->showSearchPanel();
    });
}

void MainWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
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
    m_closeProject = file->addAction(tr("Close project"), this, [this] {
        m_projects->CloseCurrentProject();
        if (!projectActive())
            ActionProjectsListExecute();
    });
    m_closeProject->setObjectName("miCloseProject");
    file->addSeparator();
    QAction* spawn = file->addAction(tr("Spawn new session"), this, &MainWindow::spawnNewSession);
    spawn->setObjectName("miSpawnNewSession");
    spawn->setShortcut(QKeySequence("Ctrl+N"));
    file->addSeparator();
    file->addAction(themeIcon("application-exit"), tr("Exit"), this, &QWidget::close);

    QMenu* database = menuBar()->addMenu(tr("&Database"));
    m_executeHugeSql = database->addAction(tr("Execute Huge Sql"), this, [this] {
        if (m_dialogs.executeHugeSql)
            m_dialogs.executeHugeSql();
    });
    m_executeHugeSql->setObjectName("miExecuteHugeSql");
    m_databaseMenu = database->menuAction();
    m_databaseMenu->setVisible(false);

    QMenu* tools = menuBar()->addMenu(tr("&Tools"));
    m_localAgentActions = {tools->addAction(tr("Start TessixService"), this, &MainWindow::startLocalAgent),
                           tools->addAction(tr("Test TessixService"), this, &MainWindow::testLocalAgent),
                           tools->addAction(tr("Stop TessixService"), this, &MainWindow::stopLocalAgent)};
    m_localAgentActions[0]->setObjectName("miStartTessixService");
    m_localAgentActions[1]->setObjectName("miTestTessixService");
    m_localAgentActions[2]->setObjectName("miStopTessixService");
    m_localAgentActions << tools->menuAction();
    for (QAction* item : m_localAgentActions)
        item->setVisible(false);

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->addAction(tr("Shortcuts"), this, [this] { ShowPanelCentered(m_shortcutsPanel); });
    help->addAction(themeIcon("help-about"), tr("About"), this, [this] {
        QMessageBox::about(this, tr("About Tessix Studio"),
                           tr("<b>Tessix Studio</b><p>A workbench for SQL Server databases reached over HTTP."
                              "<p>Licence: GPL-3.0-or-later."));
    });
}

void MainWindow::buildToolBar() {
    QToolBar* bar = addToolBar(tr("Main"));
    bar->setObjectName("ToolBarMainTop");
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setIconSize(QSize(20, 20));
    m_newProjectButton =
        bar->addAction(themeIcon("document-new", QStyle::SP_FileIcon), tr("New project"), this, [this] {
            if (m_dialogs.newProject)
                m_dialogs.newProject();
        });
    m_newProjectButton->setVisible(false);
    bar->addAction(themeIcon("folder-open", QStyle::SP_DirOpenIcon), tr("Open project"), this,
                   &MainWindow::ActionProjectsListExecute)
        ->setObjectName("bOpenProject");
    bar->addAction(themeIcon("document-new", QStyle::SP_FileIcon), tr("New query"), this,
                   [this] {
                       showQueryPage();
                       m_queryPage->newPage();
                   })
        ->setObjectName("bNewQuery");
    bar->addSeparator();
    auto* pageButtons = new QActionGroup(this);
    m_queryButton = bar->addAction(themeIcon("utilities-terminal", QStyle::SP_FileDialogContentsView),
                                   tr(" Query"), this, &MainWindow::showQueryPage);
    m_queryButton->setObjectName("bShowQueryPage");
    m_queryButton->setCheckable(true);
    m_queryButton->setChecked(true);
    pageButtons->addAction(m_queryButton);
    // The editors give up the keys of the window's actions, so that the actions work while they have the
    // focus.
    QList<QKeySequence> keys;
    for (QAction* each : actions())
        keys << each->shortcuts();
    keys << QKeySequence("Ctrl+N");
    m_queryPage->editor()->yieldKeys(keys);
    m_queryPage->searchPanel()->preview()->yieldKeys(keys);
}

bool MainWindow::handleEscape() {
    if (m_queryPage->searchPanel()->isVisible()) {
        m_queryPage->searchPanel()->hide();
        return true;
    }
    if (m_shortcutsPanel->isVisible()) {
        m_shortcutsPanel->hide();
        return true;
    }
    return false;
}

void MainWindow::showDebugActions() {
    for (QAction* item : m_localAgentActions)
        item->setVisible(true);
}

void MainWindow::spawnNewSession() {
    m_projects->ApplicationSettings().SaveProject();
    startNewSession();
}

void MainWindow::startNewSession(const QStringList& extraArguments) {
    ProgramCommand command = newSessionCommand(m_commandLine, QCoreApplication::applicationFilePath());
    command.arguments = extraArguments + command.arguments;
    if (!m_startProgram(command))
        m_reporter.showError("Could not start " + command.program.toStdString());
}

void MainWindow::startLocalAgent() {
    const int port = mainClient().StartCassini();
    if (port > 0)
        ShowAlert(tr("TessixService is running on port %1").arg(port));
}

void MainWindow::testLocalAgent() {
    AgentTable probe(m_reporter);
    probe.GetSettingsFrom(mainClient());
    if (probe.SetCassiniUrlAndAccount())
        ShellOpen(probe.settings().MssqlApplicationUrl, {}, {}, m_reporter);
}

void MainWindow::stopLocalAgent() {
    tessix::stopLocalAgent(localAgentFolder());
}

} // namespace tessix
