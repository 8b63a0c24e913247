#pragma once

#include "table/sql_text.h"

#include <string>
#include <string_view>

namespace tessix {

// The name as an identifier of the dialect: [name] with "]" doubled on SQL Server, "name" with '"' doubled
// on SQLite (whose brackets cannot hold a "]"). Throws Error for a name holding the statement marker.
std::string quoteIdentifier(std::string_view name, SqlDialect dialect);

// "set identity_insert [table] on" (or "off"): lets the inserts that follow on SQL Server write the
// table's identity column. SQLite writes an integer primary key without it.
std::string identityInsertStatement(std::string_view tableName, bool on);

} // namespace tessix
