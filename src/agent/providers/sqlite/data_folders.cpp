/*
 * Lists the folders the SQLite page may use in a fixed order: root first, then each configured
 * folder joined onto root, then the caller's extra folders, with duplicates kept.
 */
#include "agent/providers/sqlite/data_folders.h"

namespace tessix {

namespace fs = std::filesystem;

std::vector<fs::path> sqliteDataFolders(const fs::path& root, const WebConfig& config,
                                        const std::vector<fs::path>& extra) {
    std::vector<fs::path> folders = {root};
    for (const std::string& folder : config.dataFolders)
        folders.push_back(root / folder); // an absolute folder replaces root
    folders.insert(folders.end(), extra.begin(), extra.end());
    return folders;
}

} // namespace tessix
