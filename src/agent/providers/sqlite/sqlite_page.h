#pragma once

#include "agent/page.h"

#include <filesystem>
#include <string>

namespace tessix {

// The compact page over SQLite files: version line, 3000-row cap, fixed account, SQLite catalog.
PageKind sqlitePageKind();

// The database file a connection string names: its "Data Source" ("|DataDirectory|" is the folder
// "App_Data" of the agent folder; a relative path is taken from the agent folder). Throws Error when there
// is no data source or its name does not end in ".sdf", ".sqlite", ".sqlite3" or ".db".
std::filesystem::path sqliteDatabaseFile(const std::string& connectionString,
                                         const std::filesystem::path& root);

} // namespace tessix
