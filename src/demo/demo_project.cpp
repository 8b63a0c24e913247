/*
 * Sets up the embedded demo: the demo database file in the settings folder and a project entry for
 * it that is created once and found by name afterwards.
 */
#include "demo/demo_project.h"

#include "demo/demo_database.h"
#include "project/project_list.h"
#include "project/settings_folder.h"

namespace tessix {

std::string demoDatabasePath() {
    return getSettingsFile(std::string(kDemoDatabaseFileName));
}

int ensureDemoProject(ProjectList& projects) {
    // The database step runs on every call, also when the project is already listed.
    createDemoDatabase(demoDatabasePath());
    // The lookup goes by name only, so a listed project of that name is returned without checking
    // its settings.
    int index = projects.findProject(kDemoProjectName);
    if (index >= 0)
        return index;
    Project& project = projects.createProject();
    project.projectName = std::string(kDemoProjectName);
    project.localWebServer = true;
    project.type1ConnectionString = demoDatabasePath();
    project.defaultDatabase = "demo";
    projects.saveProjectList();
    return projects.size() - 1;
}

} // namespace tessix
