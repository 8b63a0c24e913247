#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// A volume in the agent's backup folder.
struct RemoteVolume {
    std::string name;
    std::int64_t size = 0;
    bool operator==(const RemoteVolume&) const = default;
};

// The volumes of a "get_db_backups" reply: its "backup_files" section, one line per volume, the name, "|"
// and the size in bytes (a size that is no number reads as 0; a line without "|" is skipped).
std::vector<RemoteVolume> remoteVolumesOfReply(std::string_view reply);

// The local file name of a remote volume: the agent's host as used in file names, "_", the remote name.
// Throws Error for a remote name that is no plain file name (empty, ".", "..", or holding "/", "\" or a
// NUL), which would put the file outside the backup folder.
std::string localVolumeName(std::string_view tunnelHostName, std::string_view remoteName);

// The remote volumes whose local name is not among `localNames` (compared ignoring case), in list order.
std::vector<RemoteVolume> pendingVolumes(const std::vector<RemoteVolume>& remote,
                                         const std::vector<std::string>& localNames,
                                         std::string_view tunnelHostName);

} // namespace tessix
