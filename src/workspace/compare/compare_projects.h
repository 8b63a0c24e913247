#pragma once

#include "workspace/dialogs/project_row.h"

#include <string>
#include <string_view>
#include <vector>

namespace tessix {

class ConnectionFrameModel;
class ProjectList;
struct Project;

// Every project of the list, in list order, that passes the name filter on its name, database and server
// joined without separators (lower-cased and trimmed).
std::vector<ProjectRow> filteredProjectRows(const ProjectList& projects, std::string_view filterText);

// The rows of the named projects, in the order of `names`; a name that is no project shows only its name
// (index -1).
std::vector<ProjectRow> similarProjectRows(const ProjectList& projects,
                                           const std::vector<std::string>& names);

// The index of the first named project on the candidate's server and database (for the SQLite page: on the
// same database file) reached the same way: through the local agent, or through the same agent URL and
// account (compared exactly); -1 when none.
int findMatchingProject(const ProjectList& projects, const Project& candidate);

// The project of a connection frame: the matching one, or a new one named `name` (made unique) that takes
// the frame's connection, appended and the list saved. Its index.
int projectForFrame(ProjectList& projects, ConnectionFrameModel& frame, const std::string& name);

// The name of a project made for another database of the open project's server: the open project's name
// without its database name (every occurrence, letter case kept), trimmed, " - " + the other database, and
// " - -" made " -": "Shop - Prod" -> "Shop - Test". Not yet unique.
std::string otherDatabaseProjectName(std::string_view openName, std::string_view openDatabase,
                                     std::string_view otherDatabase);

} // namespace tessix
