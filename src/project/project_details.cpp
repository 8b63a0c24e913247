/*
 * Derives a project's folder and file paths under the settings folder, and moves files from older
 * layouts into it. getProjectDetails builds host and database keys from the agent URL and default
 * database, moves legacy files named after them, then names each per-project file. projectFolder
 * creates the folder on each call and throws for an id that is not GUID text.
 * migrateProjectFolders renames an old folder keyed by host and database to the id-based folder
 * when the new one is empty or missing.
 */
#include "project/project_details.h"

#include "project/connection_string.h"
#include "project/guid.h"
#include "project/project_list.h"
#include "project/settings_folder.h"
#include "util/error.h"
#include "util/strings.h"

#include <filesystem>
#include <optional>

namespace tessix {

namespace fs = std::filesystem;

namespace {

std::string ensureFolder(const std::string& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    // Creation errors are ignored and only the end state is checked, so an existing folder passes.
    if (!fs::is_directory(folder, error))
        throw Error("Cannot create folder " + folder);
    return folder;
}

std::string projectsRoot() {
    return getSettingsFolder() + std::string(kProjectsFolderName) + "/";
}

// The older layout named a project's files host + "_" + database id + something, beside the project list.
std::optional<std::string> movedLegacyName(const std::string& fileName, const std::string& key) {
    std::string result;
    if (startsWith(fileName, "mssql_" + key) && endsWith(fileName, ".sql"))
        result = replaceAll(replaceAll(replaceAll(fileName, key, ""), "__", "_"), "mssql_", "MsSqlDdl");
    else if (startsWith(fileName, key + "_"))
        result = fileName.substr(key.size() + 1);
    else if (startsWith(fileName, key + "."))
        result = fileName.substr(key.size() + 1);
    // A name that is only the key and separator, such as "srv_Main_", leaves nothing and is
    // skipped.
    if (result.empty())
        return std::nullopt;
    return result;
}

// An empty host or database would make the patterns match unrelated files.
std::optional<std::string> legacyKey(const ProjectDetails& details) {
    if (details.tunnelHostName.empty() || details.databaseId.empty())
        return std::nullopt;
    return details.tunnelHostName + "_" + details.databaseId;
}

void moveLegacyFiles(const ProjectDetails& details) {
    const auto key = legacyKey(details);
    if (!key)
        return;
    std::error_code error;
    // Only the top level of the settings folder is scanned; if listing fails, the error_code
    // constructor gives an empty loop.
    for (const fs::directory_entry& entry : fs::directory_iterator(getSettingsFolder(), error)) {
        if (!entry.is_regular_file(error))
            continue;
        const auto target = movedLegacyName(entry.path().filename().string(), *key);
        if (!target)
            continue;
        const fs::path destination = fs::path(projectFolder(details)) / *target;
        // Never replace a file the project folder already has.
        if (!fs::exists(destination, error))
            fs::rename(entry.path(), destination, error);
    }
}

bool isEmptyOrMissingFolder(const std::string& folder) {
    std::error_code error;
    if (!fs::exists(folder, error))
        return true;
    // An existing non-folder counts as not empty, so migration skips it.
    return fs::is_directory(folder, error) && fs::is_empty(folder, error);
}

} // namespace

std::string projectFolderPath(const std::string& projectId) {
    if (!isGuidText(projectId))
        throw Error("Invalid project id: " + projectId);
    return projectsRoot() + projectId + "/";
}

std::string tunnelHostNameOf(std::string_view url) {
    std::string_view host = url;
    if (const size_t scheme = host.find("://"); scheme != std::string_view::npos)
        host.remove_prefix(scheme + 3);
    host = host.substr(0, host.find('/'));
    host = host.substr(0, host.find(':'));
    return replaceAll(host, ".", "_");
}

std::string databaseIdOf(std::string_view database) {
    // "C:\data/x.db" becomes "C__data_x.db".
    return replaceAll(replaceAll(replaceAll(database, "\\", "_"), ":", "_"), "/", "_");
}

ProjectDetails getProjectDetails(const Project& project) {
    ProjectDetails details;
    details.projectId = project.id;
    details.tunnelHostName = tunnelHostNameOf(project.tessixUrl);
    details.databaseServer = serverFromConnectionString(project.type1ConnectionString);
    details.databaseId = databaseIdOf(project.defaultDatabase);
    // The same host_database prefix the legacy names use, with a trailing "_".
    details.importProjectsMask = details.tunnelHostName + "_" + details.databaseId + "_";
    moveLegacyFiles(details);
    // The first projectFile call creates the folder and throws for an id that is not GUID text.
    details.ddlFn = projectFile(details, "MsSqlDdl.sql");
    details.databaseObjectsFile = projectFile(details, "Objects.ini");
    details.historyFile = projectFile(details, "History.log");
    details.spHistoryFile = projectFile(details, "Sp.log");
    details.sqlDraftFile = projectFile(details, "Draft.sql");
    details.columnSizesFile = projectFile(details, "Columns.ini");
    details.lastBackupStateFile = projectFile(details, "LastBackupState.ini");
    return details;
}

std::string projectFolder(const ProjectDetails& details) {
    // Creates the folder on each call; the returned path ends with "/".
    return ensureFolder(projectFolderPath(details.projectId));
}

std::string projectFile(const ProjectDetails& details, std::string_view name) {
    return projectFolder(details) + std::string(name);
}

std::string backupFolder(const ProjectDetails& details) {
    return ensureFolder(projectFolder(details) + "DbBackups/");
}

std::string backupFile(const ProjectDetails& details, std::string_view name) {
    return backupFolder(details) + std::string(name);
}

void migrateProjectFolders(const ProjectList& projects) {
    for (int i = 0; i < projects.size(); ++i) {
        const Project& project = projects.at(i);
        // Projects without a GUID id are skipped instead of making projectFolderPath throw.
        if (!isGuidText(project.id))
            continue;
        ProjectDetails details;
        details.projectId = project.id;
        details.tunnelHostName = tunnelHostNameOf(project.tessixUrl);
        details.databaseId = databaseIdOf(project.defaultDatabase);
        const auto key = legacyKey(details);
        if (!key)
            continue;
        const std::string oldFolder = projectsRoot() + *key;
        const std::string newFolder = projectFolderPath(project.id);
        std::error_code error;
        // The old folder must exist and the new one must be empty or absent, so a non-empty id
        // folder is left alone.
        if (!fs::is_directory(oldFolder, error) || !isEmptyOrMissingFolder(newFolder))
            continue;
        // The empty new folder is removed first so that the rename can take its name.
        fs::remove(newFolder, error);
        fs::rename(oldFolder, fs::path(newFolder).parent_path(), error); // parent_path drops the "/"
    }
}

} // namespace tessix
