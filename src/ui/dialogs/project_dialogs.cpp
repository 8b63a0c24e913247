/*
 * Connects the project dialogs to the main window. MainWindowProjectHost implements
 * ProjectManagerHost mostly by forwarding to the window, its reporter, task list and project
 * controller. projectDialogs fills a DialogService with lambdas for the project manager, the
 * new-project dialog and "Execute Huge Sql". Each lambda builds its own short-lived host.
 */
#include "ui/dialogs/project_dialogs.h"

#include "project/project_client.h"
#include "project/project_controller.h"
#include "project/project_list.h"
#include "ui/dialogs/new_project_dialog.h"
#include "ui/dialogs/project_manager_dialog.h"
#include "ui/query/query_page.h"
#include "ui/query/query_workspace_page.h"
#include "ui/query/sql_editor.h"
#include "ui/shell/gui_reporter.h"
#include "ui/shell/main_window.h"
#include "ui/shell/shell_services.h"
#include "ui/update/apply_updates_dialog.h"
#include "util/error.h"
#include "workspace/update/execute_huge_sql.h"

#include <QMessageBox>

namespace tessix {

ProjectList& MainWindowProjectHost::projects() {
    return m_window.projects();
}

Reporter& MainWindowProjectHost::reporter() {
    return m_window.reporter();
}

ProjectQuestions& MainWindowProjectHost::questions() {
    return m_window.questions();
}

YesNoCancel MainWindowProjectHost::askYesNoCancel(const std::string& question) {
    // Yes and No map directly; any other answer, such as closing the box, counts as Cancel.
    switch (QMessageBox::question(dialogOwner(), QStringLiteral("Tessix Studio"),
                                  QString::fromStdString(question),
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return YesNoCancel::Yes;
    case QMessageBox::No:
        return YesNoCancel::No;
    default:
        return YesNoCancel::Cancel;
    }
}

bool MainWindowProjectHost::tasksInProgress() const {
    return m_window.tasks().tasksInProgress();
}

bool MainWindowProjectHost::openProject(int index) {
    return m_window.openProjectReporting(index);
}

bool MainWindowProjectHost::closeCurrentProject() {
    return m_window.projectController().closeCurrentProject();
}

void MainWindowProjectHost::openProjectChanged(const Project& project) {
    try {
        applyProjectToClient(project, m_window.mainClient());
    } catch (const Error& error) {
        m_window.reporter().showError(error.what());
    }
    // A renamed open project keeps being the one reopened at the next start, under its new name.
    m_window.projectController().applicationSettings().owner().setText("edLastSelectedProject",
                                                                       project.projectName);
    // The title is the window's first title followed by the project's suffix.
    m_window.setWindowTitle(m_window.firstTitle() + QString::fromStdString(projectTitleSuffix(project)));
    m_window.setProjectStatus(QString::fromStdString(projectStatusText(project)));
}

PropertyHost* MainWindowProjectHost::openProjectSettings() {
    // Null when no project is open, so callers have no settings to edit.
    if (!m_window.projectActive())
        return nullptr;
    return &m_window.projectController().projectSettings().owner();
}

void MainWindowProjectHost::openInNewSession(const std::string& projectName) {
    // The program receives the name as one argument; no shell quoting is involved.
    m_window.startNewSession({"/project=" + QString::fromStdString(projectName)});
}

void MainWindowProjectHost::showFolder(const std::string& path) {
    showInExplorer(path);
}

DialogService projectDialogs(MainWindow& window, LocalDatabases& localDatabases) {
    DialogService service;
    // The lambdas keep references to the window and localDatabases, so both must outlive the
    // returned service.
    service.projectManager = [&window, &localDatabases] {
        MainWindowProjectHost host(window, localDatabases);
        ProjectManagerDialog manager(host, &window);
        manager.exec();
    };
    service.newProject = [&window, &localDatabases] {
        MainWindowProjectHost host(window, localDatabases);
        NewProjectDialog dialog(
            window.projects(), window.reporter(), localDatabases,
            [&host](const std::string& question) { return host.askYesNoCancel(question); }, &window);
        Project* created = dialog.execute();
        if (!created)
            return;
        // The name is copied before the list is saved, and the project is then opened by looking
        // that name up in the list.
        const std::string name = created->projectName;
        window.projects().saveProjectList();
        window.openProjectReporting(window.projects().findProject(name));
    };
    service.executeHugeSql = [&window] {
        const QueryWorkspacePage* query = window.pages().find<QueryWorkspacePage>();
        // Does nothing unless a project is open and a query workspace page exists.
        if (!window.projectActive() || !query)
            return;
        QtApplyUpdates dialog(&window);
        // Sends the whole text of the query editor.
        executeHugeSql(window.mainClient(), query->page().editor()->pageText(), dialog);
    };
    return service;
}

} // namespace tessix
