#pragma once

#include "table/sql_text.h"
#include "table/table.h"

#include <functional>
#include <string>
#include <vector>

namespace tessix {

// The key columns of a table as the schema cache knows them ("" when none).
using PrimaryKeyLookup = std::function<std::string(const std::string& table)>;

struct BatchEditOptions {
    std::string updateTable; // the table edits go to, used when the input does not name one
    bool generateInsert = true;
    bool generateUpdate = true;
    SqlDialect dialect = SqlDialect::SqlServer;
};

struct BatchEditOutcome {
    bool replacesOutput = false;       // the lines are the new output (the key and a header were found)
    std::vector<std::string> lines;    // the generated statements, line by line
    std::vector<std::string> messages; // information for the user, in order
};

// Turns TAB-separated lines (an optional first line holding only the table name, a header of column names,
// each optionally followed by ":" and a type, then one line per row) into "insert ... where not exists"
// and "update" statements keyed by the table's primary key. A first column "AutoRowId" is left out;
// "<br>" and "<ln>" in a value become CR LF, "<tab>" a TAB. Names that are not plain identifiers are
// quoted. Lines whose number of values differs from the header are reported and skipped. Throws Error for
// a name holding the statement marker.
BatchEditOutcome generateBatchEditSql(const std::vector<std::string>& input, const BatchEditOptions& options,
                                      const PrimaryKeyLookup& primaryKeyOf);

// Writes the table as TSV (tsvExportText) to a new time-stamped "export.tsv" in the temporary folder and
// returns its path. Throws Error when the file cannot be written.
std::string writeBatchEditTsv(const Table& table);

} // namespace tessix
