#pragma once

#include "project/project.h"
#include "util/date_time.h"

#include <string>
#include <string_view>

namespace tessix {

class ProjectList;

// The paths and state derived from a project (the open project's are kept while it is open).
struct ProjectDetails {
    std::string databaseServer;
    std::string tunnelHostName;
    std::string databaseId;
    std::string ddlFn;
    std::string databaseObjectsFile;
    std::string historyFile;
    std::string spHistoryFile;
    std::string sqlDraftFile;
    std::string columnSizesFile;
    std::string lastBackupStateFile;
    std::string importProjectsMask;
    DateValue projectSqlDraftDt = 0;
    DateValue projectColumnsSizesDt = 0;
    DateValue projectBackupStateDt = 0;
    bool active = false;
    DateValue ddlFnSplittedDt = 0;
    std::string projectId;
};

// The details of a project; first moves the project's files of the older layout from the settings folder
// into its project folder. Throws Error("Invalid project id: " + id) for an id that is not a GUID.
ProjectDetails getProjectDetails(const Project& project);

// The folder of the project with this id, without creating it; throws Error("Invalid project id: " + id)
// for an id that is not a GUID.
std::string projectFolderPath(const std::string& projectId);

// "Tessix Projects/" + projectId + "/" in the settings folder, created when missing.
std::string projectFolder(const ProjectDetails& details);

// A file of the project folder.
std::string projectFile(const ProjectDetails& details, std::string_view name);

// The project folder's "DbBackups/", created when missing.
std::string backupFolder(const ProjectDetails& details);

// A file of the backup folder.
std::string backupFile(const ProjectDetails& details, std::string_view name);

// The agent host of a URL as used in file names: after "://", up to the first "/" and ":", dots made "_".
std::string tunnelHostNameOf(std::string_view url);

// The database as used in file names: "\", ":" and "/" made "_".
std::string databaseIdOf(std::string_view database);

// For every project whose folder has no entries: the folder of the older layout ("Tessix Projects/" + host
// + "_" + database id) takes its place.
void migrateProjectFolders(const ProjectList& projects);

} // namespace tessix
