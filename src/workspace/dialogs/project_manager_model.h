#pragma once

#include "workspace/dialogs/connection_frame_model.h"
#include "workspace/dialogs/project_row.h"

#include <functional>
#include <string>
#include <vector>

namespace tessix {

class ProjectManagerHost;

// The project list window ("Project Manager") without its window: the filtered list, the selection shown
// in the connection frame, edit mode and the list commands.
class ProjectManagerModel {
public:
    explicit ProjectManagerModel(ProjectManagerHost& host);

    ConnectionFrameModel& frame() { return m_frame; }
    // Runs just before a project is opened from the list (the window hides itself).
    std::function<void()> beforeOpen;

    // The filter text (words split at blanks; "-word" excludes).
    void setFilter(const std::string& filter);
    const std::string& filter() const { return m_filter; }
    // The named projects the filter lets through, in list order (only the new one while it is created).
    std::vector<ProjectRow> rows() const;

    // The selected project's index, -1 for none.
    int selected() const { return m_selected; }
    // Selects the project of this name and shows it in the frame; "Project not found : " + name when the
    // list has none.
    bool selectByName(const std::string& name);
    // Selects the project at `index` (clamped into the list; -1 for none) and shows it.
    void select(int index);
    // On first showing: the open project, else the first row.
    void selectInitial();

    bool editing() const { return m_editing; }
    // "Edit": the frame's fields become editable.
    void beginEdit();
    // "Update": checks the name and the connection, gives the account to every project of the same agent,
    // writes the frame into the project and saves the list. False (and edit mode kept) after a failure.
    bool update();
    // "Cancel": ends edit mode, reloads the selection and drops projects never updated.
    void cancelEdit();
    // The frame differs from the selected project.
    bool frameChanged();

    // "New project": a project named "<new project>" (made unique), shown alone, in edit mode.
    void newProject();
    // "Duplicate": a copy under a name the user types, selected.
    void duplicate();
    // "Delete project": after confirmation; the neighbour is selected.
    void deleteSelected();
    // "/\ move up" (-1) and "\/ move down" (+1).
    void move(int offset);
    // "Select project" (in a new running copy with `newSession`); true when the window should close.
    bool openSelected(bool newSession);
    // "Settings": the project's folder in the file manager, or "Folder does not exist: " + path.
    void showSettingsFolder();
    // The window is closing: true when it may close (edit mode settled); saves the list.
    bool closeRequested();

private:
    void showSelection();
    void discardUnnamedProjects();
    bool updateProject(Project& project);

    ProjectManagerHost& m_host;
    ConnectionFrameModel m_frame;
    std::string m_filter;
    int m_selected = -1;
    bool m_editing = false;
    // The project being created by "New project" until it is updated (shown alone meanwhile).
    std::string m_newProjectId;
};

} // namespace tessix
