#pragma once

#include "agent/web_config.h"

#include <filesystem>
#include <vector>

namespace tessix {

// The folders whose database files the SQLite page may open, attach or write: the agent folder `root`,
// the folders of the web.config setting "data_folders" (relative ones taken from `root`), and `extra`.
std::vector<std::filesystem::path> sqliteDataFolders(const std::filesystem::path& root,
                                                     const WebConfig& config,
                                                     const std::vector<std::filesystem::path>& extra);

// True when `file` (relative ones taken from the working folder, links followed as far as they exist)
// lies inside one of `folders`.
bool liesWithin(const std::filesystem::path& file, const std::vector<std::filesystem::path>& folders);

} // namespace tessix
