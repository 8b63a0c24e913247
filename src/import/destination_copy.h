#pragma once

#include "table/edit_statements.h"
#include "table/table.h"

#include <functional>
#include <string>

namespace tessix {

class ClientTable;
class ColumnMapping;
class Reporter;

// The statements' target the destination buffer is given: the destination table (brackets removed), its
// primary key (names separated by ","), whether key columns are inserted ("Update primary key"), the dialect.
EditTarget destinationTarget(const std::string& destinationName, const std::string& primaryKey,
                             bool insertPrimaryKey, SqlDialect dialect);

// "Copy to destination": empties the buffer (its columns stay) and appends one row per source row, each
// pair's source value set into its destination column (logged as inserts in the buffer's change log).
// Alerts go to the reporter: "No source fields defined" without pairs, "Number of source fields <> number of
// destination fields", "Source contains no rows", "could not find source field: " / "could not find
// destination field: " + name for the first pair that names no column (the copy stops before any row);
// "could not insert record " + row number + " field: " + destination field for a value the column cannot
// hold (the copy goes on). `progress` hears count + " of " + total + " records copied" every 100 rows.
// Returns the number of rows copied. A source that is one piece of a larger file gives the number of its
// first row in the file as `firstRowNumber`, so the messages name rows of the file.
size_t copyToDestination(const Table& source, ClientTable& buffer, const ColumnMapping& mapping,
                         Reporter& reporter, const std::function<void(const std::string&)>& progress,
                         size_t firstRowNumber = 1);

} // namespace tessix
