/*
 * Maps the project list to rows for the compare dialogs and decides which saved project a
 * connection frame stands for. filteredProjectRows and similarProjectRows only build display rows.
 * findMatchingProject first compares connection strings through sameDatabase and then checks how
 * the project reaches its agent. projectForFrame relies on it and appends a new project, saving
 * the list, only when nothing matches. otherDatabaseProjectName proposes the name for a project on
 * another database.
 */
#include "workspace/compare/compare_projects.h"

#include "project/connection_string.h"
#include "project/project.h"
#include "project/project_list.h"
#include "protocol/agent_request.h"
#include "util/name_filter.h"
#include "util/strings.h"
#include "workspace/dialogs/connection_frame_model.h"

namespace tessix {

std::vector<ProjectRow> filteredProjectRows(const ProjectList& projects, std::string_view filterText) {
    const NameFilter filter(filterText);
    std::vector<ProjectRow> rows;
    for (int i = 0; i < projects.size(); ++i) {
        ProjectRow row = projectRowOf(projects.at(i), i);
        // The three fields are joined with nothing between them, so one filter word can run from
        // the end of one field into the next.
        if (filter.passes(trim(toLowerAscii(row.name + row.database + row.server))))
            rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<ProjectRow> similarProjectRows(const ProjectList& projects,
                                           const std::vector<std::string>& names) {
    std::vector<ProjectRow> rows;
    for (const std::string& name : names) {
        const int index = projects.findProject(name);
        // An unknown name still gets a row, so there is one row for each given name, in the given
        // order.
        rows.push_back(index < 0 ? ProjectRow{-1, name, {}, {}} : projectRowOf(projects.at(index), index));
    }
    return rows;
}

namespace {

// Two connection strings reach the same database. A SQLite page's string names a file, often bare, without
// server or catalog: two of them match only when they name the same file.
bool sameDatabase(const std::string& first, const std::string& second) {
    const bool firstFile = usesCompactPage(first);
    // A file-based string never matches a server string, whatever either one holds.
    if (firstFile != usesCompactPage(second))
        return false;
    if (firstFile)
        return trim(databaseFileFromConnectionString(first)) ==
               trim(databaseFileFromConnectionString(second));
    return sameServerAndDatabase(first, second);
}

} // namespace

int findMatchingProject(const ProjectList& projects, const Project& candidate) {
    for (int i = 0; i < projects.size(); ++i) {
        const Project& project = projects.at(i);
        if (project.projectName.empty() ||
            !sameDatabase(project.type1ConnectionString, candidate.type1ConnectionString))
            continue;
        // A project on the local agent matches on the database alone; any other needs the URL,
        // user name and stored password to be equal byte for byte.
        if (project.localWebServer ||
            (project.tessixUrl == candidate.tessixUrl && project.tessixUserName == candidate.tessixUserName &&
             project.tessixPassword == candidate.tessixPassword))
            return i;
    }
    return -1;
}

int projectForFrame(ProjectList& projects, ConnectionFrameModel& frame, const std::string& name) {
    Project candidate;
    // fillIntoProjectX scrambles the frame's password first, so the candidate is compared with the
    // password in scrambled form.
    frame.fillIntoProjectX(candidate);
    if (const int found = findMatchingProject(projects, candidate); found >= 0)
        return found;
    const std::string unique = projects.makeUniqueProjectName(name);
    Project& created = projects.createProject();
    // The frame is filled in a second time, now into the list's own entry, and the name it copied
    // is then replaced by the unique one.
    frame.fillIntoProjectX(created);
    created.projectName = unique;
    projects.saveProjectList();
    // The new project is the last entry, so its index is size() - 1.
    return projects.size() - 1;
}

std::string otherDatabaseProjectName(std::string_view openName, std::string_view openDatabase,
                                     std::string_view otherDatabase) {
    // The rest is trimmed before " - " is added, so that a name that ended in " - " + database gets one
    // separator, not " -  - ".
    std::string name = trimRight(openDatabase.empty() ? openName : replaceAll(openName, openDatabase, ""));
    name += " - ";
    name += otherDatabase;
    // Example: "Shop - Prod" without "Prod" is "Shop - ", which is right-trimmed to "Shop -".
    // Adding " - Test" gives "Shop - - Test", and the replace turns that into "Shop - Test".
    return trim(replaceAll(name, " - -", " -"));
}

} // namespace tessix
