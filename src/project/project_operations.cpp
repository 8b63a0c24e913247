/*
 * Changes a ProjectList after asking the user through ProjectQuestions. duplicateProject and
 * deleteProject save the list themselves. moveProject only exchanges entries and leaves saving to
 * its caller.
 */
#include "project/project_operations.h"

#include "project/project_details.h"
#include "project/project_list.h"
#include "project/similar_projects.h"
#include "util/error.h"
#include "util/reporter.h"
#include "util/strings.h"

#include <filesystem>

namespace tessix {

Project* duplicateProject(ProjectList& projects, int index, ProjectQuestions& questions, Reporter& reporter) {
    const Project& source = projects.at(index);
    // The first proposal is a free variant of the source name; after a taken name, the typed name
    // is proposed again.
    std::string proposal = projects.makeUniqueProjectName(source.projectName);
    while (true) {
        const auto name = questions.askText("New project", "New project name", proposal);
        if (!name || trim(*name).empty())
            return nullptr;
        if (projects.findProject(*name) == -1) {
            // createProject supplies the fresh id and the default password before copyFrom runs.
            // The typed name is set afterwards, so it is the one that stays.
            Project& copy = projects.createProject();
            copy.copyFrom(source);
            copy.projectName = trim(*name);
            projects.saveProjectList();
            return &copy;
        }
        reporter.showError("There is another project with this name. Please type another one");
        proposal = *name;
    }
}

bool deleteProject(ProjectList& projects, int index, ProjectQuestions& questions,
                   const std::function<bool()>& closeCurrentProject, PropertyHost* openProject) {
    if (!questions.confirm("Are you sure you want to delete the selected project?"))
        return false;
    if (index == projects.currentProjectIndex) {
        if (!questions.confirm("Are you sure you want to delete the CURRENT project?") ||
            !closeCurrentProject())
            return false;
        // Once the project is closed, its form is no longer passed to removeFromSimilarProjects.
        openProject = nullptr;
    }
    const Project project = projects.at(index);
    try {
        std::error_code ignored;
        // Filesystem failures are ignored, so the entry is removed even when its folder is not.
        // projectFolderPath throws Error for an id that is not a GUID.
        std::filesystem::remove_all(projectFolderPath(project.id), ignored);
    } catch (const Error&) {
        // An id that is no GUID never had a folder.
    }
    removeFromSimilarProjects(projects, project.projectName, openProject);
    projects.remove(index);
    projects.saveProjectList();
    return true;
}

// Both positions are checked, so an offset past either end changes nothing.
bool moveProject(ProjectList& projects, int index, int offset) {
    const int other = index + offset;
    if (index < 0 || index >= projects.size() || other < 0 || other >= projects.size())
        return false;
    projects.exchange(index, other);
    return true;
}

} // namespace tessix
