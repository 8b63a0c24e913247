#pragma once

#include "agent/path_confinement.h"
#include "agent/web_config.h"

#include <filesystem>
#include <vector>

namespace tessix {

// The folders whose database files the SQLite page may open, attach or write: the agent folder `root`,
// the folders of the web.config setting "data_folders" (relative ones taken from `root`), and `extra`.
std::vector<std::filesystem::path> sqliteDataFolders(const std::filesystem::path& root,
                                                     const WebConfig& config,
                                                     const std::vector<std::filesystem::path>& extra);

} // namespace tessix
