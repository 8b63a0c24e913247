/*
 * Finds the project's backup volumes in a local folder, oldest first, and turns index selections
 * in that list into names and paths for extraction. listLocalVolumes builds the list; the other
 * functions take it, or indices into it, as it was returned.
 */
#include "backup/local_volumes.h"

#include "backup/volume_names.h"
#include "util/error.h"
#include "util/strings.h"

#include <algorithm>
#include <filesystem>

namespace tessix {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kVolumeExtension = ".db_bak";

bool startsWithIgnoringCase(std::string_view text, std::string_view start) {
    return text.size() >= start.size() && equalsIgnoreCase(text.substr(0, start.size()), start);
}

bool endsWithIgnoringCase(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && equalsIgnoreCase(text.substr(text.size() - end.size()), end);
}

} // namespace

std::vector<LocalVolume> listLocalVolumes(const std::string& folder, std::string_view tunnelHostName,
                                          std::string_view databaseId) {
    // For host "h1" and database "42" the prefix is "h1_42_", so "h1_42_x.db_bak" matches.
    const std::string prefix = std::string(tunnelHostName) + "_" + std::string(databaseId) + "_";
    struct Found {
        LocalVolume volume;
        fs::file_time_type time;
    };
    std::vector<Found> found;
    std::error_code missing;
    // With the error code, a missing folder leaves the iterator at its end, so the list is empty;
    // an error while stepping also ends the loop.
    for (fs::directory_iterator entry(folder, missing), end; !missing && entry != end;
         entry.increment(missing)) {
        const std::string name = entry->path().filename().string();
        // The length test makes sure the prefix and the extension cannot overlap in a short name.
        if (name.size() < prefix.size() + kVolumeExtension.size() || !startsWithIgnoringCase(name, prefix) ||
            !endsWithIgnoringCase(name, kVolumeExtension))
            continue;
        std::error_code gone;
        // Once the size cannot be read, the time is not read; `gone` then reports that first
        // failure.
        const std::uintmax_t size = fs::file_size(entry->path(), gone);
        const fs::file_time_type time =
            gone ? fs::file_time_type() : fs::last_write_time(entry->path(), gone);
        // file_size fails on a directory, so a directory whose name matches is skipped instead of
        // being reported.
        if (gone && fs::is_directory(entry->path()))
            continue;
        if (gone)
            throw Error("File not found: " + entry->path().string());
        found.push_back({{name, entry->path().string(), std::int64_t(size)}, time});
    }
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        // Names are compared byte for byte here, so letter case does count in this tie-break.
        return a.time != b.time ? a.time < b.time : a.volume.name < b.volume.name;
    });
    std::vector<LocalVolume> volumes;
    volumes.reserve(found.size());
    for (Found& each : found)
        volumes.push_back(std::move(each.volume));
    return volumes;
}

std::vector<std::string> localVolumeNames(const std::vector<LocalVolume>& volumes) {
    std::vector<std::string> names;
    names.reserve(volumes.size());
    for (const LocalVolume& volume : volumes)
        names.push_back(volume.name);
    return names;
}

std::vector<std::string> volumesFrom(const std::vector<LocalVolume>& volumes, size_t first) {
    std::vector<std::string> paths;
    for (size_t index = first; index < volumes.size(); ++index)
        paths.push_back(volumes[index].path);
    return paths;
}

std::vector<std::string> incrementalVolumesToExtract(const std::vector<LocalVolume>& volumes,
                                                     std::vector<size_t> selected) {
    // Out-of-range indices are dropped before anything is indexed, so every remaining index is
    // within the list.
    std::erase_if(selected, [&](size_t index) { return index >= volumes.size(); });
    std::sort(selected.begin(), selected.end());
    // One selection stretches to the end of the list: {2} in a list of 5 becomes {2, 3, 4}.
    if (selected.size() == 1)
        for (size_t index = selected.front() + 1; index < volumes.size(); ++index)
            selected.push_back(index);
    std::vector<std::string> paths;
    for (size_t index : selected)
        if (isIncrementalVolumeName(volumes[index].name))
            paths.push_back(volumes[index].path);
    return paths;
}

} // namespace tessix
