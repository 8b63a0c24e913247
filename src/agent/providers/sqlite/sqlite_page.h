#pragma once

#include "agent/page.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tessix {

// The compact page over SQLite files: version line, 3000-row cap, fixed account, SQLite catalog. Database
// files are confined to the folders of sqliteDataFolders, with `extraFolders` added.
PageKind sqlitePageKind(std::vector<std::filesystem::path> extraFolders = {});

// The database file a connection string names: its "Data Source" ("|DataDirectory|" is the folder
// "App_Data" of the agent folder; a relative path is taken from the agent folder). Throws Error when there
// is no data source, it holds a NUL character, its name does not end in ".sdf", ".sqlite", ".sqlite3" or
// ".db", or the file lies outside `folders`. No message names a folder of the server.
std::filesystem::path sqliteDatabaseFile(const std::string& connectionString,
                                         const std::filesystem::path& root,
                                         const std::vector<std::filesystem::path>& folders);

} // namespace tessix
