/*
 * Builds the SQL text that changes a destination table, and the questions asked before it runs.
 * Quoting and syntax are chosen by dialect. The create statement comes from the source table's
 * columns, which needs a source that is present and open.
 */
#include "import/destination_statements.h"

#include "import/sql_names.h"
#include "table/sql_types.h"
#include "table/sqlite_export.h"
#include "util/error.h"
#include "util/strings.h"

namespace tessix {

std::string createTableStatement(std::string_view tableName, const Table* source, SqlDialect dialect) {
    if (!source)
        throw Error("empty source dataset");
    if (!source->isOpen())
        throw Error("Cannot read source dataset information. Dataset is closed");
    std::vector<std::string> items;
    // Columns keep the source's order, so the new table's columns appear in that same order.
    for (const Column& column : source->columns())
        items.push_back(
            quoteIdentifier(column.name, dialect) + " " +
            (dialect == SqlDialect::SqlServer ? sqlColumnType(column) : sqliteColumnType(column)));
    return "create table " + quoteIdentifier(tableName, dialect) + "( " + join(items, ", ") + ")";
}

std::string truncateTableStatement(std::string_view tableName, SqlDialect dialect) {
    // Any non-SqlServer dialect gets "delete from" with no where clause, which removes every row.
    return (dialect == SqlDialect::SqlServer ? "truncate table " : "delete from ") +
           quoteIdentifier(tableName, dialect);
}

std::string createTableQuestion(std::string_view database, std::string_view name,
                                std::string_view statement) {
    // The database and table are joined by two dots, the SQL Server form that leaves out the
    // schema; the two CR LF pairs put a blank line before the statement.
    return "Are you sure you want to create table: " + std::string(database) + ".." + std::string(name) +
           "?" + "\r\n\r\n" + std::string(statement);
}

std::string createDestinationKeyQuestion(std::string_view key, std::string_view name) {
    return "Are you sure you want to create primary " + std::string(key) +
           " key on table: " + std::string(name);
}

std::string dropDestinationKeyQuestion(std::string_view name) {
    return "Are you sure you want to drop the primary key for table: " + std::string(name);
}

std::string truncateTableQuestion(std::string_view database, std::string_view name) {
    return "Are you sure you want to truncate destination table: " + std::string(database) + ".." +
           std::string(name) + "?";
}

} // namespace tessix
