#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessix {

// A line of "[table details]": the table, the last row id of the previous run and the current maximum.
struct TableDetail {
    std::string table;
    std::string from;
    std::string to;
};

// A line of "[table.field: from .. to]": the row-id range of a table (the ">" and "<=" dropped) or the
// range of one of its datetime update fields.
struct FieldRange {
    std::string table;
    std::string field;
    std::string from;
    std::string to;
    bool rowId = false;
};

// One table block of the file.
struct TableBlockSummary {
    std::string table;
    bool updates = false; // "[" + table + "..updates]"
    std::int64_t headerLine = 0;
    std::string schemaLine;
    std::vector<std::string> comments; // without their "//"
    std::int64_t rowCount = 0;
};

// A line of "[index]": a table, "..updates" for its updates block, and "|" + row count (WXT files may
// leave the count out).
struct IndexEntry {
    std::string table;
    bool updates = false;
    std::optional<std::int64_t> rowCount;
};

// A line that could not be read as what its place in the file asks for.
struct VolumeProblem {
    std::int64_t line = 0;
    std::string reason;
};

// What a volume (or a WXT file, or a single-table volume) holds.
struct VolumeSummary {
    std::string startTime;
    std::string jobId;
    std::vector<std::string> tables;       // the tables the file holds by the listing rule (listVolumeTables)
    std::vector<std::string> listedTables; // the lines of "[list of tables]"
    std::vector<TableDetail> tableDetails;
    std::vector<FieldRange> ranges;
    std::vector<TableBlockSummary> blocks;
    std::vector<std::string> nextSession; // the lines as written, each beginning with "..."
    std::vector<IndexEntry> index;
    std::vector<VolumeProblem> problems;
    std::int64_t lineCount = 0;
};

// Reads the whole file once, line by line. Lines that do not fit (text outside any section, a row with more
// cells than its schema line has columns, text that is not UTF-8, section lines of the wrong form, an index
// count that differs from its block, a run volume that ends before its "[index]") are listed as problems
// with their line numbers. Throws Error when the file cannot be read, VolumeCancelled when `cancel` is set.
VolumeSummary examineVolume(const std::string& path, const std::atomic<bool>* cancel = nullptr);

} // namespace tessix
