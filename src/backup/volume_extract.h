#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tessix {

class Reporter;

// The primary key of a table as the schema cache knows it: its columns joined by ",", empty for none.
using TableKeyLookup = std::function<std::string(const std::string& table)>;

struct VolumeExtractOptions {
    // Updated rows ("..updates" blocks) go into the table itself, replacing the row of the same key;
    // without merging they go into a table of their own, named table + "__updates".
    bool merge = false;
    // The tables to take (brackets stripped, case ignored); empty takes all. A table's updates block is
    // taken with it.
    std::vector<std::string> tables;
    // Where a table's key comes from when its schema line marks no column ":PK"; may be empty.
    TableKeyLookup keyOf;
    // The error log ("importerrors.log"); empty: entries only reach the reporter.
    std::string errorLogPath;
    // Set from another thread to stop: the extraction then throws VolumeCancelled and keeps nothing.
    const std::atomic<bool>* cancel = nullptr;
};

struct VolumeExtractResult {
    std::string databasePath; // the file written
    std::int64_t rowsAdded = 0;
    std::int64_t rowsMerged = 0;  // updated rows that replaced the row of their key
    std::int64_t rowsSkipped = 0; // duplicates, rows that failed and rows that were logged
};

// Loads the table blocks of a backup volume (or WXT file) into the SQLite database file `databasePath`,
// creating it and its folder when missing. A table missing from the database is created with the column
// types of its schema line's kinds, its key columns as PRIMARY KEY, columns whose names begin with "temp_"
// left out; its name is lower-cased, brackets removed and "~" made a blank. Rows go in through prepared
// statements, all of the volume in one transaction. A row that repeats a key is passed over; other
// failures of a table or row are shown through the reporter ("error in: " + statement, ...) or written to
// the error log and passed to the reporter as notices ("Table has multiple primary keys: ", rows with more
// cells than columns, dates that cannot be read, updated rows of a table without key), and the rest goes
// on. When merging, an updated
// row whose key is not in the table is added. Throws Error when the volume cannot be read or the database
// cannot be opened ("Export database could not be initialized (2)") or written; the volume's rows are then
// rolled back, and a database that was new is not left behind.
VolumeExtractResult extractVolumeToSqlite(const std::string& volumePath, const std::string& databasePath,
                                          const VolumeExtractOptions& options, Reporter& reporter);

} // namespace tessix
