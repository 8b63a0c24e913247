#pragma once

#include "ui/shell/alert_center.h"
#include "ui/shell/dialog_service.h"
#include "ui/shell/new_session.h"
#include "ui/shell/page_registry.h"
#include "ui/shell/workspace_services.h"
#include "workspace/shell/command_line.h"
#include "workspace/shell/task_list.h"

#include <QMainWindow>
#include <QPointer>
#include <memory>

class QLabel;
class QTimer;

namespace tessix {

class DebugPage;
class MainProjectWindow;
class MessagesPanel;
class NamedLock;
class PageStack;
class PleaseWaitPanel;
class ProjectController;
class RequestWorkers;
class ShortcutsPanel;
class ProjectList;
class SettingsPage;
class TasksPanel;
class WidgetPropertyHost;

// The main window: the registered workspace pages (tabs hidden, switched by the top tool bar and the
// keyboard actions), the menus, the status bar, the floating panels and the services every page uses
// (tasks, please-wait panels, messages, alerts). The project side is the project controller's; the window
// knows its pages only through the WorkspacePage interface.
class MainWindow : public QMainWindow, public WorkspaceServices {
    Q_OBJECT
public:
    // `registerPages` registers the workspace pages (at least one; the first is the start page). The window
    // runs its requests on `workers`, and stops them when it closes or goes.
    MainWindow(const CommandLine& commandLine, Reporter& reporter, ProjectQuestions& questions,
               RequestWorkers& workers, const PageRegistration& registerPages, QWidget* parent = nullptr);
    ~MainWindow() override;

    // False when the local agent's files could not be installed and the program must end.
    bool startedOk() const { return m_startedOk; }
    // The dialogs the window opens (the default picks a project or opens the demo project).
    void setDialogServiceFactory(const DialogServiceFactory& factory);
    // How "Spawn new session" starts the other copy (the default starts it detached).
    void setProgramStarter(ProgramStarter starter) { m_startProgram = std::move(starter); }
    // Starts another copy of the program with the arguments of a new session plus `extraArguments`;
    // reports "Could not start ..." when it cannot be started.
    void startNewSession(const QStringList& extraArguments = {}) override;
    // The databases of this machine that the connection frames of the pages list and test.
    void setLocalDatabases(LocalDatabases* databases) { m_localDatabases = databases; }

    // --- services of WorkspaceServices ---
    TaskList& tasks() override { return m_tasks; }
    Reporter& reporter() override { return m_reporter; }
    ProjectQuestions& questions() override { return m_questions; }
    RequestWorkers& requestWorkers() override { return m_workers; }
    void setMainPleaseWait(int state, const QString& message) override;
    void setStatusText(const QString& text) override;
    void showAlert(const QString& text) override;
    void logMessage(const QString& text) override;
    bool projectActive() const override;
    bool ensureProjectOpen() override;
    AgentTable& mainClient() override;
    std::shared_ptr<AgentTable> newRequestClient() override;
    void saveColumnSizes(const std::vector<std::string>& lines) override;
    const CommandLine& commandLine() const override { return m_commandLine; }

    // --- more of the window's services ---
    // A please-wait panel other than the main one: state 1 shows it with the message ("Please wait..." when
    // empty), others hide it.
    void setPleaseWait(PleaseWaitPanel* panel, int state, const QString& message);
    void setGenericPleaseWait(int state, const QString& message);
    // The generic please-wait panel's "Cancel" was pressed since it was shown.
    bool genericCancelRequested() const { return m_genericCancel; }
    void setProjectStatus(const QString& text);
    QString statusText(int field) const;

    // --- projects ---
    ProjectList& projects();
    ProjectController& projectController() override { return *m_projects; }
    // Opens the project at `index`; an error is shown. True when it is open.
    bool openProjectReporting(int index);
    // Creates the demo project when needed, opens it on its first query and runs that query.
    void openDemoProject();
    // The project dialog (Ctrl+L), unless another running copy shows it.
    void openProjectManager() override;
    SchemaGenerationPanel& schemaGenerationPanel() override;
    LocalDatabases& localDatabases() override;

    // --- pages and panels ---
    const PageRegistry& pages() const { return m_registry; }
    // The page shown; null while the debug or the settings page shows.
    WorkspacePage* currentPage() const;
    PleaseWaitPanel* pleaseWaitMain() const { return m_pleaseWaitMain; }
    PleaseWaitPanel* pleaseWaitGeneric() const { return m_pleaseWaitGeneric; }
    TasksPanel* tasksPanel() const { return m_tasksPanel; }
    MessagesPanel* messagesPanel() const { return m_messagesPanel; }
    ShortcutsPanel* shortcutsPanel() const { return m_shortcutsPanel; }
    // The shortcuts help of the window as it is now: the keys of its own actions and of every page's.
    QString shortcutsText() const;
    // Help > Shortcuts: the panel with the text of the moment, centred.
    void showShortcuts();
    // Help > About: the about box, closed by the user (it deletes itself).
    void showAbout();
    SettingsPage* settingsPage() const { return m_settingsPage; }
    // Shows the settings page (Tools > "Options", Ctrl+Shift+O), remembering the page shown before.
    void showSettingsPage();
    // Brings back the page shown before the settings page; false when the settings page is not shown.
    bool closeSettingsPage();
    AlertCenter& alerts() { return m_alerts; }
    // The window title the program started with.
    const QString& firstTitle() const { return m_firstTitle; }
    // The closing flag: timers and resizing no longer react.
    bool closing() const { return m_closing; }

signals:
    // The deferred start-up has run (a project may be open now).
    void initialized();
    // A generation of the open project's database text ended: written, or not (with why when it failed).
    void ddlGenerationFinished(bool written, const QString& message);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class MainProjectWindow;

    void initialize();
    void onFirstShow();
    void runDeferredStart();
    bool confirmClose();
    void applicationActivated();
    void refreshModifiedMarker();
    void buildActions();
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void buildPanels();
    // Binds the settings page's controls to what they change (the code page, completion, labs buttons).
    void connectSettingsPage();
    // Applies the code page the settings page names; an unknown one is reported and the one in use kept.
    void applyAnsiCodePage();
    void showTasksPanel();
    bool handleEscape();
    void openStartProject();
    void spawnNewSession();
    void startLocalAgent();
    void testLocalAgent();
    void stopLocalAgent();
    void showDebugActions();
    // Asks the pages' close questions in turn; false at the first one answered No.
    bool pagesAllowClose();
    void setProjectMenusEnabled(bool enabled);

    CommandLine m_commandLine;
    Reporter& m_reporter;
    ProjectQuestions& m_questions;
    RequestWorkers& m_workers;
    bool m_startedOk = true;
    bool m_closing = false;
    bool m_shown = false;
    bool m_genericCancel = false;
    QString m_firstTitle;
    DialogService m_dialogs;
    ProgramStarter m_startProgram = startDetachedProgram;
    LocalDatabases* m_localDatabases = nullptr;
    TaskList m_tasks;
    AlertCenter m_alerts;
    std::unique_ptr<WidgetPropertyHost> m_host;
    std::unique_ptr<MainProjectWindow> m_projectWindow;
    std::unique_ptr<ProjectList> m_projectList;
    std::unique_ptr<ProjectController> m_projects;

    PageRegistry m_registry;
    PageStack* m_pages = nullptr;
    QList<QAction*> m_pageButtons;
    // The task groups the main please-wait panel's Cancel cancels.
    std::vector<std::string> m_mainPanelGroups;
    DebugPage* m_debugPage = nullptr;
    SettingsPage* m_settingsPage = nullptr;
    QPointer<QWidget> m_beforeSettings;
    PleaseWaitPanel* m_pleaseWaitMain = nullptr;
    PleaseWaitPanel* m_pleaseWaitGeneric = nullptr;
    TasksPanel* m_tasksPanel = nullptr;
    MessagesPanel* m_messagesPanel = nullptr;
    ShortcutsPanel* m_shortcutsPanel = nullptr;
    QLabel* m_statusFields[3] = {};
    QTimer* m_timerInit = nullptr;
    QTimer* m_timerIsModified = nullptr;
    QAction* m_closeProject = nullptr;
    QAction* m_newProject = nullptr;
    QAction* m_newProjectButton = nullptr;
    QAction* m_executeHugeSql = nullptr;
    // The Tools menu with the local agent host's items, hidden until the debug action.
    QList<QAction*> m_localAgentActions;
};

} // namespace tessix
