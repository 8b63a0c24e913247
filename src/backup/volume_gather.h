#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tessix {

class Reporter;

// The two WXT files gathered for one table.
struct GatheredTable {
    std::string newRowsFile;
    std::string updatesFile;
    std::int64_t newRows = 0;
    std::int64_t updates = 0;
    // The file to import: the new rows, or the updates when there are no new rows.
    const std::string& fileToImport() const { return newRows > 0 ? newRowsFile : updatesFile; }
};

// Gathers the rows of `table` (brackets stripped) from the incremental volumes ("JOB=" in the file name)
// of `volumes`, taken in the order given (oldest first; other files are passed over), into two new WXT
// files in `baseFolder`/combined_tables/ (created when missing): table + "_NEWRECORDS_" + the local time
// "yyyymmdd_hhnnss_zzz" + ".wxt" with the rows of the sections "[" + table + "]", and the same name with
// "_UPDATES_" with those of "[" + table + "..updates]". Each file starts with "[index]", its table (or
// table + "..updates"), its header and the first schema line found; the schema and comment lines of every
// section are then left out. The files are UTF-8 with byte-order mark and CR LF line ends. With no rows
// at all the reporter shows "No rows found for table: " + table, no file is left and nothing is returned.
// `progress` is told before each volume is read (n from 1 of the count of volumes given). Throws Error when
// a volume cannot be read or a file written, VolumeCancelled when `cancel` is set.
std::optional<GatheredTable> gatherTable(const std::string& table, const std::vector<std::string>& volumes,
                                         const std::string& baseFolder, Reporter& reporter,
                                         const std::function<void(size_t n, size_t count)>& progress = {},
                                         const std::atomic<bool>* cancel = nullptr);

} // namespace tessix
