/*
 * Resolves the request's backup folder under the agent folder and formats paths for replies,
 * ending the request when the folder is refused.
 */
#include "agent/backup/request_folder.h"

#include "agent/backup/backup_folder.h"
#include "agent/page.h"

namespace tessix {

std::filesystem::path requestBackupFolder(Page& page) {
    std::optional<std::filesystem::path> folder =
        backupFolder(page.root(), page.fields().decrypted("backup_dir"));
    if (!folder)
        page.buffer().finalizeX2("error: invalid backup folder");
    return *folder;
}

std::string shownPath(Page& page, const std::filesystem::path& path) {
    return path.lexically_relative(page.root()).generic_string();
}

} // namespace tessix
