#pragma once

#include "project/project.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// The ordered project list of the settings folder ("TessixProjects.ini"); its order is the file's order.
class ProjectList {
public:
    // Replaces the list by the file's projects (an empty list when there is no file). Projects without an
    // id get a fresh one and the list is saved at once. Throws Error when the file exists but cannot be read.
    void loadProjectList();

    // Writes the whole list file in one step.
    void saveProjectList() const;

    // Index of the first project whose trimmed name equals the trimmed name given (any case); -1 if none.
    int findProject(std::string_view name) const;

    // The name itself when no project has it, else base + " (n)" with the first free n.
    std::string makeUniqueProjectName(std::string_view name) const;

    // Appends a project with the defaults of a new project and returns it (the caller saves the list).
    Project& createProject();

    // The open project, or nothing.
    Project* currentProject() const;

    // One line per distinct agent URL (any case; the first wins): URL + "##" + account + "##" + password.
    std::vector<std::string> tunnelLines() const;

    // Removes the entry at `index`, keeping currentProjectIndex on the same project (-1 when it was this
    // one).
    void remove(int index);

    // Exchanges the entries at `first` and `second`, keeping currentProjectIndex on the same project.
    void exchange(int first, int second);

    int size() const { return int(m_projects.size()); }
    Project& at(int index) const { return *m_projects.at(size_t(index)); }

    int currentProjectIndex = -1;

private:
    std::vector<std::unique_ptr<Project>> m_projects;
};

// The project list file of the settings folder.
std::string projectListFile();

// The name as the list file can keep it: trimmed, line breaks made blanks, no leading "[" (a line starting
// with "[" would end the list of names and hide every later project).
std::string storableProjectName(std::string_view name);

} // namespace tessix
