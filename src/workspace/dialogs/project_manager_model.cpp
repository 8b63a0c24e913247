/*
 * Drives the project manager window through the host. A selection index into the project list is
 * shown in the connection frame, and updates write the frame back into the list and save it. A
 * project made by newProject is tracked by id in m_newProjectId; while it is set, rows lists only
 * that project, and cancelEdit removes it again. The new, duplicate, delete, move and open
 * commands do nothing while in edit mode.
 */
#include "workspace/dialogs/project_manager_model.h"

#include "project/connection_string.h"
#include "project/project_details.h"
#include "project/project_list.h"
#include "project/project_operations.h"
#include "project/project_password.h"
#include "project/similar_projects.h"
#include "util/error.h"
#include "util/name_filter.h"
#include "util/reporter.h"
#include "util/strings.h"
#include "workspace/dialogs/project_manager_host.h"

#include <algorithm>
#include <filesystem>

namespace tessix {

namespace {

// A value that unscramblePassword rejects with Error is taken as plain text, so a scrambled and a
// plain form of one password can compare equal.
std::string plainPassword(const std::string& stored) {
    try {
        return unscramblePassword(stored);
    } catch (const Error&) {
        return stored;
    }
}

// Compares only the fields the connection frame edits, with passwords in plain form. frameChanged
// uses it to decide whether closing needs the save question.
bool sameConnection(const Project& a, const Project& b) {
    return a.projectName == b.projectName && a.localWebServer == b.localWebServer &&
           a.tessixUrl == b.tessixUrl && a.tessixUserName == b.tessixUserName &&
           plainPassword(a.tessixPassword) == plainPassword(b.tessixPassword) &&
           a.type1ConnectionString == b.type1ConnectionString;
}

} // namespace

// The frame borrows the host's project list, reporter and local databases.
ProjectManagerModel::ProjectManagerModel(ProjectManagerHost& host)
    : m_host(host), m_frame(host.projects(), host.reporter(), host.localDatabases()) {}

void ProjectManagerModel::setFilter(const std::string& filter) {
    m_filter = filter;
}

// While a project is being created, only that project is listed, unfiltered. Otherwise projects
// with an empty row name are dropped. The filter is matched against name, database and server
// joined by blanks, so a word can hit any of the three. Each row keeps its list index, which
// select takes.
std::vector<ProjectRow> ProjectManagerModel::rows() const {
    const ProjectList& projects = m_host.projects();
    std::vector<ProjectRow> rows;
    for (int i = 0; i < projects.size(); ++i) {
        const Project& project = projects.at(i);
        if (!m_newProjectId.empty()) {
            if (project.id == m_newProjectId)
                rows.push_back(projectRowOf(project, i));
            continue;
        }
        ProjectRow row = projectRowOf(project, i);
        if (!row.name.empty() &&
            matchesNameFilter(m_filter, row.name + " " + row.database + " " + row.server))
            rows.push_back(std::move(row));
    }
    return rows;
}

// findProject gives -1 when no project has this name; the error is shown and the selection is left
// as it was.
bool ProjectManagerModel::selectByName(const std::string& name) {
    const int index = m_host.projects().findProject(name);
    if (index == -1) {
        m_host.reporter().showError("Project not found : " + name);
        return false;
    }
    select(index);
    return true;
}

void ProjectManagerModel::select(int index) {
    const int size = m_host.projects().size();
    // With 3 projects, 7 becomes 2 and -5 becomes -1; an empty list always gives -1. The index is
    // not checked against the filtered rows.
    m_selected = size == 0 ? -1 : std::clamp(index, -1, size - 1);
    showSelection();
}

// Keeps the open project if the filter shows it, else takes the first visible row, else selects
// none.
void ProjectManagerModel::selectInitial() {
    const std::vector<ProjectRow> visible = rows();
    const int current = m_host.projects().currentProjectIndex;
    const bool currentVisible = std::any_of(visible.begin(), visible.end(),
                                            [&](const ProjectRow& row) { return row.index == current; });
    select(currentVisible ? current : visible.empty() ? -1 : visible.front().index);
}

void ProjectManagerModel::showSelection() {
    // With no selection the frame is reset to default fields, which include the default agent
    // account.
    if (m_selected < 0) {
        m_frame.fields = ConnectionFields();
        return;
    }
    m_frame.loadFromProjectX(m_host.projects().at(m_selected));
}

void ProjectManagerModel::beginEdit() {
    if (m_selected >= 0)
        m_editing = true;
}

// The name checks run here because validateProject is called without them. The name must not be
// empty or the unnamed placeholder. No other project may have it, comparing trimmed names and
// ignoring letter case.
bool ProjectManagerModel::update() {
    if (!m_editing || m_selected < 0)
        return false;
    ProjectList& projects = m_host.projects();
    const std::string name = trim(m_frame.fields.projectName);
    if (name.empty() || name == kUnnamedProject) {
        m_host.reporter().showError("Please enter a project name");
        return false;
    }
    for (int i = 0; i < projects.size(); ++i) {
        if (i != m_selected && equalsIgnoreCase(trim(projects.at(i).projectName), name)) {
            m_host.reporter().showError("There is another project named " + name);
            return false;
        }
    }
    if (!m_frame.validateProject(false))
        return false;
    return updateProject(projects.at(m_selected));
}

bool ProjectManagerModel::updateProject(Project& project) {
    ProjectList& projects = m_host.projects();
    const ConnectionFields& fields = m_frame.fields;
    std::vector<std::string> alsoUpdated;
    bool openProjectUpdated = false;
    const std::string url = trim(fields.url);
    // Local projects share no agent account, so only a URL ties projects together.
    for (int i = 0; fields.tunnelling && !url.empty() && i < projects.size(); ++i) {
        Project& other = projects.at(i);
        if (i == m_selected || !equalsIgnoreCase(trim(other.tessixUrl), url))
            continue;
        // Projects that already have this account are skipped, so they are neither listed in the
        // message nor counted as changed.
        if (other.tessixUserName == fields.userName &&
            plainPassword(other.tessixPassword) == plainPassword(fields.password))
            continue;
        // Other projects of the same URL take the frame's account. openProjectUpdated records
        // whether the open project was among them, so the host can be told below.
        other.tessixUserName = fields.userName;
        other.tessixPassword = fields.password;
        alsoUpdated.push_back(trim(other.projectName));
        openProjectUpdated = openProjectUpdated || i == projects.currentProjectIndex;
    }
    if (!alsoUpdated.empty())
        m_host.reporter().showInfo("The following projects have also been updated: \r\n\r\n" +
                                   join(alsoUpdated, "\r\n"));

    // The old name is read before fillIntoProjectX overwrites it. Similar-projects lists are
    // renamed only for a project that is not the one being created.
    const std::string oldName = project.projectName;
    const bool isNew = project.id == m_newProjectId;
    m_frame.fillIntoProjectX(project);
    if (!isNew && trim(oldName) != project.projectName)
        renameInSimilarProjects(projects, trim(oldName), project.projectName, m_host.openProjectSettings());
    // When the edited project is the open one, the host gets it directly. Otherwise the open
    // project is passed only if the account loop changed it.
    if (m_selected == projects.currentProjectIndex)
        m_host.openProjectChanged(project);
    else if (openProjectUpdated)
        m_host.openProjectChanged(*projects.currentProject());
    // Edit mode ends and the new-project id is cleared only after a successful write, so rows
    // lists the whole list again.
    projects.saveProjectList();
    m_editing = false;
    m_newProjectId.clear();
    return true;
}

void ProjectManagerModel::cancelEdit() {
    m_editing = false;
    discardUnnamedProjects();
    showSelection();
}

// Removes the project being created and any project still named the placeholder. It walks
// backwards so that removals do not shift the indexes still to visit. The selection is found again
// by id because indexes change, and if it was removed, selectInitial picks one.
void ProjectManagerModel::discardUnnamedProjects() {
    ProjectList& projects = m_host.projects();
    const std::string selectedId = m_selected >= 0 ? projects.at(m_selected).id : std::string();
    for (int i = projects.size() - 1; i >= 0; --i) {
        const Project& project = projects.at(i);
        if (project.id == m_newProjectId || trim(project.projectName) == kUnnamedProject)
            projects.remove(i);
    }
    m_newProjectId.clear();
    m_selected = -1;
    for (int i = 0; i < projects.size(); ++i)
        if (projects.at(i).id == selectedId)
            m_selected = i;
    if (m_selected == -1)
        selectInitial();
}

// Fills a copy of the saved project from the frame and compares the connection fields, so project
// fields the frame does not write never count as changes.
bool ProjectManagerModel::frameChanged() {
    if (m_selected < 0)
        return false;
    const Project& saved = m_host.projects().at(m_selected);
    Project shown = saved;
    m_frame.fillIntoProjectX(shown);
    return !sameConnection(saved, shown);
}

// The new project is appended, so it is the last index. Its URL and tunnelling are cleared after
// select has loaded the project into the frame.
void ProjectManagerModel::newProject() {
    if (m_editing)
        return;
    Project& project = m_host.projects().createProject();
    m_newProjectId = project.id;
    select(m_host.projects().size() - 1);
    m_frame.fields.url.clear();
    m_frame.fields.tunnelling = false;
    beginEdit();
}

void ProjectManagerModel::duplicate() {
    if (m_editing || m_selected < 0)
        return;
    // On success the last project of the list is selected.
    if (duplicateProject(m_host.projects(), m_selected, m_host.questions(), m_host.reporter()))
        select(m_host.projects().size() - 1);
}

void ProjectManagerModel::deleteSelected() {
    if (m_editing || m_selected < 0)
        return;
    const int index = m_selected;
    // deleteProject can close the open project through the host callback. After a delete, the same
    // index clamped to the shorter list selects the following project, or the new last one.
    if (deleteProject(
            m_host.projects(), index, m_host.questions(), [this] { return m_host.closeCurrentProject(); },
            m_host.openProjectSettings()))
        select(std::min(index, m_host.projects().size() - 1));
}

void ProjectManagerModel::move(int offset) {
    if (m_editing || !moveProject(m_host.projects(), m_selected, offset))
        return;
    // The selection follows the project only when moveProject reports that the move happened.
    m_selected += offset;
}

// A new session saves the list before starting the other copy and skips the busy-task check.
// Switching to another project is refused while tasks run, but reopening the current one is
// allowed. beforeOpen runs before openProject, and the answer is true even when opening fails.
bool ProjectManagerModel::openSelected(bool newSession) {
    if (m_editing || m_selected < 0)
        return false;
    ProjectList& projects = m_host.projects();
    if (newSession) {
        projects.saveProjectList();
        m_host.openInNewSession(trim(projects.at(m_selected).projectName));
        return true;
    }
    if (m_selected != projects.currentProjectIndex && m_host.tasksInProgress()) {
        m_host.reporter().showError("You cannot switch to a new project, while tasks are in progress.");
        return false;
    }
    projects.saveProjectList();
    if (beforeOpen)
        beforeOpen();
    m_host.openProject(m_selected);
    return true;
}

void ProjectManagerModel::showSettingsFolder() {
    if (m_selected < 0)
        return;
    try {
        // projectFolderPath can throw Error, which is shown like a missing folder.
        const std::string folder = projectFolderPath(m_host.projects().at(m_selected).id);
        if (!std::filesystem::is_directory(folder)) {
            m_host.reporter().showError("Folder does not exist: " + folder);
            return;
        }
        m_host.showFolder(folder);
    } catch (const Error& error) {
        m_host.reporter().showError(error.what());
    }
}

// In edit mode, an unchanged frame just cancels the edit. Otherwise Yes keeps the window open when
// update fails, No discards the edit, and Cancel keeps the window open. The list is saved on every
// close that is allowed.
bool ProjectManagerModel::closeRequested() {
    if (m_editing) {
        if (!frameChanged()) {
            cancelEdit();
        } else {
            switch (m_host.askYesNoCancel("Save changes?")) {
            case YesNoCancel::Yes:
                if (!update())
                    return false;
                break;
            case YesNoCancel::No:
                cancelEdit();
                break;
            case YesNoCancel::Cancel:
                return false;
            }
        }
    }
    m_host.projects().saveProjectList();
    return true;
}

} // namespace tessix
