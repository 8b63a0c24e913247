#pragma once

#include <string>
#include <string_view>

namespace tessix {

// How the agent's database spells "the first rows": SQL Server's "top", or "limit" (SQLite files, and the
// PHP agent, which takes the name as it is).
enum class SelectDialect { SqlServer, Sqlite, Php };

// The tree menu's "Select/Edit top N" statement for a table or view; `rows` 0 gives "Select count(*)". The
// name is a bracketed identifier (every "]" doubled) except for the PHP agent. Throws Error for a name that
// no quoting keeps in one statement.
std::string objectSelectStatement(std::string_view name, int rows, SelectDialect dialect);

} // namespace tessix
