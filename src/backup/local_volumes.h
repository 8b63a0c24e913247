#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tessix {

// A volume in the project's local backup folder.
struct LocalVolume {
    std::string name; // the file name
    std::string path;
    std::int64_t size = 0;
};

// The volumes of the project's backup folder: the files named `tunnelHostName` + "_" + `databaseId` + "_*"
// + ".db_bak" (letter case not counted, as file masks are read on the desktop's first platform), oldest
// modification first (the name decides between equal times). A folder that does not exist holds none.
// Throws Error("File not found: " + path) for a file that vanished while the list was made.
std::vector<LocalVolume> listLocalVolumes(const std::string& folder, std::string_view tunnelHostName,
                                          std::string_view databaseId);

// The file names of the volumes, in list order.
std::vector<std::string> localVolumeNames(const std::vector<LocalVolume>& volumes);

// The paths of the volumes from `first` to the end of the list; none for an index outside it.
std::vector<std::string> volumesFrom(const std::vector<LocalVolume>& volumes, size_t first);

// The volumes an extraction of incremental volumes takes: with one volume selected, it and every one after
// it; with several, the selected ones; in list order, and only those whose names carry "JOB=".
// `selected` holds list indices in any order.
std::vector<std::string> incrementalVolumesToExtract(const std::vector<LocalVolume>& volumes,
                                                     std::vector<size_t> selected);

} // namespace tessix
