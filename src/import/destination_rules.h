#pragma once

#include "table/sql_text.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What the import makes of the destination text ("table1" or "select f1,f2 from table1"): the table it
// names, the statement that reads its schema, and the messages about it.

namespace tessix {

// The schema the destination buffer gets when the table is not known.
inline constexpr std::string_view kPlaceholderDestinationSchema = "id:sqlint:4";

// The table a destination text names, without brackets: the text after " from " when it holds one, cut
// before " where " (both in any letter case); trimmed, surrounding brackets removed.
std::string destinationTableName(std::string_view text);

// destinationTableName as the window shows it and SQL Server reads it: "[t1]" ("]" doubled).
std::string destinationName(std::string_view text);

// The statement that reads the destination's schema without rows, or why the text is refused.
struct DestinationQuery {
    std::string statement; // empty when refused
    std::string message;   // the refusal
};

// A text holding "delete", "insert" or "update" is an "illegal expression". A text holding "select" must
// begin with "select ", hold no " where " and be a plain single select: "select" + columns (names, "*",
// optional aliases) + " from " + one table, without ";", comments, brackets of expressions or further
// clauses; it is run with " where 1=2" behind it. Any other text is a table name, quoted for the dialect:
// "select * from " + name + " where 1=2".
DestinationQuery destinationSchemaQuery(std::string_view text, SqlDialect dialect);

// "select Count(*) count1 from " + the quoted table.
std::string destinationRowCountStatement(std::string_view tableName, SqlDialect dialect);

// The destination schema made of a result's schema line, and what was noticed on the way.
struct DestinationSchema {
    std::string schema; // items separated by ","
    std::vector<std::string> notices;
};

// The items of a schema line joined by ","; without "AutoRowId" the notice "Notice: AutoRowId not found";
// "AutoRowId:int" and its separator removed, and "Notice: AutoRowId could not be deleted from schema" when
// the name is still there.
DestinationSchema destinationSchemaOfLine(std::string_view schemaLine);

// "Table " + name + " not found", followed by CR LF + "(refresh schema to retrieve new tables)" when the
// user asked for the schema.
std::string tableNotFoundMessage(std::string_view name, bool askedByUser);

// "rows: " + the count with thousands separated by ",".
std::string rowCountText(std::int64_t count);

// "No primary key found in destination table: " + name.
std::string noPrimaryKeyMessage(std::string_view name);

} // namespace tessix
