#pragma once

#include "table/table.h"

#include <string>
#include <string_view>

namespace tessix {

// The SQL Server type of a column for a CREATE TABLE statement: dataTypeToMsSqlString of its kind, with
// "(" + its storage size in bytes + ")" for varchar (width + 1) and nvarchar (2 x (width + 1)) - "(MAX)"
// when that size exceeds what the type allows or the width is not set - and "(" precision "," scale ")"
// for decimal; "text" and "ntext" stand alone. Throws Error for kinds without an SQL Server name.
std::string sqlColumnType(const Column& column);

// The SQL type of an extended schema item (name:type:size[:precision...]): char types get "(" + the third
// part + ")", decimal and numeric "(" + third part + "," + fourth part + ")", any other type stands alone;
// empty for an item without a type part.
std::string schemaItemSqlType(std::string_view item);

} // namespace tessix
