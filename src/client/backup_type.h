#pragma once

#include "client/backup_download.h"

#include <string>
#include <string_view>

namespace tessix {

// The backup folder on the agent (relative to its page) used when a project keeps none.
inline constexpr const char* kDefaultServerBackupPath = "backups";

// The two kinds of backup run: incremental (the rows that are new or changed since the last run) and
// custom (a full copy of chosen tables that leaves the incremental state alone).
enum class BackupType { Incremental = 0, Custom = 1 };

// The type as the agent reads it: "custom_backup" or "incremental_backup".
inline std::string_view backupTypeText(BackupType type) {
    return type == BackupType::Custom ? "custom_backup" : "incremental_backup";
}

// What a backup request run by a worker needs besides the connection.
struct BackupRequest {
    std::string backupRelativePath; // the backup folder, relative to the agent's page
    std::string sessionText;
    std::string workStationId;
    BackupType backupType = BackupType::Incremental;
    std::string tableName; // of a table backup
    std::string tableCondition;
    // Of a volume's download: its name in the backup folder, the local file and what the download reports.
    std::string remoteFileName;
    std::string localFileName;
    BackupDownloadEvents downloadEvents;
};

} // namespace tessix
