#pragma once

#include "import/tsv_source.h"
#include "table/edit_statements.h"
#include "util/date_time.h"
#include "util/stream_lines.h"

#include <functional>
#include <string>
#include <string_view>

// Files of "insert into" commands that a batch step runs later: each statement after a "--new command" line,
// optionally behind an identity-insert line. Written as UTF-8 with byte-order mark and CR LF, under a new
// name, so an existing file is never overwritten and a failed run leaves no file behind.

namespace tessix {

class Reporter;
class Table;

using ProgressText = std::function<void(const std::string&)>;

// A written file and the number of statements in it.
struct InsertIntoFile {
    std::string file;
    size_t statements = 0;
};

// folder + "insert_into " + destination name + "_" + time as "yyyymmdd_hhnnss_zzz" + ".sql"; a "/" in the
// name becomes "_", so the name cannot lead into another folder.
std::string insertIntoFileName(const std::string& folder, std::string_view destinationName, DateValue when);

// From a TSV file, read in pieces by the line reader so that the file is never held whole: the schema line
// (the file's first line, or the options' custom or automatic schema) is put in front of every read, each
// read is parsed as TSV with the options' date format and its inserts appended. A table name after ".txt" in
// the file name replaces the target's table. `progress` hears "processed " + lines + " lines" after each
// read. Throws Error "No destination table name" without a table, Error "Cannot open file ..." for a file
// that cannot be read, and the errors of the TSV reader.
InsertIntoFile writeInsertIntoFromTsv(const std::string& tsvFile, const TsvSourceOptions& options,
                                      EditTarget target, bool identityInsert, const std::string& path,
                                      Reporter& reporter, const ProgressText& progress,
                                      size_t bufferSize = kDefaultLineBufferSize);

// From an XML data packet file, all inserts at once. Throws the errors of loadXmlSource.
InsertIntoFile writeInsertIntoFromXml(const std::string& xmlFile, const EditTarget& target,
                                      bool identityInsert, const std::string& path, Reporter& reporter);

// From a loaded table, row by row: `progress` hears "processing record " + n + " of " + total every 100 rows.
InsertIntoFile writeInsertIntoFromTable(const Table& source, const EditTarget& target, bool identityInsert,
                                        const std::string& path, const ProgressText& progress);

// count + " "insert into" commands saved in " + file + CR LF + "Click "Batch Process" to process the file".
std::string insertIntoSavedMessage(size_t count, std::string_view file);

// "insert into commands saved in " + file + CR LF + "Press OK to locate the file in Windows Explorer".
std::string tableInsertIntoSavedMessage(std::string_view file);

} // namespace tessix
