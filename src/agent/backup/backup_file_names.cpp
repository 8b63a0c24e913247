/*
 * Builds the names of a backup folder's session files and volumes. Each name part passes through
 * fileNamePart so it stays one path component. Volume names end in ".db_bak" after the local time,
 * which isVolumeOf uses to recognise them.
 */
#include "agent/backup/backup_file_names.h"

#include "agent/backup/backup_folder.h"
#include "util/date_time.h"
#include "util/strings.h"

#include <cstdio>

namespace tessix {

namespace {

constexpr std::string_view kVolumeExtension = ".db_bak";

// Underscores keep ':' out of the name, e.g. "2024-01-31 14_25_01_042".
std::string volumeTime() {
    return formatDateTime(nowLocal(), "yyyy-mm-dd hh_nn_ss_zzz");
}

} // namespace

BackupType backupTypeOf(std::string_view text) {
    return text == "custom_backup" ? BackupType::Custom : BackupType::Incremental;
}

SessionFiles sessionFiles(const std::filesystem::path& folder, BackupType type,
                          std::string_view workstation) {
    std::string id = fileNamePart(workstation);
    // Custom runs get no next-job file.
    if (type == BackupType::Custom)
        return {folder / ("custom_" + id + ".log"), folder / ("custom_" + id + ".cancel"), std::nullopt};
    std::string base = "backupsession_" + id;
    return {folder / (base + ".log"), folder / (base + ".cancel"), folder / (base + ".nextjob.ini")};
}

std::string jobIdText(std::int64_t jobId) {
    char text[32];
    // 42 gives "00042"; longer ids such as 123456 are printed whole.
    std::snprintf(text, sizeof text, "%05lld", static_cast<long long>(jobId));
    return text;
}

std::string runVolumeName(std::string_view database, BackupType type, std::int64_t jobId) {
    // E.g. database "shop", job 42: "shop_JOB=00042_2024-01-31 14_25_01_042.db_bak".
    std::string middle = type == BackupType::Custom ? "_CUSTOM_" : "_JOB=" + jobIdText(jobId) + "_";
    return fileNamePart(database) + middle + volumeTime() + std::string(kVolumeExtension);
}

std::string tableVolumeName(std::string_view database, std::string_view table) {
    return fileNamePart(database) + "_TABLE_" + fileNamePart(table) + "_" + volumeTime() +
           std::string(kVolumeExtension);
}

bool isVolumeOf(std::string_view fileName, std::string_view database) {
    std::string prefix = fileNamePart(database) + "_";
    // The length check keeps the prefix and the extension from sharing characters; a name still
    // carrying ".PART" does not end in ".db_bak" and is rejected.
    return fileName.size() >= prefix.size() + kVolumeExtension.size() && startsWith(fileName, prefix) &&
           endsWith(fileName, kVolumeExtension);
}

} // namespace tessix
