#pragma once

#include "table/sql_text.h"
#include "table/table.h"

#include <string>
#include <string_view>

// The statements that change the destination table, and the questions asked before each.

namespace tessix {

// "create table " + name + "( " + each source column's name, " " and type joined by ", " + ")", names quoted
// for the dialect; SQL Server types by sqlColumnType, SQLite types by sqliteColumnType. `source` is the
// source table, nullptr when none was opened. Throws Error "empty source dataset" without a source and
// "Cannot read source dataset information. Dataset is closed" for a closed one.
std::string createTableStatement(std::string_view tableName, const Table* source, SqlDialect dialect);

// "truncate table " + name on SQL Server; "delete from " + name on SQLite, which has no truncate.
std::string truncateTableStatement(std::string_view tableName, SqlDialect dialect);

// "Are you sure you want to create table: " + database + ".." + name + "?" + CR LF CR LF + statement.
std::string createTableQuestion(std::string_view database, std::string_view name, std::string_view statement);

// "Are you sure you want to create primary " + key + " key on table: " + name.
std::string createDestinationKeyQuestion(std::string_view key, std::string_view name);

// "Are you sure you want to drop the primary key for table: " + name.
std::string dropDestinationKeyQuestion(std::string_view name);

// "Are you sure you want to truncate destination table: " + database + ".." + name + "?".
std::string truncateTableQuestion(std::string_view database, std::string_view name);

} // namespace tessix
