#pragma once

#include "import/column_mapping.h"
#include "import/tsv_source.h"
#include "table/edit_statements.h"
#include "table/table.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// An import run: a source file read in pieces, each piece mapped onto the destination's columns, turned
// into INSERT or UPDATE statements and sent in batches, stopping at the first statement that fails.

namespace tessix {

class Reporter;

enum class ImportSourceKind { Tsv, Xml, Access, Volume };

// What to import where, from the command line, a saved task or the import window.
struct ImportRequest {
    ImportSourceKind kind = ImportSourceKind::Tsv;
    std::string fileName;
    std::string sourceTable; // of an Access database or a volume
    TsvSourceOptions tsv;
    std::string tableName;
    std::optional<std::string> key; // else the schema cache's
    bool update = false;
    bool insertPrimaryKey = true; // key columns take part in inserts
    bool identityInsert = false;  // SQL Server: the inserts write the identity column
    ColumnMapping mapping;        // empty: by name
};

// What the database made of one batch.
struct BatchReply {
    bool ok = false;     // every statement ran
    std::string message; // why not: the error, naming the statement where the database did
    std::string reply;   // the reply text (the failing statement is looked for in it too)
};

// Runs a batch of statements (each after its separator line) in the destination database. A run calls it
// on a thread of its own, one batch at a time, while it reads the next rows.
class BatchExecutor {
public:
    virtual ~BatchExecutor() = default;
    virtual BatchReply execute(const std::string& batch) = 0;
};

// How far a run is: rows sent so far and, for a TSV file (whose row count is not known before the end),
// the bytes of it read so far and its size.
struct ImportProgress {
    std::uint64_t rows = 0;
    std::uint64_t totalRows = 0; // 0 while unknown
    std::uint64_t bytes = 0;
    std::uint64_t totalBytes = 0;
};

// The table the rows go to: its statements' target and its columns (a table without rows).
struct ImportDestination {
    EditTarget target;
    Table columns;
};

// Reads the destination: nothing when it cannot (and has said why). Throws Error for a missing table.
using DestinationReader = std::function<std::optional<ImportDestination>()>;

// The rows of one request: a database file writes its journal once per batch.
inline constexpr size_t kImportRowsPerBatch = 5000;
// The rows one insert statement of a batch writes ("values (...), (...)"; SQL Server takes at most 1,000).
inline constexpr size_t kImportRowsPerStatement = 100;
// The bytes of a TSV file read at a time; a run's memory is bounded by this, not by the file.
inline constexpr size_t kImportReadSize = 1 << 20;

struct ImportRunSettings {
    size_t rowsPerBatch = kImportRowsPerBatch;
    size_t rowsPerStatement = kImportRowsPerStatement;
    size_t readSize = kImportReadSize;
    const std::atomic<bool>* cancel = nullptr; // looked at before every batch
    std::function<void(const ImportProgress&)> progress;
    VolumeSectionReader volumeSection; // needed for volume sources
};

enum class ImportStatus { Done, Failed, Cancelled };

struct ImportOutcome {
    ImportStatus status = ImportStatus::Done;
    std::uint64_t rows = 0; // rows written
    std::string message;    // "Import stopped: ..." for a run that stopped; the reader's own boxes went
                            // to the reporter
    std::string replies;    // the non-empty reply texts of the batches, each on lines of its own
};

// The statement's target for a request on a database of the dialect: the table (brackets removed), its key
// (the request's, else `cachedKey`) and the "Update primary key" flag. Throws Error "No primary key found in
// destination table: " + table for an update without key.
EditTarget importTarget(const ImportRequest& request, const std::string& cachedKey, SqlDialect dialect);

// The statement that reads the destination's columns without rows.
std::string importDestinationQuery(const EditTarget& target);

// Runs the import: the destination opened once the source's first piece could be read (so a source that
// cannot be read fails before any request), the source read (a TSV file through the line reader, `readSize`
// bytes at a time, its schema line put in front of every piece; the other kinds whole), each piece copied
// into a buffer of the destination's columns by the request's mapping (by name when it is empty, which fills
// the request's mapping), the rows sent `rowsPerBatch` at a time (inserts `rowsPerStatement` rows to a
// statement), with "set identity_insert [T] on" before and "... off" after them when the request asks for it
// on SQL Server. A statement of many rows that fails is undone whole, so its rows and those after it go again
// one by one (each insert "insert into [T] (...) select ..."), and a failing statement stops the run with
// "Import stopped: " + rows + " rows imported before the failing statement " + statement (or "... before the
// failing batch" when the message names none of its statements); a cancel between batches with "Import
// stopped: " + rows + " rows imported"; a source whose rows do not fit the mapping (the copy's notices), or a
// box of the reader, stops it as failed. Throws the errors of the source readers (Error "Cannot open file
// ..." for an unreadable TSV file).
ImportOutcome runImport(ImportRequest& request, const DestinationReader& openDestination,
                        BatchExecutor& executor, Reporter& reporter, const ImportRunSettings& settings);

} // namespace tessix
