#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tessix {

enum class BackupType { Incremental, Custom };

// Custom exactly for "custom_backup"; any other text means incremental.
BackupType backupTypeOf(std::string_view text);

// The files through which a desktop follows and steers the runs of one type on one backup folder.
struct SessionFiles {
    std::filesystem::path progress;
    std::filesystem::path cancel;
    std::optional<std::filesystem::path> nextJob; // incremental runs only
};

// The session files of `workstation` (kept to one file-name component) in `folder`.
SessionFiles sessionFiles(const std::filesystem::path& folder, BackupType type, std::string_view workstation);

// The suffix a volume carries while it is written.
inline constexpr std::string_view kWorkingSuffix = ".PART";

// A job id in five digits with leading zeros.
std::string jobIdText(std::int64_t jobId);

// The file name of a run's volume: database + "_JOB=" + job id + "_" + time, or database + "_CUSTOM_" +
// time, ending in ".db_bak". The time is the local time "yyyy-MM-dd HH_mm_ss_fff".
std::string runVolumeName(std::string_view database, BackupType type, std::int64_t jobId);
// database + "_TABLE_" + table + "_" + time + ".db_bak", the table kept to one file-name component.
std::string tableVolumeName(std::string_view database, std::string_view table);

// True for a finished volume of `database`: a name of the form database + "_*.db_bak".
bool isVolumeOf(std::string_view fileName, std::string_view database);

} // namespace tessix
