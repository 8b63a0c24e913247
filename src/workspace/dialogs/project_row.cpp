/*
 * Builds one project-list row from a project: the trimmed name, the type1 connection string's
 * catalog, or the project's default database when that is empty, and the server from the same
 * string.
 */
#include "workspace/dialogs/project_row.h"

#include "project/connection_string.h"
#include "project/project.h"
#include "util/strings.h"

namespace tessix {

ProjectRow projectRowOf(const Project& project, int index) {
    ProjectRow row;
    row.index = index;
    row.name = trim(project.projectName);
    row.database = catalogFromConnectionString(project.type1ConnectionString);
    if (row.database.empty())
        row.database = project.defaultDatabase;
    row.server = serverFromConnectionString(project.type1ConnectionString);
    return row;
}

} // namespace tessix
