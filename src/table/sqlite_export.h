#pragma once

#include "table/table.h"
#include "util/date_time.h"

#include <string>

namespace tessix {

class Reporter;

// The name of the table an export adds to a SQLite file: the local time as "yyyy-mm-dd hh:nn:ss", then
// "_" + the update table when that is not blank.
std::string sqliteExportTableName(DateValue when, const std::string& updateTable);

// The SQLite declared type of a column of this kind: INTEGER, BOOLEAN, REAL, DECIMAL(p,s), DATETIME or
// TEXT.
std::string sqliteColumnType(const Column& column);

// Adds the table as a new table `tableName` to the SQLite database file `path`; a missing file is created
// (through a temporary file, so a failed export leaves nothing under the name) and the name it got is
// returned. Columns whose names begin with "temp_" are left out; the rows go in through one prepared
// statement in one transaction, dates as "yyyy-mm-dd hh:nn:ss.zzz". A failed "create table" is reported
// as its text + CR LF + "sql=" + the statement and the export goes on into the table of that name; a row
// that breaks a unique or primary key is skipped, another row's constraint failure is reported and the
// row skipped. Throws Error "Export database could not be initialized: ..." when the file cannot be
// created or opened as a database, and Error with SQLite's text for any other failure (the transaction
// is then rolled back), such as another writer holding the file for longer than two seconds.
std::string exportToSqliteFile(const Table& table, const std::string& path, const std::string& tableName,
                               Reporter& reporter);

} // namespace tessix
