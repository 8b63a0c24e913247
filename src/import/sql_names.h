#pragma once

#include "table/sql_text.h"

#include <string>
#include <string_view>

namespace tessix {

// The name as an identifier of the dialect: [name] with "]" doubled on SQL Server, "name" with '"' doubled
// on SQLite (whose brackets cannot hold a "]"). Throws Error for a name holding the statement marker.
std::string quoteIdentifier(std::string_view name, SqlDialect dialect);

} // namespace tessix
